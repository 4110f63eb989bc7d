/*
 * Zooms a chart into a range of bars and back out, and reloads or rescales it while keeping its
 * drawn lines, texts, arrows and indicators. Objects move between logical X/Y form and bar/value
 * form: PaneValues converts Y to and from each display area's values, and the free functions
 * convert X through bars. Zooming in backs up the live objects and carries those in range
 * (UpdateZoomBackup). ZoomDisplay then clears the live counts, replots, and PlaceCarriedObjects
 * turns the carried bar/value coordinates into logical ones. Zooming out merges objects drawn
 * while zoomed into the backup and restores it. Refresh and scale changes call
 * StoreAllDisplayedTools before replotting and RestoreAllDisplayedTools after, with m_snapshot
 * holding the indicator slots and header overlays in between.
 */
#include <chart/state/Zoom.h>

#include <chartdialogs/frmChangeScale.h>

#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace chart {

namespace {

// Also the top that mergeIntoBackup tests to tell a price line over the pane's full height from an
// ordinary one.
constexpr float kFullHeightTop = 1000; // a vertical line in the price pane starts here

// Used where a float volume must become a whole number before it is stored in the header or passed
// to ConvertVolumeToY.
int32_t wholeVolume(float value)
{
    return platform::toInt32(platform::roundHalfEven(value));
}

// Object stores are indexed from 1 and indicator slots from 0; callers pass non-negative indices
// only.
std::size_t at(int index)
{
    return static_cast<std::size_t>(index);
}

// Logical X of absolute bar `bar` in a header's view.
float barX(const ChartHeader& header, float bar)
{
    // Example: FirstVisibleBar 10, BarSpacing 5, bar 12 gives (12 - 10 + 1) * 5 = 15 past
    // kPlotLeft, so the first visible bar sits one spacing right of the plot's left edge.
    return (bar - float(header.FirstVisibleBar) + 1) * header.BarSpacing + kPlotLeft;
}

// A text's extent moves with its corner.
void moveText(ChartText& text, float x, float y)
{
    // X2/Y2 are shifted by the old corner's offset before X/Y are overwritten. Example: X 10, X2
    // 40, new x 100 gives X2 130, keeping the width 30.
    text.X2 += x - text.X;
    text.Y2 += y - text.Y;
    text.X = x;
    text.Y = y;
}

// The Y a line end takes in its pane, vertical lines over the pane's height.
void placeLineValues(DrawnLine& line, const PaneValues& values, bool vertical)
{
    // A vertical line ignores its stored values and always spans from the pane's top
    // (kFullHeightTop in the price pane, 0 elsewhere) down to kLogicalExtent.
    if (vertical) {
        line.Y1 = line.DisplayArea == DisplayAreaId::Price ? kFullHeightTop : 0;
        line.Y2 = kLogicalExtent;
        return;
    }
    // Otherwise Y1 and Y2 hold pane values, not Y, and are converted here.
    line.Y1 = values.y(line.DisplayArea, line.Y1);
    line.Y2 = values.y(line.DisplayArea, line.Y2);
}

// An entry of the full view's undo list for an object drawn while zoomed.
int16_t pushBackupUndo(DrawnObjects& objects, int16_t kind)
{
    // Called before the object is appended, so the owner lists are built from the backup's filled
    // places without it; the result becomes the object's UndoIndex.
    ZoomBackup& backup = objects.Zoom;
    const UndoOwners owners{FilledPlaces(objects.ZoomBackupLines, objects.BackupLineCount),
                            FilledPlaces(backup.Texts, backup.TextCount), FilledPlaces(backup.Arrows, backup.ArrowCount)};
    return AppendUndo(backup.Undo, backup.UndoCount, kind, owners);
}

} // namespace

// ---- Pane values ----------------------------------------------------------------

PaneValues::PaneValues(const ChartHeader& header, const ChartState& state)
    : m_pane(header, state.PriceBars), m_slots(state.IndicatorSlots), m_lastIndicator(state.LastIndicatorCol),
      m_lastHistogram(state.LastHistogramCol)
{
}

// Slots are numbered from 1 here; a slot out of range or with a zero ScaleUnit makes value() and
// y() pass their input through unchanged.
bool PaneValues::slotUsable(int slot) const
{
    return slot >= 1 && slot <= int(m_slots.size()) && m_slots[at(slot - 1)].ScaleUnit != 0;
}

float PaneValues::value(int area, float y) const
{
    // Indicator and histogram values are read on the scale of the last indicator or histogram
    // column. An unknown area returns y as given, so stored objects there keep their raw Y.
    switch (area) {
    case DisplayAreaId::Price:
        return m_pane.ConvertYToPrice(y, 0);
    case DisplayAreaId::Indicator:
        return slotUsable(m_lastIndicator) ? ConvertYToIndValue(y, m_slots, m_lastIndicator, 0) : y;
    case DisplayAreaId::Histogram:
        return slotUsable(m_lastHistogram) ? ConvertYToHistValue(y, m_slots, m_lastHistogram, 0) : y;
    case DisplayAreaId::Volume:
        return float(m_pane.ConvertYToVolume(y, 0));
    default:
        return y;
    }
}

// The inverse of value(). Volume is rounded to a whole number first, so a volume Y that went
// through value() may not come back exactly.
float PaneValues::y(int area, float value) const
{
    switch (area) {
    case DisplayAreaId::Price:
        return m_pane.ConvertPriceToY(value);
    case DisplayAreaId::Indicator:
        return slotUsable(m_lastIndicator) ? ConvertStoredIndValueToY(m_slots, value, m_lastIndicator) : value;
    case DisplayAreaId::Histogram:
        return slotUsable(m_lastHistogram) ? ConvertHistValueToY(m_slots, value, m_lastHistogram) : value;
    case DisplayAreaId::Volume:
        return m_pane.ConvertVolumeToY(wholeVolume(value));
    default:
        return value;
    }
}

// ---- Zoom decisions -------------------------------------------------------------

void ClampZoomRange(const ChartHeader& header, int16_t& start, int16_t& end)
{
    // Example: start 50, end 20 is swapped to 20..50. With 100 bars loaded and LastVisibleBar 100,
    // a range 120..130 becomes start 100, end 100, a single bar. Start is at least 1 and end never
    // below start.
    if (end < start)
        std::swap(start, end);
    if (start > header.LastVisibleBar)
        start = header.LoadedBars;
    if (end > header.LoadedBars)
        end = header.LoadedBars;
    start = std::max<int16_t>(start, 1);
    end = std::max(end, start);
}

// The two bars are returned in drag order, not sorted; ClampZoomRange swaps them when the drag ran
// right to left.
std::pair<int16_t, int16_t> ZoomDragBars(const ChartHeader& header, BarArray bars, double fromX, double toX,
                                         double paneWidth)
{
    const PaneGeometry pane(header, bars);
    auto bar = [&](double x) {
        const float logical = MouseXToLogical(float(x), float(paneWidth));
        return platform::toInt16(pane.ConvertXToBar(logical));
    };
    return {bar(fromX), bar(toX)};
}

// Straight-line value at bar. Example: (10, 100) to (20, 200) at bar 15 gives 150. Equal bars
// return p1 instead of dividing by zero.
float InterpolateAt(float b1, float p1, float b2, float p2, float bar)
{
    if (b2 == b1)
        return p1;
    return p1 + (p2 - p1) * (bar - b1) / (b2 - b1);
}

// Reads from ZoomBackupLines, so the live lines must have been copied there first; writes the
// carried lines compacted into Lines from 1. Carried X is in bars relative to start (start is 1)
// and Y holds pane values; PlaceCarriedObjects turns both into logical coordinates later.
int16_t FilterLinesIntoZoom(ChartState& state, int16_t start, int16_t end)
{
    DrawnObjects& objects = state.Objects;
    const PaneValues values(state.Header, state);
    int16_t carried = 0;
    const int count = std::min<int>(objects.LineCount, kMaxLines);
    for (int i = 1; i <= count; ++i) {
        const DrawnLine& source = objects.ZoomBackupLines[at(i)];
        float b1 = values.geometry().ConvertXToBar(source.X1);
        float b2 = values.geometry().ConvertXToBar(source.X2);
        float p1 = values.value(source.DisplayArea, source.Y1);
        float p2 = values.value(source.DisplayArea, source.Y2);
        // A line drawn from right to left is the same line.
        if (b1 > b2) {
            std::swap(b1, b2);
            std::swap(p1, p2);
        }
        // After the swap b1 <= b2, so this is the bar count b2 - b1 + 1, rounded.
        const auto span = int32_t(platform::roundHalfEven(std::fabs(b2 - b1 + 1)));
        // Skipped: lines longer than kMaxCarriedBars or ending past it, lines wholly before start
        // or after end, and Fibonacci arcs, which are never carried.
        if (span > kMaxCarriedBars || b2 > kMaxCarriedBars || b2 < start || b1 > end || span <= 0 ||
            source.LineKind == LineKind::FibArc)
            continue;
        DrawnLine line = source;
        // Clipping example: zoom 50..80, line from bar 45 to 90 gives X1 1 and X2 31, with Y1
        // interpolated at bar 50 and Y2 at bar 80.
        line.X1 = std::max(b1 - float(start) + 1, 1.0f);
        line.X2 = b2 >= end ? float(end - start + 1) : b2 - float(start) + 1;
        line.Y1 = b1 > start ? p1 : InterpolateAt(b1, p1, b2, p2, start);
        line.Y2 = b2 >= end ? InterpolateAt(b1, p1, b2, p2, end) : p2;
        // A nonzero BackupIndex marks the line as carried, so mergeIntoBackup does not add it to
        // the backup a second time.
        line.BackupIndex = i;
        objects.Lines[at(++carried)] = line;
    }
    return carried;
}

namespace {

// Carries the backed-up texts or arrows standing on bars start..end into
// the live store, at their bar and their pane's value.
template <typename Object, std::size_t Size>
int16_t carryPlacedObjects(const PaneValues& values, const std::array<Object, Size>& backup,
                           std::array<Object, Size>& live, int count, int16_t start, int16_t end)
{
    // Index 0 of the stores is unused, so the loop stops at Size - 1. Unlike lines, X becomes the
    // absolute bar number; PlaceCarriedObjects places it with barX, which subtracts
    // FirstVisibleBar.
    int16_t carried = 0;
    for (int i = 1; i <= std::min<int>(count, int(Size) - 1); ++i) {
        const Object& source = backup[at(i)];
        const float bar = values.geometry().ConvertXToBar(source.X);
        if (bar < start || bar > end)
            continue;
        Object object = source;
        const float value = values.value(int(source.DisplayArea), source.Y);
        // A text's extent moves with it; an arrow has only a point.
        if constexpr (std::is_same_v<Object, ChartText>) {
            moveText(object, bar, value);
        } else {
            object.X = bar;
            object.Y = value;
        }
        object.BackupIndex = decltype(object.BackupIndex)(i);
        live[at(++carried)] = object;
    }
    return carried;
}

} // namespace

int16_t FilterTextsIntoZoom(ChartState& state, int16_t start, int16_t end)
{
    DrawnObjects& objects = state.Objects;
    // The backup's texts must already hold the live texts, which backUpAndCarry copies before
    // calling this.
    return carryPlacedObjects(PaneValues(state.Header, state), objects.Zoom.Texts, objects.Texts, objects.TextCount,
                              start, end);
}

int16_t FilterArrowsIntoZoom(ChartState& state, int16_t start, int16_t end)
{
    DrawnObjects& objects = state.Objects;
    // The arrow count comes from state.ArrowNumber, not a field of objects.
    return carryPlacedObjects(PaneValues(state.Header, state), objects.Zoom.Arrows, objects.Arrows,
                              state.ArrowNumber, start, end);
}

namespace {

void backUpAndCarry(ChartState& state, int16_t start, int16_t end)
{
    DrawnObjects& objects = state.Objects;
    ZoomBackup& backup = objects.Zoom;
    // The copies come first: the Filter functions read the backup arrays and overwrite the live
    // ones.
    objects.ZoomBackupLines = objects.Lines;
    backup.Texts = objects.Texts;
    backup.Arrows = objects.Arrows;
    backup.Undo = objects.UndoList;
    // A carried count is only written when there are objects of that kind; otherwise it keeps its
    // earlier value.
    if (objects.LineCount > 0)
        backup.CarriedLineCount = FilterLinesIntoZoom(state, start, end);
    if (objects.TextCount > 0)
        backup.CarriedTextCount = FilterTextsIntoZoom(state, start, end);
    if (state.ArrowNumber > 0)
        backup.CarriedArrowCount = FilterArrowsIntoZoom(state, start, end);
    // Counts are clamped to each store's capacity so the backup never claims more places than it
    // has.
    objects.BackupLineCount = int16_t(std::clamp<int>(objects.LineCount, 0, kMaxLines));
    backup.TextCount = int16_t(std::clamp<int>(objects.TextCount, 0, kMaxTexts));
    backup.ArrowCount = int16_t(std::clamp<int>(state.ArrowNumber, 0, kMaxArrows));
    backup.UndoCount = int16_t(std::clamp<int>(objects.UndoCount, 0, kUndoEntries));
    // Saved while the header still shows the full view, before ZoomDisplay narrows it;
    // mergeIntoBackup uses it to place new objects.
    backup.FullViewHeader = state.Header;
}

// Objects drawn while zoomed join the backup in the full view's geometry. A
// store of the backup that is full takes nothing more: the line allowance
// and the text and arrow checks keep that from happening.
void mergeIntoBackup(ChartState& state)
{
    // Only live objects with BackupIndex 0, those drawn while zoomed, are added; carried ones are
    // already in the backup. fullX maps a zoomed X to its bar and then to the full view's X as bar
    // * BarSpacing + kPlotLeft.
    DrawnObjects& objects = state.Objects;
    ZoomBackup& backup = objects.Zoom;
    const ChartHeader& full = backup.FullViewHeader;
    const PaneValues zoomed(state.Header, state);
    const PaneValues fullView(full, state);
    auto fullX = [&](float x) { return zoomed.geometry().ConvertXToBar(x) * full.BarSpacing + kPlotLeft; };

    // LineCount is clamped first so the loop never reads past the line store.
    objects.LineCount = int16_t(std::min<int>(objects.LineCount, kMaxLines));
    for (int i = 1; i <= objects.LineCount; ++i) {
        const DrawnLine& live = objects.Lines[at(i)];
        if (live.BackupIndex != 0 || objects.BackupLineCount >= kMaxLines)
            continue;
        DrawnLine line = live;
        // A line touching either plot edge keeps its X; only lines clear of both edges are moved
        // by their bars.
        if (line.X1 != kPlotLeft && line.X2 != kPlotRight) {
            line.X1 = fullX(line.X1);
            line.X2 = fullX(line.X2);
        }
        // A line over the pane's full height keeps its Y; any other is moved
        // by its values, even one reaching above the price plot.
        const float top = line.DisplayArea == DisplayAreaId::Price ? kFullHeightTop : 0;
        const bool fullHeight = line.Y1 <= top && line.Y2 >= kLogicalExtent;
        // Only price and volume lines change Y; indicator and histogram lines keep the Y they had
        // while zoomed.
        if (line.DisplayArea == DisplayAreaId::Price && !fullHeight) {
            line.Y1 = fullView.y(DisplayAreaId::Price, zoomed.value(DisplayAreaId::Price, line.Y1));
            line.Y2 = fullView.y(DisplayAreaId::Price, zoomed.value(DisplayAreaId::Price, line.Y2));
        } else if (line.DisplayArea == DisplayAreaId::Volume && !fullHeight) {
            line.Y1 = fullView.y(DisplayAreaId::Volume, zoomed.value(DisplayAreaId::Volume, line.Y1));
            line.Y2 = fullView.y(DisplayAreaId::Volume, zoomed.value(DisplayAreaId::Volume, line.Y2));
        }
        // Each merged object gets its own undo entry in the backup's list, taken before the count
        // grows.
        line.UndoIndex = pushBackupUndo(objects, UndoKind::Line);
        objects.ZoomBackupLines[at(++objects.BackupLineCount)] = line;
    }

    const int texts = std::min<int>(objects.TextCount, kMaxTexts);
    for (int i = 1; i <= texts; ++i) {
        const ChartText& live = objects.Texts[at(i)];
        if (live.BackupIndex != 0 || backup.TextCount >= kMaxTexts)
            continue;
        ChartText text = live;
        moveText(text, fullX(live.X), fullView.y(live.DisplayArea, zoomed.value(live.DisplayArea, live.Y)));
        text.UndoIndex = pushBackupUndo(objects, UndoKind::Text);
        backup.Texts[at(++backup.TextCount)] = text;
    }

    const int arrows = std::min<int>(state.ArrowNumber, kMaxArrows);
    for (int i = 1; i <= arrows; ++i) {
        const ChartArrow& live = objects.Arrows[at(i)];
        if (live.BackupIndex != 0 || backup.ArrowCount >= kMaxArrows)
            continue;
        ChartArrow arrow = live;
        arrow.X = fullX(live.X);
        const int area = int(live.DisplayArea);
        // A price-pane arrow is placed from its stored Price rather than from its zoomed Y.
        arrow.Y = area == DisplayAreaId::Price ? fullView.y(area, live.Price)
                                               : fullView.y(area, zoomed.value(area, live.Y));
        arrow.UndoIndex = pushBackupUndo(objects, UndoKind::Arrow);
        backup.Arrows[at(++backup.ArrowCount)] = arrow;
    }
}

// The backup becomes the live store; BackupIndex is cleared on every object so none counts as
// carried in the full view, and the backup is emptied.
void restoreFromBackup(ChartState& state)
{
    DrawnObjects& objects = state.Objects;
    ZoomBackup& backup = objects.Zoom;
    objects.Lines = objects.ZoomBackupLines;
    objects.Texts = backup.Texts;
    objects.Arrows = backup.Arrows;
    objects.UndoList = backup.Undo;
    for (auto& line : objects.Lines)
        line.BackupIndex = 0;
    for (auto& text : objects.Texts)
        text.BackupIndex = 0;
    for (auto& arrow : objects.Arrows)
        arrow.BackupIndex = 0;
    objects.LineCount = objects.BackupLineCount;
    objects.TextCount = backup.TextCount;
    state.ArrowNumber = backup.ArrowCount;
    objects.UndoCount = backup.UndoCount;
    objects.ZoomBackupLines.fill(DrawnLine{});
    objects.BackupLineCount = 0;
    objects.BackupLinesFree = kMaxLines;
    backup = ZoomBackup{};
}

} // namespace

// Mode 0 is the first zoom-in (back up and carry); a positive mode, while zoomed, merges new
// objects; a negative mode restores the full view.
void UpdateZoomBackup(ChartState& state, int16_t mode, int16_t start, int16_t end)
{
    if (mode == 0)
        backUpAndCarry(state, start, end);
    else if (mode > 0)
        mergeIntoBackup(state);
    else
        restoreFromBackup(state);
}

// Example with BarSpacing 8: a carried line's relative X 1 becomes 8 + kPlotLeft, and an arrow at
// absolute bar 50 with FirstVisibleBar 50 becomes the same X through barX. Must run after the
// header holds the new range.
void PlaceCarriedObjects(ChartState& state, bool zoomIn)
{
    DrawnObjects& objects = state.Objects;
    ZoomBackup& backup = objects.Zoom;
    const ChartHeader& h = state.Header;
    const PaneValues values(h, state);

    for (int i = 1; i <= backup.CarriedLineCount; ++i) {
        DrawnLine& line = objects.Lines[at(i)];
        // Support/resistance lines always span the plot.
        if (line.LineKind == LineKind::SupportResistance) {
            line.X1 = kPlotLeft;
            line.X2 = kPlotRight;
        } else {
            line.X1 = line.X1 * h.BarSpacing + kPlotLeft;
            line.X2 = line.X2 * h.BarSpacing + kPlotLeft;
        }
        // A carried line whose ends share an X is drawn vertical, unless it is a trend line.
        placeLineValues(line, values, line.X1 == line.X2 && line.LineKind != LineKind::TrendLine);
    }
    // The live counts were zeroed by ZoomDisplay, so with nothing carried the line store stays
    // empty.
    if (backup.CarriedLineCount > 0)
        objects.LineCount = backup.CarriedLineCount;
    // Carried counts are zeroed so a later zoom-in or zoom-out does not place the same objects
    // again.
    backup.CarriedLineCount = 0;
    // While zoomed in, BackupLinesFree is the room left in the backup's line store; out of zoom
    // the whole store is free.
    objects.BackupLinesFree = zoomIn ? int16_t(kMaxLines - objects.BackupLineCount) : int16_t(kMaxLines);

    for (int i = 1; i <= backup.CarriedArrowCount; ++i) {
        ChartArrow& arrow = objects.Arrows[at(i)];
        arrow.Y = values.y(int(arrow.DisplayArea), arrow.Y);
        arrow.X = barX(h, arrow.X);
    }
    state.ArrowNumber = backup.CarriedArrowCount;
    backup.CarriedArrowCount = 0;

    for (int i = 1; i <= backup.CarriedTextCount; ++i) {
        ChartText& text = objects.Texts[at(i)];
        moveText(text, barX(h, text.X), values.y(text.DisplayArea, text.Y));
    }
    objects.TextCount = backup.CarriedTextCount;
    backup.CarriedTextCount = 0;
}

// Example zooming out: LastBar 100 and HShift -3 give LastPlotBar 97. Zooming in, the plot spans
// start..end, with end trimmed by a negative HShift only when end is the slot's last bar.
void SetZoomPlotRanges(ChartState& state, bool zoomIn, int16_t start, int16_t end)
{
    const ChartHeader& h = state.Header;
    for (int n = 1; n <= std::min<int>(state.IndColumn, kChartSlots); ++n) {
        indicators::IndicatorSlot& slot = state.IndicatorSlots[at(n - 1)];
        if (slot.GroupSlot <= 0)
            continue;
        // Price-scaled price slots and volume slots take the header's scale, which the replot may
        // have changed.
        if (slot.DisplayArea == DisplayAreaId::Price && slot.PriceScaled) {
            slot.ScaleMin = h.ScaleBottom;
            slot.ScaleUnit = h.ScaleFactor;
        } else if (slot.DisplayArea == DisplayAreaId::Volume) {
            slot.ScaleMin = h.VolumeBottom;
            slot.ScaleUnit = h.VolumeRange;
        }
        if (zoomIn) {
            slot.FirstPlotBar = start;
            slot.LastPlotBar = end == slot.LastBar && slot.HShift < 0 ? int16_t(end + slot.HShift) : end;
        } else {
            slot.FirstPlotBar = platform::toInt16(platform::roundHalfEven(slot.FirstValidBar));
            slot.LastPlotBar = slot.HShift < 0 ? int16_t(slot.LastBar + slot.HShift) : slot.LastBar;
        }
    }
}

// ---- Refresh --------------------------------------------------------------------

ToolSnapshot StoreDrawnObjects(ChartState& state)
{
    // Converts every live object in place to bar/value form so the header can change under it;
    // RestoreDrawnObjects converts back. Price arrows keep their Y, since they are placed again
    // from Price.
    DrawnObjects& objects = state.Objects;
    const PaneValues values(state.Header, state);
    const PaneGeometry& pane = values.geometry();
    for (int i = 1; i <= std::min<int>(objects.LineCount, kMaxLines); ++i) {
        DrawnLine& line = objects.Lines[at(i)];
        line.X1 = pane.ConvertXToBar(line.X1);
        line.X2 = pane.ConvertXToBar(line.X2);
        line.Y1 = values.value(line.DisplayArea, line.Y1);
        line.Y2 = values.value(line.DisplayArea, line.Y2);
    }
    for (int i = 1; i <= std::min<int>(objects.TextCount, kMaxTexts); ++i) {
        ChartText& text = objects.Texts[at(i)];
        moveText(text, pane.ConvertXToBar(text.X), values.value(text.DisplayArea, text.Y));
    }
    for (int i = 1; i <= std::min<int>(state.ArrowNumber, kMaxArrows); ++i) {
        ChartArrow& arrow = objects.Arrows[at(i)];
        arrow.X = pane.ConvertXToBar(arrow.X);
        // The price pane's arrows are placed again by their price.
        if (arrow.DisplayArea != DisplayAreaId::Price)
            arrow.Y = values.value(int(arrow.DisplayArea), arrow.Y);
    }
    // Slots is left empty when no indicator column is in use, which makes RestoreAllDisplayedTools
    // skip rebuilding indicators.
    ToolSnapshot snapshot;
    if (state.IndColumn > 0)
        snapshot.Slots = state.IndicatorSlots;
    snapshot.TrendHugFactor = state.Header.TrendHugFactor;
    snapshot.NoiseHugFactor = state.Header.NoiseHugFactor;
    snapshot.WaveStart = state.Header.WaveStart;
    snapshot.WaveSize = state.Header.WaveSize;
    snapshot.DarvasBoxesShown = state.Header.DarvasBoxesShown;
    return snapshot;
}

namespace {

// The Fibonacci stop-loss set: its swing line and three full-width levels,
// the last the swing's target measured on the bars now loaded.
void restoreFibStopLoss(ChartState& state, const PaneValues& values, int head)
{
    // Lines head..head+3 form the set; head+3's Y1 holds the previous target as a value. A
    // positive result from GetFibonacciSwingTarget replaces it, otherwise the old target stays.
    DrawnObjects& objects = state.Objects;
    const ChartHeader& h = state.Header;
    DrawnLine& swing = objects.Lines[at(head)];
    const float price1 = swing.Y1;
    const float price2 = swing.Y2;
    float target = objects.Lines[at(head + 3)].Y1;
    auto endBar = platform::toInt16(platform::roundHalfEven(swing.X2));
    float extreme = price2;
    const float found = MiscFunctions::GetFibonacciSwingTarget(state.PriceBars, price1, extreme, target, endBar);
    if (found > 0)
        target = found;
    swing.X1 = swing.X1 * h.BarSpacing + kPlotLeft;
    swing.X2 = float(endBar) * h.BarSpacing + kPlotLeft;
    swing.Y1 = values.y(swing.DisplayArea, price1);
    swing.Y2 = values.y(swing.DisplayArea, price2);
    // The first two levels sit at the swing's ends and the third at the target; each level's
    // EndValue keeps its price.
    const float levels[3] = {swing.Y1, swing.Y2, 0};
    const float levelValues[3] = {price1, price2, target};
    for (int k = 0; k < 3; ++k) {
        DrawnLine& level = objects.Lines[at(head + 1 + k)];
        level.X1 = kPlotLeft;
        level.X2 = kPlotRight;
        level.Y1 = level.Y2 = k < 2 ? levels[k] : values.y(level.DisplayArea, target);
        level.EndValue = levelValues[k];
    }
}

} // namespace

// Inverse of StoreDrawnObjects: X is bar * BarSpacing + kPlotLeft and Y comes from the pane's
// value. Must follow a store, or logical coordinates would be read as bars.
void RestoreDrawnObjects(ChartState& state)
{
    DrawnObjects& objects = state.Objects;
    const ChartHeader& h = state.Header;
    const PaneValues values(h, state);
    auto x = [&h](float bar) { return bar * h.BarSpacing + kPlotLeft; };

    for (int i = 1; i <= std::min<int>(state.ArrowNumber, kMaxArrows); ++i) {
        ChartArrow& arrow = objects.Arrows[at(i)];
        arrow.X = x(arrow.X);
        arrow.Y = arrow.DisplayArea == DisplayAreaId::Price ? values.y(DisplayAreaId::Price, arrow.Price)
                                                            : values.y(int(arrow.DisplayArea), arrow.Y);
    }
    for (int i = 1; i <= std::min<int>(objects.TextCount, kMaxTexts); ++i) {
        ChartText& text = objects.Texts[at(i)];
        moveText(text, x(text.X), values.y(text.DisplayArea, text.Y));
    }
    const int lines = std::min<int>(objects.LineCount, kMaxLines);
    for (int i = 1; i <= lines; ++i) {
        DrawnLine& line = objects.Lines[at(i)];
        const int16_t kind = line.LineKind;
        // A Fibonacci stop-loss with three lines after it is restored as one set of four and the
        // loop skips past them; with fewer after it, it is treated as an ordinary line.
        if (kind == LineKind::FibStopLoss && i + 3 <= lines) {
            restoreFibStopLoss(state, values, i);
            i += 3;
            continue;
        }
        // Level lines span the plot: support/resistance always, Fibonacci price/time waves and
        // measured moves only when horizontal, judged on their stored values.
        const bool level = kind == LineKind::SupportResistance ||
                           ((kind == LineKind::FibPriceTimeWave || kind == LineKind::MeasuredMove) && line.Y1 == line.Y2);
        if (level) {
            line.X1 = kPlotLeft;
            line.X2 = kPlotRight;
        } else {
            line.X1 = x(line.X1);
            line.X2 = x(line.X2);
        }
        // Here only a line of the vertical kind is drawn full height; PlaceCarriedObjects judges
        // it by equal X instead.
        placeLineValues(line, values, kind == LineKind::VerticalLine);
    }
}

// Returns 1 for a trend channel, 2 for a noise channel, 0 for none. A positive trend factor wins
// and leaves the noise factor untouched.
int RestoreHugFactors(ChartHeader& header, const ToolSnapshot& snapshot)
{
    if (snapshot.TrendHugFactor > 0) {
        header.TrendHugFactor = platform::toInt16(platform::roundHalfEven(snapshot.TrendHugFactor));
        return 1;
    }
    if (snapshot.NoiseHugFactor > 0) {
        header.NoiseHugFactor = platform::toInt16(platform::roundHalfEven(snapshot.NoiseHugFactor));
        return 2;
    }
    return 0;
}

bool RestoreHeaderOverlays(ChartHeader& header, const ToolSnapshot& snapshot)
{
    header.DarvasBoxesShown = snapshot.DarvasBoxesShown;
    // A zero wave size clears both wave fields; the result tells the caller whether the wave must
    // be computed again.
    if (!(snapshot.WaveSize != 0)) {
        header.WaveStart = 0;
        header.WaveSize = 0;
        return false;
    }
    header.WaveStart = snapshot.WaveStart;
    header.WaveSize = snapshot.WaveSize;
    return true;
}

float RestoreDrawingLimit(const ChartHeader& header)
{
    // Zero, read as no limit, unless the upper-cased symbol contains the fixed marker text; then
    // the right edge of the visible bars, e.g. bars 1..100 at spacing 5 give 500 + kPlotLeft.
    if (platform::text::upper(header.Symbol).find("DEDURU") == std::string::npos)
        return 0;
    return float(header.LastVisibleBar - header.FirstVisibleBar + 1) * header.BarSpacing + kPlotLeft;
}

void FillRefreshRequest(ChartRequestRecord& request, ChartHeader& header, bool tickChart, int32_t stepSize)
{
    request.Symbol = header.Symbol;
    request.Name = header.Name;
    request.DataPath = header.DataPath;
    request.RightMarginBars = header.FreeSpaceBars;
    request.LoadMode = header.DataMode;
    // A tick chart reloads the same bars and file records; an end-of-day chart loads stepSize more
    // bars.
    if (tickChart) {
        request.TickPeriod = platform::toInt16(platform::roundHalfEven(header.TickPeriod));
        request.IntradayChart = 1;
        request.BarsToLoad = header.LoadedBars;
        request.RecordCount = header.FileRecordCount;
        request.StartRecord = header.FirstFileRecord;
    } else {
        request.Period = header.Period;
        request.IntradayChart = 0;
        // Example: 1400 loaded and stepSize 200 gives 1500, the cap; the record count is bars
        // times Period, rounded.
        const int32_t bars = std::min<int32_t>(header.LoadedBars + stepSize, 1500);
        request.BarsToLoad = float(bars);
        request.RecordCount = platform::toInt32(platform::roundHalfEven(double(bars) * header.Period));
        request.StartRecord = 0;
    }
    // A reload always drops the overlay from the header.
    header.OverlayShown = 0;
}

// ---- Scale ----------------------------------------------------------------------

void FillScaleRequest(ChartScaleRequest& request, const ChartHeader& header)
{
    request.MaxPrice = header.ScaleTop;
    request.MinPrice = header.ScaleBottom;
    request.MaxVolume = float(header.VolumeTop);
    request.MinVolume = float(header.VolumeBottom);
    // Free space as a percent of loaded bars: 10 free of 200 loaded gives 5; no loaded bars gives
    // 0.
    request.FreeSpace = header.LoadedBars > 0 ? header.FreeSpaceBars / float(header.LoadedBars) * 100 : 0;
}

bool ScaleUnchanged(const ChartScaleRequest& request, const ChartHeader& header, bool autoScale)
{
    // A MaxPrice of -1 counts as no change.
    if (request.MaxPrice == -1)
        return true;
    // With autoScale the free space is compared with 0, not the header's percent.
    const float freeSpace =
        autoScale ? 0 : (header.LoadedBars > 0 ? header.FreeSpaceBars / float(header.LoadedBars) * 100 : 0);
    return request.MaxPrice == header.ScaleTop && request.MinPrice == header.ScaleBottom &&
           request.MaxVolume == float(header.VolumeTop) && request.MinVolume == float(header.VolumeBottom) &&
           request.FreeSpace == freeSpace;
}

void ApplyScaleRequest(ChartScaleRequest& request, ChartHeader& header)
{
    header.ScaleTop = request.MaxPrice;
    header.ScaleBottom = request.MinPrice;
    header.VolumeTop = wholeVolume(request.MaxVolume);
    header.VolumeBottom = wholeVolume(request.MinVolume);
    // The percent goes back to bars: 5 % of 200 loaded is 10.
    header.FreeSpaceBars = request.FreeSpace / 100 * float(header.LoadedBars);
    // A nonzero MaxPrice fixes the scale (FixedScale -1); zero leaves it free.
    const bool fixed = request.MaxPrice != 0;
    header.FixedScale = fixed ? -1 : 0;
    request.UseMaxScale = fixed;
}

ChartScaleRequest& ScaleDialogValues()
{
    // One shared request: TakeIntoScale fills it before ChangeScaleSettings reads it.
    static ChartScaleRequest values;
    return values;
}

// Prices are multiplied by 100 to compare with the scale. Example: scale 4000..5000 and price 55
// gives top 5500; room is (5500 - 4000) / 20 = 75, so top 5575 and bottom 4000. Returns nullopt
// when nothing widens.
std::optional<std::pair<float, float>> ScaleTakingIn(const ChartHeader& header, std::span<const float> prices)
{
    float top = header.ScaleTop;
    float bottom = header.ScaleBottom;
    for (const float price : prices) {
        // Written as !(price > 0) so zero, negative and NaN prices are all skipped.
        if (!(price > 0))
            continue;
        top = std::max(top, price * 100);
        bottom = std::min(bottom, price * 100);
    }
    if (top == header.ScaleTop && bottom == header.ScaleBottom)
        return std::nullopt;
    // The widened side keeps a little room, so that its line lies inside
    // the scale's labels rather than on the pane's edge.
    const float room = (top - bottom) / 20;
    if (top > header.ScaleTop)
        top += room;
    if (bottom < header.ScaleBottom)
        bottom = std::max(0.0f, bottom - room);
    return std::pair{top, bottom};
}

bool PeriodChangeLosesWork(const ChartState& state)
{
    // True for a zoomed chart that is not intraday.
    return state.ZoomedDisplay != 0 && state.Header.IntradayChart != 1;
}

// ---- The operations -------------------------------------------------------------

void ChartZoom::repaintObjects(float xLimit)
{
    // Lines of all areas are repainted before any text or arrow. The price area's texts come
    // through its misc layer; xLimit is passed on to texts, misc layer and arrows.
    for (int area = DisplayAreaId::Price; area <= DisplayAreaId::Volume; ++area)
        m_layers.RePaintLines(area, LayerId::DrawnLines, false);
    for (int area = DisplayAreaId::Price; area <= DisplayAreaId::Volume; ++area) {
        if (area == DisplayAreaId::Price)
            m_layers.RepaintPriceMiscLayer(xLimit);
        else
            m_layers.RepaintText(area, LayerId::Texts, false, xLimit);
        m_layers.RepaintArrows(area, LayerId::Arrows, false, xLimit);
    }
}

// Each plotted slot is made the current column through IndColumn while redraw is suspended; the
// loop's bound is taken before the loop changes IndColumn.
void ChartZoom::replotIndicators(bool zoomIn, int16_t start, int16_t end)
{
    ChartState& s = m_state;
    SetZoomPlotRanges(s, zoomIn, start, end);
    s.SuspendRedraw = true;
    const int last = std::min<int>(s.IndColumn, kChartSlots);
    for (int n = 1; n <= last; ++n) {
        const indicators::IndicatorSlot& slot = s.IndicatorSlots[at(n - 1)];
        if (slot.GroupSlot <= 0)
            continue;
        s.IndColumn = int16_t(n);
        if (slot.IsHistogram)
            m_operations.PlotTheHistogram(0);
        else
            m_operations.PlotTheIndicator(0);
        // A multi-line indicator moves IndColumn to its last line.
        n = std::max<int>(n, s.IndColumn);
    }
    s.SuspendRedraw = false;
    m_side.UpdateDisplayAreas(DisplayAreaId::Price, DisplayAreaId::Price, LayerId::FirstIndicator, LayerId::Dividends);
    m_side.UpdateDisplayAreas(DisplayAreaId::Indicator, DisplayAreaId::Volume, 0, kLayersPerArea - 1);
}

void ChartZoom::ZoomDisplay(bool zoomIn, int16_t& start, int16_t& end)
{
    ChartState& s = m_state;
    ChartHeader& h = s.Header;
    DrawnObjects& objects = s.Objects;
    // Nothing to zoom out of, or no bars to zoom into.
    if ((!zoomIn && s.ZoomedDisplay == 0) || (zoomIn && h.LoadedBars < 1))
        return;
    // The objects carried are those of the range shown, however it was
    // dragged.
    if (zoomIn)
        ClampZoomRange(h, start, end);
    // The backup is updated before the live stores are cleared: mode 0 backs up and carries, a
    // positive mode merges objects drawn while zoomed.
    if (zoomIn || s.ZoomedDisplay >= 0)
        UpdateZoomBackup(s, s.ZoomedDisplay, start, end);
    // Counts and selection are cleared; carried objects stay in the arrays and PlaceCarriedObjects
    // brings their counts back.
    objects.LineCount = 0;
    objects.TextCount = 0;
    s.ArrowNumber = 0;
    objects.UndoCount = 0;
    objects.SelectedLine = 0;
    objects.SelectedLineKind = 0;
    objects.HitLine = 0;
    objects.HitArrow = 0;
    objects.PointCount = 0;

    if (zoomIn) {
        ++s.ZoomedDisplay;
        // The overlay is not drawn on a zoomed chart (the user was asked).
        h.OverlayShown = 0;
        h.FirstVisibleBar = start;
        h.LastVisibleBar = end;
    } else {
        s.ZoomedDisplay = 0;
        objects.BackupLinesFree = kMaxLines;
        h.FirstVisibleBar = 1;
        h.LastVisibleBar = h.LoadedBars;
    }

    // PaneLayout is kept across PlotTheStock.
    const uint8_t layout = h.PaneLayout;
    s.Layers.DeleteAllMetaFiles(DisplayAreaId::Price, DisplayAreaId::TimeAxis);
    m_operations.PlotTheStock();
    h.PaneLayout = layout;
    if (s.IndColumn > 0)
        replotIndicators(zoomIn, start, end);

    PlaceCarriedObjects(s, zoomIn);
    // Zooming out, the carried counts were already zeroed, so PlaceCarriedObjects empties the live
    // stores and the restore that follows refills them from the backup.
    if (!zoomIn)
        UpdateZoomBackup(s, -1, start, end);
    // The misc layer's rebuild draws the wave and the boxes over the new
    // range.
    repaintObjects(0);
    m_side.UpdateDisplayAreas(DisplayAreaId::Price, DisplayAreaId::TimeAxis, 0, kLayersPerArea - 1);

    // Every host callback is optional and checked before it is called.
    if (m_host.EnableZoomTools)
        m_host.EnableZoomTools(!zoomIn);
    if (s.DividendMarkersShown && m_host.DisplayDividendDates)
        m_host.DisplayDividendDates();
    if (m_host.InformationPanelVisible && m_host.InformationPanelVisible() && m_host.PopulateDA5)
        m_host.PopulateDA5(0);
}

bool ChartZoom::CheckOverlayStatus()
{
    // With no overlay shown the zoom may go ahead; otherwise the user's Yes allows it.
    if (m_state.Header.OverlayShown == 0)
        return true;
    platform::Beep();
    return platform::MsgBox(kZoomOverlayQuestion, platform::MB_Question | platform::MB_YesNo, kZoomChartTitle) ==
           platform::IDYES;
}

void ChartZoom::StoreAllDisplayedTools()
{
    m_snapshot = StoreDrawnObjects(m_state);
}

void ChartZoom::RestoreAllDisplayedTools()
{
    ChartState& s = m_state;
    const float xLimit = RestoreDrawingLimit(s.Header);
    // Indicators are rebuilt only when some were shown and a slot snapshot was taken. Each saved
    // slot's values and colour go back into the settings store before it is set up again; a
    // multi-line indicator's extra slots are skipped.
    if (s.IndColumn > 0 && m_snapshot.Slots) {
        s.IndColumn = 0;
        s.IndicatorSlots.fill(indicators::IndicatorSlot{});
        auto& settings = settingsStore().Indicators;
        const auto& saved = *m_snapshot.Slots;
        for (int n = 0; n < kChartSlots; ++n) {
            const indicators::IndicatorSlot& slot = saved[at(n)];
            if (slot.IndicatorId <= 0)
                continue;
            if (IndicatorSettingsArray::contains(slot.IndicatorId)) {
                IndicatorSetting& record = settings[slot.IndicatorId];
                record.Value1 = slot.Value1;
                record.Value2 = slot.Value2;
                record.Value3 = slot.Value3;
                record.Value4 = slot.Value4;
                record.Value5 = slot.Value5;
                record.Value6 = slot.Value6;
                record.Colour = float(slot.Colour);
            }
            if (m_host.CallIndicatorMenu)
                m_host.CallIndicatorMenu(slot.IndicatorId);
            else
                m_operations.SetupIndicator(slot.IndicatorId);
            if (slot.LineCount >= 2)
                n += slot.LineCount - 1;
        }
    }
    // Objects are restored after the indicators are set up, then repainted up to xLimit, and the
    // auto channels plotted last.
    RestoreDrawnObjects(s);
    if (RestoreHeaderOverlays(s.Header, m_snapshot) && m_host.ComputeWave)
        m_host.ComputeWave();
    repaintObjects(xLimit);
    const int channels = RestoreHugFactors(s.Header, m_snapshot);
    if (channels == 1 && m_host.PlotAutoTrendChannels)
        m_host.PlotAutoTrendChannels(1);
    else if (channels == 2 && m_host.PlotAutoNoiseTrends)
        m_host.PlotAutoNoiseTrends(1);
    m_side.UpdateDisplayAreas(DisplayAreaId::Price, DisplayAreaId::Volume, 0, kLayersPerArea - 1);
}

void ChartZoom::refresh(bool tickChart, int32_t stepSize)
{
    ChartState& s = m_state;
    // Redraw is suspended and objects stored in bar/value form before the header is changed by the
    // load.
    s.SuspendRedraw = true;
    s.RefreshInProgress = true;
    StoreAllDisplayedTools();
    ChartRequestRecord& request = programState().ChartRequest;
    FillRefreshRequest(request, s.Header, tickChart, stepSize);
    s.Layers.DeleteAllMetaFiles(DisplayAreaId::Price, DisplayAreaId::TimeAxis);
    // A failed load keeps the chart it had (the user was told): it is drawn
    // again as it was.
    if (m_operations.LoadTheStock(0, request) <= 0)
        m_operations.PlotTheStock();
    RestoreAllDisplayedTools();
    if (!tickChart && m_host.InformationPanelVisible && m_host.InformationPanelVisible() && m_host.PopulateDA5)
        m_host.PopulateDA5(1);
    // The slot snapshot is released so a later restore without a new store does not rebuild old
    // indicators.
    m_snapshot.Slots.reset();
    s.SuspendRedraw = false;
    s.RefreshInProgress = false;
    m_side.UpdateDisplayAreas(DisplayAreaId::Price, DisplayAreaId::TimeAxis, 0, kLayersPerArea - 1);
}

void ChartZoom::RefreshEODDisplay(int32_t& stepSize)
{
    refresh(false, stepSize);
}

void ChartZoom::RefreshTICDisplay()
{
    refresh(true, 0);
}

bool ChartZoom::TakeIntoScale(std::span<const float> prices)
{
    ChartState& s = m_state;
    // A zoomed chart's scale is the zoom's: it is not changed.
    if (s.ZoomedDisplay > 0)
        return false;
    const auto scale = ScaleTakingIn(s.Header, prices);
    if (!scale)
        return false;
    ChartScaleRequest& request = ScaleDialogValues();
    FillScaleRequest(request, s.Header);
    request.MaxPrice = scale->first;
    request.MinPrice = scale->second;
    // autoScale skips the dialog: the shared request already holds the widened range.
    ChangeScaleSettings(true);
    return true;
}

void ChartZoom::ChangeScaleSettings(bool autoScale)
{
    ChartState& s = m_state;
    ChartScaleRequest& request = ScaleDialogValues();
    // Without autoScale the scale dialog is shown, but a zoomed chart is refused with a message
    // and no dialog host means no change.
    if (!autoScale) {
        if (s.ZoomedDisplay > 0) {
            platform::Beep();
            platform::MsgBox(kZoomedScaleMessage, platform::MB_Critical, kScaleErrorTitle);
            return;
        }
        FillScaleRequest(request, s.Header);
        if (!m_host.ShowScaleDialog)
            return;
        m_host.ShowScaleDialog(request);
    }
    if (ScaleUnchanged(request, s.Header, autoScale))
        return;
    // Objects are stored before the scale changes so they return at the same bars and values.
    StoreAllDisplayedTools();
    ApplyScaleRequest(request, s.Header);
    s.Layers.DeleteAllMetaFiles(DisplayAreaId::Price, DisplayAreaId::TimeAxis);
    m_operations.PlotTheStock();
    RestoreAllDisplayedTools();
}

} // namespace chart
