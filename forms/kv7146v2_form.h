#pragma once
// The settings window of the second-version KV714 (also the KV718 "-10"/"-20"
// on its register map) and KV716 (frmKV7146v2): name, measured input and its
// engineering range, shaping, and one or two outputs with their own choices.

#include "forms/form_rules.h"

namespace kv {

class Kv7146v2Form : public FormRules {
public:
    explicit Kv7146v2Form(int map) : FormRules(map) {}

    QString windowClass() const override { return QStringLiteral("frmKV7146v2"); }
    QString newTabTitle() const override { return QStringLiteral("New KV714/KV718"); }
    QString windowTitle() const override;
    FormTools tools() const override { return {true, false, false}; }

    std::vector<FieldDefinition> fields() const override;
    std::vector<FieldCopy> copies() const override;
    FormView view(const FormValues& values) const override;
    bool show(const SettingsSet& record, FormValues& values, QString& message) const override;
    bool update(FormValues& values, SettingsSet& record, FormCheck& check) const override;

private:
    bool kv716() const;
    QString model() const;
    QStringList inputUnits() const;
    // Whether output (1 or 2) has its signal limits on.
    bool limitsOn(const SettingsSet& record, int output) const;
};

}  // namespace kv
