#pragma once
// The holdings of the open portfolio on the charting side: the portfolio
// active charts (one CODE.PAC per instrument in the portfolio folder's
// "Active" folder, shared by every portfolio), the alarm markers and
// holding line each played chart gets, and the holdings saved as a
// quick-view list ("PF_" + the portfolio's name + ".QCV").

#include <portfolio/PortfolioStore.h>

#include <common/ChartLists.h>

#include <platform/db/database.h>

#include <string>

namespace HoldingCharts {

std::string ActiveChartFolder();
// The trimmed code, "!" added to a reserved device name.
std::string ChartCode(const std::string& code);
std::string ActiveChartPath(const std::string& code);

// The alarms of code in the program's current market, at most 16 in
// company-name order, with the holding line at unitCost (kind 2).
AlarmArrowSet LoadHoldingAlarms(const std::string& code, float unitCost);

// Deletes every portfolio active chart; false when none could be deleted.
bool ResetActiveCharts();

// Fills programState().AutoPlay with the charts of holdings 1 to count (or
// of holding `only`), making the missing chart files. The number of charts
// listed; 0 when none could be made.
int BuildChartList(const std::vector<PortfolioStore::HoldingSummary>& holdings, int count, int only,
                   bool holdingsOnly, int16_t styleSheet);

// The view file of a portfolio whose name label is nameLabel.
std::string ViewFilePath(const std::string& nameLabel);
// Writes one "CODE.EOD, MARKET" line per instrument, codes ascending, whole
// or not at all. False on any failure.
bool WriteHoldingsViewFile(platform::db::Database& database, const std::string& path, bool holdingsOnly);

} // namespace HoldingCharts
