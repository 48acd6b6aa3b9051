#pragma once
// What every fuzz target shares: the entry point libFuzzer calls (the replay
// program calls it for each file of a corpus), a property check that stops
// the run with the reason, and a diagnostic sink that keeps the log quiet.

#include "diag/diagnostics.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline void check(bool holds, const char* property, const QString& detail = {}) {
    if (holds)
        return;
    std::fprintf(stderr, "property violated: %s\n%s\n", property, qPrintable(detail));
    std::abort();
}

class QuietSink : public kv::DiagnosticSink {
public:
    QuietSink() { kv::SetDiagnosticSink(this); }
    void debugMessage(int, const QString&, const QString&, const QByteArray&,
                      const QString&) override {}
    void addMessage(const QString&) override {}
};

}  // namespace fuzz
