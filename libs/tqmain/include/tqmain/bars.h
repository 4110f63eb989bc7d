#pragma once
// The bar rules every library that reads or writes end-of-day files follows:
// daily records gathered into weekly, monthly or quarterly bars, the
// one-step repair of a record's high and low and the full one, and the
// padding that grows a file at its start.
//
// Header-only, for code built with the date module (tq_add_date_module): the
// inline code calls tqdates::, so it binds to the copy compiled into the
// library that includes it and needs nothing of libtqmain.so.

#include <tqmain/tqmain.h>

#include <tqdates/dates.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace tqmain {

enum class BarPeriod { Daily, Weekly, Monthly, Quarterly };

// Period codes of the block reader and the history loader: 1 weekly,
// 2 monthly, 3 quarterly; any other code is daily.
inline BarPeriod periodFromCode(int16_t code)
{
    switch (code) {
    case 1: return BarPeriod::Weekly;
    case 2: return BarPeriod::Monthly;
    case 3: return BarPeriod::Quarterly;
    default: return BarPeriod::Daily;
    }
}

namespace Internal {

inline int32_t saturatingAdd(int32_t a, int32_t b)
{
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace Internal

// Gathers records, oldest first, into the bars of one period. A daily bar is
// its record as it stands. A longer bar has trading flag 0, the date and
// close of its last record, the first open that is not 0, the highest high
// (from 0), the lowest low (from 99999999) and the sums of the volumes and
// of the open interests, held at the 32-bit limits.
class BarGatherer {
public:
    static constexpr int kMaxWeekRecords = 6;

    explicit BarGatherer(BarPeriod period) : m_period(period) {}

    // Adds the next record; day is its date as the caller takes it to a
    // whole day. Answers whether the record closes the bar: every daily
    // record; a Friday or the sixth record of a week (a week without a
    // Friday merges into the next); the first record dated on or after the
    // last weekday of the month or quarter of the bar's first record.
    bool add(const PriceBar& record, int32_t day)
    {
        if (m_count++ == 0) {
            m_bar = PriceBar{0, 0, 0, 0, 99999999.0f, 0, 0, 0};
            if (m_period == BarPeriod::Monthly)
                m_periodEnd = tqdates::GetLastWeekDateOfMonth(day);
            else if (m_period == BarPeriod::Quarterly)
                m_periodEnd = tqdates::GetLastWeekDateOfQtr(day);
        }
        if (m_period == BarPeriod::Daily) {
            m_bar = record;
            return true;
        }
        m_bar.Date = record.Date;
        m_bar.Close = record.Close;
        if (m_bar.Open == 0)
            m_bar.Open = record.Open;
        m_bar.High = std::max(m_bar.High, record.High);
        m_bar.Low = std::min(m_bar.Low, record.Low);
        m_bar.Volume = Internal::saturatingAdd(m_bar.Volume, record.Volume);
        m_bar.OpenInterest = Internal::saturatingAdd(m_bar.OpenInterest, record.OpenInterest);
        if (m_period == BarPeriod::Weekly)
            return tqdates::WeekDay(day) == 6 || m_count == kMaxWeekRecords;
        return record.Date >= m_periodEnd;
    }

    // Records in the bar being gathered.
    int count() const { return m_count; }

    // The bar gathered so far; the next record starts a new one.
    PriceBar take()
    {
        m_count = 0;
        return m_bar;
    }

private:
    BarPeriod m_period;
    PriceBar m_bar{};
    int32_t m_periodEnd = 0;
    int m_count = 0;
};

// A high below the open, else the close, else the low is raised to it; then
// a low above the open, else the close, else the high is lowered to it: one
// correction at most for each.
inline void repairHighLow(PriceBar& bar)
{
    if (bar.High < bar.Open)
        bar.High = bar.Open;
    else if (bar.High < bar.Close)
        bar.High = bar.Close;
    else if (bar.High < bar.Low)
        bar.High = bar.Low;

    if (bar.Low > bar.Open)
        bar.Low = bar.Open;
    else if (bar.Low > bar.Close)
        bar.Low = bar.Close;
    else if (bar.Low > bar.High)
        bar.Low = bar.High;
}

// The high raised to the highest of the four prices and the low lowered to
// the lowest, so the bar holds its open and close whatever their order (a
// one-step repair can leave a high below the close or the low).
inline void spanHighLow(PriceBar& bar)
{
    bar.High = std::max({bar.Open, bar.High, bar.Low, bar.Close});
    bar.Low = std::min({bar.Open, bar.High, bar.Low, bar.Close});
}

// No price negative, infinite or not a number.
inline bool pricesAreReal(const PriceBar& bar)
{
    for (float price : {bar.Open, bar.High, bar.Low, bar.Close})
        if (!(price >= 0 && price <= std::numeric_limits<float>::max()))
            return false;
    return true;
}

// The records that grow a file whose first record is dated firstDay at its
// start, so that it begins on newFirstDate (the Monday after it when that
// falls on a weekend): one a weekday up to the day before firstDay, each
// padded (flag 3) with the four prices at firstClose, the first real close,
// and no volume, so that no chart or scan takes it for trading. None when
// newFirstDate does not lie before firstDay. nextWeekday and daysBetween
// are the date module's INCDATE and GetDaysBetween: a library passes its
// own copy (tqdates::), a program TQ-Main's exports.
template <class NextWeekday, class DaysBetween>
std::vector<PriceBar> startPadding(int32_t newFirstDate, int32_t firstDay, float firstClose,
                                   NextWeekday nextWeekday, DaysBetween daysBetween)
{
    // Counted from a Sunday the weekday count would take the Sunday as a
    // weekday and pad one day too many.
    const int weekday = tqdates::WeekDay(newFirstDate);
    const int32_t start = weekday == 1 || weekday == 7 ? nextWeekday(newFirstDate) : newFirstDate;
    const int32_t gap = daysBetween(start, firstDay) - 1;
    std::vector<PriceBar> padding;
    if (gap <= 0)
        return padding;
    padding.reserve(static_cast<std::size_t>(gap));
    for (int32_t k = 0, date = start; k < gap; ++k, date = nextWeekday(date))
        padding.push_back(PriceBar{3, static_cast<double>(date), firstClose, firstClose, firstClose, firstClose, 0, 0});
    return padding;
}

} // namespace tqmain
