#pragma once
// The controls of a settings window, built from its family's fields and bound
// to them: values in and out, what shows for the present choices, and the
// colours the checks give the labels.

#include "forms/form.h"

#include <QObject>
#include <QString>

#include <map>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace kv {

class FormBinder : public QObject {
    Q_OBJECT
public:
    // Builds one group box per group of fields into `page`, laid out in columns.
    FormBinder(const std::vector<FieldDefinition>& fields, const std::vector<FieldCopy>& copies,
               QWidget* page, QGridLayout* layout);

    FormValues values() const;
    // Shows values; lists take the items of view first.
    void setValues(const FormValues& values, const FormView& view);
    // Shows, hides and relabels the fields and refills the lists that depend on the choices.
    void applyView(const FormView& view);
    void applyMarks(const QMap<QString, LabelColour>& marks);
    // Every label back to the normal colour (a new record is shown).
    void clearMarks();
    void setEditable(bool editable);

    QLabel* label(const QString& key) const;
    QWidget* control(const QString& key) const;

signals:
    // A list or choice was changed by the user.
    void choiceChanged(const QString& key);
    // Any field was changed by the user.
    void edited();

private:
    struct Bound {
        FieldDefinition definition;
        QLabel* label = nullptr;
        QLineEdit* text = nullptr;
        QComboBox* list = nullptr;
        QButtonGroup* choice = nullptr;
        QWidget* row = nullptr;  // the control, or the box that holds a choice's buttons
    };
    void setItems(Bound& field, const QStringList& items);
    void setChoice(const Bound& field, int index);
    Bound* find(const QString& key);
    void copy(const FieldCopy& copy);

    std::vector<Bound> fields_;
    std::vector<QWidget*> copyButtons_;
    std::map<QString, LabelColour> colours_;
    bool updating_ = false;
};

}  // namespace kv
