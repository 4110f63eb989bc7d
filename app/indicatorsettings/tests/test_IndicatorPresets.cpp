// The My Indicators presets without their window: the record layout, the
// ".Val" and old ".Dat" files, the factory presets, counting, deleting,
// lending a preset for one plot, and the grid's texts.

#include "FactoryArray.h"

#include <indicatorsettings/IndicatorPresets.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/records.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace IndicatorSettings;

// Copies consecutive records starting at id, one per line up to kPresetLines, and stops at record
// kIndicatorRecordCount, so a high id copies fewer lines and the rest stay default. Both Settings
// and the records are indexed from 1.
MyIndicatorPreset preset(int16_t number, const char* name, int16_t id, const IndicatorSettingsArray& settings)
{
    MyIndicatorPreset p;
    p.ButtonNumber = number;
    p.setMyName(name);
    p.setBaseIndicatorName(settings[id].trimmedName());
    p.BaseIndicatorId = id;
    for (int line = 1; line <= kPresetLines && id + line - 1 <= kIndicatorRecordCount; ++line)
        p.Settings[line] = settings[id + line - 1];
    return p;
}

// Each test gets its own temporary folder with a Common subfolder, where both preset files live,
// and a fresh factory settings array.
class PresetFiles : public ::testing::Test {
protected:
    PresetFiles() { platform::paths::createFolders(m_dir.file("Common")); }
    std::string valPath() const { return m_dir.file("Common/MyIndicators.Val"); }
    std::string datPath() const { return m_dir.file("Common/MyIndicators.Dat"); }

    tqtest::TempDir m_dir;
    IndicatorSettingsArray m_settings = factoryArray();
};

// The checks trace the layout: button number at 0, a 10-byte space-padded name at 2, a 30-byte
// base name at 12 and the base id at 42. Then come kPresetLines settings records of 104 bytes from
// offset 44. 0x0102 has two different bytes, so a swapped byte order fails the first check.
TEST(PresetRecord, FieldsSitAtTheirOffsets)
{
    IndicatorSettingsArray settings = factoryArray();
    MyIndicatorPreset p;
    p.ButtonNumber = 0x0102;
    p.setMyName("My Bands");
    p.setBaseIndicatorName("Bollinger Bands");
    p.BaseIndicatorId = 10;
    for (int line = 1; line <= kPresetLines; ++line) {
        p.Settings[line] = settings[10];
        // Each line gets its own Value1, so a line decoded from the wrong offset is caught.
        p.Settings[line].Value1 = float(line);
    }
    std::vector<uint8_t> bytes(kPresetRecordSize);
    EncodePreset(p, bytes);
    EXPECT_EQ(platform::getI16(bytes.data()), 0x0102);
    EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 12), "My Bands  ");
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 42), "Bollinger Bands" + std::string(15, ' '));
    EXPECT_EQ(platform::getI16(bytes.data() + 42), 10);
    for (int line = 1; line <= kPresetLines; ++line) {
        const std::size_t at = 44 + std::size_t(line - 1) * 104;
        EXPECT_EQ(DecodeIndicatorSetting(std::span(bytes).subspan(at, 104)), p.Settings[line]) << "line " << line;
    }
    EXPECT_EQ(DecodePreset(bytes), p);
    // The file has a fixed size of 6900 bytes whatever the number of presets in use.
    EXPECT_EQ(kPresetFileSize, 6900u);
}

TEST_F(PresetFiles, FirstUseGivesTheFactoryPresetsWithoutWritingAFile)
{
    MyIndicatorPresetTable presets;
    // With no file in the folder the load gives the four factory presets and an empty message.
    const PresetLoadReport report = LoadPresets(presets, m_settings, m_dir.path());
    EXPECT_EQ(report.presetCount, 4);
    EXPECT_EQ(report.message, "");
    const struct {
        const char* name;
        const char* base;
        int16_t id;
    } expected[] = {{"My RSI", "Relative Strength Index", 1},
                    {"My LRI", "Linear Regression Indicator", 41},
                    {"My PO", "Price Oscillator", 29},
                    {"My WR", "Williams % R", 36}};
    for (int n = 1; n <= 4; ++n) {
        const auto& e = expected[n - 1];
        EXPECT_EQ(presets[n].ButtonNumber, n);
        EXPECT_EQ(presets[n].trimmedMyName(), e.name);
        EXPECT_EQ(presets[n].trimmedBaseIndicatorName(), e.base);
        EXPECT_EQ(presets[n].BaseIndicatorId, e.id);
        // A factory preset's first line is the factory record of its base id.
        EXPECT_EQ(presets[n].Settings[1], m_settings[e.id]);
    }
    // Empty places still carry their own button number but no base id or name.
    for (int n = 5; n <= kPresetPlaces; ++n) {
        EXPECT_EQ(presets[n].ButtonNumber, n);
        EXPECT_EQ(presets[n].BaseIndicatorId, 0);
        EXPECT_EQ(presets[n].trimmedMyName(), "");
    }
    // Loading the factory presets does not create the .Val file.
    EXPECT_FALSE(platform::fileExists(valPath()));
}

TEST_F(PresetFiles, SavedPresetsReloadIdentically)
{
    MyIndicatorPresetTable presets;
    FactoryPresets(presets, m_settings);
    presets[5] = preset(5, "My Bands", 10, m_settings);
    // setMyName keeps the first ten characters, so the stored name becomes "A name lon" with no
    // padding left.
    presets[5].setMyName("A name longer than ten");
    ASSERT_TRUE(SavePresets(presets, m_dir.path()));
    EXPECT_EQ(platform::fileSize(valPath()), 6900);
    EXPECT_EQ(presets[5].MyName, "A name lon");

    MyIndicatorPresetTable reloaded;
    // Five presets: the four factory ones plus place 5.
    EXPECT_EQ(LoadPresets(reloaded, m_settings, m_dir.path()).presetCount, 5);
    EXPECT_EQ(reloaded, presets);
    ASSERT_TRUE(SavePresets(reloaded, m_dir.path()));
    // Re-saving what was loaded writes the same bytes that EncodePresets gives for the original
    // table.
    EXPECT_EQ(platform::readFile(valPath()), EncodePresets(presets));
}

TEST_F(PresetFiles, AnOldFileConvertsAndGivesWayToANewOne)
{
    // Place 2 holds the three-line Bollinger bands in the old form: one
    // settings record per preset.
    std::vector<uint8_t> old(kOldPresetFileSize);
    // Each old record is the leading kOldPresetRecordSize bytes of a new-form record, stored at
    // (ButtonNumber - 1) times that size, so place 2 starts one old record in.
    const MyIndicatorPreset rsi = preset(1, "Old RSI", 1, m_settings);
    MyIndicatorPreset bands = preset(2, "Old Bands", 10, m_settings);
    bands.Settings[1].Value1 = 33;
    for (const MyIndicatorPreset* p : {&rsi, static_cast<const MyIndicatorPreset*>(&bands)}) {
        std::vector<uint8_t> record(kPresetRecordSize);
        EncodePreset(*p, record);
        std::copy_n(record.begin(), kOldPresetRecordSize,
                    old.begin() + std::ptrdiff_t(std::size_t(p->ButtonNumber - 1) * kOldPresetRecordSize));
    }
    ASSERT_TRUE(platform::writeFileAtomic(datPath(), old));

    MyIndicatorPresetTable presets;
    presets[2].Settings[4].Value1 = 99; // held from before the load
    EXPECT_EQ(LoadPresets(presets, m_settings, m_dir.path()).presetCount, 2);
    EXPECT_EQ(presets[1].trimmedMyName(), "Old RSI");
    EXPECT_EQ(presets[2].trimmedMyName(), "Old Bands");
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(presets[2].Settings[line], bands.Settings[1]) << "line " << line;
    EXPECT_EQ(presets[2].Settings[4].Value1, 99);
    // Converting the old file does not write a .Val.
    EXPECT_FALSE(platform::fileExists(valPath()));

    // Once a ".Val" exists the old file is ignored.
    MyIndicatorPresetTable saved;
    FactoryPresets(saved, m_settings);
    ASSERT_TRUE(SavePresets(saved, m_dir.path()));
    // The saved .Val holds the four factory presets, and the load reads it rather than the .Dat
    // still on disk.
    EXPECT_EQ(LoadPresets(presets, m_settings, m_dir.path()).presetCount, 4);
    EXPECT_EQ(presets[1].trimmedMyName(), "My RSI");
}

TEST_F(PresetFiles, AShortFileFillsThePlacesItHoldsWhole)
{
    MyIndicatorPresetTable presets;
    FactoryPresets(presets, m_settings);
    std::vector<uint8_t> bytes = EncodePresets(presets);
    // Two whole records plus 100 bytes of the third.
    bytes.resize(2 * kPresetRecordSize + 100);
    ASSERT_TRUE(platform::writeFileAtomic(valPath(), bytes));
    MyIndicatorPresetTable loaded;
    // Only the two whole records load; place 3 stays a default preset rather than a partly decoded
    // one.
    EXPECT_EQ(LoadPresets(loaded, m_settings, m_dir.path()).presetCount, 2);
    EXPECT_EQ(loaded[2], presets[2]);
    EXPECT_EQ(loaded[3], MyIndicatorPreset{});
}

// {1, 41, 0, 29, 36} stops at the 0 in place 3 and counts 2. {1, -1, 7} counts 3 while {-1} counts
// 0, so a negative id neither ends the scan nor yields a count on its own. Fifteen 6s count 15.
TEST(PresetCount, TheScanStopsAtAnEmptyPlaceAndPassesOverNegativeIds)
{
    struct Case {
        std::vector<int16_t> ids;
        int count;
    } cases[] = {{{1, 41, 0, 29, 36}, 2}, {{1, -1, 7}, 3}, {{}, 0}, {{-1}, 0},
                 {std::vector<int16_t>(15, 6), 15}};
    for (const Case& c : cases) {
        MyIndicatorPresetTable presets;
        for (std::size_t n = 0; n < c.ids.size(); ++n)
            presets[int(n) + 1].BaseIndicatorId = c.ids[n];
        EXPECT_EQ(CountPresets(presets), c.count) << ::testing::PrintToString(c.ids);
    }
}

TEST(PresetDelete, LaterPresetsMoveDownAndAreRenumbered)
{
    const IndicatorSettingsArray settings = factoryArray();
    MyIndicatorPresetTable presets;
    FactoryPresets(presets, settings);
    const MyIndicatorPresetTable before = presets;

    // Deleting place 2 of 4 returns the new count 3; places 3 and 4 move to 2 and 3 with their
    // button numbers rewritten.
    EXPECT_EQ(DeletePreset(presets, 4, 2), 3);
    EXPECT_EQ(presets[1], before[1]);
    for (int v = 2; v <= 3; ++v) {
        MyIndicatorPreset moved = before[v + 1];
        moved.ButtonNumber = int16_t(v);
        EXPECT_EQ(presets[v], moved);
    }
    // The freed last place loses its number, base id, name and Value1, but keeps the colour that
    // the old place 4 had.
    EXPECT_EQ(presets[4].ButtonNumber, 0);
    EXPECT_EQ(presets[4].BaseIndicatorId, 0);
    EXPECT_EQ(presets[4].trimmedMyName(), "");
    EXPECT_EQ(presets[4].Settings[1].Value1, 0);
    EXPECT_EQ(presets[4].Settings[1].Colour, before[4].Settings[1].Colour);

    MyIndicatorPresetTable one;
    one[1] = before[1];
    // Deleting the only preset returns 0 and leaves no place counted.
    EXPECT_EQ(DeletePreset(one, 1, 1), 0);
    EXPECT_EQ(one[1].ButtonNumber, 0);
    EXPECT_EQ(CountPresets(one), 0);
}

TEST(PresetApply, ThePlotSeesThePresetAndTheSettingsComeBackUnchanged)
{
    IndicatorSettingsArray settings = factoryArray();
    const IndicatorSettingsArray before = settings;
    MyIndicatorPresetTable presets;
    presets[1] = preset(1, "Fast RSI", 1, settings);
    presets[1].Settings[1].Value1 = 5;
    presets[1].Settings[2].Value1 = 77; // a one-line preset lends no second record
    presets[2] = preset(2, "Bands", 10, settings);
    presets[2].Settings[3].Colour = 255;
    presets[3] = preset(3, "Far", 99, settings);
    presets[3].Settings[1].LineCount = 3; // would run past record 100

    std::vector<int16_t> calls;
    // Checks what the plot sees while a preset is lent. Preset 1 puts its Value1 of 5 in record 1
    // and leaves record 2 untouched. Preset 2's third line lands in record 12 (10 + 3 - 1).
    // Writing 123 then checks that the lent records are restored over any change the plot makes.
    auto plot = [&](int16_t id) {
        calls.push_back(id);
        if (id == 1) {
            EXPECT_EQ(settings[1].Value1, 5);
            EXPECT_EQ(settings[2], before[2]);
        } else {
            EXPECT_EQ(settings[12].Colour, 255);
        }
        settings[id].Value1 = 123; // a set-up that repairs its record
    };
    // Place 3 runs past the last record and place 4 is empty, so neither calls plot.
    for (int n : {1, 2, 3, 4})
        ApplyPreset(presets, n, settings, plot);
    EXPECT_EQ(calls, (std::vector<int16_t>{1, 10}));
    // After all four places the array equals its copy from before, with the plot's own writes
    // undone.
    EXPECT_EQ(settings, before);
}

TEST(PresetGrid, ValuesShowByTheBaseIndicatorsGroup)
{
    const IndicatorSettingsArray settings = factoryArray();
    // Builds the grid row for a place-3 preset of the given base id after change edits its first
    // line.
    auto row = [&](int16_t id, auto change) {
        MyIndicatorPreset p = preset(3, "Mine", id, settings);
        change(p.Settings[1]);
        return PresetGridRow(p);
    };
    using Row = std::array<std::string, 7>;
    const auto none = [](IndicatorSetting&) {};
    // Columns are the button text, the name, the base name and then value columns 3 to 6; RSI
    // shows only its period.
    EXPECT_EQ(row(1, none), (Row{"Button 3", "Mine", "Relative Strength Index", "14", "", "", ""}));
    // For id 6, column 4 shows the type letter taken from Value2; a type of 3 has no letter.
    for (const auto& [type, letter] : {std::pair{0.0f, "S"}, {1.0f, "E"}, {2.0f, "W"}, {3.0f, ""}})
        EXPECT_EQ(row(6, [t = type](IndicatorSetting& s) { s.Value2 = t; })[4], letter) << type;
    // For id 41, column 4 shows Value6 with its fraction.
    EXPECT_EQ(row(41, [](IndicatorSetting& s) { s.Value6 = -2.5f; })[4], "-2.5");
    // For id 64 with Value3 at 0, column 5 shows Value6.
    EXPECT_EQ(row(64, [](IndicatorSetting& s) { s.Value3 = 0, s.Value6 = 4; })[5], "4");
    // For id 74, columns 3 to 5 show Value1, Value2 and Value4 in generalNumber form, and column 6
    // shows Value5.
    const Row stop = row(74, [](IndicatorSetting& s) { s.Value5 = 1; });
    EXPECT_EQ((std::array{stop[3], stop[4], stop[5], stop[6]}),
              (std::array{platform::generalNumber(settings[74].Value1), platform::generalNumber(settings[74].Value2),
                          platform::generalNumber(settings[74].Value4), std::string("1")}));
    // Id 83 shows nothing in column 3.
    EXPECT_EQ(row(83, none)[3], "");
}

} // namespace
