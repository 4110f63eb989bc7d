// The drawing-tool commands of the main window: every item of the tools'
// command table (app/tools ToolCommands) under its name, the main tool
// bar's tool buttons, and the top-level menus that end an armed tool when
// they open. What the tools ask of the main window goes through their host.

#include <shell/ChartContextMenu.h>
#include <shell/MainMenus.h>
#include <shell/mdiMainStartup.h>

#include <tools/AnalysisTools.h>
#include <tools/ToolCommands.h>
#include <tools/WindowTools.h>

#include <tradeplanner/TradePlanner.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace {

using MainCommands::ItemName;

// The top-level menus whose opening ends the armed tool ("&Clear" and
// "S&ervices" leave it).
const char* const kToolEndingMenus[] = {"mmFile",     "mmIndicatorMenu", "mmView",   "mmCharting",
                                        "MMTools",    "MMOptions",       "MMMarket", "MMFund",
                                        "MMRiskMngr", "MMPortfolio",     "MMWindow", "MMOptimisation"};

// Runs a command when the left button is released over a picture button.
class ButtonClick : public QObject {
public:
    ButtonClick(QLabel* button, std::function<void()> run) : QObject(button), m_run(std::move(run))
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, event);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint()))
            m_run();
        return true;
    }

private:
    std::function<void()> m_run;
};

} // namespace

void mdiMainStartup::registerToolCommands()
{
    tools::InstallChartTools();
    tradeplanner::InstallInformationPanels();
    tools::InstallAnalysisTools();
    if (imgSPIMaster)
        new ButtonClick(imgSPIMaster, [this] { m_mainMenus->imgSPIMaster_Click(); });
    if (imgMonitorMode)
        new ButtonClick(imgMonitorMode, [this] { imgMonitorMode_Click(); });
    if (ImgTB2Halvern)
        new ButtonClick(ImgTB2Halvern, [this] { mnuFileOpenTickChart_Click(); });
    auto& host = tools::toolHost();
    host.ClearToolMode = [this](bool checked) { ClearToolMode(checked); };
    host.SetChecked = [this](const std::string& item, bool checked) {
        if (QAction* action = m_commands.action(item))
            action->setChecked(checked);
    };
    host.DisplayDataChecked = [this] { return DisplayDataShown; };
    host.PopupMenu = [this](const std::string& menu, int area, QPoint at) {
        if (menu == "MMFloat") {
            ChartPane_MouseUp(area, 2, at);
        } else if (QMenu* popup = topMenu(menu)) {
            RefreshMenus();
            popup->popup(at);
        }
    };
    // The tool bars' hover highlights go as soon as the mouse is over a
    // chart.
    host.ChartHovered = [this] {
        if (LastTBButton != -1) {
            HighlightTBButton(LastTBButton, -1);
            LastTBButton = -1;
        }
        if (LastTHButton != -1) {
            HighlightTB2Button(LastTHButton, -1);
            LastTHButton = -1;
        }
    };

    for (const tools::ToolCommand& command : tools::ToolCommands()) {
        if (!m_commands.contains(command.Item))
            continue;
        const std::string item = command.Item;
        m_commands.setHandler(item, [item] { tools::RunToolCommand(item); });
        const auto available = command.Available;
        m_commands.addEnabledRule(item, [available](const MainCommands::MenuState&) {
            return !available || available();
        });
        if (command.Checkable)
            m_commands.action(item)->setCheckable(true);
    }
    // The tool buttons without a menu item of their own.
    for (int button : {30, 31}) {
        const std::string name = ItemName("imgTBButton", button);
        if (!m_commands.contains(name))
            continue;
        m_commands.setHandler(name, [button] { tools::ToolBarButton(button, false); });
        m_commands.addEnabledRule(name, [button](const MainCommands::MenuState&) {
            const auto& routines = tools::chartToolRoutines();
            return bool(button == 30 ? routines.PlotAutoTrendChannels : routines.PlotAutoNoiseTrends);
        });
    }
    // The data window's button: the window with its crosshair.
    m_commands.setHandler(ItemName("imgTBButton", 14), [this] {
        if (!DisplayDataShown)
            m_commands.trigger("mnuViewDiplayData");
        programState().ToolMode = tools::ToolMode::DisplayData;
        // Opened from the tool bar, the chart's menu offers to adjust the
        // bar shown.
        m_menuState.adjustDataShown = DisplayDataShown;
        RefreshMenus();
    });
    m_commands.addEnabledRule(ItemName("imgTBButton", 14), [this](const MainCommands::MenuState&) {
        return m_commands.isEnabled("mnuViewDiplayData");
    });
    for (const char* name : kToolEndingMenus) {
        if (!m_commands.contains(name))
            continue;
        const std::string menu = name;
        m_commands.setHandler(menu, [this, menu] {
            ClearToolMode(false);
            if (menu == "MMTools" || menu == "MMRiskMngr")
                if (frmDisplayScreen* chart = chart::displayScreens().currentScreen())
                    chart->unsetCursor();
        });
    }
}

void mdiMainStartup::unregisterToolCommands()
{
    tools::toolHost() = tools::ToolHost{};
}
