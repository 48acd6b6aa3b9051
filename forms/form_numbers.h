#pragma once
// Numbers in a settings window's fields, in the picture a window asks for.

#include <QString>

namespace kv {

// value in pattern ("0.00", "0") when that text reads back as the same value;
// otherwise as ValueText shows it, so showing a record never changes it.
QString PatternText(float value, const QString& pattern);

}  // namespace kv
