#pragma once
// The objects a user and the drawing tools put on a chart window's panes:
// the line store (256 lines), the text store (256 texts), the arrow store
// (256 hand-placed arrows) and the window's undo list (512 kinds). Each
// chart window keeps one DrawnObjects in its ChartState; DrawnObjectStore
// adds, removes and repaints them and asks the window through
// DrawnObjectsSide for the repaints and the selection handles, so the rules
// are tested without a window.
//
// Tables numbered from 1 keep that numbering: line k is Lines[k] (element 0
// unused), as the tools and the active-chart file count them. Coordinates
// are logical pane units (0 to 20000 on both axes).

#include <common/DataRecords.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace chart {

struct ChartState;

inline constexpr int kMaxLines = 256;
inline constexpr int kMaxTexts = 256;
inline constexpr int kMaxArrows = 256;
inline constexpr int kUndoEntries = 512;
inline constexpr int kLineNotesWidth = 20;
inline constexpr int kChartTextWidth = 128;

// What drew a line (DrawnLine::LineKind); 0 marks a line being removed.
namespace LineKind {
inline constexpr int16_t TrendLine = 1;
inline constexpr int16_t SupportResistance = 2;
inline constexpr int16_t VerticalLine = 3;
inline constexpr int16_t BreakoutCountBack = 6;
inline constexpr int16_t StopLossCountBack = 7;
inline constexpr int16_t FibRetracement = 8;
inline constexpr int16_t GannRetracement = 9;
inline constexpr int16_t FibPriceTimeWave = 11;
inline constexpr int16_t FibTimeAnalysis = 12;
inline constexpr int16_t VolumeAnalysis = 13;
inline constexpr int16_t SelectableBreakout = 15;
inline constexpr int16_t SelectableStopLoss = 16;
inline constexpr int16_t CriticalTimeAnalysis = 17;
inline constexpr int16_t OptionExpiryLine = 18;
inline constexpr int16_t StrikeZoneLine = 19;
inline constexpr int16_t MeasuredMove = 22;
inline constexpr int16_t TrendNoiseLine = 24;
inline constexpr int16_t SpanAnalysis = 26;
inline constexpr int16_t AutoTrendChannel = 28;
inline constexpr int16_t AutoTrendNoise = 29;
inline constexpr int16_t FibFan = 30;
inline constexpr int16_t FibArc = 31;
inline constexpr int16_t RoundingArc = 32;
inline constexpr int16_t TimePosts = 33;
inline constexpr int16_t FibStopLoss = 34;
inline constexpr int16_t PitchFork = 36;
inline constexpr int16_t CircleBox = 37;

// Removing a time line also removes the lines at its X in the other panes.
bool IsTimeLine(int16_t kind);
// Copied into a pane when it becomes visible (33 only from the price pane).
bool IsCopiedTimeLine(int16_t kind, int16_t displayArea);
// The repaint prints EndValue beside the line when it is not 0.
bool IsLabelled(int16_t kind);
} // namespace LineKind

// Kinds of the undo list; 0 marks an entry whose object is gone.
namespace UndoKind {
inline constexpr int16_t Line = 1;
inline constexpr int16_t Text = 2;
inline constexpr int16_t Arrow = 3;
inline constexpr int16_t DarvasBoxes = 4;
inline constexpr int16_t Wave = 5;
} // namespace UndoKind

struct DrawnLine {
    int32_t BackupIndex = 0; // 1-based position in the zoom backup; 0 a line of this view only
    float X1 = 0;
    float Y1 = 0;
    float X2 = 0;
    float Y2 = 0;
    int16_t LineKind = 0;
    int32_t PenStyle = 0;    // 0 solid, 1 dash, 2 dot
    int32_t Colour = 0;
    int16_t LineRef = 0;
    int16_t NumInSet = 0;    // the head of a set holds its size, members 1
    float EndValue = 0;
    int16_t DisplayArea = 0; // 0 price, 1 indicator, 2 histogram, 3 volume
    int16_t Layer = 0;
    int16_t UndoIndex = 0;
    std::string Notes = std::string(kLineNotesWidth, '\0'); // blank-padded once stored; zeros in an empty record

    bool operator==(const DrawnLine&) const = default;
};

struct ChartText {
    int16_t BackupIndex = 0; // the file's leading Flag field
    std::string Text = std::string(kChartTextWidth, '\0');
    float X = 0;
    float Y = 0;
    float X2 = 0;
    float Y2 = 0;
    // Reserved fields: never interpreted, carried through saving and loading.
    std::string ReservedText = std::string(48, '\0');
    std::array<uint8_t, 12> ReservedValues{};
    int16_t DisplayArea = 0;
    int16_t Layer = 0;
    int16_t Selected = 0;
    int16_t UndoIndex = 0;

    bool operator==(const ChartText&) const = default;
};

// The hand-placed arrow is a shared record: the trade lists read it too.
using ::ChartArrow;

// The full view of a zoomed chart: the texts, arrows and undo list as they
// were before the first zoom-in (the lines are DrawnObjects'
// ZoomBackupLines), with what was drawn while zoomed merged in, and the
// header whose geometry they are drawn in. Empty in full view.
struct ZoomBackup {
    std::array<ChartText, kMaxTexts + 1> Texts{};
    int16_t TextCount = 0;
    std::array<ChartArrow, kMaxArrows + 1> Arrows{};
    int16_t ArrowCount = 0;
    std::array<int16_t, kUndoEntries + 1> Undo{};
    int16_t UndoCount = 0;
    ChartHeader FullViewHeader;
    // Backup objects copied into the live stores for the zoomed range; 0
    // outside a zoom.
    int16_t CarriedLineCount = 0;
    int16_t CarriedTextCount = 0;
    int16_t CarriedArrowCount = 0;
};

// The stores of one chart window. The number of hand-placed arrows is the
// window's public ArrowNumber (ChartState).
struct DrawnObjects {
    std::array<DrawnLine, kMaxLines + 1> Lines{};
    int16_t LineCount = 0;
    bool LinesFullWarned = false;
    std::array<DrawnLine, kMaxLines + 1> ZoomBackupLines{};
    int16_t BackupLineCount = 0;
    int16_t BackupLinesFree = kMaxLines; // lines that may still be drawn while zoomed
    ZoomBackup Zoom;

    std::array<ChartText, kMaxTexts + 1> Texts{};
    int16_t TextCount = 0;

    std::array<ChartArrow, kMaxArrows + 1> Arrows{};

    std::array<int16_t, kUndoEntries + 1> UndoList{};
    int16_t UndoCount = 0;

    // Interaction state of the drawing tools.
    int16_t HitLine = 0;
    int16_t SelectedLine = 0;
    int16_t SelectedLineKind = 0;
    int16_t HitArrow = 0;
    uint8_t PointCount = 0;
};

// What the stores ask of the chart window.
class DrawnObjectsSide {
public:
    virtual ~DrawnObjectsSide() = default;
    virtual void RePaintLines(int /*area*/, int /*layer*/, bool /*updateNow*/) {}
    virtual void RepaintArrows(int /*area*/, int /*layer*/, bool /*updateNow*/, float /*maxX*/) {}
    virtual void RepaintMiscLayer(int /*area*/, int /*layer*/, bool /*updateNow*/) {}
    virtual void TurnOffSelectHandles() {}
    virtual void ClearToolMode(bool /*keepSelection*/) {}
    virtual bool paneVisible(int area) const { return area == 0 || area == 3; }
    // The zone analysis window closes (undoing its expiry or strike lines).
    virtual void CloseZoneAnalysis() {}
};

// Texts of the stores.
inline constexpr const char* kExcessLinesTitle = "Excess Lines";
inline constexpr const char* kLinesFullMessage =
    "There are too many lines. You will need to deleted some existing lines.";
inline constexpr const char* kZoomBufferFullMessage = "Line buffer full. Zoom out and remove some lines.";
inline constexpr const char* kTextLimitMessage = "The maximum number of text messages has been reached.";
inline constexpr const char* kTextLimitTitle = "Text Limit";
inline constexpr const char* kArrowLimitMessage =
    "The maximum number of arrows has been reached, delete some un-necessary arrows.";
inline constexpr const char* kArrowLimitTitle = "Too Many Arrows";

// Kinds of the hand-placed arrows (ChartArrow::ArrowType).
namespace ArrowKind {
inline constexpr int16_t EnterLong = 3;
inline constexpr int16_t ExitLong = 2;
inline constexpr int16_t EnterShort = -3;
inline constexpr int16_t ExitShort = -2;
inline constexpr int16_t MarkerUp = 1;
inline constexpr int16_t MarkerDown = 0;
} // namespace ArrowKind

// The objects that hold the entries of one undo list (the live stores, or
// the zoom backup's): the filled places of each store, from place 1.
struct UndoOwners {
    std::span<DrawnLine> Lines;
    std::span<ChartText> Texts;
    std::span<ChartArrow> Arrows;
};
using UndoList = std::array<int16_t, kUndoEntries + 1>;
// Places 1 to count of a 1-based store (count cut to the store).
template <typename Store>
auto FilledPlaces(Store& store, int count)
{
    return std::span(store).subspan(1, std::size_t(std::clamp<int>(count, 0, int(store.size()) - 1)));
}
// Drops the entries that are 0, keeping the order, and renumbers the
// owners' UndoIndex to their entries' new places.
void CloseUpUndoList(UndoList& list, int16_t& count, const UndoOwners& owners);
// Appends an entry of kind and answers its place. A full list is closed up
// first; when every entry is live, the newest passes to the new object and
// its old owner can no longer be undone.
int16_t AppendUndo(UndoList& list, int16_t& count, int16_t kind, const UndoOwners& owners);

// The line, text and arrow stores and the undo list of one window.
class DrawnObjectStore {
public:
    DrawnObjectStore(ChartState& state, DrawnObjectsSide& side) : m_state(state), m_side(side) {}

    // Adds a line (logical units), or rewrites SelectedLine while that is
    // above 0. A refused line is reported by a message box (a full store
    // once until a line is stored again). The width is not stored: every
    // line repaints with the "Line Width" setting.
    void StoreTheLine(int16_t area, int16_t layer, float sx, float sy, float ex, float ey, int32_t style,
                      int32_t width, int32_t colour, int16_t lineType, int16_t lineRef, int16_t numInSet,
                      float endValue, const std::string& notes);

    // The same under the second name the tools use.
    void StoreTheLine_New(int16_t area, int16_t layer, float sx, float sy, float ex, float ey, int32_t style,
                          int32_t width, int32_t colour, int16_t lineType, int16_t lineRef, int16_t numInSet,
                          float endValue, const std::string& notes)
    {
        StoreTheLine(area, layer, sx, sy, ex, ey, style, width, colour, lineType, lineRef, numInSet, endValue, notes);
    }

    // Deletes HitLine with the rest of its set (a time line also at its X in
    // every pane unless dontRemoveFromArea is -1), or every line; on a
    // zoomed chart from the zoom backup as well.
    void RemoveLine(bool clearAllLines, bool repaint, int16_t& dontRemoveFromArea);

    // Copies the time lines, full height, into a pane that becomes visible.
    void CopyTimeLinesToPane(int16_t area);

    // Appends an undo entry and answers its position; a full list is
    // closed up first and, when nothing was free, the newest entry replaced
    // (its object can no longer be undone). The objects' UndoIndex fields
    // follow their entries.
    int16_t PushUndo(int16_t kind);
    // Drops the entries that are 0, keeping the order, and renumbers the
    // UndoIndex of every line, text and arrow to its entry's new place.
    void CloseUpUndoList();

    // Takes back the newest object still on the chart: a line with the rest
    // of its set, a text, an arrow, the Darvas boxes or the wave. An entry
    // whose object is gone is passed over; nothing happens once none is left.
    void UnDoLastThing();

    // Deletes HitArrow, or every hand-placed arrow.
    void RemoveArrows(bool allArrows);

    // Adds a hand-placed arrow with the fields the caller filled (BackupIndex
    // becomes 0) and an undo entry. A 257th arrow (or one the zoom backup
    // has no room for) is refused with a beep and the "Too Many Arrows"
    // message; nothing changes then.
    bool AddArrow(const ChartArrow& arrow);
    // An arrow at a logical point of a pane: its date is that of X, its
    // price that of Y on the price pane's scale, whatever the pane.
    bool StoreArrowAtPoint(int16_t area, float x, float y, int16_t arrowType, int32_t colour);
    // An arrow at a date and price in the price pane, placed at the nearest
    // whole day; the date keeps its fraction. Draws nothing: the caller
    // repaints the arrow layer when it has stored all its arrows.
    bool StoreWAArrow(double date, float price, int16_t arrowType, int32_t colour);

    // Stores a text (at most 128 characters) at (x, y) of a pane with the
    // extents measured by the caller. False with a message when the store
    // (or, while zoomed, the zoom backup) is full; false silently for an
    // empty text.
    bool AddText(const std::string& text, float x, float y, float x2, float y2, int16_t area);

    // Deletes the selected texts, or every text.
    void RemoveText(bool clearAllText, bool repaint);

private:
    UndoOwners liveUndoOwners();
    void clearUndoEntry(int16_t index);
    void clearBackupUndoEntry(int16_t index);
    void dropFromZoomBackup(const std::array<bool, kMaxLines + 1>& gone);

    ChartState& m_state;
    DrawnObjectsSide& m_side;
};

// Whether a text or an arrow may be stored now: while the chart is zoomed,
// the zoom backup must keep room for everything drawn since the zoom.
bool ZoomRoomForText(const ChartState& state);
bool ZoomRoomForArrow(const ChartState& state);

// A text cut or blank-padded to width characters.
std::string PadField(const std::string& text, std::size_t width);

} // namespace chart
