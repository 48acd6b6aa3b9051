// A long run under line faults: live polling of a kv700-sim KV720 that drops
// 1 % of its replies and corrupts the check characters of another 1 %, with a
// programming run and a read-back every 30 s. Two settings records take turns,
// so a write that never reached the module shows as a difference in the
// read-back. A run reported as success whose read-back differs from what was
// programmed is the one figure that must stay 0.
//
//   bench_soak [MINUTES]   (default 60; the simulator binary is found beside this one's tree)
#include "bench/bench_support.h"
#include "diag/diagnostics.h"
#include "drivers/kv720_codes.h"
#include "drivers/kv720_driver.h"
#include "drivers/module_run.h"
#include "engine/module_connection.h"
#include "files/kv7_fields.h"
#include "model/linearisation.h"
#include "model/register_map.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

// Each tick tries to program the next record. startProgramming skips the tick while a programming
// run or its read-back is still active, so slow runs are not queued.
constexpr int RunEveryMs = 30000;
constexpr int ReportEveryMs = 5 * 60000;

// Two KV720 records that differ in every field the programming order writes.
kv::SettingsSet record(bool second) {
    kv::SettingsSet s;
    s.Inp1RngTyp = second ? kv::Kv720Potentiometer : kv::Kv720MilliVolt;
    s.Inp1Shape = second ? QStringLiteral("Table") : QStringLiteral("Linear");
    s.Inp1MeUnit = second ? QStringLiteral("%Pot") : QStringLiteral("mV");
    s.Typ1InUnit = kv::Kv720TypeInUnit(0, second ? 1 : 0);
    s.Inp1mU_Zro = second ? 10 : 0;
    s.Inp1mU_Ful = second ? 90 : 20;
    s.Inp1EngZro = second ? -5 : 0;
    s.Inp1EngFul = second ? 120 : 250;
    s.Inp1EngUnt = second ? QStringLiteral("°C  ") : QStringLiteral("kPa ");
    s.AuxVmA = second ? 2.5f : 1.0f;
    s.AuxIsI = second ? 0 : 1;
    s.Inp1Respon = second ? 0 : 1;
    s.DirecrReve = second ? 1 : 0;
    s.UserLmtEna = second ? 1 : 0;
    s.RemoteCont = second ? 1 : 0;
    s.Out1RngTyp = 3;  // 0-20 mA
    s.Out1EngUnt = QStringLiteral("mA");
    s.Out1EngZro = second ? 2 : 4;
    s.Out1EngFul = second ? 18 : 20;
    s.Out1SigLmZ = second ? 3 : 4;
    s.Out1SigLmF = second ? 19 : 20;
    s.BussIdenti = second ? 9 : 7;
    s.SetFileName(second ? QStringLiteral("SOAK RECORD B") : QStringLiteral("SOAK RECORD A"));
    // Points 0 through Table1LastUsed inclusive are filled. Record A holds i*100 and record B
    // holds i*i, so point 3 is 300 against 9.
    for (int i = 0; i <= kv::Table1LastUsed; ++i)
        s.Table1[i] = second ? i * i : i * 100;
    kv::TableChecksum(s.Table1.data(), kv::Table1LastUsed);
    return s;
}

// The settings-file keys whose values differ, with both values.
QStringList differences(const kv::SettingsSet& read, const kv::SettingsSet& programmed) {
    QStringList keys;
    // Each difference becomes "key (read X, programmed Y)", with both values turned to text
    // through QVariant.
    const auto note = [&keys](const QString& key, const QVariant& got, const QVariant& sent) {
        keys << QStringLiteral("%1 (read %2, programmed %3)")
                    .arg(key, got.toString(), sent.toString());
    };
    // field.member holds one of several member-pointer types. std::visit instantiates the lambda
    // for each type, and only operator== is needed, since the test negates it.
    for (const kv::Kv7Field& field : kv::Kv7Fields)
        std::visit(
            [&](auto member) {
                if (!(read.*member == programmed.*member))
                    note(QLatin1String(field.key), read.*member, programmed.*member);
            },
            field.member);
    // Tables are compared point by point, each differing point reported under its own key.
    for (const kv::Kv7Table& table : kv::Kv7Tables)
        for (int point = 0; point < table.points; ++point)
            if (table.constData(read)[point] != table.constData(programmed)[point])
                note(kv::Kv7TableKey(table, point), table.constData(read)[point],
                     table.constData(programmed)[point]);
    return keys;
}

// The counters printed by report. refusedStarts grows by one for each 50 ms retry, so a single run
// can add many. wrongSuccess is the figure that must stay 0.
struct Figures {
    int runs = 0;
    int runsFailed = 0;
    int readBacks = 0;
    int readBacksFailed = 0;
    int wrongSuccess = 0;
    int refusedStarts = 0;
    int reconnects = 0;
};

class Soak : public QObject {
public:
    Soak(QCoreApplication& app, int minutes) : app_(app), minutes_(minutes) {
        connect(&connection_, &kv::ModuleConnection::runMode, this, [this] { identified_ = true; });
        // Losing the link clears identified_, so tryStart keeps retrying instead of starting a
        // run. A reopen is attempted 1 s later, and runMode marks the module identified again.
        connect(&connection_, &kv::ModuleConnection::connectionChanged, this, [this](bool on) {
            if (on)
                return;
            identified_ = false;
            ++figures_.reconnects;
            QTimer::singleShot(1000, this, [this] {
                QString error;
                connection_.OpenCom(true, error);
            });
        });
        connect(&run_, &kv::ModuleRun::finished, this, &Soak::runEnded);
    }

    bool connectModule() {
        // Port 1 is the one the simulator publishes.
        connection_.engine().setPort(1);
        QString error;
        connection_.OpenCom(true, error);
        QElapsedTimer wait;
        wait.start();
        // Events are pumped for up to 20 s until runMode has arrived.
        while (!identified_ && wait.elapsed() < 20000)
            app_.processEvents(QEventLoop::WaitForMoreEvents, 50);
        return identified_;
    }

    void start() {
        // Disconnections seen while connecting are not counted against the soak.
        figures_.reconnects = 0;
        cpuStart_ = bench::cpuSeconds();
        rssStart_ = bench::residentKiB();
        clock_.start();
        connect(&runTimer_, &QTimer::timeout, this, &Soak::startProgramming);
        runTimer_.start(RunEveryMs);
        connect(&reportTimer_, &QTimer::timeout, this, [this] { report("after"); });
        reportTimer_.start(ReportEveryMs);
        QTimer::singleShot(minutes_ * 60000, this, &Soak::finish);
        // The first run starts at once rather than after the first 30 s tick.
        startProgramming();
    }

private:
    void startProgramming() {
        if (run_.active() || finishing_)
            return;
        // runs is incremented only once a start succeeds, so records alternate A, B, A... A
        // refused start retries with the same record.
        programmed_ = record(figures_.runs % 2 == 1);
        tryStart(kv::RunKind::Programming);
    }

    // The engine refuses while a poll is on its way; the next tick frees it.
    void tryStart(kv::RunKind kind) {
        QString error;
        // Without identification no start is attempted. That counts as a refusal and retries every
        // 50 ms until the link is back.
        const bool started =
            identified_ && (kind == kv::RunKind::Programming
                                ? run_.startProgramming(kv::Kv720Driver(), programmed_, error)
                                : run_.startReading(kv::Kv720Driver(), programmed_, error));
        if (started) {
            if (kind == kv::RunKind::Programming)
                ++figures_.runs;
            else
                ++figures_.readBacks;
            return;
        }
        ++figures_.refusedStarts;
        // kind is captured by value, so a refused read-back is retried as a read-back.
        QTimer::singleShot(50, this, [this, kind] { tryStart(kind); });
    }

    void runEnded(bool ok, const QString& text) {
        if (run_.kind() == kv::RunKind::Programming) {
            if (!ok) {
                // A failed programming run gets no read-back. The next timer tick programs the
                // other record, because runs was already incremented.
                ++figures_.runsFailed;
                std::printf("%s run %d failed: %s\n", stamp().constData(), figures_.runs,
                            qPrintable(text));
                return;
            }
            // Fields the reading order does not restore keep the programmed values;
            // the identity is the module's own.
            programmed_ = run_.settings();
            programmed_.ModTypeSet = kv::RegVal.Mod_Type;
            programmed_.SerialNumb = kv::RegVal.Serial_No;
            programmed_.SoftwarRev = kv::RegVal.Revision;
            // The read-back is started from the event loop, after the finished handler has
            // returned.
            QTimer::singleShot(0, this, [this] { tryStart(kv::RunKind::Reading); });
            return;
        }
        if (!ok) {
            ++figures_.readBacksFailed;
            std::printf("%s read-back %d failed: %s\n", stamp().constData(), figures_.readBacks,
                        qPrintable(text));
            return;
        }
        const QStringList differing = differences(run_.settings(), programmed_);
        // A difference is counted only when both the programming run and its read-back reported
        // success.
        if (!differing.isEmpty()) {
            ++figures_.wrongSuccess;
            std::printf("%s run %d reported success, read-back differs in: %s\n",
                        stamp().constData(), figures_.runs, qPrintable(differing.join(", ")));
        }
    }

    QByteArray stamp() const {
        // For example, 95000 ms gives "1.6 min:".
        return QByteArray::number(clock_.elapsed() / 60000.0, 'f', 1) + " min:";
    }

    void report(const char* when) {
        const double seconds = clock_.elapsed() / 1000.0;
        const double cpu = bench::cpuSeconds() - cpuStart_;
        // The CPU share is over the soak's wall time: 3 s of CPU in 300 s prints 1.00 %.
        std::printf("%s %.1f min: runs %d, failed %d; read-backs %d, failed %d; "
                    "success with a differing read-back %d; reconnects %d; "
                    "RSS %ld KiB (start %ld); CPU %.1f s (%.2f %% of one core)\n",
                    when, seconds / 60, figures_.runs, figures_.runsFailed, figures_.readBacks,
                    figures_.readBacksFailed, figures_.wrongSuccess, figures_.reconnects,
                    bench::residentKiB(), rssStart_, cpu, 100 * cpu / seconds);
        std::fflush(stdout);
    }

    void finish() {
        // finishing_ stops the run timer's ticks from starting more programming. reportTimer_ is
        // stopped so the end report is the last one.
        finishing_ = true;
        reportTimer_.stop();
        // A run in progress is left to end, polled every 100 ms, so the final figures include it.
        if (run_.active()) {
            QTimer::singleShot(100, this, &Soak::finish);
            return;
        }
        report("end,");
        app_.quit();
    }

    QCoreApplication& app_;
    int minutes_;
    kv::ModuleConnection connection_;
    // run_ is declared after connection_, so it is built on a connection that already exists.
    kv::ModuleRun run_{connection_, QStringLiteral("MCT00001")};
    QTimer runTimer_;
    QTimer reportTimer_;
    QElapsedTimer clock_;
    kv::SettingsSet programmed_;
    Figures figures_;
    bool identified_ = false;
    bool finishing_ = false;
    double cpuStart_ = 0;
    long rssStart_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A missing or non-positive argument gives 60 or 1 minute, respectively.
    const int minutes = argc > 1 ? qMax(1, atoi(argv[1])) : 60;
    bench::SimulatedKv720 sim;
    // One reply in 100 is dropped and one in 99 is corrupted, so faults fall on different replies
    // most of the time.
    if (!sim.start({QStringLiteral("--drop-every"), QStringLiteral("100"),
                    QStringLiteral("--corrupt-every"), QStringLiteral("99")}))
        return 1;

    Soak soak(app, minutes);
    if (!soak.connectModule()) {
        std::fprintf(stderr, "module not identified: %s\n", qPrintable(kv::StatusText()));
        return 1;
    }
    std::printf("soak of %d min: every 100th reply dropped, every 99th corrupted\n", minutes);
    std::fflush(stdout);
    soak.start();
    app.exec();
    return 0;
}
