/*
 * Reads, writes and applies the user's indicator presets, held in a table of places numbered from
 * 1. Each place has a button number, two names, a base indicator id and a run of settings records,
 * one per line. LoadPresets prefers the current file, falls back to the old one-record-per-preset
 * format, and otherwise fills the table with four factory presets copied from the current
 * settings. SavePresets writes the whole table as fixed-size records. Presets are lent to the live
 * settings array by base id and line count, with counts limited so no line runs past the last
 * settings record. PresetGridRow turns a preset into seven display cells whose value columns
 * depend on the base indicator.
 */
#include <indicatorsettings/IndicatorPresets.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/records.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <optional>

namespace IndicatorSettings {
namespace {

// Number at 0, name at 2, base name at 12 and base id at 42.
constexpr std::size_t kHeaderSize = 44;

// Reads the header fields in stored order; both file formats share this layout, so readDatFile and
// DecodePreset both use it.
void decodeHeader(std::span<const uint8_t> bytes, MyIndicatorPreset& preset)
{
    platform::ByteReader in(bytes);
    preset.ButtonNumber = in.i16();
    preset.MyName = in.text(kPresetNameWidth);
    preset.BaseIndicatorName = in.text(kPresetBaseNameWidth);
    preset.BaseIndicatorId = in.i16();
}

// At most limit bytes from the start of the file; nothing when it cannot be
// opened or read.
std::optional<std::vector<uint8_t>> readStart(const std::string& path, std::size_t limit)
{
    // Binary mode, so no newline translation alters the bytes.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> bytes(limit);
    // A file shorter than limit is not an error; the vector is cut to the bytes actually read
    // below.
    const std::size_t read = std::fread(bytes.data(), 1, limit, file);
    // The error flag is read before fclose because the stream cannot be queried once closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    bytes.resize(read);
    return bytes;
}

void clearTable(MyIndicatorPresetTable& presets)
{
    for (MyIndicatorPreset& preset : presets)
        preset = MyIndicatorPreset{};
}

void readValFile(MyIndicatorPresetTable& presets, std::span<const uint8_t> file)
{
    // Clears first so that places past the file's last whole record end up empty.
    clearTable(presets);
    // Only whole records count: a trailing partial record is ignored and records past
    // kPresetPlaces are dropped, so a file of two and a half records fills places 1 and 2.
    const int whole = int(file.size() / kPresetRecordSize);
    for (int n = 1; n <= std::min(whole, kPresetPlaces); ++n)
        presets[n] = DecodePreset(file.subspan(std::size_t(n - 1) * kPresetRecordSize, kPresetRecordSize));
}

// The old form keeps one settings record per preset; it stands for every
// line the preset has.
void readDatFile(MyIndicatorPresetTable& presets, std::span<const uint8_t> file)
{
    const int whole = int(file.size() / kOldPresetRecordSize);
    for (int n = 1; n <= std::min(whole, kPresetPlaces); ++n) {
        const auto record = file.subspan(std::size_t(n - 1) * kOldPresetRecordSize, kOldPresetRecordSize);
        MyIndicatorPreset& preset = presets[n];
        decodeHeader(record, preset);
        // The old record carries a single settings record directly after the header.
        const IndicatorSetting settings = DecodeIndicatorSetting(record.subspan(kHeaderSize, kIndicatorRecordSize));
        preset.Settings[1] = settings;
        for (int line = 2; line <= kPresetLines; ++line)
            if (settings.LineCount >= line)
                preset.Settings[line] = settings;
    }
    // Resets the places past the file's whole records, since, unlike readValFile, this reader does
    // not clear the table first.
    for (int n = whole + 1; n <= kPresetPlaces; ++n)
        presets[n] = MyIndicatorPreset{};
}

struct FactoryPreset {
    const char* name;
    const char* baseName;
    int16_t id;
};

// Places 1 to 4 of a fresh table, in this order; id is the base indicator whose current settings
// the preset copies.
constexpr std::array<FactoryPreset, 4> factoryPresets{{
    {"My RSI", "Relative Strength Index", 1},
    {"My LRI", "Linear Regression Indicator", 41},
    {"My PO", "Price Oscillator", 29},
    {"My WR", "Williams % R", 36},
}};

// The grid's columns Val 1 to Val 4 by base indicator.
enum class GridGroup { Periods, Average, Bands, RegressionCrossover, Stops, SmoothedRoc, None };

// Maps a base id to the column layout PresetGridRow uses; an id in no list, such as 76, gets no
// value cells.
GridGroup gridGroup(int id)
{
    const auto in = [id](std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    if (in({1, 2, 3, 4, 7, 9, 16, 17, 18, 19, 20, 21, 22, 24, 25, 27, 28, 31, 32, 33, 34, 35, 36, 37, 41, 42, 45, 48,
            49, 50, 80}))
        return GridGroup::Periods;
    if (in({6, 23, 38, 39, 40, 64, 66, 67, 68}))
        return GridGroup::Average;
    if (in({10, 13, 29, 30, 62}))
        return GridGroup::Bands;
    if (id == 70)
        return GridGroup::RegressionCrossover;
    if (id == 74 || id == 75)
        return GridGroup::Stops;
    if (id == 88)
        return GridGroup::SmoothedRoc;
    return GridGroup::None;
}

// A number cell: empty for 0.
std::string numberCell(float value)
{
    // Zero shows as an empty cell, so an unused value and a real 0 look the same.
    return value == 0 ? std::string() : platform::generalNumber(value);
}

// Unlike the description prefix, an unknown type gives an empty cell rather than S.
std::string averageLetter(float type)
{
    if (type == 0)
        return "S";
    if (type == 1)
        return "E";
    if (type == 2)
        return "W";
    return {};
}

} // namespace
} // namespace IndicatorSettings

void MyIndicatorPreset::setMyName(std::string_view name)
{
    MyName = IndicatorSettings::PaddedField(name, kPresetNameWidth);
}

void MyIndicatorPreset::setBaseIndicatorName(std::string_view name)
{
    BaseIndicatorName = IndicatorSettings::PaddedField(name, kPresetBaseNameWidth);
}

std::string MyIndicatorPreset::trimmedMyName() const
{
    return IndicatorSettings::TrimmedField(MyName);
}

std::string MyIndicatorPreset::trimmedBaseIndicatorName() const
{
    return IndicatorSettings::TrimmedField(BaseIndicatorName);
}

namespace IndicatorSettings {

void EncodePreset(const MyIndicatorPreset& preset, std::span<uint8_t> bytes)
{
    // The caller must pass at least one whole record; the header is written first, then each
    // line's settings record in turn.
    assert(bytes.size() >= kPresetRecordSize);
    platform::ByteWriter out(bytes);
    out.i16(preset.ButtonNumber).text(preset.MyName, kPresetNameWidth);
    out.text(preset.BaseIndicatorName, kPresetBaseNameWidth).i16(preset.BaseIndicatorId);
    for (int line = 1; line <= kPresetLines; ++line)
        EncodeIndicatorSetting(preset.Settings[line],
                               bytes.subspan(kHeaderSize + std::size_t(line - 1) * kIndicatorRecordSize,
                                             kIndicatorRecordSize));
}

MyIndicatorPreset DecodePreset(std::span<const uint8_t> bytes)
{
    assert(bytes.size() >= kPresetRecordSize);
    MyIndicatorPreset preset;
    decodeHeader(bytes, preset);
    for (int line = 1; line <= kPresetLines; ++line)
        preset.Settings[line] = DecodeIndicatorSetting(
            bytes.subspan(kHeaderSize + std::size_t(line - 1) * kIndicatorRecordSize, kIndicatorRecordSize));
    return preset;
}

std::vector<uint8_t> EncodePresets(const MyIndicatorPresetTable& presets)
{
    // Sized to kPresetFileSize and filled place by place, place n starting at (n - 1) *
    // kPresetRecordSize, so empty places are written too.
    std::vector<uint8_t> bytes(kPresetFileSize);
    for (int n = 1; n <= kPresetPlaces; ++n)
        EncodePreset(presets[n], std::span(bytes).subspan(std::size_t(n - 1) * kPresetRecordSize, kPresetRecordSize));
    return bytes;
}

std::string PresetFilePath(const std::string& programFolder, const char* fileName)
{
    // Both preset files live in the Common folder under the program folder.
    return platform::paths::resolve(platform::paths::join({programFolder, "Common", fileName}));
}

int FactoryPresets(MyIndicatorPresetTable& presets, const IndicatorSettingsArray& current)
{
    // Every place is rewritten: places 1 to 4 take a factory preset, and later places get empty
    // names and base id 0, which CountPresets treats as the end of the list.
    for (int n = 1; n <= kPresetPlaces; ++n) {
        MyIndicatorPreset& preset = presets[n];
        preset.ButtonNumber = int16_t(n);
        if (n <= int(factoryPresets.size())) {
            const FactoryPreset& factory = factoryPresets[std::size_t(n - 1)];
            preset.setMyName(factory.name);
            preset.setBaseIndicatorName(factory.baseName);
            preset.BaseIndicatorId = factory.id;
            preset.Settings[1] = current[factory.id];
        } else {
            preset.setMyName("");
            preset.setBaseIndicatorName("");
            preset.BaseIndicatorId = 0;
            preset.Settings[1].Value1 = 0;
        }
    }
    // The number of factory presets, 4, becomes the caller's preset count.
    return int(factoryPresets.size());
}

int CountPresets(const MyIndicatorPresetTable& presets)
{
    int count = 0;
    for (int n = 1; n <= kPresetPlaces; ++n) {
        // Base id 0 ends the list, so presets after a gap are not counted; a negative id is
        // skipped but does not stop the scan. Ids 5, -1, 7, 0, 9 in places 1 to 5 give 3.
        if (presets[n].BaseIndicatorId == 0)
            break;
        if (presets[n].BaseIndicatorId > 0)
            count = n;
    }
    return count;
}

PresetLoadReport LoadPresets(MyIndicatorPresetTable& presets, const IndicatorSettingsArray& current,
                             const std::string& programFolder)
{
    const std::string valPath = PresetFilePath(programFolder, kPresetFileName);
    const std::string datPath = PresetFilePath(programFolder, kOldPresetFileName);
    // The current file is used whenever it exists, even if the old one is also there; the old file
    // is read only when the current one is absent.
    if (platform::fileExists(valPath)) {
        if (const auto file = readStart(valPath, kPresetFileSize)) {
            readValFile(presets, *file);
            return {CountPresets(presets), {}};
        }
    } else if (platform::fileExists(datPath)) {
        if (const auto file = readStart(datPath, kOldPresetFileSize)) {
            readDatFile(presets, *file);
            return {CountPresets(presets), {}};
        }
    } else {
        // Neither file exists: factory presets are loaded and no message is reported.
        return {FactoryPresets(presets, current), {}};
    }
    // Reached only when a file exists but cannot be opened or read; factory presets are loaded and
    // kPresetLoadMessage is reported.
    return {FactoryPresets(presets, current), kPresetLoadMessage};
}

bool SavePresets(const MyIndicatorPresetTable& presets, const std::string& programFolder)
{
    // Encodes the whole table and writes it in one call; the result is whatever writeFileAtomic
    // reports.
    return platform::writeFileAtomic(PresetFilePath(programFolder, kPresetFileName), EncodePresets(presets));
}

int DeletePreset(MyIndicatorPresetTable& presets, int presetCount, int s)
{
    // Out-of-range counts are clamped first; an s outside 1 to that count changes nothing and
    // returns the clamped count.
    presetCount = std::clamp(presetCount, 0, kPresetPlaces);
    if (s < 1 || s > presetCount)
        return presetCount;
    // Shifts later presets down one place and renumbers their buttons. With count 5 and s 2,
    // places 3 to 5 move to 2 to 4, place 5 is cleared, and 4 is returned.
    for (int v = s; v < presetCount; ++v) {
        presets[v] = presets[v + 1];
        presets[v].ButtonNumber = int16_t(v);
    }
    MyIndicatorPreset& last = presets[presetCount];
    last.BaseIndicatorId = 0;
    last.setBaseIndicatorName("");
    last.setMyName("");
    last.ButtonNumber = 0;
    for (IndicatorSetting& settings : last.Settings)
        settings.Value1 = 0;
    return presetCount - 1;
}

int PresetLineCount(int id, int lineCount)
{
    if (!IndicatorSettingsArray::contains(id))
        return 0;
    // The count is clamped to 1 to kPresetLines, then capped so id + lines - 1 never passes
    // kIndicatorRecordCount; for the last record's id the result is 1.
    return std::min(std::clamp(lineCount, 1, kPresetLines), kIndicatorRecordCount - id + 1);
}

void LendPresetSettings(const MyIndicatorPreset& preset, int id, IndicatorSettingsArray& settings)
{
    // The line count comes from the preset's first line, and line n goes to settings record id + n
    // - 1.
    const int lines = PresetLineCount(id, preset.Settings[1].LineCount);
    for (int line = 1; line <= lines; ++line)
        settings[id + line - 1] = preset.Settings[line];
}

void TakePresetSettings(MyIndicatorPreset& preset, int id, const IndicatorSettingsArray& settings)
{
    // Here the count comes from the live settings record, so the preset takes as many lines as the
    // indicator currently has.
    const int lines = PresetLineCount(id, settings[id].LineCount);
    for (int line = 1; line <= lines; ++line)
        preset.Settings[line] = settings[id + line - 1];
}

void ApplyPreset(const MyIndicatorPresetTable& presets, int n, IndicatorSettingsArray& settings,
                 const std::function<void(int16_t id)>& callIndicatorMenu)
{
    if (!MyIndicatorPresetTable::contains(n))
        return;
    const MyIndicatorPreset& preset = presets[n];
    const int id = preset.BaseIndicatorId;
    // A preset whose lines would run past the last settings record is not lent.
    const int lines = std::clamp(int(preset.Settings[1].LineCount), 1, kPresetLines);
    // Unlike LendPresetSettings, which would cut the line count, an overrun here means nothing is
    // lent and the callback is not called; a base id below 1 is rejected too.
    if (id < 1 || id + lines - 1 > kIndicatorRecordCount)
        return;
    // keep is built before the settings are lent and lives until the callback has returned.
    SettingsArrayGuard keep(settings);
    LendPresetSettings(preset, id, settings);
    // An empty callback is allowed; the settings are still lent.
    if (callIndicatorMenu)
        callIndicatorMenu(int16_t(id));
}

std::array<std::string, 7> PresetGridRow(const MyIndicatorPreset& preset)
{
    std::array<std::string, 7> row;
    // Cells 0 to 2 are the button label and the trimmed names; cells 3 to 6 are Val 1 to Val 4 and
    // stay empty where a group shows fewer columns.
    row[0] = "Button " + std::to_string(preset.ButtonNumber);
    row[1] = preset.trimmedMyName();
    row[2] = preset.trimmedBaseIndicatorName();
    const IndicatorSetting& s = preset.Settings[1];
    const int id = preset.BaseIndicatorId;
    switch (gridGroup(id)) {
    case GridGroup::Periods:
        row[3] = numberCell(s.Value1);
        // The regression indicator shows its shift, Value6, in the second column instead of
        // Value2.
        row[4] = numberCell(id == 41 ? s.Value6 : s.Value2);
        row[5] = numberCell(s.Value3);
        row[6] = numberCell(s.Value4);
        break;
    case GridGroup::Average:
        row[3] = numberCell(s.Value1);
        row[4] = averageLetter(s.Value2);
        // For 64 a positive Value3 is shown; otherwise, and for every other average, the shift
        // Value6 is shown.
        row[5] = numberCell(id == 64 && s.Value3 > 0 ? s.Value3 : s.Value6);
        break;
    case GridGroup::Bands:
        row[3] = numberCell(s.Value1);
        // Value2 is not shown for this group; the columns are Value1, Value3, Value4 and the
        // shift.
        row[4] = numberCell(s.Value3);
        row[5] = numberCell(s.Value4);
        row[6] = numberCell(s.Value6);
        break;
    case GridGroup::RegressionCrossover:
        row[3] = numberCell(s.Value1);
        row[4] = numberCell(s.Value3);
        row[5] = numberCell(s.Value6);
        break;
    case GridGroup::Stops:
        row[3] = numberCell(s.Value1);
        row[4] = numberCell(s.Value2);
        row[5] = numberCell(s.Value4);
        row[6] = numberCell(s.Value5);
        break;
    case GridGroup::SmoothedRoc:
        row[3] = numberCell(s.Value1);
        row[4] = numberCell(s.Value2);
        break;
    case GridGroup::None:
        break;
    }
    return row;
}

} // namespace IndicatorSettings
