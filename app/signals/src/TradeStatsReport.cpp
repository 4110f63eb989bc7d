/*
 * Builds what the trade statistics window exports and prints from the cells it already shows. For
 * an export, the chosen save path is first mapped to the file that will actually be written, and
 * the save dialog uses the same mapping. Each trade type's block then becomes CSV lines ending in
 * CRLF, followed by its labelled summary lines. For printing, the shown rows become ten-cell
 * report rows ending with a profit total. Nothing here keeps state between calls.
 */
#include "TradeStatsReport.h"

#include <signals/TradeStatistics.h>

#include <common/DataFiles.h>
#include <common/ProgramState.h>

#include <platform/dialogs.h>
#include <platform/msgbox.h>

#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

namespace TradingSignals {

std::string ExportFilePath(const std::string& chosen)
{
    // The stem is the trimmed last path component. An empty stem, or one starting with ".", yields
    // an empty path, which callers treat as a refused name.
    const std::string stem = platform::text::trim(platform::paths::fileName(chosen));
    if (stem.empty() || stem.front() == '.')
        return {};
    // MakeDataFileName can also refuse by returning an empty name.
    const std::string name = DataFileRoutines::MakeDataFileName(stem, "CSV");
    if (name.empty())
        return {};
    return platform::paths::join(platform::paths::parent(chosen), name);
}

std::optional<std::string> ChooseExportName(const std::string& title)
{
    platform::FileDialogRequest request;
    request.title = title;
    request.filter = "Comma Seperated File (*.CSV)|*.CSV|";
    request.initialFolder = programState().ProgramFolder;
    request.confirmOverwrite = true;
    // Because the dialog gets this mapping, its overwrite prompt concerns the file that will be
    // written, not the text the user typed.
    request.writtenAs = ExportFilePath;
    request.mustExist = false;
    std::optional<std::string> chosen = platform::dialogs().saveFile(request);
    if (!chosen || chosen->empty())
        return std::nullopt;
    // The dialog may still return a name that the mapping empties. The user is told, and no value
    // is returned, so callers only need to test for a value.
    if (ExportFilePath(*chosen).empty()) {
        platform::Beep();
        platform::MsgBox("The file " + *chosen + " could not be written.", platform::MB_Critical, "File Error");
        return std::nullopt;
    }
    return chosen;
}

std::string ExportBlockText(const ExportBlock& block)
{
    // Captions of the summary lines with the label each shows; the three
    // periods drop their unit.
    struct Line {
        const char* caption;
        int label;
        bool period;
    };
    static constexpr Line lines[] = {{"Profitable Trades", 1, false},      {"Lossing Trades", 0, false},
                                     {"Total Trades", 8, false},           {"Total Gains", 9, false},
                                     {"Total Losses", 10, false},          {"Total Profit", 2, false},
                                     {"Average Profit / Trade", 7, false}, {"Average Profit / Day", 11, false},
                                     {"Per Unit Profit", 6, false},        {"Shortest Period", 3, true},
                                     {"Longest Period", 4, true},          {"Average Period", 5, true}};
    // Block layout: the name line, one CSV line per row, twelve summary lines, then a blank line
    // that separates this block from the next.
    std::string text = CsvLine({block.Name}) + "\r\n";
    for (const auto& row : block.Rows)
        text += CsvLine(row) + "\r\n";
    for (const Line& line : lines) {
        // The labels in the table cover Summary indexes 0 to 11, each once. Period values keep
        // only their leading number, formatted with "0"; for example, "12 days" is written as
        // "12".
        std::string value = block.Summary[std::size_t(line.label)];
        if (line.period)
            value = platform::formatNumber(platform::text::leadingNumber(value), "0");
        text += std::string(line.caption) + ", " + value + "\r\n";
    }
    return text + "\r\n";
}

std::array<std::array<std::string, 10>, 2> ReportHeadingRows()
{
    return {{{"Trade", "Number", "Purchase", "Purchase", " ", " ", "Potential", "Per Unit", "Percentage", "Days in"},
             {"Type", "of Units", "Date", "Price", "Sell Date", "Sell Price", "Profit", "Profit", "Profit",
              "Trade"}}};
}

std::vector<std::array<std::string, 10>> ReportBodyRows(const ReportTable& table)
{
    std::vector<std::array<std::string, 10>> rows;
    // An empty table gives no rows at all, not even the blank row or the totals row.
    if (table.Rows.empty())
        return rows;
    double total = 0;
    for (const auto& shown : table.Rows) {
        std::array<std::string, 10> row;
        // At most ten cells are copied. Short rows leave the remaining cells empty, and extra
        // cells are dropped.
        for (std::size_t k = 0; k < row.size() && k < shown.size(); ++k)
            row[k] = shown[k];
        // A first cell starting with "S" in either case becomes "Short"; anything else, including
        // an empty cell, becomes "Long".
        row[0] = platform::text::istartsWith(row[0], "S") ? "Short" : "Long";
        // The profit as shown, to the cent.
        total += platform::text::leadingNumber(row[6]);
        rows.push_back(row);
    }
    std::array<std::string, 10> blank;
    // Blank cells hold a single space rather than an empty string.
    blank.fill(" ");
    rows.push_back(blank);
    // Copying the blank row leaves text only in column 0 and column 6.
    std::array<std::string, 10> totals = blank;
    totals[0] = "TOTALS";
    totals[6] = platform::formatNumber(total, "0.00");
    rows.push_back(totals);
    return rows;
}

} // namespace TradingSignals
