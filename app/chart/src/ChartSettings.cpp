/*
 * Gives the chart's colours by entry number from the system colour table, and builds the factory
 * table for a new setting. Day-of-week and X-bar colours map their own small ranges onto that
 * table or a fixed one. Any value outside those ranges falls back to the default bar colour, and
 * entries outside the table read as black.
 */
#include <chart/ChartSettings.h>

namespace chart {

namespace {

constexpr uint32_t kBlack = 0;
constexpr uint32_t kRed = 255;
constexpr uint32_t kDarkGreen = 32768;
constexpr uint32_t kBlue = 16711680;
constexpr uint32_t kMagenta = 16711935;
constexpr uint32_t kSilver = 12632256;

} // namespace

// Each value sits at index entry − 1, so entry 1 is the first value.
ColourTable FactoryColourTable()
{
    // Entries 1 to 47 in order; 47 (Andrews pitchfork) has no factory value
    // and 48 to 50 colour nothing.
    return ColourTable{
        kBlack,     kBlue,      kBlue,      kDarkGreen, kMagenta,   // 1-5
        kDarkGreen, kRed,       kBlack,     kRed,       kBlack,     // 6-10
        kBlack,     kBlack,     kBlue,      kRed,       kBlack,     // 11-15
        kBlack,     kRed,       kMagenta,   kBlue,      kRed,       // 16-20
        kBlack,     kBlue,      kBlack,     kRed,       kDarkGreen, // 21-25
        kRed,       kBlue,      kRed,       kSilver,    kSilver,    // 26-30
        kDarkGreen, kDarkGreen, kDarkGreen, kDarkGreen, kMagenta,   // 31-35
        kDarkGreen, kBlack,     kBlue,      kRed,       kBlack,     // 36-40
        kBlack,     kBlack,     kBlack,     kBlack,     kBlack,     // 41-45
        kBlue,      kBlack,     kBlack,     kBlack,     kBlack,     // 46-50
    };
}

uint32_t ChartSettings::colour(int entry) const
{
    // Entries are numbered from 1; 0 or anything past kColourEntries gives black rather than
    // reading outside the table.
    if (entry < 1 || entry > kColourEntries)
        return Rgb::Black;
    return SystemColourTable[static_cast<std::size_t>(entry - 1)];
}

uint32_t ChartSettings::dayBarColour(int weekday) const
{
    // Weekdays 2 to 7 pick consecutive entries from MondayBar, so 2 gives MondayBar and 7 gives
    // MondayBar + 5; any other day uses the default bar colour.
    if (weekday >= 2 && weekday <= 7)
        return colour(ColourEntry::MondayBar + weekday - 2);
    return colour(ColourEntry::BarDefault);
}

uint32_t ChartSettings::xBarColour() const
{
    // Settings 1 to 6 index the fixed X-bar table at 0 to 5; 0 or anything else uses the default
    // bar colour.
    if (XBarColour >= 1 && XBarColour <= 6)
        return kXBarColourTable[static_cast<std::size_t>(XBarColour - 1)];
    return colour(ColourEntry::BarDefault);
}

} // namespace chart
