#include "cli/cli_batch.h"

#include "cli/cli_errors.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"
#include "cli/cli_settings_runs.h"
#include "files/kv7_file.h"
#include "files/module_backup.h"
#include "forms/form_rules.h"
#include "forms/settings_compare.h"
#include "model/entry_format.h"
#include "model/module_types.h"
#include "model/register_map.h"
#include "serial/port_handle.h"
#include "service/bench_report.h"
#include "service/error_maps.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <csignal>

namespace kv::cli {

namespace {

constexpr int RetryPauseMs = 500;  // between attempts to find a module on the adapter

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

bool stopped() {
    return stopRequested != 0;
}

// SIGINT and SIGTERM end the bench after the module in hand, for the bench's lifetime.
class StopSignals {
public:
    StopSignals() {
        stopRequested = 0;
        struct sigaction action = {};
        action.sa_handler = requestStop;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction previousInt_ = {};
    struct sigaction previousTerm_ = {};
};

// Lets the engine's timer run for a while.
void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Which module a row was made for.
struct ModuleMark {
    int map = NoModuleMap;
    qint32 serial = 0;
};

ModuleMark markOfIdentified() {
    return {ModuleMap, RegVal.Serial_No};
}

// Connects until a module answers; false when the bench is stopped first.
bool waitForModule(ModuleSession& session, StderrSink& sink) {
    sink.notice(QStringLiteral("Waiting for a module on the adapter ..."));
    sink.setProgressShown(false);
    while (!stopped()) {
        QString error;
        if (session.open(error) || session.engine().state() == StateUnknownModule) {
            sink.setProgressShown(true);
            return true;
        }
        pause(RetryPauseMs);
    }
    return false;
}

// Lets the live polling watch the module; true when it noticed another module.
// Returns false when the connection dropped (nothing answered) or on a stop.
bool watchModule(ModuleSession& session) {
    RequestEngine& engine = session.engine();
    bool swapped = false;
    const QMetaObject::Connection watch =
        QObject::connect(&engine, &RequestEngine::moduleSwapped, [&swapped] { swapped = true; });
    engine.setReserved(false);
    QString ignored;
    while (!swapped && !stopped() && engine.connected())
        session.runUntil([&swapped](QString&) { return swapped || stopped(); }, ignored);
    QObject::disconnect(watch);
    return swapped;
}

// Whether the module done last still answers; a new connection identifies what is there.
bool sameModuleThere(ModuleSession& session, const ModuleMark& mark) {
    QString error;
    const bool identified = session.open(error);
    if (session.engine().state() == StateUnknownModule)
        return mark.map == UnknownModuleMap;
    return identified && ModuleMap == mark.map && RegVal.Serial_No == mark.serial;
}

// Waits until the module is taken off or replaced; false when stopped first.
bool waitForChange(ModuleSession& session, StderrSink& sink, const ModuleMark& mark) {
    sink.notice(QStringLiteral("Take the module off or put the next one on ..."));
    sink.setProgressShown(false);
    bool changed = false;
    while (!changed && !stopped()) {
        const bool watching = session.engine().connected() && session.engine().state() == StateRun;
        if (watching) {
            changed = watchModule(session);
        } else {
            pause(RetryPauseMs);
            changed = !stopped() && !sameModuleThere(session, mark);
        }
    }
    sink.setProgressShown(true);
    return changed;
}

// Reads the settings the module holds into the backup folder before they are overwritten.
bool backUp(ModuleSession& session, StderrSink& sink, const QString& folder, const BenchRow& row,
            QString& error) {
    SettingsSet held;
    if (!ReadSettings(session, sink, held, error))
        return false;
    // Named as `program --backup` names its copies, so both kinds sort together.
    QString path;
    if (!SaveBackup(folder, row.model, held, QDateTime::currentDateTime(), path)) {
        error = QStringLiteral("Backup failed: ") + path;
        return false;
    }
    sink.notice(QStringLiteral("Backup: ") + path);
    return true;
}

// The settings the window's compare would name (texts without their padding,
// numbers in the window's format), then the table points.
QStringList readBackDifferences(qint32 fileType, const SettingsSet& expected,
                                const SettingsSet& readBack) {
    QStringList keys;
    const std::unique_ptr<FormRules> rules = FormRulesFor(GetModMap(fileType));
    if (!rules)  // the file's checks refuse such a file before any module is programmed
        return {QStringLiteral("no settings window")};
    for (const FieldDifference& difference : RecordDifferences(*rules, expected, readBack))
        keys << difference.key;
    return keys + DifferingTablePoints(expected, readBack);
}

// Programs, reads back and compares, reads the calibration errors.
void testModule(ModuleSession& session, StderrSink& sink, const CliRequest& request,
                qint32 fileType, const SettingsSet& file, BenchRow& row) {
    if (session.engine().state() == StateUnknownModule) {
        row.failure = QStringLiteral("Debug module");
        return;
    }
    QString error;
    QString programmed;
    if (!request.backup.isEmpty() && !backUp(session, sink, request.backup, row, error)) {
        row.failure = error;
        return;
    }
    // What the file programs: the driver completes it (a minor trim, for one, is undone).
    SettingsSet expected;
    if (!ProgramModule(session, sink, fileType, file, programmed, error, &expected)) {
        row.failure = error;
        return;
    }
    // Fields that the model's reading order does not restore keep the programmed values.
    SettingsSet readBack = expected;
    if (!ReadSettings(session, sink, readBack, error)) {
        row.failure = error;
        return;
    }
    const QStringList map = LoadErrorMap(ModuleMap);
    if (!map.isEmpty()) {
        CalErrorReading reading;
        if (!ReadCalErrors(session, sink, reading, error)) {
            row.failure = error;
            return;
        }
        row.largestError = LargestCalError(reading.errors(), map);
    }
    JudgeReadBack(row, readBackDifferences(fileType, expected, readBack));
}

BenchRow startRow(const QString& portText) {
    BenchRow row;
    // With the offset from UTC, so rows from benches in other time zones compare.
    const QDateTime now = QDateTime::currentDateTime();
    row.time = now.toOffsetFromUtc(now.offsetFromUtc());
    row.port = portText;
    row.model = ModelText(RegVal.Mod_Type, RegVal.TypInput);
    if (ModuleMap != UnknownModuleMap) {
        row.serial = RegVal.Serial_No;
        row.revision = RevisionText(QString::number(RegVal.Revision));
    }
    return row;
}

}  // namespace

bool RunBatch(const CliRequest& request, qint16 port, qint16 connector, StderrSink& sink,
              qint32 fileType, const SettingsSet& file, QString& result, QString& error) {
    {
        // A port that cannot be opened will not start working by waiting for a module.
        KvSerialPort::PortHandle handle;
        if (!KvSerialPort::OpenPort(port, handle, error)) {
            error = QStringLiteral("COM%1: %2").arg(port).arg(error);
            return false;
        }
    }
    QFile report(request.report);
    if (!report.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = request.report + QStringLiteral(": ") + report.errorString();
        return false;
    }
    report.close();
    sink.setProgressShown(true);
    const QString portText =
        request.device.isEmpty() ? QStringLiteral("COM%1").arg(port) : request.device;
    StopSignals stopSignals;
    ModuleSession session(port, connector);
    session.connection().setRunInterval(request.interval);
    int passed = 0;
    int failed = 0;
    while ((request.count == 0 || passed + failed < request.count) &&
           waitForModule(session, sink)) {
        BenchRow row = startRow(portText);
        const ModuleMark mark = markOfIdentified();
        sink.notice(QStringLiteral("Module %1: %2 serial %3")
                        .arg(passed + failed + 1)
                        .arg(row.model)
                        .arg(row.serial));
        testModule(session, sink, request, fileType, file, row);
        if (!AppendBenchRow(request.report, row, error))
            return false;
        ++(row.pass ? passed : failed);
        sink.notice(row.pass ? QStringLiteral("PASS") : QStringLiteral("FAIL: ") + row.failure);
        if (stopped() || passed + failed == request.count || !waitForChange(session, sink, mark))
            break;
    }
    result = QStringLiteral("%1 module(s): %2 PASS, %3 FAIL\n")
                 .arg(passed + failed)
                 .arg(passed)
                 .arg(failed);
    if (failed > 0)
        error = QStringLiteral("%1 module(s) failed; see %2").arg(failed).arg(request.report);
    return failed == 0;
}

}  // namespace kv::cli
