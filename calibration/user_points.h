#pragma once
// The user points of the table editor and the 101-point table built from them.
// Row 0 holds the range low end and row 11 the high end; rows 1..10 hold the
// points the user typed, pasted or imported, as text.

#include "calibration/user_table.h"

#include <QString>

#include <array>

namespace kv {

constexpr int UserRowCount = 12;
constexpr int FirstUserRow = 1;
constexpr int LastUserRow = 10;
constexpr int HighEndRow = 11;

struct UserPointRow {
    QString in;
    QString out;
};
using UserPointRows = std::array<UserPointRow, UserRowCount>;

// Empty user rows, and the range ends formatted "0.000" in rows 0 and 11.
UserPointRows RangeEndRows(const TableSpan& span);

enum class PasteOutcome {
    Help,  // too short to hold a point: the format help is shown, nothing changes
    Done,  // "Done"
    Full,  // "MAX 10 user points": more lines followed the tenth
};
// Fills rows 1..10 from "[input] TAB [output]" lines (CR LF, CR or LF ended).
// A line's text after a line break that is not followed by another one counts
// as a line too; each value is taken only when numeric.
PasteOutcome PasteUserPoints(const QString& text, UserPointRows& rows);
QString PasteCaption(PasteOutcome outcome);
QString PasteHelpTitle();
QString PasteHelpText();

// Rows 1..10 up to the first empty one, in the paste format, for a file.
QString UserPointsText(const UserPointRows& rows);

// What "Calculate 101 step data" shows: the status caption and, per row, the
// output of the point it was stored at and the input read back from the table.
struct TableCalculation {
    QString caption;
    std::array<QString, UserRowCount> calIn;
    std::array<QString, UserRowCount> calOut;
};

// Builds points 0..100 from the range ends and the user rows down to the first
// empty one. Each row is stored at the last grid point at or below its output:
// at its own input when it lies on the grid, else at the input interpolated
// between it and the row before; the points between are filled in straight
// lines. Two rows that would fall on one grid point are refused, as is any row
// that is not numeric, outside the input span or not above the row before. On
// failure the table is left as it was.
bool CalculateTable(const UserPointRows& rows, const TableSpan& span, Table1Data& table,
                    TableCalculation& result);

}  // namespace kv
