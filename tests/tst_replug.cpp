// The adapter taken away while connected and plugged in again, and the plain
// words the program puts beside the exchange's failure texts.
#include "engine/app_settings.h"
#include "engine/connection_advice.h"
#include "engine/diagnostics.h"
#include "serial/port_path.h"
#include "ui/app/demo_module.h"
#include "ui/hub/hub.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;
using kv::KvSerialPort::PortPresence;

namespace {
constexpr int WaitMs = 60000;

QString labelText(const hub& h, const char* name) {
    return h.findChild<QLabel*>(QLatin1String(name))->text();
}
}  // namespace

class TestReplug : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void adviceForFailures_data();
    void adviceForFailures();
    void sameDevice_data();
    void sameDevice();
    void presenceFindsTheByIdName();
    void unpluggedAdapterIsIdentifiedAgainWhenBack();

private:
    QTemporaryDir settingsDir_;
};

void TestReplug::initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
}

void TestReplug::adviceForFailures_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("says");
    QTest::newRow("missing") << "%"
                             << "COM5: /dev/ttyUSB0 not found";
    QTest::newRow("busy") << "/Port is use"
                          << "COM5 is used by another program";
    QTest::newRow("not in dialout") << "/Port file error 13"
                                    << "dialout group";
    QTest::newRow("other open error") << "/Port file error 21"
                                      << "/dev/ttyUSB0 cannot be opened";
    QTest::newRow("no answer") << ""
                               << "the module does not answer";
}

void TestReplug::adviceForFailures() {
    QFETCH(QString, error);
    QFETCH(QString, says);
    const QString advice = ConnectionAdvice(5, QStringLiteral("/dev/ttyUSB0"), error);
    QVERIFY2(advice.contains(says), qPrintable(advice));
}

void TestReplug::sameDevice_data() {
    QTest::addColumn<PortPresence>("before");
    QTest::addColumn<PortPresence>("now");
    QTest::addColumn<bool>("same");
    const PortPresence linked{"/p/com5", "/dev/pts/4", {}, true};
    const PortPresence adapter{"/dev/ttyUSB0", {}, "usb-FTDI_A502-if00", true};
    QTest::newRow("link back to its device") << linked << linked << true;
    QTest::newRow("link still dangling")
        << linked << PortPresence{"/p/com5", "/dev/pts/4", {}, false} << false;
    QTest::newRow("link to another device")
        << linked << PortPresence{"/p/com5", "/dev/pts/9", {}, true} << false;
    QTest::newRow("adapter back") << adapter << adapter << true;
    QTest::newRow("another adapter on its node")
        << adapter << PortPresence{"/dev/ttyUSB0", {}, "usb-FTDI_B77-if00", true} << false;
    QTest::newRow("node without a by-id name") << PortPresence{"/dev/ttyS0", {}, {}, true}
                                               << PortPresence{"/dev/ttyS0", {}, {}, true} << true;
}

void TestReplug::sameDevice() {
    QFETCH(PortPresence, before);
    QFETCH(PortPresence, now);
    QTEST(KvSerialPort::SameDevice(before, now), "same");
}

void TestReplug::presenceFindsTheByIdName() {
    QTemporaryDir root;
    const QString device = root.filePath(QStringLiteral("ttyUSB3"));
    QVERIFY(QFile(device).open(QIODevice::WriteOnly));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("ports")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("by-id")));
    QVERIFY(QFile::link(device, root.filePath(QStringLiteral("by-id/usb-KV705-if00"))));
    QVERIFY(QFile::link(device, root.filePath(QStringLiteral("ports/com5"))));
    qputenv("KV700_PORT_DIR", root.filePath(QStringLiteral("ports")).toLocal8Bit());
    const PortPresence presence = KvSerialPort::PortPresenceNow(5, root.filePath("by-id"));
    QVERIFY(presence.present);
    QCOMPARE(presence.linkTarget, device);
    QCOMPARE(presence.byId, QStringLiteral("usb-KV705-if00"));
    QCOMPARE(DeviceText(presence), device + QStringLiteral(" (usb-KV705-if00)"));
}

void TestReplug::unpluggedAdapterIsIdentifiedAgainWhenBack() {
    DemoModule demo;
    QString error;
    QVERIFY2(demo.start(QStringLiteral("KV716-20"), error), qPrintable(error));
    hub window;
    window.show();
    window.Load(QString());
    window.overrideConnection(DemoPort, DemoConnector, QStringLiteral("Demo"));
    QSignalSpy identified(&window.connection(), &ModuleConnection::runMode);
    QVERIFY(identified.wait(WaitMs));

    const QString link = KvSerialPort::PortDirectory() + QStringLiteral("/com%1").arg(DemoPort);
    const QString device = QFile::symLinkTarget(link);
    QVERIFY(QFile::remove(link));
    QTRY_VERIFY_WITH_TIMEOUT(window.connection().waitingForDevice(), WaitMs);
    // The spec's texts stay; beside them, which port and device went away.
    QVERIFY2(StatusText().startsWith(QStringLiteral("Communicate:% >> COM closed")),
             qPrintable(StatusText()));
    for (const char* label : {"labStatus", "labConnection"}) {
        const QString text = labelText(window, label);
        QVERIFY2(text.contains(QStringLiteral("COM1: ") + device + QStringLiteral(" went away")),
                 qPrintable(text));
    }

    QVERIFY(QFile::link(device, link));
    QVERIFY(identified.wait(WaitMs));
    QCOMPARE(StatusText(), QStringLiteral("Run Mode"));
    QVERIFY(window.engine().connected());
    QVERIFY(window.connection().advice().isEmpty());
    SetConnectionPropertiesFrozen(false);
}

QTEST_MAIN(TestReplug)
#include "tst_replug.moc"
