/*
 * The settings window for one family of modules: FormRules supplies the fields and the
 * conversions, FormBinder the controls, and ModuleRun the reading or programming of the connected
 * module. settings_ holds the record. display fills the form from it and takes the baseline in
 * savedRecord_ and savedValues_, which drives the unsaved marker, Revert and the unsaved-changes
 * prompt. UpdateSettingsSet goes the other way, checking the form's values into settings_.
 * Writing, comparing and saving reserve the engine and check the form; then they either act at
 * once or start a run whose purpose_ tells onRunFinished what to do. With backup switched on, a
 * write first reads the module, saves that backup and only then programs.
 */
#include "ui/editors/settings_editor.h"

#include "diag/diagnostics.h"
#include "drivers/driver_descriptor.h"
#include "engine/app_settings.h"
#include "files/file_locations.h"
#include "files/kv7_file.h"
#include "files/module_backup.h"
#include "forms/settings_compare.h"
#include "model/module_types.h"
#include "model/register_map.h"
#include "ui/common/colour_palette.h"
#include "ui/common/kv_file_dialog.h"
#include "ui/editors/compare_view.h"
#include "ui/editors/form_binder.h"
#include "ui/hub/hub.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {
// Shown whenever the engine cannot be reserved or a run is already active.
const QString tryAgain = QStringLiteral("Please try again !!");
// Appended to the tab title while the form differs from the baseline.
const QString unsavedMarker = QStringLiteral(" *");
const QString writeAgain =
    QStringLiteral("The module keeps whatever was written before the failure. Check the "
                   "connection to the module and press \"Write changes into connected module\" "
                   "again to program it completely.");
}  // namespace

// title_ starts as the new-tab title, and display replaces it once the record has a module type.
SettingsEditor::SettingsEditor(hub& owner, std::unique_ptr<FormRules> rules)
    : SettingsWindow(rules->newTabTitle()), owner_(owner), rules_(std::move(rules)),
      title_(rules_->newTabTitle()), run_(owner.connection(), tag()) {
    setObjectName(rules_->windowClass());
    auto* layout = new QVBoxLayout(this);
    labTitle_ = new QLabel(rules_->windowTitle(), this);
    labTitle_->setObjectName(QStringLiteral("labTitle"));
    labTitle_->setContentsMargins(10, 6, 10, 6);
    QFont titleFont = labTitle_->font();
    titleFont.setBold(true);
    // The title font is scaled by 1.2, so a 9 pt font becomes 10.8 pt.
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

    // The window's own actions, and below them the safeguards, so the window
    // stays as narrow as its fields.
    auto* buttons = new QHBoxLayout;
    auto* safeguards = new QHBoxLayout;
    // Creates the button, stores it in the member passed by reference and adds it to the given
    // row.
    auto addButton = [&](QHBoxLayout* row, QPushButton*& button, const QString& text,
                         const char* name) {
        button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        row->addWidget(button);
    };
    addButton(buttons, cmdRead_, QStringLiteral("Read settings from connected module"), "cmdRead");
    addButton(buttons, cmdWrite_, QStringLiteral("Write changes into connected module"),
              "cmdWrite");
    addButton(buttons, cmdSave_, QStringLiteral("Save to File"), "cmdSave");
    buttons->addStretch();
    addButton(safeguards, cmdCompareModule_, QStringLiteral("Compare with Module"),
              "cmdCompareModule");
    addButton(safeguards, cmdCompareFile_, QStringLiteral("Compare with File…"), "cmdCompareFile");
    addButton(safeguards, cmdRevert_, QStringLiteral("Revert"), "cmdRevert");
    safeguards->addStretch();
    cmdCompareModule_->setToolTip(
        QStringLiteral("Read the module without writing and show the fields that differ"));
    cmdCompareFile_->setToolTip(QStringLiteral("Show the fields that differ from a settings file"));
    cmdRevert_->setToolTip(
        QStringLiteral("Return the fields to the settings last read, loaded, saved or written"));
    layout->addLayout(buttons);
    // The base window's tool buttons sit between the action row and the safeguards row.
    addToolButtons(layout);
    layout->addLayout(safeguards);

    connect(cmdRead_, &QPushButton::clicked, this, &SettingsEditor::readModule);
    connect(cmdWrite_, &QPushButton::clicked, this, &SettingsEditor::writeModule);
    connect(cmdSave_, &QPushButton::clicked, this, &SettingsEditor::saveToFile);
    connect(cmdCompareModule_, &QPushButton::clicked, this, &SettingsEditor::compareWithModule);
    connect(cmdCompareFile_, &QPushButton::clicked, this, &SettingsEditor::compareWithFile);
    connect(cmdRevert_, &QPushButton::clicked, this, &SettingsEditor::revert);
    connect(form_, &FormBinder::choiceChanged, this, &SettingsEditor::onChoiceChanged);
    // Every user edit refreshes the tab marker and Revert; the status text is shown only when the
    // rules ask for it.
    connect(form_, &FormBinder::edited, this, [this] {
        if (rules_->marksEdits())
            ShowStatus(QStringLiteral("Data Changed . . . "));
        refreshEditState();
    });
    connect(&run_, &ModuleRun::finished, this, &SettingsEditor::onRunFinished);
    connect(&run_, &ModuleRun::progress, &owner_, &hub::showProgress);
    // Taking the baseline from the initial record means a fresh window starts with no unsaved
    // edits.
    display();
}

QString SettingsEditor::message() const {
    return labMessage_->text();
}

void SettingsEditor::setFilePath(const QString& path) {
    filePath_ = path;
    const QString loaded = QStringLiteral("Loaded: ") + path;
    // The load note always ends in the file's name; ", key: value" items before
    // it are lines this program did not know.
    const bool unknownLines = settings_.LoadNote.contains(QLatin1String(": "));
    showMessage(unknownLines ? loaded + QLatin1Char('\n') + settings_.LoadNote : loaded);
}

void SettingsEditor::Restore(int map) {
    Q_UNUSED(map);
    ShowStatus(QStringLiteral("Loading.."));
    // The restored set replaces the record, and display makes it the new baseline.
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

// On success the caller holds the engine and must release it with setReserved(false). On failure
// the retry text goes to both the status and the message.
bool SettingsEditor::reserve() {
    if (owner_.engine().ReserveSomeTime())
        return true;
    ShowStatus(tryAgain);
    showMessage(tryAgain, true);
    return false;
}

void SettingsEditor::readModule() {
    if (run_.active()) {
        showMessage(tryAgain, true);
        return;
    }
    // A read replaces every field.
    if (settleUnsavedEdits())
        startRun(Purpose::Show, settings_);
}

void SettingsEditor::writeModule() {
    if (!reserve())
        return;
    QString text;
    bool checked = UpdateSettingsSet(text);
    // A window serving two models picks the driver by the connected module, so
    // a record of the other model would be written with the wrong order.
    if (checked && settings_.ModTypeSet != 0 && IsModuleMap(ModuleMap) &&
        !CheckModType(settings_.ModTypeSet, ModuleMap, text)) {
        ShowStatus(text);
        showMessage(text, true);
        checked = false;
    }
    // The run reserves the engine itself; nothing runs between these lines.
    owner_.engine().setReserved(false);
    if (!checked)
        return;
    // A backup note left from an earlier write must not appear before this write's result.
    backupNote_.clear();
    // The backup is a plain read of the module, the same whatever the window holds.
    if (BackupBeforeWrite())
        startRun(Purpose::Backup, SettingsSet());
    else
        startRun(Purpose::Program, settings_);
}

void SettingsEditor::compareWithModule() {
    if (!reserve())
        return;
    QString text;
    const bool checked = UpdateSettingsSet(text);
    owner_.engine().setReserved(false);
    // Read into a copy of the window's record: what the reading run does not
    // restore stays equal and never shows as a difference.
    if (checked)
        startRun(Purpose::Compare, settings_);
}

void SettingsEditor::compareWithFile() {
    if (!reserve())
        return;
    QString text;
    QString name;
    // The engine is released further down whether the check fails, the dialog is cancelled or the
    // compare ends.
    if (UpdateSettingsSet(text) && OpenDialog(name, this)) {
        SettingsSet file = settings_;  // fields the file lacks do not count
        qint32 typeCode = 0;
        // reason starts as the chosen path and is the text the failure message shows.
        QString reason = name;
        if (!RestoreKVdef(reason, typeCode, file))
            showMessage(QStringLiteral("Compare with file failed: ") + reason, true);
        else if (GetModMap(typeCode) != rules_->map())
            showMessage(QStringLiteral("Compare with file failed: %1 holds %2 settings; this "
                                       "window compares only files of its own family.")
                            .arg(name, ModelText(typeCode, -1)),
                        true);
        else
            showDifferences(file, QFileInfo(name).fileName());
    }
    owner_.engine().setReserved(false);
}

// The purpose is stored before the start, so writeFailed can tell a failed backup start from a
// failed program start.
void SettingsEditor::startRun(Purpose purpose, const SettingsSet& initial) {
    if (run_.active()) {
        showMessage(tryAgain, true);
        return;
    }
    purpose_ = purpose;
    const DriverDescriptor* driver = rules_->driver();
    QString error;
    const bool programming = purpose == Purpose::Program;
    // A missing driver counts as a failed start.
    const bool started = driver && (programming ? run_.startProgramming(*driver, initial, error)
                                                : run_.startReading(*driver, initial, error));
    if (!started) {
        // A write that follows its backup finds the window still busy.
        owner_.WaitMsg(false, QString());
        setBusy(false);
        // A failed backup or program start gets the write-failed dialog; a failed read only gets
        // the message line.
        if (purpose == Purpose::Program || purpose == Purpose::Backup)
            writeFailed(error);
        else
            showMessage(error, true);
        return;
    }
    setBusy(true);
    switch (purpose) {
    case Purpose::Show:
        showMessage(QStringLiteral("Read program from connected module . . ."));
        break;
    case Purpose::Program:
        showMessage(QStringLiteral("Programming.."));
        break;
    case Purpose::Backup:
        showMessage(QStringLiteral("Backing up the module's settings before writing . . ."));
        break;
    case Purpose::Compare:
        showMessage(QStringLiteral("Reading the module to compare (nothing is written) . . ."));
        break;
    }
    owner_.WaitMsg(true, QString());
}

// A successful backup returns early, so the wait message and the busy state last through the
// backup save and the programming run.
void SettingsEditor::onRunFinished(bool ok, const QString& text) {
    if (purpose_ == Purpose::Backup && ok) {
        backupDone(run_.settings());
        return;
    }
    owner_.WaitMsg(false, QString());
    setBusy(false);
    switch (purpose_) {
    case Purpose::Show: {
        if (ok) {
            // Only a successful read replaces the record, and display makes it the new baseline;
            // on failure the fields keep what the user had.
            settings_ = run_.settings();
            display();
        }
        const QString warning = run_.warning();
        showMessage(warning.isEmpty() ? text : text + QLatin1Char('\n') + warning, !ok);
        break;
    }
    case Purpose::Program:
        if (!ok) {
            writeFailed(text);
            break;
        }
        // After a write, the run's record becomes the record and the baseline, which clears the
        // unsaved marker.
        settings_ = run_.settings();
        display();
        // In the order it happened: the backup, then the write.
        showMessage(backupNote_.isEmpty() ? text : backupNote_ + QLatin1Char('\n') + text);
        break;
    // The switch reaches Backup only when the backup read failed.
    case Purpose::Backup:
        writeFailed(QStringLiteral("Backup failed, nothing was written: ") + text);
        break;
    case Purpose::Compare:
        if (ok)
            showDifferences(run_.settings(), QString());
        else
            showMessage(QStringLiteral("Compare with module failed: ") + text, true);
        break;
    }
}

void SettingsEditor::backupDone(const SettingsSet& module) {
    // RegVal.TypInput is the sub-type only when the backup's type equals RegVal.Mod_Type;
    // otherwise -1 is passed.
    const qint16 subType = module.ModTypeSet == RegVal.Mod_Type ? qint16(RegVal.TypInput) : -1;
    QString path;
    if (!SaveBackup(AutoSaveFolder(), ModelText(module.ModTypeSet, subType), module,
                    QDateTime::currentDateTime(), path)) {
        owner_.WaitMsg(false, QString());
        setBusy(false);
        writeFailed(QStringLiteral("Backup failed, nothing was written: ") + path);
        return;
    }
    // Kept so the final message can show the backup's path above the write result.
    backupNote_ = QStringLiteral("Backup: ") + path;
    ShowStatus(backupNote_);
    startRun(Purpose::Program, settings_);
}

void SettingsEditor::showDifferences(const SettingsSet& other, const QString& fileName) {
    // An empty file name means the other side is the module.
    const std::vector<FieldDifference> differences = WindowDifferences(*rules_, settings_, other);
    const bool module = fileName.isEmpty();
    const QString summary =
        CompareSummary(differences, module ? QStringLiteral("module") : fileName);
    ShowStatus(summary);
    showMessage(summary);
    const QString title =
        module ? QStringLiteral("Compare with Module") : QStringLiteral("Compare with File");
    const QString otherName = module ? QStringLiteral("Module") : fileName;
    const QString against =
        module ? QStringLiteral("the module") : QStringLiteral("the file ") + fileName;
    // Opened once the engine's callback that ended the read has returned.
    QTimer::singleShot(0, this, [this, differences, title, otherName, against] {
        CompareView view(differences, title, otherName, against, this);
        view.exec();
    });
}

void SettingsEditor::writeFailed(const QString& text) {
    showMessage(text, true);
    // purpose_ is still Backup both when the backup read failed and when saving the backup failed,
    // so both cases get the folder advice.
    const bool backup = purpose_ == Purpose::Backup;
    const QString advice =
        backup ? QStringLiteral("Nothing was written to the module. Make sure the folder %1 can be "
                                "written, or switch off \"Back up the module before writing\" in "
                                "Settings, then write again.")
                     .arg(QDir::toNativeSeparators(AutoSaveFolder()))
               : writeAgain;
    // Shown once the engine's callback that ended the run has returned.
    QTimer::singleShot(0, this, [this, text, advice] {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Write Failed"), text, QMessageBox::Ok,
                        this);
        box.setObjectName(QStringLiteral("msgWriteFailed"));
        box.setInformativeText(advice);
        box.exec();
    });
}

void SettingsEditor::saveToFile() {
    if (!reserve())
        return;
    // Always asks for a file name; save uses the known path when there is one.
    saveRecord(false);
    owner_.engine().setReserved(false);
}

void SettingsEditor::save() {
    if (!reserve())
        return;
    saveRecord(true);
    owner_.engine().setReserved(false);
}

bool SettingsEditor::saveRecord(bool known) {
    QString text;
    if (!UpdateSettingsSet(text))
        return false;
    // Example: save with a known path writes straight to filePath_, while Save to File always
    // shows the dialog with the rules' proposed name.
    const bool ask = !known || filePath_.isEmpty();
    QString name = ask ? rules_->proposedFileName(settings_) : filePath_;
    // Cancelling the dialog returns false and shows no message.
    if (ask && !SaveDialog(name, this))
        return false;
    // On failure the name becomes the reason, which names the file.
    const bool saved = SaveKVdef(name, settings_);
    text = saved ? QStringLiteral("Saved: ") + name : rules_->saveFailedText(name);
    ShowStatus(text);
    if (saved) {
        filePath_ = name;
        AddRecentFile(name);
        // display after saving resets the baseline and retitles the tab, which removes the unsaved
        // marker.
        display();
    }
    showMessage(text, !saved);
    return saved;
}

void SettingsEditor::revert() {
    if (run_.active())
        return;  // the run's end shows its own record
    // The baseline record goes back into the window, and display shows it again.
    settings_ = savedRecord_;
    display();
    showMessage(QStringLiteral("Reverted to the settings last read, loaded, saved or written"));
}

bool SettingsEditor::hasUnsavedEdits() const {
    // The form's values are compared, not the record, so a change counts only once it differs from
    // what display showed.
    const FormValues values = form_->values();
    return values.texts != savedValues_.texts || values.choices != savedValues_.choices;
}

bool SettingsEditor::settleUnsavedEdits() {
    if (!hasUnsavedEdits())
        return true;
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("Unsaved Changes"),
        QStringLiteral("%1 has changes that are neither saved nor written.").arg(title_),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("msgUnsaved"));
    box.setInformativeText(
        QStringLiteral("Save them to a file, discard them, or cancel and keep editing."));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // saveRecord asks for a name when no path is known; a cancelled dialog or a failed save
        // returns false, so the caller stops.
        return saveRecord(true);
    case QMessageBox::Discard:
        revert();
        return true;
    default:
        // Cancel or closing the box returns false, and the caller keeps the window as it is.
        return false;
    }
}

bool SettingsEditor::UpdateSettingsSet(QString& text) {
    FormValues values = form_->values();
    FormCheck check;
    // The rules may change values as well as the record, so the form is refilled with them and the
    // view is reapplied.
    const bool ok = rules_->update(values, settings_, check);
    form_->setValues(values, rules_->view(values));
    form_->applyMarks(check.marks);
    if (!ok) {
        text = check.message;
        ShowStatus(text);
        showMessage(text, true);
    }
    // The refilled values may differ from the baseline, so the marker and Revert are refreshed.
    refreshEditState();
    return ok;
}

void SettingsEditor::display() {
    FormValues values;
    QString problem;
    // A conversion problem is reported, but the form is still filled with whatever values came
    // back.
    if (!rules_->show(settings_, values, problem))
        showMessage(QStringLiteral("FAIL!! ") + problem, true);
    form_->setValues(values, rules_->view(values));
    form_->clearMarks();
    if (settings_.ModTypeSet != 0) {
        const QString name = settings_.FileName.trimmed();
        const QString model = ModelText(
            settings_.ModTypeSet,
            settings_.ModTypeSet == RegVal.Mod_Type ? qint16(RegVal.TypInput) : qint16(-1));
        // Example: model text "X" and file name "pump" give the title "X pump"; an empty name
        // gives "X".
        title_ = name.isEmpty() ? model : model + QStringLiteral(" ") + name;
    }
    savedRecord_ = settings_;
    // The baseline is read back from the form after setValues, so it matches exactly what the form
    // now reports and compares equal.
    savedValues_ = form_->values();
    refreshEditState();
}

void SettingsEditor::refreshEditState() {
    const bool unsaved = hasUnsavedEdits();
    setTabTitle(unsaved ? title_ + unsavedMarker : title_);
    // Revert stays off while a run is active, because the run's end replaces the record.
    cmdRevert_->setEnabled(unsaved && !run_.active());
}

void SettingsEditor::onChoiceChanged(const QString& key) {
    FormValues values = form_->values();
    rules_->choiceChanged(key, values);
    // No refresh is needed here, because the binder emits edited right after choiceChanged and
    // that refreshes the edit state.
    form_->setValues(values, rules_->view(values));
}

void SettingsEditor::showMessage(const QString& text, bool failed) {
    labMessage_->setText(text);
    // A failure is shown bold in the palette's alarm colour, and any other message goes back to
    // the default style.
    labMessage_->setStyleSheet(
        failed ? QStringLiteral("color: %1; font-weight: bold;").arg(Colours().alarm.name())
               : QString());
}

void SettingsEditor::setBusy(bool busy) {
    // Revert is not in this list; refreshEditState handles it by checking whether a run is active.
    for (QPushButton* button : {cmdRead_, cmdWrite_, cmdSave_, cmdCompareModule_, cmdCompareFile_})
        button->setEnabled(!busy);
    for (QPushButton* button : cmdTools_)
        button->setEnabled(!busy);
    form_->setEditable(!busy);
    refreshEditState();
}

void SettingsEditor::CloseMe(const QString& tag) {
    Q_UNUSED(tag);
    // Cancel keeps the window open and the engine as it was.
    if (!settleUnsavedEdits())
        return;
    ShowStatus(QStringLiteral("closing"));
    owner_.ts_CloseTabSelectNext(this->tag());
    owner_.engine().setReserved(false);
}

void SettingsEditor::SetColour() {
    ApplyBaseColours(this);
    ApplyAccentColours(labTitle_);
    // Reapplying the stored marks picks up the new palette's colours.
    form_->applyMarks({});
}

// The engine's callbacks are passed on to the active run.
void SettingsEditor::cbGet(qint32 address, qint16 busId) {
    run_.cbGet(address, busId);
}

void SettingsEditor::cbSet(qint32 address, qint16 busId, const QString& text, bool ok) {
    run_.cbSet(address, busId, text, ok);
}

}  // namespace kv
