// Evaluating compiled steps against one instrument's bars.

#include <scan/ScanEvaluation.h>

#include <indicatorsettings/IndicatorSetting.h>

#include <gtest/gtest.h>

#include <array>

using namespace Scan;

namespace {

class ScanEvaluationTest : public ::testing::Test {
protected:
    ScanEvaluationTest() : evaluator(settings, nullptr, 1)
    {
        settings[0].Value1 = 14;
        // 30 bars: closes 10, 11, ... rising; highs a point above, lows a
        // point below; volumes in thousands.
        bars.assign(31, PriceBar{});
        for (int b = 1; b <= 30; ++b) {
            const float close = 10.0f + b;
            bars[b] = PriceBar{1, double(40000 + b), close - 0.5f, close + 1, close - 1, close, 100 + b, 0};
        }
        evaluator.setInstrument(bars, 30, "XYZ");
    }

    bool passes(const std::string& formula)
    {
        const Compilation c = CompileScanFormula(table, formula, LookBackContext{settings, 60});
        return evaluator.TestInstrument(table, c.count, c.operatorFlag);
    }

    std::array<IndicatorSetting, 100> settings{};
    std::vector<PriceBar> bars;
    ScanEvaluator evaluator;
    ScanStepTable table;
};

TEST_F(ScanEvaluationTest, PriceComparisonsAndRanges)
{
    struct Row {
        const char* formula;
        bool pass;
    };
    const Row rows[] = {
        {"P_C(1),>,P_C(2)", true},
        {"P_C(2),>,P_C(1)", false},
        // The latest close (40) reaches the highest high of bars 2-20 back (40).
        {"P_C(1),^,P_H(2-20)", true},
        {"P_C(1),!>,P_H(2-20)", false},
        {"P_H(1),^,P_H(2-20)", true},
        {"P_H(1),!>,P_H(2-20)", false},
        {"P_L(1),!,P_L(2-20)", false},
        {"P_L(20),!,P_L(1-19)", true},
        {"P_C(3),><,P_L(1-5)", true},
        {"P_C(1),><,P_L(1-5)", false},
        {"P_M(1),=,P_C(1)", true},
        {"V_(1),>,VAL(100000)", true},  // 130 thousand units
        {"V_(1),>,VAL(130000)", false},
        {"P_C(1),>,P_C(2) AND P_C(2),>,P_C(1)", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(passes(row.formula), row.pass) << row.formula;
}

TEST_F(ScanEvaluationTest, RangeWrittenFarEndFirstIsEmpty)
{
    passes("P_C(1),>,P_H(20-2)");
    EXPECT_EQ(table[1].RightValue, -9999); // the greater-than rule takes the high
    passes("P_C(1),<,P_H(20-2)");
    EXPECT_EQ(table[1].RightValue, 9999);
    EXPECT_EQ(table[1].RightHigh, -9999);
}

TEST_F(ScanEvaluationTest, TimePointsOutsideTheBarsReadZero)
{
    passes("P_C(31),<,VAL(1)");
    EXPECT_EQ(table[1].LeftValue, 0);
    EXPECT_TRUE(table[1].Result);
    passes("P_H(25-40),>,VAL(0)");
    EXPECT_EQ(table[1].LeftValue, 17); // bars 1..6 only: the highest high, 17
}

TEST_F(ScanEvaluationTest, RelativeStrengthAsAPercentage)
{
    evaluator.clearMarks();
    EXPECT_TRUE(passes("I_RSI(1),>,VAL(70)"));
    // The engine's own line, as a fraction, times 100.
    std::vector<indicators::IndicatorSlot> rsiSlot(1);
    rsiSlot[0].IndicatorId = 1;
    rsiSlot[0].Value1 = 14;
    rsiSlot[0].LastBar = 30;
    rsiSlot[0].CalcOnly = true;
    indicators::IndicatorValues values(1, 30);
    ASSERT_TRUE(indicators::CalculateInds::CalculateRSI(
        indicators::BarView::of(std::span<const PriceBar>(bars.data() + 1, 30)), values, rsiSlot, 1));
    EXPECT_EQ(table[1].LeftValue, RoundTo4(100.0 * values(1, 30)));
    EXPECT_FALSE(passes("I_RSI(1),<,VAL(70)"));
    EXPECT_EQ(evaluator.indicatorList(), "1");
}

TEST_F(ScanEvaluationTest, PercentageAndFourDecimalEquality)
{
    EXPECT_TRUE(passes("VAL(105),%>,VAL(100) PER(5)"));
    EXPECT_FALSE(passes("VAL(104.9),%>,VAL(100) PER(5)"));
    EXPECT_TRUE(passes("VAL(95),%<,VAL(100) PER(5)"));
    EXPECT_FALSE(passes("VAL(105),%>,VAL(0) PER(5)"));
    EXPECT_TRUE(passes("VAL(105),%>,VAL(0) PER(0)"));
    EXPECT_TRUE(passes("VAL(1.00001),=,VAL(1.00002)"));
    EXPECT_FALSE(passes("VAL(1.0001),=,VAL(1.0002)"));
}

TEST_F(ScanEvaluationTest, AnyOfGroups)
{
    // Bar 3 back has a close of 38: one member of the group passes.
    EXPECT_TRUE(passes("P_C(1),(<,VAL(38) REP(5)"));
    for (int s = 1; s <= 5; ++s)
        EXPECT_TRUE(table[s].Result);
    EXPECT_FALSE(passes("P_C(1),(<,VAL(20) REP(5)"));
    for (int s = 1; s <= 5; ++s)
        EXPECT_FALSE(table[s].Result);
}

TEST_F(ScanEvaluationTest, UndecidableRulesFail)
{
    // "highest" without a range, and a rule-less operator, never pass on a
    // Result left by an earlier instrument.
    EXPECT_TRUE(passes("P_C(1),>,P_C(2)"));
    EXPECT_FALSE(passes("P_C(1),^,P_C(2)"));
    EXPECT_FALSE(passes("P_C(1),(),P_C(2)"));
    EXPECT_FALSE(passes("P_C(1) P_C(2)"));
}

// An average tested on two days is calculated once an instrument: each
// instrument, and each setting, still gets its own.
TEST_F(ScanEvaluationTest, AnAverageOnTwoDaysIsEachInstrumentsOwn)
{
    settings[5].Value1 = 3; // I_MA1: a simple average of three closes
    settings[5].Value2 = 0;
    const std::string crossing = "P_C(1),>,I_MA1(1) AND P_C(2),<=,I_MA1(2)";
    EXPECT_FALSE(passes(crossing)) << "a steady rise crosses nothing";
    EXPECT_EQ(table[1].RightValue, 39); // (38 + 39 + 40) / 3
    EXPECT_EQ(table[2].RightValue, 38);

    // Another instrument: flat at 20, then a jump to 26 on the last day.
    std::vector<PriceBar> jump = bars;
    for (int b = 1; b <= 30; ++b)
        jump[b].Close = b == 30 ? 26 : 20;
    evaluator.setInstrument(jump, 30, "JMP");
    EXPECT_TRUE(passes(crossing));
    EXPECT_EQ(table[1].RightValue, 22);
    EXPECT_EQ(table[2].RightValue, 20);

    settings[5].Value1 = 2;
    EXPECT_TRUE(passes(crossing));
    EXPECT_EQ(table[1].RightValue, 23);
    evaluator.setInstrument(bars, 30, "XYZ");
    EXPECT_FALSE(passes(crossing));
    EXPECT_EQ(table[1].RightValue, 39.5);
}

// What lets the scan take an average calculated once for both days: with
// CalcOnly set, the averages' routine changes nothing but its own column.
TEST_F(ScanEvaluationTest, TheAveragesRoutineWritesItsOwnColumnAlone)
{
    const auto view = indicators::BarView::of(std::span<const PriceBar>(bars.data() + 1, 30));
    for (int16_t id : {6, 25, 26, 38, 39, 40}) {
        for (float type : {0.0f, 1.0f, 2.0f, 3.0f}) {
            std::vector<indicators::IndicatorSlot> plotSlots(6);
            for (std::size_t i = 0; i < plotSlots.size(); ++i) {
                plotSlots[i].IndicatorId = static_cast<int16_t>(i + 1);
                plotSlots[i].Value1 = 4;
                plotSlots[i].Value6 = 1;
                plotSlots[i].Label = "slot";
            }
            plotSlots[3].IndicatorId = id;
            plotSlots[3].Value2 = type;
            plotSlots[3].Value5 = 2;
            plotSlots[3].LastBar = 30;
            plotSlots[3].CalcOnly = true;
            const std::vector<indicators::IndicatorSlot> before = plotSlots;
            indicators::IndicatorValues values(6, 30);
            values.fill(7);
            ASSERT_TRUE(indicators::CalculateInds::CalculateMA(view, values, plotSlots, 4)) << id << " " << type;
            for (int line = 1; line <= 6; ++line)
                for (int bar = 1; line != 4 && bar <= 30; ++bar)
                    EXPECT_EQ(values(line, bar), 7) << id << " " << type << " line " << line;
            EXPECT_NE(values(4, 30), 7) << id << " " << type;
            for (std::size_t i = 0; i < plotSlots.size(); ++i) {
                EXPECT_EQ(plotSlots[i].Label, before[i].Label);
                EXPECT_EQ(plotSlots[i].FirstValidBar, before[i].FirstValidBar) << id << " " << type << " slot " << i;
                EXPECT_EQ(plotSlots[i].ValueOffset, before[i].ValueOffset);
                EXPECT_EQ(plotSlots[i].HShift, before[i].HShift);
                EXPECT_EQ(plotSlots[i].Value1, before[i].Value1);
                EXPECT_EQ(plotSlots[i].Value2, before[i].Value2);
            }
        }
    }
}

TEST_F(ScanEvaluationTest, IndicatorsThatReadZero)
{
    EXPECT_TRUE(passes("I_MACDH(1),=,VAL(0)"));
    EXPECT_TRUE(passes("I_DBT(5),<,VAL(1000)"));
}

} // namespace
