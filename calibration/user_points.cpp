/*
 * Turns the editor's text rows into a calibration table, and moves those rows to and from paste
 * text. CalculateTable first reads the range ends and the typed rows into a list (ReadList). It
 * then checks the inputs against the span and for strict increase (CheckList), and gives each row
 * a grid point from its output (PlaceRows). Only after that does it store and fill points on a
 * copy of the table, and it replaces the caller's table and result only when every point succeeds.
 * Paste, text export and calculation all treat the user rows as ending at the first row whose
 * input and output are both blank.
 */
#include "calibration/user_points.h"

#include "model/entry_format.h"
#include "model/entry_number.h"

#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace kv {

namespace {

// Format of the values written into the rows and into the calculated columns.
const QString Thousandths = QStringLiteral("0.000");

// A row of the list cmdCal walks, with the grid point it is stored at.
struct ListRow {
    // Index into UserPointRows: 0 and HighEndRow for the range ends, FirstUserRow..LastUserRow for
    // typed rows. CalculateTable writes its results back at this index.
    int row = 0;
    double in = 0;
    double out = 0;
    // Grid point 0..TableGridSteps that the row is stored at, set by PlaceRows.
    int point = 0;
    // False when the output lies between grid points; the stored input is then interpolated from
    // the row before.
    bool onGrid = true;
};

// Sets the caption and returns false, so each failing path can return in one statement.
bool Fail(TableCalculation& result, const QString& caption) {
    result.caption = caption;
    return false;
}

// The text when it is a number, else nothing.
QString NumericPart(const QString& text) {
    // Keeps the trimmed text rather than the parsed value; a non-numeric entry becomes empty.
    double value = 0;
    return ParseDecimal(text, value) ? text.trimmed() : QString();
}

// Whitespace-only text counts as empty, both for ending the row list and for dropping a trailing
// paste line.
bool Blank(const QString& text) {
    return text.trimmed().isEmpty();
}

// The range ends and the user rows down to the first empty one; false with
// the caption when a row is not numeric.
bool ReadList(const UserPointRows& rows, const TableSpan& span, std::vector<ListRow>& list,
              QString& caption) {
    // The low range end goes first, so the first typed row is compared against it and interpolated
    // from it.
    list.push_back({0, span.inLow, span.outLow});
    for (int r = FirstUserRow; r <= LastUserRow; ++r) {
        // Only a row with both fields blank ends the list, and rows below it are ignored even when
        // filled; a row with one blank field does not end the list.
        if (Blank(rows[r].in) && Blank(rows[r].out))
            break;
        ListRow row{r};
        if (!ParseDecimal(rows[r].in, row.in) || !ParseDecimal(rows[r].out, row.out)) {
            caption = QStringLiteral("!! Enter top down numeric values !!");
            return false;
        }
        list.push_back(row);
    }
    // The high end goes last, so every list holds at least the two ends.
    list.push_back({HighEndRow, span.inHigh, span.outHigh});
    return true;
}

// Each input within the input span and every row above the one before it.
bool CheckList(const std::vector<ListRow>& list, const TableSpan& span, QString& caption) {
    // The span ends may come from 32-bit fields; a point typed as the end itself is inside.
    const double slack = 1e-6 * std::abs(span.inHigh - span.inLow);
    // Starts at 1 because entry 0 is the low end itself; the high end at the last index is checked
    // like any typed row.
    for (std::size_t i = 1; i < list.size(); ++i) {
        const ListRow& row = list[i];
        if (row.in > span.inHigh + slack) {
            caption = QStringLiteral("!! In values MUST be < ") +
                      FormatNumber(span.inHigh, QStringLiteral("0.00")) + QLatin1Char(' ') +
                      span.inUnits;
            return false;
        }
        if (row.in < span.inLow - slack) {
            caption = QStringLiteral("!! In values MUST be > ") +
                      FormatNumber(span.inLow, QStringLiteral("0.00")) + QLatin1Char(' ') +
                      span.inUnits;
            return false;
        }
        // Strict increase in both columns, so equal neighbours fail. Because both ends are in the
        // list, a typed row must also lie strictly between the ends.
        if (!(row.in > list[i - 1].in && row.out > list[i - 1].out)) {
            caption = QStringLiteral("!! In/Out values MUST increase in value !!");
            return false;
        }
    }
    // Fewer than three entries means only the two ends, so an empty user list is refused. This is
    // checked after the loop, so an ends-only list whose outputs do not increase reports the
    // increase message instead.
    if (list.size() < 3) {
        caption = QStringLiteral("!! Enter top down numeric values !!");
        return false;
    }
    return true;
}

// Places every row on the last grid point at or below its output; two rows on
// one point cannot both be kept.
bool PlaceRows(std::vector<ListRow>& list, const TableSpan& span, QString& caption) {
    // Output per grid step; for example, outputs 0..200 give 2.0 per point.
    const double step = (span.outHigh - span.outLow) / TableGridSteps;
    for (ListRow& row : list) {
        // With step 2, output 37 gives 18.5, point 18, off the grid; output 38 gives 19.0, on the
        // grid. The 1e-6 tolerance lets 18.9999999 from rounding land on point 19 rather than
        // floor to 18.
        const double at = (row.out - span.outLow) / step;
        const double nearest = std::round(at);
        row.onGrid = std::abs(at - nearest) <= 1e-6;
        row.point = int(row.onGrid ? nearest : std::floor(at));
    }
    // Comparing neighbours is enough: CheckList made the outputs strictly increase, so points
    // never decrease along the list.
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i].point != list[i - 1].point)
            continue;
        // The count in this caption is list.size(), which includes the two range ends.
        caption = QStringLiteral("!! Cannot duplicate outpoint points !! ") +
                  FormatNumber(list[i - 1].out, Thousandths) + QStringLiteral(" and ") +
                  FormatNumber(list[i].out, Thousandths) + QStringLiteral(" share one step: ") +
                  FormatNumber(double(list.size()), QStringLiteral("0")) +
                  QStringLiteral(" pts Out  Max-Min/100 = ") +
                  FormatNumber(step, QStringLiteral("0.0000")) + QLatin1Char(' ') + span.outUnits;
        return false;
    }
    return true;
}

}  // namespace

UserPointRows RangeEndRows(const TableSpan& span) {
    UserPointRows rows;
    rows[0] = {FormatNumber(span.inLow, Thousandths), FormatNumber(span.outLow, Thousandths)};
    rows[HighEndRow] = {FormatNumber(span.inHigh, Thousandths),
                        FormatNumber(span.outHigh, Thousandths)};
    return rows;
}

PasteOutcome PasteUserPoints(const QString& text, UserPointRows& rows) {
    // Checked before clearing, so the rows keep their contents when help is returned.
    if (text.size() < 4)
        return PasteOutcome::Help;
    // All user rows are cleared first, so a shorter paste leaves no old rows behind.
    for (int r = FirstUserRow; r <= LastUserRow; ++r)
        rows[r] = {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // Drops the empty piece that split produces after a final line break, so a trailing CR LF is
    // not read as an extra line. Only one such piece is dropped.
    if (Blank(lines.last()))
        lines.removeLast();
    int r = FirstUserRow;
    for (int i = 0; i < lines.size(); ++i, ++r) {
        // Past row 10, only a non-blank remaining line makes the paste Full; blank trailing lines
        // are ignored. The first ten lines are stored either way.
        if (r > LastUserRow) {
            for (int rest = i; rest < lines.size(); ++rest)
                if (!Blank(lines[rest]))
                    return PasteOutcome::Full;
            break;
        }
        // values[0] always exists because split returns at least one piece. A line without a tab
        // gets an empty output, and columns after the second are ignored.
        const QStringList values = lines[i].split(QLatin1Char('\t'));
        rows[r].in = NumericPart(values[0]);
        rows[r].out = values.size() > 1 ? NumericPart(values[1]) : QString();
    }
    return PasteOutcome::Done;
}

QString PasteCaption(PasteOutcome outcome) {
    return outcome == PasteOutcome::Full ? QStringLiteral("MAX 10 user points")
                                         : QStringLiteral("Done");
}

QString PasteHelpTitle() {
    return QStringLiteral("Paste 8 up to User Points");
}

QString PasteHelpText() {
    return QStringLiteral("Clipboard should be in the format\r\n\r\n"
                          "[ User Input Value ] [ TAB ] [ User Output Value ] [ CRLF ]\r\n\r\n"
                          "Values must be numeric and could be copied directly from EXCEL\r\n"
                          "Values entered need to be within measurement/engineering range");
}

// Uses the same stopping rule as ReadList, so the text holds exactly the rows a calculation would
// use. CR LF line ends match what PasteUserPoints splits.
QString UserPointsText(const UserPointRows& rows) {
    QString text;
    for (int r = FirstUserRow; r <= LastUserRow; ++r) {
        if (Blank(rows[r].in) && Blank(rows[r].out))
            break;
        text += rows[r].in.trimmed() + QLatin1Char('\t') + rows[r].out.trimmed() +
                QStringLiteral("\r\n");
    }
    return text;
}

bool CalculateTable(const UserPointRows& rows, const TableSpan& span, Table1Data& table,
                    TableCalculation& result) {
    // Cleared first, so a failure leaves only its caption.
    result = {};
    // Checked before the list is built, so the divisions by the spans in CheckList and PlaceRows
    // never meet a zero or non-finite span.
    const QString fault = SpanFault(span);
    if (!fault.isEmpty())
        return Fail(result, fault);
    std::vector<ListRow> list;
    if (!ReadList(rows, span, list, result.caption) || !CheckList(list, span, result.caption) ||
        !PlaceRows(list, span, result.caption))
        return false;

    // The caller's table and the result columns change only after every row has been stored.
    Table1Data built = table;
    TableCalculation done;
    QString message;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ListRow& row = list[i];
        double input = row.in;
        // The low end at index 0 always lies on point 0, so a row off the grid always has a row
        // before it. Example, step 2: the row before is in 10, out 34; this row is in 20, out 37.
        // It goes to point 18, output 36, with input 10 + 10*(36-34)/(37-34) = 16.667.
        if (!row.onGrid) {
            const ListRow& before = list[i - 1];
            input = before.in + (row.in - before.in) *
                                    (GetOutPointEng(span, row.point) - before.out) /
                                    (row.out - before.out);
        }
        // The row's point is stored first, then every point from the previous row's point up to
        // this one is refilled on a straight line.
        if (!TablePointCaculateStore(built, span, row.point, input, message) ||
            (i > 0 && !FillPoints(built, span, list[i - 1].point, row.point, message)))
            return Fail(result, message);
        // The columns show the grid output and the input read back after rounding, which can
        // differ from the typed values.
        done.calOut[row.row] = FormatNumber(GetOutPointEng(span, row.point), Thousandths);
        done.calIn[row.row] = FormatNumber(GetInputPointValue(span, built[row.point]), Thousandths);
    }
    table = built;
    result = done;
    result.caption = QStringLiteral("Done.");
    return true;
}

}  // namespace kv
