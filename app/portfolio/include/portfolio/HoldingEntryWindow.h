#pragma once
// The frame of a holding's entry windows (dividend income, CFD income): a
// header of the holding, a New / Edit / Delete strip over a grid of the
// rows of one table (each grid row keeps its row's ID), a floating entry
// panel whose Save writes one row, and Print for the grid's report. Each
// window supplies its columns, its checks, its fields and its report.

#include <portfolio/PortfolioReports.h>

#include <platform/db/value.h>

#include <QDialog>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace platform::db {
class Recordset;
}

class HoldingEntryWindow : public QDialog {
public:
    virtual void UpdateIncomeTable() = 0;
    virtual bool CheckIncome() = 0;
    virtual void ClearTextBoxes() = 0;
    virtual void EditIncome() = 0;
    virtual void ShowEntryPanel(bool visible) = 0;
    virtual void btnDate_Click() = 0;
    void NewIncome();
    void DeleteIncome();
    void EnableWindowControls(bool enabled);
    void picButtonBar_MouseDown(int x);
    void btnReturn_Click();
    void btnCancel_Click();
    void btnOK_Click();
    void btnPrint_Click();

    int rowsShown() const { return RowsShown; }
    int entryMode() const { return EntryMode; }
    int currentRow() const;
    void setCurrentRow(int row);
    std::string cell(int row, int column) const;

    // The modal date picker; tests put a stand-in here.
    std::function<void()> ShowCalendar;

    QLabel* labASXCode = nullptr;
    QLabel* labCompanyName = nullptr;
    QLabel* labSecurityType = nullptr;
    QLabel* labSecuritySubType = nullptr;
    QLabel* labTradePosition = nullptr;
    QLabel* labExpiryDate = nullptr;
    QLabel* picButtonBar = nullptr;
    QLabel* picSelected = nullptr;
    QLabel* picMouseOver = nullptr;
    QTableWidget* grdIncome = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnPrint = nullptr;
    QFrame* picTransactions = nullptr;
    QLabel* labDate = nullptr;
    QPushButton* btnDate = nullptr;
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    // Sizes in twips.
    struct Frame {
        int headerPerColumn = 3;   // header rows to a column
        int headerColumnStep = 0;  // from one header column to the next
        int headerValueWidth = 4000;
        std::vector<int> columnTwips;
        std::vector<const char*> headers;
        int gridTop = 0;
        int gridHeight = 0;
        int height = 0;     // of the window; its width follows the grid
        int buttonsTop = 0; // Print and OK, at the right
        int panelWidth = 0;
        int panelHeight = 0;
        const char* panelTitle = "";
        bool gridEndsHighlight = true; // moving over the grid ends the strip's highlight
    };
    using Columns = std::vector<std::pair<std::string, platform::db::Value>>;

    // table and noun name the rows in statements and messages ("The income
    // could not be saved").
    HoldingEntryWindow(QWidget* parent, const char* name, const char* caption, std::string table, std::string noun);

    // The header, strip, grid, Print and OK, and the hidden entry panel with
    // its title.
    void buildFrame(const Frame& frame);
    // The panel's date: its caption, the date label and the picker button.
    void buildDateField(const char* caption, int captionWidth, int valueLeft, int top);
    // The panel's Save and Cancel; they, the date button and extra carry
    // the Tag "L".
    void buildPanelButtons(int saveLeft, int top, const std::vector<QPushButton*>& extra = {});
    // Total labels under the grid columns from firstColumn on, after caption.
    std::vector<QLabel*> buildTotals(const char* caption, int firstColumn, int count, int top);
    // Number boxes of the panel: all selected on focus, keys filtered.
    void watchAmountBoxes(std::vector<QLineEdit*> boxes);

    // What every load does before the grid is filled.
    void loadFrame();
    // An empty grid under its headers, then rows put one by one, then the
    // empty rows after them.
    void clearGrid();
    void putCell(int row, int column, const std::string& text, Qt::Alignment alignment, int64_t id = 0);
    // Keeps the record set's current row as read, for an edit or a delete
    // of it to be made against.
    void keepRow(const platform::db::Recordset& records);
    void finishGrid(int count);
    int64_t rowId(int row) const;

    // Save: the row's columns written into a new row or over the row id,
    // which must still be stored as the grid read it.
    virtual bool writeRow(bool adding, int64_t id) = 0;
    bool storeRow(bool adding, int64_t id, const Columns& columns);
    // An error of the store: a beep and the message "Database Error".
    void databaseError(const std::string& what, const std::string& reason) const;

    virtual PortfolioReports::GridReport gridReport() const = 0;
    // The grid's rows as report rows, and the sum of the numbers shown in
    // each column.
    std::vector<double> fillReport(PortfolioReports::GridReport& report) const;
    // "<title> for <company> (<code>)" and the printed-on footer.
    void titleReport(PortfolioReports::GridReport& report, const std::string& title) const;

    virtual void amountBoxLeft(int /*index*/) {}

    bool eventFilter(QObject* watched, QEvent* event) override;

    int EntryMode = 0;
    int EditRow = 0;
    int RowsShown = 0;
    float HighlightedButtonX = -1;

private:
    // Changes (columns) or deletes (none) row id as read; false after the
    // message of a refusal.
    bool changeRow(int64_t id, const std::optional<Columns>& columns, const std::string& what);

    std::string m_table;
    std::string m_noun;
    std::map<int64_t, Columns> m_asRead; // the grid's rows as read, by ID
    bool m_refused = false;              // a change was refused since the grid was read
    std::vector<int> m_columnTwips;
    std::vector<const char*> m_headers;
    bool m_gridEndsHighlight = true;
    std::vector<QLineEdit*> m_amountBoxes;
};
