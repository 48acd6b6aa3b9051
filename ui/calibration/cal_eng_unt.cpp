/*
 * Builds a modal dialog from the Groups table: three titled boxes of labelled line edits, plus a
 * message panel and Copy Changes and Cancel buttons. Every change to an entry runs recalculate,
 * which hands all entries to CalculateEngUnits and then writes the new Min and Max into two
 * read-only fields. It also turns the labels of faulty fields red, shows the messages, and enables
 * Copy Changes only when the result allows a copy. GetChange runs the dialog and writes the new
 * range back only after Copy Changes was pressed.
 */
#include "ui/calibration/cal_eng_unt.h"

#include "ui/common/colour_palette.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

// One group of the window: its title, its explanation, and two rows of two fields.
struct FieldGroup {
    // Fields are numbered row by row, two per row, starting at firstField; rows is 1 or 2, and
    // rowNames[1] may be null only when rows is 1.
    const char* title;
    const char* explanation;
    const char* rowNames[2];
    int firstField;
    int rows;
};

// In each group, row r and column c use field firstField + 2r + c; the third group has one row, so
// only EngNewMin and EngNewMax.
const FieldGroup Groups[] = {
    {"1 Current Input Settings",
     "Program with initial settings for type of input.",
     {"Measurement", "Engineering"},
     EngMeasureMin,
     2},
    {"2 Enter Test Data",
     "Take two measurements from input display for known quantities of process variable.",
     {"Known Inputs", "Test Readings"},
     EngKnown1,
     2},
    {"3 New Settings", "Program new range settings.", {"Measurement", nullptr}, EngNewMin, 1},
};

}  // namespace

CalEngUnt::CalEngUnt(QWidget* owner, const QString& minText, const QString& maxText,
                     const QString& engMinText, const QString& engMaxText)
    : QDialog(owner), labMessage_(new QLabel(this)),
      cmdFunct_(new QPushButton(QStringLiteral("Copy Changes"), this)) {
    setObjectName(QStringLiteral("CalEngUnt"));
    setWindowTitle(QStringLiteral("Calibrate Input in Engineering Units"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    for (const FieldGroup& group : Groups) {
        auto* box = new QGroupBox(QLatin1String(group.title), this);
        auto* grid = new QGridLayout(box);
        auto* explanation = new QLabel(QLatin1String(group.explanation), box);
        explanation->setWordWrap(true);
        grid->addWidget(explanation, 0, 0, 1, 5);
        for (int row = 0; row < group.rows; ++row) {
            grid->addWidget(new QLabel(QLatin1String(group.rowNames[row]), box), row + 1, 0);
            for (int column = 0; column < 2; ++column) {
                // Example: group 2, row 1, column 0 gives EngKnown1 + 2.
                const int field = group.firstField + row * 2 + column;
                labField_[field] = new QLabel(EngCalFieldName(field), box);
                labField_[field]->setObjectName(QStringLiteral("labField%1").arg(field));
                labField_[field]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                txtField_[field] = new QLineEdit(box);
                txtField_[field]->setObjectName(QStringLiteral("txtField%1").arg(field));
                // The dialog filters focus events for every edit so it can select the text on
                // entry.
                txtField_[field]->installEventFilter(this);
                grid->addWidget(labField_[field], row + 1, 1 + column * 2);
                grid->addWidget(txtField_[field], row + 1, 2 + column * 2);
            }
        }
        // Columns 2 and 4 hold the edits and take the spare width; column 0 holds the row names.
        grid->setColumnStretch(2, 1);
        grid->setColumnStretch(4, 1);
        grid->setColumnMinimumWidth(0, 110);
        layout->addWidget(box);
    }
    // The results are computed; they are only ever taken after a successful calculation.
    txtField_[EngNewMin]->setReadOnly(true);
    txtField_[EngNewMax]->setReadOnly(true);

    labMessage_->setObjectName(QStringLiteral("labMessage"));
    labMessage_->setText(QStringLiteral("Programming Messages appear here"));
    labMessage_->setWordWrap(true);
    labMessage_->setFrameShape(QFrame::StyledPanel);
    labMessage_->setMargin(6);
    labMessage_->setMinimumHeight(110);
    labMessage_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(labMessage_, 1);

    cmdFunct_->setObjectName(QStringLiteral("cmdFunct"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdFunct_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(cmdFunct_, &QPushButton::clicked, this, [this] {
        accepted_ = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const QString start[EngCalEntryCount] = {minText,    maxText,    engMinText, engMaxText,
                                             engMinText, engMaxText, engMinText, engMaxText};
    for (int i = 0; i < EngCalEntryCount; ++i)
        txtField_[i]->setText(start[i].trimmed());
    // Signals are connected only after the start values are set, so filling the fields does not
    // recalculate for each one; a single explicit call follows.
    for (int i = 0; i < EngCalEntryCount; ++i)
        connect(txtField_[i], &QLineEdit::textChanged, this, &CalEngUnt::recalculate);
    recalculate();
    SetColour();
    // Width is fixed at 560; the height comes from the layout.
    resize(560, sizeHint().height());
}

bool CalEngUnt::GetChange(QWidget* owner, QString& minText, QString& maxText,
                          const QString& engMinText, const QString& engMaxText) {
    CalEngUnt window(owner, minText, maxText, engMinText, engMaxText);
    window.exec();
    // accepted_ is set only by the Copy Changes handler, so Cancel, Escape or closing the window
    // all return false.
    if (!window.accepted())
        return false;
    minText = window.newMin();
    maxText = window.newMax();
    return true;
}

QString CalEngUnt::newMin() const {
    return txtField_[EngNewMin]->text();
}

QString CalEngUnt::newMax() const {
    return txtField_[EngNewMax]->text();
}

void CalEngUnt::recalculate() {
    std::array<QString, EngCalEntryCount> entries;
    for (int i = 0; i < EngCalEntryCount; ++i)
        entries[i] = txtField_[i]->text();
    const EngCalResult result = CalculateEngUnits(entries);
    txtField_[EngNewMin]->setText(result.newMin);
    txtField_[EngNewMax]->setText(result.newMax);
    // The fault flags are kept so SetColour can redraw the red labels whenever it runs, not only
    // after a calculation.
    fault_ = result.fault;
    cmdFunct_->setEnabled(result.canCopy());
    labMessage_->setText(EngCalMessage(result.messages));
    SetColour();
}

bool CalEngUnt::eventFilter(QObject* watched, QEvent* event) {
    // selectAll is queued until the focus event has been handled, so the click that placed the
    // cursor does not undo the selection.
    if (event->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    // The event is never consumed here; the base filter still decides.
    return QDialog::eventFilter(watched, event);
}

void CalEngUnt::SetColour() {
    // Base colours are applied first, and then each label's text colour is overridden.
    ApplyBaseColours(this);
    for (int i = 0; i < EngCalFieldCount; ++i) {
        QPalette p = labField_[i]->palette();
        // A faulty field's label is red; any other label takes the dialog's ButtonText colour, so
        // it follows the theme.
        p.setColor(QPalette::WindowText,
                   fault_[i] ? QColor(255, 0, 0) : palette().color(QPalette::ButtonText));
        labField_[i]->setPalette(p);
    }
}

}  // namespace kv
