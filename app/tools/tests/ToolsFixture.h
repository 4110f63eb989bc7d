/*
 * Gives each tools test a fresh chart setup. The constructor restores the default indicator
 * settings, installs the chart tools, and resets the shared tool host, tool state and dialog
 * values. The destructor clears the GetValues script hook so that a scripted dialog cannot carry
 * into the next test. openChart writes an end-of-day file, opens it, and handles pending events
 * once before returning the window. barPixel goes from a bar and a price through PaneGeometry to
 * logical coordinates, then through pixel to the pane's pixels, which the mouse helpers send as Qt
 * events.
 */
#pragma once
// A chart window with the drawing tools installed, and the mouse on its
// panes: presses, moves and releases sent to a pane at pixel positions
// (fractions allowed, so a position can stand for an exact price).

#include <tools/ToolCommands.h>
#include <tools/ToolModes.h>
#include <tools/WindowTools.h>
#include <tools/frmGetValues.h>

#include <ChartWindowFixture.h>

#include <chart/geometry/ScalingFunctions.h>

#include <QCoreApplication>
#include <QMouseEvent>

namespace toolstest {

using charttest::day;

// A daily share whose bar `marked` (1-based) falls on `markedDate`, with
// `after` bars after it, prices about 1.2.
inline std::vector<PriceBar> barsAround(int32_t markedDate, int marked, int after)
{
    // Walks back from markedDate, skipping days whose Weekday is 1 or 7, so that after marked − 1
    // steps the forward pass puts bar marked on markedDate; with marked 1 no step is taken.
    std::vector<int32_t> dates;
    int32_t date = markedDate;
    for (int i = 1; i < marked; ++i) {
        do
            --date;
        while (DateFunctions::Weekday(date) == 1 || DateFunctions::Weekday(date) == 7);
    }
    // Each pass skips forward past days of Weekday 1 or 7, takes that date, then moves on one day.
    for (int i = 0; i < marked + after; ++i) {
        while (DateFunctions::Weekday(date) == 1 || DateFunctions::Weekday(date) == 7)
            ++date;
        dates.push_back(date++);
    }
    std::vector<PriceBar> records;
    for (std::size_t i = 0; i < dates.size(); ++i) {
        // Mid moves as 1.2 + 0.1 × sin(i / 7), staying within 1.1 to 1.3. High and low sit 0.02
        // either side, the close sits 0.005 above, and volume cycles from 100000 to 108000.
        const float mid = 1.2f + 0.1f * float(std::sin(double(i) / 7.0));
        records.push_back(tqmain::fixture::makeBar(dates[i], mid, mid + 0.02f, mid - 0.02f, mid + 0.005f,
                                                   int32_t(100000 + 1000 * (i % 9)), 0));
    }
    return records;
}

class ToolsFixture : public charttest::ChartWindowFixture {
protected:
    ToolsFixture()
    {
        FactorySettings::DefaultIndicatorSettings(0);
        tools::InstallChartTools();
        tools::toolHost() = tools::ToolHost{};
        tools::toolState() = tools::ToolState{};
        tools::EraseDialogValues();
    }

    ~ToolsFixture() override { tools::GetValuesScript() = nullptr; }

    frmDisplayScreen* openChart(const std::vector<PriceBar>& records, int bars, const std::string& code = "ABC")
    {
        const std::string path = writeEod(code, records, "Abacus Mining");
        frmDisplayScreen* window = open(path, code, "Abacus Mining", bars);
        if (window)
            QCoreApplication::processEvents();
        return window;
    }

    static tools::WindowTools& toolsOf(frmDisplayScreen* window) { return *tools::WindowTools::of(*window); }
    static chart::PictureBox* pane(frmDisplayScreen* window, int area)
    {
        return window->DisplayArea[std::size_t(area)];
    }

    // The pixel of a logical point of a pane (not rounded).
    static QPointF pixel(frmDisplayScreen* window, int area, float x, float y)
    {
        const chart::PictureBox* box = pane(window, area);
        return {x * box->width() / chart::kLogicalExtent, y * box->height() / chart::kLogicalExtent};
    }
    // The pixel of a bar's centre at a price in the price pane.
    static QPointF barPixel(frmDisplayScreen* window, int bar, float price)
    {
        const chart::ChartState& s = window->state();
        const chart::PaneGeometry g(s.Header, s.PriceBars);
        return pixel(window, chart::DisplayAreaId::Price, g.BarToX(bar), g.ConvertPriceToY(price));
    }

    static void mouse(chart::PictureBox* box, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        // No button is held on a release or on a move given NoButton; otherwise the given button
        // is held, so a move with LeftButton reads as a drag. The event's own button is NoButton
        // for every move.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                      : type == QEvent::MouseMove && button == Qt::NoButton ? Qt::NoButton
                                                                                             : Qt::MouseButtons(button);
        QMouseEvent event(type, at, box->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::NoModifier);
        // sendEvent delivers at once, so the pane has handled the event when the helper returns.
        QCoreApplication::sendEvent(box, &event);
    }
    static void press(chart::PictureBox* box, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(box, QEvent::MouseButtonPress, at, button);
    }
    static void moveTo(chart::PictureBox* box, QPointF at, Qt::MouseButton held = Qt::LeftButton)
    {
        mouse(box, QEvent::MouseMove, at, held);
    }
    static void release(chart::PictureBox* box, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(box, QEvent::MouseButtonRelease, at, button);
    }
    // One move at the midpoint and one at the end give the tool a position in between before the
    // release at the end point.
    static void drag(chart::PictureBox* box, QPointF from, QPointF to)
    {
        press(box, from);
        moveTo(box, (from + to) / 2);
        moveTo(box, to);
        release(box, to);
    }
    static void click(chart::PictureBox* box, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        press(box, at, button);
        release(box, at, button);
    }
};

} // namespace toolstest
