#pragma once
// The rows of the fundamentals database (Common\Fundamental.MDB) as the
// windows read them, and the encodings its columns share with the dividend
// database. The layouts that a fresh install creates live with the other
// databases' layouts (common/DatabaseSchemas.h); the older yearly history
// table, which only older files hold and nothing writes, is defined here.
//
// Every column may be Null: a reader gets an empty optional and the window
// that shows it decides what a Null looks like. Codes are always bound as
// parameters, never pasted into SQL.

#include <platform/db/database.h>
#include <platform/db/schema.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace FundamentalTables {

using OptionalNumber = std::optional<double>;
using OptionalText = std::optional<std::string>;

OptionalNumber numberOf(const platform::db::Value& value);
OptionalText textOf(const platform::db::Value& value);

// One row of tblFundamental, the columns the windows show.
struct CompanyRow {
    int32_t Id = 0;
    OptionalText Symbol;
    OptionalText Market;
    OptionalText CompanyName;
    OptionalText URL;
    OptionalText CompanyProfile;
    OptionalText Country;
    OptionalNumber GICSSector;
    OptionalNumber GICSIndustry;
    OptionalText MemberIndex;
    OptionalNumber ShortSell;
    OptionalNumber Options;
    OptionalNumber CFD;
    OptionalNumber SharesOnIssue;
    OptionalNumber EPS;
    OptionalNumber PaidValue;
    OptionalNumber RecordUpdated;
};

// The row of the record set's current position.
CompanyRow CompanyFromRecord(const platform::db::Recordset& records);
// The row with that ID ("Select * From tblFundamental Where ID = ?"), none
// when there is no such row.
platform::db::Result<std::optional<CompanyRow>> ReadCompany(platform::db::Database& database, int32_t id);

// The columns of a tblHistoryNew row, in the order of the table.
enum class HistoryField {
    Year,
    Rounding,
    P30June,
    PriceGrowth,
    BookValue,
    PVB,
    PERatio,
    EPS,
    EarnGrowth,
    PEG,
    DtE,
    CurAsset,
    CurLiab,
    Liquidity,
    Assets,
    Liab,
    AfterTaxProfit,
    NTA,
    NTAPerS,
    Count
};
const char* HistoryFieldName(HistoryField field);

// One year of a company's yearly history (tblHistoryNew).
struct HistoryYear {
    std::array<OptionalNumber, static_cast<std::size_t>(HistoryField::Count)> Values{};
    const OptionalNumber& operator[](HistoryField field) const { return Values[static_cast<std::size_t>(field)]; }
    OptionalNumber& operator[](HistoryField field) { return Values[static_cast<std::size_t>(field)]; }
};

// Whether the database holds the yearly history table: older files hold
// only tblHistory, which readers then fall back on.
platform::db::Result<bool> HasYearlyHistory(platform::db::Database& database);
// The code's years in ascending Year order (rows without a Year first, as
// the database sorts Nulls).
platform::db::Result<std::vector<HistoryYear>> ReadHistoryYears(platform::db::Database& database,
                                                                 const std::string& symbol);

// The older yearly history (tblHistory): one row per company holding fifteen
// items of six consecutive years, addressed by their position in the row.
inline constexpr int kOlderHistoryItems = 15;
inline constexpr int kOlderHistoryYears = 6;
inline constexpr int kOlderHistoryFirstValue = 4; // position of item 0, year 1
const platform::db::TableDef& OlderHistoryTable();

struct OlderHistoryRow {
    OptionalNumber StartYr;
    OptionalNumber Rounding_05;
    // Item k (0 net tangible assets ... 14 retained profit), year column c
    // (1 to 6) is Values[6k + c - 1]; a position the table lacks reads Null.
    std::array<OptionalNumber, kOlderHistoryItems * kOlderHistoryYears> Values{};
    const OptionalNumber& value(int item, int column) const
    {
        return Values[static_cast<std::size_t>(item * kOlderHistoryYears + column - 1)];
    }
};
// The code's first tblHistory row, none when it has none.
platform::db::Result<std::optional<OlderHistoryRow>> ReadOlderHistory(platform::db::Database& database,
                                                                      const std::string& symbol);

// The four-digit industry-group code of a sector and an industry: the
// decimal digits of the one followed by those of the other (45 and 20 give
// 4520), read back as a number (45 and -1 give 45).
int32_t IndustryGroupCode(int64_t sector, int64_t industry);
// The sector under which an industry group's name is filed: 65 is filed
// under 40.
int64_t LookupSector(int64_t sector);

} // namespace FundamentalTables
