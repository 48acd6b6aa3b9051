// kv700-cli on the production bench, against the module simulator: the
// calibration errors, a module of unknown type, and the unattended batch over
// modules swapped in turn.
#include "cli/cli_args.h"
#include "files/kv7_file.h"
#include "model/register_map.h"
#include "service/bench_report.h"
#include "service/error_maps.h"
#include "sim/simulator.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;
using namespace kv::sim;

namespace {
// Two minutes: the bound on each run and on waiting for the first report row.
constexpr int WaitMs = 120000;

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run finish(QProcess& process) {
    Run run;
    // After a timeout the process is killed, and the Run keeps exitCode -1 with empty output. A
    // crash also gives -1.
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

void start(QProcess& process, int port, const QStringList& command) {
    // Every run uses the simulator's port and the fastest interval, placed in front of the
    // command.
    process.start(QStringLiteral(KV700_CLI_PATH),
                  QStringList{"--port", QString::number(port), "--interval", "1"} + command);
}

// A simulated module on its own COM port.
struct SimPort {
    // Here the caller chooses the port (11, 12 or 13). Only the type code and serial are set; the
    // other options keep their defaults.
    explicit SimPort(int typeCode, qint32 serial, int port) : port(port) {
        SimOptions options;
        options.module.typeCode = typeCode;
        options.module.serial = serial;
        sim = std::make_unique<Simulator>(options);
        QString error;
        ok = sim->start(error) && sim->publishAsPort(port, error);
    }
    std::unique_ptr<Simulator> sim;
    int port;
    bool ok = false;
};

QStringList reportRows(const QString& name) {
    QFile file(name);
    // A report not yet written reads as no rows, so polling simply waits.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
}  // namespace

class TestCliBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void parsesBenchOptions();
    void errorsListedUnderTheFilter();
    void identifyNamesAnUnknownModule();
    void batchOfTwoSwappedModules();

private:
    QTemporaryDir dir_;
};

void TestCliBench::initTestCase() {
    QVERIFY(dir_.isValid());
    // Set before any run, so kv700-cli inherits the folder where the simulators publish their
    // ports.
    qputenv("KV700_PORT_DIR", QFile::encodeName(dir_.path()));
}

void TestCliBench::parsesBenchOptions() {
    const cli::ParseOutcome batch =
        cli::ParseArguments({"--interval", "1", "batch", "a.kv7", "--report", "r.csv", "--count",
                             "2", "--backup", "b"});
    QVERIFY2(batch.ok, qPrintable(batch.error));
    QCOMPARE(batch.request.command, cli::Command::Batch);
    QCOMPARE(batch.request.interval, 1);
    QCOMPARE(batch.request.file, QStringLiteral("a.kv7"));
    QCOMPARE(batch.request.report, QStringLiteral("r.csv"));
    QCOMPARE(batch.request.count, 2);
    QCOMPARE(batch.request.backup, QStringLiteral("b"));
    const cli::ParseOutcome errors = cli::ParseArguments({"errors", "--filter", "nonzero"});
    QVERIFY(errors.ok);
    QCOMPARE(errors.request.filter, ErrorFilter::NonZero);
    // Without --interval, the request keeps DefaultPollInterval.
    QCOMPARE(errors.request.interval, DefaultPollInterval);
}

void TestCliBench::errorsListedUnderTheFilter() {
    SimPort module(4, 300001, 11);  // KV720-20
    QVERIFY(module.ok);
    std::vector<int> errors(CalErrorCount, 0);
    errors[0] = 3;
    errors[1] = -2;
    errors[82] = -5;
    module.sim->setCalErrors(errors);
    QProcess process;
    start(process, module.port, {"errors", "--filter", "2"});
    const Run run = finish(process);
    QCOMPARE(run.exitCode, 0);
    const QStringList map = LoadErrorMap(Kv720Map);
    // The labels are taken from the KV720 error map, so the expected text follows the map. The -2
    // entry is filtered out.
    QCOMPARE(run.out, "+03 " + map.at(0) + "\n-05 " + map.at(82) + "\n");
}

void TestCliBench::identifyNamesAnUnknownModule() {
    SimPort module(42, 300002, 12);
    QVERIFY(module.ok);
    QProcess process;
    start(process, module.port, {"identify"});
    const Run run = finish(process);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QStringLiteral("Model\tKV ?\n"));
    // An unknown type still prints a model line, exits with 1, and standard error ends with "Debug
    // module".
    QVERIFY2(run.err.endsWith(QStringLiteral("Debug module\n")), qPrintable(run.err));
}

void TestCliBench::batchOfTwoSwappedModules() {
    SimPort module(4, 300003, 13);
    QVERIFY(module.ok);
    // The file to program: a KV720 set up unlike the factory.
    QProcess read;
    // The module's own settings are read first, so the file to program matches this module's type
    // and map.
    const QString file = dir_.filePath("bench.kv7");
    start(read, module.port, {"read", "--out", file});
    QCOMPARE(finish(read).exitCode, 0);
    qint32 typeCode = 0;
    SettingsSet settings;
    QString name = file;
    QVERIFY(RestoreKVdef(name, typeCode, settings));
    // A new file name and bus ID make the programmed module differ from the factory state.
    settings.SetFileName(QStringLiteral("BENCH"));
    settings.BussIdenti = 9;
    QVERIFY(SaveKVdef(name, settings));

    const QString report = dir_.filePath("report.csv");
    QProcess batch;
    start(batch, module.port, {"batch", file, "--report", report, "--count", "2"});
    // Once the header and the first module's row are written, the simulated module is swapped for
    // the one with serial 300004.
    QTRY_COMPARE_WITH_TIMEOUT(reportRows(report).size(), 2, WaitMs);  // the header and a row
    ModuleIdentity next = module.sim->module();
    next.serial = 300004;
    module.sim->swapModule(next);
    const Run run = finish(batch);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("2 module(s): 2 PASS, 0 FAIL\n"));
    const QStringList rows = reportRows(report);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0) + QLatin1Char('\n'), BenchCsvHeader());
    for (int k : {1, 2}) {
        const QStringList fields = rows.at(k).split(QLatin1Char(','));
        // Column 3 holds the serial of each module in turn: 300003, then 300004.
        QCOMPARE(fields.value(3), QString::number(300002 + k));
        QCOMPARE(fields.mid(5, 2), (QStringList{"PASS", "0"}));
    }
    // The file name "BENCH" is stored padded with spaces to 20 characters.
    QCOMPARE(module.sim->fileName(), QByteArray("BENCH               "));
}

QTEST_GUILESS_MAIN(TestCliBench)
#include "tst_clibench.moc"
