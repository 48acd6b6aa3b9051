#pragma once
// One family's settings window as rules: its fields, which of them show and
// what their lists hold for the present choices, how a record is shown, and
// the ordered checks that turn the fields back into a record before a write
// or a save. The windows bind controls to these; kv700-cli runs the same
// checks on a settings file.

#include "forms/form.h"
#include "forms/form_tools.h"
#include "model/settings_set.h"

#include <QString>

#include <memory>
#include <vector>

namespace kv {

struct DriverDescriptor;

// The calibration tools a window offers.
struct FormTools {
    bool table = false;        // the user linearisation table
    bool engineering = false;  // calibration in engineering units
    bool minorTrim = false;    // the minor zero/span trim
};

class FormRules {
public:
    virtual ~FormRules() = default;

    int map() const { return map_; }
    // The window class, as its log lines name it ("frmKV720").
    virtual QString windowClass() const = 0;
    virtual QString newTabTitle() const = 0;  // "New KV720"
    virtual QString windowTitle() const = 0;  // "KV720 Settings"
    // The driver the window's runs start with.
    const DriverDescriptor* driver() const;
    virtual FormTools tools() const { return {}; }
    // Whether every edit shows "Data Changed . . . ".
    virtual bool marksEdits() const { return false; }

    // Every field, in the order the window shows them.
    virtual std::vector<FieldDefinition> fields() const = 0;
    // The copy buttons beside the range fields.
    virtual std::vector<FieldCopy> copies() const { return {}; }
    // The fields as they show for the present values; fields left out show
    // with their own caption and items.
    virtual FormView view(const FormValues& values) const = 0;
    // A list or choice has changed: the fields that follow it (a default
    // trigger level, a list that no longer holds the selected unit).
    virtual void choiceChanged(const QString& key, FormValues& values) const {
        Q_UNUSED(key);
        Q_UNUSED(values);
    }

    // The record in the fields. False with the reason when it cannot be shown.
    virtual bool show(const SettingsSet& record, FormValues& values, QString& message) const = 0;
    // The window's checks, in order; the first failure ends them. The record
    // takes the values up to the failing check. Fields the checks fill in
    // (limits that follow the output range while limits are off) change in
    // values too, as the window shows them.
    virtual bool update(FormValues& values, SettingsSet& record, FormCheck& check) const = 0;
    // The name "Save to File" proposes.
    virtual QString proposedFileName(const SettingsSet& record) const;
    // What a failed save shows; reason names the file and why it failed.
    virtual QString saveFailedText(const QString& reason) const {
        return QStringLiteral("Failed: ") + reason;
    }

    // The table editor for the present fields and the record's table; false
    // with the reason ("? Range Type") when the fields allow none.
    virtual bool tableRequest(const FormValues& values, const SettingsSet& record,
                              TableRequest& request, QString& message) const;
    virtual EngCalKeys engCalKeys() const { return {}; }
    // A minor trim has been read back into RegVal: the fields that show it.
    virtual void minorTrimmed(FormValues& values) const { Q_UNUSED(values); }

protected:
    explicit FormRules(int map) : map_(map) {}

private:
    int map_;
};

// The rules of the window that serves a register map (1..7); nullptr for
// any other map.
std::unique_ptr<FormRules> FormRulesFor(int map);

// What pressing Write does before it sends anything: the record shown in its
// family's window and checked. False with the window's message.
bool CheckSettingsForWrite(qint32 typeCode, const SettingsSet& record, QString& message);

}  // namespace kv
