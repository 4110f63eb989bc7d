/*
 * Holds the settings of a simulated chart in one shared state and runs the dialog that edits them.
 * PresetSimSettings fills defaults into the Settings entries. frmSimCharts reads those entries
 * when it opens and writes the user's choices back on OK. TakeSimSettings then copies the entries
 * into the typed fields of the state. SimStartUpValues packs those fields into the startup array,
 * and CheckSimStep tests each advance or retreat against the loaded and displayed record counts.
 */
#include <intraday/SimulatedCharts.h>

#include <common/DataFiles.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace intraday {

// A function-local static, so the dialog and the free functions here all read and write one
// SimChartState, created on first call.
SimChartState& simChartState()
{
    static SimChartState state;
    return state;
}

// Only entries whose number is zero get a default value, so values the user chose earlier survive.
// Period, Source, InstrumentFile and Confirmed are reset on every call.
void PresetSimSettings(SimChartState& state)
{
    auto& e = state.Settings;
    auto byDefault = [&](int index, double value) {
        if (e[static_cast<std::size_t>(index)].number() == 0)
            e[static_cast<std::size_t>(index)].set(value);
    };
    byDefault(SimEntry::PriceRange, 50);
    byDefault(SimEntry::MarketConditions, 30);
    byDefault(SimEntry::FileType, 1);
    byDefault(SimEntry::StepSize, 1);
    // SameChart is defaulted only when Empty, so a stored 0 (not reproducing) is kept rather than
    // overwritten.
    if (e[SimEntry::SameChart].Empty)
        e[SimEntry::SameChart].set(0);
    if (state.DisplayRecords <= 0)
        state.DisplayRecords = 150;
    // StartRecords holds an index into the dialog's display list, not a count: 150 records gives
    // floor(150/50) = 3, which is the "150" item, and the clamp keeps larger counts on the last
    // item "300".
    e[SimEntry::StartRecords].set(std::clamp(std::floor(state.DisplayRecords / 50), 0.0, 6.0));
    e[SimEntry::Period].set(0);
    e[SimEntry::Source].set(0);
    e[SimEntry::InstrumentFile].setText("");
    // A RecordLimit below 1 is treated as unset and replaced by 1000, the top of the dialog's
    // initialise list.
    e[SimEntry::InitialiseRecords].set(state.RecordLimit < 1 ? 1000 : state.RecordLimit);
    e[SimEntry::Confirmed].set(0);
}

// Converts the edited entries into the typed fields. wholePart bounds each value to the range of
// its target integer type before the cast.
void TakeSimSettings(SimChartState& state)
{
    const auto& e = state.Settings;
    state.FileType = static_cast<int16_t>(platform::wholePart(e[SimEntry::FileType].number(), INT16_MIN, INT16_MAX));
    state.StepSize = static_cast<int32_t>(platform::wholePart(e[SimEntry::StepSize].number(), INT32_MIN, INT32_MAX));
    // StartRecords is copied as it stands. After OK it holds the displayed record count that
    // btnOK_Click stored, not the list index that PresetSimSettings wrote.
    state.DisplayRecords = e[SimEntry::StartRecords].number();
    const double period = e[SimEntry::Period].number();
    // Period 1 (the weekly option) scales by 5 and period 2 (monthly) by 21.25. Any other value,
    // daily included, leaves the factor at 1.
    state.PeriodFactor = period == 1 ? 5.0 : period == 2 ? 21.25 : 1.0;
    // Rounded half to even, then anything outside 1..1000 falls back to 1000. For example, 1500
    // becomes 1000, 2.5 becomes 2, and 0.5 rounds to 0 and so also becomes 1000.
    const int64_t limit = platform::roundHalfEven(e[SimEntry::InitialiseRecords].number());
    state.RecordLimit = static_cast<int16_t>(limit < 1 || limit > 1000 ? 1000 : limit);
}

// The order of the fifteen values is fixed by whoever consumes the array. Only the first entry is
// derived: a RecordLimit of 1000 on a weekly chart gives 1000 × 5 = 5000.
std::array<double, 15> SimStartUpValues(const SimChartState& state)
{
    const auto& e = state.Settings;
    // Reproducing the same chart puts -99 and 256 in slots 12 and 13; otherwise both slots are 0.
    const bool same = e[SimEntry::SameChart].number() > 0;
    return {state.RecordLimit * state.PeriodFactor,
            e[SimEntry::PriceRange].number(),
            1250,
            115000,
            250,
            1400,
            20,
            200000,
            static_cast<double>(state.StepSize),
            state.DisplayRecords,
            static_cast<double>(state.FileType),
            e[SimEntry::MarketConditions].number(),
            same ? -99.0 : 0.0,
            same ? 256.0 : 0.0,
            e[SimEntry::Period].number()};
}

// step is in and out: its sign is forced to match the direction, so the caller sees the signed
// step that was tested. A backward step of 5 comes back as -5.
SimStep CheckSimStep(const SimChartState& state, int32_t loadedRecords, bool forward, int32_t& step)
{
    if (forward)
        step = std::abs(step);
    else if (step > 0)
        step = -step;
    // Moving back is refused while no more records are loaded than are displayed. For example, 150
    // loaded with 150 displayed refuses any negative step.
    if (loadedRecords <= state.DisplayRecords && step < 0)
        return SimStep::BackRefused;
    // With RecordLimit 1000, 995 loaded and a step of 10, the sum 1005 exceeds the limit and the
    // result is DataEnd. A step of 5 reaches exactly 1000 and goes ahead.
    if (state.RecordLimit < loadedRecords + step)
        return SimStep::DataEnd;
    return SimStep::Go;
}

} // namespace intraday

using namespace intraday;

using MiscFunctions::CheckedBoxNumber;

namespace {

// Items of the display combo, in the order the StartRecords index expects: index 3 is "150", the
// fallback the constructor uses.
constexpr const char* kStartRecordItems[] = {"25", "50", "100", "150", "200", "250", "300"};

// Enter in the file-name box runs OK; focus selects its text.
class NameBoxKeys : public QObject {
public:
    // Parented to the window, so Qt deletes the filter along with the dialog.
    explicit NameBoxKeys(frmSimCharts& window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            MiscFunctions::SelectAllText(m_window.txtSelectedInstrument);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Returning true consumes the key, so the line edit and the dialog's
                // default-button handling never see it.
                m_window.btnOK_Click();
                return true;
            }
        }
        return false;
    }

private:
    frmSimCharts& m_window;
};

// A QButtonGroup owned by owner makes the given radios exclusive among themselves only. OptPeriod
// sets placed in different frames stay independent.
template <std::size_t N>
void group(QWidget* owner, const std::array<QRadioButton*, N>& options)
{
    auto* buttons = new QButtonGroup(owner);
    for (QRadioButton* option : options)
        buttons->addButton(option);
}

} // namespace

frmSimCharts::frmSimCharts(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmSimCharts");
    setWindowTitle("Configure Simulated Chart");
    // Children below are placed with absolute geometry, so the fixed size keeps them from being
    // clipped or left in empty space.
    setFixedSize(470, 420);
    auto& state = simChartState();
    auto& e = state.Settings;

    auto* title = new QLabel("Simulated Chart Setup Details", this);
    title->setStyleSheet("font-weight: bold");
    title->setGeometry(10, 6, 300, 20);
    // Index 1 selects the instrument pane (Frame6) and index 0 the random-chart pane (Frame4).
    // OptLoadKnowCode_Click depends on this order.
    OptLoadKnowCode[0] = new QRadioButton("Build a Random Chart", this);
    OptLoadKnowCode[1] = new QRadioButton("Load Specified Instrument", this);
    OptLoadKnowCode[0]->setGeometry(10, 30, 200, 20);
    OptLoadKnowCode[1]->setGeometry(220, 30, 220, 20);
    group(this, OptLoadKnowCode);

    auto* fileType = new QGroupBox("File Type", this);
    fileType->setGeometry(10, 54, 450, 48);
    optFileType[0] = new QRadioButton("Produce End of Day (EOD) file", fileType);
    optFileType[1] = new QRadioButton("Produce ticker (TIC) file", fileType);
    optFileType[0]->setGeometry(10, 20, 220, 20);
    optFileType[1]->setGeometry(240, 20, 200, 20);

    // Frame6 and Frame4 share this rectangle. Only one is visible at a time, which
    // OptLoadKnowCode_Click switches.
    const QRect pane(10, 106, 450, 200);
    Frame6 = new QGroupBox(this);
    Frame6->setGeometry(pane);
    (new QLabel("File:", Frame6))->setGeometry(10, 12, 40, 20);
    txtSelectedInstrument = new QLineEdit(Frame6);
    txtSelectedInstrument->setGeometry(50, 10, 180, 22);
    File1 = new QListWidget(Frame6);
    File1->setGeometry(10, 38, 220, 152);
    (new QLabel("Period:", Frame6))->setGeometry(250, 12, 80, 20);
    Frame4 = new QGroupBox(this);
    Frame4->setGeometry(pane);
    static const char* periods[] = {"Daily Chart", "Weekly Chart", "Monthly Chart"};
    // Each period caption is created twice: OptPeriod 0..2 in the instrument pane and 3..5 in the
    // random pane. btnOK_Click accepts a check in either set.
    for (int i = 0; i < 3; ++i) {
        OptPeriod[static_cast<std::size_t>(i)] = new QRadioButton(periods[i], Frame6);
        OptPeriod[static_cast<std::size_t>(i)]->setGeometry(250, 36 + i * 24, 150, 20);
        OptPeriod[static_cast<std::size_t>(i + 3)] = new QRadioButton(periods[i], Frame4);
        OptPeriod[static_cast<std::size_t>(i + 3)]->setGeometry(10, 14 + i * 22, 140, 20);
    }
    group(Frame6, std::array<QRadioButton*, 3>{OptPeriod[0], OptPeriod[1], OptPeriod[2]});
    group(Frame4, std::array<QRadioButton*, 3>{OptPeriod[3], OptPeriod[4], OptPeriod[5]});
    auto* range = new QGroupBox("Price Range", Frame4);
    range->setGeometry(174, 6, 266, 90);
    static const char* ranges[] = {"Use a small price range", "Use the standard price range", "Use a large price range"};
    auto* conditions = new QGroupBox("Market Conditions", Frame4);
    conditions->setGeometry(174, 100, 266, 90);
    static const char* runs[] = {"Set market conditions as conservative", "Set market conditions as moderate",
                                 "Set market conditions as aggressive"};
    for (int i = 0; i < 3; ++i) {
        optPriceRange[static_cast<std::size_t>(i)] = new QRadioButton(ranges[i], range);
        optPriceRange[static_cast<std::size_t>(i)]->setGeometry(10, 18 + i * 22, 250, 20);
        optRunLength[static_cast<std::size_t>(i)] = new QRadioButton(runs[i], conditions);
        optRunLength[static_cast<std::size_t>(i)]->setGeometry(10, 18 + i * 22, 250, 20);
    }
    chkSameChart = new QCheckBox("Re-Produce Same Chart", Frame4);
    chkSameChart->setGeometry(10, 100, 162, 20);

    (new QLabel("Initialise chart with", this))->setGeometry(10, 316, 150, 22);
    cmbInitialise = new QComboBox(this);
    cmbInitialise->setEditable(true);
    cmbInitialise->setGeometry(160, 314, 80, 24);
    // The lists sit inside sentences; a refused count is named by what it is.
    cmbInitialise->setAccessibleName("Initialise Records");
    (new QLabel("records", this))->setGeometry(250, 316, 60, 22);
    (new QLabel("Display", this))->setGeometry(10, 344, 150, 22);
    cmbStartRecords = new QComboBox(this);
    cmbStartRecords->setEditable(true);
    cmbStartRecords->setGeometry(160, 342, 80, 24);
    cmbStartRecords->setAccessibleName("Display Records");
    (new QLabel("records", this))->setGeometry(250, 344, 60, 22);
    (new QLabel("Increment chart by", this))->setGeometry(10, 372, 150, 22);
    cmbStepSize = new QComboBox(this);
    cmbStepSize->setGeometry(160, 370, 80, 24);
    (new QLabel("records when advancing.", this))->setGeometry(246, 372, 140, 22);
    btnOK = new QPushButton("OK", this);
    btnOK->setGeometry(392, 340, 68, 28);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setGeometry(392, 374, 68, 28);

    // Opening: the choices from the exchange array.
    const double priceRange = e[SimEntry::PriceRange].number();
    // Maps the stored number back to a radio so it round-trips with btnOK_Click's 99/50/25: 99
    // checks the small range, 50 the standard, 25 the large.
    optPriceRange[priceRange <= 40 ? 2 : priceRange <= 70 ? 1 : 0]->setChecked(true);
    const double conditionsValue = e[SimEntry::MarketConditions].number();
    // Round-trips with btnOK_Click's 80/30/5: 80 checks conservative, 30 moderate, 5 aggressive.
    optRunLength[conditionsValue <= 10 ? 2 : conditionsValue <= 40 ? 1 : 0]->setChecked(true);
    optFileType[e[SimEntry::FileType].number() == 1 ? 0 : 1]->setChecked(true);
    double step = e[SimEntry::StepSize].number();
    // Steps above 100 or below 0 are reset to 1 in both the combo and the stored entry, because
    // the combo only offers 1..100.
    if (step > 100 || step < 0) {
        step = 1;
        e[SimEntry::StepSize].set(1);
    }
    for (int i = 1; i <= 100; ++i)
        cmbStepSize->addItem(QString::number(i));
    // The items are "1".."100", so the index is the step minus one; a step of 1 selects index 0.
    cmbStepSize->setCurrentIndex(static_cast<int>(step) - 1);
    for (const char* item : kStartRecordItems)
        cmbStartRecords->addItem(item);
    const double start = e[SimEntry::StartRecords].number();
    // A stored value outside 0..6 selects index 3, the "150" item.
    cmbStartRecords->setCurrentIndex(start >= 0 && start <= 6 ? static_cast<int>(start) : 3);
    chkSameChart->setChecked(e[SimEntry::SameChart].number() > 0);
    const double period = e[SimEntry::Period].number();
    OptPeriod[period == 1 ? 1 : period == 2 ? 2 : 0]->setChecked(true);
    // The random pane's period always opens on Daily. Only the instrument pane's period reflects
    // the stored entry.
    OptPeriod[3]->setChecked(true);
    for (int i = 50; i <= 1000; i += 50)
        cmbInitialise->addItem(QString::number(i));
    // The items run 50 to 1000 in steps of 50. A stored count not in that list, such as 75, falls
    // back to the last item, "1000".
    const int initialise = cmbInitialise->findText(QString::number(e[SimEntry::InitialiseRecords].number()));
    cmbInitialise->setCurrentIndex(initialise >= 0 ? initialise : cmbInitialise->count() - 1);

    // The dialog always opens in instrument mode, whatever Source was stored.
    OptLoadKnowCode[1]->setChecked(true);
    OptLoadKnowCode_Click(1);
    m_folder = programState().CurrentDataPath;
    std::vector<std::string> names = platform::paths::list(platform::paths::resolve(m_folder), "*.EOD");
    // The sort ignores case, so "abc.EOD" and "ABC.EOD" sort together regardless of how the folder
    // listing returns them.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::text::upper(a) < platform::text::upper(b);
    });
    for (const std::string& name : names)
        File1->addItem(QString::fromStdString(name));

    connect(OptLoadKnowCode[0], &QRadioButton::clicked, this, [this] { OptLoadKnowCode_Click(0); });
    connect(OptLoadKnowCode[1], &QRadioButton::clicked, this, [this] { OptLoadKnowCode_Click(1); });
    connect(txtSelectedInstrument, &QLineEdit::textChanged, this, [this] { txtSelectedInstrument_Change(); });
    // textEdited fires only for user typing, not for setText. m_typed therefore tells File1_Click
    // whether the box text came from the keyboard.
    connect(txtSelectedInstrument, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(File1, &QListWidget::itemClicked, this, [this] { File1_Click(); });
    // A double-click first copies the item into the box, so OK runs with the clicked file as the
    // current item.
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] {
        if (QListWidgetItem* item = File1->currentItem())
            txtSelectedInstrument->setText(item->text());
        btnOK_Click();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
    // The filter is parented to the dialog, not to the line edit it watches.
    txtSelectedInstrument->installEventFilter(new NameBoxKeys(*this));

    if (File1->count() > 0) {
        // Restores the last row chosen, or row 0 if the saved position is out of range. Setting
        // the text runs txtSelectedInstrument_Change, which selects and scrolls to the matching
        // row.
        const int at = state.ListPosition >= 0 && state.ListPosition < File1->count() ? state.ListPosition : 0;
        txtSelectedInstrument->setText(File1->item(at)->text());
    }
}

void frmSimCharts::OptLoadKnowCode_Click(int index)
{
    Frame6->setVisible(index == 1);
    Frame4->setVisible(index == 0);
}

// Selects the first row whose name starts with the box text, ignoring case. An empty box matches
// row 0. With no match, the current row stays as it was.
void frmSimCharts::txtSelectedInstrument_Change()
{
    const QString typed = txtSelectedInstrument->text();
    int found = -1;
    for (int i = 0; i < File1->count() && found < 0; ++i)
        if (typed.isEmpty() || File1->item(i)->text().startsWith(typed, Qt::CaseInsensitive))
            found = i;
    if (found >= 0) {
        File1->setCurrentRow(found);
        File1->scrollToItem(File1->item(found), QAbstractItemView::PositionAtTop);
    }
    // Runs File1_Click so the box and the list agree after a programmatic change. That call also
    // clears m_typed.
    File1_Click();
}

// Copies the selected name into the box unless the user just typed. The QSignalBlocker stops that
// setText from firing textChanged, which would re-enter txtSelectedInstrument_Change.
void frmSimCharts::File1_Click()
{
    if (!m_typed) {
        if (QListWidgetItem* item = File1->currentItem()) {
            const QSignalBlocker quiet(txtSelectedInstrument);
            txtSelectedInstrument->setText(item->text());
        }
    }
    m_typed = false;
}

// Refuses non-numeric counts first. In instrument mode it may then lower the counts to fit the
// file, checks that initialise exceeds display, and only then writes the entries and accepts.
void frmSimCharts::btnOK_Click()
{
    if (MiscFunctions::RefuseNonNumber({cmbInitialise->lineEdit(), cmbStartRecords->lineEdit()}))
        return;
    auto& state = simChartState();
    auto& e = state.Settings;
    const bool instrument = OptLoadKnowCode[1]->isChecked();
    std::string chosen;
    if (instrument) {
        const QListWidgetItem* item = File1->currentItem();
        chosen = item ? platform::paths::join(m_folder, item->text().toStdString()) : std::string();
        // A currentRow of -1 (nothing selected) is stored as 0.
        state.ListPosition = static_cast<int16_t>(std::max(0, File1->currentRow()));
        if (item && DataFileRoutines::ReadDataFileHeader(chosen, true)) {
            const int32_t count = programState().EodHeaderBuffer.RecordCount;
            // If the file holds fewer records than are to be displayed, initialise is set to the
            // record count and display to half of it, rounded. With 81 records the result is 81
            // and floor(40.5 + 0.5) = 41; with 2 or fewer the display becomes "1".
            if (CheckedBoxNumber(cmbStartRecords->lineEdit()) > count) {
                cmbInitialise->setEditText(QString::number(count));
                const double initialise = CheckedBoxNumber(cmbInitialise->lineEdit());
                cmbStartRecords->setEditText(initialise > 2 ? QString::number(std::floor(initialise / 2 + 0.5)) : "1");
            }
        }
    } else {
        state.ListPosition = 0;
    }
    const double initialise = CheckedBoxNumber(cmbInitialise->lineEdit());
    const double display = CheckedBoxNumber(cmbStartRecords->lineEdit());
    // Written as !(a > b) so a NaN in either value is refused too. Display must be strictly less
    // than initialise: 150 of 150 is refused.
    if (!(initialise > display)) {
        platform::Beep();
        platform::MsgBox("You are trying to display " + cmbStartRecords->currentText().toStdString() +
                             " records,\r\nbut the chart is only being initialise with " +
                             cmbInitialise->currentText().toStdString() +
                             "\r\nrecords. Either decrease the displayed number or increase\r\nthe initialisation number.",
                         platform::MB_Critical, "Chart Error");
        return;
    }
    e[SimEntry::PriceRange].set(optPriceRange[0]->isChecked() ? 99 : optPriceRange[1]->isChecked() ? 50 : 25);
    e[SimEntry::MarketConditions].set(optRunLength[0]->isChecked() ? 80 : optRunLength[1]->isChecked() ? 30 : 5);
    e[SimEntry::FileType].set(optFileType[0]->isChecked() ? 1 : 2);
    // Combo index 0 is step 1, matching the items built in the constructor.
    e[SimEntry::StepSize].set(cmbStepSize->currentIndex() + 1);
    e[SimEntry::SameChart].set(chkSameChart->isChecked() ? 1 : 0);
    // Stores the displayed count itself in StartRecords, which TakeSimSettings reads as
    // DisplayRecords.
    e[SimEntry::StartRecords].set(display);
    e[SimEntry::Period].set(OptPeriod[1]->isChecked() || OptPeriod[4]->isChecked()   ? 1
                            : OptPeriod[2]->isChecked() || OptPeriod[5]->isChecked() ? 2
                                                                                     : 0);
    if (!instrument) {
        e[SimEntry::Source].set(0);
    } else {
        e[SimEntry::Source].set(1);
        e[SimEntry::InstrumentFile].setText(chosen);
        if (!File1->currentItem()) {
            platform::Beep();
            platform::MsgBox("An instrument has not been selected.", platform::MB_Information, "Invalid instrument Code");
            return;
        }
    }
    e[SimEntry::InitialiseRecords].set(initialise);
    // Confirmed is set to 1 only on this path, after every check has passed. btnCancel_Click sets
    // it back to 0.
    e[SimEntry::Confirmed].set(1);
    accept();
}

void frmSimCharts::btnCancel_Click()
{
    simChartState().Settings[SimEntry::Confirmed].set(0);
    reject();
}
