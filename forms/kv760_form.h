/*
 * Declares the FormRules subclass for the KV760 window, built on register map Kv760Map. It
 * supplies the window class, the tab and window titles and a fixed tool set. Its overrides cover
 * field definitions, copies, view building, choice handling, show, update, the table request and
 * the engineering calibration keys. show goes from a SettingsSet into FormValues, and update goes
 * from FormValues into a SettingsSet and reports through FormCheck.
 */
#pragma once
// The KV760 settings window (frmKV760v1): frequency and pulse input from one
// of seven sensor types, one output.

#include "forms/form_rules.h"
#include "model/register_map.h"

namespace kv {

class Kv760Form : public FormRules {
public:
    // The base takes map 6, so the form works with the KV760 family's register addresses.
    Kv760Form() : FormRules(Kv760Map) {}

    QString windowClass() const override { return QStringLiteral("frmKV760v1"); }
    QString newTabTitle() const override { return QStringLiteral("New KV760"); }
    QString windowTitle() const override { return QStringLiteral("KV760 Settings"); }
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
