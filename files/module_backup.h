#pragma once
// The copy of a module's settings kept before it is programmed, so a wrong
// write can be undone by writing the copy back.

#include "model/settings_set.h"

#include <QDateTime>
#include <QString>

namespace kv {

// "<model text>-<serial number>-<YYYYMMDD-HHMMSS>.kv7", safe as a file name.
QString BackupFileName(const QString& modelText, qint32 serial, const QDateTime& when);

// Saves `record` into `folder` (created when missing) under BackupFileName; a
// name already taken that second gets "-2", "-3"... so no earlier copy is
// replaced. `path` becomes the file written, or the reason it was not.
bool SaveBackup(const QString& folder, const QString& modelText, const SettingsSet& record,
                const QDateTime& when, QString& path);

}  // namespace kv
