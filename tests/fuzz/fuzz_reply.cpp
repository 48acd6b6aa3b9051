// The reply scanner on an arbitrary byte stream, fed in arbitrary pieces of
// at most 16 bytes as the port's reads deliver them. It must find exactly the
// first frame of the stream that answers the request, as soon as that frame
// is complete, and never hold a whole frame's worth of unscanned bytes.
//
// Input: command bit, bus ID, address, a seed for the piece sizes, then the stream.
#include "model/codec.h"
#include "serial/frame.h"
#include "tests/fuzz/fuzz_check.h"

using namespace kv::KvSerialPort;

namespace {

// Where the first reply to `sent` starts in `stream`, read as one piece; -1 for none.
qsizetype firstReply(const QByteArray& stream, const QByteArray& sent) {
    for (qsizetype p = 0; p + FrameLength <= stream.size(); ++p) {
        const QByteArray frame = stream.mid(p, FrameLength);
        if (frame.left(4) == sent.left(4) && frame[13] == ETX &&
            kv::FrameChecksum(frame.mid(1, 13)) == frame.right(2))
            return p;
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::QuietSink quiet;
    if (size < 4)
        return 0;
    const QByteArray sent =
        BuildFrame(ReadMessage(qint16(data[1]), data[2]).replace(0, 1, data[0] & 1 ? "W" : "R"));
    quint32 seed = data[3];
    const QByteArray stream(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    const qsizetype expected = firstReply(stream, sent);

    QByteArray accumulator;
    QByteArray reply;
    qsizetype read = 0;
    qsizetype lastRead = 0;  // where the latest piece began
    while (read < stream.size()) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype piece = qMin<qsizetype>(1 + (seed >> 16) % 16, stream.size() - read);
        accumulator += stream.mid(read, piece);
        lastRead = read;
        read += piece;
        if (ScanReply(accumulator, sent, reply, true))
            break;
        fuzz::check(accumulator.size() < FrameLength, "an unfinished candidate is kept only",
                    QString::number(accumulator.size()));
    }
    const bool found = !reply.isEmpty();
    fuzz::check(found == (expected >= 0), "the reply is found when the stream holds one");
    if (found) {
        fuzz::check(reply == stream.mid(expected + 1, MessageLength), "the first reply is taken");
        fuzz::check(lastRead < expected + FrameLength && expected + FrameLength <= read,
                    "the reply is taken with the read that completes it");
    }
    return 0;
}
