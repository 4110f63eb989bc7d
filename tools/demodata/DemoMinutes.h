#pragma once
// The demo install's minute data: a few weeks of index-futures minutes and a
// week of eMini minutes in "Data/TIC", their prices walked by TQ-DedUru, the
// S&P index file the SPI report sets the XJO against, and in the import
// folder "ASCII" the data service's eMini and index minute files ("TC" and
// "XC" with the last day's date) that the data manager's import turns into
// the SPI chart's minute overlays.

#include <cstdint>
#include <string>

namespace demodata {

// Empty on success, else what failed.
std::string addDemoMinutes(const std::string& folder, int32_t lastDay);

} // namespace demodata
