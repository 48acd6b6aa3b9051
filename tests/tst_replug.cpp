// The adapter taken away while connected and plugged in again, against the
// simulator: the program says which port and device went away, does not take
// another device for it, and identifies the module again without a click.
#include "diag/diagnostics.h"
#include "engine/app_settings.h"
#include "serial/port_path.h"
#include "ui/app/demo_module.h"
#include "ui/hub/hub.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;

class TestReplug : public QObject {
    Q_OBJECT
private slots:
    void unpluggedAdapterIsIdentifiedAgainWhenBack();
};

void TestReplug::unpluggedAdapterIsIdentifiedAgainWhenBack() {
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    DemoModule demo;
    QString error;
    QVERIFY2(demo.start(QStringLiteral("KV716-20"), error), qPrintable(error));
    hub window;
    window.show();
    window.Load(QString());
    window.overrideConnection(DemoPort, DemoConnector, QStringLiteral("Demo"));
    QSignalSpy identified(&window.connection(), &ModuleConnection::runMode);
    QVERIFY(identified.wait(60000));

    const QString link = KvSerialPort::PortDirectory() + QStringLiteral("/com%1").arg(DemoPort);
    const QString device = QFile::symLinkTarget(link);
    QVERIFY(QFile::remove(link));
    QTRY_VERIFY_WITH_TIMEOUT(window.connection().waitingForDevice(), 20000);
    // The status texts stay as they were; beside them, which port and device went away.
    QVERIFY(StatusText().startsWith(QStringLiteral("Communicate:% >> COM closed")));
    const QString gone = QStringLiteral("COM1: ") + device + QStringLiteral(" went away");
    for (const char* name : {"labStatus", "labConnection"})
        QVERIFY(window.findChild<QLabel*>(QLatin1String(name))->text().contains(gone));

    // Another device behind the port is not taken for the adapter.
    QVERIFY(QFile::link(settings.path(), link));
    QTRY_VERIFY_WITH_TIMEOUT(window.connection().advice().contains("another device"), 20000);
    QVERIFY(!window.engine().connected());

    QVERIFY(QFile::remove(link) && QFile::link(device, link));
    QVERIFY(identified.wait(60000));
    QCOMPARE(StatusText(), QStringLiteral("Run Mode"));
    QVERIFY(window.connection().advice().isEmpty());
    SetConnectionPropertiesFrozen(false);
}

QTEST_MAIN(TestReplug)
#include "tst_replug.moc"
