#pragma once
// The minute-data file format (".MIN"), for every reader and writer of
// minute files: no header, one 32-byte record per minute in time order, all
// little-endian and packed. The tick library reads them, the demo generator
// and the data manager write them. Header-only, like tqmain/eod.h.

#include <platform/records.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tqmain {

struct MinuteRecord {
    double DateTime = 0;      //  0: date serial with the time of day
    float Open = 0;           //  8
    float High = 0;           // 12
    float Low = 0;            // 16
    float Close = 0;          // 20
    int32_t Volume = 0;       // 24
    int32_t OpenInterest = 0; // 28 .. 31
};

inline constexpr std::size_t kMinuteRecordSize = 32;

// Byte offset of record number (counted from 1).
constexpr int64_t minuteRecordPosition(int64_t number)
{
    return (number - 1) * static_cast<int64_t>(kMinuteRecordSize);
}

// Whole records in a file of that size; a torn last record does not count.
constexpr int64_t minuteRecordsInSize(int64_t fileSize)
{
    return fileSize < 0 ? 0 : fileSize / static_cast<int64_t>(kMinuteRecordSize);
}

inline void encodeMinuteRecord(const MinuteRecord& r, std::span<uint8_t, kMinuteRecordSize> out)
{
    uint8_t* at = out.data();
    platform::putF64(at, r.DateTime);
    platform::putF32(at + 8, r.Open);
    platform::putF32(at + 12, r.High);
    platform::putF32(at + 16, r.Low);
    platform::putF32(at + 20, r.Close);
    platform::putI32(at + 24, r.Volume);
    platform::putI32(at + 28, r.OpenInterest);
}

inline MinuteRecord decodeMinuteRecord(std::span<const uint8_t, kMinuteRecordSize> in)
{
    const uint8_t* at = in.data();
    MinuteRecord r;
    r.DateTime = platform::getF64(at);
    r.Open = platform::getF32(at + 8);
    r.High = platform::getF32(at + 12);
    r.Low = platform::getF32(at + 16);
    r.Close = platform::getF32(at + 20);
    r.Volume = platform::getI32(at + 24);
    r.OpenInterest = platform::getI32(at + 28);
    return r;
}

// The days the system uses: 1 January 1902 (day serial 732) to
// 28 February 2100 (73109), where the date serial matches the calendar. A
// record dated outside them (or not a number at all) comes from a damaged
// file; its minute arithmetic would overflow or never step a day.
inline constexpr double kFirstMinuteDay = 732;
inline constexpr double kEndOfMinuteDays = 73110; // the first day after them

constexpr bool minuteDateTimeInUse(double dateTime)
{
    return dateTime >= kFirstMinuteDay && dateTime < kEndOfMinuteDays;
}

// The date-time alone: the first 8 bytes of a record.
inline double minuteRecordDateTime(std::span<const uint8_t, 8> in) { return platform::getF64(in.data()); }

// A whole minute file.
inline std::vector<uint8_t> minuteFileBytes(std::span<const MinuteRecord> records)
{
    std::vector<uint8_t> bytes(records.size() * kMinuteRecordSize);
    for (std::size_t i = 0; i < records.size(); ++i)
        encodeMinuteRecord(records[i], std::span<uint8_t>(bytes).subspan(i * kMinuteRecordSize).first<kMinuteRecordSize>());
    return bytes;
}

} // namespace tqmain
