/*
 * Turns floats and doubles into text, either in a general form or through a pattern of 0 and #
 * placeholders, a point, grouping or scaling commas, percent, an E+ or E- exponent and quoted or
 * escaped literals, with up to three ;-separated sections for positive, negative and zero values.
 * decimalOf first rounds the value to its significant digits as a Decimal digit string;
 * formatDecimal then tokenizes the pattern and picks a section, and renderSection lays it out,
 * shifts and rounds the digits and writes integer, fraction and exponent. The file also clamps
 * doubles to int64 ranges, prints fixed or significant-digit text and draws random numbers.
 */
#include <platform/numeric.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace platform {

namespace {

// A number as its decimal digits: value = 0.digits x 10^point. The digits
// carry no leading or trailing zeros; zero has none.
struct Decimal {
    bool negative = false;
    // For example 0.0125 is digits "125" with point -1, and 120 is digits "12" with point 3.
    std::string digits;
    int point = 0;

    bool isZero() const { return digits.empty(); }
};

void stripTrailingZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // Once every digit is gone the value is zero, so point and sign are reset to keep a single
    // form of zero; this also turns -0.0 into plain zero.
    if (d.digits.empty()) {
        d.point = 0;
        d.negative = false;
    }
}

// The digits of the shortest decimal that reads back as the value.
constexpr int kShortest = 0;

// The value correctly rounded to `significant` digits: 15 for a double and
// 7 for a single, the digits the value shows when it is printed; or, for
// kShortest, the shortest decimal that reads back as the value.
template <typename T>
Decimal decimalOf(T value, int significant)
{
    char buffer[64];
    // Scientific form puts one digit before the point, so precision significant-1 yields
    // `significant` digits; 0.1 with 15 gives "1.00000000000000e-01".
    const auto result = significant == kShortest
                            ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific)
                            : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                            significant - 1);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));

    Decimal d;
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    for (const char c : text.substr(0, e)) {
        if (c != '.')
            d.digits += c;
    }
    std::string_view exponent = text.substr(e + 1);
    // from_chars does not accept a leading '+', so it is dropped first.
    if (!exponent.empty() && exponent.front() == '+')
        exponent.remove_prefix(1);
    int power = 0;
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
    // The mantissa d.ddd equals 0.dddd times 10, hence the +1; "1.000e-01" becomes digits "1000"
    // with point 0, which stripping turns into "1", i.e. 0.1.
    d.point = power + 1;
    // Leading zeros occur only for zero, as in "0.000e+00"; the min guards the npos
    // find_first_not_of returns then, leaving an empty string.
    d.digits.erase(0, std::min(d.digits.find_first_not_of('0'), d.digits.size()));
    stripTrailingZeros(d);
    return d;
}

// Rounds to `decimals` places after the point, halves away from zero.
void roundToDecimals(Decimal& d, int decimals)
{
    if (d.isZero())
        return;
    // keep counts the digits that stay: point places before the decimal point plus `decimals`
    // after it. E.g. 9.96 is digits "996", point 1; at 1 decimal keep is 2, the dropped '6' rounds
    // up, the 9s carry away, and digits "1" with point 2 give 10.
    const long keep = static_cast<long>(d.point) + decimals;
    if (keep >= static_cast<long>(d.digits.size()))
        return;
    // The first digit lies beyond the first dropped place, so nothing can round up and the value
    // becomes zero; 0.0004 (digits "4", point -3) at 2 decimals has keep -1.
    if (keep < 0) {
        d.digits.clear();
        stripTrailingZeros(d);
        return;
    }
    // Only the first dropped digit decides, on the magnitude, so halves go away from zero for
    // either sign; at keep 0, 0.006 to 2 decimals rounds up from no digits to "1" at point -1,
    // i.e. 0.01.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9')
            d.digits.pop_back();
        if (d.digits.empty()) {
            d.digits = "1";
            d.point += 1;
        } else {
            ++d.digits.back();
        }
    }
    stripTrailingZeros(d);
}

// The digits before the point, or "" for a value below 1.
std::string integerDigits(const Decimal& d)
{
    if (d.point <= 0)
        return {};
    std::string digits = d.digits.substr(0, static_cast<std::size_t>(d.point));
    // Places past the stored digits are zeros: digits "12" with point 3 give "120".
    digits.resize(static_cast<std::size_t>(d.point), '0');
    return digits;
}

char fractionDigit(const Decimal& d, int index)
{
    // Index 0 is the first place after the point; places before the first stored digit or past the
    // last read as '0', so 0.012 (digits "12", point -1) gives '0', '1', '2'.
    const long at = static_cast<long>(d.point) + index;
    if (at < 0 || at >= static_cast<long>(d.digits.size()))
        return '0';
    return d.digits[static_cast<std::size_t>(at)];
}

std::string exponentText(int exponent, std::size_t minDigits, bool alwaysSign)
{
    // E.g. (-5, 2, true) gives "-05" and (3, 2, false) gives "03".
    std::string digits = std::to_string(std::abs(exponent));
    if (digits.size() < minDigits)
        digits.insert(0, minDigits - digits.size(), '0');
    if (exponent < 0)
        return "-" + digits;
    return (alwaysSign ? "+" : "") + digits;
}

std::string generalText(Decimal d, int significant)
{
    if (d.isZero())
        return "0";
    std::string text = d.negative ? "-" : "";
    const int exponent = d.point - 1;
    // E notation is used when the decimal exponent reaches the significant digits or falls below
    // -4: 1e-5 (digits "1", point -4) prints "1E-05", while 0.001 stays "0.001".
    if (exponent >= significant || exponent < -4) {
        text += d.digits.front();
        if (d.digits.size() > 1)
            text += "." + d.digits.substr(1);
        return text + "E" + exponentText(exponent, 2, true);
    }
    // Below 1, -point zeros follow "0.": 0.001 is digits "1", point -2, so two zeros.
    if (d.point <= 0)
        return text + "0." + std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
    const std::string whole = integerDigits(d);
    text += whole;
    if (d.digits.size() > whole.size())
        text += "." + d.digits.substr(whole.size());
    return text;
}

// ---- the pattern language ----

enum class Kind { Digit, Point, Comma, Percent, Exponent, Separator, Literal };

struct Token {
    Kind kind;
    std::string text; // the character(s) shown; "0"/"#" for a digit, "E"/"e" for an exponent
    char sign = 0;    // '+' or '-' of an exponent
};

bool isPlaceholder(char c)
{
    return c == '0' || c == '#';
}

std::vector<Token> tokenize(std::string_view pattern)
{
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        switch (c) {
        case '0':
        case '#': tokens.push_back({Kind::Digit, std::string(1, c)}); break;
        case '.': tokens.push_back({Kind::Point, "."}); break;
        case ',': tokens.push_back({Kind::Comma, ","}); break;
        case '%': tokens.push_back({Kind::Percent, "%"}); break;
        case ';': tokens.push_back({Kind::Separator, ";"}); break;
        // An unclosed quote makes the rest of the pattern literal; i lands on the closing quote so
        // the loop's increment steps past it.
        case '"': {
            const std::size_t close = pattern.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            tokens.push_back({Kind::Literal, std::string(pattern.substr(i + 1, end - i - 1))});
            i = end;
            break;
        }
        case '\\': {
            // The escaped character may take several UTF-8 bytes.
            std::size_t end = i + 2;
            while (end < pattern.size() && (static_cast<unsigned char>(pattern[end]) & 0xC0) == 0x80)
                ++end;
            // A trailing backslash gives an empty literal because end is clamped to the pattern's
            // size; i = end - 1 lets the loop increment land on end.
            end = std::min(end, pattern.size());
            tokens.push_back({Kind::Literal, std::string(pattern.substr(i + 1, end - i - 1))});
            i = end - 1;
            break;
        }
        case 'E':
        case 'e':
            // E or e is an exponent only when a sign and a placeholder follow, as in "E+00"; the
            // sign is kept in the token and skipped, and any other E is plain text.
            if (i + 2 < pattern.size() && (pattern[i + 1] == '+' || pattern[i + 1] == '-')
                && isPlaceholder(pattern[i + 2])) {
                tokens.push_back({Kind::Exponent, std::string(1, c), pattern[i + 1]});
                ++i;
                break;
            }
            [[fallthrough]];
        default: tokens.push_back({Kind::Literal, std::string(1, c)}); break;
        }
    }
    return tokens;
}

std::vector<std::vector<Token>> splitSections(const std::vector<Token>& tokens)
{
    // Starting with one section means a pattern without ';' still yields a section, and "0;;"
    // yields three with the last two empty.
    std::vector<std::vector<Token>> sections(1);
    for (const Token& t : tokens) {
        if (t.kind == Kind::Separator)
            sections.emplace_back();
        else
            sections.back().push_back(t);
    }
    return sections;
}

Token asLiteral(const Token& t)
{
    return {Kind::Literal, t.text};
}

// One section taken apart: the integer part (digits and literals, grouping
// commas removed), the fraction part, the exponent digits and what follows.
struct Layout {
    std::vector<Token> integer;
    std::vector<Token> fraction;
    std::vector<Token> exponentDigits;
    std::vector<Token> tail;
    bool hasPoint = false;
    bool grouping = false;
    bool scientific = false;
    std::string exponentLetter;
    char exponentSign = 0;
    int shift = 0; // powers of ten applied before rounding: % and scaling commas
};

std::size_t countDigits(const std::vector<Token>& tokens)
{
    return static_cast<std::size_t>(std::count_if(tokens.begin(), tokens.end(),
                                                  [](const Token& t) { return t.kind == Kind::Digit; }));
}

Layout layoutOf(const std::vector<Token>& section)
{
    Layout layout;
    const auto find = [&](Kind kind) {
        return static_cast<std::size_t>(std::find_if(section.begin(), section.end(),
                                                      [kind](const Token& t) { return t.kind == kind; })
                                        - section.begin());
    };
    const std::size_t exponentAt = find(Kind::Exponent);
    std::size_t pointAt = find(Kind::Point);
    // A point after the exponent starts no fraction; it ends up as a tail literal.
    if (pointAt > exponentAt)
        pointAt = section.size();
    layout.hasPoint = pointAt < section.size();
    const std::size_t integerEnd = std::min(pointAt, exponentAt);

    // Each % anywhere in the section multiplies by 100, applied later as two places of shift; the
    // % itself still shows as text.
    for (const Token& t : section) {
        if (t.kind == Kind::Percent)
            layout.shift += 2;
    }

    for (std::size_t i = 0; i < integerEnd; ++i) {
        const Token& t = section[i];
        if (t.kind == Kind::Point || t.kind == Kind::Exponent) {
            layout.integer.push_back(asLiteral(t));
            continue;
        }
        if (t.kind != Kind::Comma) {
            layout.integer.push_back(t);
            continue;
        }
        const auto isDigit = [](const Token& x) { return x.kind == Kind::Digit; };
        const bool digitBefore = std::any_of(section.begin(), section.begin() + static_cast<long>(i), isDigit);
        const bool digitAfter = std::any_of(section.begin() + static_cast<long>(i) + 1,
                                            section.begin() + static_cast<long>(integerEnd), isDigit);
        // A comma with placeholders on both sides in the integer part turns on grouping, one after
        // the last integer placeholder divides by 1000, and one before any placeholder is shown as
        // text; "#,##0," groups and divides by 1000.
        if (digitBefore && digitAfter)
            layout.grouping = true;
        else if (digitBefore)
            layout.shift -= 3; // a comma ending the integer digits divides by 1000
        else
            layout.integer.push_back(asLiteral(t));
    }

    if (layout.hasPoint) {
        // Everything between the point and the exponent belongs to the fraction, commas included
        // as literals.
        for (std::size_t i = pointAt + 1; i < std::min(exponentAt, section.size()); ++i) {
            const Token& t = section[i];
            layout.fraction.push_back(t.kind == Kind::Digit ? t : asLiteral(t));
        }
    }

    if (exponentAt < section.size()) {
        layout.scientific = true;
        layout.exponentLetter = section[exponentAt].text;
        layout.exponentSign = section[exponentAt].sign;
        std::size_t i = exponentAt + 1;
        // Only placeholders directly after the exponent letter count as exponent digits; the rest
        // becomes literal tail text.
        for (; i < section.size() && section[i].kind == Kind::Digit; ++i)
            layout.exponentDigits.push_back(section[i]);
        for (; i < section.size(); ++i)
            layout.tail.push_back(asLiteral(section[i]));
    }
    return layout;
}

// Digits are handed out from the right, one per placeholder; the leftmost
// placeholder takes all that remain. A "0" placeholder shows a zero where
// the number has no digit, and so does every placeholder right of it.
std::string renderInteger(const Layout& layout, std::string digits)
{
    const std::size_t placeholders = countDigits(layout.integer);
    std::size_t firstZero = placeholders;
    std::size_t index = 0;
    for (const Token& t : layout.integer) {
        if (t.kind != Kind::Digit)
            continue;
        if (t.text == "0") {
            firstZero = index;
            break;
        }
        ++index;
    }
    // For "#,##0" the leftmost "0" is at index 3 of 4 placeholders, so at least 1 digit shows and
    // zero prints "0"; for "#" the minimum is 0, so a value below 1 shows no integer digit.
    const std::size_t minDigits = placeholders - firstZero;
    if (digits.size() < minDigits)
        digits.insert(0, minDigits - digits.size(), '0');

    std::string reversed;
    std::size_t next = digits.size(); // digits[next - 1] is the next one handed out
    std::size_t left = placeholders;
    const auto handOut = [&] {
        --next;
        const std::size_t fromRight = digits.size() - 1 - next;
        // A comma goes before each digit whose position from the right is a positive multiple of
        // three; 1234567 through "#,##0" is written 7,6,5, then ',' before 4, and reads
        // "1,234,567" once reversed.
        if (layout.grouping && fromRight > 0 && fromRight % 3 == 0)
            reversed += ',';
        reversed += digits[next];
    };
    // The text is built backwards from the right; literal text is appended reversed so the final
    // reverse restores multi-byte literals to their order.
    for (auto it = layout.integer.rbegin(); it != layout.integer.rend(); ++it) {
        if (it->kind != Kind::Digit) {
            reversed.append(it->text.rbegin(), it->text.rend());
            continue;
        }
        --left;
        // The leftmost placeholder takes every digit still left, so 12345 through "00" shows all
        // five.
        if (left == 0) {
            while (next > 0)
                handOut();
        } else if (next > 0) {
            handOut();
        }
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

// "0" places always show; a "#" place shows only up to the last digit that
// is not a trailing zero. Without any fraction digit the point is left out.
std::string renderFraction(const Layout& layout, const Decimal& d)
{
    int lastShown = -1;
    int place = 0;
    for (const Token& t : layout.fraction) {
        if (t.kind != Kind::Digit)
            continue;
        // lastShown is the rightmost "0" place or place with a non-zero digit, and every "#" left
        // of it shows too; with "0.0#", 1.5 gives ".5" and 1.25 gives ".25".
        if (t.text == "0" || fractionDigit(d, place) != '0')
            lastShown = place;
        ++place;
    }
    std::string text = lastShown >= 0 ? "." : "";
    place = 0;
    for (const Token& t : layout.fraction) {
        if (t.kind != Kind::Digit)
            text += t.text;
        else if (place <= lastShown)
            text += fractionDigit(d, place);
        if (t.kind == Kind::Digit)
            ++place;
    }
    return text;
}

struct Rendered {
    std::string text;
    bool zero; // every digit shown is zero
};

Rendered renderSection(const std::vector<Token>& section, Decimal d)
{
    const Layout layout = layoutOf(section);
    // The sign is left to formatDecimal or to the chosen section's own literals; zero keeps point
    // 0, so it gets no shift.
    d.negative = false;
    if (!d.isZero())
        d.point += layout.shift;

    const int decimals = static_cast<int>(countDigits(layout.fraction));
    int exponent = 0;
    if (layout.scientific) {
        const int wholePlaces = static_cast<int>(countDigits(layout.integer));
        if (!d.isZero()) {
            // The point moves so the integer placeholders hold the leading digits: 12345 with
            // "0.00E+00" (one whole place) gets exponent 4 and point 1, rounds to digits "123" and
            // prints "1.23E+04".
            exponent = d.point - wholePlaces;
            d.point = wholePlaces;
        }
        roundToDecimals(d, decimals);
        if (!d.isZero() && d.point > wholePlaces) { // 9.99 rounded up to 10.0
            exponent += d.point - wholePlaces;
            d.point = wholePlaces;
        }
        // A value that rounds to zero shows exponent 0, not the one found before rounding.
        if (d.isZero())
            exponent = 0;
    } else {
        roundToDecimals(d, decimals);
    }

    std::string text = renderInteger(layout, integerDigits(d));
    text += renderFraction(layout, d);
    if (layout.scientific) {
        std::size_t minDigits = 0;
        // Only "0" exponent placeholders set a minimum width; "#" ones add nothing.
        for (const Token& t : layout.exponentDigits)
            minDigits += t.text == "0" ? 1 : 0;
        text += layout.exponentLetter + exponentText(exponent, minDigits, layout.exponentSign == '+');
        for (const Token& t : layout.tail)
            text += t.text;
    }
    // zero is judged after shift and rounding, so 0.001 through "0.00" counts as zero.
    return {text, d.isZero()};
}

std::string formatDecimal(const Decimal& value, std::string_view pattern, int significant)
{
    // An empty pattern gives the general form, switching to E notation at `significant`.
    if (pattern.empty())
        return generalText(value, significant);
    const auto sections = splitSections(tokenize(pattern));
    // An empty section falls back to the first one, as if it were missing.
    if (value.isZero() && sections.size() >= 3 && !sections[2].empty())
        return renderSection(sections[2], value).text;
    // A Decimal zero never carries the sign, so zero never reaches this section; the section is
    // chosen on the unrounded value, and since it gets the value unsigned any minus must come from
    // its own literals.
    if (value.negative && sections.size() >= 2 && !sections[1].empty())
        return renderSection(sections[1], value).text;
    const Rendered shown = renderSection(sections[0], value);
    // A negative value that rounds to nothing shows no sign ("0.00", not "-0.00").
    return (value.negative && !shown.zero ? "-" : "") + shown.text;
}

template <typename T>
std::string generalOf(T value, int significant)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Inf" : "Inf";
    return generalText(decimalOf(value, significant), significant);
}

template <typename T>
std::string formatOf(T value, std::string_view pattern, int significant)
{
    // NaN and infinities ignore the pattern and print as "NaN", "Inf" or "-Inf".
    if (!std::isfinite(value))
        return generalOf(value, significant);
    return formatDecimal(decimalOf(value, significant), pattern, significant);
}

constexpr int kDoubleDigits = 15;
constexpr int kSingleDigits = 7;

} // namespace

std::optional<int64_t> wholePartWithin(double value, int64_t low, int64_t high)
{
    // -2^63 and 2^63 are exact doubles; NaN fails both comparisons.
    const double whole = std::trunc(value);
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0))
        return std::nullopt;
    // Truncation goes toward zero, so 3.9 gives 3 and -3.9 gives -3; the range check above keeps
    // this cast within int64.
    const auto cut = static_cast<int64_t>(whole);
    if (cut < low || cut > high)
        return std::nullopt;
    return cut;
}

int64_t wholePart(double value, int64_t low, int64_t high)
{
    if (std::isnan(value))
        return low;
    if (const auto whole = wholePartWithin(value, low, high))
        return *whole;
    // Instead of failing, NaN gives low, a value below low gives low and any other out-of-range
    // value gives high; 1e30 with high 100 gives 100.
    return value < static_cast<double>(low) ? low : high;
}

std::string formatNumber(double value, std::string_view pattern)
{
    return formatOf(value, pattern, kDoubleDigits);
}

std::string formatNumber(float value, std::string_view pattern)
{
    return formatOf(value, pattern, kSingleDigits);
}

// Instead of rounding to 7 significant digits as formatNumber(float) does, this formats the
// shortest decimal that reads back as the same float.
std::string formatShortest(float value, std::string_view pattern)
{
    if (!std::isfinite(value))
        return generalOf(value, kSingleDigits);
    // A single needs at most 9 significant digits to read back.
    return formatDecimal(decimalOf(value, kShortest), pattern, 9);
}

std::string generalNumber(double value)
{
    return generalOf(value, kDoubleDigits);
}

double decimalValue(float value)
{
    char buffer[32];
    // Precision 6 in scientific form gives 7 significant digits, so 0.1f becomes the double 0.1
    // rather than the float's exact binary value.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    double result = 0;
    std::from_chars(buffer, written.ptr, result);
    return result;
}

std::string generalNumber(float value)
{
    return generalOf(value, kSingleDigits);
}

namespace {

// to_chars writes the C form; the buffer holds the widest text the held
// precisions give (309 whole digits of the largest double and 100 decimals).
std::string charsOf(double value, std::chars_format format, int precision)
{
    char buffer[512];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    // If to_chars fails, the end falls back to the buffer's start and the string is empty.
    return std::string(buffer, written.ec == std::errc() ? written.ptr : buffer);
}

} // namespace

std::string fixedNumber(double value, int decimals)
{
    // Decimals are clamped to 0..100 and significant digits to 1..100, the range the buffer is
    // sized for.
    return charsOf(value, std::chars_format::fixed, std::clamp(decimals, 0, 100));
}

std::string significantNumber(double value, int digits)
{
    return charsOf(value, std::chars_format::general, std::clamp(digits, 1, 100));
}

Random::Random()
    : m_engine(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()))
{
}

Random::Random(uint64_t seed)
    : m_engine(seed)
{
}

void Random::seed(uint64_t seed)
{
    m_engine.seed(seed);
}

double Random::next()
{
    // The top 53 bits fill a double's mantissa exactly, so 1 is never reached.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

int32_t Random::nextInt(int32_t low, int32_t high)
{
    if (low > high)
        std::swap(low, high);
    // Reversed bounds are swapped first; span is computed in 64 bits because high - low + 1
    // reaches 2^32 for the full int32 range.
    const int64_t span = static_cast<int64_t>(high) - low + 1;
    // The product of next() in [0, 1) and span truncates to an offset from low; nextInt(1, 6) with
    // next() at 0.9 gives 1 + 5 = 6.
    return static_cast<int32_t>(low + static_cast<int64_t>(next() * static_cast<double>(span)));
}

} // namespace platform
