#pragma once
// The data manager's end-of-day file routines over its shared buffers
// (dataManagerState().FileHeader, RecordBuffer, RecordArray), the helpers
// that build new files, and the listing of matching files. Results are
// values; nothing here shows a message.
//
// Readers find a name without regard to case when the exact name is
// missing. Readers and writers take the header's RecordCount as the number
// of records; a whole-file write replaces the file atomically, so it never
// keeps an older, longer tail.

#include <tqmain/tqmain.h>

#include <cstdint>
#include <string>
#include <vector>

namespace DataManagerFiles {

// The whole-file routines count records in 16 bits.
inline constexpr int32_t kMaxWholeFileRecords = 32767;

// Reads the header of an existing file into FileHeader.
bool GetEODFileHeader(const std::string& path);
// Writes FileHeader over the first 1304 bytes of the file (made when
// missing), leaving the records as they are. False when it could not, the
// reason in errno; a file marked read-only is refused and stays as it was.
bool PutEODFileHeader(const std::string& path);
// Reads FileHeader and records 1 to RecordCount into records[1 ..]
// (records[0] unused); the count, or 0 when the file is missing, empty,
// shorter than its count says or holds more than 32767 records. A missing
// file leaves the buffers alone.
int16_t GetEODFileRecords(const std::string& path, std::vector<EodRecord>& records);
// Writes FileHeader and records[1 .. RecordCount] as the whole file. False,
// with the file as it was, when records holds fewer or the count is above
// 32767.
bool PutEODFile(const std::string& path, const std::vector<EodRecord>& records);

// Security type and sub type of a new file by its code: at most three
// characters type 1; else the fourth character: C 1/1 (contributing), P 1/2
// (preference), O 1/3 (company option), W 3, anything else 0.
int16_t SecurityTypeFromCode(const std::string& code, int16_t& subType);
// The header of a new file of code in market (dated today, provider 123,
// display multiplier 1, no records), written as the whole file.
bool WriteNewEODHeader(const std::string& path, const std::string& code, const std::string& market);
// The header WriteNewEODHeader writes, dated today.
EodHeader NewEODHeader(const std::string& code, const std::string& market, int32_t today);

// Makes the prices of the record consistent: a zero close becomes
// previousClose, the other zero prices the close, then the high and low are
// widened to hold all four. True when the close is then not 0.
bool FixBarPrices(float previousClose, EodRecord& record);
// The same on RecordBuffer.
bool FixImportRecordPrices(float previousClose);

// Directory entries (files and folders) matching the last part of pattern
// ("folder/Corr*.Dat"), names compared without regard to case.
int32_t CountMatchingFiles(const std::string& pattern);
// Their names sorted ascending into names; the count. No match leaves names
// as it was.
int32_t ListMatchingFiles(std::vector<std::string>& names, const std::string& pattern);

// The part of the path after its last "\" or "/"; the whole path without
// one; empty when it ends in a separator.
std::string FileNameOfPath(const std::string& path);
// Reads FileHeader and the first and last records (the last by the header's
// RecordCount). False when the file is missing, holds no record or cannot
// be read.
bool ReadFirstAndLastRecords(const std::string& path, EodRecord& first, EodRecord& last);

} // namespace DataManagerFiles
