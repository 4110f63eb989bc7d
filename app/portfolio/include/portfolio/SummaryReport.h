#pragma once
// The printed summary of the open portfolio: one line per holding with the
// window's display options applied, a blank line and the totals as the
// window shows them, in landscape through the report engine's preview.

#include <portfolio/PortfolioStore.h>
#include <portfolio/SummaryGrid.h>

#include <array>
#include <string>
#include <vector>

namespace SummaryReport {

inline constexpr int kColumns = 10;
using Line = std::array<std::string, kColumns>;

// The totals labels' texts, trimmed.
struct Totals {
    std::string units;
    std::string outlay;
    std::string value;
    std::string profit;
};

std::array<Line, 2> Headings(const SummaryGrid::SummaryOptions& options);
// The holdings (1 to count, in the array's order), a blank line and the
// totals line.
std::vector<Line> BodyLines(const std::vector<PortfolioStore::HoldingSummary>& holdings, int count,
                            const SummaryGrid::SummaryOptions& options, const Totals& totals);

// Previews and prints the report. Nothing (a beep) without holdings.
void PrintSummaryReport(const std::vector<PortfolioStore::HoldingSummary>& holdings, int count,
                        const SummaryGrid::SummaryOptions& options, const Totals& totals,
                        const std::string& portfolioPath);

} // namespace SummaryReport
