#pragma once
// The end-of-day file format, for every reader and writer of ".EOD" files:
// a 1304-byte header, then one 34-byte record per Monday-to-Friday date, all
// little-endian and packed. The field lists below are the one definition of
// both layouts; encoding and decoding walk the same list. Header-only, so
// a library that does not link TQ-Main can use it too (it needs tqplatform).

#include <tqmain/tqmain.h>

#include <platform/records.h>
#include <platform/text.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tqmain {

inline constexpr std::size_t kEodHeaderSize = 1304;
inline constexpr std::size_t kEodRecordSize = 34;

// Byte position of record number (counted from 1).
constexpr int64_t eodRecordPosition(int64_t number)
{
    return static_cast<int64_t>(kEodHeaderSize) + (number - 1) * static_cast<int64_t>(kEodRecordSize);
}

// Number of whole records a file of that size holds after its header.
constexpr int64_t eodRecordsInSize(int64_t fileSize)
{
    return fileSize < static_cast<int64_t>(kEodHeaderSize)
        ? 0
        : (fileSize - static_cast<int64_t>(kEodHeaderSize)) / static_cast<int64_t>(kEodRecordSize);
}

// The end of the records the header commits to. A writer appends records
// first and writes the header after them, so the header is the commit:
// bytes beyond its RecordCount records are an append that never finished
// (the writer was killed between the two writes) and are no part of the
// file. A header that counts more records than the file holds, or fewer
// than none, leaves the file's own end.
constexpr int64_t eodCommittedSize(int64_t fileSize, int32_t recordCount)
{
    if (recordCount < 0)
        return fileSize;
    const int64_t committed = eodRecordPosition(static_cast<int64_t>(recordCount) + 1);
    return fileSize > committed ? committed : fileSize;
}

namespace Internal {

template <class Header, class Fields>
constexpr void eodHeaderFields(Header& h, Fields& f)
{
    f.i16(h.FileVersion);
    f.text(h.Market);
    f.text(h.Symbol);
    f.text(h.CompanyName);
    f.i16(h.SecurityType);
    f.i16(h.SecuritySubType);
    f.f64(h.FirstDate);
    f.f64(h.LastDate);
    f.i32(h.RecordCount);
    f.i32(h.ExpiryDate);
    f.f32(h.StrikePrice);
    f.i32(h.AdjustmentDate);
    f.f32(h.AdjustmentFactor);
    f.i16(h.AdjustedFlag);
    f.i16(h.GICSIndustry);
    f.i16(h.GICSSector);
    f.i16(h.IntradayFlag);
    f.f32(h.DisplayMultiplier);
    f.i16(h.AlarmFlag);
    f.i16(h.Reserved146);
    f.i32(h.ProviderCode);
    f.text(h.Reserved152);
    f.text(h.Comments);
}

template <class Bar, class Fields>
constexpr void eodRecordFields(Bar& b, Fields& f)
{
    f.i16(b.TradingFlag);
    f.f64(b.Date);
    f.f32(b.Open);
    f.f32(b.High);
    f.f32(b.Low);
    f.f32(b.Close);
    f.i32(b.Volume);
    f.i32(b.OpenInterest);
}

struct FieldWriter {
    uint8_t* at;
    void i16(int16_t v) { platform::putI16(at, v); at += 2; }
    void i32(int32_t v) { platform::putI32(at, v); at += 4; }
    void f32(float v) { platform::putF32(at, v); at += 4; }
    void f64(double v) { platform::putF64(at, v); at += 8; }
    template <std::size_t N>
    void text(const char (&field)[N]) { std::memcpy(at, field, N); at += N; }
};

struct FieldReader {
    const uint8_t* at;
    void i16(int16_t& v) { v = platform::getI16(at); at += 2; }
    void i32(int32_t& v) { v = platform::getI32(at); at += 4; }
    void f32(float& v) { v = platform::getF32(at); at += 4; }
    void f64(double& v) { v = platform::getF64(at); at += 8; }
    template <std::size_t N>
    void text(char (&field)[N]) { std::memcpy(field, at, N); at += N; }
};

// Adds up the widths of the fields, so the compiler checks the lists
// against the two sizes.
struct FieldWidths {
    std::size_t bytes = 0;
    constexpr void i16(int16_t) { bytes += 2; }
    constexpr void i32(int32_t) { bytes += 4; }
    constexpr void f32(float) { bytes += 4; }
    constexpr void f64(double) { bytes += 8; }
    template <std::size_t N>
    constexpr void text(const char (&)[N]) { bytes += N; }
};

constexpr std::size_t eodHeaderWidth()
{
    EodHeader header{};
    FieldWidths widths;
    eodHeaderFields(header, widths);
    return widths.bytes;
}

constexpr std::size_t eodRecordWidth()
{
    PriceBar bar{};
    FieldWidths widths;
    eodRecordFields(bar, widths);
    return widths.bytes;
}

static_assert(eodHeaderWidth() == kEodHeaderSize);
static_assert(eodRecordWidth() == kEodRecordSize);

} // namespace Internal

inline void encodeEodHeader(const EodHeader& header, std::span<uint8_t, kEodHeaderSize> out)
{
    Internal::FieldWriter writer{out.data()};
    Internal::eodHeaderFields(header, writer);
}

// Decodes into header field by field (see decodeEodRecordTo).
inline void decodeEodHeaderTo(std::span<const uint8_t, kEodHeaderSize> in, EodHeader& header)
{
    Internal::FieldReader reader{in.data()};
    Internal::eodHeaderFields(header, reader);
}

inline EodHeader decodeEodHeader(std::span<const uint8_t, kEodHeaderSize> in)
{
    EodHeader header{};
    decodeEodHeaderTo(in, header);
    return header;
}

inline void encodeEodRecord(const PriceBar& bar, std::span<uint8_t, kEodRecordSize> out)
{
    Internal::FieldWriter writer{out.data()};
    Internal::eodRecordFields(bar, writer);
}

// Decodes into bar field by field. Readers that fill an array use this one:
// a record assembled elsewhere and then copied whole makes the processor
// wait for the parts of the copy to reach memory.
inline void decodeEodRecordTo(std::span<const uint8_t, kEodRecordSize> in, PriceBar& bar)
{
    Internal::FieldReader reader{in.data()};
    Internal::eodRecordFields(bar, reader);
}

inline PriceBar decodeEodRecord(std::span<const uint8_t, kEodRecordSize> in)
{
    PriceBar bar{};
    decodeEodRecordTo(in, bar);
    return bar;
}

// Records one after another, as they follow the header in a file; out holds
// at least records.size() * kEodRecordSize bytes.
inline void encodeEodRecords(std::span<const PriceBar> records, std::span<uint8_t> out)
{
    for (std::size_t i = 0; i < records.size(); ++i)
        encodeEodRecord(records[i], out.subspan(i * kEodRecordSize).first<kEodRecordSize>());
}

// A whole end-of-day file: the header, then the records.
inline std::vector<uint8_t> eodFileBytes(const EodHeader& header, std::span<const PriceBar> records)
{
    std::vector<uint8_t> bytes(kEodHeaderSize + records.size() * kEodRecordSize);
    const std::span<uint8_t> out(bytes);
    encodeEodHeader(header, out.first<kEodHeaderSize>());
    encodeEodRecords(records, out.subspan(kEodHeaderSize));
    return bytes;
}

// A header text field as UTF-8: up to its first NUL, trailing blanks removed.
template <std::size_t N>
std::string fieldText(const char (&field)[N])
{
    std::string_view raw(field, N);
    raw = raw.substr(0, raw.find('\0'));
    return platform::text::trimRight(platform::text::fromCp1252(raw));
}

// Stores UTF-8 text in a header text field: Windows-1252, cut to the field's
// width and blank-padded.
template <std::size_t N>
void setFieldText(char (&field)[N], std::string_view utf8)
{
    platform::putFixedField(field, utf8);
}

} // namespace tqmain
