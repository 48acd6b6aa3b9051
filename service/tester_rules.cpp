/*
 * Maps a register map number to the tester's completion text, builds the AutoSave path for a
 * read-back, and holds the poll intervals the tester offers, with a check for membership.
 */
#include "service/tester_rules.h"

#include "files/file_locations.h"
#include "model/register_map.h"

namespace kv {

QString TesterProgrammedText(int map) {
    // clang-format off
    static const char* const texts[] = {
        "KV714 Programmed",   // map 1
        "KV716 Programmed",   // map 2
        "KV720 Programmed",   // map 3
        "KV714v2 Programmed", // map 4
        "KV716v2 Programmed", // map 5
        "KV760 Programmed",   // map 6
        "KV718vA Programmed", // map 7
    };
    // clang-format on
    if (map < Kv714v1Map || map > Kv718AMap)
        return QStringLiteral("Unknown KV??");
    // Map numbers start at 1, so map 3 reads texts[2], "KV720 Programmed".
    return QLatin1String(texts[map - 1]);
}

QString TesterSavePath(const QString& modelText, const QString& storedName, qint32 busId) {
    const QString name = storedName.trimmed();
    // A blank or all-space stored name falls back to the bus ID, so busId 12 gives "ID12".
    return AutoSavePath(modelText,
                        name.isEmpty() ? QStringLiteral("ID") + QString::number(busId) : name);
}

// The entries are in screen order, not sorted, so lookups scan every entry.
const PollIntervalOption PollIntervals[7] = {
    {"Fast", 1},  {"160mS", 160}, {"500mS", 500}, {"80mS", 80},
    {"40mS", 40}, {"20mS", 20},   {"10mS", 10},
};

bool IsPollInterval(int milliseconds) {
    for (const PollIntervalOption& option : PollIntervals)
        if (option.milliseconds == milliseconds)
            return true;
    return false;
}

}  // namespace kv
