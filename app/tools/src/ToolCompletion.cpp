// The release of the chart panes: the armed tool is completed into the
// window's line store and layers (or handed to its routine), a dragged line
// is moved or copied, a dragged text is moved, the zoom rectangle is
// applied, the crosshair erased, and a right-button release opens the
// context menus.

#include <tools/WindowTools.h>

#include "Whole.h"

#include <tools/RubberBand.h>
#include <tools/TrendStats.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/twips.h>

#include <algorithm>
#include <cmath>

namespace tools {

using internal::whole16;
using internal::whole32;

using chart::DisplayAreaId::Price;
using chart::DisplayAreaId::Volume;

namespace {

// Line kinds that are dragged as whole-height verticals. For these, completeMoveLine pins the Y
// ends to the pane's bottom and top, and moves every stored line that shares the old column.
bool isVerticalKind(int16_t kind)
{
    return kind == chart::LineKind::VerticalLine || kind == chart::LineKind::FibTimeAnalysis ||
           kind == chart::LineKind::VolumeAnalysis || kind == chart::LineKind::CriticalTimeAnalysis;
}

} // namespace

// Only the X order of B and C is checked, and equal X values fail too, so a B–C pair on one column
// is refused. completePitchfork calls this after the points are already in logical units.
bool PitchforkPointsValid(const std::array<QPoint, 3>& points)
{
    // A, B and C in the order clicked: the fork's handle runs from A through
    // the middle of B and C, so B must come before C.
    return points[1].x() < points[2].x();
}

// Handles a button release in pane index. A button-2 release with no left press pending goes to
// the context menu. Otherwise a left release ends the armed tool through complete(), and then a
// text drag if the text was moved. An index outside Price..Volume is recorded as the last pane but
// otherwise ignored.
void WindowTools::DisplayArea_MouseUp(int index, int button, int /*shift*/, float x, float y)
{
    auto& program = programState();
    if (button == 2 && !LeftPressed) {
        contextMenu(index, x, y);
        return;
    }
    // The flag is cleared before any early return, so a later right release can reach the context
    // menu even when this release stops early.
    if (button == 1 && LeftPressed)
        LeftPressed = false;
    // This is recorded even for an out-of-range index, because it comes before the range check.
    toolState().LastDisplayArea = int16_t(index);
    if (index < 0 || index > Volume)
        return;
    // The crosshair of a press whose tool was changed before the release.
    if (FindTool(program.ToolMode).OnRelease != Completion::Crosshair)
        EraseCrosshair();
    // The arrow tool completes nothing on release; only its band start is cleared.
    if (program.ToolMode == ToolMode::AddArrow) {
        BandX1 = BandY1 = 0;
        return;
    }
    if (button == 1 && program.ToolMode != 0) {
        // complete() picks the tool's OnRelease handler. Stop means the handler has finished its
        // own cleanup, so the shared band reset below is skipped.
        const End end = complete(index, x, y);
        if (end == End::Stop)
            return;
        // With no line selected, the pane is refreshed unless completeZoom asked to skip it. With
        // a line selected, the drawn-lines layer is repainted instead, the selection is cleared
        // and the tool is disarmed, so the next press starts fresh.
        if (end == End::CommonAndReset) {
            auto& o = objects();
            if (o.SelectedLine < 1) {
                if (!SkipAreaUpdate)
                    UpdateDisplayAreas(index, index, 0, 0);
            } else {
                RePaintLines(index, chart::LayerId::DrawnLines, true);
                o.SelectedLine = 0;
                program.ToolMode = ToolMode::NoTool;
                refreshTrendStats();
            }
        }
        // Reached for both Reset and CommonAndReset. SkipAreaUpdate lasts for this one release
        // only.
        resetBand();
        SkipAreaUpdate = false;
    }
    // A text drag is ended only when the text actually moved, so a plain click on text leaves its
    // position untouched.
    if (button == 1 && program.SelectMode == SelectMode::SelectText && state().TextFoundAt > 0 && TextMoved)
        endTextDrag(index);
    if (button == 1)
        TextMoved = false;
}

// Dispatches on the armed tool's OnRelease kind. A handler returns Stop when it has already reset
// the band or changed the tool itself. It returns Reset to skip the pane update, or CommonAndReset
// to let DisplayArea_MouseUp finish. A kind with no case falls through to CommonAndReset.
WindowTools::End WindowTools::complete(int index, float x, float y)
{
    auto& program = programState();
    const ToolRoutines& routines = toolRoutines();
    const int16_t tool = program.ToolMode;
    switch (FindTool(tool).OnRelease) {
    case Completion::None:
        return End::CommonAndReset;
    case Completion::Stop:
        return End::Stop;
    case Completion::TwoPoint:
        return completeTwoPoint(index);
    case Completion::Horizontal:
        return completeHorizontal(index, y);
    case Completion::Vertical:
        return completeVertical(index, x);
    case Completion::Zoom:
        return completeZoom(index);
    case Completion::MoveLine:
        return completeMoveLine(index, x, y);
    case Completion::Retracement: {
        // The retracement routine gets a type code: -1 for Fibonacci, -2 for Gann, -3 for any
        // other retracement tool. The band is passed as it stands, without ConvertBandToLogical.
        const int16_t type = tool == ToolMode::FibRetracement ? -1 : tool == ToolMode::GannRetracement ? -2 : -3;
        // Each routine hook may be empty. A missing one skips the drawing, but the release still
        // completes normally.
        if (routines.RetracementLines)
            routines.RetracementLines(*this, type, index, BandX1, BandY1, BandX2, BandY2);
        return End::CommonAndReset;
    }
    case Completion::ThreeClick:
        return completeThreeClick(index);
    case Completion::Crosshair:
        return completeCrosshair(index);
    case Completion::TrendNoise: {
        auto& o = objects();
        // This needs a full band, where any zero coordinate counts as no drag, and a selected line
        // within 1..LineCount. That line's ends are then rewritten in logical units before the
        // analysis is redrawn.
        if (BandX1 != 0 && BandY1 != 0 && BandX2 != 0 && BandY2 != 0 && o.SelectedLine > 0 &&
            o.SelectedLine <= o.LineCount) {
            ConvertBandToLogical(index);
            chart::DrawnLine& line = o.Lines[std::size_t(o.SelectedLine)];
            line.X1 = BandX1;
            line.Y1 = BandY1;
            line.X2 = BandX2;
            line.Y2 = BandY2;
            if (routines.DrawTrendNoiseAnalysis) {
                // The routine may change SelectMode and SelectedLine, so both are restored and the
                // release logic after it sees the same selection.
                const uint8_t mode = program.SelectMode;
                const int16_t selected = o.SelectedLine;
                routines.DrawTrendNoiseAnalysis(*this, selected, false);
                program.SelectMode = mode;
                o.SelectedLine = selected;
            }
        }
        return End::CommonAndReset;
    }
    case Completion::Regression: {
        // The start bar comes from the press anchor and the end bar from the release point. Both
        // are converted from pane X to logical X before being turned into bars.
        const chart::PaneGeometry geometry(state().Header, state().PriceBars);
        const int16_t start = whole16(geometry.ConvertXToBar(logicalX(index, AnchorX)));
        const int16_t end = whole16(geometry.ConvertXToBar(logicalX(index, x)));
        if (routines.DrawLinearRegLine)
            routines.DrawLinearRegLine(*this, index, start, end, false, true);
        return End::CommonAndReset;
    }
    case Completion::FibArc:
    case Completion::RoundingArc: {
        const bool fibonacci = tool == ToolMode::FibArc;
        // Clears the rubber-band preview before the permanent arc is stored.
        pane(index).ClsTransient();
        ConvertBandToLogical(index);
        const uint32_t colour = ToolColourOf(fibonacci ? ToolColour::FibonacciArcs : ToolColour::RoundingArcs);
        const int16_t kind = fibonacci ? chart::LineKind::FibArc : chart::LineKind::RoundingArc;
        // With arc trends on, the chord is stored and drawn as well. Otherwise it is only stored,
        // as the record the arc is rebuilt from.
        if (program.DisplayArcTrends)
            storeAndDraw(index, BandX1, BandY1, BandX2, BandY2, 0, colour, kind, 1, 0);
        else
            store().StoreTheLine(int16_t(index), chart::LayerId::DrawnLines, BandX1, BandY1, BandX2, BandY2, 0, 0,
                                 int32_t(colour), kind, 0, 1, 0, "");
        const chart::ChartSettings settings = m_window.operations().drawingSettings();
        // The arcs are drawn straight into the reopened drawn-lines layer, so they join what is
        // already there. lastStoredLine() is the chord just stored.
        chart::LayerDC dc = chart::ReopenMetaFile(state().Layers.at(index, chart::LayerId::DrawnLines),
                                                  m_window.operations().env(settings, index));
        if (fibonacci) {
            if (routines.DrawFibonacciArcs)
                routines.DrawFibonacciArcs(*this, dc, lastStoredLine(), false);
        } else {
            chart::DrawArcThroughPoints(dc, BandX1, BandY1, BandX2, BandY2, 0, 1, colour);
        }
        return End::CommonAndReset;
    }
    case Completion::FibStopLoss:
        return completeFibStopLoss(index);
    case Completion::ChannelOffset:
        // Only BandX1/BandY1, the offset point, are passed on. After that the tool is disarmed,
        // pointer 0 is set and the band cleared here, which is why the case returns Stop.
        ConvertBandToLogical(index);
        if (routines.PlotChannelLines)
            routines.PlotChannelLines(*this, index, BandX1, BandY1);
        RePaintLines(index, chart::LayerId::DrawnLines, true);
        program.ToolMode = ToolMode::NoTool;
        setPointer(0);
        resetBand();
        return End::Stop;
    case Completion::Neckline:
        return completeNeckline(index, y);
    case Completion::Circle:
        return completeCircle(index, x, y);
    }
    return End::CommonAndReset;
}

// Stores the dragged band as a trend line, then lets the tool build on it. The analyses run only
// when something was stored. Fans orient and draw from the stored base line, and a trend channel
// moves on to its offset step.
WindowTools::End WindowTools::completeTwoPoint(int index)
{
    auto& program = programState();
    auto& o = objects();
    const ToolRoutines& routines = toolRoutines();
    const int16_t tool = program.ToolMode;
    // A click without a drag stores nothing.
    if (BandX1 == 0 || BandY1 == 0 || BandX2 == 0 || BandY2 == 0)
        return End::CommonAndReset;
    ConvertBandToLogical(index);
    const int16_t before = o.LineCount;
    storeAndDraw(index, BandX1, BandY1, BandX2, BandY2, 0, ToolColourOf(ToolColour::TrendLines),
                 chart::LineKind::TrendLine, 1, 0);
    // storeAndDraw may store nothing. A store is detected either by a grown line count or by a
    // line being selected.
    const bool stored = o.SelectedLine > 0 || o.LineCount > before;
    // The base line's index, used by the fan cases to reorient, draw or withdraw it.
    const int16_t base = lastStoredLine();
    switch (tool) {
    case ToolMode::FibPriceTimeWave:
        if (routines.FibTrendAnalysis && stored)
            routines.FibTrendAnalysis(*this, index);
        break;
    case ToolMode::FibTimeAnalysis:
        if (routines.TimeAnalysisTL && stored)
            routines.TimeAnalysisTL(*this, 0);
        break;
    case ToolMode::CriticalTimeAnalysis:
        if (routines.TimeAnalysisTL && stored)
            routines.TimeAnalysisTL(*this, program.TimePeriodSetting);
        break;
    case ToolMode::VolumeAnalysis:
        // The volume readout is hidden even when nothing was stored.
        HideVolumeReadout();
        if (routines.VolumeAnalysis && stored)
            routines.VolumeAnalysis(*this);
        break;
    case ToolMode::FibFan:
    case ToolMode::GannFan: {
        if (!stored)
            break;
        chart::DrawnLine& line = o.Lines[std::size_t(base)];
        // Fans are drawn from X1. A right-to-left drag has the stored ends swapped so that the
        // left point is the origin; a drag with equal X values is swapped too.
        if (!(BandX2 > BandX1)) {
            std::swap(line.X1, line.X2);
            std::swap(line.Y1, line.Y2);
        }
        if (tool == ToolMode::FibFan) {
            if (routines.DrawFibonacciFan)
                routines.DrawFibonacciFan(*this, index);
            RePaintLines(index, chart::LayerId::DrawnLines, false);
            break;
        }
        // A Gann fan needs its origin at or right of kPlotLeft; the Fibonacci fan above has no
        // such check.
        if (line.X1 >= chart::kPlotLeft) {
            if (routines.DrawGannFan)
                routines.DrawGannFan(*this, index);
            RePaintLines(index, chart::LayerId::DrawnLines, false);
            break;
        }
        // The fan's origin lies left of the bars: the base line is withdrawn.
        if (o.SelectedLine > 0) {
            o.HitLine = base;
            int16_t dontRemove = 0;
            store().RemoveLine(false, false, dontRemove);
        } else {
            if (line.UndoIndex == o.UndoCount && o.UndoCount > 0) {
                o.UndoList[std::size_t(o.UndoCount)] = 0;
                --o.UndoCount;
            } else if (line.UndoIndex > 0 && line.UndoIndex <= o.UndoCount) {
                o.UndoList[std::size_t(line.UndoIndex)] = 0;
            }
            line = chart::DrawnLine{};
            --o.LineCount;
        }
        // Returning Stop skips the common reset, so the band start is cleared here; otherwise the
        // next press would still see this drag.
        BandX1 = BandX2 = 0;
        RePaintLines(index, chart::LayerId::DrawnLines, true);
        return End::Stop;
    }
    case ToolMode::TrendChannel:
        // The trend channel takes another click. The base line stays stored, and the tool switches
        // to its offset mode with pointer 2 instead of being disarmed.
        program.ToolMode = ToolMode::TrendChannelOffset;
        setPointer(2);
        RePaintLines(index, chart::LayerId::DrawnLines, false);
        resetBand();
        return End::Stop;
    default:
        break;
    }
    return End::CommonAndReset;
}

// Stores a support/resistance line across the whole plot width at the release Y, with its price as
// the end value. When the Neckline tool arrives here, it moves on to NecklineProjection for the
// second release.
WindowTools::End WindowTools::completeHorizontal(int index, float y)
{
    const float ly = logicalY(index, y);
    storeAndDraw(index, chart::kPlotLeft, ly, chart::kPlotRight, ly, 0, ToolColourOf(ToolColour::SupportResistance),
                 chart::LineKind::SupportResistance, 1, GetLineValue(index, ly), true);
    if (programState().ToolMode == ToolMode::Neckline)
        programState().ToolMode = ToolMode::NecklineProjection;
    return End::CommonAndReset;
}

// Stores one vertical line per pane at the same logical X, so the line crosses the whole chart.
// Indicator and histogram panes are skipped when they have no columns.
WindowTools::End WindowTools::completeVertical(int index, float x)
{
    const float lx = logicalX(index, x);
    const uint32_t colour = ToolColourOf(ToolColour::VerticalLines);
    const chart::ChartState& s = state();
    for (int area = Price; area <= Volume; ++area) {
        if ((area == chart::DisplayAreaId::Indicator && s.LastIndicatorCol <= 0) ||
            (area == chart::DisplayAreaId::Histogram && s.LastHistogramCol <= 0))
            continue;
        // The price pane's line starts at kPriceTop and the others at 0; all of them run down to
        // kLogicalExtent.
        const float top = area == Price ? chart::kPriceTop : 0;
        storeAndDraw(area, lx, top, lx, chart::kLogicalExtent, 0, colour, chart::LineKind::VerticalLine, 1, 0);
        UpdateDisplayAreas(area, area, 0, 0);
    }
    resetBand();
    return End::Stop;
}

// Turns the dragged rectangle's pixel edges into bar numbers and zooms the window to that range,
// then disarms the tool.
WindowTools::End WindowTools::completeZoom(int index)
{
    chart::PictureBox& box = pane(index);
    box.DrawFocusRect(DrawnRect.rect());
    box.setAutoRedraw(true);
    const chart::ChartState& s = state();
    const chart::PaneGeometry geometry(s.Header, s.PriceBars);
    // Each edge goes from pixels to twips to logical X, then to a bar. ChartType 15 maps X through
    // ConvertXToFixedColumn instead of ConvertXToBar. Bars are clamped to at least 1, so a
    // rectangle starting left of the first bar starts at bar 1.
    auto barAt = [&](int32_t edge) {
        const float lx = logicalX(index, float(edge * platform::kTwipsPerPixel));
        const float bar = s.Header.ChartType == 15 ? chart::ConvertXToFixedColumn(lx) : geometry.ConvertXToBar(lx);
        return std::max<int16_t>(whole16(bar), 1);
    };
    int16_t start = barAt(DragRect.Left);
    int16_t end = barAt(DragRect.Right);
    // A click without a drag covers no range.
    if (DragRect.Right > DragRect.Left)
        m_window.ZoomDisplay(true, start, end);
    BandX1 = BandY1 = 0;
    AnchorX = AnchorY = 0;
    DragRect = DrawnRect = {};
    programState().ToolMode = ToolMode::NoTool;
    // Tells DisplayArea_MouseUp not to redraw the pane over the zoomed view; it clears the flag
    // once the release is done.
    SkipAreaUpdate = true;
    setPointer(0);
    return End::CommonAndReset;
}

// Ends a drag of the selected line. A release at the press point only selects the line. Otherwise
// the band, still in pane units, becomes the new logical ends: ChannelBase mode stores a copy as a
// new trend line, and any other mode moves the line in place.
WindowTools::End WindowTools::completeMoveLine(int index, float x, float y)
{
    auto& program = programState();
    auto& o = objects();
    if (x == DragOriginX && y == DragOriginY) {
        // There is no movement, so the line stays selected with its handles, unless this was a
        // channel-base pick.
        if (program.SelectMode != SelectMode::ChannelBase)
            program.SelectMode = SelectMode::LineSelected;
    } else if (o.SelectedLine > 0 && o.SelectedLine <= o.LineCount) {
        const int16_t kind = o.SelectedLineKind;
        const bool vertical = isVerticalKind(kind);
        BandX1 = logicalX(index, BandX1);
        BandX2 = logicalX(index, BandX2);
        float oldX = 0;
        if (vertical) {
            // Vertical kinds ignore the drag's Y and span the pane, from kLogicalExtent up to
            // kPriceTop in the price pane or to 0 elsewhere.
            BandY1 = chart::kLogicalExtent;
            BandY2 = index == Price ? chart::kPriceTop : 0;
            // The old X is read before the line is moved, so its copies in the other panes can be
            // found.
            oldX = o.Lines[std::size_t(o.SelectedLine)].X1;
        } else {
            BandY1 = logicalY(index, BandY1);
            BandY2 = logicalY(index, BandY2);
        }
        if (program.SelectMode == SelectMode::ChannelBase) {
            // The original line stays where it was; the new trend line takes its colour.
            const int32_t colour = o.Lines[std::size_t(o.SelectedLine)].Colour;
            o.SelectedLine = 0;
            store().StoreTheLine(int16_t(index), chart::LayerId::DrawnLines, BandX1, BandY1, BandX2, BandY2, 0, 0,
                                 colour, chart::LineKind::TrendLine, 0, 1, 0, "");
        } else {
            chart::DrawnLine& line = o.Lines[std::size_t(o.SelectedLine)];
            line.X1 = BandX1;
            line.Y1 = BandY1;
            line.X2 = BandX2;
            line.Y2 = BandY2;
            if (vertical) {
                // The line moves in every pane: each copy at its old X.
                const double column = std::floor(oldX);
                for (int i = 1; i <= o.LineCount; ++i) {
                    chart::DrawnLine& other = o.Lines[std::size_t(i)];
                    if (std::floor(other.X1) == column) {
                        other.X1 = BandX1;
                        other.X2 = BandX1;
                    }
                }
            }
            // A support/resistance line keeps its price value in step with its new height.
            if (kind == chart::LineKind::SupportResistance)
                line.EndValue = GetLineValue(index, BandY2);
            // The trend-noise figures are redrawn for the moved line, and SelectMode is kept
            // across the routine.
            if (kind == chart::LineKind::TrendNoiseLine && toolRoutines().DrawTrendNoiseAnalysis) {
                const uint8_t mode = program.SelectMode;
                toolRoutines().DrawTrendNoiseAnalysis(*this, o.SelectedLine, false);
                program.SelectMode = mode;
            }
            o.SelectedLine = 0;
        }
        // A moved vertical is repainted in every pane, because its copies moved with it.
        if (vertical) {
            for (int area = Price; area <= Volume; ++area)
                RePaintLines(area, chart::LayerId::DrawnLines, true);
        } else {
            RePaintLines(index, chart::LayerId::DrawnLines, true);
        }
        ShowSelectHandles(0, false);
        refreshTrendStats();
    }
    resetBand();
    AnchorX = AnchorY = 0;
    program.ToolMode = ToolMode::NoTool;
    // Stop keeps the line selected, because the common reset in DisplayArea_MouseUp would clear
    // SelectedLine.
    if (program.SelectMode == SelectMode::LineSelected || program.SelectMode == SelectMode::ChannelBase)
        return End::Stop;
    return End::CommonAndReset;
}

// Collects three clicks, and only the third release draws. A release while a selection mode is on
// abandons the tool and returns Reset.
WindowTools::End WindowTools::completeThreeClick(int index)
{
    auto& program = programState();
    auto& o = objects();
    if (program.SelectMode != 0) {
        o.SelectedLine = 0;
        program.ToolMode = ToolMode::NoTool;
        return End::Reset;
    }
    // With fewer than three points so far, Stop skips the band reset and keeps the tool armed for
    // the next click.
    if (o.PointCount != 3)
        return End::Stop;
    // The count is reset before drawing, so the next use starts again at the first point.
    o.PointCount = 0;
    const ToolRoutines& routines = toolRoutines();
    switch (program.ToolMode) {
    case ToolMode::MeasuredMove:
        if (routines.MeasuredMoveLines)
            routines.MeasuredMoveLines(*this, index);
        break;
    case ToolMode::SpanAnalysis:
        if (routines.TimeSpanLines)
            routines.TimeSpanLines(*this, index);
        break;
    default:
        // Any other three-click tool is completed as a pitchfork.
        return completePitchfork(index);
    }
    return End::CommonAndReset;
}

// Converts the three clicks in ClickPoints slots 1..3 to integer logical units and writes them
// back into those slots. It then checks their order and stores the three fork lines, repainting
// the layer once at the end.
WindowTools::End WindowTools::completePitchfork(int index)
{
    std::array<QPoint, 3> points{};
    for (int i = 0; i < 3; ++i) {
        const QPoint& p = ClickPoints[std::size_t(i + 1)];
        points[std::size_t(i)] = QPoint(whole32(logicalX(index, float(p.x()))), whole32(logicalY(index, float(p.y()))));
        ClickPoints[std::size_t(i + 1)] = points[std::size_t(i)];
    }
    if (!PitchforkPointsValid(points)) {
        platform::MsgBox(kPitchforkMessage, platform::MB_OKOnly, kPitchforkTitle);
        // A refused fork stores nothing but still takes the common reset.
        return End::CommonAndReset;
    }
    const chart::PitchforkLines lines = chart::CalculatePitchforkLines(points);
    const uint32_t colour = ToolColourOf(ToolColour::PitchFork);
    for (int i = 0; i < 3; ++i) {
        const chart::PitchforkLine& l = lines[std::size_t(i)];
        store().StoreTheLine(int16_t(index), chart::LayerId::DrawnLines, l.X1, l.Y1, l.X2, l.Y2, 0, 0,
                             int32_t(colour), chart::LineKind::PitchFork, 0, int16_t(i == 0 ? 3 : 1), 0, "");
    }
    RePaintLines(index, chart::LayerId::DrawnLines, true);
    return End::CommonAndReset;
}

// Stores the dragged swing as a dotted line with set count 4. It then adds three full-width dotted
// levels: at the swing's end, at its start, and a percentage of the swing back from the end.
WindowTools::End WindowTools::completeFibStopLoss(int index)
{
    ConvertBandToLogical(index);
    // The ends are ordered left to right, so Y2 is always the later point of the swing.
    if (BandX1 > BandX2) {
        std::swap(BandX1, BandX2);
        std::swap(BandY1, BandY2);
    }
    float& percent = programState().Settings.FibonacciStoploss;
    // A zero, negative or NaN percentage falls back to 38.2, and that value is written into the
    // settings.
    if (!(percent > 0))
        percent = 38.2f;
    const uint32_t colour = ToolColourOf(ToolColour::SupportResistance);
    auto level = [&](float y, int16_t numInSet, float x1, float x2, const std::string& notes, float endValue) {
        store().StoreTheLine(int16_t(index), chart::LayerId::DrawnLines, x1, y, x2, y, chart::PenStyle::Dot, 0,
                             int32_t(colour), chart::LineKind::FibStopLoss, 0, numInSet, endValue, notes);
    };
    store().StoreTheLine(int16_t(index), chart::LayerId::DrawnLines, BandX1, BandY1, BandX2, BandY2,
                         chart::PenStyle::Dot, 0, int32_t(colour), chart::LineKind::FibStopLoss, 0, 4, 0, "");
    BandX1 = chart::kPlotLeft;
    BandX2 = chart::kPlotRight;
    level(BandY2, 1, BandX1, BandX2, "", GetLineValue(index, BandY2));
    level(BandY1, 1, BandX1, BandX2, "", GetLineValue(index, BandY1));
    const float d = std::fabs(BandY1 - BandY2);
    float at = BandY2;
    std::string notes;
    // Worked example: Y1=1000, Y2=600 and 38.2% give d=400 and a level at 600+152.8=752.8,
    // labelled FSL. With Y1<Y2 the level is placed below Y2 and labelled FBO. A flat swing puts
    // the level on Y2 with no label.
    if (BandY1 > BandY2) {
        at = BandY2 + d * percent / 100;
        notes = "FSL";
    } else if (BandY1 < BandY2) {
        at = BandY2 - d * percent / 100;
        notes = "FBO";
    }
    level(at, 1, BandX1, BandX2, notes, GetLineValue(index, at));
    RePaintLines(index, chart::LayerId::DrawnLines, false);
    return End::CommonAndReset;
}

// The neckline's second release. The Y of the last stored line is taken as p. One level is stored
// at the release Y, and another the same distance beyond it. For example, p=400 and a release at
// 500 give d=100 and a projection at 600. With no stored lines, p is 0.
WindowTools::End WindowTools::completeNeckline(int index, float y)
{
    auto& o = objects();
    const float p = o.LineCount > 0 ? o.Lines[std::size_t(o.LineCount)].Y1 : 0;
    const float at = logicalY(index, y);
    const uint32_t colour = ToolColourOf(ToolColour::SupportResistance);
    storeAndDraw(index, chart::kPlotLeft, at, chart::kPlotRight, at, 0, colour, chart::LineKind::SupportResistance, 1,
                 GetLineValue(index, at), true);
    const float d = std::fabs(p - at);
    const float projection = p >= at ? at - d : at + d;
    storeAndDraw(index, chart::kPlotLeft, projection, chart::kPlotRight, projection, 0, colour,
                 chart::LineKind::SupportResistance, 1, GetLineValue(index, projection), true);
    // The tool returns to Neckline, ready for the next pair.
    programState().ToolMode = ToolMode::Neckline;
    resetBand();
    RePaintLines(index, chart::LayerId::DrawnLines, true);
    return End::Stop;
}

WindowTools::End WindowTools::completeCircle(int index, float x, float y)
{
    pane(index).ClsTransient();
    // The radius is measured in pane units from the press anchor to the release point.
    CircleRadius = std::sqrt((AnchorX - x) * (AnchorX - x) + (AnchorY - y) * (AnchorY - y));
    const uint32_t colour = ToolColourOf(ToolColour::RoundingArcs);
    // Like every other line the circle is kept in logical units, so that it
    // follows the chart through a resize and a reload.
    store().StoreTheLine(int16_t(index), chart::LayerId::DrawnLines, logicalX(index, AnchorX),
                         logicalY(index, AnchorY), logicalX(index, x), logicalY(index, y), 0, 0, int32_t(colour),
                         chart::LineKind::TrendLine, 0, 0, 0, "");
    // Circles with a radius of 100 or more also store their bounding square as a CircleBox line;
    // smaller ones store only the radius line.
    if (CircleRadius >= 100) {
        const float left = AnchorX - CircleRadius;
        const float top = AnchorY - CircleRadius;
        store().StoreTheLine(int16_t(index), chart::LayerId::DrawnLines, logicalX(index, left), logicalY(index, top),
                             logicalX(index, left + 2 * CircleRadius), logicalY(index, top + 2 * CircleRadius), 0, 0,
                             int32_t(colour), chart::LineKind::CircleBox, 0, 1, 0, "");
    }
    resetBand();
    RePaintLines(index, chart::LayerId::DrawnLines, true);
    return End::Stop;
}

// Completes only while a crosshair is showing. Stop erases it and keeps the crosshair tool armed.
WindowTools::End WindowTools::completeCrosshair(int /*index*/)
{
    if (!CrosshairOn)
        return End::CommonAndReset;
    EraseCrosshair();
    return End::Stop;
}

// Draws the same lines again with XorLine to take them off the panes. The horizontal line lived in
// CrosshairPane only, while the vertical, from CrosshairLines[5] to [7], runs full height in every
// pane.
void WindowTools::EraseCrosshair()
{
    if (!CrosshairOn)
        return;
    XorLine(pane(CrosshairPane), QLineF(CrosshairLines[1], CrosshairLines[2], CrosshairLines[3], CrosshairLines[4]),
            kCrosshairColour);
    for (int area = Price; area <= Volume; ++area)
        XorLine(pane(area), QLineF(CrosshairLines[5], 0, CrosshairLines[7], paneHeight(area)), kCrosshairColour);
    CrosshairLines.fill(0);
    CrosshairOn = false;
    // Its band (the horizontal line's ends) is no band for another tool.
    resetBand();
}

// Acts only when no tool is armed, or the tool is DisplayData. Selected text gets the text menu. A
// line hit in a select mode runs ExtendLine and drops the hit, the handles and the selection, with
// no menu. Anything else gets the floating menu.
void WindowTools::contextMenu(int index, float x, float y)
{
    auto& program = programState();
    auto& o = objects();
    if (program.ToolMode != ToolMode::NoTool && program.ToolMode != ToolMode::DisplayData)
        return;
    const auto& popup = toolHost().PopupMenu;
    // x and y are in twips; the menu is placed in global screen pixels.
    const QPoint at = pane(index).mapToGlobal(TwipsToPixels(x, y));
    if (program.SelectMode == SelectMode::SelectText && state().TextFoundAt > 0) {
        if (popup)
            popup("MMEditText", index, at);
    } else if (program.SelectMode != 0 && o.HitLine > 0) {
        if (toolRoutines().ExtendLine)
            toolRoutines().ExtendLine(*this);
        o.HitLine = 0;
        TurnOffSelectHandles();
        o.SelectedLine = 0;
    } else if (popup) {
        popup("MMFloat", index, at);
    }
}

// Writes the dragged rectangle, in pixels, back as the text's logical box. An out-of-range
// TextFoundAt only repaints the layer and clears the drag.
void WindowTools::endTextDrag(int index)
{
    chart::PictureBox& box = pane(index);
    box.setAutoRedraw(true);
    auto& o = objects();
    const int16_t found = state().TextFoundAt;
    if (found >= 1 && found <= o.TextCount) {
        const QSize client = paneClient(index);
        chart::ChartText& text = o.Texts[std::size_t(found)];
        // The last argument selects the axis: 0 for X, 1 for Y.
        text.X = float(chart::PixelsToLogical(client, DragRect.Left, 0));
        text.Y = float(chart::PixelsToLogical(client, DragRect.Top, 1));
        text.X2 = float(chart::PixelsToLogical(client, DragRect.Right, 0));
        text.Y2 = float(chart::PixelsToLogical(client, DragRect.Bottom, 1));
    }
    layers().RepaintMiscLayer(index, chart::LayerId::Texts, true);
    DrawnRect = DragRect = {};
    resetBand();
}

// Converts all four band ends from pane units to logical units in place. A second call would
// convert them again, so each handler calls it at most once.
void WindowTools::ConvertBandToLogical(int index)
{
    BandX1 = logicalX(index, BandX1);
    BandY1 = logicalY(index, BandY1);
    BandY2 = logicalY(index, BandY2);
    BandX2 = logicalX(index, BandX2);
}

void WindowTools::refreshTrendStats()
{
    // The figures on show describe a line that has moved or gone.
    if (TrendStatsOpen())
        ClearTrendStats();
}

} // namespace tools
