/*
 * Turns the trade list into the statistics table and its summary, and resizes, completes or
 * reopens trades on request. CalculateTradeStats takes the trades of one indicator and prices each
 * closed one through AmountsOf, with brokerage on both legs. It writes that profit back into the
 * list, counts open trades' days up to the start-up date, orders the rows by a hidden date key and
 * fills twelve summary texts. RecalculateTrades changes unit counts and closes or reopens trades
 * still marked open, so statistics run after it see the new figures. CsvLine joins cells for
 * export, quoting those that need it.
 */
#include <signals/TradeStatistics.h>

#include <common/frmCalendar.h>

#include <platform/numeric.h>

#include <algorithm>
#include <cmath>

namespace TradingSignals {

namespace {

std::string fmt(double value, const char* pattern)
{
    return platform::formatNumber(value, pattern);
}

std::string priceText(float price)
{
    // Prices above 10 show two decimals; those at or below 10 show three.
    return fmt(price, price > 10 ? "0.00" : "0.000");
}

// "HH:MM" of a date serial's time of day, to the nearest second.
std::string clockTime(double serial)
{
    // Only the fractional part of the serial is the time of day: 0.75 gives 64800 seconds, printed
    // as 18:00.
    const auto seconds = std::lround((serial - std::floor(serial)) * 86400);
    // The % 24 turns a time that rounds up to 86400 seconds into 00:00 rather than 24:00.
    return fmt(double(seconds / 3600 % 24), "00") + ":" + fmt(double(seconds % 3600 / 60), "00");
}

std::string dateText(double serial, const std::string& pattern)
{
    // The integer part of a serial is its day number; the time of day is dropped.
    return CalendarFunctions::FormatDateWithPattern(static_cast<int32_t>(std::floor(serial)), pattern);
}

std::string enterText(double serial, const StatsContext& context)
{
    if (context.Intraday)
        return dateText(serial, "DD-MMM") + ", " + clockTime(serial);
    return dateText(serial, context.LongDateFormat);
}

std::string exitText(double serial, const StatsContext& context)
{
    return context.Intraday ? clockTime(serial) : dateText(serial, context.LongDateFormat);
}

// Whole days between two date serials, the later day's number less the
// earlier's.
int32_t dayBoundaries(double from, double to)
{
    // TimeBetween counts both end days, so one is taken off: day 100 to day 103 gives 4 - 1 = 3.
    return TimeBetween(from, to, false) - 1;
}

} // namespace

double BrokerageOf(const Brokerage& brokerage, double legValue)
{
    const double byPercent = brokerage.Percent / 100.0 * legValue;
    // The charge is the larger of the percentage and the fixed fee, scaled by TaxFactor: 0.1% of
    // 10000 is 10, so a fixed fee of 20 wins and becomes 20 × TaxFactor.
    return (byPercent > brokerage.Fixed ? byPercent : brokerage.Fixed) * brokerage.TaxFactor;
}

TradeAmounts AmountsOf(const TradeRecord& trade, const Brokerage& brokerage)
{
    TradeAmounts a;
    const bool isShort = trade.Direction == kShortTrade;
    const double entryValue = double(trade.EnterPrice) * trade.Units;
    // Brokerage adds to a long's cost and comes off a short's proceeds, and the reverse on exit,
    // so it always lowers profit.
    a.Entry = isShort ? entryValue - BrokerageOf(brokerage, entryValue) : entryValue + BrokerageOf(brokerage, entryValue);
    // An open trade returns after Entry, leaving the exit-side fields at their defaults.
    if (trade.ExitDate == 0)
        return a;
    const double exitValue = double(trade.ExitPrice) * trade.Units;
    a.Exit = isShort ? exitValue + BrokerageOf(brokerage, exitValue) : exitValue - BrokerageOf(brokerage, exitValue);
    // With TaxFactor 1 and a fixed fee of 20, 100 units long from 10 to 12 give Entry 1020, Exit
    // 1180, Profit 160, PerUnit 1.6 and Percent about 15.69.
    a.Profit = isShort ? a.Entry - a.Exit : a.Exit - a.Entry;
    // Fewer than one unit or a non-positive entry yields 0 here and below rather than a division
    // by zero.
    a.PerUnit = trade.Units < 1 ? 0 : a.Profit / trade.Units;
    a.Percent = a.Entry > 0 ? a.Profit / a.Entry * 100.0 : 0;
    return a;
}

StatsCells StatsHeadings(bool intraday)
{
    // Column 8 is left blank, and column 11 holds the sort key.
    return {"Td",
            "Units",
            intraday ? "Enter Time" : "Enter Date",
            "Enter Price",
            intraday ? "Exit Time" : "Exit Date",
            "Exit Price",
            "Potential Profit",
            "Per Unit Profit",
            "",
            "% Profit",
            intraday ? "Minutes in Trade" : "Days in Trade",
            "Invisible but used to sort by date"};
}

TradeStats CalculateTradeStats(std::vector<TradeRecord>& list, int16_t indicatorId, const Brokerage& brokerage,
                               const StatsContext& context)
{
    TradeStats stats;
    int32_t profitable = 0, losing = 0;
    // shortest and longest start beyond any real period, so the first period noted replaces them.
    int64_t shortest = 999999, longest = -1, totalPeriod = 0;
    double gains = 0, losses = 0, profitSum = 0, perUnitSum = 0;
    std::vector<double> sortKeys;
    auto notePeriod = [&](int64_t period) {
        shortest = std::min(shortest, period);
        longest = std::max(longest, period);
    };

    for (std::size_t i = 1; i < list.size(); ++i) {
        TradeRecord& trade = list[i];
        if (trade.IndicatorId != indicatorId)
            continue;
        StatsRow row;
        row.TradeIndex = static_cast<int32_t>(i);
        StatsCells& c = row.Cells;
        c[0] = trade.Direction == kShortTrade ? "S" : "L";
        c[1] = fmt(trade.Units, "0");
        c[2] = enterText(trade.EnterDate, context);
        const double day = std::floor(trade.EnterDate);
        // Daily rows are keyed by day number; intraday rows are keyed by time of day alone, scaled
        // by 1000.
        sortKeys.push_back(context.Intraday ? 1000.0 * (trade.EnterDate - day) : day);
        c[11] = platform::generalNumber(sortKeys.back());
        c[3] = priceText(trade.EnterPrice);
        if (trade.ExitDate != 0) {
            const TradeAmounts a = AmountsOf(trade, brokerage);
            c[4] = exitText(trade.ExitDate, context);
            c[5] = priceText(trade.ExitPrice);
            // The profit net of brokerage replaces the one CloseTrade stored, so the list then
            // holds net profit.
            trade.Profit = a.Profit;
            row.Loss = a.Profit < 0;
            c[6] = fmt(a.Profit, "0.00");
            c[7] = fmt(a.PerUnit, "0.000");
            perUnitSum += a.PerUnit;
            c[9] = fmt(a.Percent, "0.00");
            c[10] = fmt(trade.TimeInTrade, "0");
        } else {
            // An open trade is measured up to the start-up date and counted with no profit.
            const int32_t days = dayBoundaries(trade.EnterDate, context.StartUpDate);
            c[10] = fmt(days, "0");
            trade.Profit = 0;
            if (days > 0)
                notePeriod(days);
            totalPeriod += days;
        }
        // Only trades with an exit price count as profitable or losing; an open trade's zero
        // profit still goes to gains below but not to the trade count.
        if (trade.ExitPrice > 0)
            (trade.Profit >= 0 ? profitable : losing) += 1;
        if (trade.Profit >= 0)
            gains += trade.Profit;
        else
            losses += std::fabs(trade.Profit);
        profitSum += trade.Profit;
        // Every listed trade with any time in trade feeds shortest and longest.
        if (trade.TimeInTrade > 0)
            notePeriod(trade.TimeInTrade);
        // An open trade's time is its days so far, counted above once: a
        // trade re-opened by Re-Calculate also carries them as its time in
        // trade.
        if (trade.ExitDate != 0)
            totalPeriod += trade.TimeInTrade;
        stats.Rows.push_back(std::move(row));
    }
    // Rows are ordered through an index array because sortKeys is a separate vector, pushed
    // alongside each row; the sort is stable, so equal keys keep list order.
    if (stats.Rows.size() > 1) {
        std::vector<std::size_t> order(stats.Rows.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            order[k] = k;
        std::stable_sort(order.begin(), order.end(),
                         [&sortKeys](std::size_t a, std::size_t b) { return sortKeys[a] < sortKeys[b]; });
        std::vector<StatsRow> sorted;
        sorted.reserve(order.size());
        for (const std::size_t k : order)
            sorted.push_back(std::move(stats.Rows[k]));
        stats.Rows = std::move(sorted);
    }

    const std::string unit = context.Intraday ? " Minutes" : " Days";
    const int32_t trades = profitable + losing;
    SummaryTexts& s = stats.Summary;
    // Summary slots: 0 losing, 1 profitable, 2 net, 3 shortest, 4 longest, 5 average period, 6
    // per-unit sum, 7 average profit, 8 counted trades, 9 gains, 10 losses, 11 net per period.
    s[1] = fmt(profitable, "0");
    s[0] = fmt(losing, "0");
    s[8] = fmt(trades, "0");
    s[9] = fmt(gains, "0.00");
    s[10] = fmt(losses, "0.00");
    s[2] = fmt(gains - losses, "0.00");
    s[3] = fmt(double(shortest), "0") + unit;
    s[4] = fmt(double(longest), "0") + unit;
    // Every listed trade, open ones too, adds its time to the total: the
    // average is over all of them, never above the longest.
    const auto listed = static_cast<int32_t>(stats.Rows.size());
    s[5] = fmt(double(totalPeriod) / (listed < 1 ? 1 : listed), "0") + unit;
    // Average profit divides by counted trades only, and is 0 when none are counted.
    s[7] = trades < 1 ? "0" : fmt(profitSum / trades, "0.00");
    s[6] = fmt(perUnitSum, "0.00");
    // With no time in the listed trades there is no profit per period.
    s[11] = fmt(totalPeriod == 0 ? 0.0 : (gains - losses) / double(totalPeriod), "0.00");
    return stats;
}

void RecalculateTrades(std::vector<TradeRecord>& list, const Recalculation& request, int32_t& lastCompleted)
{
    for (std::size_t i = 1; i < list.size(); ++i) {
        TradeRecord& trade = list[i];
        double units = 0;
        // A dollar amount re-sizes each trade to that amount over its entry price, rounded half to
        // even: 10000 at a price of 3 gives 3333. A non-positive price gives 1 unit.
        if (request.DollarsPerTrade > 0)
            units = trade.EnterPrice > 0 ? platform::roundHalfEven(request.DollarsPerTrade / trade.EnterPrice) : 1;
        else {
            units = double(platform::roundHalfEven(request.UnitsPerTrade));
            // Unit amounts outside 1 to 1,000,000 fall back to 10000, as in the signal builder.
            if (units < 1 || units > 1000000)
                units = 10000;
        }
        // A trade holds at least one unit, as the trade-list builders size it.
        trade.Units = std::max<int32_t>(static_cast<int32_t>(units), 1);
    }
    const int32_t latest = request.LatestTrade;
    // LatestTrade must name a real trade, not the placeholder; otherwise only the unit counts
    // change.
    if (latest < 1 || latest >= static_cast<int32_t>(list.size()))
        return;
    // Unless client trades are shown, everything before the latest trade is treated as completed.
    if (!request.ClientTradesShown)
        lastCompleted = latest - 1;
    // Nothing is completed or reopened when the latest trade was closed by a builder.
    if (list[std::size_t(latest)].Closed != 0)
        return;
    for (int32_t j = std::max(lastCompleted + 1, 1); j <= latest; ++j) {
        TradeRecord& trade = list[std::size_t(j)];
        // Only trades the builders left open are completed or re-opened.
        if (trade.Closed != 0)
            continue;
        if (request.CompleteLast) {
            // Closed by its direction like any other trade; the statistics
            // put its brokerage in. It stays marked open, so unticking the
            // box and recalculating opens it again.
            CloseTrade(trade, request.LastDate, request.LastPrice, request.Intraday);
            trade.Closed = 0;
        } else {
            trade.ExitDate = 0;
            trade.ExitPrice = 0;
            trade.Profit = 0;
            trade.ValueRatio = 0;
            // A reopened trade carries its inclusive period count up to the start-up date as its
            // time in trade.
            trade.TimeInTrade = TimeBetween(trade.EnterDate, request.StartUpDate, request.Intraday);
        }
    }
}

std::string CsvLine(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k > 0)
            line += ',';
        const std::string& cell = cells[k];
        // Cells without a comma or quote go in as they are.
        if (cell.find_first_of(",\"") == std::string::npos) {
            line += cell;
            continue;
        }
        line += '"';
        for (const char ch : cell) {
            // Quotes are doubled inside a quoted cell: a"b becomes "a""b".
            if (ch == '"')
                line += '"';
            line += ch;
        }
        line += '"';
    }
    return line;
}

} // namespace TradingSignals
