#pragma once
// Which document the User Guide button opens.

#include <QString>
#include <QStringList>

namespace kv {

// The adapter maker's guide, when it lies beside the program.
constexpr auto AdapterGuideName = "KV705-DS41876-UserGuide-9.pdf";
// The program's own guide.
constexpr auto ProgramGuideName = "user-guide.html";

// Folders that may hold the program's own guide, for a program in `programDir`:
// the installed documentation folder, then the doc folder of the checkout it was
// built from.
QStringList ProgramGuideFolders(const QString& programDir);

// The adapter's guide beside the program when it is there, else the first of
// the program's own guides found in `guideFolders`; when there is none, the
// adapter guide's path, so that the failure names the document looked for.
QString UserGuidePath(const QString& programDir, const QStringList& guideFolders);

}  // namespace kv
