// The main window's methods that other windows call: the notify box through
// which the history window and the outside report window report back, the
// optimiser's indicator, the alarm manager, and the reset and looks of the
// tool-bar buttons.

#include <shell/ActiveChartCommands.h>
#include <shell/mdiMainStartup.h>

#include <chart/files/ActiveCharts.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/MessageCatalogue.h>
#include <common/ProgramState.h>

#include <signals/TradeLists.h>

#include <tqhistory/tqhistory.h>

#include <platform/msgbox.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

// Message 1050, shown only: "You can not change period on a zoomed chart.".
constexpr int32_t kZoomedRange = 200001050;
constexpr int kReportWindow = mdiMainStartup::kSummaryReportWindow;
// "No trading positions have been displayed with this optimisation value.",
// shown only.
constexpr int32_t kNoOptimisationTrades = 200001049;
// The main tool bar's button whose picture is wider than the others.
constexpr int kWideButton = 35;

// The look of a tool-bar button: 0 raised, 1 pressed in, negative flat;
// anything else leaves it as it is. The wide button has no pressed look.
void highlightButton(QLabel* button, int state, bool pressable)
{
    if (!button)
        return;
    if (state < 0)
        button->setFrameStyle(QFrame::NoFrame);
    else if (state == 0)
        button->setFrameStyle(QFrame::Panel | QFrame::Raised);
    else if (state == 1 && pressable)
        button->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else
        return;
    button->setLineWidth(1);
}

} // namespace

void mdiMainStartup::txtViewHistory_Change()
{
    const std::string text = txtViewHistory->text().toStdString();
    const auto notice = ActiveChartCommands::ParseHistoryNotice(text);
    if (!notice)
        return;
    if (notice->Code == 1) {
        AlwaysNewHistoryChart = notice->NewWindow;
        frmDisplayScreen* window = chart::displayScreens().currentScreen();
        if (window && ActiveChartCommands::PrepareHistoryRequest(*notice, window->state().LoadedFile)) {
            const bool refused = !AlwaysNewHistoryChart && window->state().ZoomedDisplay != 0;
            if (refused) {
                MessageCatalogue::DisplayMessage(kZoomedRange, platform::MB_Critical);
            } else if (AlwaysNewHistoryChart) {
                OpenWithoutDialog = true;
                mnuFileOpen_Click();
                OpenWithoutDialog = false;
                QApplication::processEvents();
            } else {
                // The reload takes the chart's own load mode; a floating
                // chart would load its last bars and drop the range, so the
                // chart becomes a fixed-period one first.
                window->state().Header.DataMode = static_cast<uint8_t>(programState().ChartRequest.LoadMode);
                window->activeCharts().ChangeDisplayPeriod();
                UpdateStatusBar(chart::displayScreens().CurrentScreen);
            }
            closeHistoryWindow();
            if (!refused) {
                programState().Settings.HistoryWindow = AlwaysNewHistoryChart;
                MainIni::WriteINI("History Window", AlwaysNewHistoryChart ? "-1" : "0");
            }
        }
    } else if (notice->Code == 101) {
        WindowOpenFlags[kHistoryWindow] = false;
    } else if (notice->Code == 103) {
        WindowPositions[kReportWindow] = {notice->Left, notice->Top};
        WindowOpenFlags[kReportWindow] = false;
    }
    // Emptying the box raises the change once more, with nothing to do.
    txtViewHistory->clear();
}

void mdiMainStartup::ShowMktAlarms()
{
    m_commands.trigger("mnuMktAlarmView");
}

void mdiMainStartup::PlotOptimisedIndicator(int16_t whichIndicator)
{
    m_commands.trigger(MainCommands::ItemName("mnuCLear", 3));
    if (mainWindowLink().CallIndicatorMenu)
        mainWindowLink().CallIndicatorMenu(whichIndicator);
}

void mdiMainStartup::ShowTradingStats(int16_t continuousTradeType)
{
    frmDisplayScreen* window = chart::displayScreens().currentScreen();
    if (!window)
        return;
    if (window->state().TradingArrows <= 0) {
        MessageCatalogue::DisplayMessage(kNoOptimisationTrades, platform::MB_Critical);
        return;
    }
    window->PopulateTradeStats(TradingSignals::AmountPerTrade(TradingSignals::ProgramTradeSizing()), 0,
                               continuousTradeType, 1, 0);
}

void mdiMainStartup::ResetMenuItems()
{
    auto& table = chart::displayScreens();
    if (table.Host.ClearToolMode)
        table.Host.ClearToolMode(false);
    if (LastTBButton >= 0 && static_cast<std::size_t>(LastTBButton) < imgTBButton.size())
        HighlightTBButton(LastTBButton, -1);
    if (LastTHButton >= 0 && static_cast<std::size_t>(LastTHButton) < imgTB2.size())
        HighlightTB2Button(LastTHButton, -1);
}

void mdiMainStartup::HighlightTBButton(int index, int state)
{
    if (index >= 0 && static_cast<std::size_t>(index) < imgTBButton.size())
        highlightButton(imgTBButton[static_cast<std::size_t>(index)], state, index != kWideButton);
}

void mdiMainStartup::HighlightTB2Button(int index, int state)
{
    if (index >= 0 && static_cast<std::size_t>(index) < imgTB2.size())
        highlightButton(imgTB2[static_cast<std::size_t>(index)], state, true);
}
