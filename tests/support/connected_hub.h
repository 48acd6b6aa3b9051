#pragma once
// A main window connected to a simulated module, the settings windows read
// into it and the modal windows they open, as the GUI suites drive them.

#include "ui/editors/settings_editor.h"
#include "ui/hub/hub.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace kv::test {

constexpr int ModuleRunMs = 60000;

// Starts `h` on the module published on `port` instead of the stored port; true once identified.
inline bool ConnectToModule(hub& h, qint16 port, qint16 connector) {
    h.show();
    h.Load(QString());
    h.overrideConnection(port, connector, QStringLiteral("Test"));
    QSignalSpy identified(&h.connection(), &ModuleConnection::runMode);
    return identified.wait(ModuleRunMs);
}

inline bool WaitForMessage(SettingsEditor& editor, const QString& part) {
    return QTest::qWaitFor([&] { return editor.message().contains(part); }, ModuleRunMs);
}

// Reads the module through the tool bar into a new tab; nullptr unless the read ended there.
inline SettingsEditor* ReadIntoNewTab(hub& h) {
    SettingsEditor* before = h.activeEditor();
    h.findChild<QAction*>(QStringLiteral("cmdProcess1"))->trigger();
    SettingsEditor* editor = h.activeEditor();
    const bool read =
        editor && editor != before && WaitForMessage(*editor, QStringLiteral("Settings Read.."));
    return read ? editor : nullptr;
}

// Acts once on the next modal window of type T, found the way a user would see
// it (a click may first wait for the engine); `act` must close it.
template <typename T>
void OnNextModal(std::function<void(T*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(window);
        }
    });
    poll->start();
}

}  // namespace kv::test
