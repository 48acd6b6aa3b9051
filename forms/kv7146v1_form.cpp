/*
 * Describes the first-version KV714/KV716 settings window, which chooses its model from the
 * register map it was built with. fields() lists the ID, the limits switch, the input range, span
 * and response, then output 1, and output 2 only on a KV716. show() copies a record into the form
 * values and update() copies them back; both first refuse a record of the other map. update() runs
 * every text, list and ID check before writing any record field, then leaves the input span and
 * each output to CheckUserPair and CheckOutput, stopping at the first failure.
 */
#include "forms/kv7146v1_form.h"

#include "files/file_locations.h"
#include "forms/form_checks.h"
#include "forms/form_keys.h"
#include "forms/kv7146_form.h"
#include "model/module_ranges.h"
#include "model/register_map.h"

namespace kv {

namespace {

using namespace keys;

// Member order follows OutputKeys: range list, min, max, limit min, limit max; outputFields and
// CheckOutput reach them by those members.
const OutputKeys output1Keys = {OutRange, OutMin, OutMax, OutLimMin, OutLimMax};
const OutputKeys output2Keys = {Out2Range, Out2Min, Out2Max, Out2LimMin, Out2LimMax};

// The checks take the text fields and lists in the order the window shows
// them; a KV714 has no output 2 fields, which the checks pass over.
const QStringList textCheckOrder = {InMin,   InMax,   OutMin,     OutMax,     OutLimMin, OutLimMax,
                                    Out2Min, Out2Max, Out2LimMin, Out2LimMax, Id};
const QStringList listCheckOrder = {InRange, OutRange, Out2Range};

// The KV716's IO_Dir register reverses output 1 with bit 1 and output 2 with bit 0.
constexpr int Output1ReverseBit = 1;
// Both bits live in DirecrReve, so a value of 2 shows output 1 as Reverse and output 2 as Direct.
constexpr int Output2ReverseBit = 0;

}  // namespace

bool Kv7146v1Form::kv716() const {
    return map() == Kv716v1Map;
}

QString Kv7146v1Form::model() const {
    return kv716() ? QStringLiteral("KV716") : QStringLiteral("KV714");
}

QString Kv7146v1Form::windowTitle() const {
    return model() + QStringLiteral(" Settings");
}

// Each output's limit fields form a group of their own, and on a KV716 the Action choice sits
// between the output's max and its limits.
std::vector<FieldDefinition> Kv7146v1Form::fields() const {
    const QStringList offOn = {QStringLiteral("Off"), QStringLiteral("On")};
    const QStringList action = {QStringLiteral("Direct"), QStringLiteral("Reverse")};
    const QString module = QStringLiteral(" Module");
    const QString input = QStringLiteral(" Input");
    const QString range = QStringLiteral("Range");
    const QString min = QStringLiteral("Min");
    const QString max = QStringLiteral("Max");
    // Messages name a field by its group: "Output 1 Min must be numeric".
    auto outputFields = [&](int output, const OutputKeys& keys, const QString& actionKey) {
        const QString out = QStringLiteral(" Output %1").arg(output);
        const QString limit = QStringLiteral(" Limit %1").arg(output);
        // Dropping the leading space turns " Output 1" into the message prefix "Output 1 ".
        const QString outPrefix = out.mid(1) + QLatin1Char(' ');
        const QString limitPrefix = limit.mid(1) + QLatin1Char(' ');
        const int channel = output == 1 ? Output1 : Output2;
        std::vector<FieldDefinition> specs = {
            ListField(keys.range, out, range, RangeListItems(map(), channel), outPrefix),
            TextField(keys.zero, out, min, TextRule::Numeric, outPrefix),
            TextField(keys.full, out, max, TextRule::Numeric, outPrefix),
        };
        // Only the KV716 has an action register.
        if (kv716())
            specs.push_back(ChoiceField(actionKey, out, QStringLiteral("Action"), action));
        specs.push_back(TextField(keys.limitZero, limit, min, TextRule::Numeric, limitPrefix));
        specs.push_back(TextField(keys.limitFull, limit, max, TextRule::Numeric, limitPrefix));
        return specs;
    };
    const QString inPrefix = QStringLiteral("Input ");
    std::vector<FieldDefinition> all = {
        TextField(Id, module, QStringLiteral("ID")),
        ChoiceField(Limits, module, QStringLiteral("Limits"), offOn),
        ListField(InRange, input, range, RangeListItems(map(), Input1), inPrefix),
        TextField(InMin, input, min, TextRule::Numeric, inPrefix),
        TextField(InMax, input, max, TextRule::Numeric, inPrefix),
        // The module's Resp1 flag is 1 for the slow response, so "fast" comes first.
        ChoiceField(Response, input, QStringLiteral("Responce"),
                    {QStringLiteral("fast"), QStringLiteral("slow")}),
    };
    for (FieldDefinition& definition : outputFields(1, output1Keys, OutAction))
        all.push_back(definition);
    if (kv716())
        for (FieldDefinition& definition : outputFields(2, output2Keys, Out2Action))
            all.push_back(definition);
    return all;
}

std::vector<FieldCopy> Kv7146v1Form::copies() const {
    const QString caption = QStringLiteral("Copy the range to the limits");
    std::vector<FieldCopy> all = {
        {QStringLiteral(" Limit 1"), caption, OutMin, OutMax, OutLimMin, OutLimMax},
    };
    // Each output gets one copy, from its min and max into its limit min and max.
    if (kv716())
        all.push_back(
            {QStringLiteral(" Limit 2"), caption, Out2Min, Out2Max, Out2LimMin, Out2LimMax});
    return all;
}

FormView Kv7146v1Form::view(const FormValues& values) const {
    // Nothing on this window depends on the current values, so no caption or item list changes.
    Q_UNUSED(values);
    return {};
}

bool Kv7146v1Form::show(const SettingsSet& record, FormValues& values, QString& message) const {
    if (!RecordFitsWindow(record, map(), model(), message))
        return false;
    values.texts[Id] = QString::number(record.BussIdenti);
    // Any positive UserLmtEna shows On; zero or below shows Off.
    values.choices[Limits] = record.UserLmtEna > 0;
    // The record's row becomes a list index through RangeListIndex, and -1 when the list lacks
    // that row.
    values.choices[InRange] = RangeListIndex(record.Inp1RngTyp, map(), Input1);
    values.texts[InMin] = ValueText(record.Inp1EngZro);
    values.texts[InMax] = ValueText(record.Inp1EngFul);
    values.choices[Response] = record.Inp1Respon >= 1;
    values.choices[OutRange] = RangeListIndex(record.Out1RngTyp, map(), Output1);
    values.texts[OutMin] = ValueText(record.Out1EngZro);
    values.texts[OutMax] = ValueText(record.Out1EngFul);
    values.texts[OutLimMin] = ValueText(record.Out1SigLmZ);
    values.texts[OutLimMax] = ValueText(record.Out1SigLmF);
    // A KV714 leaves the action values and the output 2 values untouched.
    if (!kv716())
        return true;
    values.choices[OutAction] = ChoiceBit(record.DirecrReve, Output1ReverseBit);
    values.choices[Out2Range] = RangeListIndex(record.Out2RngTyp, map(), Output2);
    values.texts[Out2Min] = ValueText(record.Out2EngZro);
    values.texts[Out2Max] = ValueText(record.Out2EngFul);
    values.choices[Out2Action] = ChoiceBit(record.DirecrReve, Output2ReverseBit);
    values.texts[Out2LimMin] = ValueText(record.Out2SigLmZ);
    values.texts[Out2LimMax] = ValueText(record.Out2SigLmF);
    return true;
}

bool Kv7146v1Form::update(FormValues& values, SettingsSet& record, FormCheck& check) const {
    if (!RecordFitsWindow(record, map(), model(), check.message))
        return false;
    const std::vector<FieldDefinition> all = fields();
    const FormView shown = view(values);
    // The checks run in this order, and the first failure stops update() before any record field
    // is written; the ID must lie in 0 to 255.
    if (!CheckTextFields(all, textCheckOrder, values, shown, check) ||
        !CheckListsSelected(all, listCheckOrder, values, shown, check) ||
        !CheckFieldLimits(FieldOf(all, Id), values, 0, 255, check))
        return false;

    record.BussIdenti = qint32(FieldNumber(values, Id));
    record.UserLmtEna = values.choice(Limits);
    record.Inp1Respon = values.choice(Response);
    // Only the two action bits change and every other bit of DirecrReve stays: starting from 0,
    // output 1 Reverse and output 2 Direct give 2.
    if (kv716())
        record.DirecrReve = WithChoiceBit(
            WithChoiceBit(record.DirecrReve, Output1ReverseBit, values.choice(OutAction)),
            Output2ReverseBit, values.choice(Out2Action));

    // The input is entered in the units of its range row.
    record.Inp1RngTyp = values.choice(InRange) + 1;
    // The row set just above is the list index plus one, the inverse of RangeListIndex; the pair
    // check gets that row together with the record's input zero and full fields.
    if (!CheckUserPair(FormRangeTable(map(), Input1), record.Inp1RngTyp, InMin, InMax,
                       QStringLiteral("Input "), values, record.Inp1EngZro, record.Inp1EngFul,
                       check))
        return false;
    // One limits switch serves both outputs.
    const bool limitsOn = record.UserLmtEna != 0;
    // limitsOn comes from the UserLmtEna written above, not from the record as it was shown.
    if (!CheckOutput(FormRangeTable(map(), Output1), output1Keys, Output1Fields, limitsOn,
                     QStringLiteral("Output 1 "), QStringLiteral("Limit 1 "), values, record,
                     check))
        return false;
    // A KV714 is done once output 1 passes.
    return !kv716() || CheckOutput(FormRangeTable(map(), Output2), output2Keys, Output2Fields,
                                   limitsOn, QStringLiteral("Output 2 "),
                                   QStringLiteral("Limit 2 "), values, record, check);
}

// For example, ID 12 passes "ID12" along with the model text.
QString Kv7146v1Form::proposedFileName(const SettingsSet& record) const {
    return ProposedSaveName(RecordModelText(record),
                            QStringLiteral("ID") + QString::number(record.BussIdenti));
}

}  // namespace kv
