#pragma once
// The settings window of a module family, hosted as a tab: it shows one
// settings record, reads the connected module into it, writes it into the
// module and saves it to a file. Its family's rules decide the fields and
// the checks; the runs go through the family's driver.

#include "drivers/module_run.h"
#include "forms/form_rules.h"
#include "model/settings_set.h"
#include "ui/common/settings_window.h"

#include <memory>
#include <vector>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace kv {

class FormBinder;
class hub;

class SettingsEditor : public SettingsWindow {
    Q_OBJECT
public:
    SettingsEditor(hub& owner, std::unique_ptr<FormRules> rules);

    const FormRules& rules() const { return *rules_; }
    const SettingsSet& settings() const { return settings_; }
    FormBinder& form() { return *form_; }
    // The result of the last read, write, save or check, as the window shows it.
    QString message() const;

    void Restore(int map) override;
    void LoadDialouge(int map) override;
    void CloseMe(const QString& tag) override;
    void SetColour() override;

    // The window's checks on its fields; the record takes them. False with
    // the message shown and the failing field's label marked.
    bool UpdateSettingsSet(QString& text);

    // The three actions of the window's buttons.
    void readModule();
    void writeModule();
    void saveToFile();

    // The calibration tools the family offers ("table", "Calibrate Input in
    // Engineering Units", "Minor Calibration Trim").
    void loadTable();
    void calibrateEngineeringUnits();
    void minorCalibrationTrim();
    // After a minor trim: the fields that show it follow the registers read back.
    void CheckMinorTrim() override;

    void cbGet(qint32 address, qint16 busId) override;
    void cbSet(qint32 address, qint16 busId, const QString& text, bool ok) override;

private:
    void display();
    void showMessage(const QString& text);
    void setBusy(bool busy);
    void onChoiceChanged(const QString& key);
    void onRunFinished(bool ok, const QString& text);
    void startRun(RunKind kind);
    // The tool buttons of the family, in a row of their own under the actions.
    void addToolButtons(QBoxLayout* layout);

    hub& owner_;
    std::unique_ptr<FormRules> rules_;
    SettingsSet settings_;
    ModuleRun run_;
    FormBinder* form_ = nullptr;
    QLabel* labTitle_ = nullptr;
    QLabel* labMessage_ = nullptr;
    QPushButton* cmdRead_ = nullptr;
    QPushButton* cmdWrite_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    std::vector<QPushButton*> cmdTools_;
};

}  // namespace kv
