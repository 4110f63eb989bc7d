/*
 * Keeps the user's own scan definitions: it reads them from a text file of six-line records into a
 * ScanList, gives each a family key through a FamilyList kept sorted by name, writes them back in
 * the same layout after a .BAK copy, and orders them by selection or family. ScanList entries are
 * used from index 1, so Entries[0] must be present and is never loaded, written, removed or
 * sorted. SortOwnScans relies on the family keys LoadOwnScans sets. WriteOwnScans drops
 * blank-formula entries from memory only after the file has been written.
 */
#include <scan/ScanList.h>

#include <platform/numeric.h>
#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>

namespace Scan {

// Inserts before the first name that sorts after the new one, ignoring case, so a duplicate goes
// after its equals and the list stays sorted. Returns the new item's index; every later item's
// index moves up by one.
int FamilyList::add(const std::string& name, int32_t data)
{
    auto at = std::upper_bound(m_items.begin(), m_items.end(), name, [](const std::string& n, const FamilyItem& item) {
        return platform::text::icompare(n, item.Name) < 0;
    });
    at = m_items.insert(at, FamilyItem{name, data});
    return static_cast<int>(at - m_items.begin());
}

// Linear search, ignoring case, that returns the first match's index or -1 when nothing matches.
int FamilyList::find(const std::string& name) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (platform::text::iequals(m_items[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

int ScanList::selectedCount() const
{
    // Counting starts at Entries[1] and skips the unused slot 0; Entries must hold that slot, or
    // begin()+1 passes end().
    return static_cast<int>(std::count_if(Entries.begin() + 1, Entries.end(), [](const auto& e) { return e.Selected; }));
}

std::string FieldText(const std::string& text, int width)
{
    // Trims before cutting so leading blanks don't use up the width, and trims again so a cut that
    // ends in a space leaves none: "  Abc def" with width 4 gives "Abc " and then "Abc".
    return platform::text::trim(platform::text::trim(text).substr(0, static_cast<std::size_t>(width)));
}

namespace {

// Splits on LF and drops one trailing CR, so CRLF and LF files read alike. A final newline adds no
// empty line, and empty input gives no lines. Each line is converted from code page 1252.
std::vector<std::string> fileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(platform::text::fromCp1252(line));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::string wholeNumber(double value)
{
    // Written from the double: a stored value may lie beyond every integer.
    const double rounded = std::isfinite(value) ? std::round(value) + 0.0 : 0.0;
    char text[400];
    // The buffer holds the widest finite double, about 309 digits. Adding 0.0 above turns -0.0
    // into 0.0, so -0.3 prints "0" and not "-0"; NaN and infinities also print "0".
    std::snprintf(text, sizeof text, "%.0f", rounded);
    return text;
}

// A whole number of the file (an explanation record, an icon): nearest,
// held to 32 bits.
int32_t storedWhole(const std::string& field)
{
    // nearbyint uses the current rounding mode, which by default rounds halves to even, so "2.5"
    // is stored as 2.
    return static_cast<int32_t>(
        platform::wholePart(std::nearbyint(platform::text::leadingNumber(field)), INT32_MIN, INT32_MAX));
}

} // namespace

// Returns the number of scans read. A missing file is created empty, and an unreadable file or one
// under 40 bytes gives no scans; in every case the list is cleared first.
int LoadOwnScans(const std::string& path, ScanList& list, FamilyList& families)
{
    list.clear();
    // The first family gets key 1, the key SortOwnScans treats as "sort by selection".
    if (families.count() > 0)
        families.item(0).Data = 1;
    if (!platform::fileExists(path)) {
        platform::writeFileAtomic(path, std::string_view());
        return 0;
    }
    const auto bytes = platform::readFile(path);
    if (!bytes || bytes->size() < 40)
        return 0;
    const auto lines = fileLines(std::string(bytes->begin(), bytes->end()));
    int32_t nextFamily = 1;
    // Each scan takes six lines: selected flag, title, formula, reference value, ID, and family
    // with an optional comma and icon. A partial record at the end is ignored, and reading stops
    // at kMaxOwnScans.
    for (std::size_t first = 0; first + 6 <= lines.size() && list.count() < kMaxOwnScans; first += 6) {
        ScanDefinition scan;
        // Any nonzero leading number means selected; OwnScansText writes -1 for it.
        scan.Selected = platform::text::leadingNumber(lines[first]) != 0;
        scan.Title = FieldText(lines[first + 1], kTitleWidth);
        scan.FormulaString = FieldText(lines[first + 2], kFormulaWidth);
        scan.RefValue = static_cast<float>(platform::text::leadingNumber(lines[first + 3]));
        scan.ID = storedWhole(lines[first + 4]);
        const std::string& family = lines[first + 5];
        const auto comma = family.find(',');
        if (comma != std::string::npos) {
            scan.FamilyName = FieldText(family.substr(0, comma), kFamilyWidth);
            // The icon is set only when a comma is present; otherwise it keeps its default.
            scan.Icon = storedWhole(family.substr(comma + 1));
        } else {
            scan.FamilyName = FieldText(family, kFamilyWidth);
        }
        const int found = families.find(scan.FamilyName);
        // Each unknown family gets the next key, starting at 2: the first three new families in a
        // file get 2, 3 and 4. Later scans of the same family reuse its key through find.
        if (found < 0) {
            ++nextFamily;
            families.add(scan.FamilyName, nextFamily);
            scan.FamilyKey = nextFamily;
        } else {
            scan.FamilyKey = families.item(found).Data;
        }
        list.Entries.push_back(std::move(scan));
    }
    return list.count();
}

// Mirrors the layout LoadOwnScans reads, with CRLF endings, and leaves out scans whose formula is
// blank.
std::string OwnScansText(const ScanList& list)
{
    std::string text;
    for (int n = 1; n <= list.count(); ++n) {
        const ScanDefinition& scan = list[n];
        if (platform::text::trim(scan.FormulaString).empty())
            continue;
        std::string family = platform::text::trim(scan.FamilyName);
        // An icon below 1 writes the family alone, so it reads back without a comma.
        if (scan.Icon >= 1)
            family += ", " + std::to_string(scan.Icon);
        // The reference value goes through wholeNumber, so its fraction is lost: 2.6 is written as
        // 3.
        for (const std::string& line : {std::string(scan.Selected ? "-1" : "0"), platform::text::trim(scan.Title),
                                        platform::text::trim(scan.FormulaString), wholeNumber(scan.RefValue),
                                        wholeNumber(scan.ID), family})
            text += platform::text::toCp1252(line) + "\r\n";
    }
    return text;
}

std::string ScanBackupName(const std::string& path)
{
    return path + ".BAK";
}

void MakeScanBackup(const std::string& path)
{
    // A backup is made only when the file exists, so the first write to a new path makes none.
    if (platform::fileExists(path))
        platform::copyFile(path, ScanBackupName(path), true);
}

// Returns false and leaves the list untouched when the write fails. After success, the
// blank-formula entries that OwnScansText skipped are removed, so memory matches the file.
bool WriteOwnScans(const std::string& path, ScanList& list)
{
    MakeScanBackup(path);
    if (!platform::writeFileAtomic(path, OwnScansText(list)))
        return false;
    list.Entries.erase(std::remove_if(list.Entries.begin() + 1, list.Entries.end(),
                                      [](const ScanDefinition& scan) {
                                          return platform::text::trim(scan.FormulaString).empty();
                                      }),
                       list.Entries.end());
    return true;
}

bool LastScanIncomplete(const ScanList& list)
{
    // An empty list does not count as incomplete.
    if (list.count() < 1)
        return false;
    const ScanDefinition& last = list[list.count()];
    return platform::text::trim(last.Title).empty() || platform::text::trim(last.FormulaString).empty()
           || platform::text::trim(last.FamilyName).empty();
}

void SortOwnScans(ScanList& list, int32_t family)
{
    // Keys are first made positive, which undoes an earlier call. Then the chosen family's keys
    // are negated so they sort ahead of every other family.
    for (int n = 1; n <= list.count(); ++n) {
        list[n].FamilyKey = std::abs(list[n].FamilyKey);
        if (list[n].FamilyKey == family)
            list[n].FamilyKey = -list[n].FamilyKey;
    }
    auto first = list.Entries.begin() + 1;
    // Family 1 sorts selected scans first, and the stable sort keeps file order within each group.
    // Otherwise keys ascend: with family 3, keys 3, 2, 3, 4 become -3, 2, -3, 4 and sort to -3,
    // -3, 2, 4.
    if (family == 1)
        std::stable_sort(first, list.Entries.end(),
                         [](const auto& a, const auto& b) { return (a.Selected ? -1 : 0) < (b.Selected ? -1 : 0); });
    else
        std::stable_sort(first, list.Entries.end(),
                         [](const auto& a, const auto& b) { return a.FamilyKey < b.FamilyKey; });
}

// Renames each legacy file to its current name, matching names ignoring case. A rename happens
// only when the current name is absent, so an existing current file is kept. findName lists the
// folder again on every call.
void ConvertLegacyScanFiles(const std::string& commonFolder)
{
    auto findName = [&](const std::string& name) -> std::string {
        for (const auto& found : platform::paths::list(commonFolder, "*"))
            if (platform::text::iequals(found, name))
                return platform::paths::join(commonFolder, found);
        return {};
    };
    const std::pair<const char*, const char*> renames[] = {{"FILTER.DAT", "Standard.scn"},
                                                           {"FilterExp.lst", "Standard.EXP"}};
    for (const auto& [legacy, current] : renames) {
        const std::string old = findName(legacy);
        if (!old.empty() && findName(current).empty())
            platform::renameFile(old, platform::paths::join(commonFolder, current));
    }
}

} // namespace Scan
