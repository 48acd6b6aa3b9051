// Calibration in engineering units: the new measurement range from two known
// process values and their readings, and the entries that block it.
#include "calibration/eng_units_cal.h"

#include <QtTest>

using namespace kv;

using Fields = std::array<QString, EngCalEntryCount>;
// Registers Fields with Qt's meta-type system, so QTest columns and QFETCH can carry it.
Q_DECLARE_METATYPE(Fields)

class TestEngUnits : public QObject {
    Q_OBJECT
private slots:
    void newRange_data() {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QString>("newMin");
        QTest::addColumn<QString>("newMax");
        // Min, Max, Eng. Min, Eng. Max, Input 1, Input 2, Reading 1, Reading 2
        QTest::newRow("display already right")
            << Fields{"4", "20", "0", "250", "0", "250", "0", "250"} << "4.0"
            << "20.0";
        // Both readings are 2 above the known inputs, i.e. 2 of 100 engineering units, which is
        // 0.2 on a 0 to 10 range, so the range shifts to 0.2 to 10.2.
        QTest::newRow("10 % read 12 %, 90 % read 92 %")
            << Fields{"0", "10", "0", "100", "10", "90", "12", "92"} << "0.2"
            << "10.2";
        // With the readings reversed the new ends swap: the new minimum is the old maximum and the
        // new maximum the old minimum.
        QTest::newRow("readings reversed")
            << Fields{"0", "10", "0", "100", "0", "100", "100", "0"} << "10.0"
            << "0.00";
    }

    void newRange() {
        QFETCH(Fields, fields);
        QFETCH(QString, newMin);
        QFETCH(QString, newMax);
        const EngCalResult result = CalculateEngUnits(fields);
        QVERIFY2(result.canCopy(), qPrintable(result.messages));
        QCOMPARE(result.newMin, newMin);
        QCOMPARE(result.newMax, newMax);
        // A successful calculation marks no field as faulty.
        QCOMPARE(result.fault, (std::array<bool, EngCalFieldCount>{}));
    }

    void blockedEntries_data() {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QString>("message");
        // Index 8 lies past the eight entries; it is set in each calculation refusal here,
        // together with the entries involved, but not for the non-numeric entries.
        QTest::addColumn<QList<int>>("redCaptions");
        QTest::newRow("comma in Reading 2")
            << Fields{"0", "10", "0", "100", "10", "90", "12", "92,5"}
            << "Reading 2 Must use a \".\" not a \",\" when entering decimals. " << QList<int>{7};
        QTest::newRow("two fields not numeric")
            << Fields{"", "10", "0", "x", "10", "90", "12", "92"}
            << "Min Value Must Be Numeric \nEng. Max Must Be Numeric " << QList<int>{0, 3};
        QTest::newRow("equal known inputs")
            << Fields{"0", "10", "0", "100", "50", "50", "12", "92"}
            << "Caculate Zero: Input 1 and Input 2 must differ" << QList<int>{4, 5, 8};
        QTest::newRow("equal engineering ends")
            << Fields{"0", "10", "5", "5", "10", "90", "12", "92"}
            << "Caculate Zero: Eng. Min and Eng. Max must differ" << QList<int>{2, 3, 8};
        QTest::newRow("result beyond 32 bits")
            << Fields{"0", "1e38", "0", "1e-30", "0", "1", "0", "1e30"}
            << "Caculate Zero: AUStxt Value: " << QList<int>{8};
    }

    void blockedEntries() {
        QFETCH(Fields, fields);
        QFETCH(QString, message);
        QFETCH(QList<int>, redCaptions);
        const EngCalResult result = CalculateEngUnits(fields);
        QVERIFY(!result.canCopy());
        // Only the start is compared, because a refusal can carry more text; the last row checks
        // only the part before the value.
        QVERIFY2(result.messages.startsWith(message), qPrintable(result.messages));
        // Every fault flag is compared, so an extra red caption fails the test as surely as a
        // missing one.
        for (int i = 0; i < EngCalFieldCount; ++i)
            QCOMPARE(result.fault[i], redCaptions.contains(i));
        // A refused calculation proposes no new range at all.
        QVERIFY(result.newMin.isEmpty() && result.newMax.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestEngUnits)
#include "tst_engunits.moc"
