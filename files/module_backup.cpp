/*
 * Builds a backup file name from the model text, serial number and time, then saves the record
 * there without replacing an existing file.
 */
#include "files/module_backup.h"

#include "files/file_locations.h"
#include "files/kv7_file.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

namespace {
const QString extension = QStringLiteral(".kv7");
}

QString BackupFileName(const QString& modelText, qint32 serial, const QDateTime& when) {
    return FileNameSafe(modelText.trimmed() + QLatin1Char('-') + QString::number(serial) +
                        QLatin1Char('-') + when.toString(QStringLiteral("yyyyMMdd-HHmmss"))) +
           extension;
}

bool SaveBackup(const QString& folder, const QString& modelText, const SettingsSet& record,
                const QDateTime& when, QString& path) {
    if (!QDir().mkpath(folder)) {
        path = QStringLiteral("Cannot create the backup folder ") + folder;
        return false;
    }
    const QString name = BackupFileName(modelText, record.SerialNumb, when);
    const QDir dir(folder);
    path = dir.filePath(name);
    // Numbering starts at 2: when "<name>.kv7" exists it tries "<name>-2.kv7", then
    // "<name>-3.kv7", until a free name turns up.
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = dir.filePath(name.chopped(extension.size()) + QStringLiteral("-%1").arg(copy) +
                            extension);
    // path already ends in .kv7, so SaveKVdef keeps it and leaves in it the path written or the
    // failure reason.
    return SaveKVdef(path, record);
}

}  // namespace kv
