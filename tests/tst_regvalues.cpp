#include "diag/diagnostics.h"
#include "model/codec.h"
#include "model/register_map.h"
#include "model/register_values.h"
#include "tests/support/diagnostic_capture.h"

#include <QtTest>

using namespace kv;

class TestRegValues : public QObject {
    Q_OBJECT
private slots:
    void init() {
        sink.entries.clear();
        SetRegMap(RegAdd, 0);
        SetRegMap(RegAdd, 3);
    }
    void cleanup() { SetModuleCaptionHandler(nullptr); }

    void ordinaryMembers() {
        QVERIFY(!UpdateRegValue(RegAdd.Serial_No, "00007:;<", 16, 0));
        QCOMPARE(RegVal.Serial_No, 31420);
        QVERIFY(!UpdateRegValue(qRound(RegAdd.Eng_In_Z), "<0200000", 16, 0));
        QCOMPARE(RegVal.Eng_In_Z, -2.5f);
        QVERIFY(!UpdateRegValue(RegAdd.Flag_A, "????????", 16, 0));
        QCOMPARE(RegVal.Flag_A, qint16(-1));
        QVERIFY(!UpdateRegValue(RegAdd.Input_Reading, LongToWire(-13108), 16, 0));
        QCOMPARE(RegVal.Input_Reading, -13108);  // sixteen bits, signed
        QVERIFY(sink.entries.isEmpty());
    }

    void refusedDataStoresNothing() {
        QVERIFY(UpdateRegValue(RegAdd.Serial_No, "00000001", 16, 1));  // status other than 0
        QCOMPARE(RegVal.Serial_No, -1);
        QVERIFY(sink.entries.isEmpty());
        QVERIFY(UpdateRegValue(RegAdd.Table1, "0001", 16, 0));  // malformed
        QCOMPARE(RegVal.Table1, -1);
        QCOMPARE(RegVal.Table1_Pts[0], -1);
        UpdateRegValue(RegAdd.Input_Reading, "00000010", 16, 0);
        QVERIFY(UpdateRegValue(RegAdd.Input_Reading, "0000????", 16, 0));  // overflow
        QCOMPARE(RegVal.Input_Reading, 16);
        UpdateRegValue(RegAdd.TypInput, "00000002", 16, 0);
        QVERIFY(UpdateRegValue(RegAdd.TypInput, "00010000", 16, 0));
        QCOMPARE(RegVal.TypInput, qint16(2));
        QCOMPARE(sink.entries.size(), 3);
        QVERIFY(sink.entries.at(1).startsWith("UpdateRegValue:"));
    }

    void tableParts_data() {
        QTest::addColumn<bool>("tableC");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("firstPoint");  // -1: the ID names no part of the table
        QTest::newRow("table 1 checksum part") << false << 116 << 100;
        QTest::newRow("table 1 odd id") << false << 17 << 1;
        QTest::newRow("table C last points") << true << 67 << 51;
        QTest::newRow("table 1 beyond the checksum") << false << 117 << -1;
        QTest::newRow("table C beyond point 52") << true << 68 << -1;
    }
    void tableParts() {
        QFETCH(bool, tableC);
        QFETCH(int, id);
        QFETCH(int, firstPoint);
        const int address = tableC ? RegAdd.TableC : RegAdd.Table1;
        QCOMPARE(UpdateRegValue(address, "27102904", id, 0), firstPoint < 0);
        QCOMPARE(tableC ? RegVal.TableC : RegVal.Table1, firstPoint < 0 ? -1 : id);
        QCOMPARE(sink.entries.size(), firstPoint < 0 ? 1 : 0);
        const qint32* points = tableC ? RegVal.TableC_Pts.data() : RegVal.Table1_Pts.data();
        for (int point = 0; point < (tableC ? TableCPoints : Table1Points); ++point) {
            const int expected = point == firstPoint ? 10000 : point == firstPoint + 1 ? 10500 : -1;
            QCOMPARE(points[point], firstPoint < 0 ? -1 : expected);
        }
    }

    void fileNameParts() {
        RegVal.File_Text = "short";
        QVERIFY(!UpdateRegValue(RegAdd.File_Name, "41424344", 20, 0));  // "ABCD"
        QCOMPARE(RegVal.File_Text, QString("    ABCD            "));
        QCOMPARE(RegVal.File_Name, 20);
        QVERIFY(!UpdateRegValue(RegAdd.File_Name, "31323334", 32, 0));
        QVERIFY(!UpdateRegValue(RegAdd.File_Name, "3<3=3>3?", 16, 0));
        QCOMPARE(RegVal.File_Text, QString("<=>?ABCD        1234"));
        QVERIFY(UpdateRegValue(RegAdd.File_Name, "35353535", 18, 0));
        QVERIFY(UpdateRegValue(RegAdd.File_Name, "35353535", 36, 0));
        QVERIFY(UpdateRegValue(RegAdd.File_Name, "35353535", PhaseUpdate, 0));  // not reported
        QCOMPARE(RegVal.File_Text, QString("<=>?ABCD        1234"));
        QCOMPARE(RegVal.File_Name, 16);
        QCOMPARE(sink.entries, (QStringList{"UpdateRegValue:Update File name wrong ID:18",
                                            "UpdateRegValue:Update File name wrong ID:36"}));
    }

    void otherRegisters() {
        QVERIFY(!UpdateRegValue(RegAdd.Cal_Errors, "01?0>>00", 24, 0));
        QCOMPARE(RegVal.Cal_Errors, 24);
        QCOMPARE(CalErrors, (std::array<qint16, 4>{1, 240, 238, 0}));
        // An unknown address keeps its raw data; so does a range register of map 3.
        const RegMap before = RegVal;
        QVERIFY(!UpdateRegValue(200, "12345678", 16, 0));
        QCOMPARE(LastUnknownData, QByteArray("12345678"));
        QVERIFY(!UpdateRegValue(75, "00000010", 16, 0));
        QCOMPARE(LastUnknownData, QByteArray("00000010"));
        QCOMPARE(RegVal.Gain_Factor, before.Gain_Factor);
    }

    void subTypeRefreshesCaption() {
        SetRegMap(RegAdd, 4);
        QStringList captions;
        SetModuleCaptionHandler([&captions](const QString& text) { captions << text; });
        UpdateRegValue(RegAdd.Mod_Type, "00000007", 16, 0);
        UpdateRegValue(RegAdd.TypInput, "00000005", 16, 0);
        UpdateRegValue(RegAdd.Flag_A, "00000005", 16, 0);
        QCOMPARE(captions, QStringList{"KV714/8-5 "});
    }

    void engineeringUnitText() {
        RegMap values;
        values.Eng_Unit1 = 'd';
        values.Eng_Unit2 = 254;
        values.Eng_Unit3 = 255;
        values.Eng_Unit4 = 31;
        QCOMPARE(EngUnitText(values), QString("d") + QChar(254) + "??");
        QCOMPARE(EngUnitText(RegMap()), QString("????"));
    }

private:
    DiagnosticCapture sink;
};

QTEST_APPLESS_MAIN(TestRegValues)
#include "tst_regvalues.moc"
