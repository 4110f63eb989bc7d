// The linear regression family: the regression indicator and its messages,
// the crossovers, the range indicators and the straight-line fit.

#include "CalcEngine.h"
#include "IndicatorFixtures.h"

#include <platform/numeric.h>
#include <platform/testing/testing.h>

#include <cmath>
#include <vector>

namespace indicators::testing {
namespace {

using namespace CalculateInds;

class RegressionExamples : public ::testing::TestWithParam<Example> {};

TEST_P(RegressionExamples, Hold)
{
    // Every example here has enough bars: a message would fail it.
    tqtest::ScriptedMessageBox messages;
    checkExample(GetParam());
}

// The closes b x b lie on a parabola.
Bars squares(int count)
{
    std::vector<float> values;
    for (int b = 1; b <= count; ++b)
        values.push_back(float(b * b));
    return closes(values);
}

// Closes b with a range of 2 about them: the regression is the close, every
// true range 2.
Bars straightLine(int count)
{
    Bars bars;
    for (int b = 1; b <= count; ++b)
        bars.push_back(TestBar{0, float(b), float(b + 1), float(b - 1), float(b), 0, 0});
    return bars;
}

// The band examples are written as multiples of this value. The rising range puts its upper line
// at line + 3 ATR and its lower at line − 2.5 ATR. The falling range puts its outer line at line −
// 3 ATR and keeps its stop on the line.
constexpr double Atr4 = 14.0 / 9; // ATR of period 3 at bar 4 of straightLine

INSTANTIATE_TEST_SUITE_P(Indicators, RegressionExamples,
    ::testing::Values(
        // The first window fits y = 1.5 x - 0.6667 and is taken at x = 3.
        Example{.name = "FirstWindowOfOneTwoFour", .bars = closes({1, 2, 4, 5, 6, 7, 8, 9}), .routine = CalculateLRI,
                .id = 41, .settings = {3, 1}, .cells = {{1, 3, 3.833333}},
                .head = {.firstValidBar = 3, .hShift = 0}, .untouched = {{1, 2, 0}}},
        Example{.name = "SecondDegreeFollowsAParabola", .bars = squares(12), .routine = CalculateLRI, .id = 41,
                .settings = {5, 2}, .cells = {{1, 5, 25}, {1, 9, 81}, {1, 12, 144}}},
        Example{.name = "ShiftMovesTheLine", .bars = closes({1, 2, 4, 5, 6, 7, 8, 9}), .routine = CalculateLRI,
                .id = 41, .settings = {3, 1, 0, 0, 0, 2}, .cells = {{1, 5, 3.833333}},
                .head = {.firstValidBar = 5, .hShift = 2}},
        Example{.name = "RisingRangeOnAStraightLine", .bars = straightLine(10), .routine = CalculateRIR,
                .id = 42, .settings = {3},
                .cells = {{1, 4, 4}, {2, 4, 4 + 3 * Atr4}, {3, 4, 4 - 2.5 * Atr4}, {1, 10, 10}},
                .head = {.firstValidBar = 4}, .second = {.firstValidBar = 4}, .untouched = {{1, 3, 0}}},
        // The falling stop starts on the regression line of rising prices.
        Example{.name = "FallingRangeOnAStraightLine", .bars = straightLine(10), .routine = CalculateRIF,
                .id = 45, .settings = {3}, .calcOnly = true,
                .cells = {{1, 4, 4}, {2, 4, 4 - 3 * Atr4}, {3, 4, 4}, {3, 5, 5}},
                .head = {.firstValidBar = 4}}),
    exampleName);

// Each given pair runs beside the pair it should turn into, and the two must match from the used
// period on. Periods 0 and 1 become 14, degrees 0 and 7 become 1, and 2.5 becomes 2.
TEST(IndicatorRegression, SettingsOutsideTheirRangeTakeTheDefaults)
{
    struct Case {
        float period, degree;
        float usedPeriod, usedDegree;
    };
    const Bars bars = randomWalk(40, 19);
    for (const Case c : {Case{1, 1, 14, 1}, Case{0, 1, 14, 1}, Case{5, 0, 5, 1}, Case{5, 7, 5, 1},
                         Case{5, 2.5f, 5, 2}}) {
        Chart given(bars);
        Chart used(bars);
        for (Chart* chart : {&given, &used})
            chart->place(*findIndicator(41), 1, 40, false);
        given.slot(1).Value1 = c.period;
        given.slot(1).Value2 = c.degree;
        used.slot(1).Value1 = c.usedPeriod;
        used.slot(1).Value2 = c.usedDegree;
        ASSERT_TRUE(given.run(CalculateLRI, 1));
        ASSERT_TRUE(used.run(CalculateLRI, 1));
        // FirstValidBar equals the period actually used, for example 14 for a given 1.
        EXPECT_EQ(c.usedPeriod, given.slot(1).FirstValidBar) << c.period;
        for (int bar = int(c.usedPeriod); bar <= 40; ++bar)
            ASSERT_EQ(used.values(1, bar), given.values(1, bar)) << c.period << "/" << c.degree << " bar " << bar;
    }
}

TEST(IndicatorRegression, TooFewBarsTellTheUser)
{
    tqtest::ScriptedMessageBox messages;
    // One scripted OK answers the single critical box this run raises.
    messages.answer(platform::IDOK);
    // Seven bars fall short of the 9 the message asks for at period 3. The run fails, writes
    // nothing at bar 7 and leaves FirstValidBar at 0.
    Chart chart(randomWalk(7, 3)); // the period plus 4
    chart.place(*findIndicator(41), 1, 7, false);
    chart.slot(1).Value1 = 3;
    EXPECT_FALSE(chart.run(CalculateLRI, 1));
    expectOneMessage(messages, "A minimum of 9 periods must be loaded to display an LRI of 3 periods.", "LRI Error",
                     platform::MB_Critical);
    EXPECT_EQ(Untouched, chart.values(1, 7));
    EXPECT_EQ(0, chart.slot(1).FirstValidBar);
}

// A long high-degree fit overflows its power sums.
TEST(IndicatorRegression, AFitThatFailsTellsTheUser)
{
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK);
    // With 1410 bars, period 1400 and degree 6, the bar count is enough but the fit fails. The box
    // is then the plain OK one with an empty caption, and bar 1400 stays untouched.
    Chart chart(randomWalk(1410, 3));
    chart.place(*findIndicator(41), 1, 1410, false);
    chart.slot(1).Value1 = 1400;
    chart.slot(1).Value2 = 6;
    EXPECT_FALSE(chart.run(CalculateLRI, 1));
    expectOneMessage(messages, "No regression indicator can be calculated for this data.", "", platform::MB_OKOnly);
    EXPECT_EQ(Untouched, chart.values(1, 1400));
}

TEST(IndicatorRegression, QuietCalculationsShowNothingAndNest)
{
    tqtest::ScriptedMessageBox messages;
    Chart chart(randomWalk(7, 3));
    chart.place(*findIndicator(41), 1, 7, false);
    {
        QuietCalculations scan;
        {
            // An inner scope ending must not lift the outer one's silence. Both failing runs below
            // show no message and no beep.
            QuietCalculations inner;
        }
        EXPECT_FALSE(chart.run(CalculateLRI, 1));
        EXPECT_FALSE(chart.run(CalculateWWO, 1));
    }
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(0, messages.beeps());
    // Once every scope has closed, the same failing run shows its box again, so an answer is
    // scripted for it.
    messages.answer(platform::IDOK);
    EXPECT_FALSE(chart.run(CalculateLRI, 1));
    EXPECT_EQ(1u, messages.messages().size());
}

TEST(IndicatorRegression, CrossoverStopsAtItsFirstLine)
{
    QuietCalculations quiet;
    Chart chart(randomWalk(50, 5));
    chart.place(*findIndicator(70), 1, 50, false);
    EXPECT_EQ(30, chart.slot(2).Value1);
    chart.slot(1).Value1 = 60;
    EXPECT_FALSE(chart.run(CalculateLRX, 1));
    EXPECT_EQ(Untouched, chart.values(2, 50));

    chart.slot(1).Value1 = 10;
    ASSERT_TRUE(chart.run(CalculateLRX, 1));
    EXPECT_EQ(10, chart.slot(1).FirstValidBar);
    EXPECT_EQ(30, chart.slot(2).FirstValidBar);
}

TEST(IndicatorRegression, IntoAnotherRoutinesMatrixItWritesLineOneOnly)
{
    Chart chart(closes({1, 2, 4, 5, 6, 7, 8, 9}));
    chart.place(*findIndicator(41), 4, 8, false);
    chart.slot(4).Value1 = 3;
    chart.slot(4).Value6 = 2;
    // The caller's own matrix of three lines and eight bars.
    IndicatorValues own(3, 8);
    {
        // While RegressionInProgress is raised for this scope, LRI writes only its first line into
        // the matrix it is given. The shift of 2 is not applied, so bar 3's 3.8333 stays at bar 3,
        // and slot 4's FirstValidBar, HShift and chart values stay untouched.
        Internal::ModeFlag intoLineOne(Internal::calcState().Mode.RegressionInProgress);
        ASSERT_TRUE(CalculateLRI(chart.view(), own, chart.slots, 4));
    }
    EXPECT_NEAR(3.833333, own(1, 3), 1e-5);
    EXPECT_EQ(0, chart.slot(4).FirstValidBar);
    EXPECT_EQ(0, chart.slot(4).HShift);
    EXPECT_EQ(Untouched, chart.values(4, 3));
}

// The rising stop climbs with the inner band while the regression line stays
// above it and drops onto the line when the line falls to it.
TEST(IndicatorRegression, RisingStopRatchetsAndFallsBackOntoTheLine)
{
    Chart chart(randomWalk(300, 23));
    chart.place(*findIndicator(42), 1, 300, false);
    ASSERT_TRUE(chart.run(CalculateRIR, 1));
    int climbs = 0, drops = 0;
    // From bar 15 on, whenever the line is above the previous stop, the stop may only hold or
    // rise; otherwise it must sit on the line. The walk must show at least one strict climb and
    // one drop.
    for (int bar = 15; bar <= 300; ++bar) {
        const float line = chart.values(1, bar);
        const float stop = chart.values(3, bar);
        const float before = chart.values(3, bar - 1);
        if (line > before) {
            EXPECT_GE(stop, before) << "bar " << bar;
            climbs += stop > before;
        } else {
            EXPECT_EQ(line, stop) << "bar " << bar;
            ++drops;
        }
    }
    EXPECT_GT(climbs, 0);
    EXPECT_GT(drops, 0);
    // The regression flag must be down after the run.
    EXPECT_FALSE(Internal::calcState().Mode.RegressionInProgress);
}

TEST(IndicatorRegression, RangeIndicatorWithAPeriodBelowOneFails)
{
    Chart chart(randomWalk(40, 23));
    chart.place(*findIndicator(45), 1, 40, false);
    // A negative period fails, and the regression flag must still be lowered.
    chart.slot(1).Value1 = -3;
    EXPECT_FALSE(chart.run(CalculateRIF, 1));
    EXPECT_FALSE(Internal::calcState().Mode.RegressionInProgress);
}

TEST(IndicatorRegression, StraightLineThroughPoints)
{
    // 2, 4, 6 lie on a line, so the fitted ends are exactly 2 and 6. Asking for one point, for 4
    // of 3 points, or for one row past WorkRows fails and leaves both outputs at −1.
    const std::vector<float> points{2, 4, 6};
    float first = -1, last = -1;
    ASSERT_TRUE(CalculateRegressionLine(points, first, last, 3));
    EXPECT_NEAR(2, first, 1e-5);
    EXPECT_NEAR(6, last, 1e-5);

    first = last = -1;
    EXPECT_FALSE(CalculateRegressionLine(points, first, last, 1));
    EXPECT_FALSE(CalculateRegressionLine(points, first, last, 4));
    const std::vector<float> tooMany(Internal::WorkRows + 1, 1.0f);
    EXPECT_FALSE(CalculateRegressionLine(tooMany, first, last, Internal::WorkRows + 1));
    EXPECT_EQ(-1, first);
    EXPECT_EQ(-1, last);
}

// The fit as stated: x and y sums each rounded to a Single after every row.
void statedFit(const float* y, int n, float& first, float& last)
{
    // Least squares over x = 1 to n, with each sum rounded to float after every row. With d = sx²
    // − n·sxx, slope = (sx·sy − n·sxy)/d and intercept = (sx·sxy − sxx·sy)/d. For 2, 4, 6: sx 6,
    // sxx 14, sxy 28, sy 12, d = −6, slope 2 and intercept 0.
    float sx = 0, sxx = 0, sxy = 0, sy = 0;
    for (int row = 1; row <= n; ++row) {
        sx = float(sx + double(row));
        sxx = float(sxx + double(row) * row);
        sxy = float(sxy + double(row) * y[row - 1]);
        sy = float(sy + double(y[row - 1]));
    }
    const double d = double(sx) * sx - double(n) * sxx;
    const auto slope = float((double(sx) * sy - double(n) * sxy) / d);
    const auto intercept = float((double(sx) * sxy - double(sxx) * sy) / d);
    // first is the line at x = 1 and last the line at x = n, each rounded once.
    first = float(double(slope) + intercept);
    last = float(double(slope) * n + intercept);
}

std::vector<RegressionFit> fitStretches(const std::vector<float>& closes, const std::vector<RegressionStretch>& stretches)
{
    // One result per stretch, in stretch order.
    std::vector<RegressionFit> fits(stretches.size());
    // Only the close column is passed; the other columns are null.
    CalculateRegressionLines(BarView::ofColumns(closes.size(), nullptr, nullptr, nullptr, closes.data(), nullptr),
                             stretches, fits);
    return fits;
}

// Stretches of a long walk fitted one by one and all together give the
// stated fit to the bit, whatever their lengths and however they group.
TEST(IndicatorRegression, StretchesFitExactlyAsTheSingleLine)
{
    // A fixed seed makes the walk the same on every run; each close is the previous one times 1 +
    // 0.04·(next − 0.5).
    platform::Random random(77);
    std::vector<float> closes(3000);
    double price = 12;
    for (float& c : closes)
        c = float(price *= 1 + 0.04 * (random.next() - 0.5));
    std::vector<RegressionStretch> stretches;
    // Twelve lengths at three starts make 36 stretches. The longest, 1500 from bar 1500, ends at
    // bar 2999, inside the 3000 closes.
    for (int count : {2, 3, 4, 5, 7, 16, 17, 18, 40, 41, 399, 1500})
        for (int first : {1, 6, 1500})
            stretches.push_back({first, count});
    const std::vector<RegressionFit> fits = fitStretches(closes, stretches);
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const RegressionStretch& s = stretches[i];
        SCOPED_TRACE(::testing::Message() << "first " << s.first << " count " << s.count);
        // Stretch starts count from 1, hence the −1 into the vector.
        const float* points = closes.data() + s.first - 1;
        float first = 0, last = 0;
        statedFit(points, s.count, first, last);
        float single1 = -1, singleN = -1;
        ASSERT_TRUE(CalculateRegressionLine(std::span(points, std::size_t(s.count)), single1, singleN, s.count));
        // Equality is bitwise: the single fit, the batch fit and statedFit must agree exactly. The
        // batch sum and sum of squares must equal plain double accumulations.
        EXPECT_EQ(single1, first);
        EXPECT_EQ(singleN, last);
        ASSERT_TRUE(fits[i].fitted);
        EXPECT_EQ(fits[i].first, first);
        EXPECT_EQ(fits[i].last, last);
        double sum = 0, squares = 0;
        for (int k = 0; k < s.count; ++k) {
            sum += points[k];
            squares += double(points[k]) * points[k];
        }
        EXPECT_EQ(fits[i].sum, sum);
        EXPECT_EQ(fits[i].squares, squares);
    }
}

// A stretch the single fit refuses is left unfitted; the others still fit,
// to the same lines whether or not large closes sent them the checked way.
TEST(IndicatorRegression, StretchesTheFitRefusesAreLeftUnfitted)
{
    std::vector<float> closes(2000);
    for (int i = 0; i < 2000; ++i)
        closes[std::size_t(i)] = 5.0f + float(i % 7);
    closes[100] = std::nanf("");
    closes[300] = 1e38f; // six times it leaves a Single
    const std::vector<RegressionStretch> stretches{
        {91, 20}, {1, 50}, {296, 10}, {401, 1}, {1, 1501}, {1991, 11}, {0, 5}, {501, 3}};
    // Bar 101's NaN spoils {91,20} and {1,1501}, and bar 301's 1e38 spoils {296,10}. A single
    // close, a stretch running past bar 2000 and a start of 0 are refused. Only {1,50} and {501,3}
    // fit.
    const std::vector<bool> fitted{false, true, false, false, false, false, false, true};
    const std::vector<RegressionFit> fits = fitStretches(closes, stretches);
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        SCOPED_TRACE(i);
        const RegressionStretch& s = stretches[i];
        EXPECT_EQ(fits[i].fitted, fitted[i]);
        float first = -1, last = -1;
        // A start below 1 has no subspan to pass, so the single fit counts as refused.
        const bool inside = s.first >= 1;
        EXPECT_EQ(inside && CalculateRegressionLine(std::span(closes).subspan(std::size_t(s.first - 1)), first, last,
                                                    s.count),
                  fitted[i]);
        if (fitted[i]) {
            EXPECT_EQ(fits[i].first, first);
            EXPECT_EQ(fits[i].last, last);
        }
    }
    // With both bad closes replaced by 5, the stretches that fitted must come out identical.
    closes[100] = 5.0f;
    closes[300] = 5.0f;
    const std::vector<RegressionFit> clean = fitStretches(closes, stretches);
    EXPECT_EQ(clean[1].first, fits[1].first);
    EXPECT_EQ(clean[1].last, fits[1].last);
    EXPECT_EQ(clean[7].first, fits[7].first);
}

} // namespace
} // namespace indicators::testing
