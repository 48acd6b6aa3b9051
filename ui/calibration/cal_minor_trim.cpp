/*
 * Wraps a MinorTrim operation in a modal dialog. The Zero and Full Scale buttons start the trim
 * with index 0 or 1. The trim's signals put its messages in the label, drive the busy state
 * (buttons, wait cursor, the main window's wait message) and ask the hub to check the trim. While
 * the dialog is open, a timer shows the module's present input reading from RegVal. Closing is
 * refused while the trim is active.
 */
#include "ui/calibration/cal_minor_trim.h"

#include "model/entry_format.h"
#include "model/register_map.h"
#include "ui/common/colour_palette.h"
#include "ui/hub/hub.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

// The input line refreshes four times per second.
constexpr int InputRefreshMs = 250;

QLabel* Explanation(const char* text, QWidget* parent) {
    auto* label = new QLabel(QLatin1String(text), parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

CalMinorTrim::CalMinorTrim(hub& owner, const QString& callerName)
    : QDialog(&owner), owner_(owner), trim_(owner.connection(), callerName),
      labMessage_(new QLabel(this)), ModuleStat_(new QLabel(this)) {
    setObjectName(QStringLiteral("CalMinorTrim"));
    setWindowTitle(QStringLiteral("Minor Input Calibration Trim"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    layout->addWidget(Explanation("Minor adjustments can be made to the zero and full scale base "
                                  "on the active measurement. If the input is out of the "
                                  "correction range then an error message will display.",
                                  this));
    const char* captions[2] = {"Zero", "Full Scale"};
    const char* explanations[2] = {
        "If the minimum input is actively measured then pressing the Zero button will attempt a "
        "minimum calibration correction.",
        "If the maximum input actively measured then pressing the Full Scale button will attempt "
        "a maximum calibration correction."};
    for (int i = 0; i < 2; ++i) {
        cmdFunct_[i] = new QPushButton(QLatin1String(captions[i]), this);
        cmdFunct_[i]->setObjectName(QStringLiteral("cmdFunct%1").arg(i));
        cmdFunct_[i]->setMinimumWidth(110);
        // With autoDefault off, the Enter key does not press Zero or Full Scale.
        cmdFunct_[i]->setAutoDefault(false);
        // Index i is captured by value: 0 is Zero and 1 is Full Scale, and it is passed straight
        // to trim_.start.
        connect(cmdFunct_[i], &QPushButton::clicked, this, [this, i] { cmdFunct_Click(i); });
        auto* row = new QHBoxLayout;
        row->addWidget(cmdFunct_[i], 0, Qt::AlignTop);
        row->addWidget(Explanation(explanations[i], this), 1);
        layout->addLayout(row);
    }
    ModuleStat_->setObjectName(QStringLiteral("ModuleStat"));
    labMessage_->setObjectName(QStringLiteral("labMessage"));
    labMessage_->setWordWrap(true);
    labMessage_->setFrameShape(QFrame::StyledPanel);
    labMessage_->setMargin(6);
    labMessage_->setMinimumHeight(40);
    QFont bold = labMessage_->font();
    bold.setBold(true);
    labMessage_->setFont(bold);
    layout->addWidget(ModuleStat_);
    layout->addWidget(labMessage_);
    cmdClose_ = new QPushButton(QStringLiteral("Close"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setAutoDefault(false);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cmdClose_, 0, Qt::AlignRight);

    // The trim owns the message text; the dialog only displays it.
    connect(&trim_, &MinorTrim::message, labMessage_, &QLabel::setText);
    connect(&trim_, &MinorTrim::busyChanged, this, &CalMinorTrim::setBusy);
    connect(&trim_, &MinorTrim::checkMinorTrim, &owner_, &hub::CheckMinorTrim);
    auto* refresh = new QTimer(this);
    connect(refresh, &QTimer::timeout, this, &CalMinorTrim::showInput);
    // The timer is a child of the dialog, so it stops when the window is destroyed.
    refresh->start(InputRefreshMs);
    // Called once now so the input line is filled before the first tick.
    showInput();
    SetColour();
    resize(520, sizeHint().height());
}

void CalMinorTrim::Run(hub& owner, const QString& callerName) {
    // The window lives on the stack; exec blocks until it is closed.
    CalMinorTrim window(owner, callerName);
    window.exec();
}

QString CalMinorTrim::message() const {
    return labMessage_->text();
}

void CalMinorTrim::cmdFunct_Click(int index) {
    // The previous result is cleared so it is not mistaken for the new trim's message.
    labMessage_->clear();
    trim_.start(index);
}

void CalMinorTrim::setBusy(bool busy, const QString& operation) {
    owner_.WaitMsg(busy, operation);
    // Qt override cursors stack, so every busy=true must be followed by a busy=false, or the wait
    // cursor stays.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    // Both trim buttons and Close are locked during an operation, so no second trim can start.
    for (QPushButton* button : cmdFunct_)
        button->setEnabled(!busy);
    cmdClose_->setEnabled(!busy);
}

// Escape and the window's close button also arrive here, not only the Close button.
void CalMinorTrim::reject() {
    // The module is answering the trim; the window stays until its verdict is in.
    if (!trim_.active())
        QDialog::reject();
}

// The trim works on the input measured now: show it while the live polling reads it.
void CalMinorTrim::showInput() {
    // When ModuleMap > 0, Input_Reading is taken in hundredths of a percent: 5025 is shown as
    // "Input now: 50.25 % of span".
    ModuleStat_->setText(
        ModuleMap > 0 ? QStringLiteral("Input now: ") +
                            FormatNumber(RegVal.Input_Reading / 100.0, QStringLiteral("0.00")) +
                            QStringLiteral(" % of span")
                      : QStringLiteral("No module connected"));
}

void CalMinorTrim::SetColour() {
    // No widget here needs more than the base colours.
    ApplyBaseColours(this);
}

}  // namespace kv
