// The factory tables: which records and fields a reset writes, the colour
// table and the tool tables, and the factory records' agreement with the
// engine's indicator catalogue.

#include <indicatorsettings/FactorySettings.h>

#include <indicators/IndicatorCatalogue.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using FactorySettings::DefaultIndicatorSettings;

// Colour values as the records store them: Red is 255 in the low byte, Blue is 16711680, and
// Magenta is the two added together.
constexpr int32_t Black = 0, Red = 255, Blue = 16711680, Magenta = 16711935;

// Id 0 means a full reset of a default-constructed array.
IndicatorSettingsArray factoryArray()
{
    IndicatorSettingsArray settings;
    DefaultIndicatorSettings(0, settings);
    return settings;
}

// Every field of every record set to a value no factory record holds, so a
// reset shows which fields it writes.
IndicatorSettingsArray markedArray()
{
    // Every field, including the six values and the name, starts at -777 or "marked". After a
    // reset, any field that still holds the mark was not written.
    IndicatorSettingsArray settings;
    for (IndicatorSetting& record : settings) {
        for (int field = 1; field <= 6; ++field)
            record.value(field) = -777;
        record.DisplayArea = -777;
        record.Reserved1 = -777;
        record.Colour = -777;
        record.Level1 = record.Level2 = record.Level3 = record.Level4 = -777;
        record.LineCount = -777;
        record.Reserved2 = -777;
        record.setName("marked");
    }
    return settings;
}

TEST(FactorySettings, FullResetWritesTheFactoryTableAndLeavesUnusedRecordsZero)
{
    const IndicatorSettingsArray settings = factoryArray();

    const IndicatorSetting& rsi = settings[1];
    EXPECT_EQ(14, rsi.Value1);
    EXPECT_EQ(1, rsi.DisplayArea);
    EXPECT_EQ(Red, rsi.Colour);
    EXPECT_EQ(30, rsi.Level1);
    EXPECT_EQ(70, rsi.Level2);
    EXPECT_EQ(1, rsi.LineCount);
    EXPECT_EQ("Relative Strength Index", rsi.trimmedName());
    // The stored name is padded to a fixed 50 characters, while trimmedName gives the text alone.
    EXPECT_EQ(50u, rsi.Name.size());

    const IndicatorSetting& bollinger = settings[10];
    EXPECT_EQ((std::vector<float>{21, 0, 2, 1, 0, 0}),
              (std::vector<float>{bollinger.Value1, bollinger.Value2, bollinger.Value3, bollinger.Value4,
                                  bollinger.Value5, bollinger.Value6}));
    EXPECT_EQ(3, bollinger.LineCount);
    EXPECT_EQ(16776960, settings[11].Colour); // cyan bands
    EXPECT_EQ(0, settings[11].LineCount);

    EXPECT_EQ(19190, settings[51].Value1);
    EXPECT_EQ(100, settings[51].Level1);
    EXPECT_EQ("Kestrel Smart Money", settings[77].trimmedName());
    EXPECT_EQ("Dunmore Big Money Index", settings[83].trimmedName());
    EXPECT_EQ(255, settings[83].Value4);
    EXPECT_EQ(0.02f, settings[21].Value1);

    // These ids have no factory record, so they stay equal to a default-constructed record.
    for (int unused : {59, 60, 69, 90, 95, 96, 97, 98, 99, 100})
        EXPECT_EQ(IndicatorSetting{}, settings[unused]) << "record " << unused;
}

// A full reset zeroes Reserved1 in every record. Resetting one id keeps Reserved1; it writes
// Reserved2 for id 1 but not for id 4.
TEST(FactorySettings, FullResetClearsReservedFieldsOneIndicatorKeepsThem)
{
    IndicatorSettingsArray settings = markedArray();
    DefaultIndicatorSettings(0, settings);
    for (const IndicatorSetting& record : settings)
        EXPECT_EQ(0, record.Reserved1);

    settings = markedArray();
    DefaultIndicatorSettings(1, settings);
    EXPECT_EQ(-777, settings[1].Reserved1);
    EXPECT_EQ(0, settings[1].Reserved2);
    DefaultIndicatorSettings(4, settings);
    EXPECT_EQ(-777, settings[4].Reserved2);
}

TEST(FactorySettings, ResettingOneIndicatorWritesOnlyItsRecordsAndNamedFields)
{
    const IndicatorSettingsArray marked = markedArray();

    // A further line, an unused id and an id past the array change nothing.
    for (int id : {3, 26, 59, 77, 101, -1}) {
        IndicatorSettingsArray settings = marked;
        DefaultIndicatorSettings(id, settings);
        EXPECT_EQ(marked, settings) << "id " << id;
    }

    IndicatorSettingsArray settings = marked;
    // Resetting id 2 writes only the named fields: Value1 and Value3 of record 2 and the colour of
    // record 3, its second line. Record 4 is left whole.
    DefaultIndicatorSettings(2, settings);
    EXPECT_EQ(10, settings[2].Value1);
    EXPECT_EQ(3, settings[2].Value3);
    EXPECT_EQ(-777, settings[2].Value4);
    EXPECT_EQ(Red, settings[3].Colour);
    EXPECT_EQ(-777, settings[3].Value1);
    EXPECT_EQ(marked[4], settings[4]);

    settings = marked;
    // Id 1 writes Value1 but none of the other values, and not Level3.
    DefaultIndicatorSettings(1, settings);
    for (int field = 2; field <= 6; ++field)
        EXPECT_EQ(-777, settings[1].value(field)) << "Value" << field;
    EXPECT_EQ(-777, settings[1].Level3);

    settings = marked;
    // Id 25 writes Value1, Value2, Value5 and Colour of its further record 26. It leaves record
    // 26's other fields and name, and Value3 of record 25, untouched.
    DefaultIndicatorSettings(25, settings);
    EXPECT_EQ(-777, settings[25].Value3);
    const IndicatorSetting& secondColour = settings[26];
    EXPECT_EQ(55, secondColour.Value1);
    EXPECT_EQ(1, secondColour.Value2);
    EXPECT_EQ(0, secondColour.Value5);
    EXPECT_EQ(Blue, secondColour.Colour);
    EXPECT_EQ(-777, secondColour.Value3);
    EXPECT_EQ(-777, secondColour.DisplayArea);
    EXPECT_EQ(-777, secondColour.LineCount);
    EXPECT_EQ("marked", secondColour.trimmedName());

    settings = marked;
    // Id 62 writes Value2 of record 63, but not its Value1.
    DefaultIndicatorSettings(62, settings);
    EXPECT_EQ(0, settings[63].Value2);
    EXPECT_EQ(-777, settings[63].Value1);
}

TEST(FactorySettings, IndicatorIdsAndGroups)
{
    // Only first ids appear, in ascending order; ids such as 3, 26 and 77 are absent because they
    // are further lines.
    const std::vector<int16_t> expected{1,  2,  4,  6,  7,  9,  10, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                        27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 45, 48,
                                        49, 50, 51, 55, 56, 58, 61, 62, 64, 66, 67, 68, 70, 72, 74, 75, 76, 78,
                                        79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 91, 93};
    const auto ids = FactorySettings::FactoryIndicatorIds();
    EXPECT_EQ(expected, std::vector<int16_t>(ids.begin(), ids.end()));

    // 12 is the line count of indicator 25. A further line reports 0 lines and maps back to its
    // first id, and an unused id maps to 0.
    EXPECT_EQ(12, FactorySettings::FactoryLineCount(25));
    EXPECT_EQ(0, FactorySettings::FactoryLineCount(26));
    EXPECT_EQ(25, FactorySettings::FactoryFirstId(26));
    EXPECT_EQ(76, FactorySettings::FactoryFirstId(77));
    EXPECT_EQ(0, FactorySettings::FactoryFirstId(59));
}

// The catalogue and the factory records describe the same indicators: the
// catalogue's names are the records' factory names, and its parameter
// defaults are the values the factory writes.
TEST(FactorySettings, AgreesWithTheIndicatorCatalogue)
{
    const IndicatorSettingsArray factory = factoryArray();
    for (const indicators::CatalogueEntry& entry : indicators::indicatorCatalogue()) {
        SCOPED_TRACE(testing::Message() << "id " << entry.id);
        // An ASSERT failure ends the whole test, because the line ids read below depend on the
        // line count.
        ASSERT_EQ(entry.lineCount(), FactorySettings::FactoryLineCount(entry.id));
        const IndicatorSetting& head = factory[entry.id];
        EXPECT_EQ(entry.name, head.trimmedName());
        EXPECT_EQ(static_cast<int32_t>(entry.area), head.DisplayArea);
        // Line n's id is at index n - 1; a line whose id is the entry's own id is not checked.
        for (int line = 2; line <= entry.lineCount(); ++line) {
            const int16_t lineId = entry.lineIds[std::size_t(line - 1)];
            if (lineId != entry.id) {
                EXPECT_EQ(entry.id, FactorySettings::FactoryFirstId(lineId));
            }
        }

        // A parameter default is compared only where a reset of this single id writes the field,
        // which the lost -777 mark shows.
        IndicatorSettingsArray written = markedArray();
        DefaultIndicatorSettings(entry.id, written);
        for (const indicators::IndicatorParameter& parameter : entry.parameters) {
            if (written[entry.id].value(parameter.field) != -777) {
                EXPECT_EQ(parameter.defaultValue, head.value(parameter.field)) << parameter.name;
            }
        }
    }

    // The records of indicators the catalogue has no row for carry names of
    // their own.
    for (const int16_t id : FactorySettings::FactoryIndicatorIds())
        EXPECT_FALSE(factory[id].trimmedName().empty()) << "id " << id;
}

// Entries 47 to 50 start as Magenta and must keep it, which shows the reset stops at entry 46.
TEST(FactorySettings, ColourSettingsSetEntries1To46AndTheDayBarColours)
{
    SettingsStore store;
    for (int32_t& colour : store.Colours)
        colour = Magenta;
    FactorySettings::DefaultColourSettings(store);

    EXPECT_EQ((std::array<int32_t, 7>{Black, Red, Black, Black, Black, Blue, Red}), store.DayBarColours.Entries);
    EXPECT_EQ(Black, store.Colours[1]);
    EXPECT_EQ(32768, store.Colours[4]);
    EXPECT_EQ(12632256, store.Colours[30]);
    EXPECT_EQ(Blue, store.Colours[46]);
    for (int n = 47; n <= 50; ++n)
        EXPECT_EQ(Magenta, store.Colours[n]) << "entry " << n;
}

TEST(FactorySettings, ToolTablesTakeTheirFactorySizesAndValues)
{
    ToolTables tables;
    // The tables are prefilled with 9s and an oversized vector, so the checks show that each reset
    // replaces both sizes and values.
    tables.MeasuredMoveLevels.assign(40, 9);
    tables.ElderBarSettings.fill(9);
    tables.BergBarSettings.fill(9);
    FactorySettings::DefaultMeasuredMoveLevels(tables);
    FactorySettings::DefaultTimeSpanLevels(tables);
    FactorySettings::DefaultRetracementLevels(tables);
    FactorySettings::DefaultAutoFibonacciLevels(tables);
    FactorySettings::DefaultSPITimeLines(tables);
    FactorySettings::DefaultEMiniTimeLines(tables);
    FactorySettings::DefaultElderBarSettings(tables);
    FactorySettings::DefaultBergBarSettings(tables);

    const std::vector<float> levels{0, 23.6f, 38.2f, 50, 61.8f, 100, 161.8f, 261.8f, 361.8f, 461.8f};
    EXPECT_EQ(levels, tables.MeasuredMoveLevels);
    EXPECT_EQ(levels, tables.TimeSpanLevels);
    EXPECT_EQ(levels, tables.RetracementLevels);
    ASSERT_EQ(16u, tables.AutoFibonacciLevels.size());
    EXPECT_EQ(-461.8f, tables.AutoFibonacciLevels[0]);
    // The 16 Auto Fibonacci levels run from -461.8 to 461.8, with 0 at the eighth entry.
    EXPECT_EQ(0, tables.AutoFibonacciLevels[7]); // entry 8
    EXPECT_EQ(461.8f, tables.AutoFibonacciLevels[15]);
    EXPECT_EQ((std::vector<float>{1030, 1430}), tables.SPITimeLines);
    EXPECT_EQ((std::vector<float>{830, 1030, 1330, 1515}), tables.EMiniTimeLines);
    // The brace list zero-fills the rest of the array, so entries 8 to 16 must be cleared by the
    // reset.
    EXPECT_EQ((std::array<int32_t, 16>{13, 12, 26, 9, 32768, Red, Blue}), tables.ElderBarSettings);
    EXPECT_EQ((std::array<float, 8>{20, 10, 2, float(Blue), float(Red)}), tables.BergBarSettings);
}

TEST(FactorySettings, PortfolioFormatsAndReportFont)
{
    SettingsStore store;
    // A non-default font beforehand shows that the reset writes every font field.
    store.ReportFont = {"Courier", 14, true, true};
    FactorySettings::DefaultPortfolioFormats(store);
    FactorySettings::DefaultReportFont(store);
    EXPECT_EQ("0.00#", store.PortfolioPriceFormat);
    EXPECT_EQ(10, store.GSTRate);
    EXPECT_EQ("Arial", store.ReportFont.Name);
    EXPECT_EQ(10, store.ReportFont.Size);
    EXPECT_FALSE(store.ReportFont.Bold);
    EXPECT_FALSE(store.ReportFont.Italic);
}

} // namespace
