// How long kv700-cli takes on a simulated KV720 for a reading and a
// programming run, at the engine's usual 10 ms timer interval and at the
// tester's "Fast" 1 ms, side by side: the wall time, the engine ticks and
// their budget (ticks x interval), the frames sent and the wire floor of those
// frames (16 bytes each way at 115200 8N1: 1.39 ms per frame each way). The
// KV720 programming order pauses twice for 0.1 s inside a tick (before the
// input and the output calibration values); that wall time has no ticks.
//
//   bench_cli [REPEATS]   (default 5; medians are printed)
#include "sim/simulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int BenchPort = 1;
constexpr double FrameBits = 16 * 10;  // 8N1: a start and a stop bit per byte
constexpr double BitsPerMs = 115.2;

struct Sample {
    qint64 processMs = 0;  // kv700-cli from start to exit
    qint64 sessionMs = 0;  // connect to end of the run, as kv700-cli measured it
    int ticks = 0;
    int frames = 0;  // request frames the module received
};

bool runCli(kv::sim::Simulator& sim, int interval, const QStringList& command, Sample& sample) {
    QProcess process;
    QElapsedTimer clock;
    const int framesBefore = sim.frameCount();
    clock.start();
    process.start(QStringLiteral(KV700_CLI_PATH),
                  QStringList{"--verbose", "--port", QString::number(BenchPort), "--interval",
                              QString::number(interval)} +
                      command);
    if (!process.waitForFinished(300000) || process.exitCode() != 0) {
        std::fprintf(stderr, "kv700-cli %s failed:\n%s\n", qPrintable(command.join(' ')),
                     process.readAllStandardError().right(2000).constData());
        return false;
    }
    sample.processMs = clock.elapsed();
    sample.frames = sim.frameCount() - framesBefore;
    static const QRegularExpression figures(QStringLiteral("Engine ticks: (\\d+) in (\\d+) ms"));
    const QRegularExpressionMatch match =
        figures.match(QString::fromUtf8(process.readAllStandardError()));
    if (!match.hasMatch())
        return false;
    sample.ticks = match.captured(1).toInt();
    sample.sessionMs = match.captured(2).toLongLong();
    return true;
}

template <typename T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    int ticks;
    int frames;
    qint64 sessionMs;
    qint64 processMs;
};

Figures medians(const std::vector<Sample>& samples) {
    std::vector<int> ticks;
    std::vector<int> frames;
    std::vector<qint64> session;
    std::vector<qint64> process;
    for (const Sample& s : samples) {
        ticks.push_back(s.ticks);
        frames.push_back(s.frames);
        session.push_back(s.sessionMs);
        process.push_back(s.processMs);
    }
    return {median(ticks), median(frames), median(session), median(process)};
}

void report(const char* name, int interval, const Figures& f) {
    const double floorMs = f.frames * 2 * FrameBits / BitsPerMs;
    std::printf("%-12s %5d ms %6d %9.0f %7d %9d %9lld %9lld %8.1f\n", name, interval, f.frames,
                floorMs, f.ticks, f.ticks * interval, static_cast<long long>(f.sessionMs),
                static_cast<long long>(f.processMs), f.sessionMs / floorMs);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir work;
    qputenv("KV700_PORT_DIR", QFile::encodeName(work.path()));

    kv::sim::SimOptions options;
    options.module.typeCode = 4;  // KV720-20
    kv::sim::Simulator sim(options);
    QString error;
    if (!sim.start(error) || !sim.publishAsPort(BenchPort, error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }

    const QString file = work.filePath(QStringLiteral("bench.kv7"));
    const int intervals[] = {10, 1};
    std::vector<Sample> reads[2];
    std::vector<Sample> programs[2];
    for (int i = 0; i < repeats; ++i) {
        for (int k = 0; k < 2; ++k) {
            Sample read;
            Sample program;
            if (!runCli(sim, intervals[k], {"read", "--out", file}, read) ||
                !runCli(sim, intervals[k], {"program", file}, program))
                return 1;
            reads[k].push_back(read);
            programs[k].push_back(program);
        }
    }
    std::printf("KV720 on the simulator, median of %d runs (identification included)\n", repeats);
    std::printf("%-12s %8s %6s %9s %7s %9s %9s %9s %8s\n", "run", "interval", "frames", "floor ms",
                "ticks", "ticks*int", "session", "process", "x floor");
    const Figures read10 = medians(reads[0]);
    const Figures read1 = medians(reads[1]);
    const Figures program10 = medians(programs[0]);
    const Figures program1 = medians(programs[1]);
    report("reading", 10, read10);
    report("reading", 1, read1);
    report("programming", 10, program10);
    report("programming", 1, program1);
    const double readRatio = double(read1.sessionMs) / double(read10.sessionMs);
    const double programRatio = double(program1.sessionMs) / double(program10.sessionMs);
    std::printf("session 1 ms / 10 ms: reading %.3f, programming %.3f (target: programming at "
                "most 0.250, %s)\n",
                readRatio, programRatio, programRatio <= 0.25 ? "met" : "NOT met");
    return 0;
}
