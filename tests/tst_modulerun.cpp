// Programming and reading runs of a simulated KV720 through the whole stack:
// connection, identification, the run handling, the driver, the engine and
// the serial link.
#include "drivers/kv720_codes.h"
#include "drivers/kv720_driver.h"
#include "model/codec.h"
#include "model/linearisation.h"
#include "tests/support/driver_bench.h"
#include "tests/support/kv720_record.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kv;
using drvbench::Bench;
using drvbench::Frame;

Q_DECLARE_METATYPE(kv::SettingsSet)

namespace {

int addressOf(const char* name) {
    return drvbench::addressOf(name, Kv720Map);
}

// The record its window accepts, shown as 0..250 kPa, with a fast response.
SettingsSet milliVolts() {
    SettingsSet s = test::AcceptedKv720Record();
    s.Inp1EngFul = 250;
    s.Inp1EngUnt = "kPa ";
    s.Inp1Respon = 1;
    s.SetFileName("PUMP 3 INLET");
    return s;
}

// The millivolt record measuring another kind of input.
SettingsSet input(qint32 type, const char* unit, const char* shape, qint32 typeInUnit, float lo,
                  float hi) {
    SettingsSet s = milliVolts();
    s.Inp1RngTyp = type;
    s.Inp1MeUnit = unit;
    s.Inp1Shape = shape;
    s.Typ1InUnit = typeInUnit;
    s.Inp1mU_Zro = lo;
    s.Inp1mU_Ful = hi;
    return s;
}

sim::ModuleIdentity module(const char* model = "KV720-20", qint32 serial = 100001) {
    sim::ModuleIdentity identity;
    sim::ParseModel(model, identity);
    identity.serial = serial;
    return identity;
}

// A KV720 identified and idle. Its input gain G = CIN_F - CIN_Z counts over a
// range; the default 5680 keeps table C within its 16 bits.
struct Kv720Bench : Bench {
    explicit Kv720Bench(const sim::ModuleIdentity& identity = module(), qint32 cinF = 6880)
        : Bench(identity) {
        sim->setRegisterValue(addressOf("CIN_F"), cinF);
        identified = ready();
    }
    explicit Kv720Bench(const sim::SimFaults& faults) : Kv720Bench() { sim->setFaults(faults); }
    bool identified = false;
};

}  // namespace

class TestModuleRun : public QObject {
    Q_OBJECT
private slots:
    void programmedRegisters();
    void programThenReadBack_data();
    void programThenReadBack();

    void wrongModel();
    void secondRunRefusedThenInputOutOfRange();
    void droppedReplyIsRetried();
    void deadModuleEndsTheRun_data();
    void deadModuleEndsTheRun();
    void disconnectEndsTheRun();
    void swappedModuleIsNotProgrammed();
};

void TestModuleRun::programmedRegisters() {
    Kv720Bench bench(module(), 58000);  // G = 56800
    QVERIFY(bench.identified);
    QSignalSpy progress(&bench.run, &ModuleRun::progress);
    QVERIFY2(bench.program(Kv720Driver(), milliVolts()), qPrintable(bench.result));
    QCOMPARE(bench.result, QString("Programmed"));
    QVERIFY(!bench.connection.engine().reserved());
    // Progress runs from step 0 to the last step, never backwards.
    QList<int> steps;
    for (const QList<QVariant>& step : progress)
        steps << step.at(1).toInt();
    QVERIFY(std::is_sorted(steps.begin(), steps.end()));
    QCOMPARE(steps.first(), 0);
    QCOMPARE(steps.last(), progress.last().at(2).toInt());

    const sim::Simulator& sim = *bench.sim;
    auto single = [&](const char* name) {
        return WireToSingle(LongToWire(sim.registerValue(addressOf(name))));
    };
    QCOMPARE(sim.fileName(), QByteArray("PUMP 3 INLET        "));
    QCOMPARE(single("Eng_In_F"), 250.0f);
    QCOMPARE(single("Meas_Unit_F"), 20.0f);
    // Input 0-20 mV (range 4); zero at 0 mV is 200 counts with the offset bit, full 20/20 of G
    // above CIN_Z. Aux 1 mA: high current band, (1 - 0.8) / 9.2 of IS_ZS2..IS_FS2 (2100..61000).
    // Flags: offset bit 0, response bit 1, high band bit 5. Output 4-20 mA of the 0-20 mA range
    // between COUT_Z 3000 and COUT_F 59000.
    const std::pair<const char*, int> expected[] = {
        {"TypInput", 1},       {"Eng_Unit1", 'k'},    {"Eng_Unit4", ' '},    {"Buss_ID", 7},
        {"In_Rng1", 4},        {"in_ch", 3},          {"in_res", 1},         {"Type_In_Unit", 0x11},
        {"Usr_In1_Z", 200},    {"Usr_In1_F", 58000},  {"Orig_OS_PWM", 200},  {"Gain_Factor", 10000},
        {"Aux_C", 3380},       {"Flag_A", 0x23},      {"Orig_FlagA", 0x23},  {"Out_Rng1", 3},
        {"Usr_Out1_Z", 14200}, {"Usr_Out1_F", 59000}, {"Sig_Lmt1_Z", 14200}, {"Sig_Lmt1_F", 59000},
    };
    for (const auto& [name, value] : expected)
        QVERIFY2(sim.registerValue(addressOf(name)) == value, name);
    const std::vector<qint32> table = sim.table1();
    for (int i = 0; i <= Table1LastUsed; ++i)
        QCOMPARE(table[i], i * 100);
    QCOMPARE(table[101], TableChecksumOf(table.data(), Table1LastUsed));
}

void TestModuleRun::programThenReadBack_data() {
    QTest::addColumn<SettingsSet>("settings");
    SettingsSet s = input(Kv720Thermocouple, "°C", "Type K", Kv720TypeInUnit(0, 3), 0, 100);
    s.Inp1EngUnt = "°C  ";
    s.Inp1BurnOut = 1;
    s.Typ1InRes = 1;
    QTest::newRow("thermocouple") << s;
    s = input(Kv720Rtd3Wire, "°C", "pt100.", Kv720TypeInUnit(0, 0), 0, 100);
    s.Inp1EngUnt = "°C  ";
    s.RemoteCont = 1;
    s.UserLmtEna = 1;
    s.Out1SigLmZ = 5;
    s.Out1SigLmF = 19;
    QTest::newRow("RTD") << s;
    s = input(Kv720Potentiometer, "%Pot", "Table", Kv720TypeInUnit(0, 1), 10, 90);
    s.DirecrReve = 1;
    drvbench::curveTable(s);
    QTest::newRow("potentiometer table") << s;
    s = input(Kv720Resistance, "kohm", "Linear", Kv720TypeInUnit(1, 0), 0, 2);
    s.Out1RngTyp = 6;  // 0-5 V
    s.Out1EngZro = s.Out1SigLmZ = 1;
    s.Out1EngFul = s.Out1SigLmF = 5;
    QTest::newRow("resistance") << s;
}

void TestModuleRun::programThenReadBack() {
    QFETCH(SettingsSet, settings);
    Kv720Bench bench(module("KV720-20", 123456));
    QVERIFY(bench.identified);
    QVERIFY2(bench.program(Kv720Driver(), settings), qPrintable(bench.result));
    const SettingsSet sent = bench.run.settings();
    QSignalSpy status(&bench.run, &ModuleRun::statusChanged);
    QVERIFY2(bench.read(Kv720Driver(), {}), qPrintable(bench.result));
    QCOMPARE(bench.result, QString("KV720-20 Settings Read.."));
    QCOMPARE(status.first().at(0).toString(), QString("Read program from connected module . . ."));
    QCOMPARE(bench.run.warning(), QString());

    const SettingsSet& got = bench.run.settings();
    QCOMPARE(got.ModTypeSet, 4);
    QCOMPARE(got.SerialNumb, 123456);
    QCOMPARE(got.MinorTrim, 0);
    QVERIFY(drvbench::sameRecord(got, sent));
}

void TestModuleRun::wrongModel() {
    Kv720Bench bench(module("KV760-20"));
    QVERIFY(bench.identified);
    QVERIFY(!bench.program(Kv720Driver(), milliVolts()));
    QVERIFY(bench.finished);
    QCOMPARE(bench.result, QString("PROGRAM FAIL Module Type: KV760-20 is not KV720!"));
    QCOMPARE(bench.sent.size(), size_t(1));  // the module type, nothing written

    QVERIFY(!bench.read(Kv720Driver(), {}));
    QCOMPARE(bench.result, QString("Module Type - KV760-20 is not KV720! FAIL"));
    QVERIFY(!bench.connection.engine().reserved());
}

void TestModuleRun::secondRunRefusedThenInputOutOfRange() {
    Kv720Bench bench;
    QVERIFY(bench.identified);
    ModuleRun other(bench.connection, "MCT00002");
    const std::size_t from = bench.sim->log().size();
    QString error;
    QVERIFY(bench.run.startProgramming(Kv720Driver(), milliVolts(), error));
    QVERIFY(!bench.run.startReading(Kv720Driver(), {}, error));
    QCOMPARE(error, QString("Please try again !!"));
    QVERIFY(!other.startReading(Kv720Driver(), {}, error));
    QCOMPARE(error, QString("Please try again !!"));
    QVERIFY(bench.finish(from));
    QCOMPARE(bench.result, QString("Programmed"));

    SettingsSet settings = milliVolts();
    settings.Inp1mU_Zro = 300;
    settings.Inp1mU_Ful = 350;
    QVERIFY(!bench.program(Kv720Driver(), settings));
    QCOMPARE(bench.result, QString("PROGRAM FAIL BUSS ID: Maximum input 624mV and maximum offset "
                                   "is 50% of range.9"));
    // The run stops with the bus ID written: the range register keeps its 0-20 mV range.
    QCOMPARE(bench.sent.back(), (Frame{'R', 16, addressOf("Buss_ID")}));
    QCOMPARE(bench.sim->registerValue(addressOf("In_Rng1")), 4);
}

void TestModuleRun::droppedReplyIsRetried() {
    sim::SimFaults faults;
    faults.dropFrame = 11;  // the write of Eng_Unit2
    Kv720Bench bench(faults);
    QVERIFY(bench.identified);
    QVERIFY2(bench.program(Kv720Driver(), milliVolts()), qPrintable(bench.result));
    QCOMPARE(bench.dropped.size(), size_t(1));
    // The unanswered frame went out again, and its value arrived.
    const std::size_t at = bench.dropped[0];
    QCOMPARE(bench.sent[at], bench.sent[at + 1]);
    QCOMPARE(bench.sim->registerValue(addressOf("Eng_Unit2")), int('P'));
}

void TestModuleRun::deadModuleEndsTheRun_data() {
    QTest::addColumn<bool>("reading");
    QTest::addColumn<int>("deadAfter");
    QTest::newRow("programming") << false << 20;
    QTest::newRow("reading") << true << 10;
}

void TestModuleRun::deadModuleEndsTheRun() {
    QFETCH(bool, reading);
    QFETCH(int, deadAfter);
    sim::SimFaults faults;
    faults.deadAfter = deadAfter;
    Kv720Bench bench(faults);
    QVERIFY(bench.identified);
    QVERIFY(reading ? !bench.read(Kv720Driver(), {}) : !bench.program(Kv720Driver(), milliVolts()));
    QVERIFY(bench.finished);
    if (reading) {
        QVERIFY2(bench.result.endsWith(" - Too many retries: FAIL"), qPrintable(bench.result));
    } else {
        QVERIFY2(bench.result.startsWith("PROGRAM FAIL "), qPrintable(bench.result));
        QVERIFY2(bench.result.contains(": Too many retries:"), qPrintable(bench.result));
    }
    QVERIFY(!bench.connection.engine().reserved());
    QVERIFY(!bench.connection.engine().connected());
}

void TestModuleRun::disconnectEndsTheRun() {
    Kv720Bench bench;
    QVERIFY(bench.identified);
    // Closed from outside while a request is waiting: no callback ever comes.
    connect(&bench.run, &ModuleRun::progress, &bench.run, [&](const QString&, int step) {
        if (step == 5) {
            QString error;
            bench.connection.OpenCom(false, error);
        }
    });
    QVERIFY(!bench.program(Kv720Driver(), milliVolts()));
    QVERIFY(bench.finished);
    QVERIFY2(bench.result.endsWith(": COM closed"), qPrintable(bench.result));
    QVERIFY(!bench.connection.engine().reserved());
}

void TestModuleRun::swappedModuleIsNotProgrammed() {
    // Another KV720 takes over during the table transfer: every later request
    // succeeds on it, yet the run must not report the first one as programmed.
    sim::SimFaults faults;
    faults.swapAfter = 80;
    faults.swapTo = module("KV720-20", 100002);
    Kv720Bench bench(faults);
    QVERIFY(bench.identified);
    QVERIFY(!bench.program(Kv720Driver(), milliVolts()));
    QVERIFY(bench.finished);
    QCOMPARE(bench.result, QString("PROGRAM FAIL Serial number: Module changed"));
}

QTEST_GUILESS_MAIN(TestModuleRun)
#include "tst_modulerun.moc"
