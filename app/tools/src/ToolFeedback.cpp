// The move of the chart panes: the three read-outs, the rubber band of the
// armed tool while the left button is down, the data window, the text drag
// and the floating volume read-out.

#include <tools/WindowTools.h>

#include "Whole.h"

#include <tools/RubberBand.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QLabel>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools {

using internal::whole16;
using internal::whole32;

using chart::DisplayAreaId::Price;
using chart::DisplayAreaId::Volume;

namespace {

// Setting the text and then resizing the label to fit it leaves each read-out at its new size
// before PlaceReadouts lays the read-outs out.
void setReadout(QLabel* label, const std::string& text)
{
    label->setText(platform::qt::toQString(text));
    label->adjustSize();
}

// "HH:MM" of a date serial's time of day.
std::string hoursAndMinutes(double serial)
{
    // The fraction of the day times 1440 gives minutes, and the modulo wraps a time that rounds up
    // to 1440 back to midnight. For example, a fraction of .75 gives 1080 minutes, which prints as
    // "18:00", and .9999 gives 1439.86, which rounds to 1440 and then wraps to "00:00".
    const int minutes = int(std::lround((serial - std::floor(serial)) * 24 * 60)) % (24 * 60);
    // Minutes stay below 1440, so the hours need two digits at most and the five characters plus
    // the terminator fit in 8.
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
    return text;
}

} // namespace

// The read-outs are refreshed before any tool is looked at, so they follow the pointer in every
// tool mode. The bar they find is then reused here for the data window.
void WindowTools::DisplayArea_MouseMove(int index, int button, int /*shift*/, float x, float y)
{
    // The hover callback runs on every move, even for an index outside the panes, as long as one
    // has been set.
    if (const auto& hovered = toolHost().ChartHovered)
        hovered();
    if (index < 0 || index > Volume)
        return;
    // The bar stays 0 when updateReadouts takes no date, which happens on charts without a date
    // axis. Bar 0 then keeps the data window from updating.
    int16_t bar = 0;
    updateReadouts(index, x, y, bar);

    const auto& program = programState();
    const bool left = (button & 1) != 0;
    // These two tools keep the read-outs but get no band, no data window and no text drag while
    // the pointer moves.
    if (program.ToolMode == ToolMode::AddArrow || program.ToolMode == ToolMode::ElliottWaveFilter)
        return;
    if (left && program.ToolMode != 0)
        drawFeedback(index, x, y);

    const auto& checked = toolHost().DisplayDataChecked;
    // The data window is fed only while the left button is down, the crosshair is on, the bar lies
    // between 1 and the last visible bar, and a DisplayDataChecked callback exists and returns
    // true.
    if (left && CrosshairOn && bar >= 1 && bar <= state().Header.LastVisibleBar && checked && checked() &&
        program.ToolMode == ToolMode::DisplayData) {
        // "MouseY: " is 8 characters, so what follows them is the number that updateReadouts just
        // wrote. For example, "MouseY: 12.345" gives 12.345, and a caption of 8 characters or
        // fewer gives an empty string.
        const std::string caption = m_window.labYValue->text().toStdString();
        m_window.DisplayDataInWindow(bar, float(platform::text::leadingNumber(caption.size() > 8 ? caption.substr(8)
                                                                                               : std::string())));
    }

    // TextFoundAt is set by selectText on the press, so a drag only follows a text that was hit.
    if (program.SelectMode == SelectMode::SelectText && left && state().TextFoundAt > 0) {
        chart::PictureBox& box = pane(index);
        // Width and height are taken before the corners move, so the frame moves without changing
        // size.
        const int32_t width = DragRect.Right - DragRect.Left;
        const int32_t height = DragRect.Bottom - DragRect.Top;
        box.setAutoRedraw(false);
        // Drawing the last frame again takes it off the pane, as HideTextFocus also relies on,
        // before the frame is drawn at its new place.
        box.DrawFocusRect(DrawnRect.rect());
        const QPoint at = TwipsToPixels(x, y);
        // The grab offsets from selectText keep the pressed point at the same spot inside the
        // frame while it moves.
        DragRect.Top = whole32(at.y() - TextGrabY);
        DragRect.Left = whole32(at.x() - TextGrabX);
        DragRect.Bottom = DragRect.Top + height;
        DragRect.Right = DragRect.Left + width;
        box.DrawFocusRect(DragRect.rect());
        DrawnRect = DragRect;
        // Marks that the text has left its place.
        TextMoved = true;
    }
}

// Each call writes all three read-outs (date or time, the pane's value, record number) and returns
// the bar under the pointer through bar.
void WindowTools::updateReadouts(int index, float x, float y, int16_t& bar)
{
    const chart::ChartState& s = state();
    const ChartHeader& h = s.Header;
    const chart::PaneGeometry geometry(h, s.PriceBars);
    // Point-and-figure charts and swing charts of type 1 have no date axis. Their X read-out stays
    // empty and bar stays 0.
    const bool noDates = h.ChartType == chart::ChartTypeId::PointAndFigure ||
                         (h.ChartType == chart::ChartTypeId::Swing && h.SwingType == 1);
    std::string xText;
    if (!noDates) {
        const double date = geometry.ConvertXToDate(x, float(paneWidth(index)), bar);
        // A date of 0 or less leaves xText empty, so the label is cleared rather than keeping an
        // old date.
        if (date > 0) {
            // An intraday chart shows the time of day from the serial's fraction, and any other
            // chart shows the whole date in the long date format.
            if (h.IntradayChart == 1)
                xText = "MouseX: " + hoursAndMinutes(date);
            else
                xText = "MouseX: " + CalendarFunctions::FormatDateWithPattern(
                                         whole32(date), programState().LongDateFormat);
        }
    }
    setReadout(m_window.labXValue, xText);

    const float height = float(paneHeight(index));
    std::string yText;
    // Each pane reads its own axis. Any other index, the volume pane among them, reads the volume
    // axis, and the "0" format shows it as a whole number.
    switch (index) {
    case Price:
        yText = platform::formatNumber(geometry.ConvertYToPrice(y, height), "0.00#");
        break;
    case chart::DisplayAreaId::Indicator:
        yText = platform::formatNumber(chart::ReadIndicatorAxis(y, s.IndicatorSlots, s.LastIndicatorCol, height),
                                       "0.00#");
        break;
    case chart::DisplayAreaId::Histogram:
        yText = platform::formatNumber(chart::ReadHistogramAxis(y, s.IndicatorSlots, s.LastHistogramCol, height),
                                       "0.00#");
        break;
    default:
        yText = platform::formatNumber(double(geometry.ConvertYToVolume(y, height)), "0");
        break;
    }
    setReadout(m_window.labYValue, "MouseY: " + yText);
    // The record number is the bar found for the X read-out, so it shows 0 on charts without
    // dates.
    setReadout(m_window.labRecordNumber, "Record: " + platform::formatNumber(double(bar), "0"));
    // Runs last so that it positions the labels with the sizes they took above.
    m_window.PlaceReadouts();
}

// The tool's table row picks the drawing for this move. After each one the Band fields hold what
// is now on the pane, so the next move can take it off again.
void WindowTools::drawFeedback(int index, float x, float y)
{
    const int16_t tool = programState().ToolMode;
    chart::PictureBox& box = pane(index);
    switch (FindTool(tool).OnMove) {
    case Feedback::Band:
        // StepBand gets the line from the last move and the new line from the fixed press point to
        // the pointer.
        StepBand(box, QLineF(BandX1, BandY1, BandX2, BandY2), QLineF(AnchorX, AnchorY, x, y));
        BandX1 = AnchorX;
        BandY1 = AnchorY;
        BandX2 = x;
        BandY2 = y;
        // Only the volume tool also recounts volume over the bars the band spans.
        if (tool == ToolMode::VolumeAnalysis)
            updateVolumeReadout(index, x, y);
        break;
    case Feedback::Horizontal:
        // The X ends from the press stay put, and only the height follows the pointer.
        StepBand(box, QLineF(BandX1, BandY1, BandX2, BandY2), QLineF(BandX1, y, BandX2, y));
        BandY1 = BandY2 = y;
        break;
    case Feedback::Vertical:
        // The old column at BandX1 and the new one at x are drawn with XorLine in every pane.
        // Drawing the old one again removes it, so the vertical line runs through all panes.
        for (int area = Price; area <= Volume; ++area) {
            xorColumn(area, BandX1);
            xorColumn(area, x);
        }
        BandX1 = BandX2 = x;
        BandY1 = 0;
        BandY2 = chart::kLogicalExtent;
        break;
    // The zoom frame works in pixels. BandX1/BandY1 hold the press pixel set in startTool, and
    // min/max give a proper rectangle whichever way the drag goes. For example, a press at
    // (200,150) dragged to (120,300) gives {120,150,200,300}.
    case Feedback::ZoomRect: {
        box.DrawFocusRect(DrawnRect.rect());
        const QPoint at = TwipsToPixels(x, y);
        // The current pixel point is kept in the Anchor fields.
        AnchorX = float(at.x());
        AnchorY = float(at.y());
        DragRect = {whole32(std::min<float>(BandX1, at.x())), whole32(std::min<float>(BandY1, at.y())),
                    whole32(std::max<float>(BandX1, at.x())), whole32(std::max<float>(BandY1, at.y()))};
        box.DrawFocusRect(DragRect.rect());
        DrawnRect = DragRect;
        break;
    }
    case Feedback::MoveLine:
        moveLineFeedback(index, x, y);
        break;
    case Feedback::Crosshair:
        crosshairFeedback(index, x, y);
        break;
    case Feedback::FibArc:
    case Feedback::RoundingArc:
    case Feedback::Circle:
        transientShape(index, x, y);
        break;
    case Feedback::None:
        break;
    }
}

// The line moves by the pointer's offset from the press point stored by selectLine, applied to the
// end points that selectLine saved in LinePoints. For example, dx 30 and dy -15 shift both ends by
// that amount.
void WindowTools::moveLineFeedback(int index, float x, float y)
{
    const int16_t kind = objects().SelectedLineKind;
    const float dx = x - DragOriginX;
    const float dy = y - DragOriginY;
    QLineF next(LinePoints.X1 + dx, LinePoints.Y1 + dy, LinePoints.X2 + dx, LinePoints.Y2 + dy);
    // Support/resistance and measured-move lines move only up and down, and their X ends stay
    // where they were.
    if (kind == chart::LineKind::SupportResistance || kind == chart::LineKind::MeasuredMove) {
        next = QLineF(LinePoints.X1, LinePoints.Y1 + dy, LinePoints.X2, LinePoints.Y2 + dy);
    } else if (chart::LineKind::IsTimeLine(kind) && kind != chart::LineKind::OptionExpiryLine) {
        // A time line keeps its full height and shows in every pane.
        for (int area = Price; area <= Volume; ++area) {
            // The time line's old column is drawn again to remove it, and the new column goes in
            // at the shifted X in every pane.
            xorColumn(area, BandX1);
            xorColumn(area, LinePoints.X1 + dx);
        }
        BandX1 = BandX2 = LinePoints.X1 + dx;
        BandY1 = 0;
        BandY2 = chart::kLogicalExtent;
        return;
    }
    // Every other line kind moves as a whole, and the band fields then hold the moved line for the
    // next step.
    StepBand(pane(index), QLineF(BandX1, BandY1, BandX2, BandY2), next);
    BandX1 = float(next.x1());
    BandY1 = float(next.y1());
    BandX2 = float(next.x2());
    BandY2 = float(next.y2());
}

// The horizontal hair is redrawn only in the pane under the pointer, while the vertical hair is
// redrawn in every pane. Entries 1–4 hold the horizontal hair and 5–8 the vertical one, as
// startCrosshair set them.
void WindowTools::crosshairFeedback(int index, float x, float y)
{
    // A crosshair refused at the press (another screen is current) draws nothing on move.
    if (!CrosshairOn)
        return;
    chart::PictureBox& box = pane(index);
    XorLine(box, QLineF(CrosshairLines[1], CrosshairLines[2], CrosshairLines[3], CrosshairLines[4]), kCrosshairColour);
    XorLine(box, QLineF(CrosshairLines[1], y, CrosshairLines[3], y), kCrosshairColour);
    // Only the Y of both ends follows the pointer. The X ends keep what the press set.
    CrosshairLines[2] = CrosshairLines[4] = whole32(y);
    for (int area = Price; area <= Volume; ++area) {
        const double h = paneHeight(area);
        XorLine(pane(area), QLineF(CrosshairLines[5], 0, CrosshairLines[7], h), kCrosshairColour);
        XorLine(pane(area), QLineF(x, 0, x, h), kCrosshairColour);
    }
    CrosshairLines[5] = CrosshairLines[7] = whole32(x);
    CrosshairLines[8] = whole32(chart::kLogicalExtent);
}

// Each move draws into a new, empty layer and hands it to ShowTransient, rather than drawing with
// XorLine on the pane.
void WindowTools::transientShape(int index, float x, float y)
{
    const int16_t tool = programState().ToolMode;
    chart::Layer layer;
    chart::ChartSettings settings;
    chart::LayerDC dc(layer, chart::DrawEnv{&settings, index, nullptr});
    const chart::Pen pen{chart::PenStyle::Solid, 0, kBandColour};
    const float dx = x - AnchorX;
    const float dy = y - AnchorY;
    if (tool == ToolMode::FibArc) {
        dc.line(QPoint(whole32(AnchorX), whole32(AnchorY)), QPoint(whole32(x), whole32(y)), pen);
        // The arcs appear only once the previous move's band is more than 10 units wide and the
        // pointer's Y differs from that band's start. BandX1 and BandY1 hold the previous move's
        // values, set at the end of this function.
        if (std::fabs(BandX1 - BandX2) > 10 && y != BandY1) {
            // Each arc's radius is a ratio of the anchor-to-pointer distance. For example, dx 300
            // and dy 400 give a radius of 500 and arcs of 191, 250 and 309.
            CircleRadius = std::sqrt(dx * dx + dy * dy);
            // Compares the pointer with the band's start point, which is the anchor after the
            // first move. The result picks which way the arcs open.
            const bool upper = y > BandY1;
            for (const double ratio : {0.382, 0.5, 0.618}) {
                const int r = whole32(CircleRadius * ratio);
                const QPoint topLeft(whole32(x) - r, whole32(y) - r);
                const QPoint bottomRight(whole32(x) + r, whole32(y) + r);
                const QPoint right(whole32(x) + r, whole32(y));
                const QPoint leftPoint(whole32(x) - r, whole32(y));
                // Counter-clockwise on the screen: right to left over the top.
                if (upper)
                    dc.arc(topLeft, bottomRight, right, leftPoint, pen);
                else
                    dc.arc(topLeft, bottomRight, leftPoint, right, pen);
            }
        }
    } else if (tool == ToolMode::RoundingArc) {
        int32_t width = 1;
        chart::DrawChartLine(dc, AnchorX, AnchorY, x, y, 0, width, chart::Rgb::Red);
        chart::DrawArcThroughPoints(dc, AnchorX, AnchorY, x, y, 0, 1, chart::Rgb::Red);
    } else {
        CircleRadius = std::sqrt(dx * dx + dy * dy);
        chart::DrawCircle(dc, AnchorX, AnchorY, CircleRadius, chart::Rgb::Red);
    }
    ShowTransient(pane(index), layer);
    // The band keeps the anchor and the pointer so the FibArc test above can use them on the next
    // move.
    BandX1 = AnchorX;
    BandY1 = AnchorY;
    BandX2 = x;
    BandY2 = y;
}

void WindowTools::updateVolumeReadout(int index, float x, float y)
{
    // A start bar below 1 means the press did not land on a usable bar, or the tool is not the
    // volume tool, so no read-out is shown.
    if (VolumeStartBar < 1)
        return;
    const chart::ChartState& s = state();
    const ChartHeader& h = s.Header;
    const chart::PaneGeometry geometry(h, s.PriceBars);
    int bar = platform::toInt16(geometry.ConvertXToBar(logicalX(index, x)));
    // A pointer left of the first visible bar shows nothing new, and one right of the last visible
    // bar counts only up to that last bar.
    if (bar < h.FirstVisibleBar)
        return;
    bar = std::min<int>(bar, h.LastVisibleBar);
    const int from = std::min<int>(bar, VolumeStartBar);
    const int to = std::max<int>(bar, VolumeStartBar);
    // Sums the volumes of bars between the start bar and the pointer's bar in either direction,
    // skipping bars the geometry lacks. The average still divides by the whole span. For example,
    // bars 10 to 12 with volumes 5, 7 and 9 give 21 and 7.
    double total = 0;
    for (int b = from; b <= to; ++b)
        if (geometry.hasBar(b))
            total += s.PriceBars[std::size_t(b)].Volume;
    VolumeTotal = total;
    VolumeAverage = total / (to - from + 1);
    ShowVolumeReadout(index, x, y);
}

std::string WindowTools::volumeReadoutText() const
{
    // Both figures are shown whole with a K after them.
    return " Vol: " + platform::formatNumber(VolumeTotal, "0") + "K (Avg: " +
           platform::formatNumber(VolumeAverage, "0") + "K) ";
}

void WindowTools::ShowVolumeReadout(int area, float x, float y)
{
    // The read-out sits 100 twips right of and below the pointer, so it stays clear of the
    // pointer.
    showFloatingReadout(area, x + 100, y + 100, volumeReadoutText());
}

void WindowTools::showFloatingReadout(int area, float x, float y, const std::string& text)
{
    // The label is resized to its text first, and the box then takes the label's size.
    QWidget* floatBox = m_window.picFloatMsg;
    m_readout->setText(platform::qt::toQString(text));
    m_readout->adjustSize();
    floatBox->resize(m_readout->size());
    // The read-out lies in the price pane; a point of another pane is
    // carried over through the window.
    const QPoint inPane = TwipsToPixels(x, y);
    // The twip point is turned into pixels in its own pane, then mapped through the window into
    // price-pane coordinates.
    const QPoint inPrice = pane(Price).mapFrom(&m_window, pane(area).mapTo(&m_window, inPane));
    floatBox->move(inPrice);
    // Raised so the read-out stays above the pane's other child widgets.
    floatBox->show();
    floatBox->raise();
}

void WindowTools::HideVolumeReadout()
{
    m_window.picFloatMsg->hide();
}

} // namespace tools
