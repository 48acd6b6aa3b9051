#include "files/kv7_fields.h"
#include "files/kv7_file.h"
#include "files/kv7_text.h"
#include "model/entry_number.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

namespace kv {

namespace {

bool storable(const SettingsSet& record, QString& problem) {
    for (const Kv7Field& field : Kv7Fields) {
        if (const auto* text = std::get_if<TextField>(&field.member)) {
            if (!Kv7TextStorable(field.key, record.*(*text), problem))
                return false;
        } else if (const auto* number = std::get_if<FloatField>(&field.member)) {
            if (!std::isfinite(record.*(*number))) {
                problem = QLatin1String(field.key) + QStringLiteral(" is not a finite number");
                return false;
            }
        }
    }
    return true;
}

bool writeWhole(const QString& fileName, const QByteArray& bytes, QString& reason) {
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        reason = QStringLiteral("Cannot create the folder ") + folder + QStringLiteral(" for");
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

void ApplyKv7Extension(QString& fileName) {
    if (fileName.right(4).compare(QLatin1String(".kv7"), Qt::CaseInsensitive) != 0)
        fileName += QLatin1String(".kv7");
}

void WF(QByteArray& out, const QString& key, qint32 value) {
    out += '"' + key.toLatin1() + "\"," + QByteArray::number(value) + "\r\n";
}

void WF(QByteArray& out, const QString& key, float value) {
    out += '"' + key.toLatin1() + "\"," + GeneralText(value).toLatin1() + "\r\n";
}

void WF(QByteArray& out, const QString& key, const QString& value) {
    out += '"' + key.toLatin1() + "\",\"" + value.toUtf8() + "\"\r\n";
}

bool WriteKv7(const SettingsSet& record, QByteArray& bytes, QString& problem) {
    SettingsSet saved = record;
    saved.SetFileName(record.FileName);
    if (!storable(saved, problem))
        return false;
    bytes.clear();
    for (const Kv7Field& field : Kv7Fields)
        std::visit([&](auto member) { WF(bytes, QLatin1String(field.key), saved.*member); },
                   field.member);
    for (const Kv7Table& table : Kv7Tables)
        for (int point = 0; point < table.points; ++point)
            WF(bytes, Kv7TableKey(table, point), table.constData(saved)[point]);
    return true;
}

bool SaveKVdef(QString& fileName, const SettingsSet& record) {
    ApplyKv7Extension(fileName);
    QByteArray bytes;
    QString reason;
    if (!WriteKv7(record, bytes, reason)) {
        fileName = reason;
        return false;
    }
    if (!writeWhole(fileName, bytes, reason)) {
        fileName = reason + QLatin1Char(' ') + fileName;
        return false;
    }
    return true;
}

}  // namespace kv
