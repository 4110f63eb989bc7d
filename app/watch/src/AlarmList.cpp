/*
 * Turns stored alarm records into what the alarm list and charts show. A record goes through
 * RenderListRow, which fills the text cells laid out by ListColumns using KindCaption and the
 * price and date formatters. A clicked heading is mapped to a sort order, a beep or nothing. For
 * charts, the listed records are grouped by instrument. Each instrument's alarms are read again
 * from the store and packed into one marker set per instrument by AddAlarmMarker.
 */
#include <watch/AlarmList.h>

#include <watch/AlarmEvaluation.h>

#include <common/DateFunctions.h>
#include <common/IndustryGroups.h>
#include <common/frmCalendar.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <set>
#include <utility>

namespace Alarms {

// The table is built once and shared. The last three columns have no caption and zero width.
// RenderListRow still writes the SMS flag texts into cells 10 and 11 and the trimmed AListString
// into cell 12, so rows carry that data without showing it.
const std::array<ListColumn, kListColumns>& ListColumns()
{
    // The two SMS flag columns are as wide as the clicks that toggle them
    // (the first 300 and the next 300 twips of a row), so their boxes show.
    static const std::array<ListColumn, kListColumns> columns{{
        {"B T N", 300, CellAlign::Centre},
        {"A L T", 300, CellAlign::Centre},
        {"Alarm Date", 1200, CellAlign::Left},
        {"Symbol", 1150, CellAlign::Left},
        {"Reference Price", 850, CellAlign::Right},
        {"Latest Price", 850, CellAlign::Right},
        {"An alarm is triggered when .......... is met", 3800, CellAlign::Left},
        {"Alarm Figure", 950, CellAlign::Right},
        {"Current Alarm Value", 950, CellAlign::Right},
        {"Alarm Status", 550, CellAlign::Centre},
        {"", 0, CellAlign::Left},
        {"", 0, CellAlign::Left},
        {"", 0, CellAlign::Left},
    }};
    return columns;
}

std::string DollarText(double value)
{
    return "$" + PriceText(value);
}

std::string PriceText(double value)
{
    // The pattern asks for two fixed decimals and an optional third.
    return platform::formatNumber(value, "0.00#");
}

std::string LongDateText(int32_t serial, const std::string& longDateFormat)
{
    return CalendarFunctions::FormatDateWithPattern(serial, longDateFormat);
}

ListRow RenderListRow(const AlarmRecord& a, const std::string& longDateFormat)
{
    ListRow row;
    auto& c = row.cells;
    // A stored value of 0 or less counts as included, and its hidden cell then holds "0".
    row.bulletinIncluded = a.Bulletin <= 0;
    row.alertsIncluded = a.Alerts <= 0;
    c[10] = row.bulletinIncluded ? "0" : "1";
    c[11] = row.alertsIncluded ? "0" : "1";
    // Date, prices, caption and figure cells stay empty when their stored value is 0 or less.
    if (a.Date > 0)
        c[2] = LongDateText(a.Date, longDateFormat);
    c[3] = a.Symbol;
    if (a.RefPrice > 0)
        c[4] = DollarText(a.RefPrice);
    if (a.LastPrice > 0)
        c[5] = DollarText(a.LastPrice);
    if (a.AlarmType > 0)
        c[6] = KindCaption(a.AlarmType);

    const AlarmKind kind = a.kind();
    if (a.AlarmValue1 > 0) {
        switch (kind) {
        case AlarmKind::FixedRise:
        case AlarmKind::FixedFall:
        case AlarmKind::FloatingPriceStopLoss:
        case AlarmKind::FloatingPriceBreakout: c[7] = DollarText(a.AlarmValue1); break;
        case AlarmKind::FloatingPercentStopLoss:
        // The figure is stored in percent. It is divided by 100 because the percent pattern scales
        // it back: 12.5 becomes 0.125 and shows as a percentage near 12.50.
        case AlarmKind::FloatingPercentBreakout: c[7] = platform::formatNumber(a.AlarmValue1 / 100, "0.00#%"); break;
        // The figure of a date alarm is a stored double, and DayOf gives the day serial that is
        // formatted.
        case AlarmKind::DateReached: c[7] = LongDateText(DateFunctions::DayOf(a.AlarmValue1), longDateFormat); break;
        default: c[7] = PriceText(a.AlarmValue1); break;
        }
    }
    // Types 1 to 6 show their current level in dollars, and only when it is non-zero.
    if (a.AlarmType >= 1 && a.AlarmType <= 6) {
        if (a.AlarmResult1 != 0)
            c[8] = DollarText(a.AlarmResult1);
    } else if (kind == AlarmKind::PERise || kind == AlarmKind::PEFall) {
        // The guard keeps the division off zero and negative values. LastPrice 12 with
        // AlarmCondition1 0.8 shows "15.00".
        if (a.AlarmCondition1 > 0)
            c[8] = platform::formatNumber(a.LastPrice / a.AlarmCondition1, "0.00");
    } else if (kind == AlarmKind::DateReached) {
        if (a.AlarmResult1 != 0)
            c[8] = LongDateText(DateFunctions::DayOf(a.AlarmResult1), longDateFormat);
    }
    row.met = a.AlarmStatus != 0;
    row.noData = HasNoData(a);
    c[12] = platform::text::trim(a.AListString);
    return row;
}

// Column numbers follow ListColumns. The flag columns 0 and 1, and every column past 9, do
// nothing. The caption, figure and current value columns beep instead of sorting.
HeadingClick HeadingClickOn(int column)
{
    using Action = HeadingClick::Action;
    switch (column) {
    case 2: return {Action::Sort, AlarmOrder::Date};
    case 3: return {Action::Sort, AlarmOrder::Symbol};
    case 4: return {Action::Sort, AlarmOrder::RefPrice};
    case 5: return {Action::Sort, AlarmOrder::LastPrice};
    case 6:
    case 7:
    case 8: return {Action::Beep};
    case 9: return {Action::Sort, AlarmOrder::AlarmStatus};
    default: return {Action::Ignore};
    }
}

// The index decides the sum. For index 2, a price of 10 and a figure of 5 give 10 - 10 * 5 / 100 =
// 9.5, shown as "9.50 ". Index 4 subtracts the figure itself. Indices 0, 1, 6 and 7 echo the
// figure text. Index 8 gives today's date, the only result without a trailing space. Any other
// index gives no value.
std::optional<std::string> TestingValueText(int kindIndex, float latestPrice, float figure,
                                            const std::string& figureText, int32_t today,
                                            const std::string& longDateFormat)
{
    const float p = latestPrice;
    const float a = figure;
    switch (kindIndex) {
    case 2: return PriceText(p - p * a / 100) + " ";
    case 3: return PriceText(p + p * a / 100) + " ";
    case 4: return PriceText(p - a) + " ";
    case 5: return PriceText(p + a) + " ";
    case 8: return LongDateText(today, longDateFormat);
    case 0:
    case 1:
    case 6:
    case 7: return figureText + " ";
    default: return std::nullopt;
    }
}

bool AddAlarmMarker(AlarmArrowSet& set, const AlarmRecord& alarm)
{
    // A full set is left unchanged, and the false return tells AlarmCharts to stop adding.
    if (set.AlarmCount >= AlarmArrowSet::kSlots)
        return false;
    // The count is raised before it is used. The first alarm lands in slot 1, slot 0 is never
    // written, and the arrays are indexed up to kSlots.
    const auto slot = static_cast<std::size_t>(++set.AlarmCount);
    set.AlarmTypes[slot] = static_cast<uint8_t>(alarm.AlarmType);
    // A date alarm's current value is its day: a mark in time, not a price.
    if (alarm.kind() == AlarmKind::DateReached)
        set.AlarmDates[slot] = DateFunctions::DayOf(alarm.AlarmResult1);
    else
        set.AlarmLevels[slot] = static_cast<float>(alarm.AlarmResult1);
    set.RefPrices[slot] = static_cast<float>(alarm.RefPrice);
    set.AlarmLabels[slot] = IndustryGroups::GetAlarmTypeLabel(alarm.AlarmType);
    return true;
}

// Records are grouped case-insensitively by symbol and market, so "bhp"/"asx" and "BHP"/"ASX" give
// one chart. Each chart holds every stored alarm of that instrument, not only the listed ones;
// with onlyMet, only alarms whose status is above 0 count. Markers stop at a full set, and
// instruments without markers give no chart. The first store error returns that status, and the
// charts built so far are dropped.
Result<std::vector<AlarmChart>> AlarmCharts(const std::vector<AlarmRecord>& listed, bool onlyMet)
{
    std::vector<AlarmChart> charts;
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& row : listed) {
        if (!seen.insert({platform::text::upper(row.Symbol), platform::text::upper(row.Market)}).second)
            continue;
        auto alarms = AlarmsOf(row.Symbol, row.Market);
        if (!alarms)
            return alarms.status();
        AlarmChart chart;
        auto& set = chart.Markers;
        for (const auto& alarm : *alarms) {
            if (onlyMet && alarm.AlarmStatus <= 0)
                continue;
            if (!AddAlarmMarker(set, alarm))
                break;
        }
        if (set.AlarmCount == 0)
            continue;
        set.SetKind = 1;
        chart.DataFile = AlarmDataFile(row.Symbol, row.Market);
        charts.push_back(std::move(chart));
    }
    return charts;
}

} // namespace Alarms
