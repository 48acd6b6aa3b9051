/*
 * Turns stored calibration error bytes into signed values and formats them as lines, filtered or
 * not, and as tab-separated copy text. LargestCalError finds their largest magnitude. The
 * description map's length limits how many entries each of these uses, up to CalErrorCount.
 * CalErrorReading::takePart collects four-byte parts by bus ID and tells the caller which ID to
 * read next.
 */
#include "service/cal_errors.h"

#include <cstdlib>

namespace kv {

namespace {

constexpr int BytesPerPart = 4;

// HideOne shows only magnitudes above 1 and HideTwo only those above 2.
bool shown(int error, ErrorFilter filter) {
    switch (filter) {
    case ErrorFilter::All:
        return true;
    case ErrorFilter::NonZero:
        return error != 0;
    case ErrorFilter::HideOne:
        return std::abs(error) > 1;
    case ErrorFilter::HideTwo:
        return std::abs(error) > 2;
    }
    return true;
}

// Descriptions beyond CalErrorCount are ignored, and a shorter map shows fewer entries.
int entryCount(const QStringList& map) {
    return qMin(int(map.size()), CalErrorCount);
}

}  // namespace

const ErrorFilterInfo ErrorFilters[4] = {
    {ErrorFilter::All, "All", "all"},
    {ErrorFilter::NonZero, "<>0", "nonzero"},
    {ErrorFilter::HideOne, "+/- 1", "1"},
    {ErrorFilter::HideTwo, "+/- 2", "2"},
};

// Only the low byte counts, read as two's complement: 0xFE gives -2, 0x7F gives 127.
int SignedError(quint16 stored) {
    const int byte = stored & 0xFF;
    return byte >= 128 ? byte - 256 : byte;
}

QString CalErrorLine(int error, const QString& description) {
    if (error == 0)
        return QStringLiteral("+/- ") + description;
    // The magnitude is padded to two digits, so -3 becomes "-03 " before the description. Zero
    // prints as "+/- ".
    const QString digits = QString::number(std::abs(error)).rightJustified(2, QLatin1Char('0'));
    return (error < 0 ? QLatin1Char('-') : QLatin1Char('+')) + digits + QLatin1Char(' ') +
           description;
}

QStringList CalErrorLines(const CalErrorArray& errors, const QStringList& map, ErrorFilter filter) {
    QStringList lines;
    for (int k = 0; k < entryCount(map); ++k) {
        const int error = SignedError(errors[k]);
        if (shown(error, filter))
            lines << CalErrorLine(error, map.at(k));
    }
    return lines;
}

QString CalErrorCopy(const CalErrorArray& errors, const QStringList& map, bool withDescriptions) {
    const QString lineEnd = QStringLiteral("\r\n");
    // Lines end in CRLF, and the header appears only with descriptions.
    QString text = withDescriptions ? QStringLiteral("Value\tDescription") + lineEnd : QString();
    for (int k = 0; k < entryCount(map); ++k) {
        text += QString::number(SignedError(errors[k]));
        if (withDescriptions)
            text += QLatin1Char('\t') + map.at(k);
        text += lineEnd;
    }
    return text;
}

int LargestCalError(const CalErrorArray& errors, const QStringList& map) {
    // An empty map still checks all CalErrorCount entries, whereas lines and copy text would then
    // be empty.
    const int count = map.isEmpty() ? CalErrorCount : entryCount(map);
    int largest = 0;
    for (int k = 0; k < count; ++k)
        largest = qMax(largest, std::abs(SignedError(errors[k])));
    return largest;
}

bool CalErrorReading::takePart(int busId, const std::array<qint16, 4>& bytes, int& nextId,
                               QString& error) {
    // The ID must be a multiple of four within FirstId..LastId.
    if (busId < FirstId || busId > LastId || busId % BytesPerPart != 0) {
        error = QStringLiteral("Invalid Return ID:") + QString::number(busId);
        return false;
    }
    for (int k = 0; k < BytesPerPart; ++k)
        errors_[busId - FirstId + k] = quint16(bytes[k]) & 0xFF;
    // A nextId of 0 tells the caller that the last part has arrived.
    nextId = busId == LastId ? 0 : busId + BytesPerPart;
    return true;
}

}  // namespace kv
