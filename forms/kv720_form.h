/*
 * Kv720Form declares the FormRules hooks for the KV720 window, which are defined in
 * kv720_form.cpp. Its base is built with the same value 3 that the .cpp passes to GetRangeTable
 * and RangeListItems for the output ranges.
 */
#pragma once
// The KV720 settings window (frmKV720): millivolt, thermocouple, RTD,
// resistance, potentiometer and strain-gauge input, one output.

#include "forms/form_rules.h"

namespace kv {

class Kv720Form : public FormRules {
public:
    Kv720Form() : FormRules(3) {}

    QString windowClass() const override { return QStringLiteral("frmKV720"); }
    QString newTabTitle() const override { return QStringLiteral("New KV720"); }
    QString windowTitle() const override { return QStringLiteral("KV720 Settings"); }
    FormTools tools() const override { return {true, true, true}; }

    std::vector<FieldDefinition> fields() const override;
    std::vector<FieldCopy> copies() const override;
    FormView view(const FormValues& values) const override;
    void choiceChanged(const QString& key, FormValues& values) const override;
    bool show(const SettingsSet& record, FormValues& values, QString& message) const override;
    bool update(FormValues& values, SettingsSet& record, FormCheck& check) const override;
    bool tableRequest(const FormValues& values, const SettingsSet& record, TableRequest& request,
                      QString& message) const override;
    EngCalKeys engCalKeys() const override;
    // Overwrites only the Minor Trim choice, setting 1 when Kv720MinorTrimmed reports true and 0
    // otherwise; all other values are left as they are.
    void minorTrimmed(FormValues& values) const override;
};

}  // namespace kv
