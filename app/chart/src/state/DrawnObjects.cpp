/*
 * Keeps the chart's drawn lines, texts and arrows in 1-based arrays, alongside an undo list of
 * object kinds and a zoom backup of lines carried from the full view. Each stored object takes its
 * own undo entry through PushUndo and keeps that entry's number in UndoIndex; removing an object
 * clears its entry, and when the list fills it is closed up and the owners are renumbered.
 * BackupIndex ties a line on a zoomed chart to its slot in ZoomBackupLines, and is 0 for objects
 * drawn since the zoom, which the zoom limits count. Removals and undo repaint through the side
 * object's layer methods.
 */
#include <chart/state/DrawnObjects.h>

#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/ChartState.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>

#include <algorithm>
#include <cmath>

namespace chart {

namespace LineKind {

// Kinds drawn as a vertical line at a bar; when RemoveLine takes one of these, it also takes every
// line in the same column.
bool IsTimeLine(int16_t kind)
{
    return kind == VerticalLine || kind == FibTimeAnalysis || kind == VolumeAnalysis || kind == CriticalTimeAnalysis ||
           kind == OptionExpiryLine;
}

// Kinds that CopyTimeLinesToPane copies; time posts count only when they sit in display area 0.
bool IsCopiedTimeLine(int16_t kind, int16_t displayArea)
{
    return IsTimeLine(kind) || kind == SpanAnalysis || (kind == TimePosts && displayArea == 0);
}

// Kinds that may show their end value as a label; RecordLineLayer also requires a nonzero
// EndValue.
bool IsLabelled(int16_t kind)
{
    switch (kind) {
    case SupportResistance:
    case BreakoutCountBack:
    case StopLossCountBack:
    case SelectableBreakout:
    case SelectableStopLoss:
    case StrikeZoneLine:
    case MeasuredMove:
    case FibStopLoss:
        return true;
    default:
        return false;
    }
}

} // namespace LineKind

namespace {

// Objects drawn since the zoom (not carried from the backup).
template <typename Store>
int newObjects(const Store& store, int count)
{
    int n = 0;
    // Stops at the store's last slot as well as at count, so a count larger than the store reads
    // no further.
    for (int i = 1; i <= count && i < int(store.size()); ++i)
        n += store[std::size_t(i)].BackupIndex == 0 ? 1 : 0;
    return n;
}

} // namespace

// With no zoom, only the plain limit in AddText applies. When zoomed, the texts carried from the
// full view plus those drawn since must stay below kMaxTexts: 30 carried and 5 new leave room
// under a limit of 40.
bool ZoomRoomForText(const ChartState& state)
{
    const DrawnObjects& objects = state.Objects;
    if (state.ZoomedDisplay == 0)
        return true;
    return objects.Zoom.TextCount + newObjects(objects.Texts, objects.TextCount) < kMaxTexts;
}

// Same rule as ZoomRoomForText, applied to arrows, with new arrows counted up to ArrowNumber.
bool ZoomRoomForArrow(const ChartState& state)
{
    const DrawnObjects& objects = state.Objects;
    if (state.ZoomedDisplay == 0)
        return true;
    return objects.Zoom.ArrowCount + newObjects(objects.Arrows, state.ArrowNumber) < kMaxArrows;
}

// Cuts or pads with spaces to exactly width characters: "abc" at width 5 becomes "abc  ", and an
// empty text becomes all spaces.
std::string PadField(const std::string& text, std::size_t width)
{
    std::string out = text.substr(0, std::min(text.size(), width));
    out.resize(width, ' ');
    return out;
}

// Zeroes the entry so undo skips it; 0, negative or out-of-range indices, such as those of objects
// whose entry was already dropped, are ignored.
void DrawnObjectStore::clearUndoEntry(int16_t index)
{
    auto& objects = m_state.Objects;
    if (index > 0 && index <= objects.UndoCount && index <= kUndoEntries)
        objects.UndoList[std::size_t(index)] = 0;
}

namespace {

// Hands each live line's, text's and arrow's UndoIndex to change by reference, so it can be
// renumbered or cleared.
template <typename Change>
void forEachUndoIndex(const UndoOwners& owners, Change change)
{
    for (DrawnLine& line : owners.Lines)
        change(line.UndoIndex);
    for (ChartText& text : owners.Texts)
        change(text.UndoIndex);
    for (ChartArrow& arrow : owners.Arrows)
        change(arrow.UndoIndex);
}

} // namespace

// Packs the nonzero entries to the front in order and renumbers the owners. With entries L, 0, T
// and a count of 3, T moves to entry 2 and its owner follows; an owner of the cleared entry 2, or
// of any index past the count, gets 0.
void CloseUpUndoList(UndoList& list, int16_t& count, const UndoOwners& owners)
{
    // Maps each old entry number to its new one; cleared entries map to 0.
    UndoList moved{};
    int16_t kept = 0;
    // Clamped so that a count below 0 or past the array cannot index out of range.
    const int last = std::clamp<int>(count, 0, kUndoEntries);
    for (int i = 1; i <= last; ++i)
        if (list[std::size_t(i)] > 0) {
            moved[std::size_t(i)] = ++kept;
            list[std::size_t(kept)] = list[std::size_t(i)];
        }
    // Entries behind the kept ones are left as they were: only the count
    // says where the list ends.
    count = kept;
    forEachUndoIndex(owners, [&](int16_t& index) {
        index = index > 0 && index <= last ? moved[std::size_t(index)] : int16_t(0);
    });
}

// Appends kind and returns its entry number, which becomes the new object's UndoIndex. A full list
// is closed up first. If every entry is still in use, the top entry is taken over and its owner
// loses its undo: with a limit of 100 and all entries live, the count drops to 99, the owner of
// 100 gets 0, and the new kind goes into entry 100.
int16_t AppendUndo(UndoList& list, int16_t& count, int16_t kind, const UndoOwners& owners)
{
    if (count + 1 > kUndoEntries) {
        count = kUndoEntries;
        CloseUpUndoList(list, count, owners);
        if (count >= kUndoEntries) {
            count = kUndoEntries - 1;
            forEachUndoIndex(owners, [](int16_t& index) {
                if (index == kUndoEntries)
                    index = 0;
            });
        }
    }
    ++count;
    list[std::size_t(count)] = kind;
    return count;
}

// Owners are the lines, texts and arrows up to their counts; arrows are counted by the state's
// ArrowNumber.
UndoOwners DrawnObjectStore::liveUndoOwners()
{
    auto& objects = m_state.Objects;
    return {FilledPlaces(objects.Lines, objects.LineCount), FilledPlaces(objects.Texts, objects.TextCount),
            FilledPlaces(objects.Arrows, m_state.ArrowNumber)};
}

void DrawnObjectStore::CloseUpUndoList()
{
    auto& objects = m_state.Objects;
    chart::CloseUpUndoList(objects.UndoList, objects.UndoCount, liveUndoOwners());
}

// Callers store the returned number in the new object's UndoIndex.
int16_t DrawnObjectStore::PushUndo(int16_t kind)
{
    auto& objects = m_state.Objects;
    return AppendUndo(objects.UndoList, objects.UndoCount, kind, liveUndoOwners());
}

// Like clearUndoEntry, but for the undo list saved in the zoom backup, bounded by that list's own
// count.
void DrawnObjectStore::clearBackupUndoEntry(int16_t index)
{
    ZoomBackup& backup = m_state.Objects.Zoom;
    if (index > 0 && index <= backup.UndoCount && index <= kUndoEntries)
        backup.Undo[std::size_t(index)] = 0;
}

// Compacts the zoom backup lines, dropping the slots marked in gone along with their backup undo
// entries. It then maps each live line's BackupIndex through moved, so a line whose backup went
// gets 0. With backups 1 to 3 and 2 gone, 3 moves to 2 and BackupLinesFree grows by 1.
void DrawnObjectStore::dropFromZoomBackup(const std::array<bool, kMaxLines + 1>& gone)
{
    auto& objects = m_state.Objects;
    std::array<int32_t, kMaxLines + 1> moved{};
    int16_t kept = 0;
    const int count = std::min<int>(objects.BackupLineCount, kMaxLines);
    for (int k = 1; k <= count; ++k) {
        const DrawnLine line = objects.ZoomBackupLines[std::size_t(k)];
        if (gone[std::size_t(k)]) {
            clearBackupUndoEntry(line.UndoIndex);
            continue;
        }
        moved[std::size_t(k)] = ++kept;
        objects.ZoomBackupLines[std::size_t(kept)] = line;
    }
    // Nothing was dropped, so the slots and BackupIndex values stay as they are.
    if (kept == count)
        return;
    // Clears the slots left empty at the top.
    for (int k = kept + 1; k <= count; ++k)
        objects.ZoomBackupLines[std::size_t(k)] = DrawnLine{};
    // Freed slots return to the room for drawing while zoomed, capped at kMaxLines.
    objects.BackupLinesFree = int16_t(std::min<int>(objects.BackupLinesFree + count - kept, kMaxLines));
    objects.BackupLineCount = kept;
    for (int i = 1; i <= objects.LineCount; ++i) {
        DrawnLine& line = objects.Lines[std::size_t(i)];
        if (line.BackupIndex > 0 && line.BackupIndex <= kMaxLines)
            line.BackupIndex = moved[std::size_t(line.BackupIndex)];
    }
}

// Stores a line in a new slot, or overwrites the selected line when SelectedLine is set. Each
// store made while zoomed takes one place from BackupLinesFree. The width argument is ignored.
void DrawnObjectStore::StoreTheLine(int16_t area, int16_t layer, float sx, float sy, float ex, float ey, int32_t style,
                                    int32_t /*width*/, int32_t colour, int16_t lineType, int16_t lineRef,
                                    int16_t numInSet, float endValue, const std::string& notes)
{
    auto& objects = m_state.Objects;
    const int16_t countOnEntry = objects.LineCount;
    // A rewrite points LineCount at the selected slot for the checks and writes below, then
    // restores the entry value at the end, so the count does not change.
    const bool rewrite = objects.SelectedLine > 0;
    if (rewrite)
        objects.LineCount = objects.SelectedLine;
    else
        ++objects.LineCount;

    if (m_state.ZoomedDisplay != 0) {
        --objects.BackupLinesFree;
        // The zoom backup has no room left: the count is restored and the line is not stored.
        if (objects.BackupLinesFree < 0) {
            objects.BackupLinesFree = kMaxLines;
            objects.LineCount = countOnEntry;
            platform::Beep();
            platform::MsgBox(kZoomBufferFullMessage, platform::MB_Critical, kExcessLinesTitle);
            return;
        }
    }
    // One past the limit: the count goes back to kMaxLines, and the box is shown only once until a
    // line is stored again, so a run that keeps storing past the limit raises a single box.
    if (objects.LineCount > kMaxLines) {
        objects.LineCount = kMaxLines;
        if (objects.LinesFullWarned)
            return;
        platform::Beep();
        platform::MsgBox(kLinesFullMessage, platform::MB_Critical, kExcessLinesTitle);
        objects.LinesFullWarned = true;
        return;
    }

    objects.LinesFullWarned = false;
    // A rewritten line takes a new undo entry; its old one goes.
    if (rewrite)
        clearUndoEntry(objects.Lines[std::size_t(objects.LineCount)].UndoIndex);
    // The old entry is cleared first so that, if the list is full, PushUndo's close-up can reclaim
    // it.
    const int16_t undoIndex = PushUndo(UndoKind::Line);
    // Written in place: the automatic tools store hundreds of lines a run,
    // and the slot's notes keep their storage.
    DrawnLine& line = objects.Lines[std::size_t(objects.LineCount)];
    // This holds for a rewrite as well: the line then counts as drawn since the zoom and is no
    // longer tied to a backup slot.
    line.BackupIndex = 0;
    line.X1 = sx;
    line.Y1 = sy;
    line.X2 = ex;
    line.Y2 = ey;
    line.LineKind = lineType;
    line.PenStyle = style;
    line.Colour = colour;
    line.LineRef = lineRef;
    line.NumInSet = numInSet;
    line.EndValue = endValue;
    line.DisplayArea = area;
    line.Layer = layer;
    line.UndoIndex = undoIndex;
    line.Notes.assign(notes, 0, std::min<std::size_t>(notes.size(), kLineNotesWidth));
    line.Notes.resize(kLineNotesWidth, ' ');

    if (rewrite)
        objects.LineCount = countOnEntry;
}

// Removes every line, or the set at HitLine along with, for time lines, every line in the same bar
// column. A dontRemoveFromArea of -1 keeps the column lines; any other value is reset to 0 and the
// column rule applies. Afterwards the selection is reset, and the tool mode ends when no lines are
// left.
void DrawnObjectStore::RemoveLine(bool clearAllLines, bool repaint, int16_t& dontRemoveFromArea)
{
    auto& objects = m_state.Objects;
    if (dontRemoveFromArea != -1)
        dontRemoveFromArea = 0;

    // Clearing all repaints layer 2; a single removal repaints the removed line's own layer.
    int16_t removedLayer = 2;
    if (clearAllLines) {
        objects.LineCount = 0;
        for (int i = 1; i <= kUndoEntries; ++i)
            if (objects.UndoList[std::size_t(i)] == UndoKind::Line)
                objects.UndoList[std::size_t(i)] = 0;
        m_state.Header.NoiseHugFactor = 0;
        m_state.Header.TrendHugFactor = 0;
        // On a zoomed chart the full view's lines go as well.
        if (m_state.ZoomedDisplay != 0) {
            for (int i = 1; i <= objects.BackupLineCount && i <= kMaxLines; ++i)
                clearBackupUndoEntry(objects.ZoomBackupLines[std::size_t(i)].UndoIndex);
            objects.ZoomBackupLines.fill(DrawnLine{});
            objects.BackupLineCount = 0;
            objects.BackupLinesFree = kMaxLines;
        }
    } else {
        // An invalid HitLine removes nothing and leaves the selection as it is.
        if (objects.HitLine <= 0 || objects.HitLine > objects.LineCount)
            return;
        const DrawnLine& hit = objects.Lines[std::size_t(objects.HitLine)];
        removedLayer = hit.Layer;
        const int16_t kind = hit.LineKind;
        // A set's first line holds the set size in NumInSet and its members hold 1; a single line
        // counts as a set of 1.
        const int setSize = std::max<int>(hit.NumInSet, 1);
        // The backup entries of removed lines carried into a zoom.
        std::array<bool, kMaxLines + 1> gone{};
        auto markGone = [&](const DrawnLine& line) {
            if (line.BackupIndex > 0 && line.BackupIndex <= kMaxLines)
                gone[std::size_t(line.BackupIndex)] = true;
        };
        // Walks the set forward and stops at a line of another kind or at the head of a following
        // set, whose NumInSet is not 1. Lines are marked with kind 0 and removed together below.
        for (int i = objects.HitLine; i < objects.HitLine + setSize && i <= objects.LineCount; ++i) {
            DrawnLine& line = objects.Lines[std::size_t(i)];
            if (line.LineKind != kind || (i > objects.HitLine && line.NumInSet != 1))
                break;
            const float keptX = line.X1;
            line.LineKind = 0;
            clearUndoEntry(line.UndoIndex);
            markGone(line);
            // A time line also takes every line, in any pane, whose X1 truncates to the same
            // column, such as the copies made by CopyTimeLinesToPane: X1 120.7 matches 120.2 but
            // not 121.0.
            if (dontRemoveFromArea == 0 && LineKind::IsTimeLine(kind)) {
                const double column = std::trunc(keptX);
                for (int j = 1; j <= objects.LineCount; ++j) {
                    DrawnLine& other = objects.Lines[std::size_t(j)];
                    if (std::trunc(other.X1) == column) {
                        other.LineKind = 0;
                        clearUndoEntry(other.UndoIndex);
                        markGone(other);
                    }
                }
            }
        }
        int16_t kept = 0;
        // Compacting through a copy keeps the surviving lines in order.
        const auto old = objects.Lines;
        objects.Lines.fill(DrawnLine{});
        for (int i = 1; i <= objects.LineCount; ++i)
            if (old[std::size_t(i)].LineKind != 0)
                objects.Lines[std::size_t(++kept)] = old[std::size_t(i)];
        objects.LineCount = kept;
        // The removed lines' backup entries go as well, and the survivors' BackupIndex values
        // follow their moved slots.
        dropFromZoomBackup(gone);
    }

    if (repaint) {
        // Clearing all repaints layer 2 in all four panes; a single removal skips any pane
        // paneVisible reports as hidden.
        for (int area = 0; area <= 3; ++area) {
            if (clearAllLines)
                m_side.RePaintLines(area, 2, true);
            else if (m_side.paneVisible(area))
                m_side.RePaintLines(area, removedLayer, true);
        }
    }
    objects.HitLine = 0;
    objects.SelectedLine = 0;
    objects.SelectedLineKind = 0;
    objects.PointCount = 0;
    m_side.TurnOffSelectHandles();
    if (objects.LineCount == 0)
        m_side.ClearToolMode(false);
}

// Copies each time line into pane area as a full-height vertical line from Y 0 to 20000, as a
// single line with its own undo entry. Copying stops once the store is full.
void DrawnObjectStore::CopyTimeLinesToPane(int16_t area)
{
    auto& objects = m_state.Objects;
    // Only the lines present on entry are read, so copies appended by this loop are not copied
    // again.
    const int16_t sourceCount = objects.LineCount;
    for (int i = 1; i <= sourceCount; ++i) {
        const DrawnLine source = objects.Lines[std::size_t(i)];
        if (!LineKind::IsCopiedTimeLine(source.LineKind, source.DisplayArea))
            continue;
        if (objects.LineCount + 1 > kMaxLines)
            break;
        DrawnLine copy = source;
        copy.Y1 = 0;
        copy.Y2 = 20000;
        copy.DisplayArea = area;
        copy.NumInSet = 1;
        copy.UndoIndex = PushUndo(UndoKind::Line);
        objects.Lines[std::size_t(++objects.LineCount)] = copy;
        // The copy of a carried line joins the backup at once, within the
        // room left for lines drawn while zoomed.
        if (copy.BackupIndex > 0 && copy.BackupIndex <= kMaxLines && objects.BackupLineCount < kMaxLines &&
            objects.BackupLinesFree > 0) {
            // The backup copy takes its X from the carried line's backup slot, its place in the
            // full view, rather than from the zoomed X.
            const float backupX = objects.ZoomBackupLines[std::size_t(copy.BackupIndex)].X1;
            ++objects.BackupLineCount;
            --objects.BackupLinesFree;
            DrawnLine backup = copy;
            backup.X1 = backupX;
            backup.X2 = backupX;
            objects.ZoomBackupLines[std::size_t(objects.BackupLineCount)] = backup;
        }
    }
    m_side.RePaintLines(area, 2, true);
}

// Removes every arrow or the one at HitArrow, shifting later arrows down so they stay contiguous.
// The count is the state's ArrowNumber. Clearing all repaints only arrow layer 4 of area 0.
void DrawnObjectStore::RemoveArrows(bool allArrows)
{
    auto& objects = m_state.Objects;
    int16_t& count = m_state.ArrowNumber;
    if (count <= 0)
        return;
    if (allArrows) {
        count = 0;
        for (int i = 1; i <= kUndoEntries; ++i)
            if (objects.UndoList[std::size_t(i)] == UndoKind::Arrow)
                objects.UndoList[std::size_t(i)] = 0;
        m_side.RepaintArrows(0, 4, true, 0);
        return;
    }
    const int hit = objects.HitArrow;
    // An invalid HitArrow removes nothing.
    if (hit < 1 || hit > count || hit > kMaxArrows)
        return;
    const int32_t area = objects.Arrows[std::size_t(hit)].DisplayArea;
    clearUndoEntry(objects.Arrows[std::size_t(hit)].UndoIndex);
    for (int i = hit; i < count; ++i)
        objects.Arrows[std::size_t(i)] = objects.Arrows[std::size_t(i + 1)];
    // The vacated top slot has its position and undo index zeroed; its other fields keep their old
    // values.
    ChartArrow& last = objects.Arrows[std::size_t(count)];
    last.X = 0;
    last.Y = 0;
    last.UndoIndex = 0;
    count = int16_t(std::max(count - 1, 0));
    m_side.RepaintArrows(int(area), 4, true, 0);
}

bool DrawnObjectStore::AddArrow(const ChartArrow& arrow)
{
    int16_t& count = m_state.ArrowNumber;
    // Both the plain limit and, when zoomed, the carried-plus-new limit must allow one more arrow.
    if (count + 1 > kMaxArrows || !ZoomRoomForArrow(m_state)) {
        platform::Beep();
        platform::MsgBox(kArrowLimitMessage, platform::MB_Critical, kArrowLimitTitle);
        return false;
    }
    ChartArrow& slot = m_state.Objects.Arrows[std::size_t(++count)];
    slot = arrow;
    // A BackupIndex of 0 counts the arrow among those drawn since the zoom.
    slot.BackupIndex = 0;
    slot.UndoIndex = PushUndo(UndoKind::Arrow);
    return true;
}

// Stores an arrow given in pane coordinates and works out its date and price as well;
// HandArrowPlace uses those to place it when the chart does not start at bar 1. The bar number
// returned by the date conversion is not used.
bool DrawnObjectStore::StoreArrowAtPoint(int16_t area, float x, float y, int16_t arrowType, int32_t colour)
{
    const PaneGeometry pane(m_state.Header, m_state.PriceBars);
    int16_t bar = 0;
    ChartArrow arrow;
    arrow.DisplayArea = area;
    arrow.ArrowType = arrowType;
    arrow.X = x;
    arrow.Y = y;
    arrow.Date = pane.ConvertXToDate(x, 0, bar);
    arrow.Price = pane.ConvertYToPrice(y, 0);
    arrow.Colour = colour;
    return AddArrow(arrow);
}

// The reverse of StoreArrowAtPoint: an arrow given by date and price in display area 0 gets its X
// and Y from the pane.
bool DrawnObjectStore::StoreWAArrow(double date, float price, int16_t arrowType, int32_t colour)
{
    const PaneGeometry pane(m_state.Header, m_state.PriceBars);
    ChartArrow arrow;
    arrow.DisplayArea = 0;
    arrow.ArrowType = arrowType;
    arrow.X = pane.ConvertDateToX(platform::toInt32(date));
    arrow.Y = pane.ConvertPriceToY(price);
    arrow.Date = date;
    arrow.Price = price;
    arrow.Colour = colour;
    return AddArrow(arrow);
}

namespace {

// Line kinds whose tools store several lines as one set.
bool IsSetKind(int16_t kind)
{
    switch (kind) {
    case 6: case 7: case 8: case 9: case 11: case 12: case 13: case 15: case 16: case 17: case 18: case 19:
    case 22: case 24: case 26: case 28: case 29: case 30: case 33: case 34: case 35: case 36:
        return true;
    default:
        return false;
    }
}

// The object of a store whose undo entry is `entry`: the highest numbered
// one, 0 when none holds it.
template <typename Store>
int ownerOf(const Store& store, int count, int16_t entry)
{
    // Clamped to the store's last slot.
    for (int i = std::min<int>(count, int(store.size()) - 1); i >= 1; --i)
        if (store[std::size_t(i)].UndoIndex == entry)
            return i;
    return 0;
}

} // namespace

// Undoes the newest live entry. Line, text and arrow entries are not dropped here; removing the
// object clears its entry through clearUndoEntry, and the next call's scan skips it. An entry
// whose object has already gone is dropped, and the scan moves on to the entry below.
void DrawnObjectStore::UnDoLastThing()
{
    auto& objects = m_state.Objects;
    ChartHeader& header = m_state.Header;
    auto dropEntry = [&] {
        objects.UndoList[std::size_t(objects.UndoCount)] = 0;
        --objects.UndoCount;
    };
    auto clearKind = [&](int16_t kind) {
        for (int i = 1; i <= objects.UndoCount; ++i)
            if (objects.UndoList[std::size_t(i)] == kind)
                objects.UndoList[std::size_t(i)] = 0;
    };
    // Bounded first, because UndoCount indexes UndoList directly.
    objects.UndoCount = int16_t(std::clamp<int>(objects.UndoCount, 0, kUndoEntries));
    for (;;) {
        // Skips cleared entries at the top.
        while (objects.UndoCount > 0 && objects.UndoList[std::size_t(objects.UndoCount)] <= 0)
            --objects.UndoCount;
        if (objects.UndoCount <= 0) {
            objects.UndoCount = 0;
            return;
        }
        const int16_t entry = objects.UndoCount;
        switch (objects.UndoList[std::size_t(entry)]) {
        case UndoKind::Line: {
            const int newest = ownerOf(objects.Lines, objects.LineCount, entry);
            if (newest == 0) {
                dropEntry(); // its line went without clearing it
                continue;
            }
            const int16_t kind = objects.Lines[std::size_t(newest)].LineKind;
            // For a set kind, every line from newest back to the set's head is marked kind 0 with
            // its entry cleared. The walk stops after the head, whose NumInSet is above 1, or at a
            // line of another kind.
            if (IsSetKind(kind)) {
                for (int i = newest; i >= 1; --i) {
                    DrawnLine& line = objects.Lines[std::size_t(i)];
                    if (line.LineKind != kind)
                        break;
                    line.LineKind = 0;
                    clearUndoEntry(line.UndoIndex);
                    if (line.NumInSet > 1)
                        break;
                }
            }
            objects.HitLine = int16_t(newest);
            objects.SelectedLine = int16_t(newest);
            int16_t dontRemove = 0;
            const int16_t hitKind = objects.Lines[std::size_t(newest)].LineKind;
            // A set already marked goes as one line: its members are 0.
            if (hitKind == 0)
                objects.Lines[std::size_t(newest)].NumInSet = 1;
            // RemoveLine compacts away every line of kind 0, so a marked set goes in one pass.
            RemoveLine(false, true, dontRemove);
            // kind was read before the removal moved the slots.
            if (kind == LineKind::AutoTrendChannel)
                header.TrendHugFactor = 0;
            else if (kind == LineKind::AutoTrendNoise)
                header.NoiseHugFactor = 0;
            if (kind == LineKind::OptionExpiryLine || kind == LineKind::StrikeZoneLine) {
                m_state.ZoneAnalysisShown = 0;
                m_side.CloseZoneAnalysis();
            }
            return;
        }
        case UndoKind::Text: {
            const int newest = ownerOf(objects.Texts, objects.TextCount, entry);
            if (newest == 0) {
                dropEntry();
                continue;
            }
            // Only the text undone goes, whatever else is selected.
            for (int i = 1; i <= objects.TextCount && i <= kMaxTexts; ++i)
                objects.Texts[std::size_t(i)].Selected = 0;
            // RemoveText removes every text marked Selected, and here that is only this one.
            objects.Texts[std::size_t(newest)].Selected = -1;
            RemoveText(false, true);
            return;
        }
        case UndoKind::Arrow: {
            const int newest = ownerOf(objects.Arrows, m_state.ArrowNumber, entry);
            if (newest == 0) {
                dropEntry();
                continue;
            }
            objects.HitArrow = int16_t(newest);
            RemoveArrows(false);
            objects.HitArrow = 0;
            return;
        }
        case UndoKind::DarvasBoxes:
            // These entries own no object. The entry is dropped, the display is turned off, and
            // other entries of the same kind are cleared, so a later undo finds none of them.
            dropEntry();
            if (header.DarvasBoxesShown != 0) {
                header.DarvasBoxesShown = 0;
                m_side.RepaintMiscLayer(0, 3, true);
                clearKind(UndoKind::DarvasBoxes);
            }
            return;
        case UndoKind::Wave:
            dropEntry();
            if (header.WaveSize > 0) {
                header.WaveStart = 0;
                header.WaveSize = 0;
                m_side.RepaintMiscLayer(0, 3, true);
                clearKind(UndoKind::Wave);
            }
            return;
        default:
            // An unknown kind is dropped with no other change.
            dropEntry();
            return;
        }
    }
}

// An empty text is rejected without a message; a full store, including the zoom limit, shows one.
// Texts go on layer 3, padded to kChartTextWidth.
bool DrawnObjectStore::AddText(const std::string& text, float x, float y, float x2, float y2, int16_t area)
{
    auto& objects = m_state.Objects;
    if (text.empty())
        return false;
    if (objects.TextCount >= kMaxTexts || !ZoomRoomForText(m_state)) {
        platform::MsgBox(kTextLimitMessage, platform::MB_Critical, kTextLimitTitle);
        return false;
    }
    ChartText entry;
    entry.Text = PadField(text, kChartTextWidth);
    entry.X = x;
    entry.Y = y;
    entry.X2 = x2;
    entry.Y2 = y2;
    entry.DisplayArea = area;
    entry.Layer = 3;
    entry.UndoIndex = PushUndo(UndoKind::Text);
    objects.Texts[std::size_t(++objects.TextCount)] = entry;
    return true;
}

// Removes every text, or every text marked Selected, closing the gaps while keeping order.
void DrawnObjectStore::RemoveText(bool clearAllText, bool repaint)
{
    auto& objects = m_state.Objects;
    // TextFoundAt names a slot, and slots move here.
    m_state.TextFoundAt = 0;
    if (clearAllText) {
        objects.TextCount = 0;
        for (int i = 1; i <= kUndoEntries; ++i)
            if (objects.UndoList[std::size_t(i)] == UndoKind::Text)
                objects.UndoList[std::size_t(i)] = 0;
    } else {
        int removed = 0;
        for (int i = 1; i <= objects.TextCount; ++i) {
            ChartText& entry = objects.Texts[std::size_t(i)];
            if (entry.Selected) {
                ++removed;
                clearUndoEntry(entry.UndoIndex);
            } else if (removed > 0) {
                entry.Selected = 0;
                objects.Texts[std::size_t(i - removed)] = entry;
            }
        }
        objects.TextCount = int16_t(std::max(objects.TextCount - removed, 0));
    }
    // An empty store is reset to default entries.
    if (objects.TextCount == 0)
        objects.Texts.fill(ChartText{});
    if (repaint)
        for (int area = 0; area <= 3; ++area)
            m_side.RepaintMiscLayer(area, 3, true);
}

} // namespace chart
