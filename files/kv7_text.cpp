/*
 * Decodes settings-file bytes as UTF-8, or byte for byte as Latin-1 when they are not valid UTF-8,
 * and checks whether a text can be written back into such a file, reporting only the first problem
 * found.
 */
#include "files/kv7_text.h"

#include <QStringDecoder>

namespace kv {

namespace {

// A high surrogate followed by a low one is one character and both are stepped over; any other
// surrogate, such as a lone low one or a high one at the end, fails.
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
    // hasError covers the whole body, so one bad sequence sends every byte through fromLatin1
    // instead.
    return utf8.hasError() ? QString::fromLatin1(body) : text;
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
