#pragma once
// The command line of kv700-cli, read into one request without touching
// anything else, so that every usage error is found before a port is opened.

#include "serial/frame.h"
#include "service/cal_errors.h"
#include "service/tester_rules.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kv::cli {

enum class Command {
    Help,
    Probe,
    Identify,
    Read,
    Program,
    Check,
    Compare,
    Regs,
    Get,
    Set,
    SelfTest,
    Errors,
    Batch
};

constexpr qint16 DefaultBusId = KvSerialPort::OrdinaryBusId;

struct CliRequest {
    Command command = Command::Help;
    std::optional<qint16> port;          // --port
    QString device;                      // --device
    std::optional<qint16> adapter;       // --adapter
    bool verbose = false;                // --verbose: the message log and the tick count on stderr
    int interval = DefaultPollInterval;  // --interval: the engine's timer interval in ms
    QString file;        // read --out FILE, program FILE, check FILE, compare FILE, batch FILE
    qint32 address = 0;  // get, set
    qint16 busId = DefaultBusId;            // get --id
    double value = 0;                       // set
    bool asFloat = false;                   // set --float
    ErrorFilter filter = ErrorFilter::All;  // errors --filter
    QString report;                         // batch --report
    int count = 0;                          // batch --count; 0 runs until stopped
    QString backup;                         // program, batch --backup
};

struct ParseOutcome {
    bool ok = false;
    CliRequest request;
    QString error;  // what is wrong, without the usage text
};

// `arguments` without the program name.
ParseOutcome ParseArguments(const QStringList& arguments);

QString UsageText();

}  // namespace kv::cli
