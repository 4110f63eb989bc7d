// The chart window's chart-type, overlay and swing-chart commands.

#include <chart/commands/ChartWindowCommands.h>
#include <chart/drawing/ScaleDrawing.h>
#include <chart/drawing/SwingDrawing.h>
#include <chart/overlays/OverlayChart.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <cmath>

using namespace chart;

namespace chart {

// The one swing type passed stands for both the old swing chart and the new one.
ChartTypeChange PlanChartTypeChange(int16_t oldType, int16_t swingType, int16_t newType)
{
    ChartTypeChange change;
    const bool leavingColumns =
        oldType == ChartTypeId::PointAndFigure || (oldType == ChartTypeId::Swing && swingType != 0);
    const bool toColumns = newType == ChartTypeId::PointAndFigure || newType == ChartTypeId::Swing;
    // A move between point-and-figure and swing keeps the chart; only leaving those two kinds for
    // another type clears it. Example: a swing chart with swing type 1 going to point-and-figure
    // gives false, and going to any other type gives true.
    change.ClearChart = leavingColumns && !toColumns;
    // Example: any other type going to swing with swing type 0 gives true with no clear; swing
    // type 1 going to swing gives false for both.
    change.RedoTimeAxisAndVolume = change.ClearChart || (newType == ChartTypeId::Swing && swingType == 0);
    return change;
}

// A size outside (0, 9] becomes 1 and a type outside [0, 1] becomes 0; a NaN takes the fallback
// too, because every comparison with it is false. Example: size 4.5 and type 3 give 4.5 and 0.
SwingChoice NormaliseSwingChoice(float swingSize, float swingType)
{
    SwingChoice choice;
    choice.SwingSize = swingSize > 0 && swingSize <= 9 ? swingSize : 1;
    choice.SwingType = swingType >= 0 && swingType <= 1 ? platform::toInt16(swingType) : int16_t(0);
    return choice;
}

// Symbol and name pass through leftChars with limits of 20 and 30; the other fields are copied as
// they stand.
PortfolioHoldingValues PortfolioHoldingOf(const ChartHeader& header)
{
    PortfolioHoldingValues values;
    values.Code = platform::text::leftChars(header.Symbol, 20);
    values.Name = platform::text::leftChars(header.Name, 30);
    values.Market = header.Market;
    values.ExpiryDate = header.ExpiryDate;
    values.SecurityType = header.SecurityType;
    values.SecuritySubType = header.SecuritySubType;
    return values;
}

} // namespace chart

namespace {

// The saved form of the stored overlay, which active charts write.
SavedOverlayRecord savedOverlayOf(const ChartHeader& h)
{
    SavedOverlayRecord o;
    // Every record built from a header carries -1; StoreOverlay puts a default record in its place
    // when nothing was stored.
    o.OverlayStored = -1;
    o.Symbol = h.Symbol;
    o.AverageVolume = h.AverageVolume;
    o.SourcePath = h.SourcePath;
    o.ChartType = h.ChartType;
    o.Name = h.Name;
    o.Period = h.Period;
    o.IntradayChart = h.IntradayChart;
    o.DataPath = h.DataPath;
    o.HighestHigh = h.HighestHigh;
    o.BarSpacing = h.BarSpacing;
    o.LowestLow = h.LowestLow;
    o.Market = h.Market;
    o.ScaleTop = h.ScaleTop;
    o.VolumeTop = h.VolumeTop;
    o.ScaleBottom = h.ScaleBottom;
    o.VolumeBottom = h.VolumeBottom;
    o.LastVisibleBar = h.LastVisibleBar;
    o.FullViewBars = h.FullViewBars;
    o.LoadedBars = h.LoadedBars;
    o.FirstVisibleBar = h.FirstVisibleBar;
    o.ScaleStep = h.ScaleStep;
    o.ScaleFactor = h.ScaleFactor;
    o.ScaleStart = h.ScaleStart;
    o.VolumeRange = h.VolumeRange;
    return o;
}

// The same test as the plan's leavingColumns, but on the header as it stands after plotting.
bool columnChart(const ChartHeader& h)
{
    return h.ChartType == ChartTypeId::PointAndFigure || (h.ChartType == ChartTypeId::Swing && h.SwingType != 0);
}

} // namespace

void frmDisplayScreen::SetChartType(int16_t chartType)
{
    ChartState& s = m_state;
    ChartHeader& h = s.Header;
    // Refused with a message while zoomed, before any state changes; point-and-figure is refused
    // the same way.
    if (chartType == ChartTypeId::Swing && s.ZoomedDisplay > 0) {
        platform::Beep();
        platform::MsgBox(kSwingZoomedMessage, platform::MB_Critical, kSwingTitle);
        return;
    }
    if (chartType == ChartTypeId::PointAndFigure) {
        if (s.ZoomedDisplay > 0) {
            platform::Beep();
            platform::MsgBox(kPointFigureZoomedMessage, platform::MB_Critical, kPointFigureTitle);
            return;
        }
        const auto& ask = chartHandOffs().AskPointFigureValues;
        // An answer with a box size of zero ends the change and keeps the old box size and
        // reversal.
        const PointFigureValues answer = ask ? ask({h.PFBoxSize, h.PFReversal}) : PointFigureValues{};
        if (answer.BoxSize == 0)
            return;
        h.PFBoxSize = answer.BoxSize;
        h.PFReversal = answer.Reversal;
    }
    // The data layers are rebuilt below, so a hidden price layer is dropped and the bars are shown
    // again.
    s.PriceBarsHidden = false;
    s.HiddenPriceLayer.reset();

    // Planned from h.ChartType before it is overwritten; made after the assignment, the plan would
    // compare the new type with itself.
    const ChartTypeChange change = PlanChartTypeChange(h.ChartType, h.SwingType, chartType);
    if (change.ClearChart)
        RemoveAll(0);
    h.ChartType = chartType;
    s.Layers.at(DisplayAreaId::Price, LayerId::Data).clear();
    s.Layers.at(DisplayAreaId::Volume, LayerId::Data).clear();
    ChartSettings settings = m_operations.drawingSettings();
    LayerDC price = s.Layers.CreateNewMetaFile(DisplayAreaId::Price, LayerId::Data, m_operations.env(settings, 0));
    LayerDC volume = s.Layers.CreateNewMetaFile(DisplayAreaId::Volume, LayerId::Data, m_operations.env(settings, 0));
    m_operations.PlotChartByType(-1, price, volume);
    DrawVolumeMultiplier(volume, h);

    // A point-and-figure or linear swing chart has its own time axis; a
    // build that failed fell back to bars.
    if (change.RedoTimeAxisAndVolume || columnChart(h)) {
        s.Layers.at(DisplayAreaId::TimeAxis, LayerId::Scales).clear();
        {
            LayerDC axis =
                s.Layers.CreateNewMetaFile(DisplayAreaId::TimeAxis, LayerId::Scales, m_operations.env(settings, 0));
            // IntradayChart 1 gets the intraday axis; any other chart gets the time scale over its
            // bars, seasonal when the program's chart request asks for it.
            if (h.IntradayChart == 1)
                DrawIntradayTimeAxis(axis);
            else
                DrawTimeScale(axis, s.PriceBars, h, s.Grid.TimeX, programState().ChartRequest.SeasonalChart != 0);
        }
        UpdateDisplayAreas(DisplayAreaId::TimeAxis, DisplayAreaId::TimeAxis, 0, kLayersPerArea - 1);
    }
    const auto& table = displayScreens();
    // Left out of point-and-figure and of swing type 1; the last argument is true when the chart
    // takes less than the whole width.
    if (table.Settings.ShowAvgVolume && h.ChartType != ChartTypeId::PointAndFigure &&
        !(h.ChartType == ChartTypeId::Swing && h.SwingType == 1))
        DrawHorizLineAvgVolume(volume, h, 1, h.AverageVolume, settings.colour(ColourEntry::Axis), "Avg",
                               s.ChartWidthShare < 1.0f);
    UpdateDisplayAreas(DisplayAreaId::Price, DisplayAreaId::Price, 0, kLayersPerArea - 1);
    UpdateDisplayAreas(DisplayAreaId::Volume, DisplayAreaId::Volume, 0, kLayersPerArea - 1);
    // An overlay the header marks as shown is drawn again on the new chart.
    if (h.OverlayShown != 0)
        PlotOverlay(true);
    // Volume is restored only when the axis was redone and the volume pane is not hidden.
    if (change.RedoTimeAxisAndVolume && !s.VolumePaneHidden)
        RestoreVolume();
    // Copied last, so it matches whatever type the plotting left in the header.
    s.ChartType = h.ChartType;
}

std::string frmDisplayScreen::StoreOverlay(bool clearArray)
{
    const std::string caption = chart::StoreOverlay(clearArray, m_state.Header, m_state.PriceBars);
    auto& globals = activeChartGlobals();
    // An empty caption means nothing was stored: the record is reset and overlays are disallowed;
    // any other caption records the header and allows them.
    globals.Overlay = caption.empty() ? SavedOverlayRecord{} : savedOverlayOf(m_state.Header);
    displayScreens().Settings.OverlayAllowed = !caption.empty();
    if (informationPanelOpen())
        PopulateDA5(1);
    return caption;
}

void frmDisplayScreen::PlotOverlay(bool /*useOverlayScale*/)
{
    // Every caller draws the overlay on its own scale.
    ChartSettings settings = m_operations.drawingSettings();
    if (!chart::PlotOverlay(m_state.Layers, m_operations.env(settings, 0), m_state.Header,
                            programState().OverlayType))
        return;
    UpdateDisplayAreas(DisplayAreaId::Price, DisplayAreaId::Price, 0, kLayersPerArea - 1);
}

void frmDisplayScreen::RemoveOverlay()
{
    // Cleared first, because SetChartType draws the overlay again whenever OverlayShown is
    // non-zero.
    m_state.Header.OverlayShown = 0;
    SetChartType(m_state.Header.ChartType);
}

namespace {

void plotIndexOverlay(frmDisplayScreen& window, ChartOperations& operations, MinuteMarket market)
{
    ChartState& s = window.state();
    ChartSettings settings = operations.drawingSettings();
    const ProgramMinuteFiles files(programState().ProgramFolder);
    // Refers to the chosen market's flag, which changes only when PlotIndexOverlay succeeds and
    // then takes whether anything was drawn.
    bool& shown = market == MinuteMarket::EMini ? s.eMiniOverlayDisplayed : s.XJOOverlayDisplayed;
    bool drawn = false;
    if (!PlotIndexOverlay(market, s.Layers, operations.env(settings, 0), s.PriceBars, s.Header, files, drawn))
        return;
    shown = drawn;
    window.UpdateDisplayAreas(DisplayAreaId::Price, DisplayAreaId::Price, 0, kLayersPerArea - 1);
}

} // namespace

void frmDisplayScreen::PlotEMiniOverlay()
{
    plotIndexOverlay(*this, m_operations, MinuteMarket::EMini);
}

void frmDisplayScreen::PlotXJOOverlay()
{
    plotIndexOverlay(*this, m_operations, MinuteMarket::XJO);
}

void frmDisplayScreen::DeleteTHOverlays(int32_t deleteWhat)
{
    // 1 deletes the EMini overlay and 2 the XJO one; other values do nothing.
    if (deleteWhat != 1 && deleteWhat != 2)
        return;
    const MinuteMarket market = deleteWhat == 1 ? MinuteMarket::EMini : MinuteMarket::XJO;
    // The flag of the market that is kept; after the redraw, an overlay it marks as shown is
    // flagged off and plotted again, so the flag ends up as what that plotting draws.
    bool& other = deleteWhat == 1 ? m_state.XJOOverlayDisplayed : m_state.eMiniOverlayDisplayed;
    if (!DeleteIndexOverlay(market, m_state.eMiniOverlayDisplayed, m_state.XJOOverlayDisplayed))
        return;
    SetChartType(m_state.Header.ChartType);
    if (other) {
        other = false;
        if (deleteWhat == 1)
            PlotXJOOverlay();
        else
            PlotEMiniOverlay();
    }
}

void frmDisplayScreen::SetSwingType()
{
    ChartHeader& h = m_state.Header;
    const ProgramState& program = programState();
    SwingValues offered;
    // A header swing size of 0 offers the program's default period and type instead.
    if (h.SwingSize != 0) {
        offered.SwingSize = h.SwingSize;
        offered.SwingType = h.SwingType;
    } else {
        offered.SwingSize = program.DefaultSwingPeriod;
        offered.SwingType = program.DefaultSwingType;
    }
    const auto& ask = chartHandOffs().AskSwingValues;
    const SwingValues answer = ask ? ask(offered) : SwingValues{};
    // -99 cancels and leaves the header unchanged; a value above 0 also makes the chosen values
    // the program's defaults.
    if (answer.Third == -99)
        return;
    const SwingChoice choice = NormaliseSwingChoice(answer.SwingSize, answer.SwingType);
    h.SwingSize = choice.SwingSize;
    h.SwingType = choice.SwingType;
    if (answer.Third > 0) {
        programState().DefaultSwingPeriod = platform::toInt16(h.SwingSize);
        programState().DefaultSwingType = h.SwingType;
    }
    SetChartType(ChartTypeId::Swing);
}

void frmDisplayScreen::SetKMSwingType(int16_t kmType)
{
    // Stored as passed, without NormaliseSwingChoice; the swing size stays as it is.
    m_state.Header.SwingType = kmType;
    SetChartType(ChartTypeId::Swing);
}

void frmDisplayScreen::DrawLinearSwingChartDA5()
{
    ChartState& s = m_state;
    // Drawn into the information panel, each layer with the environment for that area rather than
    // for area 0.
    const int area = DisplayAreaId::InfoPanel;
    s.Layers.at(area, LayerId::Scales).clear();
    s.Layers.at(area, LayerId::Data).clear();
    ChartSettings settings = m_operations.drawingSettings();
    {
        LayerDC scale = s.Layers.CreateNewMetaFile(area, LayerId::Scales, m_operations.env(settings, area));
        // DrawPriceScale gets a copy, so s.Grid.PriceY stays as it was whatever the drawing does
        // with the list.
        GridList priceY = s.Grid.PriceY;
        DrawPriceScale(scale, s.Header, priceY);
    }
    {
        LayerDC swing = s.Layers.CreateNewMetaFile(area, LayerId::Data, m_operations.env(settings, area));
        PlotLinearSwingChart(swing, s.PriceBars, s.Header);
    }
    // Both LayerDC objects have left their blocks before this repaint.
    UpdateDisplayAreas(area, area, 0, kLayersPerArea - 1);
}
