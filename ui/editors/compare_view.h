#pragma once
// The fields that differ between a settings window and the module or a file,
// side by side in the window's captions and formats.

#include "forms/settings_compare.h"

#include <QDialog>

#include <vector>

namespace kv {

class CompareView : public QDialog {
    Q_OBJECT
public:
    // `otherName` heads the other side's column ("Module", a file's name);
    // `against` names it in the heading ("the module").
    CompareView(const std::vector<FieldDifference>& differences, const QString& title,
                const QString& otherName, const QString& against, QWidget* owner);
};

// The one-line result the settings window keeps: "Compare with module: no
// differences", or the number of fields and their captions.
QString CompareSummary(const std::vector<FieldDifference>& differences, const QString& with);

}  // namespace kv
