#include "diag/diagnostics.h"
#include "files/file_locations.h"
#include "files/kv7_fields.h"
#include "files/kv7_file.h"
#include "files/module_backup.h"
#include "files/shell_open.h"
#include "tests/support/diagnostic_capture.h"

#include <QtTest>
#include <clocale>
#include <limits>

using namespace kv;

namespace {

// The single fields of a settings file in the order they are written.
const char FieldKeys[] =
    "ModTypeSet SerialNumb BussIdenti SoftwarRev FileName UserLmtEna DirecrReve RemoteCont "
    "MinorTrim Inp1RngTyp Typ1Differ Inp1RngSet Typ1InRes Typ1InUnit Inp1MeUnit Inp1Shape "
    "Inp1BurnOut Inp1EngZro Inp1EngFul Inp1EngUnt Inp1mU_Zro Inp1mU_Ful Inp1Respon Inp1Samples "
    "TrigMode TrigLevel Out1RngTyp Out1EngZro Out1EngFul Out1EngUnt Out1SigLmZ Out1SigLmF "
    "Out2RngTyp Out2EngZro Out2EngFul Out2EngUnt Out2SigLmZ Out2SigLmF AuxVmA AuxIsI AuxImA";

// Every field set to a value of its own, including floats that only survive a
// save in their shortest exact form.
SettingsSet fullRecord() {
    SettingsSet r;
    int n = 0;
    for (const Kv7Field& field : Kv7Fields) {
        ++n;
        if (const auto* number = std::get_if<IntField>(&field.member))
            r.*(*number) = 1000 * n + n;
        else if (const auto* real = std::get_if<FloatField>(&field.member))
            r.*(*real) = n * 1.1f;
        else
            r.*std::get<TextField>(field.member) = QStringLiteral("text %1").arg(n);
    }
    r.ModTypeSet = 4;
    r.SetFileName(QStringLiteral("Pump 7 inlet"));
    r.Inp1EngUnt = QStringLiteral("\u00B0C");
    r.Out2EngUnt = QStringLiteral("V, DC");
    r.TrigLevel = 0.1f;
    r.Out1EngZro = 1.f / 3.f;
    r.Out2EngZro = 1e-7f;
    r.Out2EngFul = std::numeric_limits<float>::max();
    r.Out2SigLmZ = std::numeric_limits<float>::denorm_min();
    r.Out2SigLmF = -0.f;
    for (int i = 0; i < TableCPoints; ++i)
        r.TableC[i] = i * 1000 - 7;
    for (int i = 0; i < Table1Points; ++i)
        r.Table1[i] = i % 2 ? -i * 31 : i * 65536;
    return r;
}

}  // namespace

class TestKv7File : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A decimal-comma locale must not leak into files.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    // --- writing -----------------------------------------------------------

    void linesComeInTheFixedOrder() {
        const QByteArray bytes = saved(fullRecord());
        QCOMPARE(bytes.count("\r\n"), 196);
        QCOMPARE(bytes.count('\r') + bytes.count('\n'), 2 * 196);
        QStringList expected = QString::fromLatin1(FieldKeys).split(' ');
        for (int i = 0; i <= 52; ++i)
            expected << QStringLiteral("TableC(%1)").arg(i, 3, 10, QLatin1Char('0'));
        for (int i = 0; i <= 101; ++i)
            expected << QStringLiteral("Table1(%1)").arg(i, 3, 10, QLatin1Char('0'));
        const QList<QByteArray> lines = bytes.split('\n');
        for (int i = 0; i < 196; ++i)
            QVERIFY2(lines[i].startsWith('"' + expected[i].toLatin1() + "\","), lines[i]);
        // How each kind of value is written.
        for (const char* line :
             {"\"ModTypeSet\",4\r", "\"FileName\",\"Pump 7 inlet        \"\r",
              "\"Inp1EngUnt\",\"\xC2\xB0"
              "C\"\r",
              "\"Out2EngUnt\",\"V, DC\"\r", "\"TrigLevel\",0.1\r", "\"Out2EngZro\",1e-07\r",
              "\"Out2EngFul\",3.4028235e+38\r", "\"TableC(000)\",-7\r", "\"Table1(101)\",-3131\r"})
            QVERIFY2(lines.contains(line), line);
    }

    void extensionRule_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("used");
        for (const auto& [given, used] : {std::pair{"pump", "pump.kv7"},
                                          {"pump.kv7", "pump.kv7"},
                                          {"pump.Kv7", "pump.Kv7"},
                                          {"pump.txt", "pump.txt.kv7"},
                                          {"pumpkv7", "pumpkv7.kv7"},
                                          {"new/deeper/pump", "new/deeper/pump.kv7"}})
            QTest::newRow(given) << given << used;
    }
    void extensionRule() {
        QFETCH(QString, given);
        QFETCH(QString, used);
        QString name = path(given);
        QVERIFY2(SaveKVdef(name, fullRecord()), qPrintable(name));
        QCOMPARE(name, path(used));
        QCOMPARE(QFileInfo(name).dir().entryList(QDir::Files),
                 QStringList{QFileInfo(name).fileName()});
        name = path(given);
        qint32 type = 0;
        SettingsSet loaded;
        QVERIFY2(RestoreKVdef(name, type, loaded), qPrintable(name));
        QCOMPARE(name, path(used));
        QCOMPARE(type, 4);
    }

    void saveRefusesWhatTheFormatCannotHold_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("double quote") << 0 << "in\"ch"
                                      << "Inp1EngUnt contains a double quote";
        QTest::newRow("line feed") << 1 << "two\nlines"
                                   << "Inp1Shape contains a line break";
        QTest::newRow("carriage return") << 2 << "a\rb"
                                         << "Out1EngUnt contains a line break";
        QTest::newRow("half a surrogate pair")
            << 3 << QString(QChar(0xD83D)) << "Out2EngUnt contains half of a";
        QTest::newRow("quote in file name") << 4 << "12\" pipe"
                                            << "FileName contains a double quote";
        QTest::newRow("not a finite number") << 5 << ""
                                             << "Out1SigLmF is not a finite number";
    }
    void saveRefusesWhatTheFormatCannotHold() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QString old = writeRaw(QStringLiteral("pump.kv7"), "OLD CONTENT");
        SettingsSet record = fullRecord();
        QString SettingsSet::*const members[] = {&SettingsSet::Inp1EngUnt, &SettingsSet::Inp1Shape,
                                                 &SettingsSet::Out1EngUnt, &SettingsSet::Out2EngUnt,
                                                 &SettingsSet::FileName};
        if (field < 5)
            record.*members[field] = text;
        else
            record.Out1SigLmF = std::numeric_limits<float>::quiet_NaN();
        QString name = old;
        QVERIFY(!SaveKVdef(name, record));
        QVERIFY2(name.startsWith(message), qPrintable(name));
        QCOMPARE(read(old), QByteArray("OLD CONTENT"));
    }

    void failedSaveKeepsWhatWasThere() {
        // A folder in the way of the file: the save fails and the folder survives.
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("taken.kv7/inside")));
        QString name = path(QStringLiteral("taken.kv7"));
        QVERIFY(!SaveKVdef(name, fullRecord()));
        QVERIFY(name.endsWith(QLatin1Char(' ') + path(QStringLiteral("taken.kv7"))));
        QVERIFY(name.size() > path(QStringLiteral("taken.kv7")).size() + 1);
        QVERIFY(QFileInfo(path(QStringLiteral("taken.kv7/inside"))).isDir());
        // A file in the way of the folder.
        writeRaw(QStringLiteral("plain"), "x");
        name = path(QStringLiteral("plain/pump"));
        QVERIFY(!SaveKVdef(name, fullRecord()));
        QVERIFY2(name.startsWith(QStringLiteral("Cannot create the folder")), qPrintable(name));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plain"});
    }

    // --- reading -----------------------------------------------------------

    void roundTripKeepsEveryField() {
        const SettingsSet original = fullRecord();
        QString name = path(QStringLiteral("pump"));
        QVERIFY(SaveKVdef(name, original));
        SettingsSet loaded;
        qint32 type = 0;
        QVERIFY2(RestoreKVdef(name, type, loaded), qPrintable(name));
        QCOMPARE(type, 4);
        QCOMPARE(loaded.Out1EngZro, 1.f / 3.f);
        QCOMPARE(loaded.Out2EngFul, std::numeric_limits<float>::max());
        QCOMPARE(loaded.Out2SigLmZ, std::numeric_limits<float>::denorm_min());
        QVERIFY(std::signbit(loaded.Out2SigLmF));
        QCOMPARE(loaded.Table1, original.Table1);
        QCOMPARE(loaded.LoadNote, QStringLiteral(", ") + name);
        // Every other field: a record that saves to the same bytes holds the same values.
        QCOMPARE(saved(loaded), saved(original));

        // Lines in any order load the same record.
        QList<QByteArray> lines = saved(original).split('\n');
        lines.removeLast();
        std::reverse(lines.begin(), lines.end());
        std::rotate(lines.begin(), lines.begin() + 77, lines.end());
        SettingsSet reordered;
        QVERIFY2(load(lines.join('\n') + '\n', reordered, name, type), qPrintable(name));
        QCOMPARE(saved(reordered), saved(original));
    }

    void laterLineWinsAndUnmentionedFieldsStay() {
        SettingsSet record;
        record.SerialNumb = 5;
        record.Table1[7] = 99;
        QString name;
        qint32 type = 0;
        QVERIFY(load("\"ModTypeSet\",4\r\n\"Inp1EngUnt\",\"psi\"\r\n"
                     "\"Inp1EngUnt\",\"kPa\"\r\n\"ModTypeSet\",7\r\n",
                     record, name, type));
        QCOMPARE(type, 7);
        QCOMPARE(record.ModTypeSet, 7);
        QCOMPARE(record.Inp1EngUnt, QStringLiteral("kPa"));
        QCOMPARE(record.SerialNumb, 5);
        QCOMPARE(record.Table1[7], 99);
    }

    void unknownKeysGoToTheLoadNote() {
        DiagnosticCapture log;
        QString name;
        qint32 type = 0;
        SettingsSet record;
        record.LoadNote = QStringLiteral("from an earlier load");
        QVERIFY(load("\"ModTypeSet\",4\r\n\"Colour\",\"red\"\r\n\"Gain\",0.50\r\n"
                     "\"modtypeset\",9\r\n\"Label\",\"" +
                         QByteArray(90, 'z') + "\"\r\n",
                     record, name, type));
        QCOMPARE(type, 4);
        QCOMPARE(record.LoadNote, ", Colour: red, Gain: 0.5, modtypeset: 9, Label: " +
                                      QString(70, u'z') + ", " + name);
        QVERIFY(log.entries.contains(QStringLiteral("RestoreKVdef:Colour:red")));
        QVERIFY(log.entries.contains(QStringLiteral("RestoreKVdef:Gain:0.5")));
    }

    void lenientForms() {
        // Hand-edited files: LF endings, blank lines, blanks, missing or extra quotes,
        // numbers in other forms, table points without leading zeros.
        SettingsSet r;
        QString name;
        qint32 type = 0;
        QVERIFY2(load("ModTypeSet, 4\n"
                      "\n"
                      "  \"SerialNumb\" , \"12\"\n"
                      "\"BussIdenti\",2.5\n"
                      "\"SoftwarRev\",3.5\n"
                      "\"UserLmtEna\",-2.5\n"
                      "\"Inp1EngZro\",.5\n"
                      "\"Inp1EngFul\",+1.5E3\n"
                      "\"TrigLevel\",5.\n"
                      "\"AuxImA\",1e-50\n"
                      "\"Inp1MeUnit\", ohm \n"
                      "\"Inp1Shape\",\" Linear \"\n"
                      "\"TableC(003)\",7e2\r"
                      "\"Table1(5)\",44\r"
                      "\"FileName\",\"Tank\"\r\n",
                      r, name, type),
                 qPrintable(name));
        QCOMPARE(type, 4);
        QCOMPARE(r.SerialNumb, 12);
        QCOMPARE(r.BussIdenti, 2);  // halves go to the even neighbour
        QCOMPARE(r.SoftwarRev, 4);
        QCOMPARE(r.UserLmtEna, -2);
        QCOMPARE(r.Inp1EngZro, 0.5f);
        QCOMPARE(r.Inp1EngFul, 1500.f);
        QCOMPARE(r.TrigLevel, 5.f);
        QCOMPARE(r.AuxImA, 0.f);
        QCOMPARE(r.Inp1MeUnit, QStringLiteral("ohm"));
        QCOMPARE(r.Inp1Shape, QStringLiteral(" Linear "));
        QCOMPARE(r.TableC[3], 700);
        QCOMPARE(r.Table1[5], 44);
        QCOMPARE(r.FileName, QStringLiteral("Tank                "));
    }

    void textEncodings_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("unit");
        const QByteArray type = "\"ModTypeSet\",4\r\n";
        QTest::newRow("latin-1") << type + "\"Inp1EngUnt\",\"\xB0"
                                           "C\"\r\n"
                                 << "\u00B0C";
        QTest::newRow("utf-8") << type + "\"Inp1EngUnt\",\"\xC2\xB0"
                                         "C\"\r\n"
                               << "\u00B0C";
        QTest::newRow("bom") << "\xEF\xBB\xBF" + type +
                                    "\"Inp1EngUnt\",\"\xB0"
                                    "C\"\r\n"
                             << "\u00B0C";
        // "\u00C2\u00B0" in the Windows code page happens to be the UTF-8 of "\u00B0";
        // the byte 0xE9 of the unknown key makes the file an old one.
        QTest::newRow("windows code page")
            << type + "\"Inp1EngUnt\",\"\xC2\xB0\"\r\n\"Note\",\"caf\xE9\"\r\n"
            << "\u00C2\u00B0";
    }
    void textEncodings() {
        QFETCH(QByteArray, content);
        QFETCH(QString, unit);
        QString name;
        qint32 type = 0;
        SettingsSet first;
        QVERIFY2(load(content, first, name, type), qPrintable(name));
        QCOMPARE(first.Inp1EngUnt, unit);
        SettingsSet second;  // and the text survives a save and reload
        QVERIFY2(load(saved(first), second, name, type), qPrintable(name));
        QCOMPARE(second.Inp1EngUnt, unit);
    }

    void malformedFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const auto row = [](const char* name, const QByteArray& lines, const QString& reason) {
            QTest::newRow(name) << "\"ModTypeSet\",4\r\n" + lines << "Line 2: " + reason;
        };
        const QByteArray binary("\x00\x01\xff\xfe\x80garbage\x00\x7f", 14);
        QTest::newRow("binary bytes") << binary + "\r\n\"ModTypeSet\",4\r\n"
                                      << "Line 1: " + QString::fromLatin1(binary) + " has no value";
        QTest::newRow("ModTypeSet zero")
            << QByteArray("\"ModTypeSet\",0\r\n\"SerialNumb\",12\r\n") << "ModTypeSet not found";
        QTest::newRow("ModTypeSet missing")
            << QByteArray("\"SerialNumb\",12\r\n") << "ModTypeSet not found";
        QTest::newRow("ModTypeSet zeroed by a later line")
            << QByteArray("\"ModTypeSet\",4\r\n\"ModTypeSet\",0\r\n") << "ModTypeSet not found";
        QTest::newRow("empty file") << QByteArray() << "ModTypeSet not found";
        row("very long line", "\"Inp1EngUnt\",\"" + QByteArray(5000, 'x') + "\"\r\n",
            "too long (more than 4096 characters)");
        row("missing closing quote", "\"Inp1EngUnt\",\"mA\r\n", "a closing quote is missing");
        row("missing quote of key", "\"Inp1EngUnt,\"mA\"\r\n", "text follows a closing quote");
        row("key without value", "\"SerialNumb\"\r\n\"BussIdenti\",1\r\n",
            "SerialNumb has no value");
        row("decimal comma", "\"Inp1EngZro\",1,5\r\n", "Inp1EngZro has more than one value");
        row("float not a number", "\"Inp1EngZro\",abc\r\n",
            "value \"abc\" of Inp1EngZro is not a number");
        row("float nan", "\"TrigLevel\",nan\r\n", "value \"nan\" of TrigLevel is not a number");
        row("float too large", "\"TrigLevel\",1e40\r\n",
            "value \"1e40\" of TrigLevel is too large for a 32-bit floating value");
        row("quote in an unquoted text", "\"Inp1EngUnt\",in\"ch\r\n",
            "Inp1EngUnt contains a double quote, which a settings file cannot hold");
        row("integer not a number", "\"SerialNumb\",\"12a\"\r\n",
            "value \"12a\" of SerialNumb is not a number");
        row("integer too large", "\"SerialNumb\",2147483648\r\n",
            "value \"2147483648\" of SerialNumb does not fit a 32-bit integer");
        row("TableC(053)", "\"TableC(053)\",1\r\n", "TableC(053) names point 53, outside 0 to 52");
        row("Table1(102)", "\"Table1(102)\",1\r\n",
            "Table1(102) names point 102, outside 0 to 101");
        row("negative point", "\"TableC(-1)\",1\r\n", "TableC(-1) names point -1, outside 0 to 52");
        row("point not a number", "\"TableC(abc)\",1\r\n", "TableC(abc) names no table point");
    }
    void malformedFiles() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QString name;
        qint32 type = 0;
        SettingsSet record;
        QVERIFY(!load(content, record, name, type));
        QVERIFY2(name.startsWith(reason), qPrintable(name));
        QVERIFY2(name.endsWith(QLatin1Char(' ') + path(QStringLiteral("load.kv7"))),
                 qPrintable(name));
    }

    void fieldsReadBeforeAFailureStay() {
        QString name;
        qint32 type = 0;
        SettingsSet record;
        record.BussIdenti = 1;
        QVERIFY(!load("\"ModTypeSet\",4\r\n\"SerialNumb\",77\r\n\"TableC(053)\",1\r\n"
                      "\"BussIdenti\",9\r\n",
                      record, name, type));
        QCOMPARE(record.SerialNumb, 77);
        QCOMPARE(record.BussIdenti, 1);
    }

    void unreadableFiles() {
        qint32 type = 0;
        SettingsSet record;
        record.LoadNote = QStringLiteral("kept");
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("folder.kv7")));
        QString name = path(QStringLiteral("folder"));
        QVERIFY(!RestoreKVdef(name, type, record));
        QCOMPARE(name, "Is a folder, not a file: " + path(QStringLiteral("folder.kv7")));
        name = path(QStringLiteral("absent"));
        QVERIFY(!RestoreKVdef(name, type, record));
        QVERIFY2(name.endsWith(QLatin1Char(' ') + path(QStringLiteral("absent.kv7"))),
                 qPrintable(name));
        QVERIFY(name.size() > path(QStringLiteral("absent.kv7")).size() + 1);
        name =
            writeRaw(QStringLiteral("huge.kv7"), "\"ModTypeSet\",4\r\n" + QByteArray(1100000, ' '));
        QVERIFY(!RestoreKVdef(name, type, record));
        QVERIFY2(name.startsWith(QStringLiteral("Too large for a settings file: ")),
                 qPrintable(name));
        QCOMPARE(record.LoadNote, QStringLiteral("kept"));
        QCOMPARE(record.ModTypeSet, 0);
    }

    void restoredSetAndCopy() {
        const QString name =
            writeRaw(QStringLiteral("pump.kv7"), saved(fullRecord()) + "\"Extra\",1\r\n");
        QString restored = name;
        qint32 type = 0;
        QVERIFY(RestoreKVdef(restored, type));
        QCOMPARE(RestoredSet().SerialNumb, fullRecord().SerialNumb);
        SettingsSet window;
        CopyRestoredSet(window);
        QCOMPARE(window.LoadNote, ", Extra: 1, " + name);
        QCOMPARE(saved(window), saved(fullRecord()));
    }

    // --- folders, names, launcher texts -----------------------------------

    void defaultFolders() {
        const QByteArray before = qgetenv("KV700_HOME");
        qputenv("KV700_HOME", dir->path().toLocal8Bit());
        QCOMPARE(DefaultFolder(), dir->path() + QLatin1Char('/'));
        QString name = AutoSavePath(QStringLiteral("KV720-20"), QStringLiteral("SN 1234"));
        QCOMPARE(name, dir->path() + QStringLiteral("/AutoSave/KV720-20-SN 1234.kv7"));
        QVERIFY(SaveKVdef(name, fullRecord()));
        qunsetenv("KV700_HOME");
        QCOMPARE(DefaultFolder(), QDir::homePath() + QStringLiteral("/ORVE/KV700/"));
        if (!before.isNull())
            qputenv("KV700_HOME", before);
    }

    void proposedNames() {
        SettingsSet record;
        record.SetFileName(QStringLiteral("in/out: A*B?\"C\"<>|\t"));
        QCOMPARE(ProposedSaveName(QStringLiteral("KV714/8-5"), record.FileName),
                 QStringLiteral("KV714_8-5-in_out_ A_B__C_____ "));
    }

    void shellOpenMessages() {
        const QString guide = QStringLiteral("/opt/kv700/KV705-DS41876-UserGuide-9.pdf");
        QCOMPARE(ShellOpenMessage(0), QString());
        QCOMPARE(ShellOpenFailure(26, guide), "Shareing violation " + guide);
        QCOMPARE(ShellOpenMessage(1), QStringLiteral("? error:1"));
    }

    void backupsNeverReplaceEachOther() {
        const QDateTime when(QDate(2026, 12, 7), QTime(4, 5, 6));
        SettingsSet record;
        record.ModTypeSet = 4;
        record.SerialNumb = 4711;
        QString first;
        QString second;
        // The folder is made on the way; a second backup in the same second keeps the first.
        QVERIFY2(SaveBackup(path("new/AutoSave"), "KV720-20", record, when, first),
                 qPrintable(first));
        QVERIFY2(SaveBackup(path("new/AutoSave"), "KV720-20", record, when, second),
                 qPrintable(second));
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("KV720-20-4711-20261207-040506.kv7"));
        QCOMPARE(QFileInfo(second).fileName(),
                 QStringLiteral("KV720-20-4711-20261207-040506-2.kv7"));
        QString blocked;
        QVERIFY(
            !SaveBackup(writeRaw("file", "x") + "/AutoSave", "KV720-20", record, when, blocked));
        QVERIFY2(blocked.contains("AutoSave"), qPrintable(blocked));
    }

private:
    QString path(const QString& name) const { return dir->filePath(name); }
    QString writeRaw(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write test file");
        return file.fileName();
    }
    static QByteArray read(const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray saved(const SettingsSet& record) {
        QString name = path(QStringLiteral("saved-%1.kv7").arg(++savedFiles));
        if (!SaveKVdef(name, record))
            qFatal("save failed: %s", qPrintable(name));
        return read(name);
    }
    // Writes content as a file and loads it; name ends as RestoreKVdef leaves it.
    bool load(const QByteArray& content, SettingsSet& record, QString& name, qint32& type) const {
        name = writeRaw(QStringLiteral("load.kv7"), content);
        return RestoreKVdef(name, type, record);
    }

    std::unique_ptr<QTemporaryDir> dir;
    int savedFiles = 0;
};

QTEST_GUILESS_MAIN(TestKv7File)
#include "tst_kv7file.moc"
