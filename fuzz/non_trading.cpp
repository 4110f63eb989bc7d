// The non-trading finder on a folder of one end-of-day file made of the
// input, and the code table it rewrites when it switches the options off,
// made of the same bytes. The input starts with the test period and
// whether only derivatives are tested; the rest is the file.

#include "data_manager.h"

#include <datamanager/NonTrading.h>

#include <algorithm>
#include <vector>

TQ_FUZZ_TARGET(non_trading)
{
    tqfuzz::Input input(data, size);
    const auto period = input.take<int16_t>();
    const bool derivativesOnly = input.take<uint8_t>() % 2;
    tqfuzz::freshDataManager();
    const std::string path = tqfuzz::writeScratch("Data/ASX/BHPO.EOD", input.rest());

    std::vector<PriceBar> bars(NonTrading::kBarBufferSize + 1);
    const int32_t count = std::clamp<int32_t>(period, -5, NonTrading::kBarBufferSize + 5);
    const int32_t read = NonTrading::ReadLastEODBars(path, count, bars);
    tqfuzz::check(read >= 0 && read <= std::max(count, 0), "no more bars than asked for");
    (void)NonTrading::IsNonTrading(bars, read, count, NonTrading::ReferenceDate(tqfuzz::kDataToday));

    const NonTrading::FolderFiles folder(programState().CurrentDataPath);
    int steps = 0;
    NonTrading::FindNonTrading(folder, {"BHPO.EOD", "GONE.EOD"}, period, NonTrading::ReferenceDate(tqfuzz::kDataToday),
                               derivativesOnly, [&](const std::string&, bool) { return ++steps > 5; });
    tqfuzz::check(steps <= 2, "each name is tested once");

    const std::string table = NonTrading::DisableOptionsInCodeTable(std::string(input.restText()));
    tqfuzz::check(table.empty() || table.ends_with("\r\n"), "every line of the table is ended");
    return 0;
}
