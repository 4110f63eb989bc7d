/*
 * Loads a security's price bars into a chart window and draws it. LoadTheStock wraps load, which
 * builds a fresh header from the request, fills the bars by data mode, swaps them into the shared
 * ChartState, computes bar colour codes and calls PlotTheStock. A marker string passed by
 * reference records the step reached, so a thrown error can report it. PlotTheStock records scale
 * and data layers for each display area and hands the price pane to PlotChartByType, which picks
 * bars, point-and-figure or swing drawing. ReplotChartOnly, ReplotVolume and RescaleDisplayArea
 * redraw parts of the loaded state, and PrepareForFirstChart draws throwaway text and shapes so
 * font and painter setup happens before the first chart.
 */
#include <chart/state/ChartOperations.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/drawing/ScaleDrawing.h>
#include <chart/drawing/SwingDrawing.h>
#include <chart/geometry/ScalingFunctions.h>

#include <common/ChartRequest.h>
#include <common/DataBaseDef.h>
#include <common/PriceBarLoaders.h>
#include <common/ProgramState.h>
#include <common/RecentFiles.h>

#include <indicators/CalculateInds.h>
#include <indicators/IndicatorFiles.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <new>

namespace chart {

namespace {

// Values of the request's LoadMode, copied into header.DataMode; load branches on them to pick a
// loader.
constexpr uint8_t kFloatingPeriod = 1;
constexpr uint8_t kFixedPeriod = 2;
constexpr uint8_t kIntraday = 3;
constexpr uint8_t kSuppliedBars = 4;
// Intraday loads get kIntradayBars + 1 slots whatever BarsToLoad asks, because slot 0 is never a
// bar.
constexpr int kIntradayBars = 1500;
constexpr std::size_t kStoredPathWidth = 128;

// A path as the 128-character field holds it: blank-padded.
std::string storedPath(const std::string& path)
{
    // Pads to exactly 128 characters: a 4-character path gains 124 blanks. A path of 128 or more
    // is returned unchanged, never cut.
    const std::size_t length = platform::text::charCount(path);
    return length >= kStoredPathWidth ? path : path + std::string(kStoredPathWidth - length, ' ');
}

// The text up to its first zero character, trimmed.
std::string zeroTrimmed(const std::string& text)
{
    // When there is no zero character, find gives npos and substr keeps the whole text before
    // trimming.
    return platform::text::trim(std::string_view(text).substr(0, text.find('\0')));
}

double fraction(double value)
{
    // Uses floor rather than truncation, so the result is in [0, 1) for negatives too: -1.25 gives
    // 0.75 and 2.75 gives 0.75.
    return value - std::floor(value);
}

int wholeBars(float bars)
{
    // Converts the count to int16 and clamps it at zero, so a negative request sizes buffers as
    // empty rather than wrapping.
    return std::max<int>(platform::toInt16(bars), 0);
}

} // namespace

std::string ChartCaption(int16_t screen, const ChartHeader& header, bool activeChartLoading)
{
    const std::string name = platform::text::trim(header.Name);
    // With screen 3, a blank Name and Symbol " ABC ", this gives "3 ABC", then " - " and the
    // trimmed data path unless an active chart is loading.
    std::string caption = std::to_string(screen) + " " + (name.empty() ? platform::text::trim(header.Symbol) : name);
    if (!activeChartLoading)
        caption += " - " + platform::text::trim(header.DataPath);
    return caption;
}

void DrawHorizLineAvgVolume(LayerDC& dc, const ChartHeader& header, int16_t lineType, int32_t avgVolume,
                            uint32_t colour, const std::string& notes, bool labelAtLeft)
{
    // A zero or negative average has no line at all.
    if (avgVolume <= 0)
        return;
    const float y = PaneGeometry(header, {}).ConvertVolumeToY(avgVolume);
    // lineType 1 is dotted, 2 is dashed, and any other value is solid.
    const int32_t style = lineType == 1 ? PenStyle::Dot : lineType == 2 ? PenStyle::Dash : PenStyle::Solid;
    LineLabel label;
    // The value and the trimmed notes are shown only when the line's y is no more than 18850
    // logical units; otherwise the line is drawn bare.
    if (y <= 18850) {
        label.ShowValue = true;
        label.Value = static_cast<float>(avgVolume);
        label.Label = zeroTrimmed(notes);
    }
    label.AtLeftEdge = labelAtLeft;
    label.Lift = 3;
    int32_t width = 0;
    DrawChartLine(dc, kPlotLeft, y, kPlotRight, y, style, width, colour, label);
}

DrawEnv ChartOperations::env(const ChartSettings& settings, int area) const
{
    // The DrawEnv keeps the address of settings, so the ChartSettings passed must outlive every
    // LayerDC recorded with it. The callers here pass locals that last through their drawing.
    return DrawEnv{&settings, area, &m_side.surfaces()};
}

bool ChartOperations::paneShown(int pane) const
{
    // A pane counts as shown when its share of the window is non-zero. pane must be a valid index
    // into PaneShares.
    return m_state.PaneShares[static_cast<std::size_t>(pane)] != 0;
}

int32_t ChartOperations::LoadTheStock(uint8_t reload, const ChartRequestRecord& request)
{
    // load overwrites marker as it goes. Because it is held here, the catch below reports the last
    // step reached, such as "45".
    std::string marker = "01";
    try {
        return load(reload, request, marker);
    } catch (const std::exception& error) {
        // bad_alloc is reported as error 7 "Out of memory"; any other std::exception is error 5
        // with its own text. Either way the caller gets 0, as for a failed load.
        const bool memory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
        const std::string number = memory ? "7" : "5";
        const std::string description = memory ? "Out of memory" : error.what();
        platform::MsgBox("Error " + number + ", " + description + "\r\nLoading file " + storedPath(request.DataPath) +
                             "\r\nError occurred at line " + marker + ".",
                         platform::MB_Critical, kLoadStockErrorTitle);
        return 0;
    }
}

int32_t ChartOperations::load(uint8_t reload, const ChartRequestRecord& request, std::string& marker)
{
    ChartState& s = m_state;
    const auto& program = programState();

    // The new chart is built beside the one shown and takes its place only
    // once its bars are in: a load that fails leaves the chart as it was.
    marker = "01";
    // Working on a copy means a loader failure or early return leaves s.Header untouched until the
    // commit below.
    ChartHeader header = s.Header;
    const int16_t fullViewBars = header.FullViewBars;
    const int16_t chartType = header.ChartType;
    const int16_t swingType = header.SwingType;
    const float scaleTop = header.ScaleTop;
    const float scaleBottom = header.ScaleBottom;
    const int16_t screenNumber = header.ScreenNumber;
    // Everything the reset clears comes back from the request below. Only these saved fields are
    // restored, and only when reload is 1.
    DataFileRoutines::ResetChartSettings(header);
    // The window keeps its number in the window table whatever it loads.
    header.ScreenNumber = screenNumber;
    if (reload == 1) {
        header.FullViewBars = fullViewBars;
        header.ChartType = chartType;
        header.SwingType = swingType;
    }

    marker = "05";
    std::vector<PriceBar> bars;
    // Non-intraday modes size the buffer to BarsToLoad + 2: slot 0 is unused and one slot is
    // spare. Intraday sizes its own buffer in its branch.
    if (request.LoadMode == kSuppliedBars)
        bars = s.PriceBars; // the portfolio window filled them
    else if (request.LoadMode != kIntraday)
        bars.assign(static_cast<std::size_t>(wholeBars(request.BarsToLoad)) + 2, PriceBar{});

    header.Symbol = request.Symbol;
    header.Name = request.Name;
    header.DataPath = request.DataPath;
    header.Market = request.Market;
    header.LoadedBars = platform::toInt16(request.BarsToLoad);
    header.FileRecordCount = request.RecordCount;
    header.FirstFileRecord = request.StartRecord;
    header.FreeSpaceBars = request.RightMarginBars;
    header.AlarmsSet = request.AlarmsSet;
    header.HeaderReserved = request.SpareFlag;
    header.IntradayChart = request.IntradayChart;
    header.TickPeriod = request.TickPeriod;
    header.TickStart = request.TickStart;
    header.TickEnd = request.TickEnd;
    header.Period = request.Period;
    // From here the header's DataMode selects the loader, not the request.
    header.DataMode = static_cast<uint8_t>(request.LoadMode);
    header.DividendDate = request.DividendExDate;
    header.DividendPayDate = request.DividendPayDate;
    header.ExpiryDate = request.ExpiryDate;
    header.StrikePrice = request.StrikePrice;
    header.SecurityType = request.SecurityType;
    header.SecuritySubType = request.SecuritySubType;
    header.RangeStart = request.RangeStart;
    header.RangeEnd = request.RangeEnd;
    header.GICSIndustry = request.GICSIndustry;
    header.GICSSector = request.GICSSector;
    header.LogScale = 0;

    marker = "10";
    marker = "15";
    int32_t count = 0;
    double tickStartTime = s.TickStartTime;
    double tickEndTime = s.TickEndTime;
    // A floating load with Period above 1 groups records into calendar periods. Period 1 or a
    // fixed load reads a plain record range. A floating Period below 1 matches no branch and ends
    // with count 0.
    if (header.DataMode == kFloatingPeriod && header.Period > 1) {
        marker = "20";
        count = DataFileRoutines::LoadBarsByCalendarPeriods(bars, header);
    } else if ((header.DataMode == kFloatingPeriod && header.Period == 1) || header.DataMode == kFixedPeriod) {
        marker = "25";
        count = DataFileRoutines::LoadBarsByRecordRange(bars, header);
    } else if (header.DataMode == kIntraday) {
        marker = "30";
        bars.assign(kIntradayBars + 1, PriceBar{});
        count = m_side.LoadTICChart(bars, header);
        // Intraday failure shows its own missing-data message and returns before the general
        // zero-records message.
        if (count < 1) {
            platform::MsgBox(kMissingDataMessage, platform::MB_Critical, kMissingDataTitle);
            return 0;
        }
        // The right-hand margin is a percentage of the loaded bars: 10 percent of 500 bars gives
        // 50 bars.
        header.FreeSpaceBars = static_cast<float>(program.FreeSpacePercent) / 100 * static_cast<float>(count);
        header.Period = 1;
        // Only the fractional parts of TickStart and TickEnd are kept: 45000.375 gives 0.375.
        tickStartTime = fraction(header.TickStart);
        tickEndTime = fraction(header.TickEnd);
    } else if (header.DataMode == kSuppliedBars) {
        marker = "35";
        // Supplied bars are already in the buffer, so count is the requested number and no loader
        // runs. The scale saved before the reset is kept, and the chart is forced to a line.
        count = wholeBars(request.BarsToLoad);
        header.FirstVisibleBar = 1;
        header.ScaleTop = scaleTop;
        header.ScaleBottom = scaleBottom;
        header.ReferenceLevel = request.SuppliedValue;
        header.ChartType = ChartTypeId::Line;
    }

    if (count < 1) {
        platform::Beep();
        std::string text = kZeroRecordsMessage + storedPath(header.DataPath);
        if (count < 0)
            text += "\r\nThe reported error is from line " + std::to_string(-static_cast<int64_t>(count));
        platform::MsgBox(text, platform::MB_Critical, kOpenFileErrorTitle);
        return 0;
    }

    // The header counts bars in 16 bits, so 40000 loaded bars are clamped to 32767. The returned
    // count keeps the unclamped value.
    const auto bars16 = static_cast<int16_t>(std::min<int32_t>(count, INT16_MAX));
    header.LoadedBars = bars16;
    header.LastVisibleBar = bars16;
    if (header.FullViewBars == 0)
        header.FullViewBars = bars16;
    marker = "40";
    // Simulated symbols are never shown as point-and-figure or swing; they fall back to bars.
    if (IsSimulatedSymbol(header.Symbol) &&
        (header.ChartType == ChartTypeId::PointAndFigure || header.ChartType == ChartTypeId::Swing))
        header.ChartType = ChartTypeId::Bar;
    // Slot 0 plus one slot per bar: bars sit at indices 1 to bars16, which is why the colour and
    // indicator spans below start at 1.
    bars.resize(static_cast<std::size_t>(bars16) + 1);
    marker = "45";

    // The chart is loaded: it replaces the one shown.
    s.Header = std::move(header);
    s.PriceBars = std::move(bars);
    // Dropping the saved copy makes ReplotChartOnly snapshot the new bars instead of restoring the
    // previous chart's.
    s.BarsAsLoaded.reset();
    // Indicator lines and signal arrows are sized to the new bar count before anything is drawn
    // over them.
    ResizeKeeping(s.IndicatorValues, indicators::IndicatorValues::ChartLines, bars16);
    s.SignalArrows.resize(bars16);
    // Colour codes belong to the bars they were computed for: a new chart
    // starts without any.
    s.BarColours.assign(static_cast<std::size_t>(bars16) + 1, 0);
    s.LoadedRecs = bars16;
    s.TickStartTime = tickStartTime;
    s.TickEndTime = tickEndTime;
    s.SymbolComments = zeroTrimmed(request.Comments);
    s.LoadedFile = platform::text::trim(s.Header.DataPath);
    // While an active chart is loading, SourceFile keeps the file it already named, and the
    // caption leaves out the path.
    if (!program.ActiveChartLoading)
        s.SourceFile = s.LoadedFile;
    m_side.setCaption(ChartCaption(s.Header.ScreenNumber, s.Header, program.ActiveChartLoading));

    // Must follow the commit: it reads the new header and fills the BarColours just zeroed for
    // this chart.
    calculateBarColours();

    marker = "50";
    int32_t exDate = 0;
    int32_t payDate = 0;
    // Dividend dates from the lookup are used only when the request gave no ex-date.
    if (m_side.GetLastDividendDates(platform::text::trim(s.Header.Symbol), exDate, payDate) &&
        s.Header.DividendDate == 0) {
        s.Header.DividendDate = exDate;
        s.Header.DividendPayDate = payDate;
    }

    marker = "55";
    // PlotTheStock sets s.LoadedSymbol, which the menu enabling below reads, so this order must
    // hold.
    PlotTheStock();
    marker = "60";
    if (request.SeasonalChart != 0)
        m_side.PlotSeasonalChart();
    marker = "70";

    s.BlankCoverShown = false;
    m_side.hideBlankCover();
    s.ChartPeriod = s.Header.Period;
    // Intraday charts use the tick-step images with period buttons 1, 0. Others show their bar
    // period as 0, Period.
    if (s.Header.IntradayChart == 1) {
        m_side.showTickStepImages(true);
        m_side.SetPeriodButtons(1, 0);
        marker = "75";
    } else {
        m_side.showTickStepImages(false);
        m_side.SetPeriodButtons(0, s.Header.Period);
        marker = "80";
    }

    m_side.EnableActiveChartMenus(!IsSimulatedSymbol(s.LoadedSymbol));
    marker = "85";
    s.ChartType = s.Header.ChartType;

    m_side.SwitchMemoLight(!s.SymbolComments.empty());
    m_side.SwitchAlarmLight(request.AlarmsSet != 0);
    // PriceBars[1] exists because count is at least 1 here. The light is on when the ex-date falls
    // on or after the first bar's date.
    m_side.SwitchDivLight(s.Header.DividendDate >= s.PriceBars[1].Date);

    marker = "90";
    if (m_settings.AutoStatsDisplay)
        m_side.showInformationPanel();
    marker = "95";
    if (s.AddToRecentFiles)
        RecentFiles::AddRecentFile(s.Header, s.SourceFile);
    marker = "100";
    if (s.CloseVolumeOnLoad)
        m_side.ClosePane(DisplayAreaId::Volume, false);
    marker = "105";
    // The loader's full count is returned, even when the header holds less after the 16-bit clamp.
    return count;
}

std::vector<float> ElderBarParameters(int count, const std::array<int32_t, 16>& elder)
{
    // Entries of zero or below take the defaults: elder {0, 8, 0, 0} gives {count, 13, 1, 8, 26,
    // 9}. The third value is always 1.
    auto orDefault = [](int32_t value, float fallback) { return value > 0 ? static_cast<float>(value) : fallback; };
    return {static_cast<float>(count), orDefault(elder[0], 13), 1,
            orDefault(elder[1], 12),   orDefault(elder[2], 26), orDefault(elder[3], 9)};
}

std::vector<float> BergBarParameters(int count, const std::array<float, 8>& berg)
{
    auto orDefault = [](float value, float fallback) { return value > 0 ? value : fallback; };
    // berg[0] goes last in the list: berg {0, 0, 0} gives {count, 10, 2, 20}. Non-positive entries
    // take the defaults.
    return {static_cast<float>(count), orDefault(berg[1], 10), orDefault(berg[2], 2), orDefault(berg[0], 20)};
}

void ChartOperations::calculateBarColours()
{
    const ChartHeader& h = m_state.Header;
    // Only bar charts get colour codes; for other types BarColours stays as it is.
    if (h.ChartType != ChartTypeId::Bar)
        return;
    const int16_t system = m_settings.Drawing.BarColour;
    // Both these systems need end-of-day data. PowerWave also runs on intraday charts, and
    // supplied bars get no colours from any system.
    const bool endOfDay = h.DataMode == kFloatingPeriod || h.DataMode == kFixedPeriod;
    if (endOfDay && system == indicators::CalculateInds::ElderImpulseSystem)
        CalculateElderBarColour();
    else if (endOfDay && system == indicators::CalculateInds::BlueBarSystem)
        CalculateBergBarColour();
    else if ((endOfDay || h.DataMode == kIntraday) && system == indicators::CalculateInds::PowerWaveSystem) {
        const int count = m_state.barCount();
        // The spans skip slot 0 so bar i lines up with colour code i.
        indicators::CalculateInds::ComputePowerWaveColours(
            indicators::BarView::of(std::span<const PriceBar>(m_state.PriceBars).subspan(1, count)),
            std::span<uint8_t>(m_state.BarColours).subspan(1, count), count, 3);
    }
}

void ChartOperations::CalculateElderBarColour()
{
    const int count = m_state.barCount();
    // The parameters count Header.LoadedBars, while the spans cover barCount() bars.
    const auto params = ElderBarParameters(m_state.Header.LoadedBars, settingsStore().Tools.ElderBarSettings);
    indicators::CalculateInds::ComputeElderImpulseColours(
        indicators::BarView::of(std::span<const PriceBar>(m_state.PriceBars).subspan(1, count)),
        std::span<uint8_t>(m_state.BarColours).subspan(1, count), params);
}

void ChartOperations::CalculateBergBarColour()
{
    const int count = m_state.barCount();
    const auto params = BergBarParameters(m_state.Header.LoadedBars, settingsStore().Tools.BergBarSettings);
    // The highest high and lowest low look back over the last of the
    // parameters: a chart with fewer bars has no colours to give.
    if (params[0] < params[3])
        return;
    indicators::CalculateInds::ComputeBlueBarColours(
        indicators::BarView::of(std::span<const PriceBar>(m_state.PriceBars).subspan(1, count)),
        std::span<uint8_t>(m_state.BarColours).subspan(1, count), params);
}

uint32_t ChartOperations::GetBarColour(int16_t bar, int16_t system) const
{
    // Systems outside 0 to 2 give colour 0, as do bars outside 1 to the last colour slot, through
    // code 0.
    if (system < 0 || system > 2)
        return 0;
    const int code = bar >= 1 && static_cast<std::size_t>(bar) < m_state.BarColours.size()
                         ? m_state.BarColours[static_cast<std::size_t>(bar)]
                         : 0;
    const auto& tools = settingsStore().Tools;
    std::array<int32_t, 3> chosen{};
    // System 0 takes three colours from the ElderBar settings and system 1 two from the BergBar
    // settings. System 2 passes all zeros, leaving the colours to BarColourOf.
    if (system == 0)
        chosen = {tools.ElderBarSettings[4], tools.ElderBarSettings[5], tools.ElderBarSettings[6]};
    else if (system == 1)
        chosen = {platform::toInt32(tools.BergBarSettings[3]), platform::toInt32(tools.BergBarSettings[4]), 0};
    const auto barDefault = static_cast<int32_t>(drawingSettings().colour(ColourEntry::BarDefault));
    // The system is given as ElderImpulseSystem offset by 0, 1 or 2, so system 0 is the
    // ElderImpulse system.
    return static_cast<uint32_t>(indicators::CalculateInds::BarColourOf(
        indicators::CalculateInds::ElderImpulseSystem + system, code, chosen, barDefault));
}

void ChartOperations::PlotTheStock()
{
    ChartState& s = m_state;
    ChartHeader& h = s.Header;
    const ChartSettings settings = drawingSettings();
    // Scales are recorded with ShowMode off; the data layers use the full settings.
    ChartSettings thin = settings;
    thin.ShowMode = false;

    m_side.ClearDisplayAreas();
    s.PriceBarsHidden = false;

    std::array<LayerDC, 5> scales;
    // Scale layers are made for every area through the time axis, but axis lines only through the
    // volume pane. The price pane's line starts at kPriceTop and the others at 0.
    for (int area = 0; area <= DisplayAreaId::TimeAxis; ++area)
        scales[static_cast<std::size_t>(area)] = s.Layers.CreateNewMetaFile(area, LayerId::Scales, env(thin, 0));
    for (int area = 0; area <= DisplayAreaId::Volume; ++area) {
        LayerDC& dc = scales[static_cast<std::size_t>(area)];
        const float top = area == DisplayAreaId::Price ? kPriceTop : 0;
        if (settings.RightScale) {
            DrawRightScaleAxes(dc, top, area != DisplayAreaId::Price);
        } else {
            int32_t width = 0;
            DrawChartLine(dc, kPlotLeft, top, kPlotLeft, kLogicalExtent, PenStyle::Solid, width,
                          settings.colour(ColourEntry::Axis));
        }
    }

    // The scale is computed from the bars before any scale or bar is drawn.
    ScaleTheChart(s.PriceBars, h);
    DrawPriceScale(scales[DisplayAreaId::Price], h, s.Grid.PriceY);
    DrawVolumeScale(scales[DisplayAreaId::Volume], h, s.Grid.PaneY);
    const bool seasonal = programState().ChartRequest.SeasonalChart != 0;
    if (h.IntradayChart == 1)
        m_side.DrawIntradayTimeAxis(scales[DisplayAreaId::TimeAxis]);
    else
        DrawTimeScale(scales[DisplayAreaId::TimeAxis], s.PriceBars, h, s.Grid.TimeX, seasonal);

    LayerDC price = s.Layers.CreateNewMetaFile(DisplayAreaId::Price, LayerId::Data, env(settings, 0));
    LayerDC volume = s.Layers.CreateNewMetaFile(DisplayAreaId::Volume, LayerId::Data, env(settings, 0));
    // PaneLayout is 1 when the volume pane is hidden and 2 otherwise.
    h.PaneLayout = s.VolumePaneHidden ? 1 : 2;
    PlotChartByType(0, price, volume);
    DrawVolumeMultiplier(volume, h);

    if (h.ReferenceLevel > 0) {
        const float y = PaneGeometry(h, s.PriceBars).ConvertPriceToY(static_cast<float>(h.ReferenceLevel));
        int32_t width = 0;
        DrawChartLine(price, kPlotLeft, y, kPlotRight, y, PenStyle::Solid, width,
                      settings.colour(ColourEntry::TrendLines));
    }

    // The simulated alarm is checked once: a true result sets both flags to -1, and later plots
    // force AlarmsSet on. A false result leaves SimAlarmChecked 0, so the check runs again on the
    // next plot.
    if (IsSimulatedSymbol(h.Symbol) && s.SimAlarmChecked == 0) {
        const bool alarm = m_side.PrepareSimChartAlarm();
        h.AlarmsSet = alarm ? -1 : 0;
        s.SimAlarmChecked = alarm ? -1 : 0;
        s.ShowAlarmArrows = true;
    } else if (s.SimAlarmChecked != 0) {
        h.AlarmsSet = -1;
    }
    // Arrows load for a checked simulation, or for a set alarm when no active chart is loading and
    // arrows are wanted.
    if (s.SimAlarmChecked != 0 ||
        (!programState().ActiveChartLoading && h.AlarmsSet != 0 && s.ShowAlarmArrows))
        m_side.LoadAlarmArrows(0);

    if (m_settings.ShowAvgVolume)
        DrawHorizLineAvgVolume(volume, h, 1, h.AverageVolume, settings.colour(ColourEntry::Axis), "Avg",
                               s.ChartWidthShare < 1.0f);

    m_side.UpdateDisplayAreas(0, DisplayAreaId::TimeAxis, 0, 0);
    m_side.DisplayDataValues(h.LastVisibleBar);
    s.LoadedSymbol = platform::text::trim(h.Symbol);
    // For simulated symbols the stored market text moves to DedUruSymbol and the header's Market
    // becomes "ASX".
    if (IsSimulatedSymbol(s.LoadedSymbol)) {
        s.DedUruSymbol = platform::text::trim(h.Market);
        h.Market = "ASX";
    }
}

void ChartOperations::PlotChartByType(int16_t /*redrawTimeAxis*/, LayerDC& price, LayerDC& volume)
{
    ChartState& s = m_state;
    ChartHeader& h = s.Header;
    // Grid lines go down first so prices draw over them. Point-and-figure draws none, and swing
    // adds its own only for SwingType 0.
    if (m_settings.Drawing.GridLines && h.ChartType != ChartTypeId::PointAndFigure && h.ChartType != ChartTypeId::Swing)
        DrawPaneGridLines(&price, nullptr, nullptr, &volume, 0);
    // A point-and-figure chart whose columns cannot be built is drawn as
    // bars.
    if (h.ChartType == ChartTypeId::PointAndFigure) {
        const int32_t total = BuildPointFigureColumns(s.PriceBars, h, s.PFColumns, s.NumPFCols);
        // The chart stays point-and-figure only when the box total is from 1 up to kMostPFBoxes.
        // It then returns even with no columns to draw. Any other total makes it a bar chart, and
        // the header keeps that change.
        if (total >= 1 && total < kMostPFBoxes) {
            if (s.NumPFCols > 0) {
                prepareColumnChart();
                DrawPointFigureColumns(price, h, s.PFColumns, s.NumPFCols);
            }
            return;
        }
        h.ChartType = ChartTypeId::Bar;
    }
    // Swing type 0 keeps the bar tools and draws on the volume pane. Other swing types become
    // column charts drawn on the price pane only.
    if (h.ChartType == ChartTypeId::Swing) {
        if (h.SwingType == 0) {
            m_side.EnableChartTools(true, m_settings.OverlayAllowed, h.OverlayShown != 0);
            if (m_settings.Drawing.GridLines)
                DrawPaneGridLines(&price, nullptr, nullptr, &volume, 0);
            PlotSwingChart(price, &volume, s.PriceBars, h);
        } else {
            prepareColumnChart();
            PlotLinearSwingChart(price, s.PriceBars, h);
        }
        return;
    }
    m_side.EnableChartTools(true, m_settings.OverlayAllowed, h.OverlayShown != 0);
    ChartWindowHooks hooks;
    // Bar drawing asks back here for each bar's colour through this hook, narrowing both values to
    // int16.
    hooks.GetBarColour = [this](int bar, int mode) {
        return GetBarColour(static_cast<int16_t>(bar), static_cast<int16_t>(mode));
    };
    hooks.DrawContinuationArrow = ContinuationMark;
    PlotPriceBars(price, &volume, s.PriceBars, h, hooks);
}

void ChartOperations::prepareColumnChart()
{
    // Point-and-figure and linear swing charts have no bar-by-bar time
    // scale: nothing drawn or calculated on the bars stays, and the tools
    // that work on bars are off.
    RemoveAll(0);
    m_side.EnableChartTools(false, m_settings.OverlayAllowed, m_state.Header.OverlayShown != 0);
    m_side.CloseDataWindow();
    // The indicator pane closes only when it has a share; RemoveAll has already cleared its
    // contents.
    if (paneShown(DisplayAreaId::Indicator))
        ClosePane(DisplayAreaId::Indicator, false);
}

void ChartOperations::DrawPaneGridLines(LayerDC* price, LayerDC* indicator, LayerDC* histogram, LayerDC* volume,
                                        int16_t which) const
{
    // which 0 draws both directions, 1 only vertical, 2 only horizontal, and any other value draws
    // nothing.
    const bool vertical = which == 0 || which == 1;
    const bool horizontal = which == 0 || which == 2;
    auto grid = [&](LayerDC* dc, bool pricePane, const GridList& y) {
        if (!dc)
            return;
        if (vertical)
            DrawVerticalGridLines(pricePane, *dc, m_state.Grid.TimeX);
        if (horizontal)
            DrawHorizontalGridLines(pricePane, *dc, y);
    };
    // The price pane is always gridded when given. The others also need their pane to hold a
    // share, and a null layer is skipped.
    grid(price, true, m_state.Grid.PriceY);
    if (paneShown(DisplayAreaId::Indicator))
        grid(indicator, false, m_state.IndicatorY);
    if (paneShown(DisplayAreaId::Histogram))
        grid(histogram, false, m_state.HistogramY);
    if (paneShown(DisplayAreaId::Volume))
        grid(volume, false, m_state.Grid.PaneY);
}

void ChartOperations::ReplotVolume()
{
    // Both volume layers are emptied before RestoreVolume so nothing is drawn twice.
    m_state.Layers.at(DisplayAreaId::Volume, LayerId::Data).clear();
    m_state.Layers.at(DisplayAreaId::Volume, LayerId::Scales).clear();
    m_side.RestoreVolume();
}

void ChartOperations::ReplotChartOnly()
{
    ChartState& s = m_state;
    // The first replot saves the bars as loaded; later ones restore them before converting.
    // Exchange rates therefore apply once: rate 2 on 10 gives 20 on every replot, never 40.
    if (s.BarsAsLoaded)
        s.PriceBars = *s.BarsAsLoaded;
    else
        s.BarsAsLoaded = s.PriceBars;
    const auto files = indicators::tqMainIndicatorFiles(platform::paths::parent(s.LoadedFile), std::string());
    std::span<PriceBar> bars = std::span<PriceBar>(s.PriceBars).subspan(1);
    indicators::CalculateInds::ConvertPricesByExchangeRate(*files, bars, s.barCount());

    // The view returns to every loaded bar, with no zoom.
    s.Header.LastVisibleBar = s.Header.LoadedBars;
    s.Header.FirstVisibleBar = 1;
    s.ZoomedDisplay = 0;
    // The scales and the prices are drawn anew; what the user drew stays.
    for (int area = 0; area <= DisplayAreaId::TimeAxis; ++area) {
        s.Layers.at(area, LayerId::Scales).clear();
        s.Layers.at(area, LayerId::Data).clear();
    }
    PlotTheStock();
    // Redraw is switched back on before the areas are refreshed.
    s.SuspendRedraw = false;
    m_side.UpdateDisplayAreas(0, DisplayAreaId::TimeAxis, 0, 0);
}

void ChartOperations::RescaleDisplayArea(int16_t pane)
{
    ChartState& s = m_state;
    const ChartSettings settings = drawingSettings();
    // Only the Scales layer of an area is cleared and recorded again; its data stays.
    auto rerecord = [&](int area) {
        s.Layers.at(area, LayerId::Scales).clear();
        return s.Layers.CreateNewMetaFile(area, LayerId::Scales, env(settings, area));
    };
    const std::span<const indicators::IndicatorSlot> plotSlots(s.IndicatorSlots);
    // pane 0 is price, 1 indicator, 2 histogram, 3 volume, and 9 all of them. Indicator and
    // histogram scales need at least one plotted column.
    if (pane == 0 || pane == 9) {
        LayerDC dc = rerecord(DisplayAreaId::Price);
        DrawPriceScale(dc, s.Header, s.Grid.PriceY);
    }
    if ((pane == 3 || pane == 9) && paneShown(DisplayAreaId::Volume)) {
        LayerDC dc = rerecord(DisplayAreaId::Volume);
        DrawVolumeScale(dc, s.Header, s.Grid.PaneY);
    }
    if ((pane == 1 || pane == 9) && s.LastIndicatorCol > 0) {
        LayerDC dc = rerecord(DisplayAreaId::Indicator);
        DrawIndicatorScale(dc, plotSlots, s.LastIndicatorCol, s.IndicatorY);
    }
    if ((pane == 2 || pane == 9) && s.LastHistogramCol > 0) {
        LayerDC dc = rerecord(DisplayAreaId::Histogram);
        DrawHistogramScale(dc, plotSlots, s.LastHistogramCol, s.HistogramY);
    }
    // The time strip's caption keeps clear of the strip's lights at any width.
    Layer& axis = s.Layers.at(DisplayAreaId::TimeAxis, LayerId::Scales);
    const auto& commands = axis.commands();
    // The caption is placed again only on a full rescale, and only when the time scale layer
    // already holds a "Time Scale - " text.
    if (pane == 9 && std::any_of(commands.begin(), commands.end(), [&](const Layer::Command& command) {
            return command.shape == Layer::Shape::Text && axis.text(command).startsWith(QStringLiteral("Time Scale - "));
        })) {
        LayerDC dc = ReopenMetaFile(axis, env(settings, 0));
        PlaceTimeScaleCaption(dc, s.Header);
    }
}

void PrepareForFirstChart()
{
    DataBaseDef::PrepareFundamentalRecords();
    // Font engines, their shaping and their glyph caches are made on first
    // use: the chart font and its bold form (the information panel's
    // headings), drawn into an image of the picture boxes' format, which
    // fills the caches they draw from, at each quarter pixel a text can
    // start at (glyphs are kept for each).
    QString printable;
    // The printable ASCII range, space through tilde: 95 characters.
    for (char c = ' '; c <= '~'; ++c)
        printable += QLatin1Char(c);
    const QFont font = defaultChartFont();
    QFont bold = font;
    bold.setBold(true);
    // Wide enough for the wider of the two renderings plus an 8-pixel margin, so each full line
    // fits.
    QImage scratch(std::max(textWidthPixels(font, printable), textWidthPixels(bold, printable)) + 8, 64,
                   QImage::Format_RGB32);
    QPainter painter(&scratch);
    for (const QFont& each : {font, bold}) {
        painter.setFont(each);
        // Starts at x 4, 4.25, 4.5 and 4.75 on baseline 24, one pass for each quarter-pixel
        // offset.
        for (int quarter = 0; quarter < 4; ++quarter)
            painter.drawText(QPointF(4 + quarter / 4.0, 24), printable);
    }
    // The player and the raster engine's paths behind it (hairlines in
    // batches, dashed and wide pens, filled shapes, labels on their halo)
    // are set up on first use too: a layer of one of each shape a chart's
    // panes record, played into the lower half of the same image.
    Layer shapes;
    LayerDC dc(shapes, DrawEnv{});
    const Pen hairline{PenStyle::Solid, 0, 0x000000};
    // Coordinates are in chart logical units, mapped into the image by the viewport given to
    // PlayLayer below.
    const QPoint zigzag[] = {{1000, 15000}, {6000, 11000}, {11000, 18000}, {19000, 12000}};
    dc.line({1000, 11000}, {1000, 19000}, hairline);
    dc.line({1000, 19000}, {19000, 19000}, hairline);
    dc.line({2000, 12000}, {18000, 12000}, Pen{PenStyle::Dot, 0, 0x808080});
    dc.polyline(zigzag, Pen{PenStyle::Solid, 40, 0x0000FF});
    dc.polygon(zigzag, hairline, Brush{BrushKind::Solid, 0xFF0000});
    dc.rectangle({3000, 13000}, {5000, 18000}, hairline, Brush{BrushKind::Solid, 0x00FF00});
    dc.textOut({1000, 13000}, QStringLiteral("0.00"), TextFit::Label);
    PlayMapping mapping;
    // The viewport covers the whole scratch image.
    mapping.Viewport = QRect(0, 0, scratch.width(), scratch.height());
    mapping.Font = font;
    PlayLayer(painter, shapes, mapping);
}

} // namespace chart
