#pragma once
// The option tree of the demo install: calls and puts of BHP and two other
// shares at strikes around their last close for the next three monthly
// expiries, a volatility for each, and an end-of-day file per series in the
// options folder whose prices follow the option's fair value, so that the
// fair-price, best-value and option tree windows show something from the
// first start.

#include <cstdint>
#include <string>

namespace demodata {

// Adds the series to the option database of the install folder (made
// already) and writes their files. Empty on success, else why it failed.
std::string addDemoOptions(const std::string& folder, int32_t today);

} // namespace demodata
