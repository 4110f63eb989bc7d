#pragma once
// "Select Stocks": builds a list of instruments from the price files of a
// data folder or from a loaded list file, by hand, by the automatic
// selection's rules or (as "Fundamental Key Word Search") by key words in
// the company profiles; saves it as a list file, hands it back to the
// window that opened it, plays it as charts or writes it as active charts.
// One window at a time; the opener sets selectionHandOver().SelectStocksMode
// (SelectionLists.h) before showing it.

#include <watch/SelectionLists.h>

#include <platform/db/database.h>

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// What the selection window needs of windows it cannot reach itself.
struct SelectStocksHost {
    // Opens the text editor on a file and returns when it closes.
    std::function<void(const std::string& path, QWidget* parent)> EditTextFile;
};
SelectStocksHost& selectStocksHost();

class frmSelectStocks : public QDialog {
public:
    explicit frmSelectStocks(QWidget* parent = nullptr);
    ~frmSelectStocks() override;

    // The open window, or null.
    static frmSelectStocks* openWindow();
    // Opens the window in mode (modes 0 and 1 modally, returning when it
    // closes; 2 and 3 modelessly) and sets the mode back to 0. An open
    // window is brought to the front instead, with no hand-over, after a
    // message for a modal opener. Answers whether a new window was shown.
    static bool ShowSelectStocks(int16_t mode, QWidget* parent);

    void Form_Load();
    void cmbDataFolders_Click();
    void btnResetSelection_Click();
    void btnAdd_Click();
    void btnSelectAll_Click();
    void btnClearSel_Click();
    void btnClearAll_Click();
    void btnClose_MouseUp();
    void btnShowCharts_Click();
    void SelectedFiles_DblClick();
    // Selection lists.
    void btnLoadSelection_Click();
    void btnSaveSelection_Click();
    void btnActiveChart_Click();
    // Automatic selection and key-word search.
    void optAutoSelect_Click(int rule);
    void btnAutoSelection_Click();
    void btnAbort_Click();
    void LoadSuggestedSearches();
    void lstSuggestedSearch_Click(int row);
    void btnEditSearch_Click();
    void btnNewSearch_Click();
    void btnMoreFund_Click();

    // The selected instruments: file name and data-folder number of each
    // line, in list order.
    std::vector<std::pair<std::string, int16_t>> selectedEntries() const;
    // The lines of the showing source list.
    std::vector<std::string> sourceLines() const;
    bool listMode() const;
    int16_t mode() const { return m_mode; }
    // Adds a line to the selected instruments in alphabetical order;
    // answers its row.
    int addSelected(const std::string& fileName, int16_t folder);

    QComboBox* cmbDataFolders = nullptr;
    QListWidget* File1 = nullptr;
    QListWidget* lstSelection = nullptr;
    QListWidget* SelectedFiles = nullptr;
    QLabel* labNumFiles = nullptr;
    QLabel* labNumSelected = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnClearSel = nullptr;
    QPushButton* btnClearAll = nullptr;
    QPushButton* btnResetSelection = nullptr;
    QPushButton* btnLoadSelection = nullptr;
    QPushButton* btnSaveSelection = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnAutoSelection = nullptr;
    QPushButton* btnAbort = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QGroupBox*, 2> fmeSearch{};
    std::array<QRadioButton*, 3> optPeriod{};
    QPushButton* btnShowCharts = nullptr;
    QPushButton* btnActiveChart = nullptr;
    QPushButton* btnMoreFund = nullptr;
    std::array<QRadioButton*, 5> optAutoSelect{};
    QComboBox* cmbOptParents = nullptr;
    std::array<QCheckBox*, 2> chkOptType{};
    QListWidget* LstGICS = nullptr;
    std::array<QLabel*, 2> Label2{};
    QLineEdit* txtMinPrice = nullptr;
    QLineEdit* txtmaxPrice = nullptr;
    QLineEdit* txtTradeDays = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 2> optListedParent{};
    QLineEdit* txtKeyWordSearch = nullptr;
    QListWidget* lstSuggestedSearch = nullptr;
    QPushButton* btnEditSearch = nullptr;
    QPushButton* btnNewSearch = nullptr;

    std::string ListFolder;
    std::string ListExtension;
    bool KeyWordMode = false;
    int16_t FocusList = 0;
    bool ShowSingleChart = false;
    bool OptionTreeOpen = false;
    int32_t OptionParentCount = 0;
    std::string SelectedSymbol;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void showFileList(const std::string& folder);
    int16_t chosenFolder() const;
    std::string chosenFolderPath() const;
    float chosenCompression() const;
    void updateSelectedCount();
    // Runs one rule over the file list; false when stopped.
    void runAutoSelection();
    void runKeyWordSearch();
    bool stepAndCheckStop();

    int16_t m_mode = 0;
    bool m_loading = false;
    std::string m_fileFolder; // the folder File1 lists
    platform::db::Database m_optionTree;
};
