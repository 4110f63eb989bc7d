#pragma once
// Date texts written in a pattern such as "YYYYMMDD", and the file-name
// helpers of the end-of-day writers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tqprocessdata::Internal {

// Patterns hold the tokens "YYYY" or "YY", "MMM" or "MM" and "DD" (any
// case); the text holds each part at the place of its token.

// The date rewritten from one pattern into another; characters of toPattern
// that are no token stay. A two-digit year above 50 is 19xx, else 20xx.
std::string ConvertDatePattern(std::string_view text, std::string_view fromPattern, std::string_view toPattern);
// The date serial of text read by pattern (through "DD-MM-YYYY" and the
// day-month-year reader of the date module).
int32_t DateFromPattern(std::string_view text, std::string_view pattern);
// True when text read by pattern is a real calendar date.
bool ValidPatternDate(std::string_view text, std::string_view pattern);
// The date serial of text read by pattern when it is a real calendar date
// (ValidPatternDate and DateFromPattern in one reading).
std::optional<int32_t> PatternDate(std::string_view text, std::string_view pattern);
// "JAN" .. "DEC" in any case give 1 .. 12, anything else 0.
int MonthFromAbbreviation(std::string_view text);

// The backup name of a file: its extension replaced by "BAK" (".BAK"
// appended when it has none), in the file's own folder.
std::string backupFileName(std::string_view file);
// Copies the file to its backup name, replacing an older backup; the file
// itself stays until its rewrite is complete. True when there was nothing
// to back up or the copy worked.
bool MakeBackupFile(const std::string& file);

} // namespace tqprocessdata::Internal
