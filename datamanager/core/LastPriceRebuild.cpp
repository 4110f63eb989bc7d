#include <datamanager/LastPriceRebuild.h>

#include <tqprocessdata/tqprocessdata.h>

#include <array>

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

int32_t Rebuild(const std::string& folder, const std::vector<std::string>& names, int32_t kind,
                const std::function<void(std::size_t)>& beforeFile)
{
    // The table is filled from the list it was sized by, so it never
    // receives more entries than it was granted.
    if (names.empty() || ResetLastPriceDB(static_cast<int32_t>(names.size())) <= 0)
        return -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (beforeFile)
            beforeFile(i);
        addToLastPrices(names[i], folder, kind);
    }
    return addToLastPrices(names.back(), folder, -2);
}

} // namespace LastPriceRebuild
