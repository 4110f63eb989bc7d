#pragma once
// File helpers. Every rewrite of a whole file goes through AtomicFile: the new
// content is written to a temporary file in the same folder, flushed and
// renamed into place, so a crash leaves either the old file or the new one.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    ~AtomicFile(); // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool ok() const { return m_ok; }
    const std::string& target() const { return m_target; }
    const std::string& temporaryPath() const { return m_temp; }

    bool write(std::span<const uint8_t> data);
    bool write(std::string_view data);
    // Flushes, syncs and renames over the target. The target's permission
    // bits are kept when it existed. False on any failure; the old file then
    // stays as it was.
    bool commit();

private:
    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    bool m_ok = false;
    bool m_committed = false;
};

// Whole-file helpers. readTextFile leaves out the UTF-8 byte-order mark an
// editor may put at the start of a text. writeFileAtomic replaces the file
// through AtomicFile.
std::optional<std::vector<uint8_t>> readFile(const std::string& path);
std::optional<std::string> readTextFile(const std::string& path);
bool writeFileAtomic(const std::string& path, std::span<const uint8_t> data);
bool writeFileAtomic(const std::string& path, std::string_view data);

bool fileExists(const std::string& path);   // a regular file
bool folderExists(const std::string& path);
// Copies through a temporary file, so a failed copy never leaves half a file.
bool copyFile(const std::string& from, const std::string& to, bool overwrite = true);
bool removeFile(const std::string& path);
// Renames, replacing an existing target.
bool renameFile(const std::string& from, const std::string& to);
// Size in bytes, or -1 when the file is missing.
int64_t fileSize(const std::string& path);
// Restricts the file to its owner (read and write).
bool makeOwnerOnly(const std::string& path);

} // namespace platform
