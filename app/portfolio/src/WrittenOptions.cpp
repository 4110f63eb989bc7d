/*
 * Reads, shows, saves and deletes the options written against a holding, and keeps each holding's
 * stored cover reservation in line with them. ReadWrittenOptions loads one holding's options,
 * closes those past expiry and totals them into an OptionsView. Every write path (closing on read,
 * save, delete) runs in an immediate transaction and calls StoreCovers before it commits. That way
 * the summary rows' ReservedUnits, ReservedType and ReservedUntil change in the same commit as the
 * options. DerivedCovers works out each cover from tblSummary joined with tblWriteOpts, and
 * CoverOf, LaggingCovers, StoreCovers and BringCoversUpToDate build on it.
 */
#include <portfolio/WrittenOptions.h>

#include <portfolio/PortfolioTransactions.h>

#include <common/MiscFunctions.h>
#include <common/frmCalendar.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace WrittenOptions {

namespace {

using platform::db::Params;
using platform::db::Recordset;
using platform::db::Result;
using platform::db::Value;
using platform::text::trim;

// Text columns are trimmed on reading; numeric columns are narrowed to the struct's field widths.
WrittenOption readOption(const Recordset& r)
{
    WrittenOption o;
    o.Id = r.field("ID").toInt();
    o.OptionCode = trim(r.field("OptionCode").toText());
    o.ParentCode = trim(r.field("ParentCode").toText());
    o.Market = trim(r.field("Market").toText());
    o.WriteDate = static_cast<int32_t>(r.field("WriteDate").toInt());
    o.OptionType = static_cast<int16_t>(r.field("OptionType").toInt());
    o.ExpiryDate = static_cast<int32_t>(r.field("ExpiryDate").toInt());
    o.Status = static_cast<int16_t>(r.field("Status").toInt());
    o.ExercisePrice = r.field("ExercisePrice").toDouble();
    o.NumOfContracts = r.field("NumOfContracts").toDouble();
    o.SharesPerContract = r.field("SharesPerContract").toDouble();
    o.UnitPrice = r.field("UnitPrice").toDouble();
    o.Brokerage = r.field("Brokerage").toCurrency();
    o.GST = r.field("GST").toCurrency();
    o.Income = r.field("Income").toCurrency();
    o.ReturnOnOutlay = r.field("ReturnOnOutlay").toDouble();
    return o;
}

} // namespace

// today is a date in the same integer form as ExpiryDate.
Result<OptionsView> ReadWrittenOptions(Database& database, const std::string& parentCode, const std::string& market,
                                       int32_t today)
{
    auto records = database.openRecordset("Select * From tblWriteOpts where ParentCode = ? AND Market = ?",
                                          {trim(parentCode), trim(market)});
    if (!records)
        return records.status();
    OptionsView view;
    // The closes of expired options and the cover they leave, stored
    // together; a holding with none expired takes no write lock.
    std::optional<platform::db::Transaction> closing;
    for (records->moveFirst(); !records->eof(); records->moveNext()) {
        WrittenOption o = readOption(*records);
        // An option stays open on its expiry day and closes the day after.
        if (o.Status == kOpen && today > o.ExpiryDate) {
            // The transaction begins only at the first expired row.
            if (!closing) {
                closing.emplace(database, platform::db::Transaction::Kind::Immediate);
                if (!closing->active())
                    return closing->status();
            }
            // Any failure here returns before the commit below is reached.
            if (Status editing = records->edit(); !editing)
                return editing;
            if (Status set = records->setField("Status", kClosed); !set)
                return set;
            if (Status written = records->update(); !written)
                return written;
            o.Status = kClosed;
        }
        // Snapshot of the row as stored, after any close. ChangeRowAsRead later uses it to change
        // or delete exactly this row.
        o.AsRead = PortfolioTransactions::ReadRowValues(*records);
        if (o.Status == kOpen) {
            // Contracts are rounded half to even before counting: 2.5 counts as 2, 3.5 as 4.
            view.OpenContracts += static_cast<int32_t>(platform::roundHalfEven(o.NumOfContracts));
            view.LatestOpenExpiry = std::max(view.LatestOpenExpiry, o.ExpiryDate);
        }
        // Brokerage, GST and income are totalled over every row, closed as well as open.
        view.TotalBrokerage = view.TotalBrokerage + o.Brokerage;
        view.TotalGST = view.TotalGST + o.GST;
        view.TotalIncome = view.TotalIncome + o.Income;
        view.rows.push_back(std::move(o));
    }
    // Covers are stored inside the same transaction, so the closes and the reservations that drop
    // them commit together.
    if (closing) {
        if (auto covered = StoreCovers(database); !covered)
            return covered.status();
        if (Status committed = closing->commit(); !committed)
            return committed;
    }
    return view;
}

std::vector<std::string> GridCells(const WrittenOption& o, const std::string& dateFormat)
{
    using platform::formatNumber;
    std::vector<std::string> cells(kGridColumns);
    cells[0] = CalendarFunctions::FormatDateWithPattern(o.WriteDate, dateFormat);
    const std::string& code = o.OptionCode;
    // An all-digit code is shown zero-padded, e.g. "7" as "007". Any other code, an empty one
    // included, shows as stored.
    const bool numeric = !code.empty() && code.find_first_not_of("0123456789") == std::string::npos;
    cells[1] = numeric ? formatNumber(platform::text::leadingNumber(code), "000") : code;
    // Any type other than kCall shows as Put, and any status other than kOpen as Closed.
    cells[2] = o.OptionType == kCall ? "Call" : "Put";
    cells[3] = CalendarFunctions::FormatDateWithPattern(o.ExpiryDate, dateFormat);
    cells[4] = o.Status == kOpen ? "Open" : "Closed";
    cells[5] = formatNumber(o.ExercisePrice, "0.00##");
    // Counts: whole numbers show as such.
    cells[6] = MiscFunctions::NumberText(o.NumOfContracts);
    cells[7] = MiscFunctions::NumberText(o.SharesPerContract);
    cells[8] = formatNumber(o.UnitPrice, "0.00##");
    cells[9] = formatNumber(o.Brokerage.toDouble(), "0.00");
    cells[10] = formatNumber(o.GST.toDouble(), "0.00");
    cells[11] = formatNumber(o.Income.toDouble(), "0.00");
    cells[12] = formatNumber(o.ReturnOnOutlay, "0.00#");
    return cells;
}

// The whole calculation is done at float precision. Income is either the amount received or
// contracts × shares per contract × unit price, less brokerage and GST: 2 × 1000 × 0.15 − 30 − 3 =
// 267. Return is income as a percentage of the base, which is the exercise value of the contracts
// for a put and totalOutlay otherwise.
IncomeFigures CalculateValues(bool fromReceived, double received, double contracts, double sharesPerContract,
                              double unitPrice, double brokerage, double gst, bool put, double exercisePrice,
                              double totalOutlay)
{
    auto f = [](double v) { return static_cast<float>(v); };
    const float income = fromReceived ? f(received)
                                      : f(contracts) * f(sharesPerContract) * f(unitPrice) - f(brokerage) - f(gst);
    float base = put ? f(contracts) * f(sharesPerContract) * f(exercisePrice) : f(totalOutlay);
    // A zero base becomes 1, so the return is income × 100 rather than a division by zero.
    if (base == 0)
        base = 1;
    IncomeFigures figures;
    figures.Income = static_cast<double>(income);
    figures.Return = static_cast<double>(income / base * 100.0f);
    return figures;
}

// Units × average cost, rounded half to even to whole cents and clamped so that the raw value
// (cents × 100) cannot overflow int64. For example, 150 × 2.345 is 35175 cents, which gives raw
// 3517500.
Currency HoldingOutlay(double unitsHeld, double avgCost)
{
    constexpr int64_t kMostCents = std::numeric_limits<int64_t>::max() / 100;
    const int64_t cents = std::clamp(platform::roundHalfEven(unitsHeld * avgCost * 100.0), -kMostCents, kMostCents);
    return Currency::fromRaw(cents * 100);
}

// A zero contract size gives 0 instead of a division. 2500 units at 1000 per contract is 2.5,
// which rounds half to even to 2.
int32_t CoverableContracts(double unitsHeld, double sharesPerContract)
{
    if (sharesPerContract == 0)
        return 0;
    return static_cast<int32_t>(platform::roundHalfEven(unitsHeld / sharesPerContract));
}

// The whole contracts the holding supports at kUnitsPerContract each, less those already open,
// never below zero. Units worth 3.5 contracts with 1 open give 3 − 1 = 2.
int32_t ProposedContracts(double unitsHeld, int32_t openContracts)
{
    const int64_t proposed = platform::wholePart(std::floor(unitsHeld / kUnitsPerContract), INT32_MIN, INT32_MAX)
                             - int64_t{openContracts};
    return static_cast<int32_t>(std::clamp<int64_t>(proposed, 0, INT32_MAX));
}

namespace {

// Adds (Id 0) or rewrites the option inside the caller's transaction.
Result<int64_t> WriteOption(Database& database, const WrittenOption& o)
{
    // ParentCode is trimmed on the right only, Market on both sides, and OptionCode is written as
    // given. Broker and TransactionNum get fixed values on every save.
    const PortfolioTransactions::NamedValues columns = {
        {"OptionCode", o.OptionCode},
        {"ParentCode", platform::text::trimRight(o.ParentCode)},
        {"Market", trim(o.Market)},
        {"WriteDate", o.WriteDate},
        {"OptionType", o.OptionType},
        {"ExpiryDate", o.ExpiryDate},
        {"Status", o.Status},
        {"ExercisePrice", o.ExercisePrice},
        {"NumOfContracts", o.NumOfContracts},
        {"SharesPerContract", o.SharesPerContract},
        {"UnitPrice", o.UnitPrice},
        {"Brokerage", Value(o.Brokerage)},
        {"GST", Value(o.GST)},
        {"Income", Value(o.Income)},
        {"ReturnOnOutlay", o.ReturnOnOutlay},
        {"Broker", 0},
        {"TransactionNum", " "},
    };
    // An existing row is changed through ChangeRowAsRead against the AsRead snapshot, and its ID
    // is returned unchanged.
    if (o.Id != 0) {
        if (Status changed = PortfolioTransactions::ChangeRowAsRead(database, "tblWriteOpts", o.AsRead, columns);
            !changed)
            return changed;
        return o.Id;
    }
    // The query only provides a recordset to add the new row through.
    auto records = database.openRecordset("Select * From tblWriteOpts where ID = 0");
    if (!records)
        return records.status();
    if (Status started = records->addNew(); !started)
        return started;
    for (const auto& [column, value] : columns)
        if (Status set = records->setField(column, value); !set) {
            // Drops the pending new row before returning the failure.
            records->cancelUpdate();
            return set;
        }
    if (Status written = records->update(); !written)
        return written;
    // Reads back the ID the database gave the new row.
    records->moveToLastModified();
    return records->field("ID").toInt();
}

} // namespace

// Writes the option and refreshes every holding's cover in one immediate transaction, and returns
// the option's ID.
Result<int64_t> SaveWrittenOption(Database& database, const WrittenOption& o)
{
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status();
    auto id = WriteOption(database, o);
    if (!id)
        return id;
    if (auto covered = StoreCovers(database); !covered)
        return covered.status();
    if (Status committed = transaction.commit(); !committed)
        return committed;
    return id;
}

// Deletes the row through its AsRead snapshot, then refreshes covers, all in one transaction.
Status DeleteWrittenOption(Database& database, const WrittenOption& asRead)
{
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status();
    if (Status deleted = PortfolioTransactions::ChangeRowAsRead(database, "tblWriteOpts", asRead.AsRead, std::nullopt);
        !deleted)
        return deleted;
    if (auto covered = StoreCovers(database); !covered)
        return covered.status();
    return transaction.commit();
}

// Reserves kUnitsPerContract units for each open contract, with contracts capped so the units fit
// in int32, ReservedType 1 and the latest open expiry. Zero or fewer contracts give an empty
// Reservation.
Reservation ReservationOf(int64_t openContracts, int32_t latestOpenExpiry)
{
    if (openContracts <= 0)
        return {};
    constexpr int64_t kMostContracts = INT32_MAX / kUnitsPerContract;
    return {static_cast<int32_t>(std::min(openContracts, kMostContracts) * kUnitsPerContract), 1, latestOpenExpiry};
}

// Short positions and CFD security types carry no written options. The CFD test ignores case and
// surrounding blanks.
bool CarriesWrittenOptions(std::string_view position, std::string_view securityType)
{
    // A short position is one whose text starts with a capital S.
    const std::string_view kept = platform::text::trimView(position);
    const bool isShort = !kept.empty() && kept.front() == 'S';
    return !isShort && !platform::text::iequals(platform::text::trimView(securityType), "CFD");
}

namespace {

// One holding's derived cover, plus whether its stored columns already match it.
struct DerivedCover {
    HoldingCover holding;
    bool held = false; // the summary row keeps it already
};

// The cover the stored options give each holding (or the one of
// summaryId), in ID order. The options of a holding are those the window
// selects: ParentCode and Market equal (without regard to case) to the
// holding's trimmed code and market. Counted as the window counts them:
// each open row's contracts rounded to a whole number, halves to even.
Result<std::vector<DerivedCover>> DerivedCovers(Database& database, std::optional<int32_t> summaryId)
{
    // The LEFT JOIN gives a holding with no options a single row whose option columns are null,
    // and otherwise one row per option. Ordering by summary ID keeps each holding's rows together.
    std::string sql = "SELECT s.ID, s.TradePosition, s.SecurityType, s.ReservedUnits, s.ReservedType, "
                      "s.ReservedUntil, w.ID, w.Status, w.NumOfContracts, w.ExpiryDate FROM tblSummary s "
                      "LEFT JOIN tblWriteOpts w ON w.ParentCode = TRIM(s.ASXCode) AND w.Market = TRIM(s.Market)";
    Params params;
    if (summaryId) {
        sql += " WHERE s.ID = ?";
        params.emplace_back(*summaryId);
    }
    sql += " ORDER BY s.ID";
    auto rows = database.openCursor(sql, params);
    if (!rows)
        return rows.status();
    std::vector<DerivedCover> covers;
    bool carries = false;
    int64_t openContracts = 0;
    int32_t latestExpiry = 0;
    std::optional<Reservation> stored; // nullopt: a column holds no value
    // Finishes the current holding. Its cover is the reservation of its open contracts when it
    // carries written options, and empty otherwise. It counts as held only when all three stored
    // columns are set and equal that cover, so a holding with a null column is always rewritten.
    const auto finish = [&] {
        if (covers.empty())
            return;
        DerivedCover& last = covers.back();
        last.holding.cover = carries ? ReservationOf(openContracts, latestExpiry) : Reservation{};
        last.held = stored == last.holding.cover;
    };
    while (rows->next()) {
        const auto id = static_cast<int32_t>(rows->value(0).toInt());
        // A new summary ID starts a holding: the previous one is finished, and the running state
        // is reset from this row's summary columns.
        if (covers.empty() || covers.back().holding.summaryId != id) {
            finish();
            covers.push_back({{id, {}}, false});
            carries = CarriesWrittenOptions(rows->text(1), rows->text(2));
            openContracts = 0;
            latestExpiry = 0;
            stored.reset();
            if (!rows->isNull(3) && !rows->isNull(4) && !rows->isNull(5))
                stored = Reservation{static_cast<int32_t>(rows->value(3).toInt()),
                                     static_cast<uint8_t>(rows->value(4).toInt()),
                                     static_cast<int32_t>(rows->value(5).toInt())};
        }
        // Joined rows without an option, and options that are not open, add nothing.
        if (rows->isNull(6) || rows->value(7).toInt() != kOpen)
            continue;
        openContracts += platform::toInt32(rows->value(8).toDouble());
        latestExpiry = std::max(latestExpiry, static_cast<int32_t>(rows->value(9).toInt()));
    }
    // A cursor failure part-way returns that failure instead of partial covers.
    if (!rows->status())
        return rows->status();
    // Finishes the last holding, which the loop leaves unfinished.
    finish();
    return covers;
}

// Issues one UPDATE per holding and stops at the first failure. Updates already made stay within
// the caller's transaction.
Status WriteCovers(Database& database, const std::vector<HoldingCover>& covers)
{
    for (const HoldingCover& h : covers)
        if (auto written = database.execute(
                "UPDATE tblSummary SET ReservedUnits = ?, ReservedType = ?, ReservedUntil = ? WHERE ID = ?",
                {h.cover.ReservedUnits, static_cast<int>(h.cover.ReservedType), h.cover.ReservedUntil, h.summaryId});
            !written)
            return written.status();
    return Status::success();
}

} // namespace

// Empty when no summary row has this ID; otherwise that holding's derived cover.
Result<std::optional<Reservation>> CoverOf(Database& database, int32_t summaryId)
{
    auto covers = DerivedCovers(database, summaryId);
    if (!covers)
        return covers.status();
    if (covers->empty())
        return std::optional<Reservation>();
    return std::optional<Reservation>(covers->front().holding.cover);
}

// Only holdings whose stored columns differ from their derived cover.
Result<std::vector<HoldingCover>> LaggingCovers(Database& database)
{
    auto covers = DerivedCovers(database, std::nullopt);
    if (!covers)
        return covers.status();
    std::vector<HoldingCover> lagging;
    for (const DerivedCover& c : *covers)
        if (!c.held)
            lagging.push_back(c.holding);
    return lagging;
}

// Each write path calls this inside its immediate transaction, so the derivation and the update
// see the same options. It returns the holdings it rewrote.
Result<std::vector<HoldingCover>> StoreCovers(Database& database)
{
    auto lagging = LaggingCovers(database);
    if (!lagging)
        return lagging;
    if (Status written = WriteCovers(database, *lagging); !written)
        return written;
    return lagging;
}

Result<std::vector<HoldingCover>> BringCoversUpToDate(Database& database)
{
    {
        // A look first, without the write lock.
        platform::db::Transaction reading(database);
        auto looked = LaggingCovers(database);
        // A failure, or nothing lagging, returns at once without taking the write lock.
        if (!looked || looked->empty())
            return looked;
    }
    // Worked out again under the write lock: options another copy of the
    // program stored since the look are counted too.
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status();
    // StoreCovers derives everything again, so the list returned may differ from the first look.
    auto stored = StoreCovers(database);
    if (!stored)
        return stored;
    if (Status committed = transaction.commit(); !committed)
        return committed;
    return stored;
}

// Reports whether any other holding with the same trimmed code and market, compared without regard
// to case, carries written options.
Result<bool> OptionsShared(Database& database, const std::string& code, const std::string& market, int32_t summaryId)
{
    auto others = database.openCursor("SELECT TradePosition, SecurityType FROM tblSummary WHERE ID <> ? AND "
                                      "TRIM(ASXCode) = ? COLLATE NOCASE AND TRIM(Market) = ? COLLATE NOCASE",
                                      {summaryId, trim(code), trim(market)});
    if (!others)
        return others.status();
    while (others->next())
        if (CarriesWrittenOptions(others->text(0), others->text(1)))
            return true;
    // A cursor error after the loop is returned rather than read as false.
    if (!others->status())
        return others->status();
    return false;
}

} // namespace WrittenOptions
