#pragma once
// What the fundamental history window does to the fundamentals and dividend
// databases, worked out without the window: the six-year history grid (26
// rows of texts: row 0 the years, column 0 the item captions) in the yearly
// layout of tblHistoryNew or the older layout of tblHistory, its editing and
// the roll-in of a new year, saving a company and its history, renaming and
// deleting a company in all four tables, and the ratio calculation and the
// conversion of money figures to millions.
//
// Writes that belong together run in one transaction, so a failure leaves
// no company half saved, half renamed or half deleted. Codes are bound
// parameters, never SQL text.

#include <platform/db/database.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace HistoryMaintenance {

inline constexpr int kRows = 26;
inline constexpr int kColumns = 7;
inline constexpr int kEditRows = 17; // rows 1 to 17 are edited and saved
// What a cell shows in place of a figure: "NA" for a year without one, "-"
// for a growth of the first year shown, which has no year before it. The
// editors let them pass as they let a number, and a save stores them as 0.
inline constexpr std::string_view kNoFigureTexts[] = {"NA", "-"};

struct Grid {
    // Not an aggregate: clang 14 crashes on value-initialising an aggregate
    // that holds nested arrays of strings.
    Grid() = default;
    std::array<std::array<std::string, kColumns>, kRows> Cells;
    std::array<int, kColumns> ColumnTwips{1880, 870, 870, 870, 870, 870, 870};
    bool OldLayout = false;
    // The year of the stored row each column was loaded from (0 none), and
    // what rows 1 to 17 showed then: a save keeps a figure as stored while
    // its cell still shows it.
    std::array<int32_t, kColumns> LoadedYear{};
    std::array<std::array<std::string, kColumns>, kEditRows + 1> LoadedText;
    std::string& cell(int row, int column) { return Cells[std::size_t(row)][std::size_t(column)]; }
    const std::string& cell(int row, int column) const { return Cells[std::size_t(row)][std::size_t(column)]; }
};

// The yearly layout: six years from firstYear, "NA" in rows 1 to 17.
Grid SetupHistoryGrid(int32_t firstYear);
// The older layout: six years from startYear, or the six years ending with
// the year of startUpDate when startYear is not above 0; empty cells.
Grid SetupOldHistoryGrid(int32_t startYear, int32_t startUpDate);

// The divisor that shows a yearly row's money figures in millions, by its
// Rounding (Null and 0 count as already in millions).
double MoneyDivisor(const platform::db::Value& rounding);

// The history code of a company: its data-file stem (the code cut before a
// ".", "!" after a reserved device name), which both loading and saving use.
std::string HistoryCode(const std::string& symbol);

struct LoadedHistory {
    Grid grid;
    std::array<int32_t, kColumns> HistoryIDs{}; // 1 to 6: the row behind each column, 0 none
    int16_t LatestYear = 0;
};
// The company's six newest years of tblHistoryNew (from 2000 on), or, in a
// database without that table, its tblHistory row with the derived rows
// computed from the closes at 30 June in priceFile.
LoadedHistory LoadCompanyHistory(platform::db::Database& database, const std::string& symbol, double sharesOnIssue,
                                 const std::string& priceFile, int32_t startUpDate);

// ---- Editing ----------------------------------------------------------------

// The price earnings box after the earnings box is left: price / earnings
// (0 for earnings of 0) in the grid's pattern for the ratio when the price
// is above 0 and the price or the earnings differ from the figures the
// column was picked with (pickedPrice, pickedEarnings); otherwise the box as
// it was, and so too while the price or the earnings box holds a text that
// is neither a number read whole nor blank nor one of kNoFigureTexts.
std::string RefreshPERatio(const std::string& priceBox, const std::string& earningsBox, const std::string& peBox,
                           const std::string& pickedPrice, const std::string& pickedEarnings);
// Opens a new newest year: the six years move one column left (rows 0 to
// 17), column 6 becomes the year after its old heading with "0" in rows 1
// to 17. The reporting period of the new year's calendar year comes back.
std::string RollInYear(Grid& grid, const std::string& longDateFormat);

// ---- Saving, renaming, deleting ------------------------------------------------

struct CompanyRecord {
    std::string Symbol;
    std::string CompanyName;
    std::string URL;
    int32_t Sector = 0;
    int32_t IndustryGroup = 0; // the four-digit code, 0 none, -1 no group
    std::array<bool, 9> Members{}; // 1 to 8
    bool ShortSell = false;
    bool Options = false;
    bool CFD = false;
    std::string Profile;
    std::string Market;
    std::string Country;
    std::string SharesOnIssue, NTA, EPS, EBIT, DebtToEquity, NPAT, ParValue, PaidValue; // texts of the boxes
    std::string YTDPeriod;
    std::string ReportDate; // as shown, read with the default date mask
    std::string DividendCycle; // "Mar, Sep"
    // The figure columns ("EPS", "DebitToEquity" and the like) whose boxes
    // still show the text they were loaded with: an edit keeps their stored
    // values rather than the rounded figures the boxes show.
    std::set<std::string> KeepStored;
};

enum class SaveOutcome { Saved, Invalid, Exists, Failed };
struct SaveResult {
    SaveOutcome Outcome = SaveOutcome::Saved;
    std::string Message; // what to tell the user when not saved
    std::string Title;
};
// The refusal of a figure box whose text is no number ("12abc"), in the
// words the window's boxes are refused with; an empty box reads as 0 and
// passes.
std::optional<SaveResult> CheckFigures(const CompanyRecord& record);
// The MemberIndex text of the ticked boxes ("1,4,8"), empty when none.
std::string MemberIndexText(const std::array<bool, 9>& members);
// Checks the record, then adds (adding) or edits the company's row of its
// code and market, and rewrites its dividend months where it has some.
// The figures worked out from the price, the history and the dividends
// (last price, capitalisation, ratios, growths, dividend total, yield,
// franking rate) are 0 on a new row and stay as stored on an edited one:
// RefreshRatios works them out again once the history is saved too.
SaveResult SaveCompanyRecord(platform::db::Database& fundamentals, platform::db::Database* dividends,
                             const CompanyRecord& record, bool adding);
// Works out the figures of the company's row of its code and market that
// depend on its price, history and dividends, as the summary's ratio update
// does, and its franking rate from its latest dividend. The earnings per
// share and debt to equity stay as the save wrote them from the window's
// boxes, the price earnings ratio is the last close over those earnings,
// and what the company's data cannot give (no price file, no history year,
// no dividend) stays as stored.
platform::db::Status RefreshRatios(platform::db::Database& fundamentals, const std::string& symbol,
                                   const std::string& market);
// Writes the grid's six years into the code's tblHistoryNew rows; the
// years it does not show are left as they are. A year's stored row keeps
// every figure whose cell still shows what was loaded, and the figures the
// grid does not hold; a year without a row gets one. The typed share count
// goes to the newest year only.
platform::db::Status SaveHistory(platform::db::Database& fundamentals, const std::string& historyCode,
                                 const Grid& grid, double numShare);
// The company's first row of tblFundamental, every dividend, dividend-month
// and history row of the old code, moved to the new code.
platform::db::Status RenameCompany(platform::db::Database& fundamentals, platform::db::Database& dividends,
                                   const std::string& oldCode, const std::string& newCode);
// The company's row (by ID) and every dividend, dividend-month and history
// row of its code, removed.
platform::db::Status DeleteCompany(platform::db::Database& fundamentals, platform::db::Database& dividends,
                                   int64_t id, const std::string& code);

// ---- Calculations ----------------------------------------------------------------

// Recomputes the rows behind the grid columns (30 June price from the price
// file, PVB, PE, DtE, liquidity, NTA), then the price and earnings growth
// and the PEG of every year of the company.
platform::db::Status CalculateCompany(platform::db::Database& fundamentals,
                                      const std::array<int32_t, kColumns>& historyIds, const std::string& dataFolder,
                                      const std::function<void()>& letEventsRun = {});
// Every history row's money figures into millions by its Rounding; rows
// already in millions stay as they are.
platform::db::Status MakeFieldsMillions(platform::db::Database& fundamentals);

} // namespace HistoryMaintenance

namespace HistoryMaintenance {

// ---- Imports and text expansions ---------------------------------------------

// The folder of the prepared fundamentals files (main INI key "Fundamental
// Data Folder", a stored path; the install folder's "FundamentalData" by
// default). The
// imports read and write only their own fixed file names inside it.
std::string FundamentalDataFolder();

// A provider's line with the commas inside double-quoted texts taken out
// and the quotes dropped ("1,234" becomes 1234).
std::string StripComas(const std::string& line);

struct QuarterlyResult {
    bool Ok = false;
    int32_t Updated = 0;   // lines whose code and year found a history row
    int32_t Unusable = 0;  // lines without the 23 fields of a company line
    int16_t LatestYear = 0; // year of the last row edited
    std::string Error;
};
// Fills the history rows of companies that have them from a quarterly
// fundamentals file; lines of codes without history go to logPath, lines
// it cannot use to badLine (the line as cut).
QuarterlyResult ImportQuarterly(platform::db::Database& fundamentals, const std::string& path,
                                const std::string& logPath,
                                const std::function<void(const std::string& workingText)>& badLine);

// Turns saved balance-sheet (4 data lines a block) or share-information (6)
// texts into one row a line with a column a year from 2005 to 2010. False
// when the input cannot be read or the output written; why the input's
// text is refused in refusal (FundamentalImports::TextFileLines).
bool ExpandYearBlocks(const std::string& input, const std::string& output, int dataLines, bool shareInformation,
                      std::string* refusal = nullptr);

struct NamesResult {
    bool Ok = false;
    int32_t Updated = 0;
    int32_t Missing = 0;
    std::string Error;
};
// Sets name, web address and industry group of every company the naming
// file lists; the lines of unknown codes go to missingPath (replaced).
NamesResult ImportSymbolNames(platform::db::Database& fundamentals, const std::string& namesPath,
                              const std::string& missingPath);
// Copies the profiles that mention rare earths into CompanyProfile; the
// number of companies updated, none when the file cannot be read (why its
// text is refused in refusal, as FundamentalImports::TextFileLines says).
std::optional<int32_t> ImportCompanyProfiles(platform::db::Database& fundamentals, const std::string& path,
                                             std::string* refusal = nullptr);

} // namespace HistoryMaintenance
