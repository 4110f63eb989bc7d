#pragma once
// The floor the end-of-day readers are measured against: the least a program
// can do to get the same bytes off the disk. Open, read the header, read the
// wanted records in one pread, decode each field with a plain copy, close.
// No name look-up, no checks beyond what keeps the reads inside the file.

#include <tqmain/tqmain.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace plaineod {

inline constexpr int64_t kHeader = 1304;
inline constexpr int64_t kRecord = 34;

template <class T>
T field(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

inline PriceBar decode(const uint8_t* p)
{
    return PriceBar{field<int16_t>(p), field<double>(p + 2), field<float>(p + 10), field<float>(p + 14),
                    field<float>(p + 18), field<float>(p + 22), field<int32_t>(p + 26), field<int32_t>(p + 30)};
}

// The header's record count, or -1 when the file cannot be read.
inline int32_t readHeaderCount(const char* path)
{
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    uint8_t header[kHeader];
    int32_t count = ::pread(fd, header, sizeof header, 0) == kHeader ? field<int32_t>(header + 112) : -1;
    ::close(fd);
    return count;
}

// n records from buffer as bars, prices times multiplier.
inline void decodeScaled(const uint8_t* buffer, int32_t n, float multiplier, PriceBar* bars)
{
    for (int32_t i = 0; i < n; ++i) {
        PriceBar bar = decode(buffer + static_cast<std::size_t>(i) * kRecord);
        bar.Open *= multiplier;
        bar.High *= multiplier;
        bar.Low *= multiplier;
        bar.Close *= multiplier;
        bars[i] = bar;
    }
}

// The last `count` records as bars, prices times the display multiplier
// when scale is set (as a chart shows them); the number of bars.
inline int32_t readLastRecords(const char* path, int32_t count, PriceBar* bars, bool scale)
{
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    uint8_t header[kHeader];
    int32_t got = 0;
    if (::pread(fd, header, sizeof header, 0) == kHeader) {
        const int32_t records = field<int32_t>(header + 112);
        const float multiplier = scale ? field<float>(header + 140) : 1.0f;
        const int32_t n = std::clamp(count, 0, std::max(records, 0));
        const std::size_t bytes = static_cast<std::size_t>(n) * kRecord;
        auto buffer = std::make_unique_for_overwrite<uint8_t[]>(bytes);
        if (::pread(fd, buffer.get(), bytes, kHeader + static_cast<int64_t>(records - n) * kRecord)
            == static_cast<ssize_t>(bytes)) {
            decodeScaled(buffer.get(), n, multiplier, bars);
            got = n;
        }
    }
    ::close(fd);
    return got;
}

// What a scan reads of a header: the fields its tests look at.
struct HeaderFields {
    int16_t version = 0;
    int32_t records = 0;
    double lastDate = 0;
    int16_t industry = 0;
    int16_t sector = 0;
    float multiplier = 1;
};

inline HeaderFields headerFields(const uint8_t* header)
{
    return HeaderFields{field<int16_t>(header), field<int32_t>(header + 112), field<double>(header + 104),
                        field<int16_t>(header + 134), field<int16_t>(header + 136), field<float>(header + 140)};
}

// One open for the header and the last `count` records: the header's fields
// go to `fields`; the records are read only when `wanted` accepts them, into
// `buffer` (kept by the caller across files) and decoded into bars with the
// prices times the display multiplier (1 when it is not above 0). The number of bars;
// -1 when the file cannot be read or is not wanted.
template <class Wanted>
inline int32_t readHeaderAndLastRecords(const char* path, int32_t count, std::vector<uint8_t>& buffer,
                                        PriceBar* bars, HeaderFields& fields, Wanted wanted)
{
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    uint8_t header[kHeader];
    int32_t got = -1;
    if (::pread(fd, header, sizeof header, 0) == kHeader) {
        fields = headerFields(header);
        const float multiplier = fields.multiplier > 0 ? fields.multiplier : 1.0f;
        const int32_t n = std::clamp(count, 0, std::max(fields.records, 0));
        const std::size_t bytes = static_cast<std::size_t>(n) * kRecord;
        if (buffer.size() < bytes)
            buffer.resize(bytes);
        if (wanted(fields)
            && ::pread(fd, buffer.data(), bytes, kHeader + static_cast<int64_t>(fields.records - n) * kRecord)
                   == static_cast<ssize_t>(bytes)) {
            decodeScaled(buffer.data(), n, multiplier, bars);
            got = n;
        }
    }
    ::close(fd);
    return got;
}

// Records first..first + count - 1 (the first is 1) as they lie, fewer
// where the file ends sooner; none when it cannot be read.
inline std::vector<PriceBar> readRecords(const char* path, int32_t first, int32_t count)
{
    std::vector<PriceBar> bars;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bars;
    uint8_t header[kHeader];
    if (::pread(fd, header, sizeof header, 0) == kHeader && first >= 1) {
        const int32_t n = std::clamp(count, 0, std::max(field<int32_t>(header + 112) - first + 1, 0));
        const std::size_t bytes = static_cast<std::size_t>(n) * kRecord;
        auto buffer = std::make_unique_for_overwrite<uint8_t[]>(bytes);
        if (::pread(fd, buffer.get(), bytes, kHeader + static_cast<int64_t>(first - 1) * kRecord)
            == static_cast<ssize_t>(bytes)) {
            bars.resize(static_cast<std::size_t>(n));
            for (int32_t i = 0; i < n; ++i)
                bars[static_cast<std::size_t>(i)] = decode(buffer.get() + static_cast<std::size_t>(i) * kRecord);
        }
    }
    ::close(fd);
    return bars;
}

} // namespace plaineod
