#pragma once
// The production tester's compare of a read-back file with the file it was
// programmed from, line by line, as lines for the debug log.

#include <QString>
#include <QStringList>

namespace kv {

// "R: " and "P: " with the paths, "Line: 007 " with the P line, " R<>P " and
// the R line for each pair that differs, "Files are a different lenght." when
// one ends first (the compare stops there), and "Finished.". False with the
// reason when a file cannot be read; the lines logged so far stay in `log`.
bool CompareFiles(const QString& readBack, const QString& program, QStringList& log,
                  QString& error);

}  // namespace kv
