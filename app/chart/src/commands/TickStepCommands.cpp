// The step images of an intraday chart: to the previous or next day with
// minute data, keeping each day's chart as a day-step active chart.

#include <chart/commands/ChartWindowCommands.h>
#include <chart/overlays/TickDayStep.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DateFunctions.h>
#include <common/ChartRequest.h>
#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <cmath>

using namespace chart;

namespace {

constexpr uint8_t kIntradayData = 3;

// The tick-file selection for a day of the chart: its code, market, name,
// file, interval and the day's opening and closing times.
void selectTickDay(ChartRequestRecord& request, const ChartState& s, int32_t day)
{
    const ChartHeader& h = s.Header;
    DataFileRoutines::ResetChartRequest();
    request.Symbol = h.Symbol;
    request.Market = h.Market;
    request.Name = h.Name;
    request.DataPath = h.DataPath;
    request.LoadMode = kIntradayData;
    request.IntradayChart = 1;
    request.TickPeriod = h.TickPeriod;
    request.Period = 1;
    request.BarsToLoad = 1500;
    request.RightMarginBars = h.FreeSpaceBars;
    request.TickStart = day + s.TickStartTime;
    request.TickEnd = day + s.TickEndTime;
}

} // namespace

void frmDisplayScreen::imgTICChartStep_Click(int index)
{
    ClearToolMode();
    ChartState& s = m_state;
    ChartHeader& h = s.Header;
    if (h.DataMode != kIntradayData)
        return;
    s.ActiveFileType = ActiveKind::TickDayStep;
    std::string code = platform::text::upper(platform::text::trim(h.Symbol));
    const auto today = DateFunctions::DayOf(h.TickStart);
    if (s.ZoomedDisplay > 0) {
        // The day is kept whole.
        int16_t start = 0;
        int16_t end = 0;
        ZoomDisplay(false, start, end, false);
    }

    // The day's chart is kept before the window leaves it, without a
    // question when one is there already.
    std::string saved = DayStepChartName(code, static_cast<float>(h.TickPeriod), today);
    int16_t isRec = 0;
    int16_t holdWarning = -1;
    m_activeCharts.SaveActiveChart(saved, "", isRec, holdWarning);

    const auto& handOffs = chartHandOffs();
    TickDaySource* source = handOffs.TickDays ? handOffs.TickDays() : nullptr;
    const std::string folder = handOffs.TickDataFolder ? handOffs.TickDataFolder() : std::string();
    const int32_t day =
        source ? FindTickStepDay(*source, folder, code, index == 0 ? -1 : +1, h) : (platform::Beep(), int32_t(0));
    if (day == 0) {
        s.ActiveFileType = ActiveKind::Ordinary;
        return;
    }

    std::string dayChart = DayStepChartPath(programState().ProgramFolder, code, static_cast<float>(h.TickPeriod), day);
    const bool visited = !dayChart.empty() && platform::fileExists(platform::paths::resolve(dayChart));
    if (!visited)
        selectTickDay(programState().ChartRequest, s, day);

    // The window starts the day empty, its price and volume panes shown.
    hideStudyPanes(2);
    m_activeCharts.ResettheDisplay();
    s.TextFoundAt = 0;
    showOptimiserLabel(false);

    if (visited)
        m_activeCharts.LoadActiveChart(dayChart);
    else
        LoadTheStock(1);
    if (informationPanelOpen())
        PopulateDA5(0);
    s.ActiveFileType = ActiveKind::Ordinary;
}
