/*
 * Turns portfolio holdings into the text, shading and totals of a summary grid, and into the
 * matching pie slices and sort orders. BuildSummary walks holdings 1 to count and skips those the
 * options filter out. For each remaining holding it recomputes the profit, fills a reusable row
 * through a Fill that caches date text and the money pattern, and adds to the totals. The pie
 * slices are then read back from the finished rows' value column. Money goes through writeMoney,
 * which formats the default "0.00#" pattern with integer arithmetic and sends every other pattern
 * to the general formatter, while SortSummary separately maps a clicked column to an ORDER BY
 * fragment and toggles the shared SortState.
 */
#include <portfolio/SummaryGrid.h>

#include <portfolio/PortfolioRoutines.h>

#include "TextViews.h"

#include <common/MiscFunctions.h>
#include <common/frmCalendar.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace SummaryGrid {

using PortfolioStore::HoldingSummary;
using platform::formatNumber;
using platform::text::trim;
using platform::text::upper;

// Any shade other than Gain or Loss, including an out-of-range value, falls through to white.
int32_t ShadeColour(Shade shade)
{
    switch (shade) {
    case Shade::Gain: return kGainColour;
    case Shade::Loss: return kLossColour;
    case Shade::White: break;
    }
    return kWhiteColour;
}

namespace {

// This is an exact text comparison, so a pattern with extra spaces or different case takes the
// general formatter path.
bool isDefaultMoneyPattern(const std::string& pattern)
{
    return pattern == "0.00#";
}

// MoneyText written over text, whose storage the grid's cells keep;
// defaultPattern tells that pattern is "0.00#".
void writeMoney(std::string& text, Currency amount, const std::string& pattern, bool defaultPattern)
{
    // Beyond 15 significant digits the general formatter rounds first.
    constexpr int64_t kExact = 100000000000000;
    // raw counts ten-thousandths, since dividing it by 10 below gives thousandths.
    const int64_t raw = amount.raw();
    // Patterns other than "0.00#", and amounts whose raw size reaches 10^14 either way, go through
    // formatNumber as a double.
    if (!defaultPattern || raw >= kExact || raw <= -kExact) {
        text = formatNumber(amount.toDouble(), pattern);
        return;
    }
    // Thousandths, halves away from zero.
    const int64_t magnitude = raw < 0 ? -raw : raw;
    // Rounds the dropped fourth decimal half away from zero on the magnitude. For example, raw
    // 123456 gives 12345 plus 1 for the trailing 6, so 12346 thousandths, which prints as
    // "12.346".
    const int64_t thousandths = magnitude / 10 + (magnitude % 10 >= 5 ? 1 : 0);
    char digits[32];
    char* end = digits;
    // The sign is written only when something non-zero remains, so raw -4 rounds to 0 thousandths
    // and prints "0.00", not "-0.00".
    if (thousandths != 0 && raw < 0)
        *end++ = '-';
    end = std::to_chars(end, digits + sizeof digits, thousandths / 1000).ptr;
    *end++ = '.';
    const int64_t fraction = thousandths % 1000;
    *end++ = static_cast<char>('0' + fraction / 100);
    *end++ = static_cast<char>('0' + fraction / 10 % 10);
    // The third decimal appears only when it is non-zero, as "0.00#" asks: 12340 thousandths
    // prints "12.34".
    if (fraction % 10 != 0)
        *end++ = static_cast<char>('0' + fraction % 10);
    // Clearing and appending keeps the string's existing capacity, which is what lets fillRow
    // reuse a row's storage.
    text.clear();
    text.append(digits, static_cast<std::size_t>(end - digits));
}

} // namespace

std::string MoneyText(Currency amount, const std::string& pattern)
{
    std::string text;
    writeMoney(text, amount, pattern, isDefaultMoneyPattern(pattern));
    return text;
}

// Pads the grid with spare rows: 10 holdings give 45 rows, and 40 holdings give 43.
int GridRowCount(int holdingCount)
{
    return holdingCount + (holdingCount <= 35 ? 35 : 3);
}

std::array<std::string, kColumnCount> Headings(const SummaryOptions& options)
{
    return {options.LatestAcquired ? "Last Acquired On" : "Last Updated On",
            "Company Name",
            "Type",
            "Sub Type",
            "Position Taken",
            "Number of Units",
            options.HoldingCosts ? "Unit Holding Cost" : "Total Proceeds",
            "Current Price",
            "Current Value",
            "Profit /Loss",
            "N s"};
}

// Each column gets a fixed fraction of gridTwips, rounded half to even; for example, gridTwips
// 10000 gives the name column 1620. The fractions add up to 0.979, or 0.982 when the window is at
// least 13000 twips wide and the first column widens, so the columns leave some slack.
std::array<int, kColumnCount> ColumnWidths(int gridTwips, int windowTwips)
{
    const double fractions[kColumnCount] = {windowTwips >= 13000 ? 0.101 : 0.098,
                                            0.162, 0.077, 0.077, 0.065, 0.09, 0.105, 0.085, 0.1, 0.1, 0.02};
    std::array<int, kColumnCount> widths{};
    for (int c = 0; c < kColumnCount; ++c)
        widths[static_cast<std::size_t>(c)] = static_cast<int>(platform::roundHalfEven(fractions[c] * gridTwips));
    return widths;
}

namespace {

// The security type shown, upper-cased; empty when every type is.
std::string typeFilterOf(const SummaryOptions& options)
{
    // Trimmed and upper-cased so that the comparison with each holding's type, which typeShown
    // normalises the same way, ignores case and surrounding spaces.
    std::string filter = upper(trim(options.TypeFilter));
    return filter == upper(kAllSecurities) ? std::string() : filter;
}

bool typeShown(const HoldingSummary& holding, const std::string& filter)
{
    return filter.empty() || upper(trim(holding.SecurityType)) == filter;
}

// Any positive profit is a gain, any negative profit a loss, and exactly zero is white.
Shade shadeOf(Currency profit)
{
    if (profit > Currency())
        return Shade::Gain;
    if (profit < Currency())
        return Shade::Loss;
    return Shade::White;
}

// What a build works out once for all its rows.
struct Fill {
    // Holds the options by reference, so a Fill must not outlive the options it was built from.
    explicit Fill(const SummaryOptions& shown)
        : options(shown), defaultMoney(isDefaultMoneyPattern(shown.PriceFormat))
    {
    }
    const SummaryOptions& options;
    const bool defaultMoney;
    // Holdings mostly share a few dates: each is formatted once per fill.
    int32_t date = -1;
    std::string dateText;

    // Caches only the last serial formatted, so a run of equal dates costs one format call. The
    // returned reference changes on the next call, so callers copy it at once.
    const std::string& dateOf(int32_t serial)
    {
        if (serial != date) {
            date = serial;
            dateText = CalendarFunctions::FormatDateWithPattern(serial, options.DateFormat);
        }
        return dateText;
    }
    void money(std::string& text, Currency amount) const
    {
        writeMoney(text, amount, options.PriceFormat, defaultMoney);
    }
};

// The texts of a row that only trims a field.
void assignTrimmed(std::string& text, std::string_view field)
{
    // Replaces the text in place from a view of the trimmed field, keeping the string's capacity.
    const std::string_view trimmed = PortfolioStore::trimmedView(field);
    text.clear();
    text.append(trimmed.data(), trimmed.size());
}

// Fills a row, reusing its texts' storage.
void fillRow(SummaryRow& row, const HoldingSummary& h, Fill& fill)
{
    const SummaryOptions& options = fill.options;
    // Records the holding's own RowIndex on the row, because row positions stop matching holding
    // positions once filtering skips holdings.
    row.holdingIndex = h.RowIndex;
    row.shade = shadeOf(h.Profit);
    row.code = upper(PortfolioStore::trimmedView(h.ASXCode));
    assignTrimmed(row.market, h.Market);
    // A blank market is shown as "ASX".
    if (row.market.empty())
        row.market = "ASX";
    auto& c = row.cells;
    c[0] = fill.dateOf(options.LatestAcquired ? h.LastAcquiredDate : h.LastUpDate);
    if (options.ShowByCode)
        c[1] = row.code;
    else
        c[1] = PortfolioRoutines::DisplayName(h.CompanyName, h.ASXCode, "");
    assignTrimmed(c[2], h.SecurityType);
    if (h.ReservedUnits >= 1)
        c[2] += " \u00A9";
    assignTrimmed(c[3], h.SecuritySubType);
    assignTrimmed(c[4], h.TradePosition);
    c[5] = MiscFunctions::NumberText(h.NumOfUnits);
    // The per-unit cost divides total cost by units times SharesPerContract; for example,
    // TotalCost 1000 over 100 units at 1 share each shows 10.00. With no positive divisor, or with
    // HoldingCosts off, the total cost is shown instead.
    const double perUnit = h.SharesPerContract * h.NumOfUnits;
    const Currency cost =
        options.HoldingCosts && perUnit > 0 ? PortfolioStore::Times(h.TotalCost, 1.0 / perUnit) : h.TotalCost;
    fill.money(c[6], cost);
    fill.money(c[7], h.CurrentPrice);
    fill.money(c[8], h.CurrentValue);
    // A percentage profit uses the general formatter with "0.00%", while a money profit uses the
    // Fill's pattern.
    if (options.ShowPercent)
        c[9] = formatNumber(h.ProfitFraction, "0.00%");
    else
        fill.money(c[9], h.Profit);
}

} // namespace

std::vector<PieSlice> PieSlices(const std::vector<SummaryRow>& rows, Currency totalValue)
{
    std::vector<PieSlice> slices;
    // Returns no slices when the total value is zero, which also avoids dividing by it.
    if (totalValue.raw() == 0)
        return slices;
    const double total = totalValue.toDouble();
    // The shares are ordered with their rows; only the names kept are taken.
    struct Share {
        float share;
        std::size_t row;
    };
    std::vector<Share> shares;
    shares.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Shares are read back from the formatted text of the value column, so they follow
        // whatever the grid shows. Rows whose value is zero or negative get no slice.
        const double value = platform::text::leadingNumber(rows[r].cells[8]);
        if (value > 0)
            shares.push_back({static_cast<float>(value / total), r});
    }
    // A stable descending sort, so equal shares keep their row order.
    std::stable_sort(shares.begin(), shares.end(), [](const Share& a, const Share& b) { return a.share > b.share; });
    const std::size_t kept = std::min<std::size_t>(shares.size(), 8);
    slices.reserve(kept + 1);
    for (std::size_t i = 0; i < kept; ++i)
        slices.push_back({shares[i].share, platform::text::leftChars(rows[shares[i].row].cells[1], 20)});
    // A "Remaining" slice appears only when more than eight rows have a positive value, and it is
    // one minus the top eight, e.g. 1 - 0.9 = 0.1. The cap at 0.999 keeps it at least 0.001 when
    // the top eight reach 1 or more.
    if (shares.size() > 8) {
        float top = 0;
        for (std::size_t i = 0; i < 8; ++i)
            top += slices[i].Share;
        if (top >= 1.0f)
            top = 0.999f;
        slices.push_back({1.0f - top, "Remaining"});
    }
    return slices;
}

SummaryView BuildSummary(std::vector<HoldingSummary>& holdings, int count, const SummaryOptions& options)
{
    SummaryView view;
    // Convenience overload that fills a fresh view.
    BuildSummary(holdings, count, options, view);
    return view;
}

void BuildSummary(std::vector<HoldingSummary>& holdings, int count, const SummaryOptions& options, SummaryView& view)
{
    // Totals are reset, but the existing rows are kept. Rows up to shown are refilled in place,
    // new ones are appended, and the resize after the loop drops any rows left from an earlier
    // build.
    view.totals = SummaryTotals{};
    auto& totals = view.totals;
    view.rows.reserve(static_cast<std::size_t>(std::max(0, count)));
    std::size_t shown = 0;
    Fill fill(options);
    const std::string typeFilter = typeFilterOf(options);
    // Holdings are read from index 1 to count, so index 0 is never used and holdings must hold at
    // least count + 1 entries.
    for (int k = 1; k <= count; ++k) {
        HoldingSummary& h = holdings[static_cast<std::size_t>(k)];
        // A holding with zero units is skipped only when HoldingsOnly is set; the type filter
        // applies either way.
        if (options.HoldingsOnly && h.NumOfUnits == 0)
            continue;
        if (!typeShown(h, typeFilter))
            continue;
        // Profit is recomputed into the holding before the row and the totals read it, so this
        // call changes the caller's holdings.
        PortfolioStore::ComputeProfit(h);
        if (shown == view.rows.size())
            view.rows.emplace_back();
        fillRow(view.rows[shown++], h, fill);
        totals.Units += h.NumOfUnits;
        // Short positions count against outlay and value, while profit is added for every
        // position.
        if (h.isShort()) {
            totals.Outlay = totals.Outlay - h.TotalCost;
            totals.Value = totals.Value - h.CurrentValue;
        } else {
            totals.Outlay = totals.Outlay + h.TotalCost;
            totals.Value = totals.Value + h.CurrentValue;
        }
        totals.Profit = totals.Profit + h.Profit;
    }
    view.rows.resize(shown);
    view.dateHeading = options.LatestAcquired ? "Last Acquired On" : "Last Updated On";
    view.acquiredLabel = options.LatestAcquired ? "Last Updated" : "Acquired date";

    totals.UnitsText = MiscFunctions::NumberText(totals.Units);
    totals.OutlayText = formatNumber(totals.Outlay.toDouble(), "0.00");
    totals.ValueText = formatNumber(totals.Value.toDouble(), "0.00");
    // With percentages shown and zero outlay, the ratio cannot be taken, so the text is fixed at
    // "0.00%" in black.
    if (options.ShowPercent && totals.Outlay.raw() == 0) {
        totals.ProfitText = "0.00%";
        totals.ProfitColour = TextColour::Black;
    } else {
        // Break-even counts as a gain and is shown in blue.
        const bool gain = options.ShowPercent ? totals.Value >= totals.Outlay : totals.Profit >= Currency();
        totals.ProfitColour = gain ? TextColour::Blue : TextColour::Red;
        if (options.ShowPercent) {
            const Currency difference = totals.Value - totals.Outlay;
            // The overall percentage is (value - outlay) / outlay; for example, outlay 1000 and
            // value 1100 give 0.1, shown as "10.00%".
            const float fraction = static_cast<float>(difference.toDouble() / totals.Outlay.toDouble());
            totals.ProfitText = formatNumber(fraction, "0.00%");
        } else {
            totals.ProfitText = formatNumber(totals.Profit.toDouble(), "0.00#");
        }
    }

    view.slices = PieSlices(view.rows, totals.Value);
    // More than eight slices means a "Remaining" slice was added.
    view.pieCaption = view.slices.size() > 8 ? "Top 8 Instruments by Value" : "Instruments by Value";
}

std::vector<std::string> NewFilterTypes(const std::vector<std::string>& listed,
                                        const std::vector<HoldingSummary>& holdings, int count)
{
    // Returns the upper-cased types of holdings 1 to count that are not already in listed,
    // compared without regard to case. Each new type is returned once, in holding order, and the
    // loop also stops at the end of holdings.
    std::vector<std::string> added;
    auto known = [&](const std::string& type) {
        auto same = [&](const std::string& item) { return platform::text::iequals(item, type); };
        return std::any_of(listed.begin(), listed.end(), same) || std::any_of(added.begin(), added.end(), same);
    };
    for (int k = 1; k <= count && k < static_cast<int>(holdings.size()); ++k) {
        const std::string type = upper(holdings[static_cast<std::size_t>(k)].SecurityType);
        if (!known(type))
            added.push_back(type);
    }
    return added;
}

std::string SortSummary(int column, SortState& sort, const SummaryOptions& options)
{
    // The direction is read before it is toggled below, so a click sorts by the state's current
    // direction.
    const bool up = sort.SortAscending;
    auto pick = [up](const char* ascending, const char* descending) { return std::string(up ? ascending : descending); };
    std::string order;
    switch (column) {
    case 0:
        order = options.LatestAcquired ? pick("LastAcquiredDate ASC", "LastAcquiredDate DESC")
                                       : pick("LastUpDate ASC", "LastUpdate DESC");
        break;
    case 1:
        order = options.ShowByCode ? pick("ASXCode ASC", "ASXCode DESC") : pick("CompanyName ASC", "CompanyName DESC");
        break;
    case 2: order = pick("SecurityType ASC", "SecurityType DESC"); break;
    case 3: order = pick("SecuritySubType ASC", "SecuritySubType DESC"); break;
    case 4: order = pick("TradePosition ASC", "TradePosition DESC"); break;
    case 5: order = pick("NumOfUnits ASC", "NumOfUnits DESC"); break;
    case 6: order = options.HoldingCosts ? pick("AvgCosts ASC", "AvgCosts DESC") : pick("TotalCost ASC", "TotalCost DESC"); break;
    case 7: order = pick("CurrentPrice ASC", "CurrentPrice DESC"); break;
    case 8: order = pick("CurrentValue ASC", "CurrentValue DESC"); break;
    case 9:
        order = options.ShowPercent ? pick("PercProfit ASC", "PercProfit DESC") : pick("Profit ASC", "Profit DESC");
        break;
    // Columns outside 0 to 9 give an empty order and leave the sort state unchanged.
    default: return {};
    }
    // Every valid call flips the direction, whether or not the column changed, so repeated clicks
    // alternate.
    sort.SortAscending = !sort.SortAscending;
    sort.SortColumn = static_cast<int16_t>(column);
    return order;
}

} // namespace SummaryGrid
