// The chart window's read-outs, data window, export, picture copies and the
// hand-overs of its data to other parts of the program.

#include <chart/commands/ChartWindowCommands.h>
#include <chart/drawing/ChartPicture.h>
#include <chart/drawing/PrintPicture.h>
#include <chart/windows/DataReadout.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDataWindow.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DataFileRoutines.h>
#include <common/ToolBarFunctions.h>

#include <platform/qt/qtplatform.h>
#include <platform/twips.h>

#include <QImage>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace chart;

namespace {

// The chart's title as the clipboard copy and the print form show it: up
// to the closing parenthesis of the dates.
std::string chartTitle(const std::string& caption)
{
    // Example: a caption of "XYZ (daily) 1.25" gives "XYZ (daily)"; a caption with no ')' is
    // returned whole.
    const auto close = caption.find(')');
    return close == std::string::npos ? caption : caption.substr(0, close + 1);
}

} // namespace

void frmDisplayScreen::DisplayDataValues(int bar)
{
    // The bar number is narrowed to the 16-bit record number the read-out takes.
    int16_t rec = static_cast<int16_t>(bar);
    const std::string text = ChartReadoutText(m_state.PriceBars, m_state.Header, rec);
    const bool large = displayScreens().Settings.DataWindowLarge;
    QFont font = labChartValues->font();
    // The values label uses 10 point when the large data window is set, and 8 otherwise.
    font.setPointSize(large ? 10 : 8);
    labChartValues->setFont(font);
    // Kept for FormCapture and PrintChart, which put the read-out in their captions.
    m_readoutLine = text;
    QFont stamp = labTimeStamp->font();
    stamp.setPointSize(8);
    labTimeStamp->setFont(stamp);
    labTimeStamp->adjustSize();
    // The read-outs are placed after the stamp label has taken its new size.
    PlaceReadouts();
    SetPeriodButtons(m_state.Header.IntradayChart, m_state.Header.Period);
}

void frmDisplayScreen::DisplayDataInWindow(int16_t& recNumber, float pointerPrice)
{
    // Checked before instance() is called with its default argument, so a window that call opens
    // is laid out and shown just like a hidden one.
    const bool wasLoaded = frmDataWindow::instance(false) != nullptr;
    frmDataWindow* window = frmDataWindow::instance();
    if (!wasLoaded || !window->isVisible()) {
        window->layOut(displayScreens().Settings.DataWindowLarge);
        window->show();
    }
    window->raise();
    const ChartHeader& h = m_state.Header;
    if (h.ChartType == ChartTypeId::PointAndFigure || (h.ChartType == ChartTypeId::Swing && h.SwingType == 1)) {
        // No bar of this chart to show, and another chart's would mislead.
        if (window->shownChart() != this)
            window->clear();
        return;
    }
    // The last record number belongs to the chart shown before, so it restarts at 0 when the
    // window turns to this chart.
    if (window->shownChart() != this)
        window->LastRecNumber = 0;
    window->setShownChart(this);
    // The record worked out from the one asked for and the last one is written back to the caller
    // and kept as the window's last.
    recNumber = DataWindowRecord(h, recNumber, window->LastRecNumber);
    window->LastRecNumber = recNumber;
    const DataWindowContent content = DataWindowValues(m_state.PriceBars, h, m_state.IndicatorSlots,
                                                       m_state.IndicatorValues, recNumber, pointerPrice);
    // Intraday charts leave SelectedDateText as it was; AdjustFile hands it on.
    if (h.IntradayChart != 1)
        SelectedDateText = content.SelectedDateText;
    window->fill(content.Rows, content.ChangePicture);
}

void frmDisplayScreen::CloseDataWindow()
{
    frmDataWindow::unload();
}

void frmDisplayScreen::DataWindowFollowsActivation()
{
    frmDataWindow* window = frmDataWindow::instance(false);
    // Nothing to do when no data window exists, when it is hidden, or when it already shows this
    // chart.
    if (!window || !window->isVisible() || window->shownChart() == this)
        return;
    // A window still loading its chart has no bar yet: its opening shows
    // one once the chart is there.
    if (m_state.Header.LastVisibleBar < 1) {
        window->clear();
        return;
    }
    // Record 0 and price 0 are passed; DataWindowRecord decides which record 0 turns into.
    int16_t rec = 0;
    DisplayDataInWindow(rec, 0);
}

void frmDisplayScreen::DataWindowForgetsChart()
{
    if (frmDataWindow* window = frmDataWindow::instance(false); window && window->shownChart() == this)
        window->clear();
}

std::string frmDisplayScreen::ExportData()
{
    return chart::ExportData(m_state.PriceBars, m_state.Header, m_state.LoadedSymbol, m_state.LoadedRecs);
}

bool frmDisplayScreen::paneShown(int area) const
{
    // isVisibleTo(this) asks whether the pane would show with this window shown, so a pane reads
    // as shown even while the window itself is hidden.
    return DisplayArea[static_cast<std::size_t>(area)]->isVisibleTo(this);
}

void frmDisplayScreen::FormCapture()
{
    const std::string caption = CaptureCaption(m_state.PriceBars, m_state.Header, m_readoutLine);
    VisiblePanes visible{};
    // One flag for each area from 0 up to the time axis.
    for (int area = 0; area <= DisplayAreaId::TimeAxis; ++area)
        visible[static_cast<std::size_t>(area)] = paneShown(area) ? 1 : 0;
    const ChartSettings settings = m_operations.drawingSettings();
    CopyChartToClipboard(m_areas, visible, platform::qt::toQString(caption), m_operations.env(settings, 0));
}

void frmDisplayScreen::PrintChart()
{
    // Only the current screen prints.
    if (displayScreens().currentScreen() != this)
        return;
    const std::string& values = m_readoutLine;
    const std::string title = chartTitle(CaptureCaption(m_state.PriceBars, m_state.Header, values));
    PrintLayout layout;
    // Shares are taken up to the volume area, and shown flags up to the time axis.
    for (int area = 0; area <= DisplayAreaId::Volume; ++area)
        layout.PaneShares[static_cast<std::size_t>(area)] = m_state.PaneShares[static_cast<std::size_t>(area)];
    for (int area = 0; area <= DisplayAreaId::TimeAxis; ++area)
        layout.PaneShown[static_cast<std::size_t>(area)] = paneShown(area);
    // The height goes in twips.
    layout.WindowHeight = platform::twipsFromPixels(height());
    // The printing window keeps the chart as it is now and draws it again
    // at whatever size its picture takes.
    const auto draw = [layers = m_state.Layers, layout, settings = m_operations.drawingSettings(),
                       font = DisplayArea[DisplayAreaId::Price]->font()](QPainter& painter, QSize size) {
        DrawChartOnPrintPicture(painter, size, layers, layout, settings, font);
    };
    // With no print-form handler set, nothing is printed.
    if (const auto& show = chartHandOffs().ShowPrintForm)
        show(draw, title, PrintChartValuesText(values));
}

void frmDisplayScreen::AdjustFile()
{
    // SelectedDateText is the date DisplayDataInWindow last set for a non-intraday chart.
    std::string parameter = AdjustFileParameter(m_state.LoadedFile, SelectedDateText);
    if (const auto& run = chartHandOffs().RunDataManager)
        run(parameter);
}

void frmDisplayScreen::PopulatePortfolioArray()
{
    if (const auto& add = chartHandOffs().AddToPortfolio)
        add(PortfolioHoldingOf(m_state.Header));
}

void frmDisplayScreen::SetupChartArray(int16_t& arraySize)
{
    chart::SetupChartArray(m_state, arraySize);
}

void frmDisplayScreen::PopulateChartArray(int16_t& arrayPos, double& dt, float& closeP, float& openP, float& highP,
                                          float& lowP, int32_t& vol)
{
    chart::PopulateChartArray(m_state, arrayPos, dt, closeP, openP, highP, lowP, vol);
}

void frmDisplayScreen::Optimise()
{
    if (const auto& show = chartHandOffs().ShowOptimiser)
        show(m_state.Header, this);
}

void frmDisplayScreen::DoTheOptimation()
{
    if (const auto& run = chartHandOffs().RunOptimisation)
        run(screenNumber());
}
