#pragma once
// The minor zero/span trim of a KV720: the module corrects its own zero (or
// full-scale) calibration at the input it measures now. The trim writes the
// trim code to Minor_Cal, reads the module's verdict back, then the registers
// the correction changed, and asks the settings window that opened it to
// refresh. Every end releases the engine and re-enables the buttons.

#include "engine/callback_receiver.h"

#include <QObject>
#include <QString>

namespace kv {

class ModuleConnection;

enum TrimButton { TrimZeroButton = 0, TrimSpanButton = 1 };
constexpr qint32 TrimZeroCode = 10;
constexpr qint32 TrimSpanCode = 100;
constexpr qint32 TrimVerdictDone = 0;
constexpr qint32 TrimVerdictOutOfRange = 200;

class MinorTrim : public QObject, public CallbackReceiver {
    Q_OBJECT
public:
    // Takes callbacks under a fresh "FT" tag; `caller` is the tag of the
    // settings window to refresh once a trim has been done.
    MinorTrim(ModuleConnection& connection, const QString& caller, QObject* parent = nullptr);
    ~MinorTrim() override;

    QString tag() const { return tag_; }
    QString caller() const { return caller_; }
    bool active() const { return active_; }

    // The zero (0) or full-scale (1) button. False when no trim started: the
    // engine held by another window ("Try again later !!" as the message), or
    // not reserved within its wait ("Please try again !!" on the status line).
    bool start(int button);

    void cbGet(qint32 address, qint16 busId) override;
    void cbSet(qint32 address, qint16 busId, const QString& text, bool ok) override;

signals:
    // Busy indication, hourglass and disabled buttons while a trim runs.
    void busyChanged(bool busy, const QString& operation);
    // The window's message line.
    void message(const QString& text);
    // The trim is done and read back: the settings window `caller` refreshes.
    void checkMinorTrim(const QString& caller);
    void finished(bool ok);

private:
    void readNext(qint32 address);
    void end(bool ok, const QString& text);
    void checkConnection();

    ModuleConnection& connection_;
    QString tag_;
    QString caller_;
    bool active_ = false;
    qint32 code_ = 0;
    int readBack_ = -1;  // index of the register being read back; -1 while the verdict is awaited
};

}  // namespace kv
