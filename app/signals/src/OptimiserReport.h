#pragma once
// The optimiser window's two outputs of its result rows as the grid shows
// them: the export file's lines and the printed report.

#include <signals/OptimisationRun.h>

#include <string>
#include <vector>

namespace TradingSignals {

// The export's lines without their line ends: the two heading lines, then
// one line per row of columns 0 to 15, the label's "/" written as "_".
std::vector<std::string> OptimiserExportLines(const std::vector<ResultRow>& rows);
// The lines joined with CR LF, in the export's code page.
std::string OptimiserExportText(const std::vector<ResultRow>& rows);

// Lays the rows out in the report engine with the title "Optimisation
// Report for " and the code, previews it and prints it unless the preview
// is cancelled or the user declines a report wider than the page.
void PrintOptimiserReport(const std::string& symbol, const std::vector<ResultRow>& rows);

} // namespace TradingSignals
