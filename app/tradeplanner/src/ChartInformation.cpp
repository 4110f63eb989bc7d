/*
 * Builds the texts of the chart information panel: a statistics table cut to 30-character cells,
 * the list of displayed indicators walked slot by slot, and a fundamentals summary formatted from
 * one database row. It also proposes and splits market report file names, and writes chart notes
 * into a fixed field of a portfolio file. Statistics cover the header's visible bars, clamped to 1
 * up to the last bar. Reading fundamentals fails with a message when the database cannot be opened
 * or read, and gives an empty summary when no row matches.
 */
#include "ChartInformation.h"

#include <chartdialogs/OpenFileRules.h>

#include <common/DateFunctions.h>
#include <common/DataBaseDef.h>
#include <common/IndustryGroups.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <indicatorsettings/IndicatorList.h>

#include <portfolio/PortfolioRoutines.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>

namespace ChartInformation {

namespace {

// Every caption and value of the statistics table is cut to this many characters.
constexpr std::size_t kCellWidth = 30;
constexpr int kRepeatedSlotIndicator = 76; // each of its slots is an indicator of its own
// The notes field starts at byte 4 and is 1000 bytes long; a file shorter than 1028 bytes is
// refused.
constexpr std::size_t kPortfolioNotesOffset = 4;
constexpr std::size_t kPortfolioNotesLength = 1000;
constexpr std::size_t kCommentsFieldEnd = 1028;

std::string zTrim(const std::string& text)
{
    // Cuts at the first NUL, or keeps the whole text when there is none, then trims.
    return platform::text::trim(text.substr(0, text.find('\0')));
}

std::string cell(const std::string& text)
{
    return platform::text::leftChars(text, kCellWidth);
}

std::string price(double value)
{
    return platform::formatNumber(value, "0.00#");
}

std::string periodText(const ChartHeader& header)
{
    // Chart type 5 and type 8 describe themselves; any other type is daily at period 1, weekly at
    // 5, and monthly for every other period.
    if (header.ChartType == 5)
        return "Boxsize " + platform::formatNumber(header.PFBoxSize, "0") + " - Reversals " +
               platform::formatNumber(header.PFReversal, "0");
    if (header.ChartType == 8)
        return platform::formatNumber(header.SwingSize, "0") + " Period Swing Chart";
    if (header.Period == 1.0f)
        return "Daily Chart";
    if (header.Period == 5.0f)
        return "Weekly Chart";
    return "Monthly Chart";
}

std::string industryGroupName(const ChartHeader& header)
{
    const int16_t index =
        IndustryGroups::GetIndustryGroupIndex(OpenFileRules::IndustryGroupKey(header.GICSIndustry, header.GICSSector));
    const auto& entries = programState().IndustryGroupTable.Entries;
    // A negative or out-of-range group index gives an empty name.
    return index >= 0 && static_cast<std::size_t>(index) < entries.size()
               ? platform::text::trim(entries[static_cast<std::size_t>(index)].Name)
               : std::string();
}

} // namespace

ContinuationCounts CountContinuation(std::span<const PriceBar> bars, int first, int last)
{
    ContinuationCounts counts;
    // Bar 0 is never counted; a range starting before bar 1, reversed, or past the end gives zero
    // counts.
    if (first < 1 || last < first || static_cast<std::size_t>(last) >= bars.size())
        return counts;
    // Worked: a first bar with open 10, close 10 counts as up; closes 11, 11, 9, 12 then give 3 up
    // closes and 1 up run, since the equal close keeps the direction and only the turn up after 9
    // starts a run.
    bool up = bars[static_cast<std::size_t>(first)].Close >= bars[static_cast<std::size_t>(first)].Open;
    counts.UpCloses = up ? 1 : 0;
    for (int k = first + 1; k <= last; ++k) {
        const float close = bars[static_cast<std::size_t>(k)].Close;
        const float before = bars[static_cast<std::size_t>(k - 1)].Close;
        if (close > before) {
            ++counts.UpCloses;
            if (!up) {
                ++counts.UpRuns;
                up = true;
            }
        } else if (close < before) {
            up = false;
        }
    }
    return counts;
}

std::vector<StatisticsRow> ChartStatistics(const ChartHeader& header, std::span<const PriceBar> bars,
                                           const OverlayName& overlay)
{
    // An empty visible range leaves count at 0 or below, and both end bars become the zeroed bar.
    const int first = std::max<int>(header.FirstVisibleBar, 1);
    const int last = std::min<int>(header.LastVisibleBar, static_cast<int>(bars.size()) - 1);
    const int count = last - first + 1;
    const std::string& dateFormat = programState().LongDateFormat;
    const PriceBar none{};
    const PriceBar& firstBar = count > 0 ? bars[static_cast<std::size_t>(first)] : none;
    const PriceBar& lastBar = count > 0 ? bars[static_cast<std::size_t>(last)] : none;
    const ContinuationCounts counts = CountContinuation(bars, first, last);
    const float high = header.HighestHigh;
    const float low = header.LowestLow;

    // Worked: first open 20 and last close 25 give "5.00" followed by the ratio 0.25 in percent
    // form.
    const double change = static_cast<double>(lastBar.Close) - firstBar.Open;
    // A first open of 0 has no percentage: the change alone is shown.
    std::string changeText = price(change);
    if (firstBar.Open != 0)
        changeText += " (" + platform::formatNumber(change / firstBar.Open, "0.00%") + ")";

    std::string overlayText = "Not Stored";
    if (overlay.Stored)
        overlayText = zTrim(overlay.Name).empty() ? zTrim(overlay.Symbol) : zTrim(overlay.Name);

    const std::vector<StatisticsRow> rows = {
        {"Symbol", zTrim(header.Symbol)},
        {"Industry Group", industryGroupName(header)},
        {"Security Type", PortfolioRoutines::SecurityTypeText(header.SecurityType)},
        {"Security Sub Type", PortfolioRoutines::SubTypeText(header.SecuritySubType)},
        {"First Date Loaded",
         CalendarFunctions::FormatDateWithPattern(DateFunctions::DayOf(firstBar.Date), dateFormat)},
        {"Last Date Loaded", CalendarFunctions::FormatDateWithPattern(DateFunctions::DayOf(lastBar.Date), dateFormat)},
        {"Number of Records", platform::formatNumber(static_cast<double>(count), "0")},
        {"Period", periodText(header)},
        {"First / Last Price", price(firstBar.Open) + " and " + price(lastBar.Close)},
        {"Change in Price", changeText},
        {"Min / Max Price", price(low) + " to " + price(high)},
        {"Price Range", price(high - low)},
        {"Average Price", price(header.AverageMidPrice)},
        {"Average Range", price(header.AverageBarRange)},
        {"Average Volume", platform::formatNumber(static_cast<double>(header.AverageVolume) * 1000, "0")},
        {"Continuation Ratio",
         platform::formatNumber(static_cast<float>(count) / static_cast<float>(std::max(counts.UpRuns, 1)), "0.0")},
        {"Continuation Up Bias",
         platform::formatNumber(count > 0 ? static_cast<double>(counts.UpCloses) / count : 0.0, "0.0%")},
        {"Overlay Chart", overlayText},
    };
    std::vector<StatisticsRow> cut;
    for (const StatisticsRow& row : rows)
        cut.push_back({cell(row.Caption), cell(row.Value)});
    return cut;
}

std::vector<IndicatorRow> DisplayedIndicators(std::span<const indicators::IndicatorSlot> plotSlots, int16_t indColumn)
{
    std::vector<IndicatorRow> rows;
    // An indicator column of 0 or less lists nothing.
    if (indColumn <= 0)
        return rows;
    const int slotCount = static_cast<int>(plotSlots.size());
    // Slots are numbered from 1 and stored at slot - 1; the number is passed on for the
    // description.
    int slot = 1;
    while (slot <= slotCount) {
        const indicators::IndicatorSlot& s = plotSlots[static_cast<std::size_t>(slot - 1)];
        // Empty slots are stepped over one at a time.
        if (s.IndicatorId <= 0 || s.GroupSlot <= 0) {
            ++slot;
            continue;
        }
        IndicatorRow row;
        row.IndicatorId = s.IndicatorId;
        row.Description = platform::text::trim(
            IndicatorSettings::GetIndicatorDescription(s.IndicatorId, static_cast<int16_t>(slot), plotSlots));
        // A colour of 0 is shown as colour 1.
        row.MarkerColour = s.Colour == 0 ? 1 : s.Colour;
        rows.push_back(row);
        // A slot without a line count still moves the walk on by one.
        slot += s.IndicatorId == kRepeatedSlotIndicator ? 1 : std::max<int>(s.LineCount, 1);
    }
    return rows;
}

FundamentalSummary SummariseFundamentals(const FundamentalFigures& f, float price)
{
    FundamentalSummary summary;
    summary.Found = true;
    auto& v = summary.Values;
    const char* const whole = "###,###,###,##0";
    // The close is a single; the figures are worked out in double precision
    // from the price it shows (38.90, not 38.900001525878906), so that 1.6
    // billion shares come to 62,240,000,000 and not 62,240,002,441.
    const double p = platform::decimalValue(price);
    // A missing figure shows as "0", or "0.0" for the dividend total.
    v[0] = f.SharesOnIssue ? platform::formatNumber(*f.SharesOnIssue, whole) : "0";
    v[1] = f.SharesOnIssue ? platform::formatNumber(p * *f.SharesOnIssue, whole) : "0";
    v[2] = f.EPS ? platform::formatNumber(*f.EPS, "0.00#") : "0";
    v[3] = f.DivTotal ? platform::formatNumber(*f.DivTotal, "0.00#") : "0.0";
    if (f.EPS) {
        // An EPS of 0 gives "N/A" and a negative ratio shows as 0; with no EPS at all the ratio
        // keeps the summary's default text.
        if (*f.EPS == 0)
            v[4] = "N/A";
        else
            v[4] = platform::formatNumber(std::max(p / *f.EPS, 0.0), "0.00#");
    }
    // A yield is worked out only for a price above 0; otherwise it keeps the default text.
    if (!f.DivTotal)
        v[5] = "0.0";
    else if (p > 0)
        v[5] = platform::formatNumber(*f.DivTotal / p, "0.00%");
    summary.Profile = f.CompanyProfile ? *f.CompanyProfile : "Not Available";
    return summary;
}

std::optional<FundamentalSummary> ReadFundamentalSummary(const std::string& code, const std::string& market,
                                                         float price, std::string& failure)
{
    auto database = DataBaseDef::OpenFundamentalConnection();
    if (!database) {
        failure = "The fundamentals database could not be opened.";
        return std::nullopt;
    }
    // Code and market are bound as parameters and matched case-insensitively after trimming.
    auto records = database->openRecordset(
        "Select SharesOnIssue, EPS, DivTotal, CompanyProfile From tblFundamental "
        "where Symbol = ? COLLATE NOCASE and Market = ? COLLATE NOCASE",
        {platform::db::Value(zTrim(code)), platform::db::Value(platform::text::trim(market))});
    if (!records) {
        failure = "The fundamentals database could not be read.";
        return std::nullopt;
    }
    // No matching row is not a failure: an empty summary is returned and failure is left
    // untouched.
    if (records->recordCount() == 0)
        return FundamentalSummary{};
    records->moveFirst();
    // A null field becomes nullopt, so the summary shows its text for a missing figure.
    auto number = [&records](const char* name) -> std::optional<double> {
        const platform::db::Value value = records->field(name);
        return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
    };
    FundamentalFigures figures;
    figures.SharesOnIssue = number("SharesOnIssue");
    figures.EPS = number("EPS");
    figures.DivTotal = number("DivTotal");
    if (const platform::db::Value profile = records->field("CompanyProfile"); !profile.isNull())
        figures.CompanyProfile = profile.toText();
    return SummariseFundamentals(figures, price);
}

std::string MarketReportFileName(const std::string& installFolder, int32_t today, const std::string& code)
{
    // The folder is install folder, then Recommendations, then today's date as YYYYMMDD.
    const std::string folder = platform::paths::join(
        {installFolder, "Recommendations", CalendarFunctions::FormatDateWithPattern(today, "YYYYMMDD")});
    // The code comes from the data file: one that is no file name of the
    // folder ("../x", a NUL, no stem) proposes the folder alone, for the
    // user to name the file.
    const std::string name = platform::text::trim(code) + ".REC";
    // Worked: a code " BHP " gives "BHP.REC" inside the folder; a name that starts with a dot is
    // refused in the same way.
    if (!platform::paths::isPlainName(name) || name.front() == '.')
        return platform::paths::withTrailingSeparator(folder);
    return platform::paths::join(folder, name);
}

bool SplitMarketReportPath(const std::string& answer, std::string& folder, std::string& name)
{
    const std::string text = platform::text::trim(answer);
    // Splits at the last slash or backslash; a text with none, or with only a leading separator,
    // is all folder and has no name.
    const auto cut = text.find_last_of("\\/");
    if (cut == std::string::npos || cut == 0) {
        folder = text;
        name.clear();
    } else {
        folder = text.substr(0, cut);
        name = text.substr(cut + 1);
    }
    // True only for a name that is not empty and not made only of dots.
    return !name.empty() && name.find_first_not_of('.') != std::string::npos;
}

bool SavePortfolioChartNotes(const std::string& path, const std::string& notes)
{
    auto bytes = platform::readFile(path);
    // A missing file, or one shorter than the notes field's end, gives false and writes nothing.
    if (!bytes || bytes->size() < kCommentsFieldEnd)
        return false;
    std::string text = platform::text::toCp1252(platform::text::trim(notes));
    // Trimmed notes are padded with spaces or cut to exactly 1000 bytes, so the bytes around the
    // field keep their places.
    text.resize(kPortfolioNotesLength, ' ');
    std::copy(text.begin(), text.end(), bytes->begin() + static_cast<std::ptrdiff_t>(kPortfolioNotesOffset));
    // The whole file is written back with only the notes field changed.
    return platform::writeFileAtomic(path, std::span<const uint8_t>(*bytes));
}

} // namespace ChartInformation
