#pragma once
// "Calibrate Input in Engineering Units": from two known process values and
// the readings shown for them, the new measurement Min and Max, recalculated
// on every change of an entry.

#include "calibration/eng_units_cal.h"
#include "ui/common/themed_window.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

class CalEngUnt : public QDialog, public ThemedWindow {
    Q_OBJECT
public:
    // Fields 0..3 hold the present range; Input 1 and Reading 1 start at Eng.
    // Min, Input 2 and Reading 2 at Eng. Max.
    CalEngUnt(QWidget* owner, const QString& minText, const QString& maxText,
              const QString& engMinText, const QString& engMaxText);

    // Shows the window modally over `owner`. True when the user copied the
    // changes: `minText` and `maxText` then hold the new measurement range;
    // otherwise both are unchanged.
    static bool GetChange(QWidget* owner, QString& minText, QString& maxText,
                          const QString& engMinText, const QString& engMaxText);

    bool accepted() const { return accepted_; }
    QString newMin() const;
    QString newMax() const;
    void SetColour() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recalculate();

    std::array<QLineEdit*, EngCalFieldCount> txtField_{};
    std::array<QLabel*, EngCalFieldCount> labField_{};
    std::array<bool, EngCalFieldCount> fault_{};
    QLabel* labMessage_;
    QPushButton* cmdFunct_;
    bool accepted_ = false;
};

}  // namespace kv
