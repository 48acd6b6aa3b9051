// The menu bar of the main window, dropped settings files, and the guard that
// keeps unsaved edits from going with a closing window.
#include "ui/hub/hub.h"

#include "diag/diagnostics.h"
#include "engine/app_settings.h"
#include "files/kv7_file.h"
#include "model/module_types.h"
#include "ui/editors/settings_editor.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabBar>

namespace kv {

namespace {

// The local .kv7 files among dropped items.
QStringList droppedSettingsFiles(const QMimeData* data) {
    // A null mime object or one without URLs yields an empty list. Only local files whose last
    // suffix is kv7 in any letter case are kept. For example, "A.KV7" passes, while "a.kv7.bak"
    // (suffix "bak") and remote URLs are dropped.
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile())
                                         .suffix()
                                         .compare(QLatin1String("kv7"), Qt::CaseInsensitive) == 0)
            files << url.toLocalFile();
    return files;
}

}  // namespace

void hub::buildMenus() {
    // The helper creates the action, names it for lookup, and sets its shortcut, where an empty
    // sequence means none. Connecting with this as context ties each connection's lifetime to the
    // hub.
    auto add = [this](QMenu* menu, const QString& text, const char* name, auto slot,
                      const QKeySequence& keys = {}) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    // Open goes through cmdProcess_Click, so it reserves the engine exactly as the tool bar
    // command does.
    add(
        file, QStringLiteral("&Open…"), "actOpen", [this] { cmdProcess_Click(CmdOpenFile); },
        QKeySequence::Open);
    // The recent submenu is rebuilt each time it is about to show, so it always reflects the
    // current recent-file list.
    recentMenu_ = file->addMenu(QStringLiteral("Open &Recent"));
    recentMenu_->setObjectName(QStringLiteral("mnuRecent"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &hub::fillRecentMenu);
    // The editor actions reach the selected tab's SettingsEditor through onActiveEditor, without
    // any reservation made here.
    add(
        file, QStringLiteral("&Save"), "actSave", [this] { onActiveEditor(&SettingsEditor::save); },
        QKeySequence(QStringLiteral("Ctrl+S")));
    add(
        file, QStringLiteral("Save &As…"), "actSaveAs",
        [this] { onActiveEditor(&SettingsEditor::saveToFile); },
        QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    file->addSeparator();
    add(
        file, QStringLiteral("&Close Tab"), "actCloseTab",
        [this] { cmdProcess_Click(CmdCloseTab); }, QKeySequence(QStringLiteral("Ctrl+W")));
    add(
        file, QStringLiteral("&Quit"), "actQuit", [this] { close(); },
        QKeySequence(QStringLiteral("Ctrl+Q")));

    QMenu* module = menuBar()->addMenu(QStringLiteral("&Module"));
    add(
        module, QStringLiteral("&Read"), "actRead", [this] { cmdProcess_Click(CmdReadModule); },
        QKeySequence(QStringLiteral("Ctrl+R")));
    add(module, QStringLiteral("&Write"), "actWrite",
        [this] { onActiveEditor(&SettingsEditor::writeModule); });
    add(module, QStringLiteral("&Compare with Module"), "actCompare",
        [this] { onActiveEditor(&SettingsEditor::compareWithModule); });
    add(module, QStringLiteral("Compare with &File…"), "actCompareFile",
        [this] { onActiveEditor(&SettingsEditor::compareWithFile); });
    add(module, QStringLiteral("Re&vert"), "actRevert",
        [this] { onActiveEditor(&SettingsEditor::revert); });
    module->addSeparator();
    // Connect and Disconnect call optConnect_Click directly, not through the command reservation.
    add(module, QStringLiteral("Co&nnect"), "actConnect", [this] { optConnect_Click(OptConnect); });
    add(module, QStringLiteral("&Disconnect"), "actDisconnect",
        [this] { optConnect_Click(OptCloseCom); });
    module->addSeparator();
    add(module, QStringLiteral("&Settings…"), "actSettings",
        [this] { cmdProcess_Click(CmdSettings); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(
        help, QStringLiteral("&User Guide"), "actUserGuide",
        [this] { cmdProcess_Click(CmdUserGuide); }, QKeySequence(Qt::Key_F1));
    add(help, QStringLiteral("&About"), "actAbout", [this] {
        // The start page, as a click on its tab would show it.
        if (engine().reserved()) {
            ShowStatus(QStringLiteral("Try again later !!"));
            return;
        }
        setCurrentTab(0);
        ts_SelectTab();
    });
}

// Entries get accelerators from their position: the first file is "&1  path", the second "&2
// path", and so on. Each action captures its path by value, so rebuilding the menu later does not
// change what an earlier action opens.
void hub::fillRecentMenu() {
    recentMenu_->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files.at(i);
        QAction* action = recentMenu_->addAction(QStringLiteral("&%1  %2").arg(i + 1).arg(path));
        connect(action, &QAction::triggered, this, [this, path] { openSettingsFile(path); });
    }
    if (files.isEmpty())
        recentMenu_->addAction(QStringLiteral("No recent files"))->setEnabled(false);
}

// Null when the selected tag has no window or when its window is a TabWindow of another type.
SettingsEditor* hub::activeEditor() const {
    return qobject_cast<SettingsEditor*>(findTabWindow(selectedTag()));
}

// Calls the given SettingsEditor member function on the selected tab's editor, or explains in the
// status line why nothing happened.
void hub::onActiveEditor(void (SettingsEditor::*action)()) {
    if (SettingsEditor* editor = activeEditor())
        (editor->*action)();
    else
        ShowStatus(QStringLiteral("Select a settings tab first: this tab holds no settings."));
}

void hub::openSettingsFile(const QString& path) {
    // Recent-menu picks and drops do not pass through cmdProcess_Click, so this method reserves
    // the engine itself. A refused reservation skips only this file.
    if (!engine().ReserveSomeTime()) {
        ShowStatus(QStringLiteral("Please try again !!"));
        return;
    }
    QString name = path;
    qint32 typeCode = 0;
    // RestoreKVdef reads the file named by name and sets typeCode. The type code picks the
    // register map just as in openFileIntoTab.
    if (!RestoreKVdef(name, typeCode)) {
        ShowStatus(QStringLiteral("Failed: ") + name);
    } else {
        ShowStatus(name);
        if (OpenRestoredModule(GetModMap(typeCode)))
            noteOpenedFile(name);
    }
    engine().setReserved(false);
}

void hub::noteOpenedFile(const QString& path) {
    // Stored as an absolute path, so a recent entry does not depend on the working directory. The
    // path goes to whichever settings editor is selected at this point.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    AddRecentFile(absolute);
    if (SettingsEditor* editor = activeEditor())
        editor->setFilePath(absolute);
}

bool hub::settleAllUnsavedEdits() {
    // Tabs are visited in tab order, and those without a window or without unsaved edits are
    // skipped. The first window whose settleUnsavedEdits returns false stops the walk with false,
    // and its tab remains selected. True means every tab with edits was settled, or that none had
    // any.
    for (int i = 0; i < tabs_->count(); ++i) {
        TabWindow* window = findTabWindow(tabs_->tabData(i).toString());
        if (!window || !window->hasUnsavedEdits())
            continue;
        // The question names the tab; the user sees the fields it is about.
        setCurrentTab(i);
        ts_SelectTab();
        if (!window->settleUnsavedEdits())
            return false;
    }
    return true;
}

void hub::dragEnterEvent(QDragEnterEvent* event) {
    // Accepting only when at least one local .kv7 file is present makes other drags show as
    // refused.
    if (!droppedSettingsFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void hub::dropEvent(QDropEvent* event) {
    const QStringList files = droppedSettingsFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // Each file is opened in turn, and each opening takes and releases the engine on its own.
    for (const QString& file : files)
        openSettingsFile(file);
}

}  // namespace kv
