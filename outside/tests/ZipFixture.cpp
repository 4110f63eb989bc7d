/*
 * Creates a zip at path and adds each item in turn, deflated at default compression. After the
 * first failure the ok chain skips every later step, but the archive is still closed. The result
 * is true only when every step and the close succeed.
 */
#include "ZipFixture.h"

#include <zip.h>

namespace tqtest {

bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& items)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& [name, content] : items) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace tqtest
