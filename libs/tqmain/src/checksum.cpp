// CRC-32 (IEEE 802.3, as zlib computes it) of whole files, and MD5
// (RFC 1321) of short texts.

#include "fileio.h"

#include <tqdates/dates.h>
#include <tqmain/tqmain.h>

#include <platform/text.h>

#include <array>
#include <cstring>

namespace tqmain::Internal {

namespace {

constexpr std::array<uint32_t, 256> makeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Built once by the compiler, so concurrent callers share nothing mutable.
constexpr auto kCrcTable = makeCrcTable();

class Md5 {
public:
    void update(const uint8_t* data, std::size_t length)
    {
        std::size_t index = static_cast<std::size_t>((m_bits >> 3) & 0x3F);
        m_bits += static_cast<uint64_t>(length) << 3;
        std::size_t room = 64 - index;
        std::size_t i = 0;
        if (length >= room) {
            std::memcpy(m_buffer + index, data, room);
            transform(m_buffer);
            for (i = room; i + 63 < length; i += 64)
                transform(data + i);
            index = 0;
        }
        std::memcpy(m_buffer + index, data + i, length - i);
    }

    std::array<uint8_t, 16> finish()
    {
        uint8_t bits[8];
        for (int i = 0; i < 8; ++i)
            bits[i] = static_cast<uint8_t>(m_bits >> (8 * i));
        std::size_t index = static_cast<std::size_t>((m_bits >> 3) & 0x3F);
        std::size_t padding = index < 56 ? 56 - index : 120 - index;
        static constexpr uint8_t kPadding[64] = {0x80};
        update(kPadding, padding);
        update(bits, 8);
        std::array<uint8_t, 16> digest{};
        for (int i = 0; i < 16; ++i)
            digest[i] = static_cast<uint8_t>(m_state[i / 4] >> (8 * (i % 4)));
        return digest;
    }

private:
    static uint32_t rotate(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

    void transform(const uint8_t* block)
    {
        // Shift amounts and sine-derived constants of the RFC's four rounds.
        static constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                           5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                           4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                           6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
        static constexpr uint32_t kSine[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8
                | static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
        uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (b & d) | (c & ~d);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            uint32_t next = b + rotate(a + f + kSine[i] + x[g], kShift[i]);
            a = d;
            d = c;
            c = b;
            b = next;
        }
        m_state[0] += a;
        m_state[1] += b;
        m_state[2] += c;
        m_state[3] += d;
    }

    uint32_t m_state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    uint64_t m_bits = 0;
    uint8_t m_buffer[64] = {};
};

} // namespace

uint32_t crc32(std::span<const uint8_t> data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : data)
        crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint32_t fileCrc(std::string_view name)
{
    ReadOnlyFile file(name);
    auto data = file.ok() ? file.readAll() : std::nullopt;
    return data ? crc32(*data) : 0;
}

std::string md5Hex(std::string_view bytes)
{
    Md5 md5;
    md5.update(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : md5.finish()) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0xF];
    }
    return hex;
}

} // namespace tqmain::Internal

int32_t GetCRC(const char* fileName)
{
    return static_cast<int32_t>(tqmain::Internal::fileCrc(tqmain::Internal::textOf(fileName)));
}

int32_t CompareFilesByCRC(const char* fileName1, const char* fileName2)
{
    uint32_t first = tqmain::Internal::fileCrc(tqmain::Internal::textOf(fileName1));
    uint32_t second = tqmain::Internal::fileCrc(tqmain::Internal::textOf(fileName2));
    return first != 0 && first == second ? -1 : 0;
}

char* GetMD5Digest(const char* text)
{
    // The peer digests the text in its single-byte form.
    auto bytes = platform::text::toCp1252(tqmain::Internal::textOf(text));
    return tqdates::newText(tqmain::Internal::md5Hex(bytes));
}
