/*
 * Shows and edits the dividend income rows of the selected holding, read from tblIncome by the
 * holding's code and market with the newest distribution date first. The inherited frame helpers
 * (buildFrame, putCell, finishGrid, storeRow) hold the grid and the entry panel. This class lays
 * out fourteen columns and twelve amount boxes, fills the grid with a total under each amount
 * column, and checks an entry before writeRow hands its columns on to be stored. kIncomeFields,
 * kIncomeCaptions, the grid headers and the report headings all keep one order: distribution date,
 * date received, then the twelve amounts, so amount i sits in grid column i + 2.
 */
#include <portfolio/frmPortfolioIncome.h>

#include "PortfolioWindowKit.h"

#include <portfolio/PortfolioReports.h>
#include <portfolio/PortfolioStore.h>
#include <portfolio/frmPortfolioAddEdit.h>

#include <common/DataBaseDef.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

using PortfolioStore::portfolioState;
using platform::text::trim;
using MiscFunctions::CheckedBoxNumber;
using namespace PortfolioWindowKit;

namespace {

// Dates are wider than the forms' 1050 twips so that "25-Mar-2023" fits
// this font; the titles break where the two-line heading row wraps them.
const std::vector<int> kIncomeColumnTwips = {1400, 1400, 850, 900, 850, 900, 850, 850, 950, 850, 850, 850, 700, 900};
// Column names of tblIncome in box order: entry i is read into grid column i + 2 and written from
// txtIncome[i].
constexpr std::array<const char*, frmPortfolioIncome::kAmounts> kIncomeFields = {
    "TaxFree", "TaxDef",        "Taxable",       "Unfranked",        "Franked", "FrankingRate",
    "ImpCredit", "WithHoldingTax", "ForeignIncome", "ForeignTaxCredit", "GST",     "UnAllocatedIncome"};
// Box captions, also used in check messages, indexed like kIncomeFields; entry 5 is the franking
// rate, which is never added into a total.
constexpr std::array<const char*, frmPortfolioIncome::kAmounts> kIncomeCaptions = {
    "Tax Free",       "Tax Deferred",   "Taxable",         "Unfranked", "Franked", "Franking Rate",
    "Imputation Credit", "Withholding Tax", "Foreign Income", "Foreign Credits", "GST", "Income Not Assigned"};
// Width of the entry panel in twips; the note label spans it less 240 twips on each side.
constexpr int kIncomePanelWidth = 7600;
// No payment of a private portfolio comes near a thousand million: a
// figure past it is a slip of the keys. No part of a payment is negative;
// only the income not assigned, what is left once the parts are taken from
// the payment, may be.
constexpr double kLargestAmount = 999999999.99;
// Index of UnAllocatedIncome in kIncomeFields, the one amount CheckIncome lets be negative.
constexpr std::size_t kNotAssigned = 11;

} // namespace

frmPortfolioIncome::frmPortfolioIncome(QWidget* parent)
    : HoldingEntryWindow(parent, "frmPortfolioIncome", "Income ", "tblIncome", "income")
{
    // The controls must exist before Form_Load fills the grid and totals they make.
    buildControls();
    Form_Load();
}

void frmPortfolioIncome::buildControls()
{
    Frame frame;
    frame.headerPerColumn = 3;
    frame.headerColumnStep = 6000;
    frame.columnTwips = kIncomeColumnTwips;
    frame.headers = {"Distribution\nDate", "Date\nReceived", "Tax Free",           "Tax\nDeferred", "Taxable",
                     "Unfranked\nIncome",  "Franked\nIncome", "Franking\nRate",    "Imputation\nCredit",
                     "Tax\nWithheld",      "Foreign\nIncome", "Foreign\nCredit",   "GST",            "Not\nAssigned"};
    frame.gridTop = 1800;
    frame.gridHeight = 4200;
    frame.height = 7200;
    frame.buttonsTop = 6550;
    frame.panelWidth = kIncomePanelWidth;
    frame.panelHeight = 4700;
    frame.panelTitle = "Dividend Income Details";
    buildFrame(frame);

    // The totals sit under the amount columns they add up.
    const std::vector<QLabel*> totals = buildTotals("Totals:", 2, kAmounts, 6045);
    // buildTotals gives one label per amount; they go in from slot 1, so labTotals[i + 1] totals
    // amount i, the numbering UpdateIncomeTable uses.
    std::copy(totals.begin(), totals.end(), labTotals.begin() + 1);
    // Slot 6 belongs to amount 5, the franking rate, which has no total.
    labTotals[6]->hide();

    auto label = [this](const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, picTransactions);
        l->setGeometry(px(left), px(top), px(width), px(280));
        return l;
    };
    // c1 and c2 are the left edges of the two caption columns, v1 and v2 of their boxes, in twips.
    const int c1 = 240, v1 = 2000, c2 = 4000, v2 = 5900;
    buildDateField("Distribution Date", 1700, v1, 700);
    label("Date Received", c2, 720, 1700);
    txtDateReceived = new QLineEdit(picTransactions);
    txtDateReceived->setGeometry(px(v2 - 200), px(700), px(1400), px(315));
    txtDateReceived->installEventFilter(this);
    btnDate02 = new QPushButton("...", picTransactions);
    btnDate02->setGeometry(px(v2 + 1220), px(700), px(330), px(315));
    connect(btnDate02, &QPushButton::clicked, this, [this] { btnDate02_Click(); });
    for (int i = 0; i < kAmounts; ++i) {
        const bool second = i >= 6;
        // Boxes 0 to 5 fill the left column and 6 to 11 the right, 400 twips apart: box 7 goes
        // right at 1150 + 1 × 400 = 1550.
        const int top = 1150 + (i % 6) * 400;
        auto* box = new QLineEdit(picTransactions);
        box->setGeometry(px(second ? v2 : v1), px(top), px(1200), px(315));
        // The label is the box's buddy, so its caption's shortcut key moves focus to the box.
        label(kIncomeCaptions[static_cast<std::size_t>(i)], second ? c2 : c1, top + 20, 1800)->setBuddy(box);
        txtIncome[static_cast<std::size_t>(i)] = box;
    }
    watchAmountBoxes({txtIncome.begin(), txtIncome.end()});
    auto* note = label(
        "Note:- 'Distribution Date' is the tax effective date for the income received. For share transactions 'Date of "
        "Payment' will be the same as 'Date Received' whereas for unit trusts the 2 dates can differ. (The Tax Report "
        "will always show date of payment)",
        c1, 3600, kIncomePanelWidth - 480);
    note->setWordWrap(true);
    note->resize(note->width(), px(950));
    buildPanelButtons(kIncomePanelWidth - 2500, 110, {btnDate02});
}

void frmPortfolioIncome::Form_Load()
{
    loadFrame();
    UpdateIncomeTable();
}

void frmPortfolioIncome::UpdateIncomeTable()
{
    // Slot 0 stays unused; slot i + 1 sums amount i, matching labTotals.
    std::array<double, kAmounts + 1> totals{};
    clearGrid();
    const auto& h = portfolioState().holding(portfolioState().SelectedHoldingIndex);
    // Id breaks ties between rows of the same date, so their order stays the same on every read.
    auto records = DataBaseDef::sharedDatabases().PortfolioDatabase.openRecordset(
        "Select * From tblIncome where ASXCode = ? and Market = ? Order By DateOfIncome DESC, Id",
        {trim(h.ASXCode), trim(h.Market)});
    // After a failed read the grid keeps 19 empty rows and every total stays at zero.
    if (!records) {
        databaseError("read", records.error());
        grdIncome->setRowCount(19);
    } else {
        int count = 0;
        for (; !records->eof(); records->moveNext()) {
            // Grid rows are numbered from 1; EditIncome checks against that range.
            const int r = ++count;
            const int64_t id = records->field("ID").toInt();
            keepRow(*records);
            const Qt::Alignment amount = Qt::AlignRight | Qt::AlignVCenter;
            // The record's ID is passed with the date cell of its row.
            putCell(r, 0, LongDateOrEmpty(static_cast<int32_t>(records->field("DateOfIncome").toInt())),
                    Qt::AlignCenter, id);
            const auto received = records->field("DateReceived");
            putCell(r, 1, received.isNull() ? std::string() : LongDateOrEmpty(static_cast<int32_t>(received.toInt())),
                    Qt::AlignCenter);
            for (int i = 0; i < kAmounts; ++i) {
                const auto value = records->field(kIncomeFields[static_cast<std::size_t>(i)]);
                // A null amount reads as 0 and a zero shows as an empty cell, so editing the row
                // reloads an empty box for it.
                const double sum = value.isNull() ? 0 : value.toDouble();
                putCell(r, i + 2, sum == 0 ? std::string() : platform::formatNumber(sum, "0.00#"), amount);
                if (i != 5) // a rate, not money
                    totals[static_cast<std::size_t>(i + 1)] += sum;
            }
        }
        finishGrid(count);
    }
    // Totals are written even after a failed read, then showing zero.
    for (int i = 1; i <= kAmounts; ++i)
        labTotals[static_cast<std::size_t>(i)]->setText(
            q(platform::formatNumber(totals[static_cast<std::size_t>(i)], "0.00#")));
}

// ---- The entry panel -----------------------------------------------------------------

void frmPortfolioIncome::ClearTextBoxes()
{
    for (QLineEdit* box : txtIncome)
        box->clear();
    labDate->clear();
    txtDateReceived->clear();
}

void frmPortfolioIncome::ShowEntryPanel(bool visible)
{
    PortfolioWindowKit::ShowEntryPanel(this, picTransactions, visible, 1.78);
}

void frmPortfolioIncome::EditIncome()
{
    // EditRow is 1-based; anything outside 1..RowsShown, including no current row, beeps and
    // changes nothing.
    EditRow = currentRow();
    if (EditRow < 1 || EditRow > RowsShown) {
        platform::Beep();
        return;
    }
    ClearTextBoxes();
    // The boxes are filled from the grid's shown text, not read again from the database.
    labDate->setText(q(cell(EditRow, 0)));
    txtDateReceived->setText(q(cell(EditRow, 1)));
    for (int i = 0; i < kAmounts; ++i)
        txtIncome[static_cast<std::size_t>(i)]->setText(q(cell(EditRow, i + 2)));
    EntryMode = 2;
    EnableWindowControls(false);
    ShowEntryPanel(true);
}

void frmPortfolioIncome::btnDate_Click()
{
    const int32_t picked = PickDate(ShowCalendar);
    // A pick of 0 or less clears only the distribution date; Date Received keeps its text.
    if (picked <= 0) {
        labDate->clear();
        return;
    }
    labDate->setText(q(LongDateOrEmpty(picked)));
    // A picked distribution date is copied into Date Received, which the note label gives as the
    // usual case for shares.
    txtDateReceived->setText(labDate->text());
}

void frmPortfolioIncome::btnDate02_Click()
{
    // No zero check here: the box takes whatever LongDateOrEmpty gives for the pick.
    txtDateReceived->setText(q(LongDateOrEmpty(PickDate(ShowCalendar))));
}

void frmPortfolioIncome::txtIncome_LostFocus(int index)
{
    QLineEdit* box = txtIncome[static_cast<std::size_t>(index)];
    // Rewrites the box with its number as CheckedBoxNumber reads it, shown with two to six
    // decimals.
    box->setText(q(platform::formatNumber(CheckedBoxNumber(box), "0.00####")));
}

bool frmPortfolioIncome::CheckIncome()
{
    // The distribution date is read back from the label's text; text that does not parse gives 0
    // and is refused.
    if (TransactionDialog::ParseLongDate(s(labDate->text())) == 0) {
        critical("A valid Distribution Date must be entered before income can be added to the portfolio.",
                 "Invalid Date");
        return false;
    }
    // An empty box is a payment not yet received; any other text must be
    // the day it was, never stored as none.
    const std::string received = trim(s(txtDateReceived->text()));
    if (!received.empty() && TransactionDialog::ParseLongDate(received) == 0) {
        critical("The Date Received \"" + received + "\" is not a date. Leave it empty when it is not known.",
                 "Invalid Date");
        txtDateReceived->setFocus();
        return false;
    }
    // Boxes are checked in order and the first fault focuses its box and stops: -5 in Taxable
    // fails, -5 in Income Not Assigned passes, 1000000000 fails in any box.
    for (std::size_t i = 0; i < txtIncome.size(); ++i) {
        const double amount = CheckedBoxNumber(txtIncome[i]);
        std::string fault;
        if (amount < 0 && i != kNotAssigned)
            fault = " can not be negative.";
        else if (std::fabs(amount) > kLargestAmount)
            fault = " can not be more than 999999999.99.";
        if (!fault.empty()) {
            critical(kIncomeCaptions[i] + fault, "Incorrect Income");
            txtIncome[i]->setFocus();
            return false;
        }
    }
    // Parts are summed with their signs, so Taxable 100 with Income Not Assigned -100 nets to zero
    // and is refused as no income.
    float sum = 0;
    for (const QLineEdit* box : txtIncome)
        sum += static_cast<float>(CheckedBoxNumber(box));
    if (sum == 0) {
        critical("There is no income to add to the portfolio.", "Incorrect Income");
        return false;
    }
    return true;
}

bool frmPortfolioIncome::writeRow(bool adding, int64_t id)
{
    const auto& h = portfolioState().holding(portfolioState().SelectedHoldingIndex);
    // An empty Date Received is stored as 0, not parsed.
    const std::string received = trim(s(txtDateReceived->text()));
    Columns columns = {
        {"ASXCode", trim(h.ASXCode)},
        {"Market", trim(h.Market)},
        {"DateOfIncome", TransactionDialog::ParseLongDate(s(labDate->text()))},
        {"DateReceived", received.empty() ? 0 : TransactionDialog::ParseLongDate(received)},
    };
    // The amounts follow the four key columns in kIncomeFields order.
    for (int i = 0; i < kAmounts; ++i)
        columns.emplace_back(kIncomeFields[static_cast<std::size_t>(i)],
                             CheckedBoxNumber(txtIncome[static_cast<std::size_t>(i)]));
    return storeRow(adding, id, columns);
}

// ---- The income report --------------------------------------------------------------

PortfolioReports::GridReport frmPortfolioIncome::IncomeReport() const
{
    // Builds the printable income report from the same column order as the grid.
    PortfolioReports::GridReport gridReport;
    gridReport.LeftMargin = 50;
    gridReport.RightMargin = 50;
    gridReport.Headings = {{"Distribution", "Date"}, {"Received", "Date"}, {"Tax", "Free"},        {"Tax", "Deferred"},
                     {"Fully", "Taxable"},     {"Unfranked", "Income"}, {"Franked", "Income"}, {"Franking", "Rate"},
                     {"Imputation", "Credit"}, {"Withhold", "Tax"},   {"Foreign", "Income"}, {"Foreign", "Credit"},
                     {"GST", " "},             {"Not", "Assigned"}};
    gridReport.BodyAlignment = {1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    const std::vector<double> totals = fillReport(gridReport);
    gridReport.Totals = {" ", "TOTALS"};
    // Totals start at column 2, the first amount; column 7 is the franking rate and gets a blank
    // instead of a sum.
    for (std::size_t c = 2; c < totals.size(); ++c)
        gridReport.Totals.push_back(c == 7 ? " " : platform::formatNumber(totals[c], "0.00"));
    titleReport(gridReport, "Income Report");
    return gridReport;
}
