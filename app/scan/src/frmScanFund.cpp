/*
 * Runs a scan window over the fundamental database: the user sets a comparison operator and figure
 * for each ratio criterion, a price range and a market sector, and the matching names are merged
 * into a sorted result list. The constructor builds the widgets and then Form_Load fills the
 * sector list and style sheets from programState(). Each button handler opens the fundamental
 * database, calls one Scan::Fundamentals routine (CheckCriteria, RunScanQuery, SectorAverages,
 * UpdateRatios) and closes it again. The window runs in menu mode, with a chart panel and
 * auto-play hand-over, or in picker mode, modal, where only the Close button copies results into
 * instrumentSelection(). A file-level pointer tracks the open window so that it can be reused or
 * closed.
 */
#include <scan/frmScanFund.h>

#include <scan/frmScanMarket.h>

#include <chart/files/ActiveChartFile.h>
#include <common/DataBaseDef.h>
#include <common/DataFolders.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <fundamentals/DividendInfo.h>
#include <fundamentals/frmFundamental4.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

using namespace Scan::Fundamentals;
namespace text = platform::text;

namespace {

// Set by the constructor and cleared in closeEvent and the destructor only while it still points
// at that window, so an older window being torn down cannot wipe the registration of a newer one.
frmScanFund* g_openFundScanner = nullptr;

QString fundQ(const std::string& s) { return QString::fromStdString(s); }
std::string fundS(const QString& s) { return s.toStdString(); }

// The position in this table is the criterion index k shared by txtCriteria, cmbMathsBit and the
// Criteria arrays built in btnScan_Click.
constexpr const char* kCriteriaLabels[kCriteria] = {
    "Price Earnings Ratio", "Current Price Growth (%)", "Earnings  Growth (%)", "Dividend Yield (%)",
    "Earnings Per Share ($)", "Market Capitalisation ($M)", "Price Earnings Growth (PEG)", "Franking Rate (%)",
};

// Number boxes: digits and one point; the whole text selected on focus;
// the price boxes shown with two decimals when they lose it.
class FundNumberKeys : public QObject {
public:
    FundNumberKeys(QObject* parent, bool price) : QObject(parent), m_price(price) {}
    // Returns false for focus events so the box still handles them itself; only the key-press
    // result can swallow an event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The static_cast relies on the filter being installed only on QLineEdit boxes, as
        // buildControls does.
        auto* box = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusIn)
            MiscFunctions::SelectAllText(box);
        // Read whole as every number box is ("1e3" and "12,50" are none);
        // a blank box is left blank.
        if (event->type() == QEvent::FocusOut && m_price)
            if (const auto value = platform::text::plainNumber(fundS(box->text())))
                box->setText(fundQ(TwoDecimals(*value)));
        if (event->type() == QEvent::KeyPress)
            return MiscFunctions::FilterNumericKey(box->window(), static_cast<QKeyEvent*>(event), true);
        return false;
    }

private:
    // True only for the minimum and maximum price boxes, which are reformatted when they lose
    // focus.
    bool m_price;
};

} // namespace

// Returns the registered window, or null when none is open.
frmScanFund* frmScanFund::openWindow() { return g_openFundScanner; }

// WA_DeleteOnClose makes close() destroy the object, which emits the destroyed signal that
// ShowFundamentalPicker waits on. buildControls must run before Form_Load, which fills the widgets
// it creates.
frmScanFund::frmScanFund(bool menuMode, QWidget* parent) : QWidget(parent, Qt::Window), MenuMode(menuMode)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("frmScanFund");
    g_openFundScanner = this;
    buildControls();
    Form_Load();
}

// m_unloaded keeps the style sheet position from being saved twice when closeEvent has already run
// Form_Unload.
frmScanFund::~frmScanFund()
{
    if (!m_unloaded)
        Form_Unload();
    if (g_openFundScanner == this)
        g_openFundScanner = nullptr;
}

// Combo indices are stored unchanged as criteria operators: 0 is not used, 1 is greater than or
// equal, 2 is less than or equal and 3 is equal. Grid row k+1 holds criterion k, and the rows
// after the criteria hold the price range, average, sectors, buttons and progress.
void frmScanFund::buildControls()
{
    setWindowTitle("Scan on Fundamentals");
    auto* root = new QVBoxLayout(this);
    auto* heading = new QLabel("Scan the Fundamental Data", this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    heading->setFont(big);
    root->addWidget(heading);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    auto* criteriaBox = new QGroupBox("Scan Criteria", this);
    auto* grid = new QGridLayout(criteriaBox);
    grid->addWidget(new QLabel(" Fundamental Summary Criteria ", this), 0, 0, 1, 3);
    for (int k = 0; k < kCriteria; ++k) {
        auto* criterion = new QLabel(kCriteriaLabels[k], this);
        grid->addWidget(criterion, k + 1, 0);
        cmbMathsBit[static_cast<std::size_t>(k)] = new QComboBox(this);
        for (const char* entry : {"Not Used", "Greater than or equal to",
                                  k == 1 ? "Less than or equal To" : "Less than or equal to", "Equal to"})
            cmbMathsBit[static_cast<std::size_t>(k)]->addItem(entry);
        grid->addWidget(cmbMathsBit[static_cast<std::size_t>(k)], k + 1, 1);
        txtCriteria[static_cast<std::size_t>(k)] = new QLineEdit("0.00", this);
        txtCriteria[static_cast<std::size_t>(k)]->setFixedWidth(80);
        txtCriteria[static_cast<std::size_t>(k)]->setAlignment(Qt::AlignRight);
        criterion->setBuddy(txtCriteria[static_cast<std::size_t>(k)]);
        grid->addWidget(txtCriteria[static_cast<std::size_t>(k)], k + 1, 2);
    }
    grid->addWidget(new QLabel("In the Price Range of", this), kCriteria + 1, 0);
    auto* range = new QHBoxLayout;
    txtMinPrice = new QLineEdit("0.00", this);
    txtmaxPrice = new QLineEdit("0.00", this);
    range->addWidget(new QLabel("Min $", this));
    range->addWidget(txtMinPrice);
    range->addWidget(new QLabel("Max $", this));
    range->addWidget(txtmaxPrice);
    txtMinPrice->setAccessibleName("Minimum Price");
    txtmaxPrice->setAccessibleName("Maximum Price");
    grid->addLayout(range, kCriteria + 1, 1, 1, 2);
    grid->addWidget(new QLabel("Average $", this), kCriteria + 2, 0);
    labAvgPrice = new QLabel(this);
    grid->addWidget(labAvgPrice, kCriteria + 2, 1);
    grid->addWidget(new QLabel("Market Sectors", this), kCriteria + 3, 0);
    LstGICS = new QListWidget(this);
    LstGICS->setMinimumHeight(120);
    grid->addWidget(LstGICS, kCriteria + 4, 0, 1, 3);
    auto* actions = new QHBoxLayout;
    btnUpdate = new QPushButton("Update Ratios", this);
    btnScan = new QPushButton("Scan", this);
    btnGICSAverage = new QPushButton("Sector Average >>", this);
    btnAbort = new QPushButton("&Stop", this);
    for (QPushButton* b : {btnUpdate, btnScan, btnGICSAverage, btnAbort})
        actions->addWidget(b);
    grid->addLayout(actions, kCriteria + 5, 0, 1, 3);
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel("Update Status:", this));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    status->addWidget(ProgressBar1, 1);
    grid->addLayout(status, kCriteria + 6, 0, 1, 3);
    body->addWidget(criteriaBox, 1);

    auto* results = new QVBoxLayout;
    auto* selectedRow = new QHBoxLayout;
    selectedRow->addWidget(new QLabel("Selected:-", this));
    labNumSelected = new QLabel("0", this);
    selectedRow->addWidget(labNumSelected);
    selectedRow->addStretch(1);
    btnClear = new QPushButton("&Clear", this);
    selectedRow->addWidget(btnClear);
    results->addLayout(selectedRow);
    SelectedFiles = new QListWidget(this);
    SelectedFiles->setMinimumWidth(150);
    results->addWidget(SelectedFiles, 1);
    body->addLayout(results);

    fmeChart = new QGroupBox(this);
    auto* chart = new QVBoxLayout(fmeChart);
    chart->addWidget(new QLabel("Attach Style Sheet", this));
    cmbStyleSheet = new QComboBox(this);
    cmbStyleSheet->setMinimumContentsLength(22);
    chart->addWidget(cmbStyleSheet);
    const char* periods[] = {"Daily", "Weekly", "Monthly"};
    for (int k = 0; k < 3; ++k) {
        optPeriod[static_cast<std::size_t>(k)] = new QRadioButton(periods[k], this);
        chart->addWidget(optPeriod[static_cast<std::size_t>(k)]);
    }
    optPeriod[0]->setChecked(true);
    btnActiveChart = new QPushButton("Active Charts", this);
    btnMoreFunds = new QPushButton("&More Detail", this);
    btnShowCharts = new QPushButton("Show &Charts", this);
    for (QPushButton* b : {btnActiveChart, btnMoreFunds, btnShowCharts})
        chart->addWidget(b);
    chart->addStretch(1);
    body->addWidget(fmeChart);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnClose = new QPushButton("Close", this);
    bottom->addWidget(btnClose);
    root->addLayout(bottom);

    // Criterion boxes get digit-only key filtering and select-all on focus, but no reformatting;
    // the two price boxes are also shown with two decimals when they lose focus.
    for (int k : {0, 1, 3, 4, 5, 6})
        txtCriteria[static_cast<std::size_t>(k)]->installEventFilter(new FundNumberKeys(this, false));
    txtMinPrice->installEventFilter(new FundNumberKeys(this, true));
    txtmaxPrice->installEventFilter(new FundNumberKeys(this, true));

    connect(btnScan, &QPushButton::clicked, this, [this] { btnScan_Click(); });
    connect(btnGICSAverage, &QPushButton::clicked, this, [this] { btnGICSAverage_Click(); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdate_Click(); });
    // Sets the program-wide stop request rather than any member of this window.
    connect(btnAbort, &QPushButton::clicked, this, [] { programState().StopRequested.request(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClear_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
    connect(LstGICS, &QListWidget::itemClicked, this, [this] { LstGICS_Click(); });
    connect(btnActiveChart, &QPushButton::clicked, this, [this] { btnActiveChart_Click(); });
    connect(btnShowCharts, &QPushButton::clicked, this, [this] { btnShowCharts_Click(); });
    connect(btnMoreFunds, &QPushButton::clicked, this, [this] { btnMoreFunds_Click(); });
    // The clicked item is turned into its row so the handler can also be called with a row
    // directly.
    connect(SelectedFiles, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { SelectedFiles_DblClick(SelectedFiles->row(item)); });
}

// The sector rows are bounded by both the table's Count and its real entry count. Any entry whose
// name contains UNKNOWN in any case is shown as "All Market Sectors", and each item carries its
// group code in Qt::UserRole for chosenGroup.
void frmScanFund::Form_Load()
{
    auto& state = programState();
    if (state.DataManagerStarted)
        DataFileRoutines::LoadDataFolders();
    // The chart panel is shown only in menu mode; picker mode has no charting.
    fmeChart->setVisible(MenuMode);
    btnAbort->setEnabled(false);
    const auto& groups = state.IndustryGroupTable;
    for (int k = 0; k < groups.Count && k < static_cast<int>(groups.Entries.size()); ++k) {
        const auto& entry = groups.Entries[static_cast<std::size_t>(k)];
        const std::string name = text::trim(entry.Name);
        auto* item = new QListWidgetItem(
            text::upper(name).find("UNKNOWN") != std::string::npos ? QString("All Market Sectors") : fundQ(name));
        item->setData(Qt::UserRole, entry.Code);
        LstGICS->addItem(item);
    }
    LstGICS->setCurrentRow(0);
    // "My Selection" is always the last row; its index is recorded so chosenGroup and
    // LstGICS_Click can recognise it.
    LstGICS->addItem("My Selection..........");
    MySelectionPosition = LstGICS->count() - 1;
    for (QComboBox* box : cmbMathsBit)
        box->setCurrentIndex(0);
    cmbStyleSheet->addItem("No Style Sheet Attached");
    // Style sheet names start at index 1, matching the combo where index 0 means none attached.
    // The loop stops at StyleSheetCount or one below the vector size, whichever comes first.
    for (int n = 1; n <= state.StyleSheetCount && n < static_cast<int>(state.StyleSheetNames.size()); ++n)
        cmbStyleSheet->addItem(fundQ(text::trim(state.StyleSheetNames[static_cast<std::size_t>(n)])));
    // A saved position past the end falls back to the first real sheet, and a negative one to 0;
    // for example, with 3 sheets (4 items) a stored 6 becomes 1.
    if (cmbStyleSheet->count() > 1) {
        if (state.StyleSheetPosition >= cmbStyleSheet->count())
            state.StyleSheetPosition = 1;
        cmbStyleSheet->setCurrentIndex(std::max<int>(state.StyleSheetPosition, 0));
    }
    // The window is wider in menu mode to make room for the chart panel.
    resize(MenuMode ? 880 : 740, 600);
}

// Copies the chosen style sheet into both the global position and the auto-play setting so later
// chart windows pick it up.
void frmScanFund::Form_Unload()
{
    m_unloaded = true;
    auto& state = programState();
    state.StyleSheetPosition = static_cast<int16_t>(cmbStyleSheet->currentIndex());
    state.AutoPlay.AutoPlayStyleSheet = state.StyleSheetPosition;
}

void frmScanFund::closeEvent(QCloseEvent* event)
{
    if (!m_unloaded)
        Form_Unload();
    if (g_openFundScanner == this)
        g_openFundScanner = nullptr;
    QWidget::closeEvent(event);
}

// A CCSE market code is scanned as ASX. Rows 0 and 1, and -1 when nothing is selected, all mean
// the whole market. Any other row except My Selection is scanned as that row's industry group
// code; My Selection counts only when its row is above 0.
GroupChoice frmScanFund::chosenGroup() const
{
    GroupChoice group;
    const int position = LstGICS->currentRow();
    std::string market = text::trim(programState().CurrentMarketCode);
    if (text::iequals(market, "CCSE"))
        market = "ASX";
    group.Market = market;
    if (position == MySelectionPosition && position > 0)
        group.What = GroupChoice::Kind::MySelection;
    else if (position <= 1)
        group.What = GroupChoice::Kind::WholeMarket;
    else {
        group.What = GroupChoice::Kind::IndustryGroup;
        group.GroupCode = LstGICS->item(position)->data(Qt::UserRole).toInt();
    }
    return group;
}

// Walks past every entry that compares equal or lower ignoring case, so the list stays sorted and
// a duplicate lands after its equal. For example, with [ABC, XYZ], adding "abd" stops at index 1.
void frmScanFund::addResult(const std::string& name)
{
    const QString entry = fundQ(name);
    int at = 0;
    while (at < SelectedFiles->count() && SelectedFiles->item(at)->text().compare(entry, Qt::CaseInsensitive) <= 0)
        ++at;
    SelectedFiles->insertItem(at, entry);
}

// Results are merged into whatever the list already holds; only Clear empties it.
void frmScanFund::btnScan_Click()
{
    // A criterion not used is not read.
    std::vector<QLineEdit*> figures = {txtMinPrice, txtmaxPrice};
    // The price boxes are always checked as numbers, but a criterion box only when its operator is
    // in use.
    for (int k = 0; k < kCriteria; ++k)
        if (cmbMathsBit[static_cast<std::size_t>(k)]->currentIndex() != 0)
            figures.push_back(txtCriteria[static_cast<std::size_t>(k)]);
    if (MiscFunctions::RefuseNonNumber(figures))
        return;
    Criteria criteria;
    for (int k = 0; k < kCriteria; ++k) {
        criteria.Boxes[static_cast<std::size_t>(k)] = fundS(txtCriteria[static_cast<std::size_t>(k)]->text());
        criteria.Operators[static_cast<std::size_t>(k)] = cmbMathsBit[static_cast<std::size_t>(k)]->currentIndex();
    }
    criteria.MinPrice = fundS(txtMinPrice->text());
    criteria.MaxPrice = fundS(txtmaxPrice->text());
    const bool ok = CheckCriteria(criteria);
    // The combos are set back from criteria.Operators after CheckCriteria, so they show the
    // operators as the criteria hold them after the check.
    for (int k = 0; k < kCriteria; ++k)
        cmbMathsBit[static_cast<std::size_t>(k)]->setCurrentIndex(criteria.Operators[static_cast<std::size_t>(k)]);
    if (!ok)
        return;
    auto& shared = DataBaseDef::sharedDatabases();
    // The database is closed in both branches. An empty result from RunScanQuery leaves without
    // any message.
    if (DataBaseDef::OpenFundamentalDatabase(0) > 0) {
        const auto names = RunScanQuery(shared.FundamentalDatabase, ScanCondition(criteria, chosenGroup()));
        DataBaseDef::CloseFundamentalDatabases();
        if (!names)
            return;
        for (const std::string& name : *names)
            addResult(name);
    } else {
        DataBaseDef::CloseFundamentalDatabases();
    }
    // The count and the "No stocks found" message depend on the whole list, not just this scan: a
    // scan finding nothing after an earlier one that did shows no message.
    if (SelectedFiles->count() > 0) {
        labNumSelected->setText(QString::number(SelectedFiles->count()));
    } else {
        platform::Beep();
        platform::MsgBox("No stocks found.", platform::MB_Information, "Scan Results");
    }
}

// For the whole market, SectorAverages is called without opening the database and nothing is
// filled in.
void frmScanFund::btnGICSAverage_Click()
{
    const GroupChoice group = chosenGroup();
    if (group.What == GroupChoice::Kind::WholeMarket) {
        SectorAverages(DataBaseDef::sharedDatabases().FundamentalDatabase, group); // says why
        return;
    }
    for (int k : {1, 0, 4, 2, 3, 6})
        txtCriteria[static_cast<std::size_t>(k)]->clear();
    labAvgPrice->clear();
    if (DataBaseDef::OpenFundamentalDatabase(0) > 0) {
        if (const auto averages = SectorAverages(DataBaseDef::sharedDatabases().FundamentalDatabase, group)) {
            // Maps each average position to its box: positions 0–4 fill criteria 0–4, position 5
            // (marked -1) fills the average price label, and position 6 fills criterion 5, market
            // capitalisation.
            const int boxes[] = {0, 1, 2, 3, 4, -1, 5};
            for (int k = 0; k < 7; ++k) {
                if (boxes[k] < 0)
                    labAvgPrice->setText(fundQ((*averages)[static_cast<std::size_t>(k)]));
                else
                    txtCriteria[static_cast<std::size_t>(boxes[k])]->setText(
                        fundQ((*averages)[static_cast<std::size_t>(k)]));
            }
        }
    }
    // The PEG box shows N/A whether or not the averages were read.
    txtCriteria[6]->setText("N/A");
    DataBaseDef::CloseFundamentalDatabases();
}

// Covers every push button in the window, including Close and Stop.
void frmScanFund::SetCommandButtonsEnabled(bool enabled)
{
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setEnabled(enabled);
}

// The progress bar maximum is the row count returned when the database is opened. The progress
// callback processes events while excluding user input, so the window repaints during a long
// update but clicks are not handled until it ends.
void frmScanFund::btnUpdate_Click()
{
    SetCommandButtonsEnabled(false);
    ProgressBar1->setMinimum(0);
    ProgressBar1->setValue(0);
    auto& state = programState();
    const int32_t rows = DataBaseDef::OpenFundamentalDatabase(0);
    RatioReport report;
    if (rows > 0) {
        ProgressBar1->setMaximum(rows);
        RatioSources sources;
        sources.LastClose = [](const std::string& code, const std::string& market) {
            return double(DataFileRoutines::GetLastClosePrice(code, market));
        };
        // The five history figures are filled through the array in the order
        // GetLatestHistoryFigures takes them.
        sources.History = [](const std::string& code, std::array<double, 5>& f) {
            return DividendInfo::GetLatestHistoryFigures(code, f[0], f[1], f[2], f[3], f[4]);
        };
        sources.Franking = [](const std::string& code, double& franking) {
            double amount = 0;
            return DividendInfo::GetLatestDividend(code, franking, amount);
        };
        report = UpdateRatios(DataBaseDef::sharedDatabases().FundamentalDatabase, state.CurrentMarketCode, sources,
                              [this](int row, int) {
                                  ProgressBar1->setValue(row);
                                  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                              });
    }
    ProgressBar1->setValue(0);
    DataBaseDef::CloseFundamentalDatabases();
    SetCommandButtonsEnabled(true);
    // Reports how many rows failed out of all rows, for example "3 of 120 companies could not be
    // updated."
    if (!report.Failed.empty()) {
        platform::Beep();
        platform::MsgBox(std::to_string(report.Failed.size()) + " of " + std::to_string(report.Rows)
                             + " companies could not be updated.",
                         platform::MB_Critical, "Update Ratios");
    }
}

void frmScanFund::btnClear_Click()
{
    SelectedFiles->clear();
    labNumSelected->setText("0");
}

// Acts only on the My Selection row, and only when it is not row 0. Nothing is marked if the user
// cancels the chooser. Pending events are processed before and after the marking.
void frmScanFund::LstGICS_Click()
{
    if (LstGICS->currentRow() != MySelectionPosition || MySelectionPosition <= 0)
        return;
    const auto chosen = ScannerWindows::ChooseViewOrSelection();
    if (!chosen)
        return;
    QApplication::processEvents();
    DataBaseDef::MarkMySelection(*chosen);
    QApplication::processEvents();
}

// Replaces the shared selection with every listed name paired with the trimmed market code. This
// is the only way the picker hands a result back.
void frmScanFund::btnClose_Click()
{
    auto& selection = ScannerWindows::instrumentSelection();
    selection.clear();
    const std::string market = text::trim(programState().CurrentMarketCode);
    for (int i = 0; i < SelectedFiles->count(); ++i)
        selection.push_back({fundS(SelectedFiles->item(i)->text()), market});
    close();
}

void frmScanFund::btnActiveChart_Click()
{
    if (SelectedFiles->count() == 0) {
        platform::Beep();
        return;
    }
    std::vector<std::string> names;
    for (int i = 0; i < SelectedFiles->count(); ++i)
        names.push_back(fundS(SelectedFiles->item(i)->text()));
    const auto& state = programState();
    // Weekly is passed as 5 and monthly as 21.25; daily, the default, is 1.
    const float period = optPeriod[1]->isChecked() ? 5.0f : optPeriod[2]->isChecked() ? 21.25f : 1.0f;
    ScannerWindows::SaveActiveCharts(this, names, state.CurrentDataPath, text::trim(state.CurrentMarketCode), period,
                                     "");
}

// AutoPlay is reset to defaults, and its list starts with one empty entry, so chart paths begin at
// index 1. With SingleChart set, only the current row is added; if no row is current, the list
// holds just the empty entry.
void frmScanFund::btnShowCharts_Click()
{
    if (SelectedFiles->count() == 0) {
        platform::Beep();
        return;
    }
    auto& state = programState();
    auto& play = state.AutoPlay;
    play = AutoPlayHandOver{};
    play.AutoPlayList.assign(1, std::string());
    for (int i = 0; i < SelectedFiles->count(); ++i) {
        if (SingleChart && i != SelectedFiles->currentRow())
            continue;
        play.AutoPlayList.push_back(
            platform::paths::join(state.CurrentDataPath, text::trim(fundS(SelectedFiles->item(i)->text()))));
    }
    ToolBarFunctions::ParkFloatingWindow(this);
    // Weekly sets a default period of 5 and monthly 21; anything else is 1.
    state.DefaultPeriod = optPeriod[1]->isChecked() ? 5.0f : optPeriod[2]->isChecked() ? 21.0f : 1.0f;
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = 3;
    play.AutoPlayStyleSheet = static_cast<int16_t>(cmbStyleSheet->currentIndex());
    // The main window link is called only when it has been set; otherwise the hand-over data is
    // left in place without opening the panel.
    if (mainWindowLink().ShowAutoPlayPanel)
        mainWindowLink().ShowAutoPlayPanel();
    SingleChart = false;
}

void frmScanFund::btnMoreFunds_Click()
{
    const int row = SelectedFiles->currentRow();
    if (row < 0 || SelectedFiles->count() == 0) {
        platform::MsgBox("No code has been selected, so addition fundamental information can not be displayed.",
                         platform::MB_Critical, "No Selection");
        platform::Beep();
        return;
    }
    const std::string name = fundS(SelectedFiles->item(row)->text());
    // The last four characters are dropped from names longer than four; for example, "XYZ.ext"
    // gives "XYZ", while a name of four or fewer characters is used whole.
    SelectedSymbol = name.size() > 4 ? name.substr(0, name.size() - 4) : name;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmFundamental4::ShowModalFor(1, SelectedSymbol, this);
    QApplication::restoreOverrideCursor();
}

// In menu mode a double click charts only that row by setting SingleChart around the Show Charts
// handler; in picker mode it shows the more-detail view.
void frmScanFund::SelectedFiles_DblClick(int row)
{
    if (row < 0)
        return;
    SelectedFiles->setCurrentRow(row);
    if (MenuMode) {
        SingleChart = true;
        btnShowCharts_Click();
        SingleChart = false;
    } else {
        btnMoreFunds_Click();
    }
}

namespace ScannerWindows {

// An open window is reused only if it is in menu mode. An open picker is left as it is, and the
// new menu window takes over the registration, so the picker's later destruction leaves that
// registration alone.
frmScanFund* ShowFundamentalScanner(QWidget* parent)
{
    if (frmScanFund* window = frmScanFund::openWindow()) {
        if (window->MenuMode) {
            window->showNormal();
            window->raise();
            window->activateWindow();
            return window;
        }
    }
    auto* window = new frmScanFund(true, parent);
    window->show();
    return window;
}

// Closes any open scanner, clears the shared selection, then blocks in a local event loop until
// the modal picker window is destroyed, that is, after it closes. The caller reads the result from
// instrumentSelection().
void ShowFundamentalPicker(QWidget* parent)
{
    if (frmScanFund* open = frmScanFund::openWindow())
        open->close();
    QApplication::processEvents();
    // Only the close button hands a list over: closing any other way
    // leaves no selection, never the one of an earlier window.
    instrumentSelection().clear();
    auto* window = new frmScanFund(false, parent);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop wait;
    // destroyed is emitted when the deleted-on-close window is actually deleted, which ends
    // wait.exec().
    QObject::connect(window, &QObject::destroyed, &wait, &QEventLoop::quit);
    window->show();
    wait.exec();
}

} // namespace ScannerWindows
