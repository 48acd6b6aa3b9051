#include "model/linearisation.h"
#include "model/table_transfer.h"

#include <QtTest>

using namespace kv;

namespace {

Table1Data Filled(qint32 value) {
    Table1Data table;
    table.fill(value);
    return table;
}

struct Built {
    bool ok = false;
    Table1Data table = Filled(-7);
    double inputZero = -1;
    double inputFull = -1;
    QString message;
};

Built Build(double engZero, double engFull, const QString& sensor, const QString& unit) {
    Built b;
    b.ok = BuildSensorTable(b.table, b.inputZero, b.inputFull, engZero, engFull, sensor, unit,
                            b.message);
    return b;
}

}  // namespace

class TestTables : public QObject {
    Q_OBJECT
private slots:
    void checksums() {
        Table1Data table = Filled(0);
        TableChecksum(table.data(), Table1LastUsed);
        QCOMPARE(table[101], 65535);
        table[0] = 1;
        table[1] = 2;
        table[2] = 4;
        table[3] = table[40] = 0x1234;  // equal pairs cancel
        TableChecksum(table.data(), Table1LastUsed);
        QCOMPARE(table[101], 65528);  // ~7
        table[7] = 0x10000;           // only the low 16 bits are kept
        QCOMPARE(TableChecksumOf(table.data(), Table1LastUsed), 65528);
    }

    void sensorTableEnds_data() {
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("engZero");
        QTest::addColumn<double>("engFull");
        QTest::addColumn<double>("inputZero");
        QTest::addColumn<double>("inputFull");
        const auto row = [](const char* tag, const char* sensor, const char* unit, double engZero,
                            double engFull, double inputZero, double inputFull) {
            QTest::newRow(tag) << sensor << unit << engZero << engFull << inputZero << inputFull;
        };
        row("K 0..100 C", "TYPE K", "degC", 0, 100, 0, 4.096);
        row("J in F", "TYPE J", "degF", 32, 1832, 0, 57.953);
        row("T cryogenic", "TYPE T", "degC", -270, -200, -6.258, -5.603);
        row("B", "TYPE B", "C", 200, 1820, 0.178, 13.820);
        row("PT100 full range", "PT100", "degC", -200, 850, 18.52, 390.48);
        row("PT1000 in K", "PT1000.", "K", 273.15, 373.15, 1000, 1385.06);
    }
    void sensorTableEnds() {
        QFETCH(QString, sensor);
        QFETCH(QString, unit);
        QFETCH(double, engZero);
        QFETCH(double, engFull);
        QFETCH(double, inputZero);
        QFETCH(double, inputFull);
        const Built b = Build(engZero, engFull, sensor, unit);
        QVERIFY2(b.ok, qPrintable(b.message));
        QCOMPARE(b.table[0], 0);
        QCOMPARE(b.table[100], Table1FullScale);
        for (int i = 1; i <= Table1LastUsed; ++i)
            QVERIFY2(b.table[i] >= b.table[i - 1], qPrintable(QString::number(i)));
        QCOMPARE(b.table[101], TableChecksumOf(b.table.data(), Table1LastUsed));
        // The published tables give millivolts to 3 decimals, ohms to 2.
        const double tolerance = sensor.startsWith("PT") ? 0.01 : 0.0005;
        QVERIFY2(qAbs(b.inputZero - inputZero) <= tolerance,
                 qPrintable(QString::number(b.inputZero)));
        QVERIFY2(qAbs(b.inputFull - inputFull) <= tolerance,
                 qPrintable(QString::number(b.inputFull)));
    }

    void sensorTableMidpoints() {
        // (R(50) - R(0)) / (R(100) - R(0)) of a Pt100 is 0.503749.
        QCOMPARE(Build(0, 100, "PT100", "degC").table[50], 5037);
        // (E(50) - E(0)) / (E(100) - E(0)) of type K: 2.023 mV of 4.096 mV.
        QCOMPARE(Build(0, 100, "TYPE K", "degC").table[50], 4939);
        // Point i lies at zero + i * span / 100, whatever the unit: 100..1000 °C in kelvin.
        QCOMPARE(Build(373.15, 1273.15, "TYPE K", "K").table[50], 5024);
    }

    void requests_data() {
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("engZero");
        QTest::addColumn<double>("engFull");
        QTest::addColumn<QString>("refusal");  // empty when accepted
        const auto row = [](const char* tag, const char* sensor, const char* unit, double zero,
                            double full, const char* refusal) {
            QTest::newRow(tag) << sensor << unit << zero << full << refusal;
        };
        row("30 C span", "TYPE K", "degC", 0, 30, "");
        row("29.9 C span", "TYPE K", "degC", 0, 29.9, "FAIL minimum span is 30 degC");
        row("53 F span", "TYPE K", "degF", 32, 85, "FAIL minimum span is 54 degF");
        // Exactly 30 °C as typed, though the two 32-bit values differ by slightly less.
        row("float entry", "TYPE K", "degC", double(10.3f), double(40.3f), "");
        row("PT100 below", "PT100", "degC", -250, 0, "FAIL PT100 minimum is:-200 degC");
        row("PT1000 above", "PT1000", "degC", 0, 851, "FAIL PT1000 maximum is:850 degC");
        row("K above", "TYPE K", "degC", 1000, 1400, "FAIL TYPE K maximum is:1372 degC");
        row("S below in K", "TYPE S", "K", 200, 300, "FAIL TYPE S minimum is:223.15 K");
        row("PT100 top in K, typed", "PT100", "K", double(1093.15f), double(1123.15f), "");
        row("T bottom", "TYPE T", "degC", -270, -240, "");
        row("no sensor", "Linear", "degC", 0, 100, "FAIL engineering unit not found");
        row("falling", "TYPE K", "degC", 100, 0, "FAIL input must be rising");
        row("not a temperature unit", "TYPE K", "mV", 0, 100, "DegEngToDegC ? EngUnt mV");
        row("unknown type", "TYPE X", "degC", 0, 100, "? Type:X");
    }
    void requests() {
        QFETCH(QString, sensor);
        QFETCH(QString, unit);
        QFETCH(double, engZero);
        QFETCH(double, engFull);
        QFETCH(QString, refusal);
        const Built b = Build(engZero, engFull, sensor, unit);
        QCOMPARE(b.message, refusal);
        QCOMPARE(b.ok, refusal.isEmpty());
        if (!b.ok) {
            QCOMPARE(b.table, Filled(-7));
            QCOMPARE(b.inputZero, -1.0);
        }
    }

    void tableC() {
        TableCData c;
        c.fill(-3);
        QString message;
        // 10 mV input span over 20000 counts: 2000 tenths of a count per millivolt.
        QVERIFY2(BuildTableC(c, 0, 10, "TYPE K", message, 20500, 500), qPrintable(message));
        QCOMPARE(c[0], 0);
        QCOMPARE(c[1], 789);     // 0.039 mV
        QCOMPARE(c[25], 20005);  // 1.000 mV
        QCOMPARE(c[50], 40462);  // 2.023 mV
        QCOMPARE(c[51], TableChecksumOf(c.data(), TableCLastUsed));
        QCOMPARE(c[52], -3);
        // Type B below 51 °C follows its straight line: 0.003 mV at 50 °C.
        QVERIFY(BuildTableC(c, 0, 1, "TYPE B", message, 1000, 0));
        QCOMPARE(c[25], 15);
        QCOMPARE(c[50], 30);
    }

    void tableCRefusals_data() {
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<double>("inputFull");
        QTest::addColumn<int>("countA");
        QTest::addColumn<int>("countB");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("resistance thermometer")
            << "PT100." << 10.0 << 1000 << 0 << "FAIL PT100. not found";
        QTest::newRow("falling counts")
            << "TYPE K" << 10.0 << 0 << 1000 << "FAIL TableC output MUST always increase in value";
        QTest::newRow("unknown type") << "TYPE Q" << 10.0 << 1000 << 0 << "? Type:Q";
        QTest::newRow("no input range")
            << "TYPE K" << 0.0 << 1000 << 0 << "FAIL TableC input range is zero";
        QTest::newRow("beyond 16 bits")
            << "TYPE E" << 1.0 << 30000 << 0 << "FAIL TableC output MUST be below 65536";
    }
    void tableCRefusals() {
        QFETCH(QString, sensor);
        QFETCH(double, inputFull);
        QFETCH(int, countA);
        QFETCH(int, countB);
        QFETCH(QString, refusal);
        TableCData c;
        c.fill(9);
        const TableCData untouched = c;
        QString message;
        QVERIFY(!BuildTableC(c, 0, inputFull, sensor, message, countA, countB));
        QCOMPARE(message, refusal);
        QCOMPARE(c, untouched);
    }

    void transferSteps() {
        Table1Data table;
        for (int i = 0; i < Table1Points; ++i)
            table[i] = 1000 + i;
        const QVector<TableStep> steps = TableTransferSteps(table.data(), Table1LastUsed);
        QCOMPARE(steps.size(), 51);
        for (int s = 0; s < steps.size(); ++s) {
            QCOMPARE(steps[s].busId, 16 + 2 * s);
            QCOMPARE(steps[s].first, 1000 + 2 * s);
            QCOMPARE(steps[s].second, 1001 + 2 * s);  // the last carries the checksum
        }
        TableCData c{};
        c[50] = 10000;
        c[51] = 65535;
        const QVector<TableStep> cSteps = TableTransferSteps(c.data(), TableCLastUsed);
        QCOMPARE(cSteps.size(), 26);
        QCOMPARE(cSteps.last().busId, 66);
        QCOMPARE(cSteps.last().WireData(), QByteArray("2710????"));
        // A negative point travels as its low 16 bits.
        QCOMPARE((TableStep{16, -1, 0x1ABCD}.WireData()), QByteArray("????:;<="));

        QCOMPARE(TableStepIndex(16, Table1LastUsed), 0);
        QCOMPARE(TableStepIndex(116, Table1LastUsed), 50);
        QCOMPARE(TableStepIndex(66, TableCLastUsed), 25);
        QCOMPARE(TableStepIndex(17, Table1LastUsed), -1);
        QCOMPARE(TableStepIndex(118, Table1LastUsed), -1);
    }

    void readBack() {
        Built b = Build(0, 400, "TYPE K", "degC");
        QString message;
        QVERIFY(CheckTableReadBack(b.table.data(), Table1LastUsed, message));
        QVERIFY(message.isEmpty());
        Table1Data corrupted = b.table;
        corrupted[37] ^= 0x0004;
        QVERIFY(!CheckTableReadBack(corrupted.data(), Table1LastUsed, message));
        QCOMPARE(message,
                 QStringLiteral("Table Check Sum Fail  10000,") + QString::number(b.table[101]));
        // A checksum whose top bit is set may come back sign-extended.
        Table1Data zeros = Filled(0);
        zeros[101] = -1;
        QVERIFY(CheckTableReadBack(zeros.data(), Table1LastUsed, message));

        QVERIFY(CheckTableReturnId(40, 40, true, message));
        QVERIFY(!CheckTableReturnId(40, 42, false, message));
        QCOMPARE(message, QStringLiteral("Send ID:40 <> Return ID:42"));
        QVERIFY(!CheckTableReturnId(40, 16, true, message));
        QCOMPARE(message, QStringLiteral("? table Send_ID:40 Return_ID:16"));
    }
};

QTEST_APPLESS_MAIN(TestTables)
#include "tst_tables.moc"
