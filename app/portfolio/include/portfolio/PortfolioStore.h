#pragma once
// The current portfolio: its holdings as the portfolio windows see them (a
// copy of tblSummary with the value and profit computed), the selected
// holding and the file's path and name. Portfolio files are databases named
// NAME.TWP in the portfolio folder, made from the template Common\Blank.TWP
// and opened through DataBaseDef::OpenPortfolioDatabase, which keeps the
// open database and its summary record set for every portfolio window.
//
// Money is Currency (ten-thousandths) from the database to the screen; units
// and units per contract are plain numbers.

#include <portfolio/WrittenOptions.h>

#include <platform/db/database.h>

#include <cstdint>
#include <string>
#include <vector>

namespace PortfolioStore {

using platform::db::Currency;

// One holding (one instrument in one position) of the current portfolio.
// Texts are trimmed and cut to the widths the database gives them.
struct HoldingSummary {
    std::string ASXCode;         // 20 characters
    std::string Market;          // 20; blank means "ASX" wherever a market is looked up
    std::string TradePosition;   // 10; a first "S" (capital) marks a short position
    std::string SecurityType;    // 10
    std::string SecuritySubType; // 10
    std::string CompanyName;     // 30
    double NumOfUnits = 0;       // contracts for derivatives
    Currency TotalCost;
    Currency CurrentPrice;       // per unit, at the last price update
    Currency CurrentValue;       // units per contract x price x units
    Currency Profit;             // value less cost (long) or cost less value (short)
    // Profit as a fraction of the cost (long) or the value (short), a divisor
    // of 0 taken as 1; what the windows show while profit is a percentage.
    double ProfitFraction = 0;
    int32_t ExpiryDate = 0;
    int32_t LastUpDate = 0;
    int32_t LastAcquiredDate = 0;
    int16_t RowIndex = 0; // the holding's own 1-based index; the grid's row data
    int32_t Id = 0;       // key of the tblSummary row
    double SharesPerContract = 1; // as stored (0 and 0.4 count as 1 for the value)
    int32_t ReservedUnits = 0;    // reserved against written options
    int32_t ReservedUntil = 0;
    uint8_t ReservedType = 0;

    bool isShort() const { return !TradePosition.empty() && TradePosition[0] == 'S'; }
};

// What a holding's stored rows give it where its summary row holds other
// figures and could not be written.
struct RowTotals {
    int32_t Id = 0; // of the tblSummary row
    double NumOfUnits = 0;
    Currency TotalCost;
    int32_t LastAcquiredDate = 0;
};

inline constexpr int kMaxHoldings = 512;
inline constexpr const char* kNoPortfolioLabel = "None Selected";

// The shared state of the current portfolio. The path itself is
// programState().CurrentPortfolioFile (CurrentPortfolioPath()), which
// other parts may set to a file name before the portfolio window loads.
struct PortfolioState {
    // Element 0 is unused: holdings are numbered from 1 to HoldingCount.
    std::vector<HoldingSummary> HoldingSummaries = std::vector<HoldingSummary>(1);
    int16_t HoldingCount = 0;
    int16_t SelectedHoldingIndex = 0;
    // Set by a caller that put a file name into the path and wants the
    // portfolio list to select it.
    bool PortfolioNameGiven = false;
    // The caption of the main window's name label: "None Selected", then the
    // file name of the current portfolio in capitals (SUPER01.TWP).
    std::string NameLabel = kNoPortfolioLabel;
    // The summary grid's rows that hold a holding after its last fill.
    int16_t SummaryRowCount = 0;
    // The date up to which prices were last brought ("Last Portfolio
    // Update"), read when the main window loads.
    int32_t LastPortfolioUpdate = 0;
    // Set while the portfolio window is loaded but parked (returned,
    // minimised, or set aside for the holdings' charts).
    bool PortfolioWindowOpen = false;
    // How the report window about to be shown presents itself (the tax
    // window: 0 tax, 1 income, 2 open positions).
    int16_t ReportKind = 0;
    // The totals the rows give holdings whose summary rows hold others,
    // found as the portfolio opened and not written there (it can only be
    // read): every read of the summary shows these instead.
    std::vector<RowTotals> TotalsFromRows;
    // The same of the covers the holdings' written options give them.
    std::vector<WrittenOptions::HoldingCover> CoversFromOptions;

    HoldingSummary& holding(int index) { return HoldingSummaries.at(static_cast<std::size_t>(index)); }
};
PortfolioState& portfolioState();
std::string& CurrentPortfolioPath();

// ---- Valuation -----------------------------------------------------------------

// amount x factor, rounded to the nearest ten-thousandth (halves to even).
Currency Times(Currency amount, double factor);
// The units per contract the value counts: the stored figure rounded to a
// whole number, 1 when that is 0.
int32_t ValueMultiplier(double sharesPerContract);
// Sets CurrentValue, Profit and ProfitFraction from the price, units, cost
// and position.
void ValueHolding(HoldingSummary& holding);
// Profit recomputed from the value and cost already held.
void ComputeProfit(HoldingSummary& holding);
// The holding's reservation from its cover.
void TakeCover(const WrittenOptions::Reservation& cover, HoldingSummary& holding);

// ---- Reading the summary -------------------------------------------------------

struct ReadResult {
    std::vector<HoldingSummary> holdings; // element 0 unused
    std::string error;                    // empty when read
};
// Reads every row that select (a "Select * From tblSummary ..." text) gives,
// in its order. An empty LastAcquiredDate becomes today; a row with another
// empty column, units per contract beyond the 16-bit range after rounding,
// or more than 512 rows cannot be read.
// The holdings are read into storage (emptied first), so a caller that
// reads again and again can hand back the vector it no longer needs.
ReadResult ReadHoldings(platform::db::Database& database, std::string_view select, int32_t today,
                        std::vector<HoldingSummary> storage = {});

// Reads the open portfolio's summary, in the order its summary record set
// was last opened with, into the state (holdings, count,
// row indices), a holding of TotalsFromRows with those totals and one of
// CoversFromOptions with that cover. False, with the state unchanged, when
// it cannot be read.
bool LoadHoldingsFromSummary(std::string* error = nullptr);

// As the portfolio opens: its summary rows take the totals their holdings'
// rows give and the covers their written options give
// (PortfolioTransactions::StoreEveryHoldingsTotals), as files of earlier
// versions or a crash of one may lack them; those the portfolio could not
// take are kept in TotalsFromRows and CoversFromOptions. False, with the
// reason, when the rows cannot be read.
bool TakeTotalsOfRows(std::string* error = nullptr);

// ---- Portfolio files -----------------------------------------------------------

inline constexpr const char* kTemplateName = "Blank.TWP";

// The portfolio folder: "Path Portfolio", else the install folder's
// "Portfolios".
std::string PortfolioFolder();
// Common\Blank.TWP of the install folder (found whatever its case).
std::string TemplatePath();
// Whether a path names the template ("BLANK." anywhere, any case).
bool IsTemplatePath(const std::string& path);

// The file name of a typed portfolio name: trimmed, cut at its first ".",
// "!" after a reserved device name, then ".TWP". Empty for a blank name.
std::string PortfolioFileName(const std::string& typedName);

enum class CreateOutcome { Created, Cancelled, NoTemplate, BadName, Exists, Failed };
struct CreateResult {
    CreateOutcome outcome = CreateOutcome::Cancelled;
    std::string path; // the new file (or the one that exists)
};
// Asks for a name and copies the template into the portfolio folder,
// showing the system's messages for a missing template, a bad character and
// a file that exists. Nothing is opened here.
CreateResult CreatePortfolioFile();

// The note-pad file of a portfolio beside it in folder: the capitals of its
// file name cut before their first "TWP", then "TWN" (MYFUND.TWP gives
// MYFUND.TWN). Empty when the name holds no "TWP".
std::string NotePadPath(const std::string& folder, const std::string& fileName);
// The note's text, trimmed; empty when the file is missing.
std::string ReadNotePad(const std::string& path);
// Writes the trimmed text as the whole file (atomically), or removes the
// file when the text is blank. True when the file holds the note.
bool SaveNotePad(const std::string& path, const std::string& text);

} // namespace PortfolioStore
