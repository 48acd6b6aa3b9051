#pragma once
// The user table editor "Input Table": builds table 1 from up to ten user
// points, reshapes parts of it by hand, or shows a built-in sensor table. It
// edits a private copy; the caller's table changes only when the user keeps
// the copy, with its checksum recomputed.

#include "calibration/user_points.h"
#include "ui/common/themed_window.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;

namespace kv {

class TableChart;

// cmdProcess buttons.
enum TableCommand {
    TableKeep = 0,
    TableClose = 1,
    TableReset = 2,
    TableLinear = 3,
    TableBezier = 4,
    TableUpdate0 = 5,
    TableUpdate1 = 6,
};

class frmTable : public QDialog, public ThemedWindow {
    Q_OBJECT
public:
    // text1: the input units of a user table, or the sensor text of a sensor table.
    frmTable(QWidget* owner, const Table1Data& table, const TableSpan& span, const QString& text1,
             bool sensorTable);

    // Shows the editor modally over `owner`. True when the user kept the table:
    // `table` then holds it with its checksum at point 101; otherwise `table`
    // is untouched. A sensor table is only shown, never returned.
    static bool TableEdit(QWidget* owner, Table1Data& table, double inLow, double inHigh,
                          double outLow, double outHigh, const QString& text1,
                          const QString& outUnits, bool sensorTable);

    bool saved() const { return saved_; }
    const Table1Data& table() const { return table_; }
    QString status() const;
    void SetColour() override;

public slots:
    void reject() override;

private:
    QWidget* buildUserPoints();
    QWidget* buildEditPoints();
    QWidget* buildChartPanel();
    void setStatus(const QString& text);

    void cmdPaste_Click();
    void cmdCal_Click();
    void cmdImport_Click();
    void cmdExport_Click();
    void cmdProcess_Click(int index);
    void cmbPoints_Click(int list);
    void changePoint(int list);
    void keepTable();
    // The rows as typed, the calculated columns and the chart's user points.
    UserPointRows userRows() const;
    void showRows(const UserPointRows& rows);
    void showCalculated(const TableCalculation& calculation);
    // Both point lists (keeping their selections) and the chart from the working copy.
    void UpdateListChartData();
    void selectPoints(int first, int second);

    TableSpan span_;
    Table1Data table_;
    bool sensorTable_;
    bool saved_ = false;

    QLabel* txtCal_;
    std::array<QRadioButton*, 2> optUserPoints_{};
    QStackedWidget* panels_;
    QGroupBox* frmUserPoints_ = nullptr;
    std::array<QLineEdit*, UserRowCount> userIn_{};
    std::array<QLineEdit*, UserRowCount> userOut_{};
    std::array<QLabel*, UserRowCount> calIn_{};
    std::array<QLabel*, UserRowCount> calOut_{};
    std::array<QListWidget*, 2> cmbPoints_{};
    std::array<QLineEdit*, 2> txtInput_{};
    std::array<QPushButton*, 7> cmdProcess_{};
    QSlider* sldGain_ = nullptr;
    QLabel* labGain_ = nullptr;
    QCheckBox* chkMarkers_ = nullptr;
    TableChart* chart_ = nullptr;
    QLabel* labStatus_;
};

}  // namespace kv
