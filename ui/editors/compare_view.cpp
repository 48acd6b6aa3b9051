/*
 * Shows how a window's fields differ from another source, either as a one-line summary or as a
 * dialog with a read-only table. Each difference carries a group, a caption and the two values,
 * and both views list the differences in the order given. The summary joins group and caption into
 * one name, while the table keeps them in separate columns.
 */
#include "ui/editors/compare_view.h"

#include "ui/common/colour_palette.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

QString fieldName(const FieldDifference& difference) {
    // An empty group gives the caption alone, with no leading space.
    return difference.group.isEmpty() ? difference.caption
                                      : difference.group + QLatin1Char(' ') + difference.caption;
}

}  // namespace

QString CompareSummary(const std::vector<FieldDifference>& differences, const QString& with) {
    const QString head = QStringLiteral("Compare with ") + with + QStringLiteral(": ");
    if (differences.empty())
        return head + QStringLiteral("no differences");
    QStringList names;
    for (const FieldDifference& difference : differences)
        names << fieldName(difference);
    // For example, with "disk file" and the differences Speed (group "Input") and Gain (no group),
    // the result is "Compare with disk file: 2 fields differ (Input Speed, Gain)".
    return head +
           (differences.size() == 1 ? QStringLiteral("1 field differs")
                                    : QStringLiteral("%1 fields differ").arg(differences.size())) +
           QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

CompareView::CompareView(const std::vector<FieldDifference>& differences, const QString& title,
                         const QString& otherName, const QString& against, QWidget* owner)
    : QDialog(owner) {
    setObjectName(QStringLiteral("CompareView"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);

    auto* heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("labSummary"));
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // against names the other side in the heading; otherName only labels the last column.
    heading->setText(differences.empty()
                         ? QStringLiteral("No field differs: the window and %1 agree.").arg(against)
                         : QStringLiteral("%1 of the window's fields differ from %2:")
                               .arg(differences.size())
                               .arg(against));
    layout->addWidget(heading);

    // With no differences the dialog shows only the heading and the Close button.
    if (!differences.empty()) {
        auto* table = new QTableWidget(int(differences.size()), 4, this);
        table->setObjectName(QStringLiteral("tblDifferences"));
        table->setHorizontalHeaderLabels({QStringLiteral("Group"), QStringLiteral("Field"),
                                          QStringLiteral("This window"), otherName});
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setAlternatingRowColors(true);
        QFont valueFont = table->font();
        valueFont.setBold(true);
        for (int row = 0; row < int(differences.size()); ++row) {
            const FieldDifference& difference = differences[size_t(row)];
            const QString cells[] = {difference.group, difference.caption, difference.mine,
                                     difference.theirs};
            for (int column = 0; column < 4; ++column) {
                auto* item = new QTableWidgetItem(cells[column]);
                // Only the two value columns, this window's and the other side's, are shown in
                // bold.
                if (column >= 2)
                    item->setFont(valueFont);
                table->setItem(row, column, item);
            }
        }
        table->resizeColumnsToContents();
        // The last column stretches after the columns are sized to their contents, so any spare
        // width goes to the other side's values.
        table->horizontalHeader()->setStretchLastSection(true);
        table->setMinimumWidth(520);
        layout->addWidget(table, 1);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close rejects the dialog, so exec returns Rejected however the dialog is closed.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The colours are taken once, when the dialog is built.
    ApplyBaseColours(this);
}

}  // namespace kv
