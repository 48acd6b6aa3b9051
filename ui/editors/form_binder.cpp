/*
 * Builds a settings window's controls from field definitions and binds them to a FormValues
 * record. The constructor spreads one group box per group over two column stacks, puts a line
 * edit, combo box or radio-button group in each field's row, and adds the copy buttons; each built
 * field is kept in fields_. User changes emit edited, and lists and choices also emit
 * choiceChanged just before it. setValues applies the view first, so lists hold their items before
 * an index is set, and it changes lists and choices with their signals blocked. Label colours
 * collect in colours_ across applyMarks calls until clearMarks empties them.
 */
#include "ui/editors/form_binder.h"

#include "ui/common/colour_palette.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kv {

namespace {

// Group n goes to column n % GroupColumns, so with three groups the first and third stack on the
// left and the second on the right.
constexpr int GroupColumns = 2;

// Error uses the palette's alarm colour and Red a fixed red; any other value gives the palette's
// text colour.
QColor labelColour(LabelColour colour) {
    switch (colour) {
    case LabelColour::Error:
        return Colours().alarm;
    case LabelColour::Red:
        return Qt::red;
    default:
        return Colours().text;
    }
}

}  // namespace

FormBinder::FormBinder(const std::vector<FieldDefinition>& fields,
                       const std::vector<FieldCopy>& copies, QWidget* page, QGridLayout* layout)
    : QObject(page) {
    // Groups stack in columns, so a tall group never leaves a gap beside a short one.
    std::vector<QVBoxLayout*> columns;
    // Each column is a vertical box in grid row 0, and equal stretch makes the columns share the
    // page's width evenly.
    for (int column = 0; column < GroupColumns; ++column) {
        columns.push_back(new QVBoxLayout);
        layout->addLayout(columns.back(), 0, column);
        layout->setColumnStretch(column, 1);
    }
    // Pairs of group caption and form, in the order the groups were made; that order decides each
    // box's column.
    std::vector<std::pair<QString, QFormLayout*>> groups;
    // Returns the form of the group whose caption matches exactly, or makes a new box. A copy
    // naming an unused group therefore gets a box of its own.
    auto groupLayout = [&](const QString& caption) {
        for (const auto& [name, form] : groups)
            if (name == caption)
                return form;
        auto* box = new QGroupBox(caption, page);
        // Only the ends of the caption are trimmed, so spaces inside it stay in the object name.
        box->setObjectName(QStringLiteral("grp") + caption.trimmed());
        auto* form = new QFormLayout(box);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        form->setRowWrapPolicy(QFormLayout::DontWrapRows);
        columns[groups.size() % GroupColumns]->addWidget(box);
        groups.emplace_back(caption, form);
        return form;
    };

    for (const FieldDefinition& definition : fields) {
        Bound field;
        field.definition = definition;
        QFormLayout* form = groupLayout(definition.group);
        // The form's parent is the group box, so the label and the control become children of that
        // box.
        QWidget* box = form->parentWidget();
        field.label = new QLabel(definition.caption, box);
        field.label->setObjectName(QStringLiteral("lab_") + definition.key);
        switch (definition.kind) {
        case FieldKind::Text:
            field.text = new QLineEdit(box);
            field.row = field.text;
            // textEdited fires only on user typing, not on setText, so setValues raises no edited
            // signal for text fields.
            connect(field.text, &QLineEdit::textEdited, this, &FormBinder::edited);
            break;
        case FieldKind::List:
            field.list = new QComboBox(box);
            field.list->addItems(definition.items);
            field.list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            field.row = field.list;
            // activated fires only on a user's pick, never on setCurrentIndex, so only the user's
            // choice reaches the window.
            connect(field.list, &QComboBox::activated, this, [this, key = definition.key] {
                emit choiceChanged(key);
                emit edited();
            });
            break;
        case FieldKind::Choice: {
            field.row = new QWidget(box);
            auto* buttons = new QHBoxLayout(field.row);
            buttons->setContentsMargins(0, 0, 0, 0);
            field.choice = new QButtonGroup(field.row);
            for (int i = 0; i < definition.items.size(); ++i) {
                auto* option = new QRadioButton(definition.items[i], field.row);
                option->setObjectName(QStringLiteral("opt_%1_%2").arg(definition.key).arg(i));
                // Button ids equal item indexes, so checkedId gives the chosen item's index, or -1
                // when no button is checked.
                field.choice->addButton(option, i);
                buttons->addWidget(option);
            }
            buttons->addStretch();
            connect(field.choice, &QButtonGroup::idClicked, this, [this, key = definition.key] {
                emit choiceChanged(key);
                emit edited();
            });
            break;
        }
        }
        field.row->setObjectName(definition.key);
        // The buddy lets the label's mnemonic move focus to the field's control.
        field.label->setBuddy(field.row);
        form->addRow(field.label, field.row);
        fields_.push_back(field);
    }
    // Copy buttons come after every field, so each sits at the bottom of its group in a row with
    // an empty label.
    for (const FieldCopy& copy : copies) {
        QFormLayout* form = groupLayout(copy.group);
        auto* button = new QPushButton(copy.caption, form->parentWidget());
        button->setObjectName(QStringLiteral("cmdCopy_") + copy.toZero);
        connect(button, &QPushButton::clicked, this, [this, copy] { this->copy(copy); });
        form->addRow(QString(), button);
        copyButtons_.push_back(button);
    }
    // The trailing stretch holds the groups at the top of each column when the columns differ in
    // height.
    for (QVBoxLayout* column : columns)
        column->addStretch();
}

// Linear search by key; it returns the first match, or nullptr for an unknown key.
FormBinder::Bound* FormBinder::find(const QString& key) {
    for (Bound& field : fields_)
        if (field.definition.key == key)
            return &field;
    return nullptr;
}

// Copies the zero pair and then the full pair; a pair is skipped unless both keys exist and are
// text fields. edited is emitted even when nothing was copied.
void FormBinder::copy(const FieldCopy& copy) {
    for (const auto& [from, to] :
         {std::pair{copy.fromZero, copy.toZero}, {copy.fromFull, copy.toFull}}) {
        Bound* source = find(from);
        Bound* target = find(to);
        if (source && target && source->text && target->text)
            target->text->setText(source->text->text());
    }
    emit edited();
}

// Texts are trimmed; a list with no selection and a choice with no checked button both give -1.
FormValues FormBinder::values() const {
    FormValues values;
    for (const Bound& field : fields_) {
        if (field.text)
            values.texts[field.definition.key] = field.text->text().trimmed();
        else if (field.list)
            values.choices[field.definition.key] = field.list->currentIndex();
        else
            values.choices[field.definition.key] = field.choice->checkedId();
    }
    return values;
}

// A text field is set only when values holds its key; lists and choices are always set.
void FormBinder::setValues(const FormValues& values, const FormView& view) {
    applyView(view);
    for (const Bound& field : fields_) {
        const QString& key = field.definition.key;
        if (field.text) {
            if (values.texts.contains(key))
                field.text->setText(values.text(key));
        } else if (field.list) {
            const QSignalBlocker block(field.list);
            field.list->setCurrentIndex(values.choice(key));
        } else {
            setChoice(field, values.choice(key));
        }
    }
}

void FormBinder::applyView(const FormView& view) {
    for (Bound& field : fields_) {
        const auto shown = view.constFind(field.definition.key);
        // A field that is missing from the view gets a default FieldView, and an empty caption
        // falls back to the definition's caption.
        const FieldView fieldView = shown == view.constEnd() ? FieldView{} : *shown;
        field.label->setText(fieldView.caption.isEmpty() ? field.definition.caption
                                                         : fieldView.caption);
        field.label->setVisible(fieldView.visible);
        field.row->setVisible(fieldView.visible);
        // Lists without items of their own take them from the choices.
        if (field.list && field.definition.items.isEmpty())
            setItems(field, fieldView.items);
    }
}

// Equal items return early, so an unchanged list keeps its state. Otherwise the old index is kept
// if it is still in range: index 3 with two new items becomes -1, and index 1 stays 1.
void FormBinder::setItems(Bound& field, const QStringList& items) {
    QStringList present;
    for (int i = 0; i < field.list->count(); ++i)
        present << field.list->itemText(i);
    if (present == items)
        return;
    const QSignalBlocker block(field.list);
    const int selected = field.list->currentIndex();
    field.list->clear();
    field.list->addItems(items);
    field.list->setCurrentIndex(selected < items.size() ? selected : -1);
}

void FormBinder::setChoice(const Bound& field, int index) {
    const QSignalBlocker block(field.choice);
    // A group with no button checked needs exclusivity off to clear.
    field.choice->setExclusive(false);
    for (QAbstractButton* button : field.choice->buttons())
        button->setChecked(field.choice->id(button) == index);
    field.choice->setExclusive(true);
}

// Keep leaves a label's stored colour as it was, and any other value replaces it. Normal is stored
// but shows as unstyled. An empty map just repaints the labels with the current palette.
void FormBinder::applyMarks(const QMap<QString, LabelColour>& marks) {
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        if (it.value() != LabelColour::Keep)
            colours_[it.key()] = it.value();
    for (const Bound& field : fields_) {
        const auto colour = colours_.find(field.definition.key);
        const bool marked = colour != colours_.end() && colour->second != LabelColour::Normal;
        field.label->setStyleSheet(marked ? QStringLiteral("color: %1; font-weight: bold;")
                                                .arg(labelColour(colour->second).name())
                                          : QString());
    }
}

void FormBinder::clearMarks() {
    colours_.clear();
    applyMarks({});
}

// The copy buttons follow the fields, because a copy would change them.
void FormBinder::setEditable(bool editable) {
    for (const Bound& field : fields_)
        field.row->setEnabled(editable);
    for (QWidget* button : copyButtons_)
        button->setEnabled(editable);
}

// Both lookups return nullptr for an unknown key.
QLabel* FormBinder::label(const QString& key) const {
    for (const Bound& field : fields_)
        if (field.definition.key == key)
            return field.label;
    return nullptr;
}

QWidget* FormBinder::control(const QString& key) const {
    for (const Bound& field : fields_)
        if (field.definition.key == key)
            return field.row;
    return nullptr;
}

}  // namespace kv
