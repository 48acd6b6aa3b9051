// The serial link against a real pseudo-terminal with a scripted peer.
#include "serial/adapter_test.h"
#include "serial/frame.h"
#include "serial/port_handle.h"
#include "serial/transact.h"
#include "tests/support/diagnostic_capture.h"
#include "tests/support/pty_peer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace kv::KvSerialPort;

namespace {
QByteArray readMessage(quint8 address, char bus = 16) {
    return QByteArray(1, 'R') + bus + char(address) + "30303030F";
}

// Answers every frame with `data`, in the way the row names.
PeerResponder replying(const QString& how, const QByteArray& data = "00000123") {
    return [=](const QByteArray& frame) -> std::vector<PeerChunk> {
        const QByteArray reply = PtyPeer::replyTo(frame, data);
        if (how == "split")  // the gap exceeds the 10 ms inter-byte time-out
            return {{0, reply.left(5)}, {40, reply.mid(5)}};
        if (how == "bad check first") {
            QByteArray bad = PtyPeer::replyTo(frame, "00000001");
            bad[14] = char(bad[14] ^ 1);
            return {{0, bad + reply}};
        }
        return {{0, reply}};
    };
}

// An adapter's output after the request: `blocks` blocks 8 ms apart, the
// reply first when `reply`.
PeerResponder adapterOutput(int blocks, bool reply) {
    return [=](const QByteArray& frame) {
        std::vector<PeerChunk> chunks;
        if (reply)
            chunks.push_back({0, PtyPeer::replyTo(frame, "00000004")});
        for (int i = 0; i < blocks; ++i)
            chunks.push_back({8, QByteArray(16, 'd')});
        return chunks;
    };
}

}  // namespace

class TestSerial : public QObject {
    Q_OBJECT
private slots:
    void workedFrames();
    void scanReply_data();
    void scanReply();
    void exchange_data();
    void exchange();
    void unansweredTableStepCountsAsDone();
    void primedAdapterGetsTwoBlocksBeforeEveryRead();
    void refusesMalformedRequests();
    void missingOrBusyPort();
    void portLeftAsFound();
    void adapterSelfTest_data();
    void adapterSelfTest();
};

void TestSerial::workedFrames() {
    QCOMPARE(BuildFrame(readMessage(255)),
             QByteArray::fromHex("02521 0ff33303330333033304603 3037"));
    QCOMPARE(BuildFrame(readMessage(20)), QByteArray::fromHex("025210143330333033303330460 33e3c"));
}

void TestSerial::scanReply_data() {
    const QByteArray good = PtyPeer::replyTo(BuildFrame(readMessage(20)), "00000123");
    QByteArray badCheck = good;
    badCheck[15] = badCheck[15] == '0' ? '1' : '0';
    QTest::addColumn<QByteArray>("accumulator");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("kept");  // what stays for the next read when not found
    QTest::newRow("whole reply") << good << true << QByteArray();
    QTest::newRow("noise first") << QByteArray("\x02xyz\x02R") + good << true << QByteArray();
    QTest::newRow("first five bytes") << good.left(5) << false << good.left(5);
    QTest::newRow("bad check then good") << badCheck + good << true << QByteArray();
    QTest::newRow("bad check alone") << badCheck << false << QByteArray();
    QTest::newRow("foreign bus ID")
        << PtyPeer::replyTo(BuildFrame(readMessage(20, 17)), "00000123") << false << QByteArray();
    QTest::newRow("foreign address")
        << PtyPeer::replyTo(BuildFrame(readMessage(21)), "00000123") << false << QByteArray();
}

void TestSerial::scanReply() {
    QFETCH(QByteArray, accumulator);
    QFETCH(bool, found);
    QFETCH(QByteArray, kept);
    const QByteArray sent = BuildFrame(readMessage(20));
    QByteArray reply;
    QCOMPARE(ScanReply(accumulator, sent, reply, false), found);
    if (found)
        QCOMPARE(reply, sent.mid(1, 3) + "00000123" + '0');
    else
        QCOMPARE(accumulator, kept);
}

void TestSerial::exchange_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("logged");  // the end of a diagnostic line the exchange leaves
    QTest::newRow("whole") << "whole"
                           << " >>>";
    QTest::newRow("split over two reads") << "split"
                                          << " F";
    QTest::newRow("bad check first") << "bad check first"
                                     << "Check Sum Failed";
}

void TestSerial::exchange() {
    QFETCH(QString, how);
    QFETCH(QString, logged);
    PtyPeer peer(12);  // found as com12 in the port folder
    QVERIFY(peer.isReady());
    peer.setResponder(replying(how, "0000?:00"));
    DiagnosticCapture capture;
    QByteArray reply;
    QString error = "untouched";
    bool fault = true;
    QVERIFY(Transact(12, readMessage(255), ConnectorPlain, true, reply, error, fault));
    QVERIFY(!fault);
    QCOMPARE(error, QString("untouched"));
    QCOMPARE(reply, QByteArray("R\x10\xFF"
                               "0000?:00"
                               "0"));
    QCOMPARE(peer.received(), BuildFrame(readMessage(255)));  // nothing but the frame went out
    QCOMPARE(capture.lines.front().text, QString("0 >>>"));
    QCOMPARE(capture.lines.front().data, BuildFrame(readMessage(255)));
    QCOMPARE(capture.lines.front().kind, QString("St"));
    QVERIFY(std::any_of(capture.lines.begin(), capture.lines.end(),
                        [&](const CapturedLine& line) { return line.text.endsWith(logged); }));
}

void TestSerial::unansweredTableStepCountsAsDone() {
    PtyPeer peer;
    const QByteArray step = QByteArray("T\x12\x3c") + "00010002F";
    DiagnosticCapture capture;
    QByteArray reply;
    QString error;
    bool fault = true;
    QVERIFY(Transact(peer.port(), step, ConnectorPlain, false, reply, error, fault));
    QVERIFY(!fault);
    QCOMPARE(reply, step);  // the request itself, its "T" included
    QCOMPARE(peer.received(), BuildFrame("W" + step.mid(1)));
    QVERIFY(capture.lines.back().text.endsWith(" Write Table Time Out"));
}

void TestSerial::primedAdapterGetsTwoBlocksBeforeEveryRead() {
    PtyPeer peer;
    QByteArray reply;
    QString error;
    bool fault = false;
    QVERIFY(!Transact(peer.port(), readMessage(20), ConnectorPrimed, false, reply, error, fault));
    // The frame, then 20 read cycles each preceded by two 16-byte priming blocks.
    QCOMPARE(peer.received(), BuildFrame(readMessage(20)) + QByteArray(20 * 32, 'd'));
}

void TestSerial::refusesMalformedRequests() {
    PtyPeer peer;
    QByteArray reply;
    QString error;
    bool fault = false;
    QVERIFY(!Transact(peer.port(),
                      "R\x10\x14"
                      "3030303F",
                      ConnectorPlain, false, reply, error, fault));
    QVERIFY(error.contains("length"));
    QVERIFY(!fault);
    QVERIFY(!Transact(peer.port(),
                      "X\x10\x14"
                      "30303030F",
                      ConnectorPlain, false, reply, error, fault));
    QCOMPARE(error, QString("/Unknown RWC"));
    QVERIFY(fault);
    QTest::qWait(30);
    QCOMPARE(peer.received(), QByteArray());  // neither went out
}

void TestSerial::missingOrBusyPort() {
    PtyPeer peer(3);
    QFile::link(peer.portDir() + "/nowhere", peer.portDir() + "/com7");  // dangling: no device
    QByteArray reply;
    QString error;
    bool fault = false;
    QVERIFY(!Transact(7, readMessage(20), ConnectorPlain, false, reply, error, fault));
    QCOMPARE(error, QString("%"));
    QVERIFY(fault);
    PortHandle handle;
    QVERIFY(!OpenPort(31, handle, error));  // no built-in device either
    QCOMPARE(error, QString("%"));
    DiagnosticCapture capture;
    QCOMPARE(TestAdapter(7, AdapterTestMessage()).report, QString("FAIL KV705 %"));
    QCOMPARE(capture.lines.back().level, 2);
    QCOMPARE(capture.lines.back().tag, QString("FAIL KV705 %"));
    QCOMPARE(capture.lines.back().text, QString("KV ?"));

    const int holder = ::open(peer.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QCOMPARE(flock(holder, LOCK_EX | LOCK_NB), 0);
    QVERIFY(!OpenPort(3, handle, error));
    QCOMPARE(error, QString("/Port is use"));
    QVERIFY(!handle.isOpen());
    ::close(holder);
    QVERIFY(OpenPort(3, handle, error));
}

// No descriptor left open, and the port not left exclusive: otherwise every
// user but root would find it busy next time.
void TestSerial::portLeftAsFound() {
    PtyPeer peer;
    peer.setResponder(replying("whole"));
    QByteArray reply;
    QString error;
    bool fault = false;
    QVERIFY(Transact(peer.port(), readMessage(20), ConnectorPlain, false, reply, error, fault));
    const auto before = QDir("/proc/self/fd").count();
    for (int i = 0; i < 1000; ++i)
        QVERIFY(Transact(peer.port(), readMessage(20), ConnectorPlain, false, reply, error, fault));
    PortHandle handle;
    for (int i = 0; i < 100; ++i)
        QVERIFY(!OpenPort(29, handle, error));
    QCOMPARE(QDir("/proc/self/fd").count(), before);

    const int fd = ::open(peer.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    int exclusive = 1;
    QCOMPARE(ioctl(fd, TIOCGEXCL, &exclusive), 0);
    ::close(fd);
    QCOMPARE(exclusive, 0);
}

void TestSerial::adapterSelfTest_data() {
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("reply");
    QTest::newRow("sound: reply, output for about 100 ms") << 12 << true;
    QTest::newRow("silent") << 0 << false;
    QTest::newRow("output that never settles") << 40 << true;
    QTest::newRow("output without a reply") << 12 << false;
}

// How long the output lasts depends on the machine (bench_adapter prints it);
// the verdict must follow from the time the report states.
void TestSerial::adapterSelfTest() {
    QFETCH(int, blocks);
    QFETCH(bool, reply);
    PtyPeer peer;
    peer.setResponder(adapterOutput(blocks, reply));
    QCOMPARE(AdapterTestMessage(), readMessage(255));
    DiagnosticCapture capture;
    const AdapterTestOutcome outcome = TestAdapter(peer.port(), AdapterTestMessage());
    QCOMPARE(capture.lines.back().level, 2);
    QCOMPARE(capture.lines.back().text, outcome.report);
    QVERIFY(peer.received().startsWith(QByteArray(160, 'd') + BuildFrame(readMessage(255))));

    const QRegularExpressionMatch timed =
        QRegularExpression("(?:decay|!!! )(\\d+)").match(outcome.report);
    if (!timed.hasMatch()) {  // settled in time, nothing valid among the output
        QCOMPARE(outcome.report, QString("FAIL KV705 Reply not found ?"));
        QVERIFY(!reply);
        return;
    }
    const QString ms = timed.captured(1);
    const QString expected = ms.toInt() > 200  ? "FAIL KV705 decay" + ms + " > 200mS "
                             : ms.toInt() < 40 ? "FAIL KV705 decay" + ms + " < 40mS "
                                               : "PASS KV705 !!! " + ms + " mS ";
    QCOMPARE(outcome.report, expected);
    QCOMPARE(outcome.passed, reply && expected.startsWith("PASS"));
}

QTEST_GUILESS_MAIN(TestSerial)
#include "tst_serial.moc"
