/*
 * Chooses a family's window rules by register map and gives the base class its shared behaviour.
 * CheckSettingsForWrite runs a family's rules without a window: show fills values from the record,
 * then update runs the ordered checks on those values, so Write is refused on the same terms the
 * window would apply.
 */
#include "forms/form_rules.h"

#include "drivers/driver_list.h"
#include "files/file_locations.h"
#include "forms/kv7146v1_form.h"
#include "forms/kv7146v2_form.h"
#include "forms/kv718_form.h"
#include "forms/kv720_form.h"
#include "forms/kv760_form.h"
#include "model/module_types.h"
#include "model/register_map.h"

namespace kv {

const DriverDescriptor* FormRules::driver() const {
    // The driver follows from map_ alone, set when the family is built.
    return DriverForMap(map_);
}

QString FormRules::proposedFileName(const SettingsSet& record) const {
    // A record of the connected model names it with its sub-type; a file's record
    // of another module has none to go by.
    const qint16 subType = record.ModTypeSet == RegVal.Mod_Type ? qint16(RegVal.TypInput) : -1;
    return ProposedSaveName(ModelText(record.ModTypeSet, subType), record.FileName);
}

bool FormRules::tableRequest(const FormValues& values, const SettingsSet& record,
                             TableRequest& request, QString& message) const {
    Q_UNUSED(values);
    Q_UNUSED(record);
    Q_UNUSED(request);
    message = QStringLiteral("? Range Type");
    return false;
}

std::unique_ptr<FormRules> FormRulesFor(int map) {
    switch (map) {
    case Kv714v1Map:
    case Kv716v1Map:
        return std::make_unique<Kv7146v1Form>(map);
    case 3:
        return std::make_unique<Kv720Form>();
    case Kv714v2Map:
    case Kv716v2Map:
        return std::make_unique<Kv7146v2Form>(map);
    case Kv760Map:
        return std::make_unique<Kv760Form>();
    case Kv718AMap:
        return std::make_unique<Kv718Form>();
    default:
        return nullptr;
    }
}

bool CheckSettingsForWrite(qint32 typeCode, const SettingsSet& record, QString& message) {
    // The type code goes through GetModMap to a map; a map with no family gives nullptr and a
    // refusal naming the model.
    const std::unique_ptr<FormRules> rules = FormRulesFor(GetModMap(typeCode));
    if (!rules) {
        message = ModelText(typeCode, -1) + QStringLiteral(" has no settings window to check it");
        return false;
    }
    FormValues values;
    if (!rules->show(record, values, message))
        return false;
    // update writes into its record, so it runs on a copy and the caller's record stays as given.
    SettingsSet checked = record;
    FormCheck check;
    if (!rules->update(values, checked, check)) {
        message = check.message;
        return false;
    }
    return true;
}

}  // namespace kv
