/*
 * Keeps open zip archives in a map keyed by integer handles. UnzipOpenFileA reads the archive's
 * directory once and stores each item's name, position and encryption flag, so later calls by
 * index can jump straight to an item. UnzipGetItemA and UnzipItemToFileA take an index into those
 * lists. Extraction writes under the folder set by UnzipSetBaseDirA, after IsSafeItemName has
 * checked the name. UnzipClose removes the entry, and the Archive's destructor then closes the
 * file.
 */
#include <outside/voza01v.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <unzip.h>

#include <map>
#include <memory>
#include <vector>

namespace VOZA01V {

namespace {

// names, positions and encrypted are parallel vectors, with one entry per item in directory order.
struct Archive {
    unzFile file = nullptr;
    std::vector<std::string> names;
    std::vector<unz64_file_pos> positions;
    std::vector<bool> encrypted;
    std::string baseFolder;

    ~Archive()
    {
        if (file)
            unzClose(file);
    }
};

std::map<int32_t, std::unique_ptr<Archive>>& archives()
{
    static std::map<int32_t, std::unique_ptr<Archive>> open;
    return open;
}

Archive* archiveOf(int32_t handle)
{
    auto& open = archives();
    const auto it = open.find(handle);
    return it == open.end() ? nullptr : it->second.get();
}

// Names are UTF-8 when the archive says so (bit 11), else the Windows code
// page the original program wrote them in.
std::string itemName(const std::string& raw, uint64_t flags)
{
    return (flags & (1u << 11)) ? raw : platform::text::fromCp1252(raw);
}

// Splits on either slash. Example: "a//b" gives "a", "", "b", and a trailing slash gives an empty
// last part.
std::vector<std::string> nameParts(const std::string& name)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '/' || c == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

} // namespace

// Rejects empty names, absolute paths, names with a drive letter such as "C:x", and any ".." part
// in either separator style. Example: "a/../b" is rejected, while "a/..b" passes.
bool IsSafeItemName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    for (const auto& part : nameParts(name))
        if (part == "..")
            return false;
    return true;
}

int32_t UnzipOpenFileA(int32_t& handle, const std::string& archive, const std::string& password)
{
    // A non-empty password returns before the archive is opened.
    if (!password.empty())
        return kUnzipNoPassword;
    const std::string path = platform::paths::resolve(archive);
    if (!platform::fileExists(path))
        return kUnzipCannotOpen;
    // If a directory entry fails, the early return destroys opened, which closes the archive.
    auto opened = std::make_unique<Archive>();
    opened->file = unzOpen64(path.c_str());
    if (!opened->file)
        return kUnzipCannotOpen;
    for (int status = unzGoToFirstFile(opened->file); status == UNZ_OK; status = unzGoToNextFile(opened->file)) {
        unz_file_info64 info{};
        char name[1024] = {};
        // Passing one less than the buffer size keeps a terminating zero. Longer names are cut to
        // 1023 bytes.
        if (unzGetCurrentFileInfo64(opened->file, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            return kUnzipCannotOpen;
        unz64_file_pos position{};
        // A saved position lets extraction go straight to an item without walking the directory
        // again.
        unzGetFilePos64(opened->file, &position);
        opened->names.push_back(itemName(name, info.flag));
        opened->positions.push_back(position);
        // Bit 0 of the item's flag marks it as encrypted.
        opened->encrypted.push_back((info.flag & 1u) != 0);
    }
    // Handles come from a counter starting at 1 and are never reused.
    static int32_t next = 1;
    handle = next++;
    archives()[handle] = std::move(opened);
    return kUnzipOk;
}

int32_t UnzipGetItemA(int32_t handle, UnzipItem& item)
{
    Archive* archive = archiveOf(handle);
    if (!archive)
        return kUnzipBadHandle;
    // Index -1 asks for the item count, which is written back into Index.
    if (item.Index == -1) {
        item.Index = static_cast<int32_t>(archive->names.size());
        return kUnzipOk;
    }
    if (item.Index < 0 || static_cast<std::size_t>(item.Index) >= archive->names.size())
        return kUnzipBadIndex;
    item.Name = archive->names[static_cast<std::size_t>(item.Index)];
    return kUnzipOk;
}

int32_t UnzipSetBaseDirA(int32_t handle, const std::string& folder)
{
    Archive* archive = archiveOf(handle);
    if (!archive)
        return kUnzipBadHandle;
    archive->baseFolder = folder;
    return kUnzipOk;
}

int32_t UnzipItemToFileA(int32_t handle, const std::string& fileName, const UnzipItem& item)
{
    Archive* archive = archiveOf(handle);
    if (!archive)
        return kUnzipBadHandle;
    if (item.Index < 0 || static_cast<std::size_t>(item.Index) >= archive->names.size())
        return kUnzipBadIndex;
    if (!IsSafeItemName(fileName))
        return kUnzipUnsafeName;
    const auto index = static_cast<std::size_t>(item.Index);
    if (archive->encrypted[index])
        return kUnzipNoPassword;
    std::string relative = fileName;
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    const std::string target = platform::paths::join(archive->baseFolder, relative);
    // A name ending in '/' is a folder: it is created and nothing is read.
    if (relative.back() == '/')
        return platform::paths::createFolders(target) ? kUnzipOk : kUnzipWriteFailed;
    if (!platform::paths::createFolders(platform::paths::parent(target)))
        return kUnzipWriteFailed;

    auto position = archive->positions[index];
    if (unzGoToFilePos64(archive->file, &position) != UNZ_OK || unzOpenCurrentFile(archive->file) != UNZ_OK)
        return kUnzipDamaged;
    std::vector<uint8_t> data;
    std::vector<char> buffer(64 * 1024);
    int read = 0;
    // The whole item is gathered in memory and then written once, so a read or CRC failure leaves
    // no partial file at the target.
    while ((read = unzReadCurrentFile(archive->file, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
        data.insert(data.end(), buffer.begin(), buffer.begin() + read);
    // The close checks the item's CRC once all of it was read.
    const int closed = unzCloseCurrentFile(archive->file);
    if (read < 0 || closed != UNZ_OK)
        return kUnzipDamaged;
    return platform::writeFileAtomic(target, data) ? kUnzipOk : kUnzipWriteFailed;
}

int32_t UnzipClose(int32_t handle)
{
    // Erasing destroys the Archive, whose destructor closes the file.
    return archives().erase(handle) ? kUnzipOk : kUnzipBadHandle;
}

} // namespace VOZA01V
