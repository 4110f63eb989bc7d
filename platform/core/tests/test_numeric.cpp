/*
 * Pins down the numeric text and rounding helpers with tables of expected outputs. It covers
 * formatNumber's pattern language, the float overloads and formatShortest, generalNumber,
 * decimalValue, the three rounding rules and the whole-part cut, and the fixed and significant
 * writers, which are checked against printf. It also covers the seeded Random. Most tests run a
 * table through one loop, so a failing row is reported by name and the other rows still run.
 */
#include <platform/numeric.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::formatNumber;
using platform::generalNumber;

struct FormatCase {
    const char* name;
    double value;
    const char* pattern;
    const char* expected;
};

// Uses EXPECT rather than ASSERT so that every failing row is reported, each with its name and the
// call written out as Format(value, "pattern").
void expectFormats(const std::vector<FormatCase>& table)
{
    for (const FormatCase& c : table) {
        EXPECT_EQ(formatNumber(c.value, c.pattern), c.expected)
            << c.name << ": Format(" << c.value << ", \"" << c.pattern << "\")";
    }
}

TEST(FormatNumber, DigitPlaceholdersRoundHalvesAwayFromZero)
{
    expectFormats({
        {"whole half up", 2.5, "0", "3"},
        {"whole half down", -2.5, "0", "-3"},
        {"whole zero", 0, "0", "0"},
        {"whole below half", 0.4999, "0", "0"},
        {"whole large", 1234567.5, "0", "1234568"},
        {"two places decimal half", 1.005, "0.00", "1.01"},
        {"two places negative half", -1.005, "0.00", "-1.01"},
        {"two places binary below half", 2.675, "0.00", "2.68"},
        {"two places zero", 0, "0.00", "0.00"},
        {"two places pads", 3, "0.00", "3.00"},
        {"carry into whole", 9.999, "0.00", "10.00"},
        {"tiny negative shows no sign", -0.001, "0.00", "0.00"},
        {"huge value shows every digit", 1e20, "0.00", "100000000000000000000.00"},
        {"seven places", 1.23456, "0.0000000", "1.2345600"},
        {"optional places trimmed", 5, "0.00##", "5.00"},
        {"optional places rounded", 1.23456789, "0.00##", "1.2346"},
        {"optional places partly", 1.234, "0.00##", "1.234"},
        {"optional third place", 12.5, "0.00#", "12.50"},
        {"optional third place rounded", 1.23456, "0.00#", "1.235"},
        {"up to six places", 1.2345678, "0.00####", "1.234568"},
        {"integer part rounds up", 2.9999999, "0.######", "3"},
        {"no fraction drops the point", 3, "0.######", "3"},
        {"some fraction", 1.5, "0.######", "1.5"},
        {"leading zeros two", 3, "00", "03"},
        {"leading zeros overflow", 123, "00", "123"},
        {"leading zeros zero", 0, "00", "00"},
        {"leading zeros four", 830, "0000", "0830"},
        {"leading zeros with places", 5, "00.00", "05.00"},
        {"leading zeros one place", 12.34, "0000.0", "0012.3"},
        {"hash only zero is empty", 0, "#", ""},
        {"hash only rounds", 5.5, "#", "6"},
        {"hash before point keeps no zero", 0.5, "#.00", ".50"},
        {"hash before point", 12.345, "#.00", "12.35"},
        {"hash then zero", 7.25, "#0.0", "7.3"},
        {"hashes then zeros", 12345.678, "###0.00", "12345.68"},
        {"many hashes small value", 0.5, "######0.00", "0.50"},
    });
}

// A comma between placeholders turns on grouping. Each comma right after the last placeholder
// divides by 1000, so 1234567890 under "#,##0,," is 1234.56789 and shows as 1,235. A comma before
// any placeholder is plain text. The 1234567890123456 row shows fifteen significant digits and the
// sixteenth as zero.
TEST(FormatNumber, GroupingAndScaling)
{
    expectFormats({
        {"grouped whole", 1234567.891, "#,##0", "1,234,568"},
        {"grouped rounds into new group", 999.5, "#,##0", "1,000"},
        {"grouped short", 123, "#,##0", "123"},
        {"grouped zero", 0, "#,##0", "0"},
        {"grouped negative", -1234, "#,##0", "-1,234"},
        {"grouped two places", 1234567.891, "#,##0.00", "1,234,567.89"},
        {"grouped two places negative", -1234.5, "#,##0.00", "-1,234.50"},
        {"grouped below one", 0.5, "#,##0.00", "0.50"},
        {"long grouping pattern", 1234567890123.0, "###,###,###,##0", "1,234,567,890,123"},
        {"long grouping pattern zero", 0, "###,###,###,##0", "0"},
        {"sixteenth digit shows as zero", 1234567890123456.0, "#,##0", "1,234,567,890,123,460"},
        {"comma before the end scales", 12345, "0,", "12"},
        {"scaled half", 1500, "0,", "2"},
        {"two commas scale by a million", 1234567890, "#,##0,,", "1,235"},
        {"leading comma is text", 5, ",0", ",5"},
    });
}

// A % multiplies by 100 before rounding, so 0.255 under "0%" is 25.5 and shows 26. The minus sign
// goes before leading text such as $. A backslash or double quotes make characters literal,
// placeholders included. Text between placeholders stays in place while the digits fill from the
// right, so 5 under "##-##" is "-5".
TEST(FormatNumber, PercentAndLiterals)
{
    expectFormats({
        {"percent two places", 0.1234, "0.00%", "12.34%"},
        {"percent negative", -0.5, "0.00%", "-50.00%"},
        {"percent one place", 0.1234, "0.0%", "12.3%"},
        {"percent one place whole", 1, "0.0%", "100.0%"},
        {"percent whole half", 0.255, "0%", "26%"},
        {"percent optional third", 0.05, "0.00#%", "5.00%"},
        {"percent optional third rounded", 0.012345, "0.00#%", "1.235%"},
        {"percent hashes", 0.055, "##.00%", "5.50%"},
        {"dollar optional", 1.5, "$0.00#", "$1.50"},
        {"dollar third place", 0.125, "$0.00#", "$0.125"},
        {"dollar third place rounded", 2.1234, "$0.00#", "$2.123"},
        {"dollar negative sign first", -1.5, "$0.00#", "-$1.50"},
        {"dollar grouped", 1234.5, "$###,###,###.00", "$1,234.50"},
        {"dollar grouped below one", 0.5, "$###,###,###.00", "$.50"},
        {"dollar fixed", 3, "$0.00", "$3.00"},
        {"trailing text", 5, "0 Yrs", "5 Yrs"},
        {"escaped character", 5, "\\#0", "#5"},
        {"quoted text", 5, "\"USD \"0.00", "USD 5.00"},
        {"quoted placeholders are text", 5, "0\" 0#%\"", "5 0#%"},
        {"text between digits", 1234, "00-00", "12-34"},
        {"text between digits short", 5, "##-##", "-5"},
        {"no placeholders", 5, "abc", "abc"},
        {"non-ASCII text", 5, "0\xE2\x82\xAC", "5\xE2\x82\xAC"},
    });
}

// A second section serves negatives and adds no sign of its own. A third section serves only an
// exact zero, so 0.001 still uses the first section. The section is picked before rounding, so
// -0.001 shows (0.00). An empty section falls back to the first, with a minus sign added for
// negatives.
TEST(FormatNumber, SectionsPickPositiveNegativeAndZero)
{
    expectFormats({
        {"two sections positive", 5, "0.00;(0.00)", "5.00"},
        {"two sections negative has no sign", -5, "0.00;(0.00)", "(5.00)"},
        {"two sections zero uses first", 0, "0.00;(0.00)", "0.00"},
        {"negative rounding to zero keeps its section", -0.001, "0.00;(0.00)", "(0.00)"},
        {"three sections zero", 0, "0;-0;\"zero\"", "zero"},
        {"three sections near zero is not zero", 0.001, "0.00;-0.00;\"zero\"", "0.00"},
        {"three sections negative", -7, "0;\"minus \"0;\"zero\"", "minus 7"},
        {"empty negative section falls back", -5, "0;;\"zero\"", "-5"},
        {"empty zero section falls back", 0, "0.0;-0.0;", "0.0"},
        {"semicolon in quotes", 5, "\"a;b\"0", "a;b5"},
    });
}

TEST(FormatNumber, Scientific)
{
    expectFormats({
        {"large", 12345, "0.00E+00", "1.23E+04"},
        {"small", 0.00012345, "0.00E+00", "1.23E-04"},
        {"minus form hides plus", 12345, "0.00E-00", "1.23E04"},
        {"minus form shows minus", 0.00012345, "0.00E-00", "1.23E-04"},
        {"zero", 0, "0.00E+00", "0.00E+00"},
        {"mantissa carries", 9.999, "0.00E+00", "1.00E+01"},
        {"negative", -12345, "0.00E+00", "-1.23E+04"},
        {"two integer places", 12345, "00.0E+0", "12.3E+3"},
        {"lower case", 1500, "0.0e+0", "1.5e+3"},
    });
}

TEST(FormatNumber, EmptyPatternAndOddValues)
{
    EXPECT_EQ(formatNumber(2.5, ""), "2.5");
    EXPECT_EQ(formatNumber(-0.0, "0.00"), "0.00");
    EXPECT_EQ(formatNumber(std::nan(""), "0.00"), "NaN");
    EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity(), "0"), "-Inf");
    // The double 1e300 has 301 integer digits, so only the length and the first two digits are
    // checked.
    const std::string huge = formatNumber(1e300, "0");
    EXPECT_EQ(huge.size(), 301u);
    EXPECT_EQ(huge.substr(0, 2), "10");
    EXPECT_EQ(formatNumber(1e-300, "0.00"), "0.00");
}

TEST(FormatNumber, SingleRoundsToSevenDigitsFirst)
{
    // As doubles these read 1.2345600128..., 0.1000000015... and 2.6749999523...
    EXPECT_EQ(formatNumber(1.23456f, "0.0000000"), "1.2345600");
    EXPECT_EQ(formatNumber(0.1f, "0.000000000"), "0.100000000");
    EXPECT_EQ(formatNumber(2.675f, "0.00"), "2.68");
    // Cast to double, the same 0.1f takes the double overload, and nine places round 0.1000000015
    // up to 0.100000001.
    EXPECT_EQ(formatNumber(static_cast<double>(0.1f), "0.000000000"), "0.100000001");
    EXPECT_EQ(formatNumber(-1.2399f, "0.0000000"), "-1.2399000");
}

// formatShortest starts from the shortest decimal that converts back to the same float, then
// applies the pattern. The pattern can still cut it: 0.0012345678f shows 0.001235 under six
// places.
TEST(FormatShortest, ASingleShowsTheShortestDecimalThatReadsBackAsIt)
{
    const struct {
        float single;
        const char* pattern;
        const char* expected;
    } table[] = {
        {24.97f, "0.00####", "24.97"},        // 24.9699993... to 7 digits is 24.97 too
        {24.38f, "0.00####", "24.38"},
        {1234.5677f, "0.00####", "1234.5677"}, // 7 digits give 1234.568, another single
        {8388607.5f, "0.00####", "8388607.50"},
        {0.0012345678f, "0.00####", "0.001235"}, // more decimals than the pattern shows
        {123.0f, "0.00####", "123.00"},
        {-0.5f, "0.00####", "-0.50"},
        {0.0f, "0.00####", "0.00"},
        {1.0f / 3.0f, "0.00####", "0.333333"},
        {16777216.0f, "0", "16777216"},
        {0.1f, "", "0.1"},
    };
    for (const auto& c : table)
        EXPECT_EQ(platform::formatShortest(c.single, c.pattern), c.expected) << c.expected;
    // formatNumber's seven-digit rounding gives one place fewer here than formatShortest gives for
    // the same float.
    EXPECT_EQ(formatNumber(1234.5677f, "0.00####"), "1234.568") << "the 7-digit form, for comparison";
    EXPECT_EQ(platform::formatShortest(std::numeric_limits<float>::infinity(), "0.00"), "Inf");
    // What is shown reads back as the single it came from.
    for (float single : {24.97f, 1234.5677f, 8388.6085f, 99999.99f, 0.000123f}) {
        // Nine places are allowed, which covers each of these floats' shortest forms, so nothing
        // is cut before reading back.
        const std::string shown = platform::formatShortest(single, "0.00#######");
        float back = 0;
        // The result of from_chars goes unchecked, but back starts at 0 and no value here is 0, so
        // a failed parse still shows as a mismatch.
        std::from_chars(shown.data(), shown.data() + shown.size(), back);
        EXPECT_EQ(back, single) << single;
    }
}

// Shows up to fifteen significant digits, so 0.1 + 0.2, stored as 0.30000000000000004, shows 0.3.
// Scientific form is used once the whole part needs more than fifteen digits, and for 0.00001 and
// -1.5e-7 here. The exponent always has at least two digits.
TEST(FormatGeneralNumber, ShortestTextUpToFifteenDigits)
{
    const struct {
        const char* name;
        double value;
        const char* expected;
    } table[] = {
        {"half", 2.5, "2.5"},
        {"small negative", -0.001, "-0.001"},
        {"whole", 14, "14"},
        {"fraction", 0.02, "0.02"},
        {"zero", 0, "0"},
        {"negative zero", -0.0, "0"},
        {"third", 1.0 / 3.0, "0.333333333333333"},
        {"binary noise hidden", 0.1 + 0.2, "0.3"},
        {"fifteen digits", 123456789012345.0, "123456789012345"},
        {"sixteen digits go scientific", 1e15, "1E+15"},
        {"large", 1e20, "1E+20"},
        {"large mantissa", 1.5e20, "1.5E+20"},
        {"three-digit exponent", 1e100, "1E+100"},
        {"four places", 0.0001, "0.0001"},
        {"five places go scientific", 0.00001, "1E-05"},
        {"small mantissa", -1.5e-7, "-1.5E-07"},
    };
    for (const auto& c : table)
        EXPECT_EQ(generalNumber(c.value), c.expected) << c.name << ": " << c.value;
}

TEST(FormatGeneralNumber, SingleShowsSevenDigits)
{
    EXPECT_EQ(generalNumber(0.1f), "0.1");
    EXPECT_EQ(generalNumber(2.5f), "2.5");
    EXPECT_EQ(generalNumber(1234567.0f), "1234567");
    EXPECT_EQ(generalNumber(12345678.0f), "1.234568E+07");
    EXPECT_EQ(generalNumber(120.0f), "120");
}

// The widened double is the one nearest the float's seven-digit decimal, not the float's exact
// value. 16777217.0f is stored as 16777216, whose seven digits 1.677722E+07 widen to 16777220.
TEST(DecimalValue, ASingleWidensToTheDecimalItShows)
{
    struct Case {
        float single;
        double widened;
    } cases[] = {{38.9f, 38.9}, {0.1f, 0.1}, {-2.345f, -2.345}, {1234567.0f, 1234567.0},
                 {0.0001234f, 0.0001234}, {0.0f, 0.0}, {16777217.0f, 16777220.0}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::decimalValue(c.single), c.widened) << c.widened;
    // The exact float value, 38.900001525878906, would make the product about 62240002441.4.
    EXPECT_EQ(platform::decimalValue(38.9f) * 1.6e9, 62240000000.0) << "a capitalisation to the dollar";
    EXPECT_TRUE(std::isnan(platform::decimalValue(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(platform::decimalValue(std::numeric_limits<float>::infinity()), std::numeric_limits<double>::infinity());
}

// Ties go to the even neighbour. 0.49999999999999994 is the largest double below 0.5, where adding
// 0.5 and then flooring would give 1. Doubles from 2^52 up are whole, so those rows must come back
// unchanged. 9223372036854774784 is the largest double below 2^63; values past it clamp to the
// int64 limits, and NaN gives 0.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const struct {
        const char* name;
        double value;
        int64_t expected;
    } table[] = {
        {"plus half", 0.5, 0},
        {"one and a half", 1.5, 2},
        {"two and a half", 2.5, 2},
        {"three and a half", 3.5, 4},
        {"minus half", -0.5, 0},
        {"minus one and a half", -1.5, -2},
        {"minus two and a half", -2.5, -2},
        {"just below half", 0.49999999999999994, 0},
        {"below half", 2.4, 2},
        {"above half", 2.6, 3},
        {"negative above half", -2.6, -3},
        {"negative below half", -2.4, -2},
        {"minus three and a half", -3.5, -4},
        {"small negative", -0.25, 0},
        {"beyond 2^52 stays exact", 4503599627370497.0, 4503599627370497},
        {"below -2^52 stays exact", -4503599627370497.0, -4503599627370497},
        {"largest in range", 9223372036854774784.0, 9223372036854774784},
        {"huge clamps", 1e300, kMax},
        {"just past the range clamps", 9.3e18, kMax},
        {"huge negative clamps", -1e300, kMin},
        {"lowest value", -9223372036854775808.0, kMin},
        {"infinity clamps", std::numeric_limits<double>::infinity(), kMax},
        {"minus infinity clamps", -std::numeric_limits<double>::infinity(), kMin},
        {"not a number", std::nan(""), 0},
    };
    for (const auto& c : table)
        EXPECT_EQ(platform::roundHalfEven(c.value), c.expected) << c.name << ": " << c.value;
}

// The narrow forms round half to even and then clamp. For example, 32767.5 rounds to 32768 and
// clamps to 32767, while -2147483648.5 rounds to the even -2147483648, the int32 minimum.
TEST(RoundHalfEven, NarrowConversionsClamp)
{
    EXPECT_EQ(platform::toInt16(2.5), 2);
    EXPECT_EQ(platform::toInt16(-3.5), -4);
    EXPECT_EQ(platform::toInt16(32767.5), 32767);
    EXPECT_EQ(platform::toInt16(-40000), -32768);
    EXPECT_EQ(platform::toInt32(2147483646.5), 2147483646);
    EXPECT_EQ(platform::toInt32(3e9), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(platform::toInt32(-2147483648.5), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(platform::toInt32(std::nan("")), 0);
}

// The drawing's rounding is the library's llround over every value llround
// answers for: the halves and their neighbours on both sides, where the
// fraction a cut leaves is exact and past it, and random values of every
// size a chart's mapping meets (a logical point times a pane's scale) and
// more. Beyond llround's range it clamps, as roundHalfEven does.
TEST(RoundHalfAway, GivesWhatLlroundGives)
{
    constexpr double k52 = 4503599627370496.0; // 2^52
    // Beside both signs of zero, the list holds the halves next to 2^52, the last a double holds
    // exactly, and the subnormal 4e-320.
    std::vector<double> values = {0.0,   -0.0,     0.5,          -0.5,          1.5,         -1.5,
                                  2.5,   -2.5,     k52 - 0.5,    -(k52 - 0.5),  k52 - 1.5,   k52,
                                  -k52,  k52 + 1,  2 * k52 + 2,  -(2 * k52 + 2), 1e18,       -1e18,
                                  4e-320, -4e-320, 9223372036854774784.0, -9223372036854775808.0};
    // Adds each half from -1999.5 to 2000.5, the doubles one step either side of it, and k itself.
    for (int k = -2000; k <= 2000; ++k) {
        const double half = k + 0.5;
        values.insert(values.end(), {half, std::nextafter(half, 1e300), std::nextafter(half, -1e300), double(k)});
    }
    // The fixed seed gives the same 200000 values on every run, so a failure can be reproduced.
    platform::Random random(52);
    for (int k = 0; k < 200000; ++k) {
        // Magnitudes run from 2^-10 to 2^62 and are scaled by a value in [-0.5, 0.5), so the
        // values reach up to 2^61 in size.
        const double magnitude = std::pow(2.0, random.nextInt(-10, 62));
        values.push_back((random.next() - 0.5) * magnitude);
    }
    // ASSERT stops at the first mismatch, and 17 significant digits name the failing double
    // exactly.
    for (const double value : values)
        ASSERT_EQ(platform::roundHalfAway(value), std::llround(value)) << std::setprecision(17) << value;

    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // llround gives no set result outside the int64 range, whereas roundHalfAway clamps there and
    // gives 0 for NaN.
    EXPECT_EQ(platform::roundHalfAway(1e300), kMax);
    EXPECT_EQ(platform::roundHalfAway(-std::numeric_limits<double>::infinity()), kMin);
    EXPECT_EQ(platform::roundHalfAway(std::nan("")), 0);
}

// Both functions first cut towards zero, so -0.5 becomes 0 and lies within [0, 100].
// wholePartWithin gives no value when the cut falls outside [low, high] or the value is NaN;
// wholePart clamps instead, and NaN goes to low. 2^63 exceeds int64, while -2^63 fits exactly.
TEST(WholePart, CutsTowardsZeroWithinTheRangeOrRefuses)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double value;
        int64_t low, high;
        std::optional<int64_t> within;
        int64_t clamped;
    } table[] = {
        {"inside", 41.9, 0, 100, 41, 41},
        {"negative cut towards zero", -41.9, -100, 100, -41, -41},
        {"just below the low end", -0.5, 0, 100, 0, 0},
        {"the high end itself", 100.99, 0, 100, 100, 100},
        {"above", 101, 0, 100, std::nullopt, 100},
        {"below a positive low end", 3, 10, 100, std::nullopt, 10},
        {"far above any integer", 1e300, 0, 100, std::nullopt, 100},
        {"2^63", 9223372036854775808.0, INT64_MIN, INT64_MAX, std::nullopt, INT64_MAX},
        {"-2^63", -9223372036854775808.0, INT64_MIN, INT64_MAX, INT64_MIN, INT64_MIN},
        {"infinity", inf, 0, 100, std::nullopt, 100},
        {"minus infinity", -inf, 0, 100, std::nullopt, 0},
        {"not a number", std::nan(""), 5, 100, std::nullopt, 5},
    };
    for (const auto& c : table) {
        EXPECT_EQ(platform::wholePartWithin(c.value, c.low, c.high), c.within) << c.name;
        EXPECT_EQ(platform::wholePart(c.value, c.low, c.high), c.clamped) << c.name;
    }
}

// The printf texts are taken once under the C locale. Then each desktop locale is set in turn, and
// the writers must match those texts in the same nested order, so their output never uses the
// locale's decimal separator.
TEST(FixedAndSignificantNumbers, WriteWhatPrintfWritesUnderCWithAPointUnderEveryDesktopLanguage)
{
    // The files written before were printf's texts under the C locale: the
    // writers give the same digits and rounding, so they read the same.
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double values[] = {1016.0, 1031.25, 79.5, 0.125, 2.675, -0.0004, 1969.5, 1e-7, 123456789.987654, 1e300,
                             -1e21,  0.0,     -0.0, 0.5,   1.5,   2.5,     inf,    -inf, std::numeric_limits<double>::quiet_NaN()};
    const int places[] = {0, 1, 2, 3, 7, 17};
    std::vector<std::string> printed;
    {
        tqtest::ScopedLocale c("C");
        for (double value : values)
            for (int n : places) {
                char fixed[512];
                char significant[512];
                std::snprintf(fixed, sizeof fixed, "%.*f", n, value);
                // At least one significant digit is asked for, since %g treats precision 0 as 1.
                std::snprintf(significant, sizeof significant, "%.*g", std::max(n, 1), value);
                printed.push_back(std::string(fixed) + " " + significant);
            }
    }
    for (const char* locale : tqtest::kDesktopLocales) {
        tqtest::ScopedLocale desktop(locale);
        std::size_t k = 0;
        for (double value : values)
            for (int n : places)
                EXPECT_EQ(platform::fixedNumber(value, n) + " " + platform::significantNumber(value, std::max(n, 1)),
                          printed[k++])
                    << locale << ": " << value << " to " << n;
    }
    // What the exports and the scan steps hold.
    EXPECT_EQ(platform::fixedNumber(1016, 3), "1016.000");
    EXPECT_EQ(platform::significantNumber(79.5, 7), "79.5");
    // 1e308 has 309 integer digits, so the length counts the point and exactly 100 places.
    EXPECT_EQ(platform::fixedNumber(1e308, 200).size(), 309u + 1 + 100) << "decimals held to 100";
    EXPECT_EQ(platform::significantNumber(1.0 / 3, 0), "0.3") << "one digit at least";
}

// next stays in [0, 1) and depends only on the seed: two generators seeded 42 agree, reseeding
// restarts the sequence, and seed 43 starts elsewhere.
TEST(NumericRandom, SameSeedGivesSameSequenceInRange)
{
    platform::Random a(42);
    platform::Random b(42);
    std::vector<double> first;
    for (int i = 0; i < 1000; ++i) {
        const double x = a.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        ASSERT_EQ(x, b.next());
        first.push_back(x);
    }
    a.seed(42);
    EXPECT_EQ(a.next(), first[0]);
    platform::Random other(43);
    EXPECT_NE(other.next(), first[0]);
}

// nextInt includes both bounds, accepts them in either order, and returns the bound itself when
// both are equal. 2000 draws from 1 to 6 must show all six values.
TEST(NumericRandom, NextIntCoversTheInclusiveRange)
{
    platform::Random random(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = random.nextInt(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    for (int i = 0; i < 200; ++i) {
        const int32_t v = random.nextInt(5, -5);
        ASSERT_GE(v, -5);
        ASSERT_LE(v, 5);
    }
    EXPECT_EQ(random.nextInt(3, 3), 3);
}

} // namespace
