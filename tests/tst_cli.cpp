// kv700-cli: its command line, and the real program against the module
// simulator, the production bench's errors list and unattended batch included.
#include "cli/cli_args.h"
#include "cli/cli_registers.h"
#include "files/kv7_file.h"
#include "model/codec.h"
#include "model/module_types.h"
#include "model/register_map.h"
#include "service/bench_report.h"
#include "sim/simulator.h"
#include "tests/support/kv720_record.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;
using namespace kv::cli;
using namespace kv::sim;

namespace {
constexpr int WaitMs = 180000;

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run finish(QProcess& process) {
    Run run;
    if (!process.waitForFinished(WaitMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

Run runCli(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(KV700_CLI_PATH), arguments);
    return finish(process);
}

ModuleIdentity kv720(qint32 serial) {
    ModuleIdentity module;
    module.typeCode = 4;  // KV720-20
    module.serial = serial;
    module.revision = 0x0203;
    module.busId = 5;
    return module;
}

SimOptions simOptions(const ModuleIdentity& module, int adapter, int deadAfter) {
    SimOptions options;
    options.module = module;
    options.adapter = adapter;
    options.faults.deadAfter = deadAfter;
    return options;
}

// One simulated module published as a COM port of its own for one test.
struct SimPort {
    explicit SimPort(const ModuleIdentity& module, int adapter = 0, int deadAfter = -1)
        : sim(simOptions(module, adapter, deadAfter)), port(nextPort++) {
        QString error;
        ok = sim.start(error) && sim.publishAsPort(port, error);
        if (!ok)
            qWarning() << "simulator:" << error;
    }
    // The command line of kv700-cli for this port, on the fastest timer.
    QStringList args(const QStringList& command) const {
        return QStringList{"--port", QString::number(port), "--interval", "1"} + command;
    }
    int writesSeen() const {
        int writes = 0;
        for (const SimLogEntry& entry : sim.log())
            writes += entry.kind == SimLogEntry::Request && entry.command == 'W';
        return writes;
    }

    Simulator sim;
    int port;
    bool ok = false;
    static inline int nextPort = 1;
};

int kv720Address(qint32 RegMap::*member) {
    return RegMapFor(Kv720Map).*member;
}

// The text of a .kv7 file with one `"key",value` line replaced.
QByteArray withLine(const QByteArray& file, const QByteArray& key, const QByteArray& value) {
    QList<QByteArray> lines = file.split('\n');
    for (QByteArray& line : lines)
        if (line.startsWith('"' + key + "\","))
            line = '"' + key + "\"," + value + '\r';
    return lines.join('\n');
}

QByteArray readFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A failed command prints nothing on standard output and exits with 1.
void verifyFailed(const Run& run) {
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
}

QStringList reportRows(const QString& name) {
    return QString::fromUtf8(readFile(name)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
}  // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void parsesOptions();
    void usageErrors_data();
    void usageErrors();
    void exitCodesOfUsageAndHelp();
    void valueAtAnotherBusIdIsAWholeNumber();

    void probeFindsAndIdentifyPrintsTheModule();
    void identifyNamesAnUnknownModule();
    void getAndSetRoundTrip();
    void regsListsTheMap();
    void selfTestOfAPrimedAdapter();
    void failures_data();
    void failures();
    void readProgramAndCompare();
    void programRefusesAnotherModel();
    void checkRunsTheWindowsChecks();
    void errorsListedUnderTheFilter();
    void batchOfTwoSwappedModules();

private:
    QTemporaryDir ports_;
    QTemporaryDir files_;
    QString accepted_;  // a KV720 file its settings window accepts
};

void TestCli::initTestCase() {
    QVERIFY(ports_.isValid() && files_.isValid());
    // The simulators publish their ports here, and kv700-cli inherits it.
    qputenv("KV700_PORT_DIR", QFile::encodeName(ports_.path()));
    accepted_ = files_.filePath("accepted.kv7");
    QVERIFY(SaveKVdef(accepted_, test::AcceptedKv720Record()));
    QVERIFY(writeFile(files_.filePath("blocked"), "x"));  // a file where a folder should be
}

// Options the program runs below do not give; the rest of the command line is parsed there.
void TestCli::parsesOptions() {
    ParseOutcome outcome = ParseArguments({"--adapter", "1", "errors", "--filter", "nonzero"});
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(outcome.request.adapter, std::optional<qint16>(1));
    QCOMPARE(outcome.request.filter, ErrorFilter::NonZero);
    outcome = ParseArguments({"batch", "a.kv7", "--report", "r.csv", "--backup", "b"});
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(outcome.request.backup, QStringLiteral("b"));
}

void TestCli::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    const auto row = [](const char* arguments, const QString& error) {
        QTest::newRow(*arguments ? arguments : "nothing")
            << QString(arguments).split(' ', Qt::SkipEmptyParts) << error;
    };
    const QString whole = "%1 is not a 32-bit whole number (use --float for a floating value)";
    row("", "no command given");
    row("flash", "unknown command flash");
    row("--baud 9600 probe", "unknown option --baud");
    row("get", "get takes 1 argument(s), not 0");
    row("set 40", "set takes 2 argument(s), not 1");
    row("get 256", "a register address is a whole number from 0 to 255");
    row("get 40 --id 256", "--id needs a bus ID from 0 to 255");
    row("set 40 1.5", whole.arg("1.5"));
    row("set 40 2147483648", whole.arg("2147483648"));
    row("set 52 10e9223372036854775807 --float", "10e9223372036854775807 is not a floating value");
    row("set 40 1,5 --float", "1,5 is not a floating value");
    row("--port 2 --device /dev/x probe", "--port and --device exclude each other");
    row("--port COM3 probe", "--port needs a port number from 0 to 32767");
    row("--adapter 2 probe", "--adapter must be 0 or 1");
    row("probe --port", "--port needs a value");
    row("probe --id 3", "--id does not apply to probe");
    row("read", "read needs --out FILE.kv7");
    row("--port 1 --port 2 probe", "--port given twice");
    row("--verbose=yes probe", "--verbose takes no value");
    row("--interval 5 identify", "--interval must be 1, 10, 20, 40, 80, 160 or 500");
    row("errors --filter 3", "--filter must be all, nonzero, 1 or 2");
    row("batch a.kv7", "batch needs --report REPORT.csv");
    row("batch a.kv7 --report r.csv --count 0",
        "--count needs a number of modules from 1 to 1000000");
}

void TestCli::usageErrors() {
    QFETCH(QStringList, arguments);
    const ParseOutcome outcome = ParseArguments(arguments);
    QVERIFY(!outcome.ok);
    QTEST(outcome.error, "error");
}

void TestCli::exitCodesOfUsageAndHelp() {
    Run run = runCli({"get", "x1"});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(run.err.startsWith("kv700-cli: a register address is a whole number from 0 to 255"));
    QVERIFY(run.err.contains(UsageText()));

    run = runCli({"get", "--help"});  // help wins over the rest
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, UsageText());
    QVERIFY(run.err.isEmpty());
}

void TestCli::valueAtAnotherBusIdIsAWholeNumber() {
    SetRegMap(RegAdd, Kv720Map);
    RegVal.Eng_In_Z = 2.5f;
    QCOMPARE(DataAndValue(qRound(RegAdd.Eng_In_Z), 20, LongToWire(77)),
             QString::fromLatin1(LongToWire(77)) + "\t77\n");
    SetRegMap(RegAdd, NoModuleMap);
}

void TestCli::probeFindsAndIdentifyPrintsTheModule() {
    SimPort module(kv720(123457));
    QVERIFY(module.ok);
    Run run = runCli({"probe"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.split('\n').contains(QStringLiteral("Com%1 KV720-20").arg(module.port)),
             qPrintable(run.out));
    QVERIFY(run.err.isEmpty());

    run = runCli({"identify", QStringLiteral("--port=%1").arg(module.port)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Model\tKV720-20\nSerial number\t123457\nRevision\t2.003\n"
                                     "Bus ID\t5\n"));
    QVERIFY(run.err.contains("Run Mode"));

    run = runCli({"--device", module.sim.slavePath(), "identify"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("Serial number\t123457\n"), qPrintable(run.out));
}

void TestCli::identifyNamesAnUnknownModule() {
    ModuleIdentity unknown = kv720(300002);
    unknown.typeCode = 42;
    SimPort module(unknown);
    QVERIFY(module.ok);
    const Run run = runCli(module.args({"identify"}));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QStringLiteral("Model\tKV ?\n"));
    QVERIFY2(run.err.endsWith(QStringLiteral("Debug module\n")), qPrintable(run.err));
}

void TestCli::getAndSetRoundTrip() {
    SimPort module(kv720(100010));
    QVERIFY(module.ok);
    const int zero = kv720Address(&RegMap::Usr_Out1_Z);
    Run run = runCli(module.args({"set", QString::number(zero), "-1234"}));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString::fromLatin1(LongToWire(-1234)) + "\t-1234\n");
    QCOMPARE(module.sim.registerValue(zero), -1234);

    module.sim.setRegisterValue(zero, 4321);
    run = runCli(module.args({"--verbose", "get", QString::number(zero)}));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString::fromLatin1(LongToWire(4321)) + "\t4321\n");
    // --verbose shows every frame sent and received.
    QVERIFY2(run.err.contains(" > 52 10") && run.err.contains(" < 52 10"), qPrintable(run.err));

    const int engineering = qRound(RegMapFor(Kv720Map).Eng_In_Z);
    run = runCli(module.args({"set", QString::number(engineering), "2.5", "--float"}));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString::fromLatin1(SingleToWire(2.5f)) + "\t2.5\n");
    QCOMPARE(module.sim.registerValue(engineering), WireToLong(SingleToWire(2.5f)));
}

void TestCli::regsListsTheMap() {
    SimPort module(kv720(100012));
    QVERIFY(module.ok);
    const Run run = runCli(module.args({"regs"}));
    QCOMPARE(run.exitCode, 0);
    QStringList lines = run.out.split('\n');
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.takeFirst(), QStringLiteral("Add\tValue\tDescription"));
    const RegMap map = RegMapFor(Kv720Map);
    // Every address of the image, then the power and type registers.
    QCOMPARE(lines.size(), map.Highest_Reg - map.Lowest_Reg + 1 + 2);
    QCOMPARE(lines.last(), QStringLiteral("255\t4\tModule Type"));
    QVERIFY(lines.contains(
        QStringLiteral("%1\t100012\tSerial number").arg(map.Serial_No, 3, 10, QChar('0'))));
}

void TestCli::selfTestOfAPrimedAdapter() {
    SimPort primed(kv720(100014), 1);
    QVERIFY(primed.ok);
    Run run = runCli(primed.args({"selftest"}));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("PASS KV705 !!! "), qPrintable(run.out));

    // A plain adapter's output stops at once: too short a decay.
    SimPort plain(kv720(100015), 0);
    QVERIFY(plain.ok);
    run = runCli(plain.args({"selftest"}));
    verifyFailed(run);
    QVERIFY2(run.err.startsWith("FAIL KV705 decay"), qPrintable(run.err));
}

void TestCli::failures_data() {
    QTest::addColumn<int>("module");  // -2: none; -1: answering; n: answering n reads more
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("errorEnd");

    const QString closed = "Communicate:% >> COM closed\n";
    const QString missing = files_.filePath("absent.kv7");
    const RegMap map = RegMapFor(Kv720Map);
    const QString revision = QString::number(map.Revision);
    const QString zero = QString::number(map.Usr_Out1_Z);
    const QString engineering = QString::number(qRound(map.Eng_In_Z));
    // Port 31 has no link and no device of the built-in table.
    QTest::newRow("no port") << -2 << QStringList{"--port", "31", "identify"} << closed;
    QTest::newRow("no device") << -2
                               << QStringList{"--device", files_.filePath("no-tty"), "get", "40"}
                               << closed;
    QTest::newRow("self test without a port")
        << -2 << QStringList{"--port", "31", "selftest"} << "FAIL KV705 %\n";
    // The file is refused before any port is tried.
    QTest::newRow("unreadable file")
        << -2 << QStringList{"--port", "31", "program", missing} << missing + "\n";
    QTest::newRow("address below 16")
        << -1 << QStringList{"get", "15"} << "Address < 16 not allowed\n";
    QTest::newRow("bus ID below 16")
        << -1 << QStringList{"get", "40", "--id", "15"} << "ID must be 16 or above\n";
    QTest::newRow("set read-only")
        << -1 << QStringList{"set", revision, "1"} << "Register " + revision + " is not writable\n";
    QTest::newRow("set float without --float")
        << -1 << QStringList{"set", engineering, "3"}
        << "Register " + engineering + " holds a floating value: give --float\n";
    QTest::newRow("set whole number with --float")
        << -1 << QStringList{"set", zero, "3", "--float"}
        << "Register " + zero + " holds a whole number: leave out --float\n";
    QTest::newRow("backup impossible")
        << -1 << QStringList{"program", accepted_, "--backup", files_.filePath("blocked/sub")}
        << "Backup failed, nothing was written: Cannot create the backup folder " +
               files_.filePath("blocked/sub") + "\n";
    QTest::newRow("silent during regs") << 5 << QStringList{"regs"} << "Too many retries:\n";
    QTest::newRow("silent during compare")
        << 3 << QStringList{"compare", accepted_} << "Too many retries: FAIL\n";
}

// What fails exits with 1, prints nothing on standard output and writes nothing.
void TestCli::failures() {
    QFETCH(int, module);
    QFETCH(QStringList, arguments);
    QFETCH(QString, errorEnd);
    std::optional<SimPort> sim;
    if (module >= -1) {
        // Identification reads the module type and the whole image.
        const RegMap map = RegMapFor(Kv720Map);
        sim.emplace(kv720(100016), 0,
                    module < 0 ? -1 : 1 + map.Highest_Reg - map.Lowest_Reg + 1 + module);
        QVERIFY(sim->ok);
        arguments = sim->args(arguments);
    }
    const Run run = runCli(arguments);
    verifyFailed(run);
    QVERIFY2(run.err.endsWith(errorEnd), qPrintable(run.err.right(300)));
    QCOMPARE(sim ? sim->writesSeen() : 0, 0);
}

void TestCli::readProgramAndCompare() {
    SimPort module(kv720(100017));
    QVERIFY(module.ok);
    const QString first = files_.filePath("first");
    Run run = runCli(module.args({"read", "--out", first}));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Saved: %1.kv7\n").arg(first));
    QVERIFY(run.err.contains("Step 1 of "));
    const QByteArray read = readFile(first + ".kv7");
    QVERIFY(read.contains("\"SerialNumb\",100017\r\n"));

    QByteArray edited = withLine(read, "FileName", "\"BENCH 7 PUMP        \"");
    edited = withLine(edited, "BussIdenti", "9");
    edited = withLine(edited, "Out1EngZro", "5");
    const QString second = files_.filePath("second.kv7");
    QVERIFY(writeFile(second, edited));

    // The module's settings are saved into the backup folder before they are overwritten.
    run = runCli(module.args({"program", second, "--backup", files_.filePath("backups")}));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Programmed\n"));
    const QString backup = run.err.section("Backup: ", 1).section('\n', 0, 0);
    QVERIFY2(QFileInfo(backup).fileName().startsWith("KV720-20-100017-"), qPrintable(run.err));
    QCOMPARE(readFile(backup), read);
    QCOMPARE(module.sim.fileName(), QByteArray("BENCH 7 PUMP        "));
    QCOMPARE(module.sim.registerValue(kv720Address(&RegMap::Buss_ID)), 9);

    const QString third = files_.filePath("third.kv7");
    QCOMPARE(runCli(module.args({"read", "--out", third})).exitCode, 0);
    QCOMPARE(readFile(third), edited);

    // Compare finds nothing, then only the field changed in the file; it writes nothing.
    const int writes = module.writesSeen();
    run = runCli(module.args({"compare", second}));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString());
    QVERIFY(writeFile(second, withLine(edited, "Out1EngZro", "6")));
    run = runCli(module.args({"compare", second}));
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.out.startsWith("Out1EngZro\t6") && run.out.count('\n') == 1, qPrintable(run.out));
    QCOMPARE(module.writesSeen(), writes);
}

void TestCli::programRefusesAnotherModel() {
    ModuleIdentity kv760 = kv720(100018);
    kv760.typeCode = 9;
    SimPort module(kv760);
    QVERIFY(module.ok);
    const Run run = runCli(module.args({"program", accepted_}));
    verifyFailed(run);
    QString expected;
    QVERIFY(!CheckModType(4, Kv760Map, expected));
    QVERIFY2(run.err.endsWith(expected + "\n"), qPrintable(run.err));
    QCOMPARE(module.writesSeen(), 0);
}

void TestCli::checkRunsTheWindowsChecks() {
    Run run = runCli({"check", accepted_});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("KV720-20 OK\n"));

    SettingsSet refused = test::AcceptedKv720Record();
    refused.Out1EngFul = 50;
    QString bad = files_.filePath("refused.kv7");
    QVERIFY(SaveKVdef(bad, refused));
    // Programming refuses the same file before any port is tried.
    for (const QStringList& arguments :
         {QStringList{"check", bad}, QStringList{"--port", "31", "program", bad}}) {
        run = runCli(arguments);
        verifyFailed(run);
        QCOMPARE(run.err, QStringLiteral("Output Max > 21\n"));
    }
}

void TestCli::errorsListedUnderTheFilter() {
    SimPort module(kv720(300001));
    QVERIFY(module.ok);
    std::vector<int> errors(CalErrorCount, 0);
    errors[0] = 3;
    errors[1] = -2;
    errors[82] = -5;
    module.sim.setCalErrors(errors);
    const Run run = runCli(module.args({"errors", "--filter", "2"}));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("+03  20mA Out 1% Out\n-05 3--15V linearity\n"));
}

void TestCli::batchOfTwoSwappedModules() {
    SimPort module(kv720(300003));
    QVERIFY(module.ok);
    std::vector<int> errors(CalErrorCount, 0);
    errors[7] = -4;
    module.sim.setCalErrors(errors);
    // A file as the window saves it: fields the module reads back in another form
    // (the output unit, count rounding) are no failure.
    const QString file = files_.filePath("bench");
    QString saved = file + ".kv7";
    QVERIFY(SaveKVdef(saved, test::AcceptedKv720Record()));
    const QString report = files_.filePath("report.csv");
    QProcess batch;
    batch.start(QStringLiteral(KV700_CLI_PATH),
                module.args({"batch", file + ".kv7", "--report", report, "--count", "2"}));
    QTRY_COMPARE_WITH_TIMEOUT(reportRows(report).size(), 2, WaitMs);  // the header and a row
    ModuleIdentity next = module.sim.module();
    next.serial = 300004;
    module.sim.swapModule(next);
    const Run run = finish(batch);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err.right(300)));
    QCOMPARE(run.out, QStringLiteral("2 module(s): 2 PASS, 0 FAIL\n"));
    const QStringList rows = reportRows(report);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0) + QLatin1Char('\n'), BenchCsvHeader());
    for (int k : {1, 2}) {
        const QStringList fields = rows.at(k).split(QLatin1Char(','));
        QCOMPARE(fields.value(3), QString::number(300002 + k));
        QCOMPARE(fields.mid(5, 2), (QStringList{"PASS", "0"}));
    }
    QCOMPARE(rows.at(1).section(',', 7, 7), QStringLiteral("4"));  // the largest error
    QCOMPARE(module.sim.fileName(), QByteArray("PUMP 3              "));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
