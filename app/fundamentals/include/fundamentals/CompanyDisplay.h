#pragma once
// What the company information window shows for one company, worked out
// without the window: the texts of the company record, its last price and
// dividends (CompanyFields), the yearly and the older five-year history grid
// (HistoryGrid), and the figures the window recomputes when the user edits
// a box. Every computed label ends in one blank after its number; figures
// derived from a shown number are computed from the text as shown.

#include <fundamentals/DividendInfo.h>
#include <fundamentals/FundamentalTables.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace CompanyDisplay {

// The number at the start of a shown text; 0 for "-", "T.B.A" or "".
double ReadBack(const std::string& text);
// A number in a display pattern followed by one blank ("5.00 ").
std::string Labelled(double value, const char* pattern);

// The pattern of a price earnings ratio wherever one shows, so that a
// company's ratio reads the same in every window: a third decimal only for
// a ratio of magnitude below 1.5 (1.234, 23.68).
const char* PERatioPattern(double ratio);

// The names of the index-membership codes of a MemberIndex text ("1,8"
// gives "S&P/ASX Top 20" and "All Ordinaries"); "0" and "" give "No
// Index", any code that is not 0 to 8 "Not Known".
std::vector<std::string> MemberIndexNames(const std::string& memberIndex);

// The code of a company as the windows use it: the Symbol before any NUL,
// else trimmed.
std::string CompanyCode(const FundamentalTables::CompanyRow& row);

// Everything the window's code list entry of a company reads: the trimmed
// code, " (", the first 25 characters of the name and ")", or the code
// alone when the company has no name.
std::string CodeListEntry(const FundamentalTables::CompanyRow& row);

// The end-of-day file of a code in the data folder: the code (with "!"
// after a reserved device name when guardDeviceName) and ".EOD"; empty for
// a code that could name a file outside the folder.
std::string PriceFilePath(const std::string& dataFolder, const std::string& code, bool guardDeviceName);

// The texts of the window's controls for one company, by control name.
// Empty optionals are controls that the display leaves as they were.
struct CompanyFields {
    std::string Code; // the trimmed Symbol
    std::string txtCompanyName;
    std::string txtWebURL;
    int cmbGICSSector = 0; // positions; -1 leaves the list without a selection
    int cmbGICSIndustry = 0;
    std::vector<std::string> cmbMemberIndex;
    std::string labLastPrice;
    std::string labFirstDataRecord;
    int cmbSellShort = 1;
    int cmbOptionsAvailable = 1;
    int cmbCFDAvailable = 1;
    std::string txtMainActivity;
    std::string txtExchange;
    std::string txtCountry;
    std::string txtSOI;
    std::string labMarketCap;
    std::string txtEPS;
    std::string txtPaidValue;
    std::string labPERatio;

    bool btnMoreDetail = false;
    std::string labYield, labFinYield, labLastYearDiv, labYTDFinDiv, txtTotalDiv, labAvgPADiv, labLastFinDiv,
        labAvgFinDiv;
    std::array<std::string, 4> labDivYear;
    std::string txtDIV;
    std::string labExDivDate, labDivPayDate;
    std::optional<std::string> txtFrankedPercentage;
    std::optional<int> cmbDivType;
    std::optional<std::string> labExDivDateTag, labDivPayDateTag;
    std::string labCurrentYield;
    std::string txtNextDiv;
    std::string labExpectedYield;
    std::string labReportDate;
    std::string labDivCycle;
};

// What the display reads besides the company row.
struct CompanyFacts {
    DividendInfo::DividendHistory Dividends;
    int16_t DividendCount = 0;
    std::string CycleText;
    int16_t PaymentsPerYear = 0;
    float LastClose = 0;    // 0 without a price file
    int32_t FirstDate = 0;  // of the price file
    std::string LongDateFormat = "DD-MMM-YYYY";
    // Positions of a code in the sector and industry-group lists (the
    // common services' look-ups); 0 when absent.
    std::function<int(int32_t sector)> SectorPosition;
    std::function<int(int32_t group)> IndustryGroupPosition;
};

CompanyFields DescribeCompany(const FundamentalTables::CompanyRow& row, const CompanyFacts& facts);

// The recalculations of a box the user leaves, from the texts shown: the
// yield of a dividend at the price ("0.00 " unless both are above 0), the
// price earnings ratio ("0.00 " unless the earnings are above 0) and the
// market capitalisation in millions. The box's text is read whole, blank
// and "T.B.A" as 0; one that is no number ("150,000,000", "0,12", "2e-1")
// works out nothing, and the figure shows kNotWorkedOut.
inline constexpr const char* kNotWorkedOut = "- ";
std::string YieldText(const std::string& dividend, const std::string& price);
std::string PERatioText(const std::string& earnings, const std::string& price);
std::string MarketCapText(const std::string& shares, const std::string& price);

// The address a double click on the web-address box opens: the trimmed
// text, with "http://" put in front unless it starts (in any case) with
// "http://" or "https://", in which case the whole address is in lower case.
// Empty for an empty box.
std::string WebAddress(const std::string& text);

// The history grid of the window: 20 rows of 7 texts, row 0 the years,
// column 0 the item titles, and the column widths in twips.
inline constexpr int kGridRows = 20;
inline constexpr int kGridColumns = 7;
struct HistoryGrid {
    // Not an aggregate: clang 14 crashes on value-initialising an aggregate
    // that holds nested arrays of strings.
    HistoryGrid() = default;
    std::array<std::array<std::string, kGridColumns>, kGridRows> Cells;
    std::array<int, kGridColumns> ColumnTwips{1880, 870, 870, 870, 870, 870, 870};
    std::string& cell(int row, int column) { return Cells[std::size_t(row)][std::size_t(column)]; }
    const std::string& cell(int row, int column) const { return Cells[std::size_t(row)][std::size_t(column)]; }
};

// The yearly layout: six years from firstYear, 17 items, "0.00" in every
// value cell.
HistoryGrid SetUpYearlyGrid(int32_t firstYear);
// The yearly history of a company (ascending years) and the label of its
// price growth since the latest June 30 price shown.
struct YearlyHistory {
    HistoryGrid Grid;
    std::string labPriceGrowth;
};
YearlyHistory FillYearlyGrid(const std::vector<FundamentalTables::HistoryYear>& years, float lastClose);

// The five-year layout of the older history: six years from the year
// after yearBefore (from the year of today less 4 when startYear is not
// above 0), 19 items, empty value cells.
HistoryGrid SetUpFiveYearGrid(int32_t startYear, int32_t today);
// What the older history stage needs besides the row.
struct FiveYearFacts {
    int32_t Today = 0; // the day the program started
    const DividendInfo::DividendYearTable* CalendarTotals = nullptr;
    std::string SharesOnIssueText; // as txtSOI shows it
    // The close of the code's price file on a date, keeping the file open
    // for the next read while keepOpen.
    std::function<float(int32_t date, bool keepOpen)> CloseOnDate;
};
HistoryGrid FillFiveYearGrid(const std::optional<FundamentalTables::OlderHistoryRow>& row, const FiveYearFacts& facts);

// The series an item row of the grid charts: June 30 of each column's year
// and the row's texts read back.
struct ItemSeries {
    std::array<double, 6> Dates{};
    std::array<double, 6> Values{};
};
ItemSeries HistoryItemSeries(const HistoryGrid& grid, int row);

} // namespace CompanyDisplay
