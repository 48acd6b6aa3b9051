#pragma once
// The character side of a settings file. Files are written in UTF-8. Reading
// takes UTF-8 when the whole file is valid UTF-8 (a leading byte-order mark
// is skipped), and otherwise the Windows code page 1252 in which older files
// were written. A saved file is always valid UTF-8, so a save and a reload
// give back the same texts whichever way the first read went.

#include <QByteArray>
#include <QString>

namespace kv {

// A text field longer than this is no settings text; with its key, quotes
// and comma it still fits within the reader's line limit.
constexpr int Kv7MaxTextLength = 4000;
constexpr int Kv7MaxLineLength = 4096;

QString DecodeKv7(const QByteArray& bytes);

// False, with what is wrong in `problem`, for a text that a settings file
// cannot hold: a double quote, a line break, half of a surrogate pair, or
// more than Kv7MaxTextLength characters.
bool Kv7TextStorable(const char* key, const QString& text, QString& problem);

}  // namespace kv
