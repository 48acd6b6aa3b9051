/*
 * Edits an input table in a modal dialog, with two panels switched by radio buttons. The first is
 * a grid of user points that can be typed, pasted, imported or exported and turned into the table
 * by CalculateTable. The second has two lists of every table point: picking a point in each allows
 * joining them by a line or a Bezier curve, and a selected point's input can be changed. Each
 * change is made on a copy of table_, which is replaced only when the step succeeds; then
 * UpdateListChartData refreshes both lists and the chart. Keep Table must pass KeepTable to set
 * saved_, and only then does TableEdit copy the table back.
 */
#include "ui/calibration/frm_table.h"

#include "files/file_locations.h"
#include "model/entry_check.h"
#include "model/entry_format.h"
#include "model/entry_number.h"
#include "ui/calibration/table_chart.h"
#include "ui/common/colour_palette.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Rows selected in the two lists when the dialog opens and again after Reset.
constexpr int FirstListPoint = 9;
constexpr int SecondListPoint = 89;
const QString PointsFilter =
    QStringLiteral("Tab separated text (*.txt *.tsv *.tab);;All files (*)");

// Three decimals, used for input values in the status line and the change fields.
QString Thousandths(double value) {
    return FormatNumber(value, QStringLiteral("0.000"));
}

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

// Order matters here: the builders create the edits, lists and chart that showRows,
// UpdateListChartData and selectPoints use later in this constructor.
frmTable::frmTable(QWidget* owner, const Table1Data& table, const TableSpan& span,
                   const QString& text1, bool sensorTable)
    : QDialog(owner), span_(span), table_(table), sensorTable_(sensorTable),
      txtCal_(new QLabel(this)), panels_(new QStackedWidget(this)), labStatus_(new QLabel(this)) {
    setObjectName(QStringLiteral("frmTable"));
    setWindowTitle(QStringLiteral("Input Table"));
    setModal(true);
    // A sensor table derives its input units from text1 with SensorInputUnits; a user table uses
    // text1 as the units.
    span_.inUnits = sensorTable ? SensorInputUnits(text1) : text1;

    txtCal_->setObjectName(QStringLiteral("txtCal"));
    txtCal_->setText(sensorTable ? QStringLiteral("Sensor Table: ") + text1
                                 : QStringLiteral("User Table"));
    txtCal_->setAutoFillBackground(true);
    txtCal_->setMargin(6);
    QFont titleFont = txtCal_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    txtCal_->setFont(titleFont);

    auto* modes = new QButtonGroup(this);
    auto* top = new QHBoxLayout;
    top->addWidget(txtCal_, 1);
    const char* modeNames[2] = {"Enter User Points", "Edit Displayed Points"};
    for (int i = 0; i < 2; ++i) {
        optUserPoints_[i] = new QRadioButton(QLatin1String(modeNames[i]), this);
        optUserPoints_[i]->setObjectName(QStringLiteral("optUserPoints%1").arg(i));
        modes->addButton(optUserPoints_[i], i);
        top->addWidget(optUserPoints_[i]);
    }
    optUserPoints_[0]->setChecked(true);
    // Button ids 0 and 1 equal the stack indexes, because the panels are added in that same order
    // just below.
    connect(modes, &QButtonGroup::idClicked, panels_, &QStackedWidget::setCurrentIndex);

    panels_->addWidget(buildUserPoints());
    panels_->addWidget(buildEditPoints());
    auto* middle = new QHBoxLayout;
    middle->addWidget(panels_);
    middle->addWidget(buildChartPanel(), 1);

    labStatus_->setObjectName(QStringLiteral("labStatus"));
    labStatus_->setWordWrap(true);
    labStatus_->setFrameShape(QFrame::StyledPanel);
    labStatus_->setMargin(4);
    cmdProcess_[TableKeep] =
        Button(QStringLiteral("cmdProcess0"), QStringLiteral("Keep Table"), this);
    cmdProcess_[TableClose] =
        Button(QStringLiteral("cmdProcess1"), QStringLiteral("Close without saving"), this);
    // A sensor table is only shown; keepTable also checks for this.
    cmdProcess_[TableKeep]->setEnabled(!sensorTable);
    // With these off, Enter in a point field does not trigger Keep Table.
    cmdProcess_[TableKeep]->setDefault(false);
    cmdProcess_[TableKeep]->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(labStatus_, 1);
    bottom->addWidget(cmdProcess_[TableKeep]);
    bottom->addWidget(cmdProcess_[TableClose]);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // Every process button goes to one handler, which chooses by its index.
    for (int i = 0; i < int(cmdProcess_.size()); ++i)
        connect(cmdProcess_[i], &QPushButton::clicked, this, [this, i] { cmdProcess_Click(i); });

    // The Min and Max rows are filled with the range ends; the calculated columns then start as
    // copies of the user columns.
    showRows(RangeEndRows(span_));
    for (int r = 0; r < UserRowCount; ++r) {
        calIn_[r]->setText(userIn_[r]->text());
        calOut_[r]->setText(userOut_[r]->text());
    }
    chart_->setSpan(span_);
    // The lists must have their items before selectPoints can select rows in them.
    UpdateListChartData();
    selectPoints(FirstListPoint, SecondListPoint);
    // A span fault takes the status line in place of the panel's title.
    const QString fault = SpanFault(span_);
    setStatus(fault.isEmpty() ? frmUserPoints_->title() : fault);
    SetColour();
    resize(1180, 720);
}

bool frmTable::TableEdit(QWidget* owner, Table1Data& table, double inLow, double inHigh,
                         double outLow, double outHigh, const QString& text1,
                         const QString& outUnits, bool sensorTable) {
    // inUnits is left empty here because the constructor fills it from text1.
    frmTable window(owner, table, {inLow, inHigh, outLow, outHigh, QString(), outUnits}, text1,
                    sensorTable);
    window.exec();
    // The caller's table is untouched unless Keep Table succeeded.
    if (!window.saved())
        return false;
    table = window.table();
    return true;
}

QWidget* frmTable::buildUserPoints() {
    frmUserPoints_ = new QGroupBox(
        QStringLiteral("Enter/Paste up to 10 points  to create 101 point table"), this);
    frmUserPoints_->setObjectName(QStringLiteral("frmUserPoints"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    const char* headers[4] = {"User Input Values", "User Output Values", "101 Input Calculated",
                              "101 Output Calculated"};
    for (int c = 0; c < 4; ++c) {
        auto* header = new QLabel(QLatin1String(headers[c]), frmUserPoints_);
        header->setWordWrap(true);
        header->setAlignment(Qt::AlignCenter);
        grid->addWidget(header, 0, c + 1);
    }
    for (int r = 0; r < UserRowCount; ++r) {
        const QString rowName = r == 0            ? QStringLiteral("Min")
                                : r == HighEndRow ? QStringLiteral("Max")
                                                  : QString::number(r);
        grid->addWidget(new QLabel(rowName, frmUserPoints_), r + 1, 0, Qt::AlignRight);
        userIn_[r] = new QLineEdit(frmUserPoints_);
        userOut_[r] = new QLineEdit(frmUserPoints_);
        calIn_[r] = new QLabel(frmUserPoints_);
        calOut_[r] = new QLabel(frmUserPoints_);
        const QString index = QString::number(r);
        userIn_[r]->setObjectName(QStringLiteral("UserIn") + index);
        userOut_[r]->setObjectName(QStringLiteral("UserOut") + index);
        calIn_[r]->setObjectName(QStringLiteral("CalIn") + index);
        calOut_[r]->setObjectName(QStringLiteral("CalOut") + index);
        // The range ends come from the settings window, not from here.
        const bool rangeEnd = r == 0 || r == HighEndRow;
        for (QLineEdit* edit : {userIn_[r], userOut_[r]}) {
            edit->setReadOnly(rangeEnd);
            edit->setMaximumWidth(120);
            // textEdited fires only on user typing, not on setText, so showRows updates the chart
            // itself.
            connect(edit, &QLineEdit::textEdited, this,
                    [this] { chart_->setUserPoints(userRows()); });
        }
        for (QLabel* label : {calIn_[r], calOut_[r]}) {
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setMinimumWidth(90);
        }
        grid->addWidget(userIn_[r], r + 1, 1);
        grid->addWidget(userOut_[r], r + 1, 2);
        grid->addWidget(calIn_[r], r + 1, 3);
        grid->addWidget(calOut_[r], r + 1, 4);
    }

    auto* cmdCal =
        Button(QStringLiteral("cmdCal"), QStringLiteral("Calculate 101 step data"), frmUserPoints_);
    auto* cmdPaste = Button(QStringLiteral("cmdPaste"), QStringLiteral("Paste TAB seperated data"),
                            frmUserPoints_);
    auto* cmdImport =
        Button(QStringLiteral("cmdImport"), QStringLiteral("Import points..."), frmUserPoints_);
    auto* cmdExport =
        Button(QStringLiteral("cmdExport"), QStringLiteral("Export points..."), frmUserPoints_);
    connect(cmdCal, &QPushButton::clicked, this, &frmTable::cmdCal_Click);
    connect(cmdPaste, &QPushButton::clicked, this, &frmTable::cmdPaste_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmTable::cmdImport_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmTable::cmdExport_Click);
    auto* buttons = new QGridLayout;
    buttons->addWidget(cmdCal, 0, 0);
    buttons->addWidget(cmdPaste, 0, 1);
    buttons->addWidget(cmdImport, 1, 0);
    buttons->addWidget(cmdExport, 1, 1);

    auto* layout = new QVBoxLayout(frmUserPoints_);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return frmUserPoints_;
}

QWidget* frmTable::buildEditPoints() {
    auto* panel = new QGroupBox(QStringLiteral("Edit Displayed Points"), this);
    panel->setObjectName(QStringLiteral("picEditPoiunts"));
    auto* lists = new QGridLayout;
    for (int list = 0; list < 2; ++list) {
        cmbPoints_[list] = new QListWidget(panel);
        cmbPoints_[list]->setObjectName(QStringLiteral("cmbPoints%1").arg(list));
        cmbPoints_[list]->setMinimumWidth(190);
        txtInput_[list] = new QLineEdit(panel);
        txtInput_[list]->setObjectName(QStringLiteral("txtInput%1").arg(list));
        // The change field and its button stay disabled until a point in that list is clicked; the
        // button's "-" caption marks this state.
        txtInput_[list]->setEnabled(false);
        const int update = TableUpdate0 + list;
        cmdProcess_[update] =
            Button(QStringLiteral("cmdProcess%1").arg(update), QStringLiteral("-"), panel);
        cmdProcess_[update]->setToolTip(QStringLiteral("Change value of selected point"));
        cmdProcess_[update]->setEnabled(false);
        connect(cmbPoints_[list], &QListWidget::itemClicked, this,
                [this, list] { cmbPoints_Click(list); });
        auto* change = new QHBoxLayout;
        change->addWidget(txtInput_[list], 1);
        change->addWidget(cmdProcess_[update]);
        lists->addWidget(cmbPoints_[list], 0, list);
        lists->addLayout(change, 1, list);
    }

    auto* joinCaption =
        new QLabel(QStringLiteral("Join two selected points using line or curve."), panel);
    joinCaption->setWordWrap(true);
    cmdProcess_[TableLinear] =
        Button(QStringLiteral("cmdProcess3"), QStringLiteral("Linear"), panel);
    cmdProcess_[TableBezier] =
        Button(QStringLiteral("cmdProcess4"), QStringLiteral("Bezier"), panel);
    cmdProcess_[TableReset] = Button(QStringLiteral("cmdProcess2"), QStringLiteral("Reset"), panel);
    cmdProcess_[TableReset]->setToolTip(
        QStringLiteral("Straight line from input low to input high"));
    sldGain_ = new QSlider(Qt::Horizontal, panel);
    sldGain_->setObjectName(QStringLiteral("sldGain"));
    // A slider value equal to BezierGainUnit shows as "Gain 1.000"; half of it shows as "Gain
    // 0.500".
    sldGain_->setRange(0, BezierGainMaximum);
    sldGain_->setSingleStep(10);
    sldGain_->setPageStep(100);
    sldGain_->setValue(BezierGainUnit);
    sldGain_->setTickPosition(QSlider::TicksBelow);
    sldGain_->setTickInterval(250);
    labGain_ = new QLabel(panel);
    labGain_->setMinimumWidth(90);
    auto showGain = [this](int value) {
        labGain_->setText(QStringLiteral("Gain %1").arg(
            FormatNumber(double(value) / BezierGainUnit, QStringLiteral("0.000"))));
    };
    connect(sldGain_, &QSlider::valueChanged, this, showGain);
    // Called once so the label is filled before the slider first moves.
    showGain(sldGain_->value());

    auto* join = new QGridLayout;
    join->addWidget(joinCaption, 0, 0, 1, 3);
    join->addWidget(cmdProcess_[TableLinear], 1, 0);
    join->addWidget(cmdProcess_[TableBezier], 1, 1);
    join->addWidget(cmdProcess_[TableReset], 1, 2);
    join->addWidget(sldGain_, 2, 0, 1, 2);
    join->addWidget(labGain_, 2, 2);

    auto* layout = new QVBoxLayout(panel);
    layout->addLayout(lists, 1);
    layout->addLayout(join);
    return panel;
}

QWidget* frmTable::buildChartPanel() {
    auto* panel = new QWidget(this);
    chart_ = new TableChart(panel);
    chart_->setMinimumSize(520, 420);
    chkMarkers_ = new QCheckBox(QStringLiteral("Show Markers"), panel);
    chkMarkers_->setObjectName(QStringLiteral("chkMarkers"));
    connect(chkMarkers_, &QCheckBox::toggled, chart_, &TableChart::setMarkers);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart_, 1);
    layout->addWidget(chkMarkers_);
    return panel;
}

QString frmTable::status() const {
    return labStatus_->text();
}

void frmTable::setStatus(const QString& text) {
    labStatus_->setText(text);
}

void frmTable::cmdPaste_Click() {
    UserPointRows rows = userRows();
    // Parsing works on a copy of the rows; a Help outcome leaves the grid unchanged and shows the
    // help text instead.
    const PasteOutcome outcome = PasteUserPoints(QGuiApplication::clipboard()->text(), rows);
    if (outcome == PasteOutcome::Help) {
        QMessageBox::critical(this, PasteHelpTitle(), PasteHelpText());
        return;
    }
    showRows(rows);
    setStatus(PasteCaption(outcome));
}

void frmTable::cmdImport_Click() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import User Points"),
                                                      DefaultFolder(), PointsFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setStatus(QStringLiteral("Failed: ") + path + QStringLiteral(" - ") + file.errorString());
        return;
    }
    UserPointRows rows = userRows();
    // The file is read as UTF-8 and parsed by the same code as the clipboard.
    const PasteOutcome outcome = PasteUserPoints(QString::fromUtf8(file.readAll()), rows);
    if (outcome == PasteOutcome::Help) {
        QMessageBox::critical(this, PasteHelpTitle(), PasteHelpText());
        return;
    }
    showRows(rows);
    setStatus(PasteCaption(outcome) + QStringLiteral(": ") + path);
}

void frmTable::cmdExport_Click() {
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export User Points"),
                                     DefaultFolder() + QStringLiteral("points.txt"), PointsFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    const QByteArray text = UserPointsText(userRows()).toUtf8();
    // A short write counts as a failure, just like a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        setStatus(QStringLiteral("Failed: ") + path + QStringLiteral(" - ") + file.errorString());
        return;
    }
    setStatus(QStringLiteral("Saved: ") + path);
}

void frmTable::cmdCal_Click() {
    Table1Data built = table_;
    TableCalculation calculation;
    // table_ changes only if the calculation succeeds; the calculated columns and the caption are
    // shown either way.
    if (CalculateTable(userRows(), span_, built, calculation)) {
        table_ = built;
        UpdateListChartData();
    }
    showCalculated(calculation);
    setStatus(calculation.caption);
}

void frmTable::cmdProcess_Click(int index) {
    QString message;
    Table1Data joined = table_;
    switch (index) {
    case TableKeep:
        keepTable();
        return;
    case TableClose:
        reject();
        return;
    // Reset works on table_ directly and restores the default selection.
    case TableReset:
        ResetTable(table_);
        UpdateListChartData();
        selectPoints(FirstListPoint, SecondListPoint);
        return;
    case TableLinear:
    case TableBezier: {
        // The rows are passed as they stand, including -1 when a list has no selection; on a false
        // result table_ is left unchanged and the message is shown.
        const int i = cmbPoints_[0]->currentRow();
        const int j = cmbPoints_[1]->currentRow();
        const bool ok = index == TableLinear
                            ? JoinLinear(joined, span_, i, j, message)
                            : JoinBezier(joined, span_, i, j, sldGain_->value(), message);
        if (!ok) {
            QMessageBox::information(this, windowTitle(), message);
            return;
        }
        table_ = joined;
        UpdateListChartData();
        return;
    }
    case TableUpdate0:
    case TableUpdate1:
        changePoint(index - TableUpdate0);
        return;
    }
}

void frmTable::cmbPoints_Click(int list) {
    const int k = cmbPoints_[list]->currentRow();
    // A click that leaves no current row is ignored.
    if (k < 0)
        return;
    // List row k is table point k, so the row index is used directly.
    const double input = GetInputPointValue(span_, table_[k]);
    setStatus(QStringLiteral("Input: ") + Thousandths(input) + QLatin1Char(' ') + span_.inUnits);
    txtInput_[list]->setText(Thousandths(input));
    txtInput_[list]->setEnabled(true);
    cmdProcess_[TableUpdate0 + list]->setText(QStringLiteral("Update"));
    cmdProcess_[TableUpdate0 + list]->setEnabled(true);
    chart_->setSelected(list, k, PointText(table_, span_, k));
}

void frmTable::changePoint(int list) {
    const int k = cmbPoints_[list]->currentRow();
    QString message;
    // The text is checked before it is parsed, so the result of ParseDecimal is not tested again.
    if (!CheckNumeric(txtInput_[list]->text(), message, QStringLiteral("Input"))) {
        setStatus(message);
        return;
    }
    double input = 0;
    ParseDecimal(txtInput_[list]->text(), input);
    Table1Data changed = table_;
    if (!TablePointCaculateStore(changed, span_, k, input, message)) {
        setStatus(message);
        return;
    }
    table_ = changed;
    UpdateListChartData();
    // After a stored change, the controls go back to their disabled "-" state until the next
    // click.
    cmdProcess_[TableUpdate0 + list]->setText(QStringLiteral("-"));
    cmdProcess_[TableUpdate0 + list]->setEnabled(false);
    txtInput_[list]->clear();
    txtInput_[list]->setEnabled(false);
}

void frmTable::keepTable() {
    if (sensorTable_)
        return;  // a sensor table is only shown; its keep button is disabled
    QString message;
    const bool ok = KeepTable(table_, message);
    // The lists and chart are refreshed whether or not KeepTable succeeds.
    UpdateListChartData();
    if (!ok) {
        QMessageBox::warning(this, windowTitle(), message);
        return;
    }
    // saved_ is set before accept, which does not pass through reject, so no confirmation is
    // asked.
    saved_ = true;
    accept();
}

void frmTable::reject() {
    // Close without saving, Escape and the window's close button all ask for confirmation unless
    // the table was kept; Cancel is the default button, so Enter keeps the dialog open.
    if (!saved_ &&
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Exit without saving changes"),
                             QMessageBox::Ok | QMessageBox::Cancel,
                             QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    QDialog::reject();
}

UserPointRows frmTable::userRows() const {
    UserPointRows rows;
    for (int r = 0; r < UserRowCount; ++r)
        rows[r] = {userIn_[r]->text(), userOut_[r]->text()};
    return rows;
}

void frmTable::showRows(const UserPointRows& rows) {
    for (int r = 0; r < UserRowCount; ++r) {
        userIn_[r]->setText(rows[r].in);
        userOut_[r]->setText(rows[r].out);
    }
    chart_->setUserPoints(rows);
}

void frmTable::showCalculated(const TableCalculation& calculation) {
    for (int r = 0; r < UserRowCount; ++r) {
        calIn_[r]->setText(calculation.calIn[r]);
        calOut_[r]->setText(calculation.calOut[r]);
    }
}

void frmTable::UpdateListChartData() {
    for (QListWidget* list : cmbPoints_) {
        const int selected = list->currentRow();
        // The items are built once, with TableGridSteps + 1 rows; later calls only change their
        // text, which keeps the scroll position, and the saved selection is restored.
        if (list->count() != TableGridSteps + 1) {
            list->clear();
            for (int k = 0; k <= TableGridSteps; ++k)
                list->addItem(QString());
        }
        for (int k = 0; k <= TableGridSteps; ++k)
            list->item(k)->setText(PointText(table_, span_, k));
        list->setCurrentRow(selected);
    }
    chart_->setTable(table_);
    // Selections are applied again after setTable so the chart's markers show the new values.
    for (int list = 0; list < 2; ++list) {
        const int k = cmbPoints_[list]->currentRow();
        if (k >= 0)
            chart_->setSelected(list, k, PointText(table_, span_, k));
    }
}

void frmTable::selectPoints(int first, int second) {
    const int points[2] = {first, second};
    for (int list = 0; list < 2; ++list) {
        cmbPoints_[list]->setCurrentRow(points[list]);
        // The selected row is scrolled to the middle of the list.
        cmbPoints_[list]->scrollToItem(cmbPoints_[list]->currentItem(),
                                       QAbstractItemView::PositionAtCenter);
        chart_->setSelected(list, points[list], PointText(table_, span_, points[list]));
    }
}

void frmTable::SetColour() {
    ApplyBaseColours(this);
    // The title gets accent colours, and the chart applies its own colours.
    ApplyAccentColours(txtCal_);
    chart_->SetColour();
}

}  // namespace kv
