/*
 * Finds instruments that have stopped trading by reading the last bars of their end-of-day files.
 * readLastBars fills a bar buffer indexed from 1 from an open EodFile and scales prices by the
 * header's multiplier. IsNonTrading tests those bars against a reference day that ReferenceDate
 * moves off weekends. FindNonTrading runs this over a list of names, opening each through
 * FolderFiles, and reports each name to a step callback that can end the walk. The other functions
 * recycle a file, map an ASX data folder to its OPT counterpart and rewrite a code table.
 */
#include <datamanager/NonTrading.h>

#include "EodFile.h"

#include <platform/paths.h>
#include <platform/shell.h>
#include <platform/files.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include <sys/stat.h>

namespace NonTrading {

using DataManagerInternal::EodFile;
using DataManagerInternal::wholeDay;

namespace {

// ReadLastEODBars on an opened file.
int32_t readLastBars(EodFile& file, int32_t count, std::vector<PriceBar>& bars)
{
    // bars is indexed from 1, so slot 0 is unused and count can be at most bars.size() - 1.
    if (count < 1 || count > static_cast<int32_t>(bars.size()) - 1)
        return 0;
    EodHeader header{};
    if (!file.ok() || !file.readHeader(header) || header.RecordCount < 1)
        return 0;
    // Example: with 100 records and count 20, filled is 20 and first is 81, so records 81 to 100
    // go into bars[1..20]. With only 5 records, all 5 are read starting from record 1.
    const int32_t filled = std::min(count, header.RecordCount);
    const int64_t first = static_cast<int64_t>(header.RecordCount) - filled + 1;
    if (!file.readRecords(first, std::span<PriceBar>(bars).subspan(1, static_cast<std::size_t>(filled))))
        return 0;
    // A multiplier of zero or less is taken as 1, which leaves prices unchanged.
    const float multiplier = header.DisplayMultiplier > 0 ? header.DisplayMultiplier : 1.0f;
    for (int32_t k = 1; k <= filled; ++k) {
        PriceBar& bar = bars[static_cast<std::size_t>(k)];
        bar.Open *= multiplier;
        bar.High *= multiplier;
        bar.Low *= multiplier;
        bar.Close *= multiplier;
    }
    return filled;
}

} // namespace

int32_t ReadLastEODBars(const std::string& path, int32_t count, std::vector<PriceBar>& bars)
{
    EodFile file(platform::paths::resolve(platform::text::trim(path)), EodFile::Mode::Read);
    return readLastBars(file, count, bars);
}

int32_t ReferenceDate(int32_t today)
{
    // Serial 1 (31 December 1899) was a Sunday: serial mod 7 is 0 on a
    // Saturday and 1 on a Sunday.
    const int32_t weekday = ((today % 7) + 7) % 7;
    // A Saturday or Sunday moves back to the Friday before it. For example, serial 7 (a Saturday)
    // gives 6.
    if (weekday == 0)
        return today - 1;
    if (weekday == 1)
        return today - 2;
    return today;
}

bool IsNonTrading(const std::vector<PriceBar>& bars, int32_t n, int32_t period, int32_t reference)
{
    if (n < 1)
        return false;
    // N trading days are taken as N/5 weeks of calendar days.
    const int32_t last = wholeDay(bars[static_cast<std::size_t>(n)].Date);
    // Example: a period of 20 gives 28 calendar days, so a last bar more than 28 days before
    // reference counts as non-trading straight away.
    if (static_cast<double>(reference) - static_cast<double>(period) / 5.0 * 7.0 > last)
        return true;
    if (n < period)
        return false;
    const float high = bars[1].High;
    const float low = bars[1].Low;
    // Every bar must have zero volume and the same high and low as bar 1. A single bar that
    // differs means the instrument still trades.
    for (int32_t k = 1; k <= n; ++k) {
        const PriceBar& bar = bars[static_cast<std::size_t>(k)];
        if (bar.Volume != 0 || bar.High != high || bar.Low != low)
            return false;
    }
    return true;
}

FolderFiles::FolderFiles(const std::string& folder) : m_folder(platform::paths::resolve(folder)) {}

std::string FolderFiles::entry(const std::string& name) const
{
    // Refuses a name that would leave the folder or name the folder itself: empty, ".", "..", or
    // any name containing a slash or backslash. An empty result means there is no such entry.
    if (m_folder.empty() || name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return {};
    return platform::paths::join(m_folder, name);
}

std::string FolderFiles::pathOf(const std::string& name) const
{
    // A regular file found under its plain name is inside the folder by
    // construction; anything else (a link, a name that needs the case-blind
    // look-up) takes the full check.
    const std::string path = entry(name);
    struct stat info {};
    if (!path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return path;
    if (m_folder.empty() || !platform::paths::isNameInFolder(m_folder, name))
        return {};
    return platform::paths::resolve(platform::paths::join(m_folder, name));
}

void FindNonTrading(const FolderFiles& folder, const std::vector<std::string>& names, int32_t period, int32_t reference,
                    bool derivativesOnly, const std::function<bool(const std::string&, bool)>& step)
{
    // Sized one more than kBarBufferSize because readLastBars fills from index 1. The same buffer
    // is reused for every name.
    std::vector<PriceBar> bars(static_cast<std::size_t>(kBarBufferSize) + 1);
    for (const std::string& listed : names) {
        const std::string name = platform::text::trim(listed);
        // A derivative's code is longer than a share's: four characters or
        // more before the first ".".
        const std::size_t dot = name.find('.');
        bool found = false;
        if (!derivativesOnly || (dot != std::string::npos && dot >= 4)) {
            // The entry itself first, refusing links: a sound folder costs
            // one open per file and no look-up.
            std::optional<EodFile> file;
            if (const std::string plain = folder.entry(name); !plain.empty())
                file.emplace(plain, EodFile::Mode::ReadEntry);
            if (!file || !file->ok()) {
                file.reset();
                if (const std::string path = folder.pathOf(name); !path.empty())
                    file.emplace(path, EodFile::Mode::Read);
            }
            const int32_t n = file && file->ok() ? readLastBars(*file, period, bars) : 0;
            found = n > 0 && IsNonTrading(bars, n, period, reference);
        }
        // step is called for every name, with false for a name that was skipped or could not be
        // read. Returning true ends the walk.
        if (step(name, found))
            break;
    }
}

bool RecycleFile(const std::string& path)
{
    // Returns true when the move to the trash fails and false when it succeeds.
    return !platform::moveToTrash(path);
}

std::string OptionsFolderOf(const std::string& dataPath)
{
    std::string result = dataPath;
    bool replaced = false;
    // Each separator followed by "ASX" in any case, as a whole component, is rewritten to "OPT".
    // For example, "C:\Data\asx\" becomes "C:\Data\OPT\". An empty result means no component
    // matched.
    for (std::size_t i = 0; i + 4 <= result.size(); ++i) {
        const char separator = result[i];
        if (separator != '/' && separator != '\\')
            continue;
        if (platform::text::upper(result.substr(i + 1, 3)) != "ASX")
            continue;
        // Only a whole folder name: "/ASX" but not "/ASXOLD".
        const std::size_t after = i + 4;
        if (after < result.size() && result[after] != '/' && result[after] != '\\')
            continue;
        result.replace(i + 1, 3, "OPT");
        replaced = true;
    }
    return replaced ? result : std::string();
}

std::string DisableOptionsInCodeTable(const std::string& table)
{
    std::istringstream in(table);
    std::string out;
    std::string line;
    int lines = 0;
    // At most 255 lines are kept. Each line loses a trailing CR, is uppercased and ends with CRLF,
    // and any line containing "OPT" is replaced whole by the fixed row.
    while (lines < 255 && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        line = platform::text::upper(line);
        if (line.find("OPT") != std::string::npos)
            line = "4,OPT,1,100";
        out += line + "\r\n";
        ++lines;
    }
    return out;
}

} // namespace NonTrading
