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

constexpr char16_t kReplacement = 0xFFFD;

bool fits(std::size_t position, std::size_t n, std::size_t size)
{
    return position <= size && n <= size - position;
}

// Bytes of a UTF-16 field; a width no buffer could hold must not wrap round.
std::size_t utf16Bytes(std::size_t width, std::size_t bufferSize)
{
    return width <= bufferSize ? 2 * width : SIZE_MAX;
}

// UTF-16 units of a UTF-8 text, invalid bytes read as Windows-1252 like
// everywhere else; a character that would be split by the width is left out.
std::vector<char16_t> utf16Field(std::string_view utf8, std::size_t width)
{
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

std::string fixedField(std::string_view utf8, std::size_t width)
{
    std::string field = text::toCp1252(utf8);
    field.resize(width, ' ');
    return field;
}

uint8_t* ByteWriter::take(std::size_t n)
{
    if (!fits(m_pos, n, m_buf.size())) {
        m_ok = false;
        return nullptr;
    }
    uint8_t* p = m_buf.data() + m_pos;
    m_pos += n;
    return p;
}

ByteWriter& ByteWriter::u8(uint8_t v)
{
    if (uint8_t* p = take(1))
        *p = v;
    return *this;
}

ByteWriter& ByteWriter::i16(int16_t v) { return u16(static_cast<uint16_t>(v)); }
ByteWriter& ByteWriter::i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
ByteWriter& ByteWriter::i64(int64_t v)
{
    if (uint8_t* p = take(8))
        storeLE(p, static_cast<uint64_t>(v));
    return *this;
}

ByteWriter& ByteWriter::u16(uint16_t v)
{
    if (uint8_t* p = take(2))
        storeLE(p, v);
    return *this;
}

ByteWriter& ByteWriter::u32(uint32_t v)
{
    if (uint8_t* p = take(4))
        storeLE(p, v);
    return *this;
}

ByteWriter& ByteWriter::f32(float v) { return u32(std::bit_cast<uint32_t>(v)); }
ByteWriter& ByteWriter::f64(double v) { return i64(std::bit_cast<int64_t>(v)); }

ByteWriter& ByteWriter::text(std::string_view utf8, std::size_t width)
{
    const std::string field = fixedField(utf8, width);
    return bytes({reinterpret_cast<const uint8_t*>(field.data()), field.size()});
}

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

const uint8_t* ByteReader::take(std::size_t n)
{
    if (!fits(m_pos, n, m_buf.size())) {
        m_ok = false;
        return nullptr;
    }
    const uint8_t* p = m_buf.data() + m_pos;
    m_pos += n;
    return p;
}

uint8_t ByteReader::u8()
{
    const uint8_t* p = take(1);
    return p ? *p : 0;
}

uint16_t ByteReader::u16()
{
    const uint8_t* p = take(2);
    return p ? loadLE<uint16_t>(p) : 0;
}

uint32_t ByteReader::u32()
{
    const uint8_t* p = take(4);
    return p ? loadLE<uint32_t>(p) : 0;
}

int64_t ByteReader::i64()
{
    const uint8_t* p = take(8);
    return p ? static_cast<int64_t>(loadLE<uint64_t>(p)) : 0;
}

int16_t ByteReader::i16() { return static_cast<int16_t>(u16()); }
int32_t ByteReader::i32() { return static_cast<int32_t>(u32()); }
float ByteReader::f32() { return std::bit_cast<float>(u32()); }
double ByteReader::f64() { return std::bit_cast<double>(i64()); }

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
