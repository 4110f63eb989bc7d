// The INI engine on one file: every section and key read back as the
// profile functions see them, then a write, a key deletion and a section
// deletion on the same file.

#include "frame.h"

#include <platform/ini.h>
#include <platform/text.h>

#include <algorithm>
#include <vector>

namespace {

bool listed(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&name](const std::string& each) { return platform::text::iequals(each, name); });
}

} // namespace

TQ_FUZZ_TARGET(ini_files)
{
    namespace ini = platform::ini;
    const std::string path = tqfuzz::writeScratch("Fuzz.INI", {data, size});
    const auto sections = ini::sectionNames(path);
    for (std::size_t s = 0; s < sections.size() && s < 8; ++s) {
        const auto entries = ini::sectionEntries(path, sections[s]);
        for (std::size_t e = 0; e < entries.size() && e < 8; ++e)
            (void)ini::readString(path, sections[s], entries[e].first, "none", 8);
    }

    // A write reads back as written and keeps every other section.
    if (ini::writeString(path, "Fuzz Section", "Fuzz Key", "Fuzz Value")) {
        tqfuzz::check(ini::readString(path, "fuzz section", "FUZZ KEY", "none") == "Fuzz Value",
                      "a written value reads back");
        const auto after = ini::sectionNames(path);
        for (const auto& section : sections)
            tqfuzz::check(listed(after, section), "a write keeps the other sections");
        if (ini::deleteKey(path, "Fuzz Section", "Fuzz Key"))
            (void)ini::readString(path, "Fuzz Section", "Fuzz Key", "none");
    }
    if (!sections.empty())
        (void)ini::deleteSection(path, sections.front());
    return 0;
}
