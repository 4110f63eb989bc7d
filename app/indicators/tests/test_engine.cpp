// The conventions every routine shares: settings as whole numbers, the work
// buffer and its engines, the shared display steps and the bar view.

#include "CalcEngine.h"
#include "IndicatorFixtures.h"

#include <cmath>
#include <limits>

namespace indicators::testing {
namespace {

using namespace Internal;

// Runs wholeSetting inside trap. The optional is set only when wholeSetting returns, so a setting
// that trap stops leaves it empty.
std::optional<int> whole(double value)
{
    std::optional<int> result;
    trap([&] {
        result = wholeSetting(value);
        return true;
    });
    return result;
}

TEST(IndicatorEngine, SettingsAreWholeNumbersWithHalvesToEven)
{
    EXPECT_EQ(2, whole(2.5));
    EXPECT_EQ(4, whole(3.5));
    EXPECT_EQ(-2, whole(-2.5));
    EXPECT_EQ(32767, whole(32767.4));
    EXPECT_EQ(-32768, whole(-32768.5));
    EXPECT_EQ(std::nullopt, whole(32767.5));
    EXPECT_EQ(std::nullopt, whole(-32769));
    EXPECT_EQ(std::nullopt, whole(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(std::nullopt, whole(std::numeric_limits<double>::infinity()));
}

// Work column 1 holds 1..10.
void fillWorkRows()
{
    // Row r of work column 1 holds r, so any window's average can be worked out by hand.
    for (int row = 1; row <= 10; ++row)
        setWork(row, 1, row);
}

// Smooths work column 1 into column 2 and returns the number of rows written; it returns -1 when
// trap stops the call, and the EXPECT_TRUE then fails the test.
int smooth(int lastRow, int period, int type)
{
    int rows = -1;
    EXPECT_TRUE(trap([&] {
        rows = SmoothWorkColumn(1, 2, lastRow, period, type);
        return true;
    }));
    return rows;
}

// Ten rows with a period of 4 give 10 − 4 + 1 = 7 windows. Row r averages rows r to r+3, which
// gives r + 1.5.
TEST(IndicatorEngine, SmoothWorkColumnSimpleWritesOneRowPerWindow)
{
    fillWorkRows();
    setWork(8, 2, -1);
    EXPECT_EQ(7, smooth(10, 4, SimpleAverage));
    for (int row = 1; row <= 7; ++row)
        EXPECT_FLOAT_EQ(row + 1.5f, work(row, 2)) << "row " << row;
}

TEST(IndicatorEngine, SmoothWorkColumnExponentialSeedsFromTheFirstRow)
{
    fillWorkRows();
    // The period of 3 halves the gap on each step: 2.25 moves halfway toward 4 and gives 3.125 in
    // row 2. Ten rows give eight values.
    EXPECT_EQ(8, smooth(10, 3, ExponentialAverage));
    EXPECT_FLOAT_EQ(2.25f, work(1, 2)); // 1, then 1.5, then 2.25
    EXPECT_FLOAT_EQ(3.125f, work(2, 2));
}

// A column shorter than the period has no window: no row is written and
// none read, since the rows past the column hold what an earlier
// calculation left. The count without running agrees.
TEST(IndicatorEngine, SmoothWorkColumnRowCountsOfShortColumns)
{
    // Each case is a last row, a period and the expected row count. The count is lastRow − period
    // + 1 when that is positive, and 0 otherwise.
    struct Case {
        int lastRow;
        int period;
        int rows;
    };
    fillWorkRows();
    for (int type : {SimpleAverage, ExponentialAverage, WeightedAverage}) {
        for (const Case& c : {Case{2, 4, 0}, Case{0, 1, 0}, Case{3, 4, 0}, Case{4, 4, 1}, Case{6, 3, 4}}) {
            SCOPED_TRACE("type " + std::to_string(type) + ", " + std::to_string(c.lastRow) + " rows, period "
                         + std::to_string(c.period));
            // The -1 placed in row 1 of column 2 before each case shows whether a case that has no
            // window wrote anything.
            setWork(1, 2, -1);
            EXPECT_EQ(c.rows, smooth(c.lastRow, c.period, type));
            EXPECT_EQ(c.rows, smoothedRowCount(c.lastRow, c.period, type));
            if (c.rows == 0) {
                EXPECT_EQ(-1, work(1, 2));
            }
        }
    }
    // The weighted period of 3 gives weights 1, 2 and 3 to rows 1, 2 and 3: (1 + 4 + 9) / 6.
    smooth(6, 3, WeightedAverage);
    EXPECT_FLOAT_EQ(14.0f / 6, work(1, 2));
}

TEST(IndicatorEngine, SmoothWorkColumnRefusesTypesItDoesNotKnow)
{
    fillWorkRows();
    setWork(1, 2, -1);
    // Type 7 must fail and leave column 2 as it was.
    EXPECT_FALSE(trap([] { return SmoothWorkColumn(1, 2, 10, 3, 7) >= 0; }));
    EXPECT_EQ(-1, work(1, 2));
}

// However long the matrix, the first value must land by the last bar.
TEST(IndicatorEngine, SmoothValueColumnFailsWhenTheFirstValueFallsPastTheLastBar)
{
    IndicatorValues values(2, 20);
    values.fill(Untouched);
    for (int bar = 1; bar <= 10; ++bar)
        values(1, bar) = static_cast<float>(bar);
    for (int type : {SimpleAverage, ExponentialAverage}) {
        EXPECT_FALSE(trap([&] {
            SmoothValueColumn(values, 1, 8, 10, 4, type);
            return true;
        })) << "type " << type;
        for (int bar = 1; bar <= 20; ++bar)
            ASSERT_EQ(Untouched, values(2, bar)) << "type " << type << " bar " << bar;
    }
    // Starting one bar earlier, the only value lands on bar 10: the mean of 7, 8, 9 and 10 is 8.5.
    // Bar 11 stays untouched.
    EXPECT_TRUE(trap([&] {
        SmoothValueColumn(values, 1, 7, 10, 4, SimpleAverage);
        return true;
    }));
    EXPECT_FLOAT_EQ(8.5f, values(2, 10));
    EXPECT_EQ(Untouched, values(2, 11));
}

// `range` holds the largest value first and then the smallest; the two scale fields are what
// setHistogramScale must produce from it.
struct HistogramScaleCase {
    std::string name;
    Extremes range;
    float scaleMin;
    float scaleMax;
};

class HistogramScale : public ::testing::TestWithParam<HistogramScaleCase> {};

TEST_P(HistogramScale, IsSymmetricAboutZero)
{
    IndicatorSlot slot;
    setHistogramScale(slot, GetParam().range);
    EXPECT_EQ(GetParam().scaleMin, slot.ScaleMin);
    EXPECT_EQ(GetParam().scaleMax, slot.ScaleMax);
    EXPECT_EQ(GetParam().scaleMax, slot.ScaleUnit);
    EXPECT_EQ(0, slot.ValueOffset);
}

// The scale runs from minus to plus the larger size of the two extremes: {5, -7} gives -7 to 7.
// When both extremes are zero, it gives 1 to 1.
INSTANTIATE_TEST_SUITE_P(Indicators, HistogramScale,
                         ::testing::Values(HistogramScaleCase{"TwoToFive", {5, 2}, -5, 5},
                                           HistogramScaleCase{"MinusSevenToFive", {5, -7}, -7, 7},
                                           HistogramScaleCase{"Zero", {0, 0}, 1, 1}),
                         [](const auto& row) { return row.param.name; });

// A chart longer than the work buffer is refused before the routine writes
// anything: values, display fields and the buffer stay as they were.
class WorkBufferLimit : public ::testing::TestWithParam<int16_t> {};

// Placed on slot 4 over WorkRows + 100 bars. Row 1 of every work column is first set to the
// marker, so any write into the buffer would show.
TEST_P(WorkBufferLimit, TooManyBarsAreRefusedBeforeAnythingIsWritten)
{
    const CatalogueEntry& entry = *findIndicator(GetParam());
    // Long enough for every one of them, whatever rows its periods save.
    Chart chart(randomWalk(WorkRows + 100, 12));
    chart.place(entry, 4, WorkRows + 100, false);
    for (int column = 1; column <= WorkColumns; ++column)
        setWork(1, column, Untouched);

    EXPECT_FALSE(chart.run(entry.calculate, 4));
    for (int line = 1; line <= IndicatorValues::ChartLines; ++line)
        for (int bar = 1; bar <= chart.values.bars(); ++bar)
            ASSERT_EQ(Untouched, chart.values(line, bar)) << "line " << line << " bar " << bar;
    EXPECT_EQ(0, chart.slot(4).FirstValidBar);
    for (int column = 1; column <= WorkColumns; ++column)
        EXPECT_EQ(Untouched, work(1, column)) << "column " << column;
    EXPECT_FALSE(calcState().Mode.OscillatorToBuffer);

    // A chart of exactly WorkRows bars is at the limit and must be accepted.
    Chart fits(randomWalk(WorkRows, 12));
    fits.place(entry, 4, WorkRows, false);
    EXPECT_TRUE(fits.run(entry.calculate, 4));
}

// Ids of the routines that are refused above the work-buffer limit.
INSTANTIATE_TEST_SUITE_P(Indicators, WorkBufferLimit,
                         ::testing::Values(int16_t{2}, int16_t{4}, int16_t{7}, int16_t{9}, int16_t{18},
                                           int16_t{19}, int16_t{20}, int16_t{22}, int16_t{29}, int16_t{30},
                                           int16_t{50}, int16_t{58}, int16_t{64}, int16_t{66}, int16_t{67},
                                           int16_t{68}, int16_t{78}, int16_t{79}, int16_t{80}, int16_t{81},
                                           int16_t{82}, int16_t{88}),
                         [](const auto& row) { return "Id" + std::to_string(row.param); });

// The moving average does not use the work buffer, so 3000 bars are accepted.
TEST(IndicatorEngine, RoutinesWithoutTheWorkBufferTakeLongerCharts)
{
    Chart chart(randomWalk(3000, 12));
    chart.place(*findIndicator(6), 1, 3000, false);
    EXPECT_TRUE(chart.run(CalculateInds::CalculateMA, 1));
    EXPECT_EQ(21, chart.slot(1).FirstValidBar);
}

TEST(IndicatorEngine, BarsCanBeSeparateColumnsAndMissingFieldsFail)
{
    const std::vector<float> close{10, 11, 12, 11};
    // Only closes are given. RSI needs nothing more, but Williams %R and on-balance volume read
    // fields that are null here, and so they fail.
    const BarView bars = BarView::ofColumns(close.size(), nullptr, nullptr, nullptr, close.data(), nullptr);
    IndicatorValues values(1, 4);
    std::array<IndicatorSlot, 1> slots{};
    slots[0].Value1 = 2;
    slots[0].LastBar = 4;
    ASSERT_TRUE(CalculateInds::CalculateRSI(bars, values, slots, 1));
    EXPECT_FLOAT_EQ(1.0f / 3, values(1, 4));
    EXPECT_FALSE(CalculateInds::CalculateWilliamsR(bars, values, slots, 1));
    EXPECT_FALSE(CalculateInds::CalculateOBV(bars, values, slots, 1));
}

// The chart's bar record starts with a 16-bit trading flag before its date.
struct ChartBar {
    int16_t TradingFlag;
    double Date;
    float Open, High, Low, Close;
    int32_t Volume, OpenInterest;
};

// BarView::of reads the bar fields from ChartBar with its leading flag. Bars are numbered from 1:
// bar 1's low is 8 and bar 3's date is 3.
TEST(IndicatorEngine, BarsCanBeAnyRecordWithTheBarFields)
{
    const std::vector<ChartBar> records{{0, 1, 9, 10, 8, 10, 100, 0}, {0, 2, 10, 11, 9, 11, 200, 0},
                                        {0, 3, 11, 11, 10, 11, 300, 0}, {0, 4, 11, 11, 9, 10, 400, 0}};
    const BarView bars = BarView::of<ChartBar>(records);
    IndicatorValues values(1, 4);
    std::array<IndicatorSlot, 1> slots{};
    slots[0].LastBar = 4;
    ASSERT_TRUE(CalculateInds::CalculateOBV(bars, values, slots, 1));
    EXPECT_FLOAT_EQ(-1, values(1, 4));
    EXPECT_EQ(4, bars.count());
    EXPECT_EQ(8, bars.low(1));
    EXPECT_EQ(3, bars.date(3));
}

TEST(IndicatorEngine, SlotsOutsideTheSlotArrayFail)
{
    Chart chart(randomWalk(30, 1));
    // Slot ChartLines is the last slot in the array, yet MACD placed there is refused. Slot 0 and
    // slot ChartLines + 1 lie outside the array and are refused as well.
    IndicatorSlot& last = chart.slot(IndicatorValues::ChartLines);
    last.IndicatorId = 7;
    last.Value1 = 12;
    last.Value2 = 26;
    last.Value3 = 9;
    last.LastBar = 30;
    EXPECT_FALSE(chart.run(CalculateInds::CalculateMACD, IndicatorValues::ChartLines));
    EXPECT_FALSE(chart.run(CalculateInds::CalculateRSI, 0));
    EXPECT_FALSE(chart.run(CalculateInds::CalculateRSI, IndicatorValues::ChartLines + 1));
}

} // namespace
} // namespace indicators::testing
