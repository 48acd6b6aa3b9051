/*
 * Describes the KV718 window: one input whose coupling list decides the unit list, a sampling
 * time, an engineering range and one output. show() turns the stored unit text back into a
 * coupling and a unit position, and it never refuses a record. update() runs the list and text
 * checks and writes every field. It then refuses current inputs, lets KV718InputRangeCheck choose
 * the input range row from the span and unit, and ends with the output check. tableRequest() hands
 * the chosen unit and the engineering keys to MeasuredTableRequest for the table editor.
 */
#include "forms/kv718_form.h"

#include "drivers/kv718_input.h"
#include "forms/form_checks.h"
#include "forms/form_keys.h"
#include "forms/form_numbers.h"
#include "forms/measured_table.h"
#include "model/module_ranges.h"

namespace kv {

namespace {

using namespace keys;

// Field keys.
const QString Samples = QStringLiteral("samples");

// Member order follows OutputKeys: range list, min, max, limit min, limit max.
const OutputKeys outputKeys = {OutRange, OutMin, OutMax, OutLimMin, OutLimMax};

// The text fields in the order the checks take them: the numbers, then the unit.
const QStringList textCheckOrder = {InMin,  InMax,     EngMin,    EngMax, OutMin,
                                    OutMax, OutLimMin, OutLimMax, Id,     EngUnit};
// Samples is left out here because update() checks it first, on its own.
const QStringList listCheckOrder = {InRange, Unit, Shape, OutRange};

// The input range list chooses the coupling; the unit list offers its units,
// voltage first, at the same positions for both couplings.
const QStringList inputRanges = {QStringLiteral("Bipolar V"), QStringLiteral("Vac")};
// The lists are indexed by the coupling's list position, so keeping the unit's index while the
// coupling changes turns V into Vac and mA into mAac.
const QStringList unitsOf[] = {
    {QStringLiteral("V"), QStringLiteral("mA")},
    {QStringLiteral("Vac"), QStringLiteral("mAac")},
};
// The position of the current unit in both lists.
constexpr int CurrentUnit = 1;
const QStringList shapes = {QStringLiteral("Linear"), QStringLiteral("Table")};

// Sampling times in milliseconds: from 10 up to 4000, each double the one
// before except that 20 is followed by 50 and 400 by 500.
QList<qint32> sampleTimes() {
    QList<qint32> times;
    // The loop yields 10, 20, 50, 100, 200, 400, 500, 1000, 2000 and 4000, and 8000 ends it, so
    // list index 6 is 500 ms.
    for (qint32 ms = 10; ms < 4001; ms = ms == 20 ? 50 : ms == 400 ? 500 : ms * 2)
        times << ms;
    return times;
}

QStringList sampleItems() {
    QStringList items;
    for (qint32 ms : sampleTimes())
        items << QString::number(ms) + QStringLiteral(" ms");
    return items;
}

QStringList unitItems(const FormValues& values) {
    const int range = values.choice(InRange);
    // With no coupling chosen, the unit list is empty.
    return range >= 0 && range < inputRanges.size() ? unitsOf[range] : QStringList();
}

// Whole numbers as "0"; a value with decimals keeps them.
QString number(float value) {
    return PatternText(value, QStringLiteral("0"));
}

RangeTable outputTable() {
    RangeTable table;
    // The output table is always read from Kv718AMap, channel Output1.
    GetRangeTable(Kv718AMap, Output1, table);
    return table;
}

// The input range check's message names the end it found wrong; the others
// concern the span. (The unit comes from the list, so it is always known.)
bool failInputRange(const QString& message, FormCheck& check) {
    const QString text = QStringLiteral("Input ") + message;
    // The prefixes are matched with their case: "Min >" points at the minimum and "MAX >" at the
    // maximum.
    if (message.startsWith(QLatin1String("Min >")))
        return check.fail(InMin, text);
    if (message.startsWith(QLatin1String("MAX >")))
        return check.fail(InMax, text);
    // Any other message marks both ends and fails on the maximum.
    check.mark(InMin, LabelColour::Error);
    return check.fail(InMax, text);
}

}  // namespace

// The unit list is made with no items, and view() fills it from the chosen coupling.
std::vector<FieldDefinition> Kv718Form::fields() const {
    const QStringList offOn = {QStringLiteral("Off"), QStringLiteral("On")};
    const QString module = QStringLiteral("Module");
    const QString input = QStringLiteral("Input");
    const QString eng = QStringLiteral("Engineering");
    const QString output = QStringLiteral("Output");
    const QString options = QStringLiteral("Options");
    return {
        TextField(Name, module, QStringLiteral(" Name"), TextRule::Free),
        TextField(Id, module, QStringLiteral(" ID ")),
        ListField(InRange, input, QStringLiteral(" Input Range"), inputRanges),
        ListField(Unit, input, QStringLiteral(" Unit")),
        TextField(InMin, input, QStringLiteral(" Minimum"), TextRule::Numeric, input),
        TextField(InMax, input, QStringLiteral(" Maximum"), TextRule::Numeric, input),
        ListField(Shape, input, QStringLiteral(" Shape"), shapes),
        ListField(Samples, input, QStringLiteral("Sample Time"), sampleItems()),
        TextField(EngMin, eng, QStringLiteral(" Minimum"), TextRule::Numeric, eng),
        TextField(EngMax, eng, QStringLiteral(" Maximum"), TextRule::Numeric, eng),
        TextField(EngUnit, eng, QStringLiteral(" Unit"), TextRule::UnitAtLeast1, eng),
        ListField(OutRange, output, QStringLiteral(" Output"), RangeListItems(Kv718AMap, Output1)),
        TextField(OutMin, output, QStringLiteral(" Minimum"), TextRule::Numeric, output),
        TextField(OutMax, output, QStringLiteral(" Maximum"), TextRule::Numeric, output),
        TextField(OutLimMin, output, QStringLiteral(" Limit Min"), TextRule::Numeric, output),
        TextField(OutLimMax, output, QStringLiteral(" Limit Max"), TextRule::Numeric, output),
        // Inp1Respon 1 sets the module's fast response flag.
        ChoiceField(Response, options, QStringLiteral(" Responce"),
                    {QStringLiteral("slow"), QStringLiteral("fast")}),
        ChoiceField(Limits, options, QStringLiteral(" Limits"), offOn),
        ChoiceField(Action, options, QStringLiteral(" Action"),
                    {QStringLiteral("Direct"), QStringLiteral("Reverse")}),
        ChoiceField(Remote, options, QStringLiteral(" Remote"), offOn),
    };
}

std::vector<FieldCopy> Kv718Form::copies() const {
    return {
        {QStringLiteral("Engineering"), QStringLiteral("Copy the measured range"), InMin, InMax,
         EngMin, EngMax},
        {QStringLiteral("Output"), QStringLiteral("Copy the range to the limits"), OutMin, OutMax,
         OutLimMin, OutLimMax},
    };
}

FormView Kv718Form::view(const FormValues& values) const {
    FormView view;
    // The unit list follows the coupling that is chosen now.
    view[Unit].items = unitItems(values);
    // The measured range is entered in the chosen unit.
    const QString unit = view[Unit].items.value(values.choice(Unit));
    if (!unit.isEmpty()) {
        view[InMin].caption = QStringLiteral(" Minimum ") + unit;
        view[InMax].caption = QStringLiteral(" Maximum ") + unit;
    }
    return view;
}

// A unit already chosen keeps its position, and because the unit lists share positions, that
// position is the matching unit of the new coupling.
void Kv718Form::choiceChanged(const QString& key, FormValues& values) const {
    // Switching the coupling keeps voltage or current; with none chosen, volts.
    if (key == InRange && values.choice(Unit) < 0)
        values.choices[Unit] = 0;
}

bool Kv718Form::show(const SettingsSet& record, FormValues& values, QString& message) const {
    // show() never refuses a record, so message stays untouched.
    Q_UNUSED(message);
    values.texts[Name] = record.FileName.trimmed();
    values.texts[Id] = QString::number(record.BussIdenti);
    const QString unit = record.Inp1MeUnit.trimmed();
    // Both start unselected, so an unknown stored unit leaves them unselected.
    values.choices[InRange] = -1;
    values.choices[Unit] = -1;
    for (int range = 0; range < inputRanges.size(); ++range) {
        // For example, "mAac" is found in the second list at position 1, which gives coupling 1
        // and unit 1.
        if (unitsOf[range].contains(unit)) {
            values.choices[InRange] = range;
            values.choices[Unit] = unitsOf[range].indexOf(unit);
        }
    }
    values.texts[InMin] = number(record.Inp1mU_Zro);
    values.texts[InMax] = number(record.Inp1mU_Ful);
    // An unknown shape or sampling time gives -1, which means no selection.
    values.choices[Shape] = shapes.indexOf(record.Inp1Shape.trimmed());
    values.choices[Samples] = sampleTimes().indexOf(record.Inp1Samples);
    values.texts[EngMin] = number(record.Inp1EngZro);
    values.texts[EngMax] = number(record.Inp1EngFul);
    values.texts[EngUnit] = record.Inp1EngUnt.trimmed();
    const int outputs = RangeListItems(outputTable()).size();
    // Out1RngTyp is 1-based, so row 1 selects item 0; a row of 0, or a row beyond the list,
    // selects none.
    values.choices[OutRange] =
        record.Out1RngTyp >= 1 && record.Out1RngTyp <= outputs ? record.Out1RngTyp - 1 : -1;
    values.texts[OutMin] = number(record.Out1EngZro);
    values.texts[OutMax] = number(record.Out1EngFul);
    values.texts[OutLimMin] = number(record.Out1SigLmZ);
    values.texts[OutLimMax] = number(record.Out1SigLmF);
    // Any nonzero option field shows the second item.
    values.choices[Response] = record.Inp1Respon != 0;
    values.choices[Limits] = record.UserLmtEna != 0;
    values.choices[Action] = record.DirecrReve != 0;
    values.choices[Remote] = record.RemoteCont != 0;
    return true;
}

bool Kv718Form::update(FormValues& values, SettingsSet& record, FormCheck& check) const {
    const std::vector<FieldDefinition> all = fields();
    // The checks use this view, so the unit list is checked against the items of the coupling that
    // is chosen now.
    const FormView shown = view(values);
    // The list holds only times the module takes (10 to 4000 ms).
    if (!CheckListsSelected(all, {Samples}, values, shown, check) ||
        !CheckTextFields(all, textCheckOrder, values, shown, check) ||
        !CheckListsSelected(all, listCheckOrder, values, shown, check) ||
        !CheckFieldLimits(FieldOf(all, Id), values, 0, 255, check))
        return false;

    // From here every field is written before the current-unit, input range and output checks, so
    // the record keeps these values even when one of those checks fails.
    const QString unit = shown[Unit].items.value(values.choice(Unit));
    record.SetFileName(values.text(Name));
    record.BussIdenti = qint32(FieldNumber(values, Id));
    record.Inp1MeUnit = unit;
    record.Inp1mU_Zro = FieldNumber(values, InMin);
    record.Inp1mU_Ful = FieldNumber(values, InMax);
    record.Inp1Shape = shapes.value(values.choice(Shape));
    record.Inp1Samples = sampleTimes().value(values.choice(Samples));
    record.Inp1EngZro = FieldNumber(values, EngMin);
    record.Inp1EngFul = FieldNumber(values, EngMax);
    // The unit is padded to four characters, so "V" becomes "V   ".
    record.Inp1EngUnt = values.text(EngUnit).leftJustified(4, QLatin1Char(' '));
    record.Inp1Respon = values.choice(Response);
    record.UserLmtEna = values.choice(Limits);
    record.DirecrReve = values.choice(Action);
    record.RemoteCont = values.choice(Remote);

    // The module keeps calibration counts for its voltage ranges only: a
    // programming run with a current input would stop at its first step.
    if (values.choice(Unit) == CurrentUnit)
        return check.fail(Unit, QStringLiteral("Input ") + unit +
                                    QStringLiteral(": this program can only program V and Vac "
                                                   "inputs"));
    // Only V or Vac reach this point.
    check.mark(Unit, LabelColour::Normal);
    QString message;
    qint32 range = 0;
    // On success, range holds the row the check chose; on failure, message says why.
    if (!KV718InputRangeCheck(values.text(InMin), values.text(InMax), unit, range, message))
        return failInputRange(message, check);
    // The row is taken from the check, not from any list.
    record.Inp1RngSet = range;
    check.mark(InMin, LabelColour::Normal);
    check.mark(InMax, LabelColour::Normal);

    // The output check gets the limits switch written above.
    return CheckOutput(outputTable(), outputKeys, Output1Fields, record.UserLmtEna != 0,
                       QStringLiteral("Output "), QStringLiteral("Signal limit "), values, record,
                       check);
}

bool Kv718Form::tableRequest(const FormValues& values, const SettingsSet& record,
                             TableRequest& request, QString& message) const {
    // The unit comes from the coupling's own list, not from view(), and it must be chosen before a
    // table can open.
    const QString unit = unitItems(values).value(values.choice(Unit));
    if (unit.isEmpty()) {
        message = QStringLiteral("? Range Type");
        return false;
    }
    return MeasuredTableRequest(*this, values, record, engCalKeys(), EngUnit, unit, request,
                                message);
}

// The measured range keys come first and the engineering keys second, in EngCalKeys member order.
EngCalKeys Kv718Form::engCalKeys() const {
    return {InMin, InMax, EngMin, EngMax};
}

}  // namespace kv
