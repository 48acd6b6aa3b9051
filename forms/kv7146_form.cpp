/*
 * Shared helpers for the KV714/KV716 windows: the model text a record is for, the test that
 * refuses a record of another register map before anything is shown or written, a channel's range
 * table, and the turn from a record's 1-based range row into a 0-based list index.
 */
#include "forms/kv7146_form.h"

#include "forms/form_checks.h"
#include "model/module_ranges.h"
#include "model/module_types.h"
#include "model/register_map.h"

namespace kv {

QString RecordModelText(const SettingsSet& record) {
    const qint16 subType = record.ModTypeSet == RegVal.Mod_Type ? qint16(RegVal.TypInput) : -1;
    return ModelText(record.ModTypeSet, subType);
}

bool RecordFitsWindow(const SettingsSet& record, int map, const QString& windowModel,
                      QString& message) {
    // A window's own new record has no module type yet.
    if (record.ModTypeSet == 0 || GetModMap(record.ModTypeSet) == map)
        return true;
    message = QStringLiteral("This window is for the ") + windowModel +
              QStringLiteral(": read the ") + RecordModelText(record) +
              QStringLiteral(" into its own tab with Read Module");
    return false;
}

RangeTable FormRangeTable(int map, int channel) {
    RangeTable table;
    GetRangeTable(map, channel, table);
    return table;
}

int RangeListIndex(qint32 row, int map, int channel) {
    const int rows = RangeListItems(FormRangeTable(map, channel)).size();
    // With five list items, row 1 gives 0 and row 5 gives 4, while row 0 or row 6 gives -1.
    return row >= 1 && row <= rows ? row - 1 : -1;
}

}  // namespace kv
