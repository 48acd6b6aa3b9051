#pragma once
// What differs between two settings records of one family, as its window shows
// them: the window's fields in its order, captions and number formats. A
// record read from a module into a copy of the other record differs only
// where the family's reading run restores something, so comparing against
// such a read names exactly the settings the module holds differently.

#include "model/settings_set.h"

#include <QString>

#include <vector>

namespace kv {

class FormRules;

struct FieldDifference {
    QString key;      // the window's field; a .kv7 key in RecordDifferences
    QString group;    // the group the window shows the field in
    QString caption;  // the field's label as the window shows it for `mine`
    QString mine;     // the value in the window's format
    QString theirs;
};

// The fields whose shown value differs; a field hidden for both records is
// left out.
std::vector<FieldDifference> WindowDifferences(const FormRules& rules, const SettingsSet& mine,
                                               const SettingsSet& theirs);

// The same by settings-file key: the keys whose difference the window would
// show (identities and values the window never shows stay out). Floats in the
// window's number format, texts without their padding.
std::vector<FieldDifference> RecordDifferences(const FormRules& rules, const SettingsSet& mine,
                                               const SettingsSet& theirs);

// A number as the windows show it (forms/form_checks.h ValueText).
QString ShownNumber(float value);

// One line per difference, "FIELD<TAB>mine<TAB>theirs".
QString DifferenceLines(const std::vector<FieldDifference>& differences);

}  // namespace kv
