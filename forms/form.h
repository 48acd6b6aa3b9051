#pragma once
// A settings window's fields as plain data: what the user typed and chose,
// what each field is, and how a window shows it for the present choices. The
// family rules (forms/form_rules.h) work on these records only, so the checks
// a window runs before it writes are the same without a screen.

#include "model/entry_check.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv {

enum class FieldKind {
    Text,    // a text box
    List,    // a list of items, one of them selected
    Choice,  // a pair of option buttons
};

// What a text field must hold before the window writes.
enum class TextRule {
    Free,          // any text (the file name)
    Numeric,       // a number with "." as its decimal point
    Unit1To4,      // 1 to 4 characters
    UnitAtLeast1,  // at least one character
};

struct FieldDefinition {
    QString key;  // names the field in the record and its control
    FieldKind kind = FieldKind::Text;
    QString group;    // caption of the group the field is shown in
    QString caption;  // the label, also the name the messages give the field
    TextRule rule = TextRule::Numeric;
    QStringList items;  // a choice's two option captions; a list's fixed items
    QString prefix;     // put before the field's messages (" must be numeric", ...)
};

inline FieldDefinition TextField(const QString& key, const QString& group, const QString& caption,
                                 TextRule rule = TextRule::Numeric, const QString& prefix = {}) {
    return {key, FieldKind::Text, group, caption, rule, {}, prefix};
}
inline FieldDefinition ListField(const QString& key, const QString& group, const QString& caption,
                                 const QStringList& items = {}, const QString& prefix = {}) {
    return {key, FieldKind::List, group, caption, TextRule::Free, items, prefix};
}
// options: the captions of the buttons for 0 and 1.
inline FieldDefinition ChoiceField(const QString& key, const QString& group, const QString& caption,
                                   const QStringList& options) {
    return {key, FieldKind::Choice, group, caption, TextRule::Free, options, {}};
}

// A button that copies a pair of fields into another pair (the output range
// into the signal limits), shown at the foot of the target fields' group.
struct FieldCopy {
    QString group;
    QString caption;
    QString fromZero, fromFull;
    QString toZero, toFull;
};

// The values of a window's controls: texts as typed, and the selected index of
// each list and choice (-1 when nothing is selected).
struct FormValues {
    QMap<QString, QString> texts;
    QMap<QString, int> choices;

    QString text(const QString& key) const { return texts.value(key); }
    int choice(const QString& key) const { return choices.value(key, -1); }
};

// How one field shows for the present choices.
struct FieldView {
    bool visible = true;
    QString caption;    // empty: the field's own caption
    QStringList items;  // a list's items when they depend on the choices
};
using FormView = QMap<QString, FieldView>;

// The outcome of the checks before a write: the message of the first failed
// check, and the colours the checks gave the field labels.
struct FormCheck {
    QString message;
    QMap<QString, LabelColour> marks;

    void mark(const QString& key, LabelColour colour) { marks[key] = colour; }
    bool fail(const QString& key, const QString& text) {
        mark(key, LabelColour::Error);
        message = text;
        return false;
    }
};

}  // namespace kv
