/*
 * Converts between engineering values and table-1 units, and edits the table. A point's value is
 * its input as a fraction of Table1FullScale, and its index is its output in steps of one
 * hundredth of the output span. All storing goes through TablePointCaculateStore, which checks the
 * index and span and rounds each value. FillPoints, JoinLinear and JoinBezier build on it, writing
 * into a copy that is assigned back only at the end. KeepTable pins the ends, requires the table
 * never to fall, then stores its checksum.
 */
#include "calibration/user_table.h"

#include "model/entry_format.h"
#include "model/entry_number.h"

#include <cmath>
#include <utility>

namespace kv {

namespace {

bool Fail(QString& message, const QString& text) {
    message = text;
    return false;
}

// The two points of a join in ascending order; false when they are not at
// least two apart or not on the table.
bool JoinEnds(int first, int second, int& i, int& j, QString& message) {
    // Either order is accepted, but at least one point must lie between the two; for example, 10
    // and 12 pass and 10 and 11 fail.
    i = std::min(first, second);
    j = std::max(first, second);
    if (i < 0 || j > TableGridSteps || j - i < 2)
        return Fail(message, QStringLiteral("You need to select two non adjacent positions in the "
                                            "points list, the first two selected items will be "
                                            "joined."));
    return true;
}

}  // namespace

// Case-insensitive through upper-casing. "TYPE" is tested first, so a text containing both words
// gives mV.
QString SensorInputUnits(const QString& sensorText) {
    const QString upper = sensorText.toUpper();
    if (upper.contains(QLatin1String("TYPE")))
        return QStringLiteral("mV");
    if (upper.contains(QLatin1String("PT100")))
        return QStringLiteral("ohms");
    return QStringLiteral("mV ??");
}

QString SpanFault(const TableSpan& span) {
    const double inSpan = span.inHigh - span.inLow;
    const double outSpan = span.outHigh - span.outLow;
    // isfinite rejects infinities and NaN from unreadable ends, and a zero span would divide by
    // zero in the conversions.
    if (!std::isfinite(inSpan) || inSpan == 0)
        return QStringLiteral("!! Input Min and Max must be numbers that differ !!");
    if (!std::isfinite(outSpan) || outSpan == 0)
        return QStringLiteral("!! Output Min and Max must be numbers that differ !!");
    return {};
}

// Inverse of the scaling in TablePointCaculateStore. With inputs 0..50 mV and a full scale of
// 10000, value 2500 gives 12.5.
double GetInputPointValue(const TableSpan& span, double value) {
    return (span.inHigh - span.inLow) * value / Table1FullScale + span.inLow;
}

// For example, outputs 0..200 and k = 37 give 74.
double GetOutPointEng(const TableSpan& span, int k) {
    return (span.outHigh - span.outLow) * k / TableGridSteps + span.outLow;
}

bool TablePointCaculateStore(Table1Data& table, const TableSpan& span, int k, double input,
                             QString& message) {
    // Bounded by Table1Points, the table's size, not by TableGridSteps.
    if (k < 0 || k >= Table1Points)
        return Fail(message, QStringLiteral("!! No table point %1 !!").arg(k));
    const QString fault = SpanFault(span);
    if (!fault.isEmpty())
        return Fail(message, fault);
    qint32 value = 0;
    // A failed rounding becomes a message naming the point and the input, and the table entry is
    // left unchanged.
    if (!RoundToLong((input - span.inLow) / (span.inHigh - span.inLow) * Table1FullScale, value))
        return Fail(message, QStringLiteral("!! Point %1 cannot hold the input %2 !!")
                                 .arg(k)
                                 .arg(GeneralText(input)));
    table[k] = value;
    return true;
}

QString PointText(const Table1Data& table, const TableSpan& span, int k) {
    return FormatNumber(GetInputPointValue(span, table[k]), QStringLiteral("0.000")) +
           QStringLiteral(" -> ") + FormatNumber(GetOutPointEng(span, k), QStringLiteral("0.000"));
}

bool FillPoints(Table1Data& table, const TableSpan& span, int i, int j, QString& message) {
    // Equal ends are refused rather than treated as a one-point line.
    if (i == j)
        return Fail(message, QStringLiteral("!! The outpoint points overlap !!"));
    if (i > j)
        std::swap(i, j);
    // Works on a copy, so a point that cannot be stored leaves the table as it was.
    Table1Data filled = table;
    const double a = GetInputPointValue(span, table[i]);
    const double b = GetInputPointValue(span, table[j]);
    // Interpolates in engineering units, then rescales each point. Values 1000 at point 10 and
    // 2000 at point 20 give 1100 at point 11, up to rounding.
    const double step = (b - a) / (j - i);
    for (int k = i; k <= j; ++k) {
        // When both ends hold the same value, every point takes it directly without a conversion.
        if (table[i] == table[j])
            filled[k] = table[i];
        else if (!TablePointCaculateStore(filled, span, k, a + (k - i) * step, message))
            return false;
    }
    table = filled;
    return true;
}

bool JoinLinear(Table1Data& table, const TableSpan& span, int first, int second, QString& message) {
    int i = 0;
    int j = 0;
    return JoinEnds(first, second, i, j, message) && FillPoints(table, span, i, j, message);
}

bool JoinBezier(Table1Data& table, const TableSpan& span, int first, int second, int gain,
                QString& message) {
    int i = 0;
    int j = 0;
    if (!JoinEnds(first, second, i, j, message))
        return false;
    const QString fault = SpanFault(span);
    if (!fault.isEmpty())
        return Fail(message, fault);
    const double a = GetInputPointValue(span, table[i]);
    const double b = GetInputPointValue(span, table[j]);
    // Gain BezierGainUnit puts the control point on the midpoint, which gives a straight line. For
    // example, a = 10, b = 20 and gain 1200 give middle 15 and c = 18.
    const double middle = a + (b - a) / 2;
    const double c = middle * gain / BezierGainUnit;
    // A quadratic curve stays between its ends exactly when its control point does.
    if (c < std::min(a, b) || c > std::max(a, b)) {
        // Solves c = middle * gain / unit for c = a and c = b. With a = 10 and b = 20, the message
        // allows gains 667 to 1333; the ends are swapped when middle is negative.
        double lowest = std::min(a, b) / middle * BezierGainUnit;
        double highest = std::max(a, b) / middle * BezierGainUnit;
        if (lowest > highest)
            std::swap(lowest, highest);
        return Fail(message, QStringLiteral("!! Bezier gain must lie between %1 and %2 for "
                                            "these points !!")
                                 .arg(std::ceil(lowest))
                                 .arg(std::floor(highest)));
    }
    Table1Data curved = table;
    for (int k = i; k <= j; ++k) {
        // t runs from 0 at i to 1 at j in equal steps, one sample per grid point.
        const double t = double(k - i) / (j - i);
        const double input = (1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * b;
        if (!TablePointCaculateStore(curved, span, k, input, message))
            return false;
    }
    table = curved;
    return true;
}

void ResetTable(Table1Data& table) {
    // Entries after TableGridSteps are not touched.
    for (int k = 0; k <= TableGridSteps; ++k)
        table[k] = k * (Table1FullScale / TableGridSteps);
}

bool KeepTable(Table1Data& table, QString& message) {
    // The ends are forced before the check, so ends that drifted are corrected rather than
    // refused.
    table[0] = 0;
    table[Table1LastUsed] = Table1FullScale;
    // Point 100 is compared too: a point 99 above full scale would otherwise pass.
    for (int k = 1; k <= Table1LastUsed; ++k)
        if (table[k] < table[k - 1])
            return Fail(message, QStringLiteral("Point:%1 not >= point%2").arg(k).arg(k - 1));
    // Reached only when the order check has passed.
    TableChecksum(table.data(), Table1LastUsed);
    return true;
}

}  // namespace kv
