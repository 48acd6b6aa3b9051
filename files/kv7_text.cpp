#include "files/kv7_text.h"

#include <QStringDecoder>

namespace kv {

namespace {

// Code page 1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned
// bytes there keep their Latin-1 meaning, as Windows itself decodes them.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromCp1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        text[i] = c >= 0x80 && c < 0xA0 ? QChar(cp1252High[c - 0x80]) : QChar(c);
    }
    return text;
}

bool wholeCharacters(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

}  // namespace

QString DecodeKv7(const QByteArray& bytes) {
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                    QStringConverter::Flag::ConvertInitialBom);
    const QString text = utf8.decode(body);
    return utf8.hasError() ? fromCp1252(body) : text;
}

bool Kv7TextStorable(const char* key, const QString& text, QString& problem) {
    QString what;
    if (text.contains(u'"'))
        what = QStringLiteral("a double quote");
    else if (text.contains(u'\r') || text.contains(u'\n'))
        what = QStringLiteral("a line break");
    else if (!wholeCharacters(text))
        what = QStringLiteral("half of a character");
    else if (text.size() > Kv7MaxTextLength)
        what = QStringLiteral("more than %1 characters").arg(Kv7MaxTextLength);
    else
        return true;
    problem = QLatin1String(key) + QStringLiteral(" contains ") + what +
              QStringLiteral(", which a settings file cannot hold");
    return false;
}

}  // namespace kv
