// What the live panel shows for each module family, computed from the register
// records as the module reports them.
#include "tests/support/live_modules.h"
#include "ui/live/live_display.h"

#include <QtTest>

using namespace kv;
using namespace kv::test;

namespace {

void engUnit(const char* four) {
    RegVal.Eng_Unit1 = four[0];
    RegVal.Eng_Unit2 = four[1];
    RegVal.Eng_Unit3 = four[2];
    RegVal.Eng_Unit4 = four[3];
}

// A KV720 with a 0..10 mV input shown as 0..250 kPa, and output 1 calibrated
// on its 0..20 mA row to 4..20 mA, signal limits 3.8..21 mA (switched off).
void kv720() {
    Kv720WithOutput();
    RegVal.In_Rng1 = 3;
    RegVal.TypInput = 1;
    RegVal.Type_In_Unit = 0x11;  // mV, linear
    RegVal.Meas_Unit_Z = 0;
    RegVal.Meas_Unit_F = 10;
    RegVal.Eng_In_Z = 0;
    RegVal.Eng_In_F = 250;
    engUnit("kPa ");
    RegVal.Flag_A = 0;
    RegVal.in_ch = 3;
    RegVal.Sig_Lmt1_Z = 4800;   // 3.8 mA
    RegVal.Sig_Lmt1_F = 22000;  // 21 mA
    RegVal.Input_Reading = 5000;
}

// A first-version KV714 in the software position: input 4..20 mA, output
// 4..20 mA, both calibrated to the full row.
void kv714v1() {
    IdentifyLiveModule(Kv714v1Map);
    CalibrateRow(Input1, 4, 400, 2000);
    CalibrateRow(Output1, 4, 800, 4000);
    CalibrateRow(Output1, 9, 100, 4000);  // 0..10 V
    RegVal.Sw_In1 = 15;
    RegVal.Sw_Out1 = 15;
    RegVal.In_Rng1 = 4;
    RegVal.Usr_In1_Z = 400;
    RegVal.Usr_In1_F = 2000;
    RegVal.Out_Rng1 = 4;
    RegVal.Usr_Out1_Z = 800;
    RegVal.Usr_Out1_F = 4000;
    RegVal.Sig_Lmt_On = 0;
    RegVal.Input_Reading = 1200;  // half way
}

// A first-version KV716 in the software position; output 2 on 0..10 V. Another
// `map` keeps these records and tables but takes that family's addresses.
void kv716v1(int map = Kv716v1Map) {
    Kv716v1WithOutputs();
    CalibrateRow(Input1, 3, 410, 2050);  // 4..20 mA
    RegVal.Sw_In1 = 15;
    RegVal.Sw_Out1 = 15;
    RegVal.Sw_Out2 = 15;
    RegVal.In_Rng1 = 3;
    RegVal.Usr_In1_Z = 410;
    RegVal.Usr_In1_F = 2050;
    RegVal.Usr_Out1_Z = 820;
    RegVal.Usr_Out1_F = 4100;
    RegVal.Usr_Out2_Z = 100;
    RegVal.Usr_Out2_F = 4000;
    RegVal.IO_Dir = 0;
    RegVal.Sig_Lmt_On = 0;
    RegVal.Input_Reading = 1230;  // half way
    SetRegMap(RegAdd, map);
    ModuleMap = map;
}

// A KV760 on a frequency input shown as 0..1500 rpm, output 0..1 V.
void kv760() {
    IdentifyLiveModule(Kv760Map);
    CalibrateRow(Output1, 4, 300, 3300);
    RegVal.Type_In_Unit = 3 << 4;
    RegVal.Meas_Unit_Z = 0;
    RegVal.Meas_Unit_F = 5000;
    RegVal.Eng_In_Z = 0;
    RegVal.Eng_In_F = 1500;
    engUnit("rpm ");
    RegVal.In_Freq = 512;
    RegVal.Pulse_Valley = 0.25f;
    RegVal.Pulse_Peak = 4.5f;
    RegVal.Trig_Level_RT = 2.125f;
    RegVal.Flag_A = 0;
    RegVal.Out_Rng1 = 4;
    RegVal.Usr_Out1_Z = 300;
    RegVal.Usr_Out1_F = 3300;
    RegVal.Input_Reading = 5000;
}

// A KV718 AC/DC variant on its 0..10 V row, both switches in the software position.
void kv718() {
    IdentifyLiveModule(Kv718AMap);
    CalibrateRow(Output1, 9, 100, 4000);  // 0..10 V
    RegVal.Sw_In1 = 15;
    RegVal.Sw_Out1 = 15;
    RegVal.In_Rng1 = 10;
    RegVal.Eng_In_Z = 0;
    RegVal.Eng_In_F = 10;
    engUnit("V   ");
    RegVal.Flag_A = 0;
    RegVal.Out_Rng1 = 9;
    RegVal.Usr_Out1_Z = 100;
    RegVal.Usr_Out1_F = 4000;
    RegVal.Input_Reading = 2500;
}

LiveView fresh() {
    LiveView view;
    ShowModuleControls(view, ModuleMap);
    return view;
}

void redraw(LiveView& view) {
    KV700Display(view, LiveSource::Program(), RegAdd.Input_Reading);
}

LiveView drawn() {
    LiveView view = fresh();
    redraw(view);
    return view;
}

// Both signal limits of a first-version KV716 on; output 1's cover its whole calibration.
void kv716Limits(qint32 low2, qint32 high2) {
    RegVal.Sig_Lmt_On = 1;
    RegVal.Sig_Lmt1_Z = 820;
    RegVal.Sig_Lmt1_F = 4100;
    RegVal.Sig_Lmt2_Z = low2;
    RegVal.Sig_Lmt2_F = high2;
}

// What a drawn panel shows, by name: "in.value", "out2.error", "out1.lamps" (low/high)...
QString lamp(Lamp state) {
    return state == Lamp::Off ? "Off" : state == Lamp::Alarm ? "Alarm" : "Pulse";
}

QMap<QString, QString> shown(const LiveView& view) {
    QMap<QString, QString> texts{{"in.value", view.input.value},
                                 {"in.error", view.input.error},
                                 {"in.summary", view.input.summary},
                                 {"in.response", view.input.response},
                                 {"in.lamps", lamp(view.input.low) + '/' + lamp(view.input.high)}};
    for (int i = 0; i < 2; ++i) {
        const OutputView& out = view.outputs[i];
        const QString name = QStringLiteral("out%1.").arg(i + 1);
        texts.insert(name + "value", out.value);
        texts.insert(name + "error", out.error);
        texts.insert(name + "summary", out.summary);
        texts.insert(name + "remote", out.remote ? "yes" : "no");
        texts.insert(name + "lamps", lamp(out.low) + '/' + lamp(out.high));
    }
    return texts;
}

using Scene = void (*)();

}  // namespace

Q_DECLARE_METATYPE(Scene)

class TestLiveView : public QObject {
    Q_OBJECT
private slots:
    void panelsFollowTheFamily();
    void identityValues();

    void liveIndicatorPulsesBackAndForth();
    void inputErrorLastsUntilTheReadingIsGood();
    void switchCombinations_data();
    void switchCombinations();
    void scenes_data();
    void scenes();
};

void TestLiveView::panelsFollowTheFamily() {
    LiveView view;
    ShowModuleControls(view, Kv716v2Map);
    QVERIFY(view.active);
    QVERIFY(view.outputs[1].visible);

    view.input.value = "1.00 V";
    view.outputs[0].error = "Low Range Limit";
    view.outputs[0].remote = true;
    view.identity.serial = "1234";
    ShowModuleControls(view, Kv720Map);
    QVERIFY(!view.outputs[1].visible);
    QVERIFY(view.input.value.isEmpty());
    QVERIFY(!view.outputs[0].remote);
    QCOMPARE(view.identity.serial, QStringLiteral("1234"));  // read during identification

    ShowModuleControls(view, UnknownModuleMap);
    QVERIFY(!view.active);
    QCOMPARE(view.identity.serial, QStringLiteral("-"));
}

void TestLiveView::identityValues() {
    IdentifyLiveModule(Kv714v1Map);
    RegVal.Serial_No = 204518;
    RegVal.Revision = 258;
    RegVal.Buss_ID = 20;
    RegVal.Int_Temp = 31;
    LiveView view = fresh();
    for (qint32 address : {RegAdd.Serial_No, RegAdd.Revision, RegAdd.Buss_ID, RegAdd.Int_Temp})
        KV700Display(view, LiveSource::Program(), address);
    QCOMPARE(view.identity.serial, QStringLiteral("204518"));
    QCOMPARE(view.identity.revision, QStringLiteral(" 1.002"));
    QCOMPARE(view.identity.temperature, QStringLiteral("31"));

    RegVal.Resp1 = 1;
    KV700Display(view, LiveSource::Program(), RegAdd.Resp1);
    QCOMPARE(view.input.response, QStringLiteral("Slow"));

    // A register the family lacks (-1) is never stored, so never matches.
    RegVal.Serial_No = 99;
    KV700Display(view, LiveSource::Program(), RegAdd.Remote2);
    QCOMPARE(view.identity.serial, QStringLiteral("204518"));
}

void TestLiveView::liveIndicatorPulsesBackAndForth() {
    kv720();
    LiveView view = drawn();
    QList<int> colours{view.input.pulseColour};
    for (int i = 0; i < 9; ++i) {
        redraw(view);
        colours << view.input.pulseColour;
    }
    QCOMPARE(colours, (QList<int>{0, 1, 2, 3, 4, 3, 2, 1, 0, 1}));

    // An alarm does not advance the pulse.
    RegVal.Input_Reading = 0;
    redraw(view);
    RegVal.Input_Reading = 5000;
    redraw(view);
    QCOMPARE(view.input.pulseColour, 2);

    view.phase = 12;  // out of its cycle: starts again
    redraw(view);
    QCOMPARE(view.input.pulseColour, 0);
}

void TestLiveView::inputErrorLastsUntilTheReadingIsGood() {
    kv760();
    RegVal.Input_Reading = 10600;
    LiveView view = drawn();
    QCOMPARE(view.input.error, QStringLiteral("Input Hi"));
    // Other registers polled between readings leave the alarm text standing.
    KV700Display(view, LiveSource::Program(), RegAdd.Pulse_Valley);
    QCOMPARE(view.input.error, QStringLiteral("Input Hi"));
    RegVal.Input_Reading = 5000;
    redraw(view);
    QVERIFY(view.input.error.isEmpty());
}

void TestLiveView::switchCombinations_data() {
    QTest::addColumn<int>("map");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out1");
    QTest::addColumn<int>("out2");
    QTest::addColumn<bool>("valid");
    QTest::newRow("one output: software") << int(Kv714v1Map) << 15 << 15 << -1 << true;
    QTest::newRow("one output: software in, switch out")
        << int(Kv714v1Map) << 15 << 4 << -1 << false;
    QTest::newRow("one output: switch in, output 11") << int(Kv714v2Map) << 14 << 11 << -1 << true;
    QTest::newRow("one output: switch in, output 12") << int(Kv714v2Map) << 14 << 12 << -1 << false;
    QTest::newRow("two outputs: switches 11/10/10") << int(Kv716v1Map) << 11 << 10 << 10 << true;
    QTest::newRow("two outputs: output 2 at 11") << int(Kv716v2Map) << 5 << 3 << 11 << false;
    QTest::newRow("two outputs: software, one switch out")
        << int(Kv716v1Map) << 15 << 15 << 3 << false;
}

void TestLiveView::switchCombinations() {
    QFETCH(int, map);
    QFETCH(int, in);
    QFETCH(int, out1);
    QFETCH(int, out2);
    QFETCH(bool, valid);
    kv716v1(map);
    RegVal.Sw_In1 = in;
    RegVal.Sw_Out1 = out1;
    RegVal.Sw_Out2 = out2;
    const LiveView view = drawn();
    QCOMPARE(view.input.error == QLatin1String(" IN /OUT  Invalid !!"), !valid);
    QCOMPARE(view.outputs[0].error == QLatin1String("IN /OUT  Invalid !!"), !valid);
    if (!valid)
        QCOMPARE(view.outputs[0].summary, QString::number(out1, 16).toUpper() + "\r\n");
}

void TestLiveView::scenes_data() {
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<QStringList>("expected");  // name=text, names as shown() gives them
    // clang-format off
    // The input's limits: the reading alone decides.
    QTest::newRow("KV720 reading 2") << Scene([] { kv720(); RegVal.Input_Reading = 2; }) << QStringList{"in.error=", "in.lamps=Pulse/Off"};
    QTest::newRow("KV720 reading 10500") << Scene([] { kv720(); RegVal.Input_Reading = 10500; }) << QStringList{"in.error=", "in.lamps=Pulse/Off"};
    QTest::newRow("KV720 reading 10501") << Scene([] { kv720(); RegVal.Input_Reading = 10501; }) << QStringList{"in.error=Input Hi", "in.lamps=Off/Alarm"};
    QTest::newRow("KV714 v1 reading 4090") << Scene([] { kv716v1(Kv714v1Map); RegVal.Input_Reading = 4090; }) << QStringList{"in.error=", "in.lamps=Pulse/Off"};
    QTest::newRow("KV714 v1 reading 4091") << Scene([] { kv716v1(Kv714v1Map); RegVal.Input_Reading = 4091; }) << QStringList{"in.error=Input Hi", "in.lamps=Off/Alarm"};
    QTest::newRow("KV760 reading 10501") << Scene([] { kv760(); RegVal.Input_Reading = 10501; }) << QStringList{"in.error=Input Hi", "in.lamps=Off/Alarm"};
    // KV720 inputs: reading 4375 of 0..250 in engineering units; measured range 0..10.
    QTest::newRow("KV720 mV") << Scene([] { kv720(); RegVal.Input_Reading = 4375; }) << QStringList{
        "in.value=109.38 kPa ", "in.summary=mv : 0.00-10.00 mVLinear\r\nEng : 0.00-250.00 kPa ", "in.error="};
    QTest::newRow("KV720 thermocouple T degF") << Scene([] { kv720(); RegVal.TypInput = 2; RegVal.Type_In_Unit = 0x28; RegVal.Input_Reading = 4375; })
        << QStringList{"in.value=109.38 °F", "in.summary=TC : Type T\r\nCal : 0.00-10.00°F"};
    QTest::newRow("KV720 RTD 3-wire pt1000 K") << Scene([] { kv720(); RegVal.TypInput = 3; RegVal.Type_In_Unit = 0x32; RegVal.Input_Reading = 4375; })
        << QStringList{"in.value=109.38 °K", "in.summary=RTDT 3W : pt1000.\r\nCal : 0.00-10.00°K"};
    QTest::newRow("KV720 resistance kohm") << Scene([] { kv720(); RegVal.TypInput = 6; RegVal.Type_In_Unit = 0x21; RegVal.Input_Reading = 4375; })
        << QStringList{"in.value=109.38 kPa ", "in.summary=RT 2W : 0.00-10.00 kohmLinear\r\nEng : 0.00-250.00 kPa "};
    QTest::newRow("KV720 shape code outside the list") << Scene([] { kv720(); RegVal.TypInput = 2; RegVal.Type_In_Unit = 0x1A; RegVal.Input_Reading = 4375; })
        << QStringList{"in.value=109.38 °C", "in.summary=TC : \r\nCal : 0.00-10.00°C"};
    QTest::newRow("KV720 unknown kind") << Scene([] { kv720(); RegVal.TypInput = 9; RegVal.Input_Reading = 4375; })
        << QStringList{"in.value=109.38 MU TYPE ?", "in.summary=?? : Shape TYPE ?\r\nCal : 0.00-10.00MU TYPE ?", "in.error="};
    // KV720 output 4..20 mA; Flag_A bit 2 switches its limits 3.8..21 mA on, bit 3 reverses it.
    QTest::newRow("KV720 output half way") << Scene(kv720) << QStringList{"out1.value=12.00 mA", "out1.error=", "out1.lamps=Off/Off"};
    QTest::newRow("KV720 output reversed at zero shows full scale") << Scene([] { kv720(); RegVal.Flag_A = 1 << 3; RegVal.Input_Reading = 0; })
        << QStringList{"out1.value=20.00 mA", "out1.error=", "out1.lamps=Off/Off"};
    QTest::newRow("KV720 output below range") << Scene([] { kv720(); RegVal.Input_Reading = -500; })
        << QStringList{"out1.value=3.20 mA", "out1.error=Low Range Limit", "out1.lamps=Alarm/Off"};
    QTest::newRow("KV720 output above range") << Scene([] { kv720(); RegVal.Input_Reading = 10400; })
        << QStringList{"out1.value=20.64 mA", "out1.error=High Range Limit", "out1.lamps=Off/Alarm"};
    QTest::newRow("KV720 output held at the low limit") << Scene([] { kv720(); RegVal.Flag_A = 1 << 2; RegVal.Input_Reading = -500; })
        << QStringList{"out1.value=3.80 mA", "out1.error=Low Signal Limit", "out1.lamps=Alarm/Off"};
    QTest::newRow("KV720 output beyond the range, inside the limit") << Scene([] { kv720(); RegVal.Flag_A = 1 << 2; RegVal.Input_Reading = 10400; })
        << QStringList{"out1.value=20.64 mA", "out1.error=", "out1.lamps=Off/Off"};
    QTest::newRow("KV720 output held at the high limit") << Scene([] { kv720(); RegVal.Flag_A = 1 << 2; RegVal.Input_Reading = 10700; })
        << QStringList{"out1.value=21.00 mA", "out1.error=High Signal Limit", "out1.lamps=Off/Alarm"};
    QTest::newRow("KV720 output limited and reversed") << Scene([] { kv720(); RegVal.Flag_A = 0b1100; RegVal.Input_Reading = 10500; })
        << QStringList{"out1.value=3.80 mA", "out1.error=Low Signal Limit", "out1.lamps=Alarm/Off"};
    // KV760: 0..5000 Hz shown as 0..1500 rpm, output 0..1 V.
    QTest::newRow("KV760 type 3, Hz, linear") << Scene(kv760) << QStringList{
        "in.summary=T7: 0.00-5000.00 Hz /Linear - 512.00 Hz\r\nC:0-1500 rpm   V:0.250 P:4.500 T:2.125",
        "in.value=750.00 rpm ", "in.response=Filt OFF", "out1.value=0.50 V"};
    QTest::newRow("KV760 type 1, kHz, table, filter on") << Scene([] { kv760(); RegVal.Type_In_Unit = 0x91; RegVal.In_Freq = 2412.5f; RegVal.Flag_A = 1 << 3; })
        << QStringList{"in.summary=T7: 0.00-5.00 kHz/Table - 2.41 kHz\r\nC:0-1500 rpm   V:0.250 P:4.500 T:2.125", "in.response=Filt ON"};
    // Type 7 scales the pulse levels and shows one decimal.
    QTest::newRow("KV760 type 7") << Scene([] { kv760(); RegVal.Type_In_Unit = 7 << 4; RegVal.In_Freq = 999; })
        << QStringList{"in.summary=T8: 0.00-5000.00 Hz /Linear - 999.00 Hz\r\nC:0-1500 rpm   V:36.8 P:661.8 T:312.5"};
    // KV718 on its 0..10 V row, shaped and fast, by coupling (bits 0..1 of Flag_A).
    QTest::newRow("KV718 DC volts") << Scene([] { kv718(); RegVal.Flag_A = 0x88; }) << QStringList{
        "in.summary=Range: +/-10.00V\r\n Cal: 0.000 ... 10.000 V    Shaped", "in.value=2.50 V   ", "out1.value=2.50 V"};
    QTest::newRow("KV718 AC volts") << Scene([] { kv718(); RegVal.Flag_A = 0x8A; })
        << QStringList{"in.summary=Range: 7.07Vac\r\n Cal: 0.000 ... 10.000 V    Shaped"};
    QTest::newRow("KV718 AC milliamps") << Scene([] { kv718(); RegVal.Flag_A = 0x8B; })
        << QStringList{"in.summary=Range: 7.07mAac\r\n Cal: 0.000 ... 10.000 V    Shaped"};
    QTest::newRow("KV720") << Scene(kv720) << QStringList{
        "in.response=Fast", "out1.remote=no", "out1.summary=0--20mA  Action: Direct\r\nCal: 4.00--20.00mA"};
    QTest::newRow("KV720 slow, limits, reverse") << Scene([] { kv720(); RegVal.Flag_A = 0b1110; }) << QStringList{
        "in.response=Slow", "out1.summary=0--20mA  Action: Reverse\r\nCal: 4.00--20.00mA Limit: 3.80--21.00mA"};
    // A quarter of the span, under remote control.
    QTest::newRow("KV720 remote") << Scene([] { kv720(); RegVal.in_ch = 0x83; RegVal.Remote1 = 2500; }) << QStringList{
        "out1.remote=yes", "out1.value=8.00 mA", "out1.summary=0--20mA  Action: Direct\r\nRem:4.00--20.00mA"};
    const QStringList invalidInputRange{"in.error=Invalid Range", "in.value=?? ", "out1.error=Input Error !!", "out1.value=?? "};
    QTest::newRow("KV720 input range 0") << Scene([] { kv720(); RegVal.In_Rng1 = 0; }) << invalidInputRange;
    QTest::newRow("KV720 input range 9") << Scene([] { kv720(); RegVal.In_Rng1 = 9; }) << invalidInputRange;
    // The input is still shown.
    QTest::newRow("KV720 output range 0") << Scene([] { kv720(); RegVal.Out_Rng1 = 0; }) << QStringList{
        "out1.error=Invalid Output Range !!", "out1.summary= = ?? 0", "out1.value=?? ", "in.value=125.00 kPa "};
    QTest::newRow("KV720 output range not read") << Scene([] { kv720(); RegVal.Out_Rng1 = -1; }) << QStringList{
        "out1.error=Invalid Output Range !!", "out1.summary= = ?? FFFFFFFF"};
    QTest::newRow("KV720 output calibration not read") << Scene([] { kv720(); RegVal.COUT_Z = 0; }) << QStringList{
        "out1.error=Out 1 Invalid Cal Values", "out1.value=?? "};
    QTest::newRow("KV720 limit not calibrated") << Scene([] { kv720(); RegVal.Flag_A = 1 << 2; RegVal.Sig_Lmt1_F = 0; }) << QStringList{
        "out1.error=SL 1 Invalid User Cal", "out1.summary=3 Limit"};
    QTest::newRow("KV718 switch") << Scene([] { kv718(); RegVal.Sw_In1 = 14; }) << QStringList{
        "in.error= IN /OUT  Invalid !!", "in.value=?? ", "out1.value=?? "};
    QTest::newRow("KV718 input range, no output drawn") << Scene([] { kv718(); RegVal.In_Rng1 = 17; }) << QStringList{
        "in.error=Invalid Input 1 Range", "in.value=?? ", "out1.value="};
    // The first version has no flag register: the response comes from Resp1 alone.
    QTest::newRow("KV714 v1") << Scene([] { kv714v1(); RegVal.Flag_A = -1; }) << QStringList{
        "in.value=12.00 mA", "in.summary=F=Range: 4--20mA\r\n Cal: 4.000--20.000 mA", "in.response=", "out1.value=12.00 mA"};
    // Counts 800..1600 are 8..16 mA; the reading is a quarter of that span.
    QTest::newRow("KV714 v1 user span") << Scene([] { kv714v1(); RegVal.Usr_In1_Z = 800; RegVal.Usr_In1_F = 1600; RegVal.Input_Reading = 1000; })
        << QStringList{"in.value=10.00 mA", "out1.value=8.00 mA"};
    QTest::newRow("KV714 v1 no span") << Scene([] { kv714v1(); RegVal.Usr_In1_Z = RegVal.Usr_In1_F = 800; }) << QStringList{
        "in.error=Division by zero", "out1.error=Input Error !!"};
    // Switch ranges are never reversed or limited.
    QTest::newRow("KV714 switch rows") << Scene([] { kv714v1(); RegVal.Sw_In1 = 4; RegVal.Sw_Out1 = 9; RegVal.Sig_Lmt_On = 1; RegVal.IO_Dir = 3; })
        << QStringList{"in.summary=\r\n4 = 4--20mA", "in.value=12.00 mA", "out1.summary=\r\n9 = 0--10V", "out1.value=5.00 V"};
    // The same module as a second-version KV714 shown as 0..600 mbar, shaped (bit 3 on this model) and fast.
    QTest::newRow("KV714 v2 engineering range") << Scene([] { kv714v1(); SetRegMap(RegAdd, Kv714v2Map); ModuleMap = Kv714v2Map;
        RegVal.Eng_In_Z = 0; RegVal.Eng_In_F = 600; engUnit("mbar"); RegVal.Input_Reading = 2500; RegVal.Flag_A = 0x88; }) << QStringList{
        "in.value=150.00 mbar", "in.summary=F=Range: 4--20mA\r\n Cal: 0.000--600.000 mbarShaped", "in.response=Fast", "out1.value=8.00 mA"};
    QTest::newRow("KV716 output 2 reversed") << Scene([] { kv716v1(); RegVal.IO_Dir = 1; }) << QStringList{
        "out1.value=12.00 mA", "out2.value=5.00 V", "out2.summary=F=Range: 0--10V  Action: Reverse\r\n Cal: 0.00--10.00V"};
    QTest::newRow("KV716 output 1 reversed, three quarters") << Scene([] { kv716v1(); RegVal.IO_Dir = 2; RegVal.Input_Reading = 1640; })
        << QStringList{"out1.value=8.00 mA", "out2.value=7.50 V"};
    QTest::newRow("KV716 output 2 held at 6 V, not 7.5") << Scene([] { kv716v1(); kv716Limits(100, 2440); RegVal.Input_Reading = 1640; }) << QStringList{
        "out2.value=6.00 V", "out2.error=High Signal Limit", "out1.error="};
    // Remote 1 is half of the 820..4100 count scale after its low count.
    QTest::newRow("KV716 remote switches") << Scene([] { kv716v1(); RegVal.Sw_Out1 = RegVal.Sw_Out2 = 13; RegVal.Remote1 = 2050; RegVal.Remote2 = 100; })
        << QStringList{"out1.remote=yes", "out2.remote=yes", "out1.value=10.000mA", "out2.value=0.000V"};
    QTest::newRow("KV716 D/F") << Scene([] { kv716v1(); RegVal.Sw_Out1 = 13; }) << QStringList{
        "out1.error=D/F combination", "out2.error=   not allowed !!", "out2.value=?? ", "in.value=12.00 mA"};
    QTest::newRow("KV716 limit 2 not calibrated") << Scene([] { kv716v1(); kv716Limits(0, 4000); }) << QStringList{
        "out2.error=SL  Invalid User Cal", "out2.summary=F S Limit"};
    QTest::newRow("KV716 output 1 not calibrated") << Scene([] { kv716v1(); RegVal.Usr_Out1_F = 0; }) << QStringList{
        "out1.error=Out 1 Invalid User Cal", "out1.summary=F Cus"};
    QTest::newRow("KV716 output 2 range") << Scene([] { kv716v1(); RegVal.Out_Rng2 = 17; }) << QStringList{
        "out2.error=Out 2 Invalid Range !!", "out2.value=?? "};
    // clang-format on
}

void TestLiveView::scenes() {
    QFETCH(Scene, scene);
    QFETCH(QStringList, expected);
    scene();
    const QMap<QString, QString> texts = shown(drawn());
    for (const QString& check : expected) {
        const QString name = check.section('=', 0, 0);
        QVERIFY2(texts.contains(name), qPrintable(name));
        QCOMPARE(name + '=' + texts[name], check);
    }
}

QTEST_APPLESS_MAIN(TestLiveView)
#include "tst_liveview.moc"
