// The scan compiler: splitting, the token stages, the Williams %R rewrite and
// the look-back rule.

#include <scan/ScanFormula.h>

#include <indicatorsettings/IndicatorSetting.h>

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <limits>

#include <array>

using namespace Scan;

namespace {

class ScanFormulaTest : public ::testing::Test {
protected:
    ScanFormulaTest()
    {
        settings[0].Value1 = 14;  // RSI
        settings[5].Value1 = 10;  // MA1
        settings[6].Value2 = 26;  // MACD
        settings[6].Value3 = 9;
        settings[35].Value1 = 14; // Williams %R
    }
    LookBackContext context() { return LookBackContext{settings, 60}; }

    std::array<IndicatorSetting, 100> settings{};
    ScanStepTable table;
};

// Splitting reports one step and rewrites the caller's text in upper case in place. Each stage
// then reads its own copy of table[1].Text and returns the bars it needs: the price and volume
// stages find nothing and return 0. The indicator stage returns 15, which is the RSI period 14 in
// settings[0] plus time point 1.
TEST_F(ScanFormulaTest, CompilesAnIndicatorAgainstAConstant)
{
    std::string text = "i_rsi(1),>,val(70)";
    ASSERT_EQ(SplitScanFormula(table, text), 1);
    EXPECT_EQ(text, "I_RSI(1),>,VAL(70)");
    std::string copy = table[1].Text;
    EXPECT_EQ(CompilePriceTokens(table, copy, 1), 0);
    EXPECT_EQ(CompileIndicatorTokens(table, copy, 1, context()), 14 + 1);
    EXPECT_EQ(CompileVolumeTokens(table, copy, 1), 0);
    CompileConstants(table, copy, 1);
    // CompileOperator returns 4 here and for every single-step formula in
    // PriceRangesAndTimePoints.
    EXPECT_EQ(CompileOperator(table, copy, 1), 4);
    const ScanStep& s = table[1];
    EXPECT_EQ(s.LeftToken, 1);
    // A single time point is stored as From = point and To = 0, so a To of zero marks "no range".
    EXPECT_EQ(s.LeftFrom, 1);
    EXPECT_EQ(s.LeftTo, 0);
    EXPECT_EQ(s.Operator, OpGreater);
    EXPECT_EQ(s.RightToken, kRightConstant);
    EXPECT_EQ(s.RightValue, 70);
}

// Token numbers run one above the settings index: I_RSI reads settings[0] and compiles to token 1,
// and I_MA1 reads settings[5] and compiles to token 6.
TEST_F(ScanFormulaTest, PriceRangesAndTimePoints)
{
    struct Row {
        const char* formula;
        int32_t leftToken, rightToken;
        int16_t leftFrom, leftTo, rightFrom, rightTo;
        int32_t op;
        int bars;
    };
    // Bars are the farthest time point of either side. For example, "P_C(1),>,P_H(2-20)" gives
    // max(1, 20) = 20, and "!<" against P_M(4) gives 4. A bars value of 0 in a row means it is not
    // checked.
    const Row rows[] = {
        {"P_C(1),^,P_C(2-20)", kPriceClose, kPriceClose, 1, 0, 2, 20, OpHighest, 20},
        {"P_C(1),>,P_H(2-20)", kPriceClose, kPriceHigh, 1, 0, 2, 20, OpGreater, 20},
        {"P_L(3),!<,P_M(4)", kPriceLow, kPriceMid, 3, 0, 4, 0, OpNotLowest, 4},
        {"V_(1),>=,V_(2-5)", kVolume, kVolume, 1, 0, 2, 5, OpGreaterEqual, 0},
        {"I_MA1(1),>,I_MA1(3)", 6, 6, 1, 0, 3, 0, OpGreater, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.formula);
        const Compilation c = CompileScanFormula(table, row.formula, context());
        ASSERT_EQ(c.count, 1);
        EXPECT_EQ(c.operatorFlag, 4);
        const ScanStep& s = table[1];
        EXPECT_EQ(s.LeftToken, row.leftToken);
        EXPECT_EQ(s.RightToken, row.rightToken);
        EXPECT_EQ(s.LeftFrom, row.leftFrom);
        EXPECT_EQ(s.LeftTo, row.leftTo);
        EXPECT_EQ(s.RightFrom, row.rightFrom);
        EXPECT_EQ(s.RightTo, row.rightTo);
        EXPECT_EQ(s.Operator, row.op);
        if (row.bars) {
            EXPECT_EQ(c.bars, row.bars);
        }
    }
    // The price stage alone answers the larger time group.
    std::string text = "P_C(1),>,P_H(2-20)";
    // Splitting again refills table[1].Text with the price formula, so the price stage can be run
    // on its own.
    SplitScanFormula(table, text);
    std::string copy = table[1].Text;
    EXPECT_EQ(CompilePriceTokens(table, copy, 1), 20);
    // The moving average's look-back plus its farthest time point.
    EXPECT_EQ(CompileScanFormula(table, "I_MA1(1),>,I_MA1(3)", context()).bars, 10 + 3);
}

TEST_F(ScanFormulaTest, RepeatedGroupWithoutAnd)
{
    // ">)" comes out of the split as ">=". REP(3) expands into three steps, each keeping a REP(n)
    // suffix with n = 0, 1 and 2, and all three have GroupSize 3.
    std::string text = "I_RSI(1),>),Val(70) Rep(3)";
    ASSERT_EQ(SplitScanFormula(table, text), 3);
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(table[s].Text, "I_RSI(1),>=,VAL(70) REP(" + std::to_string(s - 1) + ")");
        EXPECT_EQ(table[s].GroupSize, 3);
    }
    const Compilation c = CompileScanFormula(table, "I_RSI(1),>),Val(70) Rep(3)", context());
    ASSERT_EQ(c.count, 3);
    // The text still reads I_RSI(1), so the shift to time points 1, 2 and 3 is made at compile
    // time from each step's REP(n).
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(table[s].LeftFrom, s);
        EXPECT_EQ(table[s].Operator, OpGreaterEqual);
        EXPECT_EQ(table[s].RightValue, 70);
    }
}

// After an AND, the split itself writes the shifted time points into each step's text and drops
// the REP suffix. The step before the AND keeps GroupSize 0 and its trailing space.
TEST_F(ScanFormulaTest, RepeatedGroupAfterAnd)
{
    std::string text = "P_C(1),>,P_C(2) AND I_RSI(1),>),Val(70) Rep(3)";
    ASSERT_EQ(SplitScanFormula(table, text), 4);
    EXPECT_EQ(table[1].Text, "P_C(1),>,P_C(2) ");
    EXPECT_EQ(table[1].GroupSize, 0);
    EXPECT_EQ(table[2].Text, "I_RSI(1),>=,VAL(70) ");
    EXPECT_EQ(table[3].Text, "I_RSI(2),>=,VAL(70) ");
    EXPECT_EQ(table[4].Text, "I_RSI(3),>=,VAL(70) ");
    for (int s = 2; s <= 4; ++s)
        EXPECT_EQ(table[s].GroupSize, 3);
}

TEST_F(ScanFormulaTest, RepeatWithoutGroupShiftsEveryTimePoint)
{
    // Without ">)", each repeat still shifts every time point. Step 3 compares P_C(3) with
    // P_C(4-5), so bars is 5.
    const Compilation c = CompileScanFormula(table, "P_C(1),>,P_C(2-3) REP(3)", context());
    ASSERT_EQ(c.count, 3);
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(table[s].GroupSize, 0);
        EXPECT_EQ(table[s].LeftFrom, s);
        EXPECT_EQ(table[s].RightFrom, 2 + s - 1);
        EXPECT_EQ(table[s].RightTo, 3 + s - 1);
    }
    EXPECT_EQ(c.bars, 5);
}

TEST_F(ScanFormulaTest, TooManyStepsStoresOnly128)
{
    // The split returns the full count of 129, so a caller can see the overflow, but the table
    // stores at most 128 steps. StartingChecks shows a run refusing this formula as TooManySteps.
    std::string text = "P_C(1),>,P_C(2) REP(129)";
    EXPECT_EQ(SplitScanFormula(table, text), 129);
    EXPECT_EQ(CompileScanFormula(table, "P_C(1),>,P_C(2) REP(128)", context()).count, 128);
}

TEST_F(ScanFormulaTest, WilliamsStepsAreMirrored)
{
    struct Row {
        const char* in;
        bool constant;
        const char* out;
    };
    // Against a constant, the operator is turned round and the value becomes 100 minus it, so 20
    // becomes 80 and ">=" with 30 becomes "<=" with 70. Against another Williams term, "^" becomes
    // "!". A step with a fourth field is left exactly as it was.
    const Row rows[] = {
        {"I_WR(1),<,VAL(20)", true, "I_WR(1),>,Val(80)"},
        {"I_WR(1),<,VAL(120)", true, "I_WR(1),>,Val(20)"},
        {"I_WR(1),>=,VAL(30) REP(2)", true, "I_WR(1),<=,Val(70) REP(2)"},
        {"I_WR(1),^,I_WR(2-5)", false, "I_WR(1),!,I_WR(2-5)"},
        {"I_WR(1),>,VAL(20),X", true, "I_WR(1),>,VAL(20),X"},
    };
    for (const Row& row : rows) {
        std::string text = row.in;
        InvertWilliamsStep(text, row.constant);
        EXPECT_EQ(text, row.out) << row.in;
    }
}

// A step is comma-separated: a desktop's decimal comma cut the value of a
// mirrored step in two ("WILLR(14),>,Val(79,5)").
TEST_F(ScanFormulaTest, StepNumbersKeepTheirPointUnderEveryDesktopLanguage)
{
    // ScopedLocale switches the process locale for each desktop language in turn. 100 - 20.5 must
    // still print as 79.5, and NumberText must keep all seven decimals.
    for (const char* locale : tqtest::kDesktopLocales) {
        tqtest::ScopedLocale desktop(locale);
        std::string text = "I_WR(1),<,VAL(20.5)";
        InvertWilliamsStep(text, true);
        EXPECT_EQ(text, "I_WR(1),>,Val(79.5)") << locale;
        EXPECT_EQ(NumberText(0.1234567), "0.1234567") << locale;
    }
}

TEST_F(ScanFormulaTest, NoFieldOfAnEarlierCompilationSurvives)
{
    // Both compilations share one table. The second, constant-only step must reset Percent, both
    // right-range bounds and Result, or values from "PER(5)" would leak into it.
    CompileScanFormula(table, "P_C(1),%>,P_C(2-9) PER(5)", context());
    EXPECT_EQ(table[1].Percent, 5);
    CompileScanFormula(table, "I_RSI(1),>,VAL(70)", context());
    EXPECT_EQ(table[1].Percent, 0);
    EXPECT_EQ(table[1].RightFrom, 0);
    EXPECT_EQ(table[1].RightTo, 0);
    EXPECT_FALSE(table[1].Result);
}

TEST_F(ScanFormulaTest, LookBackRules)
{
    // Token 2 reads settings[1], and its look-back 11 is 5 + 3 + 3. Token 7 reads settings[6] and
    // gets 26 + 9 = 35. Token 28 has all-zero settings and gets 1.
    settings[1] = {};
    settings[1].Value1 = 5;
    settings[1].Value2 = 3;
    settings[1].Value3 = 3;
    EXPECT_EQ(IndicatorLookBack(2, context()), 11);
    EXPECT_EQ(IndicatorLookBack(7, context()), 35);
    EXPECT_EQ(IndicatorLookBack(28, context()), 1);
    // The result is 79. Afterwards settings[82].Value3 holds 150, so the call writes into the
    // fixture's array through the context.
    EXPECT_EQ(IndicatorLookBack(83, context()), 150 - 60 - 11);
    EXPECT_EQ(settings[82].Value3, 150);
    // Out-of-range values of settings[49] are clamped. -3 and NaN both give 10, and 2000 and
    // infinity both give 980.
    settings[49].Value1 = -3;
    EXPECT_EQ(IndicatorLookBack(50, context()), 10);
    settings[49].Value1 = 2000;
    EXPECT_EQ(IndicatorLookBack(50, context()), 980);
    // A damaged settings file.
    settings[49].Value1 = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(IndicatorLookBack(50, context()), 10);
    settings[49].Value1 = std::numeric_limits<float>::infinity();
    EXPECT_EQ(IndicatorLookBack(50, context()), 980);
}

TEST_F(ScanFormulaTest, ReferenceValuesAndJoining)
{
    // REF is replaced by the value written as three digits, and the formula is upper-cased. 14
    // becomes 014, 5.6 rounds to 006, 1234 keeps its first three digits 123, and NaN or a negative
    // value gives 000.
    EXPECT_EQ(ReferencedFormula("p_c(1),>,val(ref)", 14), "P_C(1),>,VAL(014)");
    EXPECT_EQ(ReferencedFormula("P_C(1),>,VAL(REF)", 5.6f), "P_C(1),>,VAL(006)");
    EXPECT_EQ(ReferencedFormula("P_C(1),>,VAL(REF)", 1234), "P_C(1),>,VAL(123)");
    // Stored values beyond every integer type keep their first digits.
    EXPECT_EQ(ReferencedFormula("P_C(1),>,VAL(REF)", 3e38f), "P_C(1),>,VAL(300)");
    EXPECT_EQ(ReferencedFormula("P_C(1),>,VAL(REF)", std::numeric_limits<float>::quiet_NaN()), "P_C(1),>,VAL(000)");
    EXPECT_EQ(ReferencedFormula("P_C(1),>,VAL(REF)", -0.4f), "P_C(1),>,VAL(000)");
}

} // namespace
