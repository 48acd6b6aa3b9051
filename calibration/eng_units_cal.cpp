/*
 * Computes the new measurement Min and Max for calibration in engineering units from eight typed
 * fields. CalculateEngUnits parses every field first, adding a message and a red caption for each
 * bad one, and calculates only when all of them parsed. Calculate then runs twice, for the zero at
 * Eng. Min and for the span at Eng. Max. Each run is guarded by Divides against a zero denominator
 * and formatted by AUStxt. When the span fails after the zero succeeded, the new Min is cleared,
 * so the caller gets both results or neither.
 */
#include "calibration/eng_units_cal.h"

#include "model/entry_check.h"
#include "model/entry_format.h"
#include "model/entry_number.h"

namespace kv {

namespace {

using Entries = std::array<float, EngCalEntryCount>;

// One result: its caption in messages, and the engineering end it is taken at.
struct Calculation {
    const char* caption;
    int field;
    int engEnd;
};
// `field` is the result slot marked red when this calculation fails; `engEnd` is the engineering
// end whose true value the formula maps back to a measurement.
constexpr Calculation CaculateZero{"Caculate Zero: ", EngNewMin, EngMin};
constexpr Calculation CaculateSpan{"Caculate Span: ", EngNewMax, EngMax};

// Where the formula would divide by zero: the two fields that must differ.
bool Divides(const Entries& v, int first, int second, const Calculation& calc,
             EngCalResult& result) {
    // The comparison is exact: any two different float values pass, however close they are.
    if (v[first] != v[second])
        return true;
    result.messages += QLatin1String(calc.caption) + EngCalFieldName(first) +
                       QStringLiteral(" and ") + EngCalFieldName(second) +
                       QStringLiteral(" must differ\n");
    // The two operands and the result field are all marked, so the user sees which entries caused
    // the fault.
    result.fault[first] = result.fault[second] = result.fault[calc.field] = true;
    return false;
}

// The measurement that the present setting shows as the reading taken at the
// true value of the engineering end, in the order the module's tools evaluate it.
bool Calculate(const Entries& v, const Calculation& calc, EngCalResult& result, QString& text) {
    if (!Divides(v, EngKnown1, EngKnown2, calc, result) ||
        !Divides(v, EngMin, EngMax, calc, result))
        return false;
    // The formula maps the engineering end through the known/reading line, then rescales from the
    // engineering range to the measurement range. With measurement 4..20, engineering 0..100,
    // known 10 and 90, and readings 12 and 88, the zero is (-10/80*76+12-0)*0.16+4 = 4.4 and the
    // span is (90/80*76+12)*0.16+4 = 19.6.
    const float value = ((v[calc.engEnd] - v[EngKnown1]) / (v[EngKnown2] - v[EngKnown1]) *
                             (v[EngReading2] - v[EngReading1]) +
                         v[EngReading1] - v[EngMin]) *
                            ((v[EngMeasureMax] - v[EngMeasureMin]) / (v[EngMax] - v[EngMin])) +
                        v[EngMeasureMin];
    QString formatted;
    // On failure `formatted` holds AUStxt's message, which follows the caption, and the value is
    // not used.
    if (!AUStxt(value, formatted)) {
        result.messages += QLatin1String(calc.caption) + formatted + QLatin1Char('\n');
        result.fault[calc.field] = true;
        return false;
    }
    text = formatted;
    return true;
}

}  // namespace

QString EngCalFieldName(int field) {
    // Indexes 8 and 9, the results, reuse the captions of 0 and 1.
    static const char* const names[EngCalFieldCount] = {
        "Min Value", "Max Value", "Eng. Min",  "Eng. Max",  "Input 1",
        "Input 2",   "Reading 1", "Reading 2", "Min Value", "Max Value"};
    return QLatin1String(names[field]);
}

EngCalResult CalculateEngUnits(const std::array<QString, EngCalEntryCount>& fields) {
    EngCalResult result;
    Entries values{};
    for (int i = 0; i < EngCalEntryCount; ++i) {
        QString message;
        double value = 0;
        // If ParseDecimal fails after CheckNumeric passed, `message` may be empty. A bare newline
        // is still appended, which keeps `messages` non-empty and blocks the calculation.
        if (CheckNumeric(fields[i], message, EngCalFieldName(i)) &&
            ParseDecimal(fields[i], value)) {
            values[i] = float(value);
        } else {
            result.messages += message + QLatin1Char('\n');
            result.fault[i] = true;
        }
    }
    // The span is computed only when every entry parsed and the zero succeeded. If the zero fails,
    // neither result is set.
    if (result.messages.isEmpty() && Calculate(values, CaculateZero, result, result.newMin) &&
        !Calculate(values, CaculateSpan, result, result.newMax))
        result.newMin.clear();
    return result;
}

QString EngCalMessage(const QString& messages) {
    return QStringLiteral("Calibrate Input in Engineering Units will determine new measurement "
                          "\"Min\" and \"Max\" values based on known quantities of process "
                          "variable.\n\n") +
           messages;
}

}  // namespace kv
