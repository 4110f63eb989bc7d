/*
 * Runs the market scanner window: a set-up panel (data folder, file list, code filter, sector,
 * lead-in, period and pre-filters) beside a grid of scans, which are loaded from the scans
 * database, the own-scans file or an add-in file. Form_Load fills the controls from program state
 * and the ini section and picks the first scan source whose file exists; Form_Unload writes the
 * pre-filters back, closes the shared scan databases and resets the state flags. SuppressClicks
 * keeps the combo and option handlers from switching source while controls are being filled.
 * RunMarketScan passes the ticked scans to RunScan, and WindowObserver feeds each file that passes
 * into a results panel that floats over the window. m_running marks a scan in progress; while it
 * is set, closing and tick changes are refused.
 */
#include <scan/frmScanMarket.h>

#include <common/DataBaseDef.h>
#include <common/DataFolders.h>
#include <common/FolderFunctions.h>
#include <common/MainIni.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Scan;

using MiscFunctions::CheckedBoxNumber;

namespace {

// The window ShowMarketScanner brings forward instead of building a second one; it is set in the
// constructor and cleared on close or destruction, but only while it still points at that window.
frmScanMarket* g_openScanner = nullptr;

// SetupScanGrid gives its sizes in twips and divides by this to get pixels, e.g. 4800 twips
// becomes 320 pixels.
constexpr int kTwipsPerPixel = 15;
// The ini section that Form_Load reads the five pre-filter boxes from and Form_Unload writes them
// back to.
constexpr const char* kSettingsSection = "Scan Settings";

struct IniKey {
    const char* key;
    const char* format; // "0.00" or "0"
};
// The order must match the boxes arrays in Form_Load and Form_Unload: lower price, upper price,
// volume, trading days, turnover. The format sets the decimals a loaded value is shown with.
constexpr IniKey kIniKeys[] = {
    {"Range Lower", "0.00"}, {"Range Upper", "0.00"}, {"Volume", "0"}, {"Trading Days", "0"}, {"Turnover", "0.00"},
};

// With "0" the value is rounded to a whole number, e.g. 2.5 becomes "3". Any other format rounds
// to cents, e.g. 3.14159 gives 314.159, then 314, then "3.14".
std::string formatted(double value, const char* format)
{
    // Halves away from zero, as the number formats show them.
    if (std::string_view(format) == "0")
        return platform::fixedNumber(std::round(value), 0);
    return platform::fixedNumber(std::round(value * 100) / 100, 2);
}

// A value typed into the file counts whole, as a price file's field does
// ("1,000" is 1000); one that is not wholly a number is the default 0, not
// its first digits, which the window's close would write back.
double iniNumber(const std::string& text)
{
    const auto value = platform::text::wholeNumber(text);
    // A parsed value that is infinite or NaN is also replaced by 0, so formatted only ever
    // receives a finite number.
    return value && std::isfinite(*value) ? *value : 0;
}

// q and s convert between the program's std::string values and the QString the widgets use.
QString q(const std::string& text) { return QString::fromStdString(text); }

std::string s(const QString& text) { return text.toStdString(); }

// Gives a view of the settings store's indicator entries rather than a copy, so RunScan works on
// the same entries as the rest of the program. The span is only valid while that vector is not
// resized.
std::span<IndicatorSetting> sharedSettings()
{
    auto& entries = settingsStore().Indicators.Entries;
    return std::span<IndicatorSetting>(entries.data(), entries.size());
}

// The scan run's view of the window while it runs.
class WindowObserver : public ScanObserver {
public:
    // Keeps its own copy of the pre-filters RunMarketScan started with; preFilters updates that
    // copy in place.
    WindowObserver(frmScanMarket& window, ScanPreFilters checked) : m_window(window), m_filters(std::move(checked)) {}
    // The index goes straight to the bar, whose maximum RunMarketScan set to the number of files.
    void progress(int index) override { m_window.ProgressBar1->setValue(index); }
    void passed(int index) override
    {
        // index is a row of lstTestFiles, because setUp.Files was built from those rows in order.
        // The name is appended and the newest row is selected so the list follows the run.
        m_window.lstResults->addItem(m_window.lstTestFiles->item(index)->text());
        m_window.lstResults->setCurrentRow(m_window.lstResults->count() - 1);
        m_window.labNumTestResults->setText(QString::number(m_window.lstResults->count()));
    }
    // Lets pending events run, so a Stop click or a close attempt is handled, and then reports the
    // shared flag that btnAbort_Click and closeEvent set.
    bool stopRequested() override { return platform::processEventsAndCheck(&programState().StopRequested); }
    // A pre-filter edited while the scan runs counts from the next file on
    // once it holds a number; until then the one in use stays.
    const ScanPreFilters* preFilters() override
    {
        // Only the four boxes in ScanPreFilters are re-read; a change to the days box has no
        // effect until the next run.
        const auto take = [](std::string& filter, const QLineEdit* box) {
            if (MiscFunctions::BoxNumber(box))
                filter = s(box->text());
        };
        take(m_filters.PriceLower, m_window.txtPriceRange[0]);
        take(m_filters.PriceUpper, m_window.txtPriceRange[1]);
        take(m_filters.Volume, m_window.txtVolumeRange);
        take(m_filters.Turnover, m_window.txtScanTurnOver);
        // The pointer refers to a member, so it is valid as long as the observer exists, which is
        // the length of the RunScan call.
        return &m_filters;
    }

private:
    frmScanMarket& m_window;
    ScanPreFilters m_filters;
};

} // namespace

frmScanMarket* frmScanMarket::openWindow() { return g_openScanner; }

// Qt::Window makes this a top-level window even when it has a parent.
frmScanMarket::frmScanMarket(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Closing deletes the window, so the destructor runs after closeEvent; m_unloaded stops
    // Form_Unload from running a second time.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("frmScanMarket");
    g_openScanner = this;
    buildControls();
    // Form_Load fills the widgets that buildControls created, so this order is required.
    Form_Load();
}

frmScanMarket::~frmScanMarket()
{
    // Covers destruction without a close event, such as when the parent is deleted, so the
    // settings are still saved once.
    if (!m_unloaded)
        Form_Unload();
    // The pointer is cleared only if it still refers to this window, so a newer window is not
    // lost.
    if (g_openScanner == this)
        g_openScanner = nullptr;
}

void frmScanMarket::buildControls()
{
    // The set-up group and the scan area sit side by side. The results panel is a child widget
    // outside every layout, so it can float over both; placeResultsPanel positions it.
    auto* root = new QHBoxLayout(this);

    // The set-up: folder, files, codes, sector, lead-in, period, pre-filters.
    auto* setUpBox = new QGroupBox(this);
    auto* left = new QGridLayout(setUpBox);
    int row = 0;
    left->addWidget(new QLabel("Scan Folder:-", this), row++, 0, 1, 2);
    cmbDataFolders = new QComboBox(this);
    cmbDataFolders->setMinimumContentsLength(28);
    left->addWidget(cmbDataFolders, row++, 0, 1, 2);
    left->addWidget(new QLabel("Available Files:-", this), row, 0);
    labNumFiles = new QLabel("0", this);
    labNumFiles->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    left->addWidget(labNumFiles, row++, 1);
    lstTestFiles = new QListWidget(this);
    // Sorting stays off because WindowObserver::passed maps the scan's file index back to a row of
    // this list, so the rows must keep the order they were added in.
    lstTestFiles->setSortingEnabled(false);
    lstTestFiles->setMinimumHeight(140);
    left->addWidget(lstTestFiles, row++, 0, 1, 2);
    auto* sourceButtons = new QHBoxLayout;
    btnSelectStocks = new QPushButton("New &Selection", this);
    btnBrowse = new QPushButton("&Browse Previous Selections", this);
    btnReset = new QPushButton("&Reset", this);
    for (QPushButton* b : {btnSelectStocks, btnBrowse, btnReset})
        sourceButtons->addWidget(b);
    left->addLayout(sourceButtons, row++, 0, 1, 2);
    auto* codes = new QButtonGroup(this);
    // The button ids 0 to 2 match the array index. RunMarketScan reads 1 as parents only, 2 as
    // derivatives and anything else as all codes.
    const char* codeCaptions[] = {"Test All Codes", "Test Parent Codes Only", "Test Derivative Codes"};
    for (int k = 0; k < 3; ++k) {
        optTestCodes[k] = new QRadioButton(codeCaptions[k], this);
        codes->addButton(optTestCodes[k], k);
        left->addWidget(optTestCodes[k], row++, 0, 1, 2);
    }
    left->addWidget(new QLabel("Sectors:", this), row, 0);
    cmbGICS = new QComboBox(this);
    left->addWidget(cmbGICS, row++, 1);
    left->addWidget(new QLabel("Lead-In Period ", this), row, 0);
    cmbLeadIn = new QComboBox(this);
    // Seven items, 30 to 90 bars, with the bar count as item data; index k holds 30 + 10k, which
    // Form_Load relies on when it maps the stored lead-in back to an index.
    for (int bars = 30; bars <= 90; bars += 10)
        cmbLeadIn->addItem(QString::number(bars), bars);
    left->addWidget(cmbLeadIn, row++, 1);
    auto* periods = new QButtonGroup(this);
    auto* periodRow = new QHBoxLayout;
    const char* periodCaptions[] = {"Daily Data", "Weekly Data", "Monthly Data"};
    for (int k = 0; k < 3; ++k) {
        OptPeriod[k] = new QRadioButton(periodCaptions[k], this);
        periods->addButton(OptPeriod[k], k);
        periodRow->addWidget(OptPeriod[k]);
    }
    // Daily is the default; Form_Load does not change the period.
    OptPeriod[0]->setChecked(true);
    left->addLayout(periodRow, row++, 0, 1, 2);

    auto box = [this](int width) {
        auto* edit = new QLineEdit(this);
        edit->setFixedWidth(width);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    };
    auto* filters = new QGridLayout;
    txtPriceRange[0] = box(60);
    txtPriceRange[1] = box(60);
    filters->addWidget(new QLabel("Scan stocks in the price range of $", this), 0, 0);
    filters->addWidget(txtPriceRange[0], 0, 1);
    filters->addWidget(new QLabel("to  $", this), 0, 2);
    filters->addWidget(txtPriceRange[1], 0, 3);
    filters->addWidget(new QLabel("(leave zero for no limits)", this), 1, 0, 1, 4);
    txtVolumeRange = box(80);
    filters->addWidget(new QLabel("Only scan stocks if the volume has exceeded", this), 2, 0);
    filters->addWidget(txtVolumeRange, 2, 1, 1, 2);
    filters->addWidget(new QLabel("(leave zero for no limits)", this), 3, 0, 1, 4);
    txtScanDays = box(60);
    filters->addWidget(new QLabel("Only scan stocks that have traded in the last", this), 4, 0);
    filters->addWidget(txtScanDays, 4, 1);
    filters->addWidget(new QLabel("days (leave zero to scan all stocks)", this), 5, 0, 1, 4);
    txtScanTurnOver = box(60);
    filters->addWidget(new QLabel("Only scan stocks if the turnover exceeds $", this), 6, 0);
    filters->addWidget(txtScanTurnOver, 6, 1);
    filters->addWidget(new QLabel("Million  (leave zero for no limits)", this), 7, 0, 1, 4);
    // The boxes sit inside sentences; a refused figure is named by what it is.
    txtPriceRange[0]->setAccessibleName("Lowest Price");
    txtPriceRange[1]->setAccessibleName("Highest Price");
    txtVolumeRange->setAccessibleName("Volume");
    txtScanDays->setAccessibleName("Days Traded");
    txtScanTurnOver->setAccessibleName("Turnover");
    left->addLayout(filters, row++, 0, 1, 2);
    // The stretch on the empty row after the filters pushes every control to the top of the group.
    left->setRowStretch(row, 1);
    root->addWidget(setUpBox);

    // The scans: source, family, grid, style sheet and the buttons.
    auto* right = new QVBoxLayout;
    auto* sources = new QButtonGroup(this);
    auto* sourceRow = new QHBoxLayout;
    // The index order is the one chosenSource returns: 0 is the scans database, 1 the own scans
    // and 2 the add-in files. None is checked here; Form_Load checks one only if its file exists.
    const char* sourceCaptions[] = {"TQ-Scans", "My own scans", "Add-In Scans"};
    for (int k = 0; k < 3; ++k) {
        optScans[k] = new QRadioButton(sourceCaptions[k], this);
        sources->addButton(optScans[k], k);
        sourceRow->addWidget(optScans[k]);
    }
    cmbAddOnScans = new QComboBox(this);
    cmbAddOnScans->setMinimumContentsLength(18);
    sourceRow->addWidget(cmbAddOnScans, 1);
    right->addLayout(sourceRow);
    auto* familyRow = new QHBoxLayout;
    familyRow->addWidget(new QLabel("Sort by Family:", this));
    cmbFilterFamily = new QComboBox(this);
    cmbFilterFamily->setMinimumContentsLength(18);
    familyRow->addWidget(cmbFilterFamily, 1);
    familyRow->addWidget(new QLabel("Selected", this));
    labNumFiltersSelected = new QLabel("0", this);
    labNumFiltersSelected->setMinimumWidth(30);
    familyRow->addWidget(labNumFiltersSelected);
    right->addLayout(familyRow);
    grdScans = new QTableWidget(this);
    // The grid is read-only; ticks change only through the column-0 click wired below.
    grdScans->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdScans->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdScans->verticalHeader()->hide();
    grdScans->setMinimumSize(560, 320);
    right->addWidget(grdScans, 1);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(new QLabel("Attach Style Sheet ", this));
    cmbStyleSheet = new QComboBox(this);
    styleRow->addWidget(cmbStyleSheet, 1);
    right->addLayout(styleRow);
    auto* strip = new QHBoxLayout;
    strip->setSpacing(0);
    const char* stripCaptions[] = {"Run Scan", "New Scan", "Edit Scan", "Delete Scan", "Fundamentals"};
    for (int k = 0; k < 5; ++k) {
        picButtonBar[static_cast<std::size_t>(k)] = new QPushButton(stripCaptions[k], this);
        picButtonBar[static_cast<std::size_t>(k)]->setFixedWidth(87);
        strip->addWidget(picButtonBar[static_cast<std::size_t>(k)]);
    }
    // Slot 0 doubles as btnRunScan. Slot 4 (Fundamentals) is enabled only when the scanner links
    // offer the fundamental picker.
    btnRunScan = picButtonBar[0];
    strip->addStretch(1);
    right->addLayout(strip);
    auto* buttons = new QHBoxLayout;
    BtnDeselectAll = new QPushButton("Clear All Ticks", this);
    btnSaveAddIn = new QPushButton("Save as Add-In...", this);
    Image2 = new QPushButton("Support", this);
    Image2->setFlat(true);
    btnOK = new QPushButton("OK", this);
    btnClose = new QPushButton("Cancel", this);
    buttons->addWidget(BtnDeselectAll);
    buttons->addWidget(btnSaveAddIn);
    buttons->addWidget(Image2);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);
    right->addLayout(buttons);
    root->addLayout(right, 1);

    // The results panel floats over the window while a scan runs and after.
    PicResults = new QFrame(this);
    PicResults->setFrameShape(QFrame::Box);
    PicResults->setAutoFillBackground(true);
    auto* panel = new QGridLayout(PicResults);
    auto* title = new QLabel("Scan Results", PicResults);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    panel->addWidget(title, 0, 0);
    labNumTestResults = new QLabel("0", PicResults);
    labNumTestResults->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panel->addWidget(labNumTestResults, 0, 1);
    lstResults = new QListWidget(PicResults);
    // The list spans the seven rows that the seven buttons take in column 1.
    panel->addWidget(lstResults, 1, 0, 7, 1);
    btnNewFilters = new QPushButton("&Retest Results", PicResults);
    btnShowCharts = new QPushButton("Show &Charts", PicResults);
    BtnSave = new QPushButton("S&ave", PicResults);
    btnActiveChart = new QPushButton("Active Charts", PicResults);
    btnAbort = new QPushButton("&Stop", PicResults);
    btnResults = new QPushButton("&Close", PicResults);
    btnBMIWave = new QPushButton("DBMI Wave", PicResults);
    int r = 1;
    for (QPushButton* b : {btnNewFilters, btnShowCharts, BtnSave, btnActiveChart, btnBMIWave, btnAbort, btnResults})
        panel->addWidget(b, r++, 1);
    ProgressBar1 = new QProgressBar(PicResults);
    ProgressBar1->setTextVisible(false);
    // The bar runs along row 8, under both the list and the buttons.
    panel->addWidget(ProgressBar1, 8, 0, 1, 2);
    PicResults->resize(420, 300);
    PicResults->hide();

    // currentIndexChanged also fires on programmatic changes, which is why Form_Load blocks
    // cmbDataFolders while filling it and calls the handler itself once.
    connect(cmbDataFolders, &QComboBox::currentIndexChanged, this, [this] { cmbDataFolders_Click(); });
    connect(cmbAddOnScans, &QComboBox::currentIndexChanged, this, [this] { cmbAddOnScans_Click(); });
    connect(cmbFilterFamily, &QComboBox::currentIndexChanged, this, [this] { cmbFilterFamily_Click(); });
    for (int k = 0; k < 3; ++k)
        connect(optScans[k], &QRadioButton::clicked, this, [this, k] { optScans_Click(k); });
    // Only clicks on the tick column toggle a scan. Grid row r shows ScanList entry r + 1 because
    // ScanList is 1-based.
    connect(grdScans, &QTableWidget::cellClicked, this, [this](int clicked, int column) {
        if (column == 0)
            ToggleScan(clicked + 1);
    });
    buildActions();
}

std::string frmScanMarket::commonFolder() const
{
    // The Common folder holds TQ-Scans.mdb, Standard.scn and Standard.EXP, TQ-Blank.Scn and the
    // *.AIS add-in files this window uses.
    return platform::paths::resolve(platform::paths::join(programState().ProgramFolder, "Common"));
}

int frmScanMarket::chosenLeadIn() const
{
    // Returns the item data, a bar count, not the index; index 3 gives 60.
    return cmbLeadIn->currentData().toInt();
}

int frmScanMarket::chosenSource() const
{
    // Returns -1 when no source is checked, which happens when neither scan file exists at load.
    // LoadScanList and SortScanList then do nothing, and GetScanExplanation falls back to the
    // explanation file.
    for (int k = 0; k < 3; ++k)
        if (optScans[k]->isChecked())
            return k;
    return -1;
}

void frmScanMarket::Form_Load()
{
    auto& state = programState();
    setWindowTitle(q(state.ProductName + " Market Scanner"));
    // Charts opened from the results carry the scan's indicators while the
    // scanner is open.
    state.ScanIndicatorSwitch = true;
    // The folder table is reloaded only once the data manager has started; otherwise the table
    // already in program state is used.
    if (state.DataManagerStarted)
        DataFileRoutines::LoadDataFolders();
    // Set while the controls are filled, so cmbAddOnScans_Click does not switch source and
    // optScans_Click returns early.
    SuppressClicks = true;

    {
        const QSignalBlocker block(cmbDataFolders);
        // DataFolders.Rows is 1-based, so combo index i shows folder i + 1; at most 256 folders
        // are listed.
        for (int n = 1; n <= state.DataFolders.Count && n <= 256; ++n) {
            const auto& folder = state.DataFolders.Rows[static_cast<std::size_t>(n)];
            cmbDataFolders->addItem(q(platform::text::trim(folder.Path) + " - " + platform::text::trim(folder.Description)));
        }
    }
    // A stored index outside 1..count falls back to 1, e.g. 5 with three folders becomes 1; with
    // no folders it also becomes 1, but nothing is selected.
    if (state.CurrentFolderIndex > cmbDataFolders->count() || state.CurrentFolderIndex < 1)
        state.CurrentFolderIndex = 1;
    if (cmbDataFolders->count() > 0) {
        const QSignalBlocker block(cmbDataFolders);
        cmbDataFolders->setCurrentIndex(state.CurrentFolderIndex - 1);
    }
    // Called directly because the combo's signals were blocked. It fills the file list even when
    // the combo is empty, falling back to the program folder.
    cmbDataFolders_Click();

    // Item data 0 means no sector filter, which RunMarketScan also uses whenever the first item is
    // chosen.
    cmbGICS->addItem("All Instruments", 0);
    const auto& groups = state.IndustryGroupTable;
    // Lists entries 2 to Count - 2, bounded by the vector size; with Count 10 that is entries 2 to
    // 8. Each item's data is the group's code.
    for (int k = 2; k < groups.Count - 1 && k < static_cast<int>(groups.Entries.size()); ++k)
        cmbGICS->addItem(q(platform::text::trim(groups.Entries[static_cast<std::size_t>(k)].Name)),
                         groups.Entries[static_cast<std::size_t>(k)].Code);
    cmbGICS->setCurrentIndex(0);

    const std::string common = commonFolder();
    const auto addIns = platform::paths::list(common, "*.AIS");
    // With no add-in files, the add-in option is disabled and a placeholder is shown;
    // EnableScanControls checks this same text to keep the option off.
    if (addIns.empty()) {
        optScans[2]->setEnabled(false);
        cmbAddOnScans->addItem("No Add-in Scans available");
        cmbAddOnScans->setCurrentIndex(0);
    } else {
        optScans[2]->setEnabled(true);
        for (const auto& name : addIns)
            cmbAddOnScans->addItem(q(name));
        cmbAddOnScans->setCurrentIndex(0);
        // Sets AddInFileName for the first file; SuppressClicks, still set, stops it from
        // switching source.
        cmbAddOnScans_Click();
    }
    // The add-in combo is enabled only at the end of optScans_Click's add-in branch.
    cmbAddOnScans->setEnabled(false);

    ConvertLegacyScanFiles(common);

    cmbStyleSheet->addItem("No Style Sheet Attached");
    // StyleSheetNames is 1-based, so combo index n shows sheet n and index 0 means no sheet.
    for (int n = 1; n <= state.StyleSheetCount && n < static_cast<int>(state.StyleSheetNames.size()); ++n)
        cmbStyleSheet->addItem(q(platform::text::trim(state.StyleSheetNames[static_cast<std::size_t>(n)])));
    // A stored position past the end falls back to the first sheet if there is one, otherwise to
    // none; with three sheets (count 4), position 7 becomes 1. A negative position becomes 0.
    int style = state.StyleSheetPosition;
    if (style >= cmbStyleSheet->count())
        style = cmbStyleSheet->count() > 1 ? 1 : 0;
    cmbStyleSheet->setCurrentIndex(std::max(style, 0));

    auto& shared = DataBaseDef::sharedDatabases();
    // The database is preferred when TQ-Scans.mdb exists, then the own scans when Standard.Scn
    // exists; otherwise no source is checked and the grid stays empty. setChecked does not emit
    // clicked, so this branch loads the scans itself instead of going through optScans_Click.
    if (platform::paths::isFile(platform::paths::resolve(platform::paths::join(common, "TQ-Scans.mdb")))) {
        optScans[0]->setChecked(true);
        m_families.clear();
        m_families.add(kSelectedFiltersItem, 0);
        // A positive result from OpenScansDatabase counts as ready; on failure the grid shows no
        // criteria.
        shared.ScansReady = DataBaseDef::OpenScansDatabase() > 0;
        NumOfCriteria = shared.ScansReady ? static_cast<int16_t>(LoadScansFromDatabase(
                                                shared.ScansDatabase, DatabaseOrder::Default, true, ScanList, m_families))
                                          : 0;
    } else if (platform::paths::isFile(platform::paths::resolve(platform::paths::join(common, "Standard.Scn")))) {
        optScans[1]->setChecked(true);
        m_families.clear();
        m_families.add(kSelectedFiltersItem, 0);
        // LoadScanList returns -1 unless source 1 is checked, which the line above ensures.
        NumOfCriteria = LoadScanList();
        SortScanList(1);
    }
    // Rebuilds the family combo from m_families, which the loaders filled.
    reloadFamilyOrder();
    FillScanGrid();

    // Maps the lead-in in bars to a combo index: 60 gives 6 - 3 = 3 ("60"), and 35 gives 0.5,
    // which rounds to 0 ("30"). A result outside 0..6, such as 20 giving -1, selects index 3.
    const double leadIn = std::nearbyint(state.Settings.IndicatorLeadIn / 10.0 - 3); // halves to even
    cmbLeadIn->setCurrentIndex(leadIn < 0 || leadIn > 6 ? 3 : static_cast<int>(leadIn));
    SuppressClicks = false;

    // The ini reads below go to the scan settings section until the end of the function.
    MainIni::ScopedIniSection section(kSettingsSection);
    QLineEdit* boxes[] = {txtPriceRange[0], txtPriceRange[1], txtVolumeRange, txtScanDays, txtScanTurnOver};
    for (std::size_t k = 0; k < std::size(kIniKeys); ++k)
        boxes[k]->setText(q(formatted(iniNumber(MainIni::ReadINI(kIniKeys[k].key, "0")), kIniKeys[k].format)));
    btnSaveAddIn->setEnabled(chosenSource() == 1);
    // The selection and fundamentals buttons follow the scanner links; EnableScanControls applies
    // the same rule again after each run.
    btnSelectStocks->setEnabled(bool(ScannerWindows::scannerLinks().ShowSelectStocks));
    picButtonBar[4]->setEnabled(bool(ScannerWindows::scannerLinks().ShowFundamentalPicker));
    resize(1000, 640);
}

void frmScanMarket::Form_Unload()
{
    // Set first so the destructor's check skips a second unload.
    m_unloaded = true;
    {
        // The section is scoped to this block so only the pre-filter writes go to the scan
        // settings section.
        MainIni::ScopedIniSection section(kSettingsSection);
        const QLineEdit* boxes[] = {txtPriceRange[0], txtPriceRange[1], txtVolumeRange, txtScanDays, txtScanTurnOver};
        // A pre-filter that is no number keeps the value stored before, the
        // one the next opening shows: closing is never refused, and the
        // text was never scanned with (Run Scan refuses it).
        for (std::size_t k = 0; k < std::size(kIniKeys); ++k)
            if (MiscFunctions::BoxNumber(boxes[k]))
                MainIni::WriteINI(kIniKeys[k].key, s(boxes[k]->text()));
    }
    auto& shared = DataBaseDef::sharedDatabases();
    // The connections are shared across the program; closing them and clearing the ready flags
    // makes the next opening reopen them.
    if (shared.ScansReady) {
        shared.ScansDatabase.close();
        shared.ScansReady = false;
    }
        // A pre-filter that is no number keeps the value stored before, the
        // one the next opening shows: closing is never refused, and the
        // text was never scanned with (Run Scan refuses it).
    if (shared.AddOnScansReady) {
        shared.AddOnScanDatabase.close();
        shared.AddOnScansReady = false;
    }
    // Form_Load restores the style sheet choice from this value the next time the window opens.
    programState().StyleSheetPosition = static_cast<int16_t>(cmbStyleSheet->currentIndex());
    programState().ScanIndicatorSwitch = false;
}

void frmScanMarket::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        // A scan in progress is stopped through its own question first.
        programState().StopRequested.request();
        // Refusing the close keeps WA_DeleteOnClose from deleting the window while RunScan still
        // reaches its widgets through the observer; the user can close it again once the run
        // returns.
        event->ignore();
        return;
    }
    if (!m_unloaded)
        Form_Unload();
    // Cleared now rather than at deletion, so ShowMarketScanner builds a fresh window if it is
    // called straight after a close.
    if (g_openScanner == this)
        g_openScanner = nullptr;
    QWidget::closeEvent(event);
}

void frmScanMarket::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panel is repositioned only while it is shown; RunMarketScan places it again each time it
    // shows it.
    if (PicResults->isVisible())
        placeResultsPanel();
}

void frmScanMarket::cmbDataFolders_Click()
{
    auto& state = programState();
    // Override cursors stack, so the restore at the end must always run to pair with this call.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lstTestFiles->clear();
    // The folder is the text before the dash, matching how Form_Load joins the path and the
    // description.
    const std::string folder = MiscFunctions::ItemTextBeforeDash(s(cmbDataFolders->currentText()));
    const int index = cmbDataFolders->currentIndex() + 1;
    // The combo index plus one is the 1-based folder row; an out-of-range row gives an empty
    // market code.
    ScanMarketCode = index >= 1 && index <= state.DataFolders.Count
                         ? platform::text::trim(state.DataFolders.Rows[static_cast<std::size_t>(index)].Code)
                         : std::string();
    (platform::text::iequals(ScanMarketCode, "ASX") ? optTestCodes[1] : optTestCodes[0])->setChecked(true);
    const std::string extension = state.DefaultDataExtension.empty() ? "EOD" : state.DefaultDataExtension;
    std::string resolved = platform::paths::resolve(folder);
    // An empty or missing folder falls back to the program folder, so the list is still filled
    // from somewhere.
    if (folder.empty() || !platform::paths::isFolder(resolved))
        resolved = state.ProgramFolder;
    // Lists files with the default data extension, or EOD when none is set; the returned count
    // goes to the label.
    const int count = FolderFunctions::FillListWithFiles(lstTestFiles, platform::paths::join(resolved, "*." + extension));
    labNumFiles->setText(QString::number(count));
    QApplication::restoreOverrideCursor();
}

void frmScanMarket::cmbAddOnScans_Click()
{
    // With the placeholder text this names a file that does not exist, so optScans_Click(2) beeps
    // and switches back to source 0.
    AddInFileName = platform::paths::join(commonFolder(), platform::text::trim(s(cmbAddOnScans->currentText())));
    if (!SuppressClicks)
        optScans_Click(2);
}

void frmScanMarket::cmbFilterFamily_Click()
{
    // The index is -1 while the combo is being cleared.
    if (SuppressClicks || cmbFilterFamily->currentIndex() < 0)
        return;
    // The item data is the family key that the loader stored in m_families.
    SortScanList(cmbFilterFamily->currentData().toInt());
    FillScanGrid();
}

void frmScanMarket::reloadFamilyOrder()
{
    // The previous SuppressClicks value is saved and restored, so calling this from a guarded
    // section does not lift the guard. Signals are also blocked, so setCurrentIndex(0) does not
    // trigger a sort.
    const bool suppressed = SuppressClicks;
    SuppressClicks = true;
    const QSignalBlocker block(cmbFilterFamily);
    cmbFilterFamily->clear();
    for (int k = 0; k < m_families.count(); ++k)
        cmbFilterFamily->addItem(q(m_families.item(k).Name), m_families.item(k).Data);
    cmbFilterFamily->setCurrentIndex(0);
    SuppressClicks = suppressed;
}

void frmScanMarket::optScans_Click(int index)
{
    // The add-in combo is disabled for every source and re-enabled only at the end of the add-in
    // branch.
    cmbAddOnScans->setEnabled(false);
    btnSaveAddIn->setEnabled(index == 1);
    if (SuppressClicks)
        return;
    // The family list restarts with just the selected-filters item, then the loader adds the
    // families of the new source.
    m_families.clear();
    m_families.add(kSelectedFiltersItem, 0);
    labNumFiltersSelected->setText("0");
    auto& shared = DataBaseDef::sharedDatabases();
    if (index == 0) {
        // The database is closed and reopened each time source 0 is chosen.
        shared.ScansDatabase.close();
        shared.ScansReady = DataBaseDef::OpenScansDatabase() > 0;
        NumOfCriteria = shared.ScansReady ? static_cast<int16_t>(LoadScansFromDatabase(
                                                shared.ScansDatabase, DatabaseOrder::Default, true, ScanList, m_families))
                                          : 0;
        // On failure the list is cleared, so the grid does not keep showing the previous source's
        // scans.
        if (!shared.ScansReady)
            ScanList.clear();
    } else if (index == 1) {
        NumOfCriteria = LoadScanList();
    } else {
        shared.AddOnScanDatabase.close();
        shared.AddOnScansReady = false;
        // A missing add-in file beeps and switches to the database source through a recursive
        // call; the early return keeps the rest from running a second time.
        if (!platform::paths::isFile(AddInFileName)) {
            platform::Beep();
            optScans[0]->setChecked(true);
            optScans_Click(0);
            return;
        }
        shared.AddOnScansReady = DataBaseDef::OpenAddOnScanFile(AddInFileName) > 0;
        NumOfCriteria = shared.AddOnScansReady
                            ? static_cast<int16_t>(LoadScansFromDatabase(shared.AddOnScanDatabase,
                                                                         DatabaseOrder::Default, false, ScanList,
                                                                         m_families))
                            : 0;
        if (!shared.AddOnScansReady)
            ScanList.clear();
        cmbAddOnScans->setEnabled(true);
    }
    // A negative count, as LoadScanList returns when source 1 is not checked, stops before the
    // grid is refilled and leaves the previous grid in place.
    if (NumOfCriteria < 0) {
        platform::Beep();
        return;
    }
    // Guarded so the family combo rebuild cannot start a family sort of its own.
    SuppressClicks = true;
    reloadFamilyOrder();
    SortScanList(1);
    FillScanGrid();
    SuppressClicks = false;
}

int16_t frmScanMarket::LoadScanList()
{
    if (chosenSource() != 1)
        return -1;
    // Only when the family list is empty is the selected-filters item added here, with data 1.
    if (m_families.count() == 0)
        m_families.add(kSelectedFiltersItem, 1);
    const std::string common = commonFolder();
    // Both own-scan paths are set here; SaveFilters, GetScanExplanation and DeleteExplanation use
    // them later.
    FilterFileName = platform::paths::resolve(platform::paths::join(common, "Standard.scn"));
    ExpFileName = platform::paths::resolve(platform::paths::join(common, "Standard.EXP"));
    const int count = LoadOwnScans(FilterFileName, ScanList, m_families);
    NumOfCriteria = static_cast<int16_t>(count);
    labNumFiltersSelected->setText(QString::number(ScanList.selectedCount()));
    return NumOfCriteria;
}

bool frmScanMarket::SaveFilters()
{
    // Returns true when there is nothing to save: another source is chosen, or the criteria count
    // is zero or below, which is then set to 0.
    if (chosenSource() != 1)
        return true;
    if (NumOfCriteria <= 0) {
        NumOfCriteria = 0;
        return true;
    }
    // The completeness check runs first, so nothing is written when the last scan is incomplete; a
    // failed write gives the same message and returns false.
    if (LastScanIncomplete(ScanList) || !WriteOwnScans(FilterFileName, ScanList)) {
        platform::Beep();
        platform::MsgBox("The scan has not been fully completed so will not be saved.", platform::MB_Critical,
                         "Scan Error");
        return false;
    }
    NumOfCriteria = static_cast<int16_t>(ScanList.count());
    return true;
}

// Own scans are sorted in memory by family. The database sources are reloaded instead, with
// selected scans first, or by family when a family other than the first item is chosen and its
// sort keys could be marked.
void frmScanMarket::SortScanList(int32_t family)
{
    const int source = chosenSource();
    if (source == 1) {
        SortOwnScans(ScanList, family);
        return;
    }
    if (source < 0)
        return;
    auto& shared = DataBaseDef::sharedDatabases();
    platform::db::Database& database = source == 0 ? shared.ScansDatabase : shared.AddOnScanDatabase;
    const bool ready = source == 0 ? shared.ScansReady : shared.AddOnScansReady;
    if (!ready)
        return;
    const int chosen = cmbFilterFamily->currentIndex();
    DatabaseOrder order = DatabaseOrder::SelectedFirst;
    if (chosen > 0 && MarkFamilySortKeys(database, s(cmbFilterFamily->currentText())))
        order = DatabaseOrder::FamilyFirst;
    // A throwaway family list, so reloading in the new order leaves m_families and the family
    // combo unchanged.
    Scan::FamilyList families;
    families.add(kSelectedFiltersItem, 0);
    // The flag is true only for the TQ-Scans database, the same value the load paths pass.
    NumOfCriteria = static_cast<int16_t>(LoadScansFromDatabase(database, order, source == 0, ScanList, families));
}

std::string frmScanMarket::GetScanExplanation(int32_t id)
{
    // Id 0 gives an empty explanation without reading any source.
    if (id == 0)
        return {};
    auto& shared = DataBaseDef::sharedDatabases();
    switch (chosenSource()) {
    case 0: return DatabaseExplanation(shared.ScansDatabase, id);
    case 2: return DatabaseExplanation(shared.AddOnScanDatabase, id);
    // The own scans, or no source at all, read from the explanation file.
    default: return ReadExplanationRecord(ExpFileName, id);
    }
}

void frmScanMarket::DeleteExplanation(int32_t expNum)
{
    // Always acts on the own-scans explanation file, whichever source is chosen.
    DeleteExplanationRecord(ExpFileName, expNum, ScanList);
}

void frmScanMarket::SetupScanGrid()
{
    grdScans->clear();
    const bool database = chosenSource() == 0;
    grdScans->setColumnCount(5);
    // At least 13 rows; with more criteria there is one spare row, so 20 criteria give 21 rows.
    grdScans->setRowCount(NumOfCriteria > 13 ? NumOfCriteria + 1 : 13);
    grdScans->setHorizontalHeaderLabels({"", "Scan Icon", "Scan Criteria", "Scan Family", ""});
    QFont bold = grdScans->horizontalHeader()->font();
    bold.setBold(true);
    grdScans->horizontalHeader()->setFont(bold);
    // For the database source the widths are 17, 68, 320 and 104 pixels; for the others, the
    // criteria column is 5640 / 15 = 376 and the icon column's 1 / 15 = 0 is raised to 1.
    const int widths[] = {260, database ? 1020 : 1, database ? 4800 : 5640, 1560};
    for (int c = 0; c < 4; ++c)
        grdScans->setColumnWidth(c, std::max(widths[c] / kTwipsPerPixel, 1));
    // A header keeps a section a few pixels wide however narrow it is
    // asked to be, so the icon column the own and add-in scans do not use
    // is hidden rather than left as a scrap of its caption.
    grdScans->setColumnHidden(1, !database);
    // Column 4 holds the tick as "1" or "0" and is never shown.
    grdScans->setColumnHidden(4, true);
    // 490 / 15 gives rows 32 pixels high.
    grdScans->verticalHeader()->setDefaultSectionSize(490 / kTwipsPerPixel);
}

void frmScanMarket::FillScanGrid()
{
    SetupScanGrid();
    int ticked = 0;
    // Grid row n - 1 shows ScanList[n], up to the smaller of NumOfCriteria and the list size; the
    // tick count covers only those rows.
    for (int n = 1; n <= NumOfCriteria && n <= ScanList.count(); ++n) {
        const ScanDefinition& scan = ScanList[n];
        // A checked or empty ballot box character shows the tick; ToggleScan uses the same pair.
        auto* mark = new QTableWidgetItem(scan.Selected ? QString::fromUtf8("\u2611") : QString::fromUtf8("\u2610"));
        mark->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grdScans->setItem(n - 1, 0, mark);
        grdScans->setItem(n - 1, 4, new QTableWidgetItem(scan.Selected ? "1" : "0"));
        // No scan icon pictures ship with the program: the column stays
        // empty whatever Icon names.
        grdScans->setItem(n - 1, 2, new QTableWidgetItem(q(platform::text::trim(scan.Title))));
        grdScans->setItem(n - 1, 3, new QTableWidgetItem(q(platform::text::trim(scan.FamilyName))));
        ticked += scan.Selected ? 1 : 0;
    }
    labNumFiltersSelected->setText(QString::number(ticked));
    grdScans->scrollToTop();
    // The first row is selected only when there are criteria to show.
    if (NumOfCriteria > 0)
        grdScans->selectRow(0);
}

void frmScanMarket::ToggleScan(int row)
{
    // row is the 1-based ScanList index, so grid row + 1. Out-of-range rows are ignored, as are
    // all toggles while a scan runs.
    if (row < 1 || row > NumOfCriteria || row > ScanList.count() || m_running)
        return;
    ScanDefinition& scan = ScanList[row];
    scan.Selected = !scan.Selected;
    grdScans->item(row - 1, 0)->setText(scan.Selected ? QString::fromUtf8("\u2611") : QString::fromUtf8("\u2610"));
    grdScans->item(row - 1, 4)->setText(scan.Selected ? "1" : "0");
    // Counted again from the whole list rather than adjusted by one.
    labNumFiltersSelected->setText(QString::number(ScanList.selectedCount()));
    auto& shared = DataBaseDef::sharedDatabases();
    const int source = chosenSource();
    // Database sources save the tick to tblAdvancedScans by the scan's ID right away; for own
    // scans this method changes only the list in memory.
    if (source == 0 || source == 2) {
        platform::db::Database& database = source == 0 ? shared.ScansDatabase : shared.AddOnScanDatabase;
        database.execute("Update tblAdvancedScans Set Selected = ? Where ID = ?",
                         {platform::db::Value::boolean(scan.Selected), platform::db::Value(scan.ID)});
    }
}

void frmScanMarket::EnableScanControls(bool enabled)
{
    // This covers every radio and push button, including those on the results panel.
    for (QRadioButton* option : findChildren<QRadioButton*>())
        option->setEnabled(enabled);
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setEnabled(enabled);
    // Stop stays usable while everything else is disabled during a run.
    btnAbort->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{cmbLeadIn, cmbDataFolders, cmbGICS, grdScans})
        w->setEnabled(enabled);
    if (enabled) {
        // On enabling, the add-in option comes back only when real add-in files were listed, and
        // Save as Add-In only for the own-scans source.
        optScans[2]->setEnabled(cmbAddOnScans->count() > 0
                                && cmbAddOnScans->itemText(0) != "No Add-in Scans available");
        btnSaveAddIn->setEnabled(chosenSource() == 1);
    }
    // The selection windows are offered only where the program has them.
    if (!ScannerWindows::scannerLinks().ShowSelectStocks)
        btnSelectStocks->setEnabled(false);
    if (!ScannerWindows::scannerLinks().ShowFundamentalPicker)
        picButtonBar[4]->setEnabled(false);
}

void frmScanMarket::placeResultsPanel()
{
    // A stored position, when set, is used as it is.
    if (!m_panelPlace.isNull()) {
        PicResults->move(m_panelPlace);
        return;
    }
    // Otherwise the panel is centred across and placed a little above the middle: in a 1000 by 640
    // window a 420 by 300 panel goes to x 290, y 340 / 1.8 = 188.
    PicResults->move((width() - PicResults->width()) / 2,
                     static_cast<int>((height() - PicResults->height()) / 1.8));
}

void frmScanMarket::RunMarketScan()
{
    // Nothing runs while any pre-filter box holds text that is not a number.
    if (MiscFunctions::RefuseNonNumber(
            {txtPriceRange[0], txtPriceRange[1], txtVolumeRange, txtScanDays, txtScanTurnOver}))
        return;
    ScanSetUp setUp;
    for (int i = 0; i < lstTestFiles->count(); ++i)
        setUp.Files.push_back(s(lstTestFiles->item(i)->text()));
    setUp.PreFilters = {s(txtPriceRange[0]->text()), s(txtPriceRange[1]->text()), s(txtVolumeRange->text()),
                        s(txtScanTurnOver->text())};
    const ScanOutcome check =
        CheckScanSetUp(setUp, static_cast<int>(platform::text::leadingNumber(s(labNumFiltersSelected->text()))));
    // Any result other than Completed stops before the panel is shown or any control is disabled.
    if (check != ScanOutcome::Completed)
        return;

    placeResultsPanel();
    PicResults->show();
    PicResults->raise();
    EnableScanControls(false);
    for (QPushButton* b : {btnResults, btnNewFilters, btnShowCharts, BtnSave, btnActiveChart})
        b->setEnabled(false);
    lstResults->clear();
    labNumTestResults->setText("0");

    auto& state = programState();
    // The folder is taken as the text before the dash, the same way cmbDataFolders_Click reads it.
    setUp.DataFolder = platform::paths::resolve(MiscFunctions::ItemTextBeforeDash(s(cmbDataFolders->currentText())));
    setUp.LeadIn = chosenLeadIn();
    // The period is 0 for daily, 1 for weekly and 2 for monthly.
    setUp.PeriodOption = OptPeriod[1]->isChecked() ? 1 : OptPeriod[2]->isChecked() ? 2 : 0;
    setUp.Codes = optTestCodes[1]->isChecked()   ? TestCodes::ParentsOnly
                  : optTestCodes[2]->isChecked() ? TestCodes::Derivatives
                                                 : TestCodes::All;
    setUp.SectorFilter = cmbGICS->currentIndex() > 0 ? cmbGICS->currentData().toInt() : 0;
    // The days box is limited to its whole part in the range 0 to INT32_MAX.
    setUp.ScanDays = static_cast<int>(platform::wholePart(CheckedBoxNumber(txtScanDays), 0, INT32_MAX));
    setUp.StartUpDate = state.TodaySerial;
    setUp.LoadType = state.DefaultLoadMode;
    // At least 1, because a QProgressBar whose minimum and maximum are both 0 shows a busy
    // indicator instead of progress.
    ProgressBar1->setMaximum(std::max(lstTestFiles->count(), 1));
    // Cleared before the run so an earlier stop request does not end this scan at once.
    state.StopRequested.clear();

    WindowObserver observer(*this, setUp.PreFilters);
    // The flag is held across RunScan, so the event processing inside stopRequested cannot close
    // the window or toggle ticks.
    m_running = true;
    const ScanResult result = RunScan(setUp, JoinTickedFormulas(ScanList), sharedSettings(), m_steps, observer);
    m_running = false;
    if (result.Outcome == ScanOutcome::NoSteps || result.Outcome == ScanOutcome::TooManySteps
        || result.Outcome == ScanOutcome::TooManyBars) {
        // Nothing was tested: back to the set-up at once.
        PicResults->hide();
        EnableScanControls(true);
        return;
    }
    // Close and DBMI Wave are always offered after a run; the buttons that act on results are
    // enabled only when some file passed.
    ProgressBar1->setValue(0);
    btnResults->setEnabled(true);
    btnBMIWave->setEnabled(true);
    const bool any = lstResults->count() > 0;
    for (QPushButton* b : {btnNewFilters, btnShowCharts, BtnSave, btnActiveChart})
        b->setEnabled(any);
    // The indicator list is kept from the finished run.
    ScanIndicatorList = result.IndicatorList;
}

void frmScanMarket::btnAbort_Click()
{
    // The running scan sees the request the next time it calls the observer's stopRequested.
    programState().StopRequested.request();
}

void frmScanMarket::btnResults_Click()
{
    EnableScanControls(true);
    // Clears any pending stop request and returns to the set-up. Re-running the folder handler
    // refreshes the file list and resets the code option to the market's default.
    programState().StopRequested.clear();
    PicResults->hide();
    lstTestFiles->show();
    cmbDataFolders_Click();
}

void frmScanMarket::SaveAsAddInFile()
{
    // Only the own scans can be saved as an add-in; any other source just beeps.
    if (chosenSource() != 1) {
        platform::Beep();
        return;
    }
    const auto answer = platform::InputBox("Enter a file name only for the new scan file.", "Scan File Name", "*.AIS");
    // Cancelling the input box gives no answer and nothing is saved.
    if (!answer)
        return;
    const std::string common = commonFolder();
    const std::string target = AddInFilePath(common, *answer);
    // An empty path means the name was refused, which the message explains as a folder or
    // wildcard; so accepting the default "*.AIS" unchanged is refused.
    if (target.empty()) {
        platform::Beep();
        platform::MsgBox("Enter a file name only, without a folder or wildcard characters.", platform::MB_Critical,
                         "Scan File Name");
        return;
    }
    if (LastScanIncomplete(ScanList)) {
        platform::Beep();
        platform::MsgBox("The scan has not been fully completed and will not be saved.", platform::MB_Critical,
                         "Scan Error");
        return;
    }
    // The add-in is written from the TQ-Blank.Scn template in the Common folder, with the list and
    // the own-scans explanation file.
    const int written = WriteAddInFile(platform::paths::resolve(platform::paths::join(common, "TQ-Blank.Scn")), target,
                                       ScanList, ExpFileName);
    // A negative result leaves the criteria count as it was.
    if (written >= 0)
        NumOfCriteria = static_cast<int16_t>(written);
}

namespace ScannerWindows {

// Reuses the open window, restoring it if minimised and bringing it to the front; otherwise it
// builds a new one. The window deletes itself when closed, so callers must not keep or delete the
// returned pointer after that.
frmScanMarket* ShowMarketScanner(QWidget* parent)
{
    if (frmScanMarket* window = frmScanMarket::openWindow()) {
        window->showNormal();
        window->raise();
        window->activateWindow();
        return window;
    }
    auto* window = new frmScanMarket(parent);
    window->show();
    return window;
}

} // namespace ScannerWindows
