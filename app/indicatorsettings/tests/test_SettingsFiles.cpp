// "I_Set.Dat" and "C_Set.Dat": the record layout, loading with its repairs
// and fall-backs, and saving.

#include "FactoryArray.h"

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsFiles.h>

#include <platform/files.h>
#include <platform/records.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace IndicatorSettings;

// Turns bytes into a std::string so files compare as text and can be passed to TempDir::write.
std::string bytesOf(const std::vector<uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// A missing or unreadable file reads as empty, so the size checks fail instead of the test
// stopping on an empty optional.
std::vector<uint8_t> fileBytes(const std::string& path)
{
    return platform::readFile(path).value_or(std::vector<uint8_t>{});
}

TEST(IndicatorSettingsFile, RecordFieldsSitAtTheirOffsets)
{
    // Each field gets a value of its own, so a field at the wrong offset fails its check;
    // 0x01020304 and the other multi-byte integers also expose a swapped byte order.
    IndicatorSetting record;
    for (int field = 1; field <= 6; ++field)
        record.value(field) = float(field) + 0.5f;
    record.DisplayArea = 0x01020304;
    record.Reserved1 = 0x0506;
    record.Colour = 16711935;
    record.Level1 = 11;
    record.Level2 = 12;
    record.Level3 = 13;
    record.Level4 = 14;
    record.LineCount = 0x0708;
    record.Reserved2 = 0x090A;
    record.setName("Caf\xC3\xA9 Indicator"); // one byte per character on disk

    std::vector<uint8_t> bytes(kIndicatorRecordSize);
    EncodeIndicatorSetting(record, bytes);
    const uint8_t* p = bytes.data();
    // Value1 to Value6 are 4-byte floats at 0 to 23 and DisplayArea a 4-byte int at 24. Reserved1
    // takes 2 bytes at 28, Colour is a float at 30 and Level1 to Level4 are floats at 34 to 49.
    // LineCount and Reserved2 take 2 bytes at 50 and 52, and the name 50 bytes from 54, 104 bytes
    // in all.
    for (int field = 1; field <= 6; ++field)
        EXPECT_EQ(float(field) + 0.5f, platform::getF32(p + 4 * (field - 1))) << "Value" << field;
    EXPECT_EQ(0x01020304, platform::getI32(p + 24));
    EXPECT_EQ(0x0506, platform::getI16(p + 28));
    EXPECT_EQ(16711935.0f, platform::getF32(p + 30));
    EXPECT_EQ(11, platform::getF32(p + 34));
    EXPECT_EQ(12, platform::getF32(p + 38));
    EXPECT_EQ(13, platform::getF32(p + 42));
    EXPECT_EQ(14, platform::getF32(p + 46));
    EXPECT_EQ(0x0708, platform::getI16(p + 50));
    EXPECT_EQ(0x090A, platform::getI16(p + 52));
    // The two-byte UTF-8 é becomes the single byte 0xE9, so the 14-character name plus 36 spaces
    // fills the 50 bytes.
    EXPECT_EQ("Caf\xE9 Indicator" + std::string(36, ' '), std::string(p + 54, p + 104));

    // Decoding turns that byte back into UTF-8, so the record compares equal.
    EXPECT_EQ(record, DecodeIndicatorSetting(bytes));
}

TEST(IndicatorSettingsFile, NamesAreCutAt50CharactersAndPadded)
{
    IndicatorSetting record;
    // Sixty characters are cut to 50; a short name is padded to 50 with spaces, and trimmedName
    // drops the padding.
    record.setName(std::string(60, 'x'));
    EXPECT_EQ(std::string(50, 'x'), record.Name);
    record.setName("Short");
    EXPECT_EQ("Short" + std::string(45, ' '), record.Name);
    EXPECT_EQ("Short", record.trimmedName());
}

TEST(IndicatorSettingsFile, WithoutAFileTheArrayIsTheFactoryTable)
{
    tqtest::TempDir folder;
    IndicatorSettingsArray settings;
    // A value set before the load shows that the whole array is replaced, not merged.
    settings[7].Value1 = 99;
    EXPECT_TRUE(LoadIndicatorSettings(settings, folder.path()).ok());
    EXPECT_EQ(factoryArray(), settings);
}

TEST(IndicatorSettingsFile, SaveReloadAndResaveAreByteForByte)
{
    tqtest::TempDir folder;
    IndicatorSettingsArray settings = factoryArray();
    settings[1].Value1 = 9.25f;
    ASSERT_TRUE(SaveIndicatorSettings(settings, folder.path()));
    const std::string path = folder.file("I_Set.Dat");
    std::vector<uint8_t> saved = fileBytes(path);
    // 100 records of 104 bytes each.
    ASSERT_EQ(10400u, saved.size());

    // An unused record travels as it is, bytes the code page lacks included.
    uint8_t* record59 = saved.data() + 58 * kIndicatorRecordSize;
    // Record 59 starts 58 records in because records are numbered from 1; 42 goes into Reserved1
    // and 0x81 into the fourth name byte.
    platform::putI16(record59 + 28, 42);
    record59[54 + 3] = 0x81;
    folder.write("I_Set.Dat", bytesOf(saved));

    IndicatorSettingsArray reloaded;
    EXPECT_TRUE(LoadIndicatorSettings(reloaded, folder.path()).ok());
    EXPECT_EQ(9.25f, reloaded[1].Value1);
    EXPECT_EQ(42, reloaded[59].Reserved1);
    ASSERT_TRUE(SaveIndicatorSettings(reloaded, folder.path()));
    // Load and save keep both changes, so the second save matches the altered file byte for byte.
    EXPECT_EQ(saved, fileBytes(path));
}

TEST(IndicatorSettingsFile, SavingKeepsTheTailOfALongerFile)
{
    tqtest::TempDir folder;
    // 10400 bytes of 'a' fill exactly the records, and the text after them is extra.
    std::string longer(10400, 'a');
    longer += "tail of a later version";
    folder.write("I_Set.Dat", longer);
    ASSERT_TRUE(SaveIndicatorSettings(factoryArray(), folder.path()));
    const std::vector<uint8_t> saved = fileBytes(folder.file("I_Set.Dat"));
    // The records are overwritten with the saved array, and the extra bytes stay as they were.
    EXPECT_EQ(bytesOf(EncodeIndicatorSettings(factoryArray())) + "tail of a later version", bytesOf(saved));
}

TEST(IndicatorSettingsFile, FindsTheFileWhateverTheCaseOfItsName)
{
    tqtest::TempDir folder;
    IndicatorSettingsArray stored = factoryArray();
    stored[1].Value1 = 21;
    // A lowercase file name is found on load; saving then writes that same file, so no I_Set.Dat
    // is created beside it.
    folder.write("i_set.dat", bytesOf(EncodeIndicatorSettings(stored)));
    IndicatorSettingsArray settings;
    EXPECT_TRUE(LoadIndicatorSettings(settings, folder.path()).ok());
    EXPECT_EQ(21, settings[1].Value1);
    ASSERT_TRUE(SaveIndicatorSettings(settings, folder.path()));
    EXPECT_FALSE(platform::fileExists(folder.file("I_Set.Dat")));
}

struct RepairCase {
    const char* name;
    int id;
    float storedValue1;
    bool reset;
};

// Indicators added after the first versions of the file get their factory
// values when an older file left them empty; the rate of return keeps only
// its one valid period.
TEST(IndicatorSettingsFile, EmptyRecordsOfLaterIndicatorsGetFactoryValues)
{
    // Records 83, 93 and 75 are reset when Value1 is 0, and record 61 is reset unless Value1 is
    // exactly 52. Records 7 and 76 stay empty, and 83 with 30 is kept. The Colour of 12345
    // survives only where the record is not reset.
    const RepairCase cases[] = {
        {"big money index empty", 83, 0, true},
        {"rate of return other period", 61, 52.5f, true},
        {"rate of return zero", 61, 0, true},
        {"rate of return kept", 61, 52, false},
        {"tram lines empty", 93, 0, true},
        {"ATR stop short empty", 75, 0, true},
        {"MACD is no later indicator", 7, 0, false},
        {"Kestrel is not repaired", 76, 0, false},
        {"big money index kept", 83, 30, false},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorSettingsArray stored = factoryArray();
        stored[c.id].Value1 = c.storedValue1;
        stored[c.id].Colour = 12345; // shows whether the whole record was reset
        IndicatorSettingsArray settings;
        // ReadIndicatorSettings parses the bytes directly, with no file involved.
        EXPECT_TRUE(ReadIndicatorSettings(settings, EncodeIndicatorSettings(stored)).ok());
        EXPECT_EQ(c.reset ? factoryArray()[c.id] : stored[c.id], settings[c.id]);
    }
}

TEST(IndicatorSettingsFile, AFileTooLongGivesTheFactoryValuesWithTheMessage)
{
    IndicatorSettingsArray stored = factoryArray();
    stored[1].Value1 = 21;
    std::vector<uint8_t> file = EncodeIndicatorSettings(stored);
    // Up to 20000 bytes are accepted, and the bytes past the records are ignored.
    file.resize(20000);
    IndicatorSettingsArray settings;
    EXPECT_TRUE(ReadIndicatorSettings(settings, file).ok());
    EXPECT_EQ(21, settings[1].Value1);

    // One more byte and the whole file is refused: the array becomes the factory table, losing
    // record 1's 21.
    file.resize(20001);
    const SettingsLoadReport report = ReadIndicatorSettings(settings, file);
    EXPECT_EQ("Error loading the indicator settings file.", report.message);
    EXPECT_EQ(factoryArray(), settings);

    // Loading the same bytes from the folder gives the same message and result.
    tqtest::TempDir folder;
    folder.write("I_Set.Dat", bytesOf(file));
    EXPECT_EQ("Error loading the indicator settings file.", LoadIndicatorSettings(settings, folder.path()).message);
    EXPECT_EQ(factoryArray(), settings);
}

// An older or cut-off file keeps the records it holds whole; every other
// record gets its factory values rather than zeros that no indicator can use.
TEST(IndicatorSettingsFile, AShortFileKeepsItsWholeRecordsAndSaysSo)
{
    IndicatorSettingsArray stored = factoryArray();
    stored[1].Value1 = 21;
    stored[10].Value1 = 30;
    std::vector<uint8_t> file = EncodeIndicatorSettings(stored);
    file.resize(11 * kIndicatorRecordSize + 50); // records 1 to 11 whole, 12 cut

    IndicatorSettingsArray settings;
    // Records 1 and 10 keep their stored values and 12 to 100 get the factory ones, while the
    // message still reports the short file.
    const SettingsLoadReport report = ReadIndicatorSettings(settings, file);
    EXPECT_EQ("Error loading the indicator settings file.", report.message);
    EXPECT_EQ(21, settings[1].Value1);
    EXPECT_EQ(30, settings[10].Value1);
    IndicatorSettingsArray expected = factoryArray();
    expected[1] = stored[1];
    expected[10] = stored[10];
    EXPECT_EQ(expected, settings);

    // Empty input also fails and leaves the factory table.
    EXPECT_FALSE(ReadIndicatorSettings(settings, {}).ok());
    EXPECT_EQ(factoryArray(), settings);
}

struct DamageCase {
    const char* name;
    int record;   // the damaged record
    int indicator; // the indicator that gets its factory values
    void (*damage)(IndicatorSetting&);
};

// Display areas and line counts index the chart's panes and plot slots, and
// the numbers feed calculations and colours: an indicator whose records
// cannot be used so is loaded with its factory values, and the user is told.
TEST(IndicatorSettingsFile, UnusableRecordsAreReplacedBeforeAnythingUsesThem)
{
    // Record 12 is the third line of indicator 10 (records 10, 11 and 12), so its NaN colour
    // resets indicator 10; the other cases damage the indicator's first record.
    const DamageCase cases[] = {
        {"display area past the volume pane", 1, 1, [](IndicatorSetting& r) { r.DisplayArea = 4; }},
        {"negative display area", 24, 24, [](IndicatorSetting& r) { r.DisplayArea = -1; }},
        {"more lines than the indicator has", 10, 10, [](IndicatorSetting& r) { r.LineCount = 40; }},
        {"no lines", 7, 7, [](IndicatorSetting& r) { r.LineCount = 0; }},
        {"value not a number", 2, 2,
         [](IndicatorSetting& r) { r.Value2 = std::numeric_limits<float>::quiet_NaN(); }},
        {"infinite level", 50, 50,
         [](IndicatorSetting& r) { r.Level2 = std::numeric_limits<float>::infinity(); }},
        {"further line's colour not a number", 12, 10,
         [](IndicatorSetting& r) { r.Colour = std::numeric_limits<float>::quiet_NaN(); }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorSettingsArray stored = factoryArray();
        for (IndicatorSetting& record : stored)
            record.Reserved1 = 7; // marks what came from the file
        c.damage(stored[c.record]);
        IndicatorSettingsArray settings;
        EXPECT_EQ("Error loading the indicator settings file.",
                  ReadIndicatorSettings(settings, EncodeIndicatorSettings(stored)).message);
        // The damaged indicator gets its factory display area and line count, and its records lose
        // the NaN colour. Another indicator keeps the 7 from the file, so the repair does not fall
        // back to the whole factory table.
        EXPECT_EQ(factoryArray()[c.indicator].DisplayArea, settings[c.indicator].DisplayArea);
        EXPECT_EQ(factoryArray()[c.indicator].LineCount, settings[c.indicator].LineCount);
        EXPECT_FALSE(std::isnan(settings[c.record].Colour));
        // Record 2 is checked when the damaged indicator is 1, and record 1 otherwise.
        EXPECT_EQ(7, settings[c.indicator == 1 ? 2 : 1].Reserved1);
    }

    // Unused records carry whatever they hold.
    IndicatorSettingsArray stored = factoryArray();
    // Record 60 is unused: a display area of 99 and a NaN value pass without a message and are
    // kept.
    stored[60].DisplayArea = 99;
    stored[60].Value1 = std::numeric_limits<float>::quiet_NaN();
    IndicatorSettingsArray settings;
    EXPECT_TRUE(ReadIndicatorSettings(settings, EncodeIndicatorSettings(stored)).ok());
    EXPECT_EQ(99, settings[60].DisplayArea);
}

TEST(ColourSettingsFile, RoundTripsAndKeepsTheTailOfALongerFile)
{
    tqtest::TempDir folder;
    SettingsStore store;
    // Entry n holds n * 1000 + 7, so each value names its own entry.
    for (int n = 1; n <= kSystemColourCount; ++n)
        store.Colours[n] = n * 1000 + 7;
    ASSERT_TRUE(SaveColourSettings(store.Colours, folder.path()));
    const std::vector<uint8_t> saved = fileBytes(folder.file("C_Set.Dat"));
    // The file is 200 bytes of 4-byte entries, with entry n at 4 * (n - 1).
    ASSERT_EQ(200u, saved.size());
    EXPECT_EQ(9007, platform::getI32(saved.data() + 32)); // entry 9 at 4 x 8

    SettingsStore loaded;
    EXPECT_TRUE(LoadColourSettings(loaded, folder.path()).ok());
    EXPECT_EQ(store.Colours, loaded.Colours);
    // Day bar colours come from the entries: DayBarColours[1] is entry 8 and DayBarColours[7] is
    // entry 14, so day d reads entry d + 7.
    EXPECT_EQ(8007, loaded.DayBarColours[1]);
    EXPECT_EQ(14007, loaded.DayBarColours[7]);

    // Bytes past the first 200 stay when the file is saved again.
    folder.write("C_Set.Dat", bytesOf(saved) + "more");
    ASSERT_TRUE(SaveColourSettings(loaded.Colours, folder.path()));
    EXPECT_EQ(bytesOf(saved) + "more", bytesOf(fileBytes(folder.file("C_Set.Dat"))));
}

TEST(ColourSettingsFile, MissingTooLongOrShortFiles)
{
    constexpr int32_t Blue = 16711680;
    SettingsStore factory;
    FactorySettings::DefaultColourSettings(factory);

    tqtest::TempDir folder;
    SettingsStore store;
    // With no file, the store gets the factory colours and day bar colours.
    EXPECT_TRUE(LoadColourSettings(store, folder.path()).ok());
    EXPECT_EQ(factory.Colours, store.Colours);
    EXPECT_EQ(factory.DayBarColours, store.DayBarColours);

    // A whole file whose Monday bar is blue.
    SystemColourTable colours = factory.Colours;
    colours[9] = Blue;
    ASSERT_TRUE(SaveColourSettings(colours, folder.path()));
    std::vector<uint8_t> file = fileBytes(folder.file("C_Set.Dat"));
    EXPECT_TRUE(LoadColourSettings(store, folder.path()).ok());
    // Day 2 reads entry 2 + 7 = 9.
    EXPECT_EQ(Blue, store.DayBarColours[2]);

    // 2048 bytes still read, and the bytes past the entries are ignored.
    file.resize(2048);
    EXPECT_TRUE(ReadColourSettings(store, file).ok());
    EXPECT_EQ(Blue, store.Colours[9]);
    // 2049 bytes are refused, and the whole table goes back to the factory colours.
    file.resize(2049);
    folder.write("C_Set.Dat", bytesOf(file));
    EXPECT_EQ("Error loading the colour settings file.", LoadColourSettings(store, folder.path()).message);
    EXPECT_EQ(factory.Colours, store.Colours);

    // Entries 1 to 9 whole, entry 10 cut.
    file.resize(38);
    // 38 bytes hold entries 1 to 9 (36 bytes) and half of entry 10. The blue entry 9 is read again
    // and entry 10 keeps its factory value, and the message is still given.
    EXPECT_EQ("Error loading the colour settings file.", ReadColourSettings(store, file).message);
    EXPECT_EQ(Blue, store.Colours[9]);
    EXPECT_EQ(Blue, store.DayBarColours[2]);
    EXPECT_EQ(factory.Colours[10], store.Colours[10]);
}

} // namespace
