#include <portfolio/WrittenOptions.h>

#include <portfolio/PortfolioTransactions.h>

#include <common/MiscFunctions.h>
#include <common/frmCalendar.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace WrittenOptions {

namespace {

using platform::db::Params;
using platform::db::Recordset;
using platform::db::Result;
using platform::db::Value;
using platform::text::trim;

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

Result<OptionsView> ReadWrittenOptions(Database& database, const std::string& parentCode, const std::string& market,
                                       int32_t today)
{
    auto records = database.openRecordset("Select * From tblWriteOpts where ParentCode = ? AND Market = ?",
                                          {trim(parentCode), trim(market)});
    if (!records)
        return records.status();
    OptionsView view;
    for (records->moveFirst(); !records->eof(); records->moveNext()) {
        WrittenOption o = readOption(*records);
        // An option stays open on its expiry day and closes the day after.
        if (o.Status == kOpen && today > o.ExpiryDate) {
            if (Status editing = records->edit(); !editing)
                return editing;
            if (Status set = records->setField("Status", kClosed); !set)
                return set;
            if (Status written = records->update(); !written)
                return written;
            o.Status = kClosed;
        }
        o.AsRead = PortfolioTransactions::ReadRowValues(*records);
        if (o.Status == kOpen) {
            view.OpenContracts += static_cast<int32_t>(platform::roundHalfEven(o.NumOfContracts));
            view.LatestOpenExpiry = std::max(view.LatestOpenExpiry, o.ExpiryDate);
        }
        view.TotalBrokerage = view.TotalBrokerage + o.Brokerage;
        view.TotalGST = view.TotalGST + o.GST;
        view.TotalIncome = view.TotalIncome + o.Income;
        view.rows.push_back(std::move(o));
    }
    return view;
}

std::vector<std::string> GridCells(const WrittenOption& o, const std::string& dateFormat)
{
    using platform::formatNumber;
    std::vector<std::string> cells(kGridColumns);
    cells[0] = CalendarFunctions::FormatDateWithPattern(o.WriteDate, dateFormat);
    const std::string& code = o.OptionCode;
    const bool numeric = !code.empty() && code.find_first_not_of("0123456789") == std::string::npos;
    cells[1] = numeric ? formatNumber(platform::text::leadingNumber(code), "000") : code;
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

IncomeFigures CalculateValues(bool fromReceived, double received, double contracts, double sharesPerContract,
                              double unitPrice, double brokerage, double gst, bool put, double exercisePrice,
                              double totalOutlay)
{
    auto f = [](double v) { return static_cast<float>(v); };
    const float income = fromReceived ? f(received)
                                      : f(contracts) * f(sharesPerContract) * f(unitPrice) - f(brokerage) - f(gst);
    float base = put ? f(contracts) * f(sharesPerContract) * f(exercisePrice) : f(totalOutlay);
    if (base == 0)
        base = 1;
    IncomeFigures figures;
    figures.Income = static_cast<double>(income);
    figures.Return = static_cast<double>(income / base * 100.0f);
    return figures;
}

Currency HoldingOutlay(double unitsHeld, double avgCost)
{
    constexpr int64_t kMostCents = std::numeric_limits<int64_t>::max() / 100;
    const int64_t cents = std::clamp(platform::roundHalfEven(unitsHeld * avgCost * 100.0), -kMostCents, kMostCents);
    return Currency::fromRaw(cents * 100);
}

int32_t CoverableContracts(double unitsHeld, double sharesPerContract)
{
    if (sharesPerContract == 0)
        return 0;
    return static_cast<int32_t>(platform::roundHalfEven(unitsHeld / sharesPerContract));
}

int32_t ProposedContracts(double unitsHeld, int32_t openContracts)
{
    const int64_t proposed = platform::wholePart(std::floor(unitsHeld / kUnitsPerContract), INT32_MIN, INT32_MAX)
                             - int64_t{openContracts};
    return static_cast<int32_t>(std::clamp<int64_t>(proposed, 0, INT32_MAX));
}

Result<int64_t> SaveWrittenOption(Database& database, const WrittenOption& o)
{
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
    if (o.Id != 0) {
        if (Status changed = PortfolioTransactions::ChangeRowAsRead(database, "tblWriteOpts", o.AsRead, columns);
            !changed)
            return changed;
        return o.Id;
    }
    auto records = database.openRecordset("Select * From tblWriteOpts where ID = 0");
    if (!records)
        return records.status();
    if (Status started = records->addNew(); !started)
        return started;
    for (const auto& [column, value] : columns)
        if (Status set = records->setField(column, value); !set) {
            records->cancelUpdate();
            return set;
        }
    if (Status written = records->update(); !written)
        return written;
    records->moveToLastModified();
    return records->field("ID").toInt();
}

Status DeleteWrittenOption(Database& database, const WrittenOption& asRead)
{
    return PortfolioTransactions::ChangeRowAsRead(database, "tblWriteOpts", asRead.AsRead, std::nullopt);
}

Reservation ReservationOf(int32_t openContracts, int32_t latestOpenExpiry)
{
    if (openContracts <= 0)
        return {};
    return {openContracts * kUnitsPerContract, 1, latestOpenExpiry};
}

Result<bool> StoreReservation(Database& database, int32_t summaryId, const Reservation& reservation)
{
    auto records = database.openRecordset("Select * From tblSummary where ID = ?", {summaryId});
    if (!records)
        return records.status();
    if (records->eof())
        return false;
    if (Status editing = records->edit(); !editing)
        return editing;
    for (const auto& [column, value] :
         {std::pair<const char*, Value>{"ReservedUnits", reservation.ReservedUnits},
          std::pair<const char*, Value>{"ReservedType", static_cast<int>(reservation.ReservedType)},
          std::pair<const char*, Value>{"ReservedUntil", reservation.ReservedUntil}})
        if (Status set = records->setField(column, value); !set) {
            records->cancelUpdate();
            return set;
        }
    if (Status written = records->update(); !written)
        return written;
    return true;
}

} // namespace WrittenOptions
