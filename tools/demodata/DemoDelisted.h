#pragma once
// Two shares of the demo that stopped trading, for the data manager's
// non-trading finder: one delisted months ago, one suspended (flat, no
// volume) for the last two months.

#include <cstdint>
#include <string>

namespace demodata {

// The failure's text, empty on success.
std::string addDemoDelisted(const std::string& folder, int32_t lastDay);

} // namespace demodata
