/*
 * Builds the colour tables and drawing settings a chart uses. Factory colours are read once from a
 * freshly defaulted settings store. Current settings copy the window's drawing settings and add
 * the live store colours and the program's default swing period. The accessors map 1-based
 * entries, weekdays and the X-bar choice onto colours, each with a fallback.
 */
#include <chart/settings/ChartSettings.h>
#include <chart/settings/ChartWindowSettings.h>

#include <common/ProgramState.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <algorithm>

namespace chart {

namespace {

ColourTable toColourTable(const SystemColourTable& colours)
{
    // std::transform writes one entry per source colour, so the source must not be longer than the
    // table, and any entries it does not reach stay zero.
    ColourTable table{};
    std::transform(colours.begin(), colours.end(), table.begin(),
                   [](int32_t colour) { return static_cast<uint32_t>(colour); });
    return table;
}

} // namespace

ColourTable FactoryColourTable()
{
    // The settings store's factory table is the one list of factory colours.
    static const ColourTable factory = [] {
        SettingsStore store;
        FactorySettings::DefaultColourSettings(store);
        return toColourTable(store.Colours);
    }();
    return factory;
}

ChartSettings CurrentChartSettings(const ChartWindowSettings& settings)
{
    ChartSettings current = settings.Drawing;
    current.SystemColourTable = toColourTable(settingsStore().Colours);
    current.SwingPeriod = programState().DefaultSwingPeriod;
    return current;
}

uint32_t ChartSettings::colour(int entry) const
{
    // Entries are 1-based, so entry 1 reads index 0, and anything outside 1..kColourEntries gives
    // black.
    if (entry < 1 || entry > kColourEntries)
        return Rgb::Black;
    return SystemColourTable[static_cast<std::size_t>(entry - 1)];
}

uint32_t ChartSettings::dayBarColour(int weekday) const
{
    // Weekdays 2 to 7 map onto consecutive entries starting at MondayBar, so weekday 4 gives
    // MondayBar + 2. Any other value uses the default bar colour.
    if (weekday >= 2 && weekday <= 7)
        return colour(ColourEntry::MondayBar + weekday - 2);
    return colour(ColourEntry::BarDefault);
}

uint32_t ChartSettings::xBarColour() const
{
    // XBarColour 1 to 6 picks from the fixed kXBarColourTable rather than the settings table. Any
    // other value falls back to the default bar colour.
    if (XBarColour >= 1 && XBarColour <= 6)
        return kXBarColourTable[static_cast<std::size_t>(XBarColour - 1)];
    return colour(ColourEntry::BarDefault);
}

} // namespace chart
