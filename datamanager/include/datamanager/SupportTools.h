#pragma once
// The text lines the support tools of the main window write: end-of-day
// files as comma-separated text, first and last dates of each instrument,
// and one record of each file. Lines end with CR LF; no quoting, no header.

#include <tqmain/tqmain.h>

#include <string>
#include <vector>

namespace SupportTools {

// A market index: the name holds, with exact case, one of the index codes
// followed by ".".
bool IsIndexFile(const std::string& fileName);

// One line per record: kind ("1", or "2" for an index), symbol, date,
// prices times 100 (1 for an index), volume (0 for an index), "0".
std::string ConvertedFile(const std::string& symbol, const std::vector<EodRecord>& records, bool index);

// code, first date, first close, last date, last close.
std::string StartDatesLine(const std::string& code, const EodRecord& first, const EodRecord& last);

// "1", code, date, open, high, low, close, volume, open interest.
std::string ExtractLine(const std::string& code, const EodRecord& record);

// What the tools call a listed file: its whole name less its last
// extension, so that BHP.OLD.EOD is "BHP.OLD" and never BHP's.
std::string ListedCode(const std::string& fileName);
// The converted file of a listed file: its whole name with the extension
// "MSF" in place of its own (BHP.OLD.EOD gives BHP.OLD.MSF, beside
// BHP.MSF); empty for a name that cannot name a file.
std::string ConvertedFileName(const std::string& fileName);

// The text file's name for a minute file: the name in upper case with every
// ".MIN" made ".CSV".
std::string MinuteTextName(const std::string& minuteFile);

// The record asked for at the extract's prompt, from the number of its
// answer: its number from the end (negative, rounded), 0 for none.
int32_t ExtractRecordNumber(double answer);

} // namespace SupportTools
