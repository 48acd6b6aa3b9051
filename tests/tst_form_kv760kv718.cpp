// The KV760 and KV718-xA windows' rules: the ordered checks before a write,
// the sensor defaults, the refusal of current inputs and the round trip of a
// record through the fields.
#include "files/kv7_file.h"
#include "forms/form_rules.h"
#include "model/register_map.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kv;

namespace {

SettingsSet kv760Record() {
    SettingsSet s;
    s.SetFileName(QStringLiteral("Pump 3 speed"));
    s.BussIdenti = 12;
    s.Inp1RngTyp = 1;  // NPN
    s.Inp1MeUnit = QStringLiteral("kHz");
    s.Inp1Shape = QStringLiteral("Linear");
    s.Inp1mU_Zro = 0.0125f;  // finer than the window's two decimals
    s.Inp1mU_Ful = 2.5f;
    s.TrigLevel = 5.5f;
    s.TrigMode = 1;
    s.AuxVmA = 12;
    s.AuxImA = 8.25f;
    s.Inp1EngZro = 0;
    s.Inp1EngFul = 1450;
    s.Inp1EngUnt = QStringLiteral("rpm ");
    s.Out1RngTyp = 3;  // 0-20 mA
    s.Out1EngZro = 4;
    s.Out1EngFul = 20;
    s.Out1SigLmZ = 3.8f;
    s.Out1SigLmF = 20.5f;
    s.UserLmtEna = 1;
    s.Inp1Respon = 1;
    return s;
}

SettingsSet kv718Record() {
    SettingsSet s;
    s.SetFileName(QStringLiteral("Mains"));
    s.BussIdenti = 3;
    s.Inp1MeUnit = QStringLiteral("Vac");
    s.Inp1Shape = QStringLiteral("Table");
    s.Inp1mU_Zro = 0;
    s.Inp1mU_Ful = 100.5f;
    s.Inp1Samples = 400;
    s.Inp1EngZro = 0;
    s.Inp1EngFul = 250;
    s.Inp1EngUnt = QStringLiteral("V   ");
    s.Out1RngTyp = 4;  // 4-20 mA
    s.Out1EngZro = 4;
    s.Out1EngFul = 20;
    s.Out1SigLmZ = 4;
    s.Out1SigLmF = 20;
    s.Inp1Respon = 1;
    s.DirecrReve = 1;
    return s;
}

SettingsSet recordOf(int map) {
    return map == Kv760Map ? kv760Record() : kv718Record();
}

// Edits "key=text" for a text field, "key=#n" to select item n of a list or choice.
void apply(const QString& edits, FormValues& values) {
    for (const QString& edit : edits.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = edit.section(QLatin1Char('='), 0, 0);
        const QString value = edit.section(QLatin1Char('='), 1);
        if (value.startsWith(QLatin1Char('#')))
            values.choices[key] = value.mid(1).toInt();
        else
            values.texts[key] = value;
    }
}

QByteArray fileText(const SettingsSet& record) {
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("r"));
    if (!SaveKVdef(name, record))
        return name.toUtf8();
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

}  // namespace

class TestFormKv760Kv718 : public QObject {
    Q_OBJECT
private slots:
    void checks_data();
    void checks();
    void sensorChoice();
    void currentInputRefusedBeforeWriting_data();
    void currentInputRefusedBeforeWriting();
    void roundTrip_data();
    void roundTrip();
};

void TestFormKv760Kv718::checks_data() {
    QTest::addColumn<int>("map");
    QTest::addColumn<QString>("edits");
    QTest::addColumn<QString>("message");  // empty: the checks pass
    QTest::addColumn<QString>("marked");   // the keys of the labels marked wrong, sorted

    const int f760 = Kv760Map;
    QTest::newRow("760 accepted") << f760 << ""
                                  << ""
                                  << "";
    QTest::newRow("760 first failure wins") << f760 << "inMax=x;outMin=y;id=999"
                                            << "Input Maximum must be numeric"
                                            << "inMax";
    QTest::newRow("760 five-letter unit") << f760 << "engUnit=rpmxx"
                                          << "Engineering Unit must have 1 to 4 characters"
                                          << "engUnit";
    QTest::newRow("760 no sensor") << f760 << "sensor=#-1"
                                   << "Input / Sensor must have one item selected"
                                   << "sensor";
    QTest::newRow("760 ID") << f760 << "id=256;trigLevel=0.1"
                            << "256 > 255"
                            << "id";
    QTest::newRow("760 trigger below NPN") << f760 << "trigLevel=0.5"
                                           << "0.5 < 1"
                                           << "trigLevel";
    QTest::newRow("760 HI sensor's range") << f760 << "sensor=#6;trigLevel=251"
                                           << "251 > 250"
                                           << "trigLevel";
    QTest::newRow("760 hidden excitation unchecked")
        << f760 << "sensor=#5;trigLevel=0.05;auxVolts=x"
        << ""
        << "";
    QTest::newRow("760 output") << f760 << "outMax=30"
                                << "Output Max > 21"
                                << "outMax";
    QTest::newRow("760 signal limit") << f760 << "limMin=-2"
                                      << "Signal limit Min < 0"
                                      << "limMin";

    const int f718 = Kv718AMap;
    QTest::newRow("718 accepted") << f718 << ""
                                  << ""
                                  << "";
    QTest::newRow("718 sample time first") << f718 << "samples=#-1;inMin=x"
                                           << "Sample Time must have one item selected"
                                           << "samples";
    QTest::newRow("718 numbers before unit") << f718 << "engUnit=;outLimMax=x"
                                             << "Output Limit Max must be numeric"
                                             << "outLimMax";
    QTest::newRow("718 empty unit") << f718 << "engUnit="
                                    << "Engineering Unit must at least 1 character!"
                                    << "engUnit";
    QTest::newRow("718 span") << f718 << "inMin=10;inMax=10.1"
                              << "Input Max - Min < 0.2"
                              << "inMax inMin";
    QTest::newRow("718 AC peak beyond") << f718 << "inMax=100.5;inMin=-100"
                                        << "Input Min > +/- 140Vac"
                                        << "inMin";
    QTest::newRow("718 DC max") << f718 << "inRange=#0;inMax=201"
                                << "Input MAX > +/- 200V"
                                << "inMax";
    QTest::newRow("718 output before limits") << f718 << "outMin=2;outLimMax=99;limits=#1"
                                              << "Output Min < 3"
                                              << "outMin";
}

void TestFormKv760Kv718::checks() {
    QFETCH(int, map);
    QFETCH(QString, edits);
    QFETCH(QString, message);
    QFETCH(QString, marked);
    const auto rules = FormRulesFor(map);
    QVERIFY(rules);
    FormValues values;
    QString problem;
    QVERIFY(rules->show(recordOf(map), values, problem));
    apply(edits, values);
    SettingsSet record;
    FormCheck check;
    QCOMPARE(rules->update(values, record, check), message.isEmpty());
    QCOMPARE(check.message, message);
    // The failing field is marked (a range beyond full scale in pure red); for
    // a span both ends.
    QStringList wrong;
    for (auto it = check.marks.cbegin(); it != check.marks.cend(); ++it)
        if (it.value() == LabelColour::Error || it.value() == LabelColour::Red)
            wrong << it.key();
    QCOMPARE(wrong.join(u' '), marked);
}

void TestFormKv760Kv718::sensorChoice() {
    const auto rules = FormRulesFor(Kv760Map);
    FormValues values;
    QString problem;
    rules->show(kv760Record(), values, problem);
    QVERIFY(rules->view(values).value(QStringLiteral("auxVolts")).visible);
    for (int sensor = 0; sensor < 7; ++sensor) {
        values.choices[QStringLiteral("sensor")] = sensor;
        rules->choiceChanged(QStringLiteral("sensor"), values);
        SettingsSet record;
        FormCheck check;
        QVERIFY2(rules->update(values, record, check), qPrintable(check.message));
    }
    QCOMPARE(values.text(QStringLiteral("trigLevel")), QStringLiteral("50.00"));
    values.choices[QStringLiteral("sensor")] = 2;  // NAMUR
    rules->choiceChanged(QStringLiteral("sensor"), values);
    QCOMPARE(values.text(QStringLiteral("trigLevel")), QStringLiteral("2.40"));
    values.choices[QStringLiteral("sensor")] = 4;  // inductive: load optional, no supply
    const FormView view = rules->view(values);
    QVERIFY(view.value(QStringLiteral("loading")).visible);
    QVERIFY(!view.value(QStringLiteral("auxMilliamps")).visible);
}

void TestFormKv760Kv718::currentInputRefusedBeforeWriting_data() {
    QTest::addColumn<QString>("unit");
    QTest::newRow("DC") << "mA";
    QTest::newRow("AC") << "mAac";
}

void TestFormKv760Kv718::currentInputRefusedBeforeWriting() {
    QFETCH(QString, unit);
    SettingsSet record = kv718Record();
    record.Inp1MeUnit = unit;
    record.Inp1mU_Ful = 20;
    QString message;
    const qint32 kv718TypeCode = 10;
    QVERIFY(!CheckSettingsForWrite(kv718TypeCode, record, message));
    QVERIFY2(message.startsWith(QStringLiteral("Input ") + unit + QLatin1Char(':')) &&
                 message.contains(QLatin1String("only program V and Vac")),
             qPrintable(message));
}

void TestFormKv760Kv718::roundTrip_data() {
    QTest::addColumn<int>("map");
    QTest::newRow("KV760") << int(Kv760Map);
    QTest::newRow("KV718-xA") << int(Kv718AMap);
}

void TestFormKv760Kv718::roundTrip() {
    QFETCH(int, map);
    const auto rules = FormRulesFor(map);
    SettingsSet record = recordOf(map);
    FormValues values;
    QString problem;
    QVERIFY(rules->show(record, values, problem));
    SettingsSet written = record;
    FormCheck check;
    QVERIFY2(rules->update(values, written, check), qPrintable(check.message));
    if (map == Kv718AMap)
        record.Inp1RngSet = written.Inp1RngSet;  // chosen by the check
    QCOMPARE(fileText(written), fileText(record));
}

QTEST_GUILESS_MAIN(TestFormKv760Kv718)
#include "tst_form_kv760kv718.moc"
