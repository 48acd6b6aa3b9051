#pragma once
// The character side of a settings file. Files are written in UTF-8. Reading
// takes UTF-8 when the whole file is valid UTF-8 (a leading byte-order mark
// is skipped); otherwise the file is an older one in the Windows code page,
// and each byte is taken as the character of that code, as the modules store
// unit and name characters (so the bytes 0x80-0x9F reach a module unchanged).
// A saved file is always valid UTF-8, so a save and a reload give back the
// same texts whichever way the first read went.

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
