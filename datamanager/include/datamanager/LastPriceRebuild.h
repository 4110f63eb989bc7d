#pragma once
// The last-price database built afresh from the files of data folders,
// through TQ-ProcessData's calls, without the window around it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace LastPriceRebuild {

// The files of one folder and the kind their entries get: 1 shares (keys
// "<code>!ASX"), 4 options ("<code>!OPT").
struct Source {
    std::string folder;
    std::vector<std::string> names;
    int32_t kind = 1;
};

// Sizes the table for every name of the sources, adds each name's last
// record, calling beforeFile(index) before each (the index counts through
// all sources in order), and writes LastPce.dat once at the end. The
// library's entry count; -1 when there is no name or the table could not be
// sized (nothing written).
int32_t Rebuild(const std::vector<Source>& sources, const std::function<void(std::size_t)>& beforeFile);
// The same for the files of one folder.
int32_t Rebuild(const std::string& folder, const std::vector<std::string>& names, int32_t kind,
                const std::function<void(std::size_t)>& beforeFile);

} // namespace LastPriceRebuild
