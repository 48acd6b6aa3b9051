#pragma once
// The checks every settings window runs before a write, in the pieces the
// families put together in their own order.

#include "forms/form.h"
#include "model/range_table.h"
#include "model/settings_set.h"

#include <QStringList>

namespace kv {

// The field of a key; the key must be one of fields.
const FieldDefinition& FieldOf(const std::vector<FieldDefinition>& fields, const QString& key);
// Whether a field shows for the present values.
bool FieldVisible(const FormView& view, const QString& key);

// Messages name a field by its own caption, whatever the view relabels.
// The visible text fields of keys, in that order, against their rules:
// "<label> must be numeric", "<label> must have 1 to 4 characters",
// "<label> must at least 1 character!". A field that passes gets the normal colour.
bool CheckTextFields(const std::vector<FieldDefinition>& fields, const QStringList& keys,
                     const FormValues& values, const FormView& view, FormCheck& check);

// The visible lists of keys must each have an item selected:
// "<label> must have one item selected".
bool CheckListsSelected(const std::vector<FieldDefinition>& fields, const QStringList& keys,
                        const FormValues& values, const FormView& view, FormCheck& check);

// A number field within minimum..maximum, with the range message of the entry checks.
bool CheckFieldLimits(const FieldDefinition& field, const FormValues& values, double minimum,
                      double maximum, FormCheck& check);

// A user zero/full pair (the texts of zeroKey and fullKey) against row `row` of
// a range table, with the check's message prefixed and its label marks; on
// success zero and full take the numbers.
bool CheckUserPair(const RangeTable& table, int row, const QString& zeroKey, const QString& fullKey,
                   const QString& prefix, const FormValues& values, float& zero, float& full,
                   FormCheck& check);

// The fields of one output: its range list and the keys of its four texts.
struct OutputKeys {
    QString range;  // list: index + 1 is the record's range
    QString zero, full, limitZero, limitFull;
};
// The record fields of one output.
struct OutputFields {
    qint32 SettingsSet::*range;
    float SettingsSet::*zero;
    float SettingsSet::*full;
    float SettingsSet::*limitZero;
    float SettingsSet::*limitFull;
};
extern const OutputFields Output1Fields;
extern const OutputFields Output2Fields;

// The output's engineering range against the selected row of the channel's
// range table (message prefixed rangePrefix, "Output "), then, with limits
// off, the limit fields set to that range, and the limits checked the same way
// (prefixed limitPrefix, "Signal limit "). The record takes range and values.
bool CheckOutput(const RangeTable& table, const OutputKeys& keys, const OutputFields& fields,
                 bool limitsOn, const QString& rangePrefix, const QString& limitPrefix,
                 FormValues& values, SettingsSet& record, FormCheck& check);

// The names of rows 1..15 of a range table for a range list, up to the first
// row without a unit.
QStringList RangeListItems(const RangeTable& table);
// The same for a channel of a map; "Range List Failed" when it has no rows.
QStringList RangeListItems(int map, int channel);

// A value as the windows show it, its format chosen by magnitude.
QString ValueText(float value);
// The number in a field; 0 when it is none (the checks have run by then).
float FieldNumber(const FormValues& values, const QString& key);

}  // namespace kv
