// The service tools against a simulated KV720: the register viewer's decoding
// and copy, the raw register tool's limits and data types through a write and
// a read, the tester's error list, file names and compare, and the tester
// window reading, comparing and programming a module.
#include "engine/module_connection.h"
#include "files/file_locations.h"
#include "model/register_map.h"
#include "service/cal_errors.h"
#include "service/error_maps.h"
#include "service/file_compare.h"
#include "service/raw_register.h"
#include "service/register_viewer.h"
#include "service/tester_rules.h"
#include "sim/simulator.h"
#include "tests/support/diagnostic_capture.h"
#include "ui/service/kv_tester.h"
#include "ui/service/reg_values.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;

Q_DECLARE_METATYPE(kv::RawDataType)
Q_DECLARE_METATYPE(kv::ErrorFilter)

namespace {
constexpr int Port = 4;
constexpr int WaitMs = 30000;
constexpr qint32 Serial = 100017;

// Counts the engine's callbacks for requests made under its tag.
struct Receiver : CallbackReceiver {
    // Counts get callbacks only; the engine's arguments are ignored.
    void cbGet(qint32, qint16) override { ++gets; }
    // Keeps only the latest result, so ok reflects the most recent write.
    void cbSet(qint32, qint16, const QString&, bool good) override {
        ++sets;
        ok = good;
    }
    // The counters start at 0. Each test expects exactly one of each per request, so it needs its
    // own Receiver.
    int gets = 0;
    int sets = 0;
    bool ok = false;
};

// Reads a register's address from the KV720 map through a member pointer, so a data row can name
// the register by its field.
template <typename Member>
qint32 kv720(Member RegMap::*member) {
    return qint32(RegMapFor(Kv720Map).*member);
}

// Returns true only if the file opened and every byte was written. Opening a QFile WriteOnly
// truncates it, so rows can reuse the same names.
bool writeText(const QString& name, const QByteArray& text) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace

// Every slot shares the one simulator and connection that initTestCase sets up, and they are torn
// down in cleanupTestCase.
class TestService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void viewerDecodesTypedValues_data();
    void viewerDecodesTypedValues();
    void viewerCopiesTheRegisterImage();
    void rawEntryLimits_data();
    void rawEntryLimits();
    void rawTypesRoundTrip_data();
    void rawTypesRoundTrip();
    void errorListFilters_data();
    void errorListFilters();
    void errorMapsCoverTheirTestPoints_data();
    void errorMapsCoverTheirTestPoints();
    void autoSaveNameOfABlankName();
    void compareLogsDifferences_data();
    void compareLogsDifferences();
    void testerReadsComparesAndPrograms();

private:
    // Declared first so that it is destroyed last, after the simulator and connection that use
    // paths inside it.
    QTemporaryDir dir_;
    std::unique_ptr<sim::Simulator> sim_;
    std::unique_ptr<ModuleConnection> connection_;
};

void TestService::initTestCase() {
    QVERIFY(dir_.isValid());
    // These variables are set before the simulator or the connection is created, so both read the
    // temporary directory for port links and the home folder.
    qputenv("KV700_PORT_DIR", QFile::encodeName(dir_.path()));
    qputenv("KV700_HOME", QFile::encodeName(dir_.filePath("home")));
    sim::SimOptions options;
    options.module.serial = Serial;
    sim_ = std::make_unique<sim::Simulator>(options);
    QString error;
    // The simulator must be running and published as COM port 4 before the connection opens that
    // port. If either step fails, the message it left in error becomes the failure text.
    QVERIFY2(sim_->start(error) && sim_->publishAsPort(Port, error), qPrintable(error));
    connection_ = std::make_unique<ModuleConnection>();
    connection_->engine().setPort(Port);
    connection_->setRunInterval(1);
    QVERIFY(connection_->OpenCom(true, error));
    // Waits up to 30 s until the status text reads "Run Mode". Only then are the module's
    // registers known to the tests that follow.
    QTRY_COMPARE_WITH_TIMEOUT(StatusText(), QStringLiteral("Run Mode"), WaitMs);
    connection_->setPollingSuspended(true);
}

// The connection is dropped before the simulator, so it closes while the far end of its port still
// exists.
void TestService::cleanupTestCase() {
    connection_.reset();
    sim_.reset();
}

// A null meaning marks a typed value with no decoding. Worked values: 258 is 0x0102, shown as
// "Rev: 1.002". 300 is binary 1 0010 1100, which needs 16 digits, while 5 fits in 8. 65 is ASCII
// 'A', while 30 and 127 lie outside 31..126.
void TestService::viewerDecodesTypedValues_data() {
    QTest::addColumn<qint32>("address");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("meaning");  // null: the shown meaning stays
    const auto row = [](const char* name, qint32 address, const char* typed,
                        const QString& meaning) {
        QTest::newRow(name) << address << QString(typed) << meaning;
    };
    const QString units = QStringLiteral("Must be between 31 and 126");
    row("revision", kv720(&RegMap::Revision), "258", "Rev: 1.002");
    row("flag word of 16 digits", kv720(&RegMap::Flag_A), "300", "0000 0001 0010 1100");
    row("flag word of 8 digits", kv720(&RegMap::Flag_A), "5", "0000 0101");
    row("unit A", kv720(&RegMap::Eng_Unit1), "65", "A");
    row("unit below", kv720(&RegMap::Eng_Unit2), "30", units);
    row("unit above", kv720(&RegMap::Eng_Unit4), "127", units);
    row("range", kv720(&RegMap::In_Rng1), "3", "0--10mV");
    row("no such range", kv720(&RegMap::In_Rng1), "17", QString());
}

void TestService::viewerDecodesTypedValues() {
    QFETCH(qint32, address);
    QFETCH(QString, typed);
    QTEST(RegisterMeaning(address, typed), "meaning");
}

// Selects the Flag_A row, in column 1, by its position in ListedAddresses, so the table's rows
// must follow that list's order.
void TestService::viewerCopiesTheRegisterImage() {
    RegValues viewer(connection_->engine(), nullptr);
    auto* list = viewer.findChild<QTableView*>(QStringLiteral("lstReg"));
    const int flagRow = int(ListedAddresses().indexOf(kv720(&RegMap::Flag_A)));
    list->setCurrentIndex(list->model()->index(flagRow, 1));
    auto* value = viewer.findChild<QLineEdit*>(QStringLiteral("txtAddValue"));
    QVERIFY(value->isEnabled());
    value->setText(QStringLiteral("300"));
    auto* meaning = viewer.findChild<QLabel*>(QStringLiteral("labAddMeaning"));
    QCOMPARE(meaning->text(), QStringLiteral("0000 0001 0010 1100"));

    // Copy all overwrites the meaning label. The clipboard holds a header, one tab-separated line
    // per listed address, and a CRLF after every line, so splitting leaves a trailing "". The
    // serial appears as "050\t100017\tSerial number".
    viewer.findChild<QPushButton*>(QStringLiteral("cmdCopyAll"))->click();
    QCOMPARE(meaning->text(), QStringLiteral("Result on clipboard!"));
    const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.first(), QStringLiteral("Add\tValue\tDescription"));
    QVERIFY(lines.contains(QStringLiteral("050\t%1\tSerial number").arg(Serial)));
    QCOMPARE(lines.size(), ListedAddresses().size() + 2);  // the last line end leaves ""

    // Without a module only the two registers every map has remain.
    const RegMap addresses = RegAdd;
    const RegMap values = RegVal;
    SetRegMap(RegAdd, NoModuleMap);
    // With "\n" as the line end, the bare image splits into the header, the two registers and a
    // trailing "", which makes the 4 entries.
    const QStringList bare = RegisterImageText(QStringLiteral("\n")).split(QLatin1Char('\n'));
    RegAdd = addresses;
    RegVal = values;
    QCOMPARE(bare.mid(1, 2),
             (QStringList{"254\t254\tCommunication Power", "255\t255\tModule Type"}));
    QCOMPARE(bare.size(), 4);
}

// Each row holds an address and a bus ID, separated by one space. The valid rows hit the edges 16,
// 255 and 15. The invalid rows step one past each edge or hold a letter O in place of a zero.
void TestService::rawEntryLimits_data() {
    QTest::addColumn<QString>("entries");  // the address and the bus ID typed
    QTest::addColumn<bool>("valid");
    for (const char* entries : {"16 16", "255 16", "40 15"})
        QTest::newRow(entries) << QString(entries) << true;
    for (const char* entries : {"15 16", "256 16", "40 14", "4O 16"})
        QTest::newRow(entries) << QString(entries) << false;
}

void TestService::rawEntryLimits() {
    QFETCH(QString, entries);
    QFETCH(bool, valid);
    const QStringList typed = entries.split(QLatin1Char(' '));
    const RawTarget target = CheckRawEntries(typed[0], typed[1]);
    QCOMPARE(target.valid, valid);
    // A rejected entry reports address 0 and the range hint instead of the echoed entries.
    QCOMPARE(target.address, valid ? typed[0].toInt() : 0);
    QCOMPARE(target.status, valid ? QStringLiteral("Address: %1  ID: %2").arg(typed[0], typed[1])
                                  : QStringLiteral("Address : 16 to 255,  ID : 15 to 255"));
}

// Each row fills all four value slots, with "" for the unused ones, because the decoded list is
// compared whole against them.
void TestService::rawTypesRoundTrip_data() {
    QTest::addColumn<RawDataType>("type");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("Long") << RawDataType::Long << QStringList{"-123456", "", "", ""};
    QTest::newRow("Float") << RawDataType::Float << QStringList{"-2.5", "", "", ""};
    QTest::newRow("Two Integers") << RawDataType::TwoIntegers << QStringList{"-5", "1234", "", ""};
    QTest::newRow("Quad CHR") << RawDataType::QuadChr << QStringList{"K", "V", "7", ""};
    QTest::newRow("Quad ASCII") << RawDataType::QuadAscii << QStringList{"1", "2", "254", "0"};
    QTest::newRow("Signed Integer")
        << RawDataType::SignedInteger << QStringList{"-300", "", "", ""};
}

// Writes the typed values to the KV720 Tare register at bus ID 16 and waits for the set callback.
// Only then does it read the register back, so the read sees the write. The decoded raw data must
// equal the values typed.
void TestService::rawTypesRoundTrip() {
    QFETCH(RawDataType, type);
    QFETCH(QStringList, values);
    RequestEngine& engine = connection_->engine();
    Receiver receiver;
    const QString tag = QStringLiteral("raw");
    engine.registerReceiver(tag, &receiver);
    const RawTarget target = CheckRawEntries(QString::number(kv720(&RegMap::Tare)), "16");
    QString message;
    QVERIFY2(RequestRawWrite(engine, tag, target, type, values, message), qPrintable(message));
    QTRY_COMPARE_WITH_TIMEOUT(receiver.sets, 1, WaitMs);
    QVERIFY(receiver.ok);
    QVERIFY2(RequestRawRead(engine, tag, target, message), qPrintable(message));
    QTRY_COMPARE_WITH_TIMEOUT(receiver.gets, 1, WaitMs);
    // The receiver is unregistered before the final compare.
    engine.unregisterReceiver(tag);
    QCOMPARE(DecodeRawData(engine.rawData(), type), values);
}

// The stored values 255, 3, 254, 253 and 0 appear as -01, +03, -02, -03 and "+/-". NonZero drops
// only the zero. HideOne also drops -01. HideTwo also drops -02, which leaves the magnitude-3
// lines.
void TestService::errorListFilters_data() {
    QTest::addColumn<ErrorFilter>("filter");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("All") << ErrorFilter::All
                         << QStringList{"-01 a", "+03 b", "-02 c", "-03 d", "+/- e"};
    QTest::newRow("<>0") << ErrorFilter::NonZero << QStringList{"-01 a", "+03 b", "-02 c", "-03 d"};
    QTest::newRow("+/- 1") << ErrorFilter::HideOne << QStringList{"+03 b", "-02 c", "-03 d"};
    QTest::newRow("+/- 2") << ErrorFilter::HideTwo << QStringList{"+03 b", "-03 d"};
}

void TestService::errorListFilters() {
    QFETCH(ErrorFilter, filter);
    // The braces zero every slot, so only the first five hold the values copied in.
    CalErrorArray errors{};
    const quint16 stored[] = {255, 3, 254, 253, 0};
    std::copy(std::begin(stored), std::end(stored), errors.begin());
    QTEST(CalErrorLines(errors, {"a", "b", "c", "d", "e"}, filter), "lines");
}

void TestService::errorMapsCoverTheirTestPoints_data() {
    QTest::addColumn<int>("map");
    QTest::addColumn<int>("entries");
    QTest::newRow("KV714 v1") << int(Kv714v1Map) << 0;
    QTest::newRow("KV714 v2") << int(Kv714v2Map) << 71;
    QTest::newRow("KV716 v2") << int(Kv716v2Map) << 77;
    QTest::newRow("KV760") << int(Kv760Map) << 35;
    QTest::newRow("KV718-xA") << int(Kv718AMap) << 57;
}

void TestService::errorMapsCoverTheirTestPoints() {
    QFETCH(int, map);
    QStringList points = LoadErrorMap(map);
    QTEST(int(points.size()), "entries");
    // removeDuplicates returns how many it removed. Zero means every test point name in the map is
    // distinct.
    QCOMPARE(points.removeDuplicates(), 0);  // each test point is told apart
}

void TestService::autoSaveNameOfABlankName() {
    // A name of 20 spaces falls back to "ID" plus bus ID 5. A padded name such as "  PUMP 7  "
    // loses its outer spaces and keeps the inner one.
    const QString path = TesterSavePath(QStringLiteral("KV720-20"), QString(20, u' '), 5);
    QCOMPARE(path, AutoSaveFolder() + QStringLiteral("KV720-20-ID5.kv7"));
    QCOMPARE(TesterSavePath(QStringLiteral("KV760-20"), QStringLiteral("  PUMP 7  "), 5),
             AutoSaveFolder() + QStringLiteral("KV760-20-PUMP 7.kv7"));
}

// A differing line is logged with its three-digit number and the program's text before the read's.
// When the read file is shorter, only the length message appears, with no per-line entries.
void TestService::compareLogsDifferences_data() {
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QStringList>("logged");  // after the "R: " and "P: " lines
    QTest::newRow("one line") << QByteArray("a\r\nx\r\n") << QByteArray("a\r\nb\r\n")
                              << QStringList{"Line: 002 b R<>P x", "Finished."};
    QTest::newRow("read back shorter") << QByteArray("a\r\n") << QByteArray("a\r\nb\r\n")
                                       << QStringList{"Files are a different lenght.", "Finished."};
}

void TestService::compareLogsDifferences() {
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, program);
    const QString r = dir_.filePath("r.kv7");
    const QString p = dir_.filePath("p.kv7");
    QVERIFY(writeText(r, read) && writeText(p, program));
    QStringList log;
    QString error;
    QVERIFY2(CompareFiles(r, p, log, error), qPrintable(error));
    QCOMPARE(log.mid(0, 2), (QStringList{"R: " + r, "P: " + p}));
    QTEST(log.mid(2), "logged");
}

void TestService::testerReadsComparesAndPrograms() {
    // Only entries 5 (-3) and 6 (+2) are nonzero. The HideTwo filter therefore leaves the single
    // -03 line for test point 5.
    std::vector<int> errors(CalErrorCount, 0);
    errors[5] = -3;
    errors[6] = 2;
    sim_->setCalErrors(errors);
    KVtester tester(*connection_, nullptr);
    auto* message = tester.findChild<QLabel*>(QStringLiteral("labMessage"));
    auto* list = tester.findChild<QListView*>(QStringLiteral("lstCal"));
    // Import and save reads the module and saves it under the model and the module's name in the
    // auto-save folder. The list fills once the read completes.
    tester.findChild<QPushButton*>(QStringLiteral("cmdImportSave"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(list->model()->rowCount() > 0, WaitMs);
    const QString saved = AutoSaveFolder() + QStringLiteral("KV720-20-FACTORY SETTINGS.kv7");
    QCOMPARE(message->text(), QStringLiteral("Saved: ") + saved);
    QVERIFY(QFile::exists(saved));
    QCOMPARE(list->model()->rowCount(), 83);
    tester.findChild<QRadioButton*>(QStringLiteral("optFilter%1").arg(int(ErrorFilter::HideTwo)))
        ->click();
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->index(0, 0).data().toString(), "-03 " + LoadErrorMap(Kv720Map).at(5));

    // The saved file is compared with a fresh read of the same module. Both log lines therefore
    // name it, and no line differs.
    tester.findChild<QLineEdit*>(QStringLiteral("fName0"))->setText(saved);
    {
        // Diagnostics are captured only inside this block. Of the captured lines, only those
        // tagged "Compare" are checked.
        DiagnosticCapture capture;
        tester.findChild<QPushButton*>(QStringLiteral("CompareRead"))->click();
        QStringList compared;
        for (const CapturedLine& line : capture.lines)
            if (line.tag == QLatin1String("Compare"))
                compared << line.text;
        QCOMPARE(compared, (QStringList{"R: " + saved, "P: " + saved, "Finished."}));
    }

    auto* program = tester.findChild<QPushButton*>(QStringLiteral("cmdProgram0"));
    program->setEnabled(true);  // as after choosing the file
    program->click();
    QTRY_COMPARE_WITH_TIMEOUT(message->text(), QStringLiteral("KV720 Programmed"), WaitMs);
}

QTEST_MAIN(TestService)
#include "tst_service.moc"
