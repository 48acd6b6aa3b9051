#pragma once
// The small modeless "Please Wait" box the main window shows during longer
// operations, with the progress of a run while one goes on.

#include "ui/common/themed_window.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace kv {

// A progress bar's text for step k of n of a run: "Step k of n: " and the register.
QString ProgressText(const QString& item);

class PleaseWait : public QDialog, public ThemedWindow {
    Q_OBJECT
public:
    explicit PleaseWait(QWidget* owner);

    QString message() const;
    void setMessage(const QString& text);
    // Step k of n of a run and the register just handled; gone when the box closes.
    void setProgress(const QString& item, int step, int steps);
    void SetColour() override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* labMessage_;
    QProgressBar* barProgress_;
};

}  // namespace kv
