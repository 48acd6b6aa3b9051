// The number parser on arbitrary text. A number it accepts must be the value
// the C library reads from the same characters (a value too small for the
// type may become zero), and a number-shaped text it refuses must be beyond
// the type's range; a 32-bit value's general text must read back unchanged.
#include "model/entry_check.h"
#include "model/entry_number.h"
#include "tests/fuzz/fuzz_check.h"

#include <cfloat>
#include <cmath>

namespace {

template <typename T>
void compareWithCLibrary(const QString& text, T (*cParse)(const char*, char**), T smallest) {
    T value = 0;
    const bool accepted = kv::ParseDecimal(text, value);
    if (!kv::IsDecimalText(text)) {
        fuzz::check(!accepted, "only number-shaped texts are numbers", text);
        return;
    }
    const QByteArray chars = text.trimmed().toLatin1();
    const T reference = cParse(chars.constData(), nullptr);
    if (!accepted) {
        fuzz::check(std::isinf(reference), "a refused number is out of range", text);
        return;
    }
    fuzz::check(std::isfinite(value), "an accepted number is finite", text);
    const bool same = value == reference && std::signbit(value) == std::signbit(reference);
    const bool underflow = value == 0 && std::fabs(reference) < smallest &&
                           std::signbit(value) == std::signbit(reference);
    fuzz::check(same || underflow, "an accepted number has the C library's value",
                text + QStringLiteral(" read as ") + QString::number(double(value), 'g', 17) +
                    QStringLiteral(", not ") + QString::number(double(reference), 'g', 17));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    compareWithCLibrary<double>(text, std::strtod, DBL_MIN);
    compareWithCLibrary<float>(text, std::strtof, FLT_MIN);

    float single = 0;
    if (kv::ParseDecimal(text, single)) {
        float again = 0;
        const QString general = kv::GeneralText(single);
        fuzz::check(kv::ParseDecimal(general, again) && again == single &&
                        std::signbit(again) == std::signbit(single),
                    "a 32-bit value's general text reads back", general);
    }
    double number = 0;
    QString message;
    if (kv::ParseDecimal(text, number)) {
        fuzz::check(kv::CheckNumeric(text, message), "a number passes the entry check", text);
        qint32 rounded = 0;
        if (kv::RoundToLong(number, rounded))
            fuzz::check(std::fabs(rounded - number) <= 0.5, "rounding moves by half at most");
    }
    return 0;
}
