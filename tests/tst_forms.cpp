// The settings windows' rules without a screen: the ordered checks before a
// write, what shows for a choice, what the options mean to the module, and a
// record through a window unchanged.
#include "drivers/kv7146_flags.h"
#include "files/kv7_file.h"
#include "forms/form_checks.h"
#include "forms/form_rules.h"
#include "forms/settings_compare.h"
#include "model/codec.h"
#include "model/module_ranges.h"
#include "tests/support/kv720_record.h"

#include <QtTest>

using namespace kv;

namespace {

bool kv716(int map) {
    return map == Kv716v1Map || map == Kv716v2Map;
}

// A KV714/KV716 record as a module of the map gives it: 4-20 mA in and out,
// output 2 0-10 V, the signal limits a little inside the ranges.
SettingsSet kv7146Record(int map) {
    SettingsSet s;
    s.ModTypeSet = map == 1 ? 1 : map == 2 ? 3 : map == 4 ? 7 : 8;  // a type code of the map
    s.BussIdenti = 16;
    s.Inp1RngTyp = 3;
    s.Inp1EngZro = 4;
    s.Inp1EngFul = 20;
    if (map >= Kv714v2Map) {
        s.SetFileName("PUMP 3");
        s.Inp1RngSet = 4;  // 4-20 mA; the KV716's loop-powered range
        RangeTable input;
        GetRangeTable(map, Input1, input);
        s.Inp1MeUnit = input[4].unit;
        s.Inp1mU_Zro = 4;
        s.Inp1mU_Ful = 20;
        s.Inp1EngFul = 250;
        s.Inp1EngUnt = "kPa ";
        s.Inp1Shape = "Table";
    }
    s.Inp1Respon = 1;
    s.UserLmtEna = map == Kv716v2Map ? 3 : 1;  // the KV716 v2: both outputs
    s.DirecrReve = kv716(map) ? 1 : 0;
    s.Out1RngTyp = map == Kv714v2Map ? 4 : 3;
    s.Out1EngZro = 4;
    s.Out1EngFul = 20;
    s.Out1SigLmZ = 4.5f;
    s.Out1SigLmF = 19.5f;
    if (kv716(map)) {
        s.Out2RngTyp = 8;  // 0-10 V
        s.Out2EngFul = 10;
        s.Out2SigLmF = 9.5f;
    }
    return s;
}

// A KV760 with an NPN sensor, or a KV718-xA on 0..100.5 Vac.
SettingsSet kv760kv718Record(int map) {
    SettingsSet s;
    s.SetFileName("Line 3");
    s.BussIdenti = 12;
    s.Inp1Shape = "Table";
    s.Inp1EngFul = 1450;
    s.Inp1EngUnt = "rpm ";
    s.Out1RngTyp = 3;  // 0-20 mA on both
    s.Out1EngZro = s.Out1SigLmZ = 4;
    s.Out1EngFul = s.Out1SigLmF = 20;
    s.Inp1Respon = s.DirecrReve = 1;
    if (map == Kv760Map) {
        s.ModTypeSet = 9;
        s.Inp1RngTyp = 1;  // NPN
        s.Inp1MeUnit = "kHz";
        s.Inp1mU_Zro = 0.0125f;  // finer than the window's two decimals
        s.Inp1mU_Ful = 2.5f;
        s.TrigLevel = 5.5f;
        s.TrigMode = 1;
        s.AuxVmA = 12;
        s.AuxImA = 8.25f;
    } else {
        s.ModTypeSet = 10;
        s.Inp1MeUnit = "Vac";
        s.Inp1mU_Ful = 100.5f;
        s.Inp1Samples = 400;
    }
    return s;
}

// A record the window of the map accepts as it stands.
SettingsSet recordFor(int map) {
    if (map == Kv720Map)
        return test::AcceptedKv720Record();
    return map >= Kv760Map ? kv760kv718Record(map) : kv7146Record(map);
}

FormValues shown(const FormRules& rules, const SettingsSet& record) {
    FormValues values;
    QString message;
    rules.show(record, values, message);
    return values;
}

// "key=text" types into a field, "key#n" selects option or item n; a changed
// choice brings the fields that follow it along.
void apply(const FormRules& rules, const QString& edits, FormValues& values) {
    for (const QString& edit : edits.split(';', Qt::SkipEmptyParts)) {
        const int choice = edit.indexOf('#');
        if (choice < 0) {
            values.texts[edit.section('=', 0, 0)] = edit.section('=', 1);
            continue;
        }
        values.choices[edit.left(choice)] = edit.mid(choice + 1).toInt();
        rules.choiceChanged(edit.left(choice), values);
    }
}

// The option of a choice by its caption, as the user picks it.
void pick(const FormRules& rules, FormValues& values, const QString& key, const QString& caption) {
    for (const FieldDefinition& field : rules.fields())
        if (field.key == key)
            values.choices[key] = field.items.indexOf(caption);
}

QByteArray fileBytes(const SettingsSet& record) {
    QByteArray bytes;
    QString problem;
    return WriteKv7(record, bytes, problem) ? bytes : problem.toUtf8();
}

}  // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    void checks_data();
    void checks();
    void choiceShowsItsFields();
    void optionsAgreeWithModule();
    void recordThroughWindowUnchanged_data();
    void recordThroughWindowUnchanged();
    void checkBeforeWrite();
    void differencesAsTheWindowShowsThem();
};

void TestForms::checks_data() {
    QTest::addColumn<int>("map");
    QTest::addColumn<QString>("edits");
    QTest::addColumn<QString>("message");  // empty: every check passes
    QTest::addColumn<QString>("marked");   // the labels marked wrong, sorted; "!" for pure red
    struct Row {
        const char *name, *edits, *message, *marked;
        int map;
    };
    // clang-format off
    const Row rows[] = {
        {"720 decimal comma", "inMin=12,5", "Input Minimum must be numeric", "inMin", 3},
        {"720 first failure wins", "engUnit=;outMax=x;inMax=?", "Input Maximum must be numeric", "inMax", 3},
        {"720 hidden field unchecked, list next", "inType#2;aux=x;shape#-1", " Shape must have one item selected", "shape", 3},
        {"720 output beyond its row", "outMax=21.5", "Output Max > 21", "outMax!", 3},
        {"720 limits off follow the output", "limMax=99", "", "", 3},
        {"720 limits on are checked", "limits#1;limMax=30", "Signal limit Max > 21", "limMax!", 3},
        {"v1 first failure wins", "outMin=x;inMin=abc", "Input Min must be numeric", "inMin", 1},
        {"v1 range not offered", "outRange#-1", "Output 1 Range must have one item selected", "outRange", 1},
        {"v1 input beyond its row", "inMax=22", "Input Max > 21", "inMax!", 1},
        {"v1 output 2 beyond its row", "out2Max=11", "Output 2 Max > 10.5", "out2Max!", 2},
        {"v1 limit 2", "out2LimMin=-1", "Limit 2 Min < 0", "out2LimMin", 2},
        {"v1 limits off follow the outputs", "limits#0;outLimMax=25;out2LimMin=-1", "", "", 2},
        {"v2 unit missing", "engUnit=", "Engineering Unit must at least 1 character!", "engUnit", 4},
        {"v2 unit too long", "engUnit=mbarg", "Engineering Unit must have 1 to 4 characters", "engUnit", 4},
        {"v2 numbers before the unit", "engUnit=;inMin=q", "Input Minimum must be numeric", "inMin", 4},
        {"v2 input beyond every row", "inMax=60", "Input Max > 52.5", "inMax!", 4},
        {"v2 input in volts", "inRange#1;inMin=0;inMax=10", "", "", 4},
        {"v2 output", "outMax=25", "Output Max > 21", "outMax!", 4},
        {"v2 output 2 field name", "out2Min=x", "Output 2 Minimum must be numeric", "out2Min", 5},
        {"v2 output 2 limits on", "out2LimMax=11", "Signal limit Max > 10.5", "out2LimMax!", 5},
        {"v2 output 2 limits off follow it", "out2Limits#0;out2LimMax=11", "", "", 5},
        {"760 first failure wins", "inMax=x;outMin=y;id=999", "Input Maximum must be numeric", "inMax", 6},
        {"760 five-letter unit", "engUnit=rpmxx", "Engineering Unit must have 1 to 4 characters", "engUnit", 6},
        {"760 no sensor", "sensor#-1", "Input / Sensor must have one item selected", "sensor", 6},
        {"760 ID before trigger", "id=256;trigLevel=0.1", "256 > 255", "id", 6},
        {"760 HI sensor", "sensor#6;trigLevel=251", "251 > 250", "trigLevel", 6},
        {"760 hidden excitation unchecked", "sensor#5;trigLevel=0.05;auxVolts=x", "", "", 6},
        {"760 signal limit", "limits#1;limMin=-2", "Signal limit Min < 0", "limMin", 6},
        {"718 sample time first", "samples#-1;inMin=x", "Sample Time must have one item selected", "samples", 7},
        {"718 numbers before unit", "engUnit=;outLimMax=x", "Output Limit Max must be numeric", "outLimMax", 7},
        {"718 empty unit", "engUnit=", "Engineering Unit must at least 1 character!", "engUnit", 7},
        {"718 current input", "unit#1;inMax=900", "Input mAac: this program can only program V and Vac inputs", "unit", 7},
        {"718 span", "inMin=10;inMax=10.1", "Input Max - Min < 0.2", "inMax inMin", 7},
        {"718 AC peak", "inMin=-100", "Input Min > +/- 140Vac", "inMin", 7},
        {"718 DC", "inRange#0;inMax=201", "Input MAX > +/- 200V", "inMax", 7},
        {"718 output before limits", "outMin=-2;outLimMax=99;limits#1", "Output Min < 0", "outMin", 7},
    };
    // clang-format on
    for (const Row& row : rows)
        QTest::newRow(row.name) << row.map << row.edits << row.message << row.marked;
}

void TestForms::checks() {
    QFETCH(int, map);
    QFETCH(QString, edits);
    QFETCH(QString, message);
    QFETCH(QString, marked);
    const std::unique_ptr<FormRules> rules = FormRulesFor(map);
    SettingsSet record = recordFor(map);
    FormValues values = shown(*rules, record);
    apply(*rules, edits, values);
    FormCheck check;
    QCOMPARE(rules->update(values, record, check), message.isEmpty());
    QCOMPARE(check.message, message);
    QStringList wrong;
    for (auto it = check.marks.cbegin(); it != check.marks.cend(); ++it)
        if (it.value() == LabelColour::Error || it.value() == LabelColour::Red)
            wrong << it.key() + (it.value() == LabelColour::Red ? "!" : "");
    QCOMPARE(wrong.join(' '), marked);
}

void TestForms::choiceShowsItsFields() {
    const auto visible = [](int map, const QString& edits, const QString& key) {
        const std::unique_ptr<FormRules> rules = FormRulesFor(map);
        FormValues values = shown(*rules, recordFor(map));
        apply(*rules, edits, values);
        return FieldVisible(rules->view(values), key);
    };
    // A KV720 millivolt input has excitation and a channel choice, no burn-out;
    // a thermocouple the reverse.
    QVERIFY(visible(3, "", "aux") && visible(3, "", "channel") && !visible(3, "", "burnOut"));
    QVERIFY(!visible(3, "inType#1", "aux") && !visible(3, "inType#1", "channel"));
    QVERIFY(visible(3, "inType#1", "burnOut") && visible(3, "inType#1", "loading"));
    // A KV760 NPN sensor is supplied by the module; an inductive one has a load instead.
    QVERIFY(visible(6, "", "auxMilliamps") && !visible(6, "", "loading"));
    QVERIFY(visible(6, "sensor#4", "loading") && !visible(6, "sensor#4", "auxVolts"));

    // A KV720 thermocouple: eight sensor shapes, temperature units.
    const std::unique_ptr<FormRules> kv720 = FormRulesFor(Kv720Map);
    FormValues values = shown(*kv720, recordFor(Kv720Map));
    apply(*kv720, "shape#5;inType#1", values);
    const FormView view = kv720->view(values);
    QCOMPARE(view["shape"].items.size(), 8);
    QCOMPARE(values.choice("shape"), 5);
    QCOMPARE(view["unit"].items.value(values.choice("unit")), QStringLiteral("°C"));
    apply(*kv720, "inType#0", values);  // millivolts have no shape 5
    QCOMPARE(values.choice("shape"), 0);

    // Every KV760 sensor's default trigger level passes its own limits.
    const std::unique_ptr<FormRules> kv760 = FormRulesFor(Kv760Map);
    values = shown(*kv760, recordFor(Kv760Map));
    for (int type = 6; type >= 0; --type) {
        apply(*kv760, QString("sensor#%1").arg(type), values);
        SettingsSet record;
        FormCheck check;
        QVERIFY2(kv760->update(values, record, check), qPrintable(check.message));
    }
    QCOMPARE(values.text("trigLevel"), QStringLiteral("5.50"));

    // Output 2 only on the KV716; the first-version KV714 has no action register.
    for (int map : {1, 2, 4, 5}) {
        QStringList keys;
        for (const FieldDefinition& field : FormRulesFor(map)->fields())
            keys << field.key;
        QCOMPARE(keys.contains("out2Range"), kv716(map));
        QCOMPARE(keys.contains("outAction"), map != Kv714v1Map);
    }
}

void TestForms::optionsAgreeWithModule() {
    const std::unique_ptr<FormRules> v2 = FormRulesFor(Kv716v2Map);
    SettingsSet record = recordFor(Kv716v2Map);
    FormValues values = shown(*v2, record);
    pick(*v2, values, "response", "fast");
    pick(*v2, values, "outAction", "Direct");
    pick(*v2, values, "out2Action", "Reverse");
    pick(*v2, values, "out2Remote", "On");
    FormCheck check;
    QVERIFY2(v2->update(values, record, check), qPrintable(check.message));
    const quint16 flags = KV7146v2FlagA(record, KV716v2);
    QVERIFY(TestBit(flags, 7));   // fast response
    QVERIFY(!TestBit(flags, 4));  // output 1 direct
    QVERIFY(TestBit(flags, 5));   // output 2 reversed
    QVERIFY(TestBit(flags, 1));   // output 2 remote

    // The first version's Resp1 is 1 for the slow response; its IO_Dir reverses
    // output 1 with bit 1.
    const std::unique_ptr<FormRules> v1 = FormRulesFor(Kv716v1Map);
    record = recordFor(Kv716v1Map);
    values = shown(*v1, record);
    pick(*v1, values, "response", "slow");
    pick(*v1, values, "outAction", "Reverse");
    pick(*v1, values, "out2Action", "Direct");
    QVERIFY2(v1->update(values, record, check), qPrintable(check.message));
    QCOMPARE(record.Inp1Respon, 1);
    QCOMPARE(record.DirecrReve, 2);
}

void TestForms::recordThroughWindowUnchanged_data() {
    QTest::addColumn<int>("map");
    for (int map = Kv714v1Map; map <= Kv718AMap; ++map)
        QTest::addRow("map %d", map) << map;
}

// What the window shows and writes back is the record itself; the check
// kv700-cli runs before a write agrees.
void TestForms::recordThroughWindowUnchanged() {
    QFETCH(int, map);
    const std::unique_ptr<FormRules> rules = FormRulesFor(map);
    SettingsSet record = recordFor(map);
    QString message;
    QVERIFY2(CheckSettingsForWrite(record.ModTypeSet, record, message), qPrintable(message));
    FormValues values = shown(*rules, record);
    SettingsSet written = record;
    written.Inp1EngUnt.clear();  // the window fills it from its field, padded
    FormCheck check;
    QVERIFY2(rules->update(values, written, check), qPrintable(check.message));
    if (map == Kv718AMap)
        record.Inp1RngSet = written.Inp1RngSet;  // its check chooses the range
    QCOMPARE(fileBytes(written), fileBytes(record));
    if (map == Kv714v1Map)  // no name to propose: the ID stands in
        QCOMPARE(rules->proposedFileName(record), QString("KV714-20-ID16"));
}

void TestForms::checkBeforeWrite() {
    QString message;
    QVERIFY(!CheckSettingsForWrite(77, recordFor(Kv720Map), message));
    QVERIFY(message.contains(QStringLiteral("KV ?")));
    SettingsSet record = recordFor(Kv718AMap);
    record.Inp1MeUnit = "mA";
    QVERIFY(!CheckSettingsForWrite(10, record, message));
    QCOMPARE(message, QStringLiteral("Input mA: this program can only program V and Vac inputs"));
}

void TestForms::differencesAsTheWindowShowsThem() {
    struct Case {
        const char* name;
        void (*change)(SettingsSet&);
        QStringList window;         // fields the window names
        QStringList file;           // the same by settings-file key
        bool thermocouple = false;  // both records: an input that sets its own excitation
    };
    const Case cases[] = {
        {"one value", [](SettingsSet& r) { r.Inp1EngFul = 150; }, {"engMax"}, {"Inp1EngFul"}},
        {"a choice", [](SettingsSet& r) { r.DirecrReve = 1; }, {"action"}, {"DirecrReve"}},
        {"float noise", [](SettingsSet& r) { r.Inp1EngFul = 100.00001f; }, {}, {}},
        {"identity only", [](SettingsSet& r) { r.SerialNumb = 99; }, {}, {}},
        {"name padding", [](SettingsSet& r) { r.FileName = r.FileName.trimmed(); }, {}, {}},
        {"hidden field", [](SettingsSet& r) { r.AuxVmA = 3; }, {}, {}, true},
        {"shown field", [](SettingsSet& r) { r.AuxVmA = 3; }, {"aux"}, {"AuxVmA"}},
    };
    const std::unique_ptr<FormRules> rules = FormRulesFor(Kv720Map);
    for (const Case& c : cases) {
        SettingsSet mine = recordFor(Kv720Map);
        if (c.thermocouple)
            mine.Inp1RngTyp = 2;
        SettingsSet module = mine;
        c.change(module);
        QStringList window;
        for (const FieldDifference& d : WindowDifferences(*rules, mine, module))
            window << d.key;
        QStringList file;
        for (const FieldDifference& d : RecordDifferences(*rules, mine, module))
            file << d.key;
        QVERIFY2(window == c.window, qPrintable(QString(c.name) + ": " + window.join(',')));
        QVERIFY2(file == c.file, qPrintable(QString(c.name) + ": " + file.join(',')));
    }
}

QTEST_GUILESS_MAIN(TestForms)
#include "tst_forms.moc"
