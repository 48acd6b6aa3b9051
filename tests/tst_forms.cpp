// The settings windows' rules without a screen: the ordered checks before a
// write, what shows for a choice, and a record surviving display and check.
#include "files/kv7_file.h"
#include "forms/form_checks.h"
#include "forms/form_rules.h"
#include "forms/settings_compare.h"
#include "tests/support/kv720_record.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kv;

Q_DECLARE_METATYPE(kv::LabelColour)

namespace {

FormValues shown(const FormRules& rules, const SettingsSet& record) {
    FormValues values;
    QString message;
    rules.show(record, values, message);
    return values;
}

// The bytes a record is saved as: every field in its file form.
QByteArray fileBytes(const SettingsSet& record, const QString& name) {
    QString file = name;
    if (!SaveKVdef(file, record))
        return {};
    QFile saved(file);
    return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
}

}  // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    void kv720Checks_data();
    void kv720Checks();
    void kv720FieldsFollowTheInputType();
    void acceptedRecordSurvivesShowAndUpdate();
    void checkBeforeWriteNamesTheFamily();
    void differencesAsTheWindowShowsThem();

private:
    QTemporaryDir dir_;
};

void TestForms::kv720Checks_data() {
    QTest::addColumn<QStringList>("edits");  // key=value; a number alone for a list or choice
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<LabelColour>("colour");

    const auto error = LabelColour::Error;
    QTest::newRow("unit of five") << QStringList{"engUnit=DEGCX"}
                                  << "Engineering Unit must have 1 to 4 characters"
                                  << "engUnit" << error;
    QTest::newRow("decimal comma") << QStringList{"inMin=12,5"} << "Input Minimum must be numeric"
                                   << "inMin" << error;
    QTest::newRow("first failure wins")
        << QStringList{"engUnit=", "outMax=x", "inMax=?"} << "Input Maximum must be numeric"
        << "inMax" << error;
    QTest::newRow("hidden field unchecked, list next")
        << QStringList{"inType=2", "aux=x", "shape=-1"} << " Shape must have one item selected"
        << "shape" << error;
    QTest::newRow("id 256") << QStringList{"id=256"} << "256 > 255"
                            << "id" << error;
    QTest::newRow("output below zero") << QStringList{"outMin=-0.5"} << "Output Min < 0"
                                       << "outMin" << error;
    QTest::newRow("output full scale beyond the row")
        << QStringList{"outMax=21.5"} << "Output Max > 21"
        << "outMax" << LabelColour::Red;
    QTest::newRow("limits off follow the output") << QStringList{"limMax=99"} << ""
                                                  << "limMax" << LabelColour::Normal;
    QTest::newRow("limits on are checked")
        << QStringList{"limits=1", "limMax=30"} << "Signal limit Max > 21"
        << "limMax" << LabelColour::Red;
}

void TestForms::kv720Checks() {
    QFETCH(QStringList, edits);
    QFETCH(QString, message);
    QFETCH(QString, marked);
    QFETCH(LabelColour, colour);
    const auto rules = FormRulesFor(3);
    SettingsSet record = test::AcceptedKv720Record();
    FormValues values = shown(*rules, record);
    for (const QString& edit : edits) {
        const QString key = edit.section(QLatin1Char('='), 0, 0);
        const QString value = edit.section(QLatin1Char('='), 1);
        if (values.choices.contains(key))
            values.choices[key] = value.toInt();
        else
            values.texts[key] = value;
    }
    FormCheck check;
    const bool accepted = rules->update(values, record, check);
    QCOMPARE(check.message, message);
    QCOMPARE(accepted, message.isEmpty());
    QCOMPARE(check.marks.value(marked, LabelColour::Keep), colour);
}

void TestForms::kv720FieldsFollowTheInputType() {
    const auto rules = FormRulesFor(3);
    FormValues values = shown(*rules, test::AcceptedKv720Record());
    QVERIFY(FieldVisible(rules->view(values), QStringLiteral("aux")));
    QVERIFY(!FieldVisible(rules->view(values), QStringLiteral("burnOut")));

    // A thermocouple: eight sensor shapes, temperature units, burn-out, no excitation.
    values.choices[QStringLiteral("inType")] = 1;
    values.choices[QStringLiteral("shape")] = 5;
    rules->choiceChanged(QStringLiteral("inType"), values);
    const FormView view = rules->view(values);
    QCOMPARE(view[QStringLiteral("shape")].items.size(), 8);
    QCOMPARE(values.choice(QStringLiteral("shape")), 5);
    QCOMPARE(view[QStringLiteral("unit")].items.value(values.choice(QStringLiteral("unit"))),
             QStringLiteral("°C"));
    QVERIFY(FieldVisible(view, QStringLiteral("burnOut")));
    QVERIFY(!FieldVisible(view, QStringLiteral("aux")));

    // Back to millivolts: the thermocouple's shape 5 is no longer on offer.
    values.choices[QStringLiteral("inType")] = 0;
    rules->choiceChanged(QStringLiteral("inType"), values);
    QCOMPARE(values.choice(QStringLiteral("shape")), 0);
}

void TestForms::acceptedRecordSurvivesShowAndUpdate() {
    const auto rules = FormRulesFor(3);
    const SettingsSet record = test::AcceptedKv720Record();
    FormValues values = shown(*rules, record);
    SettingsSet updated = record;
    updated.Inp1EngUnt.clear();  // the window fills it from its field, padded
    FormCheck check;
    QVERIFY2(rules->update(values, updated, check), qPrintable(check.message));
    QCOMPARE(updated.Inp1EngUnt, QStringLiteral("%   "));
    QCOMPARE(fileBytes(updated, dir_.filePath("updated")),
             fileBytes(record, dir_.filePath("record")));
}

void TestForms::checkBeforeWriteNamesTheFamily() {
    QString message;
    QVERIFY2(CheckSettingsForWrite(4, test::AcceptedKv720Record(), message), qPrintable(message));
    SettingsSet record = test::AcceptedKv720Record();
    record.Out1EngFul = 50;
    QVERIFY(!CheckSettingsForWrite(4, record, message));
    QCOMPARE(message, QStringLiteral("Output Max > 21"));
    QVERIFY(!CheckSettingsForWrite(77, record, message));
    QVERIFY(message.contains(QStringLiteral("KV ?")));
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
    const std::unique_ptr<FormRules> rules = FormRulesFor(3);
    for (const Case& c : cases) {
        SettingsSet mine = test::AcceptedKv720Record();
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
