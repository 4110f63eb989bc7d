// Indicators on a chart (placing, drawing, removing) and the panes they
// live in (closing, minimising, restoring, the volume pane).

#include <chart/state/ChartOperations.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/drawing/ScaleDrawing.h>
#include <chart/geometry/ScalingFunctions.h>
#include <chart/overlays/OverlayChart.h>

#include <indicators/CalculateInds.h>
#include <indicators/IndicatorCatalogue.h>
#include <indicators/IndicatorFiles.h>

#include <indicatorsettings/IndicatorList.h>
#include <indicatorsettings/SettingsStore.h>
#include <indicatorsettings/SetupRoutines.h>

#include <chart/drawing/IndicatorDrawing.h>

#include <signals/SignalGenerators.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

namespace chart {

namespace {

using indicators::IndicatorSlot;

// Layout codes by pane removed (rows: indicator, histogram, volume) and
// added, for codes 1 to 8.
constexpr std::array<std::array<uint8_t, 8>, 3> withoutPane{{
    {1, 2, 1, 4, 2, 8, 4, 8},
    {1, 2, 3, 1, 5, 5, 3, 2},
    {1, 1, 3, 4, 3, 7, 7, 4},
}};
// Example: adding the histogram pane (row 2) to layout 1 gives withPane[1][0] = 4, and removing it
// from layout 4 gives withoutPane[1][3] = 1, back where it started.
constexpr std::array<std::array<uint8_t, 8>, 3> withPane{{
    {3, 5, 3, 7, 5, 6, 7, 6},
    {4, 8, 7, 4, 6, 6, 7, 8},
    {2, 2, 5, 8, 5, 6, 6, 8},
}};

// Height shares for layouts 1 to 8. PaneShares is indexed by pane number, so entries 1 to 3 are
// the indicator, histogram and volume panes. Layout 4, for example, gives the histogram 0.3, and
// every row sums to 1.
constexpr std::array<PaneShareArray, 8> defaultShares{{
    {1, 0, 0, 0},
    {0.8f, 0, 0, 0.2f},
    {0.7f, 0.3f, 0, 0},
    {0.7f, 0, 0.3f, 0},
    {0.5f, 0.25f, 0, 0.25f},
    {0.5f, 0.2f, 0.15f, 0.15f},
    {0.5f, 0.25f, 0.25f, 0},
    {0.5f, 0, 0.25f, 0.25f},
}};

// A layout or pane out of range returns the layout unchanged, so the tables are never indexed
// outside their bounds.
uint8_t changedLayout(const std::array<std::array<uint8_t, 8>, 3>& table, uint8_t layout, int pane)
{
    if (layout < 1 || layout > 8 || pane < 1 || pane > 3)
        return layout;
    return table[std::size_t(pane - 1)][std::size_t(layout - 1)];
}

std::span<IndicatorSlot> slotsOf(ChartState& s)
{
    return std::span<IndicatorSlot>(s.IndicatorSlots);
}

IndicatorSlot& slotAt(ChartState& s, int n)
{
    // Slots are numbered from 1. The caller must keep n within 1..kChartSlots, because no check is
    // made here.
    return s.IndicatorSlots[std::size_t(n - 1)];
}

bool validSlot(int n)
{
    return n >= 1 && n <= kChartSlots;
}

// The stored values of a line of bars, as the settings record holds them.
bool sameSettings(const IndicatorSlot& slot, const IndicatorSetting& record)
{
    return slot.Value1 == record.Value1 && slot.Value2 == record.Value2 && slot.Value3 == record.Value3 &&
           slot.Value4 == record.Value4 && slot.Value5 == record.Value5 && slot.Value6 == record.Value6 &&
           slot.Colour == platform::toInt32(record.Colour);
}

// Puts the user's own settings back after the optimiser's were used,
// whichever way the set-up ends.
class OptimisedValuesGuard {
public:
    OptimisedValuesGuard(ChartWindowSide& side, int16_t id) : m_side(side), m_id(id) {}
    ~OptimisedValuesGuard()
    {
        if (m_applied)
            m_side.RestoreIndicatorValues(m_id);
    }
    OptimisedValuesGuard(const OptimisedValuesGuard&) = delete;
    OptimisedValuesGuard& operator=(const OptimisedValuesGuard&) = delete;
    void applied() { m_applied = true; }

private:
    ChartWindowSide& m_side;
    int16_t m_id;
    // Set only through applied(), so the destructor restores the user's values only when optimised
    // ones were actually put in place.
    bool m_applied = false;
};

} // namespace

uint8_t LayoutWithoutPane(uint8_t layout, int pane)
{
    return changedLayout(withoutPane, layout, pane);
}

uint8_t LayoutWithPane(uint8_t layout, int pane)
{
    return changedLayout(withPane, layout, pane);
}

std::optional<PaneShareArray> DefaultPaneShares(uint8_t layout)
{
    // Layouts outside 1..8 give no shares. SetDefaultPaneShares then keeps the current shares and
    // splitters.
    if (layout < 1 || layout > 8)
        return std::nullopt;
    return defaultShares[std::size_t(layout - 1)];
}

std::vector<std::string> DisplayedIndicators(const ChartState& state)
{
    std::vector<std::string> list;
    const std::span<const IndicatorSlot> plotSlots(state.IndicatorSlots);
    for (int n = 1; n <= kChartSlots; ++n) {
        const IndicatorSlot& slot = plotSlots[std::size_t(n - 1)];
        // Only the head of each group, whose GroupSlot points at itself, adds a line. A multi-line
        // indicator is therefore listed once, and free slots (GroupSlot 0) never are.
        if (slot.GroupSlot == n)
            list.push_back(IndicatorSettings::GetIndicatorDescription(slot.IndicatorId, int16_t(n), plotSlots));
    }
    if (list.empty())
        list.emplace_back("No Indicators Displayed");
    return list;
}

// ---- Placing an indicator -----------------------------------------------------

void ChartWindowSide::DrawIndicatorSeries(LayerDC& dc, std::span<IndicatorSlot> plotSlots,
                                          const indicators::IndicatorValues& values, int slot, bool histogram)
{
    // A histogram takes precedence. Otherwise indicator id 35 is drawn as steps and every other id
    // as a line.
    if (histogram)
        PlotIndicatorHistogram(dc, plotSlots, values, slot);
    else if (plotSlots[std::size_t(slot - 1)].IndicatorId == 35)
        PlotIndicatorStepLine(dc, plotSlots, values, slot);
    else
        PlotIndicatorLine(dc, plotSlots, values, slot);
}

// Returns the start of the first run of consecutive free slots (GroupSlot 0) long enough for the
// indicator's lines. Example: with 3 lines and slots 1 and 4 busy, slots 2 and 3 form a run that
// slot 4 breaks, so 5 is returned if slots 5 to 7 are free. An unknown id, or a line count below
// 1, needs one slot. When no run is found the user is told the buffer is full and 0 is returned.
int16_t ChartOperations::FindFreeIndicatorSlots(int16_t id)
{
    const auto& settings = settingsStore().Indicators;
    const int lines = std::max<int>(IndicatorSettingsArray::contains(id) ? settings[id].LineCount : 1, 1);
    int run = 0;
    int start = 0;
    for (int n = 1; n <= kChartSlots; ++n) {
        if (slotAt(m_state, n).GroupSlot != 0) {
            run = 0;
            continue;
        }
        if (run == 0)
            start = n;
        if (++run >= lines)
            return int16_t(start);
    }
    platform::MsgBox(kIndicatorBufferFullMessage, platform::MB_Information, IndicatorSettings::kIndicatorErrorTitle);
    return 0;
}

int16_t ChartOperations::FindFreeSignalColumn() const
{
    // When no column is free, the last column, kSignalColumns, is returned instead of 0, so
    // callers always get a column.
    for (int16_t column = 1; column <= kSignalColumns; ++column)
        if (SignalColumnFree(column))
            return column;
    return kSignalColumns;
}

bool ChartOperations::SignalColumnFree(int16_t column) const
{
    const SignalArrowTable& table = m_state.SignalArrows;
    // A column counts as free when the table has no cell at (column, 0) or that cell holds 0.
    return !table.contains(column, 0) || table.at(column, 0) == 0;
}

bool ChartOperations::calculate(int16_t id, int16_t first)
{
    // Returns false for an id not in the catalogue, for a routine that reports failure, and for
    // any std::exception it throws. Bars are passed from index 1 for barCount() entries, so
    // PriceBars[0] is never seen by a routine.
    const indicators::CatalogueEntry* entry = indicators::findIndicator(id);
    if (!entry)
        return false;
    ChartState& s = m_state;
    const int count = s.barCount();
    const indicators::BarView bars =
        indicators::BarView::of(std::span<const PriceBar>(s.PriceBars).subspan(1, std::size_t(count)));
    indicators::ChartSources sources;
    sources.files = m_side.indicatorFiles();
    // The subscription lines are filed under the chart's own code, the
    // other files under the simulated chart's instrument.
    sources.symbol = IsSimulatedSymbol(s.LoadedSymbol) && id != 76 ? s.DedUruSymbol : s.LoadedSymbol;
    sources.chartPeriod = s.ChartPeriod;
    // The relative strength comparison reads the overlay shown on the chart.
    const StoredOverlay& stored = storedOverlay();
    std::optional<indicators::BarView> overlay;
    if (s.Header.OverlayShown != 0 && stored.OverlayStored && stored.OverlayBars.size() > 1) {
        // Takes LoadedBars from the overlay's header, clamped to at least 0 and to the bars stored
        // after index 0. For example, LoadedBars 500 with 301 stored bars gives 300.
        const auto overlayCount = std::min<std::size_t>(std::size_t(std::max<int>(stored.Header.LoadedBars, 0)),
                                                        stored.OverlayBars.size() - 1);
        overlay = indicators::BarView::of(std::span<const PriceBar>(stored.OverlayBars).subspan(1, overlayCount));
        // sources.overlay points into the local optional, so it is valid only until calculate
        // returns.
        sources.overlay = &*overlay;
    }
    // A routine that meets a fault it does not trap counts as a failed
    // calculation rather than ending the program.
    try {
        // An intraday chart's big money index comes from its own bars.
        if (id == 83 && s.Header.DataMode == 3)
            return indicators::CalculateInds::CalculateBigMoneyIndexIntraday(bars, s.IndicatorValues, slotsOf(s),
                                                                             first);
        return indicators::calculateIndicator(*entry, sources, bars, s.IndicatorValues, slotsOf(s), first);
    } catch (const std::exception&) {
        return false;
    }
}

// Places indicator id on the chart. It refuses ids that cannot be shown, optionally swaps in
// optimiser values, finds free slots, runs the id's set-up routine and then its calculation. On
// success it draws the group and marks trading signals. Every refusal after the slot search leaves
// IndColumn at its value on entry. A failed set-up or calculation also frees the filled slots and
// restores the pane layout.
void ChartOperations::SetupIndicator(int16_t id)
{
    ChartState& s = m_state;
    ChartHeader& h = s.Header;
    auto& settings = settingsStore().Indicators;
    if (!IndicatorSettingsArray::contains(id))
        return;
    // Refused before anything on the chart changes, including tool mode and the optimiser label.
    if (id == 85 && h.OverlayShown == 0) {
        platform::Beep();
        platform::MsgBox("You must plot the overlay chart before the comparative indicator can be displayed",
                         platform::MB_Critical, "Missing Overlay Chart");
        return;
    }

    // Declared before any later return, so once optimised values are applied the user's values
    // come back on every exit.
    OptimisedValuesGuard optimised(m_side, id);
    if (m_side.UseOptimiserValues()) {
        if (m_side.ApplyOptimisedValues(id, h)) {
            optimised.applied();
            m_side.showOptimiserLabel(true);
        }
    } else {
        m_side.showOptimiserLabel(false);
    }

    // Unless a refresh is redrawing the chart, re-adding an indicator already shown with identical
    // values does nothing. Only the first slot up to IndColumn with this id is compared. If its
    // values differ, the method goes on and places a second copy.
    if (!s.RefreshInProgress) {
        for (int n = 1; n <= std::min<int>(s.IndColumn, kChartSlots); ++n) {
            const IndicatorSlot& slot = slotAt(s, n);
            if (slot.IndicatorId != id)
                continue;
            if (sameSettings(slot, settings[id]))
                return;
            break;
        }
    }

    // Saved so a failed placement can undo pane changes made by the set-up routine, and so the
    // redraw below knows whether the layout changed.
    const uint8_t layoutBefore = h.PaneLayout;
    m_side.ClearToolMode();
    s.IndicatorFailed = 0;
    const int16_t columnBefore = s.IndColumn;
    const int16_t first = FindFreeIndicatorSlots(id);
    // 0 means no free run exists, and FindFreeIndicatorSlots has already told the user.
    if (first == 0) {
        s.IndColumn = columnBefore;
        return;
    }
    if ((id == 48 || id == 49) && h.MaxOpenInterest == 0) {
        platform::Beep();
        platform::MsgBox("No Volume of Transaction data exists for this instrument.", platform::MB_Critical,
                         "No Data Available");
        s.IndColumn = columnBefore;
        return;
    }
    // The 400-record minimum is checked only when Period is 1. Other periods go ahead whatever the
    // record count.
    if (id == 61 && h.Period == 1 && h.FileRecordCount < 400) {
        platform::Beep();
        platform::MsgBox("The annual rate of return needs at least 400 days of data. Load more data and re-plot.",
                         platform::MB_Information, "Warning");
        s.IndColumn = columnBefore;
        return;
    }
    // The subscription records are looked up under LoadedSymbol, the same code calculate uses for
    // id 76.
    if (id == 76) {
        const indicators::IndicatorFiles* files = m_side.indicatorFiles();
        if (!files || !files->kestrelRecords(s.LoadedSymbol)) {
            platform::Beep();
            platform::MsgBox("The Kestrel Indicators are not available for this instrument code.",
                             platform::MB_Critical, "WRT Error");
            s.IndColumn = columnBefore;
            return;
        }
    }
    // Refused for DataMode 3 or any code but FUT-SPI. The code is compared in upper case, so
    // "fut-spi" passes.
    if (id == 87 && (h.DataMode == 3 || platform::text::upper(s.LoadedSymbol) != "FUT-SPI")) {
        platform::Beep();
        platform::MsgBox("The Wealth Accumulator can only be display on the FUT-SPI daily chart.",
                         platform::MB_Critical, "Invalid Indicator");
        s.IndColumn = columnBefore;
        return;
    }

    s.IndColumn = first;
    const int lines = std::max<int>(settings[id].LineCount, 1);
    // The set-up routine works on this copy. Only its PaneLayout is written back to the header, so
    // any other field the routine changes is dropped.
    IndicatorSettings::SetupHeader setupHeader{h.PaneLayout, h.LoadedBars, h.FirstVisibleBar, h.LastVisibleBar,
                                               h.BarSpacing, h.ScaleBottom, h.ScaleTop, h.ScaleFactor,
                                               h.VolumeTop, h.VolumeBottom, h.VolumeRange};
    const IndicatorSettings::LayerInUse layerInUse = [&s](int area, int layer) {
        return !s.Layers.at(area, layer).empty();
    };
    // Stays Unusable when the id has no set-up routine, and that case is then handled as a failure
    // below.
    IndicatorSettings::SetupResult placed = IndicatorSettings::SetupResult::Unusable;
    if (const IndicatorSettings::SetupRoutine routine = IndicatorSettings::FindSetupRoutine(id)) {
        IndicatorSettings::SetupContext context{settings, slotsOf(s), first, setupHeader, layerInUse};
        placed = routine(context, id);
        h.PaneLayout = setupHeader.PaneLayout;
    }
    // Calculation runs only after a successful placement, so calculated being true means both
    // steps succeeded.
    const bool calculated = placed == IndicatorSettings::SetupResult::Placed && calculate(id, first);

    if (!calculated) {
        // The chart stays as it was: the slots the set-up filled are free
        // again and no pane it added stays empty.
        if (placed == IndicatorSettings::SetupResult::Placed)
            IndicatorSettings::ClearPlotSlots(slotsOf(s), first, lines);
        h.PaneLayout = layoutBefore;
        s.IndColumn = columnBefore;
        if (id == 83 || id == 84 || id == 86) {
            platform::Beep();
            platform::MsgBox(id == 86 ? "No Confidence data is available for this instrument."
                                      : "No Big Money data is available for this instrument.",
                             platform::MB_Information, "Data Invalid");
            return;
        }
        platform::Beep();
        // Only NoFreeLayer gets its own message. Every other failure gets
        // kCalculationFailedMessage.
        platform::MsgBox(placed == IndicatorSettings::SetupResult::NoFreeLayer
                             ? IndicatorSettings::SetupFailureMessage(placed)
                             : kCalculationFailedMessage,
                         platform::MB_Critical, IndicatorSettings::kIndicatorErrorTitle);
        // IndicatorFailed, cleared before the slot search, is set only on this path. The 83, 84
        // and 86 path above returns without setting it.
        s.IndicatorFailed = 1;
        return;
    }

    // Where each line starts on a zoomed chart.
    const int groupLines = std::max<int>(slotAt(s, first).LineCount, 1);
    for (int j = 0; j < groupLines && validSlot(first + j); ++j) {
        IndicatorSlot& slot = slotAt(s, first + j);
        // Unzoomed charts start at the first valid bar. When the view starts after that bar, they
        // start at the view's first bar. Otherwise they start at the offset into the view, so
        // FirstValidBar 30 with FirstVisibleBar 10 gives 21.
        if (h.FirstVisibleBar <= 1)
            slot.FirstPlotBar = platform::toInt16(slot.FirstValidBar);
        else if (h.FirstVisibleBar > slot.FirstValidBar)
            slot.FirstPlotBar = h.FirstVisibleBar;
        else
            slot.FirstPlotBar = platform::toInt16(std::fabs(slot.FirstValidBar - h.FirstVisibleBar) + 1);
    }
    // -1 asks plotGroup to reset the shares and repaint every area when the set-up changed the
    // layout. 0 repaints only the indicator's own area.
    const int16_t redrawAll = h.PaneLayout != layoutBefore ? -1 : 0;
    if (slotAt(s, first).IsHistogram)
        PlotTheHistogram(redrawAll);
    else
        PlotTheIndicator(redrawAll);
    MarkTradingSignals();
}

// When trading arrows are on, runs the signal generator for the indicator at IndColumn, writing
// into a signal column. If any marks were made it repaints the price area's arrow layer. The
// Wealth Accumulator id uses its own marker, which stores arrows through the window side. Other
// ids read the slot SlotOffset after IndColumn.
void ChartOperations::MarkTradingSignals()
{
    ChartState& s = m_state;
    if (!m_settings.Drawing.PlotTradingArrows || !validSlot(s.IndColumn))
        return;
    const int16_t id = slotAt(s, s.IndColumn).IndicatorId;
    const TradingSignals::GeneratorChoice choice = TradingSignals::FindSignalGenerator(id);
    if (!choice.Generator && id != TradingSignals::kWealthAccumulatorId)
        return;
    // When no column is free this is the last column, and the check below leaves its codes in
    // place.
    s.TradingColumn = FindFreeSignalColumn();
    // A free column may still hold the codes of an indicator that went.
    if (SignalColumnFree(s.TradingColumn))
        TradingSignals::ReleaseSignalColumn(s.SignalArrows, s.TradingColumn);
    TradingSignals::SignalChart chart{std::span<PriceBar>(s.PriceBars), s.SignalArrows, s.Header, slotsOf(s),
                                      s.IndicatorValues};
    if (id == TradingSignals::kWealthAccumulatorId) {
        const TradingSignals::ArrowStore store = [this](double date, float price, int16_t type, int32_t colour) {
            return m_side.StoreWAArrow(date, price, type, colour);
        };
        if (TradingSignals::MarkWealthAccumulatorArrows(chart, s.IndColumn, s.TradingColumn,
                                                        TradingSignals::TurnMarkerPoints(), store) != 0)
            m_side.RepaintArrowLayer(DisplayAreaId::Price, true);
        return;
    }
    // After SetupIndicator's plot, IndColumn is the last line of a multi-line group, so the offset
    // counts from that line.
    const int16_t slot = static_cast<int16_t>(s.IndColumn + choice.SlotOffset);
    if (!validSlot(slot))
        return;
    TradingSignals::GeneratorOptions options;
    const int16_t marked = choice.Generator(chart, slot, s.TradingColumn, options);
    if (marked > 0) {
        // TradingArrows is a running total here. releaseSignalColumn and DeleteIndicator instead
        // rebuild it from the arrow table.
        s.TradingArrows = static_cast<int16_t>(s.TradingArrows + marked);
        m_side.RepaintArrowLayer(DisplayAreaId::Price, true);
    }
}

void ChartOperations::releaseSignalColumn(int column)
{
    ChartState& s = m_state;
    TradingSignals::ReleaseSignalColumn(s.SignalArrows, column);
    // The total is recounted from what remains after the release rather than decremented.
    s.TradingArrows = TradingSignals::RebuildArrowMarks(std::span<PriceBar>(s.PriceBars), s.SignalArrows);
}

void ChartOperations::PlotTheIndicator(int16_t redrawAll)
{
    plotGroup(redrawAll, false);
}

void ChartOperations::PlotTheHistogram(int16_t redrawAll)
{
    plotGroup(redrawAll, true);
}

// Draws the group at IndColumn into the slot's layer. It records the group as the last indicator
// or histogram column and, when needed, rebuilds the area's scale and grid layer. It then redraws
// each line and repaints the affected areas. Histograms draw one slot; line indicators draw
// LineCount slots from the group's head.
void ChartOperations::plotGroup(int16_t redrawAll, bool histogram)
{
    ChartState& s = m_state;
    if (!validSlot(s.IndColumn))
        return;
    IndicatorSlot& slot = slotAt(s, s.IndColumn);
    const int area = slot.DisplayArea;
    // A bad area or layer stops here, before anything is drawn or recorded.
    if (slot.AreaPosition < 0 || !ChartLayers::contains(area, slot.AreaPosition)) {
        platform::MsgBox("Error drawing indicator.", platform::MB_Critical, "Plot Error");
        return;
    }
    ChartSettings settings = drawingSettings();
    // Only this copy changes; the stored drawing settings keep their ShowMode.
    settings.ShowMode = false;
    // A line drawn in the histogram area, or a histogram in the indicator area, updates neither
    // last column.
    if (area == DisplayAreaId::Indicator && !histogram)
        s.LastIndicatorCol = s.IndColumn;
    if (area == DisplayAreaId::Histogram && histogram)
        s.LastHistogramCol = s.IndColumn;
    if (redrawAll)
        SetDefaultPaneShares();

    // GroupSlot names the group's head slot, and a slot without one is drawn as its own head.
    const int group = slot.GroupSlot > 0 ? slot.GroupSlot : s.IndColumn;
    const int lines = histogram ? 1 : std::max<int>(slotAt(s, group).LineCount, 1);
    // The scale and grid are rebuilt only when the head slot is InPane or a histogram is drawn.
    // Otherwise the area's scale layer is left as it is.
    if (slotAt(s, group).InPane || histogram) {
        s.Layers.at(area, LayerId::Scales).clear();
        LayerDC scale = s.Layers.CreateNewMetaFile(area, LayerId::Scales, env(settings, area));
        GridList& paneY = area == DisplayAreaId::Histogram ? s.HistogramY : s.IndicatorY;
        if (histogram)
            DrawHistogramScale(scale, std::span<const IndicatorSlot>(s.IndicatorSlots), group, paneY);
        else
            DrawIndicatorScale(scale, std::span<const IndicatorSlot>(s.IndicatorSlots), group, paneY);
        if (m_settings.Drawing.GridLines && area != DisplayAreaId::Price) {
            DrawVerticalGridLines(false, scale, s.Grid.TimeX);
            DrawHorizontalGridLines(false, scale, paneY);
        }
    }
    {
        // This LayerDC lives only inside the block, so it is gone before the display areas are
        // updated.
        LayerDC dc = s.Layers.CreateNewMetaFile(area, slot.AreaPosition, env(settings, area));
        for (int n = group; n < group + lines && validSlot(n); ++n) {
            // Each line takes the header's current bar spacing before it is drawn.
            slotAt(s, n).BarSpacing = s.Header.BarSpacing;
            m_side.DrawIndicatorSeries(dc, slotsOf(s), s.IndicatorValues, n, histogram);
        }
    }
    m_side.UpdateDisplayAreas(DisplayAreaId::Price, DisplayAreaId::Price, LayerId::FirstIndicator, LayerId::Dividends);
    if (redrawAll)
        m_side.UpdateDisplayAreas(0, DisplayAreaId::TimeAxis, 0, 0);
    else
        m_side.UpdateDisplayAreas(area, area, 0, 0);
    // Leaves IndColumn on the group's last line, so a 3-line group at slot 5 moves it to 7.
    // RemoveIndicator later steps back by the line count, from 7 to 4.
    if (!histogram && lines > 1)
        s.IndColumn = int16_t(s.IndColumn + lines - 1);
    m_side.RefreshIndicatorList();
}

// ---- Removing indicators --------------------------------------------------------

void ChartOperations::recountLastColumns()
{
    ChartState& s = m_state;
    // Rescans every slot. The highest histogram slot, and the highest non-histogram slot outside
    // the histogram area, become the last columns. A multi-line group skips its later lines, so
    // LastIndicatorCol lands on the first slot met of that group.
    s.LastIndicatorCol = 0;
    s.LastHistogramCol = 0;
    for (int n = 1; n <= kChartSlots; ++n) {
        const IndicatorSlot& slot = slotAt(s, n);
        if (slot.GroupSlot <= 0)
            continue;
        if (slot.IsHistogram)
            s.LastHistogramCol = int16_t(n);
        else if (slot.DisplayArea != DisplayAreaId::Histogram) {
            s.LastIndicatorCol = int16_t(n);
            if (slot.LineCount > 1)
                n += slot.LineCount - 1;
        }
    }
}

// Removes the group that the slot at IndColumn belongs to. It frees the group's slots and signal
// column, clears its layer, steps IndColumn back and recounts the last columns. Then it closes the
// indicator pane if no indicator uses it, or else the histogram pane if no histogram is left. The
// int16_t argument is not used.
void ChartOperations::RemoveIndicator(int16_t)
{
    ChartState& s = m_state;
    int removedArea = -1;
    bool indicatorPaneUsed = false;
    if (s.IndColumn > 0 && validSlot(s.IndColumn)) {
        const int group = slotAt(s, s.IndColumn).GroupSlot;
        int lines = 0;
        if (group > 0 && validSlot(group)) {
            // Copied rather than referenced, because the loop below clears the head's GroupSlot
            // while its id, area and layer are still needed.
            const IndicatorSlot head = slotAt(s, group);
            lines = std::max<int>(head.LineCount, 1);
            int signalColumn = 0;
            for (int n = group; n < group + lines && validSlot(n); ++n) {
                IndicatorSlot& slot = slotAt(s, n);
                slot.GroupSlot = 0;
                if (slot.SignalColumn > 0)
                    signalColumn = slot.SignalColumn;
                slot.SignalColumn = 0;
            }
            // The indicator's column is freed, not only emptied, so it can
            // serve the next indicator; the bars it shared with another
            // indicator keep that one's arrows.
            if (signalColumn > 0) {
                const bool hadMarks = s.TradingArrows > 0;
                TradingSignals::RemoveIndicatorArrows(std::span<PriceBar>(s.PriceBars), s.SignalArrows,
                                                      TradingSignals::SellMark(head.IndicatorId),
                                                      int16_t(signalColumn));
                releaseSignalColumn(signalColumn);
                if (hadMarks)
                    m_side.RepaintArrowLayer(DisplayAreaId::Price, true);
            }
            removedArea = head.DisplayArea;
            // Layers below FirstIndicator are never cleared here.
            if (ChartLayers::contains(head.DisplayArea, head.AreaPosition) && head.AreaPosition >= LayerId::FirstIndicator)
                s.Layers.at(head.DisplayArea, head.AreaPosition).clear();
        }
        // Clamped at 0. When IndColumn held no group, lines is 0 and IndColumn stays where it was.
        s.IndColumn = int16_t(std::max(s.IndColumn - lines, 0));
        recountLastColumns();
        for (const IndicatorSlot& slot : s.IndicatorSlots)
            indicatorPaneUsed = indicatorPaneUsed || (slot.GroupSlot > 0 && slot.DisplayArea == DisplayAreaId::Indicator);
        if (s.LastIndicatorCol == 0)
            m_side.showOptimiserLabel(false);
        RescaleDisplayArea(9);
    } else {
        recountLastColumns();
        for (const IndicatorSlot& slot : s.IndicatorSlots)
            indicatorPaneUsed = indicatorPaneUsed || (slot.GroupSlot > 0 && slot.DisplayArea == DisplayAreaId::Indicator);
    }

    // At most one pane closes per call. The indicator pane goes first, and the histogram pane is
    // checked only when the indicator pane stays.
    if (!indicatorPaneUsed && paneShown(DisplayAreaId::Indicator)) {
        RemovePaneFromLayout(DisplayAreaId::Indicator, true);
        m_side.ArrangeDisplayAreas();
        m_side.UpdateDisplayAreas(0, DisplayAreaId::TimeAxis, 0, 0);
    } else if (s.LastHistogramCol == 0 && paneShown(DisplayAreaId::Histogram)) {
        RemovePaneFromLayout(DisplayAreaId::Histogram, true);
        m_side.ArrangeDisplayAreas();
        m_side.UpdateDisplayAreas(0, DisplayAreaId::TimeAxis, 0, 0);
    } else if (removedArea >= 0 && removedArea < kDisplayAreas) {
        m_side.UpdateDisplayAreas(removedArea, removedArea, 0, 0);
    }
    m_side.RefreshIndicatorList();
}

// A nonzero fromRemoveAll means RemoveAll has already cleared every arrow layer, so the price
// arrow layer is not cleared again and no arrows are repainted.
void ChartOperations::RemoveAllIndicators(int16_t redraw, int16_t fromRemoveAll)
{
    ChartState& s = m_state;
    if (!fromRemoveAll)
        s.Layers.at(DisplayAreaId::Price, LayerId::Arrows).clear();
    s.TradingArrows = TradingSignals::RemoveIndicatorArrows(std::span<PriceBar>(s.PriceBars), s.SignalArrows, 0, 0);
    s.TradingColumn = 0;
    if (paneShown(DisplayAreaId::Indicator))
        RemovePaneFromLayout(DisplayAreaId::Indicator, true);
    if (s.LastHistogramCol > 0)
        RemovePaneFromLayout(DisplayAreaId::Histogram, true);
    for (int area : {int(DisplayAreaId::Price), int(DisplayAreaId::Volume)})
        for (int layer = LayerId::FirstIndicator; layer <= LayerId::LastIndicator; ++layer)
            s.Layers.at(area, layer).clear();
    // Only the id, group and signal column are reset. Other slot fields keep their old values
    // until a later set-up overwrites them.
    for (IndicatorSlot& slot : s.IndicatorSlots) {
        slot.IndicatorId = 0;
        slot.GroupSlot = 0;
        slot.SignalColumn = 0;
    }
    s.LastIndicatorCol = s.LastHistogramCol = s.IndColumn = 0;
    m_side.showOptimiserLabel(false);
    if (!fromRemoveAll && s.ArrowNumber > 0)
        for (int area : {int(DisplayAreaId::Price), int(DisplayAreaId::Volume)})
            m_side.RepaintArrowLayer(area, false);
    if (redraw) {
        m_side.ArrangeDisplayAreas();
        m_side.UpdateDisplayAreas(0, DisplayAreaId::Volume, 0, 0);
    }
    m_side.RefreshIndicatorList();
}

// Clears drawn lines, texts and arrows in every area up to Volume. It also clears all indicators,
// dividend markers, drawn objects, and the header and state flags below, then rearranges the
// areas. redraw controls only the final repaint.
void ChartOperations::RemoveAll(int16_t redraw)
{
    ChartState& s = m_state;
    m_side.ClearToolMode();
    for (int area = 0; area <= DisplayAreaId::Volume; ++area)
        for (int layer : {int(LayerId::DrawnLines), int(LayerId::Texts), int(LayerId::Arrows)})
            s.Layers.at(area, layer).clear();
    s.TextFoundAt = 0;
    // Passes redraw 0 so the only repaint happens at the end of this method.
    RemoveAllIndicators(0, -1);
    s.DividendMarkersShown = false;
    for (int area = 0; area <= DisplayAreaId::Volume; ++area)
        s.Layers.at(area, LayerId::Dividends).clear();
    s.ArrowNumber = 0;
    // The stores and the zoom backup are emptied: a later zoom-out brings
    // nothing back.
    s.Objects = DrawnObjects{};
    s.Header.WaveStart = 0;
    s.Header.WaveSize = 0;
    s.Header.DarvasBoxesShown = 0;
    s.Header.TrendHugFactor = 0;
    s.Header.NoiseHugFactor = 0;
    s.ZoneAnalysisShown = 0;
    s.eMiniOverlayDisplayed = false;
    s.XJOOverlayDisplayed = false;
    m_side.ArrangeDisplayAreas();
    if (redraw)
        m_side.UpdateDisplayAreas(0, DisplayAreaId::Volume, 0, 0);
}

// pane -3 frees every slot in the indicator area, and -2 frees every histogram slot plus each
// signal column whose row-0 code is 30 or 9. Slots are then compacted. Any other pane value
// changes nothing. Always returns 0.
int16_t ChartOperations::DeleteIndicator(int16_t pane)
{
    ChartState& s = m_state;
    const int last = std::min<int>(s.IndColumn, kChartSlots);
    const bool hadMarks = s.TradingArrows > 0;
    bool freed = false;
    // Releases a column only when the arrow table has a cell for it, and notes that the marks must
    // be rebuilt.
    auto freeColumn = [&s, &freed](int column) {
        if (!s.SignalArrows.contains(column, 0))
            return;
        TradingSignals::ReleaseSignalColumn(s.SignalArrows, column);
        freed = true;
    };
    if (pane == -3) {
        for (int n = 1; n <= last; ++n) {
            IndicatorSlot& slot = slotAt(s, n);
            if (slot.DisplayArea != DisplayAreaId::Indicator)
                continue;
            if (slot.SignalColumn > 0)
                freeColumn(slot.SignalColumn);
            slot.GroupSlot = 0;
            slot.SignalColumn = 0;
        }
        CompactIndicatorSlots();
    } else if (pane == -2) {
        for (int column = 1; column <= kSignalColumns; ++column)
            if (s.SignalArrows.contains(column, 0) &&
                (s.SignalArrows.at(column, 0) == 30 || s.SignalArrows.at(column, 0) == 9))
                freeColumn(column);
        for (int n = 1; n <= last; ++n) {
            IndicatorSlot& slot = slotAt(s, n);
            if (!slot.IsHistogram)
                continue;
            slot.GroupSlot = 0;
            slot.SignalColumn = 0;
        }
        CompactIndicatorSlots();
        s.LastHistogramCol = 0;
    }
    // Marks are recounted only if a column was released. The arrow layer is repainted only if
    // marks existed beforehand.
    if (freed) {
        s.TradingArrows = TradingSignals::RebuildArrowMarks(std::span<PriceBar>(s.PriceBars), s.SignalArrows);
        if (hadMarks)
            m_side.RepaintArrowLayer(DisplayAreaId::Price, true);
    }
    return 0;
}

// Moves every used slot down over free ones in order, together with its values. A single-line slot
// points at its new place; a multi-line slot shifts GroupSlot by the distance it moved. Example: a
// 2-line group in slots 4 and 5, with 1 to 3 free, moves to slots 1 and 2. GroupSlot 4 becomes 4 -
// (4 - 1) = 1 for slot 1 and 4 - (5 - 2) = 1 for slot 2.
void ChartOperations::CompactIndicatorSlots()
{
    ChartState& s = m_state;
    const auto copy = s.IndicatorSlots;
    int j = 0;
    for (int i = 1; i <= kChartSlots; ++i) {
        const IndicatorSlot& slot = copy[std::size_t(i - 1)];
        if (slot.GroupSlot <= 0)
            continue;
        ++j;
        if (i != j) {
            IndicatorSlot moved = slot;
            if (moved.LineCount == 1)
                moved.GroupSlot = int16_t(j);
            else {
                moved.GroupSlot = int16_t(moved.GroupSlot - (i - j));
                if (moved.GroupSlot <= 0)
                    moved.GroupSlot = int16_t(j);
            }
            slotAt(s, j) = moved;
            MoveIndicatorValues(int16_t(j), int16_t(i));
        }
        // Each used slot sets the last column of its kind to its new position.
        if (slotAt(s, j).IsHistogram)
            s.LastHistogramCol = int16_t(j);
        else
            s.LastIndicatorCol = int16_t(j);
    }
    for (int n = j + 1; n <= kChartSlots; ++n)
        slotAt(s, n).GroupSlot = 0;
    // IndColumn becomes the number of used slots, which is the last used slot after compaction.
    s.IndColumn = int16_t(j);
}

void ChartOperations::MoveIndicatorValues(int16_t target, int16_t source)
{
    ChartState& s = m_state;
    if (!validSlot(source))
        return;
    // Copies bars 1 to the source slot's LastBar. Bars outside either slot's value range are
    // skipped, and the source keeps its values.
    const int last = slotAt(s, source).LastBar;
    for (int bar = 1; bar <= last; ++bar)
        if (s.IndicatorValues.contains(target, bar) && s.IndicatorValues.contains(source, bar))
            s.IndicatorValues(target, bar) = s.IndicatorValues(source, bar);
}

// ---- Panes ------------------------------------------------------------------------

void ChartOperations::SetDefaultPaneShares()
{
    ChartState& s = m_state;
    const uint8_t layout = s.Header.PaneLayout;
    if (const auto shares = DefaultPaneShares(layout)) {
        s.PaneShares = *shares;
        // The first splitter shows for every layout but 1, the second for layouts 5, 6 and 7, the
        // third for 6 and 8.
        m_side.showSplitters(layout != 1, layout == 5 || layout == 6 || layout == 7, layout == 6 || layout == 8);
    }
    m_side.ArrangeDisplayAreas();
}

void ChartOperations::RemovePaneFromLayout(int pane, bool closing)
{
    ChartState& s = m_state;
    if (pane < 1 || pane > 3)
        return;
    m_side.ClearToolMode();
    // Zeroed before the defaults are applied. For a valid layout the defaults then overwrite all
    // four shares.
    s.PaneShares[std::size_t(pane)] = 0;
    s.Header.PaneLayout = LayoutWithoutPane(s.Header.PaneLayout, pane);
    SetDefaultPaneShares();
    // Closing clears the pane's contents. Otherwise the pane is marked minimised once and gets a
    // restore button numbered by the minimised count, which wraps from 3 back to 1.
    if (closing) {
        ClearPaneContents(pane);
        return;
    }
    if (s.PaneMinimised[std::size_t(pane)])
        return;
    s.PaneMinimised[std::size_t(pane)] = true;
    s.MinimisedPaneCount = uint8_t(s.MinimisedPaneCount >= 3 ? 1 : s.MinimisedPaneCount + 1);
    m_side.showRestoreButton(pane, s.MinimisedPaneCount);
}

void ChartOperations::RestorePane(int pane)
{
    ChartState& s = m_state;
    if (pane < 1 || pane > 3)
        return;
    m_side.ClearToolMode();
    // The pane rejoins the layout even if it was not minimised. Only a minimised pane also loses
    // its button.
    s.Header.PaneLayout = LayoutWithPane(s.Header.PaneLayout, pane);
    SetDefaultPaneShares();
    if (!s.PaneMinimised[std::size_t(pane)])
        return;
    s.PaneMinimised[std::size_t(pane)] = false;
    m_side.showRestoreButton(pane, 0);
    if (s.MinimisedPaneCount > 0)
        --s.MinimisedPaneCount;
    // The panes still minimised are renumbered 1, 2 in pane order, closing the gap left by this
    // one.
    int place = 0;
    for (int other = 1; other <= 3; ++other)
        if (s.PaneMinimised[std::size_t(other)])
            m_side.showRestoreButton(other, ++place);
}

void ChartOperations::ClosePane(int pane, bool repaint)
{
    ChartState& s = m_state;
    if (pane < 1 || pane > 3)
        return;
    // Closing the volume pane also sets VolumePaneHidden, which RestoreVolume clears.
    if (pane == DisplayAreaId::Volume)
        s.VolumePaneHidden = true;
    RemovePaneFromLayout(pane, true);
    m_side.ArrangeDisplayAreas();
    if (repaint)
        m_side.UpdateDisplayAreas(0, DisplayAreaId::TimeAxis, 0, 0);
    m_side.RefreshIndicatorList();
}

void ChartOperations::ClearPaneContents(int pane)
{
    ChartState& s = m_state;
    if (pane < 1 || pane > 3)
        return;
    // Clears every layer of the pane and frees its indicator or histogram slots through
    // DeleteIndicator. Any slot still assigned to the area then loses its id and group.
    for (int layer = 0; layer < kLayersPerArea; ++layer)
        s.Layers.at(pane, layer).clear();
    if (pane == DisplayAreaId::Indicator)
        DeleteIndicator(-3);
    else if (pane == DisplayAreaId::Histogram)
        DeleteIndicator(-2);
    for (IndicatorSlot& slot : s.IndicatorSlots)
        if (slot.DisplayArea == pane) {
            slot.IndicatorId = 0;
            slot.GroupSlot = 0;
        }
}

// Puts the volume pane back into the layout and rebuilds its scale layer (axis line and volume
// scale) and its data layer (grid, visible bars, multiplier, optional average line) from the
// header. Then it repaints every area up to Volume.
void ChartOperations::RestoreVolume()
{
    ChartState& s = m_state;
    ChartHeader& h = s.Header;
    s.VolumePaneHidden = false;
    h.PaneLayout = LayoutWithPane(h.PaneLayout, DisplayAreaId::Volume);
    SetDefaultPaneShares();
    m_side.ArrangeDisplayAreas();

    const ChartSettings settings = drawingSettings();
    s.Layers.at(DisplayAreaId::Volume, LayerId::Scales).clear();
    s.Layers.at(DisplayAreaId::Volume, LayerId::Data).clear();
    {
        LayerDC scale = s.Layers.CreateNewMetaFile(DisplayAreaId::Volume, LayerId::Scales,
                                                   env(settings, DisplayAreaId::Volume));
        // The axis line runs at the right or left plot edge, as the settings choose.
        const float x = settings.RightScale ? kPlotRight : kPlotLeft;
        int32_t width = 0;
        DrawChartLine(scale, x, 0, x, kLogicalExtent, PenStyle::Solid, width, settings.colour(ColourEntry::Axis));
        DrawVolumeScale(scale, h, s.Grid.PaneY);
    }
    {
        LayerDC volume = s.Layers.CreateNewMetaFile(DisplayAreaId::Volume, LayerId::Data,
                                                    env(settings, DisplayAreaId::Volume));
        if (m_settings.Drawing.GridLines)
            DrawPaneGridLines(nullptr, nullptr, nullptr, &volume, 0);
        // Draws only the visible bars: FirstVisibleBar 10 to LastVisibleBar 59 passes 50 bars,
        // starting one bar spacing inside the left edge.
        PlotVolumeBars(volume, h.FirstVisibleBar, h.LastVisibleBar - h.FirstVisibleBar + 1,
                       kPlotLeft + h.BarSpacing, s.PriceBars, h, -1);
        DrawVolumeMultiplier(volume, h);
        if (m_settings.ShowAvgVolume)
            DrawHorizLineAvgVolume(volume, h, 1, h.AverageVolume, settings.colour(ColourEntry::Axis), "Avg",
                                   s.ChartWidthShare < 1.0f);
    }
    m_side.UpdateDisplayAreas(0, DisplayAreaId::Volume, 0, 0);
}

void ChartOperations::VolumeZoom()
{
    ChartState& s = m_state;
    ChartHeader& h = s.Header;
    // Calls 1 to 5 each halve the volume top and range. The sixth call resets both to MaxVolume
    // and the count to 0, so the cycle repeats.
    ++s.VolumeZoomSteps;
    // Only the volume bars and their scale are drawn anew: what the user
    // drew in the pane stays.
    if (s.VolumeZoomSteps <= 5) {
        h.VolumeTop /= 2;
        h.VolumeRange /= 2;
    } else {
        h.VolumeTop = h.MaxVolume;
        h.VolumeRange = h.MaxVolume;
        s.VolumeZoomSteps = 0;
    }
    RestoreVolume();
}

// Selector 0 toggles alarms and 1 toggles the price bars; any other value does nothing. Hiding
// sets the price data layer aside and turns trade arrows off. Showing puts the layer back and
// restores the arrow setting saved when hiding.
void ChartOperations::HideStuff(int16_t selector)
{
    ChartState& s = m_state;
    if (selector == 0) {
        m_side.ToggleAlarms();
        return;
    }
    if (selector != 1)
        return;
    Layer& data = s.Layers.at(DisplayAreaId::Price, LayerId::Data);
    if (!s.PriceBarsHidden) {
        s.PriceBarsHidden = true;
        // The layer is moved out and replaced by an empty one, so the price area draws no bars
        // while they are hidden.
        s.HiddenPriceLayer = std::move(data);
        data = Layer{};
        s.SavedArrowsShown = s.TradeArrowsShown;
        s.TradeArrowsShown = false;
    } else {
        s.PriceBarsHidden = false;
        if (s.HiddenPriceLayer)
            data = std::move(*s.HiddenPriceLayer);
        s.HiddenPriceLayer.reset();
        s.TradeArrowsShown = s.SavedArrowsShown;
    }
    m_side.UpdateDisplayAreas(DisplayAreaId::Price, DisplayAreaId::Price, 0, 0);
}

} // namespace chart
