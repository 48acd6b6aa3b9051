/*
 * Turns the raw failure texts of a serial exchange into one-line advice naming the COM port and
 * device, plus short notices for a device that vanished or was replaced. ConnectionAdvice tests
 * its cases in a fixed order, from no port chosen down to a silent module, so the first match
 * decides the wording. A system error number at the end of a failure text is turned into words
 * with qt_error_string. DeviceText supplies the device wording these messages carry.
 */
#include "engine/connection_advice.h"

#include <QRegularExpression>

#include <cerrno>
#include <initializer_list>

namespace kv {

namespace {
// Separates what happened from what to do in each advice text.
const QChar dash(0x2014);

QString portName(qint16 port) {
    return QStringLiteral("COM%1").arg(port);
}

// The system error number at the end of a failure text ("ReadFile failed: 5"), or 0.
int trailingCode(const QString& error) {
    // Static, so the pattern is built once. It captures the digits before optional trailing
    // whitespace: "ReadFile failed: 5" gives 5, and a text ending in a letter gives 0.
    static const QRegularExpression code(QStringLiteral("(\\d+)\\s*$"));
    const QRegularExpressionMatch match = code.match(error);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString systemText(int code) {
    // A code of zero or less adds nothing, so a text without a trailing number carries no empty
    // parenthesis.
    return code > 0 ? QStringLiteral(" (%1)").arg(qt_error_string(code)) : QString();
}

bool startsWithAny(const QString& error, std::initializer_list<const char*> prefixes) {
    for (const char* prefix : prefixes)
        if (error.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}
}  // namespace

QString DeviceText(const KvSerialPort::PortPresence& presence) {
    const QString device = presence.linkTarget.isEmpty() ? presence.path : presence.linkTarget;
    // The by-id name is appended only when it is missing from the device text: device D with by-id
    // name B gives "D (B)", and D alone when B is empty or already in D.
    if (presence.byId.isEmpty() || device.contains(presence.byId))
        return device;
    return device + QStringLiteral(" (") + presence.byId + QLatin1Char(')');
}

QString ConnectionAdvice(qint16 port, const QString& device, const QString& error) {
    const QString com = portName(port);
    // Tested first: a port of zero or less means none is chosen, whatever the failure text says.
    if (port <= 0)
        return QStringLiteral("No COM port is chosen %1 press Settings and choose the adapter's "
                              "port")
            .arg(dash);
    if (device.isEmpty())
        return QStringLiteral("%1 has no device %2 choose another port in Settings").arg(com, dash);
    // A failure text that starts with '%' is reported as the device not being found.
    if (error.startsWith(QLatin1Char('%')))
        return QStringLiteral("%1: %2 not found %3 is the adapter plugged in?")
            .arg(com, device, dash);
    if (error == QLatin1String("/Port is use"))
        return QStringLiteral("%1 is used by another program %2 close it, then press Connect to "
                              "module")
            .arg(com, dash);
    // Extracted once, for both the file-error and the transfer cases below; a text without
    // trailing digits gives 0 and so no system text.
    const int code = trailingCode(error);
    if (error.startsWith(QLatin1String("/Port file error"))) {
        // Access errors get the group-membership hint instead of the system text; any other code
        // falls through to the generic cannot-be-opened message.
        if (code == EACCES || code == EPERM)
            return QStringLiteral("%1: permission denied %2 add your user to the dialout group "
                                  "(sudo adduser $USER dialout) and log in again")
                .arg(com, dash);
        return QStringLiteral("%1: %2 cannot be opened%3").arg(com, device, systemText(code));
    }
    if (startsWithAny(error, {"SetCommState failed", "SetCommTimeouts failed"}))
        return QStringLiteral("%1: %2 refused the serial line settings %3 is it a serial port?")
            .arg(com, device, dash);
    if (startsWithAny(error, {"WriteFile failed", "ReadFile failed", "Prime fail"}))
        return QStringLiteral("%1: %2 failed while sending or receiving%3 %4 check the adapter "
                              "and its cable")
            .arg(com, device, systemText(code), dash);
    // An empty failure text counts as the module not answering, just like a retry give-up.
    if (error.isEmpty() || error.startsWith(QLatin1String("Too many retries")))
        return QStringLiteral("%1: the module does not answer %2 check that it sits on the "
                              "adapter and has power, and the adapter type in Settings")
            .arg(com, dash);
    // An unrecognised text gives empty advice, which callers take as nothing to add.
    return {};
}

QString DeviceGoneAdvice(qint16 port, const QString& device) {
    return QStringLiteral("%1: %2 went away %3 waiting for it to come back")
        .arg(portName(port), device, dash);
}

QString OtherDeviceAdvice(qint16 port, const QString& device) {
    return QStringLiteral("%1: another device is on %2 now %3 press Connect to module to use it")
        .arg(portName(port), device, dash);
}

}  // namespace kv
