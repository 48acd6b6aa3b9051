/*
 * Registers the window with the engine under its tag on construction and unregisters it on
 * destruction. Delete-on-close ties both to the window being open. The default callbacks do
 * nothing.
 */
#include "ui/service/service_window.h"

#include "engine/request_engine.h"
#include "ui/common/colour_palette.h"

namespace kv {

ServiceWindow::ServiceWindow(RequestEngine& engine, const QString& tag, QWidget* owner)
    : QWidget(owner, Qt::Window), engine_(engine), tag_(tag) {
    setObjectName(tag);
    // Closing destroys the window, so the destructor unregisters its tag at once.
    setAttribute(Qt::WA_DeleteOnClose);
    engine_.registerReceiver(tag_, this);
}

ServiceWindow::~ServiceWindow() {
    engine_.unregisterReceiver(tag_);
}

void ServiceWindow::SetColour() {
    ApplyBaseColours(this);
}

void ServiceWindow::cbGet(qint32 address, qint16 busId) {
    Q_UNUSED(address);
    Q_UNUSED(busId);
}

void ServiceWindow::cbSet(qint32 address, qint16 busId, const QString& text, bool ok) {
    Q_UNUSED(address);
    Q_UNUSED(busId);
    Q_UNUSED(text);
    Q_UNUSED(ok);
}

}  // namespace kv
