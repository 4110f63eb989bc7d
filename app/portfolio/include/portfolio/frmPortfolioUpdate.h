#pragma once
// "Update Prices": the open portfolio's holdings with their prices, typed
// in the New Price column or filled from the end-of-day files at a chosen
// date; Return writes prices, values, profits and dates into the summary
// table and the most common price date as "Last Portfolio Update".

#include <portfolio/PortfolioPositions.h>

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmPortfolioUpdate : public QDialog {
public:
    explicit frmPortfolioUpdate(QWidget* parent = nullptr);

    void Form_Load();
    void UpdateGrid();
    void picButtonBar_MouseDown(int x);
    void ToggleCellEdit();
    void AutoUpdatePrices();
    void btnDate_Click();
    void btnReturn_Click();
    void btnCancel_Click();
    // Places the in-cell editor over the current cell, or hides it.
    void grdUpdate_MouseUp();
    // Takes the editor's text into the current New Price cell. False, the
    // editor kept on its row, when that text is no number.
    bool grdUpdate_LeaveCell();
    // The editor's arrow keys: up from the first holding row goes to the
    // last, down from the last to the first.
    void MoveEditor(int step);
    // The automatic run: when armed (AutoUpdate), shows the window, fills
    // the prices at the chosen date, writes them and closes.
    void labAutoUpdate_Change();

    bool AutoUpdate = false;
    int32_t chosenDate() const { return ChosenDate; }
    int rowCount() const { return RowCount; }
    bool editing() const { return Editing; }
    // The current cell (row 1 = the first holding).
    void setCurrentCell(int row, int column);

    // The date picker; tests put a stand-in here.
    std::function<void()> ShowCalendar;

    QLabel* labDate = nullptr;
    QPushButton* btnDate = nullptr;
    QLabel* picButtonBar = nullptr;
    QTableWidget* grdUpdate = nullptr;
    QLineEdit* txtEdit = nullptr;
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRowDate(int row);
    std::vector<PortfolioPositions::PriceRow> m_rows;
    int RowCount = 0;
    int32_t ChosenDate = 0;
    bool Editing = false;
    int m_editRow = 0; // the row the editor was placed on
};
