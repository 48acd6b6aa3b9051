#pragma once
// What a settings window hands its calibration tools: the table and spans the
// table editor opens with, and the fields the calibration in engineering units
// starts from and fills.

#include "calibration/user_table.h"

#include <QString>

namespace kv {

struct TableRequest {
    Table1Data table{};
    TableSpan span;  // its input units follow text1
    QString text1;   // the input units of a user table, the sensor text of a sensor table
    bool sensor = false;
};

// Keys of the measurement range (which the calibration replaces) and of the
// engineering range (which it keeps).
struct EngCalKeys {
    QString min, max, engMin, engMax;
};

}  // namespace kv
