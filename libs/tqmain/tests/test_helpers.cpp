// The small helpers, the vertical axis steps and the moon-phase dates.

#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using tqtest::ScriptedMessageBox;
using tqtest::TempDir;
using tqdates::takeText;

// DateSerial takes month and day through pointers; this wrapper lets callers pass plain values.
int32_t dateSerial(int16_t year, int16_t month, int16_t day) { return DateSerial(year, &month, &day); }

// 1.4 cannot be held exactly in binary, so the comparison is against the single-precision 1.4f,
// not the double 1.4.
TEST(TQMainHelpers, VersionIsOnePointFourAsASingle) { EXPECT_EQ(TQMainVersion(), 1.4f); }

TEST(TQMainHelpers, NumberHelpers)
{
    // Chop cuts toward zero at the given number of decimals, so -1.2399 gives -1.23, not -1.24.
    EXPECT_FLOAT_EQ(Chop(1.23456f, 2), 1.23f);
    EXPECT_FLOAT_EQ(Chop(1.23456f, 0), 1.0f);
    EXPECT_FLOAT_EQ(Chop(-1.2399f, 2), -1.23f);
    EXPECT_FLOAT_EQ(Chop(5.0f, 3), 5.0f);
    EXPECT_FLOAT_EQ(Chop(1.239f, 2), 1.23f); // cut, not rounded
    EXPECT_FLOAT_EQ(Chop(1.9999999f, 2), 2.0f); // a single reads as 2 to seven digits

    // Truncate cuts toward zero; 1e10 is clamped to the int32 maximum, and NaN gives 0.
    EXPECT_EQ(Truncate(2.9f), 2);
    EXPECT_EQ(Truncate(-2.9f), -2);
    EXPECT_EQ(Truncate(1e10f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Truncate(std::nanf("")), 0);

    // PercentDiff gives (b − a) / a × 100 for a non-zero base: 50 to 75 is 50, and -10 to -5 is
    // -50. With a base of 0 it gives 500 for 5, not an infinity.
    EXPECT_DOUBLE_EQ(PercentDiff(0, 5), 500);
    EXPECT_DOUBLE_EQ(PercentDiff(50, 75), 50);
    EXPECT_DOUBLE_EQ(PercentDiff(-10, -5), -50);

    int16_t i1 = 1, i2 = 2;
    SwapInt(&i1, &i2);
    float s1 = 1.5f, s2 = 2.5f;
    SwapSng(&s1, &s2);
    int32_t l1 = 100000, l2 = -3;
    SwapLng(&l1, &l2);
    double d1 = 0.25, d2 = 1e300;
    SwapDbl(&d1, &d2);
    EXPECT_EQ(i1, 2);
    EXPECT_EQ(i2, 1);
    EXPECT_EQ(s1, 2.5f);
    EXPECT_EQ(l1, -3);
    EXPECT_EQ(d1, 1e300);
    EXPECT_EQ(d2, 0.25);
}

TEST(TQMainHelpers, TextHelpers)
{
    // ZTrim takes a buffer and its length, and the text ends at the first NUL. A leading NUL gives
    // empty text; with no NUL, outer spaces are trimmed.
    auto zTrim = [](std::string text) { return takeText(ZTrim(text.data(), static_cast<int32_t>(text.size()))); };
    EXPECT_EQ(zTrim(std::string("\0ASX", 4)), "");
    EXPECT_EQ(zTrim("  ASX  "), "ASX");
    EXPECT_EQ(zTrim(std::string("ASX  \0  junk", 12)), "ASX  "); // cut at the NUL, untrimmed
    EXPECT_EQ(zTrim(""), "");

    // Proper upper-cases the letter that starts each space-separated word, leaves the other
    // letters as they are, and trims outer spaces. A hyphen does not start a word.
    EXPECT_EQ(takeText(Proper(" bhp billiton ltd")), "Bhp Billiton Ltd");
    EXPECT_EQ(takeText(Proper("coca-cola amatil")), "Coca-cola Amatil");
    EXPECT_EQ(takeText(Proper("aBC dEF  ")), "ABC DEF");

    // In the test environment, the drive list is the single fixed drive C.
    EXPECT_EQ(takeText(GetDriveLetters()), "C:\\ Fixed");
}

TEST(TQMainHelpers, ExtractFileNameCutsThePathToItsFolder)
{
    struct Row {
        const char* path;
        const char* name;
        const char* folder;
    };
    const Row rows[] = {
        {"C:\\Data\\BHP.EOD", "BHP.EOD", "C:\\Data"},
        {"BHP.EOD", "BHP.EOD", "BHP.EOD"},
        {"\\BHP.EOD", "BHP.EOD", "\\BHP.EOD"},
        {"/home/u/Data/BHP.EOD", "BHP.EOD", "/home/u/Data"},
        {"C:\\Data\\", "", "C:\\Data"},
    };
    for (const auto& r : rows) {
        std::string path = r.path;
        // ExtractFileName returns the text after the last slash or backslash and cuts the caller's
        // buffer to the folder. If there is no separator, or the only one is the first character,
        // the buffer is left whole.
        EXPECT_EQ(takeText(ExtractFileName(path.data())), r.name) << r.path;
        EXPECT_STREQ(path.c_str(), r.folder) << r.path;
    }
}

TEST(TQMainHelpers, FileHelpers)
{
    TempDir dir;
    auto file = dir.write("Data/bhp.eod", "x");
    // Names match without regard to case, and wildcards are accepted. A folder does not count as a
    // file.
    EXPECT_EQ(FileExists(file.c_str()), 1);
    EXPECT_EQ(FileExists(dir.file("Data/BHP.EOD").c_str()), 1);
    EXPECT_EQ(FileExists(dir.file("Data/*.EOD").c_str()), 1);
    EXPECT_EQ(FileExists(dir.file("Data/*.TXT").c_str()), 0);
    EXPECT_EQ(FileExists(dir.file("Data").c_str()), 0);
    EXPECT_EQ(FileExists(dir.file("Data/none.eod").c_str()), 0);

    auto target = dir.write("Other/old.eod", "old");
    // The move replaces an existing target and returns -1; afterwards the source is gone.
    EXPECT_EQ(RenameFile(file.c_str(), target.c_str()), -1);
    EXPECT_EQ(dir.read("Other/old.eod"), "x");
    EXPECT_FALSE(platform::fileExists(file));

    // A move that cannot happen leaves the target alone.
    EXPECT_EQ(RenameFile(file.c_str(), target.c_str()), 0);
    EXPECT_EQ(dir.read("Other/old.eod"), "x");
}

TEST(TQMainHelpers, ShellSyncRunsAProgramWithArgumentsAndATimeLimit)
{
    TempDir dir;
    // A name with a space and a semicolon. If it went through a shell, "touch" would make "a",
    // "b;" and "c"; instead only the whole name is made.
    auto odd = dir.file("a b; touch c");
    const char* touchArgs[] = {odd.c_str()};
    EXPECT_EQ(ShellSync("touch", touchArgs, 1, 10000), -1);
    EXPECT_TRUE(platform::fileExists(odd)); // one argument, never a command line
    EXPECT_FALSE(platform::fileExists(dir.file("c")));

    const char* exitArgs[] = {"-c", "exit 3"};
    // ShellSync gives -1 once the program has run, and 0 when it cannot be started or the time
    // limit is 0.
    EXPECT_EQ(ShellSync("/bin/sh", exitArgs, 2, 10000), -1); // the exit code is not reported
    EXPECT_EQ(ShellSync(dir.file("no-such-program").c_str(), nullptr, 0, 1000), 0);
    EXPECT_EQ(ShellSync("true", nullptr, 0, 0), 0); // no time limit given

    const char* sleepArgs[] = {"0.5"};
    // 1 means the program was still running when the limit ran out: 20 ms against half a second of
    // sleep.
    EXPECT_EQ(ShellSync("sleep", sleepArgs, 1, 20), 1);
}

TEST(TQMainHelpers, WindowsVersionIsTheKernelsMajorAndMinor) { EXPECT_GE(GetWindowsVersion(), 2.0); }

// Fake host callbacks. Rectangles are kept in a static map keyed by window pointer, and rect
// returns -1 when it finds the window and 0 when it does not. The screen is 1920 × 1080 with a
// 23-pixel caption.
struct FakeWindows {
    static std::map<void*, TQWindowRect>& rects()
    {
        static std::map<void*, TQWindowRect> windows;
        return windows;
    }
    static int32_t rect(void* window, TQWindowRect* out)
    {
        auto it = rects().find(window);
        if (it == rects().end())
            return 0;
        *out = it->second;
        return -1;
    }
    static void screen(int32_t* width, int32_t* height)
    {
        *width = 1920;
        *height = 1080;
    }
    static int32_t caption() { return 23; }
    static void move(void* window, int32_t left, int32_t top)
    {
        rects()[window].Left = left;
        rects()[window].Top = top;
    }
};

TEST(TQMainHelpers, CenterWindowThroughTheHost)
{
    int window = 0, parent = 0, wide = 0;
    FakeWindows::rects() = {{&window, {5, 5, 200, 100}}, {&parent, {100, 50, 801, 601}}, {&wide, {0, 0, 301, 201}}};
    // This relies on no host being set when the test starts; the host is cleared again at the end.
    CenterWindow(&window, &parent); // no host yet: nothing moves
    EXPECT_EQ(FakeWindows::rects()[&window].Left, 5);

    TQWindowHost host{&FakeWindows::rect, &FakeWindows::screen, &FakeWindows::caption, &FakeWindows::move};
    TQSetWindowHost(&host);
    CenterWindow(&window, &parent);
    // Left = 100 + (801 − 200) / 2 = 100 + 300 = 400, and Top = 50 + (601 − 100) / 2 = 300; the
    // size stays the same.
    EXPECT_EQ(FakeWindows::rects()[&window].Left, 400);
    EXPECT_EQ(FakeWindows::rects()[&window].Top, 300);
    EXPECT_EQ(FakeWindows::rects()[&window].Width, 200);

    CenterWindow(&wide, nullptr); // on the screen, the caption counted
    // Left = (1920 − 301) / 2 = 809, and Top = (1080 − 23 − 201) / 2 = 428.
    EXPECT_EQ(FakeWindows::rects()[&wide].Left, 809);
    EXPECT_EQ(FakeWindows::rects()[&wide].Top, 428);

    FakeWindows::rects()[&parent] = {0, 0, 100, 100};
    CenterWindow(&wide, &parent); // larger than its parent: divisions drop the remainder towards zero
    // Left = (100 − 301) / 2 = -100, and Top = (100 − 201) / 2 = -50.
    EXPECT_EQ(FakeWindows::rects()[&wide].Left, -100);
    EXPECT_EQ(FakeWindows::rects()[&wide].Top, -50);
    // Clears the host so that later tests run without one, the state this test assumed at its
    // start.
    TQSetWindowHost(nullptr);
}

TEST(TQMainHelpers, EnumLinesExpandsAPolylinePerBar)
{
    std::vector<float> out(2 * 10, -1);
    const float points[] = {1, 10, 4, 16, 6, 12};
    // Points are (bar, value) pairs. Each bar between two points gets a value interpolated in a
    // straight line, so from bar 1 to bar 4 the value rises by 2 per bar, from 10 to 16. Each
    // output pair is the bar counted from 1 and its value. The call returns -1 on success.
    ASSERT_EQ(EnumLines(points, 3, out.data(), 10), -1);
    const float expected[] = {1, 10, 2, 12, 3, 14, 4, 16, 5, 14, 6, 12};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    EXPECT_EQ(out[12], -1); // nothing past the last point

    // A line that starts at another bar counts from its own first bar.
    const float later[] = {5, 10, 8, 16};
    ASSERT_EQ(EnumLines(later, 2, out.data(), 10), -1);
    // Slot 3 is the line's fourth bar, bar 8, written as position 4.
    EXPECT_FLOAT_EQ(out[2 * 3], 4);
    EXPECT_FLOAT_EQ(out[2 * 3 + 1], 16);

    std::vector<float> untouched(2 * 10, -1);
    const float backwards[] = {1, 10, 4, 16, 3, 12};
    // A bar that goes backwards, a line longer than the 10 slots, a span of 2500 bars (even with
    // room for 3000), and zero points each return 0 and write nothing.
    EXPECT_EQ(EnumLines(backwards, 3, untouched.data(), 10), 0);
    const float tooFar[] = {1, 10, 11, 16};
    EXPECT_EQ(EnumLines(tooFar, 2, untouched.data(), 10), 0);
    std::vector<float> big(2 * 3000);
    const float pastTheCap[] = {1, 0, 2500, 1};
    EXPECT_EQ(EnumLines(pastTheCap, 2, big.data(), 3000), 0);
    EXPECT_EQ(EnumLines(points, 0, untouched.data(), 10), 0);
    EXPECT_EQ(untouched, std::vector<float>(2 * 10, -1));
}

TEST(TQMainHelpers, ReadBit)
{
    int32_t bit = 0;
    // 5 is 101 in binary: bit 0 is 1 and bit 1 is 0. Bit 31 of -1 is 1.
    EXPECT_EQ(ReadBit(5, &bit), 1);
    bit = 1;
    EXPECT_EQ(ReadBit(5, &bit), 0);
    bit = 31;
    EXPECT_EQ(ReadBit(-1, &bit), 1);
    // Bits outside 0 to 31 return -1 and raise one critical message.
    for (int32_t outside : {32, 40, -1}) {
        ScriptedMessageBox box;
        box.answer(platform::IDOK);
        bit = outside;
        EXPECT_EQ(ReadBit(5, &bit), -1);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "Error, Can not read a bit greater then 32");
        EXPECT_EQ(box.messages()[0].title, "");
        EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    }
}

// The expected values are in cents: the axis start, the step, the range, and the top and bottom,
// read from result slots 5, 6, 7, 9 and 10.
struct AxisCase {
    const char* name;
    std::vector<PriceBar> bars;
    float fixedTop, fixedBottom;
    double start, step, range, top, bottom;
};

TEST(TQMainAxis, StepsFromTheFixedList)
{
    auto bar = [](float high, float low, int32_t volume) { return PriceBar{1, 0, low, high, low, high, volume, 0}; };
    // For "cents", the low of 2.10 and the high of 2.35 become 210 and 235. Each is widened by one
    // step of 5, giving a bottom of 205 and a top of 240 over a range of 35. Fixed bounds, passed
    // in input slots 3 and 4, are used as given.
    const AxisCase cases[] = {
        {"cents", {bar(2.35f, 2.2f, 100), bar(2.3f, 2.1f, 300)}, 0, 0, 205, 5, 35, 240, 205},
        {"low near zero", {bar(10, 5, 1), bar(6, 0.3f, 1)}, 0, 0, -100, 100, 1200, 1100, -100},
        {"flat", {bar(5, 5, 7), bar(5, 5, 7)}, 0, 0, -100, 100, 1200, 1100, -100},
        {"fixed", {bar(2, 1, 7)}, 12, 8, 800, 50, 400, 1200, 800},
        // Prices whose hundredfold is just below a whole number in binary
        // keep their cent when the bottom is cut.
        {"low 1.15", {bar(1.40f, 1.15f, 1)}, 0, 0, 110, 5, 35, 145, 110},
        {"low 4.35", {bar(4.60f, 4.35f, 1)}, 0, 0, 430, 5, 35, 465, 430},
        {"low 8.20", {bar(8.50f, 8.20f, 1)}, 0, 0, 815, 5, 40, 855, 815},
        {"fixed 8.72/1.16", {bar(2, 1, 7)}, 8.72f, 1.16f, 100, 100, 756, 872, 116},
    };
    for (const auto& c : cases) {
        std::vector<PriceBar> bars = c.bars;
        // This bar lies after the view's bars, and the expected values show that it is ignored.
        bars.push_back(bar(1000, -1000, 99999)); // outside the view
        float input[10] = {1, static_cast<float>(c.bars.size()), static_cast<float>(c.bars.size()), c.fixedTop,
                           c.fixedBottom, 0, 0, 0, 0, 0};
        double result[15];
        EXPECT_EQ(ScaleVertAxis(bars.data(), input, result), 0);
        EXPECT_NEAR(result[5], c.start, 1e-3) << c.name;
        EXPECT_NEAR(result[6], c.step, 1e-3) << c.name;
        EXPECT_NEAR(result[7], c.range, 1e-3) << c.name;
        EXPECT_NEAR(result[9], c.top, 1e-3) << c.name;
        EXPECT_NEAR(result[10], c.bottom, 1e-3) << c.name;
    }
}

TEST(TQMainAxis, VolumesAndAverages)
{
    std::vector<PriceBar> bars = {{1, 0, 0, 2.35f, 2.2f, 0, 100, 0}, {1, 0, 0, 2.3f, 2.1f, 0, 300, 0}};
    float input[10] = {1, 2, 2, 0, 0, 0, 0, 0, 0, 0};
    double r[15];
    ScaleVertAxis(bars.data(), input, r);
    // Slots 0 to 4 hold the highest high, the lowest low, the largest and smallest volume, and the
    // volume total.
    EXPECT_NEAR(r[0], 2.35, 1e-6);
    EXPECT_NEAR(r[1], 2.10, 1e-6);
    EXPECT_EQ(r[2], 300);
    EXPECT_EQ(r[3], 100);
    EXPECT_EQ(r[4], 400);
    // 200 here, which equals 300 − 100, and 1 when both volumes are 100.
    EXPECT_EQ(r[8], 200);
    EXPECT_EQ(r[11], 300);
    EXPECT_EQ(r[12], 100);
    // Slot 13 is the mean of each bar's high-low midpoint, 2.275 and 2.2. Slot 14 is the mean of
    // each bar's high-low span, 0.15 and 0.2.
    EXPECT_NEAR(r[13], (2.275 + 2.2) / 2, 1e-6);
    EXPECT_NEAR(r[14], (0.15 + 0.2) / 2, 1e-6);

    bars[1].Volume = 100; // equal volumes
    ScaleVertAxis(bars.data(), input, r);
    EXPECT_EQ(r[8], 1);
}

// Reference values: J. Meeus, Astronomical Algorithms, examples 49.a and
// 49.b (dynamical time), less delta T by the method's own formula.
TEST(TQMainMoon, MeeusExamples)
{
    double phases[4];
    GetMoonDates(dateSerial(1977, 2, 15), &phases[0], &phases[1], &phases[2], &phases[3]);
    // Subtracting 2415018.5 turns a Julian Day into this day count, and the delta T seconds over
    // 86400 turn dynamical time into UT. The tolerance of 3e-4 days is about 26 seconds.
    EXPECT_NEAR(phases[0], 2443192.65118 - 2415018.5 - 47.34 / 86400, 3e-4); // 18 February 1977, 3:36 UT

    GetMoonDates(dateSerial(2044, 1, 1), &phases[0], &phases[1], &phases[2], &phases[3]);
    EXPECT_NEAR(phases[3], 2467636.49186 - 2415018.5 - 131.06 / 86400, 3e-4); // 21 January 2044, 23:46 UT
}

TEST(TQMainMoon, LunationAroundTheGivenDate)
{
    double p[4];
    GetMoonDates(dateSerial(2000, 1, 1), &p[0], &p[1], &p[2], &p[3]);
    EXPECT_EQ(static_cast<int32_t>(p[0]), dateSerial(2000, 1, 6)); // after the input
    for (int i = 1; i < 4; ++i) {
        // The four dates are roughly a quarter of a lunation apart, between 6.5 and 8.5 days.
        EXPECT_GT(p[i] - p[i - 1], 6.5) << i;
        EXPECT_LT(p[i] - p[i - 1], 8.5) << i;
    }
    GetMoonDates(dateSerial(2001, 1, 1), &p[0], &p[1], &p[2], &p[3]);
    EXPECT_EQ(static_cast<int32_t>(p[0]), dateSerial(2000, 12, 25)); // before it
    // The third date falls after the given date even when the first one falls before it.
    EXPECT_EQ(static_cast<int32_t>(p[2]), dateSerial(2001, 1, 9));
}

} // namespace
