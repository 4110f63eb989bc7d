/*
 * Reads company rows and yearly history from the fundamentals database into structures of optional
 * numbers and text. A null value and a column the table lacks both become an empty optional. The
 * newer yearly table tblHistoryNew is read by column name, one HistoryYear per row, with slots in
 * HistoryField order. The older tblHistory is read by column position, and its layout is built
 * once and cached. Each reader returns the database status when the query fails and an empty
 * optional when no row matches.
 */
#include <fundamentals/FundamentalTables.h>

#include <platform/text.h>

#include <cmath>

namespace FundamentalTables {

using platform::db::ColumnDef;
using platform::db::ColumnType;
using platform::db::Database;
using platform::db::Recordset;
using platform::db::Result;
using platform::db::TableDef;
using platform::db::Value;

namespace {

// Indexed by the numeric HistoryField value in HistoryFieldName and ReadHistoryYears, so the order
// of these names must follow the enum's order.
constexpr std::array<const char*, static_cast<std::size_t>(HistoryField::Count)> kHistoryFieldNames = {
    "Year", "Rounding", "P30June", "PriceGrowth", "BookValue", "PVB", "PERatio", "EPS", "EarnGrowth", "PEG",
    "DtE", "CurAsset", "CurLiab", "Liquidity", "Assets", "Liab", "AfterTaxProfit", "NTA", "NTAPerS"};

// The older table's item columns: a short name per item, six years each.
constexpr std::array<const char*, kOlderHistoryItems> kOlderItemNames = {
    "NTA", "EPS", "PE", "DtE", "LiqValue", "LiqPerShare", "DivYield", "TotalDiv",
    "Franking", "Assets", "Liab", "CurAsset", "CurLiab", "NonCurLiab", "RetProfit"};

// An absent column gives an empty value rather than an error, so databases without some of the
// newer columns still load.
OptionalNumber fieldNumber(const Recordset& records, const char* name)
{
    return records.hasField(name) ? numberOf(records.field(name)) : std::nullopt;
}

OptionalText fieldText(const Recordset& records, const char* name)
{
    return records.hasField(name) ? textOf(records.field(name)) : std::nullopt;
}

// Four leading columns, then item-major value columns: every year of NTA (NTA_1, NTA_2, …), then
// every year of EPS, and so on through RetProfit.
TableDef makeOlderHistoryTable()
{
    TableDef table{"tblHistory", 1, {}};
    table.columns = {{"Symbol", ColumnType::Text, 20},
                     {"Market", ColumnType::Text, 20},
                     {"StartYr", ColumnType::Long},
                     {"Rounding_05", ColumnType::Single}};
    for (const char* item : kOlderItemNames)
        for (int year = 1; year <= kOlderHistoryYears; ++year)
            table.columns.push_back(ColumnDef{std::string(item) + "_" + std::to_string(year), ColumnType::Double});
    return table;
}

} // namespace

OptionalNumber numberOf(const Value& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

OptionalText textOf(const Value& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toText();
}

CompanyRow CompanyFromRecord(const Recordset& records)
{
    CompanyRow row;
    // ID is read without the hasField guard used for every other column, so the table must have
    // it.
    row.Id = static_cast<int32_t>(records.field("ID").toInt());
    row.Symbol = fieldText(records, "Symbol");
    row.Market = fieldText(records, "Market");
    row.CompanyName = fieldText(records, "CompanyName");
    row.URL = fieldText(records, "URL");
    row.CompanyProfile = fieldText(records, "CompanyProfile");
    row.Country = fieldText(records, "Country");
    row.GICSSector = fieldNumber(records, "GICSSector");
    row.GICSIndustry = fieldNumber(records, "GICSIndustry");
    row.MemberIndex = fieldText(records, "MemberIndex");
    row.ShortSell = fieldNumber(records, "ShortSell");
    row.Options = fieldNumber(records, "Options");
    row.CFD = fieldNumber(records, "CFD");
    row.SharesOnIssue = fieldNumber(records, "SharesOnIssue");
    row.EPS = fieldNumber(records, "EPS");
    row.PaidValue = fieldNumber(records, "PaidValue");
    row.RecordUpdated = fieldNumber(records, "RecordUpdated");
    return row;
}

// Only the first matching row is converted; an ID with no row yields an empty optional, not an
// error.
Result<std::optional<CompanyRow>> ReadCompany(Database& database, int32_t id)
{
    auto records = database.openRecordset("Select * From tblFundamental Where ID = ?", {Value(id)});
    if (!records)
        return records.status();
    if (records->eof())
        return std::optional<CompanyRow>{};
    return std::optional<CompanyRow>{CompanyFromRecord(*records)};
}

const char* HistoryFieldName(HistoryField field)
{
    return kHistoryFieldNames[static_cast<std::size_t>(field)];
}

Result<bool> HasYearlyHistory(Database& database)
{
    return database.tableExists("tblHistoryNew");
}

// Rows come back in ascending Year; in each HistoryYear, slot i is taken from the column named
// kHistoryFieldNames[i].
Result<std::vector<HistoryYear>> ReadHistoryYears(Database& database, const std::string& symbol)
{
    auto records = database.openRecordset("Select * From tblHistoryNew Where Symbol = ? Order by Year ASC", {symbol});
    if (!records)
        return records.status();
    std::vector<HistoryYear> years;
    for (; !records->eof(); records->moveNext()) {
        HistoryYear year;
        for (std::size_t i = 0; i < kHistoryFieldNames.size(); ++i)
            year.Values[i] = fieldNumber(*records, kHistoryFieldNames[i]);
        years.push_back(year);
    }
    return years;
}

const TableDef& OlderHistoryTable()
{
    // The function-local static is built on the first call, and the returned reference stays valid
    // for the rest of the program.
    static const TableDef table = makeOlderHistoryTable();
    return table;
}

// Only the first row for the symbol is used. Values are taken by position starting at
// kOlderHistoryFirstValue, not by name, so a table with fewer columns leaves the trailing slots
// empty.
Result<std::optional<OlderHistoryRow>> ReadOlderHistory(Database& database, const std::string& symbol)
{
    auto records = database.openRecordset("Select * From tblHistory Where Symbol = ?", {symbol});
    if (!records)
        return records.status();
    if (records->eof())
        return std::optional<OlderHistoryRow>{};
    OlderHistoryRow row;
    row.StartYr = fieldNumber(*records, "StartYr");
    row.Rounding_05 = fieldNumber(*records, "Rounding_05");
    for (std::size_t i = 0; i < row.Values.size(); ++i) {
        const std::size_t position = kOlderHistoryFirstValue + i;
        if (position < records->fieldCount())
            row.Values[i] = numberOf(records->field(position));
    }
    return std::optional<OlderHistoryRow>{row};
}

int64_t LookupSector(int64_t sector)
{
    // Sector 65 is looked up as 40; every other code passes through unchanged.
    return sector == 65 ? 40 : sector;
}

// The two codes are joined as decimal text and read back as a number: sector 45 and industry 1020
// give "451020", which becomes 451020.
int32_t IndustryGroupCode(int64_t sector, int64_t industry)
{
    const std::string digits = std::to_string(sector) + std::to_string(industry);
    const double code = platform::text::leadingNumber(digits);
    // A magnitude at or above 2147483647 returns 0 instead of overflowing the int32_t cast.
    return std::abs(code) < 2147483647.0 ? static_cast<int32_t>(code) : 0;
}

} // namespace FundamentalTables
