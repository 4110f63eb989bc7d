#pragma once
// What the data service delivers, as every reader of its files takes it:
// the end-of-day file a code's prices are kept in, and the latest day a
// delivery may carry. Header-only, so the price import of TQ-ProcessData and
// the data manager's readers of the service's files (its correction files,
// minute files and text files) keep to one rule.

#include <platform/paths.h>
#include <platform/text.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tqmain {

// The code a delivered code's prices are kept under: trimmed, upper case,
// its first "." made "-" (prices for BHP.X are kept as BHP-X).
inline std::string deliveredCode(std::string_view code)
{
    std::string kept = platform::text::upper(platform::text::trim(code));
    if (const auto point = kept.find('.'); point != std::string::npos)
        kept[point] = '-';
    return kept;
}

// The end-of-day file that keeps a delivered code's prices: the kept code,
// "!" after a reserved device name (CON gives "CON!.EOD"), then ".EOD".
// Empty for a code that could name a file outside its folder (one holding
// "/", "\", ".." or a NUL) or no code at all.
inline std::string deliveredFileName(std::string_view code)
{
    const std::string upper = platform::text::upper(platform::text::trim(code));
    if (upper.empty() || upper.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos ||
        upper.find("..") != std::string::npos)
        return {};
    const std::string kept = deliveredCode(upper);
    const bool device = kept.size() <= 4 && platform::paths::isReservedDeviceName(kept);
    return kept + (device ? "!" : "") + ".EOD";
}

// A delivered day may lie this many days after the machine's date: the
// exchange's day can begin before the user's.
inline constexpr int32_t kDeliveredDaysAhead = 1;

// The latest day a delivered file or line may carry on the machine's today.
constexpr int32_t latestDeliveredDate(int32_t today)
{
    return today + kDeliveredDaysAhead;
}

} // namespace tqmain
