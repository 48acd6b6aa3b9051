/*
 * Formats a value by pattern, falling back to ValueText: 0.1 in pattern "0" gives "0", which reads
 * back as 0, so ValueText's text is used.
 */
#include "forms/form_numbers.h"

#include "forms/form_checks.h"
#include "model/entry_format.h"
#include "model/entry_number.h"

namespace kv {

QString PatternText(float value, const QString& pattern) {
    const QString text = FormatNumber(value, pattern);
    float back = 0;
    return ParseDecimal(text, back) && back == value ? text : ValueText(value);
}

}  // namespace kv
