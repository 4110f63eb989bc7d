#pragma once
// What the information panel's Chart, Notes and Profile pages show and
// store, without the panel: the chart statistics of the bars on screen, the
// list of displayed indicators, the fundamental summary of the instrument
// and the stores of the chart notes.

#include <common/DataRecords.h>

#include <indicators/IndicatorTypes.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ChartInformation {

// One caption and value of the statistics grid, each cut to 30 characters.
struct StatisticsRow {
    std::string Caption;
    std::string Value;
};
inline constexpr int kStatisticsRows = 18;

// The overlay chart the program has stored, as the statistics name it.
struct OverlayName {
    bool Stored = false;
    std::string Symbol;
    std::string Name;
};

// Closes that rise after a down run, and closes above the one before, over
// the visible bars; the first bar counts as up when it closes at or above
// its open.
struct ContinuationCounts {
    int UpCloses = 0;
    int UpRuns = 0;
};
ContinuationCounts CountContinuation(std::span<const PriceBar> bars, int first, int last);

// The eighteen rows of the statistics grid for the bars header.FirstVisibleBar
// to header.LastVisibleBar (bars[k] is bar k), with the price extremes and
// averages the vertical scaling left in the header.
std::vector<StatisticsRow> ChartStatistics(const ChartHeader& header, std::span<const PriceBar> bars,
                                           const OverlayName& overlay);

// One row of the displayed-indicator grid.
struct IndicatorRow {
    int16_t IndicatorId = 0;
    std::string Description;
    int32_t MarkerColour = 1; // the slot's colour; black shows as 1
};
// The indicators on a chart: one row per indicator on its first slot (each
// slot of indicator 76 has a row of its own). Empty when indColumn is 0.
std::vector<IndicatorRow> DisplayedIndicators(std::span<const indicators::IndicatorSlot> plotSlots,
                                              int16_t indColumn);

// The fundamental summary of an instrument at the reference price.
struct FundamentalSummary {
    bool Found = false;
    std::array<std::string, 6> Values; // shares, capitalisation, EPS, dividend, PE, yield
    std::string Profile;
};
inline constexpr std::array<const char*, 6> kFundamentalCaptions = {
    "Shares on Issue", "Market Capitalization", "Earnings Per Share", "Dividends Per Share", "PE Ratio", "Yield"};
// The figures of one record of tblFundamental; null fields are empty values.
struct FundamentalFigures {
    std::optional<double> SharesOnIssue;
    std::optional<double> EPS;
    std::optional<double> DivTotal;
    std::optional<std::string> CompanyProfile;
};
FundamentalSummary SummariseFundamentals(const FundamentalFigures& figures, float price);

// Reads the record of code and market from the fundamentals database over a
// connection of its own, so the connection the other windows share is
// neither replaced nor closed. A summary with Found false when no record
// matches; nullopt, with the reason, when the database cannot be read.
std::optional<FundamentalSummary> ReadFundamentalSummary(const std::string& code, const std::string& market,
                                                         float price, std::string& failure);

// The market report file proposed for a code on a day: the install
// folder's Recommendations folder, a folder named YYYYMMDD, code + ".REC";
// that folder alone (ending in a separator) when code + ".REC" is no plain
// file name of it.
std::string MarketReportFileName(const std::string& installFolder, int32_t today, const std::string& code);
// Splits a typed market report path into its folder and file name at the
// last separator of either kind; the name can name no other folder. False
// when the name is empty or only dots.
bool SplitMarketReportPath(const std::string& answer, std::string& folder, std::string& name);

// Writes the notes as exactly 1000 characters (blank-filled, cut after
// 1000) at byte 5 of a portfolio chart file, keeping every other byte; the
// file is replaced whole. False when the file is missing, shorter than its
// comments field or cannot be written.
bool SavePortfolioChartNotes(const std::string& path, const std::string& notes);

} // namespace ChartInformation
