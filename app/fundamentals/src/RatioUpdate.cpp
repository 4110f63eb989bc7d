#include <fundamentals/RatioUpdate.h>

#include <fundamentals/DividendInfo.h>

#include <common/DataBaseDef.h>
#include <common/DataFolders.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <platform/numeric.h>
#include <platform/text.h>

using namespace DataFileRoutines;


namespace RatioUpdate {

using platform::db::Database;
using platform::db::Recordset;
using platform::db::Status;
using platform::db::Transaction;
using platform::db::Value;

namespace {

// Companies written between two commits: few enough that a crash loses
// little, many enough that the commits cost nothing next to the reads.
constexpr int32_t kBatchSize = 200;

// One UPDATE statement: the company is written whole or not at all. The
// record set keeps the values it read; the caller reads the view again.
Status writeValues(Database& database, const Value& id, const RatioValues& values)
{
    std::string sets;
    platform::db::Params params;
    auto set = [&sets, &params, &values](const char* name, Value value) {
        if (values.Kept.count(name))
            return;
        sets += std::string(sets.empty() ? "" : ", ") + name + " = ?";
        params.push_back(std::move(value));
    };
    set("LastPrice", values.LastPrice);
    if (values.URL)
        set("URL", *values.URL);
    set("PriceGrowth", values.PriceGrowth);
    set("EPS", values.EPS);
    set("DebitToEquity", values.DebitToEquity);
    set("EPSGrowth", values.EPSGrowth);
    set("PEG", values.PEG);
    set("MarketCap", values.MarketCap ? Value(*values.MarketCap) : Value());
    set("PERatio", values.PERatio);
    if (values.DivTotal)
        set("DivTotal", *values.DivTotal);
    set("Yield", values.Yield);
    if (values.CurrentFrankingRate)
        set("CurrentFrankingRate", *values.CurrentFrankingRate);
    if (sets.empty())
        return Status::success();
    params.push_back(id);
    auto written = database.execute("UPDATE tblFundamental SET " + sets + " WHERE ID = ?", params);
    return written ? Status::success() : written.status();
}

} // namespace

std::optional<std::string> StripScheme(const std::string& url)
{
    if (url.empty())
        return std::nullopt;
    const std::string lower = platform::text::lower(url);
    if (lower.rfind("http://", 0) == 0)
        return lower.substr(7);
    if (lower.rfind("https://", 0) == 0)
        return lower.substr(8);
    return std::nullopt;
}

RatioValues ComputeRatios(const CompanyFigures& figures, std::optional<double> sharesOnIssue,
                          const std::string& url, int32_t startUpDate, const std::optional<WrittenFigures>& written)
{
    RatioValues values;
    values.LastPrice = figures.LastPrice;
    values.URL = StripScheme(url);
    if (figures.HasHistory) {
        values.PriceGrowth =
            figures.P30June > 0 ? (figures.LastPrice - figures.P30June) / figures.P30June * 100.0 : 0.0;
        values.EPS = figures.EPS;
        values.DebitToEquity = figures.DtE;
        values.EPSGrowth = figures.EarnGrowth;
        values.PEG = figures.PEG;
    }
    if (sharesOnIssue)
        values.MarketCap = figures.LastPrice * *sharesOnIssue / 1000000.0;
    if (written) {
        values.EPS = written->EPS;
        values.DebitToEquity = written->DebitToEquity;
    }
    values.PERatio = values.EPS > 0 && figures.LastPrice > 0 ? figures.LastPrice / values.EPS : 0.0;

    float annual = 0;
    // A company whose dividends fall in no counted year has no year to
    // estimate from: its stored total stays.
    const bool dividendYear = figures.DividendCount > 0 && figures.LatestCalendarYear >= 0;
    if (dividendYear) {
        annual = figures.AnnualDividend;
        values.DivTotal = annual;
    }
    const int yieldYear = DateFunctions::SplitDate(startUpDate).year - 2001;
    if (annual > 0 && figures.LastPrice > 0 && figures.LatestCalendarYear >= yieldYear)
        values.Yield = static_cast<double>(annual) / figures.LastPrice;

    // A save of one company is no update of every company: a figure its own
    // data cannot give again is not turned into 0, which every reader (the
    // income, the tax, the scans) would then meet.
    if (written) {
        values.CurrentFrankingRate = figures.LatestFranking;
        if (!(figures.LastPrice > 0))
            values.Kept.insert({"LastPrice", "MarketCap", "PERatio", "Yield", "PriceGrowth"});
        if (!figures.HasHistory)
            values.Kept.insert({"PriceGrowth", "EPSGrowth", "PEG"});
        if (!dividendYear)
            values.Kept.insert("Yield");
    }
    return values;
}

CompanyFigures ReadFigures(const std::string& code, const std::string& market)
{
    CompanyFigures figures;
    // The close is a single: the money worked out from it (the
    // capitalisation, the ratios) starts from the price it shows.
    figures.LastPrice = platform::decimalValue(GetLastClosePrice(code, market));
    figures.HasHistory = DividendInfo::GetLatestHistoryFigures(code, figures.P30June, figures.EPS,
                                                               figures.EarnGrowth, figures.PEG, figures.DtE);
    DividendInfo::DividendHistory history;
    figures.DividendCount = DividendInfo::GetDividendHistory(code, history);
    figures.LatestCalendarYear = history.LatestCalendarYear;
    // The estimate of the latest calendar year: its average dividend times
    // the payments a year of the cycle the history has already looked up.
    if (figures.DividendCount > 0 && history.LatestCalendarYear >= 0) {
        const int16_t year = history.LatestCalendarYear;
        const float count = history.CalendarTotals.count(year);
        figures.AnnualDividend =
            count > 0 ? history.CalendarTotals.total(year) / count * static_cast<float>(history.PaymentsPerYear) : 0.0f;
    }
    return figures;
}

RunResult UpdateRecords(Database& database, Recordset& records,
                        const std::function<bool(int32_t updated)>& afterRecord, bool afterSave)
{
    auto& shared = DataBaseDef::sharedDatabases();
    const int32_t startUpDate = programState().TodaySerial;
    RunResult result;
    std::optional<Transaction> batch;
    batch.emplace(database);
    int32_t inBatch = 0;
    auto commit = [&]() -> Status {
        Status status = batch ? batch->commit() : Status::success();
        batch.reset();
        return status;
    };

    for (records.moveFirst(); !records.eof();) {
        if (!shared.DividendRecordsReady)
            DataBaseDef::OpenDividendDatabase();
        if (!shared.DividendRecordsReady) {
            result.End = RunEnd::NoDividendDatabase;
            break;
        }
        std::string code = platform::text::trim(records.field("Symbol").toText());
        if (code.empty())
            code = "XZXZXZ";
        std::string market = platform::text::trim(records.field("Market").toText());
        if (market.empty())
            market = programState().CurrentMarketCode;
        const Value shares = records.field("SharesOnIssue");
        CompanyFigures figures = ReadFigures(code, market);
        std::optional<WrittenFigures> written;
        if (afterSave) {
            written = WrittenFigures{records.field("EPS").toDouble(), records.field("DebitToEquity").toDouble()};
            double franking = 0;
            double amount = 0;
            if (DividendInfo::GetLatestDividend(code, franking, amount))
                figures.LatestFranking = franking;
        }
        const RatioValues values =
            ComputeRatios(figures, shares.isNull() ? std::nullopt : std::optional<double>(shares.toDouble()),
                          records.field("URL").toText(), startUpDate, written);
        if (Status status = writeValues(database, records.field("ID"), values); !status) {
            result.End = RunEnd::Failed;
            result.Error = status.error();
            break;
        }
        ++result.Updated;
        if (++inBatch >= kBatchSize) {
            if (Status status = commit(); !status) {
                result.End = RunEnd::Failed;
                result.Error = status.error();
                return result;
            }
            batch.emplace(database);
            inBatch = 0;
        }
        records.moveNext();
        if (afterRecord && !afterRecord(result.Updated)) {
            if (!records.eof())
                result.End = RunEnd::Stopped;
            break;
        }
    }
    if (Status status = commit(); !status && result.End != RunEnd::Failed) {
        result.End = RunEnd::Failed;
        result.Error = status.error();
    }
    return result;
}

} // namespace RatioUpdate
