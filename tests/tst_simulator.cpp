// The module simulator: seen through the program's own serial layer, and its
// pieces on their own (frame reader, model table, factory state, command line).
#include "model/codec.h"
#include "model/module_types.h"
#include "model/register_map.h"
#include "serial/transact.h"
#include "sim/sim_cli.h"
#include "sim/sim_frame.h"
#include "sim/sim_models.h"
#include "sim/simulator.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;
using namespace kv::KvSerialPort;
using namespace kv::sim;

namespace {
// Builds an unframed request body of command, bus ID, address, data and status. Transact is given
// this body, and scanner_data frames it itself.
QByteArray message(char command, int busId, int address, const QByteArray& data,
                   char status = 'F') {
    return QByteArray(1, command) + char(busId) + char(address) + data + status;
}

QByteArray readOf(int address, int busId = 16) {
    return message('R', busId, address, "30303030");
}

// Encodes the value with LongToWire. Exchange::value() decodes the eight characters that follow
// the command, bus ID and address in the reply.
QByteArray writeOf(int address, qint32 value) {
    return message('W', 16, address, LongToWire(value));
}

// A parse failure is ignored here; the serial defaults to 100001.
ModuleIdentity modelOf(const QString& text, qint32 serial = 100001) {
    ModuleIdentity identity;
    ParseModel(text, identity);
    identity.serial = serial;
    return identity;
}

RegMap mapOf(const ModuleIdentity& identity) {
    return RegMapFor(GetModMap(identity.typeCode));
}

// Exchange::error starts as this text, so a test can see that Transact left the error string
// untouched.
const QString untouched = QStringLiteral("untouched");

struct Exchange {
    bool ok = false;
    QByteArray reply;
    QString error = untouched;
    bool portFault = false;

    qint32 value() const { return WireToLong(reply.mid(3, 8)); }
};

// One simulator, published as its own COM port for the length of a test.
class Bench {
public:
    // Each Bench takes the next port number from a counter starting at 1, so benches in one run
    // get distinct ports. A start or publish failure is only logged as a warning.
    explicit Bench(const SimOptions& options) : sim(options), port(nextPort++) {
        QString error;
        if (!sim.start(error) || !sim.publishAsPort(port, error))
            qWarning() << error;
    }

    // Performs one request through the program's own Transact on this bench's port and records ok,
    // the reply, the error text and any port fault.
    Exchange transact(const QByteArray& text, qint16 connector = ConnectorPlain) {
        Exchange exchange;
        exchange.ok = Transact(port, text, connector, false, exchange.reply, exchange.error,
                               exchange.portFault);
        return exchange;
    }
    qint32 read(int address) { return transact(readOf(address)).value(); }

    Simulator sim;
    qint16 port;

private:
    static inline qint16 nextPort = 1;
};

SimOptions optionsFor(const QString& model) {
    SimOptions options;
    options.module = modelOf(model);
    return options;
}
}  // namespace

class TestSimulator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void everyFamilyIdentifiesAndStores_data();
    void everyFamilyIdentifiesAndStores();
    void silenceSchedules_data();
    void silenceSchedules();
    void droppedWriteStillTakesEffect();
    void corruptedCheckIsNeverAccepted();
    void primedAdapterAnswersOnlyAfterPriming();
    void portLinkLifecycle();

    void scanner_data();
    void scanner();
    void modelsAgreeWithProgram();
    void modelForms();
    void commandLine();

private:
    QTemporaryDir portDir_;
};

// Must be set before any Bench publishes a port link into the directory.
void TestSimulator::initTestCase() {
    QVERIFY(portDir_.isValid());
    qputenv("KV700_PORT_DIR", portDir_.path().toLocal8Bit());
}

void TestSimulator::everyFamilyIdentifiesAndStores_data() {
    QTest::addColumn<QString>("model");
    for (const char* model : {"KV714-20", "KV716-10", "KV720-20", "KV714-22", "KV718-10",
                              "KV716-23", "KV760-20", "KV718-1A", "KV718-2A"})
        QTest::newRow(model) << QString(model);
}

void TestSimulator::everyFamilyIdentifiesAndStores() {
    QFETCH(QString, model);
    SimOptions options = optionsFor(model);
    options.module.serial = 4711;
    Bench bench(options);
    const ModuleIdentity& module = options.module;
    const RegMap map = mapOf(module);

    // The program asks 255 before it knows the family, then the map's own address.
    QCOMPARE(bench.read(RegMap().Mod_Type), module.typeCode);
    QCOMPARE(bench.read(map.Mod_Type), module.typeCode);
    QCOMPARE(bench.read(map.Serial_No), 4711);
    if (map.TypInput >= 0)
        QCOMPARE(bench.read(map.TypInput), module.subType);
    QCOMPARE(ModelText(module.typeCode, qint16(module.subType)), model);

    // The write's reply echoes 'W' and the value written, and a later read returns it.
    const Exchange write = bench.transact(writeOf(map.Usr_Out1_F, 23456));
    QVERIFY(write.ok);
    QCOMPARE(write.reply[0], 'W');
    QCOMPARE(write.value(), 23456);
    QCOMPARE(bench.read(map.Usr_Out1_F), 23456);
}

void TestSimulator::silenceSchedules_data() {
    QTest::addColumn<int>("dropFrame");
    QTest::addColumn<int>("dropEvery");
    QTest::addColumn<int>("deadAfter");
    QTest::addColumn<QList<int>>("outcomes");
    // dropFrame numbers frames from 1, and dropEvery drops each nth frame, with 0 disabling both.
    // deadAfter answers that many frames and then goes silent, with -1 disabling it.
    const int A = SimLogEntry::Answered;
    const int D = SimLogEntry::Dropped;
    QTest::newRow("frame 2 dropped") << 2 << 0 << -1 << QList<int>{A, D, A};
    QTest::newRow("every third dropped") << 0 << 3 << -1 << QList<int>{A, A, D, A, A, D};
    QTest::newRow("dead after two") << 0 << 0 << 2 << QList<int>{A, A, SimLogEntry::Dead};
}

void TestSimulator::silenceSchedules() {
    QFETCH(int, dropFrame);
    QFETCH(int, dropEvery);
    QFETCH(int, deadAfter);
    QFETCH(QList<int>, outcomes);
    SimOptions options = optionsFor("KV716-22");
    options.faults.dropFrame = dropFrame;
    options.faults.dropEvery = dropEvery;
    options.faults.deadAfter = deadAfter;
    Bench bench(options);
    const int address = mapOf(bench.sim.module()).Serial_No;
    // Each exchange adds one log entry. A silent frame fails without a port fault and leaves the
    // error text untouched.
    for (const int outcome : outcomes) {
        const Exchange exchange = bench.transact(readOf(address));
        QCOMPARE(exchange.ok, outcome == SimLogEntry::Answered);
        QVERIFY(!exchange.portFault);
        if (!exchange.ok)
            QCOMPARE(exchange.error, untouched);  // a plain time-out carries no text
        QCOMPARE(int(bench.sim.log().back().outcome), outcome);
    }
    QCOMPARE(bench.sim.log().size(), size_t(outcomes.size()));
}

void TestSimulator::droppedWriteStillTakesEffect() {
    SimOptions options = optionsFor("KV718-1A");
    // The first frame, the write, gets no answer, yet the following read returns 777.
    options.faults.dropFrame = 1;
    Bench bench(options);
    const int address = mapOf(bench.sim.module()).Usr_Out1_Z;
    QVERIFY(!bench.transact(writeOf(address, 777)).ok);
    QCOMPARE(bench.read(address), 777);
}

void TestSimulator::corruptedCheckIsNeverAccepted() {
    SimOptions options = optionsFor("KV720-20");
    // Every reply is corrupted. The simulator logs the frame as Answered, yet Transact rejects the
    // reply. Clearing the faults restores good exchanges.
    options.faults.corruptEvery = 1;
    Bench bench(options);
    const int address = mapOf(bench.sim.module()).Serial_No;
    QVERIFY(!bench.transact(readOf(address)).ok);
    QCOMPARE(bench.sim.log().back().outcome, SimLogEntry::Answered);
    bench.sim.setFaults({});
    QVERIFY(bench.transact(readOf(address)).ok);
}

void TestSimulator::primedAdapterAnswersOnlyAfterPriming() {
    SimOptions options = optionsFor("KV720-20");
    options.adapter = 1;
    Bench bench(options);
    // With adapter 1, a plain connector gets no answer. The primed connector's read returns type
    // 4, the KV720-20's code.
    QVERIFY(!bench.transact(readOf(RegMap().Mod_Type), ConnectorPlain).ok);
    const Exchange primed = bench.transact(readOf(RegMap().Mod_Type), ConnectorPrimed);
    QVERIFY(primed.ok);
    QCOMPARE(primed.value(), 4);
}

// The port link points at the first simulator's slave device. A second simulator cannot publish on
// that port while the first is live, and the error names the link.
void TestSimulator::portLinkLifecycle() {
    Bench first(optionsFor("KV720-20"));
    const QString link = first.sim.portLinkPath();
    QCOMPARE(QFileInfo(link).symLinkTarget(), first.sim.slavePath());

    // A second simulator may not take a port that leads to a live device.
    Simulator second(optionsFor("KV714-22"));
    QString error;
    QVERIFY(second.start(error));
    QVERIFY(!second.publishAsPort(first.port, error));
    QVERIFY(error.contains(link));

    first.sim.stop();
    QVERIFY(!QFileInfo(link).isSymLink());
    // A link left dangling (a simulator that was killed) is taken over.
    QVERIFY(QFile::link(QStringLiteral("/nonexistent/pts/99"), link));
    QVERIFY2(second.publishAsPort(first.port, error), qPrintable(error));
    QCOMPARE(QFileInfo(link).symLinkTarget(), second.slavePath());
    QByteArray reply;
    bool portFault = false;
    QVERIFY(Transact(first.port, readOf(RegMap().Mod_Type), ConnectorPlain, false, reply, error,
                     portFault));
    QCOMPARE(WireToLong(reply.mid(3, 8)), 7);
}

void TestSimulator::scanner_data() {
    // Computes the check characters over the body with ETX included. A read makes a 16-byte frame,
    // so index 15 is its last check byte.
    const auto frameOf = [](const QByteArray& body) {
        return Stx + body + Etx + CheckCharacters(body + Etx);
    };
    const QByteArray good = frameOf(readOf(83));
    QByteArray badCheck = good;
    badCheck[15] = char(badCheck[15] ^ 1);
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("garbage");
    QTest::addColumn<int>("priming");
    QTest::newRow("clean frame") << good << 1 << 0 << 0;
    QTest::newRow("noise before") << QByteArray("abc") + good << 1 << 3 << 0;
    QTest::newRow("bad check then good") << badCheck + good << 1 << 16 << 0;
    QTest::newRow("truncated then whole") << good.left(9) + good << 1 << 9 << 0;
    QTest::newRow("priming blocks then frame")
        << QByteArray(32, PrimingByte) + good << 1 << 0 << 32;
    QTest::newRow("unknown command") << frameOf(message('X', 16, 83, "30303030")) << 0 << 16 << 0;
    QTest::newRow("request status not F")
        << frameOf(message('R', 16, 83, "30303030", '0')) << 0 << 16 << 0;
}

void TestSimulator::scanner() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, frames);
    QFETCH(int, garbage);
    QFETCH(int, priming);
    FrameScanner scanner;
    std::vector<FrameScanner::Event> events;
    scanner.feed(bytes, events);
    // Any event that is neither a frame nor garbage is counted as priming bytes.
    int counts[3] = {};  // frames, garbage bytes, priming bytes
    for (const FrameScanner::Event& event : events) {
        if (event.kind == FrameScanner::Event::Frame)
            ++counts[0];
        else
            counts[event.kind == FrameScanner::Event::Garbage ? 1 : 2] += int(event.bytes.size());
    }
    QCOMPARE(counts[0], frames);
    QCOMPARE(counts[1], garbage);
    QCOMPARE(counts[2], priming);
    QCOMPARE(scanner.pending(), 0);
}

void TestSimulator::modelsAgreeWithProgram() {
    const QStringList models = KnownModels().split(QStringLiteral(", "));
    QCOMPARE(models.size(), 17);
    for (const QString& model : models) {
        ModuleIdentity identity;
        QVERIFY2(ParseModel(model, identity), qPrintable(model));
        QCOMPARE(ModelText(identity.typeCode, qint16(identity.subType)), model);
        QCOMPARE(FamilyOfType(identity.typeCode), GetModMap(identity.typeCode));
        QCOMPARE(ModelName(identity.typeCode, identity.subType), model);
    }
    QCOMPARE(FamilyOfType(11), 0);
    QCOMPARE(GetModMap(11), int(UnknownModuleMap));
}

void TestSimulator::modelForms() {
    const auto parsed = [](const QString& text) {
        ModuleIdentity identity;
        return ParseModel(text, identity)
                   ? QStringLiteral("%1:%2").arg(identity.typeCode).arg(identity.subType)
                   : QStringLiteral("unknown");
    };
    QCOMPARE(parsed("kv718-1a"), "10:3");
    QCOMPARE(parsed("7:5"), "7:5");  // code and sub-type
    QCOMPARE(parsed("9"), "9:0");    // a code alone takes its first model
    QCOMPARE(parsed("5"), "5:1");    // a KV720 starts as a mV input
    QCOMPARE(parsed("KV999-20"), "unknown");
    QCOMPARE(parsed("300"), "unknown");
}

void TestSimulator::commandLine() {
    SimCommandLine command;
    QString error;
    QVERIFY2(ParseSimArguments({"kv700-sim"}, command, error), qPrintable(error));
    // By default the module is type 4, the KV720-20, on port 1. "2.3" becomes 515 (2 × 256 + 3).
    // The default swapped-in module's serial is one higher, 78.
    QCOMPARE(command.options.module.typeCode, 4);  // a KV720-20 on COM1 by default
    QCOMPARE(command.port, 1);
    QVERIFY2(ParseSimArguments({"kv700-sim", "--model", "KV718-1A", "--serial", "77", "--revision",
                                "2.3", "--port", "3"},
                               command, error),
             qPrintable(error));
    const ModuleIdentity& module = command.options.module;
    QCOMPARE(QList<int>({module.typeCode, module.subType, module.serial, module.revision}),
             QList<int>({10, 3, 77, 515}));
    QCOMPARE(command.port, 3);
    // The module swapped in by default differs only in its serial number.
    QCOMPARE(command.options.faults.swapTo.typeCode, 10);
    QCOMPARE(command.options.faults.swapTo.serial, 78);

    // The same command object is reused, and each bad argument list must fail with an error naming
    // the offending item.
    for (const auto& [arguments, message] :
         {std::pair<QStringList, QString>{{"--model", "KV999"}, "unknown model"},
          {{"--port", "0"}, "--port"},
          {{"COM3"}, "COM3"}}) {
        QVERIFY(!ParseSimArguments(QStringList{"kv700-sim"} + arguments, command, error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }
}

QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
