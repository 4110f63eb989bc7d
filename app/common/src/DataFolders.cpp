/*
 * Keeps two tables of folders, the data folders and the active-chart folders, each loaded from and
 * saved to a comma-separated list file in the program folder. Loading decodes the file as CP1252
 * text, ParseFolderList splits it into path, code and description, tableEntry trims and cuts each
 * row and resolves its path against the program folder, and SortFolderTable orders the rows by
 * code. Rows are 1-based, Rows[1] to Rows[Count], in every loop and sort here. Saving reverses the
 * path step, writing paths under the program folder in a "%" form. FindDataFolderIndex,
 * GetDataFolderPath and GetLastClosePrice then look folders up by market code in the loaded data
 * table.
 */
#include <common/DataFolders.h>

#include <common/DataFiles.h>

#include "EodAccess.h"
#include <common/ProgramState.h>

#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>

namespace DataFileRoutines {

namespace Internal {

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Skips one line end ("\r\n", "\n" or "\r") at position at.
std::size_t skipLineEnd(std::string_view text, std::size_t at)
{
    // Example: with at on "\r\n" this returns at+2, on a lone "\n" or "\r" at+1, and on any other
    // character at unchanged.
    if (at < text.size() && text[at] == '\r')
        ++at;
    if (at < text.size() && text[at] == '\n')
        ++at;
    return at;
}

// All three fields are trimmed; the path goes through fromStored with the program folder so a "%"
// path written by storedFolderPath reads back, and code and description are cut to
// kFolderCodeWidth and kFolderDescriptionWidth characters.
DataFolderEntry tableEntry(const std::string& path, std::string_view code, std::string_view description)
{
    const auto& state = programState();
    return {platform::paths::fromStored(platform::text::trim(path), state.ProgramFolder),
            platform::text::leftChars(platform::text::trim(code), kFolderCodeWidth),
            platform::text::leftChars(platform::text::trim(description), kFolderDescriptionWidth)};
}

// Loads a table from fileName in the program folder; missingFile is its one
// row when there is no such file, emptyFile when the file gives no row.
void loadFolderTable(DataFolderTable& table, const char* fileName, const DataFolderEntry& missingFile,
                     const DataFolderEntry& emptyFile)
{
    // Starting from an empty table means rows of an earlier load never survive a shorter file.
    table = DataFolderTable{};
    const std::string listFile =
        platform::paths::resolve(platform::paths::join(programState().ProgramFolder, fileName));
    if (platform::fileExists(listFile)) {
        const auto bytes = platform::readTextFile(listFile);
        // A file that exists but cannot be read parses as no entries and so falls through to
        // emptyFile below.
        const auto entries = bytes ? ParseFolderList(platform::text::fromCp1252(*bytes)) : std::vector<DataFolderEntry>{};
        for (const auto& entry : entries) {
            // Entries past kMaxFolderEntries are dropped without notice.
            if (table.Count >= kMaxFolderEntries)
                break;
            // Pre-increment puts the first entry at Rows[1], matching the 1-based loops in
            // SortFolderTable, FolderListText and FindDataFolderIndex.
            table.Rows[static_cast<std::size_t>(++table.Count)] = tableEntry(entry.Path, entry.Code, entry.Description);
        }
    } else {
        table.Rows[static_cast<std::size_t>(++table.Count)] = missingFile;
    }
    // Count is therefore at least 1 after every load, whether the file was missing, empty or
    // unreadable.
    if (table.Count == 0)
        table.Rows[static_cast<std::size_t>(++table.Count)] = emptyFile;

    SortFolderTable(table);
}

// The folder-list form of a path: inside root, "%" and the rest with "\"
// separators. Only a whole folder level counts as inside: a sibling whose
// name merely begins with root's last name is written in full, since "%"
// reads back as a folder of its own.
std::string storedFolderPath(const std::string& path, const std::string& root)
{
    // Example with root "C:/TQ": "C:/TQ/Data" is inside and becomes "%\Data", "C:/TQ" itself
    // becomes "%", and "C:/TQData" comes back unchanged. An empty root matches nothing.
    const bool inside = !root.empty() && path.starts_with(root) &&
                        (path.size() == root.size() || path[root.size()] == '/' || path[root.size()] == '\\');
    if (!inside)
        return path;
    std::string stored = "%" + path.substr(root.size());
    // Every forward slash in the remainder becomes a backslash, so the stored form is the same
    // whichever separator the path used.
    std::replace(stored.begin(), stored.end(), '/', '\\');
    return stored;
}

} // namespace

// Splits the text into fields at commas and line ends, then groups them three at a time across the
// whole text as path, code and description; one or two fields left over at the end make no entry.
// Example: "a, b ,c\r\n\"x,y\",z,w" gives ("a","b","c") and ("x,y","z","w").
std::vector<DataFolderEntry> ParseFolderList(std::string_view text)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    // lineStart is true only before a line's first field: it lets a blank line vanish, while a
    // line end right after a comma still yields an empty field.
    bool lineStart = true;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        if (at >= text.size())
            break;
        if (isLineEnd(text[at]) && lineStart) {
            at = skipLineEnd(text, at);
            continue;
        }
        std::string value;
        if (text[at] == '"') {
            const auto close = text.find('"', at + 1);
            // A quoted field is taken verbatim up to the next quote, with no escape for a quote
            // inside it; an unclosed quote runs to the end of the text.
            const auto end = close == std::string_view::npos ? text.size() : close;
            value = std::string(text.substr(at + 1, end - at - 1));
            at = end == text.size() ? end : end + 1;
            // Anything after the closing quote up to the next comma or line end is discarded, so
            // "\"a\" b," gives just "a".
            while (at < text.size() && text[at] != ',' && !isLineEnd(text[at]))
                ++at;
        } else {
            const auto start = at;
            while (at < text.size() && text[at] != ',' && !isLineEnd(text[at]))
                ++at;
            // Example: "a,\r\n" gives "a" and then an empty field, since the scan above stops at
            // once on the line end.
            value = platform::text::trim(text.substr(start, at - start));
        }
        fields.push_back(std::move(value));
        if (at < text.size() && text[at] == ',') {
            ++at;
            lineStart = false;
        } else {
            // A field at the very end of the text reaches here with at equal to the size;
            // skipLineEnd leaves it there and the loop ends.
            at = skipLineEnd(text, at);
            lineStart = true;
        }
    }

    std::vector<DataFolderEntry> entries;
    for (std::size_t i = 0; i + 2 < fields.size(); i += 3)
        entries.push_back({fields[i], fields[i + 1], fields[i + 2]});
    return entries;
}

} // namespace Internal

// Stable, so rows whose codes match ignoring case and surrounding blanks keep their file order,
// and FindDataFolderIndex returns the first of them. Count is clamped so a negative or oversized
// value sorts at most kMaxFolderEntries rows.
void SortFolderTable(DataFolderTable& table)
{
    const auto count = std::clamp<int>(table.Count, 0, kMaxFolderEntries);
    std::stable_sort(table.Rows.begin() + 1, table.Rows.begin() + 1 + count,
                     [](const DataFolderEntry& a, const DataFolderEntry& b) {
                         return platform::text::icompare(platform::text::trim(a.Code), platform::text::trim(b.Code)) < 0;
                     });
}

// One line per row, "path,code,description" with CRLF endings, encoded as CP1252 to match what
// loadFolderTable decodes; fields are written unquoted and paths inside root take the "%" form.
std::string FolderListText(const DataFolderTable& table, const std::string& root)
{
    std::string text;
    const auto count = std::clamp<int>(table.Count, 0, kMaxFolderEntries);
    for (int i = 1; i <= count; ++i) {
        const auto& row = table.Rows[static_cast<std::size_t>(i)];
        text += Internal::storedFolderPath(platform::text::trim(row.Path), root) + "," + platform::text::trim(row.Code) +
                "," + platform::text::trim(row.Description) + "\r\n";
    }
    return platform::text::toCp1252(text);
}

bool WriteFolderListFile(const DataFolderTable& table, const std::string& fileName)
{
    // The program folder is the root for "%" paths, the same folder tableEntry resolves them
    // against when they are read back.
    const std::string& folder = programState().ProgramFolder;
    const std::string target = platform::paths::resolve(platform::paths::join(folder, fileName));
    return platform::writeFileAtomic(target, FolderListText(table, folder));
}

bool SaveDataFolders()
{
    // Writes the same file name LoadDataFolders reads.
    return WriteFolderListFile(programState().DataFolders, "datadir.au");
}

bool SaveActiveFolders()
{
    // Writes the same file name LoadActiveFolders reads.
    return WriteFolderListFile(programState().ActiveFolders, "ActiveDir.au");
}

void LoadDataFolders()
{
    auto& state = programState();
    // A missing datadir.au yields one row for the current data path and market; a present but
    // empty or unreadable one yields the "%\Data" row with code ASX.
    Internal::loadFolderTable(
        state.DataFolders, "datadir.au",
        Internal::tableEntry(state.CurrentDataPath, state.CurrentMarketCode, state.CurrentMarketDescription),
        Internal::tableEntry("%\\Data", "ASX", "General Data"));
    // The rows are sorted by now, so when the current code has no row the first row by code
    // becomes both the current folder and the current market.
    state.CurrentFolderIndex = FindDataFolderIndex(state.CurrentMarketCode);
    if (state.CurrentFolderIndex < 1) {
        state.CurrentFolderIndex = 1;
        state.CurrentMarketCode = state.DataFolders.Rows[1].Code;
    }
    // The folders may have moved: GetLastClosePrice looks its market up again.
    state.LastCloseMarket.clear();
    state.LastCloseFolder.clear();
    state.DataManagerStarted = false;
}

int16_t LoadActiveFolders()
{
    auto& state = programState();
    // Both fallback rows carry code ACT; the missing-file row points at the current active path.
    Internal::loadFolderTable(state.ActiveFolders, "ActiveDir.au",
                              Internal::tableEntry(state.CurrentActivePath, "ACT", "Active Charts"),
                              Internal::tableEntry("%\\Active", "ACT", "General Active"));
    // Never below 1, since loadFolderTable never leaves a table empty.
    return state.ActiveFolders.Count;
}

int16_t FindDataFolderIndex(const std::string& code)
{
    // Returns the 1-based row of the first code equal to code ignoring case and surrounding
    // blanks, or 0 when code is blank or no row matches.
    const std::string wanted = platform::text::trim(code);
    if (wanted.empty())
        return 0;
    const auto& table = programState().DataFolders;
    // A long code cut to its width can end in a blank: the row keeps it.
    for (int16_t i = 1; i <= table.Count; ++i) {
        if (platform::text::iequals(platform::text::trim(table.Rows[static_cast<std::size_t>(i)].Code), wanted))
            return i;
    }
    return 0;
}

std::string GetDataFolderPath(const std::string& code)
{
    const auto& state = programState();
    const int16_t row = FindDataFolderIndex(code);
    // A code with no row falls back to the current data path.
    const std::string folder = row > 0 ? state.DataFolders.Rows[static_cast<std::size_t>(row)].Path
                                       : platform::paths::fromStored(platform::text::trim(state.CurrentDataPath));
    // The trailing separator lets callers append a file name directly, as GetLastClosePrice does.
    return platform::paths::withTrailingSeparator(folder);
}

float GetLastClosePrice(const std::string& code, const std::string& market)
{
    auto& state = programState();
    // The folder is looked up again only when the cached market or folder is blank or the market
    // differs; LoadDataFolders clears both, so a reload forces a fresh lookup.
    if (platform::text::trim(state.LastCloseMarket).empty() || platform::text::trim(state.LastCloseFolder).empty()
        || state.LastCloseMarket != market)
        state.LastCloseFolder = GetDataFolderPath(market);
    state.LastCloseMarket = market;
    // MakeDataFileName cuts the code at its first dot, marks reserved device names with "!", and
    // returns empty for a code that cannot be a plain file name.
    const std::string name = MakeDataFileName(platform::text::trim(code), "EOD");
    if (name.empty())
        return 0;
    const std::string file = state.LastCloseFolder + name;
    Internal::EodReader reader;
    EodHeader header{};
    PriceBar last{};
    // Any failure to open the file, read its header or read its last record gives 0.
    if (reader.open(Internal::nativePath(file)) != Internal::EodReader::Open::Opened || !reader.readHeader(header) ||
        !reader.readRecordFromEnd(1, last))
        return 0;
    // The close as stored: the display multiplier is the close readers'
    // business (ReadLastClose, SetDataFileAlarmFlag), not this one's.
    return last.Close;
}

} // namespace DataFileRoutines
