// The alarm markers, the alarm and dividend lamps with the dividend
// markers, adding the chart's instrument to the alarm table, and how each
// chart window and the auto-play panel reach them.

#include <tools/AnalysisTools.h>
#include <tools/ChartMarkers.h>
#include <tools/ContinuationMarks.h>
#include <tools/SeasonalChart.h>
#include <tools/WindowTools.h>
#include <tools/ZoneAnalysis.h>

#include <watch/AlarmList.h>
#include <watch/AlarmStore.h>
#include <watch/frmAlarmMngr.h>

#include <fundamentals/DividendInfo.h>
#include <fundamentals/frmDivDetail.h>

#include <chart/drawing/ArrowDrawing.h>
#include <chart/drawing/DrawingFunctions.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <signals/frmFloatAutoPlay.h>

#include <common/DataFiles.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <QVariant>

#include <exception>

namespace tools {

namespace {

using chart::DisplayAreaId::Price;

constexpr uint32_t kLevelColour = 0x00FF00;     // green
constexpr uint32_t kReferenceColour = 0xFF0000; // blue (red in the low byte)
constexpr uint32_t kMarkColour = 0xFF00FF;      // magenta
// Logical x of the marks at the right and left edges of the price pane. inPane treats 1000 to
// 20000 as the pane's span.
constexpr float kRightMarkerX = 18000;
constexpr float kLeftMarkerX = 1500;
// Window property that lets the marker error message appear at most once per window.
constexpr const char* kMarkerErrorShown = "alarmMarkerErrorShown";

// A code or market as the table holds it: cut at its first zero character,
// without surrounding blanks.
std::string zeroTrimmed(const std::string& text)
{
    // When there is no zero character, find gives npos and substr keeps the whole text. Example:
    // "BHP" followed by zeros and blanks becomes "BHP".
    return platform::text::trim(std::string_view(text).substr(0, text.find('\0')));
}

std::string withoutBlanks(std::string text)
{
    // Removes every blank, inner ones too, so "BH P" becomes "BHP".
    std::erase(text, ' ');
    return text;
}

void marker(chart::LayerDC& dc, float x, float y, int kind, uint32_t colour, std::string text, uint8_t position)
{
    // Every marker is a triangle arrow, and size is passed as 0.
    int16_t size = 0;
    chart::DrawArrowMarker(dc, x, y, kind, colour, chart::kArrowTriangle, size, text, position);
}

// A level across the pane: a mark at each end, the text at the left end
// (right scale) or beside the last bar, and a dashed line between.
void levelMarker(chart::LayerDC& dc, float y, uint32_t colour, const std::string& text, float xpos, bool rightScale)
{
    int32_t width = 0;
    // With a right scale, the text sits at the left mark and the dashed line spans both edge
    // marks. Otherwise the text sits at xpos beside the last bar, and the line ends there.
    if (rightScale) {
        marker(dc, kRightMarkerX, y, chart::ArrowKind::Left, colour, {}, chart::ArrowText::None);
        marker(dc, kLeftMarkerX, y, chart::ArrowKind::Right, colour, text, chart::ArrowText::Left);
        chart::DrawChartLine(dc, kLeftMarkerX, y, kRightMarkerX, y, chart::PenStyle::Dash, width, colour);
    } else {
        marker(dc, xpos, y, chart::ArrowKind::Left, colour, text, chart::ArrowText::Right);
        marker(dc, kLeftMarkerX, y, chart::ArrowKind::Right, colour, {}, chart::ArrowText::None);
        chart::DrawChartLine(dc, kLeftMarkerX, y, xpos, y, chart::PenStyle::Dash, width, colour);
    }
}

// The close of the last visible bar: 1 when drawn.
int closingPriceMarker(chart::LayerDC& dc, const chart::ChartState& s, const chart::PaneGeometry& g, float xpos,
                       bool rightScale)
{
    const int last = s.Header.LastVisibleBar;
    // No marker is drawn when the last visible bar is outside the loaded bars, or when its close
    // maps to a y that is not positive.
    if (last < 1 || last > s.barCount())
        return 0;
    const float close = s.PriceBars[std::size_t(last)].Close;
    const float y = g.ConvertPriceToY(close);
    if (!(y > 0))
        return 0;
    const std::string price = MarkerPriceText(close);
    // The right-scale text drops the dollar sign, as the other level texts do.
    if (rightScale) {
        marker(dc, kRightMarkerX, y, chart::ArrowKind::Left, kReferenceColour, {}, chart::ArrowText::None);
        marker(dc, kLeftMarkerX, y, chart::ArrowKind::Right, kReferenceColour, "Close " + price,
               chart::ArrowText::Left);
    } else {
        marker(dc, xpos, y, chart::ArrowKind::Left, kReferenceColour, "Close $" + price, chart::ArrowText::Right);
        marker(dc, kLeftMarkerX, y, chart::ArrowKind::Right, kReferenceColour, {}, chart::ArrowText::None);
    }
    return 1;
}

bool inPane(float v)
{
    // Both ends are included. The holding marker below uses strict bounds instead.
    return v >= 1000 && v <= 20000;
}

} // namespace

// Moves trailing levels with the latest close, in place, and returns the indices of the rows that
// changed. A stop rises to the close less the amount (a percent of the close or a price) only when
// both the close and the new level are above it. A breakout falls to the close plus the amount
// only when both are below it. Example: a 10 percent stop at 40 with a close of 50 gives 45, so
// the level becomes 45. A later close of 48 gives 43.2, and the level stays at 45.
std::vector<std::size_t> FollowFloatingLevels(std::vector<Alarms::AlarmRecord>& alarms, double latestClose)
{
    using Alarms::AlarmKind;
    std::vector<std::size_t> moved;
    const double c = latestClose;
    for (std::size_t i = 0; i < alarms.size(); ++i) {
        Alarms::AlarmRecord& a = alarms[i];
        double& level = a.AlarmResult1;
        const double v = a.AlarmValue1;
        switch (a.kind()) {
        case AlarmKind::FloatingPercentStopLoss:
        case AlarmKind::FloatingPriceStopLoss: {
            const double m = a.kind() == AlarmKind::FloatingPercentStopLoss ? c - v / 100 * c : c - v;
            if (c > level && m > level) {
                level = m;
                moved.push_back(i);
            }
            break;
        }
        case AlarmKind::FloatingPercentBreakout:
        case AlarmKind::FloatingPriceBreakout: {
            const double m = a.kind() == AlarmKind::FloatingPercentBreakout ? c + v / 100 * c : c + v;
            if (c < level && m < level) {
                level = m;
                moved.push_back(i);
            }
            break;
        }
        default:
            break;
        }
    }
    return moved;
}

std::string MarkerPriceText(float price)
{
    // Prices under 2 use the pattern with an optional third decimal; others use two decimals.
    return platform::formatNumber(price, price < 2 ? "0.00#" : "0.00");
}

int RecordAlarmMarkers(chart::LayerDC& dc, const chart::ChartState& s, const AlarmArrowSet& set, bool rightScale)
{
    const ChartHeader& h = s.Header;
    const chart::PaneGeometry g(h, s.PriceBars);
    // One bar spacing right of the last visible bar, which the wave drawing places at (last -
    // first + 1) * spacing + kPlotLeft. Example: with first 1, last 50 and spacing 20, xpos is 51
    // * 20 + kPlotLeft.
    const float xpos = float(h.LastVisibleBar - h.FirstVisibleBar + 2) * h.BarSpacing + chart::kPlotLeft;
    // The returned count is the number of markers drawn, starting with the close marker (0 or 1).
    int drawn = closingPriceMarker(dc, s, g, xpos, rightScale);
    // Slots run from 1 up to the set's count, capped at kSlots; slot 0 is not read.
    const int count = std::min<int>(set.AlarmCount, AlarmArrowSet::kSlots);
    for (int i = 1; i <= count; ++i) {
        const auto slot = std::size_t(i);
        // Each slot may hold a level, a reference price and a date. Each is drawn only when it is
        // positive and its position lands inside the pane.
        if (const float level = set.AlarmLevels[slot]; level > 0) {
            const float y = g.ConvertPriceToY(level);
            if (inPane(y)) {
                const std::string text =
                    withoutBlanks(set.AlarmLabels[slot]) + (rightScale ? " " : "") + MarkerPriceText(level);
                levelMarker(dc, y, kLevelColour, text, xpos, rightScale);
                ++drawn;
            }
        }
        if (const float reference = set.RefPrices[slot]; reference > 0) {
            const float y = g.ConvertPriceToY(reference);
            if (inPane(y)) {
                levelMarker(dc, y, kReferenceColour, (rightScale ? "Ref " : "Ref $") + MarkerPriceText(reference),
                            xpos, rightScale);
                ++drawn;
            }
        }
        if (const int32_t date = set.AlarmDates[slot]; date > 0) {
            const float x = g.ConvertDateToX(date);
            if (inPane(x)) {
                // A date gets a down mark near the top of the pane and an up mark near the bottom.
                marker(dc, x, 1100, chart::ArrowKind::Down, kMarkColour, {}, chart::ArrowText::None);
                marker(dc, x, 19500, chart::ArrowKind::Up, kMarkColour, {}, chart::ArrowText::None);
                ++drawn;
            }
        }
    }
    // The holding marker belongs to sets of kind 2. LoadAlarmArrows builds kind 1 sets, so those
    // draw no holding marker.
    if (set.SetKind == 2 && set.HoldPrice > 0) {
        const float y = g.ConvertPriceToY(set.HoldPrice);
        if (y > 1000 && y < 20000) {
            levelMarker(dc, y, kMarkColour, (rightScale ? "Hold " : "Holding $") + MarkerPriceText(set.HoldPrice),
                        xpos, rightScale);
            ++drawn;
        }
    }
    return drawn;
}

void LoadAlarmArrows(frmDisplayScreen& window, bool updateNow)
{
    chart::ChartState& s = window.state();
    const AutoPlayHandOver& play = programState().AutoPlay;
    // The portfolio's charts show their holdings' markers, not the table's.
    if ((play.ListPlayActive && play.AutoPlayKind == TradingSignals::kAutoPlayPortfolio) || !s.ShowAlarmArrows)
        return;
    const ChartHeader& h = s.Header;
    // The symbol without any blanks, and the market without zeros or edge blanks, are matched
    // against the alarm table. No alarms, or a failed lookup, draws nothing.
    const std::string symbol = withoutBlanks(zeroTrimmed(h.Symbol));
    const std::string market = zeroTrimmed(h.Market);
    auto alarms = Alarms::AlarmsOf(symbol, market);
    if (!alarms || alarms->empty())
        return;
    // The levels follow the instrument's latest close, whatever range the
    // chart shows.
    double close = DataFileRoutines::ReadLastClose(s.LoadedFile);
    // When the data file gives no positive close, the last loaded bar's close is used, if that bar
    // exists.
    if (!(close > 0) && h.LoadedBars >= 1 && h.LoadedBars <= s.barCount())
        close = s.PriceBars[std::size_t(h.LoadedBars)].Close;
    // Only the first kMaxChartAlarms alarms are followed and shown.
    if (alarms->size() > std::size_t(kMaxChartAlarms))
        alarms->resize(std::size_t(kMaxChartAlarms));
    // Each moved floating level is written back to the table by alarm id, before the markers are
    // built from the moved values.
    if (close > 0)
        for (std::size_t i : FollowFloatingLevels(*alarms, close))
            Alarms::SetAlarmResult((*alarms)[i].Id, (*alarms)[i].AlarmResult1);
    AlarmArrowSet set;
    for (const Alarms::AlarmRecord& alarm : *alarms)
        Alarms::AddAlarmMarker(set, alarm);
    // Kind 1 marks the set as the table's, so no holding marker is drawn.
    set.SetKind = 1;
    s.ChartAlarmSet = set;
    // Index 0 keeps the set just stored rather than taking one from the auto-play buffer.
    DrawNEWAlarmArrowsToScreen(window, 0, updateNow);
}

void DrawNEWAlarmArrowsToScreen(frmDisplayScreen& window, int arrayIndex, bool updateNow)
{
    chart::ChartState& s = window.state();
    const auto& buffer = programState().AutoPlay.AlarmArrowBuffer;
    // An index from 1 to the end of the buffer selects an auto-play set. 0, or an index out of
    // range, keeps the chart's own set.
    if (arrayIndex > 0 && std::size_t(arrayIndex) < buffer.size())
        s.ChartAlarmSet = buffer[std::size_t(arrayIndex)];
    // Reset first so that a null context or a failure leaves a count of 0.
    s.AlarmArrowSets = 0;
    try {
        chart::LayerDC dc = window.CreateNewMetaFile(Price, chart::LayerId::Arrows);
        if (dc.isNull())
            return;
        s.AlarmArrowSets = int16_t(RecordAlarmMarkers(dc, s, s.ChartAlarmSet, programState().RightScale));
    } catch (const std::exception& error) {
        // Said once a window: a repaint would only say it again.
        if (!window.property(kMarkerErrorShown).toBool()) {
            // Stored as a Qt dynamic property on the window, so each window shows the message at
            // most once.
            window.setProperty(kMarkerErrorShown, true);
            platform::MsgBox(std::string("The alarm markers could not be drawn: ") + error.what(),
                             platform::MB_Critical, kMarkerErrorTitle);
        }
        return;
    }
    // The alarm lamp is lit only after the markers were recorded.
    window.SwitchAlarmLight(true);
    if (updateNow)
        window.UpdateDisplayAreas(0, 0, 0, 0);
}

void ToggleAlarms(frmDisplayScreen& window)
{
    chart::ChartState& s = window.state();
    // Hiding repaints the arrow layer without the markers. Showing reads the alarm table again, so
    // the levels follow the latest close.
    if (s.ShowAlarmArrows) {
        s.ShowAlarmArrows = false;
        window.objectLayers().RepaintArrows(Price, chart::LayerId::Arrows, true, 0);
    } else {
        s.ShowAlarmArrows = true;
        LoadAlarmArrows(window, true);
    }
}

bool AddToAlarmDB(frmDisplayScreen& window, const std::optional<TradePlanAlarm>& plan)
{
    const ChartHeader& h = window.state().Header;
    // The symbol here is uppercased and keeps its inner blanks, unlike the lookup in
    // LoadAlarmArrows.
    const std::string symbol = zeroTrimmed(platform::text::upper(h.Symbol));
    const std::string market = zeroTrimmed(h.Market);
    bool added = false;
    // The work sits in a lambda so that every early return still reaches the CloseStore call
    // below.
    [&] {
        auto existing = Alarms::AlarmsOf(symbol, market);
        // A failed lookup adds nothing and shows no message.
        if (!existing)
            return;
        // A chart that already holds kMaxChartAlarms alarms refuses another, with a beep and a
        // message.
        if (existing->size() >= std::size_t(kMaxChartAlarms)) {
            platform::Beep();
            platform::MsgBox(kFullBufferMessage, platform::MB_Critical, kFullBufferTitle);
            return;
        }
        const std::string file = Alarms::AlarmDataFile(symbol, market);
        // Flags the instrument's data file and gives its last price. A result of 0, or no file, is
        // a failure, reported together with the file's write refusal.
        const float last = file.empty() ? 0 : DataFileRoutines::SetDataFileAlarmFlag(file, -1);
        if (last == 0) {
            platform::Beep();
            platform::MsgBox(Alarms::WatchListAddError(file, file.empty() ? 0 : platform::writeRefusal(file)),
                             platform::MB_Critical, Alarms::kPriceErrorTitle);
            return;
        }
        // Each row starts its result at its own figure, so a floating level begins where it was
        // set.
        auto row = [&](int16_t type, double figure) {
            Alarms::AlarmRecord r;
            r.Symbol = symbol;
            r.Market = market;
            r.CompanyName = platform::text::leftChars(zeroTrimmed(h.Name), 60);
            r.Date = programState().TodaySerial;
            r.RefPrice = plan ? plan->Entry : 0;
            r.AlarmType = type;
            r.LastPrice = last;
            r.AlarmValue1 = figure;
            r.AlarmResult1 = figure;
            r.AListString = Alarms::BulletinListEntry(type, symbol, figure);
            return r;
        };
        std::vector<Alarms::AlarmRecord> rows;
        // A trade plan gives two rows, its stop and its target. For a long plan the stop has type
        // 2 and the target type 1; a short plan is the reverse. Without a plan, one row of type 0
        // and figure 0 is added.
        if (plan) {
            const int16_t stopType = plan->Long ? 2 : 1;
            rows.push_back(row(stopType, plan->Stop));
            rows.push_back(row(stopType == 1 ? 2 : 1, plan->Target));
        } else {
            rows.push_back(row(0, 0));
        }
        // Rows are stored in order. A failure stops the rest, but rows already stored still count
        // as added.
        for (const Alarms::AlarmRecord& r : rows) {
            const auto stored = Alarms::AddAlarm(r);
            if (!stored) {
                platform::Beep();
                platform::MsgBox("The alarm database could not be used: " + stored.error(), platform::MB_Critical,
                                 "DataBase Error");
                return;
            }
            added = true;
        }
    }();
    // The lamp and the added-alarms note follow only when at least one row was stored.
    if (added) {
        Alarms::NoteAlarmsAdded();
        window.SwitchAlarmLight(true);
    }
    // The next reader opens the alarm database afresh.
    Alarms::CloseStore();
    return added;
}

// ---- Lamps and dividend markers ------------------------------------------------

DividendReader& DividendListReader()
{
    // Built once, on first use. It copies each record's ex date and pay date and returns the count
    // GetDividendList gives. It is handed out by reference, so it can be replaced;
    // DisplayDividendDates calls it only when it is non-empty.
    static DividendReader reader = [](const std::string& code, std::vector<chart::ChartDividend>& dividends) {
        std::vector<DividendInfo::DividendRecord> records;
        const int n = DividendInfo::GetDividendList(code, records);
        dividends.clear();
        for (const auto& r : records)
            dividends.push_back({r.ExDate, r.PayDate});
        return n;
    };
    return reader;
}

int DividendPaneMask(frmDisplayScreen& window)
{
    using namespace chart::DisplayAreaId;
    const chart::ChartObjectLayers& layers = window.objectLayers();
    // The price pane is always marked. Each visible indicator, histogram or volume pane adds its
    // own flag.
    int mask = chart::DividendPanes::Price;
    if (layers.paneVisible(Indicator))
        mask += chart::DividendPanes::Indicator;
    if (layers.paneVisible(Histogram))
        mask += chart::DividendPanes::Histogram;
    if (layers.paneVisible(Volume))
        mask += chart::DividendPanes::Volume;
    return mask;
}

int DisplayDividendDates(frmDisplayScreen& window, bool turnOn, bool updateNow)
{
    using namespace chart::DisplayAreaId;
    chart::ChartState& s = window.state();
    // Turning off clears the dividend layer of every pane from Price to Volume and returns 0.
    if (!turnOn) {
        s.DividendMarkersShown = false;
        for (int area = Price; area <= Volume; ++area)
            s.Layers.at(area, chart::LayerId::Dividends).clear();
        window.UpdateDisplayAreas(Price, Volume, 0, 0);
        return 0;
    }
    std::vector<chart::ChartDividend> dividends;
    const auto& reader = DividendListReader();
    const int n = reader ? reader(zeroTrimmed(s.LoadedSymbol), dividends) : 0;
    // Markers need a non-empty list and a positive dividend date in the header. Otherwise the flag
    // stays off, so the next toggle tries again. The count is returned even when nothing is drawn.
    if (n > 0 && s.Header.DividendDate > 0) {
        s.DividendMarkersShown = true;
        const chart::ChartSettings settings = window.operations().drawingSettings();
        const chart::PaneGeometry geometry(s.Header, s.PriceBars);
        chart::DrawDividendMarkers(s.Layers, window.operations().env(settings, Price), geometry, dividends,
                                   DividendPaneMask(window));
    }
    if (updateNow)
        window.UpdateDisplayAreas(Price, Volume, chart::LayerId::Dividends, chart::LayerId::Dividends);
    return n;
}

void TurnOnDiv(frmDisplayScreen& window)
{
    // Toggles on the shown flag. When turning on finds no dividends, the flag stays off.
    DisplayDividendDates(window, !window.state().DividendMarkersShown, true);
}

// ---- Joining the windows -----------------------------------------------------------

void ConnectChartMarkers(frmDisplayScreen& window)
{
    chart::MarkerHost& host = window.markerHost();
    // Each handler captures the window by reference and is held by the window's own hosts.
    host.LoadAlarmArrows = [&window](int updateNow) { LoadAlarmArrows(window, updateNow != 0); };
    host.ToggleAlarms = [&window] { ToggleAlarms(window); };
    // Button 1 toggles the alarm markers; any other button opens the alarm manager.
    host.AlarmLampReleased = [&window](int button) {
        if (button == 1)
            ToggleAlarms(window);
        else
            Alarms::ShowAlarmManager(mainWindowLink().mdiMainStartup);
    };
    // Button 1 toggles the dividend markers; any other button opens the dividend detail for the
    // loaded symbol.
    host.DividendLampReleased = [&window](int button) {
        if (button == 1) {
            TurnOnDiv(window);
            return;
        }
        std::string name;
        ShowDividendDetail(zeroTrimmed(window.state().LoadedSymbol), name, mainWindowLink().mdiMainStartup);
    };
    host.PlotSeasonalChart = [&window] { PlotSeasonalChart(window); };
    host.DisplayDividendDates = [&window](bool turnOn, bool updateNow) {
        return DisplayDividendDates(window, turnOn, updateNow);
    };
    window.zoomHost().DisplayDividendDates = [&window] { DisplayDividendDates(window, true, true); };
    // A misc-layer rebuild redraws the chart's alarm set and records how many markers it drew.
    window.objectLayers().AlarmMarkers = [&window](chart::LayerDC& dc) {
        chart::ChartState& s = window.state();
        s.AlarmArrowSets = int16_t(RecordAlarmMarkers(dc, s, s.ChartAlarmSet, programState().RightScale));
    };
    window.operations().ContinuationMark = [&window](chart::LayerDC& dc, int bar) {
        const chart::ChartState& s = window.state();
        DrawContinuationArrow(dc, s.PriceBars, s.Header, int16_t(bar), -1, 0, 0);
    };
    // A reopened active chart that showed the option expiry lines shows them
    // again, after what the automatic overlays restore.
    chart::ActiveChartHost& active = window.activeChartHost();
    // The handler already installed, such as the one from ConnectAutoOverlays, is moved in and
    // called first. ConnectAutoOverlays assigns its handler outright, so it must be connected
    // before this one for both to run.
    active.RestoreTools = [&window, earlier = std::move(active.RestoreTools)](const chart::ActiveChartHeader& h,
                                                                              bool optionExpiryLines) {
        if (earlier)
            earlier(h, optionExpiryLines);
        if (optionExpiryLines)
            if (WindowTools* tools = WindowTools::of(window))
                DrawOptionExpiryLines(*tools);
        // Zone statistics that were shown are displayed again after the restore.
        if (window.state().ZoneAnalysisShown != 0)
            DisplayZap(window);
    };
    // The zone statistics follow the active chart.
    host.Activated = [&window] {
        // Activation redisplays the zone statistics when their window is open or this chart shows
        // them.
        if (frmZAP::openWindow() || window.state().ZoneAnalysisShown != 0)
            DisplayZap(window);
    };
    // Closing the zone analysis layer unloads its window.
    window.objectLayers().ZoneAnalysisClosed = [] { frmZAP::unload(); };
}

} // namespace tools
