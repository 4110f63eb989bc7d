// The indicator list of the settings windows and the descriptions of plotted
// indicators.

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/IndicatorList.h>

#include <QComboBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using namespace IndicatorSettings;
using indicators::IndicatorSlot;

// The combo holds 57 items in the list's own order, and each item's data is the indicator id. The
// first and last items pin both ends of that order.
TEST(IndicatorList, ComboListsTheIndicatorsInItsOrderWithTheirIds)
{
    QComboBox CmbIndicators;
    FillIndicatorCombo(CmbIndicators);
    ASSERT_EQ(57, CmbIndicators.count());
    EXPECT_EQ("% Price Volume", CmbIndicators.itemText(0).toStdString());
    EXPECT_EQ(31, CmbIndicators.itemData(0).toInt());
    EXPECT_EQ("Volume Of Transactions - Avg Histogram", CmbIndicators.itemText(56).toStdString());
    EXPECT_EQ(49, CmbIndicators.itemData(56).toInt());

    // findText returns -1 when the text is absent; requiring more than 0 also makes rsi - 1 a
    // valid index for the neighbour check.
    const int rsi = CmbIndicators.findText("Relative Strength Index");
    ASSERT_GT(rsi, 0);
    EXPECT_EQ(1, CmbIndicators.itemData(rsi).toInt());
    EXPECT_EQ("Rate of Return (Annual)", CmbIndicators.itemText(rsi - 1).toStdString());
}

// Every entry names an indicator by its first id, once; the indicators left
// out are those the settings windows cannot edit.
TEST(IndicatorList, EntriesAreTheIndicatorsFirstIds)
{
    // A repeated id makes insert return false in .second, so each duplicate entry fails once and
    // is named by its text.
    std::set<int> listed;
    for (const IndicatorListEntry& entry : IndicatorListEntries()) {
        EXPECT_GT(FactorySettings::FactoryLineCount(entry.id), 0) << entry.text;
        EXPECT_TRUE(listed.insert(entry.id).second) << entry.text;
    }
    // Factory ids absent from the list, kept in the order FactoryIndicatorIds yields them, so the
    // expected vector must match both that set and that order.
    std::vector<int> unlisted;
    for (const int16_t id : FactorySettings::FactoryIndicatorIds())
        if (!listed.contains(id))
            unlisted.push_back(id);
    EXPECT_EQ((std::vector<int>{51, 56, 58, 72, 76, 86, 87, 89, 91, 93}), unlisted);
}

// Fills Value1, Value2 and so on from values in order; fields past values.size() keep what the
// slot already held.
void setValues(IndicatorSlot& slot, const std::vector<float>& values)
{
    float* fields[] = {&slot.Value1, &slot.Value2, &slot.Value3, &slot.Value4, &slot.Value5, &slot.Value6};
    for (std::size_t field = 0; field < values.size(); ++field)
        *fields[field] = values[field];
}

struct DescriptionCase {
    const char* expected;
    int16_t id;
    std::vector<float> values; // Value1.. of the head slot
};

TEST(IndicatorDescription, IsBuiltFromTheHeadSlotsValues)
{
    // Value2 picks the prefix (0 gives S_, 1 E_, 2 W_; 3 on id 39 still gives S_), Value6 gives
    // the horizontal shift, and Value5 on id 25 chooses Guppy at 0 or Hull at 1; ids 3 and 56 give
    // empty text.
    const DescriptionCase cases[] = {
        {"Relative Strength Index 14 Period", 1, {14}},
        {"E_Moving Average 21 Period, 0 HShift", 6, {21, 1}},
        {"S_Moving Average 10 Period, 0 HShift", 38, {10, 0}},
        {"S_Moving Average 10 Period, 0 HShift", 39, {10, 3}},
        {"W_Moving Average 10 Period, -3 HShift", 40, {10, 2, 0, 0, 0, -3}},
        {"W_Moving Avg on Volume 21 Period, 0 HShift", 23, {21, 2}},
        {"S_Price Oscillator 10,21 Period", 29, {10, 0, 21}},
        {"E_Trix Oscillator 13,9", 64, {13, 1, 9}},
        {"Fast Stochastic 10,5,3", 2, {10, 5, 3}},
        {"Bollinger Bands 21,2,1,0", 10, {21, 0, 2, 1}},
        {"Parabolic Stop and Reverse 0.02,0.2", 21, {0.02f, 0.2f}},
        {"Williams %R 14 Period", 36, {14}},
        {"ATR Stop - Long 5, Multi of 2.5", 74, {5, 2.5f, -1, 10}},
        {"Guppy - Multi Moving Average", 25, {12, 1, 0, 0, 0}},
        {"Hull - Multi Moving Average", 25, {12, 1, 0, 0, 1}},
        {"Kestrel Smart Money", 77, {}},
        {"", 3, {10}},
        {"", 56, {13}},
    };
    for (const DescriptionCase& c : cases) {
        // Slots are numbered from 1, so slot 5 is index 4 and index 3 is its lower neighbour.
        std::vector<IndicatorSlot> plotSlots(32);
        setValues(plotSlots[4], c.values); // slot 5
        plotSlots[3].Value1 = 99; // a neighbour's values never show
        EXPECT_EQ(c.expected, GetIndicatorDescription(c.id, 5, plotSlots)) << "id " << c.id;
    }
}

// Slot 7 is index 6 and slot 8 index 7: the first period comes from slot 7's Value1, the second
// period and the shift from slot 8, so slot 7's Value3 of 77 and Value6 of 5 never appear.
TEST(IndicatorDescription, RegressionCrossoverTakesItsSecondLinesPeriodAndShift)
{
    std::vector<IndicatorSlot> plotSlots(32);
    plotSlots[6].Value1 = 10;
    plotSlots[6].Value3 = 77;
    plotSlots[6].Value6 = 5;
    plotSlots[7].Value1 = 30;
    plotSlots[7].Value6 = -2;
    EXPECT_EQ("Linear Reg Crossover 10,30, -2 HShift", GetIndicatorDescription(70, 7, plotSlots));

    // Slot 32 is the last, so with no slot after it the second period and the shift read as 0.
    plotSlots[31].Value1 = 10;
    EXPECT_EQ("Linear Reg Crossover 10,0, 0 HShift", GetIndicatorDescription(70, 32, plotSlots));
}

// Slot numbers below 1 or above the span's size give the unknown text; the four-slot span puts
// slot 5 out of range even though the vector holds it.
TEST(IndicatorDescription, SlotsOutsideTheChartAreUnknown)
{
    std::vector<IndicatorSlot> plotSlots(32);
    for (int16_t slot : {0, -1, 33})
        EXPECT_EQ("UnKnown Indicator", GetIndicatorDescription(1, slot, plotSlots)) << "slot " << slot;
    EXPECT_EQ("UnKnown Indicator", GetIndicatorDescription(1, 5, std::span(plotSlots).first(4)));
}

} // namespace
