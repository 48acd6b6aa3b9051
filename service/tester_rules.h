#pragma once
// The production tester's fixed choices: its completion text per family, the
// name it saves a read-back under, and the poll intervals it offers.

#include <QString>

namespace kv {

// "KV720 Programmed" and the like for a register map; "Unknown KV??" otherwise.
QString TesterProgrammedText(int map);

// The AutoSave file of a read-back: model text, "-" and the module's stored
// file name without its blanks, or "-ID" and the bus ID when that is blank.
QString TesterSavePath(const QString& modelText, const QString& storedName, qint32 busId);

struct PollIntervalOption {
    const char* caption;
    int milliseconds;
};
// In their order on screen.
extern const PollIntervalOption PollIntervals[7];
constexpr int DefaultPollInterval = 10;
bool IsPollInterval(int milliseconds);

}  // namespace kv
