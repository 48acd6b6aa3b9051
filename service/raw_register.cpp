/*
 * Checks the raw register tool's address and bus ID entries, converts its 8-character data field
 * to and from the values of six data types, and sends its reads and writes through RequestEngine.
 * CheckRawEntries yields the RawTarget that both requests need. Before a write is sent, its texts
 * pass through EncodeRawValues, which checks only the values the type uses. Each request reserves
 * the engine, sends, and releases the reservation whether or not the send succeeded.
 */
#include "service/raw_register.h"

#include "engine/request_engine.h"
#include "model/codec.h"
#include "model/entry_number.h"

#include <limits>

namespace kv {

namespace {

constexpr int FieldLength = 8;
constexpr qint32 LowestAddress = 16;
constexpr qint16 LowestBusId = 15;
constexpr qint32 HighestByte = 255;

// Parses a decimal, rounds it to 32 bits and accepts it only when rounding changed nothing and it
// lies in lowest..highest. For example, "12.5" fails the equality test and "300" fails a highest
// of 255.
bool wholeIn(const QString& text, qint32 lowest, qint32 highest, qint32& value) {
    double number = 0;
    return ParseDecimal(text, number) && RoundToLong(number, value) && value == number &&
           value >= lowest && value <= highest;
}

// Each byte spans two characters of the field, so byte 0 is characters 0-1 and byte 3 is
// characters 6-7.
quint8 byteAt(const QByteArray& coded, int index) {
    return quint8(WireToLong(coded.mid(index * 2, 2)));
}

QString valueName(int index) {
    return QStringLiteral("Val %1").arg(index + 1);
}

// The message names the value as "Val n" with n counted from 1, together with the allowed range.
bool wholeValue(const QString& text, int index, qint32 lowest, qint32 highest, QVariant& value,
                QString& error) {
    qint32 number = 0;
    if (!wholeIn(text, lowest, highest, number)) {
        error = valueName(index) +
                QStringLiteral(" must be a whole number from %1 to %2").arg(lowest).arg(highest);
        return false;
    }
    value = number;
    return true;
}

// Long takes the full 32-bit range, TwoIntegers and SignedInteger take 16 bits each, and QuadAscii
// takes one byte. QuadChr keeps the text itself. Only a type value outside the enum reaches the
// final false, which leaves no error text.
bool encodeOne(const QString& text, RawDataType type, int index, QVariant& value, QString& error) {
    switch (type) {
    case RawDataType::Long:
        return wholeValue(text, index, std::numeric_limits<qint32>::min(),
                          std::numeric_limits<qint32>::max(), value, error);
    case RawDataType::Float: {
        float number = 0;
        if (!ParseDecimal(text, number)) {
            error = valueName(index) + QStringLiteral(" must be a number");
            return false;
        }
        value = number;
        return true;
    }
    case RawDataType::TwoIntegers:
    case RawDataType::SignedInteger:
        return wholeValue(text, index, -32768, 32767, value, error);
    case RawDataType::QuadAscii:
        return wholeValue(text, index, 0, HighestByte, value, error);
    case RawDataType::QuadChr:
        // An empty text passes here and is stored as an empty string; only a character code above
        // 255 or a longer text fails.
        if (text.size() > 1 || (text.size() == 1 && text.at(0).unicode() > HighestByte)) {
            error = valueName(index) + QStringLiteral(" must be one character");
            return false;
        }
        value = text;
        return true;
    }
    return false;
}

QString addressAndId(qint32 address, qint16 busId) {
    return QStringLiteral("Add:%1, ID:%2").arg(address).arg(busId);
}

}  // namespace

// The third field is how many of Val 1..Val 4 the type decodes and writes; EncodeRawValues reads
// it through RawTypeInfo.
const RawDataTypeInfo RawDataTypes[6] = {
    {RawDataType::SignedInteger, "Signed Integer", 1},
    {RawDataType::QuadChr, "Quad CHR", 4},
    {RawDataType::QuadAscii, "Quad ASCII", 4},
    {RawDataType::TwoIntegers, "Two Integers", 2},
    {RawDataType::Float, "Float", 1},
    {RawDataType::Long, "Long", 1},
};

// Exactly 8 characters, each in the 16-character run from '0' to '?'. Anything else makes
// DecodeRawData return empty values.
bool IsRawDataField(const QByteArray& coded) {
    if (coded.size() != FieldLength)
        return false;
    for (char c : coded)
        if (c < '0' || c > '?')
            return false;
    return true;
}

// A type not in the table falls back to the last entry, Long, with one value.
const RawDataTypeInfo& RawTypeInfo(RawDataType type) {
    for (const RawDataTypeInfo& info : RawDataTypes)
        if (info.type == type)
            return info;
    return RawDataTypes[5];
}

// On any failure the target stays invalid with address and ID 0, so both requests refuse it, and
// the status line shows the allowed ranges.
RawTarget CheckRawEntries(const QString& addressText, const QString& idText) {
    RawTarget target;
    qint32 address = 0;
    qint32 busId = 0;
    if (wholeIn(addressText, LowestAddress, HighestByte, address) &&
        wholeIn(idText, LowestBusId, HighestByte, busId)) {
        target.valid = true;
        target.address = address;
        target.busId = qint16(busId);
        target.status = QStringLiteral("Address: %1  ID: %2").arg(address).arg(busId);
    } else {
        target.status = QStringLiteral("Address : 16 to 255,  ID : 15 to 255");
    }
    return target;
}

// TwoIntegers splits the field into two 4-character halves, each truncated to signed 16 bits, so a
// half decoding to 65535 shows -1. QuadChr leaves a zero byte empty, while QuadAscii shows every
// byte, 0 included.
QStringList DecodeRawData(const QByteArray& coded, RawDataType type) {
    QStringList values(4);
    if (!IsRawDataField(coded))
        return values;
    switch (type) {
    case RawDataType::Long:
        values[0] = QString::number(WireToLong(coded));
        break;
    case RawDataType::Float:
        values[0] = GeneralText(WireToSingle(coded));
        break;
    case RawDataType::TwoIntegers:
        values[0] = QString::number(qint16(WireToLong(coded.left(4))));
        values[1] = QString::number(qint16(WireToLong(coded.mid(4))));
        break;
    case RawDataType::QuadChr:
        for (int i = 0; i < 4; ++i)
            if (const quint8 byte = byteAt(coded, i))
                values[i] = QString(QChar(byte));
        break;
    case RawDataType::QuadAscii:
        for (int i = 0; i < 4; ++i)
            values[i] = QString::number(byteAt(coded, i));
        break;
    case RawDataType::SignedInteger:
        values[0] = QString::number(qint16(WireToLong(coded)));
        break;
    }
    return values;
}

// Values past the type's count stay QVariant(0). A missing text reads as empty through value(i).
// The loop stops at the first bad value, leaving its reason in `error`.
bool EncodeRawValues(const QStringList& texts, RawDataType type, std::array<QVariant, 4>& values,
                     QString& error) {
    values.fill(QVariant(0));
    const int used = RawTypeInfo(type).values;
    for (int i = 0; i < used; ++i)
        if (!encodeOne(texts.value(i).trimmed(), type, i, values[i], error))
            return false;
    return true;
}

QString RawReadText(qint32 address, qint16 busId, const QByteArray& coded) {
    return QStringLiteral("Read ") + addressAndId(address, busId) + QStringLiteral(" - ") +
           QString::fromLatin1(coded);
}

QString RawReadFailedText(qint32 address, qint16 busId) {
    return QStringLiteral("Read ") + addressAndId(address, busId) +
           QStringLiteral(" FAIL: Too many retries:");
}

QString RawWriteText(qint32 address, qint16 busId, bool ok, const QString& message) {
    return QStringLiteral("Write ") + addressAndId(address, busId) +
           (ok ? QStringLiteral(" OK ") : QStringLiteral(" FAIL: ") + message);
}

bool RequestRawRead(RequestEngine& engine, const QString& tag, const RawTarget& target,
                    QString& message) {
    // An invalid target returns false without touching `message`, so the caller's status text
    // stays as it was.
    if (!target.valid)
        return false;
    if (!engine.ReserveSomeTime()) {
        message = QStringLiteral("Try again later");
        return false;
    }
    const bool sent = engine.R_CB(target.address, target.busId, tag, CallbackRawGet, message);
    engine.setReserved(false);
    if (sent)
        message = QStringLiteral("Sent");
    return sent;
}

bool RequestRawWrite(RequestEngine& engine, const QString& tag, const RawTarget& target,
                     RawDataType type, const QStringList& texts, QString& message) {
    if (!target.valid)
        return false;
    std::array<QVariant, 4> values;
    if (!EncodeRawValues(texts, type, values, message))
        return false;
    if (!engine.ReserveSomeTime()) {
        message = QStringLiteral("Try again later");
        return false;
    }
    // The type's enum value is passed as the write's value type.
    const bool sent =
        engine.W_DataOK(target.address, target.busId, tag, values[0], values[1], values[2],
                        values[3], qint16(type), QStringLiteral("W"), message);
    engine.setReserved(false);
    if (sent)
        message = QStringLiteral("Sent");
    return sent;
}

}  // namespace kv
