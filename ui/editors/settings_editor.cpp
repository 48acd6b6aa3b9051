#include "ui/editors/settings_editor.h"

#include "drivers/driver_descriptor.h"
#include "engine/diagnostics.h"
#include "files/kv7_file.h"
#include "model/module_types.h"
#include "model/register_map.h"
#include "ui/common/colour_palette.h"
#include "ui/common/kv_file_dialog.h"
#include "ui/editors/form_binder.h"
#include "ui/hub/hub.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kv {

namespace {
const QString tryAgain = QStringLiteral("Please try again !!");
}

SettingsEditor::SettingsEditor(hub& owner, std::unique_ptr<FormRules> rules)
    : SettingsWindow(rules->newTabTitle()), owner_(owner), rules_(std::move(rules)),
      run_(owner.connection(), tag()) {
    setObjectName(rules_->windowClass());
    auto* layout = new QVBoxLayout(this);
    labTitle_ = new QLabel(rules_->windowTitle(), this);
    labTitle_->setObjectName(QStringLiteral("labTitle"));
    labTitle_->setContentsMargins(10, 6, 10, 6);
    QFont titleFont = labTitle_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    labTitle_->setFont(titleFont);
    layout->addWidget(labTitle_);

    // The fields scroll when the main window is small, so nothing is ever cut off.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    form_ = new FormBinder(rules_->fields(), rules_->copies(), page, grid);
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);

    labMessage_ = new QLabel(this);
    labMessage_->setObjectName(QStringLiteral("labMessage"));
    labMessage_->setWordWrap(true);
    labMessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(labMessage_);

    auto* buttons = new QHBoxLayout;
    cmdRead_ = new QPushButton(QStringLiteral("Read settings from connected module"), this);
    cmdWrite_ = new QPushButton(QStringLiteral("Write changes into connected module"), this);
    cmdSave_ = new QPushButton(QStringLiteral("Save to File"), this);
    cmdRead_->setObjectName(QStringLiteral("cmdRead"));
    cmdWrite_->setObjectName(QStringLiteral("cmdWrite"));
    cmdSave_->setObjectName(QStringLiteral("cmdSave"));
    for (QPushButton* button : {cmdRead_, cmdWrite_, cmdSave_})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    addToolButtons(layout);

    connect(cmdRead_, &QPushButton::clicked, this, &SettingsEditor::readModule);
    connect(cmdWrite_, &QPushButton::clicked, this, &SettingsEditor::writeModule);
    connect(cmdSave_, &QPushButton::clicked, this, &SettingsEditor::saveToFile);
    connect(form_, &FormBinder::choiceChanged, this, &SettingsEditor::onChoiceChanged);
    connect(form_, &FormBinder::edited, this, [this] {
        if (rules_->marksEdits())
            ShowStatus(QStringLiteral("Data Changed . . . "));
    });
    connect(&run_, &ModuleRun::finished, this, &SettingsEditor::onRunFinished);
    display();
}

QString SettingsEditor::message() const {
    return labMessage_->text();
}

void SettingsEditor::Restore(int map) {
    Q_UNUSED(map);
    ShowStatus(QStringLiteral("Loading.."));
    CopyRestoredSet(settings_);
    display();
    if (!settings_.LoadNote.isEmpty())
        showMessage(settings_.LoadNote);
}

void SettingsEditor::LoadDialouge(int map) {
    Q_UNUSED(map);  // the run picks the driver of the connected module's map
    // The main window reserved the engine for the new window; the run takes it over.
    owner_.engine().setReserved(false);
    readModule();
}

void SettingsEditor::readModule() {
    startRun(RunKind::Reading);
}

void SettingsEditor::writeModule() {
    if (!owner_.engine().ReserveSomeTime()) {
        ShowStatus(tryAgain);
        showMessage(tryAgain);
        return;
    }
    QString text;
    const bool checked = UpdateSettingsSet(text);
    // The run reserves the engine itself; nothing runs between these lines.
    owner_.engine().setReserved(false);
    if (checked)
        startRun(RunKind::Programming);
}

void SettingsEditor::startRun(RunKind kind) {
    const DriverDescriptor* driver = rules_->driver();
    QString error;
    const bool started =
        driver && (kind == RunKind::Programming ? run_.startProgramming(*driver, settings_, error)
                                                : run_.startReading(*driver, settings_, error));
    if (!started) {
        showMessage(error);
        return;
    }
    setBusy(true);
    showMessage(kind == RunKind::Programming
                    ? QStringLiteral("Programming..")
                    : QStringLiteral("Read program from connected module . . ."));
    owner_.WaitMsg(true, QString());
}

void SettingsEditor::onRunFinished(bool ok, const QString& text) {
    owner_.WaitMsg(false, QString());
    setBusy(false);
    if (ok) {
        settings_ = run_.settings();
        display();
    }
    const QString warning = run_.kind() == RunKind::Reading ? run_.warning() : QString();
    showMessage(warning.isEmpty() ? text : text + QLatin1Char('\n') + warning);
}

void SettingsEditor::saveToFile() {
    if (!owner_.engine().ReserveSomeTime()) {
        ShowStatus(tryAgain);
        showMessage(tryAgain);
        return;
    }
    QString text;
    if (UpdateSettingsSet(text)) {
        QString name = rules_->proposedFileName(settings_);
        if (SaveDialog(name, this)) {
            // On failure the name becomes the reason, which names the file.
            const bool saved = SaveKVdef(name, settings_);
            text = saved ? QStringLiteral("Saved: ") + name : rules_->saveFailedText(name);
            ShowStatus(text);
            showMessage(text);
            if (saved)
                display();
        }
    }
    owner_.engine().setReserved(false);
}

bool SettingsEditor::UpdateSettingsSet(QString& text) {
    FormValues values = form_->values();
    FormCheck check;
    const bool ok = rules_->update(values, settings_, check);
    form_->setValues(values, rules_->view(values));
    form_->applyMarks(check.marks);
    if (!ok) {
        text = check.message;
        ShowStatus(text);
        showMessage(text);
    }
    return ok;
}

void SettingsEditor::display() {
    FormValues values;
    QString problem;
    if (!rules_->show(settings_, values, problem))
        showMessage(QStringLiteral("FAIL!! ") + problem);
    form_->setValues(values, rules_->view(values));
    form_->clearMarks();
    if (settings_.ModTypeSet != 0) {
        const QString name = settings_.FileName.trimmed();
        const QString model = ModelText(
            settings_.ModTypeSet,
            settings_.ModTypeSet == RegVal.Mod_Type ? qint16(RegVal.TypInput) : qint16(-1));
        setTabTitle(name.isEmpty() ? model : model + QStringLiteral(" ") + name);
    }
}

void SettingsEditor::onChoiceChanged(const QString& key) {
    FormValues values = form_->values();
    rules_->choiceChanged(key, values);
    form_->setValues(values, rules_->view(values));
}

void SettingsEditor::showMessage(const QString& text) {
    labMessage_->setText(text);
}

void SettingsEditor::setBusy(bool busy) {
    for (QPushButton* button : {cmdRead_, cmdWrite_, cmdSave_})
        button->setEnabled(!busy);
    for (QPushButton* button : cmdTools_)
        button->setEnabled(!busy);
    form_->setEditable(!busy);
}

void SettingsEditor::CloseMe(const QString& tag) {
    Q_UNUSED(tag);
    ShowStatus(QStringLiteral("closing"));
    owner_.ts_CloseTabSelectNext(this->tag());
    owner_.engine().setReserved(false);
}

void SettingsEditor::SetColour() {
    ApplyBaseColours(this);
    ApplyAccentColours(labTitle_);
    form_->applyMarks({});
}

void SettingsEditor::cbGet(qint32 address, qint16 busId) {
    run_.cbGet(address, busId);
}

void SettingsEditor::cbSet(qint32 address, qint16 busId, const QString& text, bool ok) {
    run_.cbSet(address, busId, text, ok);
}

}  // namespace kv
