#pragma once
// The portfolio main window "TQ-Portfolio": the list of portfolio files, the
// current portfolio's holdings in the summary grid with its totals and the
// pie of the largest holdings, the display options, the portfolio's note
// pad, and the instrument notes from the grid's note column. One window at
// a time, opened by the main window's "&View Portfolio...." through
// ShowPortfolioWindow. The holdings live in PortfolioStore; what the grid
// shows is SummaryGrid's.

#include <portfolio/SummaryGrid.h>

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

class frmPortfolioMainStartup : public QWidget {
public:
    explicit frmPortfolioMainStartup(QWidget* parent = nullptr);
    ~frmPortfolioMainStartup() override;

    // The open window, or null.
    static frmPortfolioMainStartup* openWindow();

    // Life cycle (the constructor runs Form_Load; closing runs Form_Unload).
    void Form_Load();
    void Form_Unload();
    void btnCancel_Click();
    void btnReturn_Click();

    // Portfolio files.
    void btnOpenPortfolio_Click();
    void CreatePortfolio();
    void btnDeletePortfolio_Click();
    void btnBrowse_Click();
    void File1_DblClick();

    // The tool bar (nine buttons of 87 pixels, x in pixels from its left
    // edge) and its report menu.
    void picButtonBar_MouseDown(int x);
    void picButtonBar_MouseMove(float x);
    void Form_MouseMove();
    void Form_MouseDown();
    void labReportType_MouseMove(int index);
    void labReportType_MouseDown(int index);
    // Shows the price update window, reopens the portfolio and reports the
    // change of its total value.
    void UpdatePricesAndReport();

    // Positions.
    void btnEditPosition();
    // Stores holding n (1-based, already in the holdings) with its first
    // transaction in the open portfolio; the new summary row's Id, 0 when it
    // could not be stored (after a message saying why).
    int32_t WriteDataToDB(int16_t& n);
    void DeleteSecurity();

    // The holdings on the charting side: mode 0 plays the charts of all
    // holdings, mode 1 that of the selected one.
    void ShowActiveCharts(int mode);
    void btnResetActive_Click();
    void SaveHoldingsViewFile();

    // The value analysis panel: the portfolio's value, cost base or profit
    // over time as a chart.
    void ShowAnalysisPanel();
    void AnalysePortfolio();
    void btnStartDate_Click();
    void optAnaPeriod_Click(int index);
    void btnCloseAnalyse_Click();
    int32_t analysisStartDate() const { return AnalysisStartDate; }

    // Reports.
    void btnPrint_Click();
    // The tax report window for programState's report kind, modally.
    void ShowTaxWindow();

    // The grid.
    void FillSummaryGrid();
    void SelectSummaryRow(int16_t holdingIndex);
    std::string SelectedHoldingNote(std::string& code, std::string& market);
    void ResizeSummaryGrid();
    void AddGridTitles();
    void FillTypeFilterList();
    // x and y in twips from the grid's top-left corner (the heading band is
    // y below 500 twips); button 1 left, 2 right.
    void grdSummary_MouseDown(int button, int x, int y);
    void grdSummary_DblClick();
    std::string SortSummary(int16_t column);
    void MarkNotedRows();

    // The display options.
    void chkLatestAcquired_Click();
    void chkShowHoldingsOnly_Click();
    void chkShowByCode_Click();
    void chkShowHoldingCosts_Click();
    void chkShowPercentageProfit_Click();
    void cmbShowTypeOnly_Click();

    // The portfolio note pad.
    void ShowNotesPanel();
    void btnSaveNotes_Click();
    void btnCloseNotes_Click();

    // State other windows and tests read.
    SummaryGrid::SummaryOptions options() const;
    const SummaryGrid::SummaryView& summary() const { return m_view; }
    const SummaryGrid::SortState& sortState() const { return m_sort; }
    const std::string& listFolder() const { return m_listFolder; }
    const std::string& notesFilePath() const { return NotesFilePath; }
    bool loading() const { return Loading; }
    // The grid's current holding row (1-based), 0 for none.
    int currentRow() const;
    void setCurrentRow(int row);
    // The pie as last drawn.
    const QImage& pieImage() const { return m_pie; }

    // The modal windows it shows; tests put stand-ins here.
    std::function<std::string(const std::string& startFolder)> BrowseForFolder;
    std::function<void(const std::string& code, const std::string& market, const std::string& note)> ShowNoteWindow;
    // The per-instrument transactions window for SelectedHoldingIndex.
    std::function<void()> ShowSecurityWindow;
    // The transaction dialog, modal, on PortfolioRoutines'
    // transactionHandOver(); empty until the dialog exists.
    std::function<void()> ShowTransactionDialog;
    // The windows of the report menu and the tool bar, each shown over the
    // open portfolio; an empty one does nothing.
    std::function<void()> ShowPriceUpdate;   // modal
    std::function<void()> ShowTaxReport;     // modal, reads the report kind
    std::function<void()> ShowBankAccount;   // modal
    std::function<void()> ShowCostBase;      // modal
    std::function<void()> ShowReporter;
    // The date picker on programState's calendar dates.
    std::function<void()> ShowCalendar;

    // Controls.
    QLabel* picButtonBar = nullptr;
    QLabel* picMouseOver = nullptr;
    QLabel* picSelected = nullptr;
    QFrame* picReports = nullptr;
    QLabel* labReportType[6] = {};
    QPushButton* btnPrint = nullptr;
    QPushButton* btnResetActive = nullptr;
    QListWidget* File1 = nullptr;
    QPushButton* btnOpenPortfolio = nullptr;
    QPushButton* btnDeletePortfolio = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* btnNotes = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* labCurrentPortfolio = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* labPieChart = nullptr;
    QFrame* Picture2 = nullptr;
    QLabel* labPortfolioName = nullptr;
    QLabel* labTotalUnits = nullptr;
    QLabel* labTotalOutlay = nullptr;
    QLabel* labTotallValue = nullptr;
    QLabel* labProfit = nullptr;
    QTableWidget* grdSummary = nullptr;
    QGroupBox* FmeDisplayBy = nullptr;
    QCheckBox* chkShowByCode = nullptr;
    QCheckBox* chkShowHoldingsOnly = nullptr;
    QCheckBox* chkLatestAcquired = nullptr;
    QCheckBox* chkShowPercentageProfit = nullptr;
    QCheckBox* chkShowHoldingCosts = nullptr;
    QComboBox* cmbShowTypeOnly = nullptr;
    QLabel* labStyleSheet = nullptr;
    QComboBox* cmbStyleSheet = nullptr;
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCancel = nullptr;
    // The value analysis panel.
    QFrame* picAnalyse = nullptr;
    QRadioButton* optChartUnitValue = nullptr;
    QRadioButton* optChartNetProceeds = nullptr;
    QRadioButton* optChartProfit = nullptr;
    QRadioButton* optAnaPeriod[3] = {};
    QCheckBox* chkAutoUpdate = nullptr;
    QLabel* labStartDate = nullptr;
    QPushButton* btnStartDate = nullptr;
    QPushButton* btnAnalyse = nullptr;
    QPushButton* btnCloseAnalyse = nullptr;
    QProgressBar* pbAnalyse = nullptr;
    // The note pad panel.
    QFrame* picNotes = nullptr;
    QPlainTextEdit* txtPortfolioNotes = nullptr;
    QPushButton* btnSaveNotes = nullptr;
    QPushButton* btnCloseNotes = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void refreshFileList();
    // Selects the first list entry beginning with name (any case) and
    // scrolls it to the top; false when none does.
    bool selectListEntry(const std::string& name);
    std::string selectedFileName() const;
    void showTotals();
    void drawPie();
    void setOptionsEnabled(bool enabled);
    void setParked(bool parked);
    void reportLoadError(const std::string& error);
    bool gridMouseEvent(QObject* watched, QEvent* event);

    bool Loading = false;
    bool SizingAtLoad = false;
    float m_highlightedX = -1;
    int32_t AnalysisStartDate = 0;
    bool ShowPercent = false;
    bool ReloadOnly = false;
    SummaryGrid::SortState m_sort;
    SummaryGrid::SummaryView m_view;
    std::string m_listFolder;
    std::string NotesFilePath;
    QImage m_pie;
    std::string m_loadError; // the last holdings read that failed
};

namespace PortfolioWindow {

// "&View Portfolio....": shows the portfolio main window (made when none is
// open) and brings it to the front.
frmPortfolioMainStartup* ShowPortfolioWindow(QWidget* mainWindow);
bool IsOpen();
void Unload();

} // namespace PortfolioWindow
