// The optimiser's export text and its printed report through the report
// engine.

#include "OptimiserReport.h"

#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <print/PrintPreview.h>
#include <print/Printer.h>

#include <platform/text.h>

namespace TradingSignals {

namespace {

// Both heading rows, every export line and every report row use exactly these 16 columns, read
// from columns 0 to 15 of each ResultRow.
constexpr int kReportColumns = 16;

using HeadingRow = std::array<const char*, kReportColumns>;
// The two heading arrays stack column by column, so the fourth column reads "Total" over "Profit".
constexpr HeadingRow kHeading1 = {"Indicator", "Points",  "Points",   "Total",   "Number",   "Number",
                                  "Total",     "Largest", "Largest",  "Average", "Win",      "Longest",
                                  "Shortest",  "Avg Time", "Profit per", "Results"};
constexpr HeadingRow kHeading2 = {"Value",      "Won",   "Lost",       "Profit", "of Wins", "of Losses",
                                  "Trades",     "Profit", "Loss",      "Profit", "Percentage", "Trade",
                                  "Trade",      "Per Trade", "Unit Time", "Grade"};

// Puts a comma between cells only, with none at the end; an empty list gives an empty line.
std::string joined(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k > 0)
            line += ',';
        line += cells[k];
    }
    return line;
}

} // namespace

std::vector<std::string> OptimiserExportLines(const std::vector<ResultRow>& rows)
{
    std::vector<std::string> lines;
    lines.reserve(rows.size() + 2);
    std::vector<std::string> first(kHeading1.begin(), kHeading1.end());
    std::vector<std::string> second(kHeading2.begin(), kHeading2.end());
    // The export's second heading says "Values" where the printed report keeps "Value".
    second[0] = "Values";
    lines.push_back(joined(first));
    lines.push_back(joined(second));
    for (const ResultRow& row : rows) {
        std::vector<std::string> cells;
        cells.reserve(kReportColumns);
        for (int column = 0; column < kReportColumns; ++column)
            cells.push_back(platform::text::trim(row[std::size_t(column)]));
        // Only the first cell, the label, has its slashes replaced: "20/5" is written "20_5".
        for (char& c : cells[0])
            if (c == '/')
                c = '_';
        lines.push_back(joined(cells));
    }
    return lines;
}

std::string OptimiserExportText(const std::vector<ResultRow>& rows)
{
    std::string text;
    for (const std::string& line : OptimiserExportLines(rows))
        text += line + "\r\n";
    // Every line ends with CR LF, the last one included, and the whole text is converted with
    // toCp1252 once it is joined.
    return platform::text::toCp1252(text);
}

void PrintOptimiserReport(const std::string& symbol, const std::vector<ResultRow>& rows)
{
    using namespace PrintPreview;
    // With no rows nothing is done, not even the landscape switch.
    if (rows.empty())
        return;
    print::printer().SetLandscape(true);
    if (!InitialiseReport(100, 100, 100, 250, kReportColumns))
        return;
    Report& r = report();
    r.Settings.GridLineWidth = 1;
    ColumnValues centred;
    centred.fill(3);
    SetHeadingAlignment(centred);
    ColumnValues right;
    right.fill(2);
    SetBodyAlignment(right);
    ColumnValues wraps{};
    SetWrapWidths(wraps);

    // Heading rows 1 and 2 are filled in turn, and each is measured right after its cells are set.
    r.HeadingRows.clearAll();
    int row = 1;
    for (const HeadingRow* heading : {&kHeading1, &kHeading2}) {
        for (int column = 1; column <= kReportColumns; ++column)
            r.HeadingRows(row).set(column, (*heading)[std::size_t(column - 1)]);
        MeasureHeadingRow(row);
        ++row;
    }
    // The body starts with one row per result. WrapAndMeasureRow returns the last row a result
    // occupies, so the next result starts after it, and the table grows when wrapping pushes past
    // that size. The final resize keeps only the rows used.
    r.BodyRows.resize(static_cast<int32_t>(rows.size()));
    int32_t n = 1;
    for (const ResultRow& result : rows) {
        if (r.BodyRows.count() < n)
            r.BodyRows.resize(n);
        for (int column = 1; column <= kReportColumns; ++column)
            r.BodyRows(n).set(column, platform::text::trim(result[std::size_t(column - 1)]));
        n = WrapAndMeasureRow(n) + 1;
    }
    r.BodyRows.resize(n - 1);
    FitAndPreviewReport("Optimisation Report for " + symbol, 12);
}

} // namespace TradingSignals
