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

    ByteWriter& u8(uint8_t v);
    ByteWriter& i16(int16_t v);
    ByteWriter& u16(uint16_t v);
    ByteWriter& i32(int32_t v);
    ByteWriter& u32(uint32_t v);
    ByteWriter& i64(int64_t v);
    ByteWriter& f32(float v);
    ByteWriter& f64(double v);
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
    uint8_t* take(std::size_t n);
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

    uint8_t u8();
    int16_t i16();
    uint16_t u16();
    int32_t i32();
    uint32_t u32();
    int64_t i64();
    float f32();
    double f64();
    // A fixed-width Windows-1252 field as UTF-8, untrimmed.
    std::string text(std::size_t width);
    // A fixed-width UTF-16LE field of width units as UTF-8, untrimmed; a lone
    // surrogate reads as U+FFFD.
    std::string text16(std::size_t width);

private:
    const uint8_t* take(std::size_t n);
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

// A fixed-width blank-padded Windows-1252 field of exactly width bytes.
std::string fixedField(std::string_view utf8, std::size_t width);

} // namespace platform
