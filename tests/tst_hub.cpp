// The main window and its companions, offscreen: start-up, the command line,
// refusals while the engine is reserved, tabs, the status line, the
// connection settings window and the colour theme.
#include "diag/diagnostics.h"
#include "engine/port_probe.h"
#include "engine/start_up.h"
#include "files/kv7_file.h"
#include "tests/support/pty_peer.h"
#include "tests/support/stored_properties.h"
#include "ui/common/colour_palette.h"
#include "ui/common/settings_window.h"
#include "ui/hub/hub.h"
#include "ui/hub/please_wait.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace kv;
using namespace kv::test;

namespace {

constexpr int WaitMs = 20000;

// A settings window of one family as the editors will provide it, recording
// what the main window asks.
class FakeSettings : public SettingsWindow {
public:
    FakeSettings(hub& owner, int family)
        : SettingsWindow(QStringLiteral("New Fake")), family(family), owner_(owner) {}
    void Restore(int map) override { restored = map; }
    void LoadDialouge(int map) override { loaded = map; }
    void CloseMe(const QString& tag) override {
        if (tag != this->tag())
            return;
        ShowStatus(QStringLiteral("closing"));
        owner_.ts_CloseTabSelectNext(tag);
        owner_.engine().setReserved(false);
    }
    void cbGet(qint32, qint16) override {}
    void cbSet(qint32, qint16, const QString&, bool) override {}
    void SetColour() override {}

    const int family;
    int restored = 0;
    int loaded = 0;

private:
    hub& owner_;
};

// A main window whose connect always fails, as a connect that cannot be made would.
class RefusingHub : public hub {
public:
    bool OpenCom(bool connect, QString& error) override {
        if (!connect)
            return hub::OpenCom(false, error);
        error = QStringLiteral("adapter missing");
        return false;
    }
};

// Links every COM port but the given ones to nothing, so the port search
// finds only what the test puts there.
void linkMissingPorts(const QString& dir, QList<int> present) {
    for (int port = 0; port <= LastProbedPort; ++port)
        if (!present.contains(port))
            QFile::link(dir + QStringLiteral("/missing"), dir + QStringLiteral("/com%1").arg(port));
}

QAction* command(hub& h, int index) {
    return h.findChild<QAction*>(QStringLiteral("cmdProcess%1").arg(index));
}

QTabBar* tabStrip(hub& h) {
    return h.findChild<QTabBar*>(QStringLiteral("ts"));
}

QString shownTag(hub& h) {
    auto* window = h.findChild<QStackedWidget*>(QStringLiteral("tabWindows"))->currentWidget();
    return window ? window->objectName() : QString();
}

template <typename Child>
Child* settingsChild(hub& h, const char* name) {
    return h.settingsWindow()->findChild<Child*>(QLatin1String(name));
}

}  // namespace

class TestHub : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandLine_data();
    void commandLine();
    void portWithoutPermissionIsListed();
    void caption();

    void refusedWhileReserved_data();
    void refusedWhileReserved();
    void statusLineAndPleaseWaitBox();
    void familyWindowsOpenAndClose();
    void fileOpensInsteadOfConnecting_data();
    void fileOpensInsteadOfConnecting();
    void userGuideOpensTheProgramsGuide();
    void delayAndCloseWhileConnected();

    void connectFromSettings_data();
    void connectFromSettings();
    void settingsWindowThemeAndRunMode();

public slots:
    // Takes the documents the program hands to the desktop.
    void openedUrl(const QUrl& url) { opened_ << url; }

private:
    // Shows a main window not loaded yet.
    void create(std::unique_ptr<hub> window = std::make_unique<hub>());
    // Starts a main window and waits until start-up and its automatic connect are over.
    bool start(bool debug, std::unique_ptr<hub> window = std::make_unique<hub>());
    bool openSettings();
    // Lets register map `map` open a fake settings window, collected in made_.
    void offerWindow(int map);

    QTemporaryDir settingsDir_;
    QTemporaryDir portDir_;
    QList<QUrl> opened_;
    std::unique_ptr<hub> hub_;
    std::vector<FakeSettings*> made_;
};

void TestHub::initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    linkMissingPorts(portDir_.path(), {});
}

void TestHub::init() {
    qputenv("KV700_PORT_DIR", portDir_.path().toLocal8Bit());
    ClearStoredProperties();
    SetColourTheme(DefaultColourTheme);
    ShowStatus(QString());
}

void TestHub::cleanup() {
    hub_.reset();
    made_.clear();
    SetDebugFlag(false);
    ModuleMap = NoModuleMap;
}

void TestHub::create(std::unique_ptr<hub> window) {
    hub_.reset();  // one message log at a time
    hub_ = std::move(window);
    hub_->show();
}

bool TestHub::start(bool debug, std::unique_ptr<hub> window) {
    SetDebugFlag(debug);
    create(std::move(window));
    hub_->Load(QString());
    // The automatic connect meets no port and closes again.
    return QTest::qWaitFor(
        [this] { return hub_->engine().state() == StateClosed && !hub_->engine().connected(); },
        WaitMs);
}

bool TestHub::openSettings() {
    command(*hub_, CmdSettings)->trigger();
    return hub_->settingsWindow() &&
           QTest::qWaitFor(
               [this] {
                   return hub_->settingsWindow()->message() ==
                          QStringLiteral("Select a COM port and press Connect.");
               },
               WaitMs);
}

void TestHub::offerWindow(int map) {
    hub_->settingsWindowClasses().add({map, "frmFake", [this, map](hub& h) {
                                           made_.push_back(new FakeSettings(h, map));
                                           return made_.back();
                                       }});
}

void TestHub::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("model");  // "-" without --demo
    auto row = [](const char* name, QStringList arguments, bool debug, const char* file,
                  const char* model) {
        QTest::newRow(name) << arguments << debug << QString(file) << QString(model);
    };
    row("Debug", {"Debug"}, true, "", "-");
    row("debug in lower case is a file", {"debug"}, false, "debug", "-");
    row("Debug inside a path", {"/home/Debugger/a.kv7"}, true, "/home/Debugger/a.kv7", "-");
    row("quotes passed on", {"\"/data/a b.kv7\"", "b.kv7"}, false, "/data/a b.kv7", "-");
    row("options are no files", {"--verbose", "a.kv7"}, false, "a.kv7", "-");
    row("demo with model", {"--demo", "KV718-1A"}, false, "", "KV718-1A");
    row("demo with type code", {"--demo=7:5"}, false, "", "7:5");
    row("demo then file", {"--demo", "plant.kv7"}, false, "plant.kv7", "");
}

void TestHub::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, model);
    const CommandLine command = ParseCommandLine(arguments);
    QTEST(command.debug, "debug");
    QTEST(command.fileToOpen, "file");
    QCOMPARE(command.demo, model != QLatin1String("-"));
    QCOMPARE(command.demoModel, command.demo ? model : QString());
}

// The port list names a port it may not open, so the user can ask for access.
void TestHub::portWithoutPermissionIsListed() {
    QCOMPARE(ProbeEntryText(7, false, {}, QStringLiteral("/Port file error 13")).value_or(""),
             QStringLiteral("Com7/Port file error 13"));
}

void TestHub::caption() {
    QCOMPARE(ProgramCaption(QStringLiteral("1.0.0")),
             QStringLiteral("KV700 PC Programmer 0100 r0"));
    QCOMPARE(ProgramCaption(QStringLiteral("2019.12.2")),
             QStringLiteral("KV700 PC Programmer 201912 r2"));
}

void TestHub::refusedWhileReserved_data() {
    QTest::addColumn<int>("button");  // -1: the log's tab
    QTest::addColumn<QString>("status");
    // Every tool bar button takes its turn the same way.
    QTest::newRow("settings") << int(CmdSettings) << "Please try again !!";
    QTest::newRow("close tab") << int(CmdCloseTab) << "Please try again !!";
    QTest::newRow("tab") << -1 << "Try again later !!";
}

void TestHub::refusedWhileReserved() {
    QFETCH(int, button);
    QVERIFY(start(true));
    ModuleMap = 3;
    offerWindow(3);
    QVERIFY(hub_->OpenRestoredModule(3));  // a tab the close button may close
    QTabBar* tabs = tabStrip(*hub_);
    auto clickLog = [tabs] {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    };
    hub_->engine().setReserved(true);
    if (button < 0)
        clickLog();
    else
        command(*hub_, button)->trigger();
    QTEST(StatusText(), "status");
    QCOMPARE(hub_->tabCount(), 3);
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(shownTag(*hub_), made_[0]->tag());
    QVERIFY(!hub_->settingsWindow());
    QVERIFY(hub_->engine().reserved());  // still the other user's

    hub_->engine().setReserved(false);
    clickLog();
    QCOMPARE(shownTag(*hub_), tabs->tabData(1).toString());
    QVERIFY(!command(*hub_, CmdCloseTab)->isEnabled());  // the log stays
}

void TestHub::statusLineAndPleaseWaitBox() {
    QVERIFY(start(false));
    // The automatic connect found no port 0 and says so.
    QVERIFY2(StatusText().startsWith(QStringLiteral("Communicate:%")), qPrintable(StatusText()));
    QVERIFY(hub_->findChild<QAbstractButton*>(QStringLiteral("optConnect0"))->isChecked());
    QVERIFY(hub_->findChild<QWidget*>(QStringLiteral("debugPanel"))->isHidden());
    QCOMPARE(hub_->tabCount(), 1);
    auto* line = hub_->findChild<QLabel*>(QStringLiteral("labStatus"));
    auto* box = hub_->findChild<PleaseWait*>();
    hub_->WaitMsg(true, QStringLiteral("Reading"));
    QVERIFY(hub_->waitBoxShown());
    ShowStatus(QStringLiteral("Input 1: 4-20 mA"));
    QCOMPARE(box->message(), QStringLiteral("Input 1: 4-20 mA"));
    hub_->WaitMsg(false, QString());
    QVERIFY(!hub_->waitBoxShown());

    for (int tick = 1; tick < StatusVisibleTicks; ++tick)
        emit hub_->connection().ticked();
    QCOMPARE(line->text(), QStringLiteral("Input 1: 4-20 mA"));
    QVERIFY(!line->isHidden());
    emit hub_->connection().ticked();
    QVERIFY(line->isHidden());
}

// With the debug flag, the log's tab follows the start page. Files open the
// window of their register map, reading the module that of the connected one;
// closing a tab selects the one before it. A window deleted by itself takes its
// tab and callbacks along; a closed one still waiting for deletion never calls
// into a main window that went first.
void TestHub::familyWindowsOpenAndClose() {
    QVERIFY(start(true));
    QVERIFY(!hub_->findChild<QWidget*>(QStringLiteral("debugPanel"))->isHidden());
    QCOMPARE(hub_->tabCount(), 2);
    for (int family = 1; family <= 7; ++family)
        offerWindow(family);
    for (const int map : {0, 8}) {
        QVERIFY(!hub_->OpenRestoredModule(map));
        QCOMPARE(StatusText(), QStringLiteral("OpenRestoredModule: ? Module"));
    }
    for (const int map : {1, 7}) {
        QVERIFY(hub_->OpenRestoredModule(map));
        QCOMPARE(made_.back()->family, map);
        QCOMPARE(made_.back()->restored, map);
        QCOMPARE(shownTag(*hub_), made_.back()->tag());
    }
    QCOMPARE(made_.size(), size_t(2));

    command(*hub_, CmdReadModule)->trigger();
    QCOMPARE(StatusText(), QStringLiteral("cmdProcess: Unknown Module Type"));
    QVERIFY(!hub_->engine().reserved());  // the live polling may go on
    ModuleMap = 5;
    command(*hub_, CmdReadModule)->trigger();
    QCOMPARE(made_.size(), size_t(3));
    QCOMPARE(made_.back()->family, 5);
    QCOMPARE(made_.back()->loaded, 5);
    QCOMPARE(shownTag(*hub_), made_.back()->tag());
    QVERIFY(hub_->engine().reserved());  // the reading run holds the engine until it ends
    hub_->engine().setReserved(false);

    QCOMPARE(hub_->tabCount(), 5);
    for (const int before : {1, 0}) {
        command(*hub_, CmdCloseTab)->trigger();
        QCOMPARE(shownTag(*hub_), made_[before]->tag());
    }
    command(*hub_, CmdCloseTab)->trigger();
    QCOMPARE(hub_->tabCount(), 2);
    QCOMPARE(hub_->selectedTag(), tabStrip(*hub_)->tabData(1).toString());  // the log
    QVERIFY(!command(*hub_, CmdCloseTab)->isEnabled());
    QVERIFY(!hub_->engine().reserved());

    QVERIFY(hub_->OpenRestoredModule(3));
    hub_->engine().setState(StateRun);
    QString error;
    QVERIFY(hub_->engine().R_CB(20, 16, made_.back()->tag(), CallbackGet, error));
    delete made_.back();
    QCOMPARE(hub_->tabCount(), 2);
    hub_->engine().ProcessCallBack(20, 16, QString(), true);
    QCOMPARE(StatusText(), QStringLiteral("Missing CB form?"));
    QVERIFY(hub_->OpenRestoredModule(3));
    const QPointer<FakeSettings> closed = made_.back();
    hub_->ts_CloseTabSelectNext(closed->tag());
    hub_.reset();  // the sanitizer build shows a call into the dying main window
    QVERIFY(!closed);
}

void TestHub::fileOpensInsteadOfConnecting_data() {
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("when");
    QTest::newRow("on the command line") << true << "command line";
    QTest::newRow("unreadable") << false << "command line";
    QTest::newRow("handed over while starting up") << true << "starting";
    QTest::newRow("handed over while connected") << true << "connected";
}

void TestHub::fileOpensInsteadOfConnecting() {
    QFETCH(bool, readable);
    QFETCH(QString, when);
    QTemporaryDir folder;
    QString file = QStringLiteral("/nonexistent/folder/plant.kv7");
    if (readable) {
        SettingsSet record;
        record.ModTypeSet = 9;  // a KV760: register map 6
        file = folder.filePath(QStringLiteral("pump-station.kv7"));
        QVERIFY(SaveKVdef(file, record));
    }
    if (when == QLatin1String("connected")) {
        QVERIFY(start(false));
        offerWindow(6);
        QString error;
        QVERIFY(hub_->OpenCom(true, error));
        hub_->ReceiveFile(file);
    } else {
        create();
        offerWindow(6);
        const bool handedOver = when == QLatin1String("starting");
        hub_->Load(handedOver ? QString() : file);
        if (handedOver)
            hub_->ReceiveFile(file);  // before the first tick
        QVERIFY(made_.empty());
    }
    if (readable) {
        QTRY_VERIFY_WITH_TIMEOUT(!made_.empty(), WaitMs);
        QCOMPARE(made_[0]->restored, 6);
        QCOMPARE(StatusText(), file);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(StatusText(), QStringLiteral("1 DDE F: ") + file, WaitMs);
        QCOMPARE(hub_->tabCount(), 1);
    }
    QVERIFY(!hub_->engine().connected());
}

void TestHub::userGuideOpensTheProgramsGuide() {
    QVERIFY(start(false));
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openedUrl");
    QAction* userGuide = command(*hub_, CmdUserGuide);
    QCOMPARE(userGuide->shortcut(), QKeySequence(Qt::Key_F1));
    userGuide->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Without the adapter's guide beside the program, the program's own guide opens.
    QCOMPARE(opened_.size(), 1);
    const QString guide = opened_.at(0).toLocalFile();
    QVERIFY2(guide.endsWith(QStringLiteral("/user-guide.html")) && QFileInfo::exists(guide),
             qPrintable(guide));
    QVERIFY(!hub_->engine().reserved());
}

// A delay stops the engine's timer while it lasts; closing the main window
// disconnects and closes the settings window too.
void TestHub::delayAndCloseWhileConnected() {
    QVERIFY(start(false));
    QVERIFY(openSettings());
    QString error;
    QVERIFY(hub_->OpenCom(true, error));
    bool runningDuringDelay = true;
    QTimer::singleShot(0, this, [&] { runningDuringDelay = hub_->connection().timerActive(); });
    hub_->AddDelay(0.05f, QStringLiteral("settling"));
    QCOMPARE(StatusText(), QStringLiteral("Delay settling"));
    QVERIFY(!runningDuringDelay);
    QVERIFY(hub_->connection().timerActive());

    hub_->close();
    QVERIFY(!hub_->engine().connected());
    QTRY_VERIFY_WITH_TIMEOUT(!hub_->settingsWindow(), WaitMs);
}

void TestHub::connectFromSettings_data() {
    QTest::addColumn<bool>("refused");
    QTest::newRow("connects") << false;
    QTest::newRow("adapter missing") << true;
}

// A connect from the settings window stores its port and adapter; one that
// fails keeps the previous ones.
void TestHub::connectFromSettings() {
    QFETCH(bool, refused);
    PtyPeer peer(4);  // a port where nothing answers
    QVERIFY(peer.isReady());
    linkMissingPorts(peer.portDir(), {4});
    StoreProperty(KeyCommPort, QStringLiteral("7"));
    StoreProperty(KeyConnector, QStringLiteral("0"));
    QVERIFY(start(false, refused ? std::make_unique<RefusingHub>() : std::make_unique<hub>()));
    if (refused)
        QCOMPARE(StatusText(), QStringLiteral("Open Com: adapter missing"));
    QVERIFY(openSettings());
    auto* ports = settingsChild<QTreeWidget>(*hub_, "lstPorts");
    QCOMPARE(ports->topLevelItemCount(), 1);
    QVERIFY(ports->selectedItems().isEmpty());  // the engine's port 7 is not in the list
    settingsChild<QPushButton>(*hub_, "cmdSet0")->click();
    QCOMPARE(hub_->settingsWindow()->message(), QStringLiteral("Select a COM port"));

    ports->setCurrentItem(ports->topLevelItem(0));
    settingsChild<QComboBox>(*hub_, "cboAdapter")->setCurrentIndex(1);
    settingsChild<QPushButton>(*hub_, "cmdSet0")->click();
    QCOMPARE(hub_->engine().connected(), !refused);
    if (refused)
        QCOMPARE(hub_->settingsWindow()->message(), QStringLiteral("FAIL: adapter missing"));
    const QString port = refused ? "7" : "4";
    const QString connector = refused ? "0" : "1";
    QCOMPARE(hub_->GetComPortID(), qint16(port.toInt()));
    QCOMPARE(hub_->GetConnector(), qint16(connector.toInt()));
    QCOMPARE(StoredProperty(KeyCommPort), QVariant(port));
    QCOMPARE(StoredProperty(KeyConnector), QVariant(connector));
    QCOMPARE(StoredProperty(KeyComBuffer), refused ? QVariant(connector) : QVariant());
}

// A theme chosen there is stored and repaints the windows; the settings window
// keeps the please-wait box away and closes once the module runs.
void TestHub::settingsWindowThemeAndRunMode() {
    QVERIFY(start(false));
    auto* bar = hub_->findChild<QWidget*>(QStringLiteral("moduleBar"));
    QVERIFY(openSettings());
    auto* themes = settingsChild<QComboBox>(*hub_, "cboTheme");
    QCOMPARE(themes->currentIndex(), 1);
    QSignalSpy repainted(hub_.get(), &hub::colourThemeChanged);
    themes->setCurrentIndex(0);
    emit themes->activated(0);
    QCOMPARE(StoredProperty(KeyColourTheme), QVariant(QStringLiteral("0")));
    QCOMPARE(bar->palette().color(QPalette::Window), QColor(0, 78, 75));
    QCOMPARE(repainted.count(), 1);
    QCOMPARE(PaletteFor(5).themeAccent, QColor(0, 78, 75));  // an unknown theme: the first

    hub_->WaitMsg(true, QStringLiteral("Reading"));
    QVERIFY(!hub_->waitBoxShown());
    ShowStatus(QStringLiteral("Run Modem"));
    QCOMPARE(hub_->settingsWindow()->message(), QStringLiteral("Run Modem"));
    QTest::qWait(20);
    QVERIFY(hub_->settingsWindow());
    ShowStatus(QStringLiteral("Run Mode"));
    QTRY_VERIFY_WITH_TIMEOUT(!hub_->settingsWindow(), WaitMs);
}

QTEST_MAIN(TestHub)
#include "tst_hub.moc"
