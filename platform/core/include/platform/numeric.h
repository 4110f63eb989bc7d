#pragma once
// The arithmetic the system's code relies on: conversion to whole numbers
// with halves to even (and away from zero, for drawing), the number formatter for the system's format
// patterns, and a seedable random generator.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace platform {

// Nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Values beyond the int64 range are clamped; NaN gives 0. Inline, as charts
// round every point they record and play.
inline int64_t roundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; every double at or above it is out of range.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit)
        return std::numeric_limits<int64_t>::max();
    if (value < -kLimit)
        return std::numeric_limits<int64_t>::min();
    // In range the conversion cuts towards zero, a step down from a
    // negative fraction makes it the floor; no library call. A double of
    // 2^52 or more is whole, so only a value of small size has a fraction
    // (and a step up). The steps are added as numbers rather than taken as
    // branches: a chart's points fall either side of a half at random, and
    // a branch the processor guesses wrong half the time cost more than the
    // rest of the rounding.
    int64_t below = static_cast<int64_t>(value);
    below -= static_cast<int64_t>(static_cast<double>(below) > value);
    const double rest = value - static_cast<double>(below); // exact for every double
    below += static_cast<int64_t>((rest > 0.5) | ((rest == 0.5) & ((below & 1) != 0)));
    return below;
}

// Nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3), as
// std::llround gives it but without the library call: a chart maps every
// point it plays to pixels this way. Values beyond the int64 range are
// clamped; NaN gives 0.
inline int64_t roundHalfAway(double value)
{
    // At 2^52 and beyond every double is whole (and NaN and the clamped
    // ones are roundHalfEven's); below it the fraction the cut leaves is
    // exact, so comparing it with a half decides as llround does. The
    // steps are added as numbers, as above.
    if (!(std::fabs(value) < 4503599627370496.0)) [[unlikely]]
        return roundHalfEven(value);
    const auto whole = static_cast<int64_t>(value);
    const double fraction = value - static_cast<double>(whole);
    return whole + static_cast<int64_t>(fraction >= 0.5) - static_cast<int64_t>(fraction <= -0.5);
}

// The same, clamped into the 16- and 32-bit ranges.
inline int16_t toInt16(double value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(roundHalfEven(value), std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

inline int32_t toInt32(double value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(roundHalfEven(value), std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The whole part of value, cut towards zero as a cast does, for a number
// read from a file or typed that becomes a day, a count or an index (a cast
// of a value outside the target's range is undefined): clamped into
// [low, high], NaN giving low; or, from wholePartWithin, nothing when value
// is NaN or its whole part lies outside [low, high].
int64_t wholePart(double value, int64_t low, int64_t high);
std::optional<int64_t> wholePartWithin(double value, int64_t low, int64_t high);

// Formats a number with a pattern of the platform's number formatting:
// "0" digit always shown, "#" digit shown when significant, "." decimal
// point, "," thousands grouping (between digit placeholders) or scaling by
// 1000 (right before the point or the end), "%" multiplies by 100 and shows
// "%", "E+0"/"E-0" scientific, "\" escapes one character, quoted texts are
// literal, up to three sections "positive;negative;zero". Rounding is to the
// shown decimals, halves away from zero, on the value's 15-digit decimal form
// (so 1.005 shows as 1.01 with "0.00"). A point with no fraction digit shown
// is left out ("0.##" shows 5 as "5"); a negative value that rounds to zero
// shows no minus sign; an empty negative or zero section falls back to the
// first. An empty pattern gives the general number text. The float overload
// rounds to 7 significant digits first, as a single-precision value reads.
std::string formatNumber(double value, std::string_view pattern);
std::string formatNumber(float value, std::string_view pattern);
// A single formatted from the shortest decimal that reads back as that
// single, where the float overload above takes its first 7 digits: 24.97f
// (24.9699993...) shows as 24.97, and 1234.5677f as 1234.5677 where 7 digits
// give the text of a neighbouring single. Where the pattern shows as many
// decimals as that decimal has, the text reads back as the same single.
std::string formatShortest(float value, std::string_view pattern);
// The general number text: up to 15 significant digits, no trailing zeros,
// no grouping ("2.5", "-0.001", "1E+20" style for very large or small values).
std::string generalNumber(double value);
std::string generalNumber(float value); // up to 7 significant digits

// The texts of printf's "%.<decimals>f" and "%.<digits>g" as the C locale
// writes them, "." as the decimal point and no grouping, whatever locale the
// process runs under: a desktop in German, French or Turkish would give
// printf a decimal comma, which a comma-separated file, a setting or a scan
// step cannot hold. The same digits and rounding as printf (the binary
// value rounded, halves to even), so files written before read the same;
// infinities and NaN as printf writes them ("inf", "-inf", "nan"). Decimals
// are held to 0 to 100, significant digits to 1 to 100.
std::string fixedNumber(double value, int decimals);
std::string significantNumber(double value, int digits);

// A single-precision value as the double of the decimal it stands for, its
// 7 significant digits (38.9f gives 38.9, not 38.900001525878906): money
// worked out in double precision from a stored single then comes to the
// cents the single shows.
double decimalValue(float value);

// A uniform generator on [0, 1); the same seed gives the same sequence.
class Random {
public:
    Random();                         // seeded from the clock
    explicit Random(uint64_t seed);
    void seed(uint64_t seed);
    double next();                    // [0, 1)
    int32_t nextInt(int32_t low, int32_t high); // inclusive range, bounds in either order

private:
    std::mt19937_64 m_engine;
};

} // namespace platform
