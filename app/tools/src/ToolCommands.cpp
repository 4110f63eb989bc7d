/*
 * Maps menu and tool bar item names to tool commands, each a run action paired with an
 * availability test, and arms the chosen drawing tool. ToolCommands builds the list once, from the
 * kArmRows table and from single entries, and RunToolCommand finds an item by name and runs it
 * only when its test passes. ArmTool writes the program-wide tool and select modes, the window's
 * pointer and the host's menu check. Commands that ask for values fill slots of the shared
 * DialogValues list, show a page with ShowGetValues and read the same slots back, so the slots are
 * read before EraseDialogValues clears them. Routines such as the automatic trend channels are
 * reached through the chartToolRoutines hook table, and each call checks its hook first.
 */
#include <tools/ToolCommands.h>

#include <tools/AnalysisTools.h>
#include <tools/ArrowPlacement.h>
#include <tools/AutoOverlays.h>
#include <tools/ChartMarkers.h>
#include <tools/ToolCursors.h>
#include <tools/TrendStats.h>
#include <tools/WindowTools.h>
#include <tools/ZoneAnalysis.h>
#include <tools/frmGetValues.h>
#include <tools/frmToolValues.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/MessageCatalogue.h>
#include <common/ProgramState.h>

#include <indicatorsettings/SettingsWindows.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>

#include <array>

namespace tools {

namespace {

// Catalogue codes of the commands' messages (show only).
constexpr int32_t kFilterValues = 200001030;
constexpr int32_t kNoTrendLines = 200001031;
constexpr int32_t kTrendHugValues = 200001058;
constexpr int32_t kNoiseHugValues = 200001059;

// Indexed by the number in the hug factor menu items: mnuToolsHugFactor(2) stores 8,
// mnuToolsNoiseHugFactor(4) stores 25.
constexpr std::array<int16_t, 5> kHugFactors = {2, 5, 8, 12, 25};

// Null when no chart window is current; every command checks for that before touching a chart.
frmDisplayScreen* currentChart()
{
    return chart::displayScreens().currentScreen();
}

// Null when no chart is current or the chart has no WindowTools attached.
WindowTools* currentTools()
{
    frmDisplayScreen* chart = currentChart();
    return chart ? WindowTools::of(*chart) : nullptr;
}

// The host's ClearToolMode hook, when set, does the clearing with false; without it only the tool
// and select modes are zeroed here.
void clearToolMode()
{
    if (const auto& clear = toolHost().ClearToolMode) {
        clear(false);
        return;
    }
    programState().ToolMode = 0;
    programState().SelectMode = 0;
}

bool chartOpen()
{
    return currentChart() != nullptr;
}

// One menu item and the arming it applies; each row becomes a command in buildCommands.
struct ArmRow {
    const char* Item;
    ToolArming Arming;
};

using SM = uint8_t;
// Each arming lists, in order, whether to clear the tool mode first, the tool, the select mode,
// the pointer, the pointer for a white background and the menu item to tick. The select mode is
// only applied with NoTool, so SM(0) rows leave it untouched. A command is marked checkable only
// when it ticks its own item: mnuToolsETC ticks mnuToolTrendLine, so it is not.
constexpr ArmRow kArmRows[] = {
    {"mnuSelectLine", {true, ToolMode::NoTool, SelectMode::SelectLine, 1805, 1807, nullptr}},
    {"mnuToolTrendLine", {true, ToolMode::TrendLine, SM(0), 1135, 0, "mnuToolTrendLine"}},
    {"mnuToolsAndrews", {true, ToolMode::PitchFork, SM(0), 2, 0, nullptr}},
    {"mnuToolsArc(0)", {true, ToolMode::FibArc, SM(0), 1560, 1562, nullptr}},
    {"mnuToolsArc(1)", {true, ToolMode::RoundingArc, SM(0), 1561, 1563, nullptr}},
    {"mnuToolsArc(2)", {true, ToolMode::Circle, SM(0), 1561, 1563, nullptr}},
    {"mnuToolChannelLines", {true, ToolMode::NoTool, SelectMode::ChannelBase, 2, 0, "mnuToolChannelLines"}},
    {"mnuToolsETC", {true, ToolMode::TrendChannel, SM(0), 1135, 0, "mnuToolTrendLine"}},
    {"mnuToolsFibFan", {true, ToolMode::FibFan, SM(0), 1135, 0, nullptr}},
    {"mnuToolsGannFan", {true, ToolMode::GannFan, SM(0), 1135, 0, nullptr}},
    {"mnuToolsContinuation", {false, ToolMode::FibPriceTimeWave, SM(0), 2, 0, nullptr}},
    {"mnuToolsRegression", {true, ToolMode::RegressionLine, SM(0), 2, 0, nullptr}},
    {"mnuToolsMMoves", {true, ToolMode::MeasuredMove, SM(0), 2, 0, nullptr}},
    {"mnuToolsNeckline", {true, ToolMode::Neckline, SM(0), 1810, 1802, nullptr}},
    {"mnuToolsFibRetracements", {true, ToolMode::FibRetracement, SM(0), 1135, 0, nullptr}},
    {"mnuToolsRetracement(0)", {true, ToolMode::GannRetracement, SM(0), 1135, 0, nullptr}},
    {"mnuToolsRetracement(1)", {true, ToolMode::UserRetracement, SM(0), 1135, 0, nullptr}},
    {"mnuToolSRLine", {true, ToolMode::SupportResistance, SM(0), 1270, 0, "mnuToolSRLine"}},
    {"mnuToolsTime(0)", {false, ToolMode::FibTimeAnalysis, SM(0), 2, 0, nullptr}},
    {"mnuToolsTime(2)", {true, ToolMode::SpanAnalysis, SM(0), 2, 0, nullptr}},
    {"mnuToolVertLine", {true, ToolMode::VerticalLine, SM(0), 1000, 0, "mnuToolVertLine"}},
    {"mnuToolsVolAnalysis", {false, ToolMode::VolumeAnalysis, SM(0), 2, 0, nullptr}},
    {"mnuToolDeleteArrow", {true, ToolMode::NoTool, SelectMode::DeleteArrows, 0, 0, nullptr}},
    {"mnuToolAddText", {true, ToolMode::AddText, SM(0), 1550, 1551, nullptr}},
    {"mnuToolSelectText", {true, ToolMode::NoTool, SelectMode::SelectText, 1564, 1565, nullptr}},
    {"mnuRMBOCountBack", {true, ToolMode::BreakoutCountBack, SM(0), 2, 0, "mnuRMBOCountBack"}},
    {"mnuRMBOSCountBack", {true, ToolMode::SelectableBreakout, SM(0), 2, 0, nullptr}},
    {"mnuRMSLCountBack", {true, ToolMode::StopLossCountBack, SM(0), 2, 0, "mnuRMSLCountBack"}},
    {"mnuRMSLSCountBack", {true, ToolMode::SelectableStopLoss, SM(0), 2, 0, nullptr}},
};

// The three arrow commands: long, short and marker arrows.
void armArrows(int mode)
{
    // Mode 0 and 1 arm long and short arrows and clear the indication flag; mode 2 sets
    // IndicationArrow to -1 and leaves ShortArrows as it was.
    ArmTool({true, ToolMode::AddArrow, SM(0), 1800, 0, nullptr});
    if (frmDisplayScreen* chart = currentChart())
        chart->state().IndicationArrow = mode == 2 ? -1 : 0;
    if (mode != 2)
        toolState().ShortArrows = mode == 1;
}

// The chosen factor is stored even with no chart open; the auto trend or noise routine then
// redraws with argument 1 only when a chart is current and the hook is set.
void hugFactor(bool noise, int index)
{
    frmDisplayScreen* chart = currentChart();
    auto& settings = programState().Settings;
    (noise ? settings.AutoNoiseFactor : settings.AutoTrendFactor) = kHugFactors[std::size_t(index)];
    clearToolMode();
    const auto& routines = chartToolRoutines();
    const auto& plot = noise ? routines.PlotAutoNoiseTrends : routines.PlotAutoTrendChannels;
    if (chart && plot)
        plot(*chart, 1);
}

// Command order is the search order of RunToolCommand, which runs the first entry whose item
// matches.
std::vector<ToolCommand> buildCommands()
{
    std::vector<ToolCommand> commands;
    for (const ArmRow& row : kArmRows) {
        const ToolArming arming = row.Arming;
        // Each lambda keeps its own copy of the row's arming, so the commands do not depend on the
        // table at run time.
        commands.push_back({row.Item, [arming] { ArmTool(arming); },
                            [arming] { return chartOpen() && ToolAvailable(arming.Tool); },
                            arming.CheckItem != nullptr && std::string(arming.CheckItem) == row.Item});
    }
    // Takes a pointer to a ChartToolRoutines member and returns a test that reads the hook at each
    // call, so a hook installed after the list is built still makes its command available.
    const auto chartRoutine = [](auto member) {
        return [member] { return chartOpen() && bool(chartToolRoutines().*member); };
    };
    // Entries added here are never marked checkable.
    auto add = [&commands](std::string item, std::function<void()> run, std::function<bool()> available) {
        commands.push_back({std::move(item), std::move(run), std::move(available), false});
    };
    add("mnuToolsEWF", ElliotWaveFilterCommand, [] { return chartOpen() && ToolAvailable(ToolMode::ElliottWaveFilter); });
    add("mnuToolsTime(1)", CriticalTimeCommand,
        [] { return chartOpen() && ToolAvailable(ToolMode::CriticalTimeAnalysis); });
    add("mnuToolsTime(3)", TimePostsCommand, [] { return chartOpen() && ToolAvailable(ToolMode::TimePosts); });
    add("mnuRMFibStopLoss", FibStopLossCommand, chartOpen);
    // Gives mnuToolAddArrow(0), mnuToolAddArrow(1) and mnuToolIndicationArrows, modes 0 to 2.
    for (int mode = 0; mode < 3; ++mode)
        add(mode == 2 ? "mnuToolIndicationArrows" : "mnuToolAddArrow(" + std::to_string(mode) + ")",
            [mode] { armArrows(mode); }, chartOpen);
    add("mnuToolIndicationArrowNominated", [] {
        if (frmDisplayScreen* chart = currentChart())
            PlaceArrowsAtPrice(*chart);
    }, chartOpen);
    add("mnuToolsAutoFib", [] {
        if (frmDisplayScreen* chart = currentChart(); chart && chartToolRoutines().DrawAutoFibonacci)
            chartToolRoutines().DrawAutoFibonacci(*chart);
    }, [] {
        // Its levels are drawn by the retracement tool.
        return chartOpen() && chartToolRoutines().DrawAutoFibonacci && toolRoutines().RetracementLines;
    });
    // Ten items, five trend and five noise, indexes 0 to 4 into kHugFactors.
    for (int i = 0; i < 5; ++i) {
        add("mnuToolsHugFactor(" + std::to_string(i) + ")", [i] { hugFactor(false, i); },
            chartRoutine(&ChartToolRoutines::PlotAutoTrendChannels));
        add("mnuToolsNoiseHugFactor(" + std::to_string(i) + ")", [i] { hugFactor(true, i); },
            chartRoutine(&ChartToolRoutines::PlotAutoNoiseTrends));
    }
    add("mnuToolsTNoise", [] {
        if (WindowTools* tools = currentTools(); tools && toolRoutines().DrawTrendNoiseAnalysis)
            toolRoutines().DrawTrendNoiseAnalysis(*tools, 0, true);
    }, [] { return chartOpen() && bool(toolRoutines().DrawTrendNoiseAnalysis); });
    add("mnuToolsAutoSupportLines", [] {
        clearToolMode();
        if (frmDisplayScreen* chart = currentChart(); chart && chartToolRoutines().SetAutoSRLevels)
            chartToolRoutines().SetAutoSRLevels(*chart);
    }, chartRoutine(&ChartToolRoutines::SetAutoSRLevels));
    add("mnuToolsDavas", [] {
        if (frmDisplayScreen* chart = currentChart(); chart && chartToolRoutines().DavasBoxes)
            chartToolRoutines().DavasBoxes(*chart, true);
    }, chartRoutine(&ChartToolRoutines::DavasBoxes));
    add("mnuToolsDavasRemove", [] {
        if (frmDisplayScreen* chart = currentChart(); chart && chartToolRoutines().RemoveDavasBoxes)
            chartToolRoutines().RemoveDavasBoxes(*chart);
    }, chartRoutine(&ChartToolRoutines::RemoveDavasBoxes));
    add("mnuToolsContinuationTest", [] {
        clearToolMode();
        if (frmDisplayScreen* chart = currentChart(); chart && chartToolRoutines().ContinuationBackTest)
            chartToolRoutines().ContinuationBackTest(*chart);
    }, chartRoutine(&ChartToolRoutines::ContinuationBackTest));
    for (int i = 0; i < 2; ++i)
        add("mnuViewHide(" + std::to_string(i) + ")", [i] {
            if (frmDisplayScreen* chart = currentChart())
                chart->HideStuff(int16_t(i));
        }, chartOpen);
    add("mnuEditText(0)", [] {
        if (frmDisplayScreen* chart = currentChart())
            chart->objectLayers().StoreAndPlaceText(chart->objectStore(), 0, 0, chart->state().TextFoundAt, 0);
    }, chartOpen);
    add("mnuEditText(1)", [] {
        if (frmDisplayScreen* chart = currentChart())
            chart->objectStore().RemoveText(false, true);
    }, chartOpen);
    add("mnuRMATRSettings", [] { SettingsWindows::ShowIndicatorSettings(74); }, chartOpen);
    add("mnuToolsGannRatios", [] {
        if (chartToolRoutines().GannFanRatios)
            chartToolRoutines().GannFanRatios();
    }, [] { return bool(chartToolRoutines().GannFanRatios); });
    add("mnuToolsSRPrice", SupportLineAtPriceCommand, chartRoutine(&ChartToolRoutines::DrawFixedSRLine));
    add("mnuToolsTrendProperties", TrendLinePropertiesCommand, chartOpen);
    // The "&Derivatives" menu's time lines and strike zones, and the SPI
    // master grid of the main tool bar.
    add("mnuoptions(2)", [] {
        if (WindowTools* tools = currentTools())
            DrawOptionExpiryLines(*tools);
    }, chartOpen);
    add("mnuoptions(1)", [] {
        if (frmDisplayScreen* chart = currentChart())
            AutoZoneAnalysis(*chart);
    }, chartOpen);
    // The answers are copied out by AskStrikeZone before EraseDialogValues clears the slots; a
    // cancelled or refused dialog draws nothing.
    add("mnuoptions(3)", [] {
        float strike = 0;
        float step = 0;
        int16_t zones = 0;
        if (!AskStrikeZone(strike, step, zones))
            return;
        EraseDialogValues();
        if (WindowTools* tools = currentTools())
            DrawStrikeZone(*tools, strike, step, zones);
    }, chartOpen);
    add("imgSPIMaster", [] {
        if (WindowTools* tools = currentTools())
            PlotSPIMasterGrid(*tools);
    }, chartOpen);
    // Undo: the main tool bar's "UnDo Last Drawing Tool".
    add("imgTBButton(8)", [] {
        if (frmDisplayScreen* chart = currentChart())
            chart->objectStore().UnDoLastThing();
        ClearTrendStats();
    }, chartOpen);
    return commands;
}

} // namespace

// Empty until filled by InstallChartTools and elsewhere; every caller tests a member before
// calling it.
ChartToolRoutines& chartToolRoutines()
{
    static ChartToolRoutines routines;
    return routines;
}

// Built on the first call and kept for the program's life.
const std::vector<ToolCommand>& ToolCommands()
{
    static const std::vector<ToolCommand> commands = buildCommands();
    return commands;
}

// Returns false both for an unknown item and for one whose test fails; an entry without a test
// counts as available.
bool RunToolCommand(const std::string& item)
{
    for (const ToolCommand& command : ToolCommands())
        if (command.Item == item) {
            if (command.Available && !command.Available())
                return false;
            command.Run();
            return true;
        }
    return false;
}

// With Clears set the old mode is cleared before the new tool is written. A Cursor of 0 keeps the
// window's pointer; a nonzero WhiteCursor lets CursorForBackground choose between the two. The
// menu tick needs both a CheckItem and the host's SetChecked hook.
void ArmTool(const ToolArming& arming)
{
    auto& program = programState();
    if (arming.Clears)
        clearToolMode();
    program.ToolMode = arming.Tool;
    if (arming.Tool == ToolMode::NoTool)
        program.SelectMode = arming.Select;
    if (WindowTools* tools = currentTools()) {
        if (arming.Cursor != 0)
            tools->setPointer(arming.WhiteCursor != 0 ? CursorForBackground(arming.Cursor, arming.WhiteCursor)
                                                      : arming.Cursor);
    }
    if (arming.CheckItem)
        if (const auto& check = toolHost().SetChecked)
            check(arming.CheckItem, true);
}

// A 0 answer cancels without arming. An answer outside 1 to 30 shows a message, stores 8 and still
// arms: 45 gives a filter of 8, 12.5 is kept as is.
void ElliotWaveFilterCommand()
{
    auto& settings = programState().Settings;
    DialogValueList& v = DialogValues();
    v[0] = settings.ElliotFilter;
    ShowGetValues(GetValuesPage::ElliotFilter);
    const double filter = v[0];
    if (filter == 0)
        return;
    if (filter < 1 || filter > 30) {
        MessageCatalogue::DisplayMessage(kFilterValues, platform::MB_Information);
        settings.ElliotFilter = 8;
    } else {
        settings.ElliotFilter = float(filter);
    }
    ArmTool({true, ToolMode::ElliottWaveFilter, SM(0), 2, 0, nullptr});
}

// The page reports acceptance by leaving -1 in slot 0; any other value cancels. The slot is reset
// to 0 before arming so that a later read does not take it for an acceptance.
void FibStopLossCommand()
{
    clearToolMode();
    ShowGetValues(GetValuesPage::FibStopLoss);
    DialogValueList& v = DialogValues();
    if (v[0] != -1)
        return;
    v[0] = 0;
    ArmTool({false, ToolMode::FibStopLoss, SM(0), 2, 0, nullptr});
}

// Slot 3 passes the chart's period to the page, 1 with no chart. The bands are saved only when
// slot 0 comes back as 1, yet the tool is armed in every case.
void CriticalTimeCommand()
{
    auto& settings = programState().Settings;
    DialogValueList& v = DialogValues();
    frmDisplayScreen* chart = currentChart();
    v[1] = settings.TimeBandOuter;
    v[2] = settings.TimeBandInner;
    v[3] = chart ? chart->state().Header.Period : 1;
    ShowGetValues(GetValuesPage::TimeBands);
    if (v[0] == 1) {
        settings.TimeBandOuter = platform::toInt16(v[1]);
        settings.TimeBandInner = platform::toInt16(v[2]);
    }
    ArmTool({false, ToolMode::CriticalTimeAnalysis, SM(0), 2, 0, nullptr});
}

// A time of 0, a negative one or NaN in slot 0 cancels; otherwise all three values are stored
// before arming.
void TimePostsCommand()
{
    ToolState& t = toolState();
    DialogValueList& v = DialogValues();
    frmDisplayScreen* chart = currentChart();
    v[0] = t.TimePostTime;
    v[1] = t.TimePostOutBand;
    v[2] = t.TimePostInBand;
    v[3] = chart ? chart->state().Header.Period : 1;
    ShowGetValues(GetValuesPage::TimePosts);
    if (!(v[0] > 0))
        return;
    t.TimePostTime = platform::toInt16(v[0]);
    t.TimePostOutBand = platform::toInt16(v[1]);
    t.TimePostInBand = platform::toInt16(v[2]);
    ArmTool({false, ToolMode::TimePosts, SM(0), 2, 0, nullptr});
}

// The slots are zeroed first so that a leftover value cannot be read back as a price.
void SupportLineAtPriceCommand()
{
    DialogValueList& v = DialogValues();
    v[0] = v[1] = v[2] = 0;
    ShowGetValues(GetValuesPage::SupportPrice);
    if (!(v[0] > 0))
        return;
    frmDisplayScreen* chart = currentChart();
    if (chart && chartToolRoutines().DrawFixedSRLine)
        chartToolRoutines().DrawFixedSRLine(*chart, float(v[0]));
    EraseDialogValues();
}

// Switches to line selection through its menu command, then fills the trend statistics window.
// With no lines it unloads that window and shows a message; otherwise it is shown and brought to
// the front.
void TrendLinePropertiesCommand()
{
    WindowTools* tools = currentTools();
    if (!tools)
        return;
    RunToolCommand("mnuSelectLine");
    frmFloatTrendStats* window = frmFloatTrendStats::instance();
    if (PopulateTrendStats(*tools) < 1) {
        frmFloatTrendStats::unload();
        MessageCatalogue::DisplayMessage(kNoTrendLines, platform::MB_Critical);
        return;
    }
    window->show();
    window->raise();
}

void AutoTrendHugCommand()
{
    auto& settings = programState().Settings;
    DialogValueList& v = DialogValues();
    v[0] = settings.AutoTrendFactor;
    ShowGetValues(GetValuesPage::AutoTrendHug);
    // A 0 answer cancels and keeps the stored factor.
    if (v[0] == 0)
        return;
    // A factor outside 2 to 25 is refused, not stored after the warning.
    if (v[0] < 2 || v[0] > 25) {
        MessageCatalogue::DisplayMessage(kTrendHugValues, platform::MB_Information);
        return;
    }
    settings.AutoTrendFactor = platform::toInt16(v[0]);
}

void AutoNoiseHugCommand()
{
    auto& settings = programState().Settings;
    DialogValueList& v = DialogValues();
    v[0] = settings.AutoNoiseFactor;
    v[1] = settings.TrendNoiseFigureUp;
    v[2] = settings.TrendNoiseFigureDwn;
    ShowGetValues(GetValuesPage::AutoNoiseHug);
    if (v[0] == 0)
        return;
    // As for the trend factor; the up and down figures are stored only with an accepted factor.
    if (v[0] < 2 || v[0] > 25) {
        MessageCatalogue::DisplayMessage(kNoiseHugValues, platform::MB_Information);
        return;
    }
    settings.AutoNoiseFactor = platform::toInt16(v[0]);
    settings.TrendNoiseFigureUp = float(v[1]);
    settings.TrendNoiseFigureDwn = float(v[2]);
}

// A 0 box size cancels and returns default values, without erasing the dialog slots.
chart::PointFigureValues AskPointFigureValues(const chart::PointFigureValues& offered)
{
    DialogValueList& v = DialogValues();
    v[0] = offered.BoxSize;
    v[1] = offered.Reversal;
    ShowGetValues(GetValuesPage::PointFigure);
    if (v[0] == 0)
        return {};
    const chart::PointFigureValues answer{float(v[0]), float(v[1])};
    EraseDialogValues();
    return answer;
}

// An unset figure of 0 is offered as 2.5. A first answer that is not positive cancels, leaves both
// figures unchanged and returns false.
bool AskTrendNoiseShift()
{
    auto& settings = programState().Settings;
    DialogValueList& v = DialogValues();
    v[0] = settings.TrendNoiseFigureUp == 0 ? 2.5 : settings.TrendNoiseFigureUp;
    v[1] = settings.TrendNoiseFigureDwn == 0 ? 2.5 : settings.TrendNoiseFigureDwn;
    ShowGetValues(GetValuesPage::TrendNoiseShift);
    if (!(v[0] > 0)) {
        EraseDialogValues();
        return false;
    }
    settings.TrendNoiseFigureUp = float(v[0]);
    settings.TrendNoiseFigureDwn = float(v[1]);
    EraseDialogValues();
    return true;
}

// A count already within 3 to 70 is returned without asking, otherwise the page offers 7. A 0
// answer returns 0 quietly; 2 or less, or more than 70, beeps, shows a message and also returns 0.
int16_t AskReversalPoints(int16_t points)
{
    if (points >= 3 && points <= 70)
        return points;
    DialogValueList& v = DialogValues();
    v[0] = 7;
    ShowGetValues(GetValuesPage::ReversalPoints);
    const double answer = v[0];
    EraseDialogValues();
    if (answer == 0)
        return 0;
    if (!(answer > 2) || answer > 70) {
        platform::Beep();
        platform::MsgBox(kReversalPointsMessage, platform::MB_Critical, kInvalidEntryTitle);
        return 0;
    }
    return platform::toInt16(answer);
}

bool AskStrikeZone(float& strike, float& step, int16_t& zones)
{
    DialogValueList& v = DialogValues();
    v[0] = v[1] = v[2] = 0;
    ShowGetValues(GetValuesPage::StrikeZone);
    // A positive product needs a nonzero strike and step of the same sign, so a strike of 5000
    // with a step of -25 is refused; the zone count is not checked.
    if (!(v[0] * v[1] > 0))
        return false;
    strike = float(v[0]);
    step = float(v[1]);
    zones = platform::toInt16(v[2]);
    return true;
}

// Returns true when the button was handled. Right clicks open value pages or run menu commands,
// and left clicks on 30 and 31 redraw the automatic trend or noise lines; every other button
// returns false.
bool ToolBarButton(int button, bool rightButton)
{
    frmDisplayScreen* chart = currentChart();
    const auto& routines = chartToolRoutines();
    if (rightButton) {
        switch (button) {
        case 17: // the candlestick chart type: which candles
            ShowGetValues(GetValuesPage::CandlestickType);
            return true;
        case 21:
            // These return RunToolCommand's result, false when the command is not available.
            return RunToolCommand("mnuToolsTrendProperties");
        case 22:
            return RunToolCommand("mnuToolsTNoise");
        case 24:
            return RunToolCommand("mnuToolsSRPrice");
        case 30:
            AutoTrendHugCommand();
            return true;
        case 31:
            AutoNoiseHugCommand();
            return true;
        // The level lists of the measured moves, the user's retracements,
        // the time spans and automatic Fibonacci.
        case 26:
            ShowToolValues(ToolValuesMode::Retracement);
            return true;
        case 27:
            ShowToolValues(ToolValuesMode::MeasuredMove);
            return true;
        case 28:
            ShowToolValues(ToolValuesMode::TimeSpan);
            return true;
        case 33:
            ShowToolValues(ToolValuesMode::AutoFibonacci);
            return true;
        default:
            return false;
        }
    }
    switch (button) {
    case 30:
        if (chart && routines.PlotAutoTrendChannels)
            routines.PlotAutoTrendChannels(*chart, 1);
        return true;
    case 31:
        if (chart && routines.PlotAutoNoiseTrends)
            routines.PlotAutoNoiseTrends(*chart, 1);
        return true;
    default:
        return false;
    }
}

// Button 8 redraws the points wave on a left click only. Buttons 15 and 16 choose between the SPI
// and E-mini time lines: a right click opens their values, a left click plots with 0 or 1.
bool ThirdToolBarButton(int button, bool rightButton)
{
    frmDisplayScreen* chart = currentChart();
    const auto& routines = chartToolRoutines();
    switch (button) {
    case 8:
        if (rightButton)
            return false;
        if (chart && routines.PlotPointsWave)
            routines.PlotPointsWave(*chart, 0);
        return true;
    case 15:
    case 16:
        if (rightButton)
            ShowToolValues(button == 15 ? ToolValuesMode::SPITimeLines : ToolValuesMode::EMiniTimeLines);
        else if (chart && routines.PlotTimeLines)
            routines.PlotTimeLines(*chart, int16_t(button == 15 ? 0 : 1));
        return true;
    default:
        return false;
    }
}

// Unloads the trend statistics window and, in every open chart that has tools, erases the
// crosshair, resets the pointer to 0 and drops the text selection and the select handles.
void ResetWindowTools()
{
    frmFloatTrendStats::unload();
    auto& table = chart::displayScreens();
    for (int16_t n : table.openScreens())
        if (frmDisplayScreen* chart = table.DisplayScreen(n))
            if (WindowTools* tools = WindowTools::of(*chart)) {
                tools->EraseCrosshair();
                tools->setPointer(0);
                tools->ResetTextSelection();
                tools->TurnOffSelectHandles();
            }
}

void InstallChartTools()
{
    // Each new chart window connects its automatic overlays and markers before its WindowTools is
    // created and returned as the window's pane input.
    chart::displayScreens().WindowTools = [](frmDisplayScreen& window) -> std::unique_ptr<chart::PaneInput> {
        ConnectAutoOverlays(window);
        ConnectChartMarkers(window);
        return std::make_unique<WindowTools>(window);
    };
    InstallAutoOverlays();
    chartToolRoutines().GannFanRatios = [] { ShowGetValues(GetValuesPage::GannRatios); };
    chart::chartHandOffs().AskPointFigureValues = AskPointFigureValues;
}

} // namespace tools
