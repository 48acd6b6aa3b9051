// Edits that never slip away, a backup before every write and the comparison
// with the module, in the main window against a simulated module.
#include "files/kv7_file.h"
#include "forms/form_checks.h"
#include "sim/sim_models.h"
#include "sim/simulator.h"
#include "ui/app/demo_module.h"
#include "ui/editors/compare_view.h"
#include "ui/editors/form_binder.h"
#include "ui/editors/settings_editor.h"
#include "ui/hub/hub.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kv;

namespace {

constexpr int RunMs = 60000;
const QString field = QStringLiteral("engMax");

// Acts once on the next modal window of type T, polled the way a user would find it.
template <typename T>
void onNextModal(std::function<void(T*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            poll->stop();
            act(window);
        }
    });
    poll->start();
}

QByteArray savedBytes(QString name, const SettingsSet& record) {
    if (!SaveKVdef(name, record))
        return {};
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

private:
    SettingsEditor* readIntoNewTab();
    void edit(SettingsEditor& editor, const QString& value);
    int writeFrames() const;
    QLineEdit* text(SettingsEditor& editor) const;
    bool waitForMessage(SettingsEditor& editor, const QString& part);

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
    module_ = std::make_unique<sim::Simulator>(options);
    QString error;
    QVERIFY2(module_->start(error) && module_->publishAsPort(DemoPort, error), qPrintable(error));
    hub_ = std::make_unique<hub>();
    hub_->show();
    hub_->Load(QString());
    hub_->overrideConnection(DemoPort, DemoConnector, QStringLiteral("Test"));
    QSignalSpy identified(&hub_->connection(), &ModuleConnection::runMode);
    QVERIFY(identified.wait(RunMs));
}

void TestSafety::cleanupTestCase() {
    // Nothing is left to ask about when the window goes.
    for (SettingsEditor* editor : hub_->findChildren<SettingsEditor*>())
        editor->revert();
    hub_.reset();
    module_->stop();
}

SettingsEditor* TestSafety::readIntoNewTab() {
    hub_->findChild<QAction*>(QStringLiteral("actRead"))->trigger();
    SettingsEditor* editor = hub_->activeEditor();
    return editor && waitForMessage(*editor, QStringLiteral("Settings Read..")) ? editor : nullptr;
}

bool TestSafety::waitForMessage(SettingsEditor& editor, const QString& part) {
    return QTest::qWaitFor([&] { return editor.message().contains(part); }, RunMs);
}

QLineEdit* TestSafety::text(SettingsEditor& editor) const {
    return qobject_cast<QLineEdit*>(editor.form().control(field));
}

void TestSafety::edit(SettingsEditor& editor, const QString& value) {
    text(editor)->selectAll();
    QTest::keyClicks(text(editor), value);
}

int TestSafety::writeFrames() const {
    int writes = 0;
    for (const sim::SimLogEntry& entry : module_->log())
        writes += entry.kind == sim::SimLogEntry::Request && entry.command == 'W';
    return writes;
}

void TestSafety::markerGoesAfterRevertSaveAndWrite() {
    SettingsEditor* editor = readIntoNewTab();
    QVERIFY(editor);
    const SettingsSet beforeWrite = editor->settings();
    const QString original = text(*editor)->text();
    auto marked = [&] { return editor->tabTitle().endsWith(QLatin1String(" *")); };
    QVERIFY(!marked());

    edit(*editor, QStringLiteral("150"));
    QVERIFY(marked() && editor->hasUnsavedEdits());
    editor->findChild<QPushButton*>(QStringLiteral("cmdRevert"))->click();
    QVERIFY(!marked());
    QCOMPARE(text(*editor)->text(), original);

    edit(*editor, QStringLiteral("150"));
    onNextModal<QFileDialog>(
        [](QFileDialog* dialog) { QMetaObject::invokeMethod(dialog, "accept"); });
    editor->saveToFile();
    QVERIFY2(editor->message().startsWith(QLatin1String("Saved: ")), qPrintable(editor->message()));
    QVERIFY(!marked());

    edit(*editor, QStringLiteral("120"));
    QVERIFY(marked());
    editor->findChild<QPushButton*>(QStringLiteral("cmdWrite"))->click();
    QVERIFY2(waitForMessage(*editor, QStringLiteral("Programmed")), qPrintable(editor->message()));
    QVERIFY(!marked());
    // The backup holds exactly what a read gave before the write.
    const QString backup =
        editor->message().section(QStringLiteral("Backup: "), 1).section('\n', 0, 0);
    QVERIFY2(backup.startsWith(home_.filePath(QStringLiteral("AutoSave/KV720"))),
             qPrintable(backup));
    QFile file(backup);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), savedBytes(home_.filePath(QStringLiteral("read.kv7")), beforeWrite));
}

void TestSafety::compareNamesExactlyTheChangedField() {
    SettingsEditor* editor = readIntoNewTab();
    QVERIFY(editor);
    QStringList differing;
    auto compare = [&] {
        differing = {QStringLiteral("-")};
        onNextModal<CompareView>([&](CompareView* view) {
            differing.clear();
            if (auto* table = view->findChild<QTableWidget*>())
                for (int row = 0; row < table->rowCount(); ++row)
                    differing << table->item(row, 1)->text();
            view->reject();
        });
        editor->compareWithModule();
        return QTest::qWaitFor([&] { return differing != QStringList{QStringLiteral("-")}; },
                               RunMs);
    };
    QVERIFY(compare());
    QCOMPARE(differing, QStringList());
    edit(*editor, QStringLiteral("130"));
    QVERIFY(compare());
    const FieldDefinition& definition = FieldOf(editor->rules().fields(), field);
    QCOMPARE(differing, QStringList{definition.caption.trimmed()});
    QVERIFY(editor->hasUnsavedEdits());  // comparing writes nothing and keeps the edit
    editor->revert();
}

void TestSafety::closingWithUnsavedEditsAsks_data() {
    QTest::addColumn<bool>("quit");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("close tab, cancel") << false << int(QMessageBox::Cancel) << false;
    QTest::newRow("close tab, discard") << false << int(QMessageBox::Discard) << true;
    QTest::newRow("quit, cancel") << true << int(QMessageBox::Cancel) << false;
}

void TestSafety::closingWithUnsavedEditsAsks() {
    QFETCH(bool, quit);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    SettingsEditor* editor = readIntoNewTab();
    QVERIFY(editor);
    const QString tag = editor->tag();
    edit(*editor, QStringLiteral("140"));
    bool asked = false;
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        asked = true;
        box->button(QMessageBox::StandardButton(answer))->click();
    });
    if (quit)
        hub_->close();
    else
        hub_->findChild<QAction*>(QStringLiteral("actCloseTab"))->trigger();
    QVERIFY(asked);
    QCOMPARE(hub_->findTabWindow(tag) == nullptr, closed);
    QVERIFY(hub_->isVisible());
    if (!closed) {
        QVERIFY(editor->hasUnsavedEdits());
        editor->revert();
    }
}

void TestSafety::failingBackupSendsNoWrite() {
    SettingsEditor* editor = readIntoNewTab();
    QVERIFY(editor);
    // A file where the backup folder belongs: the folder cannot be made.
    QTemporaryDir home;
    QFile blocker(home.filePath(QStringLiteral("AutoSave")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("KV700_HOME", home.path().toLocal8Bit());
    edit(*editor, QStringLiteral("110"));
    const int writesBefore = writeFrames();
    QString boxTitle;
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        boxTitle = box->objectName();
        box->accept();
    });
    editor->writeModule();
    QVERIFY2(waitForMessage(*editor, QStringLiteral("Backup failed")),
             qPrintable(editor->message()));
    QVERIFY(QTest::qWaitFor([&] { return !boxTitle.isEmpty(); }, RunMs));
    QCOMPARE(boxTitle, QStringLiteral("msgWriteFailed"));
    QCOMPARE(writeFrames(), writesBefore);
    QVERIFY(editor->hasUnsavedEdits());
    qputenv("KV700_HOME", home_.path().toLocal8Bit());
    editor->revert();
}

QTEST_MAIN(TestSafety)
#include "tst_safety.moc"
