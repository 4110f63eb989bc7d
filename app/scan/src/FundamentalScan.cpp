/*
 * Builds and runs fundamental-data scans over tblFundamental and refreshes the figures those scans
 * filter on. GroupCondition turns a group choice into a parameterised WHERE fragment.
 * ScanCondition extends that fragment with price bounds and one clause per used criterion, and
 * RunScanQuery runs it to collect EOD data file names. CheckCriteria should run before
 * ScanCondition: it resets operators whose box is zero, and ScanCondition would otherwise still
 * emit a clause for them. SectorAverages reuses the group fragment to show column averages, and
 * UpdateRatios recomputes each row's price-derived figures from caller-supplied sources.
 */
#include <scan/FundamentalScan.h>

#include <common/DataFiles.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <cmath>

namespace Scan::Fundamentals {

using platform::db::Params;
using platform::db::Value;

namespace {

// Columns scanned, one per criterion index. The flag marks a column stored as a fraction, so its
// percent box is divided by 100 (a Yield box of 5 becomes 0.05), matching the fraction
// UpdateRatios writes.
constexpr std::array<CriterionField, kCriteria> kFields = {{
    {"PERatio", false},
    {"PriceGrowth", false},
    {"EPSGrowth", false},
    {"Yield", true},
    {"EPS", false},
    {"MarketCap", false},
    {"PEG", false},
    {"CurrentFrankingRate", false},
}};

double valueOf(const std::string& text) { return platform::text::leadingNumber(text); }

// Maps a criterion's operator choice to its SQL comparison; any other value gives null, and
// ScanCondition then skips that criterion.
const char* operatorText(int position)
{
    switch (position) {
    case AtLeast: return ">=";
    case AtMost: return "<=";
    case EqualTo: return "=";
    default: return nullptr;
    }
}

// Callers pass fragments with one placeholder each, so the order of Params follows the order of
// the ? marks in Sql.
void append(Condition& condition, const std::string& sql, Value value)
{
    condition.Sql += sql;
    condition.Params.push_back(std::move(value));
}

} // namespace

const std::array<CriterionField, kCriteria>& criterionFields() { return kFields; }

// Rounds to cents before formatting and shows negative zero as 0.00: -0.004 rounds to -0.00, which
// is returned as 0.00.
std::string TwoDecimals(double value)
{
    const std::string text = platform::fixedNumber(std::round(value * 100) / 100, 2);
    return text == "-0.00" ? "0.00" : text;
}

Condition GroupCondition(const GroupChoice& group)
{
    Condition condition;
    switch (group.What) {
    case GroupChoice::Kind::MySelection:
        condition.Sql = "isMySelection > 0";
        break;
    case GroupChoice::Kind::WholeMarket:
        append(condition, "Market = ?", Value(group.Market));
        break;
    // The code's first two digits are the sector and the rest the industry, so 2510 binds sector
    // 25 and industry 10. A code shorter than three digits yields an empty condition, which
    // ScanCondition and RunScanQuery treat as no scan.
    case GroupChoice::Kind::IndustryGroup: {
        const std::string code = std::to_string(group.GroupCode);
        if (code.size() < 3)
            return {};
        append(condition, "GICSSector = ?", Value(static_cast<long long>(std::stoll(code.substr(0, 2)))));
        append(condition, " and GICSIndustry = ?", Value(static_cast<long long>(std::stoll(code.substr(2)))));
        append(condition, " and Market = ?", Value(group.Market));
        break;
    }
    }
    return condition;
}

// Disables each criterion whose box reads as zero, then sums both price bounds and every operator
// value. A zero sum means no test is chosen, so the user is told and false is returned. The
// criteria are changed in place.
bool CheckCriteria(Criteria& criteria)
{
    double total = valueOf(criteria.MinPrice) + valueOf(criteria.MaxPrice);
    for (int k = 0; k < kCriteria; ++k) {
        if (valueOf(criteria.Boxes[static_cast<std::size_t>(k)]) == 0)
            criteria.Operators[static_cast<std::size_t>(k)] = NotUsed;
        total += criteria.Operators[static_cast<std::size_t>(k)];
    }
    if (total == 0) {
        platform::Beep();
        platform::MsgBox("A test needs to be selected before a scan can be performed.", platform::MB_Critical,
                         "Invalid Scan");
        return false;
    }
    return true;
}

Condition ScanCondition(const Criteria& criteria, const GroupChoice& group)
{
    Condition condition = GroupCondition(group);
    // An empty group fragment is passed on unchanged, so RunScanQuery reports it rather than
    // running SQL that starts with 'and'.
    if (condition.Sql.empty())
        return condition;
    // A price bound applies only when positive; zero or blank leaves that side open.
    if (const double low = valueOf(criteria.MinPrice); low > 0)
        append(condition, " and LastPrice >= ?", Value(low));
    if (const double high = valueOf(criteria.MaxPrice); high > 0)
        append(condition, " and LastPrice <= ?", Value(high));
    // Clauses follow kFields order, each as 'and Field op ?'. For example, PERatio with AtMost and
    // box 15 adds 'and PERatio <= ?' bound to 15.
    for (int k = 0; k < kCriteria; ++k) {
        const char* op = operatorText(criteria.Operators[static_cast<std::size_t>(k)]);
        if (!op)
            continue;
        double value = valueOf(criteria.Boxes[static_cast<std::size_t>(k)]);
        if (kFields[static_cast<std::size_t>(k)].Percentage)
            value /= 100;
        append(condition, std::string(" and ") + kFields[static_cast<std::size_t>(k)].Field + " " + op + " ?",
               Value(value));
    }
    return condition;
}

// Returns the data file name of every matching symbol and drops any empty name. nullopt means the
// condition was empty or the query failed, and the user has already been told.
std::optional<std::vector<std::string>> RunScanQuery(platform::db::Database& database, const Condition& condition)
{
    std::vector<std::string> names;
    const auto status =
        condition.Sql.empty()
            ? platform::db::Status::failure("no condition")
            : database.forEachRow("Select Symbol from tblFundamental where " + condition.Sql, condition.Params,
                                  [&](const platform::db::RowView& row) {
                                      std::string name = DataFileRoutines::MakeDataFileName(
                                          row.field(std::size_t{0}).toText(), "EOD");
                                      if (!name.empty())
                                          names.push_back(std::move(name));
                                      // Returning true lets forEachRow go on to the next row.
                                      return true;
                                  });
    if (!status) {
        platform::Beep();
        platform::MsgBox("The fundamental scan could not be run.", platform::MB_Critical, "Scan Results");
        return std::nullopt;
    }
    return names;
}

std::optional<std::array<std::string, 7>> SectorAverages(platform::db::Database& database, const GroupChoice& group)
{
    if (group.What == GroupChoice::Kind::WholeMarket) {
        platform::Beep();
        platform::MsgBox("No average figures are available for this sector.", platform::MB_Critical,
                         "Invalid Sector");
        return std::nullopt;
    }
    struct Average {
        const char* aggregate;
        const char* extra;
        double scale;
    };
    // Each average excludes rows where its column is zero or, for some columns, not positive.
    // Yield is scaled by 100 to show the stored fraction as a percent.
    static constexpr Average kAverages[] = {
        {"Avg(PERatio)", " and PERatio <> 0", 1},   {"Avg(PriceGrowth)", " and PriceGrowth <> 0", 1},
        {"Avg(EPSGrowth)", " and EPSGrowth > 0", 1}, {"Avg(Yield)", " and Yield > 0", 100},
        {"Avg(EPS)", " and EPS <> 0", 1},            {"Avg(LastPrice)", " and LastPrice > 0", 1},
        {"Avg(MarketCap)", " and MarketCap > 0", 1},
    };
    const Condition where = GroupCondition(group);
    std::array<std::string, 7> texts{};
    for (std::size_t k = 0; k < std::size(kAverages); ++k) {
        // For My Selection the extra filters are dropped, so every selected row is averaged.
        const std::string condition =
            where.Sql + (group.What == GroupChoice::Kind::MySelection ? "" : kAverages[k].extra);
        std::optional<double> average;
        bool answered = false;
        database.forEachRow(std::string("Select ") + kAverages[k].aggregate + " from tblFundamental where " + condition,
                            where.Params, [&](const platform::db::RowView& row) {
                                answered = true;
                                if (!row.field(std::size_t{0}).isNull())
                                    average = row.field(std::size_t{0}).toDouble();
                                // An aggregate gives one row, so reading stops after it.
                                return false;
                            });
        // A slot stays empty when the query gave no row. A NULL average shows as 0.00, and the
        // LastPrice and MarketCap texts get a trailing space.
        if (answered)
            texts[k] = TwoDecimals(average.value_or(0) * kAverages[k].scale) + (k >= 5 ? " " : "");
    }
    return texts;
}

RatioReport UpdateRatios(platform::db::Database& database, const std::string& defaultMarket,
                         const RatioSources& sources, const std::function<void(int row, int rows)>& progress)
{
    struct Row {
        int64_t Id;
        std::string Code;
        std::string Market;
        std::optional<double> Shares;
        double DivTotal;
    };
    std::vector<Row> rows;
    RatioReport report;
    // Every row is read into memory before any update is issued, so no update runs while the
    // select is still reading.
    const auto read = database.forEachRow(
        "Select ID, Symbol, Market, SharesOnIssue, DivTotal from tblFundamental order by Symbol", {},
        [&](const platform::db::RowView& row) {
            Row r;
            r.Id = row.field("ID").toInt();
            // A NULL symbol gets a placeholder code and a NULL market the caller's default, so the
            // source lookups always receive strings.
            r.Code = row.field("Symbol").isNull() ? "XZXZXZ" : row.field("Symbol").toText();
            r.Market = row.field("Market").isNull() ? defaultMarket : row.field("Market").toText();
            if (!row.field("SharesOnIssue").isNull())
                r.Shares = row.field("SharesOnIssue").toDouble();
            r.DivTotal = row.field("DivTotal").toDouble();
            rows.push_back(std::move(r));
            return true;
        });
    if (!read)
        return report;
    report.Rows = static_cast<int>(rows.size());
    int counter = 0;
    for (const Row& row : rows) {
        ++counter;
        const double price = sources.LastClose ? sources.LastClose(row.Code, row.Market) : 0.0;
        // History slots used: 0 the 30 June price, 1 EPS, 2 EPSGrowth, 3 PEG, 4 DebitToEquity.
        // Without history, all of these are zero.
        std::array<double, 5> history{};
        const bool hasHistory = sources.History && sources.History(row.Code, history);
        const double p30June = hasHistory ? history[0] : 0;
        const double eps = hasHistory ? history[1] : 0;
        double franking = 0;
        if (!(sources.Franking && sources.Franking(row.Code, franking)))
            franking = 0;
        // Percent change since the 30 June price: 10 then 12 gives 20.
        const double growth = hasHistory && p30June > 0 ? (price - p30June) / p30June * 100 : 0;
        // In millions: 5,000,000 shares at 2.00 gives 10. Unknown shares store NULL.
        const Value marketCap = row.Shares ? Value(price * *row.Shares / 1000000) : Value();
        const double pe = eps > 0 && price > 0 ? price / eps : 0;
        // Stored as a fraction: a 0.50 dividend at 10.00 gives 0.05.
        const double yield = row.DivTotal > 0 && price > 0 ? row.DivTotal / price : 0;
        const auto written = database.execute(
            "Update tblFundamental Set LastPrice = ?, PriceGrowth = ?, EPS = ?, DebitToEquity = ?, EPSGrowth = ?, "
            "PEG = ?, CurrentFrankingRate = ?, MarketCap = ?, PERatio = ?, Yield = ? Where ID = ?",
            Params{Value(price), Value(growth), Value(eps), Value(hasHistory ? history[4] : 0.0),
                   Value(hasHistory ? history[2] : 0.0), Value(hasHistory ? history[3] : 0.0), Value(franking),
                   marketCap, Value(pe), Value(yield), Value(static_cast<long long>(row.Id))});
        // Only an update touching exactly one row counts. Anything else, including a failed
        // statement, lists the code in Failed.
        if (written && written.value() == 1)
            ++report.Updated;
        else
            report.Failed.push_back(row.Code);
        if (progress)
            progress(counter, report.Rows);
    }
    return report;
}

} // namespace Scan::Fundamentals
