#pragma once
// "Parent Codes and Volatility": lists, adds, changes and deletes the
// volatility of each underlying code in the option database, and opens the
// exchange's volatility sheet in the browser. Modal, from the main window's
// "Volatility...." and the "<< Edit" buttons of the fair-price and
// best-value windows. Every change is written at once.

#include <calculators/OptionTreeStore.h>

#include <QDialog>

#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace calculators::Internal {
class FlexGrid;
}

class frmOptionVolatility : public QDialog {
public:
    explicit frmOptionVolatility(QWidget* parent = nullptr);

    void Form_Load();
    void FillVolatilityGrid();
    void btnAdd_Click();
    void btnEdit_Click();
    void btnDelete_Click();
    void btnLookUp_Click();
    void btnReturn_Click();
    void btnCancel_Click();
    void EnableCommandButtons(bool enabled);
    // Grid events; row and column of the cell concerned.
    void grdVolatility_MouseDown(int row, int column);
    void grdVolatility_MouseUp();
    void grdVolatility_LeaveCell();
    // Up and Down in the cell editor.
    void txtEdit_KeyDown(int key);

    int16_t VolatilityRowCount = 0;
    bool EditMode = false;

    calculators::Internal::FlexGrid* grdVolatility = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnLookUp = nullptr;
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCancel = nullptr;
    QWidget* picAddNew = nullptr;
    QLineEdit* txtNewCode = nullptr;
    QLineEdit* txtNewValue = nullptr;
    QLineEdit* txtEdit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    bool openDatabase();
    void placeEditor();
    // Stores the value of the cell being edited; false when the value was
    // refused (the cell and the table keep theirs).
    bool storeEditedCell();
    // Tells the user and answers true when the box holds no volatility
    // above 0.
    bool refuseVolatility(QLineEdit* box);

    std::optional<OptionTreeStore::Database> m_database;
    int m_editorRow = 0; // the row the cell editor lies over, 0 when hidden
};
