#pragma once
// The settings window of the first-version KV714 and KV716 (frmKV714): the
// input range and its values, output 1 and, for the KV716, output 2, each
// with its signal limits. These modules keep no name and no engineering unit.

#include "forms/form_rules.h"

namespace kv {

class Kv7146v1Form : public FormRules {
public:
    explicit Kv7146v1Form(int map) : FormRules(map) {}

    QString windowClass() const override { return QStringLiteral("frmKV714"); }
    QString newTabTitle() const override { return QStringLiteral("New KV714"); }
    QString windowTitle() const override;
    bool marksEdits() const override { return true; }

    std::vector<FieldDefinition> fields() const override;
    std::vector<FieldCopy> copies() const override;
    FormView view(const FormValues& values) const override;
    bool show(const SettingsSet& record, FormValues& values, QString& message) const override;
    bool update(FormValues& values, SettingsSet& record, FormCheck& check) const override;
    // The model text, "-ID" and the module's ID: these modules have no name.
    QString proposedFileName(const SettingsSet& record) const override;
    QString saveFailedText(const QString& reason) const override {
        return reason + QStringLiteral(" Failed ");
    }

private:
    bool kv716() const;
    QString model() const;
};

}  // namespace kv
