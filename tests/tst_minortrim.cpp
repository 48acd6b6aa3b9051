// The minor trim of a simulated KV720 through the engine and the serial link:
// the module's verdicts, the registers read back after a done trim, the one
// refresh of the opening window, and the refusal while the engine is held.
#include "calibration/minor_trim.h"
#include "sim/sim_models.h"
#include "tests/support/driver_bench.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kv;

namespace {

const QString Caller = QStringLiteral("MCT00007");

sim::ModuleIdentity Kv720() {
    sim::ModuleIdentity identity;
    sim::ParseModel("KV720-20", identity);
    return identity;
}

}  // namespace

class TestMinorTrim : public QObject {
    Q_OBJECT
private slots:
    void verdicts_data();
    void verdicts();
    void refusedWhileAnotherWindowHoldsTheEngine();
};

void TestMinorTrim::verdicts_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("reading");  // Input_Reading held at, 0.01 % of span
    QTest::addColumn<int>("forced");   // verdict the module is made to give, -1 none
    QTest::addColumn<QString>("message");
    QTest::newRow("zero done") << int(TrimZeroButton) << 230 << -1 << "Zero has been trimed";
    QTest::newRow("span done") << int(TrimSpanButton) << 9800 << -1 << "Span has been trimed";
    QTest::newRow("span out of range")
        << int(TrimSpanButton) << 5000 << -1 << "Out of minor trim range";
    QTest::newRow("verdict 5") << int(TrimZeroButton) << 0 << 5 << "?? Try again ! 5";
}

void TestMinorTrim::verdicts() {
    QFETCH(int, button);
    QFETCH(int, reading);
    QFETCH(int, forced);
    QFETCH(QString, message);
    drvbench::Bench bench(Kv720());
    bench.sim->holdReading(reading);
    if (forced >= 0)
        bench.sim->setTrimVerdict(forced);
    QVERIFY(bench.ready());
    MinorTrim trim(bench.connection, Caller);
    QSignalSpy messages(&trim, &MinorTrim::message);
    QSignalSpy refreshes(&trim, &MinorTrim::checkMinorTrim);
    QSignalSpy busy(&trim, &MinorTrim::busyChanged);
    const std::size_t from = bench.sim->log().size();
    const qint32 gainBefore = bench.sim->registerValue(RegAdd.Gain_Factor);

    QObject::connect(&trim, &MinorTrim::finished, [&] { bench.finished = true; });

    QVERIFY(trim.start(button));
    QVERIFY(bench.finish(from));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), message);
    QVERIFY(!bench.connection.engine().reserved());
    QCOMPARE(busy.size(), 2);
    QCOMPARE(busy.last().first().toBool(), false);

    const bool done = message.endsWith(QLatin1String("trimed"));
    // The trim code written and read back, then, after a done trim, the five read-backs in order.
    std::vector<drvbench::Frame> expected = {{'W', 16, RegAdd.Minor_Cal},
                                             {'R', 16, RegAdd.Minor_Cal}};
    if (done)
        for (const char* name : {"Orig_OS_PWM", "Usr_In1_Z", "Orig_FlagA", "Flag_A", "Gain_Factor"})
            expected.push_back({'R', 16, drvbench::addressOf(name, Kv720Map)});
    QVERIFY(bench.sent == expected);
    QCOMPARE(bench.sim->registerValue(RegAdd.Minor_Cal), forced >= 0 ? forced : done ? 0 : 200);
    QCOMPARE(refreshes.size(), done ? 1 : 0);
    if (!done)
        return;
    QCOMPARE(refreshes.first().first().toString(), Caller);
    // The settings window refreshes from what the module holds after the trim.
    QCOMPARE(RegVal.Usr_In1_Z, bench.sim->registerValue(RegAdd.Usr_In1_Z));
    QCOMPARE(RegVal.Gain_Factor, bench.sim->registerValue(RegAdd.Gain_Factor));
    QCOMPARE(RegVal.Gain_Factor != gainBefore, button == TrimSpanButton);
}

void TestMinorTrim::refusedWhileAnotherWindowHoldsTheEngine() {
    drvbench::Bench bench(Kv720());
    QVERIFY(bench.ready());
    MinorTrim trim(bench.connection, Caller);
    QSignalSpy messages(&trim, &MinorTrim::message);
    bench.connection.engine().setReserved(true);  // as a settings window's run does
    const int frames = bench.sim->frameCount();

    QVERIFY(!trim.start(TrimSpanButton));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("Try again later !!"));
    bench.tickUntil([] { return false; }, 20);
    QCOMPARE(bench.sim->frameCount(), frames);
    QVERIFY(bench.connection.engine().reserved());  // still the other window's
}

QTEST_MAIN(TestMinorTrim)
#include "tst_minortrim.moc"
