// Cost of watching a connected module: CPU time per minute of wall time and the
// resident memory after 1 and after N minutes of live polling, against a
// kv700-sim process (so its work is not counted here).
//
//   bench_polling [MINUTES]   (default 10; the simulator binary is found beside this one's tree)
#include "bench/bench_support.h"
#include "diag/diagnostics.h"
#include "engine/module_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? qMax(1, atoi(argv[1])) : 10;
    bench::SimulatedKv720 sim;
    if (!sim.start())
        return 1;

    kv::ModuleConnection connection;
    connection.engine().setPort(1);
    QString error;
    connection.OpenCom(true, error);
    bool running = false;
    QObject::connect(&connection, &kv::ModuleConnection::runMode, [&] { running = true; });
    QElapsedTimer wait;
    wait.start();
    while (!running && wait.elapsed() < 20000)
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!running) {
        std::fprintf(stderr, "module not identified: %s\n", qPrintable(kv::StatusText()));
        return 1;
    }

    const double cpuStart = bench::cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    long rssAfterOne = -1;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (rssAfterOne < 0 && clock.elapsed() >= 60000) {
            rssAfterOne = bench::residentKiB();
            std::printf("after 1 min: CPU %.2f %% of one core, RSS %ld KiB\n",
                        100.0 * (bench::cpuSeconds() - cpuStart) / (clock.elapsed() / 1000.0),
                        rssAfterOne);
            std::fflush(stdout);
        }
        if (clock.elapsed() >= minutes * 60000LL)
            app.quit();
    });
    sampler.start(1000);
    app.exec();

    const double cpuPercent = 100.0 * (bench::cpuSeconds() - cpuStart) / (clock.elapsed() / 1000.0);
    const long rssEnd = bench::residentKiB();
    std::printf(
        "after %d min: CPU %.2f %% of one core (target < 2 %%), RSS %ld KiB, growth %ld KiB "
        "(target < 1024)\n",
        minutes, cpuPercent, rssEnd, rssEnd - rssAfterOne);
    return 0;
}
