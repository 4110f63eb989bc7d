#pragma once
// The rules of the stock selection window's automatic selection (option
// parents, options of one parent, industry groups, a last-price range,
// newly listed instruments) and its key-word search of the company
// profiles, as plain functions over files and databases.

#include <common/DataRecords.h>

#include <platform/db/database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace AutoSelection {

// The price range's message ("Price Error:") when min and max make no
// range; nullopt when they do.
std::optional<std::string> PriceRangeError(float minimum, float maximum);

// The industry group a price file's header names: the digits of its
// GICSIndustry followed by those of its GICSSector (15 and 10 give 1510).
int32_t InstrumentCode(const EodHeader& header);

// Whether rule 4 with "Parent Only" examines a file: its name before the
// first "." has at most three characters.
bool IsParentCode(const std::string& fileName);

// The weekdays from the header's first date to its last, both included.
int32_t ListedWeekdays(const EodHeader& header);

// The option codes rule 1 selects: the parent's options, calls only, puts
// only or both; none when neither is wanted. Values are bound.
platform::db::Result<std::vector<std::string>> OptionsOfParent(platform::db::Database& database,
                                                              const std::string& parent, bool calls, bool puts);
// The parent codes of the option tree, in order.
platform::db::Result<std::vector<std::string>> OptionParents(platform::db::Database& database);

// The key words of the search text: trimmed, in capitals, split at commas
// into at most 30 words; an empty piece between two commas is the comma
// itself. Empty for a blank text.
std::vector<std::string> KeyWords(const std::string& text);
// Whether the trimmed profile in capitals holds every word.
bool ProfileHasWords(const std::string& profile, const std::vector<std::string>& words);
// The symbols (trimmed, in symbol order) whose company profile holds every
// word, from the fundamentals database of the install's Common folder. The
// words reach the query as bound values.
platform::db::Result<std::vector<std::string>> SearchProfiles(const std::vector<std::string>& words);

// The suggested searches: the lines of "Search.txt" of the Common folder
// that are not blank, trimmed, when it has 20 bytes or more; otherwise the
// built-in words. Unsorted.
std::vector<std::string> SuggestedSearches();
const std::vector<std::string>& DefaultSuggestions();
std::string SuggestionsFile();
// The key-word text after a suggestion is clicked.
std::string AddSuggestion(const std::string& text, const std::string& suggestion);

} // namespace AutoSelection
