#include "DemoMinutes.h"

#include <tqdeduru/maketicfiles.h>

#include <common/DateFunctions.h>

#include <tqdates/exports.h>
#include <tqmain/eod.h>
#include <tqmain/minute.h>
#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>

#include <array>
#include <cstdio>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace demodata {

namespace {

// Entries of the component's settings array.
constexpr std::size_t kBarCount = 0;
constexpr std::size_t kPriceRange = 1;
constexpr std::size_t kStartPrice = 5;
constexpr std::size_t kFirstBars = 9;
constexpr std::size_t kSeedNumber = 12;
constexpr std::size_t kSeedValue = 13;

struct Session {
    const char* code;  // the file name before the year
    const char* daily; // the end-of-day series whose level the minutes take
    double tick;       // the price step
    int days;
    int from; // minutes of the day, both included
    int to;
    double seed;
};

const Session kSessions[] = {
    {"FUT-SPI", "FUT-SPI", 1, 20, 9 * 60 + 49, 16 * 60 + 30, 11},
    {"eMini-ES", "OS-S&PEMINI", 0.25, 5, 1, 23 * 60 + 59, 23},
};

std::vector<PriceBar> readEod(const std::string& file, EodHeader& header)
{
    std::vector<PriceBar> records;
    const auto bytes = platform::readFile(file);
    if (!bytes || bytes->size() < tqmain::kEodHeaderSize)
        return records;
    const std::span<const uint8_t> all(*bytes);
    header = tqmain::decodeEodHeader(all.first<tqmain::kEodHeaderSize>());
    const int64_t count = tqmain::eodRecordsInSize(static_cast<int64_t>(bytes->size()));
    for (int64_t i = 1; i <= count; ++i)
        records.push_back(tqmain::decodeEodRecord(
            all.subspan(static_cast<std::size_t>(tqmain::eodRecordPosition(i))).first<tqmain::kEodRecordSize>()));
    return records;
}

// count simulated bars of the component, in order.
std::vector<PriceBar> walk(const std::string& scratch, int count, double seed)
{
    tqdeduru::MakeTicFiles* made = nullptr;
    if (DllCreateInstance(std::string(tqdeduru::kMakeTicFilesClassId).c_str(), &made) != tqdeduru::kOk || !made)
        return {};
    std::unique_ptr<tqdeduru::MakeTicFiles> object(made);
    std::array<double, tqdeduru::kStartUpValueCount> settings{};
    settings[kBarCount] = count;
    settings[kFirstBars] = count;
    settings[kPriceRange] = 40;
    settings[kStartPrice] = 5000;
    settings[kSeedNumber] = seed;
    settings[kSeedValue] = 1;
    if (!object->InitTicData(settings, scratch, "02-01-1990").value || !object->MakeEODFile().value)
        return {};
    EodHeader header{};
    auto bars = readEod(scratch, header);
    platform::removeFile(scratch);
    return bars;
}

// A futures minute file of the data service ("TC" the eMini, "XC" the
// index) for the SPI's minutes at scale: one line a minute of the date, the
// time, the volume and the price.
std::string deliveredMinuteLines(const std::vector<tqmain::MinuteRecord>& records, double scale)
{
    std::string text;
    text.reserve(records.size() * 32);
    for (const tqmain::MinuteRecord& r : records) {
        const int32_t day = static_cast<int32_t>(std::floor(r.DateTime));
        const int minute = static_cast<int>(std::lround((r.DateTime - day) * 1440));
        char time[16];
        std::snprintf(time, sizeof time, ",%02d:%02d,", minute / 60, minute % 60);
        text += tqdates::justDateText(day) + time + std::to_string(r.Volume) + "," +
                platform::fixedNumber(std::round(r.Close * scale * 4) / 4, 2) + "\r\n";
    }
    return text;
}

} // namespace

std::string addDemoMinutes(const std::string& folder, int32_t lastDay)
{
    const std::string asx = platform::paths::join(folder, "data/asx");
    EodHeader xjoHeader{};
    const auto xjo = readEod(platform::paths::join(asx, "XJO.EOD"), xjoHeader);
    if (xjo.size() < 25)
        return "The demo index XJO.EOD is missing or too short";

    // The S&P moves with the XJO at about a seventh of its level.
    std::vector<PriceBar> sp = xjo;
    for (std::size_t i = 0; i < sp.size(); ++i) {
        const float f = static_cast<float>(0.142 + 0.004 * std::sin(static_cast<double>(i) / 40.0));
        sp[i].Open *= f;
        sp[i].High *= f;
        sp[i].Low *= f;
        sp[i].Close *= f;
    }
    EodHeader spHeader = xjoHeader;
    tqmain::setFieldText(spHeader.Symbol, "OS-S&P");
    tqmain::setFieldText(spHeader.CompanyName, "S&P 500 Index");
    if (!platform::writeFileAtomic(platform::paths::join(asx, "OS-S&P.EOD"), tqmain::eodFileBytes(spHeader, sp)))
        return "Cannot write the demo S&P index";

    // The index-futures tool bar's series (its summary report, its SPI
    // tools): scaled copies of the index, each drifting slowly away from it.
    struct Derived {
        const char* code;
        const char* name;
        double scale;
        double wobble;
    };
    const Derived derivedSeries[] = {
        {"FUT-SPI", "SPI 200 Futures", 1.0, 0.002},
        {"OS-S&PEMINI", "S&P 500 E-mini Futures", 0.142, 0.004},
        {"XAO", "All Ordinaries Index", 1.02, 0.003},
        {"XTL", "Telecommunication Services Index", 0.31, 0.02},
        {"Com-Gold", "Gold (USD per ounce)", 0.11, 0.05},
        {"Com-Oil", "Crude Oil (USD per barrel)", 0.0055, 0.08},
        {"AUD-USD", "Australian Dollar (USD)", 0.000055, 0.03},
    };
    std::map<std::string, std::vector<PriceBar>> derived;
    for (const Derived& series : derivedSeries) {
        std::vector<PriceBar> bars = xjo;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const auto f =
                static_cast<float>(series.scale * (1.0 + series.wobble * std::sin(static_cast<double>(i) / 50.0)));
            bars[i].Open *= f;
            bars[i].High *= f;
            bars[i].Low *= f;
            bars[i].Close *= f;
        }
        EodHeader header = xjoHeader;
        tqmain::setFieldText(header.Symbol, series.code);
        tqmain::setFieldText(header.CompanyName, series.name);
        const std::string file = platform::paths::join(asx, std::string(series.code) + ".EOD");
        if (!platform::writeFileAtomic(file, tqmain::eodFileBytes(header, bars)))
            return std::string("Cannot write the demo series ") + series.code;
        derived[series.code] = std::move(bars);
    }

    const std::string tic = platform::paths::join(folder, "data/TIC");
    for (const Session& session : kSessions) {
        const int perDay = session.to - session.from + 1;
        std::vector<int32_t> days;
        for (int32_t day = lastDay; static_cast<int>(days.size()) < session.days; day = DECDATE(day))
            if (WeekDay(day) >= 2 && WeekDay(day) <= 6)
                days.insert(days.begin(), day);
        const auto bars = walk(platform::paths::join(tic, "Walk.tmp"), perDay * session.days, session.seed);
        if (bars.size() < static_cast<std::size_t>(perDay * session.days))
            return std::string("TQ-DedUru did not simulate the demo minutes of ") + session.code;
        // Each day's minutes follow the walk, levelled to the close of the
        // day before of the instrument's own end-of-day series, so that its
        // minute and daily charts trade at one price.
        const std::vector<PriceBar>& daily = derived.at(session.daily);
        std::map<int, std::vector<tqmain::MinuteRecord>> byYear;
        std::size_t at = 0;
        for (int32_t day : days) {
            float level = daily.back().Close;
            for (auto it = daily.rbegin(); it != daily.rend(); ++it)
                if (it->Date < day) {
                    level = it->Close;
                    break;
                }
            // The walk's moves are those of a year of days: a few hundredths
            // of them make a day of minutes.
            const double first = bars[at].Open;
            auto price = [&](float walked) {
                return static_cast<float>(std::round(level * (1.0 + 0.04 * (walked / first - 1.0)) / session.tick) *
                                          session.tick);
            };
            for (int m = session.from; m <= session.to; ++m, ++at) {
                const PriceBar& b = bars[at];
                tqmain::MinuteRecord r;
                r.DateTime = day + m / 1440.0;
                r.Open = price(b.Open);
                r.High = price(b.High);
                r.Low = price(b.Low);
                r.Close = price(b.Close);
                r.Volume = std::max(1, b.Volume / 20);
                r.OpenInterest = 150000 + static_cast<int32_t>(at % 977);
                byYear[DateFunctions::SplitDate(day).year].push_back(r);
            }
        }
        for (const auto& [year, records] : byYear)
            if (!platform::writeFileAtomic(
                    platform::paths::join(tic, std::string(session.code) + std::to_string(year) + ".MIN"),
                    tqmain::minuteFileBytes(records)))
                return std::string("Cannot write the demo minutes of ") + session.code;
        // The SPI chart's overlays of the e-mini's and the index's minutes
        // at the SPI's own times come as the data service delivers them: a
        // minute file of each in the import folder, which the data manager's
        // import adds to the overlay files.
        if (std::string(session.code) == "FUT-SPI") {
            std::vector<tqmain::MinuteRecord> all;
            for (const auto& [year, records] : byYear)
                all.insert(all.end(), records.begin(), records.end());
            const std::string date = tqdates::justDateText(lastDay);
            const std::pair<const char*, double> overlays[] = {{"TC", 0.142}, {"XC", 0.998}};
            platform::paths::createFolders(platform::paths::join(folder, "ASCII"));
            for (const auto& [prefix, scale] : overlays)
                if (!platform::writeFileAtomic(platform::paths::join({folder, "ASCII", std::string(prefix) + date + ".Dat"}),
                                               deliveredMinuteLines(all, scale)))
                    return std::string("Cannot write the demo minute file ") + prefix;
        }
    }
    return {};
}

} // namespace demodata
