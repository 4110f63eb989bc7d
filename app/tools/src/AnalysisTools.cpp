// The analysis routines join the tool table and the chart commands.

#include <tools/AnalysisTools.h>

#include <tools/ToolCommands.h>
#include <tools/ToolModes.h>
#include <tools/WindowTools.h>

namespace tools {

// Fills the shared tool routine table with this module's drawing routines, so callers reach them
// through toolRoutines(). The Fibonacci trend, Fibonacci fan, Gann fan and extend-line entries are
// lambdas that pass on only the window tools and area, or only the tools. The chart's fixed
// support line entry looks up the window's tools and does nothing when the window has none.
void InstallAnalysisTools()
{
    ToolRoutines& r = toolRoutines();
    r.RetracementLines = RetracementLines;
    r.MeasuredMoveLines = MeasuredMoveLines;
    r.TimeSpanLines = TimeSpanLines;
    r.DrawTheCountLines = DrawTheCountLines;
    r.DrawHorizLineGivenPrice = DrawHorizLineGivenPrice;
    r.DrawTrendNoiseAnalysis = DrawTrendNoiseAnalysis;
    r.FibTrendAnalysis = [](WindowTools& tools, int area) { FibTrendAnalysis(tools, area); };
    r.TimeAnalysisTL = TimeAnalysisTL;
    r.DrawFibonacciFan = [](WindowTools& tools, int area) { DrawFibonacciFan(tools, area); };
    r.DrawGannFan = [](WindowTools& tools, int area) { DrawGannFan(tools, area); };
    r.VolumeAnalysis = VolumeAnalysis;
    r.ExtendLine = [](WindowTools& tools) { ExtendLine(tools); };
    r.TimeSpecified = TimeSpecified;
    chartToolRoutines().DrawFixedSRLine = [](frmDisplayScreen& window, float atPrice) {
        if (WindowTools* tools = WindowTools::of(window))
            DrawFixedSRLine(*tools, atPrice);
    };
}

} // namespace tools
