#include "forms/settings_compare.h"

#include "forms/form_checks.h"
#include "forms/form_rules.h"

namespace kv {

namespace {

// The text a field shows: what was typed, or the caption of the selected item.
QString shownText(const FieldDefinition& field, const FormValues& values, const FormView& view) {
    if (field.kind == FieldKind::Text)
        return values.text(field.key);
    QStringList items = field.items;
    // Lists without items of their own take them from the view, as the window does.
    if (field.kind == FieldKind::List && items.isEmpty())
        items = view.value(field.key).items;
    return items.value(values.choice(field.key));
}

QString shownCaption(const FieldDefinition& field, const FormView& view) {
    const QString caption = view.value(field.key).caption;
    return (caption.isEmpty() ? field.caption : caption).trimmed();
}

struct Shown {
    FormValues values;
    FormView view;
};

Shown shownRecord(const FormRules& rules, const SettingsSet& record) {
    Shown shown;
    QString ignored;  // a record the window cannot show still shows what it can
    rules.show(record, shown.values, ignored);
    shown.view = rules.view(shown.values);
    return shown;
}

}  // namespace

std::vector<FieldDifference> WindowDifferences(const FormRules& rules, const SettingsSet& mine,
                                               const SettingsSet& theirs) {
    const Shown left = shownRecord(rules, mine);
    const Shown right = shownRecord(rules, theirs);
    std::vector<FieldDifference> differences;
    for (const FieldDefinition& field : rules.fields()) {
        if (!FieldVisible(left.view, field.key) && !FieldVisible(right.view, field.key))
            continue;
        const QString mineText = shownText(field, left.values, left.view);
        const QString theirText = shownText(field, right.values, right.view);
        if (mineText != theirText)
            differences.push_back({field.key, field.group.trimmed(), shownCaption(field, left.view),
                                   mineText, theirText});
    }
    return differences;
}

QString ShownNumber(float value) {
    return ValueText(value);
}

QString DifferenceLines(const std::vector<FieldDifference>& differences) {
    QString lines;
    for (const FieldDifference& difference : differences)
        lines += difference.key + QLatin1Char('\t') + difference.mine + QLatin1Char('\t') +
                 difference.theirs + QLatin1Char('\n');
    return lines;
}

}  // namespace kv
