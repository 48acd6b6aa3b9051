#include "diag/diagnostics.h"
#include "model/module_ranges.h"
#include "model/register_map.h"
#include "model/register_text.h"
#include "tests/support/diagnostic_capture.h"

#include <QtTest>

using namespace kv;

namespace {

// The program's state right after a module of the given type has been identified.
void identify(int map, qint32 typeCode) {
    RegVal = RegMap();
    SetRegMap(RegAdd, map);
    ModuleMap = map;
    BuildRangeTables(RegAdd, map);
    RegVal.Mod_Type = typeCode;
}
}  // namespace

class TestRegText : public QObject {
    Q_OBJECT
private slots:
    void init() { sink.entries.clear(); }

    void descriptions_data() {
        QTest::addColumn<int>("map");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        const auto row = [](const char* tag, int map, int typeCode, int address, int id,
                            const char* text, const char* logged = "") {
            QTest::newRow(tag) << map << typeCode << address << id << text << logged;
        };
        row("3: range beside it", 3, 4, 75, 16, "Input 1: 0--20mV");
        row("3: table 1 first part", 3, 4, 49, 16, "Table 1 -1");
        row("3: table C last part", 3, 4, 36, 67, "Table C -52");
        row("1: odd half of a pair", 1, 1, 23, 16, "Input 1: 4--20mA");
        row("2: loop powered range", 2, 3, 20, 16, "Input 1: 4--20mA");
        row("undefined address", 5, 8, -1, 16, "Address Not Defined");
        row("unknown address", 1, 1, 200, 16, "Address200", "GetRegDescription: Address200");
        row("no module: no range span", 0, 0, 16, 16, "Address16", "GetRegDescription: Address16");
        row("pulse register, other module", 6, 4, 71, 16, "Address71",
            "GetRegDescription: Address71");
        row("shared register, other module", 6, 4, 77, 16, "Internal temperature");
    }
    void descriptions() {
        QFETCH(int, map);
        QFETCH(int, typeCode);
        QFETCH(int, address);
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(QString, logged);
        identify(map, typeCode);
        QCOMPARE(GetRegDescription(address, id), text);
        QCOMPARE(sink.entries, logged.isEmpty() ? QStringList() : QStringList{logged});
    }

    void rangeDescriptionOutsideSpan() {
        identify(3, 4);
        QCOMPARE(GetRangeDescription(80), QString("Output 1: 0--1mA"));
        QVERIFY(sink.entries.isEmpty());
        QCOMPARE(GetRangeDescription(71), QString("Unknown Range at 71"));
        QCOMPARE(sink.entries, QStringList{"GetRangeDescription: Address71"});
        sink.entries.clear();
        ModuleMap = 6;  // the addresses of map 3 read with the range layout of map 6
        QCOMPARE(GetRangeDescription(80), QString("Unknown Range at 80"));
        QVERIFY(sink.entries.isEmpty());
    }

    void everyRegisterDescribesByItsRow() {
        // Guards the lookup order: no register is shadowed by another name or a range.
        for (int map = 1; map <= MapCount; ++map) {
            identify(map, map == 6 ? 9 : 1);
            for (const RegisterRow& row : AllRegisters()) {
                const int address = row.addressIn(map);
                if (!row.isRegister() || address < 0)
                    continue;
                QString expected = row.description;
                if (row.role == RegRole::TablePart)
                    expected += "5";
                if (row.role == RegRole::FileNamePart)
                    expected += "20";
                QCOMPARE(GetRegDescription(address, 20), expected);
            }
        }
        QVERIFY(sink.entries.isEmpty());
    }

    void valueTexts_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<int>("kind");
        QTest::newRow("serial number") << 50 << "31420" << true << 1;
        QTest::newRow("floating") << 51 << "2.5" << true << 2;
        QTest::newRow("16 bit") << 33 << "-3" << true << 1;
        QTest::newRow("read only reference") << 69 << "-1" << false << 1;
        QTest::newRow("module type") << 255 << "4" << false << 1;
        QTest::newRow("table shows its last ID") << 49 << "116" << true << 1;
        QTest::newRow("Input_B4_Table hidden") << 23 << "23??" << false << 1;
        QTest::newRow("range register") << 75 << "75??" << false << 1;
        QTest::newRow("no member") << 200 << "200??" << false << 1;
    }
    void valueTexts() {
        QFETCH(int, address);
        QFETCH(QString, text);
        QFETCH(bool, writable);
        QFETCH(int, kind);
        identify(3, 4);
        RegVal.Serial_No = 31420;
        RegVal.Eng_In_Z = 2.5f;
        RegVal.Flag_A = -3;
        RegVal.Table1 = 116;
        const RegisterValueText value = RegValueText(address);
        QCOMPARE(value.text, text);
        QCOMPARE(value.writable, writable);
        QCOMPARE(value.kind, kind);
    }

private:
    DiagnosticCapture sink;
};

QTEST_APPLESS_MAIN(TestRegText)
#include "tst_regtext.moc"
