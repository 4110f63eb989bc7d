/*
 * Records the drawn lines, texts and arrows, along with the bars' trading marks, into per-pane
 * layer pictures, and places the handles of a selected line. ChartObjectLayers repaints one layer
 * at a time: restart clears the layer and opens a new picture with freshly read drawing settings,
 * the Record functions draw into it, and UpdateDisplayAreas shows the result when asked. Hooks
 * such as FibonacciArcs, PriceOverlays and AlarmMarkers run only when set. StoreAndPlaceText asks
 * for a text, measures it in the pane's font and stores it through DrawnObjectStore.
 */
#include <chart/state/ObjectLayers.h>

#include <chart/drawing/ArrowDrawing.h>
#include <chart/drawing/DrawingFunctions.h>
#include <chart/geometry/ScalingFunctions.h>

#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <tqdates/exports.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <QFontMetrics>
#include <QImage>
#include <QLineF>
#include <QString>

#include <cmath>
#include <optional>

namespace chart {

namespace {

// Cuts at the first NUL character and then trims; a text with no NUL is only trimmed.
std::string zeroTrimmed(const std::string& text)
{
    return platform::text::trim(text.substr(0, text.find('\0')));
}

// Rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
int32_t whole(double value)
{
    return int32_t(platform::roundHalfEven(value));
}

// The part of a line between the pane's top and bottom edges (its ends read
// as whole units, as the pane draws them); none when the line lies wholly
// above or below the pane. A channel side or noise band that leaves the
// pane is drawn up to its edge.
std::optional<QLineF> partInPane(float x1, float y1, float x2, float y2)
{
    constexpr double top = 0;
    constexpr double bottom = kLogicalExtent;
    auto above = [](float y) { return whole(y) < 0; };
    // Ends are rounded first, so y values of 20000.4 and -0.4 both still count as inside.
    auto below = [](float y) { return whole(y) > 20000.002; };
    if ((above(y1) && above(y2)) || (below(y1) && below(y2)))
        return std::nullopt;
    QLineF line(x1, y1, x2, y2);
    if (!above(y1) && !below(y1) && !above(y2) && !below(y2))
        return line;
    // Only reached when one end lies outside, so y1 and y2 differ and the divisor is never zero. A
    // line from (0,-100) to (100,100) is cut at the top to start at (50,0).
    auto xAt = [&](double y) { return x1 + (double(x2) - x1) * (y - y1) / (double(y2) - y1); };
    if (above(y1))
        line.setP1(QPointF(xAt(top), top));
    else if (below(y1))
        line.setP1(QPointF(xAt(bottom), bottom));
    if (above(y2))
        line.setP2(QPointF(xAt(top), top));
    else if (below(y2))
        line.setP2(QPointF(xAt(bottom), bottom));
    return line;
}

} // namespace

// In the indicator and histogram panes the label value is read off that pane's axis at y;
// elsewhere the stored value is used.
float LineLabelValue(const ChartState& state, int area, float y, float storedValue)
{
    // The stored value stays in the slot's own units (a hundredfold for
    // DX and ADX): the active-chart files keep it so.
    switch (area) {
    case DisplayAreaId::Indicator:
        return ReadIndicatorAxis(y, state.IndicatorSlots, state.LastIndicatorCol, 0);
    case DisplayAreaId::Histogram:
        return ReadHistogramAxis(y, state.IndicatorSlots, state.LastHistogramCol, 0);
    default:
        return storedValue;
    }
}

// Draws each line of pane area. A circle box is drawn only as an ellipse. A rounding arc draws its
// arc, and like a Fibonacci arc it draws its straight line only when displayArcTrends is set.
// Lines wholly above or below the pane are skipped; the rest are clipped to it.
void RecordLineLayer(LayerDC& dc, const ChartState& state, int area, bool displayArcTrends)
{
    const DrawnObjects& objects = state.Objects;
    for (int i = 1; i <= objects.LineCount && i <= kMaxLines; ++i) {
        const DrawnLine& line = objects.Lines[std::size_t(i)];
        if (line.DisplayArea != area)
            continue;
        int32_t width = 0;
        const auto colour = uint32_t(line.Colour);
        if (line.LineKind == LineKind::CircleBox) {
            DrawEllipseInBox(dc, line.X1, line.Y1, line.X2, line.Y2, line.PenStyle, 0, colour);
            continue;
        }
        if (line.LineKind == LineKind::RoundingArc)
            DrawArcThroughPoints(dc, line.X1, line.Y1, line.X2, line.Y2, line.PenStyle, 0, colour);
        if ((line.LineKind == LineKind::FibArc || line.LineKind == LineKind::RoundingArc) && !displayArcTrends)
            continue;
        const std::optional<QLineF> shown = partInPane(line.X1, line.Y1, line.X2, line.Y2);
        if (!shown)
            continue;
        LineLabel label;
        // A labelled kind whose EndValue is 0 shows no value; other lines pass their EndValue
        // through unchanged.
        label.ShowValue = LineKind::IsLabelled(line.LineKind) && line.EndValue != 0;
        label.Value = label.ShowValue ? LineLabelValue(state, area, line.Y2, line.EndValue) : line.EndValue;
        label.Label = zeroTrimmed(line.Notes);
        DrawChartLine(dc, float(shown->x1()), float(shown->y1()), float(shown->x2()), float(shown->y2()),
                      line.PenStyle, width, colour, label);
    }
}

// A maxX of 0 means 40000. Texts that start right of maxX are skipped.
void RecordTextLayer(LayerDC& dc, const DrawnObjects& objects, int area, float maxX)
{
    if (maxX == 0)
        maxX = 40000;
    for (int i = 1; i <= objects.TextCount && i <= kMaxTexts; ++i) {
        const ChartText& text = objects.Texts[std::size_t(i)];
        if (text.DisplayArea != area || whole(text.X) > maxX)
            continue;
        WriteChartText(dc, whole(text.X), whole(text.Y), QString::fromStdString(zeroTrimmed(text.Text)));
    }
}

// Gives the arrow's drawing place, or none when its X is not positive, its date is before the
// first visible bar, or it lands right of maxX. At bar 1 the stored X and Y are used; otherwise X
// is rebuilt from the date as n times BarSpacing plus kPlotLeft, and Y from the price.
std::optional<QPointF> HandArrowPlace(const ChartState& state, const ChartArrow& arrow, float maxX)
{
    if (maxX == 0)
        maxX = 40000;
    if (!(arrow.X > 0))
        return std::nullopt;
    const ChartHeader& h = state.Header;
    QPointF place(arrow.X, arrow.Y);
    if (h.FirstVisibleBar != 1) {
        const int first = h.FirstVisibleBar;
        if (first < 1 || std::size_t(first) >= state.PriceBars.size())
            return std::nullopt;
        const int32_t firstDate = whole(state.PriceBars[std::size_t(first)].Date);
        const int32_t date = whole(arrow.Date);
        if (date < firstDate)
            return std::nullopt;
        int32_t n = 0;
        // Period 1 uses the days between; period 5 uses that count divided by 5, plus 1; other
        // periods use the month difference plus 1. So 12 days give 3 at period 5, and month 1 to
        // month 3 of one year give 3.
        if (h.Period == 1.0f) {
            n = ::GetDaysBetween(firstDate, date);
        } else if (h.Period == 5.0f) {
            n = ::GetDaysBetween(firstDate, date) / 5 + 1;
        } else {
            const auto a = DateFunctions::SplitDate(firstDate);
            const auto b = DateFunctions::SplitDate(date);
            n = (b.year - a.year) * 12 + (b.month - a.month) + 1;
        }
        const PaneGeometry pane(h, state.PriceBars);
        place = QPointF(n * h.BarSpacing + kPlotLeft, pane.ConvertPriceToY(arrow.Price));
    }
    if (place.x() > maxX)
        return std::nullopt;
    return place;
}

void RecordArrowLayer(LayerDC& dc, const ChartState& state, int area, float maxX)
{
    for (int i = 1; i <= state.ArrowNumber && i <= kMaxArrows; ++i) {
        const ChartArrow& arrow = state.Objects.Arrows[std::size_t(i)];
        if (arrow.DisplayArea != area)
            continue;
        const std::optional<QPointF> place = HandArrowPlace(state, arrow, maxX);
        if (!place)
            continue;
        int16_t size = 0;
        std::string noText;
        uint8_t noPlace = ArrowText::None;
        DrawArrowMarker(dc, float(place->x()), float(place->y()), arrow.ArrowType, uint32_t(arrow.Colour),
                        kArrowTriangle, size, noText, noPlace);
    }
}

// Draws buy and sell marks from the visible bars' TradingFlag values. On the full unzoomed view it
// also recounts TradingArrows, which RepaintArrows tests before calling here; the count runs even
// when TradeArrowsShown is off.
void RecordSignalMarks(LayerDC& dc, ChartState& state)
{
    const ChartHeader& h = state.Header;
    const bool unzoomed = h.FirstVisibleBar == 1 && h.LastVisibleBar == h.FullViewBars;
    if (unzoomed)
        state.TradingArrows = 0;
    // Close to the bar when the chart spans less than 5 %.
    float offset = 0.01f;
    // A low of 100 and a high of 104 span 4 %, so a buy mark sits at 99.98 instead of 99.
    if (h.LowestLow > 0 && (h.HighestHigh - h.LowestLow) / h.LowestLow * 100 < 5)
        offset = 0.0002f;
    const PaneGeometry pane(h, state.PriceBars);
    const int last = std::min<int>(h.LastVisibleBar, static_cast<int>(state.PriceBars.size()) - 1);
    int n = 0;
    for (int bar = std::max<int>(h.FirstVisibleBar, 1); bar <= last; ++bar) {
        ++n;
        const PriceBar& priceBar = state.PriceBars[std::size_t(bar)];
        const int16_t mark = priceBar.TradingFlag;
        if (mark <= 0)
            continue;
        const bool buy = TradingSignals::IsBuyMark(mark);
        // n counts the first visible bar as 1, the same spacing HandArrowPlace uses.
        const float x = n * h.BarSpacing + kPlotLeft;
        const float y = buy ? pane.ConvertPriceToY((1 - offset) * priceBar.Low)
                            : pane.ConvertPriceToY((1 + offset) * priceBar.High);
        if (state.TradeArrowsShown) {
            int16_t size = 0;
            std::string noText;
            uint8_t noPlace = ArrowText::None;
            DrawArrowMarker(dc, x, y, mark, buy ? Rgb::Blue : Rgb::Red, kArrowTriangle, size, noText, noPlace);
        }
        if (unzoomed)
            ++state.TradingArrows;
    }
}

// Sizes pane area's two handles from the template handles[0] and centres them on the line's ends;
// area 2 uses handles 5 and 6. Half the width rounds half to even, so a width of 5 gives 2.
void PlaceSelectHandles(SelectHandles& handles, int area, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (area < 0 || area > 3)
        return;
    const int32_t half = whole(handles[0].Width / 2.0);
    const int32_t ends[2][2] = {{x1, y1}, {x2, y2}};
    for (int k = 0; k < 2; ++k) {
        SelectHandle& handle = handles[std::size_t(2 * area + 1 + k)];
        handle.Width = handles[0].Width;
        handle.Height = handles[0].Height;
        handle.Left = ends[k][0] - half;
        handle.Top = ends[k][1] - half;
        handle.Visible = true;
    }
}

// Returns 1 or 2 for the end whose handle holds the point, or 0 for no handle or a bad area. Each
// box includes its left and top edges but not its right and bottom.
uint8_t GetSelectHandle(const SelectHandles& handles, int area, float x, float y)
{
    if (area < 0 || area > 3)
        return 0;
    const int32_t px = whole(x);
    const int32_t py = whole(y);
    for (uint8_t k = 1; k <= 2; ++k) {
        const SelectHandle& h = handles[std::size_t(2 * area + k)];
        if (px >= h.Left && px < h.Left + h.Width && py >= h.Top && py < h.Top + h.Height)
            return k;
    }
    return 0;
}

// Returns a null dc for an area or layer outside the layer grid; otherwise it clears the old
// picture and opens a new one with freshly read drawing settings.
LayerDC ChartObjectLayers::restart(int area, int layer)
{
    if (!ChartLayers::contains(area, layer))
        return {};
    m_state.Layers.at(area, layer).clear();
    m_settings = m_operations.drawingSettings();
    return m_state.Layers.CreateNewMetaFile(area, layer, m_operations.env(m_settings, area));
}

void ChartObjectLayers::RePaintLines(int area, int layer, bool updateNow)
{
    LayerDC dc = restart(area, layer);
    if (dc.isNull())
        return;
    try {
        RecordLineLayer(dc, m_state, area, programState().DisplayArcTrends);
        const DrawnObjects& objects = m_state.Objects;
        // FibonacciArcs, when set, draws each Fibonacci arc of this pane, given its line number.
        for (int i = 1; FibonacciArcs && i <= objects.LineCount && i <= kMaxLines; ++i)
            if (objects.Lines[std::size_t(i)].LineKind == LineKind::FibArc &&
                objects.Lines[std::size_t(i)].DisplayArea == area)
                FibonacciArcs(dc, int16_t(i));
    } catch (const std::exception&) {
        // A failed recording leaves the layer empty rather than half drawn.
        m_state.Layers.at(area, layer).clear();
        platform::MsgBox(kRepaintErrorMessage, platform::MB_Critical, kRepaintErrorTitle);
        return;
    }
    if (updateNow)
        m_side.UpdateDisplayAreas(area, area, 0, kLayersPerArea - 1);
}

void ChartObjectLayers::RepaintText(int area, int layer, bool updateNow, float maxX)
{
    // Clears the Selected flag of the last found text and forgets it before the layer is redrawn.
    if (m_state.TextFoundAt > 0 && m_state.TextFoundAt <= kMaxTexts)
        m_state.Objects.Texts[std::size_t(m_state.TextFoundAt)].Selected = 0;
    m_state.TextFoundAt = 0;
    LayerDC dc = restart(area, layer);
    if (dc.isNull())
        return;
    RecordTextLayer(dc, m_state.Objects, area, maxX);
    if (updateNow)
        m_side.UpdateDisplayAreas(area, area, 0, kLayersPerArea - 1);
}

void ChartObjectLayers::RepaintMiscLayer(int area, int layer, bool updateNow)
{
    RepaintText(area, layer, false, 0);
    if (area == DisplayAreaId::Price && layer == LayerId::Texts && PriceOverlays)
        PriceOverlays();
    // One call updates the panes from area through the volume pane.
    if (updateNow)
        m_side.UpdateDisplayAreas(area, DisplayAreaId::Volume, 0, kLayersPerArea - 1);
}

void ChartObjectLayers::RepaintPriceMiscLayer(float maxX)
{
    RepaintText(DisplayAreaId::Price, LayerId::Texts, false, maxX);
    if (PriceOverlays)
        PriceOverlays();
}

void ChartObjectLayers::RepaintArrows(int area, int layer, bool updateNow, float maxX)
{
    if (!ChartLayers::contains(area, layer))
        return;
    // Signal marks are redrawn only in the price pane, and only while RecordSignalMarks last
    // counted some.
    const bool signalMarks = area == DisplayAreaId::Price && m_state.TradingArrows > 0;
    // The alarm markers last drawn stay in the price pane's arrow layer.
    const bool alarmMarks = area == DisplayAreaId::Price && m_state.ShowAlarmArrows &&
                            m_state.AlarmArrowSets > 0 && AlarmMarkers;
    // With nothing to draw, the layer is only cleared and no new picture is opened.
    if (m_state.ArrowNumber <= 0 && !signalMarks && !alarmMarks) {
        m_state.Layers.at(area, layer).clear();
    } else {
        LayerDC dc = restart(area, layer);
        if (dc.isNull())
            return;
        RecordArrowLayer(dc, m_state, area, maxX);
        if (signalMarks)
            RecordSignalMarks(dc, m_state);
        if (alarmMarks)
            AlarmMarkers(dc);
    }
    if (updateNow)
        m_side.UpdateDisplayAreas(area, area, 0, kLayersPerArea - 1);
}

// Asks for a text and stores it at x, y in pane area, or, when arrayPos names a stored text, edits
// that text at its own place. Returns false when nothing is stored.
bool ChartObjectLayers::StoreAndPlaceText(DrawnObjectStore& store, float x, float y, int16_t arrayPos, int16_t area)
{
    DrawnObjects& objects = m_state.Objects;
    const bool editing = arrayPos > 0 && arrayPos <= objects.TextCount;
    std::string old;
    std::string title = "Add Text";
    if (editing) {
        title = "Edit Text";
        const ChartText& text = objects.Texts[std::size_t(arrayPos)];
        old = zeroTrimmed(text.Text);
        x = text.X;
        y = text.Y;
        area = text.DisplayArea;
        // The old entry goes before the prompt, and RemoveText removes every text marked Selected.
        // An empty answer while editing stores the old text again as a new entry.
        store.RemoveText(false, true);
    }
    const auto answer = platform::InputBox("Enter the text (max 128 char's) and click the 'OK' button.\r\n\r\n"
                                           "(To edit selected text click the right mouse button)",
                                           title, old);
    std::string text = answer ? *answer : std::string();
    if (text.empty() && editing)
        text = old;
    text = platform::text::leftChars(text, kChartTextWidth);
    if (text.empty() || area < 0 || area > 3)
        return false;
    // AddText shows the limit message and returns false here.
    if (objects.TextCount >= kMaxTexts || !ZoomRoomForText(m_state))
        return store.AddText(text, x, y, x, y, area); // reports the full store

    // The extent as the pane's picture box measures the text in its font.
    DisplaySurfaces& surfaces = m_side.surfaces();
    const QSize client = surfaces.clientSize(area);
    const QFont font = surfaces.areaFont(area);
    static const QImage device(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(font, &device);
    // Height in logical units: the pane spans 20000 units over its client height, so a 16-pixel
    // line in a 400-pixel pane gives 800.
    const float y2 = client.height() > 0 ? y + 20000.0f / float(client.height()) * float(metrics.height()) : y;
    const float x2 = x + MouseXToLogical(float(textWidthPixels(font, QString::fromStdString(text))),
                                         float(client.width()));

    m_settings = m_operations.drawingSettings();
    LayerDC dc = m_state.Layers.CreateNewMetaFile(area, LayerId::Texts, m_operations.env(m_settings, area));
    WriteChartText(dc, whole(x), whole(y), QString::fromStdString(text));
    store.AddText(text, x, y, x2, y2, area);
    m_side.UpdateDisplayAreas(area, area, 0, kLayersPerArea - 1);
    return true;
}

void ChartObjectLayers::TurnOffSelectHandles()
{
    if (SelectHandlesOff)
        SelectHandlesOff();
}

void ChartObjectLayers::CloseZoneAnalysis()
{
    if (ZoneAnalysisClosed)
        ZoneAnalysisClosed();
}

bool ChartObjectLayers::paneVisible(int area) const
{
    if (area < 0 || area > 3)
        return false;
    // A pane counts as visible while its PaneShares entry is nonzero.
    return m_state.PaneShares[std::size_t(area)] != 0;
}

} // namespace chart
