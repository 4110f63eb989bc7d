/*
 * Checks the codec for fixed-layout records. ByteWriter and ByteReader walk a caller-owned buffer
 * with a moving position and chained calls. They store integers and floats least significant byte
 * first, and text as fixed-width CP1252 or UTF-16 fields padded with blanks. Each keeps an ok()
 * flag that turns false when a field does not fit. A failed write writes nothing and a failed read
 * gives zero or empty; neither moves the position. The stand-alone get/put functions and
 * fixedField work on raw pointers or strings with no position.
 */
#include <platform/records.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using platform::ByteReader;
using platform::ByteWriter;

// Copies count bytes starting at offset; the caller keeps offset + count within the vector.
std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, std::size_t offset, std::size_t count)
{
    return {bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + count)};
}

// A 34-byte price record: flag, date, four prices, volume, open interest.
TEST(RecordsCodec, PriceRecordFieldsSitAtTheirOffsets)
{
    // Pre-filling with 0xAA makes any byte left unwritten show up. The layout is 2 + 8 + 4 × 4 + 4
    // + 4 = 34 bytes, so volume sits at 26 and open interest at 30.
    std::vector<uint8_t> buffer(34, 0xAA);
    ByteWriter w(buffer);
    w.i16(1).f64(38000.0).f32(1.0f).f32(-2.5f).f32(0.0f).f32(1.5f).i32(-2).i32(123456);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.position(), 34u);

    // The value 1 stored as 01 00 shows the least significant byte comes first.
    EXPECT_EQ(slice(buffer, 0, 2), (std::vector<uint8_t>{0x01, 0x00}));
    EXPECT_EQ(slice(buffer, 2, 8), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x00, 0x8E, 0xE2, 0x40}));
    EXPECT_EQ(slice(buffer, 10, 4), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(slice(buffer, 14, 4), (std::vector<uint8_t>{0x00, 0x00, 0x20, 0xC0}));
    // -2 is stored in two's complement as FE FF FF FF.
    EXPECT_EQ(slice(buffer, 26, 4), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(slice(buffer, 30, 4), (std::vector<uint8_t>{0x40, 0xE2, 0x01, 0x00}));

    ByteReader r(buffer);
    EXPECT_EQ(r.i16(), 1);
    EXPECT_EQ(r.f64(), 38000.0);
    EXPECT_EQ(r.f32(), 1.0f);
    EXPECT_EQ(r.f32(), -2.5f);
    EXPECT_EQ(r.f32(), 0.0f);
    EXPECT_EQ(r.f32(), 1.5f);
    EXPECT_EQ(r.i32(), -2);
    EXPECT_EQ(r.i32(), 123456);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.position(), 34u);
}

TEST(RecordsCodec, WholeRangeOfEveryIntegerWidth)
{
    // The size is the sum of the widths, 29. The u16 sits at 1 + 2 = 3, the u32 at 3 + 2 + 4 = 9,
    // and the first i64 at 13.
    std::vector<uint8_t> buffer(1 + 2 + 2 + 4 + 4 + 8 + 8);
    ByteWriter w(buffer);
    w.u8(0xFF).i16(std::numeric_limits<int16_t>::min()).u16(0xABCD).i32(std::numeric_limits<int32_t>::min())
        .u32(0xDEADBEEF).i64(-1).i64(std::numeric_limits<int64_t>::max());
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(slice(buffer, 3, 2), (std::vector<uint8_t>{0xCD, 0xAB}));
    EXPECT_EQ(slice(buffer, 9, 4), (std::vector<uint8_t>{0xEF, 0xBE, 0xAD, 0xDE}));
    EXPECT_EQ(slice(buffer, 13, 8), std::vector<uint8_t>(8, 0xFF));

    ByteReader r(buffer);
    EXPECT_EQ(r.u8(), 0xFF);
    EXPECT_EQ(r.i16(), std::numeric_limits<int16_t>::min());
    EXPECT_EQ(r.u16(), 0xABCD);
    EXPECT_EQ(r.i32(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.u32(), 0xDEADBEEFu);
    EXPECT_EQ(r.i64(), -1);
    EXPECT_EQ(r.i64(), std::numeric_limits<int64_t>::max());
    EXPECT_TRUE(r.ok());
}

// Negative zero equals zero and NaN equals nothing, so the bits are checked with signbit and isnan
// instead of ==.
TEST(RecordsCodec, FloatBitsSurviveExactly)
{
    std::array<uint8_t, 12> buffer{};
    ByteWriter w(buffer);
    w.f32(-0.0f).f64(std::numeric_limits<double>::quiet_NaN());
    // The sign sits in the float's last byte, because the high byte is written last.
    EXPECT_EQ(buffer[3], 0x80);
    ByteReader r(buffer);
    const float negativeZero = r.f32();
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_TRUE(std::isnan(r.f64()));
}

// Each two-byte UTF-8 letter becomes one CP1252 byte. The 18-character name is 22 bytes in UTF-8
// but fits the 20-byte field with 2 blanks to spare. Reading converts back and keeps the padding.
TEST(RecordsText, FixedWidthBlankPaddedCp1252)
{
    // The start of an end-of-day header: version, market (10) and symbol (20).
    std::vector<uint8_t> buffer(32, 0);
    ByteWriter w(buffer);
    w.i16(1).text("ASX", 10).text("SOCI\xC3\x89T\xC3\x89 G\xC3\x89N\xC3\x89RALE X", 20);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(std::string(buffer.begin() + 2, buffer.begin() + 12), "ASX       ");
    EXPECT_EQ(std::string(buffer.begin() + 12, buffer.end()), "SOCI\xC9T\xC9 G\xC9N\xC9RALE X  ");

    ByteReader r(buffer);
    // Skips the 2-byte version so the first text field is read from offset 2.
    r.seek(2);
    EXPECT_EQ(r.text(10), "ASX       ");
    EXPECT_EQ(r.text(20), "SOCI\xC3\x89T\xC3\x89 G\xC3\x89N\xC3\x89RALE X  ");
    EXPECT_EQ(r.position(), 32u);
}

// Text is cut at the width and padded with blanks. A three-byte UTF-8 character also becomes a
// single byte, so the width counts CP1252 bytes. A width of 0 gives an empty field.
TEST(RecordsText, FixedFieldCutsAndPads)
{
    const struct {
        const char* utf8;
        std::size_t width;
        std::string field;
    } table[] = {
        {"ABCDEFGHIJKL", 10, "ABCDEFGHIJ"},
        {"ABCDEFGHIJ", 10, "ABCDEFGHIJ"},
        {"BHP!ASX", 10, "BHP!ASX   "},
        {"Z\xC3\xBCrich", 8, "Z\xFCrich  "},
        {"\xE2\x82\xAC\xC3\xBC", 3, "\x80\xFC "},
        {"", 3, "   "},
        {"abc", 0, ""},
    };
    for (const auto& row : table) {
        EXPECT_EQ(platform::fixedField(row.utf8, row.width), row.field) << row.utf8;
        // Written in place, ASCII or not: the same bytes.
        std::string placed(row.width, 'x');
        // putFixedField uses the string's existing length as the width.
        platform::putFixedField(placed, row.utf8);
        EXPECT_EQ(placed, row.field) << row.utf8;
    }
}

// Width counts UTF-16 units, each stored low byte first, and blanks are 20 00. "Ab" plus one more
// character is 3 units, padded with 2 blanks to 10 bytes. With only one unit left, a character
// needing two is dropped and a blank takes its place. An unpaired unit reads back as a replacement
// sequence, and the unit after it still reads.
TEST(RecordsText, Utf16FieldsBlankPaddedAndNeverSplitAPair)
{
    std::vector<uint8_t> buffer(10);
    ByteWriter w(buffer);
    w.text16("Ab\xE2\x82\xAC", 5);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(buffer, (std::vector<uint8_t>{0x41, 0x00, 0x62, 0x00, 0xAC, 0x20, 0x20, 0x00, 0x20, 0x00}));
    ByteReader r(buffer);
    EXPECT_EQ(r.text16(5), "Ab\xE2\x82\xAC  ");

    const std::string emoji = "\xF0\x9F\x98\x80";
    std::vector<uint8_t> pair(4);
    ByteWriter(pair).text16(emoji, 2);
    EXPECT_EQ(pair, (std::vector<uint8_t>{0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(ByteReader(pair).text16(2), emoji);

    std::vector<uint8_t> narrow(4);
    ByteWriter(narrow).text16("x" + emoji, 2);
    EXPECT_EQ(narrow, (std::vector<uint8_t>{0x78, 0x00, 0x20, 0x00}));

    const std::vector<uint8_t> lone{0x3D, 0xD8, 0x41, 0x00};
    EXPECT_EQ(ByteReader(lone).text16(2), "\xEF\xBF\xBD" "A");
}

// The first i32 fills bytes 0–3. The second needs 4 bytes but only 1 is left, so it fails and byte
// 4 stays 0xAA. Six text bytes from offset 1 would overrun, so none are written. Past the end,
// every write fails, including a width whose byte count, twice the width, wraps past the size_t
// range.
TEST(RecordsBounds, WritesThatDoNotFitWriteNothing)
{
    std::vector<uint8_t> buffer(5, 0xAA);
    ByteWriter w(buffer);
    w.i32(7);
    ASSERT_TRUE(w.ok());
    w.i32(8);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(w.position(), 4u);
    EXPECT_EQ(buffer[4], 0xAA);

    ByteWriter t(buffer);
    t.seek(1);
    t.text("ABCDEFGH", 6);
    EXPECT_FALSE(t.ok());
    EXPECT_EQ(buffer, (std::vector<uint8_t>{7, 0, 0, 0, 0xAA}));

    ByteWriter far(buffer);
    far.seek(100);
    far.u8(1).fill(0, 1).text16("x", std::numeric_limits<std::size_t>::max() / 2 + 1);
    EXPECT_FALSE(far.ok());
    EXPECT_EQ(buffer, (std::vector<uint8_t>{7, 0, 0, 0, 0xAA}));
}

// With 1 byte left, i32 returns 0 and keeps the position at 2. The same holds for text and an
// oversized text16. A false ok() does not block a later read that fits.
TEST(RecordsBounds, ReadsThatDoNotFitGiveZero)
{
    const std::vector<uint8_t> buffer{1, 0, 9};
    ByteReader r(buffer);
    EXPECT_EQ(r.i16(), 1);
    EXPECT_EQ(r.i32(), 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.position(), 2u);
    EXPECT_EQ(r.text(5), "");
    EXPECT_EQ(r.text16(std::numeric_limits<std::size_t>::max()), "");
    EXPECT_EQ(r.u8(), 9) << "a failed read leaves the position, so the last byte still reads";

    ByteReader far(buffer);
    far.seek(10);
    EXPECT_EQ(far.f64(), 0.0);
    EXPECT_FALSE(far.ok());
}

// The fields are written at odd offsets and leave their neighbours at 0. bytes[3] holds the i32's
// low byte 0x04, and bytes[6] holds its high byte 0x01.
TEST(RecordsCodec, StandAloneFieldCodecsPatchInPlace)
{
    std::array<uint8_t, 20> bytes{};
    platform::putI16(bytes.data() + 1, -300);
    platform::putI32(bytes.data() + 3, 0x01020304);
    platform::putF32(bytes.data() + 7, 0.01f);
    platform::putF64(bytes.data() + 11, -1.0 / 3.0);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[3], 0x04);
    EXPECT_EQ(bytes[6], 0x01);
    EXPECT_EQ(platform::getI16(bytes.data() + 1), -300);
    EXPECT_EQ(platform::getI32(bytes.data() + 3), 0x01020304);
    EXPECT_EQ(platform::getF32(bytes.data() + 7), 0.01f);
    EXPECT_EQ(platform::getF64(bytes.data() + 11), -1.0 / 3.0);
    EXPECT_EQ(bytes[19], 0);
}

} // namespace
