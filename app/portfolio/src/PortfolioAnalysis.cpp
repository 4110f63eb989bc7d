/*
 * Builds a day-by-day history of a portfolio's value for charting. AnalyseDays reads each holding
 * from the given summary query and its rows from tblTransactions. It values every held parcel on
 * each sampled date from the holding's data file, falling back to the holding's current price, and
 * adds units, value, cost base and profit into one Day per date. Days that nothing touched are
 * then dropped. SeriesOf turns the days into chart bars of one chosen measure, while
 * IsAnalysisDate and SpanFactor carry the sampling rule that AnalyseDays and CheckStartDate use.
 */
#include <portfolio/PortfolioAnalysis.h>

#include <portfolio/HoldingCharts.h>

#include <common/DataFiles.h>
#include <common/DataFolders.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>

namespace PortfolioAnalysis {

using platform::text::trim;

// Daily keeps weekday values 2 through 6 and weekly keeps only 5. Any other sampling value is
// treated as monthly and keeps only the date that LastWeekdayOfMonth returns.
bool IsAnalysisDate(int32_t date, int16_t sampling)
{
    const int weekday = DateFunctions::Weekday(date);
    switch (sampling) {
    case kDaily: return weekday >= 2 && weekday <= 6;
    case kWeekly: return weekday == 5;
    default: return date == DateFunctions::LastWeekdayOfMonth(date);
    }
}

// Scales day limits by sampling: 5 for weekly, 30 for monthly and 1 otherwise.
int SpanFactor(int16_t sampling)
{
    return sampling == kWeekly ? 5 : sampling == kMonthly ? 30 : 1;
}

// Steps back one day per bar, jumping one more day past weekday 7 and two more past weekday 1.
// With barCount at 1 or less the loop condition is always true, so it ends only at the 32000
// floor, which returns startupDate - 365. A barCount of 3 takes two steps.
int32_t DefaultStartDate(int32_t lastUpdate, int barCount, int32_t startupDate)
{
    int32_t date = lastUpdate;
    for (int i = 1; i < barCount || barCount <= 1; ++i) {
        --date;
        if (date <= 32000)
            return startupDate - 365;
        const int weekday = DateFunctions::Weekday(date);
        if (weekday == 7)
            date -= 1;
        else if (weekday == 1)
            date -= 2;
    }
    return date;
}

// Returns an empty Refusal when the date is accepted, or else a message and a title. The checks
// run in order: no date, then too early for the span, then before 1960. The span is 1400 times
// SpanFactor, so weekly allows 7000 days and monthly 42000.
Refusal CheckStartDate(int32_t start, int32_t end, int16_t sampling, const std::string& longDateFormat)
{
    if (start <= 0)
        return {"A start date must be provided.", "No Start Date"};
    const int32_t span = SpanFactor(sampling) * 1400;
    if (end - start > span)
        return {"The start date can not be earlier than " +
                    CalendarFunctions::FormatDateWithPattern(end - span, longDateFormat) + ".",
                "Start Date Error"};
    if (start < DateFunctions::MakeDate(1960, 1, 1))
        return {"The start date can not be earlier than 01-Jan-1960.", "Start Date Error"};
    return {};
}

std::vector<Day> AnalyseDays(platform::db::Database& database, const std::string& summarySelect, int32_t start,
                             int32_t end, int16_t sampling)
{
    const int32_t count = end - start + 1;
    if (count < 1)
        return {};
    // There is one slot per calendar day, indexed by d - start; start 100 and end 109 give 10
    // slots.
    std::vector<Day> days(static_cast<std::size_t>(count));
    struct Holding {
        std::string code;
        std::string market;
        double price;
        int spc;
    };
    std::vector<Holding> holdings;
    if (auto summary = database.openCursor(summarySelect)) {
        const auto code = summary->column("ASXCode"), market = summary->column("Market"),
                   price = summary->column("CurrentPrice"), spc = summary->column("SharesPerContract");
        // If any of the four columns is missing, no holdings are read.
        while (code && market && price && spc && summary->next())
            holdings.push_back({trim(summary->text(*code)), trim(summary->text(*market)), summary->real(*price),
                                static_cast<int>(platform::roundHalfEven(summary->real(*spc)))});
    }
    const std::string extension =
        programState().DefaultDataExtension.empty() ? "EOD" : programState().DefaultDataExtension;
    for (const Holding& holding : holdings) {
        const std::string file = DataFileRoutines::GetDataFolderPath(holding.market) +
                                 HoldingCharts::ChartCode(holding.code) + "." + extension;
        auto parcels = database.openCursor(
            "Select DateOfPurchase, DateOfSale, TradeType, NumOfUnits, NetProceeds From tblTransactions "
            "where ASXCode = ?",
            {holding.code});
        while (parcels && parcels->next()) {
            const int32_t bought = static_cast<int32_t>(parcels->integer(0));
            const int32_t sold = static_cast<int32_t>(parcels->integer(1));
            const int64_t tradeType = parcels->integer(2);
            const double units = parcels->real(3);
            const double proceeds = parcels->real(4);
            // With no sale date (0) the parcel counts up to end.
            if (tradeType == 9)
                continue; // a sale row adds nothing
            for (int32_t d = std::max(start, bought); d <= end; ++d) {
                if (sold > 0 && d >= sold)
                    break; // held up to the day before its sale
                if (!IsAnalysisDate(d, sampling))
                    continue;
                // Passed through a copy, so the loop counter d stays as it is whatever the call
                // does with its argument.
                int32_t on = d;
                double close = DataFileRoutines::ReadCloseOnDate(file, on, true);
                // A zero close means no price was found for the date, so the summary's current
                // price is used instead.
                if (close == 0)
                    close = holding.price;
                Day& day = days[static_cast<std::size_t>(d - start)];
                // For example, a close of 2.50, 1 share per contract and 1000 units give a value
                // of 2500, and a profit of 2500 less the proceeds.
                const double value = close * holding.spc * units;
                // Setting Date marks the slot as filled; the erase below drops every slot whose
                // Date is still zero or below.
                day.Date = d;
                day.Units += units;
                day.Value += value;
                day.CostBase += proceeds;
                day.Profit += value - proceeds;
            }
        }
    }
    int32_t none = 0;
    DataFileRoutines::ReadCloseOnDate("", none, false); // closes the last file
    days.erase(std::remove_if(days.begin(), days.end(), [](const Day& day) { return day.Date <= 0; }), days.end());
    return days;
}

// Profit can be negative, so its bars are lifted by 1.05 times the absolute value of the lowest
// profit: a lowest profit of -2000 gives an offset of 2100, and -2000 is plotted as 100. The
// lowest profit is taken over all days, but only the last 1000 days become bars.
Series SeriesOf(const std::vector<Day>& days, What what)
{
    Series series;
    float lowest = 100000000.0f;
    for (const Day& day : days)
        lowest = std::min(lowest, static_cast<float>(day.Profit));
    series.offset = what == kProfit ? static_cast<float>(std::abs(static_cast<double>(lowest)) * 1.05) : 0.0f;
    const std::size_t first = days.size() <= 1000 ? 0 : days.size() - 1000;
    for (std::size_t p = first; p < days.size(); ++p) {
        const Day& day = days[p];
        const double close = what == kCostBase ? day.CostBase
                             : what == kDollarValue ? day.Value
                                                    : day.Profit + static_cast<double>(series.offset);
        series.bars.push_back({day.Date, static_cast<float>(close), static_cast<int32_t>(platform::roundHalfEven(day.Units))});
    }
    return series;
}

} // namespace PortfolioAnalysis
