// The KV714/KV716 windows' rules: ordered checks, fields per model, option captions
// against what the module does with the value, a file through the window unchanged.
#include "drivers/kv7146_flags.h"
#include "files/kv7_file.h"
#include "forms/form_rules.h"
#include "model/codec.h"
#include "model/module_ranges.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kv;

namespace {

bool kv716(int map) {
    return map == Kv716v1Map || map == Kv716v2Map;
}

// A record as a module of the map would give it: 4-20 mA in and out, output 2
// 0-10 V, the signal limits a little inside the ranges.
SettingsSet moduleRecord(int map) {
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

FormValues shown(const FormRules& rules, const SettingsSet& record) {
    FormValues values;
    QString message;
    rules.show(record, values, message);
    return values;
}

// The option of a choice by its caption, as the user picks it.
void pick(const FormRules& rules, FormValues& values, const QString& key, const QString& caption) {
    for (const FieldDefinition& field : rules.fields())
        if (field.key == key)
            values.choices[key] = field.items.indexOf(caption);
}

QByteArray saved(const SettingsSet& record, QString path) {
    QFile file(path);
    return SaveKVdef(path, record) && file.open(QFile::ReadOnly) ? file.readAll() : "";
}

}  // namespace

class TestFormKv7146 : public QObject {
    Q_OBJECT
private slots:
    void checksInOrder_data();
    void checksInOrder();
    void outputTwoOnlyOnKv716();
    void optionsAgreeWithModule();
    void fileThroughWindowUnchanged_data();
    void fileThroughWindowUnchanged();
};

void TestFormKv7146::checksInOrder_data() {
    QTest::addColumn<int>("map");
    QTest::addColumn<QString>("edits");    // "key=text" types, "key#n" picks option or item n
    QTest::addColumn<QString>("message");  // empty: every check passes
    QTest::addColumn<QString>("marked");
    struct Row {
        const char *name, *edits, *message, *marked;
        int map;
    };
    // clang-format off
    const Row rows[] = {
        {"v1 first failure wins", "outMin=x;inMin=abc", "Input Min must be numeric", "inMin", 1},
        {"v1 range not offered", "outRange#-1", "Output 1 Range must have one item selected", "outRange", 1},
        {"v1 input beyond its row", "inMax=22", "Input Max > 21", "inMax", 1},
        {"v1 output 2 beyond its row", "out2Max=11", "Output 2 Max > 10.5", "out2Max", 2},
        {"v1 limit 2", "out2LimMin=-1", "Limit 2 Min < 0", "out2LimMin", 2},
        {"v1 limits off follow the outputs", "limits#0;outLimMax=25;out2LimMin=-1", "", "", 2},
        {"v2 unit missing", "engUnit=", "Engineering Unit must at least 1 character!", "engUnit", 4},
        {"v2 unit too long", "engUnit=mbarg", "Engineering Unit must have 1 to 4 characters", "engUnit", 4},
        {"v2 numbers before the unit", "engUnit=;inMin=q", "Input Minimum must be numeric", "inMin", 4},
        {"v2 input beyond every row", "inMax=60", "Input Max > 52.5", "inMax", 4},
        {"v2 input in volts", "inRange#1;inMin=0;inMax=10", "", "", 4},
        {"v2 output", "outMax=25", "Output Max > 21", "outMax", 4},
        {"v2 output 2 field name", "out2Min=x", "Output 2 Minimum must be numeric", "out2Min", 5},
        {"v2 output 2 limits on", "out2LimMax=11", "Signal limit Max > 10.5", "out2LimMax", 5},
        {"v2 output 2 limits off follow it", "out2Limits#0;out2LimMax=11", "", "", 5},
    };
    // clang-format on
    for (const Row& row : rows)
        QTest::newRow(row.name) << row.map << row.edits << row.message << row.marked;
}

void TestFormKv7146::checksInOrder() {
    QFETCH(int, map);
    QFETCH(QString, edits);
    QFETCH(QString, message);
    QFETCH(QString, marked);
    const std::unique_ptr<FormRules> rules = FormRulesFor(map);
    SettingsSet record = moduleRecord(map);
    FormValues values = shown(*rules, record);
    for (const QString& edit : edits.split(';')) {
        const int choice = edit.indexOf('#');
        if (choice > 0)
            values.choices[edit.left(choice)] = edit.mid(choice + 1).toInt();
        else
            values.texts[edit.section('=', 0, 0)] = edit.section('=', 1);
    }
    FormCheck check;
    QCOMPARE(rules->update(values, record, check), message.isEmpty());
    QCOMPARE(check.message, message);
    QStringList marks;
    for (auto it = check.marks.cbegin(); it != check.marks.cend(); ++it)
        if (it.value() == LabelColour::Error || it.value() == LabelColour::Red)
            marks << it.key();
    QCOMPARE(marks.join(','), marked);
}

void TestFormKv7146::outputTwoOnlyOnKv716() {
    for (int map : {1, 2, 4, 5}) {
        QStringList keys;
        for (const FieldDefinition& field : FormRulesFor(map)->fields())
            keys << field.key;
        QCOMPARE(keys.contains("out2Range"), kv716(map));
        // The first-version KV714 has no action register.
        QCOMPARE(keys.contains("outAction"), map != Kv714v1Map);
    }
}

void TestFormKv7146::optionsAgreeWithModule() {
    const std::unique_ptr<FormRules> v2 = FormRulesFor(Kv716v2Map);
    SettingsSet record = moduleRecord(Kv716v2Map);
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
    record = moduleRecord(Kv716v1Map);
    values = shown(*v1, record);
    pick(*v1, values, "response", "slow");
    pick(*v1, values, "outAction", "Reverse");
    pick(*v1, values, "out2Action", "Direct");
    QVERIFY2(v1->update(values, record, check), qPrintable(check.message));
    QCOMPARE(record.Inp1Respon, 1);
    QCOMPARE(record.DirecrReve, 2);
}

void TestFormKv7146::fileThroughWindowUnchanged_data() {
    QTest::addColumn<int>("map");
    for (int map : {1, 2, 4, 5})
        QTest::addRow("map %d", map) << map;
}

// A file loaded into the window and written: the record the run gets is the file's.
// The check kv700-cli runs on a file agrees.
void TestFormKv7146::fileThroughWindowUnchanged() {
    QFETCH(int, map);
    QTemporaryDir dir;
    const QByteArray file = saved(moduleRecord(map), dir.filePath("a.kv7"));
    QVERIFY(!file.isEmpty());
    QString path = dir.filePath("a.kv7");
    qint32 typeCode = 0;
    SettingsSet loaded;
    QVERIFY(RestoreKVdef(path, typeCode, loaded));
    QString message;
    QVERIFY2(CheckSettingsForWrite(typeCode, loaded, message), qPrintable(message));
    const std::unique_ptr<FormRules> rules = FormRulesFor(map);
    FormValues values = shown(*rules, loaded);
    FormCheck check;
    QVERIFY2(rules->update(values, loaded, check), qPrintable(check.message));
    QCOMPARE(saved(loaded, dir.filePath("b.kv7")), file);
    // The first version has no name to propose: its ID stands in.
    if (map == Kv714v1Map)
        QCOMPARE(rules->proposedFileName(loaded), QString("KV714-20-ID16"));
}

QTEST_GUILESS_MAIN(TestFormKv7146)
#include "tst_form_kv7146.moc"
