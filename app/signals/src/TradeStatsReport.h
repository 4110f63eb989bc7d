#pragma once
// The statistics window's two outputs built from what it shows: the export
// file's text and the printed report's rows.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace TradingSignals {

// The file the export writes for a chosen path: the name's stem before its
// first "." with ".CSV" (a reserved device name marked with "!"); the
// folder as chosen.
std::string ExportFilePath(const std::string& chosen);
// The file an export writes, as the save dialog answers it: the dialog
// starts in the install folder and asks before it replaces the file
// ExportFilePath makes of the name (that file's own name when it is there
// in other letters). Nothing when it is cancelled or left empty, or, after
// a message, when ExportFilePath refuses the name.
std::optional<std::string> ChooseExportName(const std::string& title);

// One trade type's block of the export: its name, the shown cells of its
// listed rows (the grid's columns 0 to 7, 9 and 10) and the summary texts
// by label index.
struct ExportBlock {
    std::string Name;
    std::vector<std::vector<std::string>> Rows;
    std::array<std::string, 12> Summary;
};
std::string ExportBlockText(const ExportBlock& block);

// The printed report of the shown trade type.
struct ReportTable {
    std::string Title;
    std::vector<std::vector<std::string>> Rows; // as ExportBlock::Rows
};
// The report's body rows of 10 cells: one per listed row, a blank row and
// the totals row (the sum of the shown profits).
std::vector<std::array<std::string, 10>> ReportBodyRows(const ReportTable& table);
// The two heading rows.
std::array<std::array<std::string, 10>, 2> ReportHeadingRows();

// Lays the report out in the report engine, previews it and prints it
// unless the preview is cancelled or the user declines a report wider than
// the page.
void PrintTradeReport(const ReportTable& table);

} // namespace TradingSignals
