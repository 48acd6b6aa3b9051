#pragma once
// A simulated module on a private COM port, identified by the program, with a
// settings window's run (ModuleRun) to program and read it one tick at a time,
// the frames the module received, and the fields a read must give back.

#include "diag/diagnostics.h"
#include "drivers/module_run.h"
#include "engine/module_connection.h"
#include "model/linearisation.h"
#include "model/register_map.h"
#include "sim/simulator.h"

#include <QTemporaryDir>
#include <QtTest>

#include <initializer_list>
#include <memory>
#include <vector>

namespace drvbench {

constexpr int Port = 7;

// One request as the module received it.
struct Frame {
    char command;
    int busId;
    int address;
    bool operator==(const Frame& other) const {
        return command == other.command && busId == other.busId && address == other.address;
    }
};

// Address of a register by its member name in a map; -1 when the name is unknown.
inline int addressOf(const char* name, int map) {
    for (const kv::RegisterRow& row : kv::AllRegisters())
        if (qstrcmp(row.field.name(), name) == 0)
            return row.addressIn(map);
    return -1;
}

struct Bench {
    QTemporaryDir portDir;
    std::unique_ptr<kv::sim::Simulator> sim;
    kv::ModuleConnection connection;
    kv::ModuleRun run{connection, QStringLiteral("MCT00042")};
    bool finished = false;
    bool ok = false;
    QString result;

    Bench(int typeCode, int subType) : Bench(identity(typeCode, subType)) {}
    explicit Bench(const kv::sim::ModuleIdentity& module) {
        qputenv("KV700_PORT_DIR", portDir.path().toLocal8Bit());
        kv::sim::SimOptions options;
        options.module = module;
        sim = std::make_unique<kv::sim::Simulator>(options);
        QString error;
        if (!sim->start(error) || !sim->publishAsPort(Port, error))
            qWarning() << "simulator:" << error;
        connection.engine().setPort(Port);
        connection.OpenCom(true, error);
        QObject::connect(&run, &kv::ModuleRun::finished, [this](bool success, const QString& text) {
            finished = true;
            ok = success;
            result = text;
        });
    }

    template <typename Done>
    bool tickUntil(Done done, int ticks = 20000) {
        for (int i = 0; i < ticks && !done(); ++i)
            connection.tick();
        return done();
    }

    // Identified, and the live polling off so that only the runs talk to the module.
    bool ready() {
        if (!tickUntil([] { return kv::StatusText() == QLatin1String("Run Mode"); }))
            return false;
        connection.setPollingSuspended(true);
        return tickUntil([this] { return connection.engine().state() == kv::StateRun; });
    }

    // Runs to its end; false when it did not end. The frames it sent are in
    // `sent`, the positions among them of those the module left unanswered in `dropped`.
    bool finish(std::size_t from) {
        const bool ended = tickUntil([this] { return finished; });
        const std::vector<kv::sim::SimLogEntry> log = sim->log();
        sent.clear();
        dropped.clear();
        for (std::size_t i = from; i < log.size(); ++i) {
            if (log[i].kind != kv::sim::SimLogEntry::Request)
                continue;
            if (log[i].outcome == kv::sim::SimLogEntry::Dropped)
                dropped.push_back(sent.size());
            sent.push_back({log[i].command, log[i].busId, log[i].address});
        }
        return ended;
    }

    bool program(const kv::DriverDescriptor& driver, const kv::SettingsSet& settings) {
        finished = false;
        const std::size_t from = sim->log().size();
        QString error;
        if (!run.startProgramming(driver, settings, error)) {
            result = error;
            return false;
        }
        return finish(from) && ok;
    }

    bool read(const kv::DriverDescriptor& driver, const kv::SettingsSet& initial) {
        finished = false;
        const std::size_t from = sim->log().size();
        QString error;
        if (!run.startReading(driver, initial, error)) {
            result = error;
            return false;
        }
        return finish(from) && ok;
    }

    std::vector<Frame> sent;
    std::vector<std::size_t> dropped;

private:
    static kv::sim::ModuleIdentity identity(int typeCode, int subType) {
        kv::sim::ModuleIdentity module;
        module.typeCode = typeCode;
        module.subType = subType;
        return module;
    }
};

// Table 1 as a curve, so that a table read back from elsewhere shows.
inline void curveTable(kv::SettingsSet& s) {
    for (int i = 0; i <= kv::Table1LastUsed; ++i)
        s.Table1[i] = i * i;
    kv::TableChecksum(s.Table1.data(), kv::Table1LastUsed);
}

// A field of the settings record, compared as QCOMPARE compares its type.
struct Field {
    const char* name;
    qint32 kv::SettingsSet::*whole = nullptr;
    float kv::SettingsSet::*single = nullptr;
    QString kv::SettingsSet::*text = nullptr;
};
inline Field field(const char* name, qint32 kv::SettingsSet::*member) {
    return {name, member, nullptr, nullptr};
}
inline Field field(const char* name, float kv::SettingsSet::*member) {
    return {name, nullptr, member, nullptr};
}
inline Field field(const char* name, QString kv::SettingsSet::*member) {
    return {name, nullptr, nullptr, member};
}
#define DRV_FIELD(member) ::drvbench::field(#member, &::kv::SettingsSet::member)

// Compares the named fields of what was read with what was sent; a failure
// names the first field that differs.
inline bool sameFields(const kv::SettingsSet& got, const kv::SettingsSet& sent,
                       std::initializer_list<Field> fields) {
    for (const Field& f : fields) {
        const bool same =
            f.whole
                ? QTest::qCompare(got.*f.whole, sent.*f.whole, f.name, f.name, __FILE__, __LINE__)
            : f.single
                ? QTest::qCompare(got.*f.single, sent.*f.single, f.name, f.name, __FILE__, __LINE__)
                : QTest::qCompare(got.*f.text, sent.*f.text, f.name, f.name, __FILE__, __LINE__);
        if (!same)
            return false;
    }
    return true;
}

// Compares every field a driver programs and reads back, and table 1. A field a
// model lacks must stay as a new record has it on both sides.
inline bool sameRecord(const kv::SettingsSet& got, const kv::SettingsSet& sent) {
    return sameFields(got, sent,
                      {DRV_FIELD(BussIdenti),  DRV_FIELD(FileName),   DRV_FIELD(Inp1RngTyp),
                       DRV_FIELD(Inp1RngSet),  DRV_FIELD(Typ1InUnit), DRV_FIELD(Inp1MeUnit),
                       DRV_FIELD(Inp1Shape),   DRV_FIELD(Inp1mU_Zro), DRV_FIELD(Inp1mU_Ful),
                       DRV_FIELD(Inp1EngZro),  DRV_FIELD(Inp1EngFul), DRV_FIELD(Inp1EngUnt),
                       DRV_FIELD(Typ1Differ),  DRV_FIELD(Typ1InRes),  DRV_FIELD(Inp1Samples),
                       DRV_FIELD(Inp1BurnOut), DRV_FIELD(Inp1Respon), DRV_FIELD(RemoteCont),
                       DRV_FIELD(UserLmtEna),  DRV_FIELD(DirecrReve), DRV_FIELD(TrigLevel),
                       DRV_FIELD(TrigMode),    DRV_FIELD(AuxImA),     DRV_FIELD(AuxVmA),
                       DRV_FIELD(AuxIsI),      DRV_FIELD(Out1RngTyp), DRV_FIELD(Out1EngZro),
                       DRV_FIELD(Out1EngFul),  DRV_FIELD(Out1SigLmZ), DRV_FIELD(Out1SigLmF),
                       DRV_FIELD(Out2RngTyp),  DRV_FIELD(Out2EngZro), DRV_FIELD(Out2EngFul),
                       DRV_FIELD(Out2SigLmZ),  DRV_FIELD(Out2SigLmF)}) &&
           QTest::qVerify(got.Table1 == sent.Table1, "Table1", "", __FILE__, __LINE__);
}

}  // namespace drvbench
