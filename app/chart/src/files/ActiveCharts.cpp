/*
 * Saves a chart's drawn work and settings to an active-chart file, and rebuilds a chart from one.
 * The saved work covers the header, lines, texts, arrows, indicator slots, undo list and overlay
 * record. Saving turns screen x into bar offsets from the plot's left edge and screen y into
 * price, indicator or volume values, so a file does not depend on pixel layout. Loading works in a
 * fixed order, all through the shared ChartState, programState() and activeChartGlobals(). It
 * builds a ChartRequest from the stored header and opens the data through the host or
 * LoadTheStock. Only then, against the new bars and scales, does it reapply indicators, rebuild
 * objects, restore header tools and renumber the undo list. Auto-saves on unload, temporary charts
 * kept per period, simulated-chart saves and style sheets reuse the same save and load paths.
 */
#include <chart/files/ActiveCharts.h>

#include <chart/files/StyleSheets.h>
#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/Zoom.h>

#include <chartdialogs/frmChangeScale.h>

#include <common/ChartRequest.h>
#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/FolderFunctions.h>
#include <common/MessageCatalogue.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <tqdates/exports.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace chart {

namespace paths = platform::paths;
using platform::text::trim;

// Returns the one shared set of active-chart globals, created on first call. It holds the
// portfolio folder, the simulated-chart screen and the overlay record read and written here.
ActiveChartGlobals& activeChartGlobals()
{
    // A function-local static, so the globals are built on first use and every caller sees the
    // same object.
    static ActiveChartGlobals globals;
    return globals;
}

namespace {

// The x where bar offset zero sits: storedX and restoredX measure from it. When bars are dropped
// on load, restored objects that land left of it are discarded.
constexpr float kLeftEdge = kPlotLeft;

// Turns a serial date that may carry a time-of-day fraction into a whole day number, rounding with
// platform::roundHalfEven.
int32_t roundDay(double date)
{
    return int32_t(platform::roundHalfEven(date));
}

// A text cut at its first NUL character and trimmed.
std::string zeroTrimmed(const std::string& text)
{
    // If there is no NUL, find returns npos and substr keeps the whole text, which is then
    // trimmed.
    return trim(text.substr(0, text.find('\0')));
}

// The active-chart folder as a native path.
std::string activeFolder()
{
    // The stored path is converted to native form first and then resolved, so a stored relative
    // path is resolved like any other.
    return paths::resolve(paths::fromStored(programState().CurrentActivePath));
}

// Beeps and then shows a modal critical box. Save and load use it for every refusal that must
// reach the user.
void criticalMessage(const std::string& text, const std::string& title)
{
    platform::Beep();
    platform::MsgBox(text, platform::MB_Critical, title);
}

// Calendar months from one day to another, as the calendar counts them.
int32_t monthsBetween(int32_t from, int32_t to)
{
    // Counts by year and month only and ignores the day. A day late in one month to a day early in
    // the next gives 1, and two days in the same month give 0.
    const auto a = DateFunctions::SplitDate(from);
    const auto b = DateFunctions::SplitDate(to);
    // Example: month 11 of one year to month 2 of the next gives 12 + (2 - 11) = 3.
    return (b.year - a.year) * 12 + (b.month - a.month);
}

// Weeks beginning on Sunday from one day to another.
int32_t weeksBetween(int32_t from, int32_t to)
{
    // Moves a day back to the first day of its week, taking Weekday 1 as that day. The day is then
    // numbered by whole weeks.
    auto sundayWeek = [](int32_t day) {
        const int32_t sunday = day - (DateFunctions::Weekday(day) - 1);
        // floor rather than truncation keeps week numbers consistent for days before serial 0.
        return int32_t(std::floor(sunday / 7.0));
    };
    // The difference counts week starts crossed. Two days in the same week give 0, whatever their
    // weekdays.
    return sundayWeek(to) - sundayWeek(from);
}

// A start day moved one day on, and off a weekend.
int32_t nextLoadStart(int32_t start)
{
    // Moves the start one day on, and then past a weekend. A result on Weekday 1 moves one more
    // day and one on Weekday 7 moves two more, so both land on Weekday 2.
    ++start;
    const int weekday = DateFunctions::Weekday(start);
    if (weekday == 1)
        start += 1;
    else if (weekday == 7)
        start += 2;
    return start;
}

} // namespace

// Picks the file extension for a kind. Auto-saves take it from the period: 1 gives ASD, 5 gives
// ASW and any other period, such as 21.25, gives ASM. Kinds not named here, TickDayStep among
// them, use ACT.
std::string ActiveKindExtension(uint8_t kind, float period)
{
    switch (kind) {
    case ActiveKind::Recommendation:
        return "REC";
    case ActiveKind::Portfolio:
        return "PAC";
    case ActiveKind::AutoSave:
        return period == 1.0f ? "ASD" : period == 5.0f ? "ASW" : "ASM";
    case ActiveKind::TemporaryPeriod:
        return "TMP";
    default:
        return "ACT";
    }
}

// Picks the folder a kind saves into. Kinds not named here, ordinary and temporary charts among
// them, use the current active-chart folder. A caller that gives a full path keeps its own folder
// instead.
std::string ActiveKindFolder(uint8_t kind)
{
    const std::string& program = programState().ProgramFolder;
    switch (kind) {
    case ActiveKind::Recommendation:
        return paths::join(program, "Recommendations");
    case ActiveKind::Portfolio:
        return paths::join(paths::fromStored(activeChartGlobals().PortfolioFolder), "Active");
    case ActiveKind::AutoSave:
        return paths::join(program, "AutoSave");
    case ActiveKind::TickDayStep:
        return paths::join(program, "TICAutoScroll");
    default:
        return activeFolder();
    }
}

// Matches the marker anywhere in the upper-cased name, not only at its end, and checks in this
// order, so a name holding both ".REC" and ".PAC" counts as a recommendation. Only these three
// kinds or Ordinary are ever returned.
uint8_t ActiveKindOfFile(const std::string& fileName)
{
    const std::string upper = platform::text::upper(fileName);
    if (upper.find(".REC") != std::string::npos)
        return ActiveKind::Recommendation;
    if (upper.find(".PAC") != std::string::npos)
        return ActiveKind::Portfolio;
    if (upper.find(".TMP") != std::string::npos)
        return ActiveKind::TemporaryPeriod;
    return ActiveKind::Ordinary;
}

// Converts a pixel y in a display area to the value stored in a file. Area 0 gives price, 1
// indicator value, 2 histogram value and 3 volume; any other area stores 0.
float GetYValue(const ChartState& state, float y, int area)
{
    const PaneGeometry pane(state.Header, state.PriceBars);
    switch (area) {
    case 0:
        return pane.ConvertYToPrice(y, 0);
    case 1:
        return ConvertYToIndValue(y, state.IndicatorSlots, state.LastIndicatorCol, 0);
    case 2:
        return ConvertYToHistValue(y, state.IndicatorSlots, state.LastHistogramCol, 0);
    case 3:
        return float(pane.ConvertYToVolume(y, 0));
    default:
        return 0;
    }
}

// The inverse of GetYValue: turns a stored value back into a pixel y using the current pane
// geometry and indicator slots, so it must run after the new data and indicators are in place.
float GetValueY(const ChartState& state, float value, int area)
{
    const PaneGeometry pane(state.Header, state.PriceBars);
    switch (area) {
    case 0:
        return pane.ConvertPriceToY(value);
    case 1: {
        const int slot = state.LastIndicatorCol;
        // Indicator values are placed only when the last indicator column is a real slot, 1 to
        // kChartSlots; otherwise the y is 0.
        if (slot < 1 || slot > kChartSlots)
            return 0;
        return ConvertStoredIndValueToY(state.IndicatorSlots, value, slot);
    }
    case 2:
        return ConvertHistValueToY(state.IndicatorSlots, value, state.LastHistogramCol);
    case 3:
        // Volume is whole-numbered before conversion, so a stored 1234.5 is placed as the value
        // roundHalfEven gives.
        return pane.ConvertVolumeToY(int32_t(platform::roundHalfEven(value)));
    default:
        return 0;
    }
}

// Counts the bars between the first bar a file was saved with and the chart's first bar now. It
// counts days less one for period 1, Sunday-weeks for period 5 and calendar months for any other
// period. A newer saved start gives a negative count, which is clamped to 0, so objects are only
// ever shifted left.
int32_t BarsBetween(int32_t savedFirstDate, int32_t newFirstDate, float period)
{
    int32_t shift = 0;
    if (period == 1.0f)
        shift = ::GetDaysBetween(savedFirstDate, newFirstDate) - 1;
    else if (period == 5.0f)
        shift = weeksBetween(savedFirstDate, newFirstDate);
    else
        shift = monthsBetween(savedFirstDate, newFirstDate);
    return std::max(shift, 0);
}

// Pixel x to bar offset from the left edge. Example: spacing 4 and x = kLeftEdge + 20 give 5. Zero
// spacing stores 0 rather than dividing by zero.
float ActiveCharts::storedX(float x) const
{
    const float spacing = m_state.Header.BarSpacing;
    return spacing != 0 ? (x - kLeftEdge) / spacing : 0;
}

// Bar offset back to pixels at the current spacing: offset 5 at spacing 6 gives kLeftEdge + 30. An
// object therefore keeps its bar even if the spacing changed since it was saved.
float ActiveCharts::restoredX(float offset) const
{
    return offset * m_state.Header.BarSpacing + kLeftEdge;
}

// Builds the file image without touching the chart: objects are copied, and only the copies are
// converted to stored coordinates.
ActiveChartFile ActiveCharts::BuildActiveChartFile(const std::string& comments) const
{
    const ChartState& s = m_state;
    const ChartHeader& c = s.Header;
    const DrawnObjects& objects = s.Objects;
    ActiveChartFile file;
    ActiveChartHeader& h = file.Header;
    // An empty comments argument keeps the symbol's comments, and "#" asks for no comments. Period
    // changes pass "#" for their temporary files.
    h.Comments = comments.empty() ? s.SymbolComments : comments == "#" ? std::string() : comments;
    h.Symbol = c.Symbol;
    h.NoiseHugFactor = c.NoiseHugFactor;
    h.TrendHugFactor = c.TrendHugFactor;
    h.ChartType = c.ChartType;
    h.Name = c.Name;
    // Intraday charts store their tick period in the same field as the bar period.
    h.Period = c.IntradayChart == 1 ? c.TickPeriod : c.Period;
    h.DarvasBoxesShown = c.DarvasBoxesShown;
    h.HeaderSpare3 = c.HeaderSpare3;
    h.VolumePaneVisible = c.VolumePaneVisible;
    h.DataPath = c.DataPath;
    h.WaveStart = c.WaveStart;
    h.WaveSize = c.WaveSize;
    h.FreeSpaceBars = c.FreeSpaceBars;
    h.DataMode = c.DataMode;
    h.LogScale = c.LogScale;
    h.FixedScale = c.FixedScale;
    h.Market = c.Market;
    h.ScaleTop = c.ScaleTop;
    h.ScaleBottom = c.ScaleBottom;
    h.SavedArrowCount = s.ArrowNumber;
    h.SavedUndoCount = objects.UndoCount;
    h.SavedLineCount = objects.LineCount;
    h.SavedTextCount = objects.TextCount;
    h.OverlayShown = c.OverlayShown;
    // The two spare values carry swing type and size, or point-and-figure box size and reversal;
    // other chart types leave them as built.
    if (c.ChartType == ChartTypeId::Swing) {
        h.TypeValue1 = float(c.SwingType);
        h.TypeValue2 = c.SwingSize;
    } else if (c.ChartType == ChartTypeId::PointAndFigure) {
        h.TypeValue1 = c.PFBoxSize;
        h.TypeValue2 = c.PFReversal;
    }
    // Price bars are read from index 1, so with fewer than two entries there is no first bar and
    // its date is taken as 0.
    const double firstBar = s.PriceBars.size() > 1 ? s.PriceBars[1].Date : 0;
    // Intraday ranges are stored as the first bar's day plus the tick start and end times.
    if (c.IntradayChart == 1) {
        h.RangeEnd = std::floor(firstBar) + s.TickEndTime;
        h.RangeStart = std::floor(firstBar) + s.TickStartTime;
    } else {
        h.RangeEnd = c.RangeEnd;
        h.RangeStart = c.RangeStart;
    }
    // The saved first bar date is what load uses to count bars to request and what auto-save uses
    // to shift objects.
    h.FirstBarDate = roundDay(firstBar);
    // Packs the two overlay flags as bits: only the first gives 1, only the second gives 2, and
    // both give 3.
    h.OverlayLines = int16_t((s.eMiniOverlayDisplayed ? 1 : 0) + (s.XJOOverlayDisplayed ? 2 : 0));

    // Object arrays are 1-based. Each loop stops at the smaller of the live count and the array's
    // capacity, so a count larger than the array cannot overrun it.
    for (int i = 1; i <= objects.LineCount && i <= kMaxLines; ++i) {
        DrawnLine line = objects.Lines[std::size_t(i)];
        line.X1 = storedX(line.X1);
        line.X2 = storedX(line.X2);
        line.Y1 = GetYValue(s, line.Y1, line.DisplayArea);
        line.Y2 = GetYValue(s, line.Y2, line.DisplayArea);
        file.Lines[std::size_t(i)] = line;
    }
    for (int i = 1; i <= objects.TextCount && i <= kMaxTexts; ++i) {
        ChartText text = objects.Texts[std::size_t(i)];
        text.X = storedX(text.X);
        text.X2 = storedX(text.X2);
        text.Y = GetYValue(s, text.Y, text.DisplayArea);
        text.Y2 = GetYValue(s, text.Y2, text.DisplayArea);
        file.Texts[std::size_t(i)] = text;
    }
    for (int i = 1; i <= s.ArrowNumber && i <= kMaxArrows; ++i) {
        ChartArrow arrow = objects.Arrows[std::size_t(i)];
        // Backup links are cleared in the file: they refer to this session's zoom backup only.
        arrow.BackupIndex = 0;
        arrow.X = storedX(arrow.X);
        arrow.Y = GetYValue(s, arrow.Y, int(arrow.DisplayArea));
        file.Arrows[std::size_t(i)] = arrow;
    }
    file.Indicators = SaveIndicatorSlots(s.IndicatorSlots, false);
    file.UndoList = objects.UndoList;
    file.Overlay = activeChartGlobals().Overlay;
    return file;
}

// Saves the current chart. holdWarning 0 lets the zoom notice and overwrite question show, and -1
// suppresses the question and stays -1. Any other value suppresses the zoom notice and is then
// reset to 0. isRec forces a recommendation save and is cleared for kinds that never carry it.
// fileName is replaced by the final path once the folder checks pass.
SaveOutcome ActiveCharts::SaveActiveChart(std::string& fileName, const std::string& comments, int16_t& isRec,
                                          int16_t& holdWarning)
{
    ChartState& s = m_state;
    // With no symbol loaded there is nothing to save, and the call quietly returns NotSaved.
    if (trim(s.LoadedSymbol).empty())
        return SaveOutcome::NotSaved;
    const int16_t sim = activeChartGlobals().SimChartScreen;
    // A chart on the simulated-chart screen is refused; ForceSimSave clears that screen number
    // around its own save to get past this check.
    if (sim != 0 && m_host.CurrentScreen && sim == m_host.CurrentScreen()) {
        criticalMessage(kSimulatedNotSavedMessage, kSaveActiveTitle);
        return SaveOutcome::NotSaved;
    }
    // A zoomed chart is never saved; the notice appears only when holdWarning is 0.
    if (s.ZoomedDisplay >= 1) {
        if (holdWarning == 0) {
            platform::Beep();
            platform::MsgBox(kZoomedNotSavedMessage, platform::MB_OKOnly, kSaveActiveTitle);
        }
        return SaveOutcome::NotSaved;
    }
    if (isRec != 0)
        s.ActiveFileType = ActiveKind::Recommendation;
    if (holdWarning != -1)
        holdWarning = 0;

    // File-type values above 5 are treated as ordinary charts.
    const uint8_t kind = s.ActiveFileType > 5 ? ActiveKind::Ordinary : s.ActiveFileType;
    std::string folder = ActiveKindFolder(kind);
    // Kinds from Recommendation to TickDayStep, in enum order, get their folder created first, and
    // a failure stops the save. TickDayStep files are forced into their folder whatever path was
    // given.
    if (kind >= ActiveKind::Recommendation && kind <= ActiveKind::TickDayStep) {
        std::string created = folder;
        if (!FolderFunctions::CreateFolderPath(created))
            return SaveOutcome::NotSaved;
        if (kind == ActiveKind::TickDayStep)
            fileName = paths::join(folder, paths::fileName(trim(fileName)));
    } else if (kind != ActiveKind::TemporaryPeriod) {
        isRec = 0;
    }
    const std::string extension = ActiveKindExtension(kind, s.Header.Period);

    // The host's own pane state wins when it is wired. The flag is stored as -1 for shown and 0
    // for hidden.
    const bool volumeShown = m_host.VolumePaneVisible ? m_host.VolumePaneVisible() : !s.VolumePaneHidden;
    s.Header.VolumePaneVisible = volumeShown ? int16_t(-1) : int16_t(0);

    // The path comes from the first case that applies: a name the caller gave; the loaded source
    // file's name, when it is an ACT file, placed in the kind's folder; or the symbol with the
    // kind's extension.
    const std::string given = trim(fileName);
    std::string path;
    if (!given.empty()) {
        // A bare name stays in the kind's folder; a path keeps its folder
        // whole, so a dot in a folder name does not cut it.
        const std::string part = paths::fileName(given);
        const std::string parent = paths::parent(given);
        path = paths::join(parent.empty() ? folder : parent, DataFileRoutines::MakeDataFileName(part, extension));
    } else if (platform::text::upper(s.SourceFile).find(".ACT") != std::string::npos) {
        path = paths::join(folder, paths::fileName(s.SourceFile));
    } else {
        path = paths::join(folder, DataFileRoutines::MakeDataFileName(trim(s.Header.Symbol), extension));
    }
    path = paths::resolve(path);
    // The folder the file goes to: the kind's, or the one the caller named.
    const std::string target = paths::parent(path);
    // A folder that is missing stops the save with a message rather than creating it, including a
    // kind's folder whose creation could not be checked above.
    if (!paths::isFolder(target)) {
        criticalMessage("Folder " + target + " is missing or has been renamed.\r\n" +
                            "Use the 'File - Save Active Chart As' menu item to save this chart.",
                        "Folder Error");
        return SaveOutcome::NotSaved;
    }
    // The caller gets the final path even if the write below then fails.
    fileName = path;

    // Reports a write failure with the platform's text for the error number and yields NotSaved,
    // so each failure path returns through it.
    auto notWritten = [&](int error) {
        criticalMessage("The active chart " + path + " could not be written: " + platform::writeErrorText(path, error) +
                            ".",
                        kSaveActiveTitle);
        return SaveOutcome::NotSaved;
    };
    // A read-only chart is refused before anything is asked: no answer
    // could let it be replaced.
    if (const int refused = platform::writeRefusal(path); refused != 0)
        return notWritten(refused);
    // The overwrite question is asked only for a name the caller gave. Auto-saves and other
    // unnamed saves, and calls with holdWarning -1, replace an existing file silently.
    if (!given.empty() && holdWarning == 0 && platform::fileExists(path)) {
        platform::Beep();
        if (platform::MsgBox("File " + path + " exists, OVERWRITE?",
                             platform::MB_YesNo + platform::MB_Question, "Overwrite Warning") != platform::IDYES)
            return SaveOutcome::NotSaved;
    }
    // On a failed write the message uses whatever error number errno holds at that point.
    if (!WriteActiveChartFile(path, BuildActiveChartFile(comments)))
        return notWritten(errno);
    return SaveOutcome::Saved;
}

// Rebuilds lines, texts and arrows from a file into the chart's stores. droppedBars is the number
// of bars cut from the chart's start; objects move left by that many bars, e.g. 12 bars at spacing
// 4 move 48 pixels. merge is true for auto-saves and keeps the option-expiry and strike-zone notes
// from being raised.
ActiveCharts::RestoreCounts ActiveCharts::restoreObjects(const ActiveChartFile& file, int32_t droppedBars,
                                                         int textRecords, bool merge)
{
    ChartState& s = m_state;
    DrawnObjects& objects = s.Objects;
    const float spacing = s.Header.BarSpacing;
    const float shift = float(droppedBars) * spacing;
    RestoreCounts notes;

    // Only the objects kept take store positions, so the counts and the
    // positions always agree.
    int16_t lines = 0;
    for (int i = 1; i <= kMaxLines; ++i) {
        const DrawnLine& record = file.Lines[std::size_t(i)];
        // When bars were dropped, every line in the indicator and histogram areas (1 and 2) is
        // skipped, not shifted.
        if (droppedBars > 0 && (record.DisplayArea == 1 || record.DisplayArea == 2))
            continue;
        const int16_t kind = record.LineKind;
        // Option-expiry lines are never copied; the note passes to the host's RestoreTools, which
        // gets to decide what to do with them.
        if (kind == LineKind::OptionExpiryLine) {
            notes.optionExpiry = notes.optionExpiry || !merge;
            continue;
        }
        // Empty records (kind 0 or below) and the two automatic trend kinds are not restored.
        if (kind <= 0 || kind == LineKind::AutoTrendChannel || kind == LineKind::AutoTrendNoise)
            continue;
        // Together with the option-expiry note, this sets ZoneAnalysisShown on a full load.
        if (kind == LineKind::StrikeZoneLine)
            notes.strikeZone = !merge;
        // A Fibonacci stop-loss is a set of four records: a head and three level lines. The set is
        // taken only if the head says 4, all four records exist in the file and the store has room
        // for four more.
        if (kind == LineKind::FibStopLoss) {
            if (record.NumInSet != 4 || i + 3 > kMaxLines || lines + 4 > kMaxLines)
                continue;
            const DrawnLine& fourth = file.Lines[std::size_t(i + 3)];
            DrawnLine head = record;
            head.BackupIndex = 0;
            // The head's end snaps to a whole bar: the stored offset is rounded and then
            // multiplied by the current spacing.
            const auto targetBar = int16_t(platform::roundHalfEven(record.X2));
            head.X1 = restoredX(record.X1);
            head.X2 = float(targetBar) * spacing + kLeftEdge;
            head.Y1 = GetValueY(s, record.Y1, record.DisplayArea);
            head.Y2 = GetValueY(s, record.Y2, record.DisplayArea);
            float swing = record.Y2;
            int16_t bar = targetBar;
            // Recomputes the target level from the current bars; swing and bar are passed by
            // reference. A result that is not positive, NaN included, falls back to the stored
            // fourth record's value.
            float target = MiscFunctions::GetFibonacciSwingTarget(s.PriceBars, record.Y1, swing, fourth.Y1, bar);
            if (!(target > 0))
                target = fourth.Y1;
            objects.Lines[std::size_t(++lines)] = head;
            // The three members become full-width horizontal lines at the head's two levels and
            // the target. EndValue keeps each level's value, and i jumps past the members.
            const float levels[3] = {head.Y1, head.Y2, GetValueY(s, target, fourth.DisplayArea)};
            const float values[3] = {record.Y1, record.Y2, target};
            for (int k = 0; k < 3; ++k) {
                DrawnLine member = file.Lines[std::size_t(i + 1 + k)];
                member.BackupIndex = 0;
                member.X1 = kPlotLeft;
                member.X2 = kPlotRight;
                member.Y1 = member.Y2 = levels[k];
                member.EndValue = values[k];
                objects.Lines[std::size_t(++lines)] = member;
            }
            i += 3;
            continue;
        }
        DrawnLine line = record;
        line.BackupIndex = 0;
        bool fullWidth = false;
        // Level kinds always span the pane. A retracement whose two values are equal runs to the
        // right edge. Price-time waves and measured moves span the pane when flat, and other kinds
        // keep both ends at their bars.
        switch (kind) {
        case LineKind::SupportResistance:
        case LineKind::BreakoutCountBack:
        case LineKind::StopLossCountBack:
        case LineKind::SelectableBreakout:
        case LineKind::SelectableStopLoss:
        case LineKind::StrikeZoneLine:
            fullWidth = true;
            break;
        case LineKind::FibRetracement:
        case LineKind::GannRetracement:
            line.X1 = restoredX(record.X1);
            line.X2 = record.Y1 != record.Y2 ? restoredX(record.X2) : kPlotRight;
            break;
        case LineKind::FibPriceTimeWave:
        case LineKind::MeasuredMove:
            fullWidth = record.Y1 == record.Y2;
            line.X1 = restoredX(record.X1);
            line.X2 = restoredX(record.X2);
            break;
        default:
            line.X1 = restoredX(record.X1);
            line.X2 = restoredX(record.X2);
            break;
        }
        // Only lines anchored to bars take the shift, and if either end lands left of the edge the
        // whole line is dropped.
        if (fullWidth) {
            // A level across the pane stays across it whatever the shift.
            line.X1 = kPlotLeft;
            line.X2 = kPlotRight;
        } else if (droppedBars > 0) {
            line.X1 -= shift;
            line.X2 -= shift;
            if (line.X1 < kLeftEdge || line.X2 < kLeftEdge)
                continue;
        }
        line.Y1 = GetValueY(s, record.Y1, record.DisplayArea);
        line.Y2 = GetValueY(s, record.Y2, record.DisplayArea);
        // The store is capped at kMaxLines; lines beyond it are dropped.
        if (lines < kMaxLines)
            objects.Lines[std::size_t(++lines)] = line;
    }
    objects.LineCount = lines;

    int16_t texts = 0;
    // Reads only textRecords records, which load clamps to what the file holds. A text that is
    // empty once cut at its first NUL is skipped, and no restored text stays selected.
    for (int i = 1; i <= textRecords && i <= kMaxTexts; ++i) {
        const ChartText& record = file.Texts[std::size_t(i)];
        if (zeroTrimmed(record.Text).empty())
            continue;
        ChartText text = record;
        // The bar shift is applied to X only; X2 is restored at its stored bar.
        text.X = restoredX(record.X) - shift;
        text.X2 = restoredX(record.X2);
        if (droppedBars > 0 && text.X < kLeftEdge)
            continue;
        text.Y = GetValueY(s, record.Y, record.DisplayArea);
        text.Y2 = GetValueY(s, record.Y2, record.DisplayArea);
        text.Selected = 0;
        objects.Texts[std::size_t(++texts)] = text;
    }
    objects.TextCount = texts;

    int16_t arrows = 0;
    for (int i = 1; i <= kMaxArrows; ++i) {
        const ChartArrow& record = file.Arrows[std::size_t(i)];
        // A zero X or Y marks an empty arrow slot.
        if (record.X == 0 || record.Y == 0)
            continue;
        ChartArrow arrow = record;
        arrow.BackupIndex = 0;
        arrow.X = restoredX(record.X) - shift;
        if (droppedBars > 0 && arrow.X < kLeftEdge)
            continue;
        // An arrow whose restored x is not positive, NaN included, is dropped.
        if (!(arrow.X > 0))
            continue;
        arrow.Y = GetValueY(s, record.Y, int(int16_t(record.DisplayArea)));
        objects.Arrows[std::size_t(++arrows)] = arrow;
    }
    s.ArrowNumber = arrows;
    return notes;
}

// Copies the header-level tools back. Any nonzero Darvas flag becomes -1. A wave is restored only
// with a positive size and is cleared otherwise. The noise hug factor is taken only when no trend
// hug factor was saved. The host then restores whatever it keeps, told whether option-expiry lines
// were present.
void ActiveCharts::restoreHeaderTools(const ActiveChartHeader& h, bool optionExpiryLines)
{
    ChartHeader& c = m_state.Header;
    if (h.DarvasBoxesShown != 0)
        c.DarvasBoxesShown = -1;
    if (h.WaveSize > 0) {
        c.WaveStart = h.WaveStart;
        c.WaveSize = h.WaveSize;
    } else {
        c.WaveStart = 0;
        c.WaveSize = 0;
    }
    if (h.NoiseHugFactor > 0 && h.TrendHugFactor == 0)
        c.NoiseHugFactor = h.NoiseHugFactor;
    if (h.TrendHugFactor > 0)
        c.TrendHugFactor = h.TrendHugFactor;
    if (m_host.RestoreTools)
        m_host.RestoreTools(h, optionExpiryLines);
}

// Empties the object stores by count: the arrays keep their old records, but every reader here
// stops at the counts.
void ActiveCharts::clearObjectCounts()
{
    m_state.Objects.LineCount = 0;
    m_state.Objects.TextCount = 0;
    m_state.Objects.UndoCount = 0;
    m_state.ArrowNumber = 0;
    // A chart loaded afresh is not zoomed: the zoom backup goes with it.
    m_state.Objects.ZoomBackupLines.fill(DrawnLine{});
    m_state.Objects.BackupLineCount = 0;
    // With no backup lines held, the whole backup capacity is free again.
    m_state.Objects.BackupLinesFree = kMaxLines;
    m_state.Objects.Zoom = ZoomBackup{};
}

// Renumbers the undo list against the objects actually restored. The n-th Line entry pairs with
// the n-th restored line, and likewise for texts and arrows, and each object's UndoIndex is its
// entry's position. Zero entries in the file are skipped. An entry naming more objects than were
// restored keeps its position but becomes 0; e.g. Line, Text, Line with one restored line and one
// text gives Line, Text, 0.
void ActiveCharts::restoreUndoList(const ActiveChartFile& file)
{
    ChartState& s = m_state;
    DrawnObjects& objects = s.Objects;
    objects.UndoList.fill(0);
    int16_t count = 0;
    int line = 0, text = 0, arrow = 0;
    for (int i = 1; i <= kUndoEntries; ++i) {
        int16_t kind = file.UndoList[std::size_t(i)];
        if (kind == 0)
            continue;
        const auto position = int16_t(count + 1);
        if (kind == UndoKind::Line) {
            if (line < objects.LineCount)
                objects.Lines[std::size_t(++line)].UndoIndex = position;
            else
                kind = 0;
        } else if (kind == UndoKind::Text) {
            if (text < objects.TextCount)
                objects.Texts[std::size_t(++text)].UndoIndex = position;
            else
                kind = 0;
        } else if (kind == UndoKind::Arrow) {
            if (arrow < s.ArrowNumber)
                objects.Arrows[std::size_t(++arrow)].UndoIndex = position;
            else
                kind = 0;
        } else if (kind == UndoKind::DarvasBoxes) {
            // Darvas and wave entries are kept only while those tools are on, as
            // restoreHeaderTools just set them; other entry kinds are copied as they are.
            if (s.Header.DarvasBoxesShown == 0)
                kind = 0;
        } else if (kind == UndoKind::Wave) {
            if (s.Header.WaveSize == 0)
                kind = 0;
        }
        objects.UndoList[std::size_t(++count)] = kind;
    }
    // Objects the list did not name keep no undo entry.
    for (int i = line + 1; i <= objects.LineCount; ++i)
        objects.Lines[std::size_t(i)].UndoIndex = 0;
    for (int i = text + 1; i <= objects.TextCount; ++i)
        objects.Texts[std::size_t(i)].UndoIndex = 0;
    for (int i = arrow + 1; i <= s.ArrowNumber; ++i)
        objects.Arrows[std::size_t(i)].UndoIndex = 0;
    objects.UndoCount = count;
}

// Loads an active chart into the window. It reads and checks the file, then fills the shared
// ChartRequest from the header. It opens the data and then rebuilds indicators, objects, tools,
// the undo list, the overlay and a fixed scale in that order. fileName is trimmed, is cleared when
// the data file has no data, and names the caption on success.
LoadOutcome ActiveCharts::LoadActiveChart(std::string& fileName)
{
    ChartState& s = m_state;
    ProgramState& program = programState();
    clearObjectCounts();
    // Whether the marker file sits in the program folder changes how the file is read.
    const bool marker = platform::fileExists(paths::resolve(paths::join(program.ProgramFolder, kOldActiveMarker)));
    DataFileRoutines::ResetChartRequest();

    fileName = trim(fileName);
    const ActiveReadResult read = ReadActiveChartFile(paths::resolve(paths::fromStored(fileName)), marker);
    // An unreadable file or one of the wrong version is reported, and the host may close the
    // window; the outcome is Refused.
    if (read.Status != ActiveReadStatus::Read) {
        if (read.Status == ActiveReadStatus::WrongVersion)
            criticalMessage(kWrongVersionMessage, "File Error");
        else
            criticalMessage(kLoadingErrorMessage, kLoadingErrorTitle);
        if (m_host.UnloadWindow)
            m_host.UnloadWindow();
        return LoadOutcome::Refused;
    }
    const ActiveChartFile& file = read.File;
    ActiveChartHeader h = file.Header;

    // The data file as it is named on disk: here the case of a name is part
    // of it, so the stored path keeps its own and is found whatever its case.
    std::string dataPath = h.DataPath;
    // For a file marked version 3 whose path begins with that prefix, compared without case, the
    // first seven characters are replaced by "C:\\".
    if (file.Version == 3.0f && platform::text::upper(dataPath).rfind("C:\\TQ:\\", 0) == 0)
        dataPath = "C:\\" + dataPath.substr(7);
    dataPath = paths::fromStored(trim(dataPath));
    // A header that claims more texts than the file holds reads no further than the file's own
    // text records, and a negative count reads none.
    const int textRecords = std::clamp<int>(h.SavedTextCount, 0, file.TextRecords);

    ChartHeader& c = s.Header;
    // Type-specific fields are zeroed before they are refilled, so nothing carries over from the
    // previous chart. Point-and-figure settings go to the program's defaults rather than the
    // header.
    c.ChartType = h.ChartType;
    s.ChartType = h.ChartType;
    c.SwingType = 0;
    c.SwingSize = 0;
    c.OverlayShown = 0;
    c.PFBoxSize = 0;
    c.PFReversal = 0;
    c.VolumePaneVisible = h.VolumePaneVisible;
    s.CloseVolumeOnLoad = h.VolumePaneVisible == 0;
    if (h.ChartType == ChartTypeId::Swing) {
        c.SwingType = int16_t(platform::roundHalfEven(h.TypeValue1));
        c.SwingSize = h.TypeValue2;
    } else if (h.ChartType == ChartTypeId::PointAndFigure) {
        program.DefaultPFBoxSize = h.TypeValue1;
        program.DefaultPFReversal = h.TypeValue2;
    }

    // A non-positive first bar date cannot set a load range, so loading stops with a message.
    if (h.FirstBarDate <= 0) {
        // The user's file is kept: it may be repaired or set up again.
        criticalMessage("An error has occurred loading " + fileName + ".", "Data Error");
        return LoadOutcome::Stopped;
    }
    // Warns when the first bar lies more than Period × 1500 days before today, e.g. 1500 days for
    // daily or 7500 for weekly, unless this warning has been silenced. Declining stops the load;
    // accepting replaces a first date below 28000 with one 365 days before today.
    if (double(program.TodaySerial) - double(h.Period) * 1500 > h.FirstBarDate &&
        program.MessageTags[MessageCatalogue::kStartDateWarning - 1] == 0) {
        if (MessageCatalogue::AskWarning(MessageCatalogue::kStartDateWarning) != platform::IDYES)
            return LoadOutcome::Stopped;
        if (h.FirstBarDate < 28000)
            h.FirstBarDate = program.TodaySerial - 365;
    }

    ChartRequestRecord& request = program.ChartRequest;
    // Intraday charts (data mode 3) are requested straight from the header with 400 bars and the
    // saved tick range.
    const bool intraday = h.DataMode == 3;
    int32_t droppedBars = 0;
    if (intraday) {
        request.Symbol = h.Symbol;
        request.Market = h.Market;
        request.RightMarginBars = h.FreeSpaceBars;
        request.LoadMode = 3;
        request.IntradayChart = 1;
        request.TickPeriod = int16_t(platform::roundHalfEven(h.Period));
        request.Name = h.Name;
        request.BarsToLoad = 400;
        request.DataPath = dataPath;
        request.TickStart = h.RangeStart;
        request.TickEnd = h.RangeEnd;
        request.Period = 1;
    } else {
        const bool setRange = h.RangeStart > 0 && h.RangeEnd > 0;
        // No last close means no usable data: the name is cleared and NoData returned. The EOD
        // header buffer is read right after this call for the file's first and last dates.
        if (DataFileRoutines::ReadLastClose(dataPath) == 0) {
            fileName.clear();
            return LoadOutcome::NoData;
        }
        const EodHeader& eod = program.EodHeaderBuffer;
        const int32_t firstDate = roundDay(eod.FirstDate);
        const int32_t lastDate = roundDay(eod.LastDate);
        // The load never starts before the data does.
        int32_t firstBar = std::max(h.FirstBarDate, firstDate);
        double rangeStart = h.RangeStart;
        int64_t n = 0;
        const float period = h.Period;
        // Monthly periods (above 20): mode 1 counts calendar months from one month before the
        // first bar. Other modes count days from 29.4 days earlier, divide by the whole part of
        // the period and start the range on the next weekday. Example: 420 days at 21.25 gives 420
        // / 21 = 20 bars.
        if (period > 20) {
            if (h.DataMode == 1) {
                n = monthsBetween(firstBar - DateFunctions::MonthLength(firstBar), lastDate);
            } else {
                int32_t start = std::max(roundDay(firstBar - 21.0 / 5.0 * 7.0), firstDate);
                n = platform::roundHalfEven(::GetDaysBetween(start, lastDate) / std::trunc(double(period)));
                rangeStart = nextLoadStart(start);
            }
        } else if (period == 5.0f) {
            if (h.DataMode == 1) {
                n = weeksBetween(firstBar - 7, lastDate);
            } else {
                int32_t start = std::max(firstBar - 7, firstDate);
                n = platform::roundHalfEven(::GetDaysBetween(start, lastDate) / double(period));
                rangeStart = nextLoadStart(start);
            }
        } else if (period > 0) {
            const int32_t end = setRange ? roundDay(h.RangeEnd) : lastDate;
            n = platform::roundHalfEven(::GetDaysBetween(firstBar, end) / double(period));
        }
        // At most 1500 bars are loaded. The excess becomes droppedBars, which moves the restored
        // objects left: 1600 bars gives 100 dropped.
        if (n < 1)
            return LoadOutcome::Stopped;
        if (n > 1500) {
            droppedBars = int32_t(n - 1500);
            n = 1500;
        }
        const std::string fileComments = zeroTrimmed(h.Comments);
        // Comments blank up to their first NUL are replaced by the data file's whole comments
        // buffer, copied at its full size.
        request.Comments = fileComments.empty() ? std::string(eod.Comments, sizeof eod.Comments) : h.Comments;
        request.Symbol = h.Symbol;
        request.Name = h.Name;
        request.Period = period;
        request.DataPath = dataPath;
        request.Market = h.Market;
        request.BarsToLoad = float(n);
        // The right margin is the free-space percentage of the bars: 200 bars at 10 gives 20.
        request.RightMarginBars = float(n) * float(program.FreeSpacePercent) / 100;
        request.LoadMode = h.DataMode;
        request.ExpiryDate = eod.ExpiryDate;
        request.SecurityType = eod.SecurityType;
        request.SecuritySubType = eod.SecuritySubType;
        request.GICSIndustry = eod.GICSIndustry;
        request.GICSSector = eod.GICSSector;
        request.RecordCount = eod.RecordCount;
        request.RangeEnd = h.RangeEnd;
        request.RangeStart = rangeStart;
        // A saved range loads its own span of days, with 256 when the span is not positive and no
        // more than 1500. Its margin is first divided by the period.
        if (request.RangeStart > 0 && request.RangeEnd > 0 && setRange) {
            int32_t bars = ::GetDaysBetween(roundDay(request.RangeStart), roundDay(request.RangeEnd));
            if (bars <= 0)
                bars = 256;
            bars = std::min(bars, 1500);
            request.BarsToLoad = float(bars);
            request.RightMarginBars = float(bars) / period * float(program.FreeSpacePercent) / 100;
        }
        s.ActiveFileType = ActiveKindOfFile(fileName);
    }

    // Open the data as the main window's open commands do, marked as an
    // active-chart load so that the chart type is kept and no auto-save is
    // merged into the file's objects.
    const bool temporary = ActiveKindOfFile(fileName) == ActiveKind::TemporaryPeriod;
    const bool wasLoading = program.ActiveChartLoading;
    program.ActiveChartLoading = true;
    s.SuspendRedraw = true;
    // The host's open command is used when wired, otherwise LoadTheStock, with 1 marking a
    // temporary chart. Fewer than one bar loaded stops here.
    const int32_t loaded = m_host.OpenData ? m_host.OpenData(request, intraday, temporary)
                                           : m_operations.LoadTheStock(temporary ? 1 : 0, request);
    if (temporary)
        s.ActiveFileType = ActiveKind::Ordinary;
    if (loaded < 1) {
        program.ActiveChartLoading = wasLoading;
        s.SuspendRedraw = false;
        return LoadOutcome::Stopped;
    }

    // A copy of the saved indicators is taken, its overlay indicator is removed, and the rest are
    // reapplied through the host before any object is placed.
    SavedIndicatorSlots entries = file.Indicators;
    RemoveOverlayIndicator(entries);
    ReapplyChartIndicators(entries, m_host.AddIndicator);

    // Objects follow the data and indicators because restoredX and GetValueY read the new spacing,
    // bars and slots. The undo list follows the objects because it is paired with the restored
    // counts.
    const RestoreCounts notes = restoreObjects(file, droppedBars, textRecords, false);
    restoreHeaderTools(h, notes.optionExpiry);
    s.ZoneAnalysisShown = notes.optionExpiry && notes.strikeZone ? -1 : 0;
    if (m_host.RepaintObjects)
        m_host.RepaintObjects();
    restoreUndoList(file);

    // The overlay is restored only when it was shown and the file carries one. Its period and bar
    // positions come from the chart just loaded, not from the file.
    if (h.OverlayShown != 0 && file.HasOverlay) {
        SavedOverlayRecord& overlay = activeChartGlobals().Overlay;
        const SavedOverlayRecord& stored = file.Overlay;
        overlay.Symbol = stored.Symbol;
        overlay.SourcePath = stored.SourcePath;
        overlay.ChartType = stored.ChartType;
        overlay.Name = stored.Name;
        overlay.IntradayChart = stored.IntradayChart;
        overlay.DataPath = stored.DataPath;
        overlay.Market = stored.Market;
        overlay.Period = c.Period;
        overlay.LastVisibleBar = c.LastVisibleBar;
        overlay.FullViewBars = c.FullViewBars;
        overlay.LoadedBars = c.LoadedBars;
        overlay.FirstVisibleBar = c.FirstVisibleBar;
        overlay.BarSpacing = c.BarSpacing;
        overlay.OverlayStored = -1;
    }
    // A fixed scale fills the scale dialog's values from the file. Free space becomes a percentage
    // of loaded bars, e.g. 20 of 200 gives 10, and is 10 when either is missing. Without a host
    // hook the header takes the saved limits directly.
    if (h.FixedScale != 0) {
        c.FixedScale = -1;
        ChartScaleRequest& scale = ScaleDialogValues();
        scale.MaxPrice = h.ScaleTop;
        scale.MinPrice = h.ScaleBottom;
        scale.MaxVolume = float(c.VolumeTop);
        scale.MinVolume = float(c.VolumeBottom);
        scale.FreeSpace = h.FreeSpaceBars > 0 && c.LoadedBars > 0 ? h.FreeSpaceBars / float(c.LoadedBars) * 100 : 10;
        if (m_host.ApplyStoredScale) {
            m_host.ApplyStoredScale();
        } else {
            c.ScaleTop = h.ScaleTop;
            c.ScaleBottom = h.ScaleBottom;
        }
    }

    s.SuspendRedraw = false;
    program.ActiveChartLoading = wasLoading;
    m_side.UpdateDisplayAreas(0, 4, 0, kLayersPerArea - 1);

    // Shown and kept as named on disk, whatever case it was asked for in. A
    // period's temporary chart is the window's own working file: the chart
    // keeps the source the user opened, which a workspace saves and the
    // caption names.
    const std::string source = temporary && !trim(s.SourceFile).empty() ? s.SourceFile
                               : paths::fromStored(program.OpeningWorkspacePath.empty() ? fileName
                                                                                        : program.OpeningWorkspacePath);
    m_side.setCaption(ChartCaption(c.ScreenNumber, c, true) + " - " + source);
    s.SourceFile = source;
    return LoadOutcome::Loaded;
}

// One auto-save file per symbol and period, in the auto-save folder, named from the loaded symbol
// with ASD, ASW or ASM.
std::string ActiveCharts::AutoSaveFileName() const
{
    return paths::resolve(
        paths::join(ActiveKindFolder(ActiveKind::AutoSave),
                    DataFileRoutines::MakeDataFileName(trim(m_state.LoadedSymbol),
                                                       ActiveKindExtension(ActiveKind::AutoSave, m_state.Header.Period))));
}

// Merges a chart's auto-save into the chart just loaded. Objects are cleared even when no
// auto-save exists or it cannot be read, in which case the call returns quietly. Saved objects
// move left by the bars between the saved first bar and the current one, and all text records are
// read.
void ActiveCharts::GetAutoSaveChart(std::string fileName)
{
    ChartState& s = m_state;
    // An active chart brings its own objects: the auto-save never mixes
    // into them.
    if (programState().ActiveChartLoading)
        return;
    // Clearing comes after the loading check, so an active-chart load keeps the objects it
    // restores.
    clearObjectCounts();
    fileName = trim(fileName);
    if (fileName.empty())
        fileName = AutoSaveFileName();
    const auto bytes = platform::readFile(paths::resolve(fileName));
    if (!bytes)
        return;
    const ActiveReadResult read = DecodeActiveChartAsVersion8(*bytes);
    if (read.Status != ActiveReadStatus::Read)
        return;
    const ActiveChartFile& file = read.File;
    const ActiveChartHeader& h = file.Header;
    const int32_t firstBar = s.PriceBars.size() > 1 ? roundDay(s.PriceBars[1].Date) : 0;
    // No current bars gives a first bar of 0, which BarsBetween turns into a shift of 0.
    const int32_t shift = BarsBetween(h.FirstBarDate, firstBar, s.Header.Period);

    ReapplyChartIndicators(file.Indicators, m_host.AddIndicator);
    restoreObjects(file, shift, kMaxTexts, true);

    restoreHeaderTools(h, false);
    s.ZoneAnalysisShown = 0;
    if (m_host.RepaintObjects)
        m_host.RepaintObjects();
    restoreUndoList(file);
    m_side.UpdateDisplayAreas(0, 3, 0, kLayersPerArea - 1);
}

// On window unload, auto-saves the chart unless the unload mode is 4, auto-save is off or the
// chart is zoomed. The file type is set to AutoSave for the save and back to ordinary afterward.
// An empty name makes SaveActiveChart build the auto-save path and overwrite without asking.
void ActiveCharts::QueryUnload(int unloadMode)
{
    ChartState& s = m_state;
    if (unloadMode == 4 || !programState().AutoSaveChart || s.ZoomedDisplay != 0)
        return;
    s.ActiveFileType = ActiveKind::AutoSave;
    std::string name;
    int16_t isRec = 0;
    int16_t hold = 0;
    SaveActiveChart(name, {}, isRec, hold);
    s.ActiveFileType = ActiveKind::Ordinary;
}

// Saves the simulated chart as an ordinary chart under a stock code and file name the user types.
// Cancelling either box, an empty code or a name with nothing before its first dot returns false.
// The header's symbol, data path and name are replaced before the save and stay replaced even if
// it fails.
bool ActiveCharts::ForceSimSave()
{
    const auto code = platform::InputBox("What is the Underlying Stock Code. Eg 'ANZ'", "Stock Code", "");
    if (!code || trim(*code).empty())
        return false;
    const auto typed = platform::InputBox(
        "What file name would you like to use. (Do not enter path) Eg 'FUT-SPI06.ACT'", "File Name", "");
    if (!typed)
        return false;
    // Only the name counts: a typed path cannot leave the active-chart folder.
    const std::string name = paths::fileName(trim(*typed));
    const std::string stem = trim(name.substr(0, name.find('.')));
    if (stem.empty())
        return false;
    std::string fileName =
        paths::join(activeFolder(), DataFileRoutines::MakeDataFileName(name, "ACT"));

    ChartHeader& c = m_state.Header;
    const std::string symbol = trim(*code);
    c.Symbol = symbol;
    // The data path is the current data folder, a backslash, the code and ".EOD".
    c.DataPath = programState().CurrentDataPath + "\\" + symbol + ".EOD";
    c.Name = "Was a Sim Chart";

    ActiveChartGlobals& globals = activeChartGlobals();
    // The simulated-screen number is cleared only for this save, so SaveActiveChart does not
    // refuse it, and is put back whatever the outcome.
    const int16_t sim = globals.SimChartScreen;
    globals.SimChartScreen = 0;
    int16_t isRec = 0;
    int16_t hold = 0;
    const SaveOutcome outcome = SaveActiveChart(fileName, {}, isRec, hold);
    globals.SimChartScreen = sim;
    if (outcome != SaveOutcome::Saved)
        return false;
    platform::MsgBox("Sim Chart saved as " + fileName, platform::MB_Information, "File Saved");
    return true;
}

// Saves the current indicator slots and chart type as a style sheet; the result code is the
// style-sheet routine's own.
int16_t ActiveCharts::SaveStyleSheet(const std::string& fileName)
{
    return chart::SaveStyleSheet(m_state.IndicatorSlots, m_state.Header.ChartType, fileName);
}

// Applies a style sheet's indicators. Point-and-figure charts and swing type 1 are left alone, and
// the result is 0 in every case. StyleSheetLoading is set only around the reapply and is always
// cleared.
int16_t ActiveCharts::LoadStyleSheet(const std::string& name)
{
    ChartState& s = m_state;
    const ChartHeader& c = s.Header;
    if (c.ChartType == ChartTypeId::PointAndFigure || (c.ChartType == ChartTypeId::Swing && c.SwingType == 1))
        return 0;
    if (const auto sheet = ReadStyleSheet(name)) {
        s.StyleSheetLoading = true;
        ReapplyChartIndicators(sheet->Entries, m_host.AddIndicator);
    }
    s.StyleSheetLoading = false;
    m_side.UpdateDisplayAreas(0, DisplayAreaId::TimeAxis, 0, kLayersPerArea - 1);
    return 0;
}

// Builds one temporary file per symbol, screen and period flag. Dots in the symbol become
// underscores: symbol "AB.C" on screen 2 with flag 1 gives TQTemp\AB_C_2_1.TMP in the program
// folder.
std::string ActiveCharts::TemporaryChartPath(int16_t periodFlag) const
{
    std::string symbol = trim(m_state.LoadedSymbol);
    // The file-name rules cut a name at its first point.
    std::replace(symbol.begin(), symbol.end(), '.', '_');
    return paths::resolve(paths::join({programState().ProgramFolder, "TQTemp",
                                       symbol + "_" + std::to_string(m_state.Header.ScreenNumber) + "_" +
                                           std::to_string(periodFlag) + ".TMP"}));
}

// Clears the window for a fresh load: the host's panes are reset, objects and zoom backup are
// emptied, selection and hit marks are cleared and every indicator slot is emptied.
void ActiveCharts::ResettheDisplay()
{
    ChartState& s = m_state;
    if (m_host.ResetPanes)
        m_host.ResetPanes();
    clearObjectCounts();
    s.Objects.SelectedLine = 0;
    s.Objects.SelectedLineKind = 0;
    s.Objects.HitLine = 0;
    s.Objects.HitArrow = 0;
    s.IndicatorSlots.fill(indicators::IndicatorSlot{});
    s.IndColumn = 0;
    s.LastIndicatorCol = 0;
    s.LastHistogramCol = 0;
}

// Switches the chart to period flag 0, 1 or 2. Range charts are refused. An end-of-day chart is
// first saved to the temporary file for the period it leaves, with no prompts and no comments. The
// temporary file for the new period is then reloaded if one exists, bringing back that period's
// work. Otherwise, and always for intraday charts, the data is reloaded fresh at the new period.
void ActiveCharts::ChangeChartPeriod(int16_t periodFlag)
{
    ChartState& s = m_state;
    ChartHeader& c = s.Header;
    ProgramState& program = programState();
    if (c.RangeStart > 0 && c.RangeEnd > 0) {
        platform::Beep();
        platform::MsgBox(kRangeChartPeriodMessage, platform::MB_Critical, "Range Chart");
        return;
    }
    // A zoomed chart cannot be kept for the period it leaves: the user
    // hears so before its work is lost.
    if (PeriodChangeLosesWork(s)) {
        platform::Beep();
        if (platform::MsgBox(kZoomedPeriodQuestion, platform::MB_Exclamation | platform::MB_YesNo,
                             kChangePeriodTitle) != platform::IDYES)
            return;
    }
    const bool intraday = c.IntradayChart == 1;
    if (!intraday) {
        // A separately held chart period takes precedence over the header's. The period left is
        // flagged 0 for daily, 1 for weekly and 2 for anything else.
        const float period = s.ChartPeriod != 0 ? s.ChartPeriod : c.Period;
        const int16_t leaving = period == 1.0f ? 0 : period == 5.0f ? 1 : 2;
        paths::createFolders(paths::join(program.ProgramFolder, "TQTemp"));
        s.ActiveFileType = ActiveKind::TemporaryPeriod;
        std::string path = TemporaryChartPath(leaving);
        int16_t isRec = 0;
        int16_t hold = -1;
        SaveActiveChart(path, "#", isRec, hold);
        s.ActiveFileType = ActiveKind::Ordinary;
        // A flag outside 0–2 reloads the file just saved for the current period.
        std::string target = TemporaryChartPath(periodFlag >= 0 && periodFlag <= 2 ? periodFlag : leaving);
        if (platform::fileExists(target)) {
            ResettheDisplay();
            LoadActiveChart(target);
            return;
        }
    }
    s.ZoomedDisplay = 0;
    ChartRequestRecord& request = program.ChartRequest;
    // Flags map to periods 1, 5 and 21.25, or tick minutes 1, 5 and 10; other flags keep the
    // request's current values.
    static constexpr float kPeriods[3] = {1.0f, 5.0f, 21.25f};
    static constexpr int16_t kMinutes[3] = {1, 5, 10};
    const bool known = periodFlag >= 0 && periodFlag <= 2;
    if (intraday) {
        if (known)
            request.TickPeriod = kMinutes[periodFlag];
    } else if (known) {
        request.Period = kPeriods[periodFlag];
    }
    request.Symbol = c.Symbol;
    request.Name = c.Name;
    request.DataPath = c.DataPath;
    request.RecordCount = c.FileRecordCount;
    // End-of-day bars are the file's records divided by the period, capped at the bars in full
    // view and at 1500. Example: 2000 records at period 5 give 400, cut to a full view of 300.
    int64_t bars = intraday ? c.FullViewBars
                            : (request.Period > 0 ? platform::roundHalfEven(c.FileRecordCount / double(request.Period))
                                                  : c.FullViewBars);
    bars = std::min<int64_t>(bars, c.FullViewBars);
    bars = std::min<int64_t>(bars, 1500);
    request.BarsToLoad = float(bars);
    request.RightMarginBars = float(program.FreeSpacePercent) / 100 * float(bars);
    request.LoadMode = c.DataMode;
    c.OverlayShown = 0;
    ResettheDisplay();
    m_operations.LoadTheStock(1, request);
    if (m_host.AfterPeriodChange)
        m_host.AfterPeriodChange();
}

// Reloads the data with the request as it already stands, changing only its load mode to the
// chart's data mode, after resetting the display.
void ActiveCharts::ChangeDisplayPeriod()
{
    ChartState& s = m_state;
    ChartRequestRecord& request = programState().ChartRequest;
    s.ZoomedDisplay = 0;
    request.LoadMode = s.Header.DataMode;
    s.Header.OverlayShown = 0;
    ResettheDisplay();
    m_operations.LoadTheStock(1, request);
    if (m_host.AfterPeriodChange)
        m_host.AfterPeriodChange();
}

} // namespace chart
