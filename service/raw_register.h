#pragma once
// The raw register tool's rules: the address and bus ID it accepts, the six
// data types that decode the 8-character data field into up to four values
// and encode values for a write, and the texts of its message line.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace kv {

class RequestEngine;

// The data types; each value is the value type of its write.
enum class RawDataType : qint16 {
    Long = 1,
    Float = 2,
    TwoIntegers = 3,
    QuadChr = 4,
    QuadAscii = 5,
    SignedInteger = 6,
};

struct RawDataTypeInfo {
    RawDataType type;
    const char* caption;
    int values;  // Val 1 .. Val n are used
};
// The data types in their order on screen.
extern const RawDataTypeInfo RawDataTypes[6];
const RawDataTypeInfo& RawTypeInfo(RawDataType type);

struct RawTarget {
    bool valid = false;
    qint32 address = 0;  // 0 until both entries are valid
    qint16 busId = 0;
    QString status;  // the status line's text for the entries
};

// Address 16..255 and bus ID 15..255, both whole numbers.
RawTarget CheckRawEntries(const QString& addressText, const QString& idText);

// An 8-character data field of nibble characters.
bool IsRawDataField(const QByteArray& coded);
// Val 1 .. Val 4 from a data field; the values a type does not use are empty.
QStringList DecodeRawData(const QByteArray& coded, RawDataType type);

// The four values of a write; false with the reason when a used value does not
// fit the type (a whole number of its width, a floating value, one character).
bool EncodeRawValues(const QStringList& texts, RawDataType type, std::array<QVariant, 4>& values,
                     QString& error);

// Texts of the message line.
QString RawReadText(qint32 address, qint16 busId, const QByteArray& coded);
QString RawReadFailedText(qint32 address, qint16 busId);
QString RawWriteText(qint32 address, qint16 busId, bool ok, const QString& message);

// The read (callback kind 5) and the write of the tool; false with the message
// line's text when nothing was requested, "Sent" when it was.
bool RequestRawRead(RequestEngine& engine, const QString& tag, const RawTarget& target,
                    QString& message);
bool RequestRawWrite(RequestEngine& engine, const QString& tag, const RawTarget& target,
                     RawDataType type, const QStringList& texts, QString& message);

}  // namespace kv
