/*
 * Kv720Form's sibling, Kv760Form, maps a KV760 pulse-input SettingsSet to window values and back,
 * driven by a fixed table of seven sensor types indexed by Inp1RngTyp - 1. The selected sensor
 * decides which excitation and loading fields view shows, which default trigger level
 * choiceChanged fills in, and which trigger range update accepts. show copies the record into
 * FormValues. update checks the fields in a fixed order, writes them back, and passes the output
 * block to CheckOutput. tableRequest hands the measured range to MeasuredTableRequest.
 */
#include "forms/kv760_form.h"

#include "drivers/kv760_input.h"
#include "forms/form_checks.h"
#include "forms/form_keys.h"
#include "forms/form_numbers.h"
#include "forms/measured_table.h"
#include "model/entry_number.h"
#include "model/module_ranges.h"

#include <iterator>

namespace kv {

namespace {

using namespace keys;

// Field keys.
const QString Sensor = QStringLiteral("sensor");
const QString Filter = QStringLiteral("filter");
const QString TrigLevel = QStringLiteral("trigLevel");
const QString TrigMode = QStringLiteral("trigMode");
const QString AuxVolts = QStringLiteral("auxVolts");
const QString AuxMilliamps = QStringLiteral("auxMilliamps");

const OutputKeys outputKeys = {Output, OutMin, OutMax, LimMin, LimMax};

// The text fields in the order the checks take them.
const QStringList textCheckOrder = {InMin,    InMax,        OutMin, OutMax, LimMin,
                                    LimMax,   EngUnit,      EngMin, EngMax, TrigLevel,
                                    AuxVolts, AuxMilliamps, Id};
// Unlike the KV720 form, Output is among the lists that must have a selection.
const QStringList listCheckOrder = {Sensor, Unit, Shape, Output};

// Fixed unit and shape lists; the record stores the texts themselves, which show matches back to
// an index.
const QStringList units = {QStringLiteral("Hz"), QStringLiteral("kHz")};
const QStringList shapes = {QStringLiteral("Linear"), QStringLiteral("Table")};

// What each sensor type (Inp1RngTyp 1..7) brings to the window.
struct SensorType {
    const char* text;
    float defaultTrigger;  // volts
    double lowestTrigger;  // as typed levels are compared: 0.05 itself is allowed
    // The upper bound handed to CheckFieldLimits, together with lowestTrigger, in update.
    double highestTrigger;
    bool excitation;  // a powered sensor: the module supplies it
    bool loading;     // the module's load is switched in only on request
};
// clang-format off
const SensorType sensorTypes[] = {
    {"LO NPN 3 Wire Sensor",                     5.50f,  1,     6,   true,  false},
    {"LO PNP 3 Wire Sensor",                     5.50f,  1,     6,   true,  false},
    {"LO NAMUR LP Sensors",                      2.40f,  1,     6,   true,  false},
    {"LO 2 Wire Output Sensor",                  3.00f,  1,     6,   true,  false},
    {"LO Inductive Speed Sensor",                0.15f,  0.05,  6,   false, true},  // self-generating
    {"LO Any Pulse Trigger 50mV-6V. 50Vac max",  4.00f,  0.05,  6,   false, false},
    {"HI Any Pulse Trigger 8V-200V. 260Vac max", 50.00f, 8,     250, false, false},
};
// clang-format on
static_assert(std::size(sensorTypes) == KV760LastSensor);

// The sensor type of the list selection; nullptr for none.
const SensorType* sensorOf(const FormValues& values) {
    // Maps the 0-based Sensor choice to a table row; -1 or an index past the last row gives
    // nullptr.
    const int index = values.choice(Sensor);
    return index >= 0 && index < int(std::size(sensorTypes)) ? &sensorTypes[index] : nullptr;
}

// Items follow table order, so a list index is also a row index.
QStringList sensorItems() {
    QStringList items;
    for (const SensorType& type : sensorTypes)
        items << QLatin1String(type.text);
    return items;
}

// Volts and frequencies show with two decimals.
QString twoDecimals(float value) {
    // For example, 5.5 shows as 5.50; used for the trigger, auxiliary and measured-range texts,
    // while the engineering and output values use ValueText.
    return PatternText(value, QStringLiteral("0.00"));
}

// Output1 ranges from the Kv760Map register map; show counts their items to bound Out1RngTyp.
RangeTable outputTable() {
    RangeTable table;
    GetRangeTable(Kv760Map, Output1, table);
    return table;
}

}  // namespace

// Fields in window order; the auxiliary and Loading fields in the Sensor group are the ones view
// hides per sensor type.
std::vector<FieldDefinition> Kv760Form::fields() const {
    const QStringList offOn = {QStringLiteral("Off"), QStringLiteral("On")};
    const QString module = QStringLiteral(" Module");
    const QString input = QStringLiteral(" Input");
    const QString sensor = QStringLiteral(" Sensor");
    const QString eng = QStringLiteral(" Engineering");
    const QString output = QStringLiteral(" Output");
    const QString options = QStringLiteral(" Options");
    const QString in = QStringLiteral("Input");
    const QString engineering = QStringLiteral("Engineering");
    const QString out = QStringLiteral("Output");
    return {
        TextField(Name, module, QStringLiteral(" Name"), TextRule::Free),
        TextField(Id, module, QStringLiteral(" ID ")),
        ListField(Sensor, input, QStringLiteral("Input / Sensor"), sensorItems()),
        ListField(Unit, input, QStringLiteral(" Unit"), units),
        ListField(Shape, input, QStringLiteral(" Shape"), shapes),
        TextField(InMin, input, QStringLiteral(" Minimum"), TextRule::Numeric, in),
        TextField(InMax, input, QStringLiteral(" Maximum"), TextRule::Numeric, in),
        // Inp1Respon 1 sets the module's input filter flag.
        ChoiceField(Filter, input, QStringLiteral(" 5kHz LP"), offOn),
        TextField(EngMin, eng, QStringLiteral(" Min"), TextRule::Numeric, engineering),
        TextField(EngMax, eng, QStringLiteral(" Max"), TextRule::Numeric, engineering),
        TextField(EngUnit, eng, QStringLiteral(" Unit"), TextRule::Unit1To4, engineering),
        TextField(TrigLevel, sensor, QStringLiteral(" Trigger Level (V)")),
        ChoiceField(TrigMode, sensor, QStringLiteral(" Trigger"),
                    {QStringLiteral("Capture"), QStringLiteral("Track")}),
        TextField(AuxVolts, sensor, QStringLiteral(" Auxiliary (V)")),
        TextField(AuxMilliamps, sensor, QStringLiteral(" Auxiliary (mA)")),
        ChoiceField(Loading, sensor, QStringLiteral(" Loading"), offOn),
        ListField(Output, output, QStringLiteral(" Output"), RangeListItems(Kv760Map, Output1)),
        TextField(OutMin, output, QStringLiteral(" Minimum"), TextRule::Numeric, out),
        TextField(OutMax, output, QStringLiteral(" Maximum"), TextRule::Numeric, out),
        TextField(LimMin, output, QStringLiteral(" Limit Min"), TextRule::Numeric, out),
        TextField(LimMax, output, QStringLiteral(" Limit Max"), TextRule::Numeric, out),
        ChoiceField(Remote, options, QStringLiteral(" Remote"), offOn),
        ChoiceField(Limits, options, QStringLiteral(" Limits"), offOn),
        ChoiceField(Action, options, QStringLiteral(" Action"),
                    {QStringLiteral("Direct"), QStringLiteral("Reverse")}),
    };
}

std::vector<FieldCopy> Kv760Form::copies() const {
    return {
        {QStringLiteral(" Engineering"), QStringLiteral("Copy the measured range"), InMin, InMax,
         EngMin, EngMax},
        {QStringLiteral(" Output"), QStringLiteral("Copy the range to the limits"), OutMin, OutMax,
         LimMin, LimMax},
    };
}

// DispAuxFields and DispLoading: the excitation for the sensors that are
// powered from the module, the load choice for the one whose load is optional.
FormView Kv760Form::view(const FormValues& values) const {
    const SensorType* type = sensorOf(values);
    FormView view;
    // With no sensor selected, type is nullptr, and both auxiliary fields and Loading are hidden.
    view[AuxVolts].visible = type && type->excitation;
    view[AuxMilliamps].visible = type && type->excitation;
    view[Loading].visible = type && type->loading;
    // The measured range is entered in the chosen unit.
    const QString unit = units.value(values.choice(Unit));
    if (!unit.isEmpty()) {
        view[InMin].caption = QStringLiteral(" Minimum ") + unit;
        view[InMax].caption = QStringLiteral(" Maximum ") + unit;
    }
    return view;
}

void Kv760Form::choiceChanged(const QString& key, FormValues& values) const {
    const SensorType* type = sensorOf(values);
    // Only a Sensor change to a valid row acts; other keys and an empty selection return at once.
    if (key != Sensor || !type)
        return;
    // Each sensor change overwrites the trigger level with the row's default, discarding a typed
    // level: picking the HI row sets 50.00.
    values.texts[TrigLevel] = twoDecimals(type->defaultTrigger);
    for (const QString& aux : {AuxVolts, AuxMilliamps}) {
        float number = 0;
        // Auxiliary texts that parse are reformatted to two decimals; text that does not parse is
        // left as typed.
        if (ParseDecimal(values.text(aux), number))
            values.texts[aux] = twoDecimals(number);
    }
}

bool Kv760Form::show(const SettingsSet& record, FormValues& values, QString& message) const {
    Q_UNUSED(message);
    values.texts[Name] = record.FileName.trimmed();
    values.texts[Id] = QString::number(record.BussIdenti);
    // Codes from KV760FirstSensor to KV760LastSensor become Inp1RngTyp - 1; any other code leaves
    // no sensor selected.
    values.choices[Sensor] =
        record.Inp1RngTyp >= KV760FirstSensor && record.Inp1RngTyp <= KV760LastSensor
            ? record.Inp1RngTyp - 1
            : -1;
    // Trimmed texts are looked up in the fixed lists; a text that is not found gives -1, no
    // selection.
    values.choices[Unit] = units.indexOf(record.Inp1MeUnit.trimmed());
    values.choices[Shape] = shapes.indexOf(record.Inp1Shape.trimmed());
    // The measured range shows with two decimals, for example 1000 as 1000.00, while the
    // engineering range uses ValueText.
    values.texts[InMin] = twoDecimals(record.Inp1mU_Zro);
    values.texts[InMax] = twoDecimals(record.Inp1mU_Ful);
    values.choices[Filter] = record.Inp1Respon != 0;
    values.texts[TrigLevel] = twoDecimals(record.TrigLevel);
    values.choices[TrigMode] = record.TrigMode != 0;
    values.texts[AuxVolts] = twoDecimals(record.AuxVmA);
    values.texts[AuxMilliamps] = twoDecimals(record.AuxImA);
    values.choices[Loading] = record.Typ1InRes != 0;
    values.texts[EngMin] = ValueText(record.Inp1EngZro);
    values.texts[EngMax] = ValueText(record.Inp1EngFul);
    values.texts[EngUnit] = record.Inp1EngUnt.trimmed();
    const int outputs = RangeListItems(outputTable()).size();
    // Out1RngTyp from 1 to the output count selects items from 0 onward; anything else leaves no
    // selection.
    values.choices[Output] =
        record.Out1RngTyp >= 1 && record.Out1RngTyp <= outputs ? record.Out1RngTyp - 1 : -1;
    values.texts[OutMin] = ValueText(record.Out1EngZro);
    values.texts[OutMax] = ValueText(record.Out1EngFul);
    values.texts[LimMin] = ValueText(record.Out1SigLmZ);
    values.texts[LimMax] = ValueText(record.Out1SigLmF);
    values.choices[Remote] = record.RemoteCont != 0;
    values.choices[Limits] = record.UserLmtEna != 0;
    values.choices[Action] = record.DirecrReve != 0;
    return true;
}

bool Kv760Form::update(FormValues& values, SettingsSet& record, FormCheck& check) const {
    const std::vector<FieldDefinition> all = fields();
    const FormView shown = view(values);
    // The first failing check stops update, with its message in check and the record unchanged;
    // the ID is limited to 0 to 255.
    if (!CheckTextFields(all, textCheckOrder, values, shown, check) ||
        !CheckListsSelected(all, listCheckOrder, values, shown, check) ||
        !CheckFieldLimits(FieldOf(all, Id), values, 0, 255, check))
        return false;
    // Sensor is in listCheckOrder, so this dereference depends on the list check above having
    // refused an empty selection.
    const SensorType& type = *sensorOf(values);
    // The trigger limits come from the sensor row: 1 to 6 for the powered LO sensors, 0.05 to 6
    // for the inductive and LO pulse inputs, and 8 to 250 for the HI input.
    if (!CheckFieldLimits(FieldOf(all, TrigLevel), values, type.lowestTrigger, type.highestTrigger,
                          check))
        return false;

    record.SetFileName(values.text(Name));
    record.BussIdenti = qint32(FieldNumber(values, Id));
    // Stored 1-based, undoing the -1 that show applies.
    record.Inp1RngTyp = values.choice(Sensor) + 1;
    record.Inp1MeUnit = units.value(values.choice(Unit));
    record.Inp1Shape = shapes.value(values.choice(Shape));
    record.Inp1mU_Zro = FieldNumber(values, InMin);
    record.Inp1mU_Ful = FieldNumber(values, InMax);
    record.Inp1Respon = values.choice(Filter);
    record.TrigLevel = FieldNumber(values, TrigLevel);
    record.TrigMode = values.choice(TrigMode);
    // Hidden for a sensor without excitation: the record keeps its values.
    if (type.excitation) {
        record.AuxVmA = FieldNumber(values, AuxVolts);
        record.AuxImA = FieldNumber(values, AuxMilliamps);
    }
    // Written as 0 for any sensor without optional loading, whatever the hidden choice holds.
    record.Typ1InRes = type.loading ? values.choice(Loading) : 0;
    record.Inp1EngZro = FieldNumber(values, EngMin);
    record.Inp1EngFul = FieldNumber(values, EngMax);
    // Padded with spaces to four characters, so rpm becomes rpm plus one space.
    record.Inp1EngUnt = values.text(EngUnit).leftJustified(4, QLatin1Char(' '));
    record.RemoteCont = values.choice(Remote);
    record.UserLmtEna = values.choice(Limits);
    record.DirecrReve = values.choice(Action);

    // The record is already written when CheckOutput runs, so a false result leaves it partly
    // updated; Limits On is passed as its flag.
    return CheckOutput(outputTable(), outputKeys, Output1Fields, record.UserLmtEna != 0,
                       QStringLiteral("Output "), QStringLiteral("Signal limit "), values, record,
                       check);
}

bool Kv760Form::tableRequest(const FormValues& values, const SettingsSet& record,
                             TableRequest& request, QString& message) const {
    const QString unit = units.value(values.choice(Unit));
    // Both a sensor and a unit must be selected before the table request is built.
    if (!sensorOf(values) || unit.isEmpty()) {
        message = QStringLiteral("? Range Type");
        return false;
    }
    // The shared builder gets the engineering-calibration keys, the engineering unit key and the
    // measured unit text.
    return MeasuredTableRequest(*this, values, record, engCalKeys(), EngUnit, unit, request,
                                message);
}

// Keys of the input range and of the engineering range it maps to.
EngCalKeys Kv760Form::engCalKeys() const {
    return {InMin, InMax, EngMin, EngMax};
}

}  // namespace kv
