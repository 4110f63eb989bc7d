// The auto-play panel playing lists through a host of the test's own: the
// order of the charts, pausing and resuming at a number, stepping both
// ways, a one-chart list and an empty one.

#include <signals/frmFloatAutoPlay.h>
#include <signals/frmFloatInd.h>

#include <common/ProgramState.h>

#include <eod_fixture.h>

#include <PastedText.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

using namespace TradingSignals;

namespace {

class AutoPlayTest : public ::testing::Test {
protected:
    AutoPlayTest()
    {
        // Resetting the global state first keeps an earlier test's values out of this one; the
        // destructor resets it again on the way out.
        programState() = ProgramState{};
        programState().ProgramFolder = m_dir.path();
        programState().CurrentActivePath = m_dir.file("Active");
        programState().DisplayTime = 2500;
        platform::paths::createFolders(programState().CurrentActivePath);
        // Entry 0 is left empty, so the names are read from 1: the loop below runs k from 1 to 3
        // to match ActiveChartCount, and writes a small file for each name in the active folder.
        programState().ActiveChartNames = {"", "BHP.ACT", "CBA.ACT", "NAB.ACT"};
        programState().ActiveChartCount = 3;
        for (int k = 1; k <= 3; ++k)
            platform::writeFileAtomic(
                platform::paths::join(programState().CurrentActivePath, programState().ActiveChartNames[k]), "x");
        programState().AutoPlay.AutoPlayKind = kAutoPlayActiveCharts;
        AutoPlayHost& host = autoPlayHost();
        // Each chart the panel opens is recorded by file name, together with Timer1's interval at
        // that moment; the tests compare these intervals with DisplayTime (2500) or with 50 for a
        // one-chart list.
        host.OpenActiveChart = [this](const std::string& path) {
            frmFloatAutoPlay* panel = frmFloatAutoPlay::instance();
            m_opened.push_back(platform::paths::fileName(path));
            m_intervals.push_back(panel->Timer1->interval());
            // m_during lets a test act while a chart is on screen, such as pressing a panel button
            // in the middle of play; it runs before the next timer tick is queued.
            if (m_during)
                m_during();
            // The display time is over as soon as the chart is shown.
            QTimer::singleShot(0, panel, [panel] { panel->Timer1_Timer(); });
            return true;
        };
        // Only the last value is kept, so a test reads it during play (through m_during) to see
        // the controls disabled, and after play to see them enabled again.
        host.EnableMainControls = [this](bool enabled) { m_mainEnabled = enabled; };
    }

    // The order matters: the panel is closed and deferred deletions are delivered before the host
    // callbacks are cleared, so whatever the close scheduled for deletion is gone while the
    // callbacks it may use still exist.
    ~AutoPlayTest() override
    {
        if (frmFloatAutoPlay* panel = frmFloatAutoPlay::instance()) {
            panel->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        autoPlayHost() = AutoPlayHost{};
        programState() = ProgramState{};
    }

    // The panel as a list owner shows it, its start delay not yet run.
    frmFloatAutoPlay* show()
    {
        frmFloatAutoPlay* panel = frmFloatAutoPlay::ShowPanel();
        // Tests call Timer2_Timer themselves, so play begins at a moment the test chooses rather
        // than when the delay runs out.
        panel->Timer2->stop();
        return panel;
    }

    // The panel paused by its pause button while the first chart shows.
    frmFloatAutoPlay* pausedAtTheFirstChart()
    {
        frmFloatAutoPlay* panel = show();
        // Button 2 is pressed only while the first chart is opening; per the helper's own comment,
        // that button pauses, so play stops after one chart.
        m_during = [this, panel] {
            if (m_opened.size() == 1)
                panel->picButtonBar_MouseDown(2);
        };
        panel->Timer2_Timer();
        // Clearing the hook keeps later chart opens in the same test from pausing again.
        m_during = nullptr;
        return panel;
    }

    // Sets the text and then calls the key-up handler directly with the given code: a digit code
    // has the text checked as typed, and Qt::Key_Return submits it.
    static void key(frmFloatAutoPlay* panel, const QString& text, int code)
    {
        panel->txtStartNumber->setText(text);
        panel->txtStartNumber_KeyUp(code);
    }

    // A temporary folder that serves as ProgramFolder and holds the Active folder of chart files.
    tqtest::TempDir m_dir;
    std::vector<std::string> m_opened;
    // Runs parallel to m_opened: one Timer1 interval for each chart opened.
    std::vector<int> m_intervals;
    std::function<void()> m_during;
    bool m_mainEnabled = true;
};

TEST_F(AutoPlayTest, ActiveChartsPlayInTurnAtTheDisplayTime)
{
    frmFloatAutoPlay* panel = show();
    // 2500 ms shows as "every 2 seconds" and a scroll value of -2; the later display-time test
    // shows that the bar holds negated seconds, since -1 gives 1000.
    EXPECT_EQ(panel->windowTitle(), "Playing Active Chart List every 2 seconds");
    EXPECT_EQ(panel->VScroll1->value(), -2);
    bool disabledWhilePlaying = false;
    // Captures whether the main controls were disabled at the moment a chart opened.
    m_during = [&] { disabledWhilePlaying = !m_mainEnabled; };
    panel->Timer2_Timer();
    // All three charts play in list order, each with a 2500 ms interval; after the last one the
    // controls come back, Label1 reports that all were shown, and Playing is false.
    EXPECT_EQ(m_opened, (std::vector<std::string>{"BHP.ACT", "CBA.ACT", "NAB.ACT"}));
    EXPECT_EQ(m_intervals, (std::vector<int>{2500, 2500, 2500}));
    EXPECT_TRUE(disabledWhilePlaying);
    EXPECT_TRUE(m_mainEnabled);
    EXPECT_EQ(panel->Label1->text(), kAllDisplayedText);
    EXPECT_FALSE(panel->Playing);
}

TEST_F(AutoPlayTest, PauseThenAStartNumberResumesThere)
{
    frmFloatAutoPlay* panel = pausedAtTheFirstChart();
    EXPECT_EQ(m_opened.size(), 1u);
    EXPECT_FALSE(panel->txtStartNumber->isHidden());
    EXPECT_EQ(panel->txtStartNumber->text(), " 1");
    EXPECT_EQ(panel->labStockPlaying->text(), "Paused. Continue to play charts from:");
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        // 5 is beyond the three charts in the list, so it is refused with one message and nothing
        // plays.
        key(panel, "5", Qt::Key_5);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "Invalid Chart Number");
        EXPECT_EQ(box.messages()[0].title, "Play Chart Error");
    }
    // A digit alone only checks the number; Return then resumes from chart 2 and plays CBA, NAB
    // and then BHP, wrapping past the end to cover the whole list.
    key(panel, "2", Qt::Key_2);
    key(panel, "2", Qt::Key_Return);
    EXPECT_EQ(m_opened, (std::vector<std::string>{"BHP.ACT", "CBA.ACT", "NAB.ACT", "BHP.ACT"}));
}

// A start number typed as "1,2" moved the play to chart 1, its leading
// digit, and one pasted as "2,5" was passed over by Enter, which played on
// from where the panel paused. Both are named and play nothing.
TEST_F(AutoPlayTest, AStartNumberThatIsNoNumberIsRefusedAndPlaysNothing)
{
    frmFloatAutoPlay* panel = pausedAtTheFirstChart();
    ASSERT_EQ(m_opened.size(), 1u);
    // Kept so the test can check that refused pasted text leaves the paused position as it was.
    const int16_t paused = programState().AutoPlay.AutoPlayIndex;
    const struct {
        const char* text;
        bool pasted; // then Enter; typed text is read at its last digit
    } rows[] = {{"2,5", true}, {"1,2", false}, {"3x1", false}};
    tqtest::ScriptedMessageBox box;
    for (const auto& row : rows) {
        box.clear();
        box.answer(platform::IDOK);
        if (row.pasted) {
            commontest::paste(panel->txtStartNumber, row.text, false);
            QTest::keyClick(panel->txtStartNumber, Qt::Key_Return);
        } else {
            // Typed rows go through per-key handling, one character at a time.
            tqtest::userinput::type(panel->txtStartNumber, row.text);
        }
        commontest::expectRefused(box, panel->txtStartNumber, "Chart Number", row.text);
        EXPECT_EQ(m_opened.size(), 1u) << row.text;
        if (row.pasted) {
            EXPECT_EQ(programState().AutoPlay.AutoPlayIndex, paused);
        }
    }
    box.clear();
    // A valid 3 followed by Return resumes with no message: NAB, then a wrap to BHP and CBA.
    tqtest::userinput::type(panel->txtStartNumber, "3");
    QTest::keyClick(panel->txtStartNumber, Qt::Key_Return);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(m_opened, (std::vector<std::string>{"BHP.ACT", "NAB.ACT", "BHP.ACT", "CBA.ACT"}));
}

TEST_F(AutoPlayTest, StepsWrapAroundAndPlayingRefusesThem)
{
    frmFloatAutoPlay* panel = show();
    // Stepping works without play: button 3 steps from the start to BHP, and button 4 goes back
    // from chart 1 and wraps to chart 3, NAB.
    panel->picButtonBar_MouseDown(3);
    panel->picButtonBar_MouseDown(4);
    EXPECT_EQ(m_opened, (std::vector<std::string>{"BHP.ACT", "NAB.ACT"})) << "back from 1 wraps to 3";
    EXPECT_EQ(panel->labNumberOf->text(), "3 of 3");

    tqtest::ScriptedMessageBox box;
    // While the third chart is opening during play, buttons 1, 3, 4 and 5 are each pressed once;
    // every one is refused with a beep, and the panel still existing afterwards shows the close
    // was refused too.
    m_during = [&] {
        if (m_opened.size() == 3) {
            for (int button : {1, 3, 4, 5})
                panel->picButtonBar_MouseDown(button);
        }
    };
    // Button 1 starts play from the chart the steps left showing.
    panel->picButtonBar_MouseDown(1);
    EXPECT_EQ(box.beeps(), 4) << "play, steps and close only beep while playing";
    EXPECT_EQ(frmFloatAutoPlay::instance(), panel);
}

TEST_F(AutoPlayTest, TheDisplayTimeChangePauses)
{
    frmFloatAutoPlay* panel = show();
    // Moving the bar to -1 sets DisplayTime to 1000, retitles the panel in the singular and pauses
    // play.
    panel->VScroll1->setValue(-1);
    EXPECT_EQ(panel->windowTitle(), "Playing Active Chart List every 1 second");
    EXPECT_EQ(programState().DisplayTime, 1000);
    EXPECT_EQ(panel->labStockPlaying->text(), "Paused - click play to restart.");
}

TEST_F(AutoPlayTest, AOneChartListClosesItselfAndAnEmptyOneSaysSo)
{
    // With a count of 1, only BHP plays; its interval is 50 rather than DisplayTime, and the panel
    // closes itself, so instance() becomes null.
    programState().ActiveChartCount = 1;
    frmFloatAutoPlay* panel = show();
    panel->Timer2_Timer();
    EXPECT_EQ(m_opened, (std::vector<std::string>{"BHP.ACT"}));
    EXPECT_EQ(m_intervals, (std::vector<int>{50}));
    EXPECT_EQ(frmFloatAutoPlay::instance(), nullptr);

    // Kind 3 reads AutoPlayList (a 1-based list, as the data-file test shows); with that list
    // empty, ShowPanel gives one "No Charts" message, returns null and leaves the main controls
    // enabled.
    programState().AutoPlay.AutoPlayKind = 3;
    programState().AutoPlay.AutoPlayList.clear();
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(frmFloatAutoPlay::ShowPanel(), nullptr) << "the list is said to be empty at once, with no panel";
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There are no charts to display.");
    EXPECT_EQ(box.messages()[0].title, "No Charts");
    EXPECT_EQ(frmFloatAutoPlay::instance(), nullptr);
    EXPECT_TRUE(m_mainEnabled);
}

TEST_F(AutoPlayTest, DataFileChartsOpenInTheListsPeriod)
{
    // 100 weekday records are written to BHP.EOD in the test folder.
    const auto records = tqmain::fixture::weekdayRecords(45000, 100);
    const std::string path = platform::paths::join(m_dir.path(), "BHP.EOD");
    ASSERT_TRUE(platform::writeFileAtomic(path, tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records), records)));
    programState().DefaultBarCount = 500;
    std::vector<std::pair<float, float>> requested; // period, bars
    // Records the period and bar count in ChartRequest at the moment each chart is requested.
    autoPlayHost().OpenChartRequest = [&] {
        requested.emplace_back(programState().ChartRequest.Period, programState().ChartRequest.BarsToLoad);
    };
    auto play = [&](float period) {
        AutoPlayHandOver& handOver = programState().AutoPlay;
        handOver.AutoPlayKind = 3;
        // Entry 0 is left empty, as in the active list, so the one chart is entry 1.
        handOver.AutoPlayList = {"", path};
        handOver.AutoPlayPeriod = period;
        handOver.AutoPlayStyleSheet = 2;
        show()->Timer2_Timer();
    };
    play(5);
    play(0); // the settings' default, daily
    ASSERT_EQ(requested.size(), 2u);
    // Period 5 asks for 20 bars and period 0 is taken as daily (1) with 100 bars: the numbers
    // agree with 100 records grouped five to a bar, and the 500 default is not used.
    EXPECT_EQ(requested[0], std::make_pair(5.0f, 20.0f));
    EXPECT_EQ(requested[1], std::make_pair(1.0f, 100.0f));
    // The one-chart list closes its panel, as in the one-chart test, and the handed-over period is
    // cleared along with it.
    EXPECT_EQ(programState().AutoPlay.AutoPlayPeriod, 0) << "cleared with the panel";

    // A new list while a panel is still open keeps what its owner handed over.
    programState().AutoPlay.AutoPlayList = {"", path, path};
    programState().AutoPlay.AutoPlayPeriod = 21;
    programState().AutoPlay.AutoPlayStyleSheet = 2;
    // The first show opens a panel on the three-entry list; the values are then handed over again,
    // and a second show made while that panel is open must leave them as set.
    show();
    programState().AutoPlay.AutoPlayPeriod = 21;
    programState().AutoPlay.AutoPlayStyleSheet = 2;
    show();
    EXPECT_EQ(programState().AutoPlay.AutoPlayPeriod, 21);
    EXPECT_EQ(programState().AutoPlay.AutoPlayStyleSheet, 2);
}

TEST_F(AutoPlayTest, ThePanelAsTheUserSeesIt)
{
    frmFloatAutoPlay* panel = show();
    // Steps to the first chart so the screenshot shows a chart number, then checks the panel is at
    // least 250 pixels wide.
    panel->picButtonBar_MouseDown(3);
    const QImage image = panel->grab().toImage();
    EXPECT_GE(image.width(), 250);
    tqtest::keepShot(image, "auto-play-panel.png");
}

TEST(FloatIndicatorChooser, TheFrameFollowsThePointerAndAReleaseChooses)
{
    struct Case {
        int x; // pixels
        Qt::MouseButton button;
        int choice;
    };
    // Buttons are 28 pixels apart from 10 twips; the frame jumps past a
    // button's middle.
    const Case cases[] = {{0, Qt::LeftButton, 0},   {14, Qt::LeftButton, 0},  {15, Qt::LeftButton, 1},
                          {60, Qt::RightButton, 12}, {120, Qt::LeftButton, 4}, {60, Qt::MiddleButton, -1}};
    // A frame is on button floor((x + 13) / 28): 14 stays on 0, 15 moves to 1, 60 gives 2 and 120
    // gives 4. On button 2, a right release chooses 12 and a middle release chooses -1.
    for (const Case& c : cases) {
        frmFloatInd chooser(nullptr, nullptr, 0);
        chooser.Form_MouseMove(c.x);
        chooser.imgIndButton_MouseUp(c.button);
        EXPECT_EQ(chooser.Choice, c.choice) << "x " << c.x;
    }
    // A fresh chooser starts framed on button 0; x 145 gives (145 + 13) / 28 = 5, the last button,
    // whose frame is only 19 wide.
    frmFloatInd chooser(nullptr, nullptr, 0);
    EXPECT_EQ(chooser.imgIndButton->geometry(), QRect(1, 6, 28, 14)) << "on button 0 at the start";
    chooser.Form_MouseMove(145);
    EXPECT_EQ(chooser.HoverButton, 5);
    EXPECT_EQ(chooser.imgIndButton->width(), 19) << "the last button's frame is narrower";
    tqtest::keepShot(chooser, "float-indicator-chooser.png");
}

} // namespace
