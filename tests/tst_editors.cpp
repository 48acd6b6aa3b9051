// The main window against the demonstration module: the settings windows read
// into a tab, edit, write, read back, save and reload; and the adapter taken
// away while connected and plugged in again.
#include "diag/diagnostics.h"
#include "files/kv7_file.h"
#include "model/module_types.h"
#include "serial/port_path.h"
#include "tests/support/connected_hub.h"
#include "tests/support/stored_properties.h"
#include "ui/app/demo_module.h"
#include "ui/editors/form_binder.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

using namespace kv;
using namespace kv::test;

namespace {

// A main window connected to the demonstration module `model`, identified.
bool connectToDemo(const QString& model, DemoModule& demo, hub& h) {
    ClearStoredProperties();
    QString error;
    if (!demo.start(model, error)) {
        qWarning() << error;
        return false;
    }
    return ConnectToModule(h, DemoPort, DemoConnector);
}

}  // namespace

class TestEditors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readEditWriteSaveReload_data();
    void readEditWriteSaveReload();
    void kv716RefusesKv714RecordAndSurvivesReplug();

private:
    QTemporaryDir settingsDir_;
    QTemporaryDir files_;
};

void TestEditors::initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    qputenv("KV700_HOME", files_.path().toLocal8Bit());
}

void TestEditors::readEditWriteSaveReload_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("field");  // a text field edited
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("programmed");
    auto row = [](const char* model, const char* field, const char* value, const char* programmed) {
        QTest::newRow(model) << QString(model) << QString(field) << QString(value)
                             << QString(programmed);
    };
    row("KV720-20", "engMax", "150.0", "Programmed");
    row("KV760-20", "trigLevel", "2.50", "Programmed");
    row("KV718-1A", "inMax", "150", "KV718-xA Programmed");
}

void TestEditors::readEditWriteSaveReload() {
    QFETCH(QString, model);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, programmed);
    DemoModule demo;
    hub h;
    QVERIFY(connectToDemo(model, demo, h));

    SettingsEditor* first = ReadIntoNewTab(h);
    QVERIFY(first);
    auto* edit = qobject_cast<QLineEdit*>(first->form().control(field));
    QVERIFY(edit && edit->text() != value);
    edit->setText(value);
    first->findChild<QPushButton*>(QStringLiteral("cmdWrite"))->click();
    QVERIFY2(WaitForMessage(*first, programmed), qPrintable(first->message()));

    SettingsEditor* second = ReadIntoNewTab(h);
    QVERIFY(second);
    QCOMPARE(second->form().values().text(field), value);

    // Save under the name the dialog proposes: the model and the module's name.
    OnNextModal<QFileDialog>(
        [](QFileDialog* dialog) { QMetaObject::invokeMethod(dialog, "accept"); });
    second->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    QString saved = second->message().section(QStringLiteral("Saved: "), 1);
    QVERIFY2(QFileInfo(saved).fileName().startsWith(model + QLatin1Char('-')),
             qPrintable(second->message()));

    qint32 typeCode = 0;
    QVERIFY(RestoreKVdef(saved, typeCode));
    QVERIFY(h.OpenRestoredModule(GetModMap(typeCode)));
    SettingsEditor* third = h.activeEditor();
    QVERIFY(third != second);
    QCOMPARE(third->form().values().texts, second->form().values().texts);
    QCOMPARE(third->form().values().choices, second->form().values().choices);
}

// On a KV716: the KV714/KV718 window picks its driver by the connected module,
// so a KV714 record must not go into it. Then the adapter goes away: the
// program says which port and device went away, does not take another device
// for it, and identifies the module again without a click.
void TestEditors::kv716RefusesKv714RecordAndSurvivesReplug() {
    DemoModule demo;
    hub h;
    QVERIFY(connectToDemo(QStringLiteral("KV716-22"), demo, h));
    QCOMPARE(h.findChild<QLabel*>(QStringLiteral("labModule"))->text().trimmed(),
             QStringLiteral("KV716-22"));
    SaveProperty(KeyCommPort, DemoPort);  // as a connect would: the user's own port stays
    QVERIFY(!StoredProperty(KeyCommPort).isValid());
    SettingsEditor* read = ReadIntoNewTab(h);
    QVERIFY(read);
    RestoredSet() = read->settings();
    RestoredSet().ModTypeSet = 7;  // a KV714 v2 record
    QVERIFY(h.OpenRestoredModule(4));
    SettingsEditor* other = h.activeEditor();
    QVERIFY(other != read);
    other->findChild<QPushButton*>(QStringLiteral("cmdWrite"))->click();
    QVERIFY2(other->message().endsWith(QStringLiteral(" is not KV716 v2!")),
             qPrintable(other->message()));
    QVERIFY(!h.engine().reserved());

    QSignalSpy identified(&h.connection(), &ModuleConnection::runMode);
    const QString link = KvSerialPort::PortDirectory() + QStringLiteral("/com%1").arg(DemoPort);
    const QString device = QFile::symLinkTarget(link);
    QVERIFY(QFile::remove(link));
    QTRY_VERIFY_WITH_TIMEOUT(h.connection().waitingForDevice(), 20000);
    // The status texts stay as they were; beside them, which port and device went away.
    QVERIFY(StatusText().startsWith(QStringLiteral("Communicate:% >> COM closed")));
    const QString gone = QStringLiteral("COM1: ") + device + QStringLiteral(" went away");
    for (const char* name : {"labStatus", "labConnection"})
        QVERIFY(h.findChild<QLabel*>(QLatin1String(name))->text().contains(gone));

    // Another device behind the port is not taken for the adapter.
    QVERIFY(QFile::link(files_.path(), link));
    QTRY_VERIFY_WITH_TIMEOUT(h.connection().advice().contains("another device"), 20000);
    QVERIFY(!h.engine().connected());

    QVERIFY(QFile::remove(link) && QFile::link(device, link));
    QVERIFY(identified.wait(ModuleRunMs));
    QCOMPARE(StatusText(), QStringLiteral("Run Mode"));
    QVERIFY(h.connection().advice().isEmpty());
}

QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
