#pragma once
// The register viewer: every register of the connected module's map, its last
// value, a read, a write with the typed value's meaning, and the register
// image copied to the clipboard.

#include "ui/service/service_window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace kv {

class RegValues : public ServiceWindow {
    Q_OBJECT
public:
    RegValues(RequestEngine& engine, QWidget* owner);

    // Fills the list from the register map in force.
    void ListRegisters();
    void cbGet(qint32 address, qint16 busId) override;

private:
    void selectEntry(const QString& entry);
    void showSelectedValue();
    void cmdRefresh_Click();
    void cmdWrite_Click();
    void cmdCopyAll_Click();

    QStandardItemModel* registers_;
    QTableView* lstReg_;
    QLineEdit* txtID_;
    QLineEdit* txtAddValue_;
    QLabel* labAddMeaning_;
    QPushButton* cmdRefresh_;
    QPushButton* cmdWrite_;
    qint32 address_ = -1;
};

}  // namespace kv
