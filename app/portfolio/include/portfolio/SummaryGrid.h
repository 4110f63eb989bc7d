#pragma once
// What the portfolio main window's summary grid shows, decided without the
// window: the rows of the holdings (texts, shading, row data), the totals
// and their texts, the slices of the pie of the largest holdings, the
// headings and column widths, and the ORDER BY text of a heading click.
// The reporter and the summary report read the same rows.

#include <portfolio/PortfolioStore.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace SummaryGrid {

using platform::db::Currency;

inline constexpr int kColumnCount = 11;   // 0 to 10; 10 holds only the note marker
inline constexpr int kNoteColumn = 10;
inline constexpr int kHeadingTwips = 500; // the heading row's height
inline constexpr const char* kAllSecurities = "(All Securities)";

// The display options below the grid.
struct SummaryOptions {
    bool ShowByCode = false;     // "Symbols"
    bool HoldingsOnly = false;   // "Holdings Only"
    bool LatestAcquired = false; // "Acquired Date"
    bool ShowPercent = false;    // "Profit as Percentage"
    bool HoldingCosts = false;   // "Holding Cost"
    std::string TypeFilter;      // empty or "(All Securities)": every type
    std::string DateFormat = "DD-MMM-YYYY";
    std::string PriceFormat = "0.00#";
};

enum class Shade { White, Gain, Loss };
// Light blue for a gain, light red for a loss (packed RGB).
inline constexpr int32_t kGainColour = 224 + 225 * 256 + 252 * 65536;
inline constexpr int32_t kLossColour = 252 + 225 * 256 + 224 * 65536;
inline constexpr int32_t kWhiteColour = 255 + 255 * 256 + 255 * 65536;
int32_t ShadeColour(Shade shade);

// An amount in the grid's price format: what formatNumber gives for its
// value, worked out from the ten-thousandths directly for "0.00#".
std::string MoneyText(Currency amount, const std::string& pattern);

struct SummaryRow {
    std::array<std::string, 10> cells; // columns 0 to 9
    Shade shade = Shade::White;
    int16_t holdingIndex = 0; // the row data: the holding's RowIndex
    std::string code;         // for the note marker
    std::string market;       // trimmed, "ASX" when blank
};

enum class TextColour { Black, Blue, Red };

struct SummaryTotals {
    double Units = 0;
    Currency Outlay; // long costs less short costs
    Currency Value;  // long values less short values
    Currency Profit;
    std::string UnitsText;
    std::string OutlayText;
    std::string ValueText; // "0.00": other windows read it back as a number
    std::string ProfitText;
    TextColour ProfitColour = TextColour::Black;
};

struct PieSlice {
    float Share = 0;  // of the total value
    std::string Name; // at most 20 characters
};

struct SummaryView {
    std::vector<SummaryRow> rows; // grid rows 1 to rows.size()
    SummaryTotals totals;
    std::vector<PieSlice> slices; // largest first; at most 9, the ninth "Remaining"
    std::string pieCaption;
    std::string dateHeading;   // heading of column 0
    std::string acquiredLabel; // caption of the "Acquired Date" box
};

// Builds the grid's content from holdings 1 to count, recomputing each
// shown holding's profit in place.
SummaryView BuildSummary(std::vector<PortfolioStore::HoldingSummary>& holdings, int count,
                         const SummaryOptions& options);
// The same into view, whose rows and texts are reused: the window builds its
// grid again on every heading click and option.
void BuildSummary(std::vector<PortfolioStore::HoldingSummary>& holdings, int count, const SummaryOptions& options,
                  SummaryView& view);

// The grid's row count: the holdings plus 35 up to 35 holdings, else plus 3.
int GridRowCount(int holdingCount);
// The headings of row 0 as AddGridTitles writes them.
std::array<std::string, kColumnCount> Headings(const SummaryOptions& options);
// Column widths in twips for a grid of gridTwips in a window of windowTwips.
std::array<int, kColumnCount> ColumnWidths(int gridTwips, int windowTwips);

// The pie of the shown rows' values (column 8 read back): every positive
// value's share, largest first; above eight the top eight and "Remaining".
std::vector<PieSlice> PieSlices(const std::vector<SummaryRow>& rows, Currency totalValue);

// The security types of the holdings not yet in the filter list (compared
// without regard to case), in holding order, upper-cased as stored.
std::vector<std::string> NewFilterTypes(const std::vector<std::string>& listed,
                                        const std::vector<PortfolioStore::HoldingSummary>& holdings, int count);

// The sort state of the grid: the column of the last ORDER BY and the
// direction of the next one.
struct SortState {
    int16_t SortColumn = 1;
    bool SortAscending = true;
};
// The ORDER BY text of a column (0 to 9) in the state's direction, which it
// then flips; empty, with the state unchanged, for any other column.
std::string SortSummary(int column, SortState& sort, const SummaryOptions& options);

} // namespace SummaryGrid
