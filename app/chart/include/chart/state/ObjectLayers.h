#pragma once
// The layers of the drawn objects rebuilt from the stores: the line layer
// (2) from the line store, the misc layer (3) from the text store, and the
// arrow layer (4) from the hand-placed arrows. ChartObjectLayers is
// the chart window's DrawnObjectsSide: it records into the window's layers
// and replays the panes through ChartWindowSide.

#include <chart/drawing/Layers.h>
#include <chart/state/ChartOperations.h>
#include <chart/state/ChartState.h>
#include <chart/state/DrawnObjects.h>

#include <QPointF>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace chart {

inline constexpr const char* kRepaintErrorMessage = "Error repainting lines.";
inline constexpr const char* kRepaintErrorTitle = "Repaint Error";

// The value a labelled line at logical Y shows beside it. An indicator or
// histogram pane reads its axis at that height, as the pointer does (a DX
// level stored as 7200 shows 72); the price and volume panes show the value
// the line stores.
float LineLabelValue(const ChartState& state, int area, float y, float storedValue);

// Records the lines of a pane of the chart: circles as ellipses in their
// box, the other kinds as lines with their value label (labelled kinds with
// an EndValue, shown as LineLabelValue) and notes. A line reaching below 0
// or beyond 20000.002 in Y is left out; arcs show their base line only with
// displayArcTrends.
void RecordLineLayer(LayerDC& dc, const ChartState& state, int area, bool displayArcTrends);

// Records the texts of a pane whose X is at most maxX (0: no limit).
void RecordTextLayer(LayerDC& dc, const DrawnObjects& objects, int area, float maxX);

// Where a hand-placed arrow is drawn: at its stored place on an unzoomed
// chart, else by its date from the first visible bar (weekdays on a daily
// chart, weekly bars, months); nullopt before the first visible bar, beyond
// maxX (0: no limit) or without a stored X.
std::optional<QPointF> HandArrowPlace(const ChartState& state, const ChartArrow& arrow, float maxX);

// Records the hand-placed arrows of a pane, each at its HandArrowPlace, as a
// triangle of its kind in its colour without text.
void RecordArrowLayer(LayerDC& dc, const ChartState& state, int area, float maxX);

// Records the trading-signal marks of the visible bars into the price
// pane's arrow layer: a buy below its bar in blue, a sell above it in red,
// drawn while TradeArrowsShown; on an unzoomed chart TradingArrows is
// recounted from the marks.
void RecordSignalMarks(LayerDC& dc, ChartState& state);

// The selection handles of the panes: handle 2k + 1 marks the first end of
// the selected line in pane k, 2k + 2 its second end; twips.
struct SelectHandle {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool Visible = false;
};
using SelectHandles = std::array<SelectHandle, 9>; // [0] the template

// Moves the two handles of pane DA to the ends of a line given in twips.
void PlaceSelectHandles(SelectHandles& handles, int area, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Which handle of pane DA lies under (x, y) in twips: 1 the first end, 2 the
// second, 0 none. The right and bottom edges are outside.
uint8_t GetSelectHandle(const SelectHandles& handles, int area, float x, float y);

// The chart window's side of the stores.
class ChartObjectLayers : public DrawnObjectsSide {
public:
    ChartObjectLayers(ChartState& state, ChartOperations& operations, ChartWindowSide& side)
        : m_state(state), m_operations(operations), m_side(side)
    {
    }

    void RePaintLines(int area, int layer, bool updateNow) override;
    void RepaintMiscLayer(int area, int layer, bool updateNow) override;
    // The arrow layer: empty while the chart has no arrows of any kind.
    void RepaintArrows(int area, int layer, bool updateNow, float maxX) override;
    void RepaintText(int area, int layer, bool updateNow, float maxX);
    // The price pane's texts up to maxX (0: no limit) and its overlays.
    void RepaintPriceMiscLayer(float maxX);
    bool paneVisible(int area) const override;
    void TurnOffSelectHandles() override;
    void CloseZoneAnalysis() override;

    // What the drawing tools and the zone analysis add: hiding the line
    // selection handles, closing the zone analysis window. Empty: nothing.
    std::function<void()> SelectHandlesOff;
    std::function<void()> ZoneAnalysisClosed;
    // Draws the overlays the price pane's misc layer holds beside its texts
    // (the Darvas boxes, the wave) into that layer, after the texts; quietly,
    // as every rebuild of the layer does.
    std::function<void()> PriceOverlays;
    // Draws the arcs of Fibonacci arc line `line` into the line layer being
    // rebuilt.
    std::function<void(LayerDC& dc, int16_t line)> FibonacciArcs;
    // Draws the alarm markers the window shows into the price pane's arrow
    // layer being rebuilt.
    std::function<void(LayerDC& dc)> AlarmMarkers;

    // Asks for a new text at (x, y) of a pane (arrayPos 0 or below), or
    // edits text arrayPos (the selected texts are taken out first and an
    // empty answer keeps the old text); draws it into the pane's misc layer
    // and stores it with its measured extent. True when a text was stored.
    bool StoreAndPlaceText(DrawnObjectStore& store, float x, float y, int16_t arrayPos, int16_t area);

private:
    LayerDC restart(int area, int layer);

    ChartState& m_state;
    ChartOperations& m_operations;
    ChartWindowSide& m_side;
    ChartSettings m_settings;
};

} // namespace chart
