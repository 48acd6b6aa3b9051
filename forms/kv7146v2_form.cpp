/*
 * Describes the second-version KV714, KV718 and KV716 window, which tells the KV716 apart by its
 * register map. The input range list offers units rather than rows: show() maps the record's row
 * or stored unit back to a unit, and update() picks the row again from the unit and the entered
 * span. Each output's limits, action and remote choices share one record field per choice, as a
 * whole 0 or 1 on the KV714 and as bits on the KV716. update() checks every text, the unit length,
 * every list and the ID before writing, then writes the record, and only then checks the input
 * span and the outputs.
 */
#include "forms/kv7146v2_form.h"

#include "forms/form_checks.h"
#include "forms/form_keys.h"
#include "forms/kv7146_form.h"
#include "model/entry_check.h"
#include "model/module_ranges.h"
#include "model/register_map.h"

namespace kv {

namespace {

using namespace keys;

// Field keys.
const QString OutLimits = QStringLiteral("outLimits");
// These are the keys of the per-output limits and remote choices; the action choices use OutAction
// and Out2Action.
const QString OutRemote = QStringLiteral("outRemote");
const QString Out2Limits = QStringLiteral("out2Limits");
const QString Out2Remote = QStringLiteral("out2Remote");

const OutputKeys output1Keys = {OutRange, OutMin, OutMax, OutLimMin, OutLimMax};
const OutputKeys output2Keys = {Out2Range, Out2Min, Out2Max, Out2LimMin, Out2LimMax};

// The choices each output has. The KV714 keeps each in its record field as 0
// or 1; the KV716 keeps output 1 in bit 0 of the field and output 2 in bit 1.
struct OutputOption {
    // This is a member pointer, so show() and update() read and write the record field through
    // record.*field.
    qint32 SettingsSet::*field;
    QString output1;
    QString output2;
};
// outputFields picks entries by position: 0 is limits, 1 is action and 2 is remote.
const OutputOption outputOptions[] = {
    {&SettingsSet::UserLmtEna, OutLimits, Out2Limits},
    {&SettingsSet::DirecrReve, OutAction, Out2Action},
    {&SettingsSet::RemoteCont, OutRemote, Out2Remote},
};

// The checks take the text fields and lists in the order the window shows
// them; a KV714 has no output 2 fields, which the checks pass over.
const QStringList textCheckOrder = {InMin,   InMax,      EngMin,     EngMax,    EngUnit,
                                    OutMin,  OutMax,     OutLimMin,  OutLimMax, Out2Min,
                                    Out2Max, Out2LimMin, Out2LimMax, Id};
const QStringList listCheckOrder = {InRange, OutRange, Out2Range};

// Used both for the length check and for padding the unit with spaces.
constexpr int EngUnitLength = 4;  // the module keeps four characters

const QString tableShape = QStringLiteral("Table");
// Inp1Shape holds one of these texts; show() selects Table only for an exact "Table", so any other
// text shows Linear.
const QString linearShape = QStringLiteral("Linear");

// The input range row for the measured range in a unit: the record's row while
// it still takes the range, else the first row of the unit that does. When none
// does, the widest row's check says why.
bool selectInputRow(const RangeTable& input, const QString& unit, const FormValues& values,
                    SettingsSet& record, FormCheck& check) {
    QList<int> rows;
    int widest = 0;
    // Row 0 is skipped, and the rows of the unit are gathered in table order.
    for (int row = 1; row < RangeEntries; ++row) {
        if (input[row].unit != unit)
            continue;
        rows << row;
        // On a tie, the earlier row stays the widest.
        if (widest == 0 || input[row].maximum > input[widest].maximum)
            widest = row;
    }
    // The record's row is tried first, so a setting whose span still fits keeps its row.
    if (rows.contains(record.Inp1RngSet))
        rows.move(rows.indexOf(record.Inp1RngSet), 0);
    const QString prefix = QStringLiteral("Input ");
    for (int row : rows) {
        // This check is thrown away afterwards, so a rejected trial row leaves no message or marks
        // on the caller's check.
        FormCheck trial;
        if (CheckUserPair(input, row, InMin, InMax, prefix, values, record.Inp1mU_Zro,
                          record.Inp1mU_Ful, trial)) {
            // For example, if the record's row rejects the span and the next row of the unit
            // accepts it, Inp1RngSet becomes that next row.
            record.Inp1RngSet = row;
            check.mark(InMin, LabelColour::Normal);
            check.mark(InMax, LabelColour::Normal);
            return true;
        }
    }
    // The check is rerun on the widest row with the real check, so that its message and marks
    // reach the window.
    return CheckUserPair(input, widest, InMin, InMax, prefix, values, record.Inp1mU_Zro,
                         record.Inp1mU_Ful, check);
}

}  // namespace

bool Kv7146v2Form::kv716() const {
    return map() == Kv716v2Map;
}

QString Kv7146v2Form::model() const {
    // The KV714 map also serves the KV718, which is why the text names both models.
    return kv716() ? QStringLiteral("KV716") : QStringLiteral("KV714/KV718");
}

QString Kv7146v2Form::windowTitle() const {
    return model() + QStringLiteral(" Settings");
}

// The units of the input range rows, in row order: "mA" and "V", and on the
// KV716 the loop-powered "mA LP" that its hardware offers as a range of its own.
QStringList Kv7146v2Form::inputUnits() const {
    // Only rows the list offers count, and repeated units collapse: rows mA, mA, V give "mA" and
    // "V", and list index 1 means V.
    const RangeTable input = FormRangeTable(map(), Input1);
    QStringList units;
    for (int row = 1; row <= RangeListItems(input).size(); ++row)
        if (!units.contains(input[row].unit))
            units << input[row].unit;
    return units;
}

bool Kv7146v2Form::limitsOn(const SettingsSet& record, int output) const {
    // On a KV716, UserLmtEna 2 has output 2 on and output 1 off; on a KV714 the field must be
    // exactly 1.
    return kv716() ? ChoiceBit(record.UserLmtEna, output - 1) == 1 : record.UserLmtEna == 1;
}

std::vector<FieldDefinition> Kv7146v2Form::fields() const {
    const QStringList offOn = {QStringLiteral("Off"), QStringLiteral("On")};
    const QString module = QStringLiteral(" Module");
    const QString input = QStringLiteral(" Input");
    const QString eng = QStringLiteral(" Engineering");
    const QString options = QStringLiteral(" Options");
    const QString in = QStringLiteral("Input");
    const QString engineering = QStringLiteral("Engineering");
    const QString minimum = QStringLiteral(" Minimum");
    const QString maximum = QStringLiteral(" Maximum");
    // Unlike the first version, the prefix is "Output 1" with no trailing space, because every
    // caption here starts with one.
    auto outputFields = [&](int output) {
        const OutputKeys& keys = output == 1 ? output1Keys : output2Keys;
        const OutputOption& limits = outputOptions[0];
        const OutputOption& action = outputOptions[1];
        const OutputOption& remote = outputOptions[2];
        // Chooses the output 1 key or the output 2 key of an option.
        auto key = [output](const OutputOption& option) {
            return output == 1 ? option.output1 : option.output2;
        };
        const QString group = QStringLiteral(" Output %1").arg(output);
        const QString prefix = group.mid(1);
        return std::vector<FieldDefinition>{
            ListField(keys.range, group, QStringLiteral(" Range"),
                      RangeListItems(map(), output == 1 ? Output1 : Output2), prefix),
            TextField(keys.zero, group, minimum, TextRule::Numeric, prefix),
            TextField(keys.full, group, maximum, TextRule::Numeric, prefix),
            TextField(keys.limitZero, group, QStringLiteral(" Limit Min"), TextRule::Numeric,
                      prefix),
            TextField(keys.limitFull, group, QStringLiteral(" Limit Max"), TextRule::Numeric,
                      prefix),
            ChoiceField(key(limits), group, QStringLiteral(" Limits"), offOn),
            ChoiceField(key(action), group, QStringLiteral(" Action"),
                        {QStringLiteral("Direct"), QStringLiteral("Reverse")}),
            ChoiceField(key(remote), group, QStringLiteral(" Remote"), offOn),
        };
    };
    // The input list shows the units from inputUnits(), not the range rows.
    std::vector<FieldDefinition> all = {
        TextField(Name, module, QStringLiteral(" Name"), TextRule::Free),
        TextField(Id, module, QStringLiteral(" ID ")),
        ListField(InRange, input, QStringLiteral(" Range"), inputUnits(), in),
        TextField(InMin, input, minimum, TextRule::Numeric, in),
        TextField(InMax, input, maximum, TextRule::Numeric, in),
        TextField(EngMin, eng, minimum, TextRule::Numeric, engineering),
        TextField(EngMax, eng, maximum, TextRule::Numeric, engineering),
        TextField(EngUnit, eng, QStringLiteral(" Unit"), TextRule::UnitAtLeast1, engineering),
        // A group of its own, so that output 1 and output 2 start side by side.
        ChoiceField(Shape, options, QStringLiteral(" Shape"), {linearShape, tableShape}),
        // The flag word's fast-response bit is set by 1, so "slow" comes first.
        ChoiceField(Response, options, QStringLiteral(" Responce"),
                    {QStringLiteral("slow"), QStringLiteral("fast")}),
    };
    for (const FieldDefinition& definition : outputFields(1))
        all.push_back(definition);
    if (kv716())
        for (const FieldDefinition& definition : outputFields(2))
            all.push_back(definition);
    return all;
}

std::vector<FieldCopy> Kv7146v2Form::copies() const {
    const QString caption = QStringLiteral("Copy the range to the limits");
    // The engineering copy fills the engineering range from the measured range.
    std::vector<FieldCopy> all = {
        {QStringLiteral(" Engineering"), QStringLiteral("Copy the measured range"), InMin, InMax,
         EngMin, EngMax},
        {QStringLiteral(" Output 1"), caption, OutMin, OutMax, OutLimMin, OutLimMax},
    };
    if (kv716())
        all.push_back(
            {QStringLiteral(" Output 2"), caption, Out2Min, Out2Max, Out2LimMin, Out2LimMax});
    return all;
}

FormView Kv7146v2Form::view(const FormValues& values) const {
    FormView view;
    // The measured range is entered in the chosen unit.
    const QString unit = inputUnits().value(values.choice(InRange));
    if (!unit.isEmpty()) {
        view[InMin].caption = QStringLiteral(" Minimum ") + unit;
        view[InMax].caption = QStringLiteral(" Maximum ") + unit;
    }
    return view;
}

bool Kv7146v2Form::show(const SettingsSet& record, FormValues& values, QString& message) const {
    if (!RecordFitsWindow(record, map(), model(), message))
        return false;
    // Names are compared and shown without their padding.
    values.texts[Name] = record.FileName.trimmed();
    values.texts[Id] = QString::number(record.BussIdenti);
    // The module keeps the range row; a file may name only the unit.
    const RangeTable input = FormRangeTable(map(), Input1);
    const QStringList units = inputUnits();
    const int row = record.Inp1RngSet;
    // A row outside 1 to RangeEntries-1, or one whose unit the list lacks, falls back to
    // Inp1MeUnit; an unknown unit gives -1.
    const QString unit = row >= 1 && row < RangeEntries && units.contains(input[row].unit)
                             ? input[row].unit
                             : record.Inp1MeUnit;
    values.choices[InRange] = units.indexOf(unit.trimmed());
    values.texts[InMin] = ValueText(record.Inp1mU_Zro);
    values.texts[InMax] = ValueText(record.Inp1mU_Ful);
    values.choices[Shape] = record.Inp1Shape == tableShape;
    // Only 1 selects fast.
    values.choices[Response] = record.Inp1Respon == 1;
    values.texts[EngMin] = ValueText(record.Inp1EngZro);
    values.texts[EngMax] = ValueText(record.Inp1EngFul);
    values.texts[EngUnit] = record.Inp1EngUnt.trimmed();

    values.choices[OutRange] = RangeListIndex(record.Out1RngTyp, map(), Output1);
    values.texts[OutMin] = ValueText(record.Out1EngZro);
    values.texts[OutMax] = ValueText(record.Out1EngFul);
    values.texts[OutLimMin] = ValueText(record.Out1SigLmZ);
    values.texts[OutLimMax] = ValueText(record.Out1SigLmF);
    // Output 1 reads bit 0 on a KV716 and the whole field on a KV714, where any value other than 1
    // shows the first item.
    for (const OutputOption& option : outputOptions)
        values.choices[option.output1] =
            kv716() ? ChoiceBit(record.*option.field, 0) : record.*option.field == 1;
    if (!kv716())
        return true;
    values.choices[Out2Range] = RangeListIndex(record.Out2RngTyp, map(), Output2);
    values.texts[Out2Min] = ValueText(record.Out2EngZro);
    values.texts[Out2Max] = ValueText(record.Out2EngFul);
    values.texts[Out2LimMin] = ValueText(record.Out2SigLmZ);
    values.texts[Out2LimMax] = ValueText(record.Out2SigLmF);
    // Output 2 always reads bit 1.
    for (const OutputOption& option : outputOptions)
        values.choices[option.output2] = ChoiceBit(record.*option.field, 1);
    return true;
}

bool Kv7146v2Form::update(FormValues& values, SettingsSet& record, FormCheck& check) const {
    if (!RecordFitsWindow(record, map(), model(), check.message))
        return false;
    const std::vector<FieldDefinition> all = fields();
    const FormView shown = view(values);
    // The text check comes first, so the length test below only sees a unit that has already
    // passed its own rule.
    if (!CheckTextFields(all, textCheckOrder, values, shown, check))
        return false;
    // The module takes four characters; a longer unit would be cut unseen.
    if (values.text(EngUnit).size() > EngUnitLength) {
        // The message joins prefix and caption, giving "Engineering Unit must have 1 to 4
        // characters".
        const FieldDefinition& unit = FieldOf(all, EngUnit);
        return check.fail(EngUnit, unit.prefix + unit.caption +
                                       QStringLiteral(" must have 1 to 4 characters"));
    }
    if (!CheckListsSelected(all, listCheckOrder, values, shown, check) ||
        !CheckFieldLimits(FieldOf(all, Id), values, 0, 255, check))
        return false;

    record.SetFileName(values.text(Name));
    record.BussIdenti = qint32(FieldNumber(values, Id));
    // The unit is stored as text, looked up by its list index in inputUnits().
    record.Inp1MeUnit = inputUnits().value(values.choice(InRange));
    record.Inp1Shape = values.choice(Shape) == 1 ? tableShape : linearShape;
    record.Inp1Respon = values.choice(Response);
    record.Inp1EngZro = FieldNumber(values, EngMin);
    record.Inp1EngFul = FieldNumber(values, EngMax);
    // For example, "mA" is stored as "mA  ".
    record.Inp1EngUnt = values.text(EngUnit).leftJustified(EngUnitLength, QLatin1Char(' '));
    for (const OutputOption& option : outputOptions) {
        qint32& field = record.*option.field;
        // A KV716 rewrites bits 0 and 1 and keeps the others: RemoteCont 0 with output 1 On and
        // output 2 Off becomes 1. A KV714 takes output 1's choice as the whole field.
        field = kv716() ? WithChoiceBit(WithChoiceBit(field, 0, values.choice(option.output1)), 1,
                                        values.choice(option.output2))
                        : values.choice(option.output1);
    }

    // This runs after the writes above because it reads Inp1MeUnit and the old Inp1RngSet from the
    // record.
    if (!selectInputRow(FormRangeTable(map(), Input1), record.Inp1MeUnit, values, record, check))
        return false;
    const QString outputPrefix = QStringLiteral("Output ");
    const QString limitPrefix = QStringLiteral("Signal limit ");
    // limitsOn reads the UserLmtEna just rewritten, so each output is checked with its new limits
    // choice.
    if (!CheckOutput(FormRangeTable(map(), Output1), output1Keys, Output1Fields,
                     limitsOn(record, 1), outputPrefix, limitPrefix, values, record, check))
        return false;
    // A KV714 or KV718 is done after output 1.
    return !kv716() ||
           CheckOutput(FormRangeTable(map(), Output2), output2Keys, Output2Fields,
                       limitsOn(record, 2), outputPrefix, limitPrefix, values, record, check);
}

}  // namespace kv
