#pragma once
// Port numbers stay the program's 16-bit COM numbers; this maps one to a device.

#include <QString>

namespace kv::KvSerialPort {

// Folder of user-made links comN -> device: $KV700_PORT_DIR, else
// $XDG_CONFIG_HOME/kv700/ports, else ~/.config/kv700/ports.
QString PortDirectory();

// Device path of COM port N: <port dir>/comN when that link exists (even dangling,
// so a vanished simulator reads as a missing port rather than falling through to
// real hardware), else COM1-10 -> /dev/ttyUSB0-9, COM11-20 -> /dev/ttyACM0-9,
// COM21-30 -> /dev/ttyS0-9. Empty for any other N.
QString PortDevicePath(qint16 port);

// Where the stable names of USB serial adapters live.
inline const QString SerialByIdDirectory = QStringLiteral("/dev/serial/by-id");

// What COM port N leads to at one moment: enough to tell, after the device went
// away, whether the same adapter came back.
struct PortPresence {
    QString path;        // PortDevicePath
    QString linkTarget;  // the comN link's own target, when the port is such a link
    QString byId;        // the device's name in the by-id folder, when it has one
    bool present = false;
};

PortPresence PortPresenceNow(qint16 port, const QString& byIdDirectory = SerialByIdDirectory);

// Whether `now` is the device `before` was: the same by-id name when one was
// known (a USB adapter may come back under another ttyUSB number), else the same
// comN link target, else the same path.
bool SameDevice(const PortPresence& before, const PortPresence& now);

}  // namespace kv::KvSerialPort
