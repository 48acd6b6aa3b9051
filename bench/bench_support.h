#pragma once
// What the long-running benches share: this process's CPU time and resident
// memory, and a kv700-sim process publishing a simulated KV720 as COM1 in a
// private port folder (so the simulator's work is not counted here).

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <sys/resource.h>

namespace bench {

inline double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

class SimulatedKv720 {
public:
    ~SimulatedKv720() {
        sim_.terminate();
        sim_.waitForFinished();
    }

    // Starts the simulator with `extra` options; false (with a message on stderr) if it cannot.
    bool start(const QStringList& extra = {}) {
        qputenv("KV700_PORT_DIR", portDir_.path().toLocal8Bit());
        sim_.start(QStringLiteral(KV700_SIM_PATH),
                   QStringList{QStringLiteral("--model"), QStringLiteral("KV720-20"),
                               QStringLiteral("--port"), QStringLiteral("1")} +
                       extra);
        if (!sim_.waitForStarted()) {
            std::fprintf(stderr, "cannot start %s\n", KV700_SIM_PATH);
            return false;
        }
        QThread::msleep(300);  // until the port is published
        return true;
    }

private:
    QTemporaryDir portDir_;
    QProcess sim_;
};

}  // namespace bench
