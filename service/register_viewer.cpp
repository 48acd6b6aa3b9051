/*
 * Backs the register viewer: it lists the registers that have a description at bus ID 16, builds
 * the copied register image, turns a typed value into a meaning text, and sends reads and writes
 * through RequestEngine. RegisterMeaning picks a formatter from meaningRules by matching the row's
 * field. It falls back to a "Float" label for single-width registers and to the description
 * otherwise. Both requests check the bus ID text first, then the value, before reserving the
 * engine, and release the reservation after the send.
 */
#include "service/register_viewer.h"

#include "engine/request_engine.h"
#include "model/codec.h"
#include "model/entry_number.h"
#include "model/range_table.h"
#include "model/register_map.h"
#include "model/register_text.h"

#include <QRegularExpression>

#include <cfloat>
#include <cmath>

namespace kv {

namespace {

constexpr qint16 ViewerBusId = 16;
constexpr int ShortestEntry = 6;

using Meaning = QString (*)(qint32 value, const QString& typed);

// High byte is the major part and low byte the three-digit minor part; for example, 261 (0x0105)
// gives "Rev: 1.005".
QString revision(qint32 value, const QString&) {
    return QStringLiteral("Rev: ") + QString::number((value & 0xFF00) / 256) + QLatin1Char('.') +
           QString::number(value & 0xFF).rightJustified(3, QLatin1Char('0'));
}

// The value indexes the channel's program range table. Outside 0..RangeEntries-1 the text is null,
// which leaves the shown meaning unchanged.
template <int Channel>
QString rangeName(qint32 value, const QString&) {
    if (value < 0 || value >= RangeEntries)
        return {};
    return ProgramRangeTable(Channel)[value].description;
}

QString response(qint32 value, const QString&) {
    return value == 0   ? QStringLiteral("Fast")
           : value == 1 ? QStringLiteral("Slow")
                        : QStringLiteral("?");
}

QString signalLimit(qint32 value, const QString&) {
    return value == 0   ? QStringLiteral("User Signal Limit Disabled")
           : value == 1 ? QStringLiteral("User Signal Limit Enabled")
                        : QStringLiteral("Signal Limit ?");
}

QString binary(qint32 value, const QString&) {
    return ToBin(quint32(value));
}

QString floating(qint32, const QString&) {
    return QStringLiteral("Float");
}

// The typed text must also parse as a number, and the rounded value must lie in 31..126; for
// example, 65 gives "A".
QString engUnitChar(qint32 value, const QString& typed) {
    double number = 0;
    if (ParseDecimal(typed, number) && value >= 31 && value <= 126)
        return QString(QChar(value));
    return QStringLiteral("Must be between 31 and 126");
}

QString tare(qint32, const QString&) {
    return QStringLiteral("Tare Value");
}

struct MeaningRule {
    RegField field;
    Meaning meaning;
};

// Stringizes the member name and pairs it with its member pointer, so isSameAs can match a rule
// against a register row's field.
#define REG(member) RegField(#member, &RegMap::member)
// clang-format off
const MeaningRule meaningRules[] = {
    {REG(Revision),     revision},
    {REG(In_Rng1),      rangeName<Input1>},  {REG(Sw_In1),  rangeName<Input1>},
    {REG(Out_Rng1),     rangeName<Output1>}, {REG(Sw_Out1), rangeName<Output1>},
    {REG(In_Rng2),      rangeName<Input2>},  {REG(Sw_In2),  rangeName<Input2>},
    {REG(Out_Rng2),     rangeName<Output2>}, {REG(Sw_Out2), rangeName<Output2>},
    {REG(Resp1),        response},           {REG(Resp2),   response},
    {REG(Sig_Lmt_On),   signalLimit},
    {REG(TypInput),     binary}, {REG(in_ch), binary}, {REG(in_res), binary},
    {REG(Flag_A),       binary}, {REG(Type_In_Unit), binary}, {REG(Flag_C), binary},
    {REG(Trig_Level),   floating},  // a whole-number register, typed as the float registers
    {REG(Eng_Unit1),    engUnitChar}, {REG(Eng_Unit2), engUnitChar},
    {REG(Eng_Unit3),    engUnitChar}, {REG(Eng_Unit4), engUnitChar},
    {REG(Tare),         tare},
};
// clang-format on
#undef REG

// The first matching rule wins. Without a rule, single-width registers get the "Float" label, and
// nullptr makes RegisterMeaning show the description instead.
Meaning meaningOf(const RegisterRow& row) {
    for (const MeaningRule& rule : meaningRules)
        if (rule.field.isSameAs(row.field))
            return rule.meaning;
    return row.field.width() == RegWidth::Single ? floating : nullptr;
}

// Zero-padded to three digits, so 7 becomes "007".
QString addressText(qint32 address) {
    return QStringLiteral("%1").arg(address, 3, 10, QLatin1Char('0'));
}

// The bus ID text is a number; false when it is not.
bool numericId(const QString& idText, double& id) {
    return ParseDecimal(idText, id);
}

}  // namespace

QList<qint32> ListedAddresses() {
    QList<qint32> addresses;
    auto add = [&addresses](qint32 first, qint32 last) {
        // Negative range starts are clamped to 0, and an address with an empty description at bus
        // ID 16 is left out.
        for (qint32 address = qMax(first, 0); address <= last; ++address)
            if (!GetRegDescription(address, ViewerBusId).isEmpty())
                addresses << address;
    };
    add(RegAdd.Lowest_Reg, RegAdd.Highest_Reg);
    add(RegAdd.Com_Power, RegAdd.Mod_Type);
    return addresses;
}

QString RegisterEntry(qint32 address) {
    return QString::number(address) + QLatin1Char('\t') + GetRegDescription(address, ViewerBusId);
}

// Only the text before the first tab is parsed; on failure `address` keeps its old value.
bool EntryAddress(const QString& entry, qint32& address) {
    if (entry.size() < ShortestEntry)
        return false;
    bool ok = false;
    const qint32 number = entry.section(QLatin1Char('\t'), 0, 0).toInt(&ok);
    if (ok)
        address = number;
    return ok;
}

QString RegisterImageText(const QString& lineEnd) {
    QString text = QStringLiteral("Add\tValue\tDescription") + lineEnd;
    for (qint32 address : ListedAddresses())
        text += addressText(address) + QLatin1Char('\t') + RegValueText(address).text +
                QLatin1Char('\t') + GetRegDescription(address, ViewerBusId) + lineEnd;
    return text;
}

// Only the matched prefix is parsed, so "12abc" gives 12. A text with no leading number, such as
// "abc", returns true with 0.
bool LeadingNumber(const QString& text, double& value) {
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    value = 0;
    return !match.hasMatch() || ParseDecimal(match.captured(0), value);
}

QString RegisterMeaning(qint32 address, const QString& typed) {
    const RegisterRow* row = FindRegister(RegAdd, address);
    const Meaning meaning = row ? meaningOf(*row) : nullptr;
    if (!meaning)
        return GetRegDescription(address, ViewerBusId);
    double number = 0;
    qint32 value = 0;
    // A number that does not round into 32 bits gives a null text rather than the description.
    if (!LeadingNumber(typed, number) || !RoundToLong(number, value))
        return {};
    return meaning(value, typed);
}

bool RequestRegisterRead(RequestEngine& engine, const QString& tag, qint32 address,
                         const QString& idText, QString& message) {
    double id = 0;
    if (!numericId(idText, id)) {
        message = QStringLiteral("ID must  be numeric");
        return false;
    }
    qint32 busId = 0;
    // A failed rounding or an ID above 255 is refused here, before the engine is reserved.
    if (!RoundToLong(id, busId) || busId > 255) {
        message = QStringLiteral("ID must be 16 to 255");
        return false;
    }
    // The reservation is released right after the send, whether or not it succeeded.
    if (!engine.ReserveSomeTime()) {
        message = QStringLiteral("Try again later");
        return false;
    }
    const bool sent = engine.R_CB(address, qint16(busId), tag, CallbackGet, message);
    engine.setReserved(false);
    return sent;
}

bool RequestRegisterWrite(RequestEngine& engine, const QString& tag, qint32 address,
                          const QString& idText, const QString& typed, QString& message) {
    double id = 0;
    if (!numericId(idText, id)) {
        message = QStringLiteral("ID must be numeric");
        return false;
    }
    const RegisterValueText current = RegValueText(address);
    if (!current.writable) {
        message = QStringLiteral("Register %1 is not writable").arg(address);
        return false;
    }
    double number = 0;
    qint32 whole = 0;
    // Float registers accept any magnitude up to FLT_MAX and are sent narrowed to float. All other
    // registers need a value that rounds into 32 bits.
    const bool floatValue = current.kind == FloatValue;
    if (!LeadingNumber(typed, number) ||
        (floatValue ? std::fabs(number) > FLT_MAX : !RoundToLong(number, whole))) {
        message = QStringLiteral("Value out of range");
        return false;
    }
    if (!engine.ReserveSomeTime()) {
        message = QStringLiteral("Try again later");
        return false;
    }
    const QVariant value = floatValue ? QVariant(float(number)) : QVariant(whole);
    // ValueSingle or ValueLong tells the engine the width of the value it writes. CallbackGet is
    // the callback kind for the result, as in the read.
    const bool sent = engine.W_DelayCB(address, value, floatValue ? ValueSingle : ValueLong, tag,
                                       CallbackGet, message);
    engine.setReserved(false);
    return sent;
}

}  // namespace kv
