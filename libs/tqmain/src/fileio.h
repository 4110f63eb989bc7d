#pragma once
// Plain file access for the library's functions: existing files only (a
// missing file is never created), opened and closed within one call.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tqmain::Internal {

class ReadOnlyFile {
public:
    // An existing regular file; a name missing as given is looked up
    // case-insensitively, the way the system's stored names were written.
    // A reader that needs no size (the header alone) can spare the stat:
    // what is no regular file then fails at the read (a folder, a pipe) or
    // reads as what it gives (a device), never holding the call.
    enum class Size { Wanted, NotWanted };
    explicit ReadOnlyFile(std::string_view name, Size size = Size::Wanted);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool ok() const { return m_fd >= 0; }
    int error() const { return m_error; } // errno of the failed open
    int64_t size() const { return m_size; } // -1 when not wanted
    // Exactly out.size() bytes from position, or false.
    bool readAt(int64_t position, std::span<uint8_t> out) const;
    std::optional<std::vector<uint8_t>> readAll() const;

private:
    int m_fd = -1;
    int m_error = 0;
    int64_t m_size = 0;
};

// The file name as it exists: as given, else found ignoring case.
std::string existingName(std::string_view name);

// Writes data at position of an existing regular file, in one call, checked.
// A file marked read-only is refused unchanged; a failure leaves the reason
// in errno.
bool writeAtExisting(std::string_view name, int64_t position, std::span<const uint8_t> data);

std::string_view textOf(const char* text);

} // namespace tqmain::Internal
