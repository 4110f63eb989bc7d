#include "FixtureFiles.h"

#include <tqmain/tqmain.h>

#include <algorithm>
#include <cmath>

namespace indicators::testing {

const std::vector<PriceBar>* FixtureFiles::eod(std::string_view code) const
{
    const auto found = m_eod.find(code);
    // Returns a null pointer for a code with no series.
    return found == m_eod.end() ? nullptr : &found->second;
}

std::optional<EodFileSummary> FixtureFiles::header(std::string_view code) const
{
    const auto* records = eod(code);
    if (!records || records->empty())
        return std::nullopt;
    // Gives the record count and the first and last records' dates; a missing or empty series
    // gives no summary.
    return EodFileSummary{static_cast<int32_t>(records->size()), records->front().Date, records->back().Date};
}

std::optional<PriceBar> FixtureFiles::lastRecord(std::string_view code, bool quiet) const
{
    // The quiet flag is logged before the lookup, so a call for a missing code is logged too.
    m_lastRecordQuiet.push_back(quiet);
    const auto* records = eod(code);
    if (!records || records->empty())
        return std::nullopt;
    return records->back();
}

std::vector<PriceBar> FixtureFiles::block(std::string_view code, int32_t start, int32_t count, int16_t mode) const
{
    // Every call is logged with its arguments, including calls that return nothing.
    m_blockReads.push_back({std::string(code), start, count, mode});
    // For any mode other than DailyBars, start is ignored and the first count prepared bars are
    // returned; a negative count returns none.
    if (mode != DailyBars) {
        const auto found = m_periodBars.find({std::string(code), mode});
        if (found == m_periodBars.end())
            return {};
        const auto& bars = found->second;
        return {bars.begin(), bars.begin() + std::min<std::size_t>(bars.size(), std::size_t(std::max(count, 0)))};
    }
    const auto* records = eod(code);
    // start is 1-based; for example, start 3 and count 5 on 6 records return records 3 to 6, with
    // end clipped to the series.
    if (!records || start < 1 || count < 1 || static_cast<std::size_t>(start) > records->size())
        return {};
    const std::size_t end = std::min(records->size(), static_cast<std::size_t>(start) - 1 + std::size_t(count));
    return {records->begin() + (start - 1), records->begin() + static_cast<std::ptrdiff_t>(end)};
}

std::optional<PriceBar> FixtureFiles::recordByDate(std::string_view code, int32_t day) const
{
    const auto* records = eod(code);
    if (!records)
        return std::nullopt;
    for (const PriceBar& record : *records)
        if (std::lround(record.Date) == day)
            return record;
    return std::nullopt;
}

std::optional<std::vector<KestrelRecord>> FixtureFiles::kestrelRecords(std::string_view code) const
{
    const auto found = m_kestrel.find(code);
    if (found == m_kestrel.end())
        return std::nullopt;
    return found->second;
}

std::vector<PriceBar> recordsOf(const Bars& bars)
{
    std::vector<PriceBar> records;
    for (const TestBar& bar : bars)
        records.push_back(PriceBar{1, bar.Date, bar.Open, bar.High, bar.Low, bar.Close, bar.Volume, bar.OpenInterest});
    return records;
}

namespace {

constexpr int HistoryRecords = 1200;

// Weekday-dated history ending the weekday before `firstDate`; none for an
// undated chart.
std::vector<PriceBar> historyBefore(double firstDate)
{
    // A first date below 2 is treated as an undated chart.
    if (firstDate < 2)
        return {};
    std::vector<PriceBar> history = recordsOf(randomWalk(HistoryRecords, 99));
    int32_t date = static_cast<int32_t>(firstDate);
    // Dates are given from the newest record back, each a weekday earlier than the one after it,
    // so the last history record falls on the weekday before the chart.
    for (auto record = history.rbegin(); record != history.rend(); ++record) {
        date = DECDATE(date);
        record->Date = date;
    }
    return history;
}

} // namespace

ChartFiles::ChartFiles(const Bars& bars, int lastBar)
{
    // An empty chart passes 0, which gives no history.
    std::vector<PriceBar> file = historyBefore(bars.empty() ? 0 : bars.front().Date);
    const std::vector<PriceBar> chart = recordsOf(bars);
    file.insert(file.end(), chart.begin(), chart.end());
    m_files.addEod("TEST", file);

    // The second index moves against the first.
    std::vector<PriceBar> other = file;
    for (std::size_t i = 0; i < other.size(); ++i)
        other[i].Close = static_cast<float>(other[i].Close * (1.5 + 0.3 * std::sin(double(i) / 17)));
    // "XJO" gets the unaltered file and "OS-S&P" the altered copy.
    m_files.addEod("XJO", file);
    m_files.addEod("OS-S&P", other);

    std::vector<KestrelRecord> kestrel;
    // These two records, a week before the first bar and a week after the last, lie outside the
    // chart's dates and test the skipping of such records.
    if (!bars.empty())
        kestrel.push_back({bars.front().Date - 7, 5, 0, 5});
    for (const TestBar& bar : bars)
        kestrel.push_back({bar.Date, bar.Close / 10.0, 0, double(bar.High) - bar.Low});
    if (!bars.empty())
        kestrel.push_back({bars.back().Date + 7, 5, 0, 5});
    m_files.addKestrel("TEST", kestrel);

    // The overlay takes the first lastBar bars, with lastBar clamped to 0 through the chart's
    // length.
    m_overlay.assign(bars.begin(), bars.begin() + std::clamp<std::ptrdiff_t>(lastBar, 0, std::ptrdiff_t(bars.size())));
    for (std::size_t i = 0; i < m_overlay.size(); ++i)
        m_overlay[i].Close = static_cast<float>(m_overlay[i].Close * (1.0 + 0.1 * std::sin(double(i))));
    m_overlayView = BarView::of<TestBar>(m_overlay);
    // The sources hold the addresses of this object's own m_files and m_overlayView members.
    m_sources = ChartSources{&m_files, "TEST", 1, &m_overlayView};
}

} // namespace indicators::testing
