/*
 * Produces the printed form of the portfolio summary: two heading lines, one text line per holding
 * and a totals line, all fed into the print preview report. BodyLines builds every line from
 * holdings 1 to count, with a blank separator before the totals. PrintSummaryReport sets up the
 * report, writes the headings and body through the preview's measuring calls, and then previews
 * it.
 */
#include <portfolio/SummaryReport.h>

#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <print/PrintPreview.h>
#include <print/Printer.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

namespace SummaryReport {

using PortfolioStore::HoldingSummary;
using platform::formatNumber;
using platform::text::trim;

std::array<Line, 2> Headings(const SummaryGrid::SummaryOptions& o)
{
    // The two lines stack to form each column's caption, e.g. "Date Last" over "Acquired".
    return {Line{"Date Last", "Company", "Share", "Sub", "Position", "Number",
                 o.HoldingCosts ? "Unit Hold" : "Total", "Current", "Current", "Profit"},
            Line{o.LatestAcquired ? "Acquired" : "Updated", "Name", "Type", "Type", "Taken", "Of Units",
                 o.HoldingCosts ? "Cost" : "Proceeds", "Price", "Value", "or Loss"}};
}

namespace {

Line holdingLine(const HoldingSummary& h, const SummaryGrid::SummaryOptions& o)
{
    Line line;
    // Dates here always use "DD-MMM-YYYY", whatever date format the options carry.
    line[0] = CalendarFunctions::FormatDateWithPattern(o.LatestAcquired ? h.LastAcquiredDate : h.LastUpDate,
                                                       "DD-MMM-YYYY");
    // A blank company name falls back to the trimmed code.
    line[1] = trim(h.CompanyName).empty() ? trim(h.ASXCode) : trim(h.CompanyName);
    line[2] = trim(h.SecurityType);
    line[3] = trim(h.SecuritySubType);
    line[4] = trim(h.TradePosition);
    line[5] = MiscFunctions::NumberText(h.NumOfUnits);
    if (o.HoldingCosts) {
        const double units = h.NumOfUnits * h.SharesPerContract;
        // The per-unit cost is total cost over units times SharesPerContract, or "0.00" when there
        // are no positive units.
        line[6] = units > 0 ? formatNumber(h.TotalCost.toDouble() / units, "0.00#") : "0.00";
    } else {
        line[6] = formatNumber(h.TotalCost.toDouble(), "0.00#");
    }
    line[7] = formatNumber(h.CurrentPrice.toDouble(), "0.00#");
    line[8] = formatNumber(h.CurrentValue.toDouble(), "0.00#");
    line[9] = o.ShowPercent ? formatNumber(h.ProfitFraction, "0.00#%") : formatNumber(h.Profit.toDouble(), "0.00#");
    return line;
}

} // namespace

std::vector<Line> BodyLines(const std::vector<HoldingSummary>& holdings, int count,
                            const SummaryGrid::SummaryOptions& options, const Totals& totals)
{
    std::vector<Line> lines;
    for (int i = 1; i <= count && i < static_cast<int>(holdings.size()); ++i) {
        const HoldingSummary& h = holdings[static_cast<std::size_t>(i)];
        // When HoldingsOnly is set, only holdings with positive units pass; no type filter applies
        // here.
        if (options.HoldingsOnly && !(h.NumOfUnits > 0))
            continue;
        lines.push_back(holdingLine(h, options));
    }
    lines.push_back(Line{});
    // The totals line leaves column 7 blank when that column holds per-unit costs.
    lines.push_back(Line{" ", " ", " ", " ", "TOTAL", trim(totals.units), options.HoldingCosts ? " " : trim(totals.outlay),
                         " ", trim(totals.value), trim(totals.profit)});
    return lines;
}

void PrintSummaryReport(const std::vector<HoldingSummary>& holdings, int count,
                        const SummaryGrid::SummaryOptions& options, const Totals& totals,
                        const std::string& portfolioPath)
{
    using namespace PrintPreview;
    // With nothing to print, beep and return before touching the printer.
    if (count <= 0) {
        platform::Beep();
        return;
    }
    print::printer().SetLandscape(true);
    if (!InitialiseReport(100, 100, 100, 250, kColumns))
        return;
    Report& r = report();
    r.Settings.GridLineWidth = 1;
    ColumnValues centred;
    centred.fill(3);
    SetHeadingAlignment(centred);
    ColumnValues body;
    // Every body column starts with one alignment value; the loop below gives the text columns
    // another.
    body.fill(2);
    for (int column = 1; column <= 4; ++column)
        body[static_cast<std::size_t>(column)] = 1; // columns 2 to 5
    SetBodyAlignment(body);
    SetWrapWidths(ColumnValues{});

    r.HeadingRows.clearAll();
    const auto headings = SummaryReport::Headings(options);
    for (int row = 1; row <= 2; ++row) {
        for (int column = 1; column <= kColumns; ++column)
            r.HeadingRows(row).set(column, headings[std::size_t(row - 1)][std::size_t(column - 1)]);
        MeasureHeadingRow(row);
    }
    const auto lines = BodyLines(holdings, count, options, totals);
    r.BodyRows.resize(count + 2);
    int32_t row = 0;
    // Index of the empty line that BodyLines puts before the totals; it becomes a cleared row.
    const std::size_t blank = lines.size() - 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ++row;
        // BodyRows was sized to count + 2, but wrapping can use more rows, so it grows as needed.
        if (r.BodyRows.count() < row)
            r.BodyRows.resize(row);
        if (i == blank) {
            ClearReportRow(row);
            continue;
        }
        for (int column = 1; column <= kColumns; ++column)
            r.BodyRows(row).set(column, lines[i][std::size_t(column - 1)]);
        // row takes the value returned by WrapAndMeasureRow, so the next line's row follows from
        // it rather than from i.
        row = WrapAndMeasureRow(row);
    }
    if (row != 0) {
        // Trims rows left over from the initial sizing before previewing.
        r.BodyRows.resize(row);
        FitAndPreviewReport("Summary Report for Portfolio " + trim(portfolioPath), 14);
        return;
    }
    EndReportJob();
}

} // namespace SummaryReport
