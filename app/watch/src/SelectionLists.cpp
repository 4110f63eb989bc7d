/*
 * Reads and writes watch lists as comma-separated CP1252 text, with one data-file name and market
 * code per line. It also turns a typed or chosen list name into a file name or path, maps a market
 * code to a 1-based row of the program's data-folder table, and writes an active-chart file for
 * each listed data file found in a folder. ParseListText and ListText share one line shape:
 * "file,market", trimmed and ended by CRLF. Row 1 is used when a market is blank or unknown.
 * selectionHandOver keeps one hand-over object for the whole program.
 */
#include <watch/SelectionLists.h>

#include <chart/files/ActiveChartFile.h>

#include <common/DataFolders.h>
#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/longop.h>
#include <platform/paths.h>
#include <platform/text.h>

namespace SelectionLists {

namespace paths = platform::paths;
using platform::text::trim;

namespace {

// One field from position at: a quoted field runs to its closing quote, an
// unquoted one to the next comma; at moves past the comma that ends it.
std::string nextField(std::string_view line, std::size_t& at)
{
    // Leading blanks and tabs are skipped, so a quote after a space still opens a quoted field.
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    std::string field;
    // A quoted field is everything up to the next quote and is kept untrimmed; with no closing
    // quote it takes the rest of the line. Example: for "A,B",ASX starting at 0, the field is A,B
    // and at lands on 6, the start of ASX.
    if (at < line.size() && line[at] == '"') {
        const std::size_t close = line.find('"', at + 1);
        field = std::string(line.substr(at + 1, close == std::string_view::npos ? std::string_view::npos : close - at - 1));
        at = close == std::string_view::npos ? line.size() : close + 1;
        // Anything between the closing quote and the next comma is dropped.
        const std::size_t comma = line.find(',', at);
        at = comma == std::string_view::npos ? line.size() : comma + 1;
        return field;
    }
    // An unquoted field is the trimmed text up to the comma. With no comma it takes the rest of
    // the line and at moves to the end, so later calls return an empty field.
    const std::size_t comma = line.find(',', at);
    field = trim(line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    at = comma == std::string_view::npos ? line.size() : comma + 1;
    return field;
}

} // namespace

std::vector<ListEntry> ParseListText(std::string_view text)
{
    std::vector<ListEntry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        // A line ends at either CR or LF; a CRLF pair is taken as one ending just below.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        // Each line is converted from CP1252 before parsing, the encoding ListText writes.
        const std::string line = platform::text::fromCp1252(text.substr(start, end - start));
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
        // Only the first two fields are read; any further fields on the line are ignored.
        std::size_t at = 0;
        ListEntry entry;
        entry.FileName = trim(nextField(line, at));
        entry.Market = trim(nextField(line, at));
        // Lines with an empty file name, blank lines included, are skipped; an entry with a blank
        // market is kept.
        if (!entry.FileName.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

// Writes one trimmed "file,market" line per entry ended by CRLF, then converts the whole text to
// CP1252; on reading back, ParseListText drops entries whose name is empty.
std::string ListText(const std::vector<ListEntry>& entries)
{
    std::string text;
    for (const ListEntry& entry : entries)
        text += trim(entry.FileName) + "," + trim(entry.Market) + "\r\n";
    return platform::text::toCp1252(text);
}

std::string ListFileName(const std::string& typed, const std::string& extension)
{
    // The typed text is cut to its last path component. Example: "lists/Banks.v2.old" with
    // extension "LST" becomes "Banks.v2.LST".
    std::string name = trim(paths::fileName(trim(typed)));
    // Only the last extension is the one typed over: a name with points in
    // it stays the name the user sees in the folder.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
        name = trim(name.substr(0, dot));
    // An empty string means the name is unusable: it failed isPlainName or begins with a point.
    if (!paths::isPlainName(name) || name.front() == '.')
        return {};
    // A name the platform reserves for a device gets "!" appended before the extension, so a file
    // can still be made under it.
    if (paths::isReservedDeviceName(name))
        name += "!";
    return name + "." + extension;
}

std::string ListFileToLoad(const std::string& chosen, const std::string& extension)
{
    // A path that already exists is returned resolved, exactly as chosen.
    const std::string path = trim(chosen);
    if (platform::fileExists(paths::resolve(path)))
        return paths::resolve(path);
    // Otherwise the chosen name goes through ListFileName and back into the chosen folder, so a
    // name typed with no extension or another one maps to the list file; the result is empty when
    // the name is refused.
    const std::string name = ListFileName(paths::fileName(path), extension);
    return name.empty() ? std::string() : paths::resolve(paths::join(paths::parent(path), name));
}

int16_t FolderNumberOf(const std::string& market)
{
    // A blank code, or a lookup result of zero or less, gives row 1.
    const std::string code = trim(market);
    if (code.empty())
        return 1;
    const int16_t row = DataFileRoutines::FindDataFolderIndex(code);
    return row > 0 ? row : int16_t(1);
}

std::string DataFilePath(int16_t folder, const std::string& fileName)
{
    const DataFolderTable& table = programState().DataFolders;
    const std::string name = trim(fileName);
    // The result is empty for a row outside 1..Count or a name isPlainName refuses, so callers
    // test for empty before using it.
    if (folder < 1 || folder > table.Count || !paths::isPlainName(name))
        return {};
    return paths::resolve(paths::join(trim(table.Rows[std::size_t(folder)].Path), name));
}

int WriteActiveCharts(const std::vector<std::string>& fileNames, int16_t folder, float compression,
                      const std::string& targetFolder)
{
    const DataFolderTable& table = programState().DataFolders;
    // A folder row outside the table writes nothing and returns 0.
    if (folder < 1 || folder > table.Count)
        return 0;
    const std::string market = trim(table.Rows[std::size_t(folder)].Code);
    int count = 0;
    for (const std::string& entry : fileNames) {
        const std::string name = trim(entry);
        const std::string data = DataFilePath(folder, name);
        // Requiring more than four characters leaves a non-empty stem once the last four (a point
        // and three letters) are cut. Example: "BHP.EOD" gives stem "BHP" and the file "BHP.ACT"
        // in targetFolder.
        if (!data.empty() && name.size() > 4 && platform::fileExists(data)) {
            ++count;
            const std::string stem = name.substr(0, name.size() - 4);
            chart::CreateActiveChartFile(paths::join(targetFolder, stem + ".ACT"), stem, data, market, compression, true,
                                         "");
        }
        // Events are let through after every name, found or not, so the window stays responsive
        // during a long list.
        platform::processEventsAndCheck(nullptr);
    }
    return count;
}

SelectionHandOver& selectionHandOver()
{
    // A function-local static: one object for the whole program, built on the first call.
    static SelectionHandOver handOver;
    return handOver;
}

} // namespace SelectionLists
