#pragma once
// The user table of a window whose input is measured in a unit of its own
// (Hz, V): the table editor spans the measured range against the engineering
// range.

#include "forms/form_rules.h"

namespace kv {

// The request for the fields named by keys and engUnit, the measured range in
// measuredUnit; false with the first check's message when a field is unfit.
bool MeasuredTableRequest(const FormRules& rules, const FormValues& values,
                          const SettingsSet& record, const EngCalKeys& keys, const QString& engUnit,
                          const QString& measuredUnit, TableRequest& request, QString& message);

}  // namespace kv
