/*
 * A tester window for one connected module. It can program the module from either of two saved
 * settings files (A or B), read the module's settings back and save them to a file, and compare
 * that file with the chosen program file. It can also set the poll interval, read and copy the
 * calibration errors, and test the programming adapter. activity_ records which asynchronous
 * sequence is running: runFinished uses it to route ModuleRun's result, and cbGet ignores every
 * reply except those of a calibration error read. Most actions first take the engine through
 * reserve() and release it when done. A calibration error read keeps the engine reserved across
 * its chain of replies until endErrors runs.
 */
#include "ui/service/kv_tester.h"

#include "diag/diagnostics.h"
#include "drivers/driver_list.h"
#include "drivers/module_run.h"
#include "engine/module_connection.h"
#include "files/kv7_file.h"
#include "forms/form_rules.h"
#include "model/codec.h"
#include "model/module_types.h"
#include "model/register_map.h"
#include "model/register_values.h"
#include "serial/adapter_test.h"
#include "service/error_maps.h"
#include "service/file_compare.h"
#include "service/tester_rules.h"
#include "ui/common/kv_file_dialog.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace kv {

namespace {
// Shown whenever the engine cannot be reserved.
const QString tryAgain = QStringLiteral("Please try again !!");
// A chosen file name shorter than this is rejected as invalid.
constexpr int ShortestFileName = 4;

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}
}  // namespace

KVtester::KVtester(ModuleConnection& connection, QWidget* owner)
    : ServiceWindow(connection.engine(), QStringLiteral("KVtester"), owner),
      connection_(connection), run_(new ModuleRun(connection, NextTag(false), this)),
      optB_(new QButtonGroup(this)), toFile_(new QLineEdit(this)),
      optFilter_(new QButtonGroup(this)), calLines_(new QStringListModel(this)),
      lstCal_(new QListView(this)), labMessage_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("KV700 - Tester"));
    labMessage_->setObjectName(QStringLiteral("labMessage"));
    labMessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    labMessage_->setWordWrap(true);
    labMessage_->setFrameShape(QFrame::StyledPanel);
    labMessage_->setMinimumHeight(labMessage_->fontMetrics().height() * 2);

    auto* left = new QVBoxLayout;
    left->addWidget(buildProgramFrame());
    auto* compare = button(QStringLiteral("Compare Read File and Program A or B"),
                           QStringLiteral("CompareRead"), this);
    connect(compare, &QPushButton::clicked, this, &KVtester::CompareRead_Click);
    left->addWidget(compare);
    left->addWidget(buildReadFrame());
    left->addWidget(buildPollFrame());
    auto* selfTest =
        button(QStringLiteral("Test KV705 COM Time Out"), QStringLiteral("TestKV705"), this);
    selfTest->setToolTip(QStringLiteral("Checks the programming adapter on the engine's port"));
    connect(selfTest, &QPushButton::clicked, this, &KVtester::TestKV705_Click);
    left->addWidget(selfTest);
    left->addStretch();

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 5);
    columns->addWidget(buildErrorFrame(), 4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(labMessage_);

    connect(run_, &ModuleRun::statusChanged, labMessage_, &QLabel::setText);
    connect(run_, &ModuleRun::finished, this, &KVtester::runFinished);
    resize(1000, 580);
    SetColour();
}

// Only a calibration error read still holds the engine once its button handler has returned, so
// that reservation is released if the window closes mid-read.
KVtester::~KVtester() {
    if (activity_ == Activity::ReadingErrors)
        engine_.setReserved(false);
}

QWidget* KVtester::buildProgramFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Program File"), this);
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(i == 0 ? QStringLiteral("A") : QStringLiteral("B"), frame);
        option->setObjectName(QStringLiteral("optB%1").arg(i));
        optB_->addButton(option, i);
        // The Program button stays disabled until Get File has put a usable name in this box.
        fName_[i] = new QLineEdit(QStringLiteral("This long file name does not exist.kv7"), frame);
        fName_[i]->setObjectName(QStringLiteral("fName%1").arg(i));
        fName_[i]->setReadOnly(true);
        auto* getFile =
            button(QStringLiteral("Get File"), QStringLiteral("cmdFileName%1").arg(i), frame);
        cmdProgram_[i] =
            button(QStringLiteral("Program"), QStringLiteral("cmdProgram%1").arg(i), frame);
        cmdProgram_[i]->setEnabled(false);
        connect(getFile, &QPushButton::clicked, this, [this, i] { cmdFileName_Click(i); });
        connect(cmdProgram_[i], &QPushButton::clicked, this, [this, i] { cmdProgram_Click(i); });
        grid->addWidget(option, i, 0);
        grid->addWidget(fName_[i], i, 1);
        grid->addWidget(getFile, i, 2);
        grid->addWidget(cmdProgram_[i], i, 3);
    }
    grid->setColumnStretch(1, 1);
    optB_->button(0)->setChecked(true);
    return frame;
}

QWidget* KVtester::buildReadFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Read File"), this);
    auto* layout = new QVBoxLayout(frame);
    auto* read =
        button(QStringLiteral("Read Settings From Module"), QStringLiteral("cmdImportSave"), frame);
    connect(read, &QPushButton::clicked, this, &KVtester::cmdImportSave_Click);
    toFile_->setObjectName(QStringLiteral("ToFile"));
    toFile_->setReadOnly(true);
    layout->addWidget(read, 0, Qt::AlignLeft);
    layout->addWidget(toFile_);
    return frame;
}

QWidget* KVtester::buildPollFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Poll Interval"), this);
    auto* grid = new QGridLayout(frame);
    auto* options = new QButtonGroup(frame);
    int column = 0;
    for (const PollIntervalOption& interval : PollIntervals) {
        auto* option = new QRadioButton(QLatin1String(interval.caption), frame);
        option->setObjectName(QStringLiteral("optComTime%1").arg(interval.milliseconds));
        options->addButton(option, interval.milliseconds);
        // Lays the options out four to a row. For example, the sixth option (column 5) goes to row
        // 1, column 1.
        grid->addWidget(option, column / 4, column % 4);
        ++column;
    }
    // The option of the interval in force; the program starts at 10 ms.
    if (QAbstractButton* current = options->button(connection_.runInterval()))
        current->setChecked(true);
    // The clicked button's ID, in milliseconds, is passed straight to the connection as the new
    // interval.
    connect(options, &QButtonGroup::idClicked, &connection_, &ModuleConnection::setRunInterval);
    return frame;
}

QWidget* KVtester::buildErrorFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Calibration Errors"), this);
    auto* filters = new QHBoxLayout;
    for (const ErrorFilterInfo& filter : ErrorFilters) {
        auto* option = new QRadioButton(QLatin1String(filter.caption), frame);
        option->setObjectName(QStringLiteral("optFilter%1").arg(int(filter.filter)));
        optFilter_->addButton(option, int(filter.filter));
        filters->addWidget(option);
    }
    filters->addStretch();
    optFilter_->button(int(ErrorFilter::All))->setChecked(true);
    connect(optFilter_, &QButtonGroup::idClicked, this, &KVtester::showErrors);

    auto* read = button(QStringLiteral("Read"), QStringLiteral("cmdCal0"), frame);
    auto* copyAll = button(QStringLiteral("Copy + Description"), QStringLiteral("cmdCal1"), frame);
    auto* copyValues = button(QStringLiteral("Copy Errors"), QStringLiteral("cmdCal2"), frame);
    // readCalErrors expects the engine to be reserved already, and it releases the engine when its
    // sequence ends.
    connect(read, &QPushButton::clicked, this, [this] {
        if (reserve())
            readCalErrors();
    });
    connect(copyAll, &QPushButton::clicked, this, [this] { copyErrors(true); });
    connect(copyValues, &QPushButton::clicked, this, [this] { copyErrors(false); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(read);
    buttons->addWidget(copyAll);
    buttons->addWidget(copyValues);
    buttons->addStretch();

    lstCal_->setObjectName(QStringLiteral("lstCal"));
    lstCal_->setModel(calLines_);
    lstCal_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lstCal_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstCal_->setUniformItemSizes(true);
    auto* layout = new QVBoxLayout(frame);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(lstCal_, 1);
    return frame;
}

// On success the caller holds the engine and must call setReserved(false) itself. On failure the
// user is told to try again.
bool KVtester::reserve() {
    if (engine_.ReserveSomeTime())
        return true;
    labMessage_->setText(tryAgain);
    return false;
}

void KVtester::cmdFileName_Click(int index) {
    if (!reserve())
        return;
    QString name;
    bool usable = false;
    // The name box shows either the chosen path or the reason it was refused. Only a usable path
    // enables Program.
    if (!OpenDialog(name, this))
        name = QStringLiteral("Cancelled operation");
    else if (name.size() < ShortestFileName)
        name = QStringLiteral("Invalid file name");
    else
        usable = true;
    fName_[index]->setText(name);
    cmdProgram_[index]->setEnabled(usable);
    engine_.setReserved(false);
}

void KVtester::cmdProgram_Click(int index) {
    if (!reserve())
        return;
    // Selects this file's option, so a later Compare uses the file that was last programmed.
    optB_->button(index)->setChecked(true);
    QString text = fName_[index]->text();
    qint32 typeCode = 0;
    SettingsSet loaded;
    const DriverDescriptor* driver = nullptr;
    // The file as its settings window would write it, and only into its own model.
    if (RestoreKVdef(text, typeCode, loaded) && CheckSettingsForWrite(typeCode, loaded, text)) {
        // When the file's type has no driver, nothing is programmed and the message becomes
        // TesterProgrammedText for its map. CheckModType compares the connected module's type with
        // the file's map, and a mismatch leaves its reason in text.
        programMap_ = GetModMap(typeCode);
        driver = DriverForMap(programMap_);
        if (!driver)
            text = TesterProgrammedText(programMap_);
        else if (!CheckModType(RegVal.Mod_Type, programMap_, text))
            driver = nullptr;
    }
    // The engine is held only while the file is checked. It is released before the run starts.
    engine_.setReserved(false);
    if (!driver) {
        labMessage_->setText(text);
        return;
    }
    settings_ = loaded;
    // Set before the run starts so runFinished treats the result as programming. Set back to Idle
    // if the run refuses to start.
    activity_ = Activity::Programming;
    if (!run_->startProgramming(*driver, settings_, text)) {
        activity_ = Activity::Idle;
        labMessage_->setText(text);
    }
}

void KVtester::cmdImportSave_Click() {
    if (!reserve())
        return;
    // Here the reservation only tests that the engine is free. It is given back at once, before
    // ModuleRun does the reading.
    engine_.setReserved(false);
    const DriverDescriptor* driver = DriverForMap(ModuleMap);
    if (!driver) {
        labMessage_->setText(QStringLiteral("Module Type Not Coded"));
        return;
    }
    activity_ = Activity::Reading;
    QString error;
    // The run starts from an empty settings set and fills it. runFinished collects the result
    // through run_->settings().
    if (!run_->startReading(*driver, SettingsSet(), error)) {
        activity_ = Activity::Idle;
        labMessage_->setText(error);
    }
}

void KVtester::runFinished(bool ok, const QString& text) {
    // The finished activity is copied and activity_ cleared first, so the calibration error read
    // started below can set its own activity.
    const Activity finished = activity_;
    activity_ = Activity::Idle;
    if (finished == Activity::Programming) {
        if (ok) {
            labMessage_->setText(TesterProgrammedText(programMap_));
        } else {
            labMessage_->setText(text);
            DebugMessage(DiagGeneral, QStringLiteral("VKtester.cbSet"), text);
        }
        return;
    }
    // A finish signal that arrives while no programming or reading is recorded is ignored.
    if (finished != Activity::Reading)
        return;
    if (!ok) {
        labMessage_->setText(text);
        return;
    }
    settings_ = run_->settings();
    saveReadBack();
    // After a successful read-back, the calibration errors are read too, but only if the engine
    // can be reserved again.
    if (reserve())
        readCalErrors();
}

void KVtester::saveReadBack() {
    // The path is built from the module's model text and the file name and bus ID held in the read
    // settings. SaveKVdef may rewrite name, and the rewritten name is shown as the detail of a
    // failure.
    const QString path = TesterSavePath(ModelText(RegVal.Mod_Type, RegVal.TypInput),
                                        settings_.FileName, settings_.BussIdenti);
    QString name = path;
    const bool saved = SaveKVdef(name, settings_);
    toFile_->setText(path);
    labMessage_->setText(saved ? QStringLiteral("Saved: ") + path
                               : QStringLiteral("Failed: ") + path + QStringLiteral(" - ") + name);
}

// Expects the engine reserved; releases it when the sequence ends.
void KVtester::readCalErrors() {
    // Loads the error map for the connected module's family and discards any partial reading from
    // an earlier attempt.
    errorMap_ = LoadErrorMap(ModuleMap);
    reading_ = CalErrorReading();
    QString error;
    // There is nothing to read when the family has no error map or its module has no calibration
    // error address. Otherwise the first request asks for part FirstId.
    if (errorMap_.isEmpty() || RegAdd.Cal_Errors < 0)
        error = ModelText(RegVal.Mod_Type, RegVal.TypInput) +
                QStringLiteral(" has no calibration errors");
    else if (engine_.R_CB(RegAdd.Cal_Errors, qint16(CalErrorReading::FirstId), tag(), CallbackGet,
                          error))
        activity_ = Activity::ReadingErrors;
    // When no request was sent, the sequence ends at once, which releases the engine and shows the
    // reason.
    if (activity_ != Activity::ReadingErrors)
        endErrors(error);
}

void KVtester::cbGet(qint32 address, qint16 busId) {
    Q_UNUSED(address);
    if (activity_ != Activity::ReadingErrors)
        return;
    // A read the engine gave up on comes back too, with nothing new received.
    if (engine_.state() != StateRun) {
        endErrors(QStringLiteral("Too many retries:"));
        return;
    }
    int next = 0;
    QString error;
    // The parts of the calibration errors are addressed through the bus ID argument of R_CB.
    // takePart stores the part named by busId and returns the next part to ask for in next.
    if (!reading_.takePart(busId, CalErrors, next, error)) {
        endErrors(error);
        return;
    }
    // A next of 0 means every part has arrived. errors_ is replaced only by a complete reading, so
    // a failed read leaves the earlier errors in place.
    if (next == 0) {
        errors_ = reading_.errors();
        endErrors(QString());
        return;
    }
    if (!engine_.R_CB(RegAdd.Cal_Errors, qint16(next), tag(), CallbackGet, error))
        endErrors(error);
}

// The single end of a calibration error read. It returns to Idle and releases the engine, then
// either lists the errors or shows why the read stopped.
void KVtester::endErrors(const QString& failure) {
    activity_ = Activity::Idle;
    engine_.setReserved(false);
    if (failure.isEmpty())
        showErrors();
    else
        labMessage_->setText(failure);
}

void KVtester::showErrors() {
    // The filter is taken from the checked option's ID, and the list is rebuilt from errors_ on
    // every redraw.
    calLines_->setStringList(
        CalErrorLines(errors_, errorMap_, ErrorFilter(optFilter_->checkedId())));
}

void KVtester::copyErrors(bool withDescriptions) {
    const QString text = CalErrorCopy(errors_, errorMap_, withDescriptions);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    // Reads the clipboard back to confirm the text arrived, and appends the result to the message
    // already shown.
    labMessage_->setText(labMessage_->text() + (clipboard->text() == text
                                                    ? QStringLiteral(" Result on clipboard!")
                                                    : QStringLiteral(" FAIL to add to clipboard")));
}

void KVtester::CompareRead_Click() {
    QStringList log;
    QString error;
    // Compares the last saved read-back file with the program file of the checked option. The
    // compare log goes to diagnostics, and the message changes only on failure.
    const bool ok = CompareFiles(toFile_->text(), fName_[optB_->checkedId()]->text(), log, error);
    for (const QString& line : log)
        DebugMessage(DiagGeneral, QStringLiteral("Compare"), line);
    if (!ok)
        labMessage_->setText(error + QStringLiteral(" FAIL"));
}

void KVtester::TestKV705_Click() {
    if (!reserve())
        return;
    // Tests the adapter on the engine's own port while the engine is reserved, then releases it.
    const KvSerialPort::AdapterTestOutcome outcome =
        KvSerialPort::TestAdapter(engine_.port(), KvSerialPort::AdapterTestMessage());
    labMessage_->setText(outcome.report);
    engine_.setReserved(false);
}

}  // namespace kv
