// The kv700 program: reads the command line, hands a file to an instance that
// is already running, or shows the main window.

#include "diag/diagnostics.h"
#include "engine/app_settings.h"
#include "engine/start_up.h"
#include "ui/app/demo_module.h"
#include "ui/app/open_files.h"
#include "ui/common/colour_palette.h"
#include "ui/hub/hub.h"
#include "ui/live/live_panel.h"
#include "ui/service/service_tools.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>
#include <cstring>

namespace {

const char usage[] =
    "Usage: kv700 [Debug] [--demo [MODEL]] [FILE.kv7]\n"
    "\n"
    "Configures, programs and calibrates KV714, KV716, KV718, KV720 and KV760 modules\n"
    "through a serial programming adapter.\n"
    "\n"
    "  FILE.kv7       open this settings file in a new tab (in the running program, when\n"
    "                 one runs already)\n"
    "  Debug          show the debug panel and the \"Debug Log\" tab\n"
    "  --demo [MODEL] work with a built-in simulated module (default KV720-20)\n"
    "  --help         print this text and end\n"
    "  --version      print the program's name and version and end\n"
    "\n"
    "The headless front end for production benches is kv700-cli.\n";

// --help and --version answer without a window, so they work without a display too.
bool answeredWithoutWindow(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", "KV700 PC Programmer", KV700_VERSION);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (answeredWithoutWindow(argc, argv))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(kv::SettingsApplication);
    QApplication::setApplicationVersion(QStringLiteral(KV700_VERSION));
    // The desktop entry's name, so the desktop matches the windows to it.
    QApplication::setDesktopFileName(QStringLiteral("kv700"));
    QIcon icon;
    for (QDirIterator sizes(QStringLiteral(":/icons"), QDirIterator::Subdirectories);
         sizes.hasNext();)
        if (const QString file = sizes.next(); file.endsWith(QLatin1String(".png")))
            icon.addFile(file);
    QApplication::setWindowIcon(icon);

    const kv::CommandLine command = kv::ParseCommandLine(app.arguments().mid(1));
    kv::SetDebugFlag(command.debug);
    const QString file =
        command.fileToOpen.isEmpty() ? QString() : QFileInfo(command.fileToOpen).absoluteFilePath();

    kv::OpenFilesServer openFiles;
    QString error;
    const kv::OpenFilesRole role = openFiles.listen(error);
    if (role == kv::OpenFilesRole::Second && !file.isEmpty()) {
        // The running program opens the file; this start ends whatever happens.
        if (!kv::SendFileToRunningInstance(file, error))
            qCWarning(lcEngine).noquote() << "Could not hand" << file << "over:" << error;
        return 0;
    }
    if (role == kv::OpenFilesRole::Unavailable)
        qCWarning(lcEngine).noquote() << "Files opened later will not reach this window:" << error;

    kv::DemoModule demo;
    if (command.demo && !demo.start(command.demoModel, error)) {
        std::fprintf(stderr, "kv700 --demo: %s\n", qPrintable(error));
        return 2;
    }

    kv::hub mainWindow;
    kv::InstallServiceTools(mainWindow);
    QObject::connect(&openFiles, &kv::OpenFilesServer::fileReceived, &mainWindow,
                     &kv::hub::ReceiveFile);
    auto* livePanel = new kv::LivePanel(mainWindow.connection());
    mainWindow.setLivePanel(livePanel);
    QObject::connect(&mainWindow, &kv::hub::colourThemeChanged, livePanel,
                     [livePanel](int theme) { livePanel->SetColour(kv::PaletteFor(theme)); });
    mainWindow.show();
    mainWindow.Load(file);
    livePanel->SetColour(kv::PaletteFor(kv::ColourTheme()));
    if (command.demo)
        mainWindow.overrideConnection(kv::DemoPort, kv::DemoConnector,
                                      QStringLiteral("Demo: simulated ") + demo.modelName());
    return app.exec();
}
