#pragma once
// The main window's side of the engine, without widgets: connecting and
// disconnecting, identifying the module on the adapter, the live polling that
// notices a swapped module, and the timer that drives it all. The main window
// and the command-line tool both sit on top of it.

#include "engine/callback_receiver.h"
#include "engine/request_engine.h"
#include "model/register_map.h"
#include "serial/port_path.h"

#include <QObject>
#include <QTimer>

namespace kv {

constexpr int StartUpIntervalMs = 1;
constexpr int RunIntervalMs = 10;
constexpr int PollCycleEnd = 77;
constexpr int ReplugCheckMs = 500;

class ModuleConnection : public QObject, public CallbackReceiver {
    Q_OBJECT
public:
    explicit ModuleConnection(QObject* parent = nullptr);

    RequestEngine& engine() { return engine_; }

    // Connects or disconnects the engine; the port itself is opened by each exchange.
    bool OpenCom(bool connect, QString& error);
    bool busy() const { return busy_; }

    // The main window's timer tick: one engine step, then one polling step.
    void tick();
    void startTimer(int intervalMs);
    void stopTimer() { timer_.stop(); }
    // The tick interval once connected (the poll interval); a running timer takes it at once.
    void setRunInterval(int intervalMs);
    int runInterval() const { return runIntervalMs_; }
    bool timerActive() const { return timer_.isActive(); }

    // "No Def": suspends the live polling.
    void setPollingSuspended(bool on) { pollingSuspended_ = on; }
    bool pollingSuspended() const { return pollingSuspended_; }

    // When the adapter's device goes missing, wait for the same device to come
    // back and connect again by itself (the window program; a bench run ends instead).
    void setReconnectWhenReplugged(bool on) { reconnectWhenReplugged_ = on; }
    bool waitingForDevice() const { return replugWatch_.isActive(); }
    // Plain words on the last connection failure and what to do; empty when connected.
    QString advice() const { return advice_; }
    // From the start of identification until Run Mode, or until it stops.
    bool identifying() const { return identifying_; }

    // Identification, and the replies of the main window's own reads.
    void cbGet(qint32 address, qint16 busId) override;
    void cbSet(qint32 address, qint16 busId, const QString& text, bool ok) override;

signals:
    void connectionChanged(bool connected);  // the connection buttons follow it
    void startUpTick();                      // a tick while the program is still starting up
    void ticked();                           // a tick of the running program (status counter)
    void moduleTextChanged(const QString& model);
    void moduleControlsChanged();  // ModuleMap changed: the live panel rebuilds
    void runMode();                // identification finished
    void waitBox(bool show, const QString& text);
    void beep();
    void adviceChanged(const QString& advice);
    void identificationChanged(bool underway);

private:
    void identify();
    void onModuleType();
    void onCalibrationValue(qint32 address);
    void onRegisterUpdate(qint32 address);
    void requestNext(qint32 address);
    void failIdentification(const QString& text);
    void setIdentifying(bool underway);
    void poll();
    // The engine gave up or met a port fault.
    void onConnectionLost();
    void checkReplugged();
    void setAdvice(const QString& advice);

    RequestEngine engine_;
    QTimer timer_;
    bool busy_ = false;
    bool pollingSuspended_ = false;
    int runIntervalMs_ = RunIntervalMs;
    qint16 phase_ = PhaseModuleType;
    bool identifying_ = false;
    bool reconnectWhenReplugged_ = false;
    QTimer replugWatch_;
    int replugSightings_ = 0;
    // The port's device as last seen present, to know it again when it comes back.
    qint16 seenPort_ = 0;
    KvSerialPort::PortPresence seen_;
    QString advice_;
};

}  // namespace kv
