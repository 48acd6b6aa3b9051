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

struct Run {
    int exitCode = -1;
    QString output;
    QString errors;
};

Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {-1, {}, program + QStringLiteral(": ") + process.errorString()};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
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
    void installedFiles_data();
    void installedFiles();
    void desktopEntryAndTypeAreValid();
    void settingsFilesAreRecognised_data();
    void settingsFilesAreRecognised();
    void manPagesRenderWithoutWarnings_data();
    void manPagesRenderWithoutWarnings();
    void userGuideChoice_data();
    void userGuideChoice();
    void installedProgramFindsItsGuide();

private:
    QString installed(const QString& path) const { return prefix_.filePath(path); }

    QTemporaryDir prefix_;
    QTemporaryDir files_;
};

void TestInstall::initTestCase() {
    QVERIFY(prefix_.isValid() && files_.isValid());
    const Run install =
        run(QStringLiteral(KV700_CMAKE),
            {"--install", QStringLiteral(KV700_BUILD_DIR), "--prefix", prefix_.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.errors));
    // The type must come from this installation, not from one on the machine.
    qputenv("XDG_DATA_HOME", files_.filePath(QStringLiteral("no-user-data")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", (installed(QStringLiteral("share")) + ":/usr/share").toLocal8Bit());
}

void TestInstall::installedFiles_data() {
    QTest::addColumn<QString>("path");
    for (const char* program : {"kv700", "kv700-cli", "kv700-sim"})
        QTest::newRow(program) << QStringLiteral("bin/") + QLatin1String(program);
    for (const char* page : {"kv700.1", "kv700-cli.1", "kv700-sim.1"})
        QTest::newRow(page) << QStringLiteral("share/man/man1/") + QLatin1String(page);
    QTest::newRow("desktop entry") << "share/applications/kv700.desktop";
    QTest::newRow("type") << "share/mime/packages/kv700.xml";
    QTest::newRow("guide") << "share/doc/kv700/user-guide.html";
    QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/kv700.svg";
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dpx icon", size)
            << QStringLiteral("share/icons/hicolor/%1x%1/apps/kv700.png").arg(size);
}

void TestInstall::installedFiles() {
    QFETCH(QString, path);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile() && file.size() > 0, qPrintable(path));
    if (path.startsWith(QLatin1String("bin/")))
        QVERIFY(file.isExecutable());
}

void TestInstall::desktopEntryAndTypeAreValid() {
    const QString entry = installed(QStringLiteral("share/applications/kv700.desktop"));
    const Run desktop = run(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(desktop.exitCode == 0 && (desktop.output + desktop.errors).isEmpty(),
             qPrintable(desktop.output + desktop.errors));
    const Run xml =
        run(QStringLiteral("xmllint"), {"--noout", installed("share/mime/packages/kv700.xml")});
    QVERIFY2(xml.exitCode == 0 && xml.errors.isEmpty(), qPrintable(xml.errors));
    // The desktop's own table of which program opens which type names kv700.
    QFile handlers(installed(QStringLiteral("share/applications/mimeinfo.cache")));
    QVERIFY(handlers.open(QIODevice::ReadOnly));
    QVERIFY(handlers.readAll().contains("application/x-kv700-settings=kv700.desktop;"));
}

void TestInstall::settingsFilesAreRecognised_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("settings");
    const QByteArray record = "\"ModTypeSet\",4\r\n\"SerialNumb\",200123\r\n";
    QTest::newRow("by name") << "pump.kv7" << QByteArray("anything") << true;
    QTest::newRow("by content") << "pump-backup" << record << true;
    QTest::newRow("with byte-order mark") << "pump-bom"
                                          << "\xEF\xBB\xBF" + record << true;
    QTest::newRow("other text") << "notes" << QByteArray("\"Model\",4\r\n") << false;
}

void TestInstall::settingsFilesAreRecognised() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = files_.filePath(name);
    QVERIFY(writeFile(path, content));
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QFETCH(bool, settings);
    QCOMPARE(type.name() == QLatin1String("application/x-kv700-settings"), settings);
    if (settings)
        QCOMPARE(type.comment(), QStringLiteral("KV700 settings file"));
}

void TestInstall::manPagesRenderWithoutWarnings_data() {
    QTest::addColumn<QString>("page");
    for (const char* page : {"kv700.1", "kv700-cli.1", "kv700-sim.1"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

void TestInstall::manPagesRenderWithoutWarnings() {
    QFETCH(QString, page);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environment.insert(QStringLiteral("MANROFFSEQ"), QString());
    const Run man = run(QStringLiteral("man"),
                        {"--warnings", "-E", "UTF-8", "-Tutf8", "-Z", "-l",
                         installed(QStringLiteral("share/man/man1/") + page)},
                        environment);
    QVERIFY2(man.exitCode == 0 && man.errors.isEmpty(), qPrintable(man.errors));
}

void TestInstall::userGuideChoice_data() {
    QTest::addColumn<bool>("adapterGuide");
    QTest::addColumn<bool>("ownGuide");
    QTest::addColumn<QString>("opened");
    QTest::newRow("adapter guide beside the program") << true << true << QString(AdapterGuideName);
    QTest::newRow("own guide") << false << true << QString(ProgramGuideName);
    QTest::newRow("neither: the adapter guide is named")
        << false << false << QString(AdapterGuideName);
}

void TestInstall::userGuideChoice() {
    QFETCH(bool, adapterGuide);
    QFETCH(bool, ownGuide);
    QFETCH(QString, opened);
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("bin"));
    const QString docs = root.filePath(QStringLiteral("doc"));
    QVERIFY(QDir().mkpath(program) && QDir().mkpath(docs));
    if (adapterGuide)
        QVERIFY(writeFile(program + QLatin1Char('/') + AdapterGuideName, "%PDF"));
    if (ownGuide)
        QVERIFY(writeFile(docs + QLatin1Char('/') + ProgramGuideName, "<html>"));
    QCOMPARE(QFileInfo(UserGuidePath(program, {docs})).fileName(), opened);
}

void TestInstall::installedProgramFindsItsGuide() {
    const QString bin = installed(QStringLiteral("bin"));
    QCOMPARE(UserGuidePath(bin, ProgramGuideFolders(bin)),
             installed(QStringLiteral("share/doc/kv700/user-guide.html")));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
