#pragma once
// INI files with the profile-function semantics the system was written
// against: case-insensitive sections and keys, the first match wins, a
// default when the key is missing, values cut to the caller's buffer size.
// Writes create the file and the section, keep every other line and comment,
// and replace the file atomically. A write reads the file afresh and
// replaces it under a lock that every writer of that file takes, in this
// process or another, so writers at the same time keep each other's keys
// (the lock is on a hidden file beside it, "." + name + ".lock", which stays;
// a write whose lock file this user may not open, or that is no regular file,
// fails with ENOLCK, and writeErrorText then names the lock file and what
// the lock found there).
// Files hold Windows-1252; the texts here are UTF-8.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::ini {

// The value of Key in Section, or Default when the file, the section or the
// key is missing. Blanks around the value go, and one pair of matching
// quotes around it. The result holds at most bufferSize - 1 characters, as a
// read into a buffer of that size would. Trailing blanks of Default go too.
std::string readString(const std::string& file, std::string_view section, std::string_view key,
                       std::string_view defaultValue, std::size_t bufferSize = 256);

// One file parsed once for a batch of reads: readString with the same
// answers as the free function, without reading and parsing the file again
// for every key. It holds the file as it was when made; a write to the file
// afterwards is not seen (make a new Reader).
class Reader {
public:
    explicit Reader(const std::string& file);
    ~Reader();
    Reader(Reader&&) noexcept;
    Reader& operator=(Reader&&) noexcept;

    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue,
                           std::size_t bufferSize = 256) const;

private:
    struct Index;
    std::unique_ptr<Index> m_index;
};

// Writes Value under Key in Section, creating what is missing. Returns false
// when the file could not be written, or could not be read back first; the
// old file is then left as it was. Texts holding a line break, a key holding
// "=" and a section holding "]" are refused (false), as they would not read
// back as written.
bool writeString(const std::string& file, std::string_view section, std::string_view key,
                 std::string_view value);

// Removes Key from Section (the profile write with no value).
bool deleteKey(const std::string& file, std::string_view section, std::string_view key);

// Removes Section with all its keys (the profile write with no key).
bool deleteSection(const std::string& file, std::string_view section);

// Section names in file order, as written in the file; of sections named
// alike ignoring case, the first.
std::vector<std::string> sectionNames(const std::string& file);

// Key and value of each entry of Section in file order (values unquoted, not
// cut); of keys named alike ignoring case, the first, as a read finds it.
std::vector<std::pair<std::string, std::string>> sectionEntries(const std::string& file,
                                                                std::string_view section);

// Ensures Section exists, even without keys (an empty registry key needs it).
bool ensureSection(const std::string& file, std::string_view section);

} // namespace platform::ini
