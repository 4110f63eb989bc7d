#pragma once
// Text helpers: Windows-1252 on disk, UTF-8 in memory; case-insensitive
// comparison the way the system compared codes and names; the leading-number
// value of a text.

#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

// Windows-1252 bytes to UTF-8. The five unassigned bytes map to the
// same-numbered control characters, so every byte round-trips.
std::string fromCp1252(std::string_view bytes);
// UTF-8 to Windows-1252; a character the code page lacks becomes "?".
// Invalid UTF-8 bytes are taken as Windows-1252 bytes as they are.
std::string toCp1252(std::string_view utf8);
// The same, with the first character the code page lacks (as UTF-8) in
// lacking; lacking is left empty when the code page holds every one.
std::string toCp1252(std::string_view utf8, std::string& lacking);
// How a refusal names a character the data files cannot hold:
// "\"Ł\" (U+0141), a character the data files' code page (Windows-1252)
// lacks".
std::string lackingCharacterText(std::string_view character);

// The encodings a text from elsewhere comes in. The system's own files are
// Windows-1252 (plain ASCII too); a text that starts with UTF-8's
// byte-order mark, or is valid UTF-8 and holds a byte of 0x80 or above, is
// UTF-8; one that starts with UTF-16's mark (in either byte order), or
// whose first bytes hold a NUL in every other place as UTF-16 of Latin
// text does, is UTF-16.
enum class Encoding { Windows1252, Utf8, Utf16 };

// Tells a text's encoding from its bytes, fed in order in pieces of any
// size, so a file read as a stream is told without being held.
class EncodingDetector {
public:
    // The first bytes that hold the marks and UTF-16's NULs.
    static constexpr std::size_t kHead = 512;

    void feed(std::string_view bytes);
    // No later bytes can change encoding(): a mark or UTF-16 was seen, or
    // a byte that is not UTF-8.
    bool settled() const;
    // The encoding of the bytes fed so far, taken as the whole text.
    Encoding encoding() const;

private:
    std::string m_head;  // the first bytes: the marks and the NUL pattern
    std::string m_carry; // a UTF-8 sequence the last piece stopped inside
    bool m_high = false;
    bool m_invalid = false;
};
// The encoding of a whole text.
Encoding textEncoding(std::string_view text);
// Why a reader refuses a UTF-16 file.
inline constexpr const char* kUtf16Refusal = "it is UTF-16 text; save it as UTF-8 or ANSI text";

// A text from elsewhere (a user's or another program's file) in the
// system's Windows-1252. A UTF-8 text (marked, or valid UTF-8 with a byte
// of 0x80 or above) is converted and loses its mark; any other is taken as
// Windows-1252 as it is. Its readers take nothing of a refused text.
struct OutsideText {
    std::string text;
    // Why the text is refused, or empty: kUtf16Refusal for UTF-16, or
    // "line 3 holds " + lackingCharacterText for the first character
    // Windows-1252 lacks (lines counted by their line feeds).
    std::string refusal;
};
OutsideText outsideText(std::string_view bytes);

// Blanks (space and tab) removed at both ends / at one end.
std::string trim(std::string_view s);
// trim without the copy: the part of s between its blanks.
std::string_view trimView(std::string_view s);
std::string trimLeft(std::string_view s);
std::string trimRight(std::string_view s);

// Upper and lower case of ASCII and of the Latin-1 letters, and of the four
// further letter pairs of Windows-1252 (S and Z caron, OE, Y diaeresis),
// UTF-8 in and out. Invalid UTF-8 bytes are left as they are.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
// One byte's case by ASCII alone, for drive letters, pattern letters and
// the like: toupper and tolower follow the process locale, and under a
// Turkish desktop leave "i" and "I" as they are.
constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive comparison under the same folding as upper().
bool iequals(std::string_view a, std::string_view b);
int icompare(std::string_view a, std::string_view b); // <0, 0, >0
bool istartsWith(std::string_view s, std::string_view prefix);
bool iendsWith(std::string_view s, std::string_view suffix);
// Position of needle in s ignoring case, or npos.
std::size_t ifind(std::string_view s, std::string_view needle, std::size_t from = 0);

// The number at the start of a text: blanks skipped, then an optional sign,
// digits and at most one decimal point; 0 when there is none ("12abc" is 12,
// "abc" is 0, "-1.5.3" is -1.5).
double leadingNumber(std::string_view s);
// The same number with an exponent after it, as files that other programs
// write hold them: "1.5E+3" is 1500, "2e-2" 0.02, "2e" 2. A number beyond a
// double is an infinity, one too small for it 0.
double leadingNumberWithExponent(std::string_view s);
// The number a whole text holds in the form a number box takes: blanks at
// either end, an optional sign, digits and at most one point ("12.50",
// "-.5", "8."). Nothing for any other text, where leadingNumber would read
// its first digits: a comma of either kind ("12,50", "1,234.50"), a letter
// or a second sign ("12abc", "12-5"), an exponent, or no digit at all (an
// empty text included).
std::optional<double> plainNumber(std::string_view s);
// The number a whole field holds, as spreadsheets write numbers: blanks at
// either end, an optional sign, digits that may be grouped by commas in
// their places before the point (1,234,567.89), at most one point and an
// exponent (1.5E+3). Nothing when anything else is there: a decimal comma
// ("3,18"), a letter, a misplaced comma or an empty field. A number beyond
// a double is an infinity.
std::optional<double> wholeNumber(std::string_view s);

// A number field written with a decimal comma, as spreadsheets of
// languages that write one save it: "12,34", "0,5", "1.234,56" (digits,
// maybe grouped by points, one comma and digits after it), which
// wholeNumber does not read. A field wholeNumber reads ("12,345", a
// grouped thousand or a decimal comma alike) is none.
bool decimalComma(std::string_view s);

// The text without the UTF-8 byte-order mark an editor may put at the
// start of a file; the text itself when it has none.
std::string_view skipByteOrderMark(std::string_view text);

// Number of characters (code points) of a UTF-8 text, and its first n.
std::size_t charCount(std::string_view utf8);
std::string leftChars(std::string_view utf8, std::size_t n);
// The same first n characters in place.
std::string_view leftCharsView(std::string_view utf8, std::size_t n);

} // namespace platform::text
