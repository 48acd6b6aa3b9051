/*
 * Reads or writes one raw register at any address and bus ID, and shows its data field decoded
 * into up to four values by a chosen data type. Each edit of the address or ID runs checkEntries,
 * which stores the parsed target in target_ and enables Read and Write only while that target is
 * valid. Read hands target_ to RequestRawRead, and the reply comes back through cbGet. cbGet puts
 * the received field in the coded box and has showValues decode it. Write encodes the value boxes
 * through RequestRawWrite, and cbSet reports the result.
 */
#include "ui/service/frm_trim_wild.h"

#include "diag/diagnostics.h"
#include "engine/request_engine.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

frmTrimWild::frmTrimWild(RequestEngine& engine, QWidget* owner)
    : ServiceWindow(engine, QStringLiteral("frmTrimWild"), owner), txtAddress_(new QLineEdit(this)),
      txtID_(new QLineEdit(QStringLiteral("16"), this)), txtCoded_(new QLineEdit(this)),
      optData_(new QButtonGroup(this)), cmdRefresh_(new QPushButton(QStringLiteral("Read"), this)),
      cmdWrite_(new QPushButton(QStringLiteral("Write"), this)),
      labMessage_(new QLabel(QStringLiteral("Enter Address to read."), this)) {
    setWindowTitle(QStringLiteral("Trim Value At Any Address"));
    txtAddress_->setObjectName(QStringLiteral("txtAddress"));
    txtID_->setObjectName(QStringLiteral("txtID"));
    txtCoded_->setObjectName(QStringLiteral("txtCoded"));
    txtCoded_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtCoded_->setReadOnly(true);
    labMessage_->setObjectName(QStringLiteral("labMessage"));
    labMessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    labMessage_->setFrameShape(QFrame::StyledPanel);
    labMessage_->setMinimumHeight(labMessage_->fontMetrics().height() * 2);
    cmdRefresh_->setObjectName(QStringLiteral("cmdRefresh"));
    cmdWrite_->setObjectName(QStringLiteral("cmdWrite"));

    auto* entries = new QFormLayout;
    entries->addRow(QStringLiteral("Address 16 to 255"), txtAddress_);
    entries->addRow(QStringLiteral("ID"), txtID_);
    entries->addRow(QStringLiteral("Coded  Value"), txtCoded_);
    for (int i = 0; i < int(txtVal_.size()); ++i) {
        txtVal_[i] = new QLineEdit(this);
        txtVal_[i]->setObjectName(QStringLiteral("txtVal%1").arg(i + 1));
        entries->addRow(QStringLiteral("Val %1").arg(i + 1), txtVal_[i]);
    }

    auto* frame = new QGroupBox(QStringLiteral("Data Type"), this);
    auto* types = new QVBoxLayout(frame);
    for (const RawDataTypeInfo& info : RawDataTypes) {
        auto* option = new QRadioButton(QLatin1String(info.caption), frame);
        option->setObjectName(QStringLiteral("optData%1").arg(int(info.type)));
        optData_->addButton(option, int(info.type));
        types->addWidget(option);
    }
    optData_->button(int(RawDataType::Long))->setChecked(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdRefresh_);
    buttons->addWidget(cmdWrite_);
    auto* top = new QHBoxLayout;
    top->addLayout(entries, 1);
    top->addWidget(frame);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addStretch();
    layout->addWidget(labMessage_);

    connect(txtAddress_, &QLineEdit::textChanged, this, &frmTrimWild::checkEntries);
    connect(txtID_, &QLineEdit::textChanged, this, &frmTrimWild::checkEntries);
    connect(optData_, &QButtonGroup::idClicked, this, &frmTrimWild::optData_Click);
    connect(cmdRefresh_, &QPushButton::clicked, this, &frmTrimWild::cmdRefresh_Click);
    connect(cmdWrite_, &QPushButton::clicked, this, &frmTrimWild::cmdWrite_Click);
    // The ID text was set before the connections were made, so checkEntries has not run yet and
    // target_ still holds its default. Both buttons therefore wait for the first edit of the
    // address or ID.
    cmdRefresh_->setEnabled(false);
    cmdWrite_->setEnabled(false);
    // Sets which value boxes are enabled for the default Long type before anything has been read.
    showValues();
    resize(480, 330);
    SetColour();
}

void frmTrimWild::checkEntries() {
    target_ = CheckRawEntries(txtAddress_->text(), txtID_->text());
    ShowStatus(target_.status);
    cmdRefresh_->setEnabled(target_.valid);
    cmdWrite_->setEnabled(target_.valid);
}

RawDataType frmTrimWild::chosenType() const {
    return RawDataType(optData_->checkedId());
}

void frmTrimWild::optData_Click() {
    // Shows the raw coded text before it is decoded again under the newly chosen type.
    labMessage_->setText(QStringLiteral(": ") + txtCoded_->text());
    showValues();
}

void frmTrimWild::showValues() {
    const QByteArray coded = txtCoded_->text().toLatin1();
    const QStringList values = DecodeRawData(coded, chosenType());
    // The number of value boxes the chosen type uses. The boxes past this count are disabled.
    const int used = RawTypeInfo(chosenType()).values;
    // Without a data field the values typed for a write stay.
    const bool decoded = IsRawDataField(coded);
    for (int i = 0; i < int(txtVal_.size()); ++i) {
        // Boxes past the type's count are always overwritten. Boxes within it are overwritten only
        // when the coded text is a data field, so values typed for a write survive a change of
        // type. values.at(i) needs DecodeRawData to return one string for each of the four boxes.
        if (decoded || i >= used)
            txtVal_[i]->setText(values.at(i));
        txtVal_[i]->setEnabled(i < used);
    }
}

void frmTrimWild::cmdRefresh_Click() {
    QString message;
    // The message holds the outcome of sending the request. The register data itself arrives later
    // in cbGet.
    RequestRawRead(engine_, tag(), target_, message);
    labMessage_->setText(message);
}

void frmTrimWild::cmdWrite_Click() {
    QStringList texts;
    for (QLineEdit* box : txtVal_)
        texts << box->text();
    QString message;
    // An accepted request clears the coded box, so that box only ever holds data read back from
    // the module.
    if (RequestRawWrite(engine_, tag(), target_, chosenType(), texts, message))
        txtCoded_->clear();
    labMessage_->setText(message);
}

void frmTrimWild::cbGet(qint32 address, qint16 busId) {
    // A read the engine gave up on comes back too, with nothing new received.
    if (engine_.state() != StateRun) {
        labMessage_->setText(RawReadFailedText(address, busId));
        return;
    }
    // The data field of the reply the engine last received. It is shown raw and then decoded under
    // the checked type.
    const QByteArray coded = engine_.rawData();
    labMessage_->setText(RawReadText(address, busId, coded));
    txtCoded_->setText(QString::fromLatin1(coded));
    showValues();
}

void frmTrimWild::cbSet(qint32 address, qint16 busId, const QString& text, bool ok) {
    // Reports whether the engine accepted the write to this address and bus ID.
    labMessage_->setText(RawWriteText(address, busId, ok, text));
}

}  // namespace kv
