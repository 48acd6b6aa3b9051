/*
 * Supports the production bench: finding differing table points, judging a read-back, formatting
 * CSV lines and appending them to a report. DifferingTablePoints supplies the keys for
 * JudgeReadBack, which fills the row's verdict. AppendBenchRow writes that row through
 * BenchCsvLine, adding BenchCsvHeader when the file is empty.
 */
#include "service/bench_report.h"

#include "files/kv7_fields.h"

#include <QFile>

namespace kv {

namespace {

// A field holding a comma, a quote or a line break is quoted with its inner quotes doubled, so a"b
// becomes "a""b".
QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The -1 sentinel becomes an empty cell.
QString countText(int count) {
    return count < 0 ? QString() : QString::number(count);
}

}  // namespace

QStringList DifferingTablePoints(const SettingsSet& expected, const SettingsSet& actual) {
    QStringList keys;
    // Keys are listed in table order, then point order.
    for (const Kv7Table& table : Kv7Tables)
        for (int point = 0; point < table.points; ++point)
            if (table.constData(expected)[point] != table.constData(actual)[point])
                keys << Kv7TableKey(table, point);
    return keys;
}

void JudgeReadBack(BenchRow& row, const QStringList& differing) {
    constexpr int NamedFields = 5;
    row.differing = int(differing.size());
    row.pass = differing.isEmpty();
    if (row.pass)
        return;
    // With 7 differing keys the failure reads "7 field(s) differ: " followed by the first five
    // keys and ", ...".
    row.failure = QStringLiteral("%1 field(s) differ: ").arg(differing.size()) +
                  differing.mid(0, NamedFields).join(QStringLiteral(", ")) +
                  (differing.size() > NamedFields ? QStringLiteral(", ...") : QString());
}

QString BenchCsvHeader() {
    return QStringLiteral("time,port,model,serial,revision,result,differing fields,"
                          "largest calibration error,failure\n");
}

QString BenchCsvLine(const BenchRow& row) {
    // Time, serial and result can never contain a comma, quote or line break, so only the
    // free-text fields go through csvField.
    const QStringList fields{
        row.time.toString(Qt::ISODate),
        csvField(row.port),
        csvField(row.model),
        QString::number(row.serial),
        csvField(row.revision),
        row.pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"),
        countText(row.differing),
        countText(row.largestError),
        csvField(row.failure),
    };
    return fields.join(QLatin1Char(',')) + QLatin1Char('\n');
}

bool AppendBenchRow(const QString& reportPath, const BenchRow& row, QString& error) {
    QFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = reportPath + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // The size is read after the file is opened for appending, so the header is written only into
    // a new or empty file.
    const QByteArray bytes =
        ((file.size() == 0 ? BenchCsvHeader() : QString()) + BenchCsvLine(row)).toUtf8();
    // A short write or a failed flush is reported with the file's error text.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        error = reportPath + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

}  // namespace kv
