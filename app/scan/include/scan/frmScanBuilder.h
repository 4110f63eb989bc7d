#pragma once
// The scan builder "Scan Builder": a modal window in which a scan is put
// together from criterion lines (a first reference at a time point, a
// comparison, and a second reference, a value or a number of periods),
// each shown as an English sentence, and saved into the scanner's list with
// its explanation. The vocabulary, encoding and line table are
// ScanBuilder.h; the window holds the controls and the handlers.

#include <scan/ScanBuilder.h>
#include <scan/ScanList.h>

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace platform::db {
class Database;
}

// What the scanner hands the builder and what it takes back.
struct ScanBuilderRequest {
    bool Edit = false;      // open on an existing scan
    bool HandBack = false;  // a database scan: give the explanation back
    int32_t Id = 0;         // the scan's ID (explanation record or row)
    std::string Formula;
    std::string Title;
    std::string Family;
    int EntryIndex = 0;     // the edited entry of the scanner's list
    std::string ExpFile;
    bool Selected = false;
    int32_t Icon = 0;
    // Results.
    bool Saved = false;
    std::string Explanation; // hand-back only
    int Position = 0;        // the entry written
};

class frmScanBuilder : public QDialog {
public:
    // list: the scanner's scan list, which a save writes into; families:
    // the scanner's family box after its first entry; scans: the scans
    // database, for the explanation of a database scan being edited.
    frmScanBuilder(Scan::ScanList& list, const std::vector<std::string>& families, ScanBuilderRequest& request,
                   platform::db::Database* scans, QWidget* parent = nullptr);

    void Form_Load();
    void cmbCriteriaPart1_Click();
    void cmbCriteriaPart2_Click();
    void cmbMaths_Click();
    void OptPart2_Click(int index);
    // The strip's buttons 1 to 5.
    void picButtonBar_Click(int button);
    void EnterCriterionLine();
    void btnOK_Click();
    void Image2_Click();
    void grdCriteria_Click(int row);
    void RefreshCriteriaGrid();
    void RefreshFormulaList();
    void LoadScanForEdit();

    // The choices as the encoder reads them.
    Scan::Builder::LineChoice currentChoice() const;

    Scan::Builder::CriterionLines Lines;
    bool ShowFormula = false;
    // The scanner's family box as the save leaves it: "(Selected Filters)"
    // first, then the builder's families ("(User)" as "User").
    std::vector<std::string> FamiliesAfter;

    QPlainTextEdit* txtTitle = nullptr;
    QComboBox* cmbCrtFamily = nullptr;
    QComboBox* cmbCriteriaPart1 = nullptr;
    QComboBox* cmbTime1 = nullptr;
    QComboBox* cmbMaths = nullptr;
    std::array<QRadioButton*, 3> OptPart2{};
    QComboBox* cmbCriteriaPart2 = nullptr;
    QComboBox* cmbTime2 = nullptr;
    QLineEdit* txtValue = nullptr;
    QComboBox* cmbTime3 = nullptr;
    QComboBox* cmbTime4 = nullptr;
    QLineEdit* txtPercentage = nullptr;
    QTableWidget* grdCriteria = nullptr;
    QListWidget* lstFormula = nullptr;
    QLabel* labFormula = nullptr;
    QLabel* labSteps = nullptr;
    std::array<QPushButton*, 5> StripButtons{};
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel2 = nullptr;
    QPushButton* Image2 = nullptr;
    QLabel* labOf1 = nullptr;
    QLabel* labIs = nullptr;
    QLabel* labOf2 = nullptr;
    QLabel* labInTheLast = nullptr;
    QLabel* labBy = nullptr;
    QLabel* labPercent = nullptr;

private:
    void buildControls();
    int firstItem() const;
    int secondItem() const;

    Scan::ScanList& m_list;
    ScanBuilderRequest& m_request;
    platform::db::Database* m_scans;
    std::vector<std::string> m_scannerFamilies;
    std::vector<Scan::Builder::CriteriaItem> m_items;
    std::vector<int> m_secondItems;
};
