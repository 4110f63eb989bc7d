/*
 * Creates, deletes and reprices holdings in a portfolio database. HoldingFromEntry turns a new
 * transaction entry into a valued HoldingSummary. WritePosition then, in one transaction, refuses
 * a clash with an existing holding, inserts the summary row and its first transaction row, and has
 * the totals worked out from the rows before it commits. DeleteHolding removes a holding together
 * with its transactions, its income rows and any written options that are not shared, all inside
 * one transaction. ReadPriceRows, WritePrices and MostCommonPriceDate serve price editing: the
 * rows carry the current price as text, which is parsed back when stored.
 */
#include <portfolio/PortfolioPositions.h>

#include <portfolio/PortfolioTransactions.h>
#include <portfolio/WrittenOptions.h>

#include <common/DataBaseDef.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <tqmain/tqmain.h>

#include <algorithm>
#include <map>

namespace PortfolioPositions {

using platform::db::Value;
using platform::text::trim;
using platform::text::upper;
using namespace PortfolioRoutines;

// The position, type and subtype codes become text, and the purchase date serves as both the last
// update and the last acquired date. The result is passed through PortfolioStore::ValueHolding
// before it is returned.
HoldingSummary HoldingFromEntry(const TransactionEntry& entry, int16_t rowIndex)
{
    HoldingSummary h;
    h.ASXCode = entry.ASXCode;
    h.Market = entry.Market;
    h.CompanyName = entry.CompanyName;
    h.TradePosition = PositionText(entry.TradePosition);
    h.SecurityType = SecurityTypeText(entry.SecurityType);
    h.SecuritySubType = SubTypeText(entry.SecuritySubType);
    h.NumOfUnits = entry.NumOfUnits;
    h.TotalCost = entry.NetProceeds;
    h.CurrentPrice = entry.UnitPrice;
    h.ExpiryDate = entry.ExpiryDate;
    h.LastUpDate = entry.DateOfPurchase;
    h.LastAcquiredDate = entry.DateOfPurchase;
    h.SharesPerContract = entry.SharesPerContract;
    h.RowIndex = rowIndex;
    PortfolioStore::ValueHolding(h);
    return h;
}

// On any failure it returns with error or duplicate set and without committing; id is set only
// once the commit succeeds.
WriteResult WritePosition(platform::db::Database& database, const HoldingSummary& h, const TransactionEntry& e)
{
    WriteResult result;
    // The duplicate scan, both inserts and the totals share this one transaction, so they become
    // visible together on commit.
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active()) {
        result.error = transaction.status().error();
        return result;
    }
    auto held = database.openCursor("SELECT ASXCode, Market, TradePosition, SecurityType FROM tblSummary");
    if (!held) {
        result.error = held.error();
        return result;
    }
    const HoldingTexts wanted{h.ASXCode, h.Market, h.TradePosition, h.SecurityType};
    // Every summary row is compared with the new holding under the Blocking rule, and the first
    // clash stops the write.
    while (held->next()) {
        if (HoldingsClash(wanted, {std::string(held->text(0)), std::string(held->text(1)), std::string(held->text(2)),
                                   std::string(held->text(3))},
                          DuplicateCheck::Blocking)) {
            result.duplicate = true;
            return result;
        }
    }
    // next() returning false can mean either the end of the rows or a failed read; the status
    // tells them apart.
    if (!held->status()) {
        result.error = held->status().error();
        return result;
    }
    // The parcel number for this holding's key becomes PSerial, and TSerial is fixed at 1.
    auto parcel = PortfolioTransactions::NextParcelNumber(database, {h.ASXCode, h.TradePosition, h.Market, h.SecurityType}, 1);
    if (!parcel) {
        result.error = parcel.error();
        return result;
    }
    // The totals are left to the routine that works them out of the rows
    // (StoreHoldingTotals), as for every later change of the holding.
    auto summary = database.execute(
        "INSERT INTO tblSummary (ASXCode, Market, TradePosition, SecurityType, SecuritySubType, CompanyName, "
        "NumOfUnits, TotalCost, CurrentPrice, CurrentValue, Profit, PercProfit, ExpiryDate, LastUpDate, "
        "LastAcquiredDate, SharesPerContract, ReservedUnits, ReservedUntil, ReservedType, AvgCosts) "
        "VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, 0, 0, 0, ?, ?, 0, ?, ?, ?, ?, 0)",
        {h.ASXCode, h.Market, h.TradePosition, h.SecurityType, h.SecuritySubType, h.CompanyName,
         h.CurrentPrice.toDouble(), h.ExpiryDate, h.LastUpDate, h.SharesPerContract, h.ReservedUnits, h.ReservedUntil,
         static_cast<int>(h.ReservedType)});
    if (!summary) {
        result.error = summary.error();
        return result;
    }
    // This is read straight after the summary insert, before the transaction insert that would
    // replace the last row ID.
    auto id = database.openCursor("SELECT last_insert_rowid()");
    if (!id || !id->next()) {
        result.error = id ? id->status().error() : id.error();
        return result;
    }
    const int64_t newId = id->integer(0);
    auto first = database.execute(
        "INSERT INTO tblTransactions (ASXCode, Market, TradePosition, SymbolType, PSerial, TSerial, TradeType, "
        "DateOfPurchase, DateOfSale, UnitPrice, NumOfUnits, CostOFUnits, Brokerage, GST, StampDuty, NetProceeds, "
        "Profit, TaxRule, OriginalCost, OriginalGST, Broker, TransactionNum, SRN, HIN, TradeAt, OutlayMargin, "
        "OutlayAmount, OutlayCosts, OutlayTotal) "
        "VALUES (?, ?, ?, ?, ?, 1, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {e.ASXCode, e.Market, h.TradePosition, h.SecurityType, *parcel, e.TradeType, e.DateOfPurchase, e.UnitPrice.toDouble(),
         e.NumOfUnits, e.CostOFUnits.toDouble(), e.Brokerage.toDouble(), e.GST.toDouble(), e.StampDuty.toDouble(),
         e.NetProceeds.toDouble(), e.Broker, e.TransactionNum, e.SRN, e.HIN, e.TradeAt,
         static_cast<double>(e.OutlayMargin), e.OutlayAmount.toDouble(), e.OutlayCosts.toDouble(),
         e.OutlayTotal.toDouble()});
    if (!first) {
        result.error = first.error();
        return result;
    }
    // The outer result fails on a database error; an empty inner value means the new summary row
    // was not found.
    auto totals = PortfolioTransactions::StoreHoldingTotals(database, static_cast<int32_t>(newId));
    if (!totals || !totals->has_value()) {
        result.error = totals ? "The new holding's summary row could not be read back." : totals.error();
        return result;
    }
    result.totals = **totals;
    if (auto committed = transaction.commit(); !committed) {
        result.error = committed.error();
        return result;
    }
    result.id = static_cast<int32_t>(newId);
    return result;
}

// Returns an empty string on success and the error text otherwise. The summary row is found by Id,
// and the transaction rows by code, position, market and type.
std::string DeleteHolding(platform::db::Database& database, const HoldingSummary& h)
{
    const std::string code = trim(h.ASXCode);
    const std::string position = trim(h.TradePosition);
    std::string market = trim(h.Market);
    // Kept as the options window keys them: a blank market blank, not the
    // "ASX" the holding's rows are selected by.
    const std::string optionsMarket = market;
    const std::string type = upper(trim(h.SecurityType));
    // All or nothing: a summary row deleted without its transactions would
    // leave them to a later holding of the code, whose figures they would
    // join.
    platform::db::Transaction transaction(database, platform::db::Transaction::Kind::Immediate);
    if (!transaction.active())
        return transaction.status().error();
    auto removed = database.execute("DELETE FROM tblSummary WHERE ID = ?", {h.Id});
    if (!removed)
        return removed.error();
    const auto criteria = DataBaseDef::BuildHoldingCriteria(code, position, market, type);
    removed = database.execute("DELETE FROM tblTransactions WHERE " + criteria.sql, criteria.params);
    if (!removed)
        return removed.error();
    // Income rows go only for long positions that are neither ISF nor CFD, matched by code and
    // market. CFDs have their own income table, matched also by position and type.
    if (!position.empty() && position[0] == 'L' && type != "ISF" && type != "CFD") {
        removed = database.execute("DELETE FROM tblIncome WHERE ASXCode = ? AND Market = ?", {code, market});
        if (!removed)
            return removed.error();
    }
    if (type == "CFD") {
        removed = database.execute(
            "DELETE FROM tblCFDIncome WHERE Symbol = ? AND Market = ? AND TradePosition = ? AND SymbolType = ?",
            {code, market, position, type});
        if (!removed)
            return removed.error();
    }
    // Its written options go with it unless another holding that may carry
    // them stays: left behind, they would reserve the units of the next
    // holding of the code.
    if (WrittenOptions::CarriesWrittenOptions(position, type)) {
        // The holding being deleted is passed by Id, so OptionsShared looks only at other
        // holdings.
        auto shared = WrittenOptions::OptionsShared(database, code, optionsMarket, h.Id);
        if (!shared)
            return shared.error();
        if (!*shared) {
            removed = database.execute("DELETE FROM tblWriteOpts WHERE ParentCode = ? AND Market = ?",
                                       {code, optionsMarket});
            if (!removed)
                return removed.error();
        }
    }
    if (platform::db::Status committed = transaction.commit(); !committed)
        return committed.error();
    return {};
}

// ---- Price updates ------------------------------------------------------------

std::vector<PriceRow> ReadPriceRows(platform::db::Database& database, std::string* error)
{
    // On an open failure this returns no rows; on a read failure it returns the rows read so far.
    // Either way error is set when given. The rows come in descending code order.
    std::vector<PriceRow> rows;
    auto cursor =
        database.openCursor("Select ID, ASXCode, Market, CurrentPrice, LastUpdate from tblSummary Order by ASXCode Desc");
    if (!cursor) {
        if (error)
            *error = cursor.error();
        return rows;
    }
    while (cursor->next()) {
        PriceRow row;
        row.id = static_cast<int32_t>(cursor->integer(0));
        row.code = trim(cursor->text(1));
        row.market = trim(cursor->text(2));
        row.currentPrice = cursor->currency(3);
        row.date = static_cast<int32_t>(cursor->integer(4));
        // Keeps two to six decimals: 1.5 becomes "1.50" and 0.123456 stays "0.123456".
        row.newPrice = platform::formatNumber(row.currentPrice.toDouble(), "0.00####");
        rows.push_back(std::move(row));
    }
    if (error && !cursor->status())
        *error = cursor->status().error();
    return rows;
}

// Parses the number at the start of each edited text and keeps each row's date. Returns the error
// text of the StorePrices status.
std::string WritePrices(platform::db::Database& database, const std::vector<PriceRow>& rows)
{
    std::vector<PortfolioTransactions::NewPrice> prices;
    for (const PriceRow& row : rows)
        prices.push_back({row.id, Currency::fromDouble(platform::text::leadingNumber(row.newPrice)), row.date});
    return PortfolioTransactions::StorePrices(database, prices).error();
}

// Returns the date that occurs most often among those within 1000 of the latest. The fallback is
// used when the list is empty or the winner is not above 23000. For {500, 40010, 40010, 40012},
// 500 is ignored and 40010 wins with two.
int32_t MostCommonPriceDate(const std::vector<int32_t>& dates, int32_t fallback)
{
    if (dates.empty())
        return fallback;
    const int32_t latest = *std::max_element(dates.begin(), dates.end());
    std::map<int32_t, int> counts;
    for (int32_t date : dates)
        if (date >= latest - 1000)
            ++counts[date];
    int32_t result = 0;
    int best = 0;
    // Latest first, so a tie goes to the later date.
    for (auto it = counts.rbegin(); it != counts.rend(); ++it)
        if (it->second > best) {
            best = it->second;
            result = it->first;
        }
    return result > 23000 ? result : fallback;
}

} // namespace PortfolioPositions
