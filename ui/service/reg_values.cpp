/*
 * Lists the registers from ListedAddresses in a two-column table and keeps each row's full entry
 * text on its first cell. Selecting a row parses that entry into address_, enables Read and shows
 * the stored value, with the value field and Write enabled only when RegValueText marks it
 * writable. Read and Write queue requests through the engine under the window's tag. The engine's
 * cbGet then redisplays the selected register, and typing in the value field shows that value's
 * meaning under it.
 */
#include "ui/service/reg_values.h"

#include "model/register_text.h"
#include "service/register_viewer.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kv {

namespace {
// The first cell of each row keeps the whole tab-separated entry under this role, and row
// selection reads it back to find the address.
constexpr int EntryRole = Qt::UserRole;
}

RegValues::RegValues(RequestEngine& engine, QWidget* owner)
    : ServiceWindow(engine, QStringLiteral("RegValues"), owner),
      registers_(new QStandardItemModel(0, 2, this)), lstReg_(new QTableView(this)),
      txtID_(new QLineEdit(QStringLiteral("16"), this)), txtAddValue_(new QLineEdit(this)),
      labAddMeaning_(new QLabel(this)), cmdRefresh_(new QPushButton(QStringLiteral("Read"), this)),
      cmdWrite_(new QPushButton(QStringLiteral("Write"), this)) {
    setWindowTitle(QStringLiteral("Register Values"));
    registers_->setHorizontalHeaderLabels({QStringLiteral("Add"), QStringLiteral("Description")});
    lstReg_->setObjectName(QStringLiteral("lstReg"));
    lstReg_->setModel(registers_);
    lstReg_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lstReg_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstReg_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstReg_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstReg_->verticalHeader()->hide();
    lstReg_->horizontalHeader()->setStretchLastSection(true);
    // Rows are sized to the fixed-width font's height plus 4 pixels.
    lstReg_->verticalHeader()->setDefaultSectionSize(lstReg_->fontMetrics().height() + 4);

    txtID_->setObjectName(QStringLiteral("txtID"));
    txtAddValue_->setObjectName(QStringLiteral("txtAddValue"));
    labAddMeaning_->setObjectName(QStringLiteral("labAddMeaning"));
    labAddMeaning_->setWordWrap(true);
    labAddMeaning_->setMinimumHeight(labAddMeaning_->fontMetrics().height() * 3);
    labAddMeaning_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labAddMeaning_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cmdRefresh_->setObjectName(QStringLiteral("cmdRefresh"));
    cmdWrite_->setObjectName(QStringLiteral("cmdWrite"));
    auto* cmdCopyAll = new QPushButton(QStringLiteral("Copy All"), this);
    cmdCopyAll->setObjectName(QStringLiteral("cmdCopyAll"));
    cmdCopyAll->setToolTip(QStringLiteral("Copy every register with its value to the clipboard"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Bus ID"), txtID_);
    fields->addRow(QStringLiteral("Value"), txtAddValue_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRefresh_);
    buttons->addWidget(cmdWrite_);
    auto* side = new QVBoxLayout;
    side->addLayout(fields);
    side->addWidget(labAddMeaning_);
    side->addLayout(buttons);
    side->addStretch();
    side->addWidget(cmdCopyAll);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lstReg_, 3);
    layout->addLayout(side, 2);

    // Reads the entry from column 0 of the new current row, whichever cell of the row became
    // current.
    connect(lstReg_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                selectEntry(registers_->index(current.row(), 0).data(EntryRole).toString());
            });
    // Also fires when showSelectedValue sets the text, so the label follows the shown value. A
    // null meaning leaves the label's previous text, such as an error message, in place.
    connect(txtAddValue_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        const QString meaning = RegisterMeaning(address_, typed);
        if (!meaning.isNull())
            labAddMeaning_->setText(meaning);
    });
    connect(cmdRefresh_, &QPushButton::clicked, this, &RegValues::cmdRefresh_Click);
    connect(cmdWrite_, &QPushButton::clicked, this, &RegValues::cmdWrite_Click);
    connect(cmdCopyAll, &QPushButton::clicked, this, &RegValues::cmdCopyAll_Click);

    // address_ is -1 until a row is selected. selectEntry enables Read, and showSelectedValue
    // enables the value field and Write only for a writable register.
    txtAddValue_->setEnabled(false);
    cmdWrite_->setEnabled(false);
    cmdRefresh_->setEnabled(false);
    ListRegisters();
    resize(720, 520);
    SetColour();
}

void RegValues::ListRegisters() {
    // Clearing first lets a later call replace the rows when the register map in force changes.
    registers_->removeRows(0, registers_->rowCount());
    for (qint32 address : ListedAddresses()) {
        const QString entry = RegisterEntry(address);
        auto* add = new QStandardItem(QString::number(address));
        add->setData(entry, EntryRole);
        add->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // section(tab, 1) takes only the second tab-separated field, so an entry "16\tGain\tx"
        // shows "Gain".
        registers_->appendRow({add, new QStandardItem(entry.section(QLatin1Char('\t'), 1))});
    }
    lstReg_->resizeColumnToContents(0);
}

void RegValues::selectEntry(const QString& entry) {
    qint32 address = 0;
    // An entry that does not parse leaves address_ and the button states as they were.
    if (!EntryAddress(entry, address))
        return;
    address_ = address;
    cmdRefresh_->setEnabled(true);
    showSelectedValue();
}

void RegValues::showSelectedValue() {
    const RegisterValueText value = RegValueText(address_);
    txtAddValue_->setText(value.text);
    txtAddValue_->setEnabled(value.writable);
    cmdWrite_->setEnabled(value.writable);
}

// Ignores which address and bus answered and redisplays whatever register is selected now.
void RegValues::cbGet(qint32 address, qint16 busId) {
    Q_UNUSED(address);
    Q_UNUSED(busId);
    showSelectedValue();
}

void RegValues::cmdRefresh_Click() {
    QString message;
    // The value arrives later through cbGet. Only a request that could not be queued puts its
    // message in the label.
    if (!RequestRegisterRead(engine_, tag(), address_, txtID_->text(), message))
        labAddMeaning_->setText(message);
}

void RegValues::cmdWrite_Click() {
    QString message;
    if (!RequestRegisterWrite(engine_, tag(), address_, txtID_->text(), txtAddValue_->text(),
                              message))
        labAddMeaning_->setText(message);
}

void RegValues::cmdCopyAll_Click() {
    // Lines are joined with CRLF.
    const QString text = RegisterImageText(QStringLiteral("\r\n"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    // Reading the clipboard back checks that the text was actually taken.
    labAddMeaning_->setText(clipboard->text() == text ? QStringLiteral("Result on clipboard!")
                                                      : QStringLiteral("FAIL to add to clipboard"));
}

}  // namespace kv
