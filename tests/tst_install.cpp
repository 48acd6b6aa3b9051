// An installation into a temporary prefix: every file a desktop needs, each
// accepted by its own validator, the .kv7 type known by name and by content,
// and the user guide found from the installed program.
#include "files/user_guide.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;

namespace {
// Exit code and standard error of a finished program, -1 when it did not finish.
std::pair<int, QString> run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, program + QStringLiteral(": ") + process.errorString()};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
}  // namespace

class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyFileInstalledAndValid();
    void settingsFilesAreRecognisedByContent();
    void userGuideFound();

private:
    QString installed(const QString& path) const { return prefix_.filePath(path); }
    QTemporaryDir prefix_;
    QTemporaryDir files_;
};

void TestInstall::initTestCase() {
    const auto [code, errors] = run(QStringLiteral(KV700_CMAKE),
                                    {"--install", KV700_BUILD_DIR, "--prefix", prefix_.path()});
    QVERIFY2(code == 0, qPrintable(errors));
    // The type must come from this installation, not from one on the machine.
    qputenv("XDG_DATA_HOME", files_.filePath(QStringLiteral("none")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", (installed(QStringLiteral("share")) + ":/usr/share").toLocal8Bit());
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("MANWIDTH", "80");
}

void TestInstall::everyFileInstalledAndValid() {
    QStringList files = {"bin/kv700", "bin/kv700-cli", "bin/kv700-sim",
                         "share/doc/kv700/user-guide.html",
                         "share/icons/hicolor/scalable/apps/kv700.svg"};
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/kv700.png").arg(size);
    QList<std::pair<QString, QStringList>> validators = {
        {"share/applications/kv700.desktop", {"desktop-file-validate"}},
        {"share/mime/packages/kv700.xml", {"xmllint", "--noout"}}};
    for (const char* page : {"kv700.1", "kv700-cli.1", "kv700-sim.1"})
        validators.append({QStringLiteral("share/man/man1/") + QLatin1String(page),
                           {"man", "--warnings", "-E", "UTF-8", "-Tutf8", "-Z", "-l"}});
    for (const QString& file : files)
        QVERIFY2(QFileInfo(installed(file)).size() > 0, qPrintable(file));
    for (const auto& [file, command] : validators) {
        const auto [code, errors] = run(command.first(), command.mid(1) << installed(file));
        QVERIFY2(code == 0 && errors.isEmpty(), qPrintable(file + QLatin1Char(' ') + errors));
    }
    // The desktop's own table of which program opens which type names kv700.
    QFile handlers(installed(QStringLiteral("share/applications/mimeinfo.cache")));
    QVERIFY(handlers.open(QIODevice::ReadOnly));
    QVERIFY(handlers.readAll().contains("application/x-kv700-settings=kv700.desktop;"));
}

void TestInstall::settingsFilesAreRecognisedByContent() {
    const QString renamed = files_.filePath(QStringLiteral("pump-backup"));
    const QString notes = files_.filePath(QStringLiteral("notes"));
    QVERIFY(writeFile(renamed, "\"ModTypeSet\",4\r\n") && writeFile(notes, "\"Model\",4\r\n"));
    const QMimeDatabase types;
    QCOMPARE(types.mimeTypeForFile(renamed).comment(), QStringLiteral("KV700 settings file"));
    QCOMPARE(types.mimeTypeForFile(notes).name(), QStringLiteral("text/plain"));
}

void TestInstall::userGuideFound() {
    const QString bin = installed(QStringLiteral("bin"));
    const QStringList folders = ProgramGuideFolders(bin);
    QCOMPARE(UserGuidePath(bin, folders), installed("share/doc/kv700/user-guide.html"));
    // The adapter maker's guide beside the program comes first.
    QVERIFY(writeFile(bin + QLatin1Char('/') + AdapterGuideName, "%PDF"));
    QCOMPARE(UserGuidePath(bin, folders), bin + QLatin1Char('/') + AdapterGuideName);
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
