#pragma once
// The production bench's test points per module family: entry k describes
// calibration error k. The lists follow each family's test sequence.

#include <QStringList>

namespace kv {

// The test-point descriptions of a register map (ModuleMap); empty for a
// family without calibration errors.
QStringList LoadErrorMap(int map);

}  // namespace kv
