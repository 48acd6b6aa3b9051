#include "ui/common/kv_file_dialog.h"

#include "files/file_locations.h"
#include "files/kv7_file.h"

#include <QDir>
#include <QFileDialog>

namespace kv {

namespace {
constexpr int ShortestFileName = 4;

// Both dialogs: the filters, the folder, the extension and the proposed name.
bool runDialog(QFileDialog& dialog, QString& fileName) {
    dialog.setNameFilters(
        {QStringLiteral("KV Series Program (*.kv7)"), QStringLiteral("All Files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("kv7"));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
}

}  // namespace

bool OpenDialog(QString& fileName, QWidget* owner) {
    QFileDialog dialog(owner, QStringLiteral("Open KV Series Program"), DefaultFolder());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    return runDialog(dialog, fileName);
}

bool SaveDialog(QString& fileName, QWidget* owner) {
    QDir().mkpath(DefaultFolder());
    QFileDialog dialog(owner, QStringLiteral("Set Location and File Name"), DefaultFolder());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return runDialog(dialog, fileName);
}

bool OpenKVFile(QString& fileName, qint32& typeCode, QWidget* owner) {
    if (!OpenDialog(fileName, owner)) {
        fileName = QStringLiteral("Cancelled operation");
        return false;
    }
    if (fileName.size() < ShortestFileName) {
        fileName = QStringLiteral("Invalid file name");
        return false;
    }
    return RestoreKVdef(fileName, typeCode);
}

}  // namespace kv
