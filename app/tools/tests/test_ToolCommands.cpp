// The drawing-tool commands, the tool parameter dialog's pages and their
// openers, arrows placed three ways, undo on a chart window and the
// trend-line properties.

#include "ToolsFixture.h"

#include <PastedText.h>

#include <tools/ArrowPlacement.h>
#include <tools/ToolCursors.h>
#include <tools/TrendStats.h>

#include <chart/files/ActiveCharts.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>

#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <map>

using namespace toolstest;
using chart::DisplayAreaId::Price;
namespace TM = tools::ToolMode;

namespace {

// Opens a 400-record chart for each test and replaces the tool host's tick and clear hooks, so the
// tests can read which menu items are ticked and how many times the tool mode was cleared.
class ToolCommandsTest : public ToolsFixture {
protected:
    void SetUp() override
    {
        // If SetUp hits a fatal failure, the test body never runs. That keeps every test from
        // using a null window.
        m_window = openChart(charttest::walkRecords(400), 120);
        ASSERT_NE(m_window, nullptr);
        // The hook keeps only the latest checked state of each item. `ticks[item]` therefore reads
        // as the menu would show it, and an item never touched reads false.
        tools::toolHost().SetChecked = [this](const std::string& item, bool checked) { ticks[item] = checked; };
        // Each clear is counted and resets both modes, the ticks and the window tools, so a case
        // sees a clean state before its command arms its own tool. The bool argument is ignored.
        tools::toolHost().ClearToolMode = [this](bool) {
            ++clears;
            programState().ToolMode = 0;
            programState().SelectMode = 0;
            ticks.clear();
            tools::ResetWindowTools();
        };
    }
    chart::ChartState& s() { return m_window->state(); }
    chart::DrawnObjects& objects() { return s().Objects; }
    // Runs a page script for the next dialog.
    static void onDialog(std::function<void(tools::frmGetValues&)> script)
    {
        // The script is moved into the shared slot that the next `frmGetValues` page runs. It must
        // be set before the command that opens the page, and the button it calls decides how the
        // page answers.
        tools::GetValuesScript() = std::move(script);
    }

    // Set by SetUp and owned by the fixture's chart. Every helper here assumes it is non-null.
    frmDisplayScreen* m_window = nullptr;
    // Menu item name to checked state. Being empty means nothing was ticked since the last clear,
    // because the clear hook empties it.
    std::map<std::string, bool> ticks;
    // The number of `ClearToolMode` calls. Each case resets it, so it counts one command's clears.
    int clears = 0;
};

TEST_F(ToolCommandsTest, MenuItemsArmTheirToolsWithPointersAndTicks)
{
    // `tool` and `select` are the expected `ToolMode` and `SelectMode`. `ticked` names the item
    // that must be ticked, or nullptr when no item may be ticked at all. `clears` asks for exactly
    // one clear.
    struct Case {
        const char* item;
        int16_t tool;
        uint8_t select;
        const char* ticked;
        bool clears;
    };
    // Each command arms either a tool mode with select mode 0 or a select mode with tool mode 0.
    // For example, "mnuSelectLine" leaves `ToolMode` 0, sets `SelectLine` and ticks nothing.
    const Case cases[] = {
        {"mnuToolTrendLine", TM::TrendLine, 0, "mnuToolTrendLine", true},
        {"mnuSelectLine", 0, tools::SelectMode::SelectLine, nullptr, true},
        {"mnuToolChannelLines", 0, tools::SelectMode::ChannelBase, "mnuToolChannelLines", true},
        {"mnuToolsArc(2)", TM::Circle, 0, nullptr, true},
        {"mnuToolsAndrews", TM::PitchFork, 0, nullptr, true},
        {"mnuToolSRLine", TM::SupportResistance, 0, "mnuToolSRLine", true},
        {"mnuToolVertLine", TM::VerticalLine, 0, "mnuToolVertLine", true},
        {"mnuToolAddText", TM::AddText, 0, nullptr, true},
        {"mnuToolSelectText", 0, tools::SelectMode::SelectText, nullptr, true},
        {"mnuToolDeleteArrow", 0, tools::SelectMode::DeleteArrows, nullptr, true},
        {"mnuToolsNeckline", TM::Neckline, 0, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        clears = 0;
        ASSERT_TRUE(tools::RunToolCommand(c.item));
        EXPECT_EQ(programState().ToolMode, c.tool);
        EXPECT_EQ(programState().SelectMode, c.select);
        EXPECT_EQ(clears, c.clears ? 1 : 0);
        // With no item named, the map must be empty. Since the clear hook empties it first, this
        // shows the command ticked nothing after clearing.
        if (c.ticked)
            EXPECT_TRUE(ticks[c.ticked]);
        else
            EXPECT_TRUE(ticks.empty());
    }
    // Chosen twice, the trend line stays armed and ticked with its pencil.
    tools::RunToolCommand("mnuToolTrendLine");
    // A second pick of the same item must not toggle it off. The tool stays armed, the item stays
    // ticked and the pointer number is unchanged.
    tools::RunToolCommand("mnuToolTrendLine");
    EXPECT_EQ(programState().ToolMode, TM::TrendLine);
    EXPECT_TRUE(ticks["mnuToolTrendLine"]);
    EXPECT_EQ(toolsOf(m_window).pointer(), 1135);
    // The Fibonacci wave does not clear: the trend line keeps its tick.
    tools::toolRoutines().FibTrendAnalysis = [](tools::WindowTools&, int) {};
    tools::RunToolCommand("mnuToolsContinuation");
    EXPECT_EQ(programState().ToolMode, TM::FibPriceTimeWave);
    EXPECT_TRUE(ticks["mnuToolTrendLine"]);
    EXPECT_EQ(toolsOf(m_window).pointer(), 2);
    // The Dunmore channels tick the trend line's item.
    tools::toolRoutines().PlotChannelLines = [](tools::WindowTools&, int, float, float) {};
    tools::RunToolCommand("mnuToolsETC");
    EXPECT_EQ(programState().ToolMode, TM::TrendChannel);
    EXPECT_TRUE(ticks["mnuToolTrendLine"]);
    // Restoring a default-constructed routine set removes the stubs. "mnuToolsETC", which armed a
    // moment ago, is then refused, so whether a command runs depends on its routine being present.
    tools::toolRoutines() = tools::ToolRoutines{};
    // The tools whose drawing is not there yet are not offered.
    EXPECT_FALSE(tools::RunToolCommand("mnuToolsETC"));
    EXPECT_FALSE(tools::RunToolCommand("mnuToolsFibRetracements"));
    EXPECT_FALSE(tools::RunToolCommand("mnuRMBOCountBack"));
}

TEST_F(ToolCommandsTest, OnABlackBackgroundThePairedCursorsTurnWhite)
{
    // Background colour 0 is set before any command. Each item is then expected to give the listed
    // cursor number, and both arc items share one cursor.
    programState().BackgroundColour = 0;
    const std::pair<const char*, int> cases[] = {{"mnuToolAddText", 1551},   {"mnuSelectLine", 1807},
                                                 {"mnuToolSelectText", 1565}, {"mnuToolsNeckline", 1802},
                                                 {"mnuToolsArc(1)", 1563},    {"mnuToolsArc(2)", 1563},
                                                 {"mnuToolSRLine", 1270},     {"mnuToolTrendLine", 1135}};
    for (const auto& [item, cursor] : cases) {
        SCOPED_TRACE(item);
        tools::RunToolCommand(item);
        EXPECT_EQ(toolsOf(m_window).pointer(), cursor);
        // Every expected cursor number must also have a picture, or the pane would get an empty
        // cursor.
        EXPECT_FALSE(tools::ToolCursorPicture(cursor).isNull());
    }
}

TEST_F(ToolCommandsTest, TheFibonacciStopLossPageKeepsThePreselectedPercentage)
{
    // 39 matches none of the offered percentages, yet the page opens with option 1 checked. Plot
    // then stores 38.2, arms the tool and leaves the first dialog value 0.
    programState().Settings.FibonacciStoploss = 39;
    onDialog([](tools::frmGetValues& page) {
        EXPECT_EQ(page.windowTitle(), "Fibonacci Stop Loss Value");
        EXPECT_TRUE(page.optFSL[1]->isChecked());
        page.btnPlot_Click();
    });
    tools::RunToolCommand("mnuRMFibStopLoss");
    EXPECT_EQ(programState().Settings.FibonacciStoploss, 38.2f);
    EXPECT_EQ(programState().ToolMode, TM::FibStopLoss);
    EXPECT_EQ(tools::DialogValues()[0], 0);

    // 61.80% clicked and then Close: the percentage stays, nothing is armed.
    onDialog([](tools::frmGetValues& page) {
        // Clicking an option stores its percentage at once: after Close the setting reads 61.8
        // while nothing is armed.
        page.optFSL[3]->click();
        page.btnClose_Click();
    });
    tools::RunToolCommand("mnuRMFibStopLoss");
    EXPECT_EQ(programState().Settings.FibonacciStoploss, 61.8f);
    EXPECT_EQ(programState().ToolMode, 0);

    // A stored 120 opens on 38.20%; closed by its title bar the window is a
    // Cancel.
    programState().Settings.FibonacciStoploss = 120;
    onDialog([](tools::frmGetValues& page) {
        EXPECT_TRUE(page.optFSL[1]->isChecked());
        page.close();
    });
    tools::RunToolCommand("mnuRMFibStopLoss");
    EXPECT_EQ(programState().ToolMode, 0);
}

// The chart's switch to point and figure asks on page 2.
TEST_F(ToolCommandsTest, ThePointAndFigurePageOffersTheValuesAndAnswersByItsButtons)
{
    // The chart reaches this page only through the hand-off. The ASSERT stops the test if the
    // tools side did not install it.
    ASSERT_TRUE(chart::chartHandOffs().AskPointFigureValues);
    onDialog([](tools::frmGetValues& page) {
        EXPECT_EQ(page.txtValue[0]->text(), QStringLiteral("4"));
        page.txtValue[0]->setText(QStringLiteral("12.5"));
        page.txtValue[1]->setText(QStringLiteral("2"));
        page.btnPlot_Click();
    });
    // The caller passes {4, 3}; the page shows 4 in its first box. The script replaces both
    // values, and Plot returns exactly what was typed.
    chart::PointFigureValues answer = chart::chartHandOffs().AskPointFigureValues({4, 3});
    EXPECT_EQ(answer.BoxSize, 12.5f);
    EXPECT_EQ(answer.Reversal, 2);
    onDialog([](tools::frmGetValues& page) { page.btnClose_Click(); });
    answer = chart::chartHandOffs().AskPointFigureValues({4, 3});
    // Close answers with box size 0, which the caller reads as a cancel.
    EXPECT_EQ(answer.BoxSize, 0) << "cancelled";
}

// A value pasted as "12,5", "1,234.50" or "12abc" stays as pasted, and Plot
// names its box by its prompt and keeps the page open: the chart never gets
// a box size of 12 or 1 from its first digits.
TEST_F(ToolCommandsTest, AValueThatIsNoNumberIsRefusedByItsPrompt)
{
    namespace user = tqtest::userinput;
    // Records each message box and answers it with the queued reply, so an error box neither
    // blocks nor goes unnoticed.
    tqtest::ScriptedMessageBox box;
    onDialog([&box](tools::frmGetValues& page) {
        // The page is shown so that visibility and keyboard focus can be checked after a refusal.
        page.show();
        const struct {
            QLineEdit* value;
            const char* pasted;
            const char* caption;
        } rows[] = {
            {page.txtValue[0], "12,5", "Box Size"},
            {page.txtValue[0], "1,234.50", "Box Size"},
            {page.txtValue[1], "12abc", "Box Reversals"},
        };
        for (const auto& row : rows) {
            // The valid text is saved first and pasted back after each row, so every row starts
            // from a number and only its own bad box is refused.
            const QString good = row.value->text();
            commontest::paste(row.value, row.pasted);
            EXPECT_EQ(row.value->text().toStdString(), row.pasted) << "left as pasted";
            box.clear();
            // The reply is queued before the click, because the error box appears during the
            // click.
            box.answer(platform::IDOK);
            user::click(page.btnPlot);
            ASSERT_EQ(box.messages().size(), 1u) << row.pasted;
            EXPECT_EQ(box.messages()[0].text, std::string("The ") + row.caption + " \"" + row.pasted +
                                                  "\" is not a number.");
            EXPECT_EQ(box.messages()[0].title, "Input Error");
            EXPECT_TRUE(page.isVisible()) << row.pasted;
            // After the refusal, focus must return to the box that held the bad value.
            EXPECT_EQ(page.focusWidget(), row.value) << row.pasted;
            if (&row == &rows[0])
                tqtest::keepShot(page, "get-values-refused.png");
            commontest::paste(row.value, good);
        }
        // A valid 15 with the box cleared: Plot must then close the page silently, and the
        // untouched second value answers the reversal 3 from the caller's {4, 3}.
        commontest::paste(page.txtValue[0], "15");
        box.clear();
        user::click(page.btnPlot);
    });
    const chart::PointFigureValues answer = chart::chartHandOffs().AskPointFigureValues({4, 3});
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(answer.BoxSize, 15);
    EXPECT_EQ(answer.Reversal, 3);
}

TEST_F(ToolCommandsTest, TheReversalPointsPageRefusesCountsOutsideThreeToSeventy)
{
    tqtest::ScriptedMessageBox box;
    // Each use expects the reversal page with its preset 7, types the given count and presses
    // Plot.
    auto answer = [](const char* text) {
        onDialog([text](tools::frmGetValues& page) {
            EXPECT_EQ(page.windowTitle(), "The 7 Point Reversal Wave");
            EXPECT_EQ(page.txtValue[0]->text(), "7");
            page.txtValue[0]->setText(text);
            page.btnPlot_Click();
        });
    };
    answer("80");
    box.answer(platform::IDOK);
    // 80 is above 70: the function returns 0 after one critical message with the shown text and
    // title.
    EXPECT_EQ(tools::AskReversalPoints(0), 0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Valid reversal points must be between 3 and 70.");
    EXPECT_EQ(box.messages()[0].title, "Invalid Entry");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    answer("12");
    // 12 lies within 3 to 70 and comes back unchanged.
    EXPECT_EQ(tools::AskReversalPoints(0), 12);
    EXPECT_EQ(tools::AskReversalPoints(5), 5) << "a count within 3 to 70 asks nothing";
    // The count passed in range opened no page, so still only the first message exists.
    EXPECT_EQ(box.messages().size(), 1u);
}

TEST_F(ToolCommandsTest, TheWaveFilterPageChecksItsRange)
{
    // The wave routine is stubbed so that arming the filter tool draws nothing.
    tools::toolRoutines().PlotElliotWave = [](tools::WindowTools&, int16_t) {};
    tqtest::ScriptedMessageBox box;
    // Sets the page script and runs the menu command in one step.
    auto enter = [](const char* text) {
        onDialog([text](tools::frmGetValues& page) {
            page.txtValue[0]->setText(text);
            page.btnPlot_Click();
        });
        tools::RunToolCommand("mnuToolsEWF");
    };
    programState().Settings.ElliotFilter = 5;
    // 0 is dropped without a message: nothing is armed and the stored filter stays 5.
    enter("0");
    EXPECT_EQ(programState().ToolMode, 0);
    EXPECT_EQ(programState().Settings.ElliotFilter, 5);
    box.answer(platform::IDOK);
    // 45 brings one message with the title shown, and the stored filter is then 8 with the tool
    // armed.
    enter("45");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "FIlter Values");
    EXPECT_EQ(programState().Settings.ElliotFilter, 8);
    EXPECT_EQ(programState().ToolMode, TM::ElliottWaveFilter);
    // A fractional filter is stored as typed.
    enter("12.5");
    EXPECT_EQ(programState().Settings.ElliotFilter, 12.5f);
    tools::toolRoutines() = tools::ToolRoutines{};
}

TEST_F(ToolCommandsTest, TimePostsAndCriticalTimeTakeTheirBands)
{
    // Both time routines are stubbed so the commands can arm without drawing.
    tools::toolRoutines().TimeSpecified = [](tools::WindowTools&, int16_t, int16_t, int16_t, int16_t) {};
    tools::toolRoutines().TimeAnalysisTL = [](tools::WindowTools&, float) {};
    onDialog([](tools::frmGetValues& page) {
        // The time-posts page opens with 21 and 3 and labels the unit as days.
        EXPECT_EQ(page.txtValue[0]->text(), "21");
        EXPECT_EQ(page.txtValue[1]->text(), "3");
        EXPECT_EQ(page.Label1[3]->text(), "Days");
        page.btnClose_Click();
    });
    tools::RunToolCommand("mnuToolsTime(3)");
    EXPECT_EQ(programState().ToolMode, 0) << "closed: nothing armed";
    onDialog([](tools::frmGetValues& page) { page.btnPlot_Click(); });
    tools::RunToolCommand("mnuToolsTime(3)");
    // Plot arms the tool and keeps the page's 21 in the tool state.
    EXPECT_EQ(programState().ToolMode, TM::TimePosts);
    EXPECT_EQ(tools::toolState().TimePostTime, 21);

    programState().Settings.TimeBandOuter = 5;
    onDialog([](tools::frmGetValues& page) { page.close(); });
    tools::RunToolCommand("mnuToolsTime(1)");
    // The critical-time command arms its tool even when the page is closed. Closing keeps the
    // stored outer band of 5.
    EXPECT_EQ(programState().ToolMode, TM::CriticalTimeAnalysis) << "armed even when closed";
    EXPECT_EQ(programState().Settings.TimeBandOuter, 5);
    onDialog([](tools::frmGetValues& page) {
        page.txtValue[1]->setText("9");
        page.btnPlot_Click();
    });
    tools::RunToolCommand("mnuToolsTime(1)");
    // Plot with 9 in the second box stores it as the new outer band.
    EXPECT_EQ(programState().Settings.TimeBandOuter, 9);
    tools::toolRoutines() = tools::ToolRoutines{};
}

TEST_F(ToolCommandsTest, ArrowsByToolByDialogAndBySignalsShareTheStoreOf256)
{
    tqtest::ScriptedMessageBox box;
    chart::PictureBox* price = pane(m_window, Price);
    // The enter-long arrow tool leaves `IndicationArrow` at 0.
    tools::RunToolCommand("mnuToolAddArrow(0)");
    EXPECT_EQ(s().IndicationArrow, 0);
    const QPointF at = barPixel(m_window, 50, s().PriceBars[50].Low);
    click(price, at);
    // A left press makes an enter-long arrow and a right press, 20 pixels on, an exit-long. Both
    // are stored from slot 1, each with its tool colour and the bar's date, and the arrows layer
    // of the price pane gets drawn.
    click(price, at + QPointF(20, 0), Qt::RightButton);
    ASSERT_EQ(s().ArrowNumber, 2);
    EXPECT_EQ(objects().Arrows[1].ArrowType, chart::ArrowKind::EnterLong);
    EXPECT_EQ(objects().Arrows[2].ArrowType, chart::ArrowKind::ExitLong);
    EXPECT_EQ(objects().Arrows[1].Colour, int32_t(tools::ToolColourOf(tools::ToolColour::ArrowEnterLong)));
    EXPECT_EQ(objects().Arrows[1].Date, s().PriceBars[50].Date);
    EXPECT_FALSE(s().Layers.at(Price, chart::LayerId::Arrows).empty());
    // The short variant of the tool makes an enter-short arrow on a left press.
    tools::RunToolCommand("mnuToolAddArrow(1)");
    click(price, at);
    EXPECT_EQ(objects().Arrows[3].ArrowType, chart::ArrowKind::EnterShort);

    // Page 8: the date first, then the price.
    const double date = s().PriceBars[60].Date;
    // The date button's picker is replaced so it returns bar 60's date. The picker returns an
    // `int32_t`, so any fraction of the date is dropped.
    tools::ArrowDatePicker() = [date](int32_t) { return int32_t(date); };
    onDialog([&box](tools::frmGetValues& page) {
        EXPECT_EQ(page.windowTitle(), "Place Arrow at Price");
        box.answer(platform::IDOK);
        // Plot before a date is chosen gives one "A date must be entered." box, answered by the
        // queued OK, and the page stays open for the rest of the script.
        page.btnPlot_Click();
        page.btnArrDate_Click();
        page.txtArrPrice->setText("6.5");
        // `LostFocus` is called by hand because the script sets the text without moving focus.
        page.txtArrPrice_LostFocus();
        page.optArrType[4]->click();
        page.btnPlot_Click();
    });
    s().Header.ScaleBottom = 100;
    s().Header.ScaleTop = 2000;
    tools::PlaceArrowsAtPrice(*m_window);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "A date must be entered.");
    ASSERT_EQ(s().ArrowNumber, 4);
    EXPECT_EQ(objects().Arrows[4].ArrowType, chart::ArrowKind::MarkerUp);
    EXPECT_EQ(objects().Arrows[4].Price, 6.5f);
    EXPECT_EQ(objects().Arrows[4].Date, date);

    // The signal generator's arrows, up to 256; the 257th is refused.
    for (int i = 5; i <= 256; ++i)
        m_window->objectStore().StoreWAArrow(s().PriceBars[70].Date + 0.4, 7, chart::ArrowKind::EnterLong, 0xFF0000);
    EXPECT_EQ(s().ArrowNumber, 256);
    EXPECT_EQ(objects().Arrows[5].Date, s().PriceBars[70].Date + 0.4) << "the date keeps its fraction";
    // The undo count is kept to show that the refused press adds no undo entry.
    const int16_t undoCount = objects().UndoCount;
    box.clear();
    box.answer(platform::IDOK);
    // A press with all 256 slots used brings the "Too Many Arrows" box and leaves the count at
    // 256.
    click(price, at);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "The maximum number of arrows has been reached, delete some un-necessary arrows.");
    EXPECT_EQ(box.messages()[0].title, "Too Many Arrows");
    EXPECT_EQ(s().ArrowNumber, 256);
    EXPECT_EQ(objects().UndoCount, undoCount);
    // The picker is reset to null so later tests use the real date chooser.
    tools::ArrowDatePicker() = nullptr;
}

} // namespace

namespace {

TEST_F(ToolCommandsTest, EveryNewKindOfObjectSavesAndReopensWithTheActiveChart)
{
    // The active-charts folder is placed under the test's own folder and created before saving.
    programState().CurrentActivePath = m_dir.path() + "/Active";
    platform::paths::createFolders(m_dir.path() + "/Active");
    chart::PictureBox* price = pane(m_window, Price);
    tools::RunToolCommand("mnuToolsArc(2)");
    // Arc(2) is dragged 30 pixels to the right, arc(1) along a horizontal line, and the pitchfork
    // takes three presses.
    drag(price, pixel(m_window, Price, 8000, 10000), pixel(m_window, Price, 8000, 10000) + QPointF(30, 0));
    tools::RunToolCommand("mnuToolsArc(1)");
    drag(price, pixel(m_window, Price, 3000, 12000), pixel(m_window, Price, 9000, 12000));
    tools::RunToolCommand("mnuToolsAndrews");
    for (const QPointF& at : {pixel(m_window, Price, 3000, 12000), pixel(m_window, Price, 8000, 6000),
                              pixel(m_window, Price, 12000, 14000)})
        click(price, at);
    tools::RunToolCommand("mnuToolAddArrow(0)");
    click(price, barPixel(m_window, 50, s().PriceBars[50].Low));
    m_window->objectStore().StoreWAArrow(s().PriceBars[70].Date, s().PriceBars[70].High, chart::ArrowKind::ExitLong,
                                         255);
    // A copy of the objects is taken before saving, for comparison with the reopened window.
    const chart::DrawnObjects before = objects();
    const int16_t arrows = s().ArrowNumber;
    // Six lines, two arrows and eight undo entries are pinned first, so a change in how a tool
    // stores its parts fails here rather than in the loop below.
    ASSERT_EQ(before.LineCount, 6);
    ASSERT_EQ(arrows, 2);
    ASSERT_EQ(before.UndoCount, 8);

    std::string name = "Tools";
    int16_t isRec = 0;
    int16_t hold = 0;
    ASSERT_EQ(m_window->activeCharts().SaveActiveChart(name, "", isRec, hold), chart::SaveOutcome::Saved);
    // The saved chart is opened again by name as a new window, whose own objects are compared.
    frmDisplayScreen* reopened = chart::displayScreens().OpenActiveChart(name);
    ASSERT_NE(reopened, nullptr);
    const chart::DrawnObjects& after = reopened->state().Objects;
    ASSERT_EQ(after.LineCount, before.LineCount);
    for (int i = 1; i <= before.LineCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after.Lines[std::size_t(i)].LineKind, before.Lines[std::size_t(i)].LineKind);
        EXPECT_EQ(after.Lines[std::size_t(i)].NumInSet, before.Lines[std::size_t(i)].NumInSet);
        // Coordinates may differ by one logical unit after the round trip. Kinds, set numbers and
        // undo indexes must match exactly.
        EXPECT_NEAR(after.Lines[std::size_t(i)].X1, before.Lines[std::size_t(i)].X1, 1);
        EXPECT_NEAR(after.Lines[std::size_t(i)].Y1, before.Lines[std::size_t(i)].Y1, 1);
        EXPECT_EQ(after.Lines[std::size_t(i)].UndoIndex, before.Lines[std::size_t(i)].UndoIndex);
    }
    ASSERT_EQ(reopened->state().ArrowNumber, arrows);
    for (int i = 1; i <= arrows; ++i) {
        EXPECT_EQ(after.Arrows[std::size_t(i)].ArrowType, before.Arrows[std::size_t(i)].ArrowType);
        EXPECT_EQ(after.Arrows[std::size_t(i)].Date, before.Arrows[std::size_t(i)].Date);
        EXPECT_EQ(after.Arrows[std::size_t(i)].UndoIndex, before.Arrows[std::size_t(i)].UndoIndex);
    }
    EXPECT_EQ(after.UndoCount, before.UndoCount);
    // The whole undo list must survive, so undo after reopening takes objects back in the same
    // order.
    EXPECT_EQ(after.UndoList, before.UndoList);
    snapshot(reopened->parentWidget(), "tools-reopened");
}

TEST_F(ToolCommandsTest, DeletingArrowsLeavesASignalThePressMissed)
{
    // A sell mark on bar 40 (indicator 3) with its signal cell.
    PriceBar& bar = s().PriceBars[40];
    bar.TradingFlag = 3 * 200;
    // `SignalArrows` is sized to the loaded bars so that the cell at row 5, bar 40 exists to be
    // checked.
    s().SignalArrows.resize(s().Header.LoadedBars);
    s().SignalArrows.at(5, 40) = 2;
    s().TradingArrows = 1;
    tools::RunToolCommand("mnuToolDeleteArrow");
    chart::PictureBox* price = pane(m_window, Price);
    const chart::PaneGeometry g(s().Header, s().PriceBars);
    // The Y of a price 1% above bar 40's high is the reference for both presses.
    const float tip = g.ConvertPriceToY(bar.High * 1.01f);
    // 500 units above the arrow's tip: beside it.
    click(price, pixel(m_window, Price, g.BarToX(40), tip - 480 - 500));
    EXPECT_EQ(bar.TradingFlag, 600);
    EXPECT_EQ(s().SignalArrows.at(5, 40), 2);
    EXPECT_EQ(s().TradingArrows, 1);
    EXPECT_EQ(programState().SelectMode, tools::SelectMode::DeleteArrows);
    // On the arrow: the mark, the cells and the count go, and the mode ends
    // with no arrows left.
    click(price, pixel(m_window, Price, g.BarToX(40), tip - 240));
    EXPECT_EQ(bar.TradingFlag, 0);
    EXPECT_EQ(s().SignalArrows.at(5, 40), 0);
    EXPECT_EQ(s().TradingArrows, 0);
    EXPECT_EQ(programState().SelectMode, 0);
}

TEST_F(ToolCommandsTest, UndoOnTheToolBarTakesBackTheNewestDrawing)
{
    chart::PictureBox* price = pane(m_window, Price);
    // Two trend lines are drawn and then one arrow, so the arrow is the newest drawing.
    tools::RunToolCommand("mnuToolTrendLine");
    drag(price, pixel(m_window, Price, 4000, 8000), pixel(m_window, Price, 9000, 10000));
    drag(price, pixel(m_window, Price, 4000, 12000), pixel(m_window, Price, 9000, 14000));
    tools::RunToolCommand("mnuToolAddArrow(0)");
    click(price, pixel(m_window, Price, 12000, 10000));
    ASSERT_EQ(objects().LineCount, 2);
    ASSERT_EQ(s().ArrowNumber, 1);
    // The first toolbar undo removes the arrow and empties the price pane's arrows layer.
    tools::RunToolCommand("imgTBButton(8)");
    EXPECT_EQ(s().ArrowNumber, 0);
    EXPECT_TRUE(s().Layers.at(Price, chart::LayerId::Arrows).empty());
    tools::RunToolCommand("imgTBButton(8)");
    tools::RunToolCommand("imgTBButton(8)");
    // Each remaining undo takes back one trend line.
    EXPECT_EQ(objects().LineCount, 0) << "two single lines take two undos";
}

} // namespace

namespace {

// The hug-factor pages of the automatic channels: a stored 3 opens on
// "Tight" and OK stores 2; a factor outside 2 to 25 is refused.
TEST_F(ToolCommandsTest, HugFactorPagesStoreTheirOptionAndRefuseOthers)
{
    programState().Settings.AutoTrendFactor = 3;
    onDialog([](tools::frmGetValues& page) {
        EXPECT_EQ(page.windowTitle(), "Auto Trend Channel H.U.G Factors");
        EXPECT_TRUE(page.optHugValue[0]->isChecked());
        page.btnPlot_Click();
    });
    // The trend-channel command opens the factor page directly.
    tools::AutoTrendHugCommand();
    EXPECT_EQ(programState().Settings.AutoTrendFactor, 2);

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // 12 opens on option 3. The typed 30 is then refused with one message, and the stored 12 is
    // kept.
    programState().Settings.AutoNoiseFactor = 12;
    onDialog([](tools::frmGetValues& page) {
        EXPECT_TRUE(page.optHugValue[3]->isChecked());
        page.txtValue[0]->setText("30");
        page.btnPlot_Click();
    });
    tools::AutoNoiseHugCommand();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Valid HUG factors are between 2 and 25");
    EXPECT_EQ(box.messages()[0].title, "Auto Noise Values");
    EXPECT_EQ(programState().Settings.AutoNoiseFactor, 12);

    // The shortcuts of the submenus store their factor.
    tools::chartToolRoutines().PlotAutoTrendChannels = [](frmDisplayScreen&, int16_t) {};
    tools::RunToolCommand("mnuToolsHugFactor(4)");
    EXPECT_EQ(programState().Settings.AutoTrendFactor, 25);
    // Restoring the default routine set removes the stub for later tests.
    tools::chartToolRoutines() = tools::ChartToolRoutines{};
}

} // namespace

namespace {

// What the user sees: the value dialog's pages, and a chart with a support
// line, a vertical line through an indicator pane and arrows.
TEST_F(ToolCommandsTest, PagesAndToolsAsTheUserSeesThem)
{
    for (int page : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16}) {
        // Each page is selected through the shared dialog mode with sample values. A title other
        // than "Get Values" shows the page set its own caption.
        programState().DialogMode = int16_t(page);
        tools::DialogValues() = {1.5, 2, 3, 5, 0, 0, 0};
        tools::frmGetValues window;
        window.show();
        EXPECT_NE(window.windowTitle(), "Get Values") << page;
        // Every shown control lies inside the window.
        for (QWidget* child : window.findChildren<QWidget*>()) {
            // Only visible direct children are checked, because grandchildren have geometry
            // relative to their own parents.
            if (child->isVisibleTo(&window) && child->parentWidget() == &window) {
                EXPECT_TRUE(window.rect().contains(child->geometry())) << page << " " << child->objectName().toStdString();
            }
        }
        snapshot(&window, "tools-page-" + std::to_string(page));
    }
    // The dialog mode goes back to 0 so later dialogs open their default page.
    programState().DialogMode = 0;

    m_window->SetupIndicator(1);
    // The indicator pane must exist before the vertical line is drawn, or the line would cross
    // fewer panes.
    ASSERT_GT(s().LastIndicatorCol, 0);
    chart::PictureBox* price = pane(m_window, Price);
    tools::RunToolCommand("mnuToolSRLine");
    const QPointF level = barPixel(m_window, 40, s().PriceBars[40].Close);
    // A drag of zero length places the level line at bar 40's close.
    drag(price, level, level);
    tools::RunToolCommand("mnuToolVertLine");
    drag(price, barPixel(m_window, 70, s().PriceBars[70].Close), barPixel(m_window, 70, s().PriceBars[70].Close));
    EXPECT_EQ(objects().LineCount, 4) << "the support line and the vertical line in three panes";
    tools::RunToolCommand("mnuToolIndicationArrows");
    click(price, barPixel(m_window, 90, s().PriceBars[90].Low));
    // A left press and a right press with the indication-arrow tool make two arrows.
    click(price, barPixel(m_window, 95, s().PriceBars[95].High), Qt::RightButton);
    EXPECT_EQ(s().ArrowNumber, 2);
    snapshot(m_window->parentWidget(), "tools-lines-and-arrows");
}

} // namespace

// Every page of the tool parameter dialog shows its texts whole: the
// caption in the title bar ("Point and Figure Chart" is wider than the
// window was), the title, the prompts and their units, none of them under a
// button, and no dark strip down the window's right edge.
TEST(ToolValuesDialog, EveryPageShowsItsTextsWhole)
{
    namespace P = tools::GetValuesPage;
    for (int page : {P::StrikeZone, P::SupportPrice, P::PointFigure, P::TrendNoiseShift, P::ElliotFilter,
                     P::AutoTrendHug, P::AutoNoiseHug, P::ArrowAtPrice, P::TimePosts, P::FibStopLoss,
                     P::CandlestickType, P::GannRatios, P::TimeBands, P::ElderImpulse, P::BergBlueBar,
                     P::ReversalPoints}) {
        // Each page is built directly from its page id rather than through the shared dialog mode.
        tools::frmGetValues dialog(page);
        dialog.show();
        // The window must be at least as wide as its caption needs.
        EXPECT_GE(dialog.width(), platform::qt::captionWidth(dialog)) << page << ": " << dialog.windowTitle().toStdString();
        if (page == P::PointFigure)
            tqtest::keepShot(dialog, "point-and-figure-values.png");
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            // Hidden, empty and word-wrapped labels are skipped. A wrapping label may be narrower
            // than its text on one line.
            if (!label->isVisibleTo(&dialog) || label->text().isEmpty() || label->wordWrap())
                continue;
            const std::string what = std::to_string(page) + ": " + label->text().toStdString();
            // Each label must be wide enough for its whole text in its own font.
            EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text())) << what;
            // The label's rectangle is mapped into dialog coordinates, so it can be compared with
            // buttons that may sit in other parents.
            const QRect at(label->mapTo(&dialog, QPoint(0, 0)), label->size());
            for (const QPushButton* button : buttons) {
                if (button->isVisibleTo(&dialog)) {
                    EXPECT_FALSE(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size()).intersects(at)) << what;
                }
            }
        }
        // The rendered window's last 8 columns at mid-height must have lightness above 100 on Qt's
        // 0 to 255 scale.
        const QImage shown = dialog.grab().toImage();
        for (int x = shown.width() - 8; x < shown.width(); ++x)
            EXPECT_GT(shown.pixelColor(x, shown.height() / 2).lightness(), 100) << page << " at x " << x;
    }
}
