#pragma once
// The fundamental history window "Company Fundamental Information": one
// company's record of the fundamentals table in edit fields, its six-year
// history in a grid with a column and a row editor, its dividend months,
// and the tools that save, add, rename and delete companies, recompute the
// history's ratios and bring figures in from text files. The company
// information window opens it modally from its official-use panel.

#include <fundamentals/HistoryMaintenance.h>

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class frmFundamentalHistoryUpdate : public QDialog {
public:
    // startSymbol: the code to show first (the first company when no row
    // carries it).
    explicit frmFundamentalHistoryUpdate(const std::string& startSymbol, QWidget* parent = nullptr);
    ~frmFundamentalHistoryUpdate() override;

    std::string StartSymbol;
    std::array<int32_t, HistoryMaintenance::kColumns> HistoryIDs{};
    std::string CurrentSymbol;
    int16_t LatestYear = 0;
    bool FillingCodeList = false;
    bool AddingNewCompany = false;
    int32_t SelectedGridRow = 0;
    int32_t SelectedGridColumn = 0;
    HistoryMaintenance::Grid Grid;

    // The date picker, shown modally; a test puts its own in place.
    std::function<void()> ShowCalendar;

    void Form_Load();
    int FillAvailableCodes(const std::string& code);
    void cmbAvailableCodes_Click();
    void LoadCompanyHistory();
    void UpdateFundDisplay();
    void ClearFundamentalFields();
    void txtSymbol_LostFocus();
    void btnReportDate_Click();
    void txtURL_DblClick();
    // A press in the grid on a cell: the year heading picks its column, an
    // item caption its row.
    void grdFundInfo_Pick(int row, int column);
    void txtHEdit_Click(int index);
    void txtVEdit_Click(int index);
    void txtVEdit_LostFocus(int index);
    void btnRollInYear_Click();
    bool SaveCompanyRecord();
    void SaveChanges();
    void btnSaveChanges_Click();
    void btnAddNew_Click();
    void btnRename_Click();
    void btnDelete_Click();
    void btnCalculate_Click();
    void btnCalculateAll_Click();
    void Command1_Click();
    void btnStop_Click();
    void btnImportYearFile_Click();
    void BtnImportData_Click();
    void btnBuildSI_Click();
    void BtnImportNames_Click();
    void btnImportProfile_Click();
    void btnAddSymbols_Click();

    QComboBox* cmbAvailableCodes = nullptr;
    QLineEdit* txtSymbol = nullptr;
    QLineEdit* txtCompanyName = nullptr;
    QLineEdit* txtExchange = nullptr;
    QLineEdit* txtCountry = nullptr;
    QLineEdit* txtURL = nullptr;
    QComboBox* cmbGICSSector = nullptr;
    QComboBox* cmbGICSIndustry = nullptr;
    std::array<QCheckBox*, 9> chkMemberInx{}; // 1 to 8
    std::array<QRadioButton*, 2> optSellShort{};
    std::array<QRadioButton*, 2> optOptions{};
    std::array<QRadioButton*, 2> optCFD{};
    QLineEdit* txtSOI = nullptr;
    QLineEdit* txtEPS = nullptr;
    QLineEdit* txtNTA = nullptr;
    QLineEdit* txtDTE = nullptr;
    QLineEdit* txtEBIT = nullptr;
    QLineEdit* txtParValue = nullptr;
    QLineEdit* txtPaidValue = nullptr;
    QLineEdit* txtNPAT = nullptr;
    QLineEdit* txtDivCycle = nullptr;
    QLineEdit* txtYTDDateRange = nullptr;
    QLabel* labReportDate = nullptr;
    QPushButton* btnReportDate = nullptr;
    QPlainTextEdit* txtCompanyProfile = nullptr;
    QLineEdit* txtStartYear = nullptr;
    QLabel* labFirstDate = nullptr;
    QLabel* labLastDate = nullptr;
    QTableWidget* grdFundInfo = nullptr;
    std::array<QLineEdit*, 28> txtVEdit{};
    std::array<QLineEdit*, 7> txtHEdit{};
    QPushButton* btnAddNew = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnRename = nullptr;
    QPushButton* btnSaveChanges = nullptr;
    QPushButton* btnRollInYear = nullptr;
    QPushButton* btnCalculate = nullptr;
    QPushButton* btnCalculateAll = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnImportYearFile = nullptr;
    QPushButton* btnBuildSI = nullptr;
    QPushButton* BtnImportData = nullptr;
    QPushButton* BtnImportNames = nullptr;
    QPushButton* btnImportProfile = nullptr;
    QPushButton* btnAddSymbols = nullptr;
    QPushButton* btnOk = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showGrid();
    HistoryMaintenance::CompanyRecord recordFromFields() const;
    // The figure boxes with the column each saves to.
    std::vector<std::pair<const char*, QLineEdit*>> figureBoxes() const;
    // Refuses the first figure box that is no number (true), as a save
    // does before it stores anything.
    bool refuseFigures();
    // The whole year of "Start History at Year", nothing when its text is
    // no number (refused).
    std::optional<int32_t> startYear();
    // Refuses the first editor box whose text a grid cell may not take
    // (true); nothing is put into the grid then.
    bool refuseEdits(std::span<QLineEdit* const> boxes);
    // The shown company's price-dependent figures worked out after a save.
    void refreshRatios();
    bool closing_ = false;
    // The texts the figure boxes were loaded with, by the column each
    // saves to.
    std::map<std::string, QString> loadedFigures_;
};
