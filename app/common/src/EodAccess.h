#pragma once
// Read access to end-of-day files for the data services: a read-only file
// that never creates anything, and the small rules every reader shares.

#include <common/DateFunctions.h>

#include <tqmain/tqmain.h>

#include <platform/numeric.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace DataFileRoutines::Internal {

// A stored or native path as the native path of what exists (found without
// regard to case); blanks around the path are dropped.
std::string nativePath(const std::string& path);
// The same path as written, for EodReader::open, which looks the name up
// only when the open finds nothing.
std::string nativePathAsWritten(const std::string& path);
// Whether nativePathAsWritten would give the path itself.
bool isNativeAsWritten(const std::string& path);

// A date serial as the whole day number the weekday counts take: rounded,
// halves to even, and held to the platform's date range, so the calendar
// arithmetic on a damaged file's dates stays defined. A record's date is a
// whole day already and takes the short way.
inline int32_t wholeDay(double serial)
{
    if (serial >= DateFunctions::kFirstDateSerial && serial <= DateFunctions::kLastDateSerial) {
        const auto day = static_cast<int32_t>(serial);
        if (day == serial)
            return day;
    }
    return std::clamp(platform::toInt32(serial), DateFunctions::kFirstDateSerial, DateFunctions::kLastDateSerial);
}

// The factor the bar loaders multiply prices by: the display multiplier when
// it is above 0, else 1.
float barMultiplier(const EodHeader& header);
// The divisor of the close readers: the display multiplier, 1 when it is 0.
float closeDivisor(const EodHeader& header);

class EodReader {
public:
    enum class Open { Opened, Missing, Failed };
    // How an open makes sure it opened a file: Checked asks the file system
    // for the kind and the size (one call more); ByReading leaves that to
    // the reads, for a reader that reads the header with readHeaderByReading
    // and takes fewer records where the file ends sooner (readUpTo), as a
    // scan does over thousands of files.
    enum class Kind { Checked, ByReading };
    enum class Header { Read, Nothing, Failed };

    EodReader() = default;
    ~EodReader();
    EodReader(const EodReader&) = delete;
    EodReader& operator=(const EodReader&) = delete;

    // Opens a regular file for reading: one open, and a case-insensitive
    // look-up of the name only when that open finds nothing. Missing when
    // nothing of that name exists or (Checked) it is no regular file; Failed
    // when it exists but cannot be opened. The path is kept (moved in when
    // the caller is done with it).
    Open open(std::string native, Kind kind = Kind::Checked);
    // The same open keeping no path (path() stays empty), for a reader
    // that opens thousands of files and never asks.
    Open openWithoutPath(const std::string& native, Kind kind = Kind::Checked);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // The path as given to open, and the path of the file opened (found
    // ignoring case when the first differs).
    const std::string& path() const { return m_path; }
    const std::string& openedPath() const { return m_openedPath.empty() ? m_path : m_openedPath; }
    // The file's size; -1 after an open ByReading.
    int64_t size() const { return m_size; }
    // The end of the records the header read last commits to (see
    // tqmain::eodCommittedSize); the file's size before a header is read.
    int64_t end() const { return m_end; }

    // Exactly out.size() bytes from byte offset, or false.
    bool read(int64_t offset, std::span<uint8_t> out) const;
    bool readHeader(EodHeader& header);
    // The header after an open ByReading: Nothing for an empty file, and
    // for what is no file (a directory or a pipe fails the read with that
    // error), as the checked open calls those missing; Failed for a short or
    // failed read. The header is filled only when it was read whole.
    Header readHeaderByReading(EodHeader& header);
    // Up to out.size() bytes from byte offset, fewer where the file ends;
    // the number read, or -1 when a read fails.
    int64_t readUpTo(int64_t offset, std::span<uint8_t> out) const;
    // The record starting at byte offset; false unless it lies whole
    // between the header and end().
    bool readRecordAt(int64_t offset, PriceBar& bar) const;
    // The record n places from end() (1 the last).
    bool readRecordFromEnd(int64_t n, PriceBar& bar) const;

private:
    int m_fd = -1;
    int64_t m_size = 0;
    int64_t m_end = 0;
    std::string m_path;
    std::string m_openedPath; // empty when it is m_path
};

} // namespace DataFileRoutines::Internal
