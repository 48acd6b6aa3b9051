#pragma once
// Plain words beside the exchange's own failure texts ("%", "/Port is use"):
// what happened on the port and what the user can do about it.

#include "serial/port_path.h"

#include <QString>

namespace kv {

// The device as a user knows it: the link's target rather than the link, with
// the adapter's by-id name when it has one.
QString DeviceText(const KvSerialPort::PortPresence& presence);

// Advice for the failure text `error` of an exchange on COM `port`, whose device
// is `device` (empty when the port number has none). Empty when there is
// nothing to add.
QString ConnectionAdvice(qint16 port, const QString& device, const QString& error);

// The connected adapter's device went away and the program waits for it.
QString DeviceGoneAdvice(qint16 port, const QString& device);

// Another device than the one that went away now sits behind the port.
QString OtherDeviceAdvice(qint16 port, const QString& device);

}  // namespace kv
