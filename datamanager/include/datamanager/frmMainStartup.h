#pragma once
// The data manager's main window: a column of function buttons and, on the
// right, the data-file browser that chooses the data folder, the file type
// and the file the functions work on. While it is open, "Data Mngr Running"
// holds this process's id.

#include <QWidget>

#include <array>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

class DataFileList;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace MainWindowFunctions {

// The function buttons, by their number.
inline constexpr int kButtonCount = 11;
enum Button : int {
    ImportDataFile = 0,
    EditDataFile = 1,
    AdjustDataFile = 2,
    InstallHistoricalData = 3,
    CreateNewDataFile = 4,
    RebuildPricesDatabase = 5,
    FindNonTrading = 6,
    ActiveCharts = 7,
    UpdateCompanyNames = 8,
    MergeDataFiles = 9,
    RepairDataFiles = 10,
};
// The caption of a button in the normal mode.
std::string ButtonCaption(int button);

// The file that the selection box names in the listed folder: a file's
// whole name as the list shows it ("BHP.OLD.EOD" is that file), or a code
// made a data-file name with the type code as extension ("bhp.txt" and
// "EOD" give bhp.EOD, "CON" gives CON!.EOD).
std::string NamedDataFile(const std::string& folder, const std::string& boxText, const std::string& typeCode);

// The file list's pattern for a type code: every file of the type, or only
// codes of at most three characters.
std::string TypePattern(const std::string& typeCode, bool showAllCodes);

// What "Repair Data Files" reports when it has gone through the list (or
// was stopped): how many files it checked, how many of them it changed and
// how many it passed over as holding no record.
std::string RepairSummary(std::size_t checked, std::size_t repaired, std::size_t passedOver);

// A data file of its header and no whole record.
bool HoldsNoRecord(const std::vector<uint8_t>& file);

// Why "Repair Data Files" stopped at a file: a damaged one is to be deleted
// and repaired again; one whose repair could not be written (writeError,
// the system's error number) is whole and says why.
std::string RepairFailure(const std::string& path, int writeError);

} // namespace MainWindowFunctions

class frmMainStartup : public QWidget {
public:
    explicit frmMainStartup(QWidget* parent = nullptr);

    // Event handlers.
    void Form_Load();
    void Form_Unload();
    void imgButton_Click(int index);
    void btnOK_Click();
    void btnAbort_Click();
    void imgStop_Click();
    void Image1_Click();
    void Image3_Click();
    void Image4_Click();
    void btnAscii_Click();
    void btnMinToCSV_Click();
    void Command3_Click();
    void Command4_Click();
    void cmbDataFolders_Click();
    void cmbInstrumentType_Click();
    void chkShowAllCodes_Click();
    void File1_Click();
    void txtSelectedInstrument_Change();
    void imgBrowse_Click();
    void imgDelete_Click();
    void ReloadFolderList();

    // Selects a list entry from code; the selection runs the same handling
    // as the user's.
    void selectDataFolder(int position);
    void selectInstrumentType(int position);
    void selectFile(int position);

    bool activeChartMode() const { return m_activeChartMode; }
    bool isTyping() const { return m_isTyping; }
    const std::string& selectedDataFile() const { return m_selectedDataFile; }

    QLabel* labVersionNum = nullptr;
    QPushButton* btnOK = nullptr;
    std::array<QPushButton*, MainWindowFunctions::kButtonCount> imgButton{};
    QPushButton* imgStop = nullptr;
    QComboBox* cmbDataFolders = nullptr;
    QPushButton* imgBrowse = nullptr;
    QLabel* labMarketCode = nullptr;
    QLabel* labMarketDesc = nullptr;
    QLineEdit* txtSelectedInstrument = nullptr;
    QCheckBox* chkShowAllCodes = nullptr;
    DataFileList* File1 = nullptr;
    QPushButton* imgDelete = nullptr;
    QComboBox* cmbInstrumentType = nullptr;
    QGroupBox* fmeConvert = nullptr;
    QPushButton* btnAscii = nullptr;
    QPushButton* btnAbort = nullptr;
    QPushButton* btnMinToCSV = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command3 = nullptr;
    // The hot spots: invisible, a click their only event.
    QWidget* Image1 = nullptr;
    QWidget* Image3 = nullptr;
    QWidget* Image4 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Coming back to the window lists what came into the folder, or left it,
    // meanwhile (a copy in a file manager, the main program's import).
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void runButtonAction(int index);
    void openTextImport();
    void editNamedFile(bool adjust);
    void installHistoricalData();
    void findNonTrading();
    void updateCompanyNames();
    // Runs convertOne(name, output folder) for each listed file, the
    // conversion buttons disabled and Stop enabled meanwhile; the output
    // folder (stored form) is made when missing.
    void convertListedFiles(const char* outputFolder,
                            const std::function<void(const std::string&, const std::string&)>& convertOne);
    void rebuildPricesDatabase();
    void repairDataFiles();
    void mergeDataFiles();
    void createNewDataFile();
    void enterActiveChartMode();
    void leaveActiveChartMode();
    void clearSelectionBox();
    // Lists the folder again when its files changed, keeping the selected
    // file, the scroll position and the selection box as they were.
    void refreshFileList();
    void fillFolderList();
    void showMarketOfRow(int row);
    bool applyDataFolder(int position);

    bool m_isLoading = false;
    bool m_isTyping = false;
    bool m_isBusy = false;
    bool m_inChange = false;
    bool m_activeChartMode = false;
    bool m_unloaded = false;
    int m_savedFolderListIndex = 0;
    int m_savedTypeListIndex = 0;
    std::string m_selectedDataFile;
};
