#include "model/module_types.h"
#include "model/register_map.h"

#include <QSet>
#include <QtTest>

using namespace kv;

namespace {
const RegisterRow& rowNamed(const char* name) {
    for (const RegisterRow& row : AllRegisters())
        if (qstrcmp(row.field.name(), name) == 0)
            return row;
    qFatal("no row %s", name);
}
}  // namespace

class TestRegMap : public QObject {
    Q_OBJECT
private slots:
    void addressesOfMaps_data() {
        QTest::addColumn<int>("map");
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("address");
        // Columns are easily shifted: these rows differ between neighbouring maps.
        QTest::newRow("2 Buss_ID") << 2 << "Buss_ID" << 93;
        QTest::newRow("5 Buss_ID") << 5 << "Buss_ID" << 92;
        QTest::newRow("3 Int_Ref swapped") << 3 << "Int_Ref" << 69;
        QTest::newRow("3 Revision swapped") << 3 << "Revision" << 68;
        QTest::newRow("7 MIZ") << 7 << "MIZ" << 100;
        QTest::newRow("5 IO_Dir undefined") << 5 << "IO_Dir" << -1;
        QTest::newRow("6 floating") << 6 << "Trig_Level_RT" << 76;
        QTest::newRow("3 16 bit") << 3 << "TypInput" << 28;
    }
    void addressesOfMaps() {
        QFETCH(int, map);
        QFETCH(QString, member);
        QFETCH(int, address);
        QCOMPARE(rowNamed(member.toLatin1()).field.address(RegMapFor(map)), address);
    }

    void unknownMapsDefineNothing() {
        for (int map : {0, 99}) {
            const RegMap addresses = RegMapFor(map);
            for (const RegisterRow& row : AllRegisters()) {
                const int expected = row.field.is(&RegMap::Mod_Type)    ? 255
                                     : row.field.is(&RegMap::Com_Power) ? 254
                                                                        : -1;
                QCOMPARE(row.field.address(addresses), expected);
            }
        }
        for (int code : {0, 255, -1})
            QCOMPARE(GetModMap(code), int(UnknownModuleMap));
    }

    void setRegMapAppliesAndResets() {
        RegVal.Serial_No = 1234;
        RegVal.File_Text = "something";
        RegMap addresses;
        SetRegMap(addresses, 3);
        QCOMPARE(addresses.Gain_Factor, 74);
        QCOMPARE(RegVal.Serial_No, 1234);  // only map 0 touches the values
        SetRegMap(addresses, 4);
        QCOMPARE(addresses.Gain_Factor, -1);  // not carried over from map 3
        SetRegMap(addresses, 99);             // outside the maps: the table stays
        QCOMPARE(addresses.Serial_No, RegMapFor(4).Serial_No);
        QCOMPARE(addresses.Mod_Type, 255);
        SetRegMap(addresses, 0);
        QCOMPARE(addresses.Eng_In_Z, -1.0f);
        QCOMPARE(addresses.Mod_Type, 255);
        QCOMPARE(RegVal.Serial_No, -1);
        QCOMPARE(RegVal.Com_Power, 254);
        QCOMPARE(RegVal.File_Text, QString());
    }

    void findRegisterPrefersRegisterOverLimit() {
        const RegisterRow* at68 = FindRegister(RegMapFor(1), 68);
        QVERIFY(at68);
        QCOMPARE(at68->field.name(), "Int_Ref");
        QCOMPARE(FindRegister(RegMapFor(3), 16)->field.name(), "CIN_Z");
        QVERIFY(!FindRegister(RegMapFor(1), 16));  // a range register is no member
        QVERIFY(!FindRegister(RegMapFor(1), -1));
        QCOMPARE(FindRegister(RegMapFor(6), 71)->field.name(), "In_Freq");
    }

    // Self-checks of the address table: every row named once and described, every
    // register of a map at an address of its own, one byte wide, from Lowest_Reg to
    // Highest_Reg (apart from the type and power registers at the top), and none
    // inside the range span but the two that map 3 keeps there.
    void addressTableIsConsistent() {
        QSet<QString> names;
        for (const RegisterRow& row : AllRegisters()) {
            QVERIFY2(!names.contains(row.field.name()), row.field.name());
            names.insert(row.field.name());
            QVERIFY2(row.role == RegRole::SpanLimit || qstrlen(row.description) > 0,
                     row.field.name());
        }
        for (int map = 1; map <= MapCount; ++map) {
            const RegMap addresses = RegMapFor(map);
            QVERIFY(FindRegister(addresses, addresses.Lowest_Reg));
            QVERIFY(FindRegister(addresses, addresses.Highest_Reg));
            QHash<int, QString> owner;
            for (const RegisterRow& row : AllRegisters()) {
                const int address = row.addressIn(map);
                const QByteArray where = QStringLiteral("map %1 %2 at %3")
                                             .arg(map)
                                             .arg(row.field.name())
                                             .arg(address)
                                             .toLatin1();
                QVERIFY2(address >= -1 && address <= 255, where);
                if (!row.isRegister() || address < 0)
                    continue;
                QVERIFY2(!owner.contains(address),
                         where + " also " + owner.value(address).toLatin1());
                owner.insert(address, row.field.name());
                const bool top =
                    row.field.is(&RegMap::Mod_Type) || row.field.is(&RegMap::Com_Power);
                QVERIFY2(top ||
                             (address >= addresses.Lowest_Reg && address <= addresses.Highest_Reg),
                         where);
            }
            QStringList inside;
            for (int address = addresses.Rng_First; address <= addresses.Rng_Last; ++address)
                if (const RegisterRow* row = FindRegister(addresses, address))
                    inside << row->field.name();
            QCOMPARE(inside,
                     map == 3 ? QStringList({"Gain_Factor", "Orig_OS_PWM"}) : QStringList());
        }
    }
};

QTEST_APPLESS_MAIN(TestRegMap)
#include "tst_regmap.moc"
