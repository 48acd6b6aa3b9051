#pragma once
// The production tester: programs a module from file A or B, reads it back
// into an automatically saved file and compares that with the program file,
// lists the calibration errors against the family's test points, sets the
// poll interval and runs the adapter self-test.

#include "model/settings_set.h"
#include "service/cal_errors.h"
#include "ui/service/service_window.h"

#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
class QListView;

namespace kv {

class ModuleConnection;
class ModuleRun;

class KVtester : public ServiceWindow {
    Q_OBJECT
public:
    KVtester(ModuleConnection& connection, QWidget* owner);
    // Closed halfway through the errors, it leaves the engine free for the others.
    ~KVtester() override;

    // The calibration errors: one part per callback, bus IDs 16 to 96.
    void cbGet(qint32 address, qint16 busId) override;

private:
    enum class Activity { Idle, Programming, Reading, ReadingErrors };

    QWidget* buildProgramFrame();
    QWidget* buildReadFrame();
    QWidget* buildPollFrame();
    QWidget* buildErrorFrame();

    bool reserve();
    void cmdFileName_Click(int index);
    void cmdProgram_Click(int index);
    void cmdImportSave_Click();
    void runFinished(bool ok, const QString& text);
    void saveReadBack();
    void readCalErrors();
    void endErrors(const QString& failure);
    void showErrors();
    void copyErrors(bool withDescriptions);
    void CompareRead_Click();
    void TestKV705_Click();

    ModuleConnection& connection_;
    ModuleRun* run_;
    Activity activity_ = Activity::Idle;
    int programMap_ = 0;
    SettingsSet settings_;
    CalErrorReading reading_;
    CalErrorArray errors_{};
    QStringList errorMap_;

    std::array<QLineEdit*, 2> fName_{};
    std::array<QPushButton*, 2> cmdProgram_{};
    QButtonGroup* optB_;
    QLineEdit* toFile_;
    QButtonGroup* optFilter_;
    QStringListModel* calLines_;
    QListView* lstCal_;
    QLabel* labMessage_;
};

}  // namespace kv
