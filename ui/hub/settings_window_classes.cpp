/*
 * Builds the window factories for every register map from 1 to MapCount that FormRulesFor knows,
 * keyed by map, so the hub can look one up with find. A map whose rules come back null gets no
 * entry, and find returns null for it. Each factory calls FormRulesFor again, so every new
 * SettingsEditor owns fresh rules.
 */
#include "ui/hub/settings_window_classes.h"

#include "forms/form_rules.h"
#include "model/register_map.h"
#include "ui/editors/settings_editor.h"

namespace kv {

std::vector<SettingsWindowClass> SettingsWindowClasses() {
    std::vector<SettingsWindowClass> classes;
    for (int map = 1; map <= MapCount; ++map) {
        const std::unique_ptr<FormRules> rules = FormRulesFor(map);
        if (!rules)
            continue;
        classes.push_back({map, rules->windowClass(), [map](hub& owner) -> SettingsWindow* {
                               return new SettingsEditor(owner, FormRulesFor(map));
                           }});
    }
    return classes;
}

SettingsWindowRegistry::SettingsWindowRegistry() {
    for (const SettingsWindowClass& windowClass : SettingsWindowClasses())
        add(windowClass);
}

void SettingsWindowRegistry::add(const SettingsWindowClass& windowClass) {
    // A second class for the same map replaces the first.
    classes_[windowClass.map] = windowClass;
}

const SettingsWindowClass* SettingsWindowRegistry::find(int map) const {
    const auto it = classes_.find(map);
    return it == classes_.end() ? nullptr : &it->second;
}

}  // namespace kv
