// The active-chart file, its older versions, the style sheet and the blank
// active chart: every field at its offset, every version at its tabled
// block offsets, and a version-8.0 file read and written back unchanged.

#include <chart/files/ActiveChartFile.h>
#include <chart/files/StyleSheets.h>

#include <common/ProgramState.h>
#include <common/DateFunctions.h>

#include <indicatorsettings/SettingsStore.h>

#include <eod_fixture.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>
#include <platform/records.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace chart;
using platform::getF32;
using platform::getF64;
using platform::getI16;
using platform::getI32;

namespace {

// Checks the active-chart encoder and decoder against fixed byte offsets. Each drawn-object record
// and each header field is written and read at its own place. Each format version from 2 to 8 maps
// to a tabled set of block offsets, and older files built field by field by oldFile decode into
// the same ActiveChartFile fields as version 8. Later tests cover refused versions, the file write
// and read-back, the indicator-entry helpers, the style sheet's 966-byte layout, a blank chart
// built from a data file, and a moved data path rewritten in place. The StyleSheetTest fixture
// resets programState and points the program folder at a temporary folder.
std::string textAt(const std::vector<uint8_t>& bytes, std::size_t offset, std::size_t width)
{
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset), width);
}

// The fields lie back to back with no padding: a 4-byte int, four floats up to byte 20, a 2-byte
// kind at 20, ints at 22 and 26, and so on to the 20-byte notes at 44. So a record's last byte is
// 63, and any shift in the packing moves at least one checked offset.
TEST(ActiveChartRecords, LineRecordFieldsAtTheirOffsets)
{
    DrawnLine line{7, 1.5f, 2.5f, 3.5f, 4.5f, 34, 2, 0x123456, 9, 4, 12.25f, 3, 2, 17, "FSL"};
    std::array<uint8_t, kLineRecordSize> bytes{};
    EncodeLineRecord(line, bytes);
    EXPECT_EQ(getI32(&bytes[0]), 7);
    EXPECT_EQ(getF32(&bytes[4]), 1.5f);
    EXPECT_EQ(getF32(&bytes[8]), 2.5f);
    EXPECT_EQ(getF32(&bytes[12]), 3.5f);
    EXPECT_EQ(getF32(&bytes[16]), 4.5f);
    EXPECT_EQ(getI16(&bytes[20]), 34);
    EXPECT_EQ(getI32(&bytes[22]), 2);
    EXPECT_EQ(getI32(&bytes[26]), 0x123456);
    EXPECT_EQ(getI16(&bytes[30]), 9);
    EXPECT_EQ(getI16(&bytes[32]), 4);
    EXPECT_EQ(getF32(&bytes[34]), 12.25f);
    EXPECT_EQ(getI16(&bytes[38]), 3);
    EXPECT_EQ(getI16(&bytes[40]), 2);
    EXPECT_EQ(getI16(&bytes[42]), 17);
    // The notes are padded with spaces to their 20 bytes, not with zeros.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[44]), 20), "FSL                 ");
    // Decoding returns the padded notes, so the expected record must carry the same padding before
    // the two compare equal.
    line.Notes = PadField("FSL", 20);
    EXPECT_EQ(DecodeLineRecord(bytes), line);
}

// The text record starts with a 2-byte backup index. That puts the 128-byte text at 2 and the four
// coordinates at 130 to 145. Reserved bytes run up to the display area at 206, and the record ends
// with the undo index at 212.
TEST(ActiveChartRecords, TextAndArrowAndIndicatorRecordsAtTheirOffsets)
{
    ChartText text;
    text.BackupIndex = 5;
    text.Text = PadField("Buy here", 128);
    text.X = 10;
    text.Y = 11.5f;
    text.X2 = 12;
    text.Y2 = 13.5f;
    // A non-zero reserved byte shows that the reserved area is carried through encode and decode,
    // not rewritten as zeros.
    text.ReservedValues[0] = 0xAB;
    text.DisplayArea = 2;
    text.Layer = 3;
    text.Selected = -1;
    text.UndoIndex = 44;
    std::array<uint8_t, kTextRecordSize> t{};
    EncodeTextRecord(text, t);
    EXPECT_EQ(getI16(&t[0]), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&t[2]), 8), "Buy here");
    EXPECT_EQ(getF32(&t[130]), 10.0f);
    EXPECT_EQ(getF32(&t[134]), 11.5f);
    EXPECT_EQ(getF32(&t[138]), 12.0f);
    EXPECT_EQ(getF32(&t[142]), 13.5f);
    EXPECT_EQ(t[194], 0xAB);
    EXPECT_EQ(getI16(&t[206]), 2);
    EXPECT_EQ(getI16(&t[208]), 3);
    EXPECT_EQ(getI16(&t[210]), -1);
    EXPECT_EQ(getI16(&t[212]), 44);
    EXPECT_EQ(DecodeTextRecord(t), text);

    // The arrow's date at 18 is the record's only 8-byte double, which puts the later fields at
    // 26, 30 and 34.
    ChartArrow arrow{0, 3, 2, 4.5f, 7.25f, 40000.5, 9.75f, 0xFF00, 21};
    std::array<uint8_t, kArrowRecordSize> a{};
    EncodeArrowRecord(arrow, a);
    EXPECT_EQ(getI32(&a[0]), 0);
    EXPECT_EQ(getI32(&a[4]), 3);
    EXPECT_EQ(getI16(&a[8]), 2);
    EXPECT_EQ(getF32(&a[10]), 4.5f);
    EXPECT_EQ(getF32(&a[14]), 7.25f);
    EXPECT_EQ(getF64(&a[18]), 40000.5);
    EXPECT_EQ(getF32(&a[26]), 9.75f);
    EXPECT_EQ(getI32(&a[30]), 0xFF00);
    EXPECT_EQ(getI16(&a[34]), 21);
    EXPECT_EQ(DecodeArrowRecord(a), arrow);

    // An indicator entry is a 2-byte id, six floats at 2, 6 … 22 and a 4-byte int at 26, 30 bytes
    // in all.
    SavedIndicatorSlot entry{10, {1, 2, 3, 4, 5, 6}, 255};
    std::array<uint8_t, kIndicatorEntrySize> e{};
    EncodeIndicatorEntry(entry, e);
    EXPECT_EQ(getI16(&e[0]), 10);
    for (int v = 0; v < 6; ++v)
        EXPECT_EQ(getF32(&e[2 + 4 * v]), float(v + 1));
    EXPECT_EQ(getI32(&e[26]), 255);
}

// Most fields get a distinct value, so a field written at the wrong offset shows up in the offset
// test. RangeEnd and RangeStart differ, so their order in the file can be told apart. The overlay
// block carries a symbol and a volume range.
ActiveChartFile sampleFile()
{
    ActiveChartFile file;
    ActiveChartHeader& h = file.Header;
    h.Comments = "notes";
    h.Symbol = "ABC";
    h.NoiseHugFactor = 3;
    h.TrendHugFactor = 4;
    h.ChartType = 8;
    h.Name = "ABC Ltd";
    h.Period = 5;
    h.DarvasBoxesShown = -1;
    h.VolumePaneVisible = -1;
    h.DataPath = "%\\Data\\ASX\\ABC.EOD";
    h.WaveStart = 38000;
    h.WaveSize = 5;
    h.FreeSpaceBars = 10;
    h.DataMode = 1;
    h.FixedScale = -1;
    h.Market = "ASX";
    h.ScaleTop = 1200;
    h.ScaleBottom = 800;
    h.SavedTextCount = 2;
    h.OverlayShown = -1;
    h.TypeValue1 = 1;
    h.TypeValue2 = 3;
    h.RangeEnd = 39000;
    h.RangeStart = 38500;
    h.FirstBarDate = 38400;
    h.OverlayLines = 3;
    file.Overlay.OverlayStored = -1;
    file.Overlay.Symbol = "XJO";
    file.Overlay.VolumeRange = 77;
    return file;
}

TEST(ActiveChartFile, HeaderFieldsAtTheirOffsetsAndEmptyBlocksZero)
{
    const auto bytes = EncodeActiveChart(sampleFile());
    ASSERT_EQ(bytes.size(), kActiveChartSize);
    // sampleFile never sets a version, yet the encoder writes 8.0 as the first float.
    EXPECT_EQ(getF32(&bytes[0]), 8.0f);
    EXPECT_EQ(textAt(bytes, 4, 5), "notes");
    EXPECT_EQ(textAt(bytes, 1028, 3), "ABC");
    EXPECT_EQ(getI16(&bytes[1048]), 3);
    EXPECT_EQ(getI16(&bytes[1050]), 4);
    EXPECT_EQ(getI16(&bytes[1052]), 8);
    EXPECT_EQ(textAt(bytes, 1054, 7), "ABC Ltd");
    EXPECT_EQ(getF32(&bytes[1114]), 5.0f);
    EXPECT_EQ(getI16(&bytes[1118]), -1);
    EXPECT_EQ(getI16(&bytes[1124]), -1);
    EXPECT_EQ(textAt(bytes, 1126, 18), "%\\Data\\ASX\\ABC.EOD");
    EXPECT_EQ(getF64(&bytes[1254]), 38000.0);
    EXPECT_EQ(getF32(&bytes[1262]), 5.0f);
    EXPECT_EQ(getF32(&bytes[1266]), 10.0f);
    EXPECT_EQ(getI16(&bytes[1270]), 1);
    EXPECT_EQ(getI16(&bytes[1274]), -1);
    EXPECT_EQ(textAt(bytes, 1276, 3), "ASX");
    EXPECT_EQ(getF32(&bytes[1296]), 1200.0f);
    EXPECT_EQ(getF32(&bytes[1300]), 800.0f);
    EXPECT_EQ(getI16(&bytes[1310]), 2);
    EXPECT_EQ(getI16(&bytes[1312]), -1);
    EXPECT_EQ(getF32(&bytes[1314]), 1.0f);
    EXPECT_EQ(getF32(&bytes[1318]), 3.0f);
    EXPECT_EQ(getF64(&bytes[1322]), 39000.0) << "RangeEnd comes before RangeStart";
    EXPECT_EQ(getF64(&bytes[1330]), 38500.0);
    EXPECT_EQ(getI32(&bytes[1338]), 38400);
    EXPECT_EQ(getI16(&bytes[1346]), 3);
    // sampleFile leaves this 64-byte field unset, yet it comes out as Spare padded with spaces,
    // ending the header at 1420 where the line block starts.
    EXPECT_EQ(textAt(bytes, 1356, 64), "Spare" + std::string(59, ' '));
    // No drawn objects: every line, text and arrow record is zero.
    for (std::size_t i = 1420; i < 81804; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    // The overlay block starts at 83788 with its stored flag, the symbol follows at 83790, and the
    // volume range lies 418 bytes into the block.
    EXPECT_EQ(getI16(&bytes[83788]), -1);
    EXPECT_EQ(textAt(bytes, 83790, 3), "XJO");
    EXPECT_EQ(getF32(&bytes[83788 + 418]), 77.0f);
}

TEST(ActiveChartFile, Version8FixtureReadsAndWritesBackByteForByte)
{
    // Every byte set, reserved fields included, so nothing may be dropped or
    // normalised on the way through.
    platform::Random random(25);
    std::vector<uint8_t> fixture(kActiveChartSize);
    for (auto& b : fixture)
        b = uint8_t(random.next() * 256);
    // The reader picks its layout from this float, so forcing 8.0 makes the random fixture decode
    // in the version-8 layout that the encoder writes back.
    platform::putF32(fixture.data(), 8.0f);
    // The false second argument is the marker; the 4.0 test shows it selects the layout without
    // the wave start.
    const auto read = DecodeActiveChart(fixture, false);
    ASSERT_EQ(read.Status, ActiveReadStatus::Read);
    EXPECT_EQ(EncodeActiveChart(read.File), fixture);
}

// One row of the layout table: the version float, whether the marker is passed, the start of each
// block and the total size. An overlay of 0 means the version has no overlay block.
struct VersionRow {
    float version;
    bool marker;
    std::size_t lines, texts, arrows, indicators, undo, overlay, size;
};

TEST(ActiveChartFile, EveryVersionHasItsTabledBlockOffsets)
{
    // The gaps give record counts. In version 8 the lines span 16384 bytes (256 × 64) and the
    // texts 54784 (256 × 214). Versions 6 and 7 keep 64 texts of 214 bytes. Versions 2 to 5 keep
    // 64 texts of 212 bytes, without the backup index. Version 2 also has 40-byte lines (11626 −
    // 1386 = 10240 = 256 × 40) and 28-byte arrows.
    const VersionRow rows[] = {
        {8.0f, false, 1420, 17804, 72588, 81804, 82764, 83788, 84210},
        {7.0f, false, 1420, 17804, 31500, 40716, 41676, 42700, 43122},
        {6.0f, false, 1418, 17802, 31498, 40714, 41674, 0, 42698},
        {5.0f, false, 1418, 17802, 31370, 40586, 41546, 0, 42570},
        {4.0f, false, 1414, 17798, 31366, 40582, 41542, 0, 42566},
        {4.0f, true, 1406, 17790, 31358, 40574, 41534, 0, 42558},
        {4.5f, true, 1414, 17798, 31366, 40582, 41542, 0, 42566},
        {3.0f, false, 1402, 17786, 31354, 40570, 41530, 0, 42554},
        {2.0f, false, 1386, 11626, 25194, 32362, 33322, 0, 34346},
    };
    // The header shrinks by the fields older versions lack: 2 bytes for the overlay flag below 7,
    // 4 for the hug factors below 5, 8 for the wave start when the marker is set, 4 more for the
    // wave size below 4, and 16 for the range doubles in version 2. The trace below names the
    // marker because 4.0 appears twice.
    for (const auto& row : rows) {
        const auto l = LayoutForVersion(row.version, row.marker);
        SCOPED_TRACE(testing::Message() << "version " << row.version << (row.marker ? " with marker" : ""));
        EXPECT_EQ(l.Lines, row.lines);
        EXPECT_EQ(l.Texts, row.texts);
        EXPECT_EQ(l.Arrows, row.arrows);
        EXPECT_EQ(l.Indicators, row.indicators);
        EXPECT_EQ(l.UndoList, row.undo);
        EXPECT_EQ(l.Overlay, row.overlay);
        EXPECT_EQ(l.FileSize, row.size);
    }
}

// An old file written field by field in its own layout.
std::vector<uint8_t> oldFile(float version, bool withWaveStart)
{
    // These flags gate the fields each version adds. The hug factors come from 5, the wave size
    // from 4, the wave start from 4 unless withWaveStart is false, the overlay flag from 7 and the
    // two range doubles from 3.
    const bool v5 = version >= 5, v4 = version >= 4, v7 = version >= 7, v3 = version >= 3;
    // The marker is the inverse of withWaveStart, so oldFile(4.0f, false) gets the 1406-byte
    // header whose blocks start 8 bytes earlier.
    const auto layout = LayoutForVersion(version, !withWaveStart);
    std::vector<uint8_t> bytes(layout.FileSize, 0);
    platform::ByteWriter w(bytes);
    // 4 + 1024 + 20 puts the next field at 1048, where version 8 keeps the noise hug factor.
    w.f32(version).text("old comments", 1024).text("OLD", 20);
    if (v5)
        w.i16(6).i16(7);
    w.i16(2).text("Old Co", 60).f32(1).i16(0).i32(0).i16(-1).text("C:\\TQ:\\Data\\OLD.EOD", 128);
    if (v4 && withWaveStart)
        w.f64(37000);
    if (v4)
        w.f32(4);
    // In a version-7 file the fourth of these 2-byte fields sits at 1310, the saved text count. It
    // is written as 1 to match the single text record below.
    w.f32(10).i16(1).i16(0).i16(0).text("ASX", 20).f32(0).f32(0).i16(1).i16(3).i16(1).i16(1);
    if (v7)
        w.i16(-1);
    w.f32(0).f32(0);
    if (v3)
        w.f64(0).f64(0);
    // The first-bar date 36900 is a 4-byte int in every version, and the header ends with the
    // 64-byte Spare text.
    w.i32(36900).i32(0).i16(0).i32(0).i32(0).text("Spare", 64);
    // The summed field widths must land exactly on the tabled Lines offset, so this writer and
    // LayoutForVersion check each other.
    EXPECT_EQ(w.position(), layout.Lines);

    // One line, one text, one arrow, in the version's layouts.
    w.seek(layout.Lines);
    // The old 40-byte line lacks the leading int and the 20-byte notes. Both forms carry X1 2, Y1
    // 5.5, X2 9, Y2 6.5, kind 1, colour 255, layer 2 and undo index 1.
    if (layout.LineSize == kOldLineRecordSize)
        w.f32(2).f32(5.5f).f32(9).f32(6.5f).i16(1).i32(0).i32(255).i16(0).i16(1).f32(0).i16(0).i16(2).i16(1);
    else
        w.i32(0).f32(2).f32(5.5f).f32(9).f32(6.5f).i16(1).i32(0).i32(255).i16(0).i16(1).f32(0).i16(0).i16(2).i16(
            1).text("", 20);
    w.seek(layout.Texts);
    // Only the 214-byte text record has the 2-byte backup index before the text. The rest matches,
    // ending with layer 3 and undo index 2.
    if (layout.TextSize == kTextRecordSize)
        w.i16(0);
    w.text("hello", 128).f32(3).f32(6).f32(4).f32(5.5f).fill(0, 60).i16(0).i16(3).i16(0).i16(2);
    w.seek(layout.Arrows);
    // The old 28-byte arrow has one int instead of two at its start and stores the date 36950 as a
    // 4-byte int rather than a double.
    if (layout.ArrowSize == kOldArrowRecordSize)
        w.i32(0).i16(1).f32(4).f32(5.25f).i32(36950).f32(5.25f).i32(0xFF).i16(3);
    else
        w.i32(0).i32(0).i16(1).f32(4).f32(5.25f).f64(36950).f32(5.25f).i32(0xFF).i16(3);
    w.seek(layout.Indicators);
    // Only the first indicator entry's id is written, and the undo list gets 1, 2 and 3 in its
    // first three slots.
    w.i16(10);
    w.seek(layout.UndoList);
    w.i16(1).i16(2).i16(3);
    return bytes;
}

TEST(ActiveChartFile, OlderVersionsReadInTheirOwnLayouts)
{
    // Every version is checked on the same values. Fields a version lacks come back as zero. A
    // record written to a block's first slot decodes as element 1 of Lines, Texts, Arrows and
    // UndoList, but as element 0 of Indicators.
    for (float version : {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        const auto read = DecodeActiveChart(oldFile(version, true), false);
        ASSERT_EQ(read.Status, ActiveReadStatus::Read);
        const auto& f = read.File;
        EXPECT_EQ(f.Version, version);
        EXPECT_EQ(platform::text::trim(f.Header.Symbol), "OLD");
        EXPECT_EQ(platform::text::trim(f.Header.DataPath), "C:\\TQ:\\Data\\OLD.EOD");
        EXPECT_EQ(platform::text::trim(f.Header.Market), "ASX");
        EXPECT_EQ(f.Header.NoiseHugFactor, version >= 5 ? 6 : 0);
        EXPECT_EQ(f.Header.WaveStart, version >= 4 ? 37000.0 : 0.0);
        EXPECT_EQ(f.Header.WaveSize, version >= 4 ? 4.0f : 0.0f);
        EXPECT_EQ(f.Header.OverlayShown, version >= 7 ? -1 : 0);
        EXPECT_EQ(f.Header.SavedTextCount, 1);
        EXPECT_EQ(f.Header.FirstBarDate, 36900);
        // Versions up to 7 hold 64 text records, as the table's text block sizes also show.
        EXPECT_EQ(f.TextRecords, 64);
        EXPECT_FALSE(f.HasOverlay && version < 7);

        const DrawnLine& line = f.Lines[1];
        EXPECT_EQ(line.X1, 2.0f);
        EXPECT_EQ(line.Y2, 6.5f);
        EXPECT_EQ(line.LineKind, 1);
        EXPECT_EQ(line.Colour, 255);
        EXPECT_EQ(line.Layer, 2);
        EXPECT_EQ(line.UndoIndex, 1);
        // Lines without a notes field come back with 20 spaces, the same padding the version-8
        // encoder writes.
        EXPECT_EQ(line.Notes, std::string(20, ' '));
        EXPECT_EQ(f.Texts[1].Text.substr(0, 5), "hello");
        EXPECT_EQ(f.Texts[1].Y2, 5.5f);
        EXPECT_EQ(f.Texts[1].UndoIndex, 2);
        EXPECT_EQ(f.Arrows[1].Y, 5.25f);
        // The old arrow's 4-byte date widens to the double of the current record.
        EXPECT_EQ(f.Arrows[1].Date, 36950.0);
        EXPECT_EQ(f.Arrows[1].UndoIndex, 3);
        EXPECT_EQ(f.Indicators[0].IndicatorId, 10);
        EXPECT_EQ(f.UndoList[3], 3);
    }
}

TEST(ActiveChartFile, Version4WithoutWaveStartNeedsTheMarkerAndIsRefusedWithout)
{
    // This file is 42558 bytes, the tabled size for version 4 with the marker; the layout without
    // the marker needs 42566.
    const auto bytes = oldFile(4.0f, false);
    const auto withMarker = DecodeActiveChart(bytes, true);
    ASSERT_EQ(withMarker.Status, ActiveReadStatus::Read);
    // A wave size of 4 right after the path shows the reader skipped the absent wave start.
    EXPECT_EQ(withMarker.File.Header.WaveSize, 4.0f);
    EXPECT_EQ(withMarker.File.Arrows[1].UndoIndex, 3);
    // Read without the marker it would come out shifted by 8 bytes; it is
    // too short for that layout and refused instead.
    EXPECT_EQ(DecodeActiveChart(bytes, false).Status, ActiveReadStatus::WrongVersion);
}

TEST(ActiveChartFile, VersionsOutsideTwoToEightAreRefused)
{
    // 1.99 and 8.01 are refused as well as 1 and 9, so the range check does not round or truncate
    // the version float.
    for (float version : {1.0f, 9.0f, 1.99f, 8.01f}) {
        auto bytes = EncodeActiveChart(sampleFile());
        platform::putF32(bytes.data(), version);
        EXPECT_EQ(DecodeActiveChart(bytes, false).Status, ActiveReadStatus::WrongVersion) << version;
    }
    // A 3-byte buffer cannot hold the 4-byte version and is refused the same way.
    EXPECT_EQ(DecodeActiveChart(std::vector<uint8_t>(3), false).Status, ActiveReadStatus::WrongVersion);
}

TEST(ActiveChartFile, WrittenAtomicallyAndReadBack)
{
    // The written file is exactly kActiveChartSize bytes. A missing file reads as Unreadable
    // rather than WrongVersion, and a path whose folders do not exist makes the write return
    // false.
    tqtest::TempDir dir;
    const std::string path = dir.file("ABC.ACT");
    ASSERT_TRUE(WriteActiveChartFile(path, sampleFile()));
    EXPECT_EQ(platform::fileSize(path), int64_t(kActiveChartSize));
    const auto read = ReadActiveChartFile(path, false);
    ASSERT_EQ(read.Status, ActiveReadStatus::Read);
    EXPECT_EQ(read.File.Header.RangeEnd, 39000.0);
    EXPECT_EQ(read.File.Overlay.Symbol.substr(0, 3), "XJO");
    EXPECT_EQ(ReadActiveChartFile(dir.file("missing.ACT"), false).Status, ActiveReadStatus::Unreadable);
    EXPECT_FALSE(WriteActiveChartFile(dir.file("no/such/folder/x.ACT"), sampleFile()));
}

TEST(IndicatorEntries, RemoveOverlayIndicatorShiftsTheLaterEntries)
{
    // Id 85 is the one removed. Entries after it move up one place, entry 0 with id 3 is
    // untouched, and a second call finds no 85 and returns false.
    SavedIndicatorSlots entries{};
    entries[0].IndicatorId = 3;
    entries[1].IndicatorId = 85;
    entries[2] = {7, {1, 2, 3, 4, 5, 6}, 9};
    EXPECT_TRUE(RemoveOverlayIndicator(entries));
    EXPECT_EQ(entries[1], (SavedIndicatorSlot{7, {1, 2, 3, 4, 5, 6}, 9}));
    EXPECT_FALSE(RemoveOverlayIndicator(entries));

    SavedIndicatorSlots last{};
    // The last of the 32 entries has nothing to shift in after it, so only its id is zeroed and
    // its values and colour stay.
    last[31] = {85, {1, 0, 0, 0, 0, 0}, 4};
    EXPECT_TRUE(RemoveOverlayIndicator(last));
    EXPECT_EQ(last[31], (SavedIndicatorSlot{0, {1, 0, 0, 0, 0, 0}, 4})) << "only the id of entry 32 is cleared";
}

TEST(IndicatorEntries, ReapplyUsesTheEntryValuesPassesOverExtraLinesAndRestoresTheSettings)
{
    // The three entries with id 10 produce a single call, during which the store holds the entry's
    // value 20. The failure at id 7 ends the walk, so id 5 at entry 8 is never reached, and the
    // store's own 14 is back afterwards.
    settingsStore() = SettingsStore{};
    settingsStore().Indicators[10].Value1 = 14;
    SavedIndicatorSlots entries{};
    for (int i = 3; i <= 5; ++i)
        entries[std::size_t(i)] = {10, {20, 0, 0, 0, 0, 0}, 255};
    entries[6] = {7, {}, 0};
    entries[8] = {5, {}, 0};
    std::vector<std::pair<int16_t, float>> calls;
    ReapplyChartIndicators(entries, [&](int16_t id) {
        calls.emplace_back(id, settingsStore().Indicators[id].Value1);
        return id != 7; // the calculation of 7 fails: nothing after it
    });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::pair<int16_t, float>{10, 20.0f}));
    EXPECT_EQ(calls[1].first, 7);
    EXPECT_EQ(settingsStore().Indicators[10].Value1, 14.0f);
}

class StyleSheetTest : public ::testing::Test {
protected:
    // m_dir is declared before m_install, so it is built first and its path is ready when this
    // initializer reads it; swapping the two members breaks that.
    StyleSheetTest() : m_install(m_dir.path())
    {
        // Resetting the shared program state keeps each test from seeing folders or defaults left
        // by another.
        programState() = ProgramState{};
        programState().ProgramFolder = m_dir.path();
    }
    tqtest::TempDir m_dir;
    tqtest::ScopedInstallFolder m_install;
};

TEST_F(StyleSheetTest, SavesTheSlotsInUseIn966Bytes)
{
    std::array<indicators::IndicatorSlot, 32> plotSlots{};
    for (int i = 3; i <= 5; ++i) {
        plotSlots[std::size_t(i)].IndicatorId = 10;
        plotSlots[std::size_t(i)].GroupSlot = 4;
        plotSlots[std::size_t(i)].Value1 = 12;
        plotSlots[std::size_t(i)].Colour = 0xFF;
    }
    plotSlots[9].Value1 = 99; // a free slot with left-over values
    const std::string path = m_dir.file("StyleSheets/Mine.Sty");
    platform::paths::createFolders(m_dir.file("StyleSheets"));
    // The 966 bytes are the 4-byte version 1.0, the 2-byte second argument, and 32 slots of 30
    // bytes. A return of -1 means saved.
    EXPECT_EQ(SaveStyleSheet(plotSlots, 2, path), -1);
    const auto bytes = *platform::readFile(path);
    ASSERT_EQ(bytes.size(), 966u);
    EXPECT_EQ(getF32(&bytes[0]), 1.0f);
    EXPECT_EQ(getI16(&bytes[4]), 2);
    // File slot n holds plotSlots[n − 1], so slots 4 to 6 carry the three indicators. Slot 10, the
    // free one with Value1 99, is all zeros because it has no indicator id.
    for (int n = 1; n <= 32; ++n) {
        const std::size_t at = 6 + std::size_t(n - 1) * 30;
        if (n >= 4 && n <= 6) {
            EXPECT_EQ(getI16(&bytes[at]), 10);
            EXPECT_EQ(getF32(&bytes[at + 2]), 12.0f);
            EXPECT_EQ(getI32(&bytes[at + 26]), 0xFF);
        } else {
            EXPECT_TRUE(std::all_of(&bytes[at], &bytes[at + 30], [](uint8_t b) { return b == 0; })) << n;
        }
    }
    // The name is trimmed and looked up in the StyleSheets folder under the program folder the
    // fixture set.
    const auto sheet = ReadStyleSheet("  Mine.Sty ");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->Entries[4].IndicatorId, 10);
}

TEST_F(StyleSheetTest, RefusalsAndErrors)
{
    tqtest::ScriptedMessageBox box;
    // Both OK answers are queued up front: the empty-sheet refusal takes the first and the
    // short-file error the second.
    box.answer(platform::IDOK).answer(platform::IDOK);
    std::array<indicators::IndicatorSlot, 32> none{};
    // With no indicator in any slot, the save returns 0, shows its message and creates no file.
    EXPECT_EQ(SaveStyleSheet(none, 1, m_dir.file("x.Sty")), 0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There are NO indicators that can be saved to a style sheet.");
    EXPECT_EQ(box.messages()[0].title, "Indicator Error");
    EXPECT_FALSE(platform::fileExists(m_dir.file("x.Sty")));

    EXPECT_FALSE(ReadStyleSheet("missing.Sty")) << "a missing style sheet is silent";
    // A name that climbs out of the folder or reaches into a subfolder yields no path.
    EXPECT_FALSE(StyleSheetPath("../escape.Sty"));
    EXPECT_FALSE(StyleSheetPath("sub/x.Sty"));

    // A 3-byte file is too short for a style sheet and, unlike a missing one, is reported.
    m_dir.write("StyleSheets/short.Sty", "abc");
    box.clear();
    EXPECT_FALSE(ReadStyleSheet("short.Sty"));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "File Error");
}

TEST_F(StyleSheetTest, BlankActiveChartForADataFile)
{
    auto& program = programState();
    program.TodaySerial = DateFunctions::MakeDate(2026, 12, 14);
    program.DefaultBarCount = 254;
    program.DefaultChartType = 2;
    program.FreeSpacePercent = 10;
    settingsStore() = SettingsStore{};
    settingsStore().Indicators[7].Value1 = 21;
    settingsStore().Indicators[7].Colour = 255;
    const auto records = tqmain::fixture::weekdayRecords(DateFunctions::MakeDate(2010, 1, 4), 2000);
    const std::string eod =
        m_dir.write("Data/ABC.EOD", tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, "ABC", ""), records));
    const std::string path = m_dir.file("ABC.ACT");
    // The chart type comes from DefaultChartType and the free space from FreeSpacePercent. The bar
    // count and period 5 set the first-bar date checked below.
    ASSERT_TRUE(CreateActiveChartFile(path, "ABC", eod, "ASX", 5, true, "10,word,0,7"));
    const auto bytes = *platform::readFile(path);
    ASSERT_EQ(bytes.size(), kActiveChartSize);
    EXPECT_EQ(textAt(bytes, 1054, 4), "ABC ") << "a blank company name takes the code";
    EXPECT_EQ(getI16(&bytes[1052]), 2);
    EXPECT_EQ(getI16(&bytes[1124]), -1);
    EXPECT_EQ(getF32(&bytes[1266]), 10.0f);
    // 400 weekly bars exceed 254: today - 254 x 5 / 5 x 7, off a weekend.
    int32_t start = program.TodaySerial - 1778;
    // Weekday values 1 and 7 are stepped over, so a start on either moves forward to the next day
    // outside them.
    while (DateFunctions::Weekday(start) == 1 || DateFunctions::Weekday(start) == 7)
        ++start;
    EXPECT_EQ(getI32(&bytes[1338]), start);
    // Of the list, only 10 and 7 appear as entry ids, at 81804 and 81834, and the third entry at
    // 81864 stays 0. Entry 7 takes Value1 21 and colour 255 from the settings store.
    EXPECT_EQ(getI16(&bytes[81804]), 10);
    EXPECT_EQ(getI16(&bytes[81834]), 7);
    EXPECT_EQ(getF32(&bytes[81836]), 21.0f);
    EXPECT_EQ(getI32(&bytes[81834 + 26]), 255);
    EXPECT_EQ(getI16(&bytes[81864]), 0);

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // A data file that does not exist stops the creation with a File Error that names its full
    // path.
    EXPECT_FALSE(CreateActiveChartFile(m_dir.file("X.ACT"), "X", m_dir.file("Data/X.EOD"), "ASX", 1, false, ""));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The data file " + m_dir.file("Data/X.EOD") + " does not exist for this chart.");
    EXPECT_EQ(box.messages()[0].title, "File Error");
}

} // namespace

namespace {

TEST(ActiveChartLocation, AMovedDataFileIsRepairedInANewFileOfTheSameLayout)
{
    tqtest::TempDir dir;
    // For versions 8, 4 and 2 the repaired file keeps its size and layout. Only the data path and
    // market change, which the test checks by copying the new values into the original header and
    // comparing whole headers.
    for (float version : {8.0f, 4.0f, 2.0f}) {
        SCOPED_TRACE(version);
        const std::string path = dir.file("Old.ACT");
        const auto original = version == 8.0f ? EncodeActiveChart(sampleFile()) : oldFile(version, true);
        ASSERT_TRUE(platform::writeFileAtomic(path, original));
        ASSERT_TRUE(RepairActiveChartLocation(path, "%\\Data\\NZX\\NEW.EOD", "NZX", false));
        const auto repaired = *platform::readFile(path);
        ASSERT_EQ(repaired.size(), original.size());
        const auto read = DecodeActiveChart(repaired, false);
        ASSERT_EQ(read.Status, ActiveReadStatus::Read);
        EXPECT_EQ(platform::text::trim(read.File.Header.DataPath), "%\\Data\\NZX\\NEW.EOD");
        EXPECT_EQ(platform::text::trim(read.File.Header.Market), "NZX");
        const auto location = ReadActiveChartLocation(path, false);
        ASSERT_TRUE(location);
        EXPECT_EQ(platform::text::trim(location->Market), "NZX");
        // Nothing else moved.
        auto expected = read.File;
        auto before = DecodeActiveChart(original, false).File;
        before.Header.DataPath = expected.Header.DataPath;
        before.Header.Market = expected.Header.Market;
        EXPECT_EQ(before.Header, expected.Header);
    }
    // A file that is not an active chart, or too short for its version, is
    // left alone.
    const std::string bad = dir.write("Bad.ACT", "not an active chart");
    // A refused file keeps its bytes. The short one is the 4.0 file without a wave start, read
    // without the marker.
    EXPECT_FALSE(RepairActiveChartLocation(bad, "x", "y", false));
    EXPECT_EQ(dir.read("Bad.ACT"), "not an active chart");
    auto shortFile = oldFile(4.0f, false);
    ASSERT_TRUE(platform::writeFileAtomic(dir.file("Short.ACT"), shortFile));
    EXPECT_FALSE(RepairActiveChartLocation(dir.file("Short.ACT"), "x", "y", false));
    EXPECT_EQ(*platform::readFile(dir.file("Short.ACT")), shortFile);
}

} // namespace
