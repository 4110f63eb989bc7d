#pragma once
// Read access to end-of-day files for the data services: a read-only file
// that never creates anything, and the small rules every reader shares.

#include <tqmain/tqmain.h>

#include <cstdint>
#include <span>
#include <string>

namespace DataFileRoutines::Internal {

// A stored or native path as the native path of what exists (found without
// regard to case); blanks around the path are dropped.
std::string nativePath(const std::string& path);

// A date serial as the whole day number the weekday counts take.
int32_t wholeDay(double serial);

// The factor the bar loaders multiply prices by: the display multiplier when
// it is above 0, else 1.
float barMultiplier(const EodHeader& header);
// The divisor of the close readers: the display multiplier, 1 when it is 0.
float closeDivisor(const EodHeader& header);

class EodReader {
public:
    EodReader() = default;
    ~EodReader();
    EodReader(const EodReader&) = delete;
    EodReader& operator=(const EodReader&) = delete;

    // Opens an existing regular file for reading; false when it cannot be.
    bool open(const std::string& native);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }
    int64_t size() const { return m_size; }

    // Exactly out.size() bytes from byte offset, or false.
    bool read(int64_t offset, std::span<uint8_t> out) const;
    bool readHeader(EodHeader& header) const;
    // The record starting at byte offset; false unless it lies whole within
    // the file, after the header.
    bool readRecordAt(int64_t offset, PriceBar& bar) const;
    // The record n places from the end (1 the last).
    bool readRecordFromEnd(int64_t n, PriceBar& bar) const;

private:
    int m_fd = -1;
    int64_t m_size = 0;
    std::string m_path;
};

} // namespace DataFileRoutines::Internal
