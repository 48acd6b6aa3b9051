#pragma once
// The settings window of a module family, hosted as a tab: it shows one
// settings record, reads the connected module into it, writes it into the
// module and saves it to a file. Its family's rules decide the fields and
// the checks; the runs go through the family's driver. It knows whether its
// fields differ from the record last read, loaded, saved or programmed, and
// never lets such edits go without asking.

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
    // The result of the last read, write, save, load, compare or check, as the window shows it.
    QString message() const;
    // The file the record came from or was saved to last; empty when none.
    QString filePath() const { return filePath_; }
    void setFilePath(const QString& path);

    void Restore(int map) override;
    void LoadDialouge(int map) override;
    void CloseMe(const QString& tag) override;
    void SetColour() override;
    bool hasUnsavedEdits() const override;
    bool settleUnsavedEdits() override;

    // The window's checks on its fields; the record takes them. False with
    // the message shown and the failing field's label marked.
    bool UpdateSettingsSet(QString& text);

    // The actions of the window's buttons and the main window's menus.
    void readModule();
    void writeModule();
    void saveToFile();  // Save As: always asks for the name
    void save();        // into filePath() without asking, when there is one
    void compareWithModule();
    void compareWithFile();
    void revert();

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
    // What a run's result is for.
    enum class Purpose { Show, Program, Backup, Compare };

    void display();
    void showMessage(const QString& text, bool failed = false);
    void setBusy(bool busy);
    void onChoiceChanged(const QString& key);
    void onRunFinished(bool ok, const QString& text);
    void startRun(RunKind kind);
    // The tool buttons of the family, in a row of their own under the actions.
    void addToolButtons(QBoxLayout* layout);
    void startRun(Purpose purpose, const SettingsSet& initial);
    void backupDone(const SettingsSet& module);
    // Against the module's record, or a file's when fileName is given.
    void showDifferences(const SettingsSet& other, const QString& fileName);
    // Saves the checked record; asks for a name unless `known` and a file is known.
    bool saveRecord(bool known);
    // Takes the engine like every action of the window; false with "Please try again !!" shown.
    bool reserve();
    void writeFailed(const QString& text);
    void refreshEditState();

    hub& owner_;
    std::unique_ptr<FormRules> rules_;
    SettingsSet settings_;
    SettingsSet savedRecord_;  // what "Revert" returns to
    FormValues savedValues_;   // the fields as they showed savedRecord_
    QString title_;            // the tab title without the unsaved marker
    QString filePath_;
    QString backupNote_;  // where the last write's backup went
    ModuleRun run_;
    Purpose purpose_ = Purpose::Show;
    FormBinder* form_ = nullptr;
    QLabel* labTitle_ = nullptr;
    QLabel* labMessage_ = nullptr;
    QPushButton* cmdRead_ = nullptr;
    QPushButton* cmdWrite_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    std::vector<QPushButton*> cmdTools_;
    QPushButton* cmdCompareModule_ = nullptr;
    QPushButton* cmdCompareFile_ = nullptr;
    QPushButton* cmdRevert_ = nullptr;
};

}  // namespace kv
