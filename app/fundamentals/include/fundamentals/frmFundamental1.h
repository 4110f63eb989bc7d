#pragma once
// The fundamental summary: every company of the fundamentals database, 21
// to a page, in a grid sortable by any column and filtered by industry
// group or by the user's own selection, with the page averages of the price
// earnings ratio and the earnings per share. Its tool bar runs the ratio
// update, opens the fundamental scanner and plays the listed charts; the
// details button opens the company window on the selected row. The first
// opening on each day of a run updates the ratios by itself.
//
// One instance, modeless.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTableWidget;
class QTimer;
class QWidget;

class frmFundamental1 : public QDialog {
public:
    explicit frmFundamental1(QWidget* parent = nullptr);
    ~frmFundamental1() override;

    // The open summary, or null.
    static frmFundamental1* openWindow();
    // From the main menu: restores and raises an open summary, or shows a
    // new one.
    static frmFundamental1* ShowFromMenu(QWidget* parent);
    // The day on which the automatic ratio update last ran in this run
    // (0 before the first).
    static int32_t& LastAutoRatioUpdate();
    // Opens the fundamental scanner; the program installs it (the scanner
    // lies above this module).
    static std::function<void(QWidget* parent)>& ScannerOpener();

    // The grid's columns and the page size.
    static constexpr int kColumns = 12;
    static constexpr int kPageRows = 21;

    std::string SelectedSymbol;
    bool UpdatingInProgress = false;
    bool Loading = false;
    int16_t SortColumn = 0;
    bool SortDescending = false;
    int32_t GroupFilter = -2; // -2 all, 9999 My Selection, else a group code
    bool RatioUpdatePending = false;
    int16_t RowsShown = 0;
    bool TitleClickGuard = false;
    int MySelectionIndex = -1;

    // Opens the company window modally on a code; the scanner window; a
    // test puts its own in place.
    std::function<void(const std::string& code)> ShowCompanyDetails;
    std::function<void()> ShowFundamentalScan;

    void UpdateDisplay();
    void UpdateRatios();
    void Form_Activate();
    // A press on the title of a column (0 to 11).
    void grdFund_TitlePress(int column);
    void grdFund_DblClick();
    void cmbIndGrp_Click();
    // Tool-bar button 1 (Update Ratios), 2 (fundamental scans), 3 (charts).
    void picButtonBar_Press(int button);
    void Picture1_MouseDown();
    void PlayFundamentalCharts(bool selectedRowOnly);
    void btnDownloadFund_Click();
    void btnStop_Click();

    QTableWidget* grdFund = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QComboBox* cmbIndGrp = nullptr;
    QComboBox* cmbStyleSheet = nullptr;
    QLabel* labAvgPE = nullptr;
    QLabel* labAvgEPS = nullptr;
    QWidget* picButtonBar = nullptr;
    QPushButton* Picture1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnDownloadFund = nullptr;
    QPushButton* btnStop = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void setTitles();
    void openView(int16_t column, bool descending, int32_t group);
    // After a group or selection view: falls back to all companies, with
    // the message, when the view is empty.
    void checkEmptyView(const char* message);
    void setBusy(bool busy);

    QTimer* m_titleTimer = nullptr;
    bool m_activated = false;
};
