#pragma once
// The scanner's list of saved scans, the family list, and the text scan
// file "Standard.scn" of the user's own scans (six CR LF lines a scan:
// tick, title, formula, reference number, explanation record, family with
// an optional ", icon").

#include <cstdint>
#include <string>
#include <vector>

namespace Scan {

inline constexpr int kTitleWidth = 128;
inline constexpr int kFormulaWidth = 1536;
inline constexpr int kFamilyWidth = 20;
inline constexpr int kMaxOwnScans = 999;
inline constexpr int32_t kClearedFamily = 9999;

// One saved scan. Texts are held trimmed and cut to their widths.
struct ScanDefinition {
    int32_t FamilyKey = 0; // family number; negated while its family is chosen
    bool Selected = false;
    std::string Title;
    std::string FormulaString;
    float RefValue = 0;
    std::string FamilyName;
    int32_t ID = 0;   // database row, or explanation record of an own scan
    int32_t Icon = 0;

    bool operator==(const ScanDefinition&) const = default;
};

// The family combo's items, kept in its order: sorted without regard to
// case, each with its number.
struct FamilyItem {
    std::string Name;
    int32_t Data = 0;
};
class FamilyList {
public:
    // Adds an item in its sorted place; its index.
    int add(const std::string& name, int32_t data);
    // The index of the item equal to name apart from case, or -1.
    int find(const std::string& name) const;
    void clear() { m_items.clear(); }
    int count() const { return static_cast<int>(m_items.size()); }
    const FamilyItem& item(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    FamilyItem& item(int index) { return m_items[static_cast<std::size_t>(index)]; }

private:
    std::vector<FamilyItem> m_items;
};

inline constexpr const char* kSelectedFiltersItem = "(Selected Filters)";

// The window's list: entries 1..count() (element 0 unused).
struct ScanList {
    std::vector<ScanDefinition> Entries{1};
    int count() const { return static_cast<int>(Entries.size()) - 1; }
    ScanDefinition& operator[](int n) { return Entries[static_cast<std::size_t>(n)]; }
    const ScanDefinition& operator[](int n) const { return Entries[static_cast<std::size_t>(n)]; }
    void clear() { Entries.assign(1, ScanDefinition{}); }
    int selectedCount() const;
};

// Reads the text scan file into list and the family list (whose first item
// "(Selected Filters)" the caller has added; it gets number 1). A missing
// file is created empty; a file under 40 bytes holds no scans. At most 999
// scans; a scan cut short by the end of the file is not counted.
int LoadOwnScans(const std::string& path, ScanList& list, FamilyList& families);

// Writes the scans with a formula, six lines each, through a temporary
// file (the old file stays whole until the new one is complete), after a
// backup copy "<name>.BAK" beside it. The caller has checked the last
// scan. False when the file could not be written.
bool WriteOwnScans(const std::string& path, ScanList& list);
// The text the file holds for the list.
std::string OwnScansText(const ScanList& list);
// The backup beside a scan or explanation file: its whole name and ".BAK",
// so the two files named Standard keep backups of their own.
std::string ScanBackupName(const std::string& path);
void MakeScanBackup(const std::string& path);

// True when the last entry's title, formula or family is empty.
bool LastScanIncomplete(const ScanList& list);

// Orders own scans: ticked first for family 1, else the scans of family
// `family` first, then the others by family number, cleared entries last.
void SortOwnScans(ScanList& list, int32_t family);

// The legacy names of the scan and explanation files, renamed once.
void ConvertLegacyScanFiles(const std::string& commonFolder);

// A text cut to width characters and trimmed.
std::string FieldText(const std::string& text, int width);

} // namespace Scan
