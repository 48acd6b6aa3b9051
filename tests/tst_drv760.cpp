#include "drivers/kv760_driver.h"
#include "drivers/kv760_input.h"
#include "tests/support/driver_bench.h"

#include <QtTest>

using namespace kv;

namespace {

// The excitation calibration a KV760 reports at identification.
RegMap factory() {
    RegMap values;
    values.IS_ZS1 = 1800;
    values.IS_FS1 = 61000;
    values.VS_ZS1 = 1700;
    values.VS_FS1 = 60500;
    return values;
}

// Sets the options from a mask: response, remote, reverse, limits, track.
void setOptions(SettingsSet& s, int options) {
    s.Inp1Respon = options & 1;
    s.RemoteCont = (options >> 1) & 1;
    s.DirecrReve = (options >> 2) & 1;
    s.UserLmtEna = (options >> 3) & 1;
    s.TrigMode = (options >> 4) & 1;
}

constexpr int Kv760Type = 9;

// A record as the KV760 window would hand it over.
SettingsSet kv760Record() {
    SettingsSet s;
    s.ModTypeSet = Kv760Type;
    s.BussIdenti = 5;
    s.SetFileName(QStringLiteral("PUMP 7 SPEED"));
    s.Inp1RngTyp = 3;
    s.Inp1MeUnit = QStringLiteral("Hz");
    s.Inp1Shape = QStringLiteral("Linear");
    s.Inp1mU_Zro = 10;
    s.Inp1mU_Ful = 1000;
    s.Inp1EngZro = 0;
    s.Inp1EngFul = 3000;
    s.Inp1EngUnt = QStringLiteral("rpm ");
    s.TrigLevel = 2.4f;
    s.TrigMode = 1;
    s.AuxImA = 8;
    s.AuxVmA = 12;
    s.Out1RngTyp = 3;  // 0-20 mA
    s.Out1EngZro = 4;
    s.Out1EngFul = 20;
    s.Out1SigLmZ = 3.8f;
    s.Out1SigLmF = 20.5f;
    drvbench::curveTable(s);
    return s;
}

SettingsSet record(qint32 sensor, float level) {
    SettingsSet s = kv760Record();
    s.Inp1RngTyp = sensor;
    s.TrigLevel = level;
    return s;
}

}  // namespace

class TestDrv760 : public QObject {
    Q_OBJECT
private slots:
    void typeAndUnit_data();
    void typeAndUnit();
    void flagWord_data();
    void flagWord();
    void excitationCounts_data();
    void excitationCounts();

    void programThenReadGivesTheRecord_data();
    void programThenReadGivesTheRecord();
    void refusedRecordsAndReadWarnings();
};

void TestDrv760::typeAndUnit_data() {
    QTest::addColumn<int>("sensor");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("typeInUnit");
    QTest::addColumn<float>("lowHz");
    QTest::addColumn<float>("highHz");
    QTest::addColumn<QString>("refusal");
    // clang-format off
    QTest::newRow("type 3 Hz linear") << 3 << "Hz" << "Linear" << 0x30 << 10.0f << 250.0f << "";
    QTest::newRow("type 1 kHz") << 1 << "kHz" << "Linear" << 0x90 << 10000.0f << 250000.0f << "";
    QTest::newRow("type 6 table") << 6 << "Hz" << "Table" << 0x61 << 10.0f << 250.0f << "";
    QTest::newRow("type 7 kHz table") << 7 << "kHz" << "Table" << 0xF1 << 10000.0f << 250000.0f << "";
    QTest::newRow("MHz") << 1 << "MHz" << "Linear" << 0 << 0.f << 0.f << "Input Unit ? :MHz";
    QTest::newRow("shape") << 1 << "Hz" << "Curve" << 0 << 0.f << 0.f << "Input Shape ? :Curve";
    QTest::newRow("sensor 8") << 8 << "Hz" << "Linear" << 0 << 0.f << 0.f << "Input ? Sensor ? :8";
    // clang-format on
}

void TestDrv760::typeAndUnit() {
    QFETCH(int, sensor);
    SettingsSet s = record(sensor, 5);
    QFETCH(QString, unit);
    QFETCH(QString, shape);
    QFETCH(QString, refusal);
    s.Inp1MeUnit = unit;
    s.Inp1Shape = shape;
    s.Inp1mU_Zro = 10;
    s.Inp1mU_Ful = 250;
    KV760Input input;
    input.trigLevel = -5;
    QString message;
    QCOMPARE(KV760StartValues(s, factory(), input, message), refusal.isEmpty());
    QCOMPARE(message, refusal);
    if (!refusal.isEmpty()) {
        QCOMPARE(input.trigLevel, -5);  // a refused record leaves the values as they were
        return;
    }
    QTEST(int(input.typeInUnit), "typeInUnit");
    QTEST(input.lowHz, "lowHz");
    QTEST(input.highHz, "highHz");
}

void TestDrv760::flagWord_data() {
    QTest::addColumn<int>("sensor");
    QTest::addColumn<float>("level");
    QTest::addColumn<int>("loading");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("count");  // of the trigger level; -1 when not checked
    // clang-format off
    QTest::newRow("0.2 V is sensitive") << 1 << 0.2f << 0 << 0 << 0x03 << 19860;
    QTest::newRow("0.3 V middle") << 1 << 0.3f << 0 << 0 << 0x01 << 14895;
    QTest::newRow("5.5 V") << 2 << 5.5f << 0 << 0 << 0x04 << 54615;
    // Type 7 divides its input: 50 V is 0.34 V at the comparator, 5 V is sensitive.
    QTest::newRow("HI 50 V") << 7 << 50.0f << 0 << 0 << 0x05 << 16881;
    QTest::newRow("HI 250 V") << 7 << 250.0f << 0 << 0 << 0x04 << 16881;
    QTest::newRow("HI 5 V") << 7 << 5.0f << 0 << 0 << 0x07 << -1;
    QTest::newRow("NPN") << 1 << 5.0f << 1 << 0 << 0x00 << -1;
    QTest::newRow("inductive, no load") << 5 << 5.0f << 0 << 0 << 0x00 << -1;
    QTest::newRow("inductive, loaded") << 5 << 5.0f << 1 << 0 << 0x04 << -1;
    QTest::newRow("response") << 1 << 5.0f << 0 << 0x01 << 0x08 << -1;
    QTest::newRow("remote, reverse, limits, track") << 1 << 5.0f << 0 << 0x1E << 0xF0 << -1;
    // clang-format on
}

void TestDrv760::flagWord() {
    QFETCH(int, sensor);
    QFETCH(float, level);
    QFETCH(int, loading);
    QFETCH(int, options);
    QFETCH(int, count);
    SettingsSet s = record(sensor, level);
    s.Typ1InRes = loading;
    setOptions(s, options);
    KV760Input input;
    QString message;
    QVERIFY2(KV760StartValues(s, factory(), input, message), qPrintable(message));
    QTEST(int(quint16(input.flagA)), "flags");
    if (count >= 0)
        QCOMPARE(input.trigLevel, count);
}

void TestDrv760::excitationCounts_data() {
    QTest::addColumn<float>("current");
    QTest::addColumn<float>("voltage");
    QTest::addColumn<int>("currentCount");
    QTest::addColumn<int>("voltageCount");
    // Counts are rounded after adding a half, an exact half going to the even neighbour.
    QTest::newRow("full scale") << 20.0f << 15.0f << 61000 << 60500;
    QTest::newRow("low end") << 0.5f << 1.0f << 2697 << 5066;
    QTest::newRow("inside") << 4.0f << 12.0f << 13162 << 48622;
}

void TestDrv760::excitationCounts() {
    SettingsSet s = record(1, 5);
    QFETCH(float, current);
    QFETCH(float, voltage);
    s.AuxImA = current;
    s.AuxVmA = voltage;
    KV760Input input;
    QString message;
    QVERIFY(KV760StartValues(s, factory(), input, message));
    QTEST(input.auxCurrent, "currentCount");
    QTEST(input.auxVoltage, "voltageCount");
}

void TestDrv760::programThenReadGivesTheRecord_data() {
    QTest::addColumn<int>("sensor");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<float>("level");  // one in each band
    QTest::addColumn<int>("loading");
    QTest::addColumn<int>("options");
    // clang-format off
    QTest::newRow("NAMUR Hz, track") << 3 << "Hz" << "Linear" << 2.4f << 0 << 0x10;
    QTest::newRow("NPN kHz table, all options") << 1 << "kHz" << "Table" << 0.3f << 0 << 0x1F;
    QTest::newRow("inductive loaded, remote, limits") << 5 << "kHz" << "Table" << 0.15f << 1 << 0x0A;
    // clang-format on
}

void TestDrv760::programThenReadGivesTheRecord() {
    QFETCH(int, sensor);
    QFETCH(QString, unit);
    QFETCH(QString, shape);
    QFETCH(float, level);
    QFETCH(int, loading);
    QFETCH(int, options);
    drvbench::Bench bench(Kv760Type, 1);
    QVERIFY(bench.ready());
    SettingsSet s = kv760Record();
    s.Inp1RngTyp = sensor;
    s.Typ1InRes = loading;
    s.Inp1MeUnit = unit;
    s.Inp1Shape = shape;
    s.TrigLevel = level;
    s.Inp1mU_Zro = 0.5f;
    s.Inp1mU_Ful = 2.25f;
    s.AuxImA = 4.2f;
    s.AuxVmA = 12.35f;
    setOptions(s, options);
    QVERIFY2(bench.program(Kv760Driver(), s), qPrintable(bench.result));
    QCOMPARE(bench.result, QString("Programmed"));
    // The programming flag is raised first and cleared at the end.
    const RegMap map = RegMapFor(Kv760Map);
    QCOMPARE(bench.sent.at(1), (drvbench::Frame{'W', 16, map.Flag_C}));
    QCOMPARE(bench.sim->registerValue(map.Flag_C), 0);

    QVERIFY2(bench.read(Kv760Driver(), SettingsSet()), qPrintable(bench.result));
    QCOMPARE(bench.result, QString("KV760-10 Settings Read.."));
    QCOMPARE(bench.run.warning(), QString());

    const SettingsSet& back = bench.run.settings();
    QCOMPARE(back.ModTypeSet, Kv760Type);
    QCOMPARE(back.Out1EngUnt, QString("mA"));
    QVERIFY(drvbench::sameRecord(back, s));
}

void TestDrv760::refusedRecordsAndReadWarnings() {
    drvbench::Bench bench(Kv760Type, 0);
    const RegMap map = RegMapFor(Kv760Map);
    // A voltage source without its factory calibration, as identification finds it.
    bench.sim->setRegisterValue(map.VS_FS1, bench.sim->registerValue(map.VS_ZS1));
    QVERIFY(bench.ready());
    SettingsSet s = kv760Record();
    s.Inp1RngTyp = 8;
    QVERIFY(!bench.program(Kv760Driver(), s));
    QCOMPARE(bench.result, QString("PROGRAM FAIL Module Type: Input ? Sensor ? :8"));
    QCOMPARE(bench.sent.size(), size_t(1));  // nothing written
    QCOMPARE(bench.sent[0].command, 'R');

    s = kv760Record();
    s.Out1EngFul = 30;  // 0-20 mA allows 21
    QVERIFY(!bench.program(Kv760Driver(), s));
    QCOMPARE(bench.result, QString("PROGRAM FAIL Aux V calculated: UsrCalRangeSet: Max > 21"));
    // The run stops after the excitation: the output range is never written.
    QCOMPARE(bench.sent.back(), (drvbench::Frame{'R', 16, map.Aux_V}));

    bench.sim->setRegisterValue(map.Out_Rng1, 17);
    QVERIFY2(bench.read(Kv760Driver(), kv760Record()), qPrintable(bench.result));
    QCOMPARE(bench.run.warning(), QString("kv760AuxRead failed , Invalid Output 1 Range, "));
    QCOMPARE(bench.run.settings().Out1RngTyp, 17);
    QCOMPARE(bench.run.settings().Out1EngFul, 0.0f);
}

QTEST_GUILESS_MAIN(TestDrv760)
#include "tst_drv760.moc"
