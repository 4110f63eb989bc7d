#pragma once
// Little-endian field readers and writers for the fixed-layout records of the
// system's files. Every record is encoded field by field at explicit offsets,
// packed without gaps, so a test can pin each offset.

#include <cstddef>
#include <cstdint>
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

// Stand-alone field codecs for code that patches one field in place.
void putI16(uint8_t* p, int16_t v);
void putI32(uint8_t* p, int32_t v);
void putF32(uint8_t* p, float v);
void putF64(uint8_t* p, double v);
int16_t getI16(const uint8_t* p);
int32_t getI32(const uint8_t* p);
float getF32(const uint8_t* p);
double getF64(const uint8_t* p);

// A fixed-width blank-padded Windows-1252 field of exactly width bytes.
std::string fixedField(std::string_view utf8, std::size_t width);

} // namespace platform
