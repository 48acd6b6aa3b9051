#pragma once
// What the KV714/KV716 windows of both hardware versions share: the model a
// record is for, and the choices that a KV716 keeps per output as bits of one
// record field.

#include "model/range_table.h"
#include "model/settings_set.h"

#include <QString>

namespace kv {

// The record's model text; a record of the connected module names its sub-type.
QString RecordModelText(const SettingsSet& record);

// A window serves one model of the pair. A record of another register map (the
// other model read into the window) would not show all its fields, so the
// window neither shows nor writes it. False with what to do instead.
bool RecordFitsWindow(const SettingsSet& record, int map, const QString& windowModel,
                      QString& message);

// A channel's range table of the map.
RangeTable FormRangeTable(int map, int channel);
// The list index of a range row; -1 for a row the list does not offer
// ("Cal Mode", "Custom", or none at all).
int RangeListIndex(qint32 row, int map, int channel);

// A choice kept as one bit of a field: the option index, and the field with it.
inline int ChoiceBit(qint32 field, int bit) {
    return (field >> bit) & 1;
}
inline qint32 WithChoiceBit(qint32 field, int bit, int choice) {
    return choice == 1 ? field | (1 << bit) : field & ~(1 << bit);
}

}  // namespace kv
