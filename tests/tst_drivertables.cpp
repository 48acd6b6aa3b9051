// Self-checks of every driver's order tables: the registers they name, how the
// orders start and end, that each acknowledgement leads to exactly one row,
// and that multi-part transfers are complete; and how windows find their drivers.
#include "drivers/driver_list.h"
#include "drivers/kv7146v1_driver.h"
#include "drivers/kv7146v2_driver.h"
#include "drivers/kv718_driver.h"
#include "drivers/kv760_driver.h"
#include "drivers/step_runner.h"
#include "model/register_map.h"

#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cstring>

using namespace kv;

namespace {

struct Order {
    const DriverDescriptor* driver;
    const char* which;
    StepTable rows;
    RegField last;
};

QList<Order> allOrders() {
    QList<Order> orders;
    for (const DriverDescriptor* driver : AllDrivers()) {
        orders.append({driver, "programming", driver->programOrder, driver->lastProgrammed});
        orders.append({driver, "reading", driver->readOrder, driver->lastRead});
    }
    return orders;
}

QByteArray where(const Order& order, int row = -1) {
    QByteArray text = QByteArray(order.driver->module) + ' ' + order.which;
    if (row >= 0)
        text += " row " + QByteArray::number(row + 1);
    return text;
}

bool isRegisterOf(const RegField& reg, int family) {
    const RegMap map = RegMapFor(family);
    const int address = reg.address(map);
    return reg.isSet() && address >= 0 && FindRegister(map, address) != nullptr;
}

bool acknowledgedBy(const StepTable& rows, const RegField& reg, AckKind kind) {
    for (const StepRow& row : rows)
        if (row.ack.reg.isSameAs(reg) && row.ack.kind == kind)
            return true;
    return false;
}

AckKind ackKindFor(RequestKind kind) {
    switch (kind) {
    case RequestKind::FirstFileName:
        return AckKind::FileNameParts;
    case RequestKind::FirstTable:
        return AckKind::TableParts;
    default:
        return AckKind::Register;
    }
}

}  // namespace

class TestDriverTables : public QObject {
    Q_OBJECT
private slots:
    void ordersAreWellFormed();
    void driverListIsConsistent();
    void windowPicksItsDriverByMap();
};

void TestDriverTables::ordersAreWellFormed() {
    for (const Order& order : allOrders()) {
        const int family = order.driver->family;
        const RegMap map = RegMapFor(family);
        const bool reading = std::strcmp(order.which, "reading") == 0;
        QVERIFY2(order.rows.count > 0, where(order));
        QVERIFY2(isRegisterOf(order.last, family), where(order) + " last register");
        // The run handles the last register itself: exactly one row, the last, asks
        // for it and none acknowledges it.
        QVERIFY2((order.rows.end() - 1)->next.reg.isSameAs(order.last),
                 where(order) + " does not end on its last register");
        int lastRequests = 0;
        for (const StepRow* row = order.rows.begin(); row != order.rows.end(); ++row) {
            const int i = int(row - order.rows.begin());
            const QByteArray at = where(order, i);
            const NextRequest& next = row->next;
            QVERIFY2(isRegisterOf(row->ack.reg, family), at + " acknowledged");
            QVERIFY2(isRegisterOf(next.reg, family), at + " requested");
            if (next.value.kind == ValueSource::Computed)
                QVERIFY2(isRegisterOf(next.value.computed, family), at + " value");
            QVERIFY2(row->ack.reg.isSameAs(KV_REG(Mod_Type)) == (i == 0), at + " module type");
            QVERIFY2(!row->ack.reg.isSameAs(order.last), at + " acknowledges the last register");

            // Every request leads to a row, and every row is reached by a request.
            if (next.reg.isSameAs(order.last))
                ++lastRequests;
            else
                QVERIFY2(acknowledgedBy(order.rows, next.reg, ackKindFor(next.kind)),
                         at + " asks for " + next.reg.name() +
                             ", which no row of the right kind acknowledges");
            bool requested = i == 0;
            for (const StepRow& other : order.rows)
                requested = requested || (other.next.reg.isSameAs(row->ack.reg) &&
                                          ackKindFor(other.next.kind) == row->ack.kind);
            QVERIFY2(requested,
                     at + " acknowledges " + row->ack.reg.name() + ", which no row asks for");

            // Rows that acknowledge the same register are tried in order: every one
            // but the last needs a condition, or the later ones are never taken. Two
            // registers of one order must not share an address in the family's map.
            for (const StepRow* later = row + 1; later != order.rows.end(); ++later) {
                if (later->ack.reg.isSameAs(row->ack.reg))
                    QVERIFY2(row->ack.when != nullptr,
                             at + " hides row " + QByteArray::number(int(later - row) + i + 1));
                else
                    QVERIFY2(row->ack.reg.address(map) != later->ack.reg.address(map),
                             at + " shares its address");
            }

            // Values match the register's width; a read writes nothing.
            const bool writes =
                next.kind == RequestKind::Write || next.kind == RequestKind::WriteData;
            QVERIFY2((next.value.kind != ValueSource::None) == writes, at + " value");
            QVERIFY2(!(reading && writes), at + " writes during a read");
            if (writes) {
                const bool singleValue =
                    next.value.kind == ValueSource::SettingSingle ||
                    (next.value.kind == ValueSource::Computed && next.value.computed.isSingle());
                QVERIFY2(singleValue == next.reg.isSingle(),
                         at + " writes " + next.reg.name() + " with the wrong width");
            }

            // The file name and the tables go only through their multi-part transfers.
            const bool fileName = next.reg.isSameAs(KV_REG(File_Name));
            const bool table =
                next.reg.isSameAs(KV_REG(Table1)) || next.reg.isSameAs(KV_REG(TableC));
            QVERIFY2(fileName == (next.kind == RequestKind::FirstFileName), at + " file name");
            QVERIFY2(table == (next.kind == RequestKind::FirstTable), at + " table");
        }
        QVERIFY2(lastRequests == 1, where(order) + " requests its last register " +
                                        QByteArray::number(lastRequests) + " times");
    }
    // The file name goes in five parts of four characters from bus ID 16 by 4.
    QCOMPARE((FileNameIds.last - FileNameIds.first) / FileNameIds.step + 1, FileNameLength / 4);
}

void TestDriverTables::driverListIsConsistent() {
    QSet<QByteArray> dispatchers;
    for (const DriverDescriptor* driver : AllDrivers()) {
        QVERIFY2(!dispatchers.contains(driver->dispatcher), driver->dispatcher);
        dispatchers.insert(driver->dispatcher);
        QCOMPARE(DriverForMap(driver->family), driver);
        // A window that serves several drivers picks one by map and must say
        // what it does with a map that none of them serves.
        int sameWindow = 0;
        for (const DriverDescriptor* other : AllDrivers())
            if (std::strcmp(other->run.window, driver->run.window) == 0)
                ++sameWindow;
        if (sameWindow > 1) {
            QVERIFY2(*driver->run.unknownMapProgram && *driver->run.unknownMapRead &&
                         *driver->run.unknownMapWarning,
                     driver->module);
        }
        QCOMPARE(WindowDriverForMap(*driver, driver->family), driver);
    }
    QCOMPARE(DriverForMap(NoModuleMap), nullptr);
    QCOMPARE(DriverForMap(UnknownModuleMap), nullptr);
}

void TestDriverTables::windowPicksItsDriverByMap() {
    // The KV718 "-10"/"-20" share the second-version KV714 map and so its driver.
    QCOMPARE(WindowDriverForMap(Kv716v1Driver(), 1), &Kv714v1Driver());
    QCOMPARE(WindowDriverForMap(Kv714v1Driver(), 2), &Kv716v1Driver());
    QCOMPARE(WindowDriverForMap(Kv716v2Driver(), 4), &Kv714v2Driver());
    QCOMPARE(WindowDriverForMap(Kv714v2Driver(), 5), &Kv716v2Driver());
    // A window with several drivers has none for a foreign map; one with a
    // single driver keeps it, and its model check names the wrong module.
    QCOMPARE(WindowDriverForMap(Kv714v1Driver(), 4), nullptr);
    QCOMPARE(WindowDriverForMap(Kv714v2Driver(), 2), nullptr);
    QCOMPARE(WindowDriverForMap(Kv760Driver(), 3), &Kv760Driver());
}

QTEST_GUILESS_MAIN(TestDriverTables)
#include "tst_drivertables.moc"
