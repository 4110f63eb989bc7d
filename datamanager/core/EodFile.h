#pragma once
// One end-of-day file held open for a few positioned reads and writes: the
// import opens one per text line, the header routines one per call. Every
// write is one call, checked; errno of the last failure is kept for the
// caller's message.

#include <tqmain/eod.h>

#include <cstdint>
#include <span>
#include <string>

namespace DataManagerInternal {

// The whole day of a date serial from a file, 0 for a value no date can
// have (a damaged file can hold any bytes there).
int32_t wholeDay(double serial);

// Opens an existing regular file (or creates one with O_CREAT in flags);
// the descriptor, or -1 with error set to errno. size gets the file's size.
int openRegularFile(const std::string& path, int flags, int& error, int64_t& size);

class EodFile {
public:
    // ReadEntry reads the folder entry itself, never the file a link names.
    // The writing modes refuse a file marked read-only (EACCES).
    enum class Mode { Read, ReadEntry, ReadWrite, ReadWriteCreate };

    EodFile(const std::string& path, Mode mode);
    ~EodFile();
    EodFile(const EodFile&) = delete;
    EodFile& operator=(const EodFile&) = delete;

    bool ok() const { return m_fd >= 0; }
    // errno of the last failure: 0 after a read past the end of the file,
    // EIO for a short write.
    int error() const { return m_error; }
    int64_t size() const;

    bool readHeader(EodHeader& header);
    bool writeHeader(const EodHeader& header);
    // Record number counts from 1.
    bool readRecord(int64_t number, EodRecord& record);
    // records.size() records from firstNumber on, in one read.
    bool readRecords(int64_t firstNumber, std::span<EodRecord> records);
    bool writeRecords(int64_t firstNumber, std::span<const EodRecord> records);
    // Cuts the file after record count.
    bool truncateAfter(int64_t count);

private:
    bool readAt(int64_t position, std::span<uint8_t> out);
    bool writeAt(int64_t position, std::span<const uint8_t> data);

    int m_fd = -1;
    int m_error = 0;
};

} // namespace DataManagerInternal
