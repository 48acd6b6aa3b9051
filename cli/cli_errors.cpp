/*
 * Reads a module's calibration errors part by part over an open session and turns them into list
 * lines. ReadCalErrors refuses a family with no register or error map, then follows the chain of
 * part IDs that takePart hands back. ListCalErrors formats the collected errors with the module's
 * error map under the request's filter.
 */
#include "cli/cli_errors.h"

#include "cli/cli_output.h"
#include "cli/cli_session.h"
#include "model/module_types.h"
#include "model/register_map.h"
#include "model/register_values.h"
#include "service/error_maps.h"

namespace kv::cli {

bool ReadCalErrors(ModuleSession& session, StderrSink& sink, CalErrorReading& reading,
                   QString& error) {
    if (RegAdd.Cal_Errors < 0 || LoadErrorMap(ModuleMap).isEmpty()) {
        error = DisplayModuleType(RegVal.Mod_Type) + QStringLiteral(" has no calibration errors");
        return false;
    }
    sink.setProgressShown(false);
    int part = 0;
    // Each reply names the next part's ID, so the loop ends only when takePart sets `next` to 0;
    // the "of 21" in the progress text is a fixed label, not a bound.
    for (int id = CalErrorReading::FirstId; id != 0;) {
        sink.progress(QStringLiteral("Calibration errors, part %1 of 21").arg(++part));
        int next = 0;
        if (!session.read(RegAdd.Cal_Errors, qint16(id), error) ||
            !reading.takePart(id, CalErrors, next, error))
            return false;
        id = next;
    }
    sink.setProgressShown(true);
    return true;
}

bool ListCalErrors(ModuleSession& session, StderrSink& sink, const CliRequest& request,
                   QString& result, QString& error) {
    CalErrorReading reading;
    if (!ReadCalErrors(session, sink, reading, error))
        return false;
    const QStringList lines =
        CalErrorLines(reading.errors(), LoadErrorMap(ModuleMap), request.filter);
    for (const QString& line : lines)
        result += line + QLatin1Char('\n');
    return true;
}

}  // namespace kv::cli
