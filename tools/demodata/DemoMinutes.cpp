#include "DemoMinutes.h"

#include <tqdeduru/maketicfiles.h>

#include <common/DateFunctions.h>

#include <tqmain/eod.h>
#include <tqmain/minute.h>
#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/paths.h>

#include <array>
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
    const char* code; // the file name before the year
    int days;
    int from; // minutes of the day, both included
    int to;
    double seed;
};

const Session kSessions[] = {
    {"FUT-SPI", 20, 9 * 60 + 49, 16 * 60 + 30, 11},
    {"eMini-ES", 5, 1, 23 * 60 + 59, 23},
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
        // Each day's minutes follow the walk, levelled to the index's close
        // of the day before.
        std::map<int, std::vector<tqmain::MinuteRecord>> byYear;
        std::size_t at = 0;
        for (int32_t day : days) {
            float level = xjo.back().Close;
            for (auto it = xjo.rbegin(); it != xjo.rend(); ++it)
                if (it->Date < day) {
                    level = it->Close;
                    break;
                }
            // The walk's moves are those of a year of days: a few hundredths
            // of them make a day of minutes.
            const double first = bars[at].Open;
            auto price = [&](float walked) {
                return static_cast<float>(std::round(level * (1.0 + 0.04 * (walked / first - 1.0))));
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
    }
    return {};
}

} // namespace demodata
