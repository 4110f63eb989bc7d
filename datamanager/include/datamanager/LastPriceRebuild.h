#pragma once
// The last-price database built afresh from the files of one folder,
// through TQ-ProcessData's calls, without the window around it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace LastPriceRebuild {

// Sizes the table for names, adds each name's last record (kind 1 for
// shares, 4 for options), calling beforeFile(index) before each, and
// writes LastPce.dat once at the end. The library's entry count; -1 when
// the table could not be sized (nothing written).
int32_t Rebuild(const std::string& folder, const std::vector<std::string>& names, int32_t kind,
                const std::function<void(std::size_t)>& beforeFile);

} // namespace LastPriceRebuild
