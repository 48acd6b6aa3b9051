#include "model/sensors.h"
#include "model/temperature_units.h"

#include <QtTest>

using namespace kv;

class TestSensors : public QObject {
    Q_OBJECT
private slots:
    // Values of the IEC 60584-1 / NIST ITS-90 reference tables, rounded there to 1 µV.
    void publishedEmf_data() {
        QTest::addColumn<QChar>("type");
        QTest::addColumn<double>("celsius");
        QTest::addColumn<double>("mV");
        struct Row {
            char type;
            double celsius;
            double mV;
        };
        const Row rows[] = {
            {'B', 250, 0.291},   {'B', 1000, 4.834},  {'B', 1820, 13.820}, {'E', -270, -9.835},
            {'E', -100, -5.237}, {'E', 1000, 76.373}, {'J', -210, -8.095}, {'J', 760, 42.919},
            {'J', 1200, 69.553}, {'K', -270, -6.458}, {'K', 100, 4.096},   {'K', 1372, 54.886},
            {'N', -270, -4.345}, {'N', 500, 16.748},  {'N', 1300, 47.513}, {'R', -50, -0.226},
            {'R', 1500, 17.451}, {'R', 1768, 21.101}, {'S', -50, -0.236},  {'S', 1500, 15.582},
            {'S', 1768, 18.693}, {'T', -270, -6.258}, {'T', -100, -3.379}, {'T', 400, 20.872},
        };
        for (const Row& r : rows)
            QTest::addRow("%c %g", r.type, r.celsius) << QChar(r.type) << r.celsius << r.mV;
    }
    void publishedEmf() {
        QFETCH(QChar, type);
        QFETCH(double, celsius);
        QFETCH(double, mV);
        double minimum = 0, maximum = 0;
        QString message = "stale";
        const double emf = ThermocoupleEmf(celsius, type, minimum, maximum, message);
        QVERIFY2(qAbs(emf - mV) <= 0.0005, qPrintable(QString::number(emf, 'f', 6)));
        QVERIFY(message.isEmpty());
    }

    // A mistyped coefficient shows as a step where two pieces meet.
    void piecesJoinAtBreakPoints_data() {
        QTest::addColumn<QChar>("type");
        QTest::addColumn<double>("breakPoint");
        QTest::newRow("B") << QChar('B') << 630.615;
        QTest::newRow("J") << QChar('J') << 760.0;
        QTest::newRow("R low") << QChar('R') << 1064.18;
        QTest::newRow("R high") << QChar('R') << 1664.5;
        QTest::newRow("S low") << QChar('S') << 1064.18;
        QTest::newRow("S high") << QChar('S') << 1664.5;
        for (char t : {'E', 'K', 'N', 'T'})
            QTest::addRow("%c", t) << QChar(t) << 0.0;
    }
    void piecesJoinAtBreakPoints() {
        QFETCH(QChar, type);
        QFETCH(double, breakPoint);
        double minimum = 0, maximum = 0;
        QString message;
        const double below = ThermocoupleEmf(breakPoint - 1e-6, type, minimum, maximum, message);
        const double at = ThermocoupleEmf(breakPoint, type, minimum, maximum, message);
        QVERIFY2(qAbs(at - below) < 2e-6, qPrintable(QString::number(at - below)));
    }

    void emfRisesOverValidRange_data() {
        QTest::addColumn<QChar>("type");
        for (char t : {'B', 'E', 'J', 'K', 'N', 'R', 'S', 'T'})
            QTest::addRow("%c", t) << QChar(t);
    }
    void emfRisesOverValidRange() {
        QFETCH(QChar, type);
        double minimum = 0, maximum = 0;
        QString message;
        ThermocoupleEmf(0, type, minimum, maximum, message);
        double previous = ThermocoupleEmf(minimum, type, minimum, maximum, message);
        for (double t = minimum + 0.1; t <= maximum; t += 0.1) {
            const double emf = ThermocoupleEmf(t, type, minimum, maximum, message);
            QVERIFY2(emf > previous, qPrintable(QString::number(t)));
            previous = emf;
        }
    }

    void unknownType() {
        double minimum = -1, maximum = -1;
        QString message;
        QCOMPARE(ThermocoupleEmf(100, 'X', minimum, maximum, message), SensorFailValue);
        QCOMPARE(message, QStringLiteral("? Type:X"));
        QCOMPARE(minimum, -1.0);
        // A lower-case letter names the same type, and the type's range is reported.
        QVERIFY(qAbs(ThermocoupleEmf(100, 'k', minimum, maximum, message) - 4.096) <= 0.0005);
        QVERIFY(message.isEmpty());
        QCOMPARE(minimum, -270.0);
        QCOMPARE(maximum, 1372.0);
    }

    // IEC 60751 table values, rounded there to 0.01 Ω.
    void publishedResistance_data() {
        QTest::addColumn<double>("celsius");
        QTest::addColumn<int>("nominal");
        QTest::addColumn<double>("ohms");
        QTest::newRow("Pt100 -200") << -200.0 << 100 << 18.52;
        QTest::newRow("Pt100 100") << 100.0 << 100 << 138.51;
        QTest::newRow("Pt100 850") << 850.0 << 100 << 390.48;
        QTest::newRow("Pt1000 100") << 100.0 << 1000 << 1385.06;
        QTest::newRow("other nominal is Pt100") << 100.0 << 500 << 138.51;
    }
    void publishedResistance() {
        QFETCH(double, celsius);
        QFETCH(int, nominal);
        QFETCH(double, ohms);
        double minimum = 0, maximum = 0;
        const double r = RtdResistance(celsius, nominal, minimum, maximum);
        QVERIFY2(qAbs(r - ohms) <= (nominal == 1000 ? 0.01 : 0.005),
                 qPrintable(QString::number(r, 'f', 5)));
        QCOMPARE(minimum, -200.0);
        QCOMPARE(maximum, 850.0);
    }

    void sensorFromText() {
        Sensor sensor;
        QVERIFY(SensorFromText("type t", sensor));  // in any letter case
        QCOMPARE(sensor.type, QChar('T'));
        QCOMPARE(sensor.measuredUnit, QStringLiteral("mV"));
        QVERIFY(SensorFromText("pt100.", sensor));
        QCOMPARE(sensor.kind, SensorKind::ResistanceThermometer);
        QCOMPARE(sensor.nominal, 100);
        QCOMPARE(sensor.measuredUnit, QStringLiteral("ohms"));
        QVERIFY(!SensorFromText("", sensor));
    }

    void unitConversions_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("celsius");
        QTest::addColumn<double>("engineering");
        QTest::newRow("degC") << "degC" << 37.5 << 37.5;
        QTest::newRow("degree sign") << QString::fromUtf8("°C") << -40.0 << -40.0;
        QTest::newRow("degF boiling") << "degF" << 100.0 << 212.0;
        QTest::newRow("padded K") << " degK " << -273.15 << 0.0;
    }
    void unitConversions() {
        QFETCH(QString, unit);
        QFETCH(double, celsius);
        QFETCH(double, engineering);
        double value = 0;
        QString message = "stale";
        QVERIFY(DegC_ToDegEng(value, unit, celsius, message));
        QVERIFY(message.isEmpty());
        QVERIFY(qAbs(value - engineering) < 1e-9);
        double back = 0;
        QVERIFY(DegEngToDegC(engineering, unit, back, message));
        QVERIFY(qAbs(back - celsius) < 1e-9);
    }

    void refusedUnits() {
        double value = 123, celsius = 456;
        QString message;
        QVERIFY(!DegEngToDegC(10, "mV", celsius, message));
        QCOMPARE(message, QStringLiteral("DegEngToDegC ? EngUnt mV"));
        QVERIFY(!DegC_ToDegEng(value, "degc", 10, message));
        QCOMPARE(message, QStringLiteral("DegC_ToDegEng: ? EngUnt degc"));
        QVERIFY(!DegC_ToDegEng(value, "", 10, message));
        QVERIFY(!DegC_SpanToDegEng(value, "ohm", 30, message));
        QCOMPARE(value, 123.0);
        QCOMPARE(celsius, 456.0);
    }
};

QTEST_APPLESS_MAIN(TestSensors)
#include "tst_sensors.moc"
