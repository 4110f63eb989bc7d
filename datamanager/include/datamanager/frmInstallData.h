#pragma once
// The historical data installation window: copies every file of a source
// folder that matches a pattern (normally the data CD's end-of-day files)
// into one of the data folders, then, when the set carries LASTDATE.DAT,
// tells the data-service import which daily file the set already holds.

#include <QDialog>

#include <functional>
#include <string>

class DataFileList;
class DirListBox;
class DriveListBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace InstallDataFunctions {

// The daily file a set's LASTDATE.DAT names: "TD", its first line trimmed,
// ".CSV"; empty when the file is missing or its first line is empty.
std::string LastDownloadName(const std::string& sourceFolder);

} // namespace InstallDataFunctions

class frmInstallData : public QDialog {
public:
    explicit frmInstallData(QWidget* parent = nullptr);

    // Event handlers.
    void Form_Load();
    void Form_Unload();
    void Drive1_Change();
    void Dir1_Change();
    void txtPattern_Change();
    void btnBrowse_Click();
    void btnInstall_Click();
    void btnAbort_Click();
    void btnOK_Click();

    // Shows the data-folder manager modally; tests put a scripted one in
    // its place.
    std::function<void()> ShowFolderManager;
    // Runs after each file copied (tests press Stop from here).
    std::function<void(int copied)> AfterEachFile;

    QLabel* labHeading = nullptr;
    DriveListBox* Drive1 = nullptr;
    DirListBox* Dir1 = nullptr;
    DataFileList* File1 = nullptr;
    QLineEdit* txtPattern = nullptr;
    QComboBox* CmbDataFolders = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* btnInstall = nullptr;
    QPushButton* btnAbort = nullptr;
    QPushButton* btnOK = nullptr;
    QLabel* labHelp = nullptr;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void fillDestinations();
    bool copyFile(const std::string& name, const std::string& destination);

    bool m_installing = false;
    bool m_unloaded = false;
};
