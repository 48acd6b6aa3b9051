#pragma once
// The calibration errors over an open session, as the production tester reads
// and lists them.

#include "cli/cli_args.h"
#include "service/cal_errors.h"

namespace kv::cli {

class ModuleSession;
class StderrSink;

// Reads the 21 parts of the "Calibration Errors" register. False with the
// reason, also for a module whose family has no calibration errors.
bool ReadCalErrors(ModuleSession& session, StderrSink& sink, CalErrorReading& reading,
                   QString& error);

// `errors`: the tester's list lines under the request's filter.
bool ListCalErrors(ModuleSession& session, StderrSink& sink, const CliRequest& request,
                   QString& result, QString& error);

}  // namespace kv::cli
