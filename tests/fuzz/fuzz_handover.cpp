// The message a second start of the program sends to the first. A path taken
// from it holds no control character and is exactly what the sender encoded.
#include "tests/fuzz/fuzz_check.h"
#include "ui/app/open_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray message(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = kv::PathFromMessage(message);
    if (path.isEmpty())
        return 0;
    for (const QChar c : path)
        fuzz::check(c.unicode() >= 0x20 && c.unicode() != 0x7F, "no control characters", path);
    fuzz::check(path.toUtf8() == message, "the path is the message as sent", path);
    return 0;
}
