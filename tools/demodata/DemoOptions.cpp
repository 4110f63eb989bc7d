/*
 * Builds a small option tree in an install folder's option database and writes one end-of-day file
 * per series. addDemoOptions takes BHP and up to two more share codes from the shares folder. For
 * each code it reads the last twenty records of the share's file, then stores a volatility row and
 * a zone statistics row. It then adds calls and puts at seven strikes around the last close for
 * each expiry found. writeSeriesFile prices each series with Black-Scholes over those share
 * records. The database rows are committed only after every code is done, but the series files are
 * written as each series is added.
 */
#include "DemoOptions.h"

#include <calculators/CalculateOptValues.h>
#include <calculators/OptionTreeStore.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace demodata {

namespace {

// Interest rate passed to BlackScholes as a yearly fraction.
constexpr double kRate = 0.0425;
// How many of the latest share records are read per code, so it is also the most records a series
// file can hold.
constexpr int kHistoryDays = 20;

// Strike spacing grows with the price: 3.40 gives 0.25, 45 gives 1 and 120 gives 5. A price of
// exactly 5 falls in the 0.5 band.
double strikeStep(double price)
{
    return price < 5 ? 0.25 : price < 20 ? 0.5 : price < 100 ? 1 : 5;
}

// The series' file: the fair value of each of the last weekdays, at the
// share's close that day when the share traded, with volume and open
// interest.
std::string writeSeriesFile(const std::string& folder, const OptionTreeStore::OptionSeries& series,
                            const std::vector<PriceBar>& shareBars, double sigma)
{
    std::vector<PriceBar> records;
    for (const PriceBar& bar : shareBars) {
        const auto day = static_cast<int32_t>(bar.Date);
        // Years to expiry from day counts. Days on or after the expiry give zero or less and add
        // no record.
        const double years = (series.ExpiryDate - day) / 365.25;
        if (years <= 0)
            continue;
        const auto values = CalculateOptValues::BlackScholes(bar.Close, series.StrikePrice, sigma, kRate, years);
        const double fair = series.PutCall == "C" ? values.Call.FairValue : values.Put.FairValue;
        // Rounds the fair value to the nearest 0.005, with a floor of 0.005. For example, 0.1234
        // becomes 24.68, which rounds to 25 and gives 0.125.
        const auto close = static_cast<float>(std::max(0.005, std::round(fair * 200) / 200));
        PriceBar record{};
        record.TradingFlag = 1;
        record.Date = day;
        record.Open = record.High = record.Low = record.Close = close;
        // High and Low are reset to 2% either side of the close, while Open stays at the close.
        record.High = close * 1.02f;
        record.Low = close * 0.98f;
        // The volume depends only on the day and strike, so reruns write the same file. With a
        // non-negative sum the modulo keeps it in 1000 to 9999.
        record.Volume = static_cast<int32_t>(1000 + (day * 37 + static_cast<int>(series.StrikePrice * 100)) % 9000);
        record.OpenInterest = 20000 + static_cast<int32_t>(series.StrikePrice * 10) % 5000;
        records.push_back(record);
    }
    // When every share day is at or past expiry, no file is written and the series still counts as
    // success.
    if (records.empty())
        return {};
    EodHeader header{};
    header.FileVersion = 1;
    tqmain::setFieldText(header.Market, "OPT");
    tqmain::setFieldText(header.Symbol, series.OptionCode);
    // The name takes the first five characters of the strike as formatted with six decimals.
    tqmain::setFieldText(header.CompanyName, series.ParentCode + (series.PutCall == "C" ? " Call " : " Put ")
                                                 + platform::fixedNumber(series.StrikePrice, 6).substr(0, 5));
    tqmain::setFieldText(header.Reserved152, "");
    tqmain::setFieldText(header.Comments, "");
    header.SecurityType = 4;
    header.FirstDate = records.front().Date;
    header.LastDate = records.back().Date;
    header.RecordCount = static_cast<int32_t>(records.size());
    header.ExpiryDate = series.ExpiryDate;
    header.StrikePrice = static_cast<float>(series.StrikePrice);
    header.DisplayMultiplier = 1;
    header.ProviderCode = 123;
    // Header and records become one byte buffer, written atomically as the option code's EOD file.
    const auto bytes = tqmain::eodFileBytes(header, records);
    const std::string file = platform::paths::join(folder, series.OptionCode + ".EOD");
    if (!platform::writeFileAtomic(file, std::span<const uint8_t>(bytes)))
        return "The option file " + file + " could not be written.";
    return {};
}

} // namespace

std::string addDemoOptions(const std::string& folder, int32_t today)
{
    auto& state = programState();
    // The shared program state is pointed at the install folder before any library call below.
    state.ProgramFolder = folder;
    const std::string shares = platform::paths::join({folder, "data", "asx"});
    const std::string options = platform::paths::join({folder, "data", "opt"});

    auto database = platform::db::Database::open(platform::paths::join({folder, "Common", "OptTree.mdb"}),
                                                 DataBaseDef::ReadDatabasePasswords().OptionTree);
    if (!database)
        return "The option database could not be opened: " + database.error();

    // BHP is always first, followed by at most two other three-character codes in listing order. A
    // code whose file gives no close is skipped later.
    std::vector<std::string> codes{"BHP"};
    for (const auto& name : platform::paths::list(shares, "???.EOD")) {
        const std::string code = platform::text::upper(platform::paths::stem(name));
        if (code != "BHP" && codes.size() < 3)
            codes.push_back(code);
    }
    // The next three monthly expiries.
    std::vector<int32_t> expiries;
    // Walks at most five months from today's month, keeps each expiry later than today, and stops
    // at three. If this month's expiry has passed, the list starts with next month's.
    for (int month = 0; expiries.size() < 3 && month < 5; ++month) {
        const DateFunctions::CalendarDate d = DateFunctions::SplitDate(today);
        const int32_t expiry = DateFunctions::OptionExpiryDate(DateFunctions::MakeDate(d.year, d.month + month, 1));
        if (expiry > today)
            expiries.push_back(expiry);
    }

    platform::db::Transaction transaction(*database);
    for (std::size_t n = 0; n < codes.size(); ++n) {
        const std::string& code = codes[n];
        std::vector<PriceBar> bars;
        {
            const std::string file = platform::paths::join(shares, code + ".EOD");
            const float close = DataFileRoutines::ReadLastClose(file);
            if (close <= 0)
                continue;
            // Reads the record count and multiplier from the shared header buffer, so
            // ReadLastClose must run just before for this file.
            const int32_t count = state.EodHeaderBuffer.RecordCount;
            const float multiplier =
                state.EodHeaderBuffer.DisplayMultiplier != 0 ? state.EodHeaderBuffer.DisplayMultiplier : 1;
            // Reads the last kHistoryDays records, clamped to record 1. For example, a count of
            // 250 reads records 231 to 250.
            for (int32_t record = std::max(1, count - kHistoryDays + 1); record <= count; ++record) {
                PriceBar bar{};
                if (ReadEODDataRecordByNumber(file.c_str(), record, &bar, -1) != 0 && bar.Close > 0) {
                    // Only the close is scaled by the display multiplier, because it is the only
                    // field used later.
                    bar.Close /= multiplier;
                    bars.push_back(bar);
                }
            }
        }
        if (bars.empty())
            continue;
        // Volatility in percent, which depends on the code's position n: 25 for BHP, then 35 and
        // 40. It is divided by 100 before pricing.
        const double volatility = n == 0 ? 25 : 30 + 5.0 * static_cast<double>(n);
        if (auto added = database->execute("INSERT INTO tblVolatility (Symbol, Volatility) VALUES (?, ?)",
                                           {code, volatility});
            !added)
            return "The volatility of " + code + " could not be stored: " + added.error();
        // The zone statistics of the zone analysis window.
        if (auto zap = database->execute("INSERT INTO tblZAP (Symbol, Category, Zap_12, Zap_36, Move_12, Move_36, "
                                         "ATR_3, ATR_12, ATR_36) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                         {code, int(n) + 1, 0.456 + 0.05 * double(n), 0.512, 1.8, 2.4,
                                          0.021 * bars.back().Close, 0.025 * bars.back().Close,
                                          0.031 * bars.back().Close});
            !zap)
            return "The zone statistics of " + code + " could not be stored: " + zap.error();
        const double last = bars.back().Close;
        const double step = strikeStep(last);
        // The middle strike is the last close rounded to the step. For example, 45.30 with step 1
        // gives 45, and strikes run from 42 to 48.
        const double middle = std::round(last / step) * step;
        for (std::size_t e = 0; e < expiries.size(); ++e) {
            for (int k = -3; k <= 3; ++k) {
                for (const char* putCall : {"C", "P"}) {
                    OptionTreeStore::OptionSeries series;
                    series.ParentCode = code;
                    // The code is parent, C or P, a letter per expiry from A, then 0 to 6 for the
                    // strike position. For example, "BHPCA3" is the middle call of the first
                    // expiry.
                    series.OptionCode = code + putCall + static_cast<char>('A' + e) + std::to_string(k + 3);
                    series.OptionType = 0;
                    series.PutCall = putCall;
                    series.ExpiryDate = expiries[e];
                    series.StrikePrice = middle + k * step;
                    // Cheap shares can give strikes at or below zero. A last close of 0.60 (step
                    // 0.25, middle 0.5) gives 0 and -0.25 at k = -2 and -3, and both are skipped.
                    if (series.StrikePrice <= 0)
                        continue;
                    if (auto added = OptionTreeStore::AddSeries(*database, series); !added)
                        return "The option series " + series.OptionCode + " could not be stored: " + added.error();
                    if (std::string failure = writeSeriesFile(options, series, bars, volatility / 100);
                        !failure.empty())
                        return failure;
                }
            }
        }
    }
    // Any early return above leaves this commit unreached.
    if (auto committed = transaction.commit(); !committed)
        return "The option tree could not be stored: " + committed.error();
    return {};
}

} // namespace demodata
