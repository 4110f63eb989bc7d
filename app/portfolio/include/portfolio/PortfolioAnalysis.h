#pragma once
// The portfolio's value over time: for each sample date from a start date
// to the last price update, what the open portfolio held that day from its
// parcels and the end-of-day closes (value, units, cost base, profit), and
// the series a chart window plays of it.

#include <platform/db/database.h>

#include <cstdint>
#include <string>
#include <vector>

namespace PortfolioAnalysis {

enum Sampling : int16_t { kDaily = 0, kWeekly = 1, kMonthly = 2 };
// Weekdays; Thursdays; the last weekday of each month.
bool IsAnalysisDate(int32_t date, int16_t sampling);
// 1, 5 or 30: the range may span 1400 times as many days.
int SpanFactor(int16_t sampling);

// barCount - 1 weekdays before the last update; StartupDate - 365 once
// that would reach back to 11 August 1987.
int32_t DefaultStartDate(int32_t lastUpdate, int barCount, int32_t startupDate);

struct Refusal {
    std::string message; // empty when the range can be analysed
    std::string title;
};
Refusal CheckStartDate(int32_t start, int32_t end, int16_t sampling, const std::string& longDateFormat);

struct Day {
    int32_t Date = 0;
    double Value = 0;
    double Units = 0;
    double CostBase = 0;
    double Profit = 0;
};
// The days on which a parcel was held, in date order. Holdings come in the
// order of summarySelect; a holding without transactions adds nothing.
std::vector<Day> AnalyseDays(platform::db::Database& database, const std::string& summarySelect, int32_t start,
                             int32_t end, int16_t sampling);

enum What { kDollarValue, kCostBase, kProfit };
struct Bar {
    int32_t date = 0;
    float close = 0;
    int32_t volume = 0;
};
struct Series {
    std::vector<Bar> bars; // the last 1000 days at most
    float offset = 0;      // profit charts: lifts the bars above zero
};
Series SeriesOf(const std::vector<Day>& days, What what);

} // namespace PortfolioAnalysis
