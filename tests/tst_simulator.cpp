// The module simulator seen through the program's own serial layer.
#include "model/codec.h"
#include "model/module_types.h"
#include "model/register_map.h"
#include "serial/frame.h"
#include "serial/transact.h"
#include "sim/simulator.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;
using namespace kv::KvSerialPort;
using namespace kv::sim;

namespace {
QByteArray message(char command, int busId, int address, const QByteArray& data) {
    QByteArray text(1, command);
    text += char(busId);
    text += char(address);
    text += data;
    text += 'F';
    return text;
}

QByteArray readOf(int address, int busId = 16) {
    return message('R', busId, address, "30303030");
}

QByteArray writeOf(int address, qint32 value, int busId = 16) {
    return message('W', busId, address, LongToWire(value));
}

ModuleIdentity modelOf(const QString& text, qint32 serial = 100001) {
    ModuleIdentity identity;
    ParseModel(text, identity);
    identity.serial = serial;
    return identity;
}

RegMap mapOf(const ModuleIdentity& identity) {
    return RegMapFor(GetModMap(identity.typeCode));
}

const QString untouched = QStringLiteral("untouched");

struct Exchange {
    bool ok = false;
    QByteArray reply;
    QString error = untouched;
    bool portFault = false;

    QByteArray data() const { return reply.mid(3, 8); }
    qint32 value() const { return WireToLong(data()); }
};

// One simulator, published as its own COM port for the length of a test.
class Bench {
public:
    explicit Bench(const SimOptions& options = {}) : sim(options), port(nextPort++) {
        QString error;
        if (!sim.start(error) || !sim.publishAsPort(port, error))
            qWarning() << error;
    }

    Exchange transact(const QByteArray& text, qint16 connector = ConnectorPlain,
                      bool debug = false) {
        Exchange exchange;
        exchange.ok = Transact(port, text, connector, debug, exchange.reply, exchange.error,
                               exchange.portFault);
        return exchange;
    }
    qint32 read(int address, int busId = 16) { return transact(readOf(address, busId)).value(); }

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

QStringList allModels() {
    return {"KV714-20", "KV716-10", "KV720-20", "KV714-22", "KV718-10",
            "KV716-23", "KV760-20", "KV718-1A", "KV718-2A"};
}
}  // namespace

class TestSimulator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void everyFamilyIdentifiesAndStores_data();
    void everyFamilyIdentifiesAndStores();
    void minorTrimVerdicts_data();
    void minorTrimVerdicts();

    void silenceSchedules_data();
    void silenceSchedules();
    void droppedWriteStillTakesEffect();
    void corruptedCheckIsNeverAccepted();
    void swapIsSeenInNextModuleTypeRead();
    void primedAdapterAnswersOnlyAfterPriming();

    void portLinkLifecycle();

private:
    QTemporaryDir portDir_;
};

void TestSimulator::initTestCase() {
    QVERIFY(portDir_.isValid());
    qputenv("KV700_PORT_DIR", portDir_.path().toLocal8Bit());
}

void TestSimulator::everyFamilyIdentifiesAndStores_data() {
    QTest::addColumn<QString>("model");
    for (const QString& model : allModels())
        QTest::newRow(qPrintable(model)) << model;
}

void TestSimulator::everyFamilyIdentifiesAndStores() {
    QFETCH(QString, model);
    SimOptions options = optionsFor(model);
    options.module.serial = 4711;
    Bench bench(options);
    const RegMap map = mapOf(options.module);

    // The program asks 255 before it knows the family, then the map's own address.
    QCOMPARE(bench.read(RegMap().Mod_Type), options.module.typeCode);
    QCOMPARE(bench.read(map.Mod_Type), options.module.typeCode);
    QCOMPARE(bench.read(map.Serial_No), 4711);
    if (map.TypInput >= 0)
        QCOMPARE(bench.read(map.TypInput), options.module.subType);
    QCOMPARE(ModelText(options.module.typeCode, qint16(options.module.subType)), model);

    const Exchange write = bench.transact(writeOf(map.Usr_Out1_F, 23456));
    QVERIFY(write.ok);
    QCOMPARE(write.reply[0], 'W');
    QCOMPARE(write.value(), 23456);
    QCOMPARE(bench.read(map.Usr_Out1_F), 23456);
    QCOMPARE(bench.sim.registerValue(map.Usr_Out1_F), 23456);
}

void TestSimulator::minorTrimVerdicts_data() {
    QTest::addColumn<int>("reading");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("forced");  // -1: the module's own verdict
    QTest::addColumn<int>("verdict");
    QTest::newRow("zero outside window") << 3000 << 10 << -1 << 200;
    QTest::newRow("span outside window") << 5000 << 100 << -1 << 200;
    QTest::newRow("forced out of range") << 0 << 10 << 200 << 200;
    QTest::newRow("unknown code") << 0 << 55 << -1 << 1;
}

void TestSimulator::minorTrimVerdicts() {
    QFETCH(int, reading);
    QFETCH(int, code);
    QFETCH(int, forced);
    QFETCH(int, verdict);
    SimOptions options = optionsFor("KV720-20");
    options.heldReading = reading;
    if (forced >= 0)
        options.trimVerdict = forced;
    Bench bench(options);
    const RegMap map = mapOf(bench.sim.module());
    const qint32 zero = bench.read(map.Usr_In1_Z);
    const qint32 span = bench.read(map.Usr_In1_F) - zero;
    const qint32 gain = bench.read(map.Gain_Factor);

    QVERIFY(bench.transact(writeOf(map.Minor_Cal, code)).ok);
    QCOMPARE(bench.read(map.Minor_Cal), verdict);

    const bool done = verdict == 0;
    const qint32 zeroAfter = bench.read(map.Usr_In1_Z);
    const qint32 gainAfter = bench.read(map.Gain_Factor);
    if (done && code == 10) {
        QCOMPARE(zeroAfter, zero + qint32(std::lround(double(reading) * span / 10000)));
    } else {
        QCOMPARE(zeroAfter, zero);
    }
    if (done && code == 100) {
        QCOMPARE(gainAfter, qint32(std::lround(10000.0 * gain / reading)));
    } else {
        QCOMPARE(gainAfter, gain);
    }
}

void TestSimulator::silenceSchedules_data() {
    QTest::addColumn<int>("dropFrame");
    QTest::addColumn<int>("dropEvery");
    QTest::addColumn<int>("deadAfter");
    QTest::addColumn<QList<int>>("outcomes");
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
    options.faults.dropFrame = 1;
    Bench bench(options);
    const int address = mapOf(bench.sim.module()).Usr_Out1_Z;
    QVERIFY(!bench.transact(writeOf(address, 777)).ok);
    QCOMPARE(bench.read(address), 777);
}

void TestSimulator::corruptedCheckIsNeverAccepted() {
    SimOptions options = optionsFor("KV720-20");
    options.faults.corruptEvery = 1;
    Bench bench(options);
    const int address = mapOf(bench.sim.module()).Serial_No;
    QVERIFY(!bench.transact(readOf(address)).ok);
    QCOMPARE(bench.sim.log().back().outcome, SimLogEntry::Answered);

    bench.sim.setFaults({});
    QVERIFY(bench.transact(readOf(address)).ok);
}

void TestSimulator::swapIsSeenInNextModuleTypeRead() {
    SimOptions options = optionsFor("KV720-20");
    options.faults.swapAfter = 1;
    options.faults.swapTo = modelOf("KV718-1A", 555);
    Bench bench(options);
    const RegMap before = mapOf(options.module);
    const RegMap after = mapOf(options.faults.swapTo);

    QCOMPARE(bench.read(before.Mod_Type), 4);
    QCOMPARE(bench.read(RegMap().Mod_Type), 10);
    QCOMPARE(bench.read(after.Mod_Type), 10);
    QCOMPARE(bench.read(after.Serial_No), 555);
    QCOMPARE(bench.read(after.TypInput), 3);
}

void TestSimulator::primedAdapterAnswersOnlyAfterPriming() {
    SimOptions options = optionsFor("KV720-20");
    options.adapter = 1;
    Bench bench(options);
    QVERIFY(!bench.transact(readOf(RegMap().Mod_Type), ConnectorPlain).ok);
    const Exchange primed = bench.transact(readOf(RegMap().Mod_Type), ConnectorPrimed);
    QVERIFY(primed.ok);
    QCOMPARE(primed.value(), 4);
}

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

QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
