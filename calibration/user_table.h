#pragma once
// The arithmetic of the user table editor on its working copy of table 1:
// point k stands for the output OutLow + k % of the output span, its value is
// the input (in 0.01 % of the input span) at which the output reaches it.
// Every operation works on a scratch copy and only replaces the working copy
// when it has completed, so a fault never leaves a half-computed table.

#include "model/linearisation.h"

#include <QString>

namespace kv {

constexpr int TableGridSteps = 100;   // points 0..100, one per 1 % of the output span
constexpr int BezierGainUnit = 1000;  // sldGain value of the straight line
constexpr int BezierGainMaximum = 2000;

// The spans and units the table's points stand for.
struct TableSpan {
    double inLow = 0;
    double inHigh = 0;
    double outLow = 0;
    double outHigh = 0;
    QString inUnits;
    QString outUnits;
};

// Input units of a built-in sensor table from its sensor text ("TYPE K", "PT100").
QString SensorInputUnits(const QString& sensorText);

// Why the spans cannot carry a table (equal or unreadable ends); empty when they can.
QString SpanFault(const TableSpan& span);

// Input in engineering units at table value `value`.
double GetInputPointValue(const TableSpan& span, double value);
// Output in engineering units of point k.
double GetOutPointEng(const TableSpan& span, int k);
// Stores point k (0..101) for `input`, rounded to the nearest unit (halves to even).
bool TablePointCaculateStore(Table1Data& table, const TableSpan& span, int k, double input,
                             QString& message);
// The point list's text of point k: input "0.000", " -> ", output "0.000".
QString PointText(const Table1Data& table, const TableSpan& span, int k);

// Straight line in input from point i to point j.
bool FillPoints(Table1Data& table, const TableSpan& span, int i, int j, QString& message);

// Joins two non-adjacent points (either order) with a straight line, or with a
// quadratic Bezier curve whose control point is the mid input times gain / 1000.
// A gain that would make the curve leave the two end values (and the table
// fall) is refused with the range of gains that these two points allow.
bool JoinLinear(Table1Data& table, const TableSpan& span, int first, int second, QString& message);
bool JoinBezier(Table1Data& table, const TableSpan& span, int first, int second, int gain,
                QString& message);

// The straight line from input low to input high: point k = k * 100.
void ResetTable(Table1Data& table);

// Makes the ends 0 and 10000, then requires every point to be at least the one
// before it; on success the checksum is stored at point 101.
bool KeepTable(Table1Data& table, QString& message);

}  // namespace kv
