#pragma once
// The import of one price text file of the data service: one line per
// instrument and day, nine comma-separated fields (data code, code, date
// "YYYYMMDD", open, high, low, close, volume, open interest). Each line
// updates the instrument's last-price record and is written into its
// end-of-day file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tqprocessdata::Internal {

inline constexpr int kPriceFields = 9;
inline constexpr std::size_t kMaxFieldLength = 1023;
// No line of a price file is longer; a longer one is refused at once.
inline constexpr std::size_t kLongestLine = 64 * 1024;

struct CsvLine {
    std::array<std::string, kPriceFields> fields;
    // Fields the line held, also beyond the nine kept.
    int count = 0;
    // The line ran past kLongestLine characters: its fields are not whole
    // and the rest of it was passed over.
    bool tooLong = false;
    // The line ended with a line end, not with the end of the text.
    bool ended = false;
};

// Reads the line that starts at position into line (fields in double
// quotes may hold commas, line ends and doubled quotes) and returns the
// position of the next line. CR LF, a lone CR and a lone LF end a line.
// A line longer than kLongestLine is read no further than that: the
// position after its end is returned and tooLong set. ended tells a line
// with its line end from a last line the text stops in.
std::size_t ReadCsvLine(std::string_view text, std::size_t position, CsvLine& line);
// Comma-separated fields of the text's first line.
int FirstLineFieldCount(std::string_view text);
// True when code matches one of the Always-Process patterns ("*" and "?").
bool IsAlwaysProcessed(std::string_view code, const std::vector<std::string>& patterns);

// The date serial of the machine's local date.
int32_t LocalToday();
// The import of TQProcessDataFile: records written, minus them when the
// user stopped, -1 when the file was refused or an error stopped it. A line
// dated after today is refused like a weekend line, and so is a last line
// without its line end (a cut-off download) and a number field that is not
// wholly a number, and so is a line of a UTF-8 file with a character
// Windows-1252 lacks. A UTF-8 file (marked, or valid UTF-8 with a byte of
// 0x80 or above) is read as UTF-8, its mark left out; a UTF-16 file, and
// one whose number fields show a decimal comma ("12,34", so that "12,345"
// could be 12.345), is refused whole before any line is read.
int32_t ImportPriceFile(const std::string& fileName, int32_t today);

} // namespace tqprocessdata::Internal
