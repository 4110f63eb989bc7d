/*
 * Writes two ASX end-of-day files of generated bars into the install's data folder. The first
 * share's prices stop 65 weekdays before the last day. The second trades to the last day but sits
 * flat, with no volume, for its final 45 weekdays. weekdays builds each bar series and writeShare
 * wraps it in a header and writes it atomically.
 */
#include "DemoDelisted.h"

#include <common/DateFunctions.h>

#include <tqmain/eod.h>

#include <platform/files.h>
#include <platform/paths.h>

#include <vector>

namespace demodata {

namespace {

// bars must not be empty, since the header's first and last dates come from its front and back.
bool writeShare(const std::string& folder, const std::string& code, const std::string& name,
                const std::vector<PriceBar>& bars)
{
    EodHeader header{};
    header.FileVersion = 1;
    tqmain::setFieldText(header.Market, "ASX");
    tqmain::setFieldText(header.Symbol, code);
    tqmain::setFieldText(header.CompanyName, name);
    header.SecurityType = 1;
    header.FirstDate = bars.front().Date;
    header.LastDate = bars.back().Date;
    header.RecordCount = static_cast<int32_t>(bars.size());
    header.DisplayMultiplier = 1;
    header.ProviderCode = 123;
    const std::string path = platform::paths::join({folder, "data", "asx", code + ".EOD"});
    return platform::writeFileAtomic(platform::paths::resolve(path), std::span<const uint8_t>(tqmain::eodFileBytes(header, bars)));
}

// count weekdays ending at last; the last flatDays of them without a trade.
std::vector<PriceBar> weekdays(int32_t last, int count, int flatDays)
{
    // Filled backwards: index count-1 gets last, and each step goes one weekday earlier. With
    // count 400 and flatDays 45, bars 355 to 399 are flat at 0.42 with zero volume. The others
    // close between 0.40 and 0.44 by i % 5, with a one-cent range either side.
    std::vector<PriceBar> bars(static_cast<std::size_t>(count));
    int32_t date = last;
    for (int i = count - 1; i >= 0; --i, date = DateFunctions::PreviousWeekday(date)) {
        const bool flat = i >= count - flatDays;
        const float close = flat ? 0.42f : 0.40f + 0.01f * static_cast<float>(i % 5);
        bars[static_cast<std::size_t>(i)] =
            PriceBar{1, static_cast<double>(date), close, flat ? close : close + 0.01f, flat ? close : close - 0.01f,
                     close, flat ? 0 : 20000 + 100 * (i % 7), 0};
    }
    return bars;
}

} // namespace

std::string addDemoDelisted(const std::string& folder, int32_t lastDay)
{
    int32_t delisted = lastDay;
    for (int i = 0; i < 65; ++i)
        delisted = DateFunctions::PreviousWeekday(delisted);
    // OXR is written first; if it fails, KZL is not attempted.
    if (!writeShare(folder, "OXR", "Oxley Resources Ltd (delisted)", weekdays(delisted, 400, 0)) ||
        !writeShare(folder, "KZL", "Kazel Mining Ltd (suspended)", weekdays(lastDay, 400, 45)))
        return "The delisted demo shares could not be written.";
    return {};
}

} // namespace demodata
