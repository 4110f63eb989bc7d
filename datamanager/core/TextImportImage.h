#pragma once
// An end-of-day file as the text import's lines change it in memory: the
// file held open, its header, and the records its lines need, with each
// line's record placed at its day. Placing never asks: a day that holds
// data is handed back for the run to ask about. Writing the image is
// TextImportWrite.h's.

#include "EodFile.h"

#include <tqmain/eod.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TextImport::Internal {

// What placing one record did, or what it waits for.
struct Placement {
    enum class Kind {
        Appended,   // on the end, after a padded record for each weekday missing
        Replaced,   // in place of a padded day
        HeldData,   // its day holds data: overwrite() it, or leave it
        NoPrice,    // no price, and no close before it to take
        Unchanged,  // unchanged and untraded while only traded days go in
        NoPlace,    // before the first record, and growing the file gives it none
        ReadFailed, // the records before it could not be read (file tells why)
    };
    Kind kind = Kind::ReadFailed;
    EodRecord record{}; // the record, its prices made consistent
    int64_t slot = 0;   // the record number of its day
    // Records the image gained or changed: padding, fillers and the record.
    int64_t added = 0;
};

// The records held are numbered base + 1 to the header's count; the file is
// written once, after its last line: whole through a temporary file when a
// record it held changed or it grew at its start (and when it is new), else
// by appending the new records and then the header that counts them.
struct FileImage {
    std::string path;
    std::optional<DataManagerInternal::EodFile> file; // an existing file, open to read and write
    EodHeader header{};
    std::vector<EodRecord> records;
    int64_t base = 0;
    int64_t kept = 0; // records of the file as it was read
    bool whole = false;

    // Opens the existing file at path and reads its header and the records
    // lines from earliestDay on need: the last one when every line goes on
    // the end, else all. False when it cannot (file tells why).
    bool open(int32_t earliestDay);
    // A file that does not exist yet, with its new header.
    void create(const EodHeader& newHeader);

    EodRecord& at(int64_t number) { return records[static_cast<std::size_t>(number - base - 1)]; }
    int64_t count() const { return header.RecordCount; }

    // Reads the records before those held. False when it cannot.
    bool readAll();

    // The record into the image as the records before it have left it: on
    // the end after padding the weekdays missing (up to today), in place of
    // a padded day, or before the first record, which grows the file at
    // its start first; a day of data is left for overwrite(). The previous
    // close its zero prices and the traded-only rule take is that of the
    // record before its day.
    Placement place(EodRecord record, bool tradedOnly, int32_t today);
    // The record over the one of its day.
    void overwrite(int64_t slot, const EodRecord& record);

private:
    bool readEnd(int32_t earliestDay);
    int64_t append(const EodRecord& record, int32_t expected, float lastClose, int32_t today);
};

} // namespace TextImport::Internal
