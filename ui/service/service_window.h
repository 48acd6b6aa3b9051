#pragma once
// A service window of the debug panel: a window of its own beside the main
// window, called back by the engine under its fixed tag while it is open.

#include "engine/callback_receiver.h"
#include "ui/common/themed_window.h"

#include <QWidget>

namespace kv {

class RequestEngine;

class ServiceWindow : public QWidget, public ThemedWindow, public CallbackReceiver {
    Q_OBJECT
public:
    ServiceWindow(RequestEngine& engine, const QString& tag, QWidget* owner);
    ~ServiceWindow() override;

    QString tag() const { return tag_; }
    void SetColour() override;

    void cbGet(qint32 address, qint16 busId) override;
    void cbSet(qint32 address, qint16 busId, const QString& text, bool ok) override;

protected:
    RequestEngine& engine_;

private:
    QString tag_;
};

}  // namespace kv
