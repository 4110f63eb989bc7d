/*
 * Helpers for choosing instruments automatically: checks on a price range, values taken from a
 * data file header, option codes from the OptionTree table, and keyword searches of company
 * profiles in the Fundamental database. A keyword search starts with KeyWords, which turns the
 * user's text into upper-case trimmed words. SearchProfiles then narrows rows with one bound LIKE
 * pattern per word and confirms each row with ProfileHasWords. Suggested search words come from a
 * text file next to the program, or from a built-in list when that file is too short or
 * unreadable.
 */
#include <watch/AutoSelection.h>

#include <common/DataBaseDef.h>
#include <common/DataFileRoutines.h>
#include <common/ProgramState.h>

#include <tqdates/dates.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <cmath>

namespace AutoSelection {

namespace paths = platform::paths;
using platform::text::trim;
using platform::text::upper;

std::optional<std::string> PriceRangeError(float minimum, float maximum)
{
    // The order test comes first, so a minimum of 5 with a maximum of 2 gets this message even
    // though both are positive. The negated tests also reject NaN.
    if (minimum > maximum)
        return "The minimum price must be less than the maximum price.";
    if (!(minimum > 0))
        return "The minimum price must be greater than zero.";
    if (!(maximum > 0))
        return "The maximum price must be greater than zero.";
    return std::nullopt;
}

int32_t InstrumentCode(const EodHeader& header)
{
    // Industry digits come before sector digits: industry 25 and sector 10 give "2510", read as
    // 2510.
    const std::string digits = std::to_string(header.GICSIndustry) + std::to_string(header.GICSSector);
    return int32_t(platform::text::leadingNumber(digits));
}

bool IsParentCode(const std::string& fileName)
{
    const std::string name = trim(fileName);
    const std::size_t dot = name.find('.');
    // The part before the first dot must be at most three characters: "BHP.EOD" passes and
    // "BHPO.EOD" does not.
    return (dot == std::string::npos ? name.size() : dot) <= 3;
}

int32_t ListedWeekdays(const EodHeader& header)
{
    // Both dates are floored to whole day serials before GetDaysBetween counts between them.
    return GetDaysBetween(int32_t(std::floor(header.FirstDate)), int32_t(std::floor(header.LastDate)));
}

platform::db::Result<std::vector<std::string>> OptionsOfParent(platform::db::Database& database,
                                                              const std::string& parent, bool calls, bool puts)
{
    std::vector<std::string> codes;
    // With neither calls nor puts the result is empty and no query runs. With both, no PutCall
    // filter is added; with one, it filters on "C" or "P".
    if (!calls && !puts)
        return codes;
    std::string sql = "SELECT OptionCode FROM OptionTree WHERE ParentCode = ?";
    platform::db::Params params{trim(parent)};
    if (calls != puts) {
        sql += " AND PutCall = ?";
        params.emplace_back(calls ? "C" : "P");
    }
    auto status = database.forEachRow(sql, params, [&](const platform::db::RowView& row) {
        codes.push_back(trim(row.field("OptionCode").toText()));
        return true;
    });
    if (!status)
        return status;
    return codes;
}

platform::db::Result<std::vector<std::string>> OptionParents(platform::db::Database& database)
{
    std::vector<std::string> parents;
    auto status = database.forEachRow(
        "SELECT ParentCode FROM OptionTree GROUP BY ParentCode ORDER BY ParentCode ASC", {},
        [&](const platform::db::RowView& row) {
            parents.push_back(trim(row.field("ParentCode").toText()));
            return true;
        });
    if (!status)
        return status;
    return parents;
}

std::vector<std::string> KeyWords(const std::string& text)
{
    const std::string words = upper(trim(text));
    if (words.empty())
        return {};
    int last = 0;
    std::vector<std::string> fields = DataFileRoutines::Internal::splitFields(words, 30, ",", last);
    // The list is cut to the last field splitFields reports filled, and each word is trimmed.
    // "gold, oil" gives "GOLD" and "OIL".
    fields.resize(std::size_t(last) + 1);
    for (std::string& field : fields)
        field = trim(field);
    return fields;
}

bool ProfileHasWords(const std::string& profile, const std::vector<std::string>& words)
{
    const std::string text = upper(trim(profile));
    // Every word must occur somewhere in the profile. An empty word list matches any profile.
    for (const std::string& word : words)
        if (text.find(word) == std::string::npos)
            return false;
    return true;
}

platform::db::Result<std::vector<std::string>> SearchProfiles(const std::vector<std::string>& words)
{
    const std::string file =
        paths::resolve(paths::join({programState().ProgramFolder, "Common", "Fundamental.MDB"}));
    if (!platform::fileExists(file))
        return platform::db::Result<std::vector<std::string>>::failure("The file " + file + " could not be found.");
    auto database = platform::db::Database::open(file, DataBaseDef::ReadDatabasePasswords().Fundamentals);
    if (!database)
        return database.status();
    // Each word narrows the rows in the query as a bound pattern; the exact
    // test of the trimmed profile follows row by row.
    std::string sql = "SELECT Symbol, CompanyProfile FROM tblFundamental WHERE CompanyProfile IS NOT NULL";
    platform::db::Params params;
    for (const std::string& word : words) {
        std::string pattern = "%";
        for (const char c : word) {
            // Percent, underscore and backslash are escaped so a word is matched literally. "10%"
            // becomes the pattern "%10\%%".
            if (c == '%' || c == '_' || c == '\\')
                pattern += '\\';
            pattern += c;
        }
        pattern += "%";
        sql += " AND UPPER(CompanyProfile) LIKE ? ESCAPE '\\'";
        params.emplace_back(pattern);
    }
    sql += " ORDER BY Symbol";
    std::vector<std::string> symbols;
    auto status = database->forEachRow(sql, params, [&](const platform::db::RowView& row) {
        const platform::db::Value& profile = row.field("CompanyProfile");
        if (!profile.isNull() && ProfileHasWords(profile.toText(), words))
            symbols.push_back(trim(row.field("Symbol").toText()));
        return true;
    });
    if (!status)
        return status;
    return symbols;
}

const std::vector<std::string>& DefaultSuggestions()
{
    static const std::vector<std::string> words = {
        "Aluminium", "Canola",      "Cattle", "Coal",         "Cocoa",  "Coffee",     "Corn",     "Cotton",
        "Diamond",   "Ethanol",     "Naturalgas", "Oil",      "Palladium", "Platinum", "Silver",  "Soy",
        "Soyoil",    "Sugar",       "Tobacco", "Wheat",       "China",  "USA",        "South Africa", "Gold",
        "Platinum",  "Copper",      "Nickel", "Oil and Gas",  "Gold Miner", "Gold Explorer"};
    return words;
}

std::string SuggestionsFile()
{
    return paths::resolve(paths::join({programState().ProgramFolder, "Common", "Search.txt"}));
}

std::vector<std::string> SuggestedSearches()
{
    const std::string file = SuggestionsFile();
    // A file under 20 bytes, or one that cannot be read, falls back to the built-in list.
    if (platform::fileSize(file) < 20)
        return DefaultSuggestions();
    const auto text = platform::readTextFile(file);
    if (!text)
        return DefaultSuggestions();
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::string utf8 = platform::text::fromCp1252(*text);
    // The loop runs to the end of the text, so a last line without a newline is kept. Carriage
    // returns are stripped, blank lines are dropped and each line is trimmed.
    while (start <= utf8.size()) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string::npos)
            end = utf8.size();
        std::string line = utf8.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!trim(line).empty())
            lines.push_back(trim(line));
        start = end + 1;
    }
    return lines;
}

std::string AddSuggestion(const std::string& text, const std::string& suggestion)
{
    // Blank text gives the suggestion alone. Otherwise "gold" and "oil" give "gold, oil", with the
    // text kept untrimmed.
    return trim(text).empty() ? suggestion : text + ", " + suggestion;
}

} // namespace AutoSelection
