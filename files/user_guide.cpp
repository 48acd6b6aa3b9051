/*
 * Chooses the guide document: the adapter guide beside the program first, then the program's own
 * guide in each folder in turn.
 */
#include "files/user_guide.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

QStringList ProgramGuideFolders(const QString& programDir) {
    // cleanPath tidies the joined relative path; the checkout folder is a fixed path built in at
    // compile time.
    return {QDir::cleanPath(programDir + QLatin1Char('/') + QLatin1String(KV700_DOC_FROM_BIN)),
            QStringLiteral(KV700_CHECKOUT_DOC)};
}

QString UserGuidePath(const QString& programDir, const QStringList& guideFolders) {
    const QString adapterGuide = programDir + QLatin1Char('/') + QLatin1String(AdapterGuideName);
    if (QFileInfo::exists(adapterGuide))
        return adapterGuide;
    for (const QString& folder : guideFolders) {
        const QString guide = folder + QLatin1Char('/') + QLatin1String(ProgramGuideName);
        if (QFileInfo::exists(guide))
            return guide;
    }
    return adapterGuide;
}

}  // namespace kv
