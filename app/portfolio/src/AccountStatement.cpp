/*
 * Builds one cash statement for the portfolio from four tables: trades, income, CFD adjustments
 * and bank entries. Each collector reads its table in ID order through collect and appends one
 * StatementLine per row, with a date, a clipped symbol and details, and a credit or a debit. The
 * first failure stops the read and prefixes the error with the table name. BuildStatement runs the
 * collectors in a fixed order, dates the undated bank entries, sorts stably by date and works out
 * a running balance. IsListed then picks the lines of a date range that move or reserve money.
 */
#include <portfolio/AccountStatement.h>

#include <portfolio/PortfolioRoutines.h>
#include <portfolio/PortfolioTransactions.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace AccountStatement {

using platform::db::Recordset;
using platform::db::Status;
using platform::db::Value;
using platform::text::trim;

namespace {

// A date column as a whole-day serial: a time of day rounds to the nearest
// day; an empty value is 0.
int32_t dateOf(const Value& value)
{
    if (value.isNull())
        return 0;
    // Adding 0.5 before the floor rounds to the nearest whole day: 45000.6 becomes floor(45001.1)
    // = 45001, and 45000.4 stays 45000.
    return platform::toInt32(std::floor(value.toDouble() + 0.5));
}

double amountOf(const Value& value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

// Only the row's ID, narrowed to 32 bits, and the symbol, cut to kSymbolLength characters, are set
// here; each collector fills in the date, the details and the amounts.
StatementLine lineFrom(const Recordset& row, const std::string& symbol)
{
    StatementLine line;
    line.SourceId = static_cast<int32_t>(row.field("ID").toInt());
    line.LineSymbol = platform::text::leftChars(symbol, kSymbolLength);
    return line;
}

void setDetails(StatementLine& line, const std::string& details)
{
    line.LineDetails = platform::text::leftChars(details, kDetailsLength);
}

// Every row of the table in ID order, handed to add.
template <typename Add> Status collect(Database& database, const char* table, Add add)
{
    // The table name is pasted into the SQL text, and every caller here passes a fixed name.
    auto rows = database.openRecordset(std::string("Select * From ") + table + " Order by ID");
    if (!rows)
        return Status::failure(std::string(table) + ": " + rows.error());
    // The first row that add refuses ends the read, but lines already pushed for earlier rows stay
    // in the caller's vector.
    for (; !rows->eof(); rows->moveNext()) {
        if (Status added = add(*rows); !added)
            return Status::failure(std::string(table) + ": " + added.error());
    }
    return Status::success();
}

// What a transaction's holding is called in its details: the security type
// from the holding's summary row ("N/A" when there is none), and for options
// the sub-type with the plural ("Call Options").
class TypeTexts {
public:
    explicit TypeTexts(Database& database) : m_database(database) {}

    // Results are cached per code and symbol-type pair, so each pair costs one query per TypeTexts
    // object; a failed query is not cached. Both arguments arrive trimmed, and the SQL compares
    // them against trimmed columns.
    platform::db::Result<std::string> of(const std::string& code, const std::string& symbolType)
    {
        const auto key = std::make_pair(code, symbolType);
        if (auto found = m_known.find(key); found != m_known.end())
            return found->second;
        std::string sql = "Select SecurityType, SecuritySubType from tblSummary where TRIM(ASXCode) = ?";
        platform::db::Params params = {code};
        if (!symbolType.empty()) {
            sql += " and TRIM(SecurityType) = ?";
            params.push_back(symbolType);
        }
        auto rows = m_database.openRecordset(sql, params);
        if (!rows)
            return platform::db::Result<std::string>::failure(rows.error());
        std::string type = "N/A";
        std::string subType = "N/A";
        // Only the first matching summary row is read; a missing row or a blank column keeps
        // "N/A".
        if (!rows->eof()) {
            if (const std::string t = trim(rows->field("SecurityType").toText()); !t.empty())
                type = t;
            if (const std::string t = trim(rows->field("SecuritySubType").toText()); !t.empty())
                subType = t;
        }
        // The comparison ignores case. For example "Option" with sub-type "Call" gives "Call
        // Options", and a blank sub-type gives "N/A Options".
        if (platform::text::upper(type) == "OPTION")
            type = subType + " " + type + "s";
        m_known.emplace(key, type);
        return type;
    }

private:
    Database& m_database;
    std::map<std::pair<std::string, std::string>, std::string> m_known;
};

} // namespace

Status CollectTransactionLines(Database& database, std::vector<StatementLine>& lines)
{
    // One TypeTexts serves the whole pass, so repeated codes share a single lookup.
    TypeTexts types(database);
    return collect(database, "tblTransactions", [&](const Recordset& row) -> Status {
        const std::string code = trim(row.field("ASXCode").toText());
        StatementLine line = lineFrom(row, code);
        auto type = types.of(code, trim(row.field("SymbolType").toText()));
        // A failed type lookup ends the whole collection, not just this row.
        if (!type)
            return type.status();
        const int64_t tradeType = row.field("TradeType").toInt();
        const bool exit = tradeType == PortfolioRoutines::kTradeExit;
        // Any position that does not start with 'L', blank included, is treated as short.
        const bool isLong = row.field("TradePosition").toText().rfind('L', 0) == 0;
        const bool onMargin = row.field("TradeAt").toInt() == 1;
        const std::string units = platform::generalNumber(amountOf(row.field("NumOfUnits")));
        const double netProceeds = amountOf(row.field("NetProceeds"));
        const double outlayCosts = amountOf(row.field("OutlayCosts"));
        const double outlayAmount = amountOf(row.field("OutlayAmount"));
        const int32_t sold = dateOf(row.field("DateOfSale"));

        // An exit is dated at its sale. A margin exit credits the outlay amount and debits the
        // costs. A cash long exit credits the net proceeds. A short exit debits non-negative
        // proceeds.
        if (exit) {
            line.LineDate = sold;
            setDetails(line, std::string(isLong ? "Exit Long - " : "Exit Short - ") + units + " " + *type);
            if (onMargin) {
                line.CreditAmount = outlayAmount;
                line.DebitAmount = outlayCosts;
            } else if (isLong) {
                line.CreditAmount = netProceeds;
            } else if (netProceeds < 0) {
                line.CreditAmount = netProceeds; // a short exit that received money shows as a negative credit
            } else {
                line.DebitAmount = netProceeds;
            }
            lines.push_back(std::move(line));
            return Status::success();
        }

        line.LineDate = dateOf(row.field("DateOfPurchase"));
        // Trade types 1 to 3 always name their units "Shares"; every other type uses the holding's
        // type text.
        switch (tradeType) {
        case 1: setDetails(line, "Div Re-Inv - " + units + " Shares"); break;
        case 2: setDetails(line, "Bonus Issue - " + units + " Shares"); break;
        case 3: setDetails(line, "Rights Issue - " + units + " Shares"); break;
        default: setDetails(line, std::string(isLong ? "Enter Long - " : "Enter Short - ") + units + " " + *type); break;
        }
        // A margin entry debits only its costs. Its outlay is reserved while the trade has no sale
        // date, and that reservation never enters the balance.
        if (onMargin) {
            line.DebitAmount = outlayCosts;
            line.ReservedOnMargin = sold != 0 ? 0.0 : outlayAmount;
        } else if (tradeType == 0 && !isLong) {
            line.CreditAmount = netProceeds;
        } else {
            // Reinvestments, bonus and rights issues buy units whatever the
            // holding's position, so they take money out as a long entry does.
            line.DebitAmount = netProceeds;
        }
        lines.push_back(std::move(line));
        return Status::success();
    });
}

// The income line is dated on receipt, falling back to the income date. The seven amount columns
// are split by sign: for example Franked 100 and Unfranked -20 give a credit of 100 and a debit of
// 20, so the balance moves by 80.
Status CollectIncomeLines(Database& database, std::vector<StatementLine>& lines)
{
    static constexpr const char* kAmounts[] = {"TaxFree",       "TaxDef",           "Taxable", "Unfranked",
                                               "Franked",       "ForeignIncome",    "UnallocatedIncome"};
    return collect(database, "tblIncome", [&](const Recordset& row) -> Status {
        StatementLine line = lineFrom(row, trim(row.field("ASXCode").toText()));
        setDetails(line, "Income");
        line.LineDate = dateOf(row.field("DateReceived"));
        if (line.LineDate == 0)
            line.LineDate = dateOf(row.field("DateOfIncome"));
        double paid = 0;
        double repaid = 0;
        for (const char* column : kAmounts) {
            const double amount = amountOf(row.field(column));
            if (amount > 0)
                paid += amount;
            else if (amount < 0)
                repaid += amount;
        }
        line.CreditAmount = paid;
        // Money out is a positive debit on every line, so a negative amount
        // lowers the balance once, not twice.
        line.DebitAmount = -repaid;
        lines.push_back(std::move(line));
        return Status::success();
    });
}

Status CollectCFDLines(Database& database, std::vector<StatementLine>& lines)
{
    // The Credit and Debit columns pass through unchanged; the details name the trimmed symbol.
    return collect(database, "tblCFDIncome", [&](const Recordset& row) -> Status {
        const std::string symbol = trim(row.field("Symbol").toText());
        StatementLine line = lineFrom(row, symbol);
        line.LineDate = dateOf(row.field("DateOfAdj"));
        setDetails(line, symbol + " CFD Income");
        line.CreditAmount = amountOf(row.field("Credit"));
        line.DebitAmount = amountOf(row.field("Debit"));
        lines.push_back(std::move(line));
        return Status::success();
    });
}

Status CollectBankingLines(Database& database, std::vector<StatementLine>& lines)
{
    // The whole row, as read, travels with the line in BankRow. An undated entry shows
    // kUndatedBankDetails in place of its transaction type.
    return collect(database, "tblBankings", [&](const Recordset& row) -> Status {
        StatementLine line = lineFrom(row, "Banking");
        line.IsBankEntry = true;
        line.BankRow = PortfolioTransactions::ReadRowValues(row);
        line.LineDate = dateOf(row.field("TransDate"));
        setDetails(line, line.LineDate == 0 ? std::string(kUndatedBankDetails)
                                            : trim(row.field("TransactionType").toText()));
        line.CreditAmount = amountOf(row.field("Credits"));
        line.DebitAmount = amountOf(row.field("Debit"));
        lines.push_back(std::move(line));
        return Status::success();
    });
}

platform::db::Result<std::vector<StatementLine>> BuildStatement(Database& database, int32_t today)
{
    std::vector<StatementLine> lines;
    // The collector order, together with the stable sort, fixes the order of lines within a day:
    // trades, then income, then CFD, then banking, each in ID order.
    for (auto collector : {CollectTransactionLines, CollectIncomeLines, CollectCFDLines, CollectBankingLines})
        if (Status collected = collector(database, lines); !collected)
            return collected;

    // An undated bank entry is an adjustment of the opening balance: it
    // opens the statement, listed so that it can be edited or deleted.
    int32_t firstDay = 0;
    // Only dates from kFirstListedDate to kLastListedDate count toward the first day, so 0 and
    // out-of-range dates are ignored.
    for (const StatementLine& line : lines)
        if (line.LineDate >= kFirstListedDate && line.LineDate <= kLastListedDate)
            firstDay = firstDay == 0 ? line.LineDate : std::min(firstDay, line.LineDate);
    // Undated bank lines take the earliest listed date, or today when no line has one. Because
    // banking is collected last, such a line sorts after the other tables' lines of that day.
    for (StatementLine& line : lines)
        if (line.IsBankEntry && line.LineDate == 0)
            line.LineDate = firstDay != 0 ? firstDay : today;

    std::stable_sort(lines.begin(), lines.end(),
                     [](const StatementLine& a, const StatementLine& b) { return a.LineDate < b.LineDate; });
    // The balance is credit minus debit, carried forward line by line: a credit of 1000 followed
    // by a debit of 250 gives 1000, then 750.
    double balance = 0;
    for (StatementLine& line : lines) {
        balance += line.CreditAmount - line.DebitAmount;
        line.RunningBalance = balance;
    }
    return lines;
}

// The range is inclusive at both ends. A line whose credit, debit and reservation are all zero is
// hidden even inside the range.
bool IsListed(const StatementLine& line, int32_t from, int32_t to)
{
    return line.LineDate >= from && line.LineDate <= to &&
           (line.CreditAmount != 0 || line.DebitAmount != 0 || line.ReservedOnMargin != 0);
}

} // namespace AccountStatement
