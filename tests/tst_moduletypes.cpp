#include "diag/diagnostics.h"
#include "model/module_ranges.h"
#include "model/module_types.h"
#include "model/register_map.h"
#include "tests/support/diagnostic_capture.h"

#include <QtTest>

using namespace kv;

namespace {

struct LayoutFormula {
    QList<int> maps;
    int channel;
    int firstReg;
    int lastReg;
    int (*range)(int reg);
};

// The documented numbering of the range registers, stated independently of the data table.
const LayoutFormula layoutFormulas[] = {
    {{1, 4}, Input1, 16, 45, [](int r) { return r / 2 - 7; }},
    {{7}, Input1, 26, 45, [](int r) { return r / 2 - 7; }},
    {{1, 4, 7}, Output1, 46, 67, [](int r) { return r / 2 - 22; }},
    {{2, 5}, Input1, 16, 21, [](int r) { return r / 2 - 7; }},
    {{2, 5}, Input1, 22, 35, [](int r) { return r / 2 - 6; }},
    {{2, 5}, Output1, 36, 55, [](int r) { return r / 2 - 17; }},
    {{2, 5}, Output2, 56, 75, [](int r) { return r / 2 - 27; }},
    {{3}, Input1, 72, 79, [](int r) { return r - 71; }},
    {{3}, Output1, 80, 87, [](int r) { return r - 79; }},
    {{6}, Output1, 20, 35, [](int r) { return r / 2 - 9; }},
};
}  // namespace

class TestModuleTypes : public QObject {
    Q_OBJECT
private slots:
    void init() {
        sink.entries.clear();
        RegVal = RegMap();
        ModuleMap = NoModuleMap;
    }

    void displayedType() {
        RegVal.TypInput = 5;
        ModuleMap = 4;
        QCOMPARE(DisplayModuleType(7), QString("KV714/8-5"));  // the read sub-type
        QCOMPARE(ModuleMap, 4);
        QVERIFY(sink.entries.isEmpty());
        QCOMPARE(DisplayModuleType(42), QString("KV ?"));
        QCOMPARE(ModuleMap, int(UnknownModuleMap));
        QCOMPARE(sink.entries, QStringList{"DisplayModuleType:?"});
    }

    void checkModType_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("subType");
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("message");  // empty when the module passes
        QTest::newRow("KV718-10 passes as KV714 v2") << 7 << 3 << 4 << "";
        QTest::newRow("KV718-1A") << 10 << 3 << 7 << "";
        QTest::newRow("KV716-10 is a KV716") << 6 << 0 << 2 << "";
        QTest::newRow("KV718-1A not v2") << 10 << 3 << 4 << "KV718-1A is not KV714 v2!";
        QTest::newRow("KV714 not KV716") << 1 << 0 << 2 << "KV714-20 is not KV716!";
        QTest::newRow("KV716 v2 not v1") << 8 << 0 << 2 << "KV716-22 is not KV716!";
        QTest::newRow("family 0") << 1 << 0 << 0 << "CheckModType: ? !";
    }
    void checkModType() {
        QFETCH(int, code);
        QFETCH(int, subType);
        QFETCH(int, family);
        QFETCH(QString, message);
        RegVal.TypInput = qint16(subType);
        ModuleMap = 5;
        QString text;
        QCOMPARE(CheckModType(code, family, text), message.isEmpty());
        QCOMPARE(text, message);
        QCOMPARE(ModuleMap, 5);  // a check never changes the identified module
    }

    void spansFollowTheDocumentedNumbering() {
        for (int map = 1; map <= MapCount; ++map) {
            const RegMap addresses = RegMapFor(map);
            for (int reg = addresses.Rng_First; reg <= addresses.Rng_Last; ++reg) {
                const LayoutFormula* formula = nullptr;
                for (const LayoutFormula& f : layoutFormulas)
                    if (f.maps.contains(map) && reg >= f.firstReg && reg <= f.lastReg)
                        formula = &f;
                const QByteArray where =
                    QStringLiteral("map %1 reg %2").arg(map).arg(reg).toLatin1();
                QVERIFY2(formula, where);  // the span holds range registers only
                const RangeRegister info = GetRangeInfo(reg, map);
                QVERIFY2(info.channel == formula->channel, where);
                QVERIFY2(info.range == formula->range(reg), where);
                QVERIFY2(info.oddHalf == (map != 3 && reg % 2 == 1), where);
            }
            // Nothing in the span's neighbourhood is a range register.
            QCOMPARE(GetRangeInfo(addresses.Rng_Last + 1, map).channel, 0);
        }
    }

    void rangeTables() {
        QCOMPARE(GetRangeInfo(23, 1).descriptor.description, QString("4--20mA"));  // odd half
        QCOMPARE(GetRangeInfo(75, 5).descriptor.description, QString("0--20V"));
        QCOMPARE(GetRangeInfo(83, 3).descriptor.description, QString("0--1V"));
        QCOMPARE(GetRangeInfo(88, 3).descriptor.description, QString("No Function"));
        QCOMPARE(GetRangeInfo(16, 0).channel, 0);
        BuildRangeTables(RegMapFor(1), 1);
        ProgramRangeTable(Input1)[4].countMin = 1234;
        BuildRangeTables(RegMapFor(6), 6);  // the old module's counts are forgotten
        QCOMPARE(ProgramRangeTable(Input1)[4].countMin, 0);
        QCOMPARE(ProgramRangeTable(Input1)[4].description, QString("0--20??"));  // KV760: no inputs
        QCOMPARE(ProgramRangeTable(Output1)[8].description, QString("0--20V"));
        // The settings lists' tables, whatever module is on the adapter.
        RangeTable table;
        QVERIFY(GetRangeTable(2, Input1, table));
        QCOMPARE(table[4].description, QString("4--20mA LP"));
        QCOMPARE(table[0].description, QString("No Function"));
        QVERIFY(GetRangeTable(7, Input1, table));
        QCOMPARE(table[1].description, QString("0--1mA"));  // scanned whatever the span
    }

private:
    DiagnosticCapture sink;
};

QTEST_APPLESS_MAIN(TestModuleTypes)
#include "tst_moduletypes.moc"
