// The press of the chart panes: the tool start actions and the selection of
// drawn lines, texts and arrows; the Delete key and the focus; the
// selection handles and the text focus.

#include <tools/WindowTools.h>

#include "Whole.h"

#include <tools/FloatToolTip.h>
#include <tools/RubberBand.h>
#include <tools/ToolCursors.h>
#include <tools/TrendStats.h>

#include <chart/drawing/ArrowDrawing.h>
#include <chart/drawing/DrawingFunctions.h>
#include <chart/files/ActiveCharts.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDataWindow.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>

#include <signals/SignalArrows.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QCoreApplication>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace tools {

using internal::whole16;
using internal::whole32;

using chart::DisplayAreaId::Price;
using chart::DisplayAreaId::Volume;

namespace {

// Selection handles are 7 pixels square. The constructor converts this into the twip size kept in
// the template handle.
constexpr int kHandlePixels = 7;

} // namespace

// One host for the program, built on first use.
ToolHost& toolHost()
{
    static ToolHost host;
    return host;
}

// One tool state shared by every chart window, built on first use.
ToolState& toolState()
{
    static ToolState state;
    return state;
}

uint32_t CountBackPaletteColour(int index)
{
    // Black, dark blue, dark green, dark cyan, dark red, dark magenta, dark
    // yellow, light grey, dark grey, blue (red in the low byte).
    static constexpr std::array<uint32_t, 10> kPalette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                                          0x800080, 0x008080, 0xC0C0C0, 0x808080, 0xFF0000};
    // Indexes outside 0 to 9 give 0, the same colour as entry 0.
    return index >= 0 && index < 10 ? kPalette[static_cast<std::size_t>(index)] : 0;
}

// Scales a pointer Y in the pane's units onto 0 to kLogicalExtent, so half the pane's height gives
// half the extent. A height of 0 or less returns y unchanged rather than dividing by it.
float MouseYToLogicalY(float y, float paneHeight)
{
    return paneHeight > 0 ? y * chart::kLogicalExtent / paneHeight : y;
}

WindowTools::WindowTools(frmDisplayScreen& window) : m_window(window)
{
    // The template handle sets the size of every handle.
    Handles[0].Width = whole32(platform::twipsFromPixels(kHandlePixels));
    Handles[0].Height = Handles[0].Width;
    for (int handle = 1; handle <= 8; ++handle) {
        // Two handles go in each pane: handles 1 and 2 in DisplayArea[0], 3 and 4 in
        // DisplayArea[1], and so on. ShowSelectHandles relies on this pairing.
        auto* shape = new QWidget(window.DisplayArea[static_cast<std::size_t>((handle - 1) / 2)]);
        shape->setAutoFillBackground(true);
        QPalette palette = shape->palette();
        palette.setColor(QPalette::Window, Qt::black);
        shape->setPalette(palette);
        // Presses on a handle reach the pane beneath it, where GetSelectHandle finds the handle by
        // position.
        shape->setAttribute(Qt::WA_TransparentForMouseEvents);
        shape->resize(kHandlePixels, kHandlePixels);
        shape->hide();
        m_handleWidgets[static_cast<std::size_t>(handle)] = shape;
    }
    // The floating read-out label lives in picFloatMsg, and showFloatingReadout sizes that box to
    // it.
    m_readout = new QLabel(window.picFloatMsg);
    m_readout->setObjectName("labFloatMsg");
    m_readout->setAutoFillBackground(true);
    QPalette palette = m_readout->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 225));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_readout->setPalette(palette);
    m_readout->setFrameShape(QFrame::Box);
    // A line removed from the store: its handles go, and the trend-line
    // properties no longer describe it.
    window.objectLayers().SelectHandlesOff = [this] {
        TurnOffSelectHandles();
        refreshTrendStats();
    };
}

WindowTools::~WindowTools()
{
    // The layers must not call back into a destroyed WindowTools.
    m_window.objectLayers().SelectHandlesOff = nullptr;
}

WindowTools* WindowTools::of(frmDisplayScreen& window)
{
    // Null when the window's tools object is not a WindowTools.
    return dynamic_cast<WindowTools*>(window.tools());
}

chart::ChartState& WindowTools::state()
{
    return m_window.state();
}

chart::DrawnObjects& WindowTools::objects()
{
    return m_window.state().Objects;
}

chart::DrawnObjectStore& WindowTools::store()
{
    return m_window.objectStore();
}

chart::ChartObjectLayers& WindowTools::layers()
{
    return m_window.objectLayers();
}

void WindowTools::MouseDown(int area, int button, int shift, double x, double y)
{
    DisplayArea_MouseDown(area, button, shift, float(x), float(y));
}

void WindowTools::MouseMove(int area, int button, int shift, double x, double y)
{
    // Any floating tool tip is closed before each move is handled.
    frmFloatToolTip::unload();
    DisplayArea_MouseMove(area, button, shift, float(x), float(y));
}

void WindowTools::MouseUp(int area, int button, int shift, double x, double y)
{
    DisplayArea_MouseUp(area, button, shift, float(x), float(y));
}

void WindowTools::KeyUp(int area, int keyCode, int shift)
{
    DisplayArea_KeyUp(area, keyCode, shift);
}

void WindowTools::GotFocus(int area)
{
    DisplayArea_GotFocus(area);
}

chart::PictureBox& WindowTools::pane(int area)
{
    // The index is clamped, so -1 gives the first pane and a too-large index gives the last pane.
    return *m_window.DisplayArea[static_cast<std::size_t>(std::clamp(area, 0, chart::kDisplayAreas - 1))];
}

double WindowTools::paneWidth(int area)
{
    return pane(area).ScaleWidth();
}

double WindowTools::paneHeight(int area)
{
    return pane(area).ScaleHeight();
}

QSize WindowTools::paneClient(int area)
{
    return pane(area).size();
}

float WindowTools::logicalX(int area, float x)
{
    return chart::MouseXToLogical(x, float(paneWidth(area)));
}

float WindowTools::logicalY(int area, float y)
{
    return MouseYToLogicalY(y, float(paneHeight(area)));
}

float WindowTools::GetLineValue(int area, float y)
{
    return chart::GetYValue(state(), y, area);
}

void WindowTools::storeAndDraw(int area, float x1, float y1, float x2, float y2, int32_t penStyle, uint32_t colour,
                               int16_t kind, int16_t numInSet, float endValue, bool labelled,
                               const std::string& notes)
{
    // Panes outside Price to Volume get neither drawing nor storage.
    if (area < 0 || area > Volume)
        return;
    int32_t width = 0;
    const chart::ChartSettings settings = m_window.operations().drawingSettings();
    // The line is drawn into the pane's drawn-lines layer before it is stored. A labelled line
    // shows the value from LineLabelValue, and an unlabelled one shows endValue.
    chart::DrawLineToMetaFile(state().Layers.at(area, chart::LayerId::DrawnLines),
                              m_window.operations().env(settings, area), x1, y1, x2, y2, penStyle, width, colour,
                              labelled, labelled ? chart::LineLabelValue(state(), area, y2, endValue) : endValue);
    store().StoreTheLine(int16_t(area), chart::LayerId::DrawnLines, x1, y1, x2, y2, penStyle, 0, int32_t(colour), kind,
                         0, numInSet, endValue, notes);
}

void WindowTools::RePaintLines(int area, int layer, bool updateNow)
{
    layers().RePaintLines(area, layer, updateNow);
}

void WindowTools::UpdateDisplayAreas(int startArea, int endArea, int startLayer, int endLayer)
{
    m_window.UpdateDisplayAreas(startArea, endArea, startLayer, endLayer);
}

void WindowTools::setPointer(int pointer)
{
    m_pointer = pointer;
    // Pointer 0 goes back to the window's default cursor.
    if (pointer == 0)
        m_window.unsetCursor();
    else
        m_window.setCursor(ToolCursor(pointer));
}

bool WindowTools::paneShown(int area) const
{
    const auto* box = m_window.DisplayArea[static_cast<std::size_t>(area)];
    // A missing pane counts as not shown.
    return box && box->isVisible();
}

int16_t WindowTools::lastStoredLine() const
{
    const auto& o = m_window.state().Objects;
    // The selected line if there is one, otherwise the highest line number.
    return o.SelectedLine > 0 ? o.SelectedLine : o.LineCount;
}

void WindowTools::resetBand()
{
    BandX1 = BandY1 = BandX2 = BandY2 = 0;
}

// ------------------------------------------------------------------ Press

void WindowTools::DisplayArea_MouseDown(int index, int button, int /*shift*/, float x, float y)
{
    if (index < 0 || index > Volume)
        return;
    auto& program = programState();
    auto& o = objects();
    const int16_t tool = program.ToolMode;
    // The three-click tools keep their point count so that A, B and C can be collected over
    // separate presses. Any other tool starts again.
    if (tool != ToolMode::MeasuredMove && tool != ToolMode::SpanAnalysis && tool != ToolMode::PitchFork)
        o.PointCount = 0;
    if (button == 1)
        LeftPressed = true;
    toolState().LastDisplayArea = int16_t(index);
    // While the data window is visible and no tool or selection is active, the press becomes a
    // DisplayData press. Pending events run first.
    if (const frmDataWindow* data = frmDataWindow::instance(false);
        data && data->isVisible() && program.ToolMode == 0 && program.SelectMode == 0) {
        QCoreApplication::processEvents();
        program.ToolMode = ToolMode::DisplayData;
    }
    // The right button starts only the arrow tool, which gives the down or exit kind. The left
    // button starts any armed tool.
    if ((button == 2 && program.ToolMode == ToolMode::AddArrow) || (button == 1 && program.ToolMode != 0))
        startTool(index, button, x, y);
    // With no tool armed, a left press serves the current selection mode.
    if (button == 1 && program.ToolMode == 0 && program.SelectMode != 0)
        selectByMode(index, x, y);
}

void WindowTools::startTool(int index, int button, float x, float y)
{
    const int16_t tool = programState().ToolMode;
    const float lx = logicalX(index, x);
    const float ly = logicalY(index, y);
    const chart::PaneGeometry geometry(state().Header, state().PriceBars);
    const ToolRoutines& routines = toolRoutines();
    switch (FindTool(tool).OnPress) {
    case Press::Anchor:
        startAnchor(index, x, y);
        break;
    case Press::Horizontal: {
        // The horizontal band runs from logical 1500 to 18000 across the pane at the pressed
        // height.
        BandX1 = float(chart::LogicalToExtent(whole32(paneWidth(index)), 1500));
        BandX2 = float(chart::LogicalToExtent(whole32(paneWidth(index)), 18000));
        XorLine(pane(index), QLineF(BandX1, y, BandX2, y));
        BandY1 = BandY2 = y;
        break;
    }
    case Press::Vertical:
        for (int area = Price; area <= Volume; ++area)
            xorColumn(area, x);
        BandX1 = BandX2 = x;
        BandY1 = 0;
        // The column's height is the whole window in twips.
        BandY2 = float(m_window.height() * platform::kTwipsPerPixel);
        break;
    case Press::ZoomRect: {
        // DrawnRect starts as a zero-size rectangle at the press, which the first move draws over
        // before drawing the real frame.
        pane(index).setAutoRedraw(false);
        const QPoint at = TwipsToPixels(x, y);
        BandX1 = float(at.x());
        BandY1 = float(at.y());
        DrawnRect = {at.x(), at.y(), at.x(), at.y()};
        break;
    }
    case Press::CountBack:
        startCountBack(index, x);
        break;
    case Press::Text:
        BandX1 = lx;
        BandY1 = ly;
        // The text goes at the logical press point, and the band fields are cleared afterwards so
        // they carry nothing into the next move.
        layers().StoreAndPlaceText(store(), BandX1, BandY1, 0, int16_t(index));
        BandX1 = BandY1 = 0;
        break;
    case Press::Arrow:
        startArrow(index, button, lx, ly);
        break;
    case Press::ClickCross:
    case Press::ClickCaret:
        startClickPoint(index, x, y, FindTool(tool).OnPress == Press::ClickCaret);
        break;
    case Press::Wave:
        if (routines.PlotElliotWave)
            routines.PlotElliotWave(*this, whole16(geometry.ConvertXToBar(lx)));
        break;
    case Press::TimePosts:
        if (routines.TimeSpecified) {
            const ToolState& t = toolState();
            routines.TimeSpecified(*this, whole16(geometry.ConvertXToBar(lx)), t.TimePostTime, t.TimePostOutBand,
                                   t.TimePostInBand);
        }
        break;
    case Press::ChannelOffset:
        // Only the press point is kept. The offset itself is handled when the tool finishes.
        BandX1 = x;
        BandY1 = y;
        break;
    case Press::Crosshair:
        startCrosshair(index, x, y);
        break;
    case Press::None:
        break;
    }
}

void WindowTools::startAnchor(int index, float x, float y)
{
    const auto& program = programState();
    const chart::ChartState& s = state();
    const ChartHeader& h = s.Header;
    const chart::PaneGeometry geometry(h, s.PriceBars);
    const int16_t chartType = h.ChartType;
    // Snapping applies only in the price and volume panes, only when the program setting asks for
    // it, and only on chart types 1, 2, 3 and 6.
    const bool snapping = (index == Price || index == Volume) && program.SnapTrendAtStart &&
                          (chartType == 1 || chartType == 2 || chartType == 3 || chartType == 6);
    AnchorX = x;
    AnchorY = y;
    if (snapping) {
        const int16_t bar = whole16(geometry.ConvertXToBar(logicalX(index, x)));
        // A press off the visible bars, or on a bar the geometry lacks, keeps the press point as
        // the anchor.
        if (bar >= h.FirstVisibleBar && bar <= h.LastVisibleBar && geometry.hasBar(bar)) {
            const PriceBar& b = s.PriceBars[std::size_t(bar)];
            float snappedY = 0;
            if (index == Volume) {
                snappedY = geometry.ConvertVolumeToY(b.Volume);
            } else if (chartType == 2) {
                snappedY = geometry.ConvertPriceToY(b.Close);
            } else {
                const float price = geometry.ConvertYToPrice(y, float(paneHeight(index)));
                // Type 2 snaps to the close. Other types snap to the high when the pointer is at
                // or above the bar's midpoint, and to the low otherwise. For example, with high
                // 110 and low 100, a price of 106 is above 105 and snaps to 110.
                snappedY = geometry.ConvertPriceToY(price >= (b.High + b.Low) / 2 ? b.High : b.Low);
            }
            // The bar's X is its slot from the first visible bar times the bar spacing, past the
            // plot's left edge, in logical units that LogicalToTwips then converts.
            int32_t sx = whole32((bar - h.FirstVisibleBar + 1) * h.BarSpacing + chart::kPlotLeft);
            int32_t sy = whole32(snappedY);
            chart::LogicalToTwips(paneClient(index), sx, sy);
            AnchorX = float(sx);
            AnchorY = float(sy);
        }
        return; // a snapped press leaves the volume start as it was
    }
    // Cleared so that a later move of another tool finds no start bar and shows no volume
    // read-out.
    VolumeStartBar = 0;
    if (programState().ToolMode != ToolMode::VolumeAnalysis)
        return;
    const int16_t bar = whole16(geometry.ConvertXToBar(logicalX(index, x)));
    if (bar >= h.FirstVisibleBar && bar <= h.LastVisibleBar && geometry.hasBar(bar)) {
        // The first bar is both the total and the average until the pointer moves.
        VolumeTotal = VolumeAverage = s.PriceBars[std::size_t(bar)].Volume;
        VolumeStartBar = bar;
        ShowVolumeReadout(index, x, y);
    }
}

void WindowTools::startCountBack(int index, float x)
{
    if (index != Price)
        return;
    const chart::ChartState& s = state();
    const ChartHeader& h = s.Header;
    const chart::PaneGeometry geometry(h, s.PriceBars);
    const int16_t bar = std::max<int16_t>(whole16(geometry.ConvertXToBar(logicalX(index, x))), 1);
    // The bar must lie strictly after the first visible bar. Clamping to 1 above keeps the lookup
    // positive.
    if (!(h.FirstVisibleBar < bar && bar <= h.LastVisibleBar) || !geometry.hasBar(bar))
        return;
    const int16_t tool = programState().ToolMode;
    const ToolRoutines& routines = toolRoutines();
    if (tool == ToolMode::BreakoutCountBack || tool == ToolMode::StopLossCountBack) {
        const CountBackPrice level = GetCountBackPrice(tool, bar, s.PriceBars);
        if (level.Level > 0 && routines.DrawTheCountLines)
            routines.DrawTheCountLines(*this, tool, level.Level, level.StartPrice, level.TargetPrice);
        return;
    }
    // The earlier levels are handed back in with each request.
    LastCountBack = GetCountBackLevels(tool, bar, s.PriceBars, LastCountBack);
    const int n = LastCountBack.Count;
    if (n <= 0 || !routines.DrawHorizLineGivenPrice)
        return;
    const std::string& chosen = programState().CountBackSettings;
    int drawn = 0;
    // Level 0 is always drawn, and levels 1 to n only if their number appears in
    // CountBackSettings. For example, "13" with n = 3 draws levels 0, 1 and 3.
    for (int i = 0; i <= n; ++i) {
        if (i != 0 && chosen.find(std::to_string(i)) == std::string::npos)
            continue;
        const int16_t before = objects().LineCount;
        routines.DrawHorizLineGivenPrice(*this, tool, LastCountBack.Levels[std::size_t(i)],
                                         int32_t(CountBackPaletteColour(i)), 0, "");
        // Only lines the routine actually added are counted, since it may store nothing.
        drawn += objects().LineCount > before ? 1 : 0;
    }
    const int head = objects().LineCount - drawn + 1;
    if (drawn > 0 && head > 0)
        objects().Lines[std::size_t(head)].NumInSet = int16_t(drawn);
}

void WindowTools::startArrow(int index, int button, float lx, float ly)
{
    BandX1 = lx;
    BandY1 = ly;
    const bool left = button == 1;
    int16_t kind = 0;
    int entry = 0;
    // An indication arrow overrides the short setting. The left button gives the up or enter kind
    // and the right button the down or exit kind.
    if (state().IndicationArrow != 0) {
        kind = left ? chart::ArrowKind::MarkerUp : chart::ArrowKind::MarkerDown;
        entry = left ? ToolColour::ArrowUp : ToolColour::ArrowDown;
    } else if (toolState().ShortArrows) {
        kind = left ? chart::ArrowKind::EnterShort : chart::ArrowKind::ExitShort;
        entry = left ? ToolColour::ArrowEnterShort : ToolColour::ArrowExitShort;
    } else {
        kind = left ? chart::ArrowKind::EnterLong : chart::ArrowKind::ExitLong;
        entry = left ? ToolColour::ArrowEnterLong : ToolColour::ArrowExitLong;
    }
    const uint32_t colour = ToolColourOf(entry);
    // Stored first: a refused arrow (the store is full) is not drawn either.
    if (!store().StoreArrowAtPoint(int16_t(index), lx, ly, kind, int32_t(colour)))
        return;
    const chart::ChartSettings settings = m_window.operations().drawingSettings();
    // The pane's arrow layer is reopened so the new arrow is added to what it already holds, and
    // only that layer is then redrawn.
    chart::LayerDC dc = chart::ReopenMetaFile(state().Layers.at(index, chart::LayerId::Arrows),
                                              m_window.operations().env(settings, index));
    int16_t size = 0;
    std::string noText;
    uint8_t noPlace = chart::ArrowText::None;
    chart::DrawArrowMarker(dc, lx, ly, kind, colour, chart::kArrowTriangle, size, noText, noPlace);
    UpdateDisplayAreas(index, index, chart::LayerId::Arrows, chart::LayerId::Arrows);
}

void WindowTools::startClickPoint(int index, float x, float y, bool caret)
{
    auto& o = objects();
    // A fourth press starts a new set at A.
    if (o.PointCount >= 3)
        o.PointCount = 0;
    ++o.PointCount;
    ClickPoints[o.PointCount] = QPoint(whole32(x), whole32(y));
    static const char* const kLabels[] = {"", "A", "B", "C"};
    const uint32_t colour = ToolColourOf(ToolColour::Axis);
    chart::PictureBox& box = pane(index);
    if (caret)
        chart::MarkPointCaret(box, x, y, 80, colour, kLabels[o.PointCount]);
    else
        chart::MarkPointCross(box, x, y, 80, colour, kLabels[o.PointCount]);
}

// Turns the crosshair on only when the price pane's tag matches the current screen, then draws the
// horizontal hair in the pressed pane and the vertical hair in every pane.
void WindowTools::startCrosshair(int index, float x, float y)
{
    auto& table = chart::displayScreens();
    if (pane(Price).property("Tag").toString().toInt() != table.CurrentScreen) {
        CrosshairOn = false;
        return;
    }
    CrosshairOn = true;
    CrosshairPane = index;
    // The horizontal hair runs from logical 1500 to the pane's right edge.
    BandX1 = float(chart::LogicalToExtent(whole32(paneWidth(index)), 1500));
    BandX2 = float(paneWidth(index));
    XorLine(pane(index), QLineF(BandX1, y, BandX2, y), kCrosshairColour);
    CrosshairLines[1] = whole32(BandX1);
    CrosshairLines[2] = whole32(y);
    CrosshairLines[3] = whole32(BandX2);
    CrosshairLines[4] = whole32(y);
    for (int area = Price; area <= Volume; ++area)
        XorLine(pane(area), QLineF(x, 0, x, paneHeight(area)), kCrosshairColour);
    CrosshairLines[5] = whole32(x);
    CrosshairLines[6] = 0;
    CrosshairLines[7] = whole32(x);
    CrosshairLines[8] = whole32(m_window.height() * platform::kTwipsPerPixel);
    const chart::PaneGeometry geometry(state().Header, state().PriceBars);
    // The data window already shows the pressed bar, using the number after the 8-character
    // "MouseY: " caption.
    int16_t bar = whole16(geometry.ConvertXToBar(logicalX(index, x)));
    if (bar >= 1 && bar <= state().Header.LastVisibleBar) {
        const std::string caption = m_window.labYValue->text().toStdString();
        m_window.DisplayDataInWindow(bar, float(platform::text::leadingNumber(caption.size() > 8 ? caption.substr(8)
                                                                                               : std::string())));
    }
}

void WindowTools::xorColumn(int area, float x)
{
    XorLine(pane(area), QLineF(x, 0, x, paneHeight(area)));
}

// -------------------------------------------------------------- Selection

void WindowTools::selectByMode(int index, float x, float y)
{
    auto& program = programState();
    auto& o = objects();
    // A press on a handle of the selected line redraws that line with its own tool, since its kind
    // is used as the tool mode. The anchor is the end away from the grabbed handle, so handle 1
    // anchors at the line's second end.
    if (program.SelectMode == SelectMode::LineSelected) {
        const uint8_t h = GetSelectHandle(index, x, y);
        const int16_t kind = o.SelectedLineKind;
        // A time line's ends are not dragged apart: it is moved as a whole.
        // A circle's box has no two-point drawing to redo.
        const bool grabbable = kind != chart::LineKind::CircleBox && !chart::LineKind::IsTimeLine(kind);
        // No handle, an invalid selection or an ungrabbable kind drops back to line selection.
        // There is no return, so the switch below then tries to select a line with the same press.
        if (h == 0 || o.SelectedLine < 1 || o.SelectedLine > o.LineCount || !grabbable) {
            program.SelectMode = SelectMode::SelectLine;
            ShowSelectHandles(0, false);
        } else {
            program.ToolMode = kind;
            const chart::DrawnLine& line = o.Lines[std::size_t(o.SelectedLine)];
            LinePoints = chart::LogicalLineToTwips(paneClient(index), line.X1, line.Y1, line.X2, line.Y2);
            AnchorX = float(h == 1 ? LinePoints.X2 : LinePoints.X1);
            AnchorY = float(h == 1 ? LinePoints.Y2 : LinePoints.Y1);
            // These lines keep their X ends, so the band that follows moves them only up and down.
            if (kind == chart::LineKind::SupportResistance || kind == chart::LineKind::MeasuredMove) {
                BandX1 = float(LinePoints.X1);
                BandX2 = float(LinePoints.X2);
            }
            program.SelectMode = SelectMode::SelectLine;
            ShowSelectHandles(0, false);
            return;
        }
    }
    switch (program.SelectMode) {
    case SelectMode::SelectLine:
    case SelectMode::ChannelBase:
        selectLine(index, x, y);
        break;
    case SelectMode::SelectText:
        selectText(index, x, y);
        break;
    case SelectMode::DeleteArrows:
        deleteArrows(index, x, y);
        break;
    default:
        break;
    }
}

void WindowTools::selectLine(int index, float x, float y)
{
    auto& program = programState();
    auto& o = objects();
    o.HitLine = FindLineAtPoint(logicalX(index, x), logicalY(index, y), o, index, paneClient(index));
    if (o.HitLine > 0) {
        const chart::DrawnLine& hit = o.Lines[std::size_t(o.HitLine)];
        // A trend-noise line counted as a set of 1 cannot be picked.
        if (hit.LineKind == chart::LineKind::TrendNoiseLine && hit.NumInSet == 1) {
            o.HitLine = 0;
            return;
        }
        // A line with a backup index is refused with a message. HitLine becomes 0, so the code
        // below clears the selection.
        if (hit.BackupIndex > 0) {
            platform::Beep();
            platform::MsgBox(kIncorrectLayerMessage, platform::MB_Critical, kIncorrectLayerTitle);
            o.HitLine = 0;
        }
    }
    // While the stats window is open, any hit ends here. A trend-type line has its handles shown
    // and its figures loaded, but it is not left selected and no move starts.
    if (TrendStatsOpen() && o.HitLine > 0) {
        const int16_t kind = o.Lines[std::size_t(o.HitLine)].LineKind;
        if (kind == chart::LineKind::TrendLine || kind == chart::LineKind::AutoTrendChannel ||
            kind == chart::LineKind::AutoTrendNoise) {
            TurnOffSelectHandles();
            ShowSelectHandles(o.HitLine, true);
            o.SelectedLine = o.HitLine;
            PopulateTrendStats(*this);
            o.SelectedLine = 0;
            o.HitLine = 0;
        }
        return;
    }
    if (o.HitLine > 0) {
        const chart::DrawnLine& hit = o.Lines[std::size_t(o.HitLine)];
        o.SelectedLineKind = hit.LineKind;
        // In channel-base mode only a trend line starts a move. Any other hit just records its
        // kind.
        if (program.SelectMode == SelectMode::ChannelBase && hit.LineKind != chart::LineKind::TrendLine)
            return;
        // The MoveLine tool makes the following moves shift the line from this press point.
        program.ToolMode = ToolMode::MoveLine;
        o.SelectedLine = o.HitLine;
        DragOriginX = x;
        DragOriginY = y;
        ShowSelectHandles(o.HitLine, true);
        LinePoints = chart::LogicalLineToTwips(paneClient(index), hit.X1, hit.Y1, hit.X2, hit.Y2);
        return;
    }
    o.SelectedLine = 0;
    o.SelectedLineKind = 0;
    ShowSelectHandles(0, false);
}

void WindowTools::selectText(int index, float x, float y)
{
    auto& o = objects();
    const int32_t px = whole32(logicalX(index, x));
    const int32_t py = whole32(logicalY(index, y));
    int found = 0;
    // The first text in this pane whose box holds the point wins. Each box takes in its left and
    // top edges but not its right and bottom edges.
    for (int i = 1; i <= o.TextCount && i <= chart::kMaxTexts; ++i) {
        const chart::ChartText& text = o.Texts[std::size_t(i)];
        if (text.DisplayArea != index)
            continue;
        if (px >= whole32(text.X) && px < whole32(text.X2) && py >= whole32(text.Y) && py < whole32(text.Y2)) {
            found = i;
            break;
        }
    }
    if (found == 0)
        return;
    HideTextFocus();
    chart::ChartText& text = o.Texts[std::size_t(found)];
    // Marks the text as selected.
    text.Selected = -1;
    state().TextFoundAt = int16_t(found);
    DragRect = textFrame(text);
    // The frame is remembered in DrawnRect so that the drag and HideTextFocus can draw over it
    // again.
    pane(index).DrawFocusRect(DragRect.rect());
    DrawnRect = DragRect;
    pane(index).Refresh();
    const QPoint at = TwipsToPixels(x, y);
    // The grab offset, in pixels, of the press inside the frame.
    TextGrabY = float(at.y() - DragRect.Top);
    TextGrabX = float(at.x() - DragRect.Left);
}

PixelRect WindowTools::textFrame(const chart::ChartText& text)
{
    const QSize client = paneClient(text.DisplayArea);
    int32_t left = whole32(text.X);
    int32_t top = whole32(text.Y);
    int32_t right = whole32(text.X2);
    int32_t bottom = whole32(text.Y2);
    // The logical corners are converted to pixels for the pane's current size.
    chart::LogicalToPixels(client, left, top);
    chart::LogicalToPixels(client, right, bottom);
    return {left, top, right, bottom};
}

void WindowTools::deleteArrows(int index, float x, float y)
{
    chart::ChartState& s = state();
    const ChartHeader& h = s.Header;
    const chart::PaneGeometry geometry(h, s.PriceBars);
    const float lx = logicalX(index, x);
    const float ly = logicalY(index, y);
    const int16_t bar = whole16(geometry.ConvertXToBar(lx));
    // A trading-signal mark of a bar: indicator id x 200, plus 1 for a buy
    // (a smaller trading flag is no mark).
    if (bar >= 1 && bar <= h.LastVisibleBar && geometry.hasBar(bar) && index == Price) {
        PriceBar& b = s.PriceBars[std::size_t(bar)];
        const int16_t mark = b.TradingFlag;
        if (mark >= TradingSignals::kMarkStep) {
            bool hit = false;
            if (!TradingSignals::IsBuyMark(mark)) {
                // A sell mark is hit within 480 logical units before the Y of 101% of the bar's
                // high, and a buy mark within 480 after the Y of 99% of its low.
                const float bottom = geometry.ConvertPriceToY(b.High * 1.01f);
                hit = ly > bottom - 480 && ly < bottom;
            } else {
                const float top = geometry.ConvertPriceToY(b.Low * 0.99f);
                hit = ly > top && ly < top + 480;
            }
            // A press beside the mark leaves the bar's signals alone.
            if (hit) {
                b.TradingFlag = 0;
                // The bar's flag is cleared along with its arrows in every signal column, and the
                // trading-arrow count drops by one but not below 0.
                for (int column = 1; column <= chart::kSignalColumns; ++column)
                    if (s.SignalArrows.contains(column, bar))
                        s.SignalArrows.at(column, bar) = 0;
                layers().RepaintArrows(Price, chart::LayerId::Arrows, true, 0);
                s.TradingArrows = int16_t(std::max(s.TradingArrows - 1, 0));
            }
        }
    }
    // Drawn arrows are checked after any trading mark, so one press can remove both.
    objects().HitArrow = TradingSignals::FindArrowAtPoint(s.Objects.Arrows, s.ArrowNumber, int16_t(index), lx, ly);
    if (objects().HitArrow > 0)
        store().RemoveArrows(false);
    objects().HitArrow = 0;
    // With no arrows of either kind left, delete mode ends.
    if (s.ArrowNumber == 0 && s.TradingArrows == 0)
        programState().SelectMode = 0;
}

// -------------------------------------------------------- Keys and focus

void WindowTools::DisplayArea_KeyUp(int /*index*/, int keyCode, int /*shift*/)
{
    constexpr int kDelete = 46;
    if (keyCode != kDelete)
        return;
    const uint8_t mode = programState().SelectMode;
    if (mode == SelectMode::LineSelected) {
        int16_t dontRemove = 0;
        store().RemoveLine(false, true, dontRemove);
        // After a line is removed, the trend-statistics window is refreshed.
        refreshTrendStats();
    } else if (mode == SelectMode::SelectText) {
        store().RemoveText(false, true);
    }
}

void WindowTools::DisplayArea_GotFocus(int index)
{
    const QString tag = pane(index).property("Tag").toString();
    // The pane's tag, rounded to a whole number, becomes the current screen. An empty tag leaves
    // it unchanged.
    if (!tag.isEmpty())
        chart::displayScreens().CurrentScreen = whole16(tag.toDouble());
}

// ------------------------------------------------ Handles and text focus

void WindowTools::ShowSelectHandles(int16_t line, bool visible)
{
    if (!visible) {
        TurnOffSelectHandles();
        return;
    }
    const auto& o = objects();
    // Invalid line numbers and lines outside the panes show no handles.
    if (line < 1 || line > o.LineCount)
        return;
    const chart::DrawnLine& l = o.Lines[std::size_t(line)];
    const int area = l.DisplayArea;
    if (area < Price || area > Volume)
        return;
    LinePoints = chart::LogicalLineToTwips(paneClient(area), l.X1, l.Y1, l.X2, l.Y2);
    chart::PlaceSelectHandles(Handles, area, LinePoints.X1, LinePoints.Y1, LinePoints.X2, LinePoints.Y2);
    // Only the two handles of the line's pane are moved and shown: area 1 shows handles 3 and 4,
    // the pair the constructor placed in DisplayArea[1]. Handles of other panes keep their state.
    for (int handle = 2 * area + 1; handle <= 2 * area + 2; ++handle) {
        const chart::SelectHandle& h = Handles[std::size_t(handle)];
        QWidget* shape = m_handleWidgets[std::size_t(handle)];
        const QPoint at = TwipsToPixels(h.Left, h.Top);
        shape->move(at);
        shape->show();
        shape->raise();
    }
}

void WindowTools::TurnOffSelectHandles()
{
    // Every handle's visibility flag is cleared, and its widget is hidden when one exists.
    for (int handle = 1; handle <= 8; ++handle) {
        Handles[std::size_t(handle)].Visible = false;
        if (QWidget* shape = m_handleWidgets[std::size_t(handle)])
            shape->hide();
    }
}

uint8_t WindowTools::GetSelectHandle(int area, float x, float y) const
{
    return chart::GetSelectHandle(Handles, area, x, y);
}

bool WindowTools::handleShown(int handle) const
{
    return handle >= 1 && handle <= 8 && Handles[std::size_t(handle)].Visible;
}

void WindowTools::HideTextFocus()
{
    chart::ChartState& s = state();
    // With no valid found text there is nothing to hide.
    if (s.TextFoundAt < 1 || s.TextFoundAt > s.Objects.TextCount)
        return;
    chart::ChartText& text = s.Objects.Texts[std::size_t(s.TextFoundAt)];
    const int area = text.DisplayArea;
    // Cleared before the pane check, so a text outside the panes is still deselected.
    text.Selected = 0;
    if (area < Price || area > Volume)
        return;
    // The frame drawn when the text was selected (or last dragged to).
    const PixelRect frame = DrawnRect == PixelRect{} ? textFrame(text) : DrawnRect;
    pane(area).DrawFocusRect(frame.rect());
    // Emptied so the next call works out a fresh frame instead of drawing an old one.
    DrawnRect = {};
    pane(area).Refresh();
}

void WindowTools::ResetTextSelection()
{
    chart::ChartState& s = state();
    if (s.Objects.TextCount > 0) {
        if (s.TextFoundAt > 0)
            HideTextFocus();
        // Every text is deselected, and TextFoundAt becomes 0 even when there are no texts.
        for (auto& text : s.Objects.Texts)
            text.Selected = 0;
    }
    s.TextFoundAt = 0;
}

} // namespace tools
