/*
 * Compares a read-back file with the file it was programmed from and reports the result as log
 * lines. CompareFiles opens both files, reads one line from each per pass through nextLine, and
 * logs each pair that differs. Read errors are checked only after the loop ends.
 */
#include "service/file_compare.h"

#include <QFile>

namespace kv {

namespace {

bool openText(QFile& file, QString& error) {
    if (file.open(QIODevice::ReadOnly))
        return true;
    error = file.fileName() + QStringLiteral(": ") + file.errorString();
    return false;
}

// Strips every trailing CR and LF, so a line ended by CRLF compares equal to the same line ended
// by LF.
QString nextLine(QFile& file) {
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLatin1(line);
}

}  // namespace

bool CompareFiles(const QString& readBack, const QString& program, QStringList& log,
                  QString& error) {
    log << QStringLiteral("R: ") + readBack << QStringLiteral("P: ") + program;
    QFile r(readBack);
    QFile p(program);
    if (!openText(r, error) || !openText(p, error))
        return false;
    // The loop runs while either file still has data, so a pass where only one has ended is caught
    // before any read.
    for (int number = 1; !r.atEnd() || !p.atEnd(); ++number) {
        if (r.atEnd() != p.atEnd()) {
            log << QStringLiteral("Files are a different lenght.");
            break;
        }
        const QString rLine = nextLine(r);
        const QString pLine = nextLine(p);
        if (rLine != pLine)
            log << QStringLiteral("Line: %1 ").arg(number, 3, 10, QLatin1Char('0')) + pLine +
                       QStringLiteral(" R<>P ") + rLine;
    }
    // A read error met inside the loop is reported here; when both files failed, the read-back
    // file's message is the one returned.
    if (r.error() != QFile::NoError || p.error() != QFile::NoError) {
        error = (r.error() != QFile::NoError ? r : p).errorString();
        return false;
    }
    log << QStringLiteral("Finished.");
    return true;
}

}  // namespace kv
