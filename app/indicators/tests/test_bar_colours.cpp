// The bar colour systems: Elder impulse, blue bar and power wave codes, and
// the colours the codes are drawn in.

#include "CalcEngine.h"
#include "IndicatorFixtures.h"

namespace indicators::testing {
namespace {

using namespace CalculateInds;

// A value the routines are never expected to write, distinct from codes 0 to 3, so an unwritten
// code can be told from a written 0.
constexpr uint8_t NotWritten = 0xEE;

TEST(IndicatorElderImpulse, CodesStartAtSlowPlusSignalLessOne)
{
    // The params give the bar count 60 and then the settings; bars 1 to 33 stay unwritten, since
    // 26 + 9 − 1 = 34 is the first code.
    const Bars bars = randomWalk(60, 12);
    std::vector<uint8_t> codes(60, NotWritten);
    const std::array<float, 6> params{60, 13, 1, 12, 26, 9};
    ASSERT_TRUE(ComputeElderImpulseColours(BarView::of<TestBar>(bars), codes, params));
    for (int bar = 1; bar <= 33; ++bar)
        ASSERT_EQ(NotWritten, codes[std::size_t(bar - 1)]) << "bar " << bar;

    // The codes follow the exponential average and the MACD histogram.
    Chart average(bars), histogram(bars);
    // Reproduces the impulse inputs separately: a 13-period average (catalogue entry 6, numbers
    // only) and the MACD entry 9, whose row 1 is taken as the histogram.
    placeIndicator(average.slots, *findIndicator(6), 1, 60, true);
    average.slot(1).Value1 = 13;
    placeIndicator(histogram.slots, *findIndicator(9), 1, 60);
    ASSERT_TRUE(CalculateMA(average.view(), average.values, average.slots, 1));
    ASSERT_TRUE(CalculateMACD(histogram.view(), histogram.values, histogram.slots, 1));
    // The check starts at bar 35 because each comparison needs the bar before; code 1 needs both
    // rising, 2 both falling, and anything else is 3.
    for (int bar = 35; bar <= 60; ++bar) {
        const bool hUp = histogram.values(1, bar) > histogram.values(1, bar - 1);
        const bool hDown = histogram.values(1, bar) < histogram.values(1, bar - 1);
        const bool eUp = average.values(1, bar) > average.values(1, bar - 1);
        const bool eDown = average.values(1, bar) < average.values(1, bar - 1);
        const int expected = hUp && eUp ? 1 : hDown && eDown ? 2 : 3;
        EXPECT_EQ(expected, codes[std::size_t(bar - 1)]) << "bar " << bar;
    }
}

TEST(IndicatorElderImpulse, UnchangedValuesAreNeither)
{
    std::vector<uint8_t> codes(40, NotWritten);
    const std::array<float, 6> params{40, 13, 1, 12, 26, 9};
    // On flat bars nothing rises or falls, so every checked bar expects code 3.
    ASSERT_TRUE(ComputeElderImpulseColours(BarView::of<TestBar>(flat(40, 5, 100)), codes, params));
    for (int bar = 35; bar <= 40; ++bar)
        EXPECT_EQ(3, codes[std::size_t(bar - 1)]) << "bar " << bar;
}

TEST(IndicatorElderImpulse, TooFewBarsOrCodesFail)
{
    std::vector<uint8_t> codes(20, NotWritten);
    const std::array<float, 6> params{20, 13, 1, 12, 26, 9};
    // Three failures: 20 bars are too few for the settings, 30 codes cannot hold 40 bars, and a
    // params array of 5 is the wrong size.
    EXPECT_FALSE(ComputeElderImpulseColours(BarView::of<TestBar>(randomWalk(20, 1)), codes, params));
    std::vector<uint8_t> fewCodes(30);
    const std::array<float, 6> fortyBars{40, 13, 1, 12, 26, 9};
    EXPECT_FALSE(ComputeElderImpulseColours(BarView::of<TestBar>(randomWalk(40, 1)), fewCodes, fortyBars));
    EXPECT_FALSE(ComputeElderImpulseColours(BarView::of<TestBar>(randomWalk(40, 1)), codes, std::array<float, 5>{}));
}

// ---- Blue bar --------------------------------------------------------------------

TEST(IndicatorBlueBar, CodesFromTheLookBackOn)
{
    // A steady rise closes on its highs, well above the long stop.
    Bars rising;
    // Each bar opens on its low and closes on its high, one higher than the bar before.
    for (int i = 0; i < 40; ++i)
        rising.push_back(TestBar{0, 10.0f + i, 11.0f + i, 10.0f + i, 11.0f + i, 1000, 0});
    std::vector<uint8_t> codes(40, NotWritten);
    // With look-back 20, the first code is at bar 20 (index 19) and bar 19 stays unwritten.
    ASSERT_TRUE(ComputeBlueBarColours(BarView::of<TestBar>(rising), codes, std::array<float, 4>{40, 10, 2, 20}));
    EXPECT_EQ(NotWritten, codes[18]);
    for (int bar = 20; bar <= 40; ++bar)
        EXPECT_EQ(1, codes[std::size_t(bar - 1)]) << "bar " << bar;

    // Flat bars close exactly on both stops: neither.
    std::vector<uint8_t> flatCodes(40, NotWritten);
    // Bars 5 throughout with all-zero settings: bar 20 still gets the first code, here 0, and bar
    // 19 stays unwritten.
    ASSERT_TRUE(ComputeBlueBarColours(BarView::of<TestBar>(flat(40, 5, 100)), flatCodes,
                                      std::array<float, 4>{40, 0, 0, 0}));
    EXPECT_EQ(0, flatCodes[19]);
    EXPECT_EQ(NotWritten, flatCodes[18]);
}

// The range of the first bars before the ATR's first value would come from
// whatever another calculation left in the work buffer.
TEST(IndicatorBlueBar, ALookBackShorterThanTheRangeWaitsForTheRange)
{
    // Filling the shared work buffer with -1e6 makes any value read from it before the range
    // exists show up in the codes.
    Internal::calcState().CalcWorkBuffer.fill(-1e6f);
    std::vector<uint8_t> codes(40, NotWritten);
    ASSERT_TRUE(ComputeBlueBarColours(BarView::of<TestBar>(randomWalk(40, 2)), codes,
                                      std::array<float, 4>{40, 10, 2, 5}));
    // With look-back 5 and second setting 10, the first code waits until bar 10 (index 9) rather
    // than bar 5.
    EXPECT_EQ(NotWritten, codes[8]);
    EXPECT_NE(NotWritten, codes[9]);
}

TEST(IndicatorHighLowBands, APeriodBelowOneBecomesTwenty)
{
    const Bars bars = randomWalk(25, 3);
    int period = 0;
    // period is passed by reference, and a value of 0 comes back as 20.
    const HighLowBands bands = CalculateHighLowBands(BarView::of<TestBar>(bars), 25, period, 2, 3);
    EXPECT_EQ(20, period);
    EXPECT_EQ(0, bands.highest[18]);
    float highest = -1, lowest = 1e9f;
    // Bar 25 (index 24) is expected to hold the extremes of the 20 bars 6 to 25; bar 19 (index 18)
    // still holds 0.
    for (int b = 6; b <= 25; ++b) {
        highest = std::max(highest, bars[std::size_t(b - 1)].High);
        lowest = std::min(lowest, bars[std::size_t(b - 1)].Low);
    }
    EXPECT_EQ(highest, bands.highest[24]);
    EXPECT_EQ(lowest, bands.lowest[24]);
}

// ---- Power wave ------------------------------------------------------------------

TEST(IndicatorPowerWave, EachBarAgainstTheOneBefore)
{
    // (high, low): inside, the same range, midpoint below, midpoint above.
    const Bars bars = highLowClose({{12, 8, 10}, {11, 9, 10}, {11, 9, 10}, {9, 5, 7}, {20, 10, 15}});
    // Bar 1 has no bar before it and gets 0; bars 2 to 5 then give inside 1, same range 0,
    // midpoint below 2 and midpoint above 3.
    std::vector<uint8_t> codes(5, NotWritten);
    ASSERT_TRUE(ComputePowerWaveColours(BarView::of<TestBar>(bars), codes, 5, 3));
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 0, 2, 3}), codes);

    std::vector<uint8_t> untouched(5, NotWritten);
    // A last argument of 2 fails, and so does a count of 6 on 5 bars; the check below shows
    // neither run wrote a code.
    EXPECT_FALSE(ComputePowerWaveColours(BarView::of<TestBar>(bars), untouched, 5, 2));
    EXPECT_FALSE(ComputePowerWaveColours(BarView::of<TestBar>(bars), untouched, 6, 3));
    EXPECT_EQ(std::vector<uint8_t>(5, NotWritten), untouched);
}

// ---- Colours -----------------------------------------------------------------------

TEST(IndicatorBarColours, CodesToColours)
{
    // Default stands for the caller's colour, returned where a system gives none; `none` holds all
    // zeros and `chosen` non-zero colours.
    constexpr int32_t Default = 0x123456;
    constexpr int32_t Green = 0x00FF00, Red = 0x0000FF, Blue = 0xFF0000, Grey = 0xC0C0C0;
    const std::array<int32_t, 3> none{0, 0, 0};
    const std::array<int32_t, 3> chosen{0x008000, 0x000080, 0x800000};
    struct Case {
        int system;
        int code;
        const std::array<int32_t, 3>& colours;
        int32_t expected;
    };
    // Non-zero chosen colours replace the Elder impulse and blue bar colours, but blue bar code 3
    // stays Default, power wave codes 0 and 1 stay Grey and system 1 always gives Default.
    const Case cases[] = {
        {ElderImpulseSystem, 1, none, Green}, {ElderImpulseSystem, 2, none, Red},
        {ElderImpulseSystem, 3, none, Blue},  {ElderImpulseSystem, 0, none, Default},
        {ElderImpulseSystem, 1, chosen, 0x008000}, {ElderImpulseSystem, 3, chosen, 0x800000},
        {BlueBarSystem, 1, none, Blue},       {BlueBarSystem, 2, none, Red},
        {BlueBarSystem, 3, chosen, Default},  {BlueBarSystem, 2, chosen, 0x000080},
        {PowerWaveSystem, 0, chosen, Grey},   {PowerWaveSystem, 1, chosen, Grey},
        {PowerWaveSystem, 2, chosen, Red},    {PowerWaveSystem, 3, chosen, Blue},
        {1, 1, none, Default},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, BarColourOf(c.system, c.code, c.colours, Default))
            << "system " << c.system << ", code " << c.code;
}

} // namespace
} // namespace indicators::testing
