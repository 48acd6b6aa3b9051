#pragma once
// The unattended production bench: how a programmed module's read-back is
// compared with its file, and the report row each module leaves behind.

#include "model/settings_set.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kv {

// The file keys of the table points that differ. No window shows them, so the
// settings compare leaves them out; a bench must still know the module holds
// the table it was given.
QStringList DifferingTablePoints(const SettingsSet& expected, const SettingsSet& actual);

// One module's line of the report.
struct BenchRow {
    QDateTime time;
    QString port;
    QString model;
    qint32 serial = 0;
    QString revision;
    bool pass = false;
    int differing = -1;     // -1: not compared
    int largestError = -1;  // -1: not read
    QString failure;
};

// The verdict of a module programmed and read back: PASS when no field
// differs, otherwise FAIL naming the first differing fields.
void JudgeReadBack(BenchRow& row, const QStringList& differing);

QString BenchCsvHeader();
QString BenchCsvLine(const BenchRow& row);

// Appends the row (and the header to a new or empty report) in one write,
// flushed at once, so a report never holds half a row.
bool AppendBenchRow(const QString& reportPath, const BenchRow& row, QString& error);

}  // namespace kv
