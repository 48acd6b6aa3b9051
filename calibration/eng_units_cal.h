#pragma once
// Calibration in engineering units: from two known process values and what
// the display showed for them, the new measurement Min and Max that make the
// display agree, the engineering range left as it is.

#include <QString>

#include <array>

namespace kv {

enum EngCalField {
    EngMeasureMin = 0,  // present measurement range
    EngMeasureMax = 1,
    EngMin = 2,  // present engineering range
    EngMax = 3,
    EngKnown1 = 4,  // true process values applied
    EngKnown2 = 5,
    EngReading1 = 6,  // what the display showed for them
    EngReading2 = 7,
    EngNewMin = 8,  // results
    EngNewMax = 9,
};
constexpr int EngCalFieldCount = 10;
constexpr int EngCalEntryCount = 8;  // fields 0..7 are typed; 8 and 9 are computed

// The caption of each field, also its name in messages.
QString EngCalFieldName(int field);

struct EngCalResult {
    QString messages;                            // empty exactly when the results may be copied
    std::array<bool, EngCalFieldCount> fault{};  // captions shown red
    QString newMin;                              // fields 8 and 9, empty when not computed
    QString newMax;
    bool canCopy() const { return messages.isEmpty(); }
};

// Checks fields 0..7 in order, then computes the new Min (CaculateZero) and,
// when that succeeded, the new Max (CaculateSpan), in 32-bit floating values.
EngCalResult CalculateEngUnits(const std::array<QString, EngCalEntryCount>& fields);

// The text of the message area: the explanation, a blank line and the messages.
QString EngCalMessage(const QString& messages);

}  // namespace kv
