#pragma once
// The raw register tool: reads or writes any address at any bus ID, shows the
// data field as it arrives and decodes or encodes it by a chosen data type.

#include "service/raw_register.h"
#include "ui/service/service_window.h"

#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

class frmTrimWild : public ServiceWindow {
    Q_OBJECT
public:
    frmTrimWild(RequestEngine& engine, QWidget* owner);

    void cbGet(qint32 address, qint16 busId) override;
    void cbSet(qint32 address, qint16 busId, const QString& text, bool ok) override;

private:
    void checkEntries();
    RawDataType chosenType() const;
    void optData_Click();
    void showValues();
    void cmdRefresh_Click();
    void cmdWrite_Click();

    QLineEdit* txtAddress_;
    QLineEdit* txtID_;
    QLineEdit* txtCoded_;
    std::array<QLineEdit*, 4> txtVal_{};
    QButtonGroup* optData_;
    QPushButton* cmdRefresh_;
    QPushButton* cmdWrite_;
    QLabel* labMessage_;
    RawTarget target_;
};

}  // namespace kv
