#pragma once
// The dividend report "TQ-Tarnwick Dividend Report": the announced
// dividends (paid after the day the program started, codes of up to three
// characters, sorted by the title last clicked) above the dividends
// expected in a chosen month from the dividend cycles, with each code's
// last dividend and franking. A row opens the company window or the
// dividend history; a double-click plays its chart, the two chart buttons
// every listed chart, with the dividend markers on.
//
// One instance, modeless. The sort choices outlive the window for the run.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class QTableWidget;

class frmDivReport : public QDialog {
public:
    explicit frmDivReport(QWidget* parent = nullptr);
    ~frmDivReport() override;

    static frmDivReport* openWindow();
    // From the main menu: restores and raises an open report, or shows a
    // new one.
    static frmDivReport* ShowFromMenu(QWidget* parent);

    // The sort choices that carry over from one opening to the next.
    struct Carried {
        int16_t FocusGrid = 0;
        int16_t AnnouncedSortColumn = 0;
        int16_t ExpectedSortToggle = 0;
    };
    static Carried& carried();

    std::string SelectedSymbol;
    bool AnnouncedOnly = false;
    int16_t AnnouncedCount = 0;
    int16_t ExpectedCount = 0;
    bool FirstActivation = true;
    std::string AnnouncedSortDirection = "DESC";

    // Opens the company window modally on a code; a test puts its own in
    // place.
    std::function<void(const std::string& code)> ShowCompanyDetails;
    std::function<void(const std::string& code)> ShowDividendHistory;

    void Form_Activate();
    void FillDividendGrids();
    void cmbExpectedMths_Click();
    void chkShowFuture_Click();
    // A press in a title: the visible column under it (announced: 0 code,
    // 1 ex date, 2 pay date, 3 amount, 4 franking; expected: 0 code,
    // 1 month, 2 last dividend, 3 last franking); -1 right of the last.
    void grdAnouncedDiv_TitlePress(int visibleColumn);
    void grdExpectedDiv_TitlePress(int visibleColumn);
    // whichGrid 0 announced, 1 expected; singleChart plays the current row.
    void ShowChart(int whichGrid, bool singleChart);
    void btnDetails_Click();
    void btnHistory_Click();

    QTableWidget* grdAnouncedDiv = nullptr;
    QTableWidget* grdExpectedDiv = nullptr;
    QComboBox* cmbExpectedMths = nullptr;
    QCheckBox* chkShowFuture = nullptr;
    QPushButton* btnDetails = nullptr;
    QPushButton* btnHistory = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnShowAnnounced = nullptr;
    QPushButton* btnShowExpected = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setupGrid(QTableWidget* grid, bool announced);
    void fillExpected();
    // Data rows of a grid (row 0 holds the titles).
    int currentDataRow(int whichGrid) const;
    // SelectedSymbol from the current row of the grid that last had the
    // focus; false after a beep when that row is not a filled one.
    bool selectFocusedRow();

    bool m_activated = false;
};
