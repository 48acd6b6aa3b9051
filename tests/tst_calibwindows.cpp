// The calibration windows bound to their arithmetic, offscreen, and opened
// from a KV720 settings window against a simulated module.
#include "model/register_map.h"
#include "sim/simulator.h"
#include "ui/calibration/cal_eng_unt.h"
#include "ui/calibration/frm_table.h"
#include "ui/editors/form_binder.h"
#include "ui/editors/settings_editor.h"
#include "ui/hub/hub.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace kv;

namespace {

constexpr int RunMs = 60000;

template <typename Widget = QPushButton>
Widget* child(QWidget* window, const QString& name) {
    return window->findChild<Widget*>(name);
}

// Acts on the modal window that the next click opens, once it shows (the
// click may first wait for the engine); `act` must close it.
void onModal(const std::function<void(QDialog*)>& act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start();
}

}  // namespace

class TestCalibWindows : public QObject {
    Q_OBJECT
private slots:
    void tableEditorKeepsThePastedPoints();
    void calibrationCopiesOnlyWithoutMessage();
    void toolsOfTheKv720Window();
};

void TestCalibWindows::tableEditorKeepsThePastedPoints() {
    Table1Data table{};
    frmTable editor(nullptr, table, {0, 20, 4, 20, {}, QStringLiteral("mA")}, QStringLiteral("mV"),
                    false);
    QGuiApplication::clipboard()->setText(QStringLiteral("2.5\t8\r\n12.5\t16\r\n"));
    child(&editor, QStringLiteral("cmdPaste"))->click();
    QCOMPARE(child<QLineEdit>(&editor, QStringLiteral("UserOut2"))->text(), QStringLiteral("16"));
    child(&editor, QStringLiteral("cmdCal"))->click();
    QCOMPARE(editor.status(), QStringLiteral("Done."));
    QCOMPARE(child<QLabel>(&editor, QStringLiteral("CalIn1"))->text(), QStringLiteral("2.500"));
    child(&editor, QStringLiteral("cmdProcess0"))->click();
    QVERIFY(editor.saved());
    QCOMPARE(editor.table()[25], 1250);  // 8 mA is a quarter of the output span: 2.5 mV
    QCOMPARE(editor.table()[101], TableChecksumOf(editor.table().data(), 100));

    frmTable sensor(nullptr, table, {0, 16.4, 0, 400, {}, QStringLiteral("degC")},
                    QStringLiteral("TYPE K"), true);
    QVERIFY(!child(&sensor, QStringLiteral("cmdProcess0"))->isEnabled());
}

void TestCalibWindows::calibrationCopiesOnlyWithoutMessage() {
    CalEngUnt window(nullptr, QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("0"),
                     QStringLiteral("100"));
    auto* copy = child(&window, QStringLiteral("cmdFunct"));
    QVERIFY(copy->isEnabled());
    const QString known[4] = {QStringLiteral("10"), QStringLiteral("90"), QStringLiteral("12"),
                              QStringLiteral("92")};
    for (int i = 0; i < 4; ++i)
        child<QLineEdit>(&window, QStringLiteral("txtField%1").arg(EngKnown1 + i))
            ->setText(known[i]);
    QCOMPARE(window.newMin(), QStringLiteral("0.2"));
    QCOMPARE(window.newMax(), QStringLiteral("10.2"));
    QVERIFY(copy->isEnabled());

    child<QLineEdit>(&window, QStringLiteral("txtField5"))->setText(QStringLiteral("10"));
    QVERIFY(!copy->isEnabled());
    QVERIFY(window.newMin().isEmpty());
    QCOMPARE(
        child<QLabel>(&window, QStringLiteral("labField5"))->palette().color(QPalette::WindowText),
        QColor(255, 0, 0));
}

void TestCalibWindows::toolsOfTheKv720Window() {
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    qputenv("KV700_PORT_DIR", dir.path().toLocal8Bit());
    sim::SimOptions options;
    sim::ParseModel("KV720-20", options.module);
    options.heldReading = 150;  // near zero: a zero trim is within range
    sim::Simulator simulator(options);
    QString error;
    QVERIFY2(simulator.start(error) && simulator.publishAsPort(4, error), qPrintable(error));
    hub h;
    h.Load(QString());
    h.overrideConnection(4, 0, QStringLiteral("Test"));
    QSignalSpy identified(&h.connection(), &ModuleConnection::runMode);
    QVERIFY(identified.wait(RunMs));
    h.findChild<QAction*>(QStringLiteral("cmdProcess1"))->trigger();
    SettingsEditor* editor = h.findChildren<SettingsEditor*>().last();
    QTRY_VERIFY_WITH_TIMEOUT(editor->message().endsWith(QLatin1String("Settings Read..")), RunMs);

    // A reset table kept in the editor becomes the window's table.
    onModal([](QDialog* table) {
        child(table, QStringLiteral("cmdProcess2"))->click();
        child(table, QStringLiteral("cmdProcess0"))->click();
    });
    child(editor, QStringLiteral("cmdTable"))->click();
    QCOMPARE(editor->message(), QStringLiteral("Table loaded"));
    QCOMPARE(editor->settings().Table1[50], 5000);

    // A zero trim done on the module shows in the window that opened the trim.
    QCOMPARE(editor->form().values().choice(QStringLiteral("minorTrim")), 0);
    onModal([](QDialog* trim) {
        child(trim, QStringLiteral("cmdFunct0"))->click();
        const bool ended = QTest::qWaitFor(
            [trim] { return child(trim, QStringLiteral("cmdFunct0"))->isEnabled(); }, RunMs);
        trim->done(QDialog::Rejected);
        QVERIFY2(ended, "the trim did not end");
    });
    child(editor, QStringLiteral("cmdMinorTrim"))->click();
    QCOMPARE(editor->form().values().choice(QStringLiteral("minorTrim")), 1);
    QVERIFY(!h.engine().reserved());
}

QTEST_MAIN(TestCalibWindows)
#include "tst_calibwindows.moc"
