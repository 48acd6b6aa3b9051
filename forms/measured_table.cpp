/*
 * Builds the table-editor request for a window whose input has its own unit. It checks the range
 * fields first, then fills the request from the record's Table1 and the entered numbers.
 */
#include "forms/measured_table.h"

#include "forms/form_checks.h"

namespace kv {

bool MeasuredTableRequest(const FormRules& rules, const FormValues& values,
                          const SettingsSet& record, const EngCalKeys& keys, const QString& engUnit,
                          const QString& measuredUnit, TableRequest& request, QString& message) {
    FormCheck check;
    // Only these five fields are checked, against the view derived from the current values.
    if (!CheckTextFields(rules.fields(), {keys.min, keys.max, engUnit, keys.engMin, keys.engMax},
                         values, rules.view(values), check)) {
        message = check.message;
        return false;
    }
    // The order is measured min and max, engineering min and max, an empty slot, then the unit
    // text.
    request = {record.Table1,
               {FieldNumber(values, keys.min),
                FieldNumber(values, keys.max),
                FieldNumber(values, keys.engMin),
                FieldNumber(values, keys.engMax),
                {},
                values.text(engUnit)},
               measuredUnit,
               false};
    return true;
}

}  // namespace kv
