#pragma once
// A KV720 settings record that its window accepts as it stands: a 0..20 mV
// input shown as 0..100 %, output 4..20 mA on the 0..20 mA row, limits off.

#include "model/settings_set.h"

namespace kv::test {

inline SettingsSet AcceptedKv720Record() {
    SettingsSet record;
    record.ModTypeSet = 4;  // KV720-20
    record.SetFileName(QStringLiteral("PUMP 3"));
    record.BussIdenti = 7;
    record.Inp1RngTyp = 1;  // mV
    record.Inp1MeUnit = QStringLiteral("mV");
    record.Inp1Shape = QStringLiteral("Linear");
    record.Typ1InUnit = 0x11;
    record.Inp1mU_Zro = 0;
    record.Inp1mU_Ful = 20;
    record.Inp1EngZro = 0;
    record.Inp1EngFul = 100;
    record.Inp1EngUnt = QStringLiteral("%   ");
    record.AuxVmA = 1;
    record.AuxIsI = 1;
    record.Out1RngTyp = 3;  // 0--20mA
    record.Out1EngZro = 4;
    record.Out1EngFul = 20;
    record.Out1SigLmZ = 4;
    record.Out1SigLmF = 20;
    return record;
}

}  // namespace kv::test
