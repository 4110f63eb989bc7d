#pragma once
// The demo install's minute data: a few weeks of index-futures minutes and a
// week of eMini minutes in "Data/TIC", their prices walked by TQ-DedUru, and
// the S&P index file the SPI report sets the XJO against.

#include <cstdint>
#include <string>

namespace demodata {

// Empty on success, else what failed.
std::string addDemoMinutes(const std::string& folder, int32_t lastDay);

} // namespace demodata
