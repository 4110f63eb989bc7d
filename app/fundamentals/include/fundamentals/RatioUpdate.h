#pragma once
// The ratio update of the fundamental summary: every company of a view of
// tblFundamental gets its last close, market capitalisation, price earnings
// ratio, the figures of its latest history year, its estimated annual
// dividend and yield, and its web address without the scheme.
//
// Each company is written by one update of its row, so it is stored whole
// or not at all; a stop or a failure keeps every company written before it
// and leaves the rest as they were. The run commits its work in batches,
// so a long run does not pay for one commit per company.

#include <platform/db/database.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace RatioUpdate {

// What one company is given, before it is written.
struct CompanyFigures {
    double LastPrice = 0;
    bool HasHistory = false;
    double P30June = 0;
    double EPS = 0;
    double EarnGrowth = 0;
    double PEG = 0;
    double DtE = 0;
    int16_t DividendCount = 0;
    float AnnualDividend = 0; // single precision, as stored in DivTotal
    int16_t LatestCalendarYear = -1;
    // The franking of the latest dividend; read for a save of the company
    // alone, empty when it has no dividend.
    std::optional<double> LatestFranking;
};

// The values written to the row. Empty MarketCap: SharesOnIssue is Null.
// Empty DivTotal, CurrentFrankingRate or URL: the field is not written, nor
// is any column named in Kept.
struct RatioValues {
    double LastPrice = 0;
    std::optional<std::string> URL;
    double PriceGrowth = 0;
    double EPS = 0;
    double DebitToEquity = 0;
    double EPSGrowth = 0;
    double PEG = 0;
    std::optional<double> MarketCap;
    double PERatio = 0;
    std::optional<float> DivTotal;
    double Yield = 0;
    std::optional<double> CurrentFrankingRate;
    std::set<std::string> Kept;
};

// The stored address without a leading "http://" or "https://" (any case),
// in lower case; none when it holds no scheme and stays as stored.
std::optional<std::string> StripScheme(const std::string& url);

// The earnings per share and debt to equity a company row holds as the user
// wrote them.
struct WrittenFigures {
    double EPS = 0;
    double DebitToEquity = 0;
};

// The values of one company from its figures, its shares on issue (none
// when Null), its stored address and the day the program started. With
// written figures (a save of the company has just written its row) the row
// keeps them in place of its latest history year's, its price earnings
// ratio is worked out from the earnings it keeps, its franking rate is the
// latest dividend's, and what the company's own data gives nothing for
// stays as stored: with no last close the price and every figure worked
// out from it, with no history year the growths and PEG, with no counted
// dividend year the dividend total and the yield, with no dividend the
// franking rate.
RatioValues ComputeRatios(const CompanyFigures& figures, std::optional<double> sharesOnIssue,
                          const std::string& url, int32_t startUpDate,
                          const std::optional<WrittenFigures>& written = std::nullopt);

// Reads the figures of one company: the last close of its end-of-day file,
// its latest history year (on the open fundamentals database) and its
// dividends (on the open dividend database).
CompanyFigures ReadFigures(const std::string& code, const std::string& market);

enum class RunEnd {
    Finished, // every record was visited
    Stopped,  // afterRecord asked to stop
    NoDividendDatabase, // the dividend database could not be opened
    Failed,   // a record could not be written
};

struct RunResult {
    RunEnd End = RunEnd::Finished;
    int32_t Updated = 0; // records written
    std::string Error;   // the failure's reason
};

// Walks records (a set on tblFundamental with its ID column) from its first
// row and writes every company's row; the record set keeps the values it
// read, so the caller reads its view again afterwards. afterRecord, called after each company is written
// with the number written so far, answers false to stop there. The
// dividend database is opened when it is not open and left open. With
// afterSave (a save of the company has just written its row) each row
// keeps the earnings per share and debt to equity it holds, takes the
// franking rate of its latest dividend and keeps what its data cannot work
// out again (ComputeRatios with written figures).
RunResult UpdateRecords(platform::db::Database& database, platform::db::Recordset& records,
                        const std::function<bool(int32_t updated)>& afterRecord, bool afterSave = false);

} // namespace RatioUpdate
