/*
 * Reads and writes the binary active chart file. The file holds a 4-byte float version, a header,
 * fixed runs of line, text and arrow records, indicator entries, an undo list of 16-bit values
 * and, from version 7, an overlay record. LayoutForVersion turns a version into byte offsets and
 * record sizes. Reading uses that layout, leaves out the header pieces an older version lacks, and
 * converts older record layouts. Writing always uses the current version's layout. Separate
 * helpers patch the data path and market in place, and load, drop or reapply the saved indicator
 * entries through the shared indicator settings.
 */
#include <chart/files/ActiveChartFile.h>

#include <common/DataFileRoutines.h>
#include <common/DataFiles.h>
#include <common/ProgramState.h>
#include <common/DateFunctions.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/records.h>
#include <platform/text.h>

#include <cmath>

namespace chart {

using platform::ByteReader;
using platform::ByteWriter;

namespace {

// The field order and fixed text widths must match readOverlay exactly, because the record is read
// back field by field with nothing marking where each field starts.
void writeOverlay(ByteWriter& w, const SavedOverlayRecord& o)
{
    w.i16(o.OverlayStored).text(o.Symbol, 20).i32(o.AverageVolume).text(o.SourcePath, 128).i16(o.ChartType);
    w.text(o.Name, 60).f32(o.Period).i16(o.IntradayChart).text(o.DataPath, 128).f32(o.HighestHigh);
    w.f32(o.BarSpacing).f32(o.LowestLow).text(o.Market, 20).f32(o.ScaleTop).f32(o.VolumeTop);
    w.f32(o.ScaleBottom).f32(o.VolumeBottom).i16(o.LastVisibleBar).i16(o.FullViewBars).i16(o.LoadedBars);
    w.i16(o.FirstVisibleBar).f32(o.ScaleStep).f32(o.ScaleFactor).f32(o.ScaleStart).f32(o.VolumeRange);
}

SavedOverlayRecord readOverlay(ByteReader& r)
{
    SavedOverlayRecord o;
    o.OverlayStored = r.i16();
    o.Symbol = r.text(20);
    o.AverageVolume = r.i32();
    o.SourcePath = r.text(128);
    o.ChartType = r.i16();
    o.Name = r.text(60);
    o.Period = r.f32();
    o.IntradayChart = r.i16();
    o.DataPath = r.text(128);
    o.HighestHigh = r.f32();
    o.BarSpacing = r.f32();
    o.LowestLow = r.f32();
    o.Market = r.text(20);
    o.ScaleTop = r.f32();
    o.VolumeTop = r.f32();
    o.ScaleBottom = r.f32();
    o.VolumeBottom = r.f32();
    o.LastVisibleBar = r.i16();
    o.FullViewBars = r.i16();
    o.LoadedBars = r.i16();
    o.FirstVisibleBar = r.i16();
    o.ScaleStep = r.f32();
    o.ScaleFactor = r.f32();
    o.ScaleStart = r.f32();
    o.VolumeRange = r.f32();
    return o;
}

// Which optional header pieces a version holds.
struct HeaderPieces {
    // Each flag marks a header field that a file version stores. The defaults (all true) describe
    // the current layout.
    bool hugFactors = true;
    bool waveStart = true;
    bool waveSize = true;
    bool overlayShown = true;
    bool range = true;
};

// Example: version 3.0 has only the range. Version 4.0 adds the wave size, and the wave start too
// unless oldActiveMarker is set. Version 5.0 adds the hug factors, and 7.0 adds the overlay flag.
HeaderPieces piecesOf(float version, bool oldActiveMarker)
{
    HeaderPieces p;
    p.hugFactors = version >= 5.0f;
    p.waveStart = version >= 4.0f && !(version == 4.0f && oldActiveMarker);
    p.waveSize = version >= 4.0f;
    p.overlayShown = version >= 7.0f;
    p.range = version >= 3.0f;
    return p;
}

// Every piece is written, which is the current layout. The order must match readHeader.
void writeHeader(ByteWriter& w, const ActiveChartHeader& h)
{
    w.text(h.Comments, 1024).text(h.Symbol, 20).i16(h.NoiseHugFactor).i16(h.TrendHugFactor).i16(h.ChartType);
    w.text(h.Name, 60).f32(h.Period).i16(h.DarvasBoxesShown).i32(h.HeaderSpare3).i16(h.VolumePaneVisible);
    w.text(h.DataPath, 128).f64(h.WaveStart).f32(h.WaveSize).f32(h.FreeSpaceBars).i16(h.DataMode);
    w.i16(h.LogScale).i16(h.FixedScale).text(h.Market, 20).f32(h.ScaleTop).f32(h.ScaleBottom);
    w.i16(h.SavedArrowCount).i16(h.SavedUndoCount).i16(h.SavedLineCount).i16(h.SavedTextCount);
    w.i16(h.OverlayShown).f32(h.TypeValue1).f32(h.TypeValue2).f64(h.RangeEnd).f64(h.RangeStart);
    w.i32(h.FirstBarDate).i32(h.Reserved1).i16(h.OverlayLines).i32(h.Reserved2).i32(h.Reserved3);
    w.text(h.Spare, 64);
}

// A piece the version lacks is not read, and its field keeps the default of ActiveChartHeader.
// This keeps later fields at the offsets LayoutForVersion computes.
ActiveChartHeader readHeader(ByteReader& r, const HeaderPieces& p)
{
    ActiveChartHeader h;
    h.Comments = r.text(1024);
    h.Symbol = r.text(20);
    if (p.hugFactors) {
        h.NoiseHugFactor = r.i16();
        h.TrendHugFactor = r.i16();
    }
    h.ChartType = r.i16();
    h.Name = r.text(60);
    h.Period = r.f32();
    h.DarvasBoxesShown = r.i16();
    h.HeaderSpare3 = r.i32();
    h.VolumePaneVisible = r.i16();
    h.DataPath = r.text(128);
    if (p.waveStart)
        h.WaveStart = r.f64();
    if (p.waveSize)
        h.WaveSize = r.f32();
    h.FreeSpaceBars = r.f32();
    h.DataMode = r.i16();
    h.LogScale = r.i16();
    h.FixedScale = r.i16();
    h.Market = r.text(20);
    h.ScaleTop = r.f32();
    h.ScaleBottom = r.f32();
    h.SavedArrowCount = r.i16();
    h.SavedUndoCount = r.i16();
    h.SavedLineCount = r.i16();
    h.SavedTextCount = r.i16();
    if (p.overlayShown)
        h.OverlayShown = r.i16();
    h.TypeValue1 = r.f32();
    h.TypeValue2 = r.f32();
    if (p.range) {
        h.RangeEnd = r.f64();
        h.RangeStart = r.f64();
    }
    h.FirstBarDate = r.i32();
    h.Reserved1 = r.i32();
    h.OverlayLines = r.i16();
    h.Reserved2 = r.i32();
    h.Reserved3 = r.i32();
    h.Spare = r.text(64);
    return h;
}

ActiveReadResult decode(std::span<const uint8_t> bytes, float version, const ActiveChartLayout& layout,
                        const HeaderPieces& pieces)
{
    ActiveReadResult result;
    // A file shorter than its version's layout is reported as WrongVersion, not as a read error.
    if (bytes.size() < layout.FileSize) {
        result.Status = ActiveReadStatus::WrongVersion;
        return result;
    }
    ActiveChartFile& file = result.File;
    file.Version = version;
    ByteReader r(bytes);
    // Skips the 4-byte version so the reader starts at the header.
    r.seek(4);
    file.Header = readHeader(r, pieces);

    for (int i = 1; i <= kMaxLines; ++i) {
        // Records are cut straight from the byte buffer at layout offsets, not read through r. The
        // arrays are filled from index 1, and element 0 is left as constructed.
        const auto record = bytes.subspan(layout.Lines + std::size_t(i - 1) * layout.LineSize, layout.LineSize);
        file.Lines[std::size_t(i)] =
            layout.LineSize == kLineRecordSize ? DecodeLineRecord(record) : ConvertOldLineRecord(record);
    }
    // Records how many text records this version holds: 64 up to version 7.0, kMaxTexts above it.
    file.TextRecords = layout.TextCount;
    for (int i = 1; i <= layout.TextCount; ++i) {
        const auto record = bytes.subspan(layout.Texts + std::size_t(i - 1) * layout.TextSize, layout.TextSize);
        file.Texts[std::size_t(i)] =
            layout.TextSize == kTextRecordSize ? DecodeTextRecord(record) : ConvertOldTextRecord(record);
    }
    for (int i = 1; i <= kMaxArrows; ++i) {
        const auto record = bytes.subspan(layout.Arrows + std::size_t(i - 1) * layout.ArrowSize, layout.ArrowSize);
        file.Arrows[std::size_t(i)] =
            layout.ArrowSize == kArrowRecordSize ? DecodeArrowRecord(record) : ConvertOldArrowRecord(record);
    }
    for (int i = 0; i < kIndicatorEntries; ++i)
        file.Indicators[std::size_t(i)] =
            DecodeIndicatorEntry(bytes.subspan(layout.Indicators + std::size_t(i) * kIndicatorEntrySize));
    r.seek(layout.UndoList);
    for (int i = 1; i <= kUndoEntries; ++i)
        file.UndoList[std::size_t(i)] = r.i16();
    // Overlay is nonzero only from version 7.0 (see LayoutForVersion).
    file.HasOverlay = layout.Overlay != 0;
    if (file.HasOverlay) {
        r.seek(layout.Overlay);
        file.Overlay = readOverlay(r);
    }
    // The status rests on r, which read only the header, the undo list and the overlay.
    result.Status = r.ok() ? ActiveReadStatus::Read : ActiveReadStatus::WrongVersion;
    return result;
}

} // namespace

// The field order must match DecodeLineRecord: BackupIndex first, then the fields readLineFields
// reads, then the notes.
void EncodeLineRecord(const DrawnLine& l, std::span<uint8_t> out)
{
    ByteWriter w(out);
    w.i32(l.BackupIndex).f32(l.X1).f32(l.Y1).f32(l.X2).f32(l.Y2).i16(l.LineKind).i32(l.PenStyle).i32(l.Colour);
    w.i16(l.LineRef).i16(l.NumInSet).f32(l.EndValue).i16(l.DisplayArea).i16(l.Layer).i16(l.UndoIndex);
    w.text(l.Notes, kLineNotesWidth);
}

namespace {
// The fields from X1 on, shared by the current and the old line layout.
void readLineFields(ByteReader& r, DrawnLine& l)
{
    l.X1 = r.f32();
    l.Y1 = r.f32();
    l.X2 = r.f32();
    l.Y2 = r.f32();
    l.LineKind = r.i16();
    l.PenStyle = r.i32();
    l.Colour = r.i32();
    l.LineRef = r.i16();
    l.NumInSet = r.i16();
    l.EndValue = r.f32();
    l.DisplayArea = r.i16();
    l.Layer = r.i16();
    l.UndoIndex = r.i16();
}

void readTextFields(ByteReader& r, ChartText& t)
{
    // Holds the fields after BackupIndex, which the old text layout lacks.
    t.Text = r.text(kChartTextWidth);
    t.X = r.f32();
    t.Y = r.f32();
    t.X2 = r.f32();
    t.Y2 = r.f32();
    t.ReservedText = r.text(48);
    for (auto& b : t.ReservedValues)
        b = r.u8();
    t.DisplayArea = r.i16();
    t.Layer = r.i16();
    t.Selected = r.i16();
    t.UndoIndex = r.i16();
}
} // namespace

DrawnLine DecodeLineRecord(std::span<const uint8_t> in)
{
    ByteReader r(in);
    DrawnLine l;
    l.BackupIndex = r.i32();
    readLineFields(r, l);
    l.Notes = r.text(kLineNotesWidth);
    return l;
}

// The old layout has no BackupIndex and no notes. BackupIndex keeps its default, and the notes
// become kLineNotesWidth spaces.
DrawnLine ConvertOldLineRecord(std::span<const uint8_t> in)
{
    ByteReader r(in);
    DrawnLine l;
    readLineFields(r, l);
    l.Notes = std::string(kLineNotesWidth, ' ');
    return l;
}

// The field order must match DecodeTextRecord: BackupIndex, then the fields readTextFields reads.
void EncodeTextRecord(const ChartText& t, std::span<uint8_t> out)
{
    ByteWriter w(out);
    w.i16(t.BackupIndex).text(t.Text, kChartTextWidth).f32(t.X).f32(t.Y).f32(t.X2).f32(t.Y2);
    w.text(t.ReservedText, 48).bytes(t.ReservedValues);
    w.i16(t.DisplayArea).i16(t.Layer).i16(t.Selected).i16(t.UndoIndex);
}

ChartText DecodeTextRecord(std::span<const uint8_t> in)
{
    ByteReader r(in);
    ChartText t;
    t.BackupIndex = r.i16();
    readTextFields(r, t);
    return t;
}

// The old text layout starts at the text itself, so BackupIndex keeps its default.
ChartText ConvertOldTextRecord(std::span<const uint8_t> in)
{
    ByteReader r(in);
    ChartText t;
    readTextFields(r, t);
    return t;
}

void EncodeArrowRecord(const ChartArrow& a, std::span<uint8_t> out)
{
    ByteWriter w(out);
    // The date is written as a 64-bit float; only ConvertOldArrowRecord reads the 32-bit form.
    w.i32(a.BackupIndex).i32(a.DisplayArea).i16(a.ArrowType).f32(a.X).f32(a.Y).f64(a.Date).f32(a.Price);
    w.i32(a.Colour).i16(a.UndoIndex);
}

namespace {
// The fields after the reserved one, shared by the current and the old
// arrow layout, which keeps the date as a whole day in 32 bits.
ChartArrow readArrowFields(ByteReader& r, bool wideDate)
{
    ChartArrow a;
    a.DisplayArea = r.i32();
    a.ArrowType = r.i16();
    a.X = r.f32();
    a.Y = r.f32();
    // In the old layout the date is widened from int32 to double, so its record is 4 bytes shorter
    // in the date.
    a.Date = wideDate ? r.f64() : double(r.i32());
    a.Price = r.f32();
    a.Colour = r.i32();
    a.UndoIndex = r.i16();
    return a;
}
} // namespace

ChartArrow DecodeArrowRecord(std::span<const uint8_t> in)
{
    ByteReader r(in);
    // The record's first int32 becomes BackupIndex.
    const int32_t reserved = r.i32();
    ChartArrow a = readArrowFields(r, true);
    a.BackupIndex = reserved;
    return a;
}

// The old arrow layout has no leading int32, so reading starts at DisplayArea and BackupIndex
// keeps its default.
ChartArrow ConvertOldArrowRecord(std::span<const uint8_t> in)
{
    ByteReader r(in);
    return readArrowFields(r, false);
}

// An entry is the i16 id, one f32 per element of Values in order, then an i32 colour.
void EncodeIndicatorEntry(const SavedIndicatorSlot& e, std::span<uint8_t> out)
{
    ByteWriter w(out);
    w.i16(e.IndicatorId);
    for (float v : e.Values)
        w.f32(v);
    w.i32(e.Colour);
}

SavedIndicatorSlot DecodeIndicatorEntry(std::span<const uint8_t> in)
{
    ByteReader r(in);
    SavedIndicatorSlot e;
    e.IndicatorId = r.i16();
    for (float& v : e.Values)
        v = r.f32();
    e.Colour = r.i32();
    return e;
}

ActiveChartLayout LayoutForVersion(float version, bool oldActiveMarker)
{
    const HeaderPieces p = piecesOf(version, oldActiveMarker);
    ActiveChartLayout l;
    // The header shrinks by the bytes of each piece the version lacks: 4 for the two i16 hug
    // factors, 8 for the f64 wave start, 4 for the f32 wave size, 2 for the i16 overlay flag, and
    // 16 for the two f64 range values. Example: version 3.0 lacks all but the range, so its header
    // is kActiveHeaderSize - 18.
    l.HeaderSize = kActiveHeaderSize - (p.hugFactors ? 0 : 4) - (p.waveStart ? 0 : 8) - (p.waveSize ? 0 : 4) -
                   (p.overlayShown ? 0 : 2) - (p.range ? 0 : 16);
    // The records start right after the 4-byte version and the header.
    l.Lines = 4 + l.HeaderSize;
    // Versions up to 2.0 use the old line and arrow sizes; versions up to 5.0 use the old text
    // size.
    l.LineSize = version > 2.0f ? kLineRecordSize : kOldLineRecordSize;
    l.Texts = l.Lines + kMaxLines * l.LineSize;
    l.TextSize = version > 5.0f ? kTextRecordSize : kOldTextRecordSize;
    l.TextCount = version > 7.0f ? kMaxTexts : 64;
    l.Arrows = l.Texts + std::size_t(l.TextCount) * l.TextSize;
    l.ArrowSize = version > 2.0f ? kArrowRecordSize : kOldArrowRecordSize;
    l.Indicators = l.Arrows + kMaxArrows * l.ArrowSize;
    l.UndoList = l.Indicators + kIndicatorEntries * kIndicatorEntrySize;
    // Each undo entry is an i16, so the list takes 2 bytes per entry.
    const std::size_t end = l.UndoList + kUndoEntries * 2;
    l.Overlay = version >= 7.0f ? end : 0;
    // FileSize is the least length decode accepts for this version. Below 7.0 it ends at the undo
    // list.
    l.FileSize = end + (l.Overlay ? kOverlayRecordSize : 0);
    return l;
}

std::vector<uint8_t> EncodeActiveChart(const ActiveChartFile& file)
{
    // The file is always written at the current version. The buffer is zero-filled, so any bytes
    // no field writes stay zero.
    const ActiveChartLayout layout = LayoutForVersion(kActiveChartVersion, false);
    std::vector<uint8_t> bytes(kActiveChartSize, 0);
    ByteWriter w(bytes);
    // The version goes first, so the header that writeHeader writes starts at offset 4, where
    // LayoutForVersion expects it.
    w.f32(kActiveChartVersion);
    writeHeader(w, file.Header);
    const std::span<uint8_t> all(bytes);
    for (int i = 1; i <= kMaxLines; ++i)
        EncodeLineRecord(file.Lines[std::size_t(i)],
                         all.subspan(layout.Lines + std::size_t(i - 1) * kLineRecordSize, kLineRecordSize));
    for (int i = 1; i <= kMaxTexts; ++i)
        EncodeTextRecord(file.Texts[std::size_t(i)],
                         all.subspan(layout.Texts + std::size_t(i - 1) * kTextRecordSize, kTextRecordSize));
    for (int i = 1; i <= kMaxArrows; ++i)
        EncodeArrowRecord(file.Arrows[std::size_t(i)],
                          all.subspan(layout.Arrows + std::size_t(i - 1) * kArrowRecordSize, kArrowRecordSize));
    for (int i = 0; i < kIndicatorEntries; ++i)
        EncodeIndicatorEntry(file.Indicators[std::size_t(i)],
                             all.subspan(layout.Indicators + std::size_t(i) * kIndicatorEntrySize, kIndicatorEntrySize));
    // Records were written through subspans without moving w, so w is moved explicitly to the undo
    // list.
    w.seek(layout.UndoList);
    for (int i = 1; i <= kUndoEntries; ++i)
        w.i16(file.UndoList[std::size_t(i)]);
    // The overlay is written whether or not HasOverlay is set. It starts where w stands after the
    // undo loop, which is the end of the undo list.
    writeOverlay(w, file.Overlay);
    return bytes;
}

ActiveReadResult DecodeActiveChart(std::span<const uint8_t> bytes, bool oldActiveMarker)
{
    ActiveReadResult result;
    if (bytes.size() < 4) {
        result.Status = ActiveReadStatus::WrongVersion;
        return result;
    }
    const float version = platform::getF32(bytes.data());
    // The negated range test also rejects a NaN version. An out-of-range version is still returned
    // in File.Version.
    if (!(version >= 2.0f && version <= 8.0f)) {
        result.Status = ActiveReadStatus::WrongVersion;
        result.File.Version = version;
        return result;
    }
    return decode(bytes, version, LayoutForVersion(version, oldActiveMarker), piecesOf(version, oldActiveMarker));
}

// Decodes with the current layout whatever version the file stores, then reports the stored
// version in place of the current one.
ActiveReadResult DecodeActiveChartAsVersion8(std::span<const uint8_t> bytes)
{
    ActiveReadResult result;
    if (bytes.size() < kActiveChartSize) {
        result.Status = ActiveReadStatus::WrongVersion;
        return result;
    }
    result = decode(bytes, kActiveChartVersion, LayoutForVersion(kActiveChartVersion, false),
                    piecesOf(kActiveChartVersion, false));
    result.File.Version = platform::getF32(bytes.data());
    return result;
}

ActiveReadResult ReadActiveChartFile(const std::string& path, bool oldActiveMarker)
{
    const auto bytes = platform::readFile(path);
    // An unreadable file gives a default-constructed result.
    if (!bytes)
        return {};
    return DecodeActiveChart(*bytes, oldActiveMarker);
}

ActiveLocationFields LocationFieldsForVersion(float version, bool oldActiveMarker)
{
    const HeaderPieces p = piecesOf(version, oldActiveMarker);
    ActiveLocationFields f;
    // Only the hug factors come before the data path. The market also follows the wave start and
    // size, while the overlay flag and the range come after it and do not move it.
    f.DataPath = kActiveDataPathOffset - (p.hugFactors ? 0 : 4);
    f.Market = kActiveMarketOffset - (p.hugFactors ? 0 : 4) - (p.waveStart ? 0 : 8) - (p.waveSize ? 0 : 4);
    return f;
}

namespace {
// The file's bytes and version when it is an active chart of a version from
// 2.0 to 8.0 holding at least its layout.
std::optional<std::pair<std::vector<uint8_t>, float>> checkedActiveChart(const std::string& path,
                                                                         bool oldActiveMarker)
{
    auto bytes = platform::readFile(path);
    if (!bytes || bytes->size() < 4)
        return std::nullopt;
    const float version = platform::getF32(bytes->data());
    // The file must be at least its layout's FileSize long, the same test decode applies.
    if (!(version >= 2.0f && version <= 8.0f) || bytes->size() < LayoutForVersion(version, oldActiveMarker).FileSize)
        return std::nullopt;
    return std::make_pair(std::move(*bytes), version);
}
} // namespace

std::optional<ActiveLocation> ReadActiveChartLocation(const std::string& path, bool oldActiveMarker)
{
    const auto file = checkedActiveChart(path, oldActiveMarker);
    if (!file)
        return std::nullopt;
    const auto fields = LocationFieldsForVersion(file->second, oldActiveMarker);
    ByteReader r(file->first);
    r.seek(fields.DataPath);
    ActiveLocation location;
    location.DataPath = r.text(128);
    r.seek(fields.Market);
    location.Market = r.text(20);
    return location;
}

// Only the data path and market bytes change. The rest of the file is written back byte for byte,
// and false comes from a failed check, a failed write into the buffer, or a failed file write.
bool RepairActiveChartLocation(const std::string& path, const std::string& dataPath, const std::string& market,
                               bool oldActiveMarker)
{
    auto file = checkedActiveChart(path, oldActiveMarker);
    if (!file)
        return false;
    const auto fields = LocationFieldsForVersion(file->second, oldActiveMarker);
    ByteWriter w(file->first);
    w.seek(fields.DataPath);
    w.text(dataPath, 128);
    w.seek(fields.Market);
    w.text(market, 20);
    return w.ok() && platform::writeFileAtomic(path, file->first);
}

bool WriteActiveChartFile(const std::string& path, const ActiveChartFile& file)
{
    return platform::writeFileAtomic(path, EncodeActiveChart(file));
}

// Only the first entry with id 85 is removed. The later entries move down one place and the last
// id is cleared. Example: ids 3, 85, 7 become 3, 7, with 0 in the last entry.
bool RemoveOverlayIndicator(SavedIndicatorSlots& entries)
{
    for (int i = 0; i < kIndicatorEntries; ++i) {
        if (entries[std::size_t(i)].IndicatorId != 85)
            continue;
        for (int j = i; j < kIndicatorEntries - 1; ++j)
            entries[std::size_t(j)] = entries[std::size_t(j + 1)];
        entries[kIndicatorEntries - 1].IndicatorId = 0;
        return true;
    }
    return false;
}

// The number of entries after an indicator's own entry that belong to it; ReapplyChartIndicators
// skips them.
int ExtraIndicatorEntries(int16_t id)
{
    switch (id) {
    case 2:
    case 4:
    case 7:
    case 62:
        return 1;
    case 10:
    case 13:
    case 42:
    case 45:
        return 2;
    case 25:
        return 11;
    default:
        return 0;
    }
}

void ReapplyChartIndicators(const SavedIndicatorSlots& entries, const std::function<bool(int16_t id)>& addIndicator)
{
    auto& settings = settingsStore().Indicators;
    for (int i = 0; i < kIndicatorEntries; ++i) {
        const SavedIndicatorSlot& entry = entries[std::size_t(i)];
        // Entries with an id of 0 or less are skipped one at a time.
        if (entry.IndicatorId <= 0)
            continue;
        // An id above kIndicatorRecordCount leaves the settings untouched but is still passed to
        // addIndicator.
        const bool known = entry.IndicatorId <= kIndicatorRecordCount;
        IndicatorSetting saved;
        // The saved values and colour go into the shared settings only while addIndicator runs.
        // The previous setting is restored afterwards, even when the call fails.
        if (known) {
            saved = settings[entry.IndicatorId];
            IndicatorSetting& setting = settings[entry.IndicatorId];
            // value(v) is 1-based, while Values is 0-based.
            for (int v = 1; v <= 6; ++v)
                setting.value(v) = entry.Values[std::size_t(v - 1)];
            setting.Colour = float(entry.Colour);
        }
        // With no callback, every entry counts as added.
        const bool ok = !addIndicator || addIndicator(entry.IndicatorId);
        if (known)
            settings[entry.IndicatorId] = saved;
        // The first failure stops the run, so no later entries are tried.
        if (!ok)
            return;
        // Example: an entry with id 10 at index 3 skips indices 4 and 5, and the loop goes on at
        // 6.
        i += ExtraIndicatorEntries(entry.IndicatorId);
    }
}

bool CreateActiveChartFile(const std::string& fileName, const std::string& symbol, const std::string& dataPath,
                           const std::string& market, float period, bool quiet, const std::string& indicatorList)
{
    ProgramState& program = programState();
    // The stored data path is resolved before the existence check, while the unresolved path is
    // passed on to ReadDataFileHeader and saved in the header.
    if (!platform::fileExists(platform::paths::resolve(platform::paths::fromStored(dataPath)))) {
        if (!quiet) {
            platform::Beep();
            platform::MsgBox("The data file " + dataPath + " does not exist for this chart.", platform::MB_Critical,
                             "File Error");
        }
        return false;
    }
    DataFileRoutines::ReadDataFileHeader(dataPath, true);
    // The name, record count and first date below come from this shared buffer after the header
    // read.
    const EodHeader& eod = program.EodHeaderBuffer;

    ActiveChartFile file;
    ActiveChartHeader& h = file.Header;
    h.Symbol = symbol;
    h.ChartType = int16_t(platform::roundHalfEven(program.DefaultChartType));
    std::string name = platform::text::trim(std::string(eod.CompanyName, sizeof eod.CompanyName));
    // A company name that trims to empty falls back to the symbol.
    h.Name = name.empty() ? symbol : name;
    h.Period = period;
    h.VolumePaneVisible = -1;
    h.DataPath = dataPath;
    h.FreeSpaceBars = float(program.FreeSpacePercent);
    h.DataMode = program.DefaultLoadMode;
    h.Market = market;

    // A period of 0 or less gives 0 bars, so the start becomes the data's first date.
    const int64_t bars = period > 0 ? platform::roundHalfEven(eod.RecordCount / double(period)) : 0;
    int32_t start = 0;
    if (bars > program.DefaultBarCount)
        start = int32_t(platform::roundHalfEven(program.TodaySerial -
                                                double(program.DefaultBarCount) * period / 5.0 * 7.0));
    else
        start = int32_t(eod.FirstDate);
    const int weekday = DateFunctions::Weekday(start);
    // Moves a start falling on weekday 7 forward two days and one on weekday 1 forward one day.
    if (weekday == 7)
        start += 2;
    else if (weekday == 1)
        start += 1;
    h.FirstBarDate = start;

    std::vector<std::string> fields;
    int lastField = 0;
    if (!indicatorList.empty())
        fields = DataFileRoutines::Internal::splitFields(indicatorList, 20, ",", lastField);
    auto& settings = settingsStore().Indicators;
    int entry = 0;
    for (const std::string& field : fields) {
        // Each field's leading number is rounded to an id. A field giving 0 or less is skipped.
        const int64_t id = platform::roundHalfEven(platform::text::leadingNumberWithExponent(field));
        if (id <= 0)
            continue;
        // An id above the settings count stops the whole creation, and no file is written.
        if (id > kIndicatorRecordCount)
            return false;
        // Ids beyond the available entries are dropped.
        if (entry >= kIndicatorEntries)
            break;
        SavedIndicatorSlot& slot = file.Indicators[std::size_t(entry++)];
        slot.IndicatorId = int16_t(id);
        // The entry takes the current shared settings for that id, its six values and its rounded
        // colour.
        for (int v = 1; v <= 6; ++v)
            slot.Values[std::size_t(v - 1)] = settings[int(id)].value(v);
        slot.Colour = int32_t(platform::roundHalfEven(settings[int(id)].Colour));
    }
    return WriteActiveChartFile(fileName, file);
}

} // namespace chart
