/*
 * Moves text in and out of fixed-width fields of binary records: single-byte fields in
 * Windows-1252 and UTF-16LE fields, both padded with spaces. ByteWriter and ByteReader ask take
 * for a stretch of their buffer. When take yields no pointer, the writer writes nothing and the
 * reader returns an empty string.
 */
#include <platform/records.h>

#include <platform/text.h>

#include "utf8_internal.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace platform {

namespace {

using Internal::loadLE;
using Internal::storeLE;

// Stands in on reading for any unpaired surrogate.
constexpr char16_t kReplacement = 0xFFFD;

// Bytes of a UTF-16 field; a width no buffer could hold must not wrap round.
std::size_t utf16Bytes(std::size_t width, std::size_t bufferSize)
{
    // width counts UTF-16 units, so a width above the buffer size can never fit; returning
    // SIZE_MAX makes take refuse it instead of letting 2 * width overflow.
    return width <= bufferSize ? 2 * width : SIZE_MAX;
}

// UTF-16 units of a UTF-8 text, invalid bytes read as Windows-1252 like
// everywhere else; a character that would be split by the width is left out.
std::vector<char16_t> utf16Field(std::string_view utf8, std::size_t width)
{
    // With width 3, "a😀b" yields 'a' plus the pair (3 units) and 'b' is dropped. With width 2 the
    // pair does not fit after 'a', giving "a ". The result always holds exactly width units.
    std::vector<char16_t> units;
    units.reserve(width);
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto ch = Internal::decodeUtf8(utf8, pos);
        pos += ch.length;
        const char32_t code = ch.valid ? ch.code : Internal::cp1252ToUnicode(static_cast<unsigned char>(ch.code));
        if (code >= 0x10000) {
            if (units.size() + 2 > width)
                break;
            const char32_t v = code - 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            if (units.size() + 1 > width)
                break;
            units.push_back(static_cast<char16_t>(code));
        }
    }
    units.resize(width, u' ');
    return units;
}

} // namespace

// Truncation works on single-byte Windows-1252 text, so it never splits a character.
std::string fixedField(std::string_view utf8, std::size_t width)
{
    std::string field = text::toCp1252(utf8);
    field.resize(width, ' ');
    return field;
}

// Takes exactly width bytes from the buffer.
ByteWriter& ByteWriter::text(std::string_view utf8, std::size_t width)
{
    const std::string field = fixedField(utf8, width);
    return bytes({reinterpret_cast<const uint8_t*>(field.data()), field.size()});
}

// Takes 2 * width bytes and stores each unit little-endian.
ByteWriter& ByteWriter::text16(std::string_view utf8, std::size_t width)
{
    if (uint8_t* p = take(utf16Bytes(width, m_buf.size()))) {
        for (const char16_t unit : utf16Field(utf8, width)) {
            storeLE(p, static_cast<uint16_t>(unit));
            p += 2;
        }
    }
    return *this;
}

ByteWriter& ByteWriter::bytes(std::span<const uint8_t> data)
{
    if (uint8_t* p = take(data.size()))
        std::copy(data.begin(), data.end(), p);
    return *this;
}

ByteWriter& ByteWriter::fill(uint8_t value, std::size_t count)
{
    if (uint8_t* p = take(count))
        std::fill_n(p, count, value);
    return *this;
}

// Padding spaces are kept; nothing is trimmed.
std::string ByteReader::text(std::size_t width)
{
    const uint8_t* p = take(width);
    if (!p)
        return {};
    return text::fromCp1252({reinterpret_cast<const char*>(p), width});
}

std::string ByteReader::text16(std::size_t width)
{
    const uint8_t* p = take(utf16Bytes(width, m_buf.size()));
    if (!p)
        return {};
    std::string out;
    for (std::size_t i = 0; i < width; ++i) {
        const char16_t unit = loadLE<uint16_t>(p + 2 * i);
        // A high surrogate in the last slot has no partner and falls through to the lone case; for
        // example D83D followed by DE00 becomes U+1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < width) {
            const char16_t low = loadLE<uint16_t>(p + 2 * (i + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                Internal::appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A lone half of a surrogate pair has no UTF-8 form.
        const bool lone = unit >= 0xD800 && unit <= 0xDFFF;
        Internal::appendUtf8(out, lone ? kReplacement : unit);
    }
    return out;
}

} // namespace platform
