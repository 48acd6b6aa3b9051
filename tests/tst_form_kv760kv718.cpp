// The KV760 and KV718-xA windows' rules: ordered checks, sensor defaults, the
// refusal of current inputs, and a record's round trip through the fields.
#include "files/kv7_file.h"
#include "forms/form_rules.h"
#include "model/register_map.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kv;

namespace {

// Builds a record that both windows accept with no edits, as the "accepted" rows require; the
// fields set before the branch are shared, and each map then sets its own input fields.
SettingsSet recordOf(int map) {
    SettingsSet s;
    s.SetFileName(QStringLiteral("Line 3"));
    s.BussIdenti = 12;
    s.Inp1Shape = QStringLiteral("Table");
    s.Inp1EngFul = 1450;
    s.Inp1EngUnt = QStringLiteral("rpm ");
    s.Out1RngTyp = 3;  // 0-20 mA on both
    s.Out1EngZro = s.Out1SigLmZ = 4;
    s.Out1EngFul = s.Out1SigLmF = 20;
    s.Inp1Respon = s.DirecrReve = 1;
    if (map == Kv760Map) {
        s.Inp1RngTyp = 1;  // NPN
        s.Inp1MeUnit = QStringLiteral("kHz");
        s.Inp1mU_Zro = 0.0125f;  // finer than the window's two decimals
        s.Inp1mU_Ful = 2.5f;
        s.TrigLevel = 5.5f;
        s.TrigMode = 1;
        s.AuxVmA = 12;
        s.AuxImA = 8.25f;
    } else {
        s.Inp1MeUnit = QStringLiteral("Vac");
        s.Inp1mU_Ful = 100.5f;
        s.Inp1Samples = 400;
    }
    return s;
}

// "key=text" edits a text field, "key=#n" selects item n of a list or choice.
void apply(const QString& edits, FormValues& values) {
    // Empty pieces are skipped, so an empty edits string leaves the shown values as they are;
    // everything after the first '=' is kept as the value, and "#-1" stores -1, which selects no
    // item.
    for (const QString& edit : edits.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = edit.section(QLatin1Char('='), 0, 0);
        const QString value = edit.section(QLatin1Char('='), 1);
        if (value.startsWith(QLatin1Char('#')))
            values.choices[key] = value.mid(1).toInt();
        else
            values.texts[key] = value;
    }
}

// Saves the record in a fresh temporary directory and reads the .kv7 file back; if the save or the
// open fails it returns the path itself, which differs on every call because each QTemporaryDir is
// unique, so two failures never compare equal.
QByteArray fileText(const SettingsSet& record) {
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("r"));
    QFile file(name + QStringLiteral(".kv7"));
    return SaveKVdef(name, record) && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                     : name.toUtf8();
}

void row(const char* name, int map, const char* edits, const char* message, const char* marked) {
    QTest::newRow(name) << map << QString(edits) << QString(message) << QString(marked);
}

}  // namespace

class TestFormKv760Kv718 : public QObject {
    Q_OBJECT
private slots:
    void checks_data();
    void checks();
    void sensorChoice();
    void currentInputRefusedBeforeWriting();
    void roundTrip();
};

void TestFormKv760Kv718::checks_data() {
    QTest::addColumn<int>("map");
    QTest::addColumn<QString>("edits");
    QTest::addColumn<QString>("message");  // empty: the checks pass
    QTest::addColumn<QString>("marked");   // the keys of the labels marked wrong, sorted

    const int f760 = Kv760Map;
    const int f718 = Kv718AMap;
    row("760 accepted", f760, "", "", "");
    // Only the first failing field is reported and marked: inMax is checked before outMin and the
    // ID.
    row("760 first failure wins", f760, "inMax=x;outMin=y;id=999", "Input Maximum must be numeric",
        "inMax");
    row("760 five-letter unit", f760, "engUnit=rpmxx",
        "Engineering Unit must have 1 to 4 characters", "engUnit");
    row("760 no sensor", f760, "sensor=#-1", "Input / Sensor must have one item selected",
        "sensor");
    // With both the ID and the trigger level wrong, only the ID is reported.
    row("760 ID before trigger", f760, "id=256;trigLevel=0.1", "256 > 255", "id");
    row("760 HI sensor", f760, "sensor=#6;trigLevel=251", "251 > 250", "trigLevel");
    // Sensor item 5 hides the excitation field, so its non-numeric text is not checked.
    row("760 hidden excitation unchecked", f760, "sensor=#5;trigLevel=0.05;auxVolts=x", "", "");
    row("760 signal limit", f760, "limits=#1;limMin=-2", "Signal limit Min < 0", "limMin");
    row("718 accepted", f718, "", "", "");
    row("718 sample time first", f718, "samples=#-1;inMin=x",
        "Sample Time must have one item selected", "samples");
    row("718 numbers before unit", f718, "engUnit=;outLimMax=x", "Output Limit Max must be numeric",
        "outLimMax");
    row("718 empty unit", f718, "engUnit=", "Engineering Unit must at least 1 character!",
        "engUnit");
    // A current unit is refused by the window's own check, just as CheckSettingsForWrite refuses
    // it in currentInputRefusedBeforeWriting.
    row("718 current input", f718, "unit=#1;inMax=900",
        "Input mAac: this program can only program V and Vac inputs", "unit");
    // A span of 0.1 is below the 0.2 minimum and marks both input fields, listed in sorted order.
    row("718 span", f718, "inMin=10;inMax=10.1", "Input Max - Min < 0.2", "inMax inMin");
    row("718 AC peak", f718, "inMin=-100", "Input Min > +/- 140Vac", "inMin");
    row("718 DC", f718, "inRange=#0;inMax=201", "Input MAX > +/- 200V", "inMax");
    // The output minimum is checked before the output limit, even with limits switched on.
    row("718 output before limits", f718, "outMin=-2;outLimMax=99;limits=#1", "Output Min < 0",
        "outMin");
}

void TestFormKv760Kv718::checks() {
    QFETCH(int, map);
    QFETCH(QString, edits);
    QFETCH(QString, message);
    QFETCH(QString, marked);
    const auto rules = FormRulesFor(map);
    FormValues values;
    QString problem;
    QVERIFY(rules->show(recordOf(map), values, problem));
    apply(edits, values);
    // update gets an empty record here, so each row depends only on the shown values and its
    // edits.
    SettingsSet record;
    FormCheck check;
    QCOMPARE(rules->update(values, record, check), message.isEmpty());
    QCOMPARE(check.message, message);
    QStringList wrong;  // a value beyond full scale is marked pure red
    for (auto it = check.marks.cbegin(); it != check.marks.cend(); ++it)
        if (it.value() == LabelColour::Error || it.value() == LabelColour::Red)
            wrong << it.key();
    QCOMPARE(wrong.join(u' '), marked);
}

void TestFormKv760Kv718::sensorChoice() {
    const auto rules = FormRulesFor(Kv760Map);
    FormValues values;
    QString problem;
    rules->show(recordOf(Kv760Map), values, problem);
    const QString sensor = QStringLiteral("sensor");
    // Counting down means the last choiceChanged applies sensor 0's defaults, whose trigger level
    // of 5.50 is checked after the loop; each set of defaults must also pass update on its own.
    for (int type = 6; type >= 0; --type) {  // each default passes its own limits
        values.choices[sensor] = type;
        rules->choiceChanged(sensor, values);
        SettingsSet record;
        FormCheck check;
        QVERIFY2(rules->update(values, record, check), qPrintable(check.message));
    }
    QCOMPARE(values.text(QStringLiteral("trigLevel")), QStringLiteral("5.50"));
    QVERIFY(rules->view(values).value(QStringLiteral("auxMilliamps")).visible);
    // Set without calling choiceChanged: view follows the choice alone, so sensor 4 shows the load
    // field and hides the supply current.
    values.choices[sensor] = 4;  // inductive: its load is optional, it needs no supply
    const FormView view = rules->view(values);
    QVERIFY(view.value(QStringLiteral("loading")).visible);
    QVERIFY(!view.value(QStringLiteral("auxMilliamps")).visible);
}

// CheckSettingsForWrite refuses a mA input for this type code before any file is written, and its
// message names the unit.
void TestFormKv760Kv718::currentInputRefusedBeforeWriting() {
    SettingsSet record = recordOf(Kv718AMap);
    record.Inp1MeUnit = QStringLiteral("mA");
    record.Inp1mU_Ful = 20;
    const qint32 kv718TypeCode = 10;
    QString message;
    QVERIFY(!CheckSettingsForWrite(kv718TypeCode, record, message));
    QCOMPARE(message, QStringLiteral("Input mA: this program can only program V and Vac inputs"));
}

void TestFormKv760Kv718::roundTrip() {
    for (const int map : {Kv760Map, Kv718AMap}) {
        const auto rules = FormRulesFor(map);
        SettingsSet record = recordOf(map);
        FormValues values;
        QString problem;
        QVERIFY(rules->show(record, values, problem));
        // written starts as a copy, so fields the window does not show keep their values; the two
        // saved files must then match byte for byte.
        SettingsSet written = record;
        FormCheck check;
        QVERIFY2(rules->update(values, written, check), qPrintable(check.message));
        record.Inp1RngSet = written.Inp1RngSet;  // the KV718-xA check chooses it
        QCOMPARE(fileText(written), fileText(record));
    }
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFormKv760Kv718)
#include "tst_form_kv760kv718.moc"
