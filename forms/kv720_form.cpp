/*
 * Kv720Form turns a KV720 SettingsSet record into window values and back. The input type decides
 * which unit and shape items exist and which extra fields appear. show fills FormValues from the
 * record, and view derives the per-type lists, visibility and captions from the current values.
 * choiceChanged repairs the unit and shape selections after a type change, and update checks the
 * fields and writes them back before CheckOutput handles the output block. tableRequest builds a
 * linearisation request either from the measured and engineering ranges or, for sensor types, from
 * a sensor table. Choice indexes are 0-based, while the type and output codes in the record start
 * one higher.
 */
#include "forms/kv720_form.h"

#include "drivers/kv720_codes.h"
#include "drivers/kv720_read.h"
#include "forms/form_checks.h"
#include "forms/form_keys.h"
#include "model/linearisation.h"
#include "model/module_ranges.h"

namespace kv {

namespace {

using namespace keys;

// Field keys.
const QString InType = QStringLiteral("inType");
const QString BurnOut = QStringLiteral("burnOut");
const QString Aux = QStringLiteral("aux");
const QString AuxUnit = QStringLiteral("auxUnit");
const QString Channel = QStringLiteral("channel");
const QString MinorTrim = QStringLiteral("minorTrim");

// Keys of the output selection, range and signal-limit fields handed to CheckOutput.
const OutputKeys outputKeys = {Output, OutMin, OutMax, LimMin, LimMax};

// The text fields in the order the checks take them.
const QStringList textCheckOrder = {InMin,   InMax,  OutMin, OutMax, LimMin, LimMax,
                                    EngUnit, EngMin, EngMax, Aux,    Id};
// List fields that update requires to have a selection, in this order; the current FormView is
// passed alongside.
const QStringList listCheckOrder = {Unit, Shape, AuxUnit, BurnOut};

// Which fields an input type offers beyond the common ones.
struct TypeFields {
    bool excitation;  // entered by the user; the others set it themselves
    bool loading;
    bool channel;
    bool burnOut;
};

// Maps a type code to its extra fields; every type code not listed here gets none of them.
TypeFields typeFields(qint32 inputType) {
    switch (inputType) {
    case Kv720MilliVolt:
        return {true, true, true, false};
    case Kv720Thermocouple:
        return {false, true, false, true};
    case Kv720StrainGauge:
        return {true, true, false, false};
    default:
        return {false, false, false, false};
    }
}

// Asks the text function for codes 0 to 15 and keeps only non-empty texts, so a list index equals
// its code only while no lower code is empty; for example, texts for codes 0, 2 and 3 give indexes
// 0, 1 and 2.
QStringList codeTexts(QString (*text)(qint32, int), qint32 inputType) {
    QStringList texts;
    for (int code = 0; code < 16; ++code) {
        const QString item = text(inputType, code);
        if (!item.isEmpty())
            texts << item;
    }
    return texts;
}

// Builds the type list from Kv720MilliVolt to Kv720StrainGauge inclusive, so list index 0 is
// Kv720MilliVolt and the codes are taken as consecutive.
QStringList inputTypeItems() {
    QStringList items;
    for (qint32 type = Kv720MilliVolt; type <= Kv720StrainGauge; ++type)
        items << Kv720InputTypeText(type);
    return items;
}

// Turns the 0-based list index back into a type code, the inverse of the Inp1RngTyp - 1 that show
// stores; no selection (-1) yields 0.
qint32 inputTypeOf(const FormValues& values) {
    return values.choice(InType) + 1;
}

// The list index of a text, else of a code (a record from a file may carry either).
int indexOf(const QStringList& items, const QString& text, int code) {
    // A text match wins, and the code is used as an index only when the text is not found: with
    // items V and mA and text x, code 1 gives 1 and code 4 gives -1.
    const int at = items.indexOf(text.trimmed());
    if (at >= 0)
        return at;
    return code >= 0 && code < items.size() ? code : -1;
}

// Fetches the Output1 range table; show counts its items to bound Out1RngTyp, and update hands it
// to CheckOutput.
RangeTable outputTable() {
    RangeTable table;
    GetRangeTable(3, Output1, table);
    return table;
}

}  // namespace

// Fields in window order; each group string is shared by its fields, and the last argument on
// numeric fields ties them to Input, Engineering or Output.
std::vector<FieldDefinition> Kv720Form::fields() const {
    const QStringList offOn = {QStringLiteral("Off"), QStringLiteral("On")};
    const QString module = QStringLiteral(" Module");
    const QString input = QStringLiteral(" Input");
    const QString eng = QStringLiteral(" Engineering");
    const QString options = QStringLiteral(" Options");
    const QString output = QStringLiteral(" Output");
    const QString in = QStringLiteral("Input");
    const QString engineering = QStringLiteral("Engineering");
    const QString out = QStringLiteral("Output");
    return {
        TextField(Name, module, QStringLiteral(" Name"), TextRule::Free),
        TextField(Id, module, QStringLiteral(" ID ")),
        ListField(InType, input, QStringLiteral(" In Type"), inputTypeItems()),
        ListField(Unit, input, QStringLiteral(" Unit")),
        ListField(Shape, input, QStringLiteral(" Shape")),
        TextField(InMin, input, QStringLiteral(" Minimum"), TextRule::Numeric, in),
        TextField(InMax, input, QStringLiteral(" Maximum"), TextRule::Numeric, in),
        ListField(
            BurnOut, input, QStringLiteral(" Burn Out"),
            {QStringLiteral("none"), QStringLiteral("up scale"), QStringLiteral("down scale")}),
        TextField(Aux, input, QStringLiteral(" Auxiliary")),
        ListField(AuxUnit, input, QStringLiteral(" Auxiliary Unit"),
                  {QStringLiteral("V"), QStringLiteral("mA")}),
        ChoiceField(Loading, input, QStringLiteral(" Loading"), offOn),
        ChoiceField(Channel, input, QStringLiteral(" Input"),
                    {QStringLiteral("Single ended"), QStringLiteral("Differential")}),
        TextField(EngMin, eng, QStringLiteral(" Minimum"), TextRule::Numeric, engineering),
        TextField(EngMax, eng, QStringLiteral(" Maximum"), TextRule::Numeric, engineering),
        TextField(EngUnit, eng, QStringLiteral(" Unit"), TextRule::Unit1To4, engineering),
        ListField(Output, output, QStringLiteral(" Output"), RangeListItems(3, Output1)),
        TextField(OutMin, output, QStringLiteral(" Minimum"), TextRule::Numeric, out),
        TextField(OutMax, output, QStringLiteral(" Maximum"), TextRule::Numeric, out),
        TextField(LimMin, output, QStringLiteral(" Limit Min"), TextRule::Numeric, out),
        TextField(LimMax, output, QStringLiteral(" Limit Max"), TextRule::Numeric, out),
        // The module's flag for a slow response is set by 1, so "fast" comes first.
        ChoiceField(Response, options, QStringLiteral(" Responce"),
                    {QStringLiteral("fast"), QStringLiteral("slow")}),
        ChoiceField(Remote, options, QStringLiteral(" Remote"), offOn),
        ChoiceField(Limits, options, QStringLiteral(" Limits"), offOn),
        ChoiceField(Action, options, QStringLiteral(" Action"),
                    {QStringLiteral("Direct"), QStringLiteral("Reverse")}),
        ChoiceField(MinorTrim, options, QStringLiteral(" Minor Trim"),
                    {QStringLiteral("Not trimmed"), QStringLiteral("Trimmed")}),
    };
}

// Each entry, placed in its named group, copies the first pair of keys into the second:
// InMin/InMax into EngMin/EngMax, and OutMin/OutMax into LimMin/LimMax.
std::vector<FieldCopy> Kv720Form::copies() const {
    return {
        {QStringLiteral(" Engineering"), QStringLiteral("Copy the measured range"), InMin, InMax,
         EngMin, EngMax},
        {QStringLiteral(" Output"), QStringLiteral("Copy the range to the limits"), OutMin, OutMax,
         LimMin, LimMax},
    };
}

// Rebuilds the view from the values alone: the unit and shape items follow the selected type, and
// the four optional fields follow typeFields.
FormView Kv720Form::view(const FormValues& values) const {
    const qint32 type = inputTypeOf(values);
    const TypeFields shown = typeFields(type);
    FormView view;
    view[Unit].items = codeTexts(Kv720UnitText, type);
    view[Shape].items = codeTexts(Kv720ShapeText, type);
    view[Aux].visible = shown.excitation;
    view[AuxUnit].visible = shown.excitation;
    view[Loading].visible = shown.loading;
    view[Channel].visible = shown.channel;
    view[BurnOut].visible = shown.burnOut;
    // Temperatures and resistances are entered in the chosen unit.
    const QString unit = view[Unit].items.value(values.choice(Unit));
    if (!unit.isEmpty()) {
        view[InMin].caption = QStringLiteral(" Minimum ") + unit;
        view[InMax].caption = QStringLiteral(" Maximum ") + unit;
    }
    return view;
}

void Kv720Form::choiceChanged(const QString& key, FormValues& values) const {
    if (key != InType)
        return;
    // The unit and shape lists change with the type: keep a selection the new
    // lists still hold, else the first item.
    const qint32 type = inputTypeOf(values);
    using CodeText = QString (*)(qint32, int);
    for (const auto& [list, text] : {std::pair<QString, CodeText>{Unit, Kv720UnitText},
                                     std::pair<QString, CodeText>{Shape, Kv720ShapeText}}) {
        // Only the index range is tested: a choice of 2 survives a change to a type with three
        // units, even if it now names a different unit, and an empty list gives -1.
        const int count = codeTexts(text, type).size();
        if (values.choice(list) < 0 || values.choice(list) >= count)
            values.choices[list] = count > 0 ? 0 : -1;
    }
}

bool Kv720Form::show(const SettingsSet& record, FormValues& values, QString& message) const {
    Q_UNUSED(message);
    values.texts[Name] = record.FileName.trimmed();
    values.texts[Id] = QString::number(record.BussIdenti);
    // A type code outside the list gives -1, no selection; the raw code is still used below to
    // build the unit and shape lists, where an unknown code yields empty lists and so -1.
    values.choices[InType] =
        record.Inp1RngTyp >= Kv720MilliVolt && record.Inp1RngTyp <= Kv720StrainGauge
            ? record.Inp1RngTyp - 1
            : -1;
    const qint32 type = record.Inp1RngTyp;
    // The stored unit text is matched first; otherwise the code decoded from Typ1InUnit is used as
    // the list index. Shape is decoded from the same Typ1InUnit.
    values.choices[Unit] = indexOf(codeTexts(Kv720UnitText, type), record.Inp1MeUnit,
                                   Kv720UnitCode(record.Typ1InUnit));
    values.choices[Shape] = indexOf(codeTexts(Kv720ShapeText, type), record.Inp1Shape,
                                    Kv720ShapeCode(record.Typ1InUnit));
    values.texts[InMin] = ValueText(record.Inp1mU_Zro);
    values.texts[InMax] = ValueText(record.Inp1mU_Ful);
    // Clamped to the three burn-out items, so a stored 5 shows as down scale and a negative value
    // as none.
    values.choices[BurnOut] = qBound(0, int(record.Inp1BurnOut), 2);
    values.texts[Aux] = ValueText(record.AuxVmA);
    // Only an AuxIsI of exactly 1 selects mA; any other value shows V.
    values.choices[AuxUnit] = record.AuxIsI == 1 ? 1 : 0;
    values.choices[Loading] = record.Typ1InRes != 0;
    values.choices[Channel] = record.Typ1Differ != 0;
    values.texts[EngMin] = ValueText(record.Inp1EngZro);
    values.texts[EngMax] = ValueText(record.Inp1EngFul);
    values.texts[EngUnit] = record.Inp1EngUnt.trimmed();
    values.choices[Response] = record.Inp1Respon != 0;
    values.choices[Remote] = record.RemoteCont != 0;
    values.choices[Limits] = record.UserLmtEna != 0;
    values.choices[Action] = record.DirecrReve != 0;
    values.choices[MinorTrim] = record.MinorTrim != 0;
    // Out1RngTyp is 1-based: with four output ranges, codes 1 to 4 select items 0 to 3, and
    // anything else leaves no selection.
    const int outputs = RangeListItems(outputTable()).size();
    values.choices[Output] =
        record.Out1RngTyp >= 1 && record.Out1RngTyp <= outputs ? record.Out1RngTyp - 1 : -1;
    values.texts[OutMin] = ValueText(record.Out1EngZro);
    values.texts[OutMax] = ValueText(record.Out1EngFul);
    values.texts[LimMin] = ValueText(record.Out1SigLmZ);
    values.texts[LimMax] = ValueText(record.Out1SigLmF);
    return true;
}

bool Kv720Form::update(FormValues& values, SettingsSet& record, FormCheck& check) const {
    const std::vector<FieldDefinition> all = fields();
    const FormView shown = view(values);
    // The checks stop at the first failure, leaving its message in check and the record untouched;
    // the ID must lie in 0 to 255.
    if (!CheckTextFields(all, textCheckOrder, values, shown, check) ||
        !CheckListsSelected(all, listCheckOrder, values, shown, check) ||
        !CheckFieldLimits(FieldOf(all, Id), values, 0, 255, check))
        return false;

    const qint32 type = inputTypeOf(values);
    const TypeFields typeShows = typeFields(type);
    record.SetFileName(values.text(Name));
    record.BussIdenti = qint32(FieldNumber(values, Id));
    record.Inp1RngTyp = type;
    // The texts come from the per-type lists of the view, and value gives an empty string when
    // there is no selection.
    record.Inp1MeUnit = shown[Unit].items.value(values.choice(Unit));
    record.Inp1Shape = shown[Shape].items.value(values.choice(Shape));
    // Typ1InUnit packs both list indexes into the form that show decodes with Kv720UnitCode and
    // Kv720ShapeCode.
    record.Typ1InUnit = Kv720TypeInUnit(values.choice(Unit), values.choice(Shape));
    record.Inp1mU_Zro = FieldNumber(values, InMin);
    record.Inp1mU_Ful = FieldNumber(values, InMax);
    // Fields hidden for this type are written as 0, except the auxiliary pair, which keeps what
    // the record already had.
    record.Inp1BurnOut = typeShows.burnOut ? values.choice(BurnOut) : 0;
    if (typeShows.excitation) {
        record.AuxVmA = FieldNumber(values, Aux);
        record.AuxIsI = values.choice(AuxUnit);
    }
    record.Typ1InRes = typeShows.loading ? values.choice(Loading) : 0;
    record.Typ1Differ = typeShows.channel ? values.choice(Channel) : 0;
    record.Inp1EngZro = FieldNumber(values, EngMin);
    record.Inp1EngFul = FieldNumber(values, EngMax);
    // Padded to four characters with spaces, so mm is stored as mm followed by two spaces; longer
    // text is kept whole.
    record.Inp1EngUnt = values.text(EngUnit).leftJustified(4, QLatin1Char(' '));
    record.Inp1Respon = values.choice(Response);
    record.RemoteCont = values.choice(Remote);
    record.UserLmtEna = values.choice(Limits);
    record.DirecrReve = values.choice(Action);
    record.MinorTrim = values.choice(MinorTrim);

    // All the record fields above are already written when CheckOutput runs, so a false result
    // here leaves the record partly updated; the Limits choice is passed on as a flag.
    return CheckOutput(outputTable(), outputKeys, Output1Fields, record.UserLmtEna != 0,
                       QStringLiteral("Output "), QStringLiteral("Signal limit "), values, record,
                       check);
}

bool Kv720Form::tableRequest(const FormValues& values, const SettingsSet& record,
                             TableRequest& request, QString& message) const {
    const qint32 type = inputTypeOf(values);
    // A missing or unknown type stops the request before any field is checked.
    if (type < Kv720MilliVolt || type > Kv720StrainGauge) {
        message = QStringLiteral("? Range Type");
        return false;
    }
    const FormView shown = view(values);
    FormCheck check;
    // Only the fields the table needs are checked, not the whole form.
    if (!CheckTextFields(fields(), {InMin, InMax, EngUnit, EngMin, EngMax}, values, shown, check)) {
        message = check.message;
        return false;
    }
    const QString unit = values.text(EngUnit);
    const double low = FieldNumber(values, InMin);
    const double high = FieldNumber(values, InMax);
    // Thermocouple through two-wire RTD form the sensor group; this test relies on their codes
    // being consecutive.
    const bool sensor = type >= Kv720Thermocouple && type <= Kv720Rtd2Wire;
    if (!sensor) {
        // Measured input against the engineering range it is shown in.
        request = {record.Table1,
                   {low, high, FieldNumber(values, EngMin), FieldNumber(values, EngMax), {}, unit},
                   shown[Unit].items.value(values.choice(Unit)),
                   false};
        return true;
    }
    // The sensor's own table, as programming builds it from the temperature range.
    const QString shape = shown[Shape].items.value(values.choice(Shape));
    double inputZero = 0;
    double inputFull = 0;
    // sensor and text1 are set before the table is built, so a failed build still leaves them in
    // request.
    request.sensor = true;
    request.text1 = shape;
    if (!BuildSensorTable(request.table, inputZero, inputFull, low, high, shape, unit, message))
        return false;
    // The typed minimum and maximum take the engineering side of the span, and the input values
    // BuildSensorTable derives for them take the input side.
    request.span = {inputZero, inputFull, low, high, {}, unit};
    return true;
}

// Keys of the input range and of the engineering range it maps to.
EngCalKeys Kv720Form::engCalKeys() const {
    return {InMin, InMax, EngMin, EngMax};
}

void Kv720Form::minorTrimmed(FormValues& values) const {
    values.choices[MinorTrim] = Kv720MinorTrimmed() ? 1 : 0;
}

}  // namespace kv
