#pragma once
// The official-use maintenance of the fundamentals and dividend databases:
// dividends, sector codes and index membership loaded from comma-separated
// text files (a header line, then one record a line, no quoting), and the
// files made from the databases: the index and sector view files of the
// "Quickview" folder and the 30 June price file of the "Common" folder.
//
// The files' texts are data: every value reaches the databases as a bound
// parameter, never as SQL or as a path. Files are written whole through a
// temporary file, so a failure never leaves half a file.

#include <platform/db/database.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace FundamentalImports {

// ---- Dividend file -----------------------------------------------------------

// One line of a dividend file as the review panel shows it: the texts of
// the six boxes and the type's list index (0 Interim, 1 Final, 2 Special).
struct DividendLine {
    std::string Symbol;
    std::string Amount;   // cents, in general number format
    std::string ExDate;
    std::string BookDate;
    std::string PayDate;
    std::string Franking; // percent, in general number format
    int16_t TypeIndex = 0;
    bool HasType = false; // false: the line's seventh field is empty
};
DividendLine ReadDividendLine(const std::string& line);

// The type's list index from the first character of the type field.
int16_t DividendTypeIndex(const std::string& typeField);
// "Interim", "Final" or "Special" of a list index (any other: "Interim").
const char* DividendTypeName(int16_t index);

enum class StoreOutcome { Added, Edited, Skipped, BadDate };
// Stores a reviewed line in tblDividends: skipped when the symbol is empty
// or the amount is not above 0; BadDate when a date box holds text that is
// no date (badDate names it); otherwise the record with the same symbol,
// ex date, pay date and type is edited (market, amount, franking, type) or
// a new one is added.
platform::db::Result<StoreOutcome> StoreDividend(platform::db::Database& database, const DividendLine& line,
                                                 std::string& badDate);

// ---- Sector codes and index membership --------------------------------------

// The sector and industry of a full sector code (field 2 of a sector file):
// negative gives 0 and -1, 0 or no number 0 and 0, else the numbers of the
// first two and of the next two characters.
std::pair<int32_t, int32_t> SplitSectorCode(const std::string& field);

struct ImportResult {
    bool Ok = false;
    int32_t Updated = 0;
    int32_t Unmatched = 0; // lines whose code names no company
    std::string Error;
};

// Sets GICSSector and GICSIndustry of every listed company. A company
// whose stored values differ is changed only when confirmChange (code,
// current and new sector and industry) answers true. Fails without change
// when the file has no line after its header.
ImportResult ImportSectorCodes(platform::db::Database& database, const std::string& path,
                               const std::function<bool(const std::string& code, int32_t sector, int32_t industry,
                                                        int32_t newSector, int32_t newIndustry)>& confirmChange);

// Rebuilds MemberIndex of every company from the file's code and member
// pairs ("1,4" for two lines of one code, in file order, repeats kept; an
// empty text for a company the file does not name), all in one
// transaction. A file without a line after its header changes nothing.
ImportResult ImportIndexMembers(platform::db::Database& database, const std::string& path);

// ---- View files and the June price file -------------------------------------

// The index view file of a member code 1 to 8 ("ASX_Top_20.QCV" ...),
// empty for any other.
std::string IndexViewFileName(int member);

// Writes the eight index view files of the Quickview folder from
// MemberIndex (old files removed first); the number of lines written.
platform::db::Result<int32_t> BuildIndexViewFiles(platform::db::Database& database, const std::string& quickViewFolder);
// Writes one "GICS_<group name>.QCV" per industry group above 1000 with
// members; the number of lines written.
platform::db::Result<int32_t> BuildSectorViewFiles(platform::db::Database& database,
                                                   const std::string& quickViewFolder);

// The close at 30 June (the Friday before a weekend, the last record after
// the data end) of each code for each year from startYear to endYear, one
// "code,year,close" line each in code order; the year is that of the
// record used. False when the file cannot be written.
bool BuildJunePriceFile(const std::vector<std::string>& codes, int32_t startYear, int32_t endYear,
                        const std::string& dataFolder, const std::string& outputPath);

// The lines of one of the system's own (Windows-1252) text files without
// their line ends; none when the file cannot be read.
std::optional<std::vector<std::string>> TextFileLines(const std::string& path);
// The same of a text file from elsewhere, read as
// platform::readOutsideTextFile reads it (UTF-8 or Windows-1252); none when
// the file cannot be read or is refused, and then why it is refused in
// refusal ("it is UTF-16 text; ...", "line 3 holds ..."), empty when it
// could not be read.
std::optional<std::vector<std::string>> OutsideTextFileLines(const std::string& path, std::string* refusal = nullptr);
// A message that a file could not be read ("The file 'x' could not be
// read"), with why its text was refused when it was: "The file 'x' could
// not be read: it is UTF-16 text; save it as UTF-8 or ANSI text.".
std::string UnreadFileText(const std::string& sentence, const std::string& refusal);

} // namespace FundamentalImports
