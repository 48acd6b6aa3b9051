/*
 * Implements the check steps that settings windows combine before a write. Each step walks field
 * keys, skips keys that are unknown or hidden in the view, and records results in a FormCheck: a
 * passing field is marked normal, while the first failure marks its field as an error, sets the
 * message and returns false, leaving later fields unmarked. CheckOutput chains two CheckUserPair
 * calls and stores the results through an OutputFields' member pointers.
 */
#include "forms/form_checks.h"

#include "model/entry_format.h"
#include "model/entry_number.h"
#include "model/module_ranges.h"

namespace kv {

namespace {

// Linear search; the first field with the key wins, and nullptr means the key is not one of
// fields.
const FieldDefinition* findField(const std::vector<FieldDefinition>& fields, const QString& key) {
    for (const FieldDefinition& field : fields)
        if (field.key == key)
            return &field;
    return nullptr;
}

// Why a text breaks its rule; empty when it keeps it.
QString textFault(const FieldDefinition& field, const QString& name, const QString& text) {
    double number = 0;
    switch (field.rule) {
    case TextRule::Free:
        return {};
    case TextRule::Numeric:
        // ParseDecimal alone decides; number only receives its result.
        return ParseDecimal(text, number) ? QString() : name + QStringLiteral(" must be numeric");
    case TextRule::Unit1To4:
        return text.size() >= 1 && text.size() <= 4
                   ? QString()
                   : name + QStringLiteral(" must have 1 to 4 characters");
    case TextRule::UnitAtLeast1:
        return text.isEmpty() ? name + QStringLiteral(" must at least 1 character!") : QString();
    }
    return {};
}

void applyMarks(const QString& zeroKey, const QString& fullKey, const LabelMarks& marks,
                FormCheck& check) {
    // Keep leaves whatever colour an earlier check gave the label.
    if (marks.first != LabelColour::Keep)
        check.mark(zeroKey, marks.first);
    if (marks.second != LabelColour::Keep)
        check.mark(fullKey, marks.second);
}

}  // namespace

const OutputFields Output1Fields = {&SettingsSet::Out1RngTyp, &SettingsSet::Out1EngZro,
                                    &SettingsSet::Out1EngFul, &SettingsSet::Out1SigLmZ,
                                    &SettingsSet::Out1SigLmF};
const OutputFields Output2Fields = {&SettingsSet::Out2RngTyp, &SettingsSet::Out2EngZro,
                                    &SettingsSet::Out2EngFul, &SettingsSet::Out2SigLmZ,
                                    &SettingsSet::Out2SigLmF};

const FieldDefinition& FieldOf(const std::vector<FieldDefinition>& fields, const QString& key) {
    const FieldDefinition* field = findField(fields, key);
    Q_ASSERT(field);
    return *field;
}

bool FieldVisible(const FormView& view, const QString& key) {
    // QMap::value returns a default FieldView for a missing key, and its visible starts true, so
    // fields the view leaves out count as visible.
    return view.value(key).visible;
}

bool CheckTextFields(const std::vector<FieldDefinition>& fields, const QStringList& keys,
                     const FormValues& values, const FormView& view, FormCheck& check) {
    for (const QString& key : keys) {
        const FieldDefinition* field = findField(fields, key);
        // Unknown keys are skipped rather than failing, so a key list may name fields a family
        // does not have.
        if (!field || !FieldVisible(view, key))
            continue;
        const QString fault = textFault(*field, field->caption, values.text(key));
        if (!fault.isEmpty())
            return check.fail(key, field->prefix + fault);
        check.mark(key, LabelColour::Normal);
    }
    return true;
}

bool CheckListsSelected(const std::vector<FieldDefinition>& fields, const QStringList& keys,
                        const FormValues& values, const FormView& view, FormCheck& check) {
    for (const QString& key : keys) {
        const FieldDefinition* field = findField(fields, key);
        if (!field || !FieldVisible(view, key))
            continue;
        if (values.choice(key) < 0)
            return check.fail(key, field->prefix + field->caption +
                                       QStringLiteral(" must have one item selected"));
        check.mark(key, LabelColour::Normal);
    }
    return true;
}

bool CheckFieldLimits(const FieldDefinition& field, const FormValues& values, double minimum,
                      double maximum, FormCheck& check) {
    QString message;
    if (!CheckLimits({values.text(field.key), field.caption}, minimum, maximum, message))
        return check.fail(field.key, field.prefix + message);
    check.mark(field.key, LabelColour::Normal);
    return true;
}

bool CheckUserPair(const RangeTable& table, int row, const QString& zeroKey, const QString& fullKey,
                   const QString& prefix, const FormValues& values, float& zero, float& full,
                   FormCheck& check) {
    UserRange range;
    QString message;
    LabelMarks marks;
    const bool ok = UserRangeCheck(table, row, values.text(zeroKey), values.text(fullKey), range,
                                   message, marks);
    // Marks are applied before the outcome is tested, so the labels take the check's colours
    // whether it passes or fails; zero and full change only on success.
    applyMarks(zeroKey, fullKey, marks, check);
    if (!ok) {
        check.message = prefix + message;
        return false;
    }
    zero = range.zero;
    full = range.full;
    return true;
}

bool CheckOutput(const RangeTable& table, const OutputKeys& keys, const OutputFields& fields,
                 bool limitsOn, const QString& rangePrefix, const QString& limitPrefix,
                 FormValues& values, SettingsSet& record, FormCheck& check) {
    // No selection gives choice -1 and so row 0; the record's range is set before the check, so it
    // changes even when the check fails.
    const int row = values.choice(keys.range) + 1;
    record.*fields.range = row;
    if (!CheckUserPair(table, row, keys.zero, keys.full, rangePrefix, values, record.*fields.zero,
                       record.*fields.full, check))
        return false;
    if (!limitsOn) {
        // With limits off the limit texts take the range texts, e.g. a zero text "4" and full text
        // "20" make the limits "4" and "20", so the second check stores the range again and the
        // window shows it.
        values.texts[keys.limitZero] = values.text(keys.zero);
        values.texts[keys.limitFull] = values.text(keys.full);
    }
    return CheckUserPair(table, row, keys.limitZero, keys.limitFull, limitPrefix, values,
                         record.*fields.limitZero, record.*fields.limitFull, check);
}

QStringList RangeListItems(const RangeTable& table) {
    QStringList items;
    // Row 0 is never listed, matching the list index + 1 that CheckOutput takes as the row.
    for (int row = 1; row <= 15; ++row) {
        if (table[row].unit == QLatin1String("??"))
            break;
        items << table[row].description;
    }
    return items;
}

QStringList RangeListItems(int map, int channel) {
    RangeTable table;
    GetRangeTable(map, channel, table);
    const QStringList items = RangeListItems(table);
    return items.isEmpty() ? QStringList{QStringLiteral("Range List Failed")} : items;
}

QString ValueText(float value) {
    QString text;
    // AUStxt's text is used when it reports success; otherwise the value shows with three
    // decimals, 1.5 as "1.500".
    return AUStxt(value, text) ? text : FormatNumber(value, QStringLiteral("0.000"));
}

float FieldNumber(const FormValues& values, const QString& key) {
    float number = 0;
    // The parse result is ignored; number starts at 0 for a text that does not parse.
    ParseDecimal(values.text(key), number);
    return number;
}

}  // namespace kv
