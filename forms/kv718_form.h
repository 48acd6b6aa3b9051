/*
 * Kv718Form fills in the FormRules hooks for the KV718-xA window over the Kv718AMap register map.
 * The window class and titles are fixed strings here; the field, copy, view, load, save, table and
 * calibration rules are declared here and defined elsewhere.
 */
#pragma once
// The KV718-xA settings window (frmKV718vA): AC or DC voltage input, one output.

#include "forms/form_rules.h"
#include "model/register_map.h"

namespace kv {

class Kv718Form : public FormRules {
public:
    Kv718Form() : FormRules(Kv718AMap) {}

    QString windowClass() const override { return QStringLiteral("frmKV718vA"); }
    QString newTabTitle() const override { return QStringLiteral("New KV718-xA"); }
    QString windowTitle() const override { return QStringLiteral("KV718-xA Settings"); }
    // Unlike the KV720 form, the third tools flag is false, and no minorTrimmed override is
    // declared.
    FormTools tools() const override { return {true, true, false}; }

    std::vector<FieldDefinition> fields() const override;
    std::vector<FieldCopy> copies() const override;
    FormView view(const FormValues& values) const override;
    void choiceChanged(const QString& key, FormValues& values) const override;
    bool show(const SettingsSet& record, FormValues& values, QString& message) const override;
    bool update(FormValues& values, SettingsSet& record, FormCheck& check) const override;
    bool tableRequest(const FormValues& values, const SettingsSet& record, TableRequest& request,
                      QString& message) const override;
    EngCalKeys engCalKeys() const override;
};

}  // namespace kv
