// The settings windows in the main window, against a simulated module: read
// into a tab, edit, write, read back into a second tab, save and reload.
#include "engine/app_settings.h"
#include "files/kv7_file.h"
#include "model/module_types.h"
#include "model/register_map.h"
#include "tests/support/stored_properties.h"
#include "ui/app/demo_module.h"
#include "ui/editors/form_binder.h"
#include "ui/editors/settings_editor.h"
#include "ui/hub/hub.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;

namespace {

constexpr int RunMs = 60000;

SettingsEditor* newestEditor(hub& h) {
    const QList<SettingsEditor*> editors = h.findChildren<SettingsEditor*>();
    return editors.isEmpty() ? nullptr : editors.last();
}

// A main window connected to the demonstration module `model`, identified.
bool connectToDemo(const QString& model, DemoModule& demo, hub& h) {
    test::ClearStoredProperties();
    QString error;
    if (!demo.start(model, error)) {
        qWarning() << error;
        return false;
    }
    h.show();
    h.Load(QString());
    h.overrideConnection(DemoPort, DemoConnector, QStringLiteral("Demo"));
    QSignalSpy identified(&h.connection(), &ModuleConnection::runMode);
    return identified.wait(RunMs);
}

bool waitForMessage(SettingsEditor& editor, const QString& ending) {
    return QTest::qWaitFor([&] { return editor.message().endsWith(ending); }, RunMs);
}

}  // namespace

class TestEditors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readEditWriteSaveReload_data();
    void readEditWriteSaveReload();
    void recordOfTheOtherModelIsNotWritten();

private:
    SettingsEditor* readIntoNewTab(hub& h);
    QTemporaryDir settingsDir_;
    QTemporaryDir files_;
};

void TestEditors::initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    qputenv("KV700_HOME", files_.path().toLocal8Bit());
}

SettingsEditor* TestEditors::readIntoNewTab(hub& h) {
    const int before = h.findChildren<SettingsEditor*>().size();
    h.findChild<QAction*>(QStringLiteral("cmdProcess1"))->trigger();
    SettingsEditor* editor = newestEditor(h);
    if (h.findChildren<SettingsEditor*>().size() != before + 1 ||
        !waitForMessage(*editor, QStringLiteral("Settings Read..")))
        return nullptr;
    return editor;
}

void TestEditors::readEditWriteSaveReload_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("field");  // a text field edited
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("programmed");
    QTest::newRow("KV720") << "KV720-20"
                           << "engMax"
                           << "150.0"
                           << "Programmed";
    QTest::newRow("KV760") << "KV760-20"
                           << "trigLevel"
                           << "2.50"
                           << "Programmed";
    QTest::newRow("KV718-xA") << "KV718-1A"
                              << "inMax"
                              << "150"
                              << "KV718-xA Programmed";
}

void TestEditors::readEditWriteSaveReload() {
    QFETCH(QString, model);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, programmed);
    DemoModule demo;
    hub h;
    QVERIFY(connectToDemo(model, demo, h));

    SettingsEditor* first = readIntoNewTab(h);
    QVERIFY(first);
    auto* edit = qobject_cast<QLineEdit*>(first->form().control(field));
    QVERIFY(edit);
    QVERIFY(edit->text() != value);
    edit->setText(value);
    first->findChild<QPushButton*>(QStringLiteral("cmdWrite"))->click();
    QVERIFY2(waitForMessage(*first, programmed), qPrintable(first->message()));

    SettingsEditor* second = readIntoNewTab(h);
    QVERIFY(second && second != first);
    QCOMPARE(second->form().values().text(field), value);

    // Save under the name the dialog proposes: the model and the module's name.
    QTimer::singleShot(200, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            QMetaObject::invokeMethod(dialog, "accept");
    });
    second->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    const QString saved = second->message().section(QStringLiteral("Saved: "), 1);
    QVERIFY2(QFileInfo(saved).fileName().startsWith(model + QLatin1Char('-')),
             qPrintable(second->message()));

    QString name = saved;
    qint32 typeCode = 0;
    QVERIFY(RestoreKVdef(name, typeCode));
    QVERIFY(h.OpenRestoredModule(GetModMap(typeCode)));
    SettingsEditor* third = newestEditor(h);
    QVERIFY(third != second);
    QCOMPARE(third->form().values().texts, second->form().values().texts);
    QCOMPARE(third->form().values().choices, second->form().values().choices);
}

// The KV714/KV718 window picks its driver by the connected module: a KV714
// record must not go into a KV716 through it.
void TestEditors::recordOfTheOtherModelIsNotWritten() {
    DemoModule demo;
    hub h;
    QVERIFY(connectToDemo(QStringLiteral("KV716-22"), demo, h));
    SettingsEditor* read = readIntoNewTab(h);
    QVERIFY(read);
    RestoredSet() = read->settings();
    RestoredSet().ModTypeSet = 7;  // a KV714 v2 record
    QVERIFY(h.OpenRestoredModule(4));
    SettingsEditor* other = newestEditor(h);
    QVERIFY(other != read);
    other->findChild<QPushButton*>(QStringLiteral("cmdWrite"))->click();
    QVERIFY2(other->message().endsWith(QStringLiteral(" is not KV716 v2!")),
             qPrintable(other->message()));
    QVERIFY(!h.engine().reserved());
}

QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
