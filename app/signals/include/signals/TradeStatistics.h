#pragma once
// The back-testing statistics of one trade type, as the statistics window
// shows them: a grid row per trade with the profit after brokerage, and the
// summary figures. Plain functions over the trade list, so the window only
// shows what they return.

#include <signals/TradeLists.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace TradingSignals {

// Brokerage of one trade leg: the percentage of the leg's value, or the
// fixed amount when that is more, times the tax factor (1 + the service-tax
// rate when tax is included, else 1).
struct Brokerage {
    double Fixed = 0;
    double Percent = 0;
    double TaxFactor = 1;
};
double BrokerageOf(const Brokerage& brokerage, double legValue);

// What one closed trade comes to after brokerage.
struct TradeAmounts {
    double Entry = 0;   // entry value plus brokerage (long) or less it (short)
    double Exit = 0;    // exit value less brokerage (long) or plus it (short)
    double Profit = 0;
    double PerUnit = 0; // 0 when the trade has no units
    double Percent = 0; // profit / entry amount x 100; 0 when the entry amount is not above 0
};
TradeAmounts AmountsOf(const TradeRecord& trade, const Brokerage& brokerage);

// The grid's columns: 0 "Td" to 10 "Days in Trade"; 8 is hidden and 11 is
// the sort key.
inline constexpr int kStatsColumns = 12;
using StatsCells = std::array<std::string, kStatsColumns>;

struct StatsContext {
    bool Intraday = false;        // the window's CallingFrom 6: times and minutes
    int32_t StartUpDate = 0;      // the program's today
    std::string LongDateFormat = "DD-MMM-YYYY";
};

// The headings, by intraday or not.
StatsCells StatsHeadings(bool intraday);

struct StatsRow {
    int32_t TradeIndex = 0; // the trade's place in the list
    StatsCells Cells;
    bool Loss = false;      // cells 6 to 8 drawn in red
};

// Summary label texts by labTradeDetails index 0 to 11.
using SummaryTexts = std::array<std::string, 12>;

struct TradeStats {
    std::vector<StatsRow> Rows; // in entry order
    SummaryTexts Summary;
};

// The statistics of the trades of one indicator (0: the hand-placed ones).
// Writes each listed closed trade's profit after brokerage back into the
// list and zeroes an open trade's profit.
TradeStats CalculateTradeStats(std::vector<TradeRecord>& list, int16_t indicatorId, const Brokerage& brokerage,
                               const StatsContext& context);

// Re-Calculate's resizing and the completing or re-opening of the latest
// open trades of the shown type.
struct Recalculation {
    double DollarsPerTrade = 0;   // above 0: size by money
    double UnitsPerTrade = 0;     // else by units (outside 1 to 1000000: 10000)
    int32_t LatestTrade = 0;      // list index of the shown type's latest trade
    bool ClientTradesShown = false;
    bool CompleteLast = false;
    double LastDate = 0;          // the chart's last bar
    float LastPrice = 0;
    int32_t StartUpDate = 0;
    bool Intraday = false;
};
// Sizes every trade again, then closes the open trades after
// lastCompleted up to the latest one at the last bar, or opens them again.
// lastCompleted becomes the latest trade's predecessor unless the
// hand-placed trades are shown.
void RecalculateTrades(std::vector<TradeRecord>& list, const Recalculation& request, int32_t& lastCompleted);

// One line of the export: cells joined by commas, a cell that holds a
// comma or a quote put in quotes.
std::string CsvLine(const std::vector<std::string>& cells);

} // namespace TradingSignals
