/*
 * Holds the built-in defaults for indicator settings records, the colour table, drawing-tool level
 * tables and a few store fields, and writes them into structures the caller owns. Indicator
 * defaults come from one compile-time table. A first record per indicator carries its values,
 * display area, colour, levels and line count. Further-line records carry only a colour and the
 * few fields they name. apply merges one record into a settings record and writes only the fields
 * that record fills, so DefaultIndicatorSettings can reset everything (id 0) or just one
 * indicator's records. Id lookups scan the table, and the list of first ids is built from it at
 * compile time.
 */
#include <indicatorsettings/FactorySettings.h>

#include <indicators/IndicatorCatalogue.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace FactorySettings {
namespace {

// Named colours shared by the indicator table, the colour table and the bar settings; apply stores
// them in a settings record's float Colour field.
constexpr int32_t Black = 0;
constexpr int32_t Red = 255;
constexpr int32_t Green = 65280;
constexpr int32_t DarkGreen = 32768;
constexpr int32_t Blue = 16711680;
constexpr int32_t Cyan = 16776960;
constexpr int32_t Magenta = 16711935;
constexpr int32_t Silver = 12632256;

using Written = std::optional<float>;

// Written fields from the first: Value1..Value4, or Level1 and Level2. An
// empty one keeps what the record holds.
template <std::size_t N>
struct Fields {
    // Each slot starts empty, so a record that names fewer fields than N leaves the later ones as
    // the settings record already has them.
    std::array<Written, N> fields{};

    constexpr Fields() = default;
    // Copies the listed values into the leading slots: {14} fills only the first, and {{}, 0}
    // leaves the first empty while writing 0 to the second.
    constexpr Fields(std::initializer_list<Written> values) { std::copy(values.begin(), values.end(), fields.begin()); }
};
using Values = Fields<4>;
using Levels = Fields<2>;

// One record of the factory table. A record of a first id writes its values,
// display area, colour, levels, line count, name and (except record 4)
// Reserved2; a record of a further line writes its colour and the few fields
// it names.
struct FactoryRecord {
    int16_t id;
    // Equals id on a first record, which is what isFirst tests; on a further line it is the id of
    // the owning indicator's first record.
    int16_t firstId;
    Values values;
    // area, levels and lines are read by apply only on first records, so line() fills them with
    // zeros and empties.
    int32_t area;
    int32_t colour;
    Levels levels;
    int16_t lines;
    // The record's name where the engine's catalogue does not give it: the
    // indicators it has no row for, and the one further line with a name of
    // its own.
    std::string_view ownName;
    // Written to Value5 on any record, but only line() sets it, so first records never change
    // Value5.
    Written value5;
    bool writesReserved2;

    constexpr bool isFirst() const { return id == firstId; }
};

// Builds a first record: firstId is its own id, Value5 stays empty and Reserved2 is cleared when
// applied.
constexpr FactoryRecord first(int16_t id, Values values, int32_t area, int32_t colour, Levels levels, int16_t lines,
                              std::string_view ownName = {})
{
    return {id, id, values, area, colour, levels, lines, ownName, {}, true};
}

// Builds a further line of indicator of; area, levels and line count stay zero or empty because
// apply skips them for lines.
constexpr FactoryRecord line(int16_t id, int16_t of, int32_t colour, Values values = {}, Written value5 = {},
                             std::string_view ownName = {})
{
    return {id, of, values, 0, colour, {}, 0, ownName, value5, false};
}

// The slow stochastic's record leaves Reserved2 as it was.
constexpr FactoryRecord keepingReserved2(FactoryRecord record)
{
    record.writesReserved2 = false;
    return record;
}

// Ordered by id.
constexpr std::array factoryTable{
    first(1, {14}, 1, Red, {30, 70}, 1),
    first(2, {10, 5, 3}, 1, Red, {20, 80}, 2),
    line(3, 2, Red),
    keepingReserved2(first(4, {10, 5, 3}, 1, Red, {20, 80}, 2)),
    line(5, 4, Red),
    first(6, {21, 1}, 0, Red, {}, 1),
    first(7, {12, 26, 9, 1}, 1, Red, {}, 2),
    line(8, 7, Magenta),
    first(9, {12, 26, 9, 1}, 2, Red, {}, 1),
    first(10, {21, 0, 2, 1}, 0, Blue, {}, 3),
    line(11, 10, Cyan),
    line(12, 10, Cyan),
    first(13, {15, 0, 8, 8}, 0, Red, {}, 3),
    line(14, 13, Blue),
    line(15, 13, Green),
    first(16, {10}, 1, Red, {}, 1),
    first(17, {10}, 1, Black, {}, 1),
    first(18, {10}, 1, Black, {}, 1),
    first(19, {14}, 1, Red, {}, 1),
    first(20, {14}, 1, Red, {}, 1),
    first(21, {0.02f, 0.2f, 0}, 0, Red, {}, 1),
    first(22, {8, 5, 3}, 1, Red, {}, 1),
    first(23, {21, 0}, 3, Red, {}, 1),
    first(24, {14}, 1, Red, {20, 80}, 1),
    first(25, {12, 1}, 0, Red, {}, 12),
    // Lines 7 to 12 of the multiple moving average; its Value2 follows
    // record 25's.
    line(26, 25, Blue, {55, 1}, 0),
    first(27, {14}, 1, Red, {}, 1),
    first(28, {}, 1, Red, {}, 1),
    first(29, {10, 0, 21}, 1, Red, {}, 1),
    first(30, {10, 0, 21}, 2, Blue, {}, 1),
    first(31, {}, 1, Blue, {}, 1),
    first(32, {9}, 1, Magenta, {}, 1),
    first(33, {3}, 1, Cyan, {}, 1),
    first(34, {3}, 1, Cyan, {}, 1),
    first(35, {3}, 0, Blue, {}, 1, "Gann Swing Chart"),
    first(36, {14}, 1, Blue, {20, 80}, 1),
    first(37, {14}, 1, Blue, {}, 1),
    first(38, {10, 1}, 0, Blue, {}, 1),
    first(39, {15, 1}, 0, Green, {}, 1),
    first(40, {25, 1}, 0, Cyan, {}, 1),
    first(41, {14, 1}, 0, Black, {}, 1),
    first(42, {13}, 0, Black, {}, 3),
    line(43, 42, Red),
    line(44, 42, Green),
    first(45, {13}, 0, Black, {}, 3),
    line(46, 45, Red),
    line(47, 45, Green),
    first(48, {1}, 2, Blue, {}, 1),
    first(49, {1}, 2, Blue, {}, 1),
    first(50, {5}, 1, Black, {100, -100}, 1),
    // Value1 is the date serial of 15 July 1952, the biorhythms' start.
    first(51, {19190}, 1, Red, {100}, 4),
    line(52, 51, Blue),
    line(53, 51, Green),
    line(54, 51, Magenta),
    first(55, {1}, 1, Red, {}, 1),
    first(56, {13, 1, 3}, 0, Red, {}, 2),
    line(57, 56, Magenta),
    first(58, {13, 1, 3}, 2, Blue, {}, 1),
    first(61, {52, 1}, 1, Black, {}, 1, "Rate of Return"),
    first(62, {5, 0, 30}, 0, Blue, {}, 2),
    // The second average's type follows record 62's.
    line(63, 62, Red, {{}, 0}),
    first(64, {13, 1, 9}, 1, Blue, {}, 2),
    line(65, 64, Red),
    first(66, {13, 1}, 1, Green, {}, 1),
    first(67, {13, 1}, 2, Black, {}, 1),
    first(68, {13, 1}, 2, Red, {}, 1),
    first(70, {10, 1, 30}, 0, Blue, {}, 2),
    line(71, 70, Green),
    first(72, {21, 1}, 1, Red, {}, 2),
    line(73, 72, Green),
    first(74, {5, 2.5f, -1, 10}, 0, Red, {}, 1),
    first(75, {5, 2.5f, 0, 10}, 0, Green, {}, 1),
    first(76, {0, 0, 0, 10}, 1, Green, {}, 2, "Kestrel Indicator"),
    line(77, 76, Blue, {}, {}, "Kestrel Smart Money"),
    first(78, {14}, 1, Green, {}, 1),
    first(79, {14}, 2, Green, {}, 1),
    first(80, {20, 2}, 0, Green, {}, 1),
    first(81, {10, 13, 1, 2}, 0, Green, {}, 1),
    first(82, {10, 2, 15}, 0, Black, {}, 1),
    first(83, {20, 0, 150, 255}, 2, Black, {}, 1, "Dunmore Big Money Index"),
    first(84, {1, 0}, 2, Green, {}, 1, "Dunmore Big Money Barometer"),
    first(85, {1}, 1, Green, {}, 1, "Relative Strength Comparison"),
    first(86, {1}, 1, Blue, {}, 1, "Dunmore Tarnwick Confidence"),
    first(87, {28, 1}, 0, Blue, {}, 1, "Dunmore Wealth Accumulator"),
    first(88, {21, 13}, 1, Magenta, {}, 1),
    first(89, {1}, 2, Magenta, {}, 1, "Dunmore Parity"),
    first(91, {42, 1, 72}, 0, Blue, {}, 2),
    line(92, 91, Green),
    first(93, {21, 0, 7, 7}, 0, Black, {}, 2, "Dunmore Tram Lines"),
    line(94, 93, Black),
};

// Counts the first records at compile time to size the array exactly, then copies their ids in
// table order, so a new first record in factoryTable extends this list with no other change.
constexpr auto firstIds = [] {
    constexpr auto count = std::count_if(factoryTable.begin(), factoryTable.end(),
                                         [](const FactoryRecord& record) { return record.isFirst(); });
    std::array<int16_t, count> ids{};
    std::size_t n = 0;
    for (const FactoryRecord& record : factoryTable)
        if (record.isFirst())
            ids[n++] = record.id;
    return ids;
}();

// Linear search over the table; an id with no record, such as 60 or 90, gives nullptr, and callers
// treat it as having no factory defaults.
const FactoryRecord* findRecord(int id)
{
    const auto found = std::find_if(factoryTable.begin(), factoryTable.end(),
                                    [id](const FactoryRecord& record) { return record.id == id; });
    return found == factoryTable.end() ? nullptr : &*found;
}

// The long name of a first record: the catalogue's name of the indicator, or
// the record's own where the catalogue has no row for it.
std::string_view recordName(const FactoryRecord& record)
{
    // Only first records consult the catalogue, and a catalogue row wins over ownName; a further
    // line uses ownName, which is empty on every line except record 77.
    if (record.isFirst())
        if (const indicators::CatalogueEntry* entry = indicators::findIndicator(record.id))
            return entry->name;
    return record.ownName;
}

// An empty optional leaves the field untouched, which is how a record keeps values it does not
// name.
void write(const Written& value, float& field)
{
    if (value)
        field = *value;
}

// For line(3, 2, Red) only Colour is written. For first(1, {14}, 1, Red, {30, 70}, 1), Value1,
// Colour, DisplayArea, both levels, LineCount and Reserved2 are written, plus the name when one is
// found, while Value2 to Value5 keep their old contents.
void apply(const FactoryRecord& factory, IndicatorSetting& record)
{
    // record.value takes a field number counted from 1, so field - 1 indexes the 0-based array.
    for (int field = 1; field <= 4; ++field)
        write(factory.values.fields[std::size_t(field - 1)], record.value(field));
    write(factory.value5, record.Value5);
    record.Colour = static_cast<float>(factory.colour);
    if (factory.isFirst()) {
        record.DisplayArea = factory.area;
        write(factory.levels.fields[0], record.Level1);
        write(factory.levels.fields[1], record.Level2);
        record.LineCount = factory.lines;
        if (factory.writesReserved2)
            record.Reserved2 = 0;
    }
    // An empty name leaves the record's name as it was, which is what happens on most further
    // lines.
    if (const std::string_view name = recordName(factory); !name.empty())
        record.setName(name);
}

void fillLevels(std::vector<float>& table, std::span<const float> values)
{
    // assign replaces the whole vector, so the table takes the default's length whatever it held
    // before.
    table.assign(values.begin(), values.end());
}

constexpr std::array<float, 10> standardLevels{0, 23.6f, 38.2f, 50, 61.8f, 100, 161.8f, 261.8f, 361.8f, 461.8f};
constexpr std::array<float, 16> autoFibonacciLevels{-461.8f, -261.8f, -200, -161.8f, -100, -61.8f, -38.2f, 0,
                                                    23.6f,   38.2f,   50,   61.8f,   100,  161.8f, 261.8f, 461.8f};
constexpr std::array<float, 2> spiTimeLines{1030, 1430};
constexpr std::array<float, 4> eMiniTimeLines{830, 1030, 1330, 1515};

// Entries 1 to 46 of the colour table; 47 to 50 have no factory colour.
constexpr std::array<int32_t, 46> factoryColours{
    Black,     Blue,      Blue,      DarkGreen, Magenta,   DarkGreen, Red,       Black,     Red,       Black,
    Black,     Black,     Blue,      Red,       Black,     Black,     Red,       Magenta,   Blue,      Red,
    Black,     Blue,      Black,     Red,       DarkGreen, Red,       Blue,      Red,       Silver,    Silver,
    DarkGreen, DarkGreen, DarkGreen, DarkGreen, Magenta,   DarkGreen, Black,     Blue,      Red,       Black,
    Black,     Black,     Black,     Black,     Black,     Blue,
};

} // namespace

void DefaultIndicatorSettings(int id, IndicatorSettingsArray& settings)
{
    // Id 0 first resets the whole array to its default-constructed state, so fields no factory
    // record names end up at those defaults, then applies every record in table order.
    if (id == 0) {
        settings = IndicatorSettingsArray{};
        for (const FactoryRecord& factory : factoryTable)
            apply(factory, settings[factory.id]);
        return;
    }
    // Only a first id has a nonzero line count, so a further line such as 3, or an id with no
    // record, leaves the array untouched.
    if (FactoryLineCount(id) == 0)
        return;
    // Applies the first record and each of its further lines, for example records 10, 11 and 12
    // for id 10, without resetting any other field.
    for (const FactoryRecord& factory : factoryTable)
        if (factory.firstId == id)
            apply(factory, settings[factory.id]);
}

std::span<const int16_t> FactoryIndicatorIds()
{
    // The ids of first records in table order, which is ascending id; the span refers to static
    // storage.
    return firstIds;
}

int FactoryLineCount(int id)
{
    const FactoryRecord* record = findRecord(id);
    // A further line's id gives 0, as does an unknown id; for example 25 gives 12 and 26 gives 0.
    return record && record->isFirst() ? record->lines : 0;
}

int FactoryFirstId(int id)
{
    const FactoryRecord* record = findRecord(id);
    // Maps a line to its owning indicator, such as 26 to 25 or 43 to 42; a first id maps to itself
    // and an unknown id to 0.
    return record ? record->firstId : 0;
}

void DefaultColourSettings(SettingsStore& store)
{
    // Writes only the first 46 colour entries; entries past those keep their current values.
    std::copy(factoryColours.begin(), factoryColours.end(), store.Colours.begin());
    // Runs after the copy so the day bar colours are taken from the new factory colours rather
    // than the previous ones.
    IndicatorSettings::CopyDayBarColours(store.Colours, store.DayBarColours);
}

void DefaultMeasuredMoveLevels(ToolTables& tables)
{
    fillLevels(tables.MeasuredMoveLevels, standardLevels);
}

void DefaultTimeSpanLevels(ToolTables& tables)
{
    fillLevels(tables.TimeSpanLevels, standardLevels);
}

void DefaultRetracementLevels(ToolTables& tables)
{
    fillLevels(tables.RetracementLevels, standardLevels);
}

void DefaultAutoFibonacciLevels(ToolTables& tables)
{
    fillLevels(tables.AutoFibonacciLevels, autoFibonacciLevels);
}

void DefaultSPITimeLines(ToolTables& tables)
{
    fillLevels(tables.SPITimeLines, spiTimeLines);
}

void DefaultEMiniTimeLines(ToolTables& tables)
{
    fillLevels(tables.EMiniTimeLines, eMiniTimeLines);
}

void DefaultElderBarSettings(ToolTables& tables)
{
    // Replaces the whole aggregate at once, values given in its member order, with the three
    // colours last.
    tables.ElderBarSettings = {13, 12, 26, 9, DarkGreen, Red, Blue};
}

void DefaultBergBarSettings(ToolTables& tables)
{
    tables.BergBarSettings = {20, 10, 2, static_cast<float>(Blue), static_cast<float>(Red)};
}

void DefaultPortfolioFormats(SettingsStore& store)
{
    store.PortfolioPriceFormat = "0.00#";
    store.GSTRate = 10;
}

void DefaultReportFont(SettingsStore& store)
{
    store.ReportFont = ReportFontSetting{"Arial", 10, false, false};
}

} // namespace FactorySettings
