// The request engine against a scripted peer on a pseudo-terminal, one tick at a time.
#include "engine/message_log.h"
#include "engine/request_engine.h"
#include "model/register_map.h"
#include "tests/support/diagnostic_capture.h"
#include "tests/support/pty_peer.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kv;

namespace {
struct Recorder : CallbackReceiver {
    struct Call {
        QString kind;
        qint32 address;
        QString text;
        bool ok;
    };
    std::vector<Call> calls;
    std::function<void()> next;  // a driver queues its next request from the callback
    void cbGet(qint32 address, qint16) override {
        calls.push_back({"get", address, {}, true});
        if (next)
            next();
    }
    void cbSet(qint32 address, qint16, const QString& text, bool ok) override {
        calls.push_back({"set", address, text, ok});
    }
};

// Answers reads with a fixed value and writes with their echo, after dropping
// the first `drops` frames.
PeerResponder module(int drops, QByteArray value = "00000123") {
    auto seen = std::make_shared<int>(0);
    return [=](const QByteArray& frame) -> std::vector<PeerChunk> {
        if ((*seen)++ < drops)
            return {};
        const QByteArray data = frame[1] == 'R' ? value : frame.mid(4, 8);
        return {{0, PtyPeer::replyTo(frame, data)}};
    };
}

// The command letter, bus ID, address and data of each frame the peer received.
QList<QByteArray> framesSeen(const PtyPeer& peer) {
    QList<QByteArray> frames;
    const QByteArray bytes = peer.received();
    for (qsizetype at = bytes.indexOf('\x02'); at >= 0 && at + 16 <= bytes.size();
         at = bytes.indexOf('\x02', at + 16))
        frames << bytes.mid(at + 1, 11);
    return frames;
}
}  // namespace

class TestEngine : public QObject {
    Q_OBJECT
private slots:
    void init();
    void refusals();
    void retries_data();
    void retries();
    void writeQueuedFromCallbackThenDelayedRead();
    void writeDataFields_data();
    void writeDataFields();
    void undeliverable();
    void reserveSomeTime();
    void messageLogLimits();
    void statusLineHides();

private:
    std::unique_ptr<PtyPeer> peer_;
    std::unique_ptr<RequestEngine> engine_;
    Recorder recorder_;
};

void TestEngine::init() {
    peer_ = std::make_unique<PtyPeer>(4);
    QVERIFY(peer_->isReady());
    engine_ = std::make_unique<RequestEngine>();
    engine_->setPort(4);
    engine_->setConnected(true);
    engine_->setState(StateRun);
    recorder_.calls.clear();
    recorder_.next = nullptr;
    engine_->registerReceiver("MCT00001", &recorder_);
    SetRegMap(RegAdd, NoModuleMap);
}

void TestEngine::refusals() {
    DiagnosticCapture capture;
    QString error;
    QVERIFY(!engine_->R_CB(15, 16, "MCT00001", CallbackGet, error));
    QCOMPARE(StatusText(), QString("R_CB:Address < 16 not allowed"));
    QVERIFY(!engine_->R_CB(20, 15, "MCT00001", CallbackGet, error));
    QCOMPARE(error, QString("ID must be 16 or above"));
    QVERIFY(!engine_->W_DataOK(20, 16, "MCT00001", 1, {}, {}, {}, ValueLong, "X", error));
    QCOMPARE(StatusText(), QString("W_DataOK:X? Retry Control"));
    QVERIFY(engine_->R_CB(20, 18, "MCT00001", CallbackGet, error));  // odd bus IDs are table steps
    QVERIFY(!engine_->R_CB(21, 16, "MCT00001", CallbackGet, error));
    QCOMPARE(error, QString("Must be in run mode"));
    QVERIFY(!engine_->W_DelayCB(21, 5, ValueLong, "MCT00001", CallbackGet, error));
    QCOMPARE(engine_->state(), qint32(StateCallBackVal));
}

void TestEngine::retries_data() {
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("drops");
    QTest::newRow("read answered at the third attempt") << false << 2;
    QTest::newRow("read never answered") << false << 99;
    QTest::newRow("write never answered") << true << 99;  // a waiting writer must learn of it too
}

// Six attempts in all; whoever waits is called back once, and a request given
// up on asks for the disconnection.
void TestEngine::retries() {
    QFETCH(bool, write);
    QFETCH(int, drops);
    const int attempts = qMin(drops + 1, 6);
    const bool answered = drops < 6;
    peer_->setResponder(module(drops));
    QSignalSpy disconnects(engine_.get(), &RequestEngine::disconnectRequested);
    QString error;
    QVERIFY(write ? engine_->W_DataOK(20, 16, "MCT00001", 7, {}, {}, {}, ValueLong, "", error)
                  : engine_->R_CB(20, 16, "MCT00001", answered ? CallbackGet : CallbackSet, error));
    for (int tick = 0; tick < attempts; ++tick) {
        QCOMPARE(engine_->retryCount(), qint16(tick));
        QVERIFY(recorder_.calls.empty());
        QCOMPARE(disconnects.count(), 0);
        engine_->Communicate();
    }
    if (answered)
        engine_->Communicate();  // nothing pending: nothing more is sent or called
    QCOMPARE(peer_->framesReceived(), attempts);
    QCOMPARE(disconnects.count(), answered ? 0 : 1);
    QCOMPARE(recorder_.calls.size(), size_t(1));
    QCOMPARE(recorder_.calls[0].address, 20);
    QCOMPARE(recorder_.calls[0].kind, QString(answered ? "get" : "set"));
    if (answered) {
        QCOMPARE(engine_->retryCount(), qint16(0));
        QCOMPARE(engine_->state(), qint32(StateRun));
        return;
    }
    QVERIFY(recorder_.calls[0].text.startsWith("Too many retries:"));
    QVERIFY(!recorder_.calls[0].ok);
    QVERIFY(StatusText().endsWith(" !Fail! "));
}

// A driver queues a write with read-back from the callback of a read that
// needed a retry; the read half waits five ticks.
void TestEngine::writeQueuedFromCallbackThenDelayedRead() {
    recorder_.next = [this] {
        QString error;
        QVERIFY(engine_->W_DelayCB(30, 42, ValueLong, "MCT00001", CallbackGet, error));
        recorder_.next = nullptr;
    };
    peer_->setResponder(module(1, "00000042"));
    QString error;
    QVERIFY(engine_->R_CB(20, 16, "MCT00001", CallbackGet, error));
    for (int tick = 0; tick < 3; ++tick)  // dropped, answered, the write
        engine_->Communicate();
    QCOMPARE(peer_->framesReceived(), 3);
    for (int tick = 1; tick <= 5; ++tick) {
        engine_->Communicate();
        QCOMPARE(StatusText(), QString("Delay Read"));
        QCOMPARE(peer_->framesReceived(), 3);
        QCOMPARE(recorder_.calls.size(), size_t(1));
    }
    engine_->Communicate();
    QCOMPARE(recorder_.calls.size(), size_t(2));
    QCOMPARE(recorder_.calls[1].address, 30);
    QCOMPARE(engine_->delayCounter(), qint16(0));  // handed back to the live polling
    const QList<QByteArray> frames = framesSeen(*peer_);
    QCOMPARE(frames.size(), 4);
    QCOMPARE(frames.value(2), QByteArray("W\x10\x1E"
                                         "0000002:"));
    QCOMPARE(frames.value(3), QByteArray("R\x10\x1E"
                                         "30303030"));
}

void TestEngine::writeDataFields_data() {
    QTest::addColumn<qint16>("type");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("long") << qint16(ValueLong) << QVariantList{-2, 0, 0, 0}
                          << QByteArray("??????"
                                        "?>");
    QTest::newRow("long rounds half to even")
        << qint16(ValueLongToo) << QVariantList{2.5, 0, 0, 0} << QByteArray("00000002");
    QTest::newRow("single") << qint16(ValueSingle) << QVariantList{1.0, 0, 0, 0}
                            << QByteArray("3?800000");
    QTest::newRow("two words") << qint16(ValueTwoWords) << QVariantList{0x1234, 0xFFFF, 0, 0}
                               << QByteArray("1234????");
    QTest::newRow("four chars") << qint16(ValueFourChars) << QVariantList{"A", "b", " ", "x"}
                                << QByteArray("41622078");
    QTest::newRow("four bytes") << qint16(ValueFourBytes) << QVariantList{1, 255, 16, 0}
                                << QByteArray("01??1000");
}

void TestEngine::writeDataFields() {
    QFETCH(qint16, type);
    QFETCH(QVariantList, values);
    QFETCH(QByteArray, data);
    peer_->setResponder(module(0));
    QString error;
    QVERIFY(engine_->W_DataOK(40, 22, "MCT00001", values[0], values[1], values[2], values[3], type,
                              "T", error));
    engine_->Communicate();
    QCOMPARE(recorder_.calls.size(), size_t(1));
    QVERIFY(recorder_.calls[0].ok);
    // A table step travels as a write.
    QCOMPARE(framesSeen(*peer_).value(0), QByteArray("W\x16\x28") + data);
}

// A reply nobody waits for is reported; a port that is gone disconnects at once.
void TestEngine::undeliverable() {
    peer_->setResponder(module(0));
    QString error;
    QVERIFY(engine_->R_CB(20, 16, "MCT00099", CallbackGet, error));
    engine_->Communicate();
    QCOMPARE(StatusText(), QString("Missing CB form?"));
    QVERIFY(recorder_.calls.empty());

    QSignalSpy disconnects(engine_.get(), &RequestEngine::disconnectRequested);
    engine_->setPort(31);  // no such device
    QVERIFY(engine_->R_CB(20, 16, "MCT00001", CallbackGet, error));
    engine_->Communicate();
    QCOMPARE(disconnects.count(), 1);
    QCOMPARE(StatusText(), QString("Communicate:%"));
}

void TestEngine::reserveSomeTime() {
    QVERIFY(engine_->ReserveSomeTime());
    QVERIFY(!engine_->ReserveSomeTime());
    QCOMPARE(StatusText(), QString("Try Again Later ...!!"));
    engine_->setReserved(false);

    // A pending request that completes while the caller waits.
    peer_->setResponder(module(0));
    QTimer driver;
    connect(&driver, &QTimer::timeout, engine_.get(), &RequestEngine::Communicate);
    driver.start(10);
    QString error;
    QVERIFY(engine_->R_CB(20, 16, "MCT00001", CallbackGet, error));
    QVERIFY(engine_->ReserveSomeTime());
    QCOMPARE(recorder_.calls.size(), size_t(1));
    driver.stop();

    // One that never completes: refused after the wait.
    engine_->setReserved(false);
    QVERIFY(engine_->R_CB(20, 16, "MCT00001", CallbackGet, error));
    QVERIFY(!engine_->ReserveSomeTime());
    QVERIFY(!engine_->reserved());

    // A module of unknown type: the engine sends nothing, so the settings and
    // service windows must not be kept waiting.
    engine_->setState(StateUnknownModule);
    QVERIFY(engine_->ReserveSomeTime());
}

void TestEngine::messageLogLimits() {
    MessageLog log;
    SetDebugFlag(false);
    DebugMessage(DiagGeneral, "R_CB", "refused");
    QCOMPARE(log.status(), QString("R_CB:refused"));
    QVERIFY(log.text().isEmpty());  // no log without the debug flag

    SetDebugFlag(true);
    DebugMessage(DiagSend, "COM", "1.00 >", "R", "RV");
    QVERIFY(log.text().isEmpty());  // "Send" not ticked
    log.setOption(LogSend, true);
    log.setOption(LogSerialSteps, true);
    DebugMessage(DiagSend, "COM", "1.00 >", "R\x10", "RV");
    DebugMessage(DiagSerialStep, "COM", "0 >>>", {}, "St");
    QCOMPARE(log.text(), QString("COM:RV1.00 > 52 10\nCOMSt0 >>>\n"));

    log.clear();
    AddMessage(QString(LogLimit + 1, 'a'));
    AddMessage("tail");
    QCOMPARE(log.text().size(), LogLimit + 1 - LogDropped + 4);
    QVERIFY(log.text().endsWith("atail"));
    SetDebugFlag(false);
}

void TestEngine::statusLineHides() {
    MessageLog log;
    ShowStatus("hello");
    for (int tick = 1; tick < StatusVisibleTicks; ++tick)
        log.statusTick();
    QVERIFY(log.statusVisible());
    log.statusTick();
    QVERIFY(!log.statusVisible());
    ShowStatus("again");
    QVERIFY(log.statusVisible());
}

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
