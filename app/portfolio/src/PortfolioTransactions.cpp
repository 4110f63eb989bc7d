/*
 * Keeps a portfolio's transaction rows (tblTransactions) and holding summary rows (tblSummary) in
 * step. It reads a holding's rows and sums them into figures, and stores new parcels, edits,
 * whole-holding and single-parcel exits, deletes, capital changes, ticker renames and prices. Each
 * store opens an immediate transaction, first checks through StillAsRead or a whole-row comparison
 * that the rows the window showed are still stored unchanged, writes through RowWriter, then calls
 * StoreHoldingTotals to rebuild the summary row from the rows, and commits last; any failure
 * returns before the commit. Summary totals come from FiguresSoFar, fed either by ReadHoldingRows
 * for one holding or by one scan of every row keyed by KeyOfHolding.
 */
#include <portfolio/PortfolioTransactions.h>

#include <portfolio/PortfolioStore.h>
#include <portfolio/WrittenOptions.h>

#include <common/DataBaseDef.h>
#include <common/MiscFunctions.h>
#include <common/frmCalendar.h>

#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace PortfolioTransactions {

namespace {

using platform::db::Params;
using platform::db::Recordset;
using platform::db::Result;
using platform::db::Value;
using platform::text::trim;
using platform::text::upper;

// Copies the current record into a TransactionRow, trimming every text column and narrowing
// numbers to the row's field types. ReadHoldingRows, ReadTransaction and StillAsRead all build
// rows here, so the row a window read and the row stored now are built the same way before
// StillAsRead compares them.
TransactionRow readRow(const Recordset& r)
{
    TransactionRow row;
    row.Id = r.field("ID").toInt();
    row.ASXCode = trim(r.field("ASXCode").toText());
    row.Market = trim(r.field("Market").toText());
    row.TradePosition = trim(r.field("TradePosition").toText());
    row.SymbolType = trim(r.field("SymbolType").toText());
    row.PSerial = static_cast<int16_t>(r.field("PSerial").toInt());
    row.TSerial = static_cast<int16_t>(r.field("TSerial").toInt());
    row.TradeType = static_cast<int16_t>(r.field("TradeType").toInt());
    row.DateOfPurchase = static_cast<int32_t>(r.field("DateOfPurchase").toInt());
    row.DateOfSale = static_cast<int32_t>(r.field("DateOfSale").toInt());
    row.UnitPrice = r.field("UnitPrice").toCurrency();
    row.NumOfUnits = r.field("NumOfUnits").toDouble();
    row.CostOFUnits = r.field("CostOFUnits").toCurrency();
    row.Brokerage = r.field("Brokerage").toCurrency();
    row.GST = r.field("GST").toCurrency();
    row.StampDuty = r.field("StampDuty").toCurrency();
    row.NetProceeds = r.field("NetProceeds").toCurrency();
    row.Profit = r.field("Profit").toCurrency();
    row.OriginalCost = r.field("OriginalCost").toCurrency();
    row.OriginalGST = r.field("OriginalGST").toCurrency();
    row.TaxRule = static_cast<float>(r.field("TaxRule").toDouble());
    row.Broker = static_cast<int16_t>(r.field("Broker").toInt());
    row.TransactionNum = trim(r.field("TransactionNum").toText());
    row.SRN = trim(r.field("SRN").toText());
    row.HIN = trim(r.field("HIN").toText());
    row.TradeAt = static_cast<int16_t>(r.field("TradeAt").toInt());
    row.OutlayMargin = static_cast<float>(r.field("OutlayMargin").toDouble());
    row.OutlayAmount = r.field("OutlayAmount").toCurrency();
    row.OutlayCosts = r.field("OutlayCosts").toCurrency();
    row.OutlayTotal = r.field("OutlayTotal").toCurrency();
    return row;
}

// Sets each column in turn, stopping at the first failure.
class RowWriter {
public:
    // Holds a reference, so the recordset must outlive the writer; every caller has already put it
    // into add or edit mode through addNew, edit or editById.
    explicit RowWriter(Recordset& records) : m_records(records) {}
    // Once a setField has failed, later calls in the chain do nothing, so a long chain reports the
    // first failing column and finish sees that status.
    RowWriter& set(std::string_view column, Value value)
    {
        if (m_status.ok())
            m_status = m_records.setField(column, std::move(value));
        return *this;
    }
    RowWriter& money(std::string_view column, Currency amount) { return set(column, Value(amount)); }
    // Calls update only when every set succeeded. On any failure, including a failed update,
    // cancelUpdate drops the pending values so the recordset is not left half-edited, and the
    // first failure is returned.
    Status finish()
    {
        if (m_status.ok())
            m_status = m_records.update();
        if (!m_status.ok())
            m_records.cancelUpdate();
        return m_status;
    }
    const Status& status() const { return m_status; }

private:
    Recordset& m_records;
    // Starts as success so that the first set is attempted.
    Status m_status = Status::success();
};

// The columns a row takes from the entry as the dialog handed it back:
// dates, amounts and references.
void setEntryColumns(RowWriter& row, const TransactionEntry& entry)
{
    // Both WriteTransactionRow and StoreEditedTransaction write these columns; each caller sets
    // its other columns itself and calls finish afterwards.
    row.set("DateOfPurchase", entry.DateOfPurchase)
        .set("DateOfSale", entry.DateOfSale)
        .money("UnitPrice", entry.UnitPrice)
        .set("NumOfUnits", entry.NumOfUnits)
        .money("CostOFUnits", entry.CostOFUnits)
        .money("Brokerage", entry.Brokerage)
        .money("GST", entry.GST)
        .money("StampDuty", entry.StampDuty)
        .money("NetProceeds", entry.NetProceeds)
        .set("Broker", entry.Broker)
        .set("TransactionNum", trim(entry.TransactionNum))
        .set("SRN", trim(entry.SRN))
        .set("HIN", trim(entry.HIN))
        .set("OutlayMargin", entry.OutlayMargin)
        .money("OutlayCosts", entry.OutlayCosts)
        .money("OutlayTotal", entry.OutlayTotal);
}

// Selects the given columns of the row with this ID; columns and table go into the statement text
// as given, and only id is bound. Callers that add rows pass -1 or a new ID to get a recordset to
// call addNew on.
Result<Recordset> openById(Database& database, std::string_view columns, std::string_view table, int64_t id)
{
    return database.openRecordset("Select " + std::string(columns) + " From " + std::string(table) + " where ID = ?",
                                  {static_cast<long long>(id)});
}

// Opens row id for editing; a failure when the row is not there.
Result<Recordset> editById(Database& database, std::string_view columns, std::string_view table, int64_t id)
{
    // Three outcomes fail: the select fails, it finds no row (eof), or the row cannot be put into
    // edit mode. On success the recordset stands on the row, ready for a RowWriter.
    auto records = openById(database, columns, table, id);
    if (!records)
        return records;
    if (records->eof())
        return Status::failure("The row " + std::to_string(id) + " of " + std::string(table) + " no longer exists.");
    if (Status editing = records->edit(); !editing)
        return editing;
    return records;
}

// Turns the numeric position code into the text stored in the TradePosition columns.
std::string positionText(int16_t code)
{
    return PortfolioRoutines::PositionText(code);
}

// Any text starting with an upper-case S counts as short; an empty text does not. Callers pass it
// trimmed.
bool isShortText(const std::string& position)
{
    return !position.empty() && position[0] == 'S';
}

// Appended to every refusal about a row that changed under the window.
const char* const kMeanwhile = " meanwhile, in another window or another copy of the program";

// The parcel number padded to three digits for refusal messages, e.g. 7 gives "parcel 007".
std::string parcelName(int16_t pSerial)
{
    return "parcel " + platform::formatNumber(static_cast<double>(pSerial), "000");
}

// The row as stored, when it is still as the window read it. Another window
// or another copy of the program may have sold, cut down or deleted it
// since: a change made from the window's copy would sell units that are
// gone or undo the other's change. Read inside the write transaction, so
// what it finds stays true until the commit.
Result<TransactionRow> StillAsRead(Database& database, const TransactionRow& read)
{
    // Reads the row by the ID the window had. A missing row, a row that became sold and any other
    // difference each get their own refusal; on a match the stored copy is returned, so
    // StoreParcelExit works from it.
    auto records = openById(database, "*", "tblTransactions", read.Id);
    if (!records)
        return records.status();
    if (records->eof())
        return Status::failure("this row of " + parcelName(read.PSerial) + " was deleted" + kMeanwhile);
    TransactionRow stored = readRow(*records);
    // The whole row is compared, so a change to any column, not only to units or sale date,
    // refuses the caller's change.
    if (stored == read)
        return stored;
    // Only a row the window saw unsold and that is now sold is reported as sold; every other
    // difference is reported as changed.
    if (!read.isSold() && stored.isSold())
        return Status::failure(parcelName(read.PSerial) + " was sold" + kMeanwhile);
    return Status::failure(parcelName(read.PSerial) + " was changed" + kMeanwhile);
}

} // namespace

// Every row of one holding, selected by BuildHoldingCriteria from code, position, market and type.
// The order is newest parcel first and, inside a parcel, highest TSerial first, so a parcel's rows
// come together; FiguresSoFar counts parcels by that adjacency, and DeleteParcel compares stored
// rows in this order.
Result<std::vector<TransactionRow>> ReadHoldingRows(Database& database, HoldingKey holding)
{
    const auto criteria = DataBaseDef::BuildHoldingCriteria(holding.code, holding.position, holding.market,
                                                            holding.securityType);
    auto records = database.openRecordset("Select * From tblTransactions where " + criteria.sql +
                                              " Order By PSerial DESC, TSerial DESC",
                                          criteria.params);
    if (!records)
        return records.status();
    std::vector<TransactionRow> rows;
    // A holding with no rows gives an empty vector, not a failure.
    for (records->moveFirst(); !records->eof(); records->moveNext())
        rows.push_back(readRow(*records));
    return rows;
}

// A failed select and a missing row both give nullopt, so a caller cannot tell them apart.
std::optional<TransactionRow> ReadTransaction(Database& database, int64_t id)
{
    auto records = openById(database, "*", "tblTransactions", id);
    if (!records || records->eof())
        return std::nullopt;
    return readRow(*records);
}

namespace {

// The figures of a holding's rows added one by one, in the window's order.
struct FiguresSoFar {
    SecurityFigures figures;
    // PSerial of the last row added; a new value counts a new parcel, which is why a parcel's rows
    // must arrive together.
    int16_t previousParcel = 0;

    // Every row counts in TransactionCount, in the serial maxima and in the brokerage, GST, stamp
    // duty and profit totals, whichever side it is on. Exit rows add to UnitsSold. Other rows add
    // to UnitsPurchased and, while still open (DateOfSale 0), to OpenUnits and OpenParcelCost; the
    // cost comes from NetProceeds, the purchase cost with its fees.
    void add(const TransactionRow& row)
    {
        SecurityFigures& f = figures;
        ++f.TransactionCount;
        f.MaxPSerial = std::max(f.MaxPSerial, row.PSerial);
        f.MaxTSerial = std::max(f.MaxTSerial, row.TSerial);
        // LatestPurchaseDate takes closed purchases too; LastOpenPurchaseDate below takes only
        // open ones.
        if (!row.isExit())
            f.LatestPurchaseDate = std::max(f.LatestPurchaseDate, row.DateOfPurchase);
        if (row.PSerial != previousParcel) {
            ++f.ParcelCount;
            previousParcel = row.PSerial;
        }
        if (row.isExit()) {
            f.UnitsSold += row.NumOfUnits;
        } else {
            f.UnitsPurchased += row.NumOfUnits;
            if (row.DateOfSale == 0) {
                f.OpenUnits += row.NumOfUnits;
                f.OpenParcelCost = f.OpenParcelCost + row.NetProceeds;
                f.LastOpenPurchaseDate = std::max(f.LastOpenPurchaseDate, row.DateOfPurchase);
            }
        }
        f.TotalBrokerage = f.TotalBrokerage + row.Brokerage;
        f.TotalGST = f.TotalGST + row.GST;
        f.TotalStampDuty = f.TotalStampDuty + row.StampDuty;
        f.TotalProfit = f.TotalProfit + row.Profit;
        // HIN and SRN end as those of the last row added; in ReadHoldingRows's order, that is the
        // oldest parcel's first row.
        f.LastHIN = row.HIN;
        f.LastSRN = row.SRN;
    }

    // NumUnitsHolding is units bought less units sold. AvgCost is set only while units are held,
    // from open cost over open units, e.g. 100 open units costing 1,050.00 give 10.50; with no
    // open units the cost is divided by 1 instead of 0. When nothing is held, AvgCost keeps its
    // earlier value.
    const SecurityFigures& finish()
    {
        SecurityFigures& f = figures;
        f.NumUnitsHolding = f.UnitsPurchased - f.UnitsSold;
        if (f.NumUnitsHolding > 0) {
            const double open = f.OpenUnits == 0 ? 1.0 : f.OpenUnits;
            f.AvgCost = f.OpenParcelCost.toDouble() / open;
        }
        return f;
    }
};

} // namespace

// Starts from fresh figures but carries the caller's serial maxima and AvgCost in. The maxima
// cannot drop below what the caller had: a caller at MaxPSerial 12 whose rows reach only 9 keeps
// 12. AvgCost survives when nothing is held. Every other field of f is replaced.
void ComputeFigures(const std::vector<TransactionRow>& rows, SecurityFigures& f)
{
    FiguresSoFar sum;
    sum.figures.MaxPSerial = f.MaxPSerial;
    sum.figures.MaxTSerial = f.MaxTSerial;
    sum.figures.AvgCost = f.AvgCost;
    for (const auto& row : rows)
        sum.add(row);
    f = sum.finish();
}

// Zero unless a positive number of units is held, which also maps NaN to 0. The count is written
// out by NumberText and its leading number read back, so the units returned are those the text
// shows rather than the raw difference of the floating-point sums.
double HeldUnits(const SecurityFigures& f)
{
    if (!(f.NumUnitsHolding > 0))
        return 0;
    return platform::text::leadingNumber(MiscFunctions::NumberText(f.NumUnitsHolding));
}

// The text of each grid column for one row. Exit rows are dated by their sale date, other rows by
// their purchase date.
std::vector<std::string> GridCells(const TransactionRow& row, const std::string& dateFormat,
                                   const std::string& priceFormat)
{
    auto money = [](Currency amount) {
        // A zero amount shows as an empty cell; any other amount shows with two decimals.
        return amount.raw() == 0 ? std::string() : platform::formatNumber(amount.toDouble(), "0.00");
    };
    std::vector<std::string> cells(kGridColumns);
    cells[0] = CalendarFunctions::FormatDateWithPattern(row.isExit() ? row.DateOfSale : row.DateOfPurchase, dateFormat);
    // A sold row's parcel is marked, e.g. sold parcel 7 shows "(S)-007".
    cells[1] = (row.isSold() ? "(S)-" : "") + platform::formatNumber(static_cast<double>(row.PSerial), "000");
    cells[2] = PortfolioRoutines::TradeTypeText(row.TradeType);
    // Whole unit counts show no decimals; others show two to six, e.g. 12.5 gives "12.50".
    cells[3] = platform::formatNumber(row.NumOfUnits, row.NumOfUnits == std::floor(row.NumOfUnits) ? "0" : "0.00####");
    // With no price format given, the price shows with two to six decimals.
    cells[4] = platform::formatNumber(row.UnitPrice.toDouble(), priceFormat.empty() ? "0.00####" : priceFormat);
    cells[5] = money(row.Brokerage);
    cells[6] = money(row.GST);
    cells[7] = money(row.StampDuty);
    cells[8] = money(row.NetProceeds);
    cells[9] = money(row.Profit);
    return cells;
}

// Adds one transaction row from the entry under the given parcel and transaction numbers, and
// returns the ID read back from the added row. It starts no transaction of its own; its callers
// run it inside theirs.
Result<int64_t> WriteTransactionRow(Database& database, const TransactionEntry& entry, int16_t pSerial,
                                    int16_t tSerial)
{
    // A select for ID -1 serves only as the recordset to call addNew on.
    auto records = openById(database, "*", "tblTransactions", -1);
    if (!records)
        return records.status();
    if (Status adding = records->addNew(); !adding)
        return adding;
    float taxRule = 0;
    // A tax rule is chosen only for an exit with a sale date and a positive cost base; every other
    // row stores 0.
    if (entry.TradeType == PortfolioRoutines::kTradeExit && entry.DateOfSale > 0 && entry.OriginalCost.raw() > 0)
        taxRule = PortfolioRoutines::ChooseTaxRule(entry.DateOfPurchase, entry.DateOfSale, entry.OriginalCost,
                                                   entry.Profit);
    RowWriter row(*records);
    row.set("ASXCode", trim(entry.ASXCode))
        .set("Market", trim(entry.Market))
        .set("TradePosition", positionText(entry.TradePosition))
        .set("SymbolType", PortfolioRoutines::SecurityTypeText(entry.SecurityType))
        .set("PSerial", pSerial)
        .set("TSerial", tSerial)
        .set("TradeType", entry.TradeType)
        .money("Profit", entry.Profit)
        .money("OriginalCost", entry.OriginalCost)
        .money("OriginalGST", entry.OriginalGST)
        .set("TaxRule", taxRule)
        .set("TradeAt", entry.TradeAt)
        .money("OutlayAmount", entry.OutlayAmount);
    setEntryColumns(row, entry);
    if (Status written = row.finish(); !written)
        return written;
    // Moves to the row just added so that its ID can be read back.
    records->moveToLastModified();
    return records->field("ID").toInt();
}

// Copies the holding's descriptive columns from the entry into its summary row. A summaryId of 0
// or less means the holding has no summary row, and the call succeeds without writing; a positive
// ID whose row is gone fails through editById.
Status WriteHoldingDetails(Database& database, int32_t summaryId, const TransactionEntry& entry)
{
    if (summaryId <= 0)
        return Status::success();
    auto records = editById(database, "*", "tblSummary", summaryId);
    if (!records)
        return records.status();
    return RowWriter(*records)
        .set("ASXCode", trim(entry.ASXCode))
        .set("Market", trim(entry.Market))
        .set("CompanyName", trim(entry.CompanyName))
        .set("SecurityType", PortfolioRoutines::SecurityTypeText(entry.SecurityType))
        .set("SecuritySubType", PortfolioRoutines::SubTypeText(entry.SecuritySubType))
        .set("TradePosition", positionText(entry.TradePosition))
        .set("ExpiryDate", entry.ExpiryDate)
        .set("SharesPerContract", entry.SharesPerContract)
        .set("MarketTypeInx", entry.SecurityType == PortfolioRoutines::kSecurityTypeCFD ? 1 : 0)
        .finish();
}

namespace {

// The highest number a MAX query finds, 0 when it finds none.
Result<int64_t> HighestNumber(Database& database, const std::string& query, const Params& params)
{
    // An aggregate MAX returns one row even when nothing matched, holding NULL in that case, which
    // is read as 0.
    auto highest = database.openCursor(query, params);
    if (!highest)
        return highest.status();
    if (!highest->next())
        return highest->status();
    return highest->isNull(0) ? int64_t{0} : highest->integer(0);
}

} // namespace

// The next free parcel number of the holding, or proposed when that is higher, and never below 1.
// With parcels up to 4, a proposal of 3 gives 5 and one of 9 gives 9; a holding without rows gives
// the larger of proposed and 1. Past 32767, the int16_t maximum, it fails instead of wrapping.
Result<int16_t> NextParcelNumber(Database& database, HoldingKey holding, int16_t proposed)
{
    const auto criteria = DataBaseDef::BuildHoldingCriteria(holding.code, holding.position, holding.market,
                                                            holding.securityType);
    auto highest =
        HighestNumber(database, "SELECT MAX(PSerial) FROM tblTransactions WHERE " + criteria.sql, criteria.params);
    if (!highest)
        return highest.status();
    const int64_t next = *highest + 1;
    if (next > std::numeric_limits<int16_t>::max())
        return Status::failure("The holding has no parcel number left.");
    return std::max(proposed, static_cast<int16_t>(std::max<int64_t>(next, 1)));
}

// Adds a row to table with an ID it numbers itself, one above the highest. Doing this inside the
// immediate transaction keeps another copy of the program from taking the same number between the
// MAX and the insert. An empty table gives ID 1; a highest ID at the int32_t maximum refuses.
Result<int64_t> AddNumberedRow(Database& database, const std::string& table, const NamedValues& columns)
{
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status();
    auto highest = HighestNumber(database, "SELECT MAX(ID) FROM " + table, {});
    if (!highest)
        return highest.status();
    if (*highest >= std::numeric_limits<int32_t>::max())
        return Status::failure("The table " + table + " has no number left for a new row.");
    const int64_t id = std::max<int64_t>(*highest, 0) + 1;
    // Opening the new ID, which no row holds yet, gives an empty recordset to add to.
    auto records = openById(database, "*", table, id);
    if (!records)
        return records.status();
    if (Status adding = records->addNew(); !adding)
        return adding;
    RowWriter row(*records);
    // ID is set first; the given columns follow in their order, and the first one that fails stops
    // the rest.
    row.set("ID", static_cast<long long>(id));
    for (const auto& [column, value] : columns)
        row.set(column, value);
    if (Status written = row.finish(); !written)
        return written;
    if (Status committed = transaction.commit(); !committed)
        return committed;
    return id;
}

// Stores a purchase as a new parcel: it picks the parcel number, writes the first row as TSerial
// 1, updates the summary's details and totals, and commits them together. The number comes from a
// MAX read inside this transaction, so it stays free until the commit; any failure returns before
// the commit.
Result<int16_t> StoreNewParcel(Database& database, const TransactionEntry& entry, HoldingKey holding,
                               int16_t proposed, int32_t summaryId)
{
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status();
    auto number = NextParcelNumber(database, std::move(holding), proposed);
    if (!number)
        return number.status();
    auto written = WriteTransactionRow(database, entry, *number, 1);
    if (!written)
        return written.status();
    if (Status details = WriteHoldingDetails(database, summaryId, entry); !details)
        return details;
    if (auto totals = StoreHoldingTotals(database, summaryId); !totals)
        return totals.status();
    if (Status committed = transaction.commit(); !committed)
        return committed;
    return number;
}

// Writes the edited row back and carries the edit to the rows tied to it. A changed market goes to
// every row of the holding, a changed purchase cost to its sale's profit and cost base, and a
// changed sale date to the purchase it closes. The summary is then rewritten. Each tied row is
// checked with StillAsRead inside the transaction before it is written.
Status StoreEditedTransaction(Database& database, const EditedRow& edited, const TransactionEntry& entry,
                              HoldingKey holding, int32_t summaryId)
{
    const TransactionRow& before = edited.before;
    const bool saleRow = entry.TradeType == PortfolioRoutines::kTradeExit;
    // TradePosition code 1 is taken as short here, as in the exit functions.
    const bool isShort = entry.TradePosition == 1;
    const std::string keptMarket = upper(trim(before.Market));
    const std::string newMarket = upper(trim(entry.Market));
    // How far the row's net proceeds moved; a sale's profit, or for an edited purchase its sale's
    // profit, shifts by this amount.
    const Currency change = entry.NetProceeds - before.NetProceeds;

    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status();
    if (auto stored = StillAsRead(database, before); !stored)
        return stored.status();
    // Opened for editing only after the check, inside the same transaction.
    auto records = editById(database, "*", "tblTransactions", before.Id);
    if (!records)
        return records.status();
    const bool saleDateChanged = saleRow && before.DateOfSale != entry.DateOfSale;
    // A sale's profit moves with its proceeds: for a long position more proceeds means more
    // profit, for a short one less. E.g. a long sale netting 1,000.00 with a profit of 200.00,
    // edited to 1,100.00, gives 300.00. Purchase rows keep no profit.
    const Currency profit = saleRow ? (isShort ? before.Profit - change : before.Profit + change) : Currency();
    // A sale's tax rule is chosen again from the new dates and profit against the stored cost
    // base; a purchase stores the entry's rule.
    const float taxRule = saleRow ? PortfolioRoutines::ChooseTaxRule(entry.DateOfPurchase, entry.DateOfSale,
                                                                     before.OriginalCost, profit)
                                  : static_cast<float>(entry.TaxRule);
    // A sale keeps the trade-at of the stored row; a purchase takes the entry's.
    const int16_t tradeAt = saleRow ? before.TradeAt : entry.TradeAt;
    Currency outlayAmount = entry.OutlayAmount;
    // A margin purchase owes its margin share of the cost, e.g. a margin of 40 on a cost of
    // 5,000.00 gives 2,000.00.
    if (!saleRow && tradeAt == 1) {
        outlayAmount = Currency::fromDouble(static_cast<double>(entry.OutlayMargin) / 100.0 * entry.CostOFUnits.toDouble());
    } else if (saleRow && tradeAt == 1) {
        // A margin sale stored its profit plus the costs of both sides as
        // its outlay; the edit follows the new profit and sale costs and
        // keeps the parcel's share.
        outlayAmount = before.OutlayAmount - before.Profit - before.OutlayCosts + profit + entry.OutlayCosts;
    }
    RowWriter row(*records);
    row.set("ASXCode", trim(entry.ASXCode))
        .set("Market", newMarket)
        .set("TradePosition", positionText(entry.TradePosition))
        .set("TradeType", entry.TradeType)
        .set("SymbolType", PortfolioRoutines::SecurityTypeText(entry.SecurityType))
        .money("Profit", profit)
        .set("TaxRule", taxRule)
        .set("TradeAt", tradeAt)
        .money("OutlayAmount", outlayAmount);
    setEntryColumns(row, entry);
    if (Status written = row.finish(); !written)
        return written;

    // Markets are compared trimmed and upper-cased. On a change, every row of the holding still
    // under the old market moves to the new one, so the holding's rows stay one holding; the
    // edited row was already written with the new market above.
    if (newMarket != keptMarket) {
        holding.market = before.Market;
        const auto criteria = DataBaseDef::BuildHoldingCriteria(holding.code, holding.position, holding.market,
                                                                holding.securityType);
        // The new market binds first, to the SET placeholder, ahead of the criteria's parameters.
        Params params{newMarket};
        params.insert(params.end(), criteria.params.begin(), criteria.params.end());
        if (auto moved = database.execute("UPDATE tblTransactions SET Market = ? WHERE " + criteria.sql, params); !moved)
            return moved.status();
    }

    // Editing the purchase of a sold parcel moves its sale. The sale's profit shifts against the
    // change, so a long purchase costing 50.00 more leaves the sale 50.00 less profit. The sale's
    // cost base and GST become the purchase's new ones, and its purchase date follows.
    if (!saleRow && before.isSold() && edited.sale) {
        if (auto stored = StillAsRead(database, *edited.sale); !stored)
            return stored.status();
        // Only the columns read or written here are selected.
        auto sale = editById(database, "DateOfPurchase, DateOfSale, TaxRule, Profit, NetProceeds, OriginalCost, OriginalGST",
                             "tblTransactions", edited.sale->Id);
        if (!sale)
            return sale.status();
        const Currency saleProfit = sale->field("Profit").toCurrency();
        const Currency newProfit = isShort ? saleProfit + change : saleProfit - change;
        const int32_t saleDate = static_cast<int32_t>(sale->field("DateOfSale").toInt());
        // The tax rule is chosen again from the sale's stored date and the new purchase date, cost
        // base and profit.
        const float saleRule = PortfolioRoutines::ChooseTaxRule(entry.DateOfPurchase, saleDate, entry.NetProceeds, newProfit);
        Status saleWritten = RowWriter(*sale)
                                 .money("Profit", newProfit)
                                 .money("OriginalCost", entry.NetProceeds)
                                 .money("OriginalGST", entry.GST)
                                 .set("DateOfPurchase", entry.DateOfPurchase)
                                 .set("TaxRule", saleRule)
                                 .finish();
        if (!saleWritten)
            return saleWritten;
    }

    // A sale row whose sale date changed carries the new date to the purchase it closes, so both
    // rows keep one date.
    if (saleDateChanged && edited.purchase) {
        if (auto stored = StillAsRead(database, *edited.purchase); !stored)
            return stored.status();
        auto purchase = editById(database, "DateOfSale", "tblTransactions", edited.purchase->Id);
        if (!purchase)
            return purchase.status();
        if (Status dated = RowWriter(*purchase).set("DateOfSale", entry.DateOfSale).finish(); !dated)
            return dated;
    }

    // The summary gets the market in the same trimmed, upper-cased form as the rows.
    TransactionEntry details = entry;
    details.Market = newMarket;
    if (Status written = WriteHoldingDetails(database, summaryId, details); !written)
        return written;
    if (auto totals = StoreHoldingTotals(database, summaryId); !totals)
        return totals.status();
    return transaction.commit();
}

// ---- Exits ---------------------------------------------------------------------

namespace {

// The sale row's result and margin figures from its proceeds and the cost
// base of the units it closes.
void settleSale(TransactionEntry& sale, bool isShort, Currency costBase, Currency costBaseGst, bool onMargin,
                Currency parcelOutlayCosts, Currency saleOutlayCosts)
{
    // Profit is proceeds less cost base for a long position and the reverse for a short: a cost
    // base of 1,000.00 and net proceeds of 1,200.00 give 200.00 long and -200.00 short. A margin
    // sale stores its profit plus both sides' outlay costs as its outlay; any other sale clears
    // every outlay figure.
    sale.OriginalCost = costBase;
    sale.OriginalGST = costBaseGst;
    sale.Profit = isShort ? costBase - sale.NetProceeds : sale.NetProceeds - costBase;
    if (onMargin) {
        sale.TradeAt = 1;
        sale.OutlayMargin = 0;
        sale.OutlayAmount = sale.Profit + parcelOutlayCosts + saleOutlayCosts;
    } else {
        sale.TradeAt = 0;
        sale.OutlayMargin = 0;
        sale.OutlayAmount = Currency();
        sale.OutlayCosts = Currency();
        sale.OutlayTotal = Currency();
    }
}

// A part of an amount, worked through PortfolioStore::Times and its rounding.
Currency share(Currency amount, float part)
{
    return PortfolioStore::Times(amount, static_cast<double>(part));
}

} // namespace

// Sells every open unit of the holding in one sale, closing each open row and writing an exit row
// beside it with that row's share of the sale's costs. The window's open rows are checked first.
// The rows are then read again inside the transaction and must hold exactly the units sold, so
// units bought meanwhile are refused rather than sold unseen.
Status StoreHoldingExit(Database& database, const TransactionEntry& sale, HoldingKey holding, double contractSize,
                        int32_t summaryId, const std::vector<TransactionRow>& asRead)
{
    const bool isShort = sale.TradePosition == 1;
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status();
    // The units the window offered for sale are those of the open rows it
    // read: each must still be open as read, or the sale would close rows
    // the user never saw.
    for (const TransactionRow& row : asRead)
        if (!row.isExit() && !row.isSold())
            if (auto stored = StillAsRead(database, row); !stored)
                return stored.status();
    // Read again inside the transaction, so the rows split below are those stored now.
    auto read = ReadHoldingRows(database, std::move(holding));
    if (!read)
        return read.status();
    const std::vector<TransactionRow>& rows = *read;
    double openUnits = 0;
    for (const TransactionRow& row : rows)
        if (row.DateOfSale == 0)
            openUnits += row.NumOfUnits;
    // Compared as floats so that noise in the double sums does not refuse a sale: 0.1 + 0.2 and
    // 0.3 differ as doubles but not as floats.
    if (static_cast<float>(openUnits) != static_cast<float>(sale.NumOfUnits))
        return Status::failure("the holding has " + MiscFunctions::NumberText(openUnits) + " units open now, not the " +
                               MiscFunctions::NumberText(sale.NumOfUnits) + " sold here: it was changed" + kMeanwhile);
    // The newest row, first in ReadHoldingRows's order, decides whether the whole exit is on
    // margin.
    const bool onMargin = !rows.empty() && rows.front().TradeAt == 1;
    for (const TransactionRow& row : rows) {
        if (row.DateOfSale != 0)
            continue;
        // The row's share of the sale, e.g. open rows of 300 and 700 units in a sale of 1,000 take
        // 0.3 and 0.7 of its brokerage, GST and stamp duty.
        const float part = static_cast<float>(row.NumOfUnits / sale.NumOfUnits);
        auto open = editById(database, "*", "tblTransactions", row.Id);
        if (!open)
            return open.status();
        // The open row is closed at the sale's date, and its margin amount is cleared.
        if (Status closed = RowWriter(*open).set("DateOfSale", sale.DateOfSale).money("OutlayAmount", Currency()).finish();
            !closed)
            return closed;
        TransactionEntry e = sale;
        e.ASXCode = upper(trim(sale.ASXCode));
        e.TradeType = PortfolioRoutines::kTradeExit;
        e.DateOfPurchase = row.DateOfPurchase;
        e.NumOfUnits = row.NumOfUnits;
        // The row's units at the sale price, times the contract size, e.g. 300 units at 2.50 with
        // a size of 1 give 750.00.
        e.CostOFUnits = PortfolioStore::Times(sale.UnitPrice, contractSize * row.NumOfUnits);
        e.Brokerage = share(sale.Brokerage, part);
        e.GST = share(sale.GST, part);
        e.StampDuty = share(sale.StampDuty, part);
        const Currency fees = e.GST + e.Brokerage + e.StampDuty;
        // A long sale receives the price less its fees, while a short one pays the price plus
        // them: 750.00 with 30.00 of fees nets 720.00 long and 780.00 short.
        e.NetProceeds = isShort ? e.CostOFUnits + fees : e.CostOFUnits - fees;
        // The row's own net proceeds and GST are the cost base of the units it closes.
        settleSale(e, isShort, row.NetProceeds, row.GST, onMargin, row.OutlayCosts, sale.OutlayCosts);
        // The exit row goes one transaction above the row it closes, which is where SaleCloses
        // looks for it.
        if (auto written = WriteTransactionRow(database, e, row.PSerial, static_cast<int16_t>(row.TSerial + 1)); !written)
            return written.status();
    }
    if (Status details = WriteHoldingDetails(database, summaryId, sale); !details)
        return details;
    if (auto totals = StoreHoldingTotals(database, summaryId); !totals)
        return totals.status();
    return transaction.commit();
}

// Sells all or part of one open parcel row. A whole sale closes the row and writes an exit at
// TSerial + 1. A partial one cuts the row down to the units sold and splits its amounts, writes
// the exit, and adds the unsold units back as a new open row at TSerial + 2. The work uses the row
// as stored, after StillAsRead matched it.
Status StoreParcelExit(Database& database, const TransactionEntry& sale, const TransactionRow& read,
                       double contractSize, int32_t summaryId)
{
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status();
    auto stored = StillAsRead(database, read);
    if (!stored)
        return stored.status();
    const TransactionRow& parcel = *stored;
    // A row still as read but already an exit or closed cannot be sold again.
    if (parcel.isExit() || parcel.isSold())
        return Status::failure(parcelName(parcel.PSerial) + " was sold" + kMeanwhile);
    const bool isShort = sale.TradePosition == 1;
    // Equal unit counts give exactly 1, so a whole sale is never taken as partial through division
    // error; 400 of 1,000 units gives 0.4.
    const float part = sale.NumOfUnits == parcel.NumOfUnits ? 1.0f
                                                            : static_cast<float>(sale.NumOfUnits / parcel.NumOfUnits);
    const bool partial = part != 1.0f;
    auto records = editById(database, "*", "tblTransactions", parcel.Id);
    if (!records)
        return records.status();
    RowWriter row(*records);
    // Set on both paths; the partial path adds the cut-down amounts to this same update.
    row.set("DateOfSale", sale.DateOfSale).set("SymbolType", PortfolioRoutines::SecurityTypeText(sale.SecurityType));

    TransactionRow sold = parcel; // the figures the closed row keeps
    TransactionRow rest;          // and the remainders
    if (partial) {
        sold.NumOfUnits = sale.NumOfUnits;
        rest.NumOfUnits = parcel.NumOfUnits - sale.NumOfUnits;
        sold.CostOFUnits = PortfolioStore::Times(parcel.UnitPrice, sale.NumOfUnits * contractSize);
        // The remainder is the amount less the sold share, so the two add back to the original,
        // e.g. brokerage of 30.00 at 0.4 splits into 12.00 and 18.00.
        auto split = [part](Currency kept, Currency& now, Currency& remainder) {
            now = share(kept, part);
            remainder = kept - now;
        };
        split(parcel.Brokerage, sold.Brokerage, rest.Brokerage);
        split(parcel.GST, sold.GST, rest.GST);
        // The remaining GST is not stored below zero.
        if (rest.GST < Currency())
            rest.GST = Currency();
        split(parcel.StampDuty, sold.StampDuty, rest.StampDuty);
        split(parcel.NetProceeds, sold.NetProceeds, rest.NetProceeds);
        split(parcel.OutlayAmount, sold.OutlayAmount, rest.OutlayAmount);
        split(parcel.OutlayCosts, sold.OutlayCosts, rest.OutlayCosts);
        split(parcel.OutlayTotal, sold.OutlayTotal, rest.OutlayTotal);
        row.set("NumOfUnits", sold.NumOfUnits)
            .money("CostOFUnits", sold.CostOFUnits)
            .money("Brokerage", sold.Brokerage)
            .money("GST", sold.GST)
            .money("StampDuty", sold.StampDuty)
            .money("NetProceeds", sold.NetProceeds)
            .money("OutlayAmount", sold.OutlayAmount)
            .money("OutlayCosts", sold.OutlayCosts)
            .money("OutlayTotal", sold.OutlayTotal);
    }
    // A margin parcel's closed row owes no margin amount; this is set after the split, so it also
    // replaces the split value.
    if (parcel.TradeAt == 1)
        row.money("OutlayAmount", Currency());
    if (Status written = row.finish(); !written)
        return written;

    TransactionEntry e = sale;
    e.DateOfPurchase = parcel.DateOfPurchase;
    // The GST of the units sold, taken as what the remainder did not keep, and not below zero.
    const Currency costBaseGst =
        partial ? std::max(Currency(), parcel.GST - rest.GST) : parcel.GST;
    // The cost base is the sold part's net proceeds for a partial sale and the whole row's
    // otherwise.
    settleSale(e, isShort, partial ? sold.NetProceeds : parcel.NetProceeds, costBaseGst, parcel.TradeAt == 1,
               parcel.OutlayCosts, sale.OutlayCosts);
    if (auto written = WriteTransactionRow(database, e, parcel.PSerial, static_cast<int16_t>(parcel.TSerial + 1)); !written)
        return written.status();

    if (partial) {
        // The remainder starts from the exit entry, so code, market, position and broker come from
        // the sale; the parcel's figures are set back below.
        TransactionEntry remainder = e;
        remainder.TradeType = parcel.TradeType;
        remainder.NumOfUnits = rest.NumOfUnits;
        remainder.UnitPrice = parcel.UnitPrice;
        remainder.CostOFUnits = PortfolioStore::Times(parcel.UnitPrice, rest.NumOfUnits * contractSize);
        remainder.Brokerage = rest.Brokerage;
        remainder.GST = rest.GST;
        remainder.StampDuty = rest.StampDuty;
        remainder.NetProceeds = rest.NetProceeds;
        remainder.TransactionNum = trim(parcel.TransactionNum);
        remainder.SRN = parcel.SRN;
        remainder.HIN = parcel.HIN;
        remainder.DateOfPurchase = parcel.DateOfPurchase;
        remainder.OutlayMargin = parcel.OutlayMargin;
        // A new open row: no sale date, profit or cost base.
        remainder.DateOfSale = 0;
        remainder.Profit = Currency();
        remainder.OriginalCost = Currency();
        remainder.OriginalGST = Currency();
        remainder.OutlayAmount = rest.OutlayAmount;
        remainder.OutlayCosts = rest.OutlayCosts;
        remainder.OutlayTotal = rest.OutlayTotal;
        if (auto written = WriteTransactionRow(database, remainder, parcel.PSerial, static_cast<int16_t>(parcel.TSerial + 2));
            !written)
            return written.status();
    }
    if (Status details = WriteHoldingDetails(database, summaryId, sale); !details)
        return details;
    if (auto totals = StoreHoldingTotals(database, summaryId); !totals)
        return totals.status();
    return transaction.commit();
}

// ---- Deletes -------------------------------------------------------------------

namespace {

// Whether a sale row of the holding closes the purchase row: the sale
// stands one transaction above it in its parcel.
Result<bool> SaleCloses(Database& database, const TransactionRow& purchase)
{
    std::string market = purchase.Market;
    const auto criteria = DataBaseDef::BuildHoldingCriteria(purchase.ASXCode, purchase.TradePosition, market,
                                                            purchase.SymbolType);
    Params params = criteria.params;
    params.emplace_back(purchase.PSerial);
    params.emplace_back(static_cast<int>(purchase.TSerial) + 1);
    params.emplace_back(PortfolioRoutines::kTradeExit);
    auto sale = HighestNumber(database,
                              "SELECT MAX(ID) FROM tblTransactions WHERE " + criteria.sql +
                                  " AND PSerial = ? AND TSerial = ? AND TradeType = ?",
                              params);
    if (!sale)
        return sale.status();
    return *sale > 0;
}

} // namespace

// Deletes one row. A purchase is refused when an exit now closes it; deleting an exit whose
// purchase is given reopens that purchase. Both the row and the purchase are checked against the
// window's copies inside the transaction before anything is deleted, and the summary totals are
// rebuilt before the commit.
Status DeleteTransaction(Database& database, const TransactionRow& row, const std::optional<TransactionRow>& purchase,
                         int32_t summaryId)
{
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status();
    if (auto stored = StillAsRead(database, row); !stored)
        return stored.status();
    if (!row.isExit()) {
        // A purchase sold meanwhile goes only with its sale: deleted alone,
        // it would leave the sale selling units never bought.
        auto sold = SaleCloses(database, row);
        if (!sold)
            return sold.status();
        if (*sold)
            return Status::failure(parcelName(row.PSerial) + " was sold" + kMeanwhile);
    }
    // Only an exit whose purchase the caller passed reopens anything; an exit deleted without one
    // leaves the purchase closed.
    const bool reopens = row.isExit() && purchase;
    if (reopens)
        if (auto stored = StillAsRead(database, *purchase); !stored)
            return stored.status();
    // The row is deleted before the purchase is reopened, both inside the transaction.
    if (auto removed = database.execute("DELETE FROM tblTransactions WHERE ID = ?", {static_cast<long long>(row.Id)});
        !removed)
        return removed.status();
    if (reopens) {
        auto reopened = editById(database, "*", "tblTransactions", purchase->Id);
        if (!reopened)
            return reopened.status();
        RowWriter writer(*reopened);
        // Reopened by clearing its sale date.
        writer.set("DateOfSale", 0);
        if (reopened->field("TradeAt").toInt() == 1) {
            // The exit cleared the margin amount; the open parcel owes it again.
            const double margin = reopened->field("OutlayMargin").toDouble();
            // E.g. a margin of 50 on a cost of 4,000.00 restores an outlay of 2,000.00.
            writer.money("OutlayAmount",
                         Currency::fromDouble(margin / 100.0 * reopened->field("CostOFUnits").toDouble()));
        }
        if (Status written = writer.finish(); !written)
            return written;
    }
    if (auto totals = StoreHoldingTotals(database, summaryId); !totals)
        return totals.status();
    return transaction.commit();
}

// Deletes every row of one parcel of the holding. The parcel's rows as stored now, in
// ReadHoldingRows's order, must equal the window's rows in number, order and value, or the delete
// is refused.
Status DeleteParcel(Database& database, HoldingKey holding, int16_t pSerial, const std::vector<TransactionRow>& asRead,
                    int32_t summaryId)
{
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status();
    auto rows = ReadHoldingRows(database, holding);
    if (!rows)
        return rows.status();
    std::vector<TransactionRow> stored;
    for (TransactionRow& row : *rows)
        if (row.PSerial == pSerial)
            stored.push_back(std::move(row));
    if (stored != asRead)
        return Status::failure(parcelName(pSerial) + " was changed" + kMeanwhile);
    const auto criteria = DataBaseDef::BuildHoldingCriteria(holding.code, holding.position, holding.market,
                                                            holding.securityType);
    Params params = criteria.params;
    params.emplace_back(pSerial);
    auto removed = database.execute("DELETE FROM tblTransactions WHERE " + criteria.sql + " AND PSerial = ?", params);
    if (!removed)
        return removed.status();
    if (auto totals = StoreHoldingTotals(database, summaryId); !totals)
        return totals.status();
    return transaction.commit();
}

// ---- Rows of the side windows ------------------------------------------------------

NamedValues ReadRowValues(const Recordset& records)
{
    // Each column's name and value, in the recordset's column order. ChangeRowAsRead compares two
    // such lists whole, so the window's list must come from the same columns in the same order.
    NamedValues row;
    for (std::size_t i = 0; i < records.fieldCount(); ++i)
        row.emplace_back(records.fieldNames()[i], records.field(i));
    return row;
}

// Deletes or changes one row of a side table, but only while it still holds exactly the values the
// window read. A nullopt change deletes the row; otherwise the named columns are written, and the
// first one that fails stops the rest.
Status ChangeRowAsRead(Database& database, const std::string& table, const NamedValues& asRead,
                       const std::optional<NamedValues>& change)
{
    // The ID column is found by name, whatever its case; without it the row cannot be found again.
    const auto id = std::find_if(asRead.begin(), asRead.end(),
                                 [](const auto& column) { return platform::text::iequals(column.first, "ID"); });
    if (id == asRead.end())
        return Status::failure("The row of " + table + " has no ID.");
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status();
    auto records = openById(database, "*", table, id->second.toInt());
    if (!records)
        return records.status();
    if (records->eof())
        return Status::failure(std::string("it was deleted") + kMeanwhile);
    // Any difference in a name, in the order or in a value refuses the change.
    if (ReadRowValues(*records) != asRead)
        return Status::failure(std::string("it was changed") + kMeanwhile);
    if (!change) {
        if (Status removed = records->remove(); !removed)
            return removed;
        return transaction.commit();
    }
    if (Status editing = records->edit(); !editing)
        return editing;
    RowWriter row(*records);
    for (const auto& [column, value] : *change)
        row.set(column, value);
    if (Status written = row.finish(); !written)
        return written;
    return transaction.commit();
}

// ---- Capital changes -------------------------------------------------------------

Result<int> AdjustHolding(Database& database, HoldingKey holding, int32_t lastDate, AdjustmentKind kind, float a,
                          float b, int32_t summaryId)
{
    // Applies a capital change to every open parcel row bought on or before lastDate and returns
    // how many rows it changed; closed rows and later purchases keep their figures. Each changed
    // row's net proceeds are rebuilt as cost plus brokerage, stamp duty and GST.
    const auto criteria = DataBaseDef::BuildHoldingCriteria(holding.code, holding.position, holding.market,
                                                            holding.securityType);
    Params params = criteria.params;
    params.emplace_back(lastDate);
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status();
    auto records = database.openRecordset("Select * from tblTransactions WHERE " + criteria.sql +
                                              " AND DateOfSale = 0 AND DateOfPurchase <= ?",
                                          params);
    if (!records)
        return records.status();
    int changed = 0;
    for (records->moveFirst(); !records->eof(); records->moveNext()) {
        if (Status editing = records->edit(); !editing)
            return editing;
        // Units and price are read as doubles and the cost as money; each case below changes them,
        // and all are written back together.
        double units = records->field("NumOfUnits").toDouble();
        double price = records->field("UnitPrice").toDouble();
        // The change is made to the parcel's cost itself, not worked out
        // again from the unit price: that price is stored rounded (to four
        // decimals), and its product with many units can miss the cost paid
        // by dollars. The amount returned or contributed is money, in cents.
        Currency cost = records->field("CostOFUnits").toCurrency();
        // Rounds to the nearest cent, e.g. 1,234 units at 0.0333 return 41.0922, which is stored
        // as 41.09.
        const auto inCents = [](double amount) { return Currency::fromDouble(std::nearbyint(amount * 100) / 100); };
        switch (kind) {
        // E.g. 1,000 units at 2.00 with 0.125 returned per unit: the price becomes 1.875 and the
        // cost falls by 125.00.
        case AdjustmentKind::ReturnOfCapital:
            price -= static_cast<double>(a);
            cost = cost - inCents(units * static_cast<double>(a));
            break;
        case AdjustmentKind::Reconstruction:
            // More or fewer units for the same outlay.
            units *= static_cast<double>(a / b);
            // With a new units for b old, e.g. a = 1 and b = 10, 10,000 units at 0.30 become 1,000
            // units at 3.00, and the cost stays.
            price *= static_cast<double>(b / a);
            break;
        case AdjustmentKind::Contribution:
            // The opposite of a return: price and cost rise by the amount per unit.
            price += static_cast<double>(a);
            cost = cost + inCents(units * static_cast<double>(a));
            break;
        }
        const Currency unitPrice = Currency::fromDouble(price);
        const Currency total = cost + records->field("Brokerage").toCurrency() + records->field("StampDuty").toCurrency() +
                               records->field("GST").toCurrency();
        Status written = RowWriter(*records)
                             .set("NumOfUnits", units)
                             .money("UnitPrice", unitPrice)
                             .money("CostOFUnits", cost)
                             .money("NetProceeds", total)
                             .finish();
        if (!written)
            return written;
        ++changed;
    }
    if (auto totals = StoreHoldingTotals(database, summaryId); !totals)
        return totals.status();
    if (Status committed = transaction.commit(); !committed)
        return committed;
    return changed;
}

// ---- A new ticker code -----------------------------------------------------------

Status ChangeTickerCode(Database& database, HoldingKey holding, int32_t summaryId, const std::string& newCode,
                        const std::string& notesPath)
{
    // Gives a holding a new code across its rows, its summary row and, for a CFD, its CFD income.
    // Income and the shared note move only when no other holding keeps the old code in that
    // market, and written options only when no other holding shares them. Totals and option covers
    // are then stored again, all in one transaction that also covers the attached notes database.
    const std::string oldCode = upper(trim(holding.code));
    // A blank market is taken as ASX, as the search for other holdings below also treats it.
    if (trim(holding.market).empty())
        holding.market = "ASX";
    const std::string market = trim(holding.market);
    // The notes database is shared by every portfolio; attached to this
    // connection, one transaction covers the note with the portfolio.
    const bool notes = !notesPath.empty() && platform::fileExists(notesPath);
    // The notes database is attached only when a path is given and the file exists; otherwise the
    // note statement is skipped below.
    if (notes)
        if (auto attached = database.execute("ATTACH DATABASE ? AS sharednotes", {notesPath}); !attached)
            return attached.status();
    // Detaches only what was attached, and runs after the transaction scoped inside the lambda
    // below has closed.
    auto detach = [&database, notes] {
        if (notes)
            database.execute("DETACH DATABASE sharednotes");
    };
    // Run as a lambda so that every early return, failure or not, still reaches the detach below.
    Status outcome = [&]() -> Status {
        platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
        if (!transaction.active())
            return transaction.status();
        // The holding's written options are kept under its market as its
        // summary row has it, a blank one blank (as the options window keys
        // them), not as its rows are selected.
        auto summary = database.openCursor("SELECT Market FROM tblSummary WHERE ID = ?", {summaryId});
        if (!summary)
            return summary.status();
        // With no summary row, the options market falls back to the holding's market; the cursor's
        // status then tells a failed read apart from a missing row.
        const std::string optionsMarket = summary->next() ? trim(summary->text(0)) : market;
        if (!summary->status())
            return summary->status();
        const auto criteria = DataBaseDef::BuildHoldingCriteria(oldCode, holding.position, holding.market,
                                                                holding.securityType);
        // The new code binds first, to the SET placeholder, followed by the criteria for the old
        // code.
        Params params{newCode};
        params.insert(params.end(), criteria.params.begin(), criteria.params.end());
        if (auto moved = database.execute("UPDATE tblTransactions SET ASXCode = ? WHERE " + criteria.sql, params); !moved)
            return moved.status();
        // The summary is renamed before the search for other holdings below, so that search finds
        // only holdings still on the old code.
        if (auto moved = database.execute("UPDATE tblSummary SET ASXCode = ? WHERE ID = ?", {newCode, summaryId}); !moved)
            return moved.status();
        // CFD income is matched by upper-cased, trimmed symbol together with the holding's market
        // and position.
        if (trim(holding.securityType) == "CFD") {
            auto moved = database.execute("UPDATE tblCFDIncome SET Symbol = ? WHERE UPPER(TRIM(Symbol)) = ? AND "
                                          "TRIM(Market) = ? AND TRIM(TradePosition) = ?",
                                          {newCode, oldCode, market, trim(holding.position)});
            if (!moved)
                return moved.status();
        }
        // Income and the note are kept by code and market: they stay with
        // another holding of the old code when one remains.
        auto others = database.openRecordset(
            "Select ID From tblSummary where UPPER(TRIM(ASXCode)) = ? and (TRIM(Market) = ? or (? = 'ASX' and "
            "TRIM(COALESCE(Market, '')) = ''))",
            {oldCode, market, market});
        if (!others)
            return others.status();
        // No other summary keeps the old code in this market, a blank market counting as ASX, so
        // income and note move with this holding.
        if (others->eof()) {
            // The second text of each pair marks a statement on the attached notes database; that
            // statement is skipped when none was attached.
            const std::pair<const char*, const char*> shared[] = {
                {"UPDATE tblIncome SET ASXCode = ? WHERE UPPER(TRIM(ASXCode)) = ? AND TRIM(Market) = ?", ""},
                {"UPDATE sharednotes.tblNotes SET Symbol = ? WHERE UPPER(TRIM(Symbol)) = ? AND TRIM(Market) = ?",
                 "notes"}};
            for (const auto& [sql, needsNotes] : shared) {
                if (*needsNotes && !notes)
                    continue;
                if (auto moved = database.execute(sql, {newCode, oldCode, market}); !moved)
                    return moved.status();
            }
        }
        // The written options stay only with another holding that may carry
        // them: a short position or a CFD of the old code that stays behind
        // would otherwise keep them, and the holding lose its cover.
        auto shared = WrittenOptions::OptionsShared(database, oldCode, optionsMarket, summaryId);
        if (!shared)
            return shared.status();
        // Options move only when OptionsShared finds no other holding that shares them.
        if (!*shared)
            if (auto moved = database.execute("UPDATE tblWriteOpts SET ParentCode = ? WHERE ParentCode = ? AND Market = ?",
                                              {newCode, oldCode, optionsMarket});
                !moved)
                return moved.status();
        // Totals are stored before StoreCovers runs, inside the same transaction.
        if (auto totals = StoreHoldingTotals(database, summaryId); !totals)
            return totals.status();
        if (auto covered = WrittenOptions::StoreCovers(database); !covered)
            return covered.status();
        return transaction.commit();
    }();
    // Detached whatever the outcome; the transaction's result is then returned.
    detach();
    return outcome;
}

// Totals of a summary row from its held units, open cost, latest purchase, contract size and
// price. AvgCosts is open cost over units times shares per contract, and 0 when that product is
// not positive: 10 units of 100 shares costing 5,000.00 give 5.00. Current value uses
// ValueMultiplier's whole multiplier instead.
SummaryTotals ComputeSummaryTotals(double units, Currency openParcelCost, int32_t latestPurchaseDate,
                                   double sharesPerContract, Currency currentPrice, bool isShort)
{
    SummaryTotals t;
    t.NumOfUnits = units;
    t.TotalCost = openParcelCost;
    // The average takes the units per contract as stored, as the open of a
    // portfolio works it out for every row and the list shows a unit's
    // holding cost: worked out here with the value's whole multiplier, a
    // holding of 0 or 2.5 units per contract had its average changed back
    // and forth by every open and every store.
    const double product = units * sharesPerContract;
    t.AvgCosts = product > 0 ? openParcelCost.toDouble() / product : 0;
    const int32_t contract = PortfolioStore::ValueMultiplier(sharesPerContract);
    t.CurrentValue = PortfolioStore::Times(currentPrice, units * static_cast<double>(contract));
    if (isShort) {
        // A short position gains when value falls below cost, and PercentDiff takes its two
        // arguments in the opposite order for it.
        t.Profit = t.TotalCost - t.CurrentValue;
        t.PercProfit = PercentDiff(t.CurrentValue.toDouble(), t.TotalCost.toDouble());
    } else {
        t.Profit = t.CurrentValue - t.TotalCost;
        t.PercProfit = PercentDiff(t.TotalCost.toDouble(), t.CurrentValue.toDouble());
    }
    t.LastAcquiredDate = latestPurchaseDate;
    return t;
}

// Only units, cost, value and date are copied; ComputeProfit derives the HoldingSummary's profit
// figures from them.
void TakeTotals(const SummaryTotals& totals, PortfolioStore::HoldingSummary& holding)
{
    holding.NumOfUnits = totals.NumOfUnits;
    holding.TotalCost = totals.TotalCost;
    holding.CurrentValue = totals.CurrentValue;
    holding.LastAcquiredDate = totals.LastAcquiredDate;
    PortfolioStore::ComputeProfit(holding);
}

namespace {

// What a holding's summary keeps of its rows: the units held, their cost
// and the latest purchase.
struct HeldFigures {
    double units = 0;
    Currency cost;
    int32_t latestPurchase = 0;
};

// Units pass through HeldUnits, so a holding that sold all it bought, or more, keeps 0 units. The
// cost is that of open parcels, and the date is that of the latest purchase, open or closed.
HeldFigures HeldOf(const SecurityFigures& figures)
{
    return HeldFigures{HeldUnits(figures), figures.OpenParcelCost, figures.LatestPurchaseDate};
}

// The summary row's trimmed columns in HoldingKey's order: code, position, market, type.
HoldingKey KeyOfSummary(const Recordset& summary)
{
    return {trim(summary.field("ASXCode").toText()), trim(summary.field("TradePosition").toText()),
            trim(summary.field("Market").toText()), trim(summary.field("SecurityType").toText())};
}

// The figures of the rows of the holding whose summary row summary holds.
Result<HeldFigures> StoredRowsFigures(Database& database, const Recordset& summary)
{
    // Reads the holding's rows afresh through the summary's own key and sums them as
    // ComputeFigures does, starting from empty figures.
    auto rows = ReadHoldingRows(database, KeyOfSummary(summary));
    if (!rows)
        return rows.status();
    SecurityFigures figures;
    ComputeFigures(*rows, figures);
    return HeldOf(figures);
}

using FiguresOf = std::function<Result<HeldFigures>(const Recordset& summary)>;

struct SummaryAnswer {
    std::optional<SummaryTotals> totals; // nullopt: no such summary row
    bool held = false;                   // the row holds them already
};

// A summary row's stored value of a column, by name.
using SummaryColumns = std::function<Value(std::string_view column)>;

// The totals the figures give the summary row, from its contract size,
// stored price and position.
SummaryTotals TotalsOfSummary(const SummaryColumns& column, const HeldFigures& held)
{
    // Contract size, price and position come from the summary row's columns; a TradePosition
    // starting with S counts as short.
    return ComputeSummaryTotals(held.units, held.cost, held.latestPurchase, column("SharesPerContract").toDouble(),
                                column("CurrentPrice").toCurrency(),
                                isShortText(trim(column("TradePosition").toText())));
}

// Whether the summary row holds the totals already.
bool HoldsTotals(const SummaryColumns& column, const SummaryTotals& t)
{
    // Any stored total that differs from the worked one counts as not held and leads to a write.
    return column("NumOfUnits") == Value(t.NumOfUnits) && column("TotalCost").toCurrency() == t.TotalCost &&
           column("AvgCosts") == Value(t.AvgCosts) && column("CurrentValue").toCurrency() == t.CurrentValue &&
           column("Profit").toCurrency() == t.Profit && column("PercProfit") == Value(t.PercProfit) &&
           column("LastAcquiredDate") == Value(static_cast<long long>(t.LastAcquiredDate));
}

// The totals the figures give summary row summaryId, written when write is
// set and the row does not hold them, in a transaction of the kind given.
Result<SummaryAnswer> SummaryTotalsOf(Database& database, int32_t summaryId, const FiguresOf& figuresOf,
                                      platform::db::Transaction::Kind kind, bool write)
{
    // The transaction is deferred for a look and immediate for a write. A missing summary row
    // gives an empty answer, not a failure. A look, or a row that already holds its totals,
    // returns without writing or committing.
    platform::db::Transaction transaction(database, kind);
    if (!transaction.active())
        return transaction.status();
    // The whole summary row is read: figuresOf needs its key columns, and the totals need its
    // contract size, price and position.
    auto records = openById(database, "*", "tblSummary", summaryId);
    if (!records)
        return records.status();
    if (records->eof())
        return SummaryAnswer{};
    // For StoreHoldingTotals this reads the holding's rows; for UpdateHoldingSummary it returns
    // the caller's figures unchanged.
    auto held = figuresOf(*records);
    if (!held)
        return held.status();
    // Reads a summary column by name, the same shape StaleHoldingsTotals builds over its cursor,
    // so TotalsOfSummary and HoldsTotals serve both.
    const SummaryColumns column = [&records](std::string_view name) { return records->field(name); };
    const SummaryTotals t = TotalsOfSummary(column, *held);
    // A holding looked at and left as it was is not written: a portfolio
    // that can only be read closes its windows as it opened them.
    const bool unchanged = HoldsTotals(column, t);
    // Reports whether the row already held its totals, which lets StoreHoldingTotals skip the
    // locked pass.
    if (unchanged || !write)
        return SummaryAnswer{t, unchanged};
    if (Status editing = records->edit(); !editing)
        return editing;
    Status written = RowWriter(*records)
                         .set("NumOfUnits", t.NumOfUnits)
                         .money("TotalCost", t.TotalCost)
                         .set("AvgCosts", t.AvgCosts)
                         .money("CurrentValue", t.CurrentValue)
                         .money("Profit", t.Profit)
                         .set("PercProfit", t.PercProfit)
                         .set("LastAcquiredDate", t.LastAcquiredDate)
                         .finish();
    if (!written)
        return written;
    if (Status committed = transaction.commit(); !committed)
        return committed;
    return SummaryAnswer{t, false};
}

} // namespace

// Stores totals from figures the caller worked out, not from the rows; the result is nullopt when
// the summary row does not exist.
Result<std::optional<SummaryTotals>> UpdateHoldingSummary(Database& database, int32_t summaryId, double units,
                                                          Currency openParcelCost, int32_t latestPurchaseDate)
{
    const HeldFigures given{units, openParcelCost, latestPurchaseDate};
    auto answer = SummaryTotalsOf(
        database, summaryId, [&given](const Recordset&) -> Result<HeldFigures> { return given; },
        platform::db::Transaction::Kind::Deferred, true);
    if (!answer)
        return answer.status();
    return answer->totals;
}

// A summaryId of 0 or less means no summary row and gives nullopt without reading anything.
Result<std::optional<SummaryTotals>> StoreHoldingTotals(Database& database, int32_t summaryId)
{
    if (summaryId <= 0)
        return std::optional<SummaryTotals>();
    const FiguresOf stored = [&database](const Recordset& summary) { return StoredRowsFigures(database, summary); };
    // A look first, without the write lock: a portfolio that can only be
    // read takes none, and one whose summary holds its rows' totals is not
    // written. Inside a store's transaction both are part of it.
    auto looked = SummaryTotalsOf(database, summaryId, stored, platform::db::Transaction::Kind::Deferred, false);
    if (!looked)
        return looked.status();
    // Nothing more to do when the row is gone or already holds its totals.
    if (!looked->totals || looked->held)
        return looked->totals;
    // Worked out again under the write lock: rows another copy of the
    // program stored since the look are counted too.
    auto written = SummaryTotalsOf(database, summaryId, stored, platform::db::Transaction::Kind::Immediate, true);
    if (!written)
        return written.status();
    return written->totals;
}

// ---- Every holding at once --------------------------------------------------------

namespace {

// The holding's rows, read once for every holding: BuildHoldingCriteria's
// selection kept by a key. Its texts compare as the columns compare them
// (without regard to the case of ASCII letters), a summary's trimmed and
// its blank market as "ASX", a row's as stored; a summary's type of "CFD"
// or "ISF" selects the rows of that type, any other the rows of neither.
void appendKeyText(std::string& key, std::string_view text)
{
    // Upper-cases ASCII letters only and ends each text with the separator 0x1F, so "AB" then "C"
    // and "A" then "BC" give different keys.
    for (char c : text)
        key += platform::text::upperAscii(c);
    key += '\x1f';
}

// The key a summary's holding is found under. For example, code " abc", a blank market, position
// "S" and type "CFD" give ABC, ASX and S, each followed by 0x1F, then C.
std::string KeyOfHolding(const HoldingKey& holding)
{
    std::string market = trim(holding.market);
    if (market.empty())
        market = "ASX";
    const std::string type = trim(holding.securityType);
    std::string key;
    appendKeyText(key, trim(holding.code));
    appendKeyText(key, market);
    appendKeyText(key, trim(holding.position));
    // Only CFD and ISF are told apart; any other type gives '-'.
    key += type == "CFD" ? 'C' : type == "ISF" ? 'I' : '-';
    return key;
}

using FiguresByHolding = std::map<std::string, HeldFigures>;

// The figures of every holding's rows, each under its holding's key, its
// rows added newest parcel first as ReadHoldingRows gives them; only the
// columns the summary's figures need are read.
Result<FiguresByHolding> ReadEveryHoldingsFigures(Database& database)
{
    // One pass over every row of every holding, in the order ReadHoldingRows uses. Because the
    // sort runs across the whole table, each holding's own rows still arrive newest parcel first,
    // with a parcel's rows together.
    auto rows = database.openCursor("SELECT ASXCode, Market, TradePosition, SymbolType, PSerial, TSerial, TradeType, "
                                    "DateOfPurchase, DateOfSale, NumOfUnits, NetProceeds FROM tblTransactions "
                                    "ORDER BY PSerial DESC, TSerial DESC");
    if (!rows)
        return rows.status();
    std::map<std::string, FiguresSoFar> sums;
    std::string key;
    std::string type;
    TransactionRow row;
    while (rows->next()) {
        // A row without code, market or position belongs to no holding.
        if (rows->isNull(0) || rows->isNull(1) || rows->isNull(2))
            continue;
        // Reused for every row and cleared first.
        key.clear();
        appendKeyText(key, rows->text(0));
        appendKeyText(key, rows->text(1));
        appendKeyText(key, rows->text(2));
        type.clear();
        // A NULL type reads as blank and gives '-'; the comparison includes the separator that
        // appendKeyText adds.
        appendKeyText(type, rows->isNull(3) ? std::string_view() : rows->text(3));
        key += type == "CFD\x1f" ? 'C' : type == "ISF\x1f" ? 'I' : '-';
        // Only the columns HeldOf needs are set; the reused row's other fields stay at their
        // defaults, so the cost totals FiguresSoFar also keeps are not worked out here.
        row.PSerial = static_cast<int16_t>(rows->integer(4));
        row.TSerial = static_cast<int16_t>(rows->integer(5));
        row.TradeType = static_cast<int16_t>(rows->integer(6));
        row.DateOfPurchase = static_cast<int32_t>(rows->integer(7));
        row.DateOfSale = static_cast<int32_t>(rows->integer(8));
        row.NumOfUnits = rows->real(9);
        row.NetProceeds = rows->currency(10);
        // The first row seen for a key starts that key's sum.
        sums[key].add(row);
    }
    if (!rows->status())
        return rows->status();
    FiguresByHolding holdings;
    for (auto& [holding, sum] : sums)
        holdings.emplace_hint(holdings.end(), holding, HeldOf(sum.finish()));
    return holdings;
}

// The totals of the holdings whose summary rows hold others, of every
// holding with rows; a holding without rows is left out.
Result<std::vector<HoldingTotals>> StaleHoldingsTotals(Database& database)
{
    // Compares each summary row with the figures of its holding's rows, which are read once for
    // all holdings, and lists those that differ together with the totals they should hold.
    auto figures = ReadEveryHoldingsFigures(database);
    if (!figures)
        return figures.status();
    auto summaries = database.openCursor("SELECT * FROM tblSummary");
    if (!summaries)
        return summaries.status();
    // A column the select does not give reads as an empty Value.
    const SummaryColumns column = [&summaries](std::string_view name) {
        const auto index = summaries->column(name);
        return index ? summaries->value(*index) : Value();
    };
    std::vector<HoldingTotals> stale;
    while (summaries->next()) {
        const auto found = figures->find(KeyOfHolding({trim(column("ASXCode").toText()),
                                                       trim(column("TradePosition").toText()),
                                                       trim(column("Market").toText()),
                                                       trim(column("SecurityType").toText())}));
        // A summary whose holding has no rows is never listed.
        if (found == figures->end())
            continue;
        const SummaryTotals t = TotalsOfSummary(column, found->second);
        if (!HoldsTotals(column, t))
            stale.push_back({static_cast<int32_t>(column("ID").toInt()), t});
    }
    if (!summaries->status())
        return summaries->status();
    return stale;
}

// Writes each holding's totals as its rows give them now; the totals
// written.
Result<std::vector<HoldingTotals>> StoreHoldingsTotals(Database& database, const std::vector<HoldingTotals>& holdings)
{
    // The figures are read again here rather than taken from the look, so under the caller's write
    // transaction the totals stored are what the rows hold then. A listed summary whose holding
    // now has no rows gets zero figures.
    auto figures = ReadEveryHoldingsFigures(database);
    if (!figures)
        return figures.status();
    const FiguresOf fromRows = [&figures](const Recordset& summary) {
        const auto found = figures->find(KeyOfHolding(KeyOfSummary(summary)));
        return found == figures->end() ? HeldFigures{} : found->second;
    };
    std::vector<HoldingTotals> written;
    for (const HoldingTotals& holding : holdings) {
        auto answer = SummaryTotalsOf(database, holding.summaryId, fromRows,
                                      platform::db::Transaction::Kind::Deferred, true);
        if (!answer)
            return answer.status();
        // A summary that is gone, or that already holds its totals, is not reported as written.
        if (answer->totals && !answer->held)
            written.push_back({holding.summaryId, *answer->totals});
    }
    return written;
}

} // namespace

// Brings every summary row and the written options' covers in line with the rows. A look in one
// reading transaction finds what is out of date, and only then are totals and covers stored under
// an immediate transaction. The result's last field tells whether they were written; if not, it
// carries the looked totals and covers so the list can still show them.
Result<EveryHoldingsTotals> StoreEveryHoldingsTotals(Database& database)
{
    // A look first, without the write lock: a portfolio whose summary
    // holds its rows' totals and its options' covers, as every store leaves
    // it, is not written. Read in one transaction, so the summary, its rows
    // and its options are seen as of one moment.
    Result<std::vector<HoldingTotals>> looked = Status::failure("not looked at");
    Result<std::vector<WrittenOptions::HoldingCover>> lookedCovers = Status::failure("not looked at");
    {
        // The reading transaction ends at the close of this block, before the write lock is asked
        // for.
        platform::db::Transaction reading(database);
        looked = StaleHoldingsTotals(database);
        if (looked)
            lookedCovers = WrittenOptions::LaggingCovers(database);
    }
    if (!looked)
        return looked.status();
    if (!lookedCovers)
        return lookedCovers.status();
    // Nothing is out of date: an empty answer, and no write lock taken.
    if (looked->empty() && lookedCovers->empty())
        return EveryHoldingsTotals{};
    // Written under the write lock from the rows as they are then, rows
    // another copy of the program stored since the look counted too. A
    // portfolio that cannot be written now (read-only, or locked by another
    // program) keeps its summary, and its list shows what the rows give.
    {
        platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
        if (transaction.active()) {
            // With no stale totals, only the covers need storing.
            auto written = looked->empty() ? Result<std::vector<HoldingTotals>>(std::vector<HoldingTotals>())
                                           : StoreHoldingsTotals(database, *looked);
            if (written) {
                auto covered = WrittenOptions::StoreCovers(database);
                // Reported as written only when the covers are stored and the commit succeeds as
                // well.
                if (covered && transaction.commit())
                    return EveryHoldingsTotals{std::move(*written), std::move(*covered), true};
            }
        }
    }
    // Any step that failed above ends here, without an error.
    return EveryHoldingsTotals{std::move(*looked), std::move(*lookedCovers), false};
}

// ---- Prices ----------------------------------------------------------------------

Status StorePrices(Database& database, const std::vector<NewPrice>& prices)
{
    // Nothing to price takes no write lock: a portfolio without holdings
    // that can only be read is priced without a refusal.
    if (prices.empty())
        return Status::success();
    // Writes each holding's new price and the value, profit and percentage it gives, leaving units
    // and cost as stored. A price for a summary row that no longer exists is skipped; any failed
    // step returns before the commit.
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status();
    for (const NewPrice& priced : prices) {
        auto held = database.openCursor(
            "Select NumOfUnits, TotalCost, SharesPerContract, TradePosition from tblSummary where ID = ?",
            {priced.summaryId});
        if (!held)
            return held.status();
        if (!held->next()) {
            if (!held->status())
                return held->status();
            continue;
        }
        // The purchase date is passed as 0, since only value, profit and percentage are taken from
        // these totals.
        const SummaryTotals t = ComputeSummaryTotals(held->real(0), held->currency(1), 0, held->real(2), priced.price,
                                                     isShortText(trim(held->text(3))));
        // Money amounts are bound to the statement as doubles.
        auto written = database.execute(
            "UPDATE tblSummary SET CurrentPrice = ?, CurrentValue = ?, Profit = ?, PercProfit = ?, LastUpDate = ? "
            "WHERE ID = ?",
            {priced.price.toDouble(), t.CurrentValue.toDouble(), t.Profit.toDouble(), t.PercProfit, priced.date,
             priced.summaryId});
        if (!written)
            return written.status();
    }
    return transaction.commit();
}

} // namespace PortfolioTransactions
