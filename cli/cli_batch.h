#pragma once
// The unattended production bench: every module put on the adapter is
// programmed from one settings file, read back and compared, its calibration
// errors read, and a row appended to the report; then the bench waits until
// the module is taken off or replaced.

#include "cli/cli_args.h"
#include "model/settings_set.h"

namespace kv::cli {

class StderrSink;

// Runs until `request.count` modules are done, or until SIGINT or SIGTERM
// (after the module in hand). The result counts the modules that passed and
// failed; false when a module failed or the bench could not run.
bool RunBatch(const CliRequest& request, qint16 port, qint16 connector, StderrSink& sink,
              qint32 fileType, const SettingsSet& file, QString& result, QString& error);

}  // namespace kv::cli
