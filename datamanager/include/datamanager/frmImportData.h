#pragma once
// The text import window: the layout of the delimited text files, the text
// files and the data folder, the run (TextImport) and its progress. Every
// setting is kept in section "RizuVorovod" of the main INI. In list mode
// (command-line mode 5, or the DDE item between "STARTC" and "UPDATE") a
// run imports every name of the import list instead of the chosen files.

#include <datamanager/TextImport.h>

#include <QDialog>

#include <array>
#include <memory>
#include <string>
#include <vector>

class DataFileList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace platform::qt {
class DdeItemServer;
}

namespace ImportWindowFunctions {

// One setting of the window in the main INI: its key, default, range and
// whether it is a list index or a check box ("-1" ticked, "0" not).
struct ImportIniKey {
    const char* key;
    const char* defaultValue;
    int minimum;
    int maximum;
};
// "Import File Type" to "Import Field10", in the order they are read and
// written; the two texts and three check boxes are kept apart.
const std::array<ImportIniKey, 15>& ListIndexKeys();

// The pattern and the extension of a file-type entry: 0 to 3 "*.TXT" and
// "TXT" ... "*.MTS" and "MTS"; 4 (all files) "*.*" and "*".
std::string TypePattern(int fileType);
std::string TypeExtension(int fileType);

// The names of an import list file: items separated by commas or line
// ends, quotes around an item dropped, blanks trimmed, empty items skipped.
// The list comes from another program: UTF-8 is read as UTF-8, and a
// UTF-16 list, or one holding a character Windows-1252 lacks, gives no
// name and says why in refusal.
std::vector<std::string> ReadImportList(const std::string& path, std::string* refusal = nullptr);

} // namespace ImportWindowFunctions

class frmImportData : public QDialog {
public:
    explicit frmImportData(QWidget* parent = nullptr);
    ~frmImportData() override;

    // Event handlers.
    void Form_Load();
    void Form_Unload();
    void btnImport_Click();
    void btnAbort_Click();
    void btnOK_Click();
    void btnBrowse_Click();
    // A folder typed into "Look In:" (Enter or leaving the box): the file
    // list shows it, or a folder that does not exist is refused with a
    // message and the box shows the listed folder again.
    void txtImportFolder_Changed();
    void btnBrowse2_Click();
    void CmbDataFolders_Click();
    void cmbInstrumentType_Click();
    void cmbNumFields_Click();
    void btnShowBackup_Click();
    void btnShowMain_Click();
    void btnHide_Click();
    void btnRestore_Click();
    // Shows the lines the last run refused, each with its file, line and
    // why, in a window of their own ("TQ-Data Manager - Refused Lines").
    void btnRefusedLines_Click();
    void Timer1_Timer();
    void Image1_Click();
    void DDEImportItem_Change(const std::string& text);
    void HandleImportCommand(const std::string& command);

    // The settings a run takes from the controls.
    TextImport::ImportSettings CurrentSettings() const;

    bool importRunning() const { return m_importRunning; }
    const std::string& fileTypeExtension() const { return m_fileTypeExtension; }
    const std::string& lastImportedFile() const { return m_lastImportedFile; }
    // The lines the last run refused, as "Refused Lines" shows them.
    const std::vector<std::string>& refusedLines() const { return m_refusedLines; }

    QLineEdit* txtImportFolder = nullptr;
    QPushButton* btnBrowse = nullptr;
    DataFileList* File1 = nullptr;
    QListWidget* List1 = nullptr;
    QComboBox* cmbInstrumentType = nullptr;
    QComboBox* cmbCentsDollars = nullptr;
    QComboBox* cmbDateFormat = nullptr;
    QComboBox* cmbDateDelimiter = nullptr;
    QCheckBox* chkUpdateTradedOnly = nullptr;
    QCheckBox* chkAutoHide = nullptr;
    QCheckBox* chkIgnorHeaderLine = nullptr;
    QLabel* labImportFile = nullptr;
    QLabel* labFolderDesc = nullptr;
    QComboBox* CmbDataFolders = nullptr;
    QPushButton* btnBrowse2 = nullptr;
    QComboBox* cmbMarket = nullptr;
    QComboBox* cmbNumFields = nullptr;
    std::array<QComboBox*, TextImport::kFieldPositions> cmbFieldType{};
    QPushButton* btnImport = nullptr;
    QPushButton* btnAbort = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnShowBackup = nullptr;
    QPushButton* btnShowMain = nullptr;
    QPushButton* btnHide = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnRefusedLines = nullptr;
    QLabel* labCurrentRead = nullptr;
    QLabel* labUpdating = nullptr;
    QCheckBox* chkNoDataBase = nullptr;
    QWidget* Image1 = nullptr;
    QLabel* DDEImportItem = nullptr;
    QTimer* Timer1 = nullptr;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void readSettings();
    void saveSettings();
    void setFieldLayout(const TextImport::FieldLayout& layout);
    void disableUnusedFields();
    void fillFolderList();
    void showImportFolder();
    void showImportList(bool show);
    void renameSelected(bool hide);
    void setControlsEnabled(bool enabled);
    void enableHideButtons();

    bool m_isLoading = false;
    bool m_importRunning = false;
    bool m_unloaded = false;
    std::string m_fileTypeExtension = "TXT";
    std::string m_lastImportedFile;
    std::vector<std::string> m_refusedLines;
    std::unique_ptr<platform::qt::DdeItemServer> m_ddeItem;
};
