// Remote forcing of an output: the typed value checked against the output's
// range and converted to what the module's remote register takes.
#include "tests/support/live_modules.h"
#include "ui/live/remote_output.h"

#include <QtTest>

using namespace kv;
using namespace kv::test;

using Setup = void (*)();

Q_DECLARE_METATYPE(Setup)

class TestRemoteOutput : public QObject {
    Q_OBJECT
private slots:
    void typedValue_data();
    void typedValue();
};

void TestRemoteOutput::typedValue_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");  // -1: refused
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("unusableOutput");  // the output's summary when it is unusable
    const Setup kv720 = Kv720WithOutput;
    const Setup kv716 = Kv716v1WithOutputs;
    // clang-format off
    // The KV720 takes 0.01 % of its 4..20 mA span.
    QTest::newRow("KV720 20") << kv720 << 0 << "20" << 10000 << "" << "";
    QTest::newRow("KV720 a half rounds down to even") << kv720 << 0 << "4.5" << 312 << "" << "";
    QTest::newRow("KV720 a half rounds up to even") << kv720 << 0 << "5.5" << 938 << "" << "";
    QTest::newRow("KV720 3.99") << kv720 << 0 << "3.99" << -1 << "Remote <4" << "";
    QTest::newRow("KV720 20.01") << kv720 << 0 << "20.01" << -1 << "Remote  >20" << "";
    QTest::newRow("KV720 range 15") << Setup([] { Kv720WithOutput(); RegVal.Out_Rng1 = 15; })
        << 0 << "12" << -1 << "Remote Invalid Output Range !!" << " = ?? F";
    QTest::newRow("KV720 without user calibration") << Setup([] { Kv720WithOutput(); RegVal.Usr_Out1_Z = 0; })
        << 0 << "12" << -1 << "Remote Out 1 Invalid User Cal" << "3";
    // The KV760's 0..1 V row calibrated by the user to 0.1..0.9 V; COUT_Z/F are not its registers.
    QTest::newRow("KV760 0.3 V") << Setup([] { IdentifyLiveModule(Kv760Map); CalibrateRow(Output1, 4, 300, 3300);
        RegVal.COUT_Z = 1; RegVal.COUT_F = 2; RegVal.Out_Rng1 = 4; RegVal.Usr_Out1_Z = 600; RegVal.Usr_Out1_F = 3000; })
        << 0 << "0.3" << 2500 << "" << "";
    // The first-version KV716 takes output counts of the range row.
    QTest::newRow("CH0 at range low") << kv716 << 0 << "4" << 820 << "" << "";
    QTest::newRow("CH0 at range high") << kv716 << 0 << "20" << 4100 << "" << "";
    QTest::newRow("CH0 below") << kv716 << 0 << "3.9" << -1 << "Remote CH0 <4" << "";
    QTest::newRow("CH1 2.5 V") << kv716 << 1 << "2.5" << 1075 << "" << "";
    QTest::newRow("comma") << kv716 << 1 << "12,5" << -1 << "Remote CH1 not Numeric !!" << "";
    QTest::newRow("CH1 on no row of its table") << Setup([] { Kv716v1WithOutputs(); RegVal.Out_Rng2 = 20; })
        << 1 << "5" << -1 << "Remote Invalid Output Range !!" << "";
    // Families without remote outputs, with a usable range: only the family refuses.
    QTest::newRow("KV714 v2") << Setup([] { IdentifyLiveModule(Kv714v2Map); RegVal.Out_Rng1 = 3; })
        << 0 << "12" << -1 << "Remote ? type" << "";
    QTest::newRow("no module") << Setup([] { IdentifyLiveModule(NoModuleMap); RegVal.Out_Rng1 = 3; })
        << 0 << "12" << -1 << "Remote ? type" << "";
    // clang-format on
}

void TestRemoteOutput::typedValue() {
    QFETCH(Setup, setup);
    QFETCH(int, channel);
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, unusableOutput);
    setup();
    const RemoteRequest result = RemoteOutputRequest(LiveSource::Program(), channel, text);
    QCOMPARE(result.accepted, count >= 0);
    QTEST(result.refusal, "refusal");
    QCOMPARE(result.outputUnusable, !unusableOutput.isEmpty());
    if (count >= 0) {
        QCOMPARE(result.count, count);
        QCOMPARE(result.address, channel == 0 ? RegAdd.Remote1 : RegAdd.Remote2);
    }
    if (!result.outputUnusable)
        return;
    QCOMPARE(result.outputSummary, unusableOutput);
    LiveView view;
    view.outputs[0].value = "12.00 mA";
    ShowRemoteRefusal(view, result);
    QCOMPARE(view.outputs[0].value, QStringLiteral("?? "));
    QCOMPARE(view.outputs[0].summary, unusableOutput);
}

QTEST_APPLESS_MAIN(TestRemoteOutput)
#include "tst_remoteoutput.moc"
