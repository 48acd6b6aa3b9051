#include "serial/port_path.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace kv::KvSerialPort {

namespace {
struct BuiltInRange {
    int first;
    int last;
    const char* prefix;
};
constexpr BuiltInRange builtInPorts[] = {
    {1, 10, "/dev/ttyUSB"},
    {11, 20, "/dev/ttyACM"},
    {21, 30, "/dev/ttyS"},
};
}  // namespace

QString PortDirectory() {
    const QString own = qEnvironmentVariable("KV700_PORT_DIR");
    if (!own.isEmpty())
        return own;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/kv700/ports");
}

QString PortDevicePath(qint16 port) {
    const QString link = PortDirectory() + QStringLiteral("/com%1").arg(port);
    // Every exchange looks the port up: one lstat, where a QFileInfo would cost several times it.
    // A dangling link still names the port, so that opening it reports the missing device.
    struct stat entry;
    if (::lstat(QFile::encodeName(link).constData(), &entry) == 0)
        return link;
    for (const BuiltInRange& range : builtInPorts) {
        if (port >= range.first && port <= range.last)
            return QString::fromLatin1(range.prefix) + QString::number(port - range.first);
    }
    return {};
}

namespace {
QString byIdName(const QString& device, const QString& byIdDirectory) {
    QDirIterator names(byIdDirectory, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    while (names.hasNext()) {
        const QFileInfo name(names.next());
        if (name.canonicalFilePath() == device)
            return name.fileName();
    }
    return {};
}
}  // namespace

PortPresence PortPresenceNow(qint16 port, const QString& byIdDirectory) {
    PortPresence presence;
    presence.path = PortDevicePath(port);
    if (presence.path.isEmpty())
        return presence;
    const QFileInfo info(presence.path);
    if (info.isSymLink())
        presence.linkTarget = info.symLinkTarget();
    presence.present = info.exists();
    if (presence.present)
        presence.byId = byIdName(info.canonicalFilePath(), byIdDirectory);
    return presence;
}

bool SameDevice(const PortPresence& before, const PortPresence& now) {
    if (!now.present)
        return false;
    if (!before.byId.isEmpty())
        return now.byId == before.byId;
    if (!before.linkTarget.isEmpty())
        return now.linkTarget == before.linkTarget;
    return now.path == before.path;
}

}  // namespace kv::KvSerialPort
