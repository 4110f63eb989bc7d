#pragma once
// "Edit Option Tree": lists the option series of the option database by
// parent code and call or put, adds, edits and deletes them, imports the
// text file "OptionTree.CSV" of the Common folder, and sends the user to
// the update of the database file. Modal, from the main window's "Option
// Tree....".

#include <calculators/OptionTreeStore.h>

#include <QDialog>
#include <QPoint>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QFrame;

namespace calculators::Internal {
class FlexGrid;
}

class frmOptionTree : public QDialog {
public:
    explicit frmOptionTree(QWidget* parent = nullptr);
    void done(int result) override;

    void Form_Load();
    void Form_Unload();
    void FillOptionGrid();
    void GetParentCodes();
    OptionTreeStore::SeriesQuery GetCriteria() const;
    void cmbDisplayWhat_Click();
    void cmbParentCode_Click();
    void picButtonBar_MouseDown(int x);
    void picButtonBar_MouseMove(int x);
    void NewOptionRecord();
    void EditOptionRecord();
    void DeleteOptionRecords();
    void txtParentCode_LostFocus();
    void txtOptionCode_GotFocus();
    void btnData_Click();
    void btnOK_Click();
    void btnCancel_Click();
    void imgOfficeUseOnly_Click();
    void btnImport_Click();
    void btnUpdate_Click();
    void btnReturn_Click();

    bool OptionDbOpen = false;
    int32_t SelectionCount = 0;
    int64_t EditRecordId = 0;

    // The calendar, shown modally; tests put a stand-in here.
    std::function<void()> ShowCalendar;
    // Sends the user to the update of the databases (asks first); false
    // when the user cancelled.
    std::function<bool()> DownloadUpdate;

    QLabel* picButtonBar = nullptr;
    QLabel* picMouseOver = nullptr;
    QLabel* picSelected = nullptr;
    QComboBox* cmbParentCode = nullptr;
    QComboBox* cmbDisplayWhat = nullptr;
    calculators::Internal::FlexGrid* grdOptionTree = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnReturn = nullptr;
    QFrame* picEditBox = nullptr;
    QLineEdit* txtParentCode = nullptr;
    QLineEdit* txtOptionCode = nullptr;
    QLabel* labExpiryDate = nullptr;
    QPushButton* btnData = nullptr;
    QLineEdit* txtStrikePrice = nullptr;
    std::array<QRadioButton*, 2> optOptionType{}; // "E.T.O", "Future"
    std::array<QRadioButton*, 2> optPutCall{};    // "Call", "Put"
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    std::array<QRadioButton*, 2> optAppendData{}; // append, replace all
    QPushButton* btnImport = nullptr;
    QLabel* imgOfficeUseOnly = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void clearGrid();
    // Opens the selection; false when it has no row (or failed).
    bool openSelection();
    // The selection in the grid, or the titles alone when it has no row.
    void showSelection();
    void showEditBox();
    // Tells the user and answers true when the edit box's row has no expiry
    // or no strike price above 0.
    bool refuseIncompleteRow();

    std::optional<OptionTreeStore::Database> m_database;
    std::vector<OptionTreeStore::OptionSeries> m_selection;
    bool m_loading = false;
    bool m_filling = false;
    bool m_unloaded = false;
    float m_highlightX = -1;
    bool m_dragging = false;
    QPoint m_dragStart;
};
