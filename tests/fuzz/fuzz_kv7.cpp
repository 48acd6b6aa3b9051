// The settings-file reader on arbitrary bytes. Whatever it accepts must save,
// and the saved bytes must load again into the same record: saving that
// record gives the very same bytes.
#include "files/kv7_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

QString firstDifference(const QByteArray& a, const QByteArray& b) {
    const QList<QByteArray> left = a.split('\n');
    const QList<QByteArray> right = b.split('\n');
    for (qsizetype i = 0; i < qMin(left.size(), right.size()); ++i)
        if (left[i] != right[i])
            return QString::fromUtf8(left[i] + "\n" + right[i]);
    return QStringLiteral("the files differ in length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::QuietSink quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    kv::SettingsSet loaded;
    qint32 type = 0;
    QString reason;
    if (!kv::ReadKv7(bytes, type, loaded, reason) || type == 0)
        return 0;
    QByteArray saved;
    fuzz::check(kv::WriteKv7(loaded, saved, reason), "an accepted file saves", reason);

    kv::SettingsSet reloaded;
    qint32 reloadedType = 0;
    fuzz::check(kv::ReadKv7(saved, reloadedType, reloaded, reason), "a saved file loads", reason);
    fuzz::check(reloadedType == type, "the reload has the same type code");
    QByteArray savedAgain;
    fuzz::check(kv::WriteKv7(reloaded, savedAgain, reason), "a reloaded file saves", reason);
    fuzz::check(savedAgain == saved, "the reload is the same record",
                firstDifference(saved, savedAgain));
    return 0;
}
