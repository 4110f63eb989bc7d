#pragma once
// The printed and exported form of a trade plan: a title line, the trade
// type, the option line when the plan has one, nineteen labelled values and
// the trading notes line by line.

#include "TradePlan.h"

#include <string>
#include <vector>

namespace TradePlanReport {

// "Trade Type: Share Trade - Long" ... "Trade Type: Not Specified".
std::string TradeTypeText(const TradePlans::TradePlan& plan);
// The plan's date as "DD-MMM-YYYY"; today when the plan has none.
std::string PlanDateText(const TradePlans::TradePlan& plan, int32_t today);

struct ValueRow {
    const char* Printed;
    const char* Exported;
    int Field;
};
const std::vector<ValueRow>& ValueRows();

// A value right-aligned in 12 characters: padded on its left, or cut to
// its first 12.
std::string PrintedValue(const std::string& value);
// The lines of the export file, without line ends. A field holding a
// comma, a quote or a line break is quoted (CsvText), so the file keeps
// its columns and rows.
std::vector<std::string> ExportLines(const TradePlans::TradePlan& plan, const std::vector<std::string>& notesLines,
                                     int32_t today);
// Prints the plan on the program's printer: Courier 12, labels at the
// left, values right-aligned in 12 characters in one column. False when
// the printout could not be made.
bool PrintPlan(const TradePlans::TradePlan& plan, const std::vector<std::string>& notesLines, int32_t today);

} // namespace TradePlanReport
