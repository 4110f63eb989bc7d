/*
 * Keeps a named collection of menu commands and builds the main menu bar from a fixed tree of
 * rows. BuildMenuBar walks MenuTree, making a QMenu for every row with deeper rows after it and a
 * QAction for every item. It registers each one under its row name, with the name of its enclosing
 * menu. Handlers and rules for visibility, enabling and checking are attached by name, and apply
 * evaluates them against one MenuState, which it keeps. An item is enabled only when it has a
 * handler, passes its enabled rule and every menu above it is visible; trigger runs only enabled
 * actions, so clicks, shortcuts and calls by name share one check.
 */
#include <shell/MainCommands.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace MainCommands {

// One registered name: its action plus the handler and rules that apply uses to set the action's
// state.
struct CommandCollection::Command {
    QAction* action = nullptr;
    // False only for actions from addExisting, such as menu titles, which are usable without a
    // handler.
    bool needsHandler = true;
    std::function<void()> handler;
    // An empty visible or enabled rule places no restriction; an empty checked rule leaves the
    // check mark alone.
    Rule visible;
    Rule enabled;
    Rule checked;
    // The name of the enclosing menu command; empty for top-level titles and for anything not
    // given one.
    std::string parentMenu;
};

// Forms an indexed item's name, e.g. ItemName("mnuCLear", 2) gives "mnuCLear(2)", the form the
// menu tree uses.
std::string ItemName(std::string_view arrayName, int index)
{
    return std::string(arrayName) + "(" + std::to_string(index) + ")";
}

CommandCollection::CommandCollection(QObject* owner) : m_owner(owner) {}

CommandCollection::~CommandCollection() = default;

// Creates an action owned by the collection's owner object and registers it under name. It starts
// disabled and becomes usable only after a handler is set and apply allows it. Registering the
// same name again replaces the entry; the earlier action still triggers by name and so reaches the
// new entry.
QAction* CommandCollection::add(const std::string& name, const QString& caption, const QString& shortcut)
{
    auto* action = new QAction(caption, m_owner);
    action->setObjectName(QString::fromStdString(name));
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    action->setEnabled(false);
    Command command;
    command.action = action;
    m_commands[name] = std::move(command);
    // Clicks and shortcuts go through trigger, so they get the same handler and enabled checks as
    // a call by name.
    QObject::connect(action, &QAction::triggered, action, [this, name] { trigger(name); });
    return action;
}

// Registers an action made elsewhere, such as a submenu's title action; it needs no handler to be
// enabled, and its enabled state is untouched until the next apply.
void CommandCollection::addExisting(const std::string& name, QAction* action)
{
    action->setObjectName(QString::fromStdString(name));
    Command command;
    command.action = action;
    command.needsHandler = false;
    m_commands[name] = std::move(command);
}

// Null for an unknown name; every setter below then does nothing, with no error.
CommandCollection::Command* CommandCollection::find(const std::string& name)
{
    const auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : &it->second;
}

const CommandCollection::Command* CommandCollection::find(const std::string& name) const
{
    const auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : &it->second;
}

bool CommandCollection::contains(const std::string& name) const
{
    return find(name) != nullptr;
}

QAction* CommandCollection::action(const std::string& name) const
{
    const auto* command = find(name);
    return command ? command->action : nullptr;
}

// Names in the container's iteration order.
std::vector<std::string> CommandCollection::names() const
{
    std::vector<std::string> result;
    for (const auto& [name, command] : m_commands)
        result.push_back(name);
    return result;
}

// Re-applies the last state at once, so the action can become enabled without waiting for the next
// apply.
void CommandCollection::setHandler(const std::string& name, std::function<void()> handler)
{
    if (auto* command = find(name)) {
        command->handler = std::move(handler);
        apply(m_state);
    }
}

bool CommandCollection::hasHandler(const std::string& name) const
{
    const auto* command = find(name);
    return command && command->handler;
}

// Replaces any earlier visibility rule; it takes effect on the next apply.
void CommandCollection::setVisibleRule(const std::string& name, Rule visible)
{
    if (auto* command = find(name))
        command->visible = std::move(visible);
}

// Replaces any earlier enabled rule, unlike addEnabledRule, which keeps it.
void CommandCollection::setEnabledRule(const std::string& name, Rule enabled)
{
    if (auto* command = find(name))
        command->enabled = std::move(enabled);
}

// Keeps any existing enabled rule and requires both. E.g. with rule A set and B added, the command
// is enabled only when A and B both hold, and B is not evaluated when A is false. Without an
// earlier rule, B simply becomes the rule.
void CommandCollection::addEnabledRule(const std::string& name, Rule enabled)
{
    auto* command = find(name);
    if (!command)
        return;
    if (!command->enabled) {
        command->enabled = std::move(enabled);
        return;
    }
    command->enabled = [first = std::move(command->enabled), second = std::move(enabled)](const MenuState& state) {
        return first(state) && second(state);
    };
}

// Also makes the action checkable, since Qt ignores setChecked on an action that is not.
void CommandCollection::setCheckedRule(const std::string& name, Rule checked)
{
    if (auto* command = find(name)) {
        command->checked = std::move(checked);
        command->action->setCheckable(true);
    }
}

// Links the command to its enclosing menu's name; visibleUnder follows these links upward.
void CommandCollection::setParentMenu(const std::string& name, const std::string& menuName)
{
    if (auto* command = find(name))
        command->parentMenu = menuName;
}

// Returns false and runs nothing for an unknown name, a missing handler or an action the last
// apply disabled. isEnabled reads the action's flag rather than evaluating the rules again.
bool CommandCollection::trigger(const std::string& name)
{
    auto* command = find(name);
    if (!command || !command->handler || !isEnabled(name))
        return false;
    // A copy: the handler may replace itself or close the window.
    auto handler = command->handler;
    handler();
    return true;
}

// A command is visible when its own rule, if any, holds and each ancestor's does too, checked
// recursively; a parent name that is not registered ends the chain as visible. The actions' own
// visibility flags are not read, so items under MMFloat, hidden by BuildMenuBar but without a
// rule, still count as visible.
bool CommandCollection::visibleUnder(const Command& command, const MenuState& state) const
{
    if (command.visible && !command.visible(state))
        return false;
    if (command.parentMenu.empty())
        return true;
    const auto* parent = find(command.parentMenu);
    return !parent || visibleUnder(*parent, state);
}

// For every command, visibility and the check mark are set only where a rule exists, while the
// enabled flag is always recomputed. E.g. with chartMenus false, MMTools is hidden, so every item
// under it, such as "mnuToolTrendLine", is disabled even with a handler.
void CommandCollection::apply(const MenuState& state)
{
    // Kept so that setHandler can re-apply it and isVisible can evaluate it later.
    m_state = state;
    for (auto& [name, command] : m_commands) {
        // Without a rule the action keeps its own flag, which keeps MMFloat and MMEditText off the
        // menu bar.
        if (command.visible)
            command.action->setVisible(command.visible(state));
        // Menu titles skip the handler test; items need a handler.
        const bool usable = (!command.needsHandler || command.handler) && visibleUnder(command, state) &&
                            (!command.enabled || command.enabled(state));
        command.action->setEnabled(usable);
        if (command.checked)
            command.action->setChecked(command.checked(state));
    }
}

// Reads the flag set by add or by the last apply; the rules are not evaluated again.
bool CommandCollection::isEnabled(const std::string& name) const
{
    const auto* command = find(name);
    return command && command->action->isEnabled();
}

// True only when the action is not hidden and its rule chain holds under the last applied state.
bool CommandCollection::isVisible(const std::string& name) const
{
    const auto* command = find(name);
    return command && command->action->isVisible() && visibleUnder(*command, m_state);
}

// Rows in display order. Level 0 is a menu-bar title, and a row followed by a deeper row opens a
// submenu holding the deeper rows that follow. A caption of "-" is a separator, and a fourth value
// gives the shortcut. The static is built once, on the first call.
const std::vector<MenuRow>& MenuTree()
{
    static const std::vector<MenuRow> tree = {
        {0, "mmFile", "&File"},
        {1, "mnuFileNew", "&New Workspace"},
        {1, "mnuFileOpen", "&Open Data File...", "F3"},
        {1, "mnuFileOpenTickChart", "&Open Tick Chart", "F2"},
        {1, "mnuFileSep1", "-"},
        {1, "mnuFileLoadChart", "Open &Active Chart...", "F4"},
        {1, "mnuFileSaveChart", "&Save Active Chart As...", "F5"},
        {1, "mnuFilePlayActiveCharts", "&Play Active Charts", "F12"},
        {1, "mnuFileSep2", "-"},
        {1, "mnuFileSimChart", "Simulated Chart...."},
        {1, "mnuFileSep3", "-"},
        {1, "mnuFileStyleSheet(0)", "Sa&ve Style Sheet As..."},
        {1, "mnuFileStyleSheet(1)", "&Delete Style Sheet..."},
        {1, "mnuFileSep4", "-"},
        {1, "mnuFileOpenWorkSpace", "Open Workspace File..."},
        {1, "mnuFileSaveWorkSpace", "Save Workspace As..."},
        {1, "mnuFilePlayWorkSpace", "Play Workspace Charts", "Ctrl+Q"},
        {1, "mnuFileSep5", "-"},
        {1, "mnuFilePrintChart", "Print Chart"},
        {1, "mnuFilePrintSetup", "Printer Setup...."},
        {1, "mnuFileClipboard", "Copy Chart to Clipboard"},
        {1, "mnuFileSep6", "-"},
        {1, "mnuFileDataManager", "&TQ-Data Manager..."},
        {1, "mnuFileImportData", "&Import Data File...."},
        {1, "mnuFileCatchupData", "Catchup Data...."},
        {1, "mnuCatchupFundData", "Catchup Fundamental Data..."},
        {1, "mnuFileInstallData", "Install Data Sets"},
        {2, "mnuFileDataSets(0)", "From Nominated Location"},
        {2, "mnuFileDataSets(1)", "From Data CDRom"},
        {1, "mnuFileSep7", "-"},
        {1, "mnuFileConfigure", "Configuration Options...."},
        {1, "mnuFileSep8", "-"},
        {1, "mnuFileExit", "Exit"},
        {1, "mnuFileSep9", "-"},
        {1, "mnuRecentFiles(0)", "Recent Files"},
        {1, "mnuRecentFiles(1)", "Recent Files"},
        {1, "mnuRecentFiles(2)", "Recent Files"},
        {1, "mnuRecentFiles(3)", "Recent Files"},
        {1, "mnuRecentFiles(4)", "Recent Files"},
        {1, "mnuRecentFiles(5)", "Recent Files"},
        {1, "mnuRecentFiles(6)", "Recent Files"},
        {1, "mnuRecentFiles(7)", "Recent Files"},
        {1, "mnuRecentFiles(8)", "Recent Files"},
        {1, "mnuRecentFiles(9)", "Recent Files"},
        {1, "mnuRecentFiles(10)", "Recent Files"},
        {1, "mnuRecentFiles(11)", "Recent Files"},

        {0, "MMClear", "&Clear"},
        {1, "mnuCLear(0)", "Clear Selected Line"},
        {1, "mnuCLear(1)", "Clear All Lines"},
        {1, "mnuCLear(2)", "Clear Indicator"},
        {1, "mnuCLear(3)", "Clear All Indicators"},
        {1, "mnuCLear(4)", "Clear Selected Text"},
        {1, "mnuCLear(5)", "Clear All Text"},
        {1, "mnuCLear(6)", "Clear All"},

        {0, "mmIndicatorMenu", "&Indicators"},
        {1, "mnuIndAuthors", "Authors"},
        {2, "mnuIndForceInx", "Elder Force Index"},
        {2, "mnuIndERBear", "Elder Ray Bear Index"},
        {2, "mnuIndERBull", "Elder Ray Bull Index"},
        {2, "MnuIndSIROC", "Elder S-ROC"},
        {2, "mnuIndDUI", "Dunmore Big Money Barometer"},
        {2, "mnuIndDTI", "Dunmore Big Money Index"},
        {2, "mnuIndParity", "Dunmore XJO Parity "},
        {2, "mnuIndDIC", "Dunmore Tarnwick Confidence"},
        {2, "mnuIndMMA", "Guppy Multiple Moving Average"},
        {2, "mnuIndHMA", "Hull Moving Average"},
        {2, "mnuIndHMMA", "Hull Multiple Moving Average"},
        {2, "mnuIndRIF", "Hull Range Indicator - &Falling Stocks"},
        {2, "mnuIndRIR", "Hull Range Indicator - &Rising Stocks"},
        {2, "mnuIndROR", "Hull Rate Of Annual Return"},
        {2, "mnuIndJBPT", "Jim Berg Volatility Profit Taker"},
        {2, "mnuIndJBVTS", "Jim Berg Volatility Trailing Stop"},
        {2, "mnuIndWRT", "Kestrel Indicators"},
        {2, "mnuIndWR", "Williams %R"},
        {1, "mnuIndicator(0)", "Average Indicators"},
        {2, "mnuIndBB", "Bollinger Bands"},
        {2, "mnuIndCCI", "Commodity Channel Index"},
        {2, "mnuIndMACD", "M&ACD"},
        {2, "mnuIndMA1", "&Moving Average 1"},
        {2, "mnuIndMA2", "&Moving Average 2"},
        {2, "mnuIndMA3", "&Moving Average 3"},
        {2, "mnuIndMA4", "&Moving Average 4"},
        {2, "mnuIndMax", "Moving Average &Crossover"},
        {2, "mnuIndTB", "&Trading Bands"},
        {2, "mnuIndTrix", "Trix Oscillator"},
        {1, "mnuIndicator(1)", "Histograms"},
        {2, "mnuIndCoH", "Coppock Oscillator Histogram"},
        {2, "mnuIndMACDH", "MACD Histogram"},
        {2, "mnuIndPOH", "Price Ocsillator Histogram"},
        {2, "mnuIndWWOH", "World Wide Osc Histogram"},
        {1, "mnuIndicator(2)", "Momentum"},
        {2, "mnuIndATR(0)", "Average True Range"},
        {2, "mnuIndATR(1)", "Average True Range Stop - Long"},
        {2, "mnuIndATR(2)", "Average True Range Stop - Short"},
        {2, "mnuIndADX", "Average Directional Index"},
        {2, "mnuIndADXR", "ADX Rating"},
        {2, "mnuIndDMPlus", "Directional Movement Plus"},
        {2, "mnuIndDMMinus", "Directional Movement Minus"},
        {2, "mnuIndDX", "Directional Index"},
        {2, "mnuIndROC", "Rate of Change"},
        {2, "mnuIndRSI", "&Relative Strength Index"},
        {1, "mnuIndicator(3)", "Oscillator Indicators"},
        {2, "mnuIndCo", "Coppock Oscillator"},
        {2, "mnuIndDMO", "Diverging Momentum Oscillator"},
        {2, "mnuIndMFI", "Money Flow Index"},
        {2, "mnuIndMOM", "Momentum Oscillator"},
        {2, "mnuIndPO", "Price Oscillator"},
        {2, "mnuIndSTOF", "&Stochastic Oscilator (Fast)"},
        {2, "mnuIndSTOS", "Stochastic Oscillator (Slow)"},
        {1, "mnuIndicator(4)", "Swing Indicators"},
        {2, "mnuIndASI", "Accumulation Swing Index"},
        {2, "mnuIndGan", "Gann Swing Chart"},
        {2, "MnuIndSI", "Swing Index"},
        {1, "mnuIndicator(5)", "Volume Indicators"},
        {2, "mnuIndAD", "Accumulation / Distribution"},
        {2, "mnuIndVOTH", "Average Trade Histogram"},
        {2, "mnuIndOBV", "On Balance Volume"},
        {2, "mnuIndPPV", "Percentage Price Volume"},
        {2, "mnuIndVol", "Volume Chart"},
        {2, "mnuIndMAV", "Volume Moving Average"},
        {2, "mnuIndVOT", "Volume of Transactions Histogram"},
        {1, "mnuIndicator(6)", "Other Indicators"},
        {2, "mnuIndOther(0)", "&Linear Regression Indicator"},
        {2, "mnuIndOther(1)", "&Linear Regression Crossover"},
        {2, "mnuIndOther(2)", "&Parabolic Stop and Reverse"},
        {2, "mnuIndOther(3)", "&Relative Strength Comparison"},
        {2, "mnuIndOther(4)", "World Wide Oscilator"},
        {2, "mnuIndOther(5)", "My Biorhythms"},
        {1, "mnuIndSep1", "-"},
        {1, "mnuIndicatorMy", "My Indicators", "Ctrl+M"},
        {1, "mnuIndSep2", "-"},
        {1, "mnuIndicatorSettings", "S&ettings..."},
        {2, "mnuIndicatorSetup(0)", "Elder Impulse System..."},
        {2, "mnuIndicatorSetup(1)", "Jim Berg's Blue Bar System..."},
        {2, "mnuIndicatorSetup(2)", "Indicator Setup..."},

        {0, "mmView", "&View"},
        {1, "mnuViewZoomIn", "Zoom In"},
        {1, "mnuViewZoomOut", "Zoom Out"},
        {1, "mnuViewSep1", "-"},
        {1, "mnuViewDiplayData", "Display Data...."},
        {1, "mnuViewChartStats", "Chart Statistics...."},
        {1, "mnuViewMemoPad", "Memo Pad...."},
        {1, "mnuViewSep2", "-"},
        {1, "mnuViewHide(0)", "Show / Hide Alarm Lines", "Ctrl+A"},
        {1, "mnuViewHide(1)", "Show / Hide The Chart", "Ctrl+C"},
        {1, "mnuViewSep3", "-"},
        {1, "mnuToolBars", "&Toolbars"},
        {2, "mnuToolBarFile", "File and Drawing"},
        {2, "mnuToolBarInd", "&Indicator"},
        {2, "mnuToolBarPos", "Toolbar on right"},

        {0, "mmCharting", "&Charting"},
        {1, "mnuChartType(1)", "&Bar Chart"},
        {1, "mnuChartType(2)", "&Line Chart"},
        {1, "mnuChartType(3)", "&Candlestick Chart"},
        {1, "mnuChartType(4)", "C&hannel Chart"},
        {1, "mnuChartType(5)", "&Point and Figure"},
        {1, "mnuChartType(6)", "Con&tinuation Chart"},
        {1, "mnuChartType(7)", "Watermark Chart (Not Displayed, Overlay Only uses Index 7)"},
        {1, "mnuChartType(8)", "&Swing Chart"},
        {1, "mnuChartSep1", "-"},
        {1, "mnuChartingColour", "Change Colours"},
        {1, "mnuChartChangeScale", "Change Scale"},
        {1, "mnuChartSep2", "-"},
        {1, "mnuChartOverlay", "Store Overlay Data"},
        {1, "mnuChartPlotOverlay", "Plot Overlay Chart"},
        {1, "mnuChartRemoveOverlay", "Remove Overlay Chart"},

        {0, "MMTools", "&Tools"},
        {1, "mnuSelectLine", "S&elect Line"},
        {1, "mnuToolSep1", "-"},
        {1, "mnuToolTrendLine", "Trend Line"},
        {1, "mnuToolsTNoise", "Trend Line Noise Analysis...."},
        {1, "mnuToolsTrendProperties", "Trend Line Properties...."},
        {1, "mnuToolSep2", "-"},
        {1, "mnuToolsAndrews", "Andrews Pitch Fork"},
        {1, "MnuToolsArcStudies", "Arc Studies"},
        {2, "mnuToolsArc(0)", "Fibonacci Arc Lines"},
        {2, "mnuToolsArc(1)", "Rounding Arc"},
        {2, "mnuToolsArc(2)", "Circles"},
        {1, "mnuToolsAutoTrend", "Automatic Trend Channels"},
        {2, "mnuToolsHugFactor(0)", "Hug Factor - Tight"},
        {2, "mnuToolsHugFactor(1)", "Hug Factor - Close"},
        {2, "mnuToolsHugFactor(2)", "Hug Factor - Standard"},
        {2, "mnuToolsHugFactor(3)", "Hug Factor - Medium"},
        {2, "mnuToolsHugFactor(4)", "Hug Factor - Loose"},
        {1, "mnuToolsAutoNoise", "Automatic Trend Noise"},
        {2, "mnuToolsNoiseHugFactor(0)", "Hug Factor - Tight"},
        {2, "mnuToolsNoiseHugFactor(1)", "Hug Factor - Close"},
        {2, "mnuToolsNoiseHugFactor(2)", "Hug Factor - Standard"},
        {2, "mnuToolsNoiseHugFactor(3)", "Hug Factor - Meduim"},
        {2, "mnuToolsNoiseHugFactor(4)", "Hug Factor - Loose"},
        {1, "mnuToolsAutoFib", "Automatic Fibonacci"},
        {1, "mnuToolChannelLines", "Channel Line"},
        {1, "mnuToolsEWF", "Elliot Wave Filter...."},
        {1, "mnuToolsETC", "Dunmore Trend Channels"},
        {1, "mnuToolsFanLines", "Fan Lines"},
        {2, "mnuToolsFibFan", "Fibonacci Fan Lines"},
        {2, "mnuToolsGannFan", "Gann Fan Lines"},
        {2, "mnuToolsFanSep", "-"},
        {2, "mnuToolsGannRatios", "Set Gann Fan Ratios"},
        {1, "mnuToolsContinuation", "Fibonacci Price/Time Wave"},
        {1, "mnuToolsRegression", "Linear Regression Trend Lines"},
        {1, "mnuToolsMMoves", "Measured Moves"},
        {1, "mnuToolsNeckline", "Neckline Projections"},
        {1, "mnuToolRetrace", "Retracement Lines"},
        {2, "mnuToolsFibRetracements", "Fibonacci Retracements"},
        {2, "mnuToolsRetracement(0)", "Gann Retracements"},
        {2, "mnuToolsRetracement(1)", "User Defined Retracements"},
        {1, "mnuToolsSupportMain", "Support and Resistance Lines"},
        {2, "mnuToolsAutoSupportLines", "Computer Generated Support Lines"},
        {2, "mnuToolSRLine", "Support and Resistance Lines"},
        {2, "mnuToolsSRPrice", "Support Line at Price"},
        {1, "mnutoolTimeAna", "Time Analysis"},
        {2, "mnuToolsTime(0)", "Fibonacci Time Analysis"},
        {2, "mnuToolsTime(1)", "Critical Time Analysis"},
        {2, "mnuToolsTime(2)", "Span Analysis"},
        {2, "mnuToolsTime(3)", "Time Posts"},
        {1, "mnuToolVertLine", "Vertical Lines"},
        {1, "mnuToolsVolAnalysis", "Volume Analysis"},
        {1, "mnuToolSep3", "-"},
        {1, "mnuToolsDavas", "Draw Darvas Boxes"},
        {1, "mnuToolsDavasRemove", "Remove Darvas Boxes"},
        {1, "mnuToolsContinuationTest", "Continuation Back Test...."},
        {1, "mnuToolSep4", "-"},
        {1, "mnuToolAddArrow(0)", "Add Entry/Exit Arrows (Long)"},
        {1, "mnuToolAddArrow(1)", "Add Entry/Exit Arrows (Short)"},
        {1, "mnuToolIndicationArrows", "Add Up/Down Arrows"},
        {1, "mnuToolIndicationArrowNominated", "Add Arrow at Nominated Price"},
        {1, "mnuToolDeleteArrow", "Delete Client Arrows"},
        {1, "mnuToolArrowStats", "Trading Statistics....", "F9"},
        {1, "mnuToolSep5", "-"},
        {1, "mnuToolAddText", "Add Text"},
        {1, "mnuToolSelectText", "Select Text"},

        {0, "MMOptions", "&Derivatives"},
        {1, "mnuoptions(0)", "The Greeks..."},
        {1, "mnuoptions(1)", "Zone Analysis Profile"},
        {1, "mnuoptions(2)", "Plot Expiry Dates"},
        {1, "mnuoptions(3)", "Plot Strike Zones"},
        {1, "mnuoptions(4)", "Best Buy Calculations..."},
        {1, "mnuoptions(5)", "-"},
        {1, "mnuoptions(6)", "Option Tree...."},
        {1, "mnuoptions(7)", "Volatility...."},

        {0, "MMMarket", "&Scans"},
        {1, "MnuScans(0)", "List Builder..."},
        {1, "MnuScans(1)", "-"},
        {1, "MnuScans(2)", "Performance..."},
        {1, "MnuScans(3)", "Quick Scan..."},
        {1, "MnuScans(4)", "Sector Scan..."},
        {1, "MnuScans(5)", "Top 150..."},
        {1, "MnuScans(6)", "-"},
        {1, "MnuScans(7)", "Technical Scans...", "F8"},

        {0, "MMFund", "F&undamentals"},
        {1, "mnuFund(0)", "Fundamental Summary....", "F6"},
        {1, "mnuFund(1)", "Fundamental Details...."},
        {1, "mnuFund(2)", "Fundamental Scans...."},
        {1, "mnuFund(3)", "Dividend Report...."},
        {1, "mnuFund(4)", "Company Search...."},
        {1, "mnuFundSep1", "-"},
        {1, "mnuMktViewAna", "Market Reports...."},
        {1, "mnuMktSaveAna", "Save Market Report File...."},

        {0, "MMRiskMngr", "&Risk-Mngr"},
        {1, "mnuMktAlarmView", "Alarm Manager...", "F11"},
        {1, "mnuRMSep1", "-"},
        {1, "mnuRMBOCountBack", "Breakout Count Back Liines"},
        {1, "mnuRMBOSCountBack", "Selectable Breakout Lines"},
        {1, "mnuRMSep2", "-"},
        {1, "mnuRMSLCountBack", "Stop Loss Count Back Lines"},
        {1, "mnuRMSLSCountBack", "Selectable Stop Loss Lines"},
        {1, "mnuRMSep3", "-"},
        {1, "mnuRMARTSL", "Average True Range Stop - Long"},
        {1, "mnuRMATRSS", "Average True Range Stop - Short"},
        {1, "mnuRMATRSettings", "Average True Range Stop - Settings "},
        {1, "mnuRMSep4", "-"},
        {1, "mnuRMFibStopLoss", "Fibonacci Stop Loss / Breakout"},
        {1, "mnuRMSep5", "-"},
        {1, "MnuRMJBPT", "Jim Berg - Profit Taker"},
        {1, "mnuRMJBVTS", "Jim Berg - Volatility Trailing Stop"},
        {1, "mnuRMSep6", "-"},
        {1, "mnuPortCalc", "Financal Calculators"},
        {2, "mnuPortFixedCalc", "Fixed Term Cash"},
        {2, "mnuPortLoanCalc", "Loan Repayments"},
        {2, "mnuPortCalcStd", "Standard Calculator"},

        {0, "MMPortfolio", "&Portfolio"},
        {1, "mnuPortShowPortfolio", "&View Portfolio....", "F7"},
        {1, "mnuPortAddShare", "Add Active Share"},

        {0, "MMWindow", "&Window"},
        {1, "mnuCascade", "&Cascade Charts"},
        {1, "mnuTileCharts(0)", "&Tile Charts Vertically"},
        {1, "mnuTileCharts(1)", "&Tile Charts Horizontally"},

        {0, "MMServices", "S&ervices"},
        {1, "mnuServices(0)", "Brindle Markets OnLine"},
        {1, "mnuServices(1)", "Online Bookstore"},
        {1, "mnuServices(2)", "-"},
        {1, "mnuServices(3)", "Help for TQ-Tarnwick....", "F1"},
        {1, "mnuServices(4)", "On Line support...."},
        {1, "mnuServices(5)", "TQ-Tutorial Files...."},
        {1, "mnuServices(6)", "-"},
        {1, "mnuServices(7)", "Check for Upgrades"},
        {1, "mnuServices(9)", "Backup / Restore......"},
        {1, "mnuServices(10)", "-"},
        {1, "mnuServices(11)", "About TQ-Tarnwick...."},
        {1, "mnuServices(12)", "&View Latest Change list...."},
        {1, "mnuServicesSetTrainingDefaults", "Set Training Defaults"},

        {0, "MMFloat", "Float"},
        {1, "MnuFloat(0)", "Add Stock to Alarm Manager"},
        {1, "MnuFloat(1)", "Show Alarm Manager...."},
        {1, "MnuFloat(2)", "-"},
        {1, "MnuFloat(3)", "Add Stock to Portfolio"},
        {1, "MnuFloat(4)", "Show Portfolio...."},
        {1, "MnuFloat(5)", "-"},
        {1, "MnuFloat(6)", "Save Stock as Active Chart"},
        {1, "MnuFloat(7)", "Show Style Sheets"},
        {1, "MnuFloat(8)", "-"},
        {1, "MnuFloat(9)", "&Store This Chart"},
        {1, "MnuFloat(10)", "&Plot Overlay Chart"},
        {1, "MnuFloat(11)", "Plot &Comparitive Indicator"},
        {1, "MnuFloat(12)", "&Remove Overlay"},
        {1, "MnuFloat(13)", "-"},
        {1, "MnuFloat(14)", "Show Chart Statistics...."},
        {1, "MnuFloat(15)", "Show Trade Planner...."},
        {1, "MnuFloat(16)", "Show Chart Memo Pad...."},
        {1, "MnuFloat(17)", "Show Fundamental Data...."},
        {1, "MnuFloat(18)", "-"},
        {1, "MnuFloat(19)", "Configuration Options...."},
        {1, "MnuFloat(20)", "-"},
        {1, "MnuFloat(21)", "Extend Trend Line"},
        {1, "MnuFloat(22)", "-"},
        {1, "MnuFloat(23)", "Edit Data File...."},
        {1, "MnuFloat(24)", "Copy Data From File"},
        {1, "MnuFloat(25)", "Paste Data to File"},
        {1, "MnuFloat(26)", "Adjust Data...."},

        {0, "MMEditText", "EditText"},
        {1, "mnuEditText(0)", "Edit Text"},
        {1, "mnuEditText(1)", "Delete Text"},

        {0, "MMOptimisation", "&Optimiser"},
    };
    return tree;
}

const std::vector<std::string>& ChartMenuNames()
{
    // "MMOptions" is absent because its own rule also requires showDerivatives.
    static const std::vector<std::string> names = {"MMClear", "mmIndicatorMenu", "mmView",   "mmCharting",
                                                   "MMTools", "MMRiskMngr",      "MMWindow", "MMOptimisation"};
    return names;
}

// Builds the menus, registers every row except separators in commands, and returns the top-level
// menus by name. Two parallel stacks hold, for each depth, the menu receiving rows and its name;
// each row cuts them to its own level, so back() is its parent. Each row's level may be at most
// one deeper than the row before it, or back() would not be its menu.
std::map<std::string, QMenu*> BuildMenuBar(QMenuBar* bar, CommandCollection& commands)
{
    std::map<std::string, QMenu*> topMenus;
    const auto& tree = MenuTree();
    // The menu that receives rows of each depth, and the menu's name.
    std::vector<QMenu*> menus;
    std::vector<std::string> menuNames;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const MenuRow& row = tree[i];
        // The last row has no next row, so it never opens a submenu; this is how the closing
        // "&Optimiser" title becomes a command.
        const bool opensSubmenu = i + 1 < tree.size() && tree[i + 1].level > row.level;
        const auto caption = QString::fromUtf8(row.caption);
        menus.resize(static_cast<std::size_t>(row.level));
        menuNames.resize(static_cast<std::size_t>(row.level));
        if (row.level == 0 && !opensSubmenu) {
            // A title without items ("&Optimiser") is a command of its own.
            auto* action = commands.add(row.name, caption);
            bar->addAction(action);
            continue;
        }
        // Titles and rows with children become menus registered through their title action. A
        // submenu records its parent's name, so its visibility follows the parent's. Pushing it
        // makes it the parent for the deeper rows that follow.
        if (row.level == 0 || opensSubmenu) {
            // Level 0 goes on the bar; deeper rows nest in the menu at the top of the stack.
            QMenu* menu = row.level == 0 ? bar->addMenu(caption) : menus.back()->addMenu(caption);
            menu->setObjectName(QString::fromUtf8(row.name));
            commands.addExisting(row.name, menu->menuAction());
            // Only top-level menus are returned; a submenu's action can still be found by name
            // through commands.
            if (row.level == 0)
                topMenus[row.name] = menu;
            else
                commands.setParentMenu(row.name, menuNames.back());
            menus.push_back(menu);
            menuNames.emplace_back(row.name);
            continue;
        }
        // Separators get an object name but are not registered, so a rule set under a separator's
        // name does nothing.
        if (std::string_view(row.caption) == "-") {
            QAction* separator = menus.back()->addSeparator();
            separator->setObjectName(QString::fromUtf8(row.name));
            continue;
        }
        // Items start disabled, as add leaves them, until a handler and apply enable them.
        QAction* action = commands.add(row.name, caption, QString::fromUtf8(row.shortcut));
        menus.back()->addAction(action);
        commands.setParentMenu(row.name, menuNames.back());
    }
    // The pop-up menus are never on the menu bar; their items are usable
    // whenever they pop up.
    for (const char* name : {"MMFloat", "MMEditText"})
        topMenus[name]->menuAction()->setVisible(false);
    return topMenus;
}

// Visibility rules for the standard menus, taking effect on the next apply. The chart menus follow
// chartMenus, the derivatives menu needs chartMenus and showDerivatives, and several single items
// follow one flag each. Because apply also disables items under a hidden menu, "mnuIndicatorMy"
// and its Ctrl+M shortcut do nothing while chartMenus is false.
void ApplyStandardRules(CommandCollection& commands)
{
    const auto chart = [](const MenuState& s) { return s.chartMenus; };
    for (const auto& name : ChartMenuNames())
        commands.setVisibleRule(name, chart);
    commands.setVisibleRule("MMOptions", [](const MenuState& s) { return s.chartMenus && s.showDerivatives; });
    // The training-defaults item is always hidden, and therefore always disabled too.
    for (const char* name : {"mnuServicesSetTrainingDefaults"})
        commands.setVisibleRule(name, [](const MenuState&) { return false; });
    commands.setVisibleRule("mnuMktSaveAna", [](const MenuState& s) { return s.hiddenMode; });
    commands.setVisibleRule("mnuFileOpenTickChart", [](const MenuState& s) { return s.tickLibraryPresent; });
    commands.setVisibleRule("mnuServices(9)", [](const MenuState& s) { return s.backupProgramPresent; });
    commands.setVisibleRule("mnuServices(5)",
                            [](const MenuState& s) { return s.tutorial != TutorialItem::Hidden; });
    commands.setVisibleRule("MnuFloat(26)", [](const MenuState& s) { return s.adjustDataShown; });
}

} // namespace MainCommands
