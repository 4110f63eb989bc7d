#pragma once
// The non-trading finder: tests every end-of-day file of one folder over a
// period of N trading days, lists the instruments that stopped trading and
// removes the listed files to the trash, to a folder of the user's choice,
// or for good. Opened by the main window (modally) or by command-line mode
// 9, where it is the only window and afterwards offers the options folder.

#include <QDialog>

#include <tqmain/tqmain.h>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class frmNonTrading : public QDialog {
public:
    explicit frmNonTrading(QWidget* parent = nullptr);
    ~frmNonTrading() override;

    enum DeleteType { ToRecycleBin = 0, ToFolder = 1, CompletelyDelete = 2 };

    // The window's actions, public so that tests drive them as a click would.
    void btnBrowse_Click();
    void btnFind_Click();
    void btnAbort_Click();
    void btnRemove_Click();
    void optDeleteType_Click(int type);
    void btnDeleteBrowse_Click();
    void btnDelete_Click();
    void btnAllDone_Click();

    QLabel* labCurrentPath = nullptr;
    QPushButton* btnBrowse = nullptr;
    QLineEdit* txtTestingPeriod = nullptr;
    QLabel* labFileCount = nullptr;
    QLabel* labFile1Count = nullptr;
    QListWidget* List1 = nullptr;
    QCheckBox* ChkDerivativesOnly = nullptr;
    QPushButton* btnFind = nullptr;
    QLabel* labTestingRemaining = nullptr;
    QPushButton* btnAbort = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnDelete = nullptr;
    QRadioButton* optDeleteType[3] = {};
    QLabel* labDeletePath = nullptr;
    QPushButton* btnDeleteBrowse = nullptr;
    QPushButton* btnAllDone = nullptr;

    int32_t referenceDate() const { return m_referenceDate; }
    bool searching() const { return m_searching; }
    std::string shownFolder() const { return m_folder; }
    std::string deleteFolder() const { return m_deleteFolder; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    void Form_Load();
    void Form_Unload();
    void listFolder(const std::string& folder);
    void showFolder(const std::string& folder);
    void search();
    void optionsStep();
    void setBusy(bool busy);
    // The file of a listed name, or empty when the name does not name one
    // file of the shown folder.
    std::string listedFile(const std::string& name) const;
    bool removeListedFile(const std::string& path, const std::string& name, DeleteType type);
    DeleteType chosenType() const;

    std::vector<std::string> m_fileNames;
    std::string m_folder;
    std::string m_deleteFolder;
    int32_t m_referenceDate = 0;
    bool m_searching = false;
    bool m_optionsAsked = false;
    bool m_unloaded = false;
};
