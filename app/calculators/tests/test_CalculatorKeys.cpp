/*
 * Drives the pocket calculator's key logic with no window. Each sequence goes to a fresh
 * Calculator through Press, and the test reads Display, the beep and divide-by-zero flags that
 * each press returns, and the error and memory state afterwards. Digits are pressed as their own
 * value and other keys by the named k-constants. The last test maps points on the keypad image to
 * key codes and key rectangles through KeyAt and KeyImage, including points on no key, which give
 * kNoKey.
 */
#include <calculators/CalculatorKeys.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace CalculatorKeys;

// Totals over a whole key sequence: the display after the last key, and how many presses asked for
// a beep or for the divide-by-zero message.
struct Pressed {
    std::string display;
    int beeps = 0;
    int divideMessages = 0;
};

// Presses each key in order on the same calculator and adds up the flags of each KeyEffect. The
// display is read only once, after the last key, so the displays in between are never checked.
Pressed press(Calculator& calculator, const std::vector<int16_t>& keys)
{
    Pressed p;
    for (int16_t key : keys) {
        const KeyEffect e = calculator.Press(key);
        p.beeps += e.Beep;
        p.divideMessages += e.DivideByZero;
    }
    p.display = calculator.Display();
    return p;
}

TEST(Calculator, WorkedSequences)
{
    struct Case {
        const char* name;
        std::vector<int16_t> keys;
        const char* display;
    } cases[] = {
        {"12+3=", {1, 2, kAdd, 3, kEquals}, "15"},
        {"12+3+ shows the running sum", {1, 2, kAdd, 3, kAdd}, "15"},
        {"12+3+4=", {1, 2, kAdd, 3, kAdd, 4, kEquals}, "19"},
        {"200+10%", {2, 0, 0, kAdd, 1, 0, kPercent}, "20"},
        {"12++ takes the display as the right operand", {1, 2, kAdd, kAdd}, "24"},
        {"7/2=", {7, kDivide, 2, kEquals}, "3.5"},
        {"9-12x2=", {9, kSubtract, 1, 2, kMultiply, 2, kEquals}, "-6"},
        {"C during entry leaves 0 in front", {3, 4, kClear, 5}, "05"},
        {"two points make one", {3, kPoint, kPoint}, "3."},
        {"backspace drops a digit", {1, 2, 3, kBackspace}, "12"},
        {"backspace on an empty display", {1, kBackspace, kBackspace}, ""},
        // One C clears the entry, two clear the sum.
        {"C in the middle of a sum", {1, 2, kAdd, 5, kClear, 6, kEquals}, "18"},
        {"C twice in the middle of a sum", {1, 2, kAdd, 5, kClear, kClear, 6, kEquals}, "6"},
        {"C after a result", {2, kMultiply, 3, kEquals, kClear, kSubtract, 1, kEquals}, "-1"},
        {"C twice after a division by 0", {5, kDivide, 0, kEquals, kClear, kClear, 2, kAdd, 3, kEquals}, "5"},
        // = with nothing pending swallows no number; a digit after = starts
        // a new sum.
        {"= twice", {2, kAdd, 3, kEquals, kEquals, 7, kAdd, 1, kEquals}, "8"},
        {"= after a percentage", {2, 0, 0, kAdd, 1, 0, kPercent, kEquals, 7, kAdd, 3, kEquals}, "10"},
        {"C after a percentage", {2, 0, 0, kAdd, 1, 0, kPercent, kEquals, kClear, 7, kAdd, 3, kEquals}, "10"},
        {"a digit after =", {2, kAdd, 3, kEquals, 4, kAdd, 1, kEquals}, "5"},
        {"= alone shows the number read", {0, 5, kEquals}, "5"},
    };
    // A new Calculator for each case, so no pending operator, memory or error state carries into
    // the next sequence. For example, 200+10% takes 10% of the pending 200 and shows 20.
    for (const Case& c : cases) {
        Calculator calculator;
        EXPECT_EQ(press(calculator, c.keys).display, c.display) << c.name;
    }
}

TEST(Calculator, DividingByZeroHoldsTheOperatorsUntilCIsPressedTwice)
{
    Calculator calculator;
    Pressed p = press(calculator, {5, kDivide, 0, kEquals});
    EXPECT_EQ(p.divideMessages, 1);
    EXPECT_EQ(p.beeps, 1);
    EXPECT_EQ(p.display, "0");
    EXPECT_TRUE(calculator.InErrorState());

    // In the error state left by 5/0=, the +, = and x keys are ignored, while the 3 is appended
    // after the 0 left on display, giving 03.
    p = press(calculator, {kAdd, 3, kEquals, kMultiply});
    EXPECT_EQ(p.divideMessages, 0) << "operators do nothing in the error state";
    EXPECT_EQ(p.display, "03") << "digits still work";
    EXPECT_TRUE(calculator.InErrorState());

    p = press(calculator, {kClear});
    EXPECT_EQ(p.display, "0");
    EXPECT_TRUE(calculator.InErrorState()) << "one C is not enough";
    press(calculator, {kClear});
    EXPECT_FALSE(calculator.InErrorState());
    p = press(calculator, {6, kMultiply, 7, kEquals});
    EXPECT_EQ(p.display, "42");
}

TEST(Calculator, OneMemory)
{
    Calculator calculator;
    press(calculator, {7, kMemoryStore});
    EXPECT_TRUE(calculator.MemoryShown());
    EXPECT_EQ(calculator.Memory(), 7);
    // C clears only the entry; M pressed while the memory holds 7 beeps and leaves the 7 in place.
    EXPECT_EQ(press(calculator, {kClear, 1, kMemoryStore}).beeps, 1) << "the memory must be cleared first";
    EXPECT_EQ(calculator.Memory(), 7);
    EXPECT_EQ(press(calculator, {kMemoryRecall}).display, "7");
    // A second recall in a row empties the memory and hides its flag.
    press(calculator, {kMemoryRecall});
    EXPECT_FALSE(calculator.MemoryShown());
    EXPECT_EQ(calculator.Memory(), 0);

    Calculator zero;
    press(zero, {kMemoryStore});
    EXPECT_TRUE(zero.MemoryShown()) << "M on 0 shows the flag";
    EXPECT_EQ(press(zero, {4, kMemoryStore}).beeps, 0) << "but the memory is still empty";
    EXPECT_EQ(zero.Memory(), 4);
}

TEST(Calculator, KeypadHitsAndGaps)
{
    struct Case {
        int x, y;
        int16_t code;
    } cases[] = {
        {7, 7, 7},     {26, 27, 7},       {27, 10, kNoKey},     {31, 29, 5},          {102, 52, kMemoryRecall},
        {121, 92, kEquals}, {78, 73, kAdd}, {126, 7, kCopyAndClose}, {154, 49, kCopyAndClose}, {140, 50, kNoKey},
        {140, 51, kBackspace}, {10, 50, kNoKey}, {200, 10, kNoKey}, {0, 0, kNoKey},
    };
    // Pixel points on the keypad image, some inside keys and some on no key at all, each checked
    // against the code KeyAt finds there.
    for (const Case& c : cases)
        EXPECT_EQ(KeyAt(c.x, c.y).Code, c.code) << c.x << "," << c.y;
    // KeyAt also returns the rectangle drawn for the key; the one at (130,60) spans two rows, 42
    // pixels high.
    EXPECT_EQ(KeyAt(60, 60).Image, QRect(55, 51, 20, 20));
    EXPECT_EQ(KeyAt(130, 60).Image, QRect(127, 51, 29, 42));
    EXPECT_EQ(KeyImage(kPercent), QRect(102, 7, 20, 20));
}

} // namespace
