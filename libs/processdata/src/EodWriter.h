#pragma once
// Writes one imported day of one instrument into its end-of-day file:
// creates the file, appends the day, pads missing weekdays, overwrites an
// existing day in place, and first extends the file backwards when the day
// lies before its first date.

#include <tqmain/tqmain.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tqprocessdata::Internal {

// True when the record is usable; its prices may have been corrected: a
// zero close taken from open, high or low, zero prices set to the close,
// then the high and low widened to hold all four prices. A record with a
// negative price (or one that is no number) is not usable: no repair can
// tell what it should have been.
bool CheckRecordPrices(EodRecord& record);

// Creates every missing level of folder. False after a failure, with the
// "Folder Error" message shown.
bool MakeFolderPath(std::string_view folder);

// A new file holding the header of a new instrument and the one record.
bool CreateEODFile(const std::string& file, std::string_view code, std::string_view folderSymbol,
                   const EodRecord& record);

// Existing files of data folders by upper-cased name, so that a file
// missing under its exact name is found whatever its case. A folder is
// listed once, when the first name is missing there.
class FileNameIndex {
public:
    // The existing file that path names ignoring case, or path itself.
    std::string existing(const std::string& path);
    // Notes a file the writer created.
    void added(const std::string& path);

private:
    std::unordered_map<std::string, std::string>& folder(const std::string& path);
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> m_folders;
};

// Writes the record (a weekday) into the file. A file missing as named is
// looked for ignoring case (through index when given, which the import
// keeps for a whole price file). A read-only file is refused. False when
// nothing was written; the message saying why has been shown, and error
// (when given) holds the system's error number, 0 for a damaged file.
bool WriteImportedRecord(const std::string& file, std::string_view code, std::string_view folderSymbol,
                         const EodRecord& record, FileNameIndex* index = nullptr, int* error = nullptr);

// Puts padded records in front of the file's first record so that it
// starts on newFirstDate (or the weekday after it). False when the date
// does not lie before the file's first date, or after a failure (with its
// message).
bool ExpandEODFileStart(const std::string& file, int32_t newFirstDate);

} // namespace tqprocessdata::Internal
