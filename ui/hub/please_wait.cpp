#include "ui/hub/please_wait.h"

#include "ui/common/colour_palette.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kv {

QString ProgressText(const QString& item) {
    // "%" would be taken for a placeholder of the bar's text.
    QString escaped = item;
    return QStringLiteral("Step %v of %m: ") +
           escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

PleaseWait::PleaseWait(QWidget* owner)
    : QDialog(owner), labMessage_(new QLabel(this)), barProgress_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("PleaseWait"));
    setWindowTitle(QStringLiteral("Please Wait"));
    setModal(false);
    // A notice only: the main window keeps the keyboard (F1 and the other shortcuts).
    setAttribute(Qt::WA_ShowWithoutActivating);
    labMessage_->setObjectName(QStringLiteral("labMessage"));
    labMessage_->setText(QStringLiteral(". . ."));
    labMessage_->setAlignment(Qt::AlignCenter);
    labMessage_->setWordWrap(true);
    labMessage_->setMinimumWidth(320);
    barProgress_->setObjectName(QStringLiteral("barProgress"));
    barProgress_->setAlignment(Qt::AlignCenter);
    barProgress_->setMinimumWidth(labMessage_->minimumWidth());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(labMessage_);
    layout->addWidget(barProgress_);
    barProgress_->hide();
    SetColour();
}

QString PleaseWait::message() const {
    return labMessage_->text();
}

void PleaseWait::setMessage(const QString& text) {
    labMessage_->setText(text);
}

void PleaseWait::setProgress(const QString& item, int step, int steps) {
    barProgress_->setRange(0, steps);
    barProgress_->setValue(step);
    barProgress_->setFormat(ProgressText(item));
    barProgress_->show();
}

void PleaseWait::hideEvent(QHideEvent* event) {
    barProgress_->hide();
    adjustSize();
    QDialog::hideEvent(event);
}

void PleaseWait::SetColour() {
    ApplyBaseColours(this);
}

}  // namespace kv
