// The comparison by settings-file key, apart from the window's rules: the
// file's field list and the window's field builders share a name.
#include "files/kv7_fields.h"
#include "forms/settings_compare.h"

#include <QString>

namespace kv {

namespace {

struct FieldText {
    QString operator()(IntField member) const { return QString::number(record.*member); }
    QString operator()(FloatField member) const { return ShownNumber(record.*member); }
    QString operator()(TextField member) const { return (record.*member).trimmed(); }
    const SettingsSet& record;
};

struct CopyField {
    template <typename Member>
    void operator()(Member member) const {
        to.*member = from.*member;
    }
    const SettingsSet& from;
    SettingsSet& to;
};

}  // namespace

std::vector<FieldDifference> RecordDifferences(const FormRules& rules, const SettingsSet& mine,
                                               const SettingsSet& theirs) {
    std::vector<FieldDifference> differences;
    for (const Kv7Field& field : Kv7Fields) {
        const QString mineText = std::visit(FieldText{mine}, field.member);
        const QString theirText = std::visit(FieldText{theirs}, field.member);
        if (mineText == theirText)
            continue;
        // Only what the window would show as changed counts.
        SettingsSet probe = theirs;
        std::visit(CopyField{mine, probe}, field.member);
        if (WindowDifferences(rules, probe, theirs).empty())
            continue;
        const QString key = QLatin1String(field.key);
        differences.push_back({key, QString(), key, mineText, theirText});
    }
    return differences;
}

}  // namespace kv
