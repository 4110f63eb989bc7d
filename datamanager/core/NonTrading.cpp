#include <datamanager/NonTrading.h>

#include "EodFile.h"

#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/files.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace NonTrading {

using DataManagerInternal::EodFile;
using DataManagerInternal::wholeDay;

int32_t ReadLastEODBars(const std::string& path, int32_t count, std::vector<PriceBar>& bars)
{
    if (count < 1 || count > static_cast<int32_t>(bars.size()) - 1)
        return 0;
    EodFile file(platform::paths::resolve(platform::text::trim(path)), EodFile::Mode::Read);
    EodHeader header{};
    if (!file.ok() || !file.readHeader(header) || header.RecordCount < 1)
        return 0;
    const int32_t filled = std::min(count, header.RecordCount);
    const int64_t first = static_cast<int64_t>(header.RecordCount) - filled + 1;
    const float multiplier = header.DisplayMultiplier > 0 ? header.DisplayMultiplier : 1.0f;
    for (int32_t k = 1; k <= filled; ++k) {
        PriceBar& bar = bars[static_cast<std::size_t>(k)];
        if (!file.readRecord(first + k - 1, bar))
            return 0;
        bar.Open *= multiplier;
        bar.High *= multiplier;
        bar.Low *= multiplier;
        bar.Close *= multiplier;
    }
    return filled;
}

int32_t ReferenceDate(int32_t today)
{
    // Serial 1 (31 December 1899) was a Sunday: serial mod 7 is 0 on a
    // Saturday and 1 on a Sunday.
    const int32_t weekday = ((today % 7) + 7) % 7;
    if (weekday == 0)
        return today - 1;
    if (weekday == 1)
        return today - 2;
    return today;
}

bool IsNonTrading(const std::vector<PriceBar>& bars, int32_t n, int32_t period, int32_t reference)
{
    if (n < 1)
        return false;
    // N trading days are taken as N/5 weeks of calendar days.
    const int32_t last = wholeDay(bars[static_cast<std::size_t>(n)].Date);
    if (static_cast<double>(reference) - static_cast<double>(period) / 5.0 * 7.0 > last)
        return true;
    if (n < period)
        return false;
    const float high = bars[1].High;
    const float low = bars[1].Low;
    for (int32_t k = 1; k <= n; ++k) {
        const PriceBar& bar = bars[static_cast<std::size_t>(k)];
        if (bar.Volume != 0 || bar.High != high || bar.Low != low)
            return false;
    }
    return true;
}

bool RecycleFile(const std::string& path)
{
    return !platform::qt::moveToTrash(path);
}

std::string OptionsFolderOf(const std::string& dataPath)
{
    std::string result = dataPath;
    bool replaced = false;
    for (std::size_t i = 0; i + 4 <= result.size(); ++i) {
        const char separator = result[i];
        if (separator != '/' && separator != '\\')
            continue;
        if (platform::text::upper(result.substr(i + 1, 3)) != "ASX")
            continue;
        // Only a whole folder name: "/ASX" but not "/ASXOLD".
        const std::size_t after = i + 4;
        if (after < result.size() && result[after] != '/' && result[after] != '\\')
            continue;
        result.replace(i + 1, 3, "OPT");
        replaced = true;
    }
    return replaced ? result : std::string();
}

std::string DisableOptionsInCodeTable(const std::string& table)
{
    std::istringstream in(table);
    std::string out;
    std::string line;
    int lines = 0;
    while (lines < 255 && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        line = platform::text::upper(line);
        if (line.find("OPT") != std::string::npos)
            line = "4,OPT,1,100";
        out += line + "\r\n";
        ++lines;
    }
    return out;
}

} // namespace NonTrading
