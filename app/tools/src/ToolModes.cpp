/*
 * Maps each tool mode number to a row saying what a press, a pointer move and the finish of that
 * tool do. FindTool looks rows up by mode and falls back to the empty row 0. One shared set of
 * optional routines, built on first use, is consulted by ToolAvailable, which reports a tool
 * usable only when the routine it calls has been set. ToolColourOf reads a single entry of the
 * colour table kept in the settings store.
 */
#include <tools/ToolModes.h>

#include <chart/settings/ChartWindowSettings.h>
#include <chart/windows/DisplayScreens.h>

#include <indicatorsettings/SettingsStore.h>

#include <array>

namespace tools {

namespace {

using P = Press;
using F = Feedback;
using C = Completion;

// One row for every tool value 0 to 41, in order.
const std::array<ToolRow, ToolMode::Last + 1> kTools = {{
    {0, "NoTool", P::None, F::None, C::None},
    {1, "TrendLine", P::Anchor, F::Band, C::TwoPoint},
    {2, "SupportResistance", P::Horizontal, F::Horizontal, C::Horizontal},
    {3, "VerticalLine", P::Vertical, F::Vertical, C::Vertical},
    {4, "ZoomIn", P::ZoomRect, F::ZoomRect, C::Zoom},
    {5, "MoveLine", P::None, F::MoveLine, C::MoveLine},
    {6, "BreakoutCountBack", P::CountBack, F::None, C::None},
    {7, "StopLossCountBack", P::CountBack, F::None, C::None},
    {8, "FibRetracement", P::Anchor, F::Band, C::Retracement},
    {9, "GannRetracement", P::Anchor, F::Band, C::Retracement},
    {10, "AddText", P::Text, F::None, C::None},
    {11, "FibPriceTimeWave", P::Anchor, F::Band, C::TwoPoint},
    {12, "FibTimeAnalysis", P::Anchor, F::Band, C::TwoPoint},
    {13, "VolumeAnalysis", P::Anchor, F::Band, C::TwoPoint},
    {14, "AddArrow", P::Arrow, F::None, C::None},
    {15, "SelectableBreakout", P::CountBack, F::None, C::None},
    {16, "SelectableStopLoss", P::CountBack, F::None, C::None},
    {17, "CriticalTimeAnalysis", P::Anchor, F::Band, C::TwoPoint},
    {18, "OptionExpiryLine", P::None, F::None, C::None},
    {19, "StrikeZoneLine", P::None, F::None, C::None},
    {20, "", P::None, F::None, C::None},
    {21, "UserRetracement", P::Anchor, F::Band, C::Retracement},
    {22, "MeasuredMove", P::ClickCross, F::None, C::ThreeClick},
    {23, "DisplayData", P::Crosshair, F::Crosshair, C::Crosshair},
    {24, "TrendNoiseLine", P::None, F::Band, C::TrendNoise},
    {25, "RegressionLine", P::Anchor, F::Band, C::Regression},
    {26, "SpanAnalysis", P::ClickCaret, F::None, C::ThreeClick},
    {27, "ElliottWaveFilter", P::Wave, F::None, C::Stop},
    {28, "AutoTrendChannel", P::None, F::None, C::None},
    {29, "AutoTrendNoise", P::None, F::None, C::None},
    {30, "FibFan", P::Anchor, F::Band, C::TwoPoint},
    {31, "FibArc", P::Anchor, F::FibArc, C::FibArc},
    {32, "RoundingArc", P::Anchor, F::RoundingArc, C::RoundingArc},
    {33, "TimePosts", P::TimePosts, F::None, C::None},
    {34, "FibStopLoss", P::Anchor, F::Band, C::FibStopLoss},
    {35, "GannFan", P::Anchor, F::Band, C::TwoPoint},
    {36, "PitchFork", P::ClickCross, F::None, C::ThreeClick},
    {37, "TrendChannel", P::Anchor, F::Band, C::TwoPoint},
    {38, "TrendChannelOffset", P::ChannelOffset, F::None, C::ChannelOffset},
    {39, "Neckline", P::Horizontal, F::Horizontal, C::Horizontal},
    {40, "NecklineProjection", P::Horizontal, F::Horizontal, C::Neckline},
    {41, "Circle", P::Anchor, F::Circle, C::Circle},
}};

} // namespace

// The rows lie in mode order, so the mode is the index. For example, 31 finds FibArc with Anchor,
// FibArc and FibArc handling.
const ToolRow& FindTool(int16_t mode)
{
    // A mode of -1 or above Last gets row 0, whose None entries make callers do nothing.
    if (mode < 0 || mode > ToolMode::Last)
        return kTools[0];
    return kTools[static_cast<std::size_t>(mode)];
}

ToolRoutines& toolRoutines()
{
    // A function-local static: one set for the whole program, built on the first call and shared
    // by every window.
    static ToolRoutines routines;
    return routines;
}

bool ToolAvailable(int16_t mode)
{
    const ToolRoutines& r = toolRoutines();
    // Each case tests whether the routine its tool calls has been set. An unset routine makes the
    // tool unavailable.
    switch (mode) {
    case ToolMode::BreakoutCountBack:
    case ToolMode::StopLossCountBack:
        return bool(r.DrawTheCountLines);
    case ToolMode::SelectableBreakout:
    case ToolMode::SelectableStopLoss:
        return bool(r.DrawHorizLineGivenPrice);
    case ToolMode::FibRetracement:
    case ToolMode::GannRetracement:
    case ToolMode::UserRetracement:
        return bool(r.RetracementLines);
    case ToolMode::FibPriceTimeWave:
        return bool(r.FibTrendAnalysis);
    case ToolMode::FibTimeAnalysis:
    case ToolMode::CriticalTimeAnalysis:
        return bool(r.TimeAnalysisTL);
    case ToolMode::VolumeAnalysis:
        return bool(r.VolumeAnalysis);
    case ToolMode::MeasuredMove:
        return bool(r.MeasuredMoveLines);
    case ToolMode::SpanAnalysis:
        return bool(r.TimeSpanLines);
    case ToolMode::TrendNoiseLine:
        return bool(r.DrawTrendNoiseAnalysis);
    case ToolMode::RegressionLine:
        return bool(r.DrawLinearRegLine);
    case ToolMode::ElliottWaveFilter:
        return bool(r.PlotElliotWave);
    case ToolMode::FibFan:
        return bool(r.DrawFibonacciFan);
    case ToolMode::GannFan:
        return bool(r.DrawGannFan);
    case ToolMode::FibArc:
        return bool(r.DrawFibonacciArcs);
    case ToolMode::TimePosts:
        return bool(r.TimeSpecified);
    case ToolMode::TrendChannel:
    case ToolMode::TrendChannelOffset:
        return bool(r.PlotChannelLines);
    default:
        // A tool that calls no routine is available whenever its number is in range, including the
        // unnamed row 20.
        return mode >= 0 && mode <= ToolMode::Last;
    }
}

uint32_t ToolColourOf(int entry)
{
    // One entry of the colour table, without building the chart settings
    // around it: the automatic overlays ask for hundreds a run.
    const SystemColourTable& colours = settingsStore().Colours;
    // Entries count from 1. Entry 0, a negative entry or one beyond the table's size gives black.
    if (entry < 1 || entry > colours.size())
        return chart::Rgb::Black;
    return static_cast<uint32_t>(colours[entry]);
}

} // namespace tools
