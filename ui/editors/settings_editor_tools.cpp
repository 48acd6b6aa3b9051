// The calibration tools a settings window opens: the user table editor, the
// calibration in engineering units and the minor trim.
#include "ui/editors/settings_editor.h"

#include "diag/diagnostics.h"
#include "ui/calibration/cal_eng_unt.h"
#include "ui/calibration/cal_minor_trim.h"
#include "ui/calibration/frm_table.h"
#include "ui/editors/form_binder.h"
#include "ui/hub/hub.h"

#include <QBoxLayout>
#include <QPushButton>

namespace kv {

namespace {

// Shown both in the status bar and as the window's own message whenever a tool finds the engine
// taken.
const QString tryAgain = QStringLiteral("Please try again !!");

// The member pointer picks the family's flag in FormTools that decides whether the button is made,
// and the member function pointer is what the button's click runs.
struct Tool {
    bool FormTools::*offered;
    const char* name;
    const char* caption;
    void (SettingsEditor::*open)();
};

// The order of the entries is the left-to-right order of the buttons; an entry whose flag is false
// in rules_->tools() gets no button.
const Tool Tools[] = {
    {&FormTools::table, "cmdTable", "table", &SettingsEditor::loadTable},
    {&FormTools::engineering, "cmdCalEngUnt", "Calibrate Input in Engineering Units",
     &SettingsEditor::calibrateEngineeringUnits},
    {&FormTools::minorTrim, "cmdMinorTrim", "Minor Calibration Trim",
     &SettingsEditor::minorCalibrationTrim},
};

}  // namespace

// The row is added even when the family offers no tool, leaving an empty row that holds only the
// stretch; each call appends to cmdTools_.
void SettingsEditor::addToolButtons(QBoxLayout* layout) {
    const FormTools offered = rules_->tools();
    auto* buttons = new QHBoxLayout;
    for (const Tool& tool : Tools) {
        if (!(offered.*tool.offered))
            continue;
        auto* button = new QPushButton(QLatin1String(tool.caption), this);
        button->setObjectName(QLatin1String(tool.name));
        connect(button, &QPushButton::clicked, this, tool.open);
        buttons->addWidget(button);
        cmdTools_.push_back(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
}

// Holds the engine for the whole table edit and releases it on both outcomes. The edited table
// goes into settings_.Table1 only when the table editor returns true; when the rules refuse the
// request, their message is shown instead.
void SettingsEditor::loadTable() {
    if (!owner_.engine().ReserveSomeTime()) {
        ShowStatus(tryAgain);
        showMessage(tryAgain);
        return;
    }
    TableRequest request;
    QString message;
    if (!rules_->tableRequest(form_->values(), settings_, request, message)) {
        showMessage(message);
    } else if (frmTable::TableEdit(&owner_, request.table, request.span.inLow, request.span.inHigh,
                                   request.span.outLow, request.span.outHigh, request.text1,
                                   request.span.outUnits, request.sensor)) {
        settings_.Table1 = request.table;
        showMessage(QStringLiteral("Table loaded"));
    }
    owner_.engine().setReserved(false);
}

// GetChange edits min and max in place; only those two keys are written back into the fields, and
// the view is recomputed from the new values so dependent fields follow. The engine is released
// whether or not anything changed.
void SettingsEditor::calibrateEngineeringUnits() {
    if (!owner_.engine().ReserveSomeTime()) {
        ShowStatus(tryAgain);
        showMessage(tryAgain);
        return;
    }
    const EngCalKeys keys = rules_->engCalKeys();
    FormValues values = form_->values();
    QString min = values.text(keys.min);
    QString max = values.text(keys.max);
    if (CalEngUnt::GetChange(&owner_, min, max, values.text(keys.engMin),
                             values.text(keys.engMax))) {
        values.texts[keys.min] = min;
        values.texts[keys.max] = max;
        form_->setValues(values, rules_->view(values));
    }
    owner_.engine().setReserved(false);
}

void SettingsEditor::minorCalibrationTrim() {
    // The trim window reserves the engine for each trim; another run must not hold it.
    if (owner_.engine().reserved()) {
        ShowStatus(tryAgain);
        showMessage(tryAgain);
        return;
    }
    CalMinorTrim::Run(owner_, tag());
}

// Called back after a trim: the rules adjust a copy of the field values, which is then shown with
// the view recomputed from it.
void SettingsEditor::CheckMinorTrim() {
    FormValues values = form_->values();
    rules_->minorTrimmed(values);
    form_->setValues(values, rules_->view(values));
}

}  // namespace kv
