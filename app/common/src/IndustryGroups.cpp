/*
 * Loads the industry-group and sector code lists from two CSV files in the program's Common folder
 * into tables held in programState(), and looks codes up in them. Each line is a numeric code, a
 * comma and a name, which is fitted to kIndustryNameLength. The index lookups fall back to index 0
 * for unknown or out-of-range codes, and an empty table is first replaced by a single "Unknown"
 * entry at 0. A small helper also gives the label for an alarm type.
 */
#include <common/IndustryGroups.h>

#include "TextHelpers.h"

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace IndustryGroups {

namespace Internal {

namespace {

constexpr int64_t kMinimumFileBytes = 10;
constexpr int32_t kLowestCode = -1;
constexpr int32_t kHighestCode = 9999;

// Index 0 is the fallback that the lookups return, so it must hold an entry.
void makeFallbackTable(IndustryCodeTable& table)
{
    table.Entries = {IndustryCodeEntry{0, CommonInternal::FixedWidth("Unknown", kIndustryNameLength)}};
    table.Count = 1;
}

// The whole number of a code text, as the platform's conversion reads it:
// blanks around it, halves to even; nothing for a text that is no number.
std::optional<int64_t> codeOf(const std::string& text)
{
    const auto value = platform::text::wholeNumber(text);
    // Values outside the int32 range are refused, so the later cast to int32_t cannot overflow.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return platform::roundHalfEven(*value);
}

int16_t indexOf(IndustryCodeTable& table, int32_t code, int32_t lowest, int32_t highest)
{
    if (table.Count == 0) {
        makeFallbackTable(table);
        return 0;
    }
    if (code < lowest || code > highest)
        return 0;
    for (int16_t i = 0; i < table.Count && i < static_cast<int16_t>(table.Entries.size()); ++i)
        if (table.Entries[static_cast<std::size_t>(i)].Code == code)
            return i;
    return 0;
}

std::string commonFile(const char* name)
{
    return platform::paths::resolve(platform::paths::join({programState().ProgramFolder, "Common", name}));
}

} // namespace

} // namespace Internal

std::string IndustryGroupFilePath()
{
    return Internal::commonFile("IndGroup.csv");
}

std::string SectorFilePath()
{
    return Internal::commonFile("IndSectors.csv");
}

bool LoadIndustryCodeFile(const std::string& path, IndustryCodeTable& table)
{
    table.Entries.clear();
    table.Count = 0;
    // A file under 10 bytes is taken as empty and gives the one Unknown entry rather than a
    // failure.
    if (platform::fileSize(path) < Internal::kMinimumFileBytes) {
        Internal::makeFallbackTable(table);
        return true;
    }
    const auto lines = CommonInternal::ReadTextLines(path);
    if (!lines)
        return false;
    // A line without a comma, or with a code that is not a number, fails the whole load; entries
    // already read stay in the table.
    for (const auto& line : *lines) {
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos)
            return false;
        const auto code = Internal::codeOf(line.substr(0, comma));
        if (!code)
            return false;
        // A code outside -1 to 9999, or a full table, ends reading without failure, and later
        // lines are ignored.
        if (*code < Internal::kLowestCode || *code > Internal::kHighestCode || table.Count >= kIndustryTableSize)
            break;
        table.Entries.push_back(IndustryCodeEntry{static_cast<int32_t>(*code),
                                                  CommonInternal::FixedWidth(line.substr(comma + 1), kIndustryNameLength)});
        ++table.Count;
    }
    return true;
}

int16_t GetIndustryGroupIndex(int32_t code)
{
    // Industry groups are accepted from 1000 to 9999 and sectors from 10 to 999; codes outside
    // these ranges map to index 0.
    return Internal::indexOf(programState().IndustryGroupTable, code, 1000, 9999);
}

int16_t GetSectorIndex(int32_t code)
{
    return Internal::indexOf(programState().SectorTable, code, 10, 999);
}

std::string GetSectorName(int32_t code)
{
    const auto& table = programState().SectorTable;
    for (int16_t i = 0; i < table.Count && i < static_cast<int16_t>(table.Entries.size()); ++i)
        if (table.Entries[static_cast<std::size_t>(i)].Code == code)
            return table.Entries[static_cast<std::size_t>(i)].Name;
    // Unlike the index lookups, an unknown code gives the text "UnKnown" rather than the table's
    // fallback entry.
    return "UnKnown";
}

std::string GetAlarmTypeLabel(int16_t alarmType)
{
    std::string label;
    switch (alarmType) {
    case 1: label = "Over"; break;
    case 2: label = "Under"; break;
    case 3: label = "%S\\L"; break;
    case 4: label = "%B\\O"; break;
    case 5: label = "FS\\L"; break;
    case 6: label = "FB\\O"; break;
    default: return {};
    }
    // The dollar suffix is added only while RightScale is off.
    if (!programState().RightScale)
        label += " $";
    return label;
}

} // namespace IndustryGroups
