// Connecting, identifying and watching a module, against the simulator.
#include "model/module_ranges.h"
#include "model/module_types.h"
#include "tests/support/driver_bench.h"

#include <QSignalSpy>

using namespace kv;
using drvbench::Bench;
using kv::sim::ModuleIdentity;

namespace {

ModuleIdentity identity(int typeCode, int subType, qint32 serial = 200123) {
    ModuleIdentity id;
    id.typeCode = typeCode;
    id.subType = subType;
    id.serial = serial;
    return id;
}

bool reachRunMode(Bench& bench) {
    return bench.tickUntil([] { return StatusText() == QLatin1String("Run Mode"); });
}

// True when `ticks` more ticks send no frame.
bool staysQuiet(Bench& bench, int ticks) {
    const int frames = bench.sim->frameCount();
    for (int i = 0; i < ticks; ++i)
        bench.connection.tick();
    return bench.sim->frameCount() == frames;
}

}  // namespace

class TestIdentification : public QObject {
    Q_OBJECT
private slots:
    void identifiesEveryFamily_data();
    void identifiesEveryFamily();
    void swappedModuleIsIdentifiedAgain();
    void unknownTypeStopsIdentification();
    void suspendedPollingLeavesTheRemoteWrite();
    void missingPortDisconnects();
};

void TestIdentification::identifiesEveryFamily_data() {
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<int>("subType");
    QTest::addColumn<int>("map");
    // Each row is named by the model text the module must be shown as.
    QTest::newRow("KV714-20") << 1 << 0 << 1;
    QTest::newRow("KV716-20") << 3 << 0 << 2;
    QTest::newRow("KV720-20") << 4 << 1 << 3;
    QTest::newRow("KV714-22") << 7 << 0 << 4;
    QTest::newRow("KV716-22") << 8 << 0 << 5;
    QTest::newRow("KV760-20") << 9 << 0 << 6;
    QTest::newRow("KV718-1A") << 10 << 3 << 7;
}

void TestIdentification::identifiesEveryFamily() {
    QFETCH(int, typeCode);
    QFETCH(int, subType);
    QFETCH(int, map);
    Bench bench(identity(typeCode, subType));
    QSignalSpy runMode(&bench.connection, &ModuleConnection::runMode);
    QVERIFY(reachRunMode(bench));
    QCOMPARE(runMode.count(), 1);
    QCOMPARE(ModuleMap, map);
    QCOMPARE(RegVal.Serial_No, 200123);
    // The sub-type was read too.
    QCOMPARE(ModelText(RegVal.Mod_Type, RegVal.TypInput), QString(QTest::currentDataTag()));
    QCOMPARE(bench.connection.engine().state(), qint32(StateRun));

    // The range tables carry the module's own counts, read from its range registers.
    // The KV720 reads no calibration values; every other family does.
    const std::vector<sim::SimLogEntry> log = bench.sim->log();
    QCOMPARE(std::any_of(log.begin(), log.end(),
                         [](const sim::SimLogEntry& e) { return e.busId == PhaseCalibration; }),
             map != 3);
    if (map == 3)
        return;
    bool rangeSeen = false;
    for (int reg = RegAdd.Rng_First; reg <= RegAdd.Rng_Last; ++reg) {
        const RangeRegister info = GetRangeInfo(reg, map);
        if (info.channel == 0)
            continue;
        const RangeDescriptor& entry = ProgramRangeTable(info.channel)[info.range];
        QCOMPARE(info.oddHalf ? entry.countMax : entry.countMin, bench.sim->registerValue(reg));
        rangeSeen = true;
    }
    QVERIFY(rangeSeen);
}

void TestIdentification::swappedModuleIsIdentifiedAgain() {
    Bench bench(identity(4, 1, 300001));
    QVERIFY(reachRunMode(bench));
    QCOMPARE(ModuleMap, 3);
    QSignalSpy swapped(&bench.connection, &ModuleConnection::moduleControlsChanged);
    bench.sim->swapModule(identity(9, 0, 300002));
    // Within one polling cycle the change is noticed and the new module identified.
    QVERIFY(bench.tickUntil([&] { return ModuleMap == 6 && StatusText() == "Run Mode"; }));
    QVERIFY(swapped.count() >= 1);
    QCOMPARE(RegVal.Serial_No, 300002);
}

void TestIdentification::unknownTypeStopsIdentification() {
    Bench bench(identity(42, 0));
    QVERIFY(
        bench.tickUntil([&] { return bench.connection.engine().state() == StateUnknownModule; }));
    QCOMPARE(StatusText(), QString("Debug module"));
    QCOMPARE(ModuleMap, int(UnknownModuleMap));
    QVERIFY(staysQuiet(bench, 50));  // nothing more is sent
}

void TestIdentification::suspendedPollingLeavesTheRemoteWrite() {
    Bench bench(identity(4, 1));
    QVERIFY(reachRunMode(bench));
    QVERIFY(!staysQuiet(bench, 100));  // polling runs
    bench.connection.setPollingSuspended(true);
    bench.connection.tick();  // a poll already queued still completes
    QVERIFY(staysQuiet(bench, 200));
    // A remote write's read-back is no failure.
    QString error;
    QVERIFY(bench.connection.engine().W_DelayCB(RegAdd.Remote1, 5000, ValueLong, "hub", CallbackHub,
                                                error));
    QVERIFY(bench.tickUntil([&] { return bench.connection.engine().state() == StateRun; }));
    QCOMPARE(RegVal.Remote1, 5000);
    QVERIFY2(!StatusText().startsWith("Hub.cbGet"), qPrintable(StatusText()));
}

void TestIdentification::missingPortDisconnects() {
    QTemporaryDir empty;
    qputenv("KV700_PORT_DIR", empty.path().toLocal8Bit());
    ModuleConnection connection;
    connection.engine().setPort(drvbench::Port);
    QString error;
    QVERIFY(connection.OpenCom(true, error));
    for (int i = 0; i < 5 && connection.engine().connected(); ++i)
        connection.tick();
    QVERIFY(!connection.engine().connected());
    QCOMPARE(connection.engine().state(), qint32(StateClosed));
    QVERIFY2(StatusText().startsWith("Communicate:%"), qPrintable(StatusText()));
}

QTEST_GUILESS_MAIN(TestIdentification)
#include "tst_identification.moc"
