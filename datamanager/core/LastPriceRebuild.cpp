#include <datamanager/LastPriceRebuild.h>

#include <tqprocessdata/tqprocessdata.h>

#include <array>
#include <climits>

namespace LastPriceRebuild {

namespace {

// The library writes the record's key and the folder back into these.
int32_t addToLastPrices(const std::string& name, const std::string& folder, int32_t kind)
{
    std::array<char, 260> nameBuffer{};
    std::array<char, 1024> folderBuffer{};
    name.copy(nameBuffer.data(), nameBuffer.size() - 1);
    folder.copy(folderBuffer.data(), folderBuffer.size() - 1);
    return AddDataToLastPriceDB(nameBuffer.data(), static_cast<int32_t>(nameBuffer.size()), folderBuffer.data(),
                                static_cast<int32_t>(folderBuffer.size()), kind);
}

} // namespace

int32_t Rebuild(const std::vector<Source>& sources, const std::function<void(std::size_t)>& beforeFile)
{
    std::size_t total = 0;
    for (const auto& source : sources)
        total += source.names.size();
    // The table is filled from the lists it was sized by, so it never
    // receives more entries than it was granted.
    if (total == 0 || total > static_cast<std::size_t>(INT32_MAX) || ResetLastPriceDB(static_cast<int32_t>(total)) <= 0)
        return -1;
    std::size_t index = 0;
    const Source* last = nullptr;
    for (const auto& source : sources) {
        for (const auto& name : source.names) {
            if (beforeFile)
                beforeFile(index);
            ++index;
            addToLastPrices(name, source.folder, source.kind);
        }
        if (!source.names.empty())
            last = &source;
    }
    return addToLastPrices(last->names.back(), last->folder, -2);
}

int32_t Rebuild(const std::string& folder, const std::vector<std::string>& names, int32_t kind,
                const std::function<void(std::size_t)>& beforeFile)
{
    return Rebuild(std::vector<Source>{{folder, names, kind}}, beforeFile);
}

} // namespace LastPriceRebuild
