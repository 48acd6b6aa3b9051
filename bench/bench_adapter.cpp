// How long an adapter's output takes to settle, as its self-test measures it,
// for a sound adapter, a silent one, one that never settles and one that
// answers without a reply. The test passes 40 to 200 ms; a loaded machine
// stretches the figures, which is why they are printed here and not asserted.
#include "serial/adapter_test.h"
#include "tests/support/pty_peer.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace kv::KvSerialPort;

namespace {
constexpr int Rounds = 5;

struct Scenario {
    const char* name;
    int blocks;  // 16-byte blocks of output, 8 ms apart, after the request
    bool reply;  // a valid reply comes first
    const char* expected;
};
}  // namespace

int main() {
    const Scenario scenarios[] = {
        {"sound adapter, about 100 ms of output", 12, true, "PASS"},
        {"silent adapter", 0, false, "FAIL decay < 40mS"},
        {"output that never settles, about 320 ms", 40, true, "FAIL decay > 200mS"},
        {"output without a reply", 12, false, "FAIL Reply not found"},
    };
    for (const Scenario& scenario : scenarios) {
        PtyPeer peer;
        if (!peer.isReady()) {
            std::fprintf(stderr, "no pseudo-terminal available\n");
            return 1;
        }
        peer.setResponder([scenario](const QByteArray& frame) {
            std::vector<PeerChunk> chunks;
            if (scenario.reply)
                chunks.push_back({0, PtyPeer::replyTo(frame, "00000004")});
            for (int i = 0; i < scenario.blocks; ++i)
                chunks.push_back({8, QByteArray(16, 'd')});
            return chunks;
        });
        std::printf("%s (expected: %s)\n", scenario.name, scenario.expected);
        for (int round = 0; round < Rounds; ++round) {
            QElapsedTimer clock;
            clock.start();
            const AdapterTestOutcome outcome = TestAdapter(peer.port(), AdapterTestMessage());
            std::printf("  %-36s whole test %lld ms\n", qPrintable(outcome.report),
                        static_cast<long long>(clock.elapsed()));
        }
    }
    return 0;
}
