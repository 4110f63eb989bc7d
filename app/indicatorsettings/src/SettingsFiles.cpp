/*
 * Reads and writes the indicator settings file and the colour settings file in the program folder.
 * Loading starts from factory values, refuses files above a size limit and decodes only the
 * records the file holds whole. It then repairs the records of later indicators and resets any
 * indicator whose records fail the area, line count or finite-number checks. A message is reported
 * when the file was short or anything was reset. Saving encodes the whole table and writes it
 * atomically, keeping any bytes an existing file holds beyond the table; the Read functions take
 * bytes already in memory, while the Load functions check and read the file first.
 */
#include <indicatorsettings/SettingsFiles.h>

#include <indicatorsettings/FactorySettings.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/records.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace IndicatorSettings {
namespace {

// Indicators added after the first versions of the file: an older file
// leaves their records empty (Value1 0), and they get their factory values.
// Id 61 changed its meaning once; only its one valid period survives.
constexpr std::array<int16_t, 28> laterIndicators{55, 56, 58, 61, 62, 64, 66, 67, 68, 70, 72, 74, 75, 78,
                                                  79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 91, 51, 93};
constexpr float kRateOfReturnPeriod = 52;

bool needsLaterIndicatorRepair(int id, const IndicatorSetting& record)
{
    // For id 61, any Value1 other than kRateOfReturnPeriod triggers the reset. For the other ids,
    // only a Value1 of exactly 0 does.
    return id == 61 ? record.Value1 != kRateOfReturnPeriod : record.Value1 == 0;
}

bool finite(const IndicatorSetting& r)
{
    // The display area and line count are integers and are checked elsewhere; a NaN or infinity in
    // any of these float fields fails.
    const float numbers[] = {r.Value1, r.Value2, r.Value3, r.Value4, r.Value5, r.Value6,
                             r.Colour, r.Level1, r.Level2, r.Level3, r.Level4};
    return std::all_of(std::begin(numbers), std::end(numbers), [](float v) { return std::isfinite(v); });
}

// The display area and line count index the chart's panes and plot slots,
// and every number of the indicator's records feeds a calculation or a
// colour: an indicator whose records cannot be used that way is not loaded.
bool usable(const IndicatorSettingsArray& settings, int firstId)
{
    const IndicatorSetting& head = settings[firstId];
    if (head.DisplayArea < kAreaPricePane || head.DisplayArea > kAreaVolumePane)
        return false;
    // The head's line count must equal the factory count exactly, so a record with any other count
    // is reset.
    if (head.LineCount != FactorySettings::FactoryLineCount(firstId))
        return false;
    // Scans every record for those whose factory group head is firstId, so each line record of the
    // group is checked, not only the head.
    for (int id = 1; id <= kIndicatorRecordCount; ++id)
        if (FactorySettings::FactoryFirstId(id) == firstId && !finite(settings[id]))
            return false;
    return true;
}

SettingsLoadReport report(bool problem, const char* message)
{
    // An empty message means no problem. The same message is used whatever the problem was.
    return {problem ? message : ""};
}

bool writeTable(const std::string& path, std::span<const uint8_t> table)
{
    // With a 100-byte table and an existing 120-byte file, the new file is the 100 table bytes
    // followed by the old bytes 100 to 119. A shorter existing file is simply replaced.
    std::vector<uint8_t> content(table.begin(), table.end());
    if (platform::fileExists(path)) {
        const auto existing = platform::readFile(path);
        // If an existing file cannot be read, the save stops instead of overwriting it.
        if (!existing)
            return false;
        if (existing->size() > table.size())
            content.insert(content.end(), existing->begin() + static_cast<std::ptrdiff_t>(table.size()),
                           existing->end());
    }
    return platform::writeFileAtomic(path, content);
}

// The bytes of a settings file no longer than limit; nothing when the file
// is longer or cannot be read.
std::optional<std::vector<uint8_t>> readLimited(const std::string& path, int64_t limit)
{
    // A file whose size exceeds limit is not read at all.
    if (platform::fileSize(path) > limit)
        return std::nullopt;
    return platform::readFile(path);
}

} // namespace

std::string SettingsFilePath(const std::string& programFolder, const char* fileName)
{
    return platform::paths::resolve(platform::paths::join(programFolder, fileName));
}

SettingsLoadReport ReadIndicatorSettings(IndicatorSettingsArray& settings, std::span<const uint8_t> file)
{
    // Every record the file does not hold whole keeps its factory values.
    FactorySettings::DefaultIndicatorSettings(0, settings);
    // The size is checked after the defaults are in place, so an oversized file leaves pure
    // factory settings.
    if (static_cast<int64_t>(file.size()) > kIndicatorSettingsFileLimit)
        return report(true, kIndicatorSettingsLoadMessage);

    // Bytes beyond the table size are ignored and a partial last record is dropped. A file holding
    // two and a half records' worth of bytes decodes ids 1 and 2.
    const int wholeRecords = static_cast<int>(std::min(file.size(), kIndicatorSettingsFileSize) / kIndicatorRecordSize);
    for (int id = 1; id <= wholeRecords; ++id)
        settings[id] = DecodeIndicatorSetting(file.subspan(static_cast<std::size_t>(id - 1) * kIndicatorRecordSize,
                                                           kIndicatorRecordSize));

    // Runs after decoding, so records that an older file left empty are reset through
    // DefaultIndicatorSettings for that id.
    for (const int16_t id : laterIndicators)
        if (needsLaterIndicatorRepair(id, settings[id]))
            FactorySettings::DefaultIndicatorSettings(id, settings);

    // A short file counts as a problem even when every record it holds is usable. A file between
    // the table size and the limit does not.
    bool problem = file.size() < kIndicatorSettingsFileSize;
    // Each factory group is checked by its head id; an unusable group is reset and the load is
    // flagged.
    for (const int16_t id : FactorySettings::FactoryIndicatorIds())
        if (!usable(settings, id)) {
            FactorySettings::DefaultIndicatorSettings(id, settings);
            problem = true;
        }
    return report(problem, kIndicatorSettingsLoadMessage);
}

SettingsLoadReport LoadIndicatorSettings(IndicatorSettingsArray& settings, const std::string& programFolder)
{
    const std::string path = SettingsFilePath(programFolder, kIndicatorSettingsFileName);
    if (!platform::fileExists(path)) {
        // A missing file is not a problem: the settings get factory values and the report is
        // empty.
        FactorySettings::DefaultIndicatorSettings(0, settings);
        return {};
    }
    const auto file = readLimited(path, kIndicatorSettingsFileLimit);
    // A file that is too large or cannot be read gives factory values together with the load
    // message.
    if (!file) {
        FactorySettings::DefaultIndicatorSettings(0, settings);
        return report(true, kIndicatorSettingsLoadMessage);
    }
    return ReadIndicatorSettings(settings, *file);
}

std::vector<uint8_t> EncodeIndicatorSettings(const IndicatorSettingsArray& settings)
{
    // Sized to the whole table, so every record is written, with id 1 at offset 0.
    std::vector<uint8_t> bytes(kIndicatorSettingsFileSize);
    for (int id = 1; id <= kIndicatorRecordCount; ++id)
        EncodeIndicatorSetting(settings[id], std::span(bytes).subspan(static_cast<std::size_t>(id - 1)
                                                                          * kIndicatorRecordSize,
                                                                      kIndicatorRecordSize));
    return bytes;
}

bool SaveIndicatorSettings(const IndicatorSettingsArray& settings, const std::string& programFolder)
{
    return writeTable(SettingsFilePath(programFolder, kIndicatorSettingsFileName), EncodeIndicatorSettings(settings));
}

SettingsLoadReport ReadColourSettings(SettingsStore& store, std::span<const uint8_t> file)
{
    // Entries the file does not hold whole keep their factory colours.
    FactorySettings::DefaultColourSettings(store);
    if (static_cast<int64_t>(file.size()) > kColourSettingsFileLimit)
        return report(true, kColourSettingsLoadMessage);

    // Each colour entry is 4 bytes. Entries fill Colours from index 1 on, so index 0 is never read
    // from the file.
    const int wholeEntries = static_cast<int>(std::min(file.size(), kColourSettingsFileSize) / 4);
    platform::ByteReader in(file);
    for (int n = 1; n <= wholeEntries; ++n)
        store.Colours[n] = in.i32();
    // Day bar colours are copied from the table after reading, so they follow the loaded colours
    // as well as the defaults.
    CopyDayBarColours(store.Colours, store.DayBarColours);
    // Only a short file is reported here; an oversized one returned above.
    return report(file.size() < kColourSettingsFileSize, kColourSettingsLoadMessage);
}

SettingsLoadReport LoadColourSettings(SettingsStore& store, const std::string& programFolder)
{
    const std::string path = SettingsFilePath(programFolder, kColourSettingsFileName);
    if (!platform::fileExists(path)) {
        FactorySettings::DefaultColourSettings(store);
        return {};
    }
    const auto file = readLimited(path, kColourSettingsFileLimit);
    if (!file) {
        FactorySettings::DefaultColourSettings(store);
        return report(true, kColourSettingsLoadMessage);
    }
    return ReadColourSettings(store, *file);
}

bool SaveColourSettings(const SystemColourTable& colours, const std::string& programFolder)
{
    // Each colour of the table is written in order as a 32-bit integer into this fixed-size,
    // zero-initialised buffer.
    std::array<uint8_t, kColourSettingsFileSize> bytes{};
    platform::ByteWriter out(bytes);
    for (const int32_t colour : colours)
        out.i32(colour);
    return writeTable(SettingsFilePath(programFolder, kColourSettingsFileName), bytes);
}

} // namespace IndicatorSettings
