/*
 * Tests the indicator commands of the Indicators and Risk-Mngr menus, and the indicator tool bar,
 * with no chart behind them. The fixture builds the menu bar and command collection, registers the
 * IndicatorCommands handlers and then replaces the hooks with recorders: placed ids go to
 * m_plotted, value-dialog pages to m_pages, opened settings windows to m_settingsOpened, and
 * GetValues hands back m_values. Tests trigger commands by name, call CallIndicatorMenu directly
 * or drive the tool bar's hover and press, then compare what was recorded; the value-dialog tests
 * also read the CSV files written under Common. The tool-bar fixture derives from the command
 * fixture and shares its recorders. The settings store and optimiser switches are global, so they
 * are reset on construction and the switches again on teardown.
 */
#include "ShellFixture.h"

#include <shell/IndicatorMenu.h>
#include <shell/IndicatorToolBar.h>
#include <shell/MainCommands.h>
#include <tools/frmGetValues.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <signals/OptimisedValues.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace {

using IndicatorMenu::IndicatorCommands;
using platform::IDOK;

// The Indicators menu and the Risk-Mngr menu as the main window builds
// them, with indicator commands whose chart and windows are recorders.
class IndicatorCommandsTest : public ShellFixture {
protected:
    // Relies on the members being declared in the order m_owner, m_commands, m_indicators: each is
    // built from the one before, and reordering them would hand an unbuilt object to a
    // constructor.
    IndicatorCommandsTest() : m_commands(&m_owner), m_indicators(m_commands)
    {
        // The settings store is global; it is emptied and refilled with factory values so earlier
        // tests cannot change what the commands read.
        settingsStore() = SettingsStore{};
        FactorySettings::DefaultIndicatorSettings(0, settingsStore().Indicators);
        FactorySettings::DefaultElderBarSettings();
        FactorySettings::DefaultBergBarSettings();
        TradingSignals::optimiserSwitches() = TradingSignals::OptimiserSwitches{};
        // The menus are built first, the standard rules applied and the handlers registered
        // afterwards; m_topMenus is kept so the walk can start at the Indicators menu.
        m_topMenus = MainCommands::BuildMenuBar(&m_bar, m_commands);
        MainCommands::ApplyStandardRules(m_commands);
        m_indicators.RegisterHandlers();
        // The Darvas command is replaced by a recorder, so ids 59 and 60 show up as -59.
        m_commands.setHandler(IndicatorMenu::kDarvasCommand, [this] { m_plotted.push_back(-59); });
        // The state with chart menus on is applied, as when a chart is open.
        MainCommands::MenuState state;
        state.chartMenus = true;
        m_commands.apply(state);
        // Hooks are set after registration; the commands call them when they run, so the recorders
        // see every placement.
        auto& hooks = m_indicators.hooks;
        hooks.SetupIndicator = [this](int16_t id) { m_plotted.push_back(id); };
        hooks.ChartPeriod = [this] { return m_period; };
        hooks.RestoreVolume = [this] { m_plotted.push_back(-69); };
        // Records the page asked for and returns m_values, where an empty optional stands for a
        // dialog left without OK.
        hooks.GetValues = [this](int page) {
            m_pages.push_back(page);
            return m_values;
        };
        hooks.ShowIndicatorSettings = [this](int id) { m_settingsOpened.push_back(id); };
        hooks.ShowMyIndicators = [this] { m_settingsOpened.push_back(-1); };
    }
    // The optimiser switch is global and some tests turn it over, so it is put back after each
    // test.
    ~IndicatorCommandsTest() override { TradingSignals::optimiserSwitches() = TradingSignals::OptimiserSwitches{}; }

    // Clears the record, requires the trigger to succeed and returns the ids placed by that one
    // command.
    std::vector<int> plottedBy(const std::string& name)
    {
        m_plotted.clear();
        EXPECT_TRUE(m_commands.trigger(name)) << name;
        return m_plotted;
    }

    QObject m_owner;
    QMenuBar m_bar;
    std::map<std::string, QMenu*> m_topMenus;
    MainCommands::CommandCollection m_commands;
    IndicatorCommands m_indicators;
    std::vector<int> m_plotted; // ids placed; -59 Darvas boxes, -69 the volume pane
    std::vector<int> m_pages;
    std::vector<int> m_settingsOpened;
    // Empty means the value dialog was closed without OK.
    std::optional<std::vector<double>> m_values;
    // The period ChartPeriod reports; 1 is a daily chart.
    float m_period = 1;
};

// Every item of the Indicators menu's submenus and the Risk-Mngr
// indicator items, with the id its command places.
const std::map<std::string, int> kItemIds = {
    {"mnuIndForceInx", 66}, {"mnuIndERBear", 68}, {"mnuIndERBull", 67},   {"MnuIndSIROC", 88},
    {"mnuIndDUI", 84},      {"mnuIndDTI", 83},    {"mnuIndParity", 89},   {"mnuIndDIC", 86},
    {"mnuIndMMA", 25},      {"mnuIndHMA", 80},    {"mnuIndHMMA", 25},     {"mnuIndRIF", 45},
    {"mnuIndRIR", 42},      {"mnuIndROR", 61},    {"mnuIndJBPT", 81},     {"mnuIndJBVTS", 82},
    {"mnuIndWRT", 76},      {"mnuIndWR", 36},     {"mnuIndBB", 10},       {"mnuIndCCI", 50},
    {"mnuIndMACD", 7},      {"mnuIndMA1", 6},     {"mnuIndMA2", 38},      {"mnuIndMA3", 39},
    {"mnuIndMA4", 40},      {"mnuIndMax", 62},    {"mnuIndTB", 13},       {"mnuIndTrix", 64},
    {"mnuIndCoH", 79},      {"mnuIndMACDH", 9},   {"mnuIndPOH", 30},      {"mnuIndWWOH", 58},
    {"mnuIndATR(0)", 37},   {"mnuIndATR(1)", 74}, {"mnuIndATR(2)", 75},   {"mnuIndADX", 19},
    {"mnuIndADXR", 20},     {"mnuIndDMPlus", 16}, {"mnuIndDMMinus", 17},  {"mnuIndDX", 18},
    {"mnuIndROC", 32},      {"mnuIndRSI", 1},     {"mnuIndCo", 78},       {"mnuIndDMO", 22},
    {"mnuIndMFI", 24},      {"mnuIndMOM", 27},    {"mnuIndPO", 29},       {"mnuIndSTOF", 2},
    {"mnuIndSTOS", 4},      {"mnuIndASI", 34},    {"mnuIndGan", 35},      {"MnuIndSI", 33},
    {"mnuIndAD", 55},       {"mnuIndVOTH", 49},   {"mnuIndOBV", 28},      {"mnuIndPPV", 31},
    {"mnuIndVol", -69},     {"mnuIndMAV", 23},    {"mnuIndVOT", 48},      {"mnuIndOther(0)", 41},
    {"mnuIndOther(1)", 70}, {"mnuIndOther(2)", 21}, {"mnuIndOther(3)", 85}, {"mnuIndOther(4)", 56},
    {"mnuIndOther(5)", 51}, {"mnuRMARTSL", 74},   {"mnuRMATRSS", 75},     {"MnuRMJBPT", 81},
    {"mnuRMJBVTS", 82},
};

TEST_F(IndicatorCommandsTest, EveryIndicatorItemPlacesItsIdOnTheCurrentChart)
{
    tqtest::ScriptedMessageBox messages;
    // Only the biorhythm item asks a question; its answer is scripted before the walk.
    messages.answerInput("15/07/1996"); // the biorhythm's birth date
    // The items of the Indicators menu's submenus, walked as the user sees
    // them.
    std::set<std::string> items;
    // Recursive: collects every leaf that is not a separator, except items sitting directly on the
    // Indicators menu and those of the settings submenu.
    const std::function<void(const QMenu*)> walk = [&](const QMenu* menu) {
        for (const QAction* action : menu->actions()) {
            if (action->menu())
                walk(action->menu());
            else if (!action->isSeparator() && menu != m_topMenus.at("mmIndicatorMenu") &&
                     menu->objectName() != "mnuIndicatorSettings")
                items.insert(action->objectName().toStdString());
        }
    };
    walk(m_topMenus.at("mmIndicatorMenu"));
    for (const auto& [name, id] : kItemIds) {
        // Names starting mnuRM or MnuRM are Risk-Mngr items, outside the walked menu.
        if (name.rfind("mnuRM", 0) != 0 && name.rfind("MnuRM", 0) != 0) {
            EXPECT_TRUE(items.count(name)) << name << " is no menu item";
        }
    }
    // The map holds 69 names, four of them Risk-Mngr, so the walk must find exactly 65; an extra
    // Indicators item with no entry raises the count.
    EXPECT_EQ(items.size(), kItemIds.size() - 4) << "an item of the Indicators menu has no expected id";
    // Every name, Risk-Mngr ones included, must record exactly its id, -69 for the volume pane.
    for (const auto& [name, id] : kItemIds)
        EXPECT_EQ(plottedBy(name), std::vector<int>{id}) << name;
}

TEST_F(IndicatorCommandsTest, CallIndicatorMenuRunsTheMenuCommandOfAnIdOrNothing)
{
    tqtest::ScriptedMessageBox messages;
    messages.answerInput("15/07/1996");
    // Ids with a menu command place themselves; 59 and 60 draw the Darvas
    // boxes; every other id does nothing.
    std::set<int> placed = {1,  2,  4,  6,  7,  9,  10, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 30,
                            31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 45, 48, 49, 50, 51, 55, 56, 61, 62, 64,
                            66, 67, 68, 70, 74, 75, 76, 78, 79, 80, 81, 82, 83, 84, 85, 86, 88, 91};
    // The range runs past both ends of the ids so negatives and high ids are shown to place
    // nothing.
    for (int id = -2; id <= 102; ++id) {
        m_plotted.clear();
        m_indicators.CallIndicatorMenu(static_cast<int16_t>(id));
        std::vector<int> expected;
        if (placed.count(id))
            expected = {id};
        else if (id == 59 || id == 60)
            expected = {-59};
        EXPECT_EQ(m_plotted, expected) << id;
    }
    // 25 is the Guppy item's: the Hull choice is left as it was.
    EXPECT_EQ(settingsStore().Indicators[25].Value5, 0.0f);
}

TEST_F(IndicatorCommandsTest, Id91IsPlacedWithoutTheOptimiserValuesAndTheSwitchComesBack)
{
    auto& use = TradingSignals::optimiserSwitches().UseOptimiserValues;
    std::vector<bool> duringCall;
    // Records the switch's value at the moment of placing instead of an id.
    m_indicators.hooks.SetupIndicator = [&](int16_t) { duringCall.push_back(use); };
    // Both starting values, so the switch is shown to be restored, not just set.
    for (bool before : {true, false}) {
        use = before;
        m_indicators.CallIndicatorMenu(91);
        EXPECT_EQ(use, before);
    }
    EXPECT_EQ(duringCall, (std::vector<bool>{false, false}));
}

TEST_F(IndicatorCommandsTest, HullMultipleMovingAverageChoosesTheHullPeriodsForTheRun)
{
    // The Hull item sets Value5 of record 25 to 1, and the Guppy item afterwards leaves it at 1.
    EXPECT_EQ(plottedBy("mnuIndHMMA"), std::vector<int>{25});
    EXPECT_EQ(settingsStore().Indicators[25].Value5, 1.0f);
    EXPECT_EQ(plottedBy("mnuIndMMA"), std::vector<int>{25});
    EXPECT_EQ(settingsStore().Indicators[25].Value5, 1.0f);
}

TEST_F(IndicatorCommandsTest, KestrelIndicatorsOnlyOnDailyCharts)
{
    tqtest::ScriptedMessageBox messages;
    for (float period : {5.0f, 21.0f}) {
        m_period = period;
        // One OK is scripted for each refusal.
        messages.answer(IDOK);
        EXPECT_TRUE(plottedBy("mnuIndWRT").empty()) << period;
    }
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].text, "The Kestrel Indicators can only be displayed on daily charts.");
    EXPECT_EQ(messages.messages()[0].title, "Incorrect Chart Period");
    EXPECT_EQ(messages.messages()[0].style & platform::MB_Critical, platform::MB_Critical);
    // Each refusal also beeps once.
    EXPECT_EQ(messages.beeps(), 2);
    m_period = 1;
    EXPECT_EQ(plottedBy("mnuIndWRT"), std::vector<int>{76});
}

TEST_F(IndicatorCommandsTest, MyBiorhythmsAsksForTheBirthDateUntilItHasOne)
{
    tqtest::ScriptedMessageBox messages;
    // The first question is cancelled and the second answered.
    messages.answerInput(std::nullopt).answerInput("15/07/1996");
    // A cancel still places 51, with a birth date of 0.
    EXPECT_EQ(plottedBy("mnuIndOther(5)"), std::vector<int>{51}); // cancelled: placed with no birth date
    EXPECT_EQ(settingsStore().Indicators[51].Value1, 0.0f);
    EXPECT_EQ(plottedBy("mnuIndOther(5)"), std::vector<int>{51});
    // 15 July 1996 as a day serial from 30 December 1899: 35065 for 1 January 1996 plus 196 days
    // gives 35261.
    EXPECT_EQ(m_indicators.BiorhythmBirthDate, 35261); // 15 July 1996
    EXPECT_EQ(settingsStore().Indicators[51].Value1, 35261.0f);
    EXPECT_EQ(plottedBy("mnuIndOther(5)"), std::vector<int>{51}); // no third question
    ASSERT_EQ(messages.inputs().size(), 2u);
    EXPECT_EQ(messages.inputs()[0].text, "Enter your date of birth, (DD/MM/YYYY).");
    EXPECT_EQ(messages.inputs()[0].title, "Biorhythm Date of Birth");
}

// 31 February is refused by name as the start date is, with nothing
// placed and no birth date kept: the next use asks again.
TEST_F(IndicatorCommandsTest, MyBiorhythmsRefusesABirthDateThatIsNoDate)
{
    tqtest::ScriptedMessageBox messages;
    // The spaces around the answer are trimmed before the message quotes it.
    messages.answerInput(" 31/02/2023 ").answer(IDOK).answerInput("15/07/1996");
    EXPECT_TRUE(plottedBy("mnuIndOther(5)").empty());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "\"31/02/2023\" is not a date. Must be in the form of 'DD/MM/YYYY'");
    EXPECT_EQ(messages.messages()[0].title, "Input Error");
    EXPECT_EQ(m_indicators.BiorhythmBirthDate, 0);
    EXPECT_EQ(plottedBy("mnuIndOther(5)"), std::vector<int>{51});
    EXPECT_EQ(messages.inputs().size(), 2u);
    EXPECT_EQ(m_indicators.BiorhythmBirthDate, 35261);
}

TEST_F(IndicatorCommandsTest, SettingsItemsOpenTheirWindows)
{
    // Page 2 of the setup items opens the settings window for id 0; the My Indicators item records
    // -1.
    m_commands.trigger("mnuIndicatorSetup(2)");
    m_commands.trigger("mnuIndicatorMy");
    EXPECT_EQ(m_settingsOpened, (std::vector<int>{0, -1}));
}

// Splits on CRLF and drops any text after the last CRLF: "a\r\nb" gives {"a"}, and an empty text
// gives no lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        result.push_back(text.substr(start, end - start));
    return result;
}

TEST_F(IndicatorCommandsTest, ElderValuesLeftAtZeroWriteTheDefaults)
{
    write("Common/.keep", "");
    // Entry 9 is outside the dialog's seven values; 77 shows such entries are written back as they
    // were.
    settingsStore().Tools.ElderBarSettings[9] = 77;
    // All seven values at zero: each is replaced by its default, 13, 12, 26, 9, 32768, 255 and
    // 16711680.
    m_values = std::vector<double>(7, 0.0);
    m_commands.trigger("mnuIndicatorSetup(0)");
    EXPECT_EQ(m_pages, std::vector<int>{IndicatorMenu::kElderPage});
    const auto written = lines(read("Common/ElderTools.csv"));
    // The file holds one line per stored entry, sixteen in all.
    ASSERT_EQ(written.size(), 16u);
    EXPECT_EQ(std::vector<std::string>(written.begin(), written.begin() + 7),
              (std::vector<std::string>{"13", "12", "26", "9", "32768", "255", "16711680"}));
    EXPECT_EQ(written[9], "77");
    EXPECT_EQ(settingsStore().Tools.ElderBarSettings[0], 13);

    // Values the user typed are kept, rounded; closing without OK changes
    // nothing.
    m_values = std::vector<double>{21, 8.4, 30, 0.4, 65280, 200, 1};
    m_commands.trigger("mnuIndicatorSetup(0)");
    EXPECT_EQ(lines(read("Common/ElderTools.csv"))[1], "8");
    EXPECT_EQ(lines(read("Common/ElderTools.csv"))[3], "9"); // 0.4 rounds to 0: the default
    // A dialog left without OK writes nothing, so the first line keeps 21 from the run before.
    m_values.reset();
    m_commands.trigger("mnuIndicatorSetup(0)");
    EXPECT_EQ(lines(read("Common/ElderTools.csv"))[0], "21");
}

TEST_F(IndicatorCommandsTest, BergAtrValueAboveThePeriodGivesTheDefaults)
{
    write("Common/.keep", "");
    tqtest::ScriptedMessageBox messages;
    messages.answer(IDOK);
    // An ATR of 30 over a period of 20 is refused, and the defaults 20, 10 and 2 with both colours
    // are written instead.
    m_values = std::vector<double>{20, 30, 2, 0, 0};
    m_commands.trigger("mnuIndicatorSetup(1)");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "The ATR value can not be more that the Period value. Defaults will be used.");
    EXPECT_EQ(messages.messages()[0].title, "Setting Error");
    const auto written = lines(read("Common/JBTools.csv"));
    ASSERT_EQ(written.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(written.begin(), written.begin() + 5),
              (std::vector<std::string>{"20", "10", "2", "16711680", "255"}));

    // The zero second value takes its default of 10, while 2.5 is kept as typed in both the store
    // and the file, not rounded as the Elder values are.
    m_values = std::vector<double>{14, 0, 2.5, 255, 65280};
    m_commands.trigger("mnuIndicatorSetup(1)");
    EXPECT_EQ(settingsStore().Tools.BergBarSettings, (std::array<float, 8>{14, 10, 2.5f, 255, 65280}));
    EXPECT_EQ(lines(read("Common/JBTools.csv"))[2], "2.5");
}

TEST_F(IndicatorCommandsTest, AFileThatCannotBeWrittenIsToldAndLeftWhole)
{
    // Common is replaced by a plain file, so no CSV can be written under it.
    std::filesystem::remove_all(install("Common"));
    write("Common", "not a folder");
    tqtest::ScriptedMessageBox messages;
    messages.answer(IDOK);
    m_values = std::vector<double>(7, 0.0);
    m_commands.trigger("mnuIndicatorSetup(0)");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].title, "File Error");
    // The message names the file error and the file standing in the folder's place is left as it
    // was.
    EXPECT_EQ(read("Common"), "not a folder");
    EXPECT_EQ(settingsStore().Tools.ElderBarSettings[0], 13);
}

TEST_F(IndicatorCommandsTest, TheValueDialogShowsTheTablesAndHandsBackItsBoxes)
{
    // Zero entries stand for no setting: the dialog shows their defaults, so 0 at the first entry
    // appears as 20.
    settingsStore().Tools.BergBarSettings = {0, 14, 3, 0, 0};
    tools::frmGetValues berg(IndicatorMenu::kBergPage);
    EXPECT_EQ(berg.windowTitle(), "Jim Berg's Blue Bar Volatility");
    EXPECT_EQ(berg.txtJB[0]->text(), "20"); // an empty entry shows its default
    berg.txtJB[1]->setText("12");
    berg.btnPlot_Click();
    EXPECT_TRUE(berg.accepted());
    // The defaults fill the zero entries and the typed 12 replaces 14.
    EXPECT_EQ(berg.StudyValues(), (std::vector<double>{20, 12, 3, 16711680, 255}));

    tools::frmGetValues elder(IndicatorMenu::kElderPage);
    tqtest::ScriptedDialogs dialogs;
    // The first colour choice is cancelled and the second answers 0x00FFFF.
    dialogs.answerColour(std::nullopt).answerColour(0x00FFFF);
    elder.ColourBox_Click(1); // cancelled: unchanged
    elder.ColourBox_Click(2);
    elder.btnClose_Click();
    // Closing does not accept, though StudyValues still reports the boxes: colour box 1 kept 255
    // and box 2 took 0x00FFFF.
    EXPECT_FALSE(elder.accepted());
    EXPECT_EQ(elder.StudyValues(), (std::vector<double>{13, 12, 26, 9, 32768, 255, 0x00FFFF}));
}

// ---- The indicator tool bar ----

TEST(IndicatorToolBarTips, NameTheIndicatorWithItsCurrentSettings)
{
    IndicatorSettingsArray settings;
    FactorySettings::DefaultIndicatorSettings(0, settings);
    settings[1].Value1 = 14;
    // Record 6 is emptied first so only Value1 and Value2 are set for the row 9 tip.
    settings[6] = {};
    settings[6].Value1 = 10;
    settings[6].Value2 = 1;
    settings[38].Value1 = 21;
    settings[38].Value2 = 2;
    settings[38].Value6 = 3;
    settings[39].Value1 = 5;
    settings[39].Value2 = 3;
    settings[39].Value6 = 0;
    settings[10].Value1 = 20, settings[10].Value3 = 2, settings[10].Value4 = 1, settings[10].Value6 = 0;
    settings[13].Value1 = 21, settings[13].Value3 = 5, settings[13].Value4 = 2.5f, settings[13].Value6 = 1;
    settings[29].Value1 = 7, settings[29].Value3 = 9;
    settings[30].Value1 = 12, settings[30].Value2 = 1, settings[30].Value3 = 26;
    settings[25].Value5 = 0;
    // Tool-bar rows paired with their tips; the moving-average rows show Value2 as a prefix, 1
    // giving E_, 2 W_ and 3 S_, and Value6 as the shift.
    const std::pair<int, std::string> rows[] = {
        {27, "Relative Strength Index 14 Period"},
        {9, "E_Moving Average 10 Period, 0 HShift"},
        {10, "W_Moving Average 21 Period, 3 HShift"},
        {11, "S_Moving Average 5 Period, 0 HShift"},
        {1, "Bollinger Bands 20,2,1,0"},
        {30, "Trading Bands 21,5,2.5,1"},
        {21, "E_Price Oscillator Histogram 12,26 Period"},
        {17, "Guppy - Multi Moving Average"},
        {3, "Directional Movement ADXR, ADX, DI+, DI-, DX"},
    };
    for (const auto& [row, tip] : rows)
        EXPECT_EQ(IndicatorToolBar::ButtonTip(row, settings), tip) << row;
    settings[25].Value5 = 1;
    EXPECT_EQ(IndicatorToolBar::ButtonTip(17, settings), "Hull - Multi Moving Average");
    // Row 34 lies past the 34 rows and -1 before them; neither has a tip.
    EXPECT_FALSE(IndicatorToolBar::ButtonTip(34, settings));
    EXPECT_FALSE(IndicatorToolBar::ButtonTip(-1, settings));
}

TEST(IndicatorToolBarRows, FollowThePointerInBandsCentredOnTheRowTops)
{
    // Rows lie 210 pixels apart from 320, each answering in a band around its top: 425 is still
    // row 0 and 426 row 1, 845 row 2 and 846 row 3.
    for (auto [y, row] : {std::pair{321.0, 0}, {425.0, 0}, {426.0, 1}, {634.0, 1}, {845.0, 2}, {846.0, 3}, {7250.0, 33}})
        EXPECT_EQ(IndicatorToolBar::RowAt(y), row) << y;
    // All 51 slots start at -1 so the call is shown to write every slot: the 34 row ids, then
    // zeros.
    std::array<int16_t, 51> ids{};
    ids.fill(-1);
    IndicatorToolBar::SetupIndicatorToolBar(ids);
    EXPECT_EQ((std::vector<int16_t>(ids.begin(), ids.begin() + 34)),
              (std::vector<int16_t>{37, 10, 50, 16, 22, 84, 83, 35, 41, 6,  38, 39, 40, 7,  9,  62, 24,
                                    25, 27, 28, 29, 30, 31, 21, 42, 45, 32, 1,  2,  4,  13, 23, 69, 36}));
    EXPECT_TRUE(std::all_of(ids.begin() + 34, ids.end(), [](int16_t id) { return id == 0; }));
}

class IndicatorToolBarTest : public IndicatorCommandsTest {
protected:
    IndicatorToolBarTest() : m_toolBar(m_commands, m_indicators)
    {
        // A fixed size and button width keep the geometry the row and pixel checks depend on.
        m_toolBar.resize(42, 520);
        m_toolBar.imgIndButton->setFixedWidth(36);
        // The directional row's chooser answers m_choice, with -1 until a test sets it.
        m_toolBar.ChooseDirectionalIndicator = [this] { return m_choice; };
    }
    // Hovers row n at the left of the tool bar and presses.
    std::vector<int> press(int row, Qt::MouseButton button)
    {
        // Hovers at x 100 over the top of the row, making it the highlighted one, then presses the
        // highlight.
        m_toolBar.picToolBar2_MouseMove(100, 320 + 210.0 * row);
        m_plotted.clear();
        m_toolBar.imgIndButton_MouseDown(button);
        return m_plotted;
    }

    IndicatorToolBar::ToolBar m_toolBar;
    int m_choice = -1;
};

TEST_F(IndicatorToolBarTest, HoverMovesTheHighlightAndTheTipOnlyWhereTheRulesSay)
{
    auto& tb = m_toolBar;
    settingsStore().Indicators[1].Value1 = 14;
    tb.picToolBar2_MouseMove(100, 320 + 210 * 27);
    EXPECT_TRUE(tb.imgIndButton->isVisibleTo(&tb));
    EXPECT_EQ(tb.HoveredIndicatorButton, 27);
    EXPECT_EQ(tb.imgIndButton->toolTip(), "Relative Strength Index 14 Period");
    const int rsiTop = tb.imgIndButton->y();

    // Right of the pictures: the tip follows, the highlight stays.
    tb.picToolBar2_MouseMove(560, 320 + 210 * 26);
    EXPECT_EQ(tb.HoveredIndicatorButton, 27);
    EXPECT_EQ(tb.imgIndButton->y(), rsiTop);
    EXPECT_EQ(tb.imgIndButton->toolTip().toStdString(), *IndicatorToolBar::ButtonTip(26, settingsStore().Indicators));

    // Below the last row: hidden, the tip as it was.
    tb.picToolBar2_MouseMove(100, 320 + 210 * 34);
    EXPECT_FALSE(tb.imgIndButton->isVisibleTo(&tb));
    EXPECT_EQ(tb.imgIndButton->toolTip().toStdString(), *IndicatorToolBar::ButtonTip(26, settingsStore().Indicators));

    // Over the small buttons' panel: hidden, the hovered row kept.
    tb.picToolBar2_MouseMove(100, 100);
    // Two moves over the panel: the button hides at y 0, but the hovered row stays 27.
    tb.picToolBar2_MouseMove(100, 210);
    EXPECT_FALSE(tb.imgIndButton->isVisibleTo(&tb));
    EXPECT_EQ(tb.imgIndButton->y(), 0);
    EXPECT_EQ(tb.HoveredIndicatorButton, 27);
}

// Every row answers wherever its picture is drawn, to its corner pixels:
// the pointer moves the highlight onto it, and a press runs it. Above the
// first picture lies the small buttons' panel.
TEST_F(IndicatorToolBarTest, EveryRowAnswersWhereverItsPictureIsDrawn)
{
    auto& tb = m_toolBar;
    tb.show();
    const auto send = [&tb](QEvent::Type type, QPoint at, Qt::MouseButton button) {
        QMouseEvent event(type, QPointF(at), tb.mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(&tb, &event);
    };
    for (int row = 0; row < IndicatorToolBar::kRowCount; ++row) {
        const QRect picture = tb.RowPicture(row);
        // Neighbouring pictures must not overlap, so each corner pixel belongs to one row only.
        ASSERT_FALSE(picture.intersects(tb.RowPicture(row + 1))) << row;
        for (const QPoint at : {picture.topLeft(), picture.topRight(), picture.bottomLeft(), picture.bottomRight()}) {
            send(QEvent::MouseMove, at, Qt::NoButton);
            EXPECT_EQ(tb.HoveredIndicatorButton, row) << row << " at " << at.x() << "," << at.y();
            EXPECT_TRUE(tb.imgIndButton->isVisibleTo(&tb) && tb.imgIndButton->geometry().contains(at)) << row;
        }
    }
    // The ATR row's picture, from its top edge on, to the panel above it.
    const QRect atr = tb.RowPicture(0);
    // Both top corners of row 0 press the ATR command, 37, so the picture answers from its top
    // edge down.
    for (const QPoint at : {atr.topLeft(), atr.topRight()}) {
        send(QEvent::MouseMove, at, Qt::NoButton);
        m_plotted.clear();
        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        EXPECT_EQ(m_plotted, std::vector<int>{37}) << at.x();
    }
    send(QEvent::MouseMove, atr.topLeft() - QPoint(0, 1), Qt::NoButton);
    EXPECT_FALSE(tb.imgIndButton->isVisibleTo(&tb));
    // The panel ends on the pixel just above the ATR picture, leaving no gap between them.
    EXPECT_EQ(tb.Picture2->geometry().bottom() + 1, atr.top());
}

TEST_F(IndicatorToolBarTest, ALeftPressRunsTheRowsIndicatorCommand)
{
    const auto& rows = IndicatorToolBar::Rows();
    for (int row = 0; row < IndicatorToolBar::kRowCount; ++row) {
        // The directional row depends on the chooser and is checked below; the volume row records
        // -69.
        if (row == IndicatorToolBar::kDirectionalRow)
            continue;
        const int expected = row == IndicatorToolBar::kVolumeRow ? -69 : rows[static_cast<std::size_t>(row)].id;
        EXPECT_EQ(press(row, Qt::LeftButton), std::vector<int>{expected}) << row;
    }
    // The directional row: the chooser's answer.
    for (auto [choice, id] : {std::pair{0, 20}, {1, 19}, {2, 16}, {3, 17}, {4, 18}}) {
        m_choice = choice;
        EXPECT_EQ(press(IndicatorToolBar::kDirectionalRow, Qt::LeftButton), std::vector<int>{id}) << choice;
    }
    // A choice outside those places nothing and opens no settings.
    m_choice = 7;
    EXPECT_TRUE(press(IndicatorToolBar::kDirectionalRow, Qt::LeftButton).empty());
    EXPECT_TRUE(m_settingsOpened.empty());
}

TEST_F(IndicatorToolBarTest, ARightPressOpensTheRowsSettings)
{
    tqtest::ScriptedMessageBox messages;
    // Row 27 is the RSI, id 1, and row 9 the moving average, id 6.
    press(27, Qt::RightButton);
    press(9, Qt::RightButton);
    m_choice = 12; // the chooser's settings of DM Plus
    press(IndicatorToolBar::kDirectionalRow, Qt::LeftButton);
    EXPECT_EQ(m_settingsOpened, (std::vector<int>{1, 6, 16}));
    // The directional row's right button gives no id: a beep.
    press(IndicatorToolBar::kDirectionalRow, Qt::RightButton);
    EXPECT_EQ(messages.beeps(), 1);
    // The volume row's turns the average-volume line over.
    const bool before = programState().ShowAvgVolume;
    // The volume row's right press places nothing and turns the average-volume switch over,
    // copying it to the display screens' settings.
    EXPECT_TRUE(press(IndicatorToolBar::kVolumeRow, Qt::RightButton).empty());
    EXPECT_NE(programState().ShowAvgVolume, before);
    EXPECT_EQ(chart::displayScreens().Settings.ShowAvgVolume, programState().ShowAvgVolume);
    EXPECT_EQ(m_settingsOpened.size(), 3u);
}

TEST_F(IndicatorToolBarTest, TheOptimiserButtonTurnsTheSwitchOverAndSaysSo)
{
    tqtest::ScriptedMessageBox messages;
    // One OK for each of the two messages.
    messages.answer(IDOK).answer(IDOK);
    // The first click turns the switch off from the value the fixture's reset gives, and the
    // second turns it back on.
    m_toolBar.btnUseOptimiser_Click();
    EXPECT_FALSE(TradingSignals::optimiserSwitches().UseOptimiserValues);
    m_toolBar.btnUseOptimiser_Click();
    EXPECT_TRUE(TradingSignals::optimiserSwitches().UseOptimiserValues);
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].text,
              "The indicator default values will now be used. Click this button again to re-activate the optimiser values.");
    EXPECT_EQ(messages.messages()[1].text, "Optimiser values will now be used for indicators, as available.");
    EXPECT_EQ(messages.messages()[1].title, "Optimiser values");

    bool cleared = false;
    // The hide button is shown to run the command mnuCLear(2).
    m_commands.setHandler("mnuCLear(2)", [&] { cleared = true; });
    m_toolBar.btnHideLeftTB_Click();
    EXPECT_TRUE(cleared);
}

} // namespace
