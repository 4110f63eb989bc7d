#pragma once
// The fundamental scanner without a window: the query over tblFundamental
// built from the criteria panel (fixed SQL, every value bound), the sector
// averages that fill the criteria boxes, and the ratio update that brings
// the price-dependent fields of every company up to date.

#include <platform/db/database.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Scan::Fundamentals {

inline constexpr int kCriteria = 8;
// The eight criteria: field, and whether the box holds a percentage of a
// fraction (the yield).
struct CriterionField {
    const char* Field;
    bool Percentage;
};
const std::array<CriterionField, kCriteria>& criterionFields();

// Operator positions of the operator lists.
enum OperatorPosition { NotUsed = 0, AtLeast = 1, AtMost = 2, EqualTo = 3 };

struct Criteria {
    std::array<std::string, kCriteria> Boxes{};
    std::array<int, kCriteria> Operators{};
    std::string MinPrice = "0.00";
    std::string MaxPrice = "0.00";
};

// Which companies a scan or an average covers.
struct GroupChoice {
    enum class Kind { MySelection, WholeMarket, IndustryGroup } What = Kind::WholeMarket;
    int32_t GroupCode = 0; // two digits of sector, then the group
    std::string Market;
};

// A WHERE condition and the values it binds; empty sql when it cannot be
// formed (a group code of fewer than three digits).
struct Condition {
    std::string Sql;
    platform::db::Params Params;
};
Condition GroupCondition(const GroupChoice& group);

// Sets the operator of every criterion whose box reads 0 to "Not Used";
// false, after "A test needs to be selected before a scan can be
// performed.", when nothing is left to test.
bool CheckCriteria(Criteria& criteria);
// The whole condition of a scan: the group, the price range, the criteria.
Condition ScanCondition(const Criteria& criteria, const GroupChoice& group);

// Runs the scan on the fundamentals database: the data-file names
// ("<code>.EOD") of the matching codes, in no particular order; nullopt
// after "The fundamental scan could not be run." when the query failed.
std::optional<std::vector<std::string>> RunScanQuery(platform::db::Database& database, const Condition& condition);

// The seven averages of a group or of My Selection, as the boxes show them:
// PE ratio, price growth, earnings growth, yield (a percentage), EPS, last
// price and market capitalisation. nullopt after "No average figures are
// available for this sector." for a whole-market choice.
std::optional<std::array<std::string, 7>> SectorAverages(platform::db::Database& database, const GroupChoice& group);

// The ratio update of every row of tblFundamental, in code order. The
// figures come through `sources`; each row is written whole in one
// statement or not at all. The codes that could not be written are listed.
struct RatioSources {
    std::function<double(const std::string& code, const std::string& market)> LastClose;
    // p30June, eps, earnGrowth, peg, dte; false without a history row.
    std::function<bool(const std::string& code, std::array<double, 5>& figures)> History;
    // The franking percentage of the latest dividend; false without one.
    std::function<bool(const std::string& code, double& franking)> Franking;
};
struct RatioReport {
    int Rows = 0;
    int Updated = 0;
    std::vector<std::string> Failed;
};
RatioReport UpdateRatios(platform::db::Database& database, const std::string& defaultMarket,
                         const RatioSources& sources, const std::function<void(int row, int rows)>& progress);

// Number text as the boxes show it: fixed two decimals, halves away from
// zero.
std::string TwoDecimals(double value);

} // namespace Scan::Fundamentals
