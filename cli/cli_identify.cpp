#include "cli/cli_identify.h"

#include "model/entry_format.h"
#include "model/module_types.h"
#include "model/register_map.h"

namespace kv::cli {

QString IdentityText() {
    const QString rows[][2] = {
        {QStringLiteral("Model"), ModelText(RegVal.Mod_Type, RegVal.TypInput)},
        {QStringLiteral("Serial number"), QString::number(RegVal.Serial_No)},
        {QStringLiteral("Revision"), RevisionText(QString::number(RegVal.Revision))},
        {QStringLiteral("Bus ID"), QString::number(RegVal.Buss_ID)},
    };
    // A module of unknown type is known by its model text only.
    const int count = ModuleMap == UnknownModuleMap ? 1 : int(std::size(rows));
    QString text;
    for (int i = 0; i < count; ++i)
        text += rows[i][0] + QLatin1Char('\t') + rows[i][1] + QLatin1Char('\n');
    return text;
}

}  // namespace kv::cli
