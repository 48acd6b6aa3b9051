/*
 * Runs the KV720 minor trim as a chain of engine callbacks under one tag. start reserves the
 * engine and issues a delayed write of the trim code to Minor_Cal. cbSet first judges the verdict
 * and then walks ReadBackOrder through readNext, one register per callback, checking that each
 * reply is for the address it expects. readBack_ tells the verdict stage (-1) from the read-back
 * stage. Every outcome goes through end, and checkConnection also ends a running trim when the
 * port closes or the module is being identified again.
 */
#include "calibration/minor_trim.h"

#include "diag/diagnostics.h"
#include "engine/module_connection.h"
#include "engine/request_engine.h"
#include "model/codec.h"
#include "model/register_map.h"

namespace kv {

namespace {

constexpr qint16 TrimBusId = 16;

// What a done trim changed, read back in this order.
const RegField ReadBackOrder[] = {
    RegField("Orig_OS_PWM", &RegMap::Orig_OS_PWM), RegField("Usr_In1_Z", &RegMap::Usr_In1_Z),
    RegField("Orig_FlagA", &RegMap::Orig_FlagA),   RegField("Flag_A", &RegMap::Flag_A),
    RegField("Gain_Factor", &RegMap::Gain_Factor),
};
constexpr int ReadBackCount = int(std::size(ReadBackOrder));

}  // namespace

MinorTrim::MinorTrim(ModuleConnection& connection, const QString& caller, QObject* parent)
    : QObject(parent), connection_(connection), tag_(NextTag(false)), caller_(caller) {
    // Callbacks for this tag reach this object until the destructor unregisters it.
    connection_.engine().registerReceiver(tag_, this);
    connect(&connection_, &ModuleConnection::moduleControlsChanged, this,
            &MinorTrim::checkConnection);
}

MinorTrim::~MinorTrim() {
    // A trim destroyed mid-run would otherwise leave the engine reserved.
    if (active_)
        connection_.engine().setReserved(false);
    connection_.engine().unregisterReceiver(tag_);
}

bool MinorTrim::start(int button) {
    // A second start while a trim runs is refused, as is any button other than 0 or 1.
    if (active_ || (button != TrimZeroButton && button != TrimSpanButton))
        return false;
    RequestEngine& engine = connection_.engine();
    // A negative Minor_Cal address is taken to mean no KV720 is connected.
    if (RegAdd.Minor_Cal < 0) {
        emit message(QStringLiteral("Minor trim needs a connected KV720"));
        return false;
    }
    // Another window already holds the reservation: its message goes to this window. A reservation
    // that fails within its wait is reported on the status line instead.
    if (engine.reserved()) {
        emit message(QStringLiteral("Try again later !!"));
        return false;
    }
    if (!engine.ReserveSomeTime()) {
        ShowStatus(QStringLiteral("Please try again !!"));
        return false;
    }
    code_ = button == TrimZeroButton ? TrimZeroCode : TrimSpanCode;
    active_ = true;
    readBack_ = -1;
    emit busyChanged(true, button == TrimZeroButton ? QStringLiteral("Trim Zero")
                                                    : QStringLiteral("Trim Span"));
    QString error;
    // If the write cannot be issued, the trim ends at once. start still returns true, since
    // busyChanged(true) has already been emitted and end has undone it.
    if (!engine.W_DelayCB(RegAdd.Minor_Cal, code_, ValueLong, tag_, CallbackSet, error))
        end(false, error);
    return true;
}

// Reads are issued with CallbackSet, so all replies arrive through cbSet; nothing comes here.
void MinorTrim::cbGet(qint32, qint16) {}

void MinorTrim::cbSet(qint32 address, qint16, const QString& text, bool ok) {
    // Callbacks that arrive after end are ignored.
    if (!active_)
        return;
    if (!ok) {
        end(false, text);
        return;
    }
    if (readBack_ < 0) {
        if (address != RegAdd.Minor_Cal) {
            end(false, QString());
        } else if (RegVal.Minor_Cal == TrimVerdictDone) {
            readNext(0);
        } else if (RegVal.Minor_Cal == TrimVerdictOutOfRange) {
            end(false, QStringLiteral("Out of minor trim range"));
        } else {
            end(false, QStringLiteral("?? Try again ! ") + QString::number(RegVal.Minor_Cal));
        }
        return;
    }
    // The last read is index 4 (Gain_Factor), since 4 + 1 equals the count of 5. Only then is the
    // trim reported done.
    if (address != ReadBackOrder[readBack_].address(RegAdd)) {
        end(false, QString());
    } else if (readBack_ + 1 < ReadBackCount) {
        readNext(readBack_ + 1);
    } else {
        emit message(code_ == TrimZeroCode ? QStringLiteral("Zero has been trimed")
                                           : QStringLiteral("Span has been trimed"));
        // The caller window is asked to refresh before end emits finished(true).
        emit checkMinorTrim(caller_);
        end(true, QString());
    }
}

void MinorTrim::readNext(qint32 index) {
    readBack_ = index;
    QString error;
    if (!connection_.engine().R_CB(ReadBackOrder[index].address(RegAdd), TrimBusId, tag_,
                                   CallbackSet, error))
        end(false, error);
}

void MinorTrim::end(bool ok, const QString& text) {
    // active_ is cleared first, so later callbacks are dropped; the reservation is released on
    // every path.
    active_ = false;
    connection_.engine().setReserved(false);
    if (!ok && !text.isEmpty())
        emit message(text);
    emit busyChanged(false, QString());
    emit finished(ok);
}

void MinorTrim::checkConnection() {
    if (!active_)
        return;
    const RequestEngine& engine = connection_.engine();
    // The opening and module-type states mean the module is being identified again, so the trim's
    // target may have changed.
    if (!engine.connected() || engine.state() == StateClosed)
        end(false, QStringLiteral("COM closed"));
    else if (engine.state() == StateOpening || engine.state() == StateModuleType)
        end(false, QStringLiteral("Module changed"));
}

}  // namespace kv
