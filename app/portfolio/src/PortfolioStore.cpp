/*
 * Holds the portfolio's in-memory state and reads the holdings summary from the portfolio database
 * into it, valuing each holding on the way. ReadHoldings fills a vector whose slot 0 is a blank
 * holding, with real holdings from 1. LoadHoldingsFromSummary then overlays the totals and option
 * covers kept by TakeTotalsOfRows, swaps the vector into the shared state and keeps the old one
 * for reuse. TakeTotalsOfRows must run before the load for its overlays to apply. The rest creates
 * portfolio files from a template, names them, and reads and saves each portfolio's note pad.
 */
#include <portfolio/PortfolioStore.h>

#include <portfolio/PortfolioTransactions.h>

#include "TextViews.h"

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace PortfolioStore {

using platform::db::Value;
using platform::text::trim;

// One state for the whole program, created on first use.
PortfolioState& portfolioState()
{
    static PortfolioState state;
    return state;
}

// Returns a reference into the program state, so writing through it changes the current portfolio
// file for every caller.
std::string& CurrentPortfolioPath()
{
    return programState().CurrentPortfolioFile;
}

// ---- Valuation -----------------------------------------------------------------

Currency Times(Currency amount, double factor)
{
    // Units are mostly whole: a whole factor's product is exact in 64 bits,
    // as the wide rounding below would give it.
    constexpr double kWholeLimit = 9007199254740992.0; // 2^53
    int64_t product = 0;
    // The fast path needs a whole factor within 2^53 and a product with no 64-bit overflow. For
    // example, a raw amount of 1234 times 100.0 gives exactly 123400. Anything else falls through
    // to long double.
    if (factor == std::trunc(factor) && std::abs(factor) <= kWholeLimit &&
        !__builtin_mul_overflow(amount.raw(), static_cast<int64_t>(factor), &product))
        return Currency::fromRaw(product);
    const long double exact = static_cast<long double>(amount.raw()) * static_cast<long double>(factor);
    // Stored units are finite, but units per contract times units can pass
    // the largest double: a price of 0 times that is 0.
    if (std::isnan(exact))
        return Currency();
    long double whole = std::nearbyint(exact); // the default rounding: halves to even
    // Out-of-range results, infinities included, are clamped to the int64 limits, because casting
    // a value outside them is undefined.
    if (whole > static_cast<long double>(std::numeric_limits<int64_t>::max()))
        whole = static_cast<long double>(std::numeric_limits<int64_t>::max());
    if (whole < static_cast<long double>(std::numeric_limits<int64_t>::min()))
        whole = static_cast<long double>(std::numeric_limits<int64_t>::min());
    return Currency::fromRaw(static_cast<int64_t>(whole));
}

// Rounds half to even to a whole multiplier. A value that rounds to 0, such as 0.4 or 0.5, counts
// as 1, so a holding without a contract size is valued per unit.
int32_t ValueMultiplier(double sharesPerContract)
{
    const int64_t whole = platform::roundHalfEven(sharesPerContract);
    return whole == 0 ? 1 : static_cast<int32_t>(whole);
}

// A long holding gains as its value rises and a short one as it falls. The fraction divides by
// cost for a long and by current value for a short. A zero divisor becomes 1.0, so the fraction is
// then the profit itself: for example, a long with cost 0 and value 50 gets 50.
void ComputeProfit(HoldingSummary& holding)
{
    const bool isShort = holding.isShort();
    holding.Profit = isShort ? holding.TotalCost - holding.CurrentValue : holding.CurrentValue - holding.TotalCost;
    const Currency divisor = isShort ? holding.CurrentValue : holding.TotalCost;
    const double base = divisor.raw() == 0 ? 1.0 : divisor.toDouble();
    holding.ProfitFraction = holding.Profit.toDouble() / base;
}

// Copies only the three reservation fields; value and profit are left untouched.
void TakeCover(const WrittenOptions::Reservation& cover, HoldingSummary& holding)
{
    holding.ReservedUnits = cover.ReservedUnits;
    holding.ReservedType = cover.ReservedType;
    holding.ReservedUntil = cover.ReservedUntil;
}

// The value is price times multiplier times units, rounded by Times, and the profit is then
// derived from it. Any change to price, units or cost therefore needs this call again, as the load
// does after overlaying totals.
void ValueHolding(HoldingSummary& holding)
{
    holding.CurrentValue =
        Times(holding.CurrentPrice, static_cast<double>(ValueMultiplier(holding.SharesPerContract)) * holding.NumOfUnits);
    ComputeProfit(holding);
}

// ---- Reading the summary -------------------------------------------------------

namespace {

// The error numbers the load's message names: a column without a value, a
// number beyond its range, more rows than the array holds.
constexpr int kNullValue = 94;
constexpr int kOverflow = 6;
constexpr int kTooManyRows = 9;

// For example, readError(6, "x") gives "6: x".
std::string readError(int number, const std::string& what)
{
    return std::to_string(number) + ": " + what;
}

// The columns read, found by name once per read rather than once per field.
enum Column {
    // Each enumerator indexes kColumnNames, so the two must stay in the same order, and
    // kColumnCount sizes both.
    kCode, kMarket, kPosition, kName, kType, kSubType, kUnits, kCost, kPrice, kPerContract, kExpiry, kUpdated,
    kAcquired, kReserved, kReservedUntil, kReservedType, kId, kColumnCount
};
constexpr const char* kColumnNames[kColumnCount] = {
    "ASXCode", "Market", "TradePosition", "CompanyName", "SecurityType", "SecuritySubType",
    "NumOfUnits", "TotalCost", "CurrentPrice", "SharesPerContract", "ExpiryDate", "LastUpDate",
    "LastAcquiredDate", "ReservedUnits", "ReservedUntil", "ReservedType", "Id"};

// Reads one row's fields through the column positions found once. The first fault found is kept in
// error and later faults are ignored. Reading carries on regardless, so the caller checks error
// once per row.
struct RowReader {
    const platform::db::Cursor& row;
    const std::array<int, kColumnCount>& index;
    std::string error;

    bool present(Column column)
    {
        // A null is recorded, but the caller's read still goes ahead and returns whatever the
        // cursor gives for it.
        if (row.isNull(index[column])) {
            if (error.empty())
                error = readError(kNullValue, std::string("tblSummary.") + kColumnNames[column] + " holds no value.");
            return false;
        }
        return true;
    }
    // Written over the holding's text, whose storage a read reuses.
    void text(std::string& into, Column column, std::size_t width)
    {
        present(column);
        // The text is trimmed first, then cut to width characters. For example, "  ABC " with a
        // width of 2 gives "AB".
        const std::string_view kept = platform::text::leftCharsView(trimmedView(row.text(index[column])), width);
        // Clearing and then appending keeps into's existing capacity, which is what lets the
        // reused storage save allocations.
        into.clear();
        into.append(kept.data(), kept.size());
    }
    double real(Column column)
    {
        present(column);
        return row.real(index[column]);
    }
    Currency money(Column column)
    {
        present(column);
        return row.currency(index[column]);
    }
    int32_t whole(Column column)
    {
        present(column);
        const int64_t v = row.integer(index[column]);
        // A value outside int32 is flagged but still narrowed in the return; because error is set,
        // the caller drops the row.
        if ((v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) && error.empty())
            error = readError(kOverflow, std::string("tblSummary.") + kColumnNames[column] + " is out of range.");
        return static_cast<int32_t>(v);
    }
};

} // namespace

// The memory in storage is reused: it is cleared and given one blank holding at slot 0, so real
// holdings start at 1 and RowIndex equals their slot. On any error the result still holds the rows
// read before it, and error says why.
ReadResult ReadHoldings(platform::db::Database& database, std::string_view select, int32_t today,
                        std::vector<HoldingSummary> storage)
{
    ReadResult result;
    result.holdings = std::move(storage);
    result.holdings.clear();
    result.holdings.resize(1);
    // A closed database and an empty select both report the same error.
    if (!database.isOpen() || select.empty()) {
        result.error = "The summary is not open.";
        return result;
    }
    auto opened = database.openCursor(select);
    if (!opened) {
        result.error = opened.status().error();
        return result;
    }
    platform::db::Cursor& cursor = *opened;
    // Reserves room for the most holdings allowed plus slot 0, so emplace_back never reallocates
    // and h stays valid while it is filled.
    result.holdings.reserve(kMaxHoldings + 1);
    std::array<int, kColumnCount> index{};
    // A missing column fails the whole read before any row, reported with the null-value number.
    for (int c = 0; c < kColumnCount; ++c) {
        const auto found = cursor.column(kColumnNames[c]);
        if (!found) {
            result.error = readError(kNullValue, std::string("tblSummary has no column ") + kColumnNames[c] + ".");
            return result;
        }
        index[static_cast<std::size_t>(c)] = *found;
    }
    for (int i = 1; cursor.next(); ++i) {
        // One row beyond kMaxHoldings stops the read, keeping the holdings read so far.
        if (i > kMaxHoldings) {
            result.error = readError(kTooManyRows, "The portfolio holds more than 512 holdings.");
            return result;
        }
        RowReader read{cursor, index, {}};
        // Read in place: a holding is six texts and a dozen numbers.
        HoldingSummary& h = result.holdings.emplace_back();
        read.text(h.ASXCode, kCode, 20);
        read.text(h.Market, kMarket, 20);
        read.text(h.TradePosition, kPosition, 10);
        read.text(h.CompanyName, kName, 30);
        read.text(h.SecurityType, kType, 10);
        read.text(h.SecuritySubType, kSubType, 10);
        h.NumOfUnits = read.real(kUnits);
        h.TotalCost = read.money(kCost);
        h.CurrentPrice = read.money(kPrice);
        h.SharesPerContract = read.real(kPerContract);
        // The contract size must round to a value within the signed 16-bit range.
        if (std::abs(static_cast<double>(platform::roundHalfEven(h.SharesPerContract))) > 32767 && read.error.empty())
            read.error = readError(kOverflow, "tblSummary.SharesPerContract is out of range.");
        h.ExpiryDate = read.whole(kExpiry);
        h.LastUpDate = read.whole(kUpdated);
        // A null acquired date is not an error; today's serial is used instead.
        h.LastAcquiredDate =
            cursor.isNull(index[kAcquired]) ? today : static_cast<int32_t>(cursor.integer(index[kAcquired]));
        h.ReservedUnits = read.whole(kReserved);
        h.ReservedUntil = read.whole(kReservedUntil);
        h.ReservedType = static_cast<uint8_t>(read.whole(kReservedType));
        h.Id = read.whole(kId);
        h.RowIndex = static_cast<int16_t>(i);
        // A faulty row is removed before returning, so every holding left was read in full and
        // valued.
        if (!read.error.empty()) {
            result.holdings.pop_back();
            result.error = read.error;
            return result;
        }
        ValueHolding(h);
    }
    // A cursor that stopped on a failure rather than at the end reports its error, and every row
    // read is kept.
    if (!cursor.status())
        result.error = cursor.status().error();
    return result;
}

// On failure the shared state is untouched and the read vector becomes the spare. On success the
// overlays are applied, the count is set to the holdings less slot 0, and the previous holdings
// become the spare.
bool LoadHoldingsFromSummary(std::string* error)
{
    auto& shared = DataBaseDef::sharedDatabases();
    // The holdings a read replaces hold the next read: a heading click reads
    // the summary again without taking fresh memory for it.
    static std::vector<HoldingSummary> spare;
    ReadResult read =
        ReadHoldings(shared.PortfolioDatabase, shared.SummarySelect, programState().TodaySerial, std::move(spare));
    if (!read.error.empty()) {
        spare = std::move(read.holdings);
        if (error)
            *error = read.error;
        return false;
    }
    auto& state = portfolioState();
    for (const RowTotals& fromRows : state.TotalsFromRows)
        for (HoldingSummary& h : read.holdings)
            if (h.Id == fromRows.Id && h.RowIndex > 0) {
                h.NumOfUnits = fromRows.NumOfUnits;
                h.TotalCost = fromRows.TotalCost;
                h.LastAcquiredDate = fromRows.LastAcquiredDate;
                // Revalued because units and cost have just changed.
                ValueHolding(h);
            }
    for (const auto& [id, cover] : state.CoversFromOptions)
        for (HoldingSummary& h : read.holdings)
            if (h.Id == id && h.RowIndex > 0)
                TakeCover(cover, h);
    state.HoldingCount = static_cast<int16_t>(read.holdings.size() - 1);
    spare = std::move(state.HoldingSummaries);
    state.HoldingSummaries = std::move(read.holdings);
    return true;
}

// Clears both overlays first, so a failure leaves none in place. Totals and covers are kept only
// when StoreEveryHoldingsTotals did not write them, so that the next load can overlay them on the
// summary's values.
bool TakeTotalsOfRows(std::string* error)
{
    auto& kept = portfolioState().TotalsFromRows;
    kept.clear();
    auto& keptCovers = portfolioState().CoversFromOptions;
    keptCovers.clear();
    auto taken = PortfolioTransactions::StoreEveryHoldingsTotals(DataBaseDef::sharedDatabases().PortfolioDatabase);
    if (!taken) {
        if (error)
            *error = taken.error();
        return false;
    }
    if (!taken->written) {
        for (const auto& [id, totals] : taken->changed)
            kept.push_back({id, totals.NumOfUnits, totals.TotalCost, totals.LastAcquiredDate});
        keptCovers = std::move(taken->covers);
    }
    return true;
}

// ---- Portfolio files -----------------------------------------------------------

std::string PortfolioFolder()
{
    const auto& state = programState();
    if (!state.Settings.PortfolioFolder.empty())
        return state.Settings.PortfolioFolder;
    return platform::paths::join(state.ProgramFolder, "Portfolios");
}

std::string TemplatePath()
{
    return platform::paths::resolve(platform::paths::join({programState().ProgramFolder, "Common", kTemplateName}));
}

// Any path containing "BLANK." counts, wherever it appears, including in folder names.
bool IsTemplatePath(const std::string& path)
{
    return platform::text::ifind(path, "BLANK.") != std::string::npos;
}

// A blank name gives empty text; otherwise the trimmed name and a "TWP" extension go to
// MakeDataFileName.
std::string PortfolioFileName(const std::string& typedName)
{
    std::string name = trim(typedName);
    if (name.empty())
        return {};
    std::string extension = "TWP";
    return DataFileRoutines::MakeDataFileName(name, extension);
}

// The checks run in order: the template exists, the answer is not blank, the stem is valid and no
// file of that name exists. Then it creates the folder and copies the template without
// overwriting. A cancelled or blank answer returns the default outcome with no message.
CreateResult CreatePortfolioFile()
{
    CreateResult result;
    const std::string templatePath = TemplatePath();
    if (!platform::fileExists(templatePath)) {
        platform::Beep();
        platform::MsgBox("The portfolio template is missing, so a new portfolio can not be created.",
                         platform::MB_OKOnly | platform::MB_Critical, "Missing Template");
        result.outcome = CreateOutcome::NoTemplate;
        return result;
    }
    const auto answer = platform::InputBox("Enter the portfolio name below, eg 'Super01'.", "Create a Portfolio", "");
    if (!answer || trim(*answer).empty())
        return result;
    // The allowed characters hold no separator, so the name stays in the
    // portfolio folder; a name without a stem ("..", ".x") is refused
    // rather than made a hidden ".TWP".
    const std::string fileName = MiscFunctions::IsValidFileStem(*answer) ? PortfolioFileName(*answer) : std::string();
    if (fileName.empty()) {
        result.outcome = CreateOutcome::BadName;
        return result;
    }
    result.path = platform::paths::join(PortfolioFolder(), fileName);
    if (platform::fileExists(platform::paths::resolve(result.path))) {
        platform::Beep();
        platform::MsgBox("This portfolio '" + result.path + "' already exists, you will need to allocate another name.",
                         platform::MB_OKOnly | platform::MB_Critical, "File Name Error");
        result.outcome = CreateOutcome::Exists;
        return result;
    }
    platform::paths::createFolders(PortfolioFolder());
    if (!platform::copyFile(templatePath, result.path, false)) {
        result.outcome = CreateOutcome::Failed;
        return result;
    }
    platform::makeOwnerOnly(result.path);
    result.outcome = CreateOutcome::Created;
    return result;
}

// ---- Note pad --------------------------------------------------------------------

std::string NotePadPath(const std::string& folder, const std::string& fileName)
{
    const std::string name = platform::text::upper(trim(fileName));
    const std::size_t at = name.find("TWP");
    if (folder.empty() || at == std::string::npos)
        return {};
    // Only a name of the folder with a stem: never a path out of it, a
    // hidden ".TWN" or a name a NUL cuts short.
    const std::string notePad = name.substr(0, at) + "TWN";
    if (!platform::paths::isPlainName(notePad) || notePad.front() == '.')
        return {};
    return platform::paths::join(folder, notePad);
}

// An unreadable file reads as empty. The bytes are decoded as CP-1252 and then trimmed.
std::string ReadNotePad(const std::string& path)
{
    const auto bytes = platform::readTextFile(path);
    return bytes ? trim(platform::text::fromCp1252(*bytes)) : std::string();
}

// A blank note deletes any existing file and returns false. Otherwise the trimmed note is encoded
// as CP-1252 and written in one atomic step, and the result of that write is returned.
bool SaveNotePad(const std::string& path, const std::string& text)
{
    const std::string note = trim(text);
    if (note.empty()) {
        if (platform::fileExists(path))
            platform::removeFile(path);
        return false;
    }
    // A note that begins "ï»¿" reads back whole, after a mark of its own.
    return platform::writeTextFileAtomic(path, platform::text::toCp1252(note));
}

} // namespace PortfolioStore
