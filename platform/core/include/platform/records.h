#pragma once
// Little-endian field readers and writers for the fixed-layout records of the
// system's files. Every record is encoded field by field at explicit offsets,
// packed without gaps, so a test can pin each offset.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ByteWriter {
public:
    explicit ByteWriter(std::span<uint8_t> buffer) : m_buf(buffer) {}

    std::size_t position() const { return m_pos; }
    void seek(std::size_t position) { m_pos = position; }
    // False once a write did not fit in the buffer. Such a write writes
    // nothing and leaves the position where it was.
    bool ok() const { return m_ok; }

    ByteWriter& u8(uint8_t v) { return put(v); }
    ByteWriter& i16(int16_t v) { return put(static_cast<uint16_t>(v)); }
    ByteWriter& u16(uint16_t v) { return put(v); }
    ByteWriter& i32(int32_t v) { return put(static_cast<uint32_t>(v)); }
    ByteWriter& u32(uint32_t v) { return put(v); }
    ByteWriter& i64(int64_t v) { return put(static_cast<uint64_t>(v)); }
    ByteWriter& f32(float v) { return put(std::bit_cast<uint32_t>(v)); }
    ByteWriter& f64(double v) { return put(std::bit_cast<uint64_t>(v)); }
    // A fixed-width text field: UTF-8 in, Windows-1252 on disk, cut to width
    // bytes and padded with blanks.
    ByteWriter& text(std::string_view utf8, std::size_t width);
    // A fixed-width UTF-16LE text field of width UTF-16 units (2 x width
    // bytes), blank-padded; a character that would not fit whole is left out.
    ByteWriter& text16(std::string_view utf8, std::size_t width);
    ByteWriter& bytes(std::span<const uint8_t> data);
    ByteWriter& fill(uint8_t value, std::size_t count);

private:
    // The next n bytes, moving past them; null (and not ok) when they do not fit.
    uint8_t* take(std::size_t n)
    {
        if (m_pos > m_buf.size() || n > m_buf.size() - m_pos) {
            m_ok = false;
            return nullptr;
        }
        uint8_t* p = m_buf.data() + m_pos;
        m_pos += n;
        return p;
    }
    template <typename U>
    ByteWriter& put(U bits);
    std::span<uint8_t> m_buf;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> buffer) : m_buf(buffer) {}

    std::size_t position() const { return m_pos; }
    void seek(std::size_t position) { m_pos = position; }
    // False once a read did not fit in the buffer. Such a read gives 0 (or
    // an empty text) and leaves the position where it was.
    bool ok() const { return m_ok; }

    uint8_t u8() { return get<uint8_t>(); }
    int16_t i16() { return static_cast<int16_t>(get<uint16_t>()); }
    uint16_t u16() { return get<uint16_t>(); }
    int32_t i32() { return static_cast<int32_t>(get<uint32_t>()); }
    uint32_t u32() { return get<uint32_t>(); }
    int64_t i64() { return static_cast<int64_t>(get<uint64_t>()); }
    float f32() { return std::bit_cast<float>(get<uint32_t>()); }
    double f64() { return std::bit_cast<double>(get<uint64_t>()); }
    // A fixed-width Windows-1252 field as UTF-8, untrimmed.
    std::string text(std::size_t width);
    // A fixed-width UTF-16LE field of width units as UTF-8, untrimmed; a lone
    // surrogate reads as U+FFFD.
    std::string text16(std::size_t width);

private:
    const uint8_t* take(std::size_t n)
    {
        if (m_pos > m_buf.size() || n > m_buf.size() - m_pos) {
            m_ok = false;
            return nullptr;
        }
        const uint8_t* p = m_buf.data() + m_pos;
        m_pos += n;
        return p;
    }
    template <typename U>
    U get();
    std::span<const uint8_t> m_buf;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// Byte order spelled out once for the whole system. Inline, so decoding a
// record is a few loads: on a little-endian host each field is one copy,
// elsewhere the bytes are put in order by shifts.
namespace Internal {

template <typename U>
inline void storeLE(uint8_t* p, U bits)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &bits, sizeof bits);
    } else {
        for (std::size_t i = 0; i < sizeof(U); ++i)
            p[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

template <typename U>
inline U loadLE(const uint8_t* p)
{
    U bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bits, p, sizeof bits);
    } else {
        for (std::size_t i = 0; i < sizeof(U); ++i)
            bits = static_cast<U>(bits | (static_cast<U>(p[i]) << (8 * i)));
    }
    return bits;
}

} // namespace Internal

// Stand-alone field codecs for code that patches one field in place.
inline void putI16(uint8_t* p, int16_t v) { Internal::storeLE(p, static_cast<uint16_t>(v)); }
inline void putI32(uint8_t* p, int32_t v) { Internal::storeLE(p, static_cast<uint32_t>(v)); }
inline void putF32(uint8_t* p, float v) { Internal::storeLE(p, std::bit_cast<uint32_t>(v)); }
inline void putF64(uint8_t* p, double v) { Internal::storeLE(p, std::bit_cast<uint64_t>(v)); }
inline int16_t getI16(const uint8_t* p) { return static_cast<int16_t>(Internal::loadLE<uint16_t>(p)); }
inline int32_t getI32(const uint8_t* p) { return static_cast<int32_t>(Internal::loadLE<uint32_t>(p)); }
inline float getF32(const uint8_t* p) { return std::bit_cast<float>(Internal::loadLE<uint32_t>(p)); }
inline double getF64(const uint8_t* p) { return std::bit_cast<double>(Internal::loadLE<uint64_t>(p)); }

template <typename U>
inline ByteWriter& ByteWriter::put(U bits)
{
    if (uint8_t* p = take(sizeof(U)))
        Internal::storeLE(p, bits);
    return *this;
}

template <typename U>
inline U ByteReader::get()
{
    const uint8_t* p = take(sizeof(U));
    return p ? Internal::loadLE<U>(p) : U{0};
}

// A fixed-width blank-padded Windows-1252 field of exactly width bytes.
std::string fixedField(std::string_view utf8, std::size_t width);

// Writes fixedField(utf8, out.size()) into out. Plain ASCII, the usual text
// of a code, goes in as it is, without a text built in between.
inline void putFixedField(std::span<char> out, std::string_view utf8)
{
    bool ascii = utf8.size() <= out.size();
    for (std::size_t i = 0; ascii && i < utf8.size(); ++i)
        ascii = (static_cast<unsigned char>(utf8[i]) & 0x80) == 0;
    if (ascii) {
        std::memcpy(out.data(), utf8.data(), utf8.size());
        std::memset(out.data() + utf8.size(), ' ', out.size() - utf8.size());
        return;
    }
    const std::string field = fixedField(utf8, out.size());
    std::memcpy(out.data(), field.data(), out.size());
}

} // namespace platform
