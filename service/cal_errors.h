#pragma once
// The calibration errors of the production bench: the 84 error bytes read from
// the "Calibration Errors" register in 21 parts (bus IDs 16 to 96), listed
// against the family's test points under one of four filters, and copied.

#include <QString>
#include <QStringList>

#include <array>

namespace kv {

constexpr int CalErrorCount = 84;
// Stored as read, 0..255; 128..255 stand for -128..-1.
using CalErrorArray = std::array<quint16, CalErrorCount>;

int SignedError(quint16 stored);

enum class ErrorFilter { All, NonZero, HideOne, HideTwo };

struct ErrorFilterInfo {
    ErrorFilter filter;
    const char* caption;  // the tester's option
    const char* name;     // kv700-cli errors --filter
};
extern const ErrorFilterInfo ErrorFilters[4];

// "+/- " for no error, otherwise the signed error as two digits and a blank,
// then the description.
QString CalErrorLine(int error, const QString& description);
// One line per test point of `map` that the filter lets through.
QStringList CalErrorLines(const CalErrorArray& errors, const QStringList& map, ErrorFilter filter);
// "Value<TAB>Description" and a line per test point, or only the errors; CRLF line ends.
QString CalErrorCopy(const CalErrorArray& errors, const QStringList& map, bool withDescriptions);
// The largest error magnitude among the test points (all 84 when the map is empty).
int LargestCalError(const CalErrorArray& errors, const QStringList& map);

// The 21 reads that fill the errors, one part of four bytes each.
class CalErrorReading {
public:
    static constexpr int FirstId = 16;
    static constexpr int LastId = 96;

    // Stores the part with `busId`; `nextId` becomes the bus ID to read next,
    // 0 after the last. False with "Invalid Return ID:" and the ID for a bus ID
    // that is not a part of the register.
    bool takePart(int busId, const std::array<qint16, 4>& bytes, int& nextId, QString& error);
    const CalErrorArray& errors() const { return errors_; }

private:
    CalErrorArray errors_{};
};

}  // namespace kv
