#pragma once
// The company information window "Company Fundamental Information": every
// code of the fundamentals table in a list at the top, and below it one
// company's record, sector, figures, latest dividend with its yields, the
// dividend totals by calendar and financial year, its dividend cycle, its
// yearly history (any item of which opens as a chart) and its profile. The
// text boxes work as a what-if calculator: leaving a dividend, earnings or
// share-count box recomputes the yield, price earnings ratio or market
// capitalisation on the screen; nothing is stored.
//
// It opens modeless from the main menu on the active chart's code, or
// modally from another window on the code chosen there. One is open at a
// time.

#include <fundamentals/CompanyDisplay.h>

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The windows that open the company window on a code of their own, by the
// number they pass; any other number is the main menu.
namespace CompanyWindowCaller {
inline constexpr int16_t MainMenu = 0;
inline constexpr int16_t FundamentalScan = 1;
inline constexpr int16_t FundamentalSummary = 2;
inline constexpr int16_t SectorView = 3;
inline constexpr int16_t Top150 = 4;
inline constexpr int16_t AlarmManager = 5;
inline constexpr int16_t QuickView = 6;
inline constexpr int16_t DividendReport = 7;
inline constexpr int16_t SelectStocks = 8;
} // namespace CompanyWindowCaller

class frmFundamental4 : public QDialog {
public:
    // Sets the window up and shows the first code: selectedSymbol (in
    // capitals) from a caller 1 to 8, else the active chart's code.
    frmFundamental4(int16_t callerId, const std::string& selectedSymbol, QWidget* parent = nullptr);
    ~frmFundamental4() override;

    // The open company window, or null.
    static frmFundamental4* openWindow();
    // From the main menu: unloads an open window, then shows a new one
    // modeless on the active chart's code.
    static frmFundamental4* ShowFromMenu(QWidget* parent);
    // From another window: shows the window modally on that window's code
    // and returns when it closes.
    static void ShowModalFor(int16_t callerId, const std::string& selectedSymbol, QWidget* parent);

    // Who opened the window and the code it opened on (upper case), for the
    // windows it opens in turn.
    int16_t CallerId = 0;
    std::string SelectedCode;
    int32_t CodeCount = 0;
    // The operator's answer to the dividend under review in the
    // official-use panel: 0 none yet, 1 add, 2 cancel.
    int16_t DivImportAction = 0;
    // Shows the date picker modally (frmCalendar); a test puts its own
    // answer in place.
    std::function<void()> ShowCalendar;

    // The company shown: its code, dividends and history grid.
    std::string CurrentCode;
    int16_t DividendCount = 0;
    DividendInfo::DividendHistory Dividends;
    CompanyDisplay::HistoryGrid Grid;

    void DisplayCompanyRecord();
    // The item chart of a grid row in the floating chart window; an empty
    // title becomes the row's title, " for " and the code.
    void ShowHistoryChart(int32_t row, const std::string& code, std::string& title);

    void cmbAvailableCodes_Click();
    void btnOk_Click();
    void btnMoreDetail_Click();
    void btnNextDiv_Click();
    void btnCancalDiv_Click();
    void btnCancel_Click();
    // The official-use commands.
    void btnImportNewDiv_Click();
    void btnImportGICS_Click();
    void btnImportIndexMember_Click();
    void btnBuildIndexView_Click();
    void btnGICSViewFiles_Click();
    void btnPriceAsAt_Click();
    // Waits until the operator answers the dividend under review
    // (DivImportAction no longer 0) while the window stays usable; a test
    // puts its own answer in place.
    std::function<void()> WaitForDivReply;
    void Image1_Click();
    void btnNextDivDate_Click();
    void txtWebURL_DblClick();
    // A press in the history grid: button 1 left; x in twips from the
    // grid's left edge; the row the press made current.
    void grdFundInfo_MouseDown(int button, double x, int row);
    // Leaving one of the recalculating boxes.
    void recalculateAfter(QLineEdit* box);

    // Top line.
    QComboBox* cmbAvailableCodes = nullptr;
    QLineEdit* txtWebURL = nullptr;
    QPushButton* btnOk = nullptr;
    QLineEdit* txtCompanyName = nullptr;
    // Sector information.
    QLineEdit* txtExchange = nullptr;
    QLineEdit* txtCountry = nullptr;
    QComboBox* cmbGICSSector = nullptr;
    QComboBox* cmbGICSIndustry = nullptr;
    QComboBox* cmbMemberIndex = nullptr;
    // Financial information.
    QLabel* labLastPrice = nullptr;
    QLabel* labPriceGrowth = nullptr;
    QLabel* labFirstDataRecord = nullptr;
    QLineEdit* txtSOI = nullptr;
    QLineEdit* txtEPS = nullptr;
    QLineEdit* txtPaidValue = nullptr;
    QLabel* labMarketCap = nullptr;
    QLabel* labPERatio = nullptr;
    // Total dividend.
    std::array<QLabel*, 4> labDivYear{};
    QLineEdit* txtTotalDiv = nullptr;
    QLabel* labYTDFinDiv = nullptr;
    QLabel* labLastYearDiv = nullptr;
    QLabel* labLastFinDiv = nullptr;
    QLabel* labAvgPADiv = nullptr;
    QLabel* labAvgFinDiv = nullptr;
    QLabel* labYield = nullptr;
    QLabel* labFinYield = nullptr;
    QPushButton* btnMoreDetail = nullptr;
    // Currently announced dividend.
    QLineEdit* txtFrankedPercentage = nullptr;
    QLineEdit* txtDIV = nullptr;
    QComboBox* cmbDivType = nullptr;
    QLabel* labExDivDate = nullptr;
    QLabel* labDivPayDate = nullptr;
    QLabel* labCurrentYield = nullptr;
    // Historical information and the rest.
    QTableWidget* grdFundInfo = nullptr;
    QLabel* labDivCycle = nullptr;
    QPlainTextEdit* txtMainActivity = nullptr;
    QLabel* Image1 = nullptr;
    // Kept out of view: the display fills them, the user does not see them.
    QLabel* labReportDate = nullptr;
    QLineEdit* txtNextDiv = nullptr;
    QComboBox* cmbNextDivType = nullptr;
    QLabel* labNextDivDate = nullptr;
    QPushButton* btnNextDivDate = nullptr;
    QLabel* labExpectedYield = nullptr;
    QLabel* labParValue = nullptr;
    QLineEdit* txtParValue = nullptr;
    QComboBox* cmbSellShort = nullptr;
    QComboBox* cmbOptionsAvailable = nullptr;
    QComboBox* cmbCFDAvailable = nullptr;

    // The official-use panel.
    QFrame* picImportDiv = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnImportNewDiv = nullptr;
    std::array<QLineEdit*, 6> txtDivInfo{};
    QComboBox* cmbDividendtype = nullptr;
    QPushButton* btnNextDiv = nullptr;
    QPushButton* btnCancalDiv = nullptr;
    QPushButton* btnPriceAsAt = nullptr;
    QLineEdit* txtStartYr = nullptr;
    QLineEdit* txtEndYear = nullptr;
    QPushButton* btnUpdateHistory = nullptr;
    QPushButton* btnImportIndexMember = nullptr;
    QPushButton* btnBuildIndexView = nullptr;
    QPushButton* btnImportGICS = nullptr;
    QPushButton* btnGICSViewFiles = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildOfficialPanel();
    void Form_Load();
    void showGrid(const CompanyDisplay::HistoryGrid& grid);
    void fillGridFromDatabase(float lastClose);
};
