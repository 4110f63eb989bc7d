/*
 * Shows the selected CFD holding's interest and adjustment entries in a grid with credit, debit
 * and GST totals, and lets the user add or edit one entry at a time in a pop-up panel. The
 * constructor builds the controls first and then loads them, because Form_Load sets option buttons
 * that buildControls creates. UpdateIncomeTable reads the stored rows into the grid and sums the
 * totals as it goes. EditIncome copies a grid row back into the panel, CheckIncome validates the
 * panel, and writeRow stores one amount as either a Credit or a Debit column. CFDIncomeReport
 * turns the shown grid into a report with its own totals row.
 */
#include <portfolio/frmPortfolioCFDIncome.h>

#include "PortfolioWindowKit.h"

#include <portfolio/PortfolioReports.h>
#include <portfolio/PortfolioStore.h>
#include <portfolio/PortfolioTransactions.h>
#include <portfolio/frmPortfolioAddEdit.h>

#include <common/DataBaseDef.h>
#include <common/MiscFunctions.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using PortfolioStore::portfolioState;
using platform::text::trim;
using MiscFunctions::CheckedBoxNumber;
using namespace PortfolioWindowKit;

namespace {

// Positions are in twips. The totals row starts 100 below the grid's bottom edge: 2700 + 4200 +
// 100 = 7000.
constexpr int kCfdGridTop = 2700;
constexpr int kCfdGridHeight = 4200;
constexpr int kCfdTotalsTop = kCfdGridTop + kCfdGridHeight + 100;
constexpr int kCfdPanelWidth = 5200;

double storedAmount(const platform::db::Value& value)
{
    // A null field counts as zero, so it adds nothing to a total and shows as an empty cell.
    return value.isNull() ? 0 : value.toDouble();
}

} // namespace

frmPortfolioCFDIncome::frmPortfolioCFDIncome(QWidget* parent)
    : HoldingEntryWindow(parent, "frmPortfolioCFDIncome", "CFD Interest and Adjustments", "tblCFDIncome", "entry")
{
    buildControls();
    Form_Load();
}

void frmPortfolioCFDIncome::buildControls()
{
    Frame frame;
    // One column of six rows: the window is only as wide as its grid.
    frame.headerPerColumn = 6;
    frame.headerValueWidth = 3500;
    frame.columnTwips = {1150, 1000, 1000, 1000, 1000};
    frame.headers = {"Date", "Credits", "Debits", "GST", "Tax Status"};
    frame.gridTop = kCfdGridTop;
    frame.gridHeight = kCfdGridHeight;
    // The window ends 1300 below the totals (8300), and its buttons sit between them at 7500.
    frame.height = kCfdTotalsTop + 1300;
    frame.buttonsTop = kCfdTotalsTop + 500;
    frame.panelWidth = kCfdPanelWidth;
    frame.panelHeight = 4000;
    frame.panelTitle = "CFD Interest and Adjustment Details";
    // Only the window itself, not the grid, ends the strip's highlight.
    frame.gridEndsHighlight = false;
    buildFrame(frame);
    const std::vector<QLabel*> totals = buildTotals("Totals", 1, 3, kCfdTotalsTop);
    // The labels are kept in the same order as the credit, debit and GST sums that
    // UpdateIncomeTable writes into them.
    std::copy(totals.begin(), totals.end(), labTotals.begin());

    constexpr int valueLeft = 1500;
    buildDateField("Date", 1200, valueLeft, 900);
    const std::array<const char*, 2> boxCaptions = {"Amount ($)", "GST ($)"};
    for (std::size_t i = 0; i < txtIncome.size(); ++i) {
        // Amount is placed at 1350 and GST at 1750, one 400-twip step apart.
        const int top = 1350 + static_cast<int>(i) * 400;
        auto* caption = new QLabel(boxCaptions[i], picTransactions);
        caption->setGeometry(px(240), px(top + 20), px(1200), px(280));
        txtIncome[i] = new QLineEdit(picTransactions);
        txtIncome[i]->setGeometry(px(valueLeft), px(top), px(1400), px(315));
        caption->setBuddy(txtIncome[i]);
    }
    watchAmountBoxes({txtIncome.begin(), txtIncome.end()});
    // Each pair in a frame of its own, so that choosing one clears only its twin.
    auto optionPair = [this](const char* title, int left, const char* first, const char* second,
                             std::array<QRadioButton*, 2>& options) {
        auto* box = new QGroupBox(title, picTransactions);
        box->setGeometry(px(left), px(2200), px(2250), px(950));
        options[0] = new QRadioButton(first, box);
        options[0]->setGeometry(px(150), px(300), px(1900), px(280));
        options[1] = new QRadioButton(second, box);
        options[1]->setGeometry(px(150), px(600), px(1900), px(280));
    };
    optionPair("Cash Status", 240, "Credit", "Debit", OptCreditDebit);
    // The second frame starts at 2690, which leaves a 200-twip gap after the first frame (240 +
    // 2250 = 2490).
    optionPair("Tax Status", 240 + 2450, "Taxable", "Tax Free", optTaxStatus);
    buildPanelButtons(kCfdPanelWidth - 2600, 3380);
}

void frmPortfolioCFDIncome::Form_Load()
{
    loadFrame();
    // New entries default to Credit and Taxable until the user changes them.
    OptCreditDebit[0]->setChecked(true);
    optTaxStatus[0]->setChecked(true);
    UpdateIncomeTable();
}

void frmPortfolioCFDIncome::UpdateIncomeTable()
{
    std::array<double, 3> totals{};
    clearGrid();
    const auto& h = portfolioState().holding(portfolioState().SelectedHoldingIndex);
    auto& records = DataBaseDef::sharedDatabases().CFDIncomeRecords;
    // The position keeps a long and a short contract of one code apart.
    if (!DataBaseDef::OpenCFDIncomeRecords(s(labASXCode->text()), s(labTradePosition->text()), h.Market)) {
        databaseError("read", "the table of CFD entries could not be opened.");
        // If the table cannot be opened, the grid is left with 19 empty rows and every total below
        // is shown as 0.00.
        grdIncome->setRowCount(19);
    } else {
        int count = 0;
        for (; !records.eof(); records.moveNext()) {
            // Data rows are numbered from 1, which matches the range EditIncome accepts.
            const int r = ++count;
            keepRow(records);
            putCell(r, 0, LongDateOrEmpty(static_cast<int32_t>(records.field("DateOfAdj").toInt())), Qt::AlignCenter,
                    records.field("ID").toInt());
            const std::array<const char*, 3> fields = {"Credit", "Debit", "GST"};
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const double amount = storedAmount(records.field(fields[i]));
                totals[i] += amount;
                // A zero amount shows as a blank cell, so a credit row leaves its Debit cell
                // empty. Other amounts keep two to three decimals, so 12.5 shows as 12.50.
                putCell(r, static_cast<int>(i) + 1, amount == 0 ? std::string() : platform::formatNumber(amount, "0.00#"),
                        Qt::AlignRight | Qt::AlignVCenter);
            }
            // A stored 1 reads as Tax Free and any other value as Taxable, which is the reverse of
            // what writeRow stores.
            putCell(r, 4, records.field("TaxStatus").toInt() == 1 ? "Tax Free" : "Taxable", Qt::AlignCenter);
        }
        records.close();
        finishGrid(count);
    }
    for (std::size_t i = 0; i < labTotals.size(); ++i)
        labTotals[i]->setText(q(platform::formatNumber(totals[i], "0.00")));
}

// ---- The entry panel -----------------------------------------------------------------

// The GST and both option pairs keep what the last entry left in them:
// a run of like entries needs only its dates and amounts typed.
void frmPortfolioCFDIncome::ClearTextBoxes()
{
    txtIncome[0]->clear();
    labDate->clear();
}

void frmPortfolioCFDIncome::ShowEntryPanel(bool visible)
{
    PortfolioWindowKit::ShowEntryPanel(this, picTransactions, visible, 1.5);
    if (visible)
        btnDate->setFocus();
}

void frmPortfolioCFDIncome::EditIncome()
{
    EditRow = currentRow();
    // A current row outside the shown data rows beeps and leaves the panel closed.
    if (EditRow < 1 || EditRow > RowsShown) {
        platform::Beep();
        return;
    }
    ClearTextBoxes();
    labDate->setText(q(cell(EditRow, 0)));
    // Any credit, a negative one too, opens as a credit: saving it back as
    // a debit with an empty amount would lose it.
    const std::string credit = cell(EditRow, 1);
    // A blank credit cell yields 0, so the amount is taken from the debit cell. A row whose credit
    // and debit are both blank opens as a Debit with an empty amount.
    const bool isCredit = platform::text::leadingNumber(credit) != 0;
    OptCreditDebit[isCredit ? 0 : 1]->setChecked(true);
    txtIncome[0]->setText(q(isCredit ? credit : cell(EditRow, 2)));
    txtIncome[1]->setText(q(cell(EditRow, 3)));
    // The match ignores case, so any status text that contains "free" selects Tax Free.
    const bool taxFree = platform::text::upper(cell(EditRow, 4)).find("FREE") != std::string::npos;
    optTaxStatus[taxFree ? 1 : 0]->setChecked(true);
    EntryMode = 2;
    EnableWindowControls(false);
    ShowEntryPanel(true);
}

void frmPortfolioCFDIncome::btnDate_Click()
{
    labDate->setText(q(LongDateOrEmpty(PickDate(ShowCalendar))));
}

bool frmPortfolioCFDIncome::CheckIncome()
{
    // A date that cannot be parsed gives 0 and is refused.
    if (TransactionDialog::ParseLongDate(s(labDate->text())) == 0) {
        critical("A valid date must be entered before income can be added to the portfolio.", "Invalid Date");
        return false;
    }
    // Only the sum is tested, so an amount of 5 with a GST of -5 is refused, while either value
    // alone passes.
    if (static_cast<float>(CheckedBoxNumber(txtIncome[0])) + static_cast<float>(CheckedBoxNumber(txtIncome[1])) == 0) {
        critical("There is no amount to add to the portfolio.", "Incorrect Amount");
        return false;
    }
    return true;
}

bool frmPortfolioCFDIncome::writeRow(bool adding, int64_t id)
{
    Columns columns;
    const auto& h = portfolioState().holding(portfolioState().SelectedHoldingIndex);
    // The single amount box feeds whichever of Credit or Debit the option pair selects, and the
    // other column is stored as 0.
    const double amount = CheckedBoxNumber(txtIncome[0]);
    const bool credit = OptCreditDebit[0]->isChecked();
    columns.insert(columns.end(), {
                                      {"Symbol", trim(h.ASXCode)},
                                      {"SymbolType", "CFD"},
                                      {"Market", trim(h.Market)},
                                      {"TradePosition", trim(s(labTradePosition->text()))},
                                      {"DateOfAdj", TransactionDialog::ParseLongDate(s(labDate->text()))},
                                      {"Credit", credit ? amount : 0.0},
                                      {"Debit", credit ? 0.0 : amount},
                                      {"GST", CheckedBoxNumber(txtIncome[1])},
                                      {"TaxStatus", optTaxStatus[0]->isChecked() ? 0 : 1},
                                  });
    if (!adding)
        return storeRow(false, id, columns);
    // The table's IDs are given here, not by the database: one more than
    // the highest stored, whatever order the rows were stored in.
    auto added = PortfolioTransactions::AddNumberedRow(DataBaseDef::sharedDatabases().PortfolioDatabase, "tblCFDIncome",
                                                       columns);
    if (!added)
        databaseError("saved", added.error());
    // The result is false when the row was not added, and the database error has already been
    // shown by then.
    return static_cast<bool>(added);
}

// ---- The CFD income report ----------------------------------------------------------

PortfolioReports::GridReport frmPortfolioCFDIncome::CFDIncomeReport() const
{
    PortfolioReports::GridReport gridReport;
    gridReport.Headings = {{"Date", " "}, {"Credit", "Amount"}, {"Debit", "Amount"}, {"GST", " "}, {"Tax", "Status"}};
    gridReport.BodyAlignment = {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3};
    // The returned totals are indexed by column: indices 1 to 3 are Credit, Debit and GST, and
    // index 0 is replaced by the TOTALS caption.
    const std::vector<double> totals = fillReport(gridReport);
    gridReport.Totals = {"TOTALS"};
    for (std::size_t c = 1; c <= 3; ++c)
        gridReport.Totals.push_back(platform::formatNumber(totals[c], "0.00"));
    // The Tax Status column gets a blank total so the row spans all five columns.
    gridReport.Totals.push_back(" ");
    titleReport(gridReport, "CFD Income Report");
    return gridReport;
}
