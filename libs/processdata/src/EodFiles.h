#pragma once
// Plain access to end-of-day files for the library's writers: an open file
// read and written at positions, the check of a file's size against its
// header, and whole-file rewrites through a temporary file.

#include <tqdates/dates.h>
#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tqprocessdata::Internal {

class OpenFile {
public:
    // flags as for open(2), never O_CREAT: a missing file fails with ENOENT.
    // The open stats the file (refusing what is not a regular file) unless
    // told that the caller finds the size itself; then it asks statSize()
    // when it needs to.
    enum class Stat { AtOpen, Deferred };
    OpenFile(const std::string& path, int flags, Stat stat = Stat::AtOpen);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool ok() const { return m_fd >= 0; }
    // errno of the last failure.
    int error() const { return m_error; }
    // Size at the open, followed through this handle's writes.
    int64_t size() const;
    // Stats a file opened with Stat::Deferred: its size, or -1 (error()
    // says why) when that fails or it is no regular file.
    int64_t statSize();
    bool readAt(int64_t position, std::span<uint8_t> out);
    // Reads up to out.size() bytes, fewer only where the file ends: the
    // count, or -1.
    int64_t readUpTo(int64_t position, std::span<uint8_t> out);
    // One read of up to out.size() bytes: the count, or -1. A regular file
    // gives fewer bytes only where it ends.
    int64_t readOnce(int64_t position, std::span<uint8_t> out);
    bool writeAt(int64_t position, std::span<const uint8_t> data);
    bool truncate(int64_t size);
    void close();

private:
    bool fail();
    int m_fd = -1;
    int m_error = 0;
    int64_t m_size = 0;
};

enum class EodShape {
    Sound,
    InvalidData,    // not even a whole header
    InvalidRecords, // the size is not the header and RecordCount records, or
                    // the header's dates do not span RecordCount weekdays
};
EodShape eodShape(int64_t size, const EodHeader& header);
// The system's "does not contain valid data / records" messages.
void showEodShapeMessage(EodShape shape, const std::string& file);
// The system's message for a file that cannot be opened or read.
void showOpenErrorMessage(int error, const std::string& file);

std::optional<EodHeader> readEodHeader(OpenFile& file);
std::optional<EodRecord> readEodRecordAt(OpenFile& file, int64_t position);

std::vector<uint8_t> eodRecordBytes(std::span<const EodRecord> records);
using tqmain::eodFileBytes;
std::vector<EodRecord> decodeEodRecords(std::span<const uint8_t> bytes, std::size_t count);
// Writes header and records as the whole new content of file, through a
// temporary file renamed into place.
bool writeEodFile(const std::string& file, const EodHeader& header, std::span<const EodRecord> records);

// The whole day of a date serial; 0 for a value that is no day at all.
using tqdates::wholeDay;
bool isWeekend(int32_t day);
// A day within the span the date module's calendar is exact for (1902 to
// 2100). Dates outside it come from damaged files; laying them out in
// weekday slots could ask for millions of records.
bool isCalendarDay(int32_t day);

} // namespace tqprocessdata::Internal
