// The calibration windows bound to their arithmetic, offscreen.
#include "ui/calibration/cal_eng_unt.h"
#include "ui/calibration/frm_table.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace kv;

namespace {

// Looks a widget up by object name and defaults to QPushButton, since most lookups here are
// buttons. A misspelt name yields null, and the test crashes at the click instead of failing a
// compare.
template <typename Widget = QPushButton>
Widget* child(QWidget* window, const QString& name) {
    return window->findChild<Widget*>(name);
}

}  // namespace

class TestCalibWindows : public QObject {
    Q_OBJECT
private slots:
    void tableEditorKeepsThePastedPoints();
    void calibrationCopiesOnlyWithoutMessage();
};

void TestCalibWindows::tableEditorKeepsThePastedPoints() {
    Table1Data table{};
    frmTable editor(nullptr, table, {0, 20, 4, 20, {}, QStringLiteral("mA")}, QStringLiteral("mV"),
                    false);
    // Tab-separated pairs with CRLF row ends, the form in which a spreadsheet copies two columns.
    // The pairs are (2.5, 8) and (12.5, 16).
    QGuiApplication::clipboard()->setText(QStringLiteral("2.5\t8\r\n12.5\t16\r\n"));
    child(&editor, QStringLiteral("cmdPaste"))->click();
    child(&editor, QStringLiteral("cmdCal"))->click();
    QCOMPARE(editor.status(), QStringLiteral("Done."));
    child(&editor, QStringLiteral("cmdProcess0"))->click();
    QVERIFY(editor.saved());
    QCOMPARE(editor.table()[25], 1250);  // 8 mA is a quarter of the output span: 2.5 mV
    // Entry 101 must hold TableChecksumOf computed over the first 100 entries. Any change to the
    // table layout has to keep this slot in step.
    QCOMPARE(editor.table()[101], TableChecksumOf(editor.table().data(), 100));

    frmTable sensor(nullptr, table, {0, 16.4, 0, 400, {}, QStringLiteral("degC")},
                    QStringLiteral("TYPE K"), true);
    // Built with the last argument true and a TYPE K input, the editor must leave its save button
    // disabled.
    QVERIFY(!child(&sensor, QStringLiteral("cmdProcess0"))->isEnabled());
}

void TestCalibWindows::calibrationCopiesOnlyWithoutMessage() {
    CalEngUnt window(nullptr, QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("0"),
                     QStringLiteral("100"));
    auto* copy = child(&window, QStringLiteral("cmdFunct"));
    // The readings 12 and 92 sit 2 units above the known 10 and 90, with the same 80-unit span.
    // The expected limits 0.2 and 10.2 are the old 0 and 10 moved by 2/100 of the 10-unit input
    // range.
    const char* known[4] = {"10", "90", "12", "92"};
    for (int i = 0; i < 4; ++i)
        child<QLineEdit>(&window, QStringLiteral("txtField%1").arg(EngKnown1 + i))
            ->setText(QLatin1String(known[i]));
    QCOMPARE(window.newMin(), QStringLiteral("0.2"));
    QCOMPARE(window.newMax(), QStringLiteral("10.2"));
    QVERIFY(copy->isEnabled());

    // One bad field turns its label red and disables the copy button, so the window never copies
    // while a message is shown.
    child<QLineEdit>(&window, QStringLiteral("txtField5"))->setText(QStringLiteral("10"));
    QVERIFY(!copy->isEnabled());
    QCOMPARE(
        child<QLabel>(&window, QStringLiteral("labField5"))->palette().color(QPalette::WindowText),
        QColor(255, 0, 0));
}

QTEST_MAIN(TestCalibWindows)
#include "tst_calibwindows.moc"
