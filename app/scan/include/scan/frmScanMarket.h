#pragma once
// The market scanner "Scan the market using filters": the data folder and
// its files, the pre-filters, the saved scans of the chosen source (the
// scans database, the own scans' text file, an add-in scan file) in a grid
// where they are ticked, and the results panel the scan run fills while it
// shows its progress and can be stopped. One window at a time, opened by the
// main window's "Technical Scans..." (ShowMarketScanner).

#include <scan/ScanDatabase.h>
#include <scan/ScanFormula.h>
#include <scan/ScanList.h>
#include <scan/ScanRun.h>

#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class frmScanBuilder;

class frmScanMarket : public QWidget {
public:
    explicit frmScanMarket(QWidget* parent = nullptr);
    ~frmScanMarket() override;

    static frmScanMarket* openWindow();

    void Form_Load();
    void Form_Unload();
    void cmbDataFolders_Click();
    void cmbAddOnScans_Click();
    void cmbFilterFamily_Click();
    void optScans_Click(int index);
    void SetupScanGrid();
    void FillScanGrid();
    void EnableScanControls(bool enabled);
    // Ticks or clears the scan of grid row `row` (from 1).
    void ToggleScan(int row);

    void RunMarketScan();
    void btnAbort_Click();
    void btnResults_Click();
    // "&Save as Add-In File...": the own scans into a new add-in file.
    void SaveAsAddInFile();

    // The scan list's actions: the button strip (1 run, 2 new, 3 edit,
    // 4 delete, 5 fundamental selection) and the commands it runs.
    void picButtonBar_Click(int button);
    void AddNewScan();
    void EditSelectedScan();
    void DeleteSelectedScan();
    void BtnDeselectAll_Click();
    // Toggles support mode, in which the shipped and add-in scans can be
    // changed.
    void Image2_Click();
    // The explanation tip of grid row `row` (from 1) at `at` in the grid.
    void ShowExplanationTip(int row, QPoint at);
    void HideExplanationTip();

    // The results' actions.
    void btnShowCharts_Click();
    void lstResults_DblClick(int row);
    void btnActiveChart_Click();
    void btnsave_Click();
    void btnNewFilters_Click();
    void btnBMIWave_Click();

    // The test list's sources.
    void btnSelectStocks_Click();
    void SelectByFundamentals();
    void btnBrowse_Click();
    void btnReset_Click();
    // The list from the shared instrument selection; the whole folder when
    // it is empty.
    void TakeSelection();

    // Writes the list back where it came from (the own scans' file).
    bool SaveFilters();
    int16_t LoadScanList();
    void SortScanList(int32_t family);
    std::string GetScanExplanation(int32_t id);
    void DeleteExplanation(int32_t expNum);

    // Public members other windows read.
    Scan::ScanList ScanList;
    int16_t NumOfCriteria = 0;
    std::string FilterFileName;
    std::string ExpFileName;
    std::string AddInFileName;
    std::string ScanMarketCode;
    std::string ScanIndicatorList;
    bool SuppressClicks = false;
    int16_t CurrentScanRow = 0;
    bool SupportMode = false;
    bool SingleResultMode = false;
    std::string IndicatorString;
    Scan::ScanStepTable& steps() { return m_steps; }

    // Controls, named as the window's code names them.
    QComboBox* cmbDataFolders = nullptr;
    QListWidget* lstTestFiles = nullptr;
    QLabel* labNumFiles = nullptr;
    std::array<QRadioButton*, 3> optTestCodes{};
    QComboBox* cmbGICS = nullptr;
    QComboBox* cmbLeadIn = nullptr;
    std::array<QRadioButton*, 3> OptPeriod{};
    std::array<QLineEdit*, 2> txtPriceRange{};
    QLineEdit* txtVolumeRange = nullptr;
    QLineEdit* txtScanDays = nullptr;
    QLineEdit* txtScanTurnOver = nullptr;
    std::array<QRadioButton*, 3> optScans{};
    QComboBox* cmbAddOnScans = nullptr;
    QComboBox* cmbFilterFamily = nullptr;
    QLabel* labNumFiltersSelected = nullptr;
    QTableWidget* grdScans = nullptr;
    QComboBox* cmbStyleSheet = nullptr;
    std::array<QPushButton*, 5> picButtonBar{};
    QPushButton* btnRunScan = nullptr; // the strip's first button
    QPushButton* btnSaveAddIn = nullptr;
    QPushButton* BtnDeselectAll = nullptr;
    QPushButton* Image2 = nullptr;
    QPushButton* btnSelectStocks = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnClose = nullptr;
    QFrame* picToolTip = nullptr;
    QLabel* labExplanation = nullptr;
    // The results panel.
    QFrame* PicResults = nullptr;
    QListWidget* lstResults = nullptr;
    QLabel* labNumTestResults = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnAbort = nullptr;
    QPushButton* btnResults = nullptr;
    QPushButton* btnNewFilters = nullptr;
    QPushButton* btnShowCharts = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* btnActiveChart = nullptr;
    QPushButton* btnBMIWave = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    std::string commonFolder() const;
    int chosenSource() const;
    // The bars of the chosen lead-in period, the number its item of the
    // fixed list carries (0 with none chosen).
    int chosenLeadIn() const;
    void placeResultsPanel();
    void reloadFamilyOrder();
    void buildActions();
    bool runBuilder(struct ScanBuilderRequest& request);
    void afterOwnChange();
    void UpdateFilterArray();
    std::string selectedFolderPath() const;
    std::string selectedMarketCode() const;
    float chartPeriod(bool activeCharts) const;

    Scan::ScanStepTable m_steps;
    Scan::FamilyList m_families;
    bool m_running = false;
    bool m_unloaded = false;
    bool m_dragging = false;
    QPoint m_grab;
    QPoint m_panelPlace; // where the user last left the results panel
};

namespace ScannerWindows {
// Shows the open scanner, or opens one.
frmScanMarket* ShowMarketScanner(QWidget* parent);

// What the scanner asks of windows that other modules own, filled by the
// main window; tests replace them.
struct ScannerLinks {
    // The folder picker preset with a folder; empty when cancelled.
    std::function<std::string(const std::string& start, QWidget* parent)> ChooseFolder;
    // The instrument selection window and the fundamental scanner as a
    // picker: each fills instrumentSelection() when it closes. Unset: the
    // command is not offered.
    std::function<void(QWidget* parent)> ShowSelectStocks;
    std::function<void(QWidget* parent)> ShowFundamentalPicker;
    // Shows the scan builder modally; true when it closed by saving.
    std::function<bool(frmScanBuilder& builder)> RunBuilder;
};
ScannerLinks& scannerLinks();

// The instruments a selection window chose last, one row each: the
// data-file name and the market code.
struct SelectedInstrument {
    std::string DataFile;
    std::string Market;
};
std::vector<SelectedInstrument>& instrumentSelection();

// A view or selection file picked from the Quickview folder; nothing when
// the user cancels.
std::optional<std::string> ChooseViewOrSelection();

// Writes an active chart for each listed data file ("BHP.EOD") that exists
// in dataFolder into a folder the user picks, then says how many were
// saved (and how many could not be written).
void SaveActiveCharts(QWidget* owner, const std::vector<std::string>& names, const std::string& dataFolder,
                      const std::string& market, float period, const std::string& indicators);
} // namespace ScannerWindows
