/*
 * Unit tests for platform::text fix, case by case, how text moves between the data files'
 * single-byte code page and UTF-8, and how case-blind comparison and search treat letters and
 * stray bytes. They also show how the number readers differ: leadingNumber and
 * leadingNumberWithExponent read a prefix and give 0 when there is none, while wholeNumber and
 * plainNumber accept a field only whole and otherwise give nullopt. Each encoding row runs both
 * whole through textEncoding and one byte at a time through EncodingDetector, so the two paths
 * must agree. Every table test streams its row name into the failure message.
 */
#include <platform/text.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

namespace text = platform::text;

// Converting every byte value there and back proves fromCp1252 loses nothing: 256 bytes must give
// 256 UTF-8 characters, none dropped or merged, and toCp1252 must restore the exact input, NUL and
// unassigned bytes included.
TEST(TextCp1252, EveryByteRoundTrips)
{
    std::string all;
    // An int counter reaches 255 and stops; a char counter would wrap before ending the loop.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = text::fromCp1252(all);
    EXPECT_EQ(text::charCount(utf8), 256u);
    EXPECT_EQ(text::toCp1252(utf8), all);
}

// Each row is checked in both directions, so the mapping must be one-to-one for these characters,
// the unassigned byte included.
TEST(TextCp1252, MapsTheCodePageCharacters)
{
    const struct {
        const char* name;
        const char* cp1252;
        const char* utf8;
    } table[] = {
        {"ASCII", "ASX 123", "ASX 123"},
        {"euro", "\x80", "\xE2\x82\xAC"},
        {"s caron", "\x8A", "\xC5\xA0"},
        {"right quote", "\x92", "\xE2\x80\x99"},
        {"Y diaeresis", "\x9F", "\xC5\xB8"},
        {"unassigned byte keeps its value", "\x81", "\xC2\x81"},
        {"no-break space", "\xA0", "\xC2\xA0"},
        {"e acute", "Soci\xE9t\xE9", "Soci\xC3\xA9t\xC3\xA9"},
        {"y diaeresis", "\xFF", "\xC3\xBF"},
    };
    for (const auto& c : table) {
        EXPECT_EQ(text::fromCp1252(c.cp1252), c.utf8) << c.name;
        EXPECT_EQ(text::toCp1252(c.utf8), c.cp1252) << c.name;
    }
}

// toCp1252 never fails. A valid character the code page lacks becomes one '?', while bytes that
// form no valid UTF-8 (lone, cut short or overlong) are copied through, so an overlong sequence
// never turns into the character it spells.
TEST(TextCp1252, UnknownCharactersAndBadBytes)
{
    const struct {
        const char* name;
        std::string utf8;
        std::string cp1252;
    } table[] = {
        {"CJK becomes ?", "a\xE4\xB8\xAD" "b", "a?b"},
        {"emoji becomes ?", "\xF0\x9F\x98\x80", "?"},
        {"U+0080 is not the euro byte", "\xC2\x80", "?"},
        {"lone Latin-1 byte kept", "caf\xE9", "caf\xE9"},
        {"cut sequence kept byte by byte", "x\xE2\x82", "x\xE2\x82"},
        {"overlong slash is not a slash", "\xC0\xAF", "\xC0\xAF"},
        {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : table)
        EXPECT_EQ(text::toCp1252(c.utf8), c.cp1252) << c.name;
}

// Only space and tab are blanks: carriage return and newline survive, and an all-blank or empty
// input gives an empty string.
TEST(TextTrim, RemovesSpacesAndTabsOnly)
{
    EXPECT_EQ(text::trim("  ASX  "), "ASX");
    EXPECT_EQ(text::trim("\t a b \t"), "a b");
    EXPECT_EQ(text::trim("   "), "");
    EXPECT_EQ(text::trim(""), "");
    EXPECT_EQ(text::trim("\r\nx\r\n"), "\r\nx\r\n");
    EXPECT_EQ(text::trimLeft("  x  "), "x  ");
    EXPECT_EQ(text::trimRight("  x  "), "  x");
}

// upper and lower are tested as inverses over ASCII and over letters whose partner is also in the
// code page. Characters without a partner pass through unchanged.
TEST(TextCase, UpperAndLowerOfAsciiAndLatinLetters)
{
    const struct {
        const char* name;
        const char* lowerText;
        const char* upperText;
    } table[] = {
        {"ASCII", "bhp billiton ltd 1", "BHP BILLITON LTD 1"},
        {"accents", "caf\xC3\xA9 \xC3\xA0\xC3\xBE", "CAF\xC3\x89 \xC3\x80\xC3\x9E"},
        {"code page extras", "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF", "\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8"},
    };
    for (const auto& c : table) {
        EXPECT_EQ(text::upper(c.lowerText), c.upperText) << c.name;
        EXPECT_EQ(text::lower(c.upperText), c.lowerText) << c.name;
    }
    // Signs and letters without a partner stay as they are.
    EXPECT_EQ(text::upper("\xC3\x97\xC3\xB7\xC3\x9F\xC2\xB5"), "\xC3\x97\xC3\xB7\xC3\x9F\xC2\xB5");
    EXPECT_EQ(text::lower("\xC3\x97"), "\xC3\x97");
    // A byte that is not valid UTF-8 is kept as it is while the letters around it still change.
    EXPECT_EQ(text::upper("a\xE9z"), "A\xE9Z");
}

// Only the sign of icompare is promised, not its size, and iequals must agree with a zero result.
// An invalid byte equals only itself, so "a\xE9" matches "A\xE9", but a bare byte orders above the
// two-byte letter.
TEST(TextCase, CompareIgnoringCase)
{
    const struct {
        const char* name;
        const char* a;
        const char* b;
        int sign;
    } table[] = {
        {"same", "ASX", "asx", 0},
        {"accented", "Caf\xC3\xA9", "CAF\xC3\x89", 0},
        {"empty", "", "", 0},
        {"less", "abc", "ABD", -1},
        {"greater", "B", "a", 1},
        {"prefix is less", "ab", "ABC", -1},
        {"longer is greater", "abc", "AB", 1},
        {"bad byte only equals itself", "a\xE9", "A\xE9", 0},
        {"bad byte is not the letter", "\xE9", "\xC3\xA9", 1},
    };
    for (const auto& c : table) {
        const int result = text::icompare(c.a, c.b);
        // Maps any int to -1, 0 or 1; for example -7 gives 0 - 1 = -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.name;
        EXPECT_EQ(text::iequals(c.a, c.b), c.sign == 0) << c.name;
    }
}

// ifind gives a byte offset: "asx" is found at 5 because "Data" and the backslash fill bytes 0 to
// 4, so a search from 6 misses it. An empty needle matches at the start position while that is at
// most the size: 3 in "abc" gives 3, and 4 gives npos.
TEST(TextCase, PrefixSuffixAndFind)
{
    EXPECT_TRUE(text::istartsWith("BHP.EOD", "bhp"));
    EXPECT_FALSE(text::istartsWith("x", "xyz"));
    EXPECT_TRUE(text::iendsWith("bhp.eod", ".EOD"));
    EXPECT_FALSE(text::iendsWith("bhp.eod", ".EOX"));
    EXPECT_TRUE(text::iendsWith("abc", ""));

    constexpr auto npos = std::string::npos;
    EXPECT_EQ(text::ifind("Data\\ASX\\bhp.EOD", "asx"), 5u);
    EXPECT_EQ(text::ifind("Data\\ASX\\bhp.EOD", "asx", 6), npos);
    EXPECT_EQ(text::ifind("Data\\ASX\\bhp.EOD", "zzz"), npos);
    EXPECT_EQ(text::ifind("abc", ""), 0u);
    EXPECT_EQ(text::ifind("abc", "", 3), 3u);
    EXPECT_EQ(text::ifind("abc", "", 4), npos);
    EXPECT_EQ(text::ifind("ab", "abc"), npos);
    // "\xC3\x89" is one character of two bytes, so the second match is at byte 7.
    EXPECT_EQ(text::ifind("\xC3\x89" "COLE \xC3\xA9" "cole", "\xC3\xA9" "cole", 1), 7u);
}

// leadingNumber skips spaces and tabs, then reads an optional sign, digits and at most one point,
// stopping at any other character. An 'e' also stops it, so "1e3" gives 1. With no digit read the
// answer is 0, as for "-", "." or "- 5".
TEST(TextLeadingNumber, ReadsSignDigitsAndOnePoint)
{
    const struct {
        const char* name;
        const char* input;
        double expected;
    } table[] = {
        {"digits then text", "12abc", 12},
        {"blank, sign and point", " -3.5x", -3.5},
        {"no number", "abc", 0},
        {"second point ends it", "1.2.3", 1.2},
        {"plus sign", "+7", 7},
        {"empty", "", 0},
        {"point alone", ".", 0},
        {"sign alone", "-", 0},
        {"tab skipped", "\t42", 42},
        {"point first", "-.5", -0.5},
        {"no exponent", "1e3", 1},
        {"blank after sign ends it", "- 5", 0},
        {"two signs", "--5", 0},
        {"inner blank ends it", "12 34", 12},
        {"trailing point", "8.", 8},
        {"many digits", "123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : table)
        EXPECT_DOUBLE_EQ(text::leadingNumber(c.input), c.expected) << c.name << ": \"" << c.input << "\"";

    // "-0" must not carry a sign bit. 400 nines overflow to infinity, and a digit 401 places after
    // the point gives exactly 0 rather than an error.
    EXPECT_FALSE(std::signbit(text::leadingNumber("-0")));
    EXPECT_TRUE(std::isinf(text::leadingNumber(std::string(400, '9'))));
    EXPECT_EQ(text::leadingNumber("0." + std::string(400, '0') + "1"), 0.0);
}

// What a spreadsheet writes: the number with its exponent, and the same
// text as leadingNumber reads where there is none.
TEST(TextLeadingNumber, WithAnExponentReadsTheWholeNumber)
{
    // An exponent counts only when 'e' or 'E' is followed by an optional sign and at least one
    // digit; otherwise reading stops before the 'e', so "12e-x" gives 12 and "3e 2" gives 3.
    // Exponent digits end at the first non-digit, so "1e3.5" gives 1000.
    const struct {
        const char* input;
        double expected;
    } table[] = {
        {"1.5E+3", 1500},  {"1e39", 1e39},   {"-2.5e-2x", -0.025}, {" .5E1", 5},   {"12E", 12},
        {"12e+", 12},      {"12e-x", 12},    {"3e 2", 3},          {"1e3.5", 1000}, {"12abc", 12},
        {"-.5", -0.5},     {"8.", 8},        {"abc", 0},           {"e5", 0},      {"0e999", 0},
        {"1e-400", 0},     {"-1e-400", 0},   {"0.001e310", 1e307}, {"100", 100},   {"1.25", 1.25},
    };
    for (const auto& c : table)
        EXPECT_DOUBLE_EQ(text::leadingNumberWithExponent(c.input), c.expected) << c.input;
    // Overflow keeps its sign. Mantissa and exponent are weighed together: a huge exponent on a
    // tiny mantissa is still infinite, 400 nines with e-800 is 0, and "0.001e310" above is a
    // finite 1e307.
    EXPECT_TRUE(std::isinf(text::leadingNumberWithExponent("1e400")));
    EXPECT_LT(text::leadingNumberWithExponent("-1e400"), 0);
    EXPECT_TRUE(std::isinf(text::leadingNumberWithExponent("0.0001e99999999999999999999")));
    EXPECT_EQ(text::leadingNumberWithExponent(std::string(400, '9') + "e-800"), 0.0);
    EXPECT_TRUE(std::isinf(text::leadingNumberWithExponent("0." + std::string(400, '0') + "1e800")));
}

// A field is a number whole or not at all: what a spreadsheet writes in a
// quoted field, never its first digits.
TEST(TextWholeNumber, GroupingCommasInTheirPlacesOnly)
{
    // Commas must form groups of three after a first group of one to three digits, and only before
    // the point: "1234,567", "1,2345" and "1,234.5,6" fail. Any other text beside the number
    // ("$5", "5%") refuses the field. An exponent may follow a grouped number, so "1,000e-3" is 1.
    const struct {
        const char* input;
        double expected;
    } numbers[] = {
        {"1,234,567.89", 1234567.89}, {"1,870,906", 1870906}, {" 1,628.75 ", 1628.75}, {"-1,374", -1374},
        {"+12", 12},                  {"12.", 12},            {".5", 0.5},             {"1.5E+3", 1500},
        {"1,000e-3", 1},              {"0", 0},               {"007", 7},              {"999,999", 999999},
    };
    for (const auto& c : numbers) {
        const auto value = text::wholeNumber(c.input);
        ASSERT_TRUE(value.has_value()) << c.input;
        EXPECT_DOUBLE_EQ(*value, c.expected) << c.input;
    }
    for (const char* notANumber : {"", "  ", "3,18", "0,125", "1,2345", "1234,567", ",123", "1,,234", "1,234,56",
                                   "1.234,56", "12abc", "12 3", "abc", "-", ".", "1e", "1e+", "$5", "5%",
                                   "1.5.3", "1,234.5,6", "e5", "+-1"})
        EXPECT_FALSE(text::wholeNumber(notANumber).has_value()) << '"' << notANumber << '"';
    // Overflow still counts as a number: nullopt means only that the text is not one.
    EXPECT_TRUE(std::isinf(*text::wholeNumber("1e400")));
}

// What a number box holds is a number whole or none: a comma is neither a
// point nor a grouping there, so "12,50" (12.5 to a German eye) is refused
// rather than read as 12 or 1250.
TEST(TextPlainNumber, SignDigitsAndOnePointWholeOrNothing)
{
    // Only blanks around a sign, digits and one point are taken; any comma or exponent refuses the
    // field.
    const struct {
        const char* input;
        double expected;
    } numbers[] = {
        {"12.50", 12.5}, {" 12.50\t", 12.5}, {"-.5", -0.5}, {"+7", 7}, {"8.", 8}, {"007", 7}, {"0", 0},
    };
    for (const auto& c : numbers) {
        const auto value = text::plainNumber(c.input);
        ASSERT_TRUE(value.has_value()) << c.input;
        EXPECT_DOUBLE_EQ(*value, c.expected) << c.input;
    }
    for (const char* notANumber : {"", "  ", "12,50", "1,234.50", "1.234,50", "12abc", "12-5", "1.2.3", "1e3", "-",
                                   ".", "+-1", "- 5", "12 3", "$5"})
        EXPECT_FALSE(text::plainNumber(notANumber).has_value()) << '"' << notANumber << '"';
}

// A decimal comma is a comma no grouping reads: the fields that show a
// file was saved in a language that writes one.
TEST(TextWholeNumber, DecimalCommasAreTheCommasNoGroupingReads)
{
    // True when the field's one comma can only be a decimal point: digits on both sides,
    // optionally after points grouping in threes ("1.234.567,8"). False when grouping reads the
    // comma ("12,345"), when a side has no digit (",5", "12,"), with other text, an exponent or a
    // second comma, and when the points are not groups of three ("1.2345,6").
    for (const char* comma : {"12,34", "0,5", "0,125", " -1,5 ", "+3,18", "1234,5", "12,3456", "1.234,56",
                              "1.234.567,8"})
        EXPECT_TRUE(text::decimalComma(comma)) << '"' << comma << '"';
    for (const char* none : {"12,345", "1,234,567", "1,234.5", "12.34", "12", "", ",5", "12,", "1,2,3", "1,5x",
                             "1,5e3", "12.34,5", "1.2345,6", "a,5", "1,234,56"})
        EXPECT_FALSE(text::decimalComma(none)) << '"' << none << '"';
}

// The two-argument toCp1252 still converts everything, with '?' for each lacking character. Its
// out parameter is overwritten with the first lacking character as UTF-8, or emptied when none
// lacks. lackingCharacterText quotes that character with its code point for a message.
TEST(TextCp1252, TheFirstCharacterTheCodePageLacksIsNamed)
{
    std::string lacking = "old";
    // Two characters become '?', but only the first is reported.
    EXPECT_EQ(text::toCp1252("\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC", lacking), "?\xF3" "d? \x80");
    EXPECT_EQ(lacking, "\xC5\x81");
    EXPECT_EQ(text::toCp1252("Soci\xC3\xA9t\xC3\xA9", lacking), "Soci\xE9t\xE9");
    EXPECT_EQ(lacking, "");
    EXPECT_EQ(text::lackingCharacterText("\xC5\x81"),
              "\"\xC5\x81\" (U+0141), a character the data files' code page (Windows-1252) lacks");
    EXPECT_EQ(text::lackingCharacterText("\xF0\x9F\x98\x80"),
              "\"\xF0\x9F\x98\x80\" (U+1F600), a character the data files' code page (Windows-1252) lacks");
}

// A text's encoding from its bytes, whole or fed one byte at a time as a
// stream comes (a sequence then always stops inside a piece).
TEST(TextEncoding, MarksValidUtf8AndUtf16)
{
    using text::Encoding;
    // Explicit lengths are needed because the literals hold NULs that would end a C string: 8
    // two-byte units make 16 bytes.
    const std::string utf16le("B\0H\0P\0,\0" "2\0" "0\0\r\0\n\0", 16);
    const std::string utf16be("\0B\0H\0P\0,\0" "2\0" "0\0\r\0\n", 16);
    const struct {
        const char* name;
        std::string bytes;
        Encoding expected;
    } rows[] = {
        {"ASCII", "BHP,20010924,10.5\r\n", Encoding::Windows1252},
        {"empty", "", Encoding::Windows1252},
        {"Windows-1252", "\xC9T\xC9,20010924\r\n", Encoding::Windows1252},
        {"valid UTF-8", "\xC3\x89T\xC3\x89,20010924\r\n", Encoding::Utf8},
        {"UTF-8 of three and four bytes", "\xE2\x82\xAC \xF0\x9F\x98\x80", Encoding::Utf8},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "BHP", Encoding::Utf8},
        {"a mark and bytes that are no UTF-8", "\xEF\xBB\xBF\xC9T\xC9", Encoding::Utf8},
        {"UTF-8 then a Windows-1252 byte", "\xC3\x89T\xC3\x89 caf\xE9", Encoding::Windows1252},
        {"a sequence cut by the end", "caf\xC3", Encoding::Windows1252},
        {"an overlong slash", "\xC0\xAF", Encoding::Windows1252},
        {"an encoded surrogate", "\xED\xA0\x80", Encoding::Windows1252},
        {"UTF-16 little-endian with its mark", "\xFF\xFE" + utf16le, Encoding::Utf16},
        {"UTF-16 big-endian with its mark", "\xFE\xFF" + utf16be, Encoding::Utf16},
        {"UTF-16 little-endian without a mark", utf16le, Encoding::Utf16},
        {"UTF-16 big-endian without a mark", utf16be, Encoding::Utf16},
        {"a lone NUL", std::string("BHP,\0,20010924", 14), Encoding::Windows1252},
    };
    // The detector fed one byte per call must reach textEncoding's answer although every
    // multi-byte sequence is split across calls.
    for (const auto& row : rows) {
        EXPECT_EQ(text::textEncoding(row.bytes), row.expected) << row.name;
        text::EncodingDetector detector;
        for (char c : row.bytes)
            detector.feed(std::string_view(&c, 1));
        EXPECT_EQ(detector.encoding(), row.expected) << row.name << ", fed a byte at a time";
    }

    // Settled once no later byte can change it: not while the text is all
    // ASCII or valid UTF-8.
    text::EncodingDetector detector;
    // 600 ASCII bytes plus a valid two-byte sequence leave the detector unsettled, since later
    // bytes could still rule UTF-8 out; the invalid "\xC9T" settles it. A leading UTF-8 mark
    // settles it at once.
    detector.feed(std::string(600, 'a') + "\xC3\x89");
    EXPECT_FALSE(detector.settled());
    detector.feed("\xC9T");
    EXPECT_TRUE(detector.settled());
    EXPECT_EQ(detector.encoding(), Encoding::Windows1252);
    text::EncodingDetector marked;
    marked.feed("\xEF\xBB\xBF");
    EXPECT_TRUE(marked.settled());
}

// A text from elsewhere comes in Windows-1252 whatever it was saved in, or
// is refused whole with why.
TEST(TextOutside, ConvertedToWindows1252OrRefusedByName)
{
    const std::string ansi = "BHP,Soci\xE9t\xE9 G\xE9n\xE9rale\r\n";
    const std::string utf8 = "BHP,Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale\r\n";
    const char* lacking = "line 2 holds \"\xC5\x81\" (U+0141), a character the data files' code page (Windows-1252) lacks";
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
        std::string refusal;
    } rows[] = {
        {"Windows-1252", ansi, ansi, ""},
        {"UTF-8", utf8, ansi, ""},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, ansi, ""},
        {"ASCII with the mark", "\xEF\xBB\xBF" "BHP", "BHP", ""},
        {"Windows-1252 that is valid UTF-8 too", "\xC3\xA9", "\xE9", ""},
        {"a character Windows-1252 lacks", utf8 + "\xC5\x81\xC3\xB3" "d\xC5\xBA\r\n", "", lacking},
        {"UTF-16", std::string("\xFF\xFE" "B\0H\0P\0", 8), "", text::kUtf16Refusal},
        {"UTF-16 without its mark", std::string("B\0H\0P\0,\0" "1\0", 10), "", text::kUtf16Refusal},
    };
    for (const auto& row : rows) {
        const text::OutsideText read = text::outsideText(row.bytes);
        EXPECT_EQ(read.text, row.text) << row.name;
        EXPECT_EQ(read.refusal, row.refusal) << row.name;
    }
}

// Only the three mark bytes at the very start are dropped; a later mark or a cut-short one stays.
TEST(TextByteOrderMark, OnlyALeadingMarkIsLeftOut)
{
    EXPECT_EQ(text::skipByteOrderMark("\xEF\xBB\xBF" "BHP,1"), "BHP,1");
    EXPECT_EQ(text::skipByteOrderMark("BHP,\xEF\xBB\xBF"), "BHP,\xEF\xBB\xBF");
    EXPECT_EQ(text::skipByteOrderMark("\xEF\xBB"), "\xEF\xBB");
    EXPECT_EQ(text::skipByteOrderMark(""), "");
}

// charCount counts a byte that starts no valid sequence as one character ("a\xFF" "b" is 3).
// leftChars never cuts inside a character: 2 characters take 5 bytes here, and a count past the
// end returns the whole text.
TEST(TextChars, CountAndLeftByCharacter)
{
    const std::string cafe = "caf\xC3\xA9";
    EXPECT_EQ(cafe.size(), 5u);
    EXPECT_EQ(text::charCount(cafe), 4u);
    EXPECT_EQ(text::charCount(""), 0u);
    EXPECT_EQ(text::charCount("a\xFF" "b"), 3u);
    EXPECT_EQ(text::leftChars(cafe, 3), "caf");
    EXPECT_EQ(text::leftChars(cafe, 4), cafe);
    EXPECT_EQ(text::leftChars(cafe, 99), cafe);
    EXPECT_EQ(text::leftChars("\xC3\xA9\xE2\x82\xAC" "x", 2), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(text::leftChars("abc", 0), "");
}

} // namespace
