/*
 * Converts text between UTF-8 and Windows-1252, works out whether a run of bytes is UTF-8, UTF-16
 * or Windows-1252, and offers blank trimming, case mapping, case-blind comparison and search, and
 * number reading. decodeUtf8 is the shared step: every routine that walks UTF-8 advances by its
 * length, so a rejected byte is passed over as one unit instead of stopping the walk.
 * EncodingDetector keeps its findings across feed calls, so a file can be checked piece by piece,
 * and outsideText runs detection, mark removal and conversion for one buffer. The number readers
 * all end in readLeadingNumber, which reads the C form regardless of the process locale.
 */
#include <platform/text.h>

#include "utf8_internal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace platform::Internal {

namespace {

// Bytes 0x80-0x9F of Windows-1252; the five bytes the code page leaves
// unassigned keep their own value so that every byte survives a round trip.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char32_t cp1252ToUnicode(unsigned char byte)
{
    // Only 0x80-0x9F differ from Latin-1; every other byte is its own code point, so 0xE9 gives
    // U+00E9.
    if (byte >= 0x80 && byte <= 0x9F)
        return kCp1252High[byte - 0x80];
    return byte;
}

DecodedChar decodeUtf8(std::string_view s, std::size_t pos)
{
    // Reads bytes as unsigned so the comparisons below see 0x80-0xFF rather than negative values
    // where char is signed.
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byteAt(pos);
    // Every rejection returns the lead byte itself with length 1, so callers step past just that
    // byte and resume at the next.
    const DecodedChar invalid{lead, 1, false};
    if (lead < 0x80)
        return {lead, 1, true};

    std::size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // The lead's top bits give the sequence length and the bits it contributes; a continuation
    // byte (10xxxxxx) or a lead of 0xF8 and up falls to the else branch.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return invalid;
    }
    // A sequence cut off by the end of the text is rejected before any byte past the end is read.
    if (pos + length > s.size())
        return invalid;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(pos + i);
        if ((next & 0xC0) != 0x80)
            return invalid;
        // Each continuation adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        code = (code << 6) | (next & 0x3F);
    }
    // minimum rejects overlong forms: C0 80 decodes to 0, below the two-byte minimum of 0x80.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return invalid;
    return {code, length, true};
}

void appendUtf8(std::string& out, char32_t code)
{
    // Writes the shortest form for the value, the inverse of decodeUtf8, so 0xE9 gives C3 A9; no
    // range check is made and the last branch takes every value from 0x10000 up.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace platform::Internal

namespace platform::text {

using Internal::decodeUtf8;

namespace {

int unicodeToCp1252(char32_t code)
{
    // ASCII and 0xA0-0xFF share their values with the code page; anything else is searched for in
    // the 0x80-0x9F table, which also finds the five unassigned bytes because they map to
    // themselves. -1 means the code page has no byte for the character.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<int>(code);
    for (int byte = 0x80; byte <= 0x9F; ++byte) {
        if (Internal::cp1252ToUnicode(static_cast<unsigned char>(byte)) == code)
            return byte;
    }
    return -1;
}

// The letters of Windows-1252 that have a case partner in it.
char32_t toUpperCode(char32_t c)
{
    // ASCII letters and the Latin-1 lower block move by 32; 0xF7 is excluded and stays itself, as
    // does 0xDF below the block, and the switch covers the four pairs outside it.
    if (c >= U'a' && c <= U'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    switch (c) {
    case 0xFF: return 0x178;  // y diaeresis
    case 0x161: return 0x160; // s caron
    case 0x153: return 0x152; // oe
    case 0x17E: return 0x17D; // z caron
    default: return c;
    }
}

char32_t toLowerCode(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 32;
    // Mirror of toUpperCode: 0xC0-0xDE except 0xD7 move up by 32, and the switch undoes its four
    // special pairs, so upper and lower round-trip on these letters.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    switch (c) {
    case 0x178: return 0xFF;
    case 0x160: return 0x161;
    case 0x152: return 0x153;
    case 0x17D: return 0x17E;
    default: return c;
    }
}

// Invalid bytes stay as they are, so a mangled text is never made worse.
std::string mapCase(std::string_view s, char32_t (*convert)(char32_t))
{
    std::string out;
    out.reserve(s.size());
    // Each step consumes one ASCII byte, one valid sequence or one invalid byte, so the output
    // stays in step with the input.
    for (std::size_t pos = 0; pos < s.size();) {
        // ASCII maps within ASCII in either case.
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            out += static_cast<char>(convert(static_cast<unsigned char>(s[pos])));
            ++pos;
            continue;
        }
        // Reached only for bytes of 0x80 and up; an invalid lead has length 1, so only that byte
        // is copied before the walk moves on.
        const auto ch = decodeUtf8(s, pos);
        if (ch.valid)
            Internal::appendUtf8(out, convert(ch.code));
        else
            out += s[pos];
        pos += ch.length;
    }
    return out;
}

// Invalid bytes fold to values above the Unicode range: they equal only
// themselves and sort after every character.
char32_t foldedAt(std::string_view s, std::size_t pos, std::size_t& length)
{
    const auto ch = decodeUtf8(s, pos);
    length = ch.length;
    // Folding to upper case makes a and A equal; an invalid byte 0x80 folds to 0x110080, so at
    // that place it sorts after any real character.
    return ch.valid ? toUpperCode(ch.code) : 0x110000 + ch.code;
}

bool isBlank(char c)
{
    // Only space and tab count; line ends and other whitespace survive every trim.
    return c == ' ' || c == '\t';
}

} // namespace

std::string fromCp1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    // Each byte becomes one to three UTF-8 bytes, so the reserve is a lower bound; no byte is
    // dropped, since every byte has a code point.
    for (const char c : bytes)
        Internal::appendUtf8(out, Internal::cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string toCp1252(std::string_view utf8, std::string& lacking)
{
    // lacking ends up holding the UTF-8 bytes of the first character with no Windows-1252 byte, or
    // stays empty when every character converts.
    lacking.clear();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto ch = decodeUtf8(utf8, pos);
        if (!ch.valid) {
            // An invalid byte is copied raw, so Windows-1252 bytes already mixed into the text
            // keep their value.
            out += utf8[pos];
        } else {
            const int byte = unicodeToCp1252(ch.code);
            if (byte < 0 && lacking.empty())
                lacking = utf8.substr(pos, ch.length);
            // Every unmappable character, not only the first, becomes one '?'.
            out += byte < 0 ? '?' : static_cast<char>(byte);
        }
        pos += ch.length;
    }
    return out;
}

std::string toCp1252(std::string_view utf8)
{
    std::string lacking;
    return toCp1252(utf8, lacking);
}

std::string lackingCharacterText(std::string_view character)
{
    // An empty argument reads as code 0, giving U+0000; otherwise the first character's code, or
    // its first byte when invalid, is printed with at least four hex digits, as in U+0100 or
    // U+1F600.
    const auto ch = character.empty() ? Internal::DecodedChar{0, 0, false} : decodeUtf8(character, 0);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch.code));
    return "\"" + std::string(character) + "\" (" + code +
        "), a character the data files' code page (Windows-1252) lacks";
}

namespace {

// Bytes a UTF-8 sequence of this lead byte has; 0 for a byte no sequence
// starts with.
std::size_t sequenceLength(unsigned char lead)
{
    // 0xC0 and 0xC1 can only start overlong forms and 0xF5 and up only values past U+10FFFF, so
    // they get 0 and make the text invalid at once.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// UTF-16 of Latin text without a mark: a NUL in every other byte, the
// others mostly not.
bool looksLikeUtf16(std::string_view head)
{
    // At least two full pairs are needed; an odd final byte is ignored.
    const std::size_t pairs = head.size() / 2;
    if (pairs < 2)
        return false;
    std::size_t even = 0;
    std::size_t odd = 0;
    for (std::size_t i = 0; i < pairs * 2; ++i)
        if (head[i] == '\0')
            ++(i % 2 == 0 ? even : odd);
    const auto oneSide = [pairs](std::size_t nuls, std::size_t others) {
        // A side qualifies when at least half the pairs hold a NUL there and the other side has
        // NULs in at most one pair in sixteen. For A\0B\0C\0D\0, pairs is 4, the odd side has 4
        // NULs (8 >= 4) and the even side none (0 <= 4), so it counts as UTF-16.
        return nuls * 2 >= pairs && others * 16 <= pairs;
    };
    return oneSide(even, odd) || oneSide(odd, even);
}

} // namespace

void EncodingDetector::feed(std::string_view bytes)
{
    // Runs before the invalid check, so the head still fills after UTF-8 is ruled out, which
    // settled and encoding depend on.
    if (m_head.size() < kHead)
        m_head.append(bytes.substr(0, kHead - m_head.size()));
    // One bad sequence already rules out UTF-8, so later bytes need no scan.
    if (m_invalid)
        return;
    std::size_t pos = 0;
    // m_carry holds the start of a sequence split between pieces; it is completed from the front
    // of this piece before the main scan resumes.
    if (!m_carry.empty()) {
        // The rest of the sequence the last piece stopped inside.
        const std::size_t wanted = sequenceLength(static_cast<unsigned char>(m_carry[0]));
        while (m_carry.size() < wanted && pos < bytes.size())
            m_carry += bytes[pos++];
        // This piece also ran out: the carry waits for the next call, as long as every byte after
        // its lead so far is a continuation.
        if (m_carry.size() < wanted) {
            m_invalid = !std::all_of(m_carry.begin() + 1, m_carry.end(), isContinuation);
            return;
        }
        m_invalid = !decodeUtf8(m_carry, 0).valid;
        m_carry.clear();
        if (m_invalid)
            return;
    }
    while (pos < bytes.size()) {
        // Plain ASCII, as most price files are wholly, passes eight bytes
        // at a time.
        if (uint64_t word; pos + sizeof word <= bytes.size()) {
            std::memcpy(&word, bytes.data() + pos, sizeof word);
            // All eight high bits clear means eight ASCII bytes; memcpy reads them unaligned
            // without breaking aliasing rules.
            if ((word & 0x8080808080808080ULL) == 0) {
                pos += sizeof word;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        if (lead < 0x80) {
            ++pos;
            continue;
        }
        // Noted because text with no byte of 0x80 or more is reported as Windows-1252, not UTF-8.
        m_high = true;
        const std::size_t length = sequenceLength(lead);
        if (length == 0) {
            m_invalid = true;
            return;
        }
        // A sequence running past this piece is kept in m_carry for the next feed if its bytes so
        // far are continuations; otherwise the text is invalid now.
        if (pos + length > bytes.size()) {
            const std::string_view rest = bytes.substr(pos);
            m_invalid = !std::all_of(rest.begin() + 1, rest.end(), isContinuation);
            if (!m_invalid)
                m_carry = rest;
            return;
        }
        // sequenceLength cannot see overlong three- and four-byte forms, surrogates or bad
        // continuations; decodeUtf8 rejects them here.
        const auto ch = decodeUtf8(bytes, pos);
        if (!ch.valid) {
            m_invalid = true;
            return;
        }
        pos += ch.length;
    }
}

bool EncodingDetector::settled() const
{
    // True once encoding() can no longer change: a mark fixes it, and with a full head an invalid
    // sequence or a UTF-16 pattern is final, since neither the head nor m_invalid changes
    // afterwards. A clean UTF-8 scan never settles, as a later byte could still break it.
    if (m_head.starts_with("\xEF\xBB\xBF") || m_head.starts_with("\xFF\xFE") || m_head.starts_with("\xFE\xFF"))
        return true;
    return m_head.size() >= kHead && (m_invalid || looksLikeUtf16(m_head));
}

Encoding EncodingDetector::encoding() const
{
    // Checks run in order of strength: a mark, then the NUL pattern of unmarked UTF-16, then the
    // UTF-8 scan.
    if (m_head.starts_with("\xFF\xFE") || m_head.starts_with("\xFE\xFF"))
        return Encoding::Utf16;
    if (m_head.starts_with("\xEF\xBB\xBF"))
        return Encoding::Utf8;
    if (looksLikeUtf16(m_head))
        return Encoding::Utf16;
    // A sequence the text ends inside is no UTF-8.
    if (m_invalid || !m_carry.empty() || !m_high)
        return Encoding::Windows1252;
    // Reached only when non-ASCII bytes were seen and each formed a complete, valid sequence.
    return Encoding::Utf8;
}

Encoding textEncoding(std::string_view text)
{
    // With the whole text in one feed, m_carry is left only when the text itself ends inside a
    // sequence.
    EncodingDetector detector;
    detector.feed(text);
    return detector.encoding();
}

OutsideText outsideText(std::string_view bytes)
{
    OutsideText result;
    switch (textEncoding(bytes)) {
    // UTF-16 is refused with no text set; Windows-1252 bytes pass through unconverted.
    case Encoding::Utf16: result.refusal = kUtf16Refusal; break;
    case Encoding::Windows1252: result.text = bytes; break;
    case Encoding::Utf8: {
        // The mark is dropped first so it is not converted along with the text.
        const std::string_view body = skipByteOrderMark(bytes);
        std::string lacking;
        result.text = toCp1252(body, lacking);
        if (!lacking.empty()) {
            // A lacking character is lacking wherever it stands, so its
            // first sequence is the first one the text lacks.
            const std::string_view before = body.substr(0, body.find(lacking));
            // Lines count from 1 by the newlines before that first occurrence; the text is cleared
            // so a refused file yields no partial text.
            const auto line = 1 + std::count(before.begin(), before.end(), '\n');
            result.text.clear();
            result.refusal = "line " + std::to_string(line) + " holds " + lackingCharacterText(lacking);
        }
        break;
    }
    }
    return result;
}

std::string trimLeft(std::string_view s)
{
    std::size_t start = 0;
    // An all-blank input gives an empty string.
    while (start < s.size() && isBlank(s[start]))
        ++start;
    return std::string(s.substr(start));
}

std::string trimRight(std::string_view s)
{
    std::size_t end = s.size();
    while (end > 0 && isBlank(s[end - 1]))
        --end;
    return std::string(s.substr(0, end));
}

std::string trim(std::string_view s)
{
    return std::string(trimView(s));
}

std::string_view trimView(std::string_view s)
{
    std::size_t start = 0;
    std::size_t end = s.size();
    // The end is trimmed first so the start loop can stop at it; an all-blank input leaves end at
    // 0 and returns an empty view.
    while (end > 0 && isBlank(s[end - 1]))
        --end;
    while (start < end && isBlank(s[start]))
        ++start;
    return s.substr(start, end - start);
}

std::string upper(std::string_view s)
{
    return mapCase(s, toUpperCode);
}

std::string lower(std::string_view s)
{
    return mapCase(s, toLowerCode);
}

int icompare(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    // Each side advances by its own sequence lengths, comparing folded characters rather than
    // bytes, so é and É compare equal.
    while (i < a.size() && j < b.size()) {
        std::size_t lengthA = 0;
        std::size_t lengthB = 0;
        const char32_t ca = foldedAt(a, i, lengthA);
        const char32_t cb = foldedAt(b, j, lengthB);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        i += lengthA;
        j += lengthB;
    }
    // Equal up to the shorter text: the longer sorts after, so "ab" comes before "abc".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool iequals(std::string_view a, std::string_view b)
{
    // The size test is a quick exit that loses nothing: folding keeps byte lengths, so texts equal
    // apart from case have equal sizes.
    return a.size() == b.size() && icompare(a, b) == 0;
}

// Case folding keeps every character's UTF-8 length, so a match always
// covers exactly as many bytes as the text searched for.
bool istartsWith(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && iequals(s.substr(0, prefix.size()), prefix);
}

bool iendsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && iequals(s.substr(s.size() - suffix.size()), suffix);
}

std::size_t ifind(std::string_view s, std::string_view needle, std::size_t from)
{
    // The subtraction is reached only after from <= s.size() holds, so it cannot wrap.
    if (from > s.size() || needle.size() > s.size() - from)
        return std::string_view::npos;
    // Tries every byte position, each time comparing a slice of exactly needle.size() bytes; an
    // empty needle matches at from.
    for (std::size_t pos = from; pos + needle.size() <= s.size(); ++pos) {
        if (iequals(s.substr(pos, needle.size()), needle))
            return pos;
    }
    return std::string_view::npos;
}

namespace {

// Reads the number a text starts with, after blanks and an optional sign, ignoring whatever
// follows; an e or E part is taken only with withExponent.
double readLeadingNumber(std::string_view s, bool withExponent)
{
    std::size_t pos = 0;
    while (pos < s.size() && isBlank(s[pos]))
        ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    // Digits, then at most one point and more digits; read in place.
    const std::size_t start = pos;
    std::size_t wholeDigits = 0;
    std::size_t fractionDigits = 0;
    bool seenPoint = false;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c >= '0' && c <= '9')
            ++(seenPoint ? fractionDigits : wholeDigits);
        else if (c == '.' && !seenPoint)
            seenPoint = true;
        else
            break;
    }
    // A bare sign or point, or no number at all, gives 0, so "abc" and "-." both read as 0.
    if (wholeDigits == 0 && fractionDigits == 0)
        return 0.0;
    const std::size_t mantissaEnd = pos;
    // An exponent counts only with a digit: "2e" and "2e+" are 2.
    bool exponentNegative = false;
    std::size_t exponentEnd = mantissaEnd;
    if (withExponent && pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        std::size_t at = pos + 1;
        if (at < s.size() && (s[at] == '+' || s[at] == '-'))
            exponentNegative = s[at++] == '-';
        std::size_t digits = at;
        while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9')
            ++digits;
        if (digits > at)
            exponentEnd = digits;
    }
    const bool exponent = exponentEnd > mantissaEnd;

    // Whole numbers that a double holds exactly (most prices and volumes)
    // need no conversion routine: the same value, without the text.
    if (fractionDigits == 0 && wholeDigits <= 15 && !exponent) {
        // Fifteen digits stay below 2^53, so the sum and its conversion are exact; "12." also ends
        // here, its point carrying no digits.
        int64_t whole = 0;
        for (std::size_t i = start; i < start + wholeDigits; ++i)
            whole = whole * 10 + (s[i] - '0');
        if (whole == 0)
            return 0.0;
        return static_cast<double>(negative ? -whole : whole);
    }
    // Rebuilds a form from_chars accepts: sign left off, a bare trailing point removed, a leading
    // 0 added. "12.e5" becomes "12e5"; "-.5e-2" becomes "0.5e-2", its sign restored at the end.
    std::string number(s.substr(start, mantissaEnd - start));
    if (seenPoint && fractionDigits == 0)
        number.pop_back(); // "12." is 12
    if (wholeDigits == 0)
        number.insert(0, "0"); // ".5" is 0.5
    number += s.substr(mantissaEnd, exponentEnd - mantissaEnd);
    // from_chars reads the C form whatever the process locale says.
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: the place of the first
        // significant digit, moved by the exponent, says which.
        const std::string_view whole = s.substr(start, wholeDigits);
        const std::string_view fraction = s.substr(start + wholeDigits + (seenPoint ? 1 : 0), fractionDigits);
        // order is the power of ten just above the first nonzero digit: "123" gives 3, "0.001"
        // gives -2. Adding the exponent, a positive total means too large: "1e400" gives 401,
        // infinity; "0.001e-400" gives -402, zero.
        int64_t order = 0;
        if (const auto first = whole.find_first_not_of('0'); first != std::string_view::npos)
            order = static_cast<int64_t>(whole.size() - first);
        else if (const auto firstFraction = fraction.find_first_not_of('0'); firstFraction != std::string_view::npos)
            order = -static_cast<int64_t>(firstFraction);
        int64_t shift = 0;
        // Starts past the e; the digit test skips the exponent's sign, and the cap keeps shift
        // from overflowing on a very long exponent.
        for (std::size_t i = mantissaEnd + 1; i < exponentEnd; ++i)
            if (s[i] >= '0' && s[i] <= '9')
                shift = std::min<int64_t>(shift * 10 + (s[i] - '0'), 1'000'000);
        value = order + (exponentNegative ? -shift : shift) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (value == 0.0)
        return 0.0; // "-0" reads as plain zero
    return negative ? -value : value;
}

} // namespace

double leadingNumber(std::string_view s)
{
    // Stops before any e, so "2e3" reads as 2.
    return readLeadingNumber(s, false);
}

double leadingNumberWithExponent(std::string_view s)
{
    // An exponent counts when a digit follows it: "2e3" is 2000, "2e" is 2.
    return readLeadingNumber(s, true);
}

std::optional<double> plainNumber(std::string_view s)
{
    // Only an optional sign, digits and at most one point are accepted, with at least one digit;
    // "12." and ".5" pass, "12a" and "+" give nullopt.
    s = trimView(s);
    std::size_t pos = s.empty() || (s[0] != '+' && s[0] != '-') ? 0 : 1;
    bool digits = false;
    bool point = false;
    for (; pos < s.size(); ++pos) {
        if (s[pos] >= '0' && s[pos] <= '9')
            digits = true;
        else if (s[pos] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    // The text has been trimmed and checked, so its leading number is all of it.
    return readLeadingNumber(s, false);
}

std::optional<double> wholeNumber(std::string_view s)
{
    s = trimView(s);
    std::string number;
    number.reserve(s.size());
    std::size_t pos = 0;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
        number += s[pos++];
    // The whole part: each comma has three digits after it and a first
    // group of one to three before it that does not start with 0 (0,125 is
    // a decimal comma, not a grouping).
    std::size_t digits = 0;
    std::size_t group = 0;
    bool grouped = false;
    const std::size_t wholeStart = pos;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c >= '0' && c <= '9') {
            number += c;
            ++digits;
            ++group;
        } else if (c == ',') {
            // The first comma checks the group before it, one to three digits not starting with 0;
            // each later comma needs exactly three since the last, so "1,234,567" passes and
            // "1234,567" does not.
            if (grouped ? group != 3 : (group == 0 || group > 3 || s[wholeStart] == '0'))
                return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            break;
        }
    }
    // The last group must also be full, so "1,23" is refused.
    if (grouped && group != 3)
        return std::nullopt;
    std::size_t fraction = 0;
    if (pos < s.size() && s[pos] == '.') {
        number += s[pos++];
        for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos, ++fraction)
            number += s[pos];
    }
    // "." alone, or an empty text, has no digit and is refused.
    if (digits == 0 && fraction == 0)
        return std::nullopt;
    // Unlike readLeadingNumber, an e here without a digit after it refuses the text.
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        number += s[pos++];
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
            number += s[pos++];
        const std::size_t exponentStart = pos;
        for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos)
            number += s[pos];
        if (pos == exponentStart)
            return std::nullopt;
    }
    // Any other trailing character refuses the text; the rebuilt number, commas removed, is read
    // with its exponent, so "1,234.5e2" gives 123450.
    if (pos != s.size())
        return std::nullopt;
    return readLeadingNumber(number, true);
}

// True for a number with a decimal comma: optional sign, a whole part perhaps grouped by points in
// threes, a comma, digits, nothing after. "1.234,5" and "0,125" are true; "1,234" is false because
// wholeNumber reads it as grouped.
bool decimalComma(std::string_view s)
{
    s = trimView(s);
    std::size_t pos = 0;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
        ++pos;
    // The whole part, maybe grouped by points in their places.
    std::size_t digits = 0;
    std::size_t group = 0;
    bool grouped = false;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c >= '0' && c <= '9') {
            ++digits;
            ++group;
        } else if (c == '.') {
            if (grouped ? group != 3 : (group == 0 || group > 3))
                return false;
            grouped = true;
            group = 0;
        } else {
            break;
        }
    }
    if (digits == 0 || (grouped && group != 3) || pos == s.size() || s[pos] != ',')
        return false;
    const std::size_t fraction = ++pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
        ++pos;
    return pos > fraction && pos == s.size() && !wholeNumber(s);
}

std::string_view skipByteOrderMark(std::string_view text)
{
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    // Only the UTF-8 mark is dropped; text starting with a UTF-16 mark is returned unchanged.
    return text.starts_with(kMark) ? text.substr(kMark.size()) : text;
}

std::size_t charCount(std::string_view utf8)
{
    std::size_t count = 0;
    // Every valid sequence and every invalid byte counts as one.
    for (std::size_t pos = 0; pos < utf8.size(); pos += decodeUtf8(utf8, pos).length)
        ++count;
    return count;
}

std::string_view leftCharsView(std::string_view utf8, std::size_t n)
{
    // No more bytes than characters wanted: every character is taken.
    if (utf8.size() <= n)
        return utf8;
    std::size_t pos = 0;
    // Takes n characters by decoded length, never cutting a sequence; an invalid byte counts as
    // one character.
    for (std::size_t taken = 0; taken < n && pos < utf8.size(); ++taken)
        pos += decodeUtf8(utf8, pos).length;
    return utf8.substr(0, pos);
}

std::string leftChars(std::string_view utf8, std::size_t n)
{
    return std::string(leftCharsView(utf8, n));
}

} // namespace platform::text
