#pragma once
// "Minor Input Calibration Trim": the zero and full-scale buttons of the KV720's
// minor trim, its messages, and the input the module measures meanwhile.

#include "calibration/minor_trim.h"
#include "ui/common/themed_window.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace kv {

class hub;

class CalMinorTrim : public QDialog, public ThemedWindow {
    Q_OBJECT
public:
    // `callerName`: the tag of the settings window that refreshes after a trim.
    CalMinorTrim(hub& owner, const QString& callerName);

    // Shows the window modally over the main window.
    static void Run(hub& owner, const QString& callerName);

    QString message() const;
    void SetColour() override;

public slots:
    void reject() override;

private:
    void cmdFunct_Click(int index);
    void setBusy(bool busy, const QString& operation);
    void showInput();

    hub& owner_;
    MinorTrim trim_;
    std::array<QPushButton*, 2> cmdFunct_{};
    QLabel* labMessage_;
    QLabel* ModuleStat_;
    QPushButton* cmdClose_ = nullptr;
};

}  // namespace kv
