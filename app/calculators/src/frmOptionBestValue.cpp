/*
 * A dialog that lists the option series of one parent code expiring in a chosen month and year,
 * filtered by calls, puts or both. Each row shows the series' last sale, volume and open interest,
 * and the BestValueRules figures worked out from the share and target prices. Form_Load opens the
 * option database and fills the lists with m_suppress set, then runs BuildOptionQuery once.
 * BuildOptionQuery reads the matching series into m_selection, and UpdateOptions writes one grid
 * row per series. In picker mode, some controls are disabled and closing writes the chosen row
 * into ExchangeValues. Otherwise Show Charts or a double-click hands the series' data files to the
 * auto-play panel. Form_Unload, reached from done or the destructor, runs once and drops the
 * selection, the database and the static registration.
 */
#include <calculators/frmOptionBestValue.h>

#include "CalcWindowKit.h"

#include <calculators/BestValueRules.h>
#include <calculators/CalculatorWindows.h>
#include <calculators/frmOptionVolatility.h>

#include <common/DataFiles.h>
#include <common/DataFolders.h>
#include <common/DateFunctions.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <tqmain/tqmain.h>

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

using namespace calculators::Internal;
using MiscFunctions::CheckedBoxNumber;

namespace {

// Tracks the open dialog. QPointer resets itself to null if the dialog is destroyed without
// unregistering.
QPointer<frmOptionBestValue>& openBestValue()
{
    static QPointer<frmOptionBestValue> window;
    return window;
}

} // namespace

frmOptionBestValue::frmOptionBestValue(QWidget* parent)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("frmOptionBestValue");
    setWindowTitle("Option Best Value Calculations");
    // Opens the volatility table modally. When it returns, btnVolatility_Click reloads the parent
    // codes.
    ShowVolatilityTable = [this] {
        frmOptionVolatility table(this);
        table.exec();
    };
    buildControls();
    Form_Load();
}

frmOptionBestValue::~frmOptionBestValue()
{
    Form_Unload();
}

frmOptionBestValue* frmOptionBestValue::openWindow()
{
    return openBestValue();
}

void frmOptionBestValue::buildControls()
{
    setFixedSize(px(10695), px(6945));
    Heading(this, "Best Buy Calculator", twipsRect(120, 60, 4000, 360), 3);
    cmbParentCode = LabelledList(this, "Option Parent Codes", "cmbParentCode", twipsRect(120, 480, 2000, 285),
                                 twipsRect(120, 750, 1700, 315));
    btnVolatility = new QPushButton("<< Edit", this);
    btnVolatility->setObjectName("btnVolatility");
    btnVolatility->setGeometry(twipsRect(1880, 750, 800, 315));

    cmbOptionType = LabelledList(this, "Type:", "cmbOptionType", twipsRect(2900, 480, 1000, 285),
                                 twipsRect(2900, 750, 2000, 315), {"Both Calls and Puts", "Calls Only", "Puts Only"});
    cmbTimePeriod = LabelledList(this, "Date:", "cmbTimePeriod", twipsRect(5040, 480, 1000, 285),
                                 twipsRect(5040, 750, 1400, 315),
                                 {"All Months", "January", "February", "March", "April", "May", "June", "July",
                                  "August", "September", "October", "November", "December"});
    cmbYear = new QComboBox(this);
    cmbYear->setObjectName("cmbYear");
    cmbYear->setGeometry(twipsRect(6500, 750, 1100, 315));

    txtSharePrice = LabelledBox(this, "Last Price", "txtSharePrice", twipsRect(7800, 300, 1200, 285),
                                twipsRect(9000, 270, 900, 315));
    txtTargetPrice = LabelledBox(this, "Target Price", "txtTargetPrice", twipsRect(7800, 750, 1200, 285),
                                 twipsRect(9000, 720, 900, 315));
    txtSharePrice->setAlignment(Qt::AlignRight);
    txtTargetPrice->setAlignment(Qt::AlignRight);
    MakeNumberBox(txtSharePrice, true);
    MakeNumberBox(txtTargetPrice, true);
    btnReCal = new QPushButton("<< Re-Calculate", this);
    btnReCal->setObjectName("btnReCal");
    btnReCal->setGeometry(twipsRect(9000, 1110, 1560, 345));

    grdOptionTree = new FlexGrid(this, 12);
    grdOptionTree->setObjectName("grdOptionTree");
    btnShowCharts = new QPushButton("&Show Charts", this);
    btnShowCharts->setObjectName("btnShowCharts");
    btnShowCharts->setGeometry(twipsRect(120, 6420, 1500, 375));
    btnExit = PictureButton(this, QStyle::SP_DialogCloseButton, "btnExit", "Exit");
    btnExit->setGeometry(twipsRect(9960, 6360, 600, 480));

    connect(cmbParentCode, &QComboBox::currentIndexChanged, this, [this] { cmbParentCode_Click(); });
    // The three filter lists run a new query on change unless m_suppress is set. The parent code
    // list has its own handler, which also refreshes the share price.
    for (QComboBox* list : {cmbOptionType, cmbTimePeriod, cmbYear})
        connect(list, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_suppress)
                BuildOptionQuery();
        });
    connect(btnVolatility, &QPushButton::clicked, this, [this] { btnVolatility_Click(); });
    connect(btnReCal, &QPushButton::clicked, this, [this] { btnReCal_Click(); });
    connect(btnShowCharts, &QPushButton::clicked, this, [this] { btnShowCharts_Click(); });
    connect(grdOptionTree, &QTableWidget::cellDoubleClicked, this, [this] { grdOptionTree_DblClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExit_Click(); });
}

void frmOptionBestValue::DoTreeHeadings()
{
    grdOptionTree->setHeadings({"Option Code", "Call Put", "Expiry Date", "Days to Go", "StrikePrice", "Last Sale",
                                "Volume", "Open Interest", "Intrinsic Value", "Time Value", "Adjusted Premium",
                                "Percent Return"});
}

void frmOptionBestValue::clearGrid()
{
    // Writes the headings back after clearing the cells.
    grdOptionTree->clearCells();
    DoTreeHeadings();
}

void frmOptionBestValue::Form_Load()
{
    auto& state = programState();
    if (mainWindowLink().mdiMainStartup)
        setWindowIcon(mainWindowLink().mdiMainStartup->windowIcon());
    CenterWindow(static_cast<QWidget*>(this), mainWindowLink().mdiMainStartup);
    // Every list index set during loading would otherwise run a query. The single BuildOptionQuery
    // near the end replaces them.
    m_suppress = true;
    grdOptionTree->setColumns({1000, 400, 1100, 500, 900, 900, 900, 900, 900, 900, 900, 900}, "LL");
    grdOptionTree->setHeadingHeightTwips(550);
    grdOptionTree->setGeometry(px(120), px(1560), px(10480), px(4740));
    grdOptionTree->setRows(20);
    DoTreeHeadings();

    m_database = OptionTreeStore::OpenConnection();
    OptionDbOpen = m_database.has_value();
    // DialogMode 1 opens the dialog as a picker. The parent code and type are then fixed, and
    // charts are unavailable.
    if (state.DialogMode == 1) {
        for (QWidget* control : std::initializer_list<QWidget*>{cmbOptionType, cmbParentCode, btnVolatility, btnShowCharts})
            control->setEnabled(false);
        PickerMode = true;
    }
    // Without a database the position is -1, which leaves the parent list unselected.
    const int position = OptionDbOpen ? LoadParentCodes() : -1;
    cmbYear->clear();
    cmbYear->addItem("All Years");
    // The year list holds "All Years", then today's year and the ten years after it.
    const int year = DateFunctions::SplitDate(state.TodaySerial).year;
    for (int y = year; y <= year + 10; ++y)
        cmbYear->addItem(QString::number(y));
    // A position past the end of the list gives no selection. Any handler this triggers only sets
    // the share price, because queries are suppressed.
    cmbParentCode->setCurrentIndex(position < cmbParentCode->count() ? position : -1);
    cmbTimePeriod->setCurrentIndex(0);
    if (PickerMode) {
        // The picker's type comes from ExchangeValues[0]: "C" selects Calls Only, and anything
        // else selects Puts Only.
        cmbOptionType->setCurrentIndex(platform::text::trim(state.ExchangeValues[0]) == "C" ? 1 : 2);
    } else {
        cmbOptionType->setCurrentIndex(0);
        PickerMode = false;
        btnShowCharts->setEnabled(true);
    }
    cmbYear->setCurrentIndex(0);
    BuildOptionQuery();
    openBestValue() = this;
    // Suppression is lifted only after the single query has run.
    m_suppress = false;
}

// Takes the symbol from the current chart, cut to its first three characters in picker mode.
// ListParentCodes fills the list, and its result is the position to select. An empty or failed
// read returns 0 and fills nothing.
int frmOptionBestValue::LoadParentCodes()
{
    auto codes = OptionTreeStore::ParentCodes(*m_database);
    std::string symbol = CalculatorWindows::CurrentChartSymbol();
    if (PickerMode)
        symbol = symbol.substr(0, 3);
    if (!codes || codes->empty())
        return 0;
    return ListParentCodes(cmbParentCode, *codes, symbol);
}

void frmOptionBestValue::cmbParentCode_Click()
{
    // The index is -1 after the list is cleared, for example while btnVolatility_Click reloads it.
    if (cmbParentCode->currentIndex() < 0)
        return;
    const std::string code = platform::text::trim(cmbParentCode->currentText().toStdString());
    // The last close is read for the "ASX" exchange and shown with two or three decimals.
    const float close = DataFileRoutines::GetLastClosePrice(code, "ASX");
    SetBoxText(txtSharePrice, platform::formatNumber(close, "0.00#"));
    if (!m_suppress)
        BuildOptionQuery();
}

void frmOptionBestValue::BuildOptionQuery()
{
    const std::string parent = platform::text::trim(cmbParentCode->currentText().toStdString());
    // Month 0 is All Months, and 1 to 12 are January to December.
    const int month = std::max(cmbTimePeriod->currentIndex(), 0);
    // Index 0 (All Years) gives year 0. Any other index parses the year from the list text.
    int year = cmbYear->currentIndex() > 0 ? static_cast<int>(platform::text::leadingNumber(cmbYear->currentText().toStdString())) : 0;
    if (year == 0 && month > 0 && cmbYear->count() > 1) {
        // A month alone is a month of the year the program started in.
        const bool suppressed = m_suppress;
        m_suppress = true;
        cmbYear->setCurrentIndex(1);
        m_suppress = suppressed;
        year = static_cast<int>(platform::text::leadingNumber(cmbYear->currentText().toStdString()));
    }
    const BestValueRules::ExpiryRange range = BestValueRules::ExpiryRangeOf(year, month);
    // 'C' for calls only, 'P' for puts only, and 0 for both.
    const char putCall = cmbOptionType->currentIndex() == 1 ? 'C' : cmbOptionType->currentIndex() == 2 ? 'P' : 0;
    // The selection is emptied before the database checks. A failed or empty query then leaves
    // SelectionCount at 0, which makes UpdateOptions and btnShowCharts do nothing.
    SelectionCount = 0;
    m_selection.clear();
    if (!OptionDbOpen) {
        clearGrid();
        return;
    }
    auto series =
        OptionTreeStore::ReadSeries(*m_database, OptionTreeStore::ExpiringSeries(parent, putCall, range.First, range.Last));
    if (!series || series->empty()) {
        clearGrid();
        return;
    }
    // The selection's count is 16-bit: the grid lists at most 32767 series.
    if (series->size() > static_cast<std::size_t>(INT16_MAX))
        series->resize(INT16_MAX);
    m_selection = std::move(*series);
    SelectionCount = static_cast<int16_t>(m_selection.size());
    UpdateOptions();
}

void frmOptionBestValue::GetOptionInfo(const std::string& code, float& lastSale, int32_t& volume, int32_t& openInterest)
{
    const auto& state = programState();
    // Volume and open interest come from the EOD record buffer after the last close is read. Both
    // are set to 0 when the last sale is 0.
    lastSale = DataFileRoutines::ReadLastClose(DataFileOf(state.Settings.OptionsFolder, code, "EOD"));
    volume = lastSale != 0 ? state.EodRecordBuffer.Volume : 0;
    openInterest = lastSale != 0 ? state.EodRecordBuffer.OpenInterest : 0;
}

void frmOptionBestValue::UpdateOptions()
{
    // Nothing changes when there is no database or selection, or when either price box is refused
    // as a non-number.
    if (!OptionDbOpen || SelectionCount == 0 || MiscFunctions::RefuseNonNumber({txtSharePrice, txtTargetPrice}))
        return;
    grdOptionTree->clearCells();
    grdOptionTree->verticalScrollBar()->setValue(0);
    // The grid gets 20 spare rows past the series.
    grdOptionTree->setRows(SelectionCount + 20);
    const auto share = static_cast<float>(CheckedBoxNumber(txtSharePrice));
    const auto target = static_cast<float>(CheckedBoxNumber(txtTargetPrice));
    DoTreeHeadings();
    const int32_t today = programState().TodaySerial;
    // Series fill rows from 1 onward, the same rows that btnShowCharts reads back.
    int row = 0;
    for (const OptionTreeStore::OptionSeries& s : m_selection) {
        ++row;
        const std::string code = ZTrimmed(s.OptionCode);
        const std::string putCall = ZTrimmed(s.PutCall);
        float lastSale = 0;
        int32_t volume = 0;
        int32_t openInterest = 0;
        GetOptionInfo(code, lastSale, volume, openInterest);
        const auto strike = static_cast<float>(s.StrikePrice);
        const BestValueRules::Figures f = BestValueRules::FiguresOf(share, target, strike, lastSale, putCall);
        // Dates are day serials, so Days to Go is a plain difference. An expiry of 45030 with
        // today at 45000 shows "30".
        const std::string cells[] = {code,
                                     putCall,
                                     LongDate(s.ExpiryDate),
                                     platform::formatNumber(static_cast<double>(s.ExpiryDate - today), "0"),
                                     platform::formatNumber(strike, "0.00#"),
                                     platform::formatNumber(lastSale, "0.00#"),
                                     platform::formatNumber(static_cast<double>(volume), "0"),
                                     platform::formatNumber(static_cast<double>(openInterest), "0"),
                                     platform::formatNumber(f.IntrinsicValue, "0.00#"),
                                     platform::formatNumber(f.TimeValue, "0.00#"),
                                     platform::formatNumber(f.AdjustedPremium, "0.00#"),
                                     platform::formatNumber(f.PercentReturn, "0.00#")};
        for (int c = 0; c < 12; ++c)
            grdOptionTree->setText(row, c, cells[c]);
    }
}

void frmOptionBestValue::btnShowCharts_Click()
{
    if (SelectionCount == 0)
        return;
    auto& state = programState();
    std::vector<std::string> codes;
    // A double-click charts only the current grid row. Show Charts takes every listed series.
    if (m_singleRow)
        codes.push_back(grdOptionTree->text(grdOptionTree->row(), 0));
    else
        for (int row = 1; row <= SelectionCount; ++row)
            codes.push_back(grdOptionTree->text(row, 0));
    std::string folder = state.CurrentDataPath;
    // Data folders are indexed from 1 to Count. The first folder whose code contains "OPT", in any
    // letter case, supplies the path; without one, the current data path is used.
    for (int n = 1; n <= state.DataFolders.Count; ++n) {
        const DataFolderEntry& entry = state.DataFolders.Rows[static_cast<std::size_t>(n)];
        if (platform::text::upper(entry.Code).find("OPT") != std::string::npos) {
            folder = platform::text::trim(entry.Path);
            break;
        }
    }
    auto& play = state.AutoPlay;
    // The play list starts with one empty entry, so the files begin at index 1.
    play.AutoPlayList.assign(1, std::string());
    play.AlarmArrowBuffer.clear();
    for (const std::string& code : codes)
        play.AutoPlayList.push_back(DataFileOf(folder, platform::text::trim(code), "EOD"));
    ToolBarFunctions::ParkFloatingWindow(this);
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = kAutoPlayOptionTree;
    if (mainWindowLink().ShowAutoPlayPanel)
        mainWindowLink().ShowAutoPlayPanel();
    m_singleRow = false;
}

void frmOptionBestValue::grdOptionTree_DblClick()
{
    // In picker mode, a double-click answers with the row and closes instead of charting.
    if (PickerMode) {
        btnExit_Click();
        return;
    }
    m_singleRow = true;
    btnShowCharts_Click();
    m_singleRow = false;
}

void frmOptionBestValue::btnReCal_Click()
{
    UpdateOptions();
}

void frmOptionBestValue::btnVolatility_Click()
{
    ShowVolatilityTable();
    cmbParentCode->clear();
    const int position = OptionDbOpen ? LoadParentCodes() : -1;
    cmbParentCode->setCurrentIndex(position < cmbParentCode->count() ? position : -1);
}

void frmOptionBestValue::answerPicker()
{
    auto& values = programState().ExchangeValues;
    const int row = grdOptionTree->row();
    // A row counts as chosen when its Call Put cell is not blank. It passes on the code, expiry
    // date, strike and last sale. A blank row clears all four values.
    const bool chosen = !platform::text::trim(grdOptionTree->text(row, 1)).empty();
    values[0] = chosen ? grdOptionTree->text(row, 0) : "";
    values[1] = chosen ? grdOptionTree->text(row, 2) : "";
    values[2] = chosen ? grdOptionTree->text(row, 4) : "";
    values[3] = chosen ? grdOptionTree->text(row, 5) : "";
}

void frmOptionBestValue::btnExit_Click()
{
    if (PickerMode)
        answerPicker();
    accept();
}

void frmOptionBestValue::Form_Unload()
{
    // Both done and the destructor call this method, and the flag makes the second call do
    // nothing.
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_selection.clear();
    m_database.reset();
    // The registration is cleared only if it still points to this dialog.
    if (openBestValue() == this)
        openBestValue() = nullptr;
}

// Accept and reject both come through here, so the database and selection are released as soon as
// the dialog closes rather than when it is destroyed.
void frmOptionBestValue::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}
