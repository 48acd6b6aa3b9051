// A KV720 settings window in the main window against a simulated module:
// edits that never slip away, a backup before every write, the comparison with
// the module, and the calibration tools that change the window's settings.
#include "files/kv7_file.h"
#include "forms/form_checks.h"
#include "sim/sim_models.h"
#include "sim/simulator.h"
#include "tests/support/connected_hub.h"
#include "ui/app/demo_module.h"
#include "ui/editors/compare_view.h"
#include "ui/editors/form_binder.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace kv;
using namespace kv::test;

namespace {

const QString field = QStringLiteral("engMax");

QLineEdit* text(SettingsEditor& editor) {
    return qobject_cast<QLineEdit*>(editor.form().control(field));
}

void edit(SettingsEditor& editor, const QString& value) {
    text(editor)->selectAll();
    QTest::keyClicks(text(editor), value);
}

bool marked(SettingsEditor& editor) {
    return editor.tabTitle().endsWith(QLatin1String(" *"));
}

QPushButton* button(QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(QLatin1String(name));
}

QByteArray fileBytes(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestSafety : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void markerGoesAfterRevertSaveAndWrite();
    void compareNamesExactlyTheChangedField();
    void closingWithUnsavedEditsAsks_data();
    void closingWithUnsavedEditsAsks();
    void failingBackupSendsNoWrite();
    void calibrationToolsChangeTheWindow();

private:
    int writeFrames() const;

    QTemporaryDir settingsDir_, home_, ports_;
    std::unique_ptr<sim::Simulator> module_;
    std::unique_ptr<hub> hub_;
};

void TestSafety::initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    qputenv("KV700_HOME", home_.path().toLocal8Bit());
    qputenv("KV700_PORT_DIR", ports_.path().toLocal8Bit());
    sim::SimOptions options;
    QVERIFY(sim::ParseModel(QStringLiteral("KV720-20"), options.module));
    options.heldReading = 150;  // near zero: a zero trim is within range
    module_ = std::make_unique<sim::Simulator>(options);
    QString error;
    QVERIFY2(module_->start(error) && module_->publishAsPort(DemoPort, error), qPrintable(error));
    hub_ = std::make_unique<hub>();
    QVERIFY(ConnectToModule(*hub_, DemoPort, DemoConnector));
}

void TestSafety::cleanupTestCase() {
    // Nothing is left to ask about when the window goes.
    for (SettingsEditor* editor : hub_->findChildren<SettingsEditor*>())
        editor->revert();
    hub_.reset();
    module_->stop();
}

int TestSafety::writeFrames() const {
    int writes = 0;
    for (const sim::SimLogEntry& entry : module_->log())
        writes += entry.kind == sim::SimLogEntry::Request && entry.command == 'W';
    return writes;
}

void TestSafety::markerGoesAfterRevertSaveAndWrite() {
    SettingsEditor* editor = ReadIntoNewTab(*hub_);
    QVERIFY(editor);
    const SettingsSet beforeWrite = editor->settings();
    const QString original = text(*editor)->text();
    QVERIFY(!marked(*editor));

    edit(*editor, QStringLiteral("150"));
    QVERIFY(marked(*editor) && editor->hasUnsavedEdits());
    editor->findChild<QPushButton*>(QStringLiteral("cmdRevert"))->click();
    QVERIFY(!marked(*editor));
    QCOMPARE(text(*editor)->text(), original);

    edit(*editor, QStringLiteral("150"));
    OnNextModal<QFileDialog>(
        [](QFileDialog* dialog) { QMetaObject::invokeMethod(dialog, "accept"); });
    editor->saveToFile();
    QVERIFY2(editor->message().startsWith(QLatin1String("Saved: ")), qPrintable(editor->message()));
    QVERIFY(!marked(*editor));

    edit(*editor, QStringLiteral("120"));
    QVERIFY(marked(*editor));
    editor->findChild<QPushButton*>(QStringLiteral("cmdWrite"))->click();
    QVERIFY2(WaitForMessage(*editor, QStringLiteral("Programmed")), qPrintable(editor->message()));
    QVERIFY(!marked(*editor));
    // The backup holds exactly what a read gave before the write.
    const QString backup =
        editor->message().section(QStringLiteral("Backup: "), 1).section('\n', 0, 0);
    QVERIFY2(backup.startsWith(home_.filePath(QStringLiteral("AutoSave/KV720"))),
             qPrintable(backup));
    QString read = home_.filePath(QStringLiteral("read.kv7"));
    QVERIFY(SaveKVdef(read, beforeWrite));
    QCOMPARE(fileBytes(backup), fileBytes(read));
}

void TestSafety::compareNamesExactlyTheChangedField() {
    SettingsEditor* editor = ReadIntoNewTab(*hub_);
    QVERIFY(editor);
    auto differing = [editor] {
        QStringList names{QStringLiteral("-")};
        OnNextModal<CompareView>([&names](CompareView* view) {
            names.clear();
            if (auto* table = view->findChild<QTableWidget*>())
                for (int row = 0; row < table->rowCount(); ++row)
                    names << table->item(row, 1)->text();
            view->reject();
        });
        editor->compareWithModule();
        const bool shown =
            QTest::qWaitFor([&] { return names != QStringList{QStringLiteral("-")}; }, ModuleRunMs);
        return shown ? names : QStringList{QStringLiteral("no comparison shown")};
    };
    QCOMPARE(differing(), QStringList());
    edit(*editor, QStringLiteral("130"));
    const FieldDefinition& definition = FieldOf(editor->rules().fields(), field);
    QCOMPARE(differing(), QStringList{definition.caption.trimmed()});
    QVERIFY(editor->hasUnsavedEdits());  // comparing writes nothing and keeps the edit
    editor->revert();
}

void TestSafety::closingWithUnsavedEditsAsks_data() {
    QTest::addColumn<bool>("quit");
    QTest::addColumn<int>("answer");
    QTest::newRow("close tab, cancel") << false << int(QMessageBox::Cancel);
    QTest::newRow("close tab, discard") << false << int(QMessageBox::Discard);
    QTest::newRow("quit, cancel") << true << int(QMessageBox::Cancel);
}

void TestSafety::closingWithUnsavedEditsAsks() {
    QFETCH(bool, quit);
    QFETCH(int, answer);
    SettingsEditor* editor = ReadIntoNewTab(*hub_);
    QVERIFY(editor);
    const QString tag = editor->tag();
    edit(*editor, QStringLiteral("140"));
    bool asked = false;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        asked = true;
        box->button(QMessageBox::StandardButton(answer))->click();
    });
    if (quit)
        hub_->close();
    else
        hub_->findChild<QAction*>(QStringLiteral("actCloseTab"))->trigger();
    QVERIFY(asked);
    const bool closed = answer == QMessageBox::Discard;
    QCOMPARE(hub_->findTabWindow(tag) == nullptr, closed);
    QVERIFY(hub_->isVisible());
    if (!closed) {
        QVERIFY(editor->hasUnsavedEdits());
        editor->revert();
    }
}

void TestSafety::failingBackupSendsNoWrite() {
    SettingsEditor* editor = ReadIntoNewTab(*hub_);
    QVERIFY(editor);
    // A file where the backup folder belongs: the folder cannot be made.
    QTemporaryDir home;
    QFile blocker(home.filePath(QStringLiteral("AutoSave")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("KV700_HOME", home.path().toLocal8Bit());
    edit(*editor, QStringLiteral("110"));
    const int writesBefore = writeFrames();
    QString boxName;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        boxName = box->objectName();
        box->accept();
    });
    editor->writeModule();
    QVERIFY2(WaitForMessage(*editor, QStringLiteral("Backup failed")),
             qPrintable(editor->message()));
    QVERIFY(QTest::qWaitFor([&] { return !boxName.isEmpty(); }, ModuleRunMs));
    QCOMPARE(boxName, QStringLiteral("msgWriteFailed"));
    QCOMPARE(writeFrames(), writesBefore);
    QVERIFY(editor->hasUnsavedEdits());
    qputenv("KV700_HOME", home_.path().toLocal8Bit());
    editor->revert();
}

void TestSafety::calibrationToolsChangeTheWindow() {
    SettingsEditor* editor = ReadIntoNewTab(*hub_);
    QVERIFY(editor);
    // A reset table kept in the editor becomes the window's table.
    OnNextModal<QDialog>([](QDialog* table) {
        button(table, "cmdProcess2")->click();
        button(table, "cmdProcess0")->click();
    });
    button(editor, "cmdTable")->click();
    QCOMPARE(editor->message(), QStringLiteral("Table loaded"));
    QCOMPARE(editor->settings().Table1[50], 5000);

    // A zero trim done on the module shows in the window that opened the trim.
    QCOMPARE(editor->form().values().choice(QStringLiteral("minorTrim")), 0);
    OnNextModal<QDialog>([](QDialog* trim) {
        button(trim, "cmdFunct0")->click();
        const bool ended =
            QTest::qWaitFor([trim] { return button(trim, "cmdFunct0")->isEnabled(); }, ModuleRunMs);
        trim->done(QDialog::Rejected);
        QVERIFY2(ended, "the trim did not end");
    });
    button(editor, "cmdMinorTrim")->click();
    QCOMPARE(editor->form().values().choice(QStringLiteral("minorTrim")), 1);
    QVERIFY(!hub_->engine().reserved());
}

QTEST_MAIN(TestSafety)
#include "tst_safety.moc"
