// The optimiser's test run and its result rows.

#include <signals/OptimisationRun.h>

#include <platform/numeric.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

using namespace TradingSignals;

namespace {

// Bars 1 to count of a wavy price (element 0 unused): two cycles on a
// drift, so every crossing indicator trades.
std::vector<PriceBar> WavyBars(int count)
{
    // The vector holds count + 1 bars so that a bar's number is its index, and element 0 keeps its
    // default values.
    std::vector<PriceBar> bars(std::size_t(count) + 1);
    for (int k = 1; k <= count; ++k) {
        // Two sine waves on a drift of 0.01 a bar keep the close between 15.51 and 27.5 for 300
        // bars. The larger wave takes about 44 bars a cycle and the smaller about 14.5 bars, so
        // fast and slow averages cross often.
        const double close = 20 + 3 * std::sin(k / 7.0) + 1.5 * std::sin(k / 2.3) + k * 0.01;
        PriceBar& bar = bars[std::size_t(k)];
        // Dates run one day apart with no gaps, so a trade's length in days equals its length in
        // bars.
        bar.Date = 40000 + k;
        bar.Close = static_cast<float>(close);
        bar.Open = static_cast<float>(close - 0.1);
        // High and low sit 0.3 either side of the close, and the open 0.1 below it, so each bar
        // spans 0.6.
        bar.High = static_cast<float>(close + 0.3);
        bar.Low = static_cast<float>(close - 0.3);
        // Volume repeats every 17 bars, between 10000 and 11600.
        bar.Volume = 10000 + 100 * (k % 17);
    }
    return bars;
}

// Both counts are cast to int16_t, so count must stay within that type's range.
ChartHeader HeaderOf(int count)
{
    ChartHeader header;
    header.LoadedBars = static_cast<int16_t>(count);
    header.LastVisibleBar = static_cast<int16_t>(count);
    return header;
}

// Any setting not passed here keeps the default of OptimisationSettings, such as long trades in
// points.
OptimisationSettings Range(int16_t id, float start, float end, float fixed1 = 0, float fixed2 = 0)
{
    OptimisationSettings s;
    s.IndicatorId = id;
    s.Start = start;
    s.End = end;
    s.Fixed1 = fixed1;
    s.Fixed2 = fixed2;
    return s;
}

class OptimisationRunTest : public ::testing::Test {
protected:
    tqtest::ScriptedMessageBox m_messages; // no message is expected
};

TEST_F(OptimisationRunTest, PairsRunEveryPairInTestOrder)
{
    const auto bars = WavyBars(300);
    const OptimisationOutcome run = RunOptimisation(bars, HeaderOf(300), Range(7, 3, 30, 9));
    ASSERT_EQ(run.Failure, OptimisationFailure::None);
    // With 3 to 30 and a second value from the first plus one up to 31, the pairs number 28 + 27 +
    // ... + 1 = 406. Rows 0 to 27 hold 3/4 to 3/31, and row 28 starts 4/5.
    ASSERT_EQ(run.Results.size(), 406u);
    EXPECT_EQ(run.Results[0].Label, "3/4");
    EXPECT_EQ(run.Results[27].Label, "3/31");
    EXPECT_EQ(run.Results[28].Label, "4/5");
    EXPECT_EQ(run.Results.back().Label, "30/31");
    EXPECT_GT(run.Results[0].Wins + run.Results[0].Losses, 0) << "the fixture trades";
}

TEST_F(OptimisationRunTest, RangeChecksFailWithTheirMessages)
{
    const auto bars = WavyBars(109);
    struct Case {
        const char* name;
        OptimisationSettings settings;
        int loaded;
        OptimisationFailure failure;
        std::size_t rows;
    };
    const Case cases[] = {
        {"pairs up to 99 on 109 bars", Range(7, 1, 99, 9), 109, OptimisationFailure::None, 4950},
        {"pairs up to 100", Range(7, 1, 100, 9), 109, OptimisationFailure::TooManyPairs, 0},
        {"single values over 5000", Range(6, 1, 5002), 109, OptimisationFailure::TooManyTests, 0},
        {"end 90 on 100 bars", Range(6, 3, 90), 100, OptimisationFailure::None, 88},
        {"end 91 on 100 bars", Range(6, 3, 91), 100, OptimisationFailure::InsufficientData, 0},
    };
    for (const Case& c : cases) {
        // The header's loaded count, not the vector's 109 bars, decides the data check. Ends of 90
        // and 91 on 100 loaded bars fall on either side of that limit.
        const OptimisationOutcome run = RunOptimisation(bars, HeaderOf(c.loaded), c.settings);
        EXPECT_EQ(run.Failure, c.failure) << c.name;
        EXPECT_EQ(run.Results.size(), c.rows) << c.name;
    }
    EXPECT_EQ(std::string(OptimisationFailureMessage(OptimisationFailure::TooManyPairs)),
              "These figures will exceed to maximum number of allowable test. You will need to test a smaller range "
              "(99 Max).");
    EXPECT_EQ(std::string(OptimisationFailureMessage(OptimisationFailure::InsufficientData)),
              "Insufficient data loaded to test these values.");
    // The test expects indicator id 0 to make no run at all rather than an empty one.
    EXPECT_FALSE(RunOptimisation(bars, HeaderOf(109), Range(0, 3, 30)).Ran) << "no indicator: nothing happens";
}

TEST_F(OptimisationRunTest, LabelsAndTheFiveThousandTestLimit)
{
    const auto bars = WavyBars(300);
    // Four rows from 0.02 to 0.05 mean this indicator steps by 0.01, and its labels keep two
    // decimals.
    const OptimisationOutcome sar = RunOptimisation(bars, HeaderOf(300), Range(21, 0.02f, 0.05f, 0.2f));
    ASSERT_EQ(sar.Results.size(), 4u);
    EXPECT_EQ(sar.Results[0].Label, "0.02");
    EXPECT_EQ(sar.Results[3].Label, "0.05");
    // The linear regression crossover counts as single values but tests
    // pairs, so it stops at the limit.
    const OptimisationOutcome lrx = RunOptimisation(bars, HeaderOf(300), Range(70, 3, 200));
    EXPECT_EQ(lrx.Failure, OptimisationFailure::None);
    // Taken as pairs, 3 to 200 would give 198 + 197 + ... + 1 = 19701 tests. The range check sees
    // only 198 single values, so the run starts and is cut at the 5000th row without a failure.
    EXPECT_EQ(lrx.Results.size(), 5000u);
    EXPECT_EQ(lrx.Results[0].Label, "3/4");
    const OptimisationOutcome rsi = RunOptimisation(bars, HeaderOf(300), Range(1, 5, 8));
    ASSERT_EQ(rsi.Results.size(), 4u);
    EXPECT_EQ(rsi.Results[3].Label, "8");
}

TEST_F(OptimisationRunTest, AFailedCalculationEndsOnlyItsOwnValue)
{
    // TRIX needs about three times its period in bars: on 60 bars the long
    // periods fail and give no row, while every value before them has one.
    const auto bars = WavyBars(60);
    const OptimisationOutcome trix = RunOptimisation(bars, HeaderOf(60), Range(64, 3, 50, 9));
    ASSERT_EQ(trix.Failure, OptimisationFailure::None);
    ASSERT_FALSE(trix.Results.empty());
    EXPECT_EQ(trix.Results.front().Label, "3");
    // Each label must be one more than the one before. A value dropped between two kept rows would
    // break the chain, and std::stoi needs whole-number labels.
    for (std::size_t k = 1; k < trix.Results.size(); ++k)
        EXPECT_EQ(std::stoi(trix.Results[k].Label), std::stoi(trix.Results[k - 1].Label) + 1)
            << "no value is skipped before the first failure";
}

TEST_F(OptimisationRunTest, TheChartsBarsAreLeftAsTheyWere)
{
    auto bars = WavyBars(200);
    const auto before = bars;
    RunOptimisation(bars, HeaderOf(200), Range(7, 3, 12, 9));
    RunOptimisation(bars, HeaderOf(200), Range(1, 3, 12));
    // Element 0 is skipped because WavyBars leaves it unused. After runs of two different
    // indicators, the test expects every bar's TradingFlag to match the snapshot.
    for (std::size_t k = 1; k < bars.size(); ++k)
        ASSERT_EQ(bars[k].TradingFlag, before[k].TradingFlag) << "bar " << k;
}

TEST_F(OptimisationRunTest, ShortRunsAndCentsValueTheSameSignalsDifferently)
{
    const auto bars = WavyBars(200);
    OptimisationSettings points = Range(6, 10, 10);
    OptimisationSettings cents = points;
    // Units of 100 count profit in cents. Only the money figures should scale by 100, while wins
    // and days stay the same.
    cents.Units = 100;
    const OptimiserResult p = RunOptimisation(bars, HeaderOf(200), points).Results.at(0);
    const OptimiserResult c = RunOptimisation(bars, HeaderOf(200), cents).Results.at(0);
    EXPECT_NEAR(c.TotalProfit, p.TotalProfit * 100, 0.01);
    EXPECT_EQ(c.Wins, p.Wins);
    EXPECT_EQ(c.TotalDays, p.TotalDays);
    OptimisationSettings shortRun = points;
    shortRun.Short = true;
    const OptimiserResult s = RunOptimisation(bars, HeaderOf(200), shortRun).Results.at(0);
    // The short run enters at every sell: the long run's exits and perhaps
    // a sell before its first buy.
    EXPECT_GE(s.EntryCount, p.ExitCount);
    // A short run may enter once more than the long run exits, when the first signal is a sell.
    EXPECT_LE(s.EntryCount, p.ExitCount + 1);
    EXPECT_NE(s.TotalProfit, p.TotalProfit);
}

TEST_F(OptimisationRunTest, AStopEndsTheRunWithTheTestsDone)
{
    const auto bars = WavyBars(200);
    int calls = 0;
    const OptimisationOutcome run =
        RunOptimisation(bars, HeaderOf(200), Range(7, 3, 30, 9), [&calls] { return ++calls == 10; });
    EXPECT_TRUE(run.Stopped);
    EXPECT_EQ(run.Results.size(), 10u);
}

// Bars 1 to count of a random walk with daily moves of up to 3 %.
std::vector<PriceBar> WalkBars(int count)
{
    // A fixed seed makes the walk the same on every run, which the kept figures depend on.
    platform::Random random(20240611);
    std::vector<PriceBar> bars(std::size_t(count) + 1);
    double close = 20;
    for (int k = 1; k <= count; ++k) {
        PriceBar& bar = bars[std::size_t(k)];
        const double open = close;
        // The close is held at 1 or above, so a long run of falls cannot take the price to zero or
        // below.
        close = std::max(1.0, close * (1 + 0.06 * (random.next() - 0.5)));
        // Integer division adds two days each time k reaches a multiple of 5. Bar 4 falls on 40004
        // and bar 5 on 40007, so day counts differ from bar counts.
        bar.Date = 40000 + k + 2 * (k / 5);
        bar.Open = static_cast<float>(open);
        bar.Close = static_cast<float>(close);
        // High and low reach up to a further 1 % beyond the larger and smaller of open and close.
        bar.High = static_cast<float>(std::max(open, close) * (1 + 0.01 * random.next()));
        bar.Low = static_cast<float>(std::min(open, close) * (1 - 0.01 * random.next()));
        bar.Volume = random.nextInt(1000, 90000);
    }
    return bars;
}

// A figure as the kept file holds it: a whole number, or the shortest text
// that gives the single back to its last bit.
std::string FigureText(int32_t number)
{
    return std::to_string(number);
}

std::string FigureText(float number)
{
    char text[32];
    // std::to_chars on a float with no format gives the shortest text that reads back to the same
    // float, so equal texts mean equal bits. 32 characters hold any such text.
    const auto written = std::to_chars(std::begin(text), std::end(text), number);
    // to_chars writes no terminating null, so the string is cut at written.ptr.
    return std::string(text, written.ptr);
}

// One figure of a result row, with the name it goes by.
struct Figure {
    const char* name;
    // A function pointer, not a std::function, so the table can be constexpr. The lambdas below
    // capture nothing and so convert to it.
    std::string (*text)(const OptimiserResult&);
};

// The order here is the order of the figure columns after the label, both when writing and when
// comparing. Reordering or adding an entry makes every kept row mismatch until the file is written
// again.
constexpr Figure kFigures[] = {
    {"Entries", [](const OptimiserResult& r) { return FigureText(r.EntryCount); }},
    {"Exits", [](const OptimiserResult& r) { return FigureText(r.ExitCount); }},
    {"Number of Wins", [](const OptimiserResult& r) { return FigureText(r.Wins); }},
    {"Number of Losses", [](const OptimiserResult& r) { return FigureText(r.Losses); }},
    {"Longest Trade", [](const OptimiserResult& r) { return FigureText(r.LongestTrade); }},
    {"Shortest Trade", [](const OptimiserResult& r) { return FigureText(r.ShortestTrade); }},
    {"Total Days", [](const OptimiserResult& r) { return FigureText(r.TotalDays); }},
    {"Last Profit", [](const OptimiserResult& r) { return FigureText(r.LastProfit); }},
    {"Points Won", [](const OptimiserResult& r) { return FigureText(r.PointsWon); }},
    {"Points Lost", [](const OptimiserResult& r) { return FigureText(r.PointsLost); }},
    {"Total Profit", [](const OptimiserResult& r) { return FigureText(r.TotalProfit); }},
    {"Largest Profit", [](const OptimiserResult& r) { return FigureText(r.LargestProfit); }},
    {"Largest Loss", [](const OptimiserResult& r) { return FigureText(r.LargestLoss); }},
};

using Rows = std::vector<std::vector<std::string>>;

// The kept rows of each run: a line with the run's name, then a line a row,
// "<label>,<figure>,...", in the run's order.
std::map<std::string, Rows> KeptRows()
{
    std::ifstream in(TQ_OPTIMISATION_FIGURES);
    // This is EXPECT rather than ASSERT, so a missing file records a failure and returns an empty
    // map. The caller then reports each run as not kept yet.
    EXPECT_TRUE(in) << TQ_OPTIMISATION_FIGURES;
    std::map<std::string, Rows> kept;
    Rows* run = nullptr;
    for (std::string line; std::getline(in, line);) {
        // A line with no comma names a run, so a case name must never hold a comma.
        if (line.find(',') == std::string::npos) {
            // The map's operator[] makes the entry on first sight, so a name repeated in the file
            // adds its rows to the same run.
            run = &kept[line];
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ',');)
            fields.push_back(field);
        // Rows before the first name line belong to no run and are dropped.
        if (run)
            run->push_back(std::move(fields));
    }
    return kept;
}

// The pairs of MACD share their averages, which the run computes once each;
// every figure of every test stays what computing each test afresh gave
// (MACD's crossings looked for from its trigger's first value), long and
// short, in points and cents, with the last trade closed or not, and for
// the other pair indicators beside it. The figures are kept in
// data/optimisation_figures.csv (a run's name, then its rows); a
// deliberate change of figures is written
// there by running this test with TQT_WRITE_OPTIMISATION_FIGURES=1, and
// shows in review row by row.
TEST_F(OptimisationRunTest, EveryFigureStaysWhatEachTestComputedAfreshGave)
{
    const auto bars = WalkBars(1500);
    struct Case {
        const char* name;
        OptimisationSettings settings;
    };
    OptimisationSettings macd = Range(7, 1, 40, 9);
    OptimisationSettings shortInCents = macd;
    shortInCents.Short = true;
    shortInCents.Units = 100;
    OptimisationSettings closing = Range(7, 5, 30, 4);
    closing.CloseLastTrade = true;
    OptimisationSettings shortClosing = closing;
    shortClosing.Short = true;
    OptimisationSettings crossover = Range(62, 2, 30);
    // A moving-average type other than the default, so a second averaging path is covered.
    crossover.MAType = 1;
    const Case cases[] = {
        {"MACD 1 to 40", macd},
        {"MACD short in cents", shortInCents},
        {"MACD closing the last trade", closing},
        {"MACD short closing the last trade", shortClosing},
        {"exponential crossover", crossover},
        {"price oscillator", Range(29, 2, 30)},
    };
    std::map<std::string, Rows> current;
    for (const Case& c : cases) {
        const OptimisationOutcome run = RunOptimisation(bars, HeaderOf(1500), c.settings);
        ASSERT_EQ(run.Failure, OptimisationFailure::None) << c.name;
        auto& rows = current[c.name];
        for (const OptimiserResult& result : run.Results) {
            // Each row is the label followed by the figures in kFigures order, the same layout
            // KeptRows reads back.
            std::vector<std::string> row{result.Label};
            for (const Figure& figure : kFigures)
                row.push_back(figure.text(result));
            rows.push_back(std::move(row));
        }
    }
    // Any value of the variable, even an empty one, makes getenv return non-null and so selects
    // writing.
    if (std::getenv("TQT_WRITE_OPTIMISATION_FIGURES")) {
        std::ofstream out(TQ_OPTIMISATION_FIGURES);
        for (const Case& c : cases) {
            out << c.name << '\n';
            for (const auto& row : current[c.name]) {
                for (std::size_t k = 0; k < row.size(); ++k)
                    out << (k ? "," : "") << row[k];
                out << '\n';
            }
        }
        // The skip ends the test here, so the file just written is never compared with itself.
        GTEST_SKIP() << "wrote " << TQ_OPTIMISATION_FIGURES;
    }
    const auto kept = KeptRows();
    for (const Case& c : cases) {
        const auto found = kept.find(c.name);
        ASSERT_NE(found, kept.end()) << c.name << ": not kept yet";
        const auto& want = found->second;
        const auto& got = current[c.name];
        // A wrong row count is reported, but the rows both sides share are still compared.
        EXPECT_EQ(got.size(), want.size()) << c.name << ": the number of rows";
        // Failures are capped at ten per case, so one shifted row does not flood the output.
        int moved = 0;
        for (std::size_t row = 0; row < std::min(got.size(), want.size()) && moved < 10; ++row) {
            // A different label means the rows have shifted, so that row's figures are not
            // compared.
            if (got[row][0] != want[row][0]) {
                ADD_FAILURE() << c.name << ", row " << row + 1 << ": expected the test of " << want[row][0]
                              << ", got " << got[row][0];
                ++moved;
                continue;
            }
            for (std::size_t k = 0; k < std::size(kFigures) && moved < 10; ++k)
                if (got[row][k + 1] != want[row][k + 1]) {
                    ADD_FAILURE() << c.name << ", row " << row + 1 << " (" << want[row][0] << "), " << kFigures[k].name
                                  << ": expected " << want[row][k + 1] << ", got " << got[row][k + 1];
                    ++moved;
                }
        }
    }
}

// All thirteen figures are compared with ==, floats included, with no tolerance. The label is left
// out because the caller matches rows by label.
bool SameFigures(const OptimiserResult& a, const OptimiserResult& b)
{
    return a.EntryCount == b.EntryCount && a.ExitCount == b.ExitCount && a.LastProfit == b.LastProfit
           && a.PointsWon == b.PointsWon && a.PointsLost == b.PointsLost && a.TotalProfit == b.TotalProfit
           && a.Wins == b.Wins && a.Losses == b.Losses && a.LargestProfit == b.LargestProfit
           && a.LargestLoss == b.LargestLoss && a.LongestTrade == b.LongestTrade
           && a.ShortestTrade == b.ShortestTrade && a.TotalDays == b.TotalDays;
}

// A test's figures come from its own settings and the bars alone: the same
// setting gives the same row whether it is the first test of a run or
// follows others, for every indicator whose signals are two lines crossing.
TEST_F(OptimisationRunTest, ATestsFiguresDoNotDependOnTheTestsBeforeIt)
{
    const auto bars = WalkBars(400);
    struct Case {
        const char* name;
        OptimisationSettings wide;
        float narrowStart; // the narrow run tests from here to the same end
    };
    OptimisationSettings crossover = Range(62, 2, 30);
    crossover.MAType = 1;
    const Case cases[] = {
        {"MACD", Range(7, 2, 30, 9), 12},
        {"MACD, trigger 1", Range(7, 2, 20, 1), 9},
        {"exponential crossover", crossover, 12},
        {"linear regression crossover", Range(70, 2, 30), 12},
        {"fast stochastic", Range(2, 3, 30, 3, 3), 12},
        {"slow stochastic", Range(4, 3, 30, 3, 3), 12},
        {"TRIX", Range(64, 2, 30, 9), 12},
    };
    for (const Case& c : cases) {
        OptimisationSettings narrow = c.wide;
        narrow.Start = c.narrowStart;
        const OptimisationOutcome all = RunOptimisation(bars, HeaderOf(400), c.wide);
        const OptimisationOutcome later = RunOptimisation(bars, HeaderOf(400), narrow);
        ASSERT_FALSE(later.Results.empty()) << c.name;
        int differing = 0;
        for (const OptimiserResult& alone : later.Results) {
            // Rows are matched by label because the narrow run's row numbers start later than the
            // wide run's.
            const auto same = std::find_if(all.Results.begin(), all.Results.end(),
                                           [&](const OptimiserResult& r) { return r.Label == alone.Label; });
            ASSERT_NE(same, all.Results.end()) << c.name << " " << alone.Label;
            // Every difference is counted, but only the first three are described.
            if (!SameFigures(*same, alone) && ++differing <= 3)
                ADD_FAILURE() << c.name << " " << alone.Label << ": " << same->Wins << "/" << same->Losses << " "
                              << same->TotalProfit << " after other tests, " << alone.Wins << "/" << alone.Losses
                              << " " << alone.TotalProfit << " first";
        }
        EXPECT_EQ(differing, 0) << c.name << " of " << later.Results.size();
    }
}

OptimiserResult Tally(int wins, int losses, float won, float lost, float total, int days)
{
    OptimiserResult r;
    r.Label = "14";
    r.Wins = wins;
    r.Losses = losses;
    r.PointsWon = won;
    r.PointsLost = lost;
    r.TotalProfit = total;
    r.TotalDays = days;
    r.LongestTrade = days;
    // ShortestTrade takes 999999 when there are no trades, the same as an untouched minimum.
    // LongestTrade takes the total days.
    r.ShortestTrade = wins + losses > 0 ? 1 : 999999;
    return r;
}

TEST_F(OptimisationRunTest, ResultRowsAndTheResultGrade)
{
    struct Case {
        const char* name;
        OptimiserResult result;
        const char* averageProfit;
        const char* winPercent;
        const char* profitPerTime;
        const char* grade;
    };
    const Case cases[] = {
        {"three wins, one loss", Tally(3, 1, 40, 10, 30, 40), "7.50", "75.00", "3.00", "450.00"},
        {"losing overall", Tally(3, 1, 10, 30, -20, 20), "-5.00", "75.00", "-4.00", "-1600.00"},
        {"no closed trade", Tally(0, 0, 0, 0, 0, 0), "0", "100", "0", "0.00"},
        {"one win", Tally(1, 0, 5, 0, 5, 3), "5.00", "100", "1.667", "0.00"},
        {"all losing", Tally(0, 2, 0, 8, -8, 4), "-4.00", "0.00", "-4.00", "0.00"},
    };
    for (const Case& c : cases) {
        // In the first case the average is 30 / 4 trades = 7.50 and the win rate is 3 / 4 = 75.00.
        // The expected 3.00 equals 30 × 4 trades / 40 days. The second argument appears in column
        // 16 with a leading space.
        const ResultRow row = ResultRowText(c.result, 7);
        EXPECT_EQ(row[0], "14") << c.name;
        EXPECT_EQ(row[9], c.averageProfit) << c.name;
        EXPECT_EQ(row[10], c.winPercent) << c.name;
        EXPECT_EQ(row[14], c.profitPerTime) << c.name;
        EXPECT_EQ(row[15], c.grade) << c.name;
        EXPECT_EQ(row[16], " 7") << c.name;
    }
    const ResultRow empty = ResultRowText(Tally(0, 0, 0, 0, 0, 0), 1);
    // A tally with no trades gives zero figures rather than dividing by zero. Its win rate shows
    // as 100 and its grade as 0.00.
    for (int column : {1, 2, 3, 7, 8})
        EXPECT_EQ(empty[std::size_t(column)], "0.00") << column;
    for (int column : {4, 5, 6, 11, 12, 13})
        EXPECT_EQ(empty[std::size_t(column)], "0") << column;
    // The heading list and ResultRowText's columns share the same index, with the grade at 15.
    EXPECT_EQ(ResultHeadings()[15], "Result Grade");
}

} // namespace
