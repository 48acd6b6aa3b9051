/*
 * Routes diagnostic lines to Qt logging categories and to at most one installed sink, held in a
 * file-level pointer; the last status text and the debug flag are also kept as file state.
 * DebugMessage logs a line, forwards it to the sink, and for DiagGeneral also rewrites the status
 * line. Tracing lets busy callers skip building lines that no category or sink would keep.
 */
#include "diag/diagnostics.h"

// Each category defaults to warnings, so these debug lines appear only when Qt logging rules
// enable them.
Q_LOGGING_CATEGORY(lcSerial, "kv700.serial", QtWarningMsg)
Q_LOGGING_CATEGORY(lcEngine, "kv700.engine", QtWarningMsg)
Q_LOGGING_CATEGORY(lcModel, "kv700.model", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFiles, "kv700.files", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDrivers, "kv700.drivers", QtWarningMsg)

namespace kv {

namespace {
DiagnosticSink* installedSink = nullptr;
bool debugFlag = false;
QString statusText;

// Only serial-step lines use the serial category; send, receive and general lines all go to the
// engine category.
const QLoggingCategory& categoryOf(int level) {
    return level == DiagSerialStep ? lcSerial() : lcEngine();
}
}  // namespace

DiagnosticSink* SetDiagnosticSink(DiagnosticSink* sink) {
    DiagnosticSink* previous = installedSink;
    installedSink = sink;
    return previous;
}

void DebugMessage(int level, const QString& tag, const QString& text, const QByteArray& data,
                  const QString& kind) {
    qCDebug(categoryOf(level)).noquote() << level << tag << kind << text << StrToHex(data);
    if (installedSink)
        installedSink->debugMessage(level, tag, text, data, kind);
    if (level == DiagGeneral)
        ShowStatus(tag + QLatin1Char(':') + text + StrToHex(data));
}

bool Tracing(int level) {
    // DiagGeneral always counts as traced because it feeds the status line, even with no sink
    // installed and logging off.
    return level == DiagGeneral || categoryOf(level).isDebugEnabled() ||
           (installedSink && installedSink->recording(level));
}

QString StrToHex(const QByteArray& text) {
    QString hex;
    // Casting to quint8 keeps bytes of 0x80 and above from sign-extending: char -1 becomes " FF"
    // rather than a long negative number.
    for (char c : text)
        hex += QStringLiteral(" %1").arg(quint8(c), 2, 16, QLatin1Char('0')).toUpper();
    return hex;
}

QString LogLine(int level, const QString& tag, const QString& text, const QByteArray& data,
                const QString& kind) {
    // Serial-step lines join tag and kind with no colon, e.g. tag "A", kind "?" gives "A?text"
    // rather than "A:?text".
    const QString separator = level == DiagSerialStep ? QString() : QStringLiteral(":");
    return tag + separator + kind + text + StrToHex(data);
}

void AddMessage(const QString& text) {
    qCDebug(lcEngine).noquote() << text;
    if (installedSink)
        installedSink->addMessage(text);
}

void ShowStatus(const QString& text) {
    qCDebug(lcEngine).noquote() << "status:" << text;
    statusText = text;
    if (installedSink)
        installedSink->showStatus(text);
}

void FailGeneral(const QString& procedure, const QString& tag, const QString& description) {
    // The tag is ignored; only the procedure and description reach the status line.
    Q_UNUSED(tag);
    ShowStatus(procedure + QStringLiteral(": ") + description);
}

QString StatusText() {
    return statusText;
}

bool DebugFlag() {
    return debugFlag;
}
void SetDebugFlag(bool on) {
    debugFlag = on;
}

}  // namespace kv
