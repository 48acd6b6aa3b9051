// The user table editor's arithmetic without a screen: pasted points, the
// table built from them, joins, reset and the check before a table is kept.
#include "calibration/user_points.h"
#include "model/entry_number.h"
#include "model/sensors.h"

#include <QtTest>

using namespace kv;

namespace {

// 4-20 mA out over 0-20 mV in.
TableSpan MilliVoltSpan() {
    // The order is input low, input high, output low, output high, then the input and output
    // units.
    return {0, 20, 4, 20, QStringLiteral("mV"), QStringLiteral("mA")};
}

// Starts from the rows that RangeEndRows gives for the span, then fills one row per string from
// FirstUserRow on. Each string is split at a space into input and output, and a string without a
// space leaves the output empty.
UserPointRows Rows(const TableSpan& span, const QStringList& points) {
    UserPointRows rows = RangeEndRows(span);
    for (int i = 0; i < points.size(); ++i) {
        const QStringList pair = points[i].split(QLatin1Char(' '));
        rows[FirstUserRow + i] = {pair[0], pair.value(1)};
    }
    return rows;
}

// A non-linear table with points k², ending at 10000. Tests that expect a refusal compare against
// it to prove the table was not touched.
Table1Data Curve() {
    Table1Data table{};
    for (int k = 0; k <= 100; ++k)
        table[k] = k * k;
    return table;
}

// True only when the points never fall and the table runs from 0 to 10000.
bool Rising(const Table1Data& table) {
    for (int k = 1; k <= 100; ++k)
        if (table[k] < table[k - 1])
            return false;
    return table[0] == 0 && table[100] == 10000;
}

}  // namespace

class TestUserTable : public QObject {
    Q_OBJECT
private slots:
    void paste_data();
    void paste();
    void pointsOfAThermocouple();
    void refusedPointsLeaveTheTable_data();
    void refusedPointsLeaveTheTable();
    void rowOnTheGridRightAfterAnOffGridRow();
    void joins();
    void keepCheck();
    void exportedPointsPasteBack();
};

// The eleven generated lines are tab-separated pairs ending in CRLF. Only ten user rows exist, so
// pasting them reports Full with rows up to 10 filled. Blank and space-only trailing lines are
// ignored.
void TestUserTable::paste_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("filledRows");
    QTest::addColumn<QString>("lastIn");

    QString eleven;
    for (int i = 1; i <= 11; ++i)
        eleven += QStringLiteral("%1\t%2\r\n").arg(i).arg(4 + i);
    QTest::newRow("two CRLF lines") << "2.5\t6\r\n7.25\t9.5\r\n"
                                    << int(PasteOutcome::Done) << 2 << "7.25";
    QTest::newRow("eleven lines") << eleven << int(PasteOutcome::Full) << 10 << "10";
    QTest::newRow("three characters") << "1\t5" << int(PasteOutcome::Help) << 0 << "";
    QTest::newRow("line feeds, no last break")
        << "1\t5\n2\t6\n3\t7" << int(PasteOutcome::Done) << 3 << "3";
    QTest::newRow("ten lines then blank lines")
        << eleven.section(QStringLiteral("\r\n"), 0, 9) + "\r\n\r\n \r\n"
        << int(PasteOutcome::Done) << 10 << "10";
}

// Row 1 starts as "9 9". A Help outcome must leave it alone. Otherwise the rows after the pasted
// ones must be empty, and row 0 keeps its range-end value.
void TestUserTable::paste() {
    QFETCH(QString, clipboard);
    QFETCH(int, outcome);
    QFETCH(int, filledRows);
    QFETCH(QString, lastIn);
    UserPointRows rows = Rows(MilliVoltSpan(), {QStringLiteral("9 9")});
    QCOMPARE(int(PasteUserPoints(clipboard, rows)), outcome);
    if (outcome == int(PasteOutcome::Help)) {
        QCOMPARE(rows[1].in, QStringLiteral("9"));  // untouched
        return;
    }
    for (int r = FirstUserRow; r <= LastUserRow; ++r)
        QCOMPARE(!rows[r].in.isEmpty() && !rows[r].out.isEmpty(), r <= filledRows);
    QCOMPARE(rows[filledRows].in, lastIn);
    QCOMPARE(rows[0].in, QStringLiteral("0.000"));
}

// The output grid step is 400 / 100 = 4 °C. The point at 382 °C therefore falls between grid
// points 95 (380 °C) and 96.
void TestUserTable::pointsOfAThermocouple() {
    // A type K input over 0..400 °C, ten user points every 40 °C read from the
    // thermocouple's own curve; the output grid step is 4 °C.
    double minimum = 0, maximum = 0;
    QString message;
    auto emf = [&](double c) {
        return ThermocoupleEmf(c, QLatin1Char('K'), minimum, maximum, message);
    };
    TableSpan span{0, emf(400), 0, 400, QStringLiteral("mV"), QStringLiteral("degC")};
    QStringList points;
    for (int c = 40; c <= 360; c += 40)
        points << QStringLiteral("%1 %2").arg(GeneralText(emf(c))).arg(c);
    points << QStringLiteral("%1 382").arg(GeneralText(emf(382)));  // between grid points
    const UserPointRows rows = Rows(span, points);

    Table1Data table = Curve();
    TableCalculation result;
    QVERIFY2(CalculateTable(rows, span, table, result), qPrintable(result.caption));
    QCOMPARE(result.caption, QStringLiteral("Done."));
    QVERIFY(Rising(table));
    // One table unit is a ten-thousandth of the input span. Read-back inputs may differ from the
    // emf by half a unit plus the rounding of three decimals.
    const double unit = span.inHigh / 10000;
    for (int r = 1; r <= 9; ++r) {
        double readBack = 0;
        QVERIFY(ParseDecimal(result.calIn[r], readBack));
        QVERIFY2(qAbs(readBack - emf(40.0 * r)) <= unit / 2 + 0.0005, qPrintable(result.calIn[r]));
        QCOMPARE(result.calOut[r], QStringLiteral("%1.000").arg(40 * r));
    }
    // The last point lands on the grid point below it, on the line towards it.
    QCOMPARE(result.calOut[10], QStringLiteral("380.000"));
    QVERIFY(table[95] > table[90] && table[95] < qRound(emf(382) / unit));
}

// Captions are matched by prefix only. Each row must be refused before the table or the
// calibration rows change.
void TestUserTable::refusedPointsLeaveTheTable_data() {
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QString>("caption");
    QTest::newRow("no point") << QStringList() << "!! Enter top down numeric values !!";
    QTest::newRow("output repeated")
        << QStringList{"5 8", "6 8"} << "!! In/Out values MUST increase in value !!";
    QTest::newRow("input above the span")
        << QStringList{"21 8"} << "!! In values MUST be < 20.00 mV";
    QTest::newRow("comma") << QStringList{"5,5 8"} << "!! Enter top down numeric values !!";
    // 0.16 mA per grid step: 5.00 and 5.05 mA both lie between 4.96 and 5.12.
    QTest::newRow("two rows in one step")
        << QStringList{"6 5.00", "6.1 5.05"}
        << "!! Cannot duplicate outpoint points !! 5.000 and 5.050";
    // 4.1 mA lies between 4.00 mA (point 0) and 4.16 mA (point 1), so it shares a step with the
    // range-end row at 4.000.
    QTest::newRow("row inside the first step")
        << QStringList{"0.1 4.1"} << "!! Cannot duplicate outpoint points !! 4.000 and 4.100";
}

void TestUserTable::refusedPointsLeaveTheTable() {
    QFETCH(QStringList, points);
    QFETCH(QString, caption);
    Table1Data table = Curve();
    TableCalculation result;
    QVERIFY(!CalculateTable(Rows(MilliVoltSpan(), points), MilliVoltSpan(), table, result));
    QVERIFY2(result.caption.startsWith(caption), qPrintable(result.caption));
    QCOMPARE(table, Curve());
    QVERIFY(result.calIn[1].isEmpty());
}

// Input 6.5 of a 20 mV span is 6.5 / 20 × 10000 = 3250 at point 7. The off-grid 5.00 mA row is
// reported at grid point 6, which is 4 + 6 × 0.16 = 4.960.
void TestUserTable::rowOnTheGridRightAfterAnOffGridRow() {
    // 5.00 mA falls between grid points 6 and 7; 5.12 mA is grid point 7 itself.
    Table1Data table = Curve();
    TableCalculation result;
    QVERIFY2(CalculateTable(Rows(MilliVoltSpan(), {"6 5.00", "6.5 5.12"}), MilliVoltSpan(), table,
                            result),
             qPrintable(result.caption));
    QCOMPARE(table[7], 3250);
    QCOMPARE(result.calOut[1], QStringLiteral("4.960"));
    QVERIFY(Rising(table));
}

// JoinLinear takes its two positions in either order, and a Bezier join at unit gain gives the
// same straight line. The point halfway between 10 (value 100) and 50 (value 2500) gets (100 +
// 2500) / 2 = 1300.
void TestUserTable::joins() {
    const TableSpan span = MilliVoltSpan();
    Table1Data linear = Curve();
    Table1Data bezier = Curve();
    QString message;
    QVERIFY(JoinLinear(linear, span, 50, 10, message));
    QVERIFY(JoinBezier(bezier, span, 10, 50, BezierGainUnit, message));
    QCOMPARE(bezier, linear);
    QCOMPARE(linear[30], (100 + 2500) / 2);

    Table1Data joined = Curve();
    QVERIFY(!JoinLinear(joined, span, 10, 11, message));
    QVERIFY(message.startsWith(QStringLiteral("You need to select two non adjacent positions")));
    // Inputs 0.2 and 5 mV: the control point, 2.6 mV times the gain, must stay within them.
    QVERIFY(!JoinBezier(joined, span, 10, 50, 1950, message));
    QVERIFY2(message.contains(QStringLiteral("77 and 1923")), qPrintable(message));
    // A refused Bezier join must leave the table unchanged. The largest gain the message allows,
    // 1923, then bends point 30 above the straight line.
    QCOMPARE(joined, Curve());
    QVERIFY(JoinBezier(joined, span, 10, 50, 1923, message));
    QVERIFY(joined[30] > linear[30]);

    // An input span of zero width must refuse the join and say why.
    TableSpan flat = span;
    flat.inHigh = flat.inLow;
    QVERIFY(!JoinLinear(joined, flat, 10, 50, message));
    QVERIFY(!message.isEmpty());
}

// KeepTable rejects the first point that is lower than the one before it. Setting point 99 to
// 12000 makes point 100, at 10000, the first one to fail.
void TestUserTable::keepCheck() {
    QString message;
    Table1Data table = Curve();
    table[40] = table[39] - 1;
    QVERIFY(!KeepTable(table, message));
    QCOMPARE(message, QStringLiteral("Point:40 not >= point39"));
    table = Curve();
    table[99] = 12000;  // above the full scale that point 100 is given
    QVERIFY(!KeepTable(table, message));
    QCOMPARE(message, QStringLiteral("Point:100 not >= point99"));

    // A reset table is the straight line, kept with its checksum.
    table = Curve();
    ResetTable(table);
    for (int k = 0; k <= 100; ++k)
        QCOMPARE(table[k], k * 100);
    QVERIFY(KeepTable(table, message));
    QCOMPARE(table[101], TableChecksumOf(table.data(), 100));
}

// Text exported from the rows must paste back into fresh rows unchanged, "-0" included. Each row
// is compared as the input and output strings joined together.
void TestUserTable::exportedPointsPasteBack() {
    const UserPointRows rows = Rows(MilliVoltSpan(), {"2.5 6", "-0 7.125", "12 15"});
    UserPointRows pasted = RangeEndRows(MilliVoltSpan());
    QCOMPARE(PasteUserPoints(UserPointsText(rows), pasted), PasteOutcome::Done);
    for (int r = 0; r < UserRowCount; ++r)
        QCOMPARE(pasted[r].in + pasted[r].out, rows[r].in + rows[r].out);
}

// Runs the test slots without creating a Qt application object.
QTEST_APPLESS_MAIN(TestUserTable)
#include "tst_usertable.moc"
