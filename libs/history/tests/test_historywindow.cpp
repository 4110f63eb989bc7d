// The history window under the offscreen platform, driven through the
// library's exports and plain mouse events.

#include "frmHistory.h"
#include "history_fixture.h"
#include "historylibrary.h"

#include <tqhistory/tqhistory.h>

#include <platform/msgbox.h>
#include <platform/testing/testing.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using historytest::eodBytes;
using historytest::kMonday3Jan2000;
using historytest::weekdayBars;
using tqhistory::frmHistory;

// Handle passed to InitaliseHistoryDLL, and expected back as the first value of every callback
// report.
constexpr int32_t kNotifyWindow = 7;

class HistoryWindow : public ::testing::Test {
protected:
    // The fixture itself is the callback's context, so each report the library sends lands in the
    // running test's m_reports.
    void SetUp() override { SetHistoryNotifyCallback(&HistoryWindow::recordReport, this); }

    void TearDown() override
    {
        int32_t left = 0;
        int32_t top = 0;
        // Closes any chart the test left open, then unhooks the callback so no later report
        // reaches a destroyed fixture.
        CloseHistoryChart(&left, &top);
        SetHistoryNotifyCallback(nullptr, nullptr);
        // Runs pending deferred deletes now, so a window scheduled for deletion is gone before the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void recordReport(int32_t notifyWindow, const char* text, void* context)
    {
        static_cast<HistoryWindow*>(context)->m_reports.emplace_back(notifyWindow, text);
    }

    // count daily records from Monday 3 January 2000, closes 12.00 to 13.50.
    std::string fixture(int count, const std::string& name = "BHP.EOD")
    {
        // Closes ramp evenly from 12.0 at record 0 to 13.5 at record count - 1; with 40 records,
        // record 19 closes at 12 + 1.5 * 19 / 39.
        return m_dir.write(name, eodBytes(weekdayBars(kMonday3Jan2000, count,
                                                      [count](int i) { return 12.0f + 1.5f * i / (count - 1); })));
    }

    frmHistory* open(const std::string& file, int16_t period = 0, int32_t notifyWindow = kNotifyWindow)
    {
        // Left -5, top 0, width 800, height 175 and no forced new window; the opening test still
        // expects the window at 40, 40.
        InitaliseHistoryDLL(notifyWindow, -5, 0, 800, 175, 0);
        // -1 means the chart is shown; the opening test expects the blanks around the title to be
        // trimmed before the period name is appended.
        EXPECT_EQ(DisplayChartIt(file.c_str(), "  Full History Chart for BHP.EOD ", period), -1);
        // Null when the display failed.
        return tqhistory::historyLibrary().window;
    }

    static void mouse(frmHistory* window, QEvent::Type type, QPointF at)
    {
        // Press and release name the left button, while a move names none; a move reports the
        // button held and a release reports nothing held, as a real drag would.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // The global point is derived from picChart, so handlers that read either position agree.
        QMouseEvent event(type, at, window->picChart->mapToGlobal(at), button, held, Qt::NoModifier);
        // Delivered synchronously, so the window's state can be checked on the next line.
        QApplication::sendEvent(window->picChart, &event);
    }

    static QPointF atBar(frmHistory* window, int32_t bar)
    {
        return {window->geometryOfChart().xOfBar(bar), 60};
    }

    static std::string dateText(frmHistory* window, int32_t bar)
    {
        // The bar's date serial as whole-number text, the form the reports use.
        return std::to_string(static_cast<int32_t>(window->data().bar(bar).Date));
    }

    // The close line passes within a pixel of the point.
    static bool bluePixelNear(const QImage& picture, QPointF point)
    {
        // A 3 by 3 neighbourhood allows for the line being drawn a pixel off the rounded point.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (picture.pixelColor(point.toPoint() + QPoint(dx, dy)) == QColor(0, 0, 255))
                    return true;
        return false;
    }

    tqtest::TempDir m_dir;
    std::vector<std::pair<int32_t, std::string>> m_reports;
};

TEST_F(HistoryWindow, OpensOnAFixtureWithTheAxisOfItsCloses)
{
    frmHistory* window = open(fixture(40));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);
    EXPECT_EQ(window->windowTitle(), "Full History Chart for BHP.EOD - DAILY");
    EXPECT_EQ(window->pos(), QPoint(40, 40));
    EXPECT_EQ(window->size(), QSize(800, 205));
    EXPECT_EQ(window->lblStartDate->text(), "Start Date: 03-Jan-2000");
    EXPECT_EQ(window->lblEndDate->text(), "End Date: 25-Feb-2000");
    EXPECT_EQ(window->chkAlwaysNew->text(), "Always open in a new window");
    EXPECT_FALSE(window->chkAlwaysNew->isChecked());

    const auto& g = window->geometryOfChart();
    // Closes of 12.00 to 13.50 give a scale of 12 to 14, split into five steps of 0.40.
    EXPECT_EQ(g.scale.bottom, 12);
    EXPECT_EQ(g.scale.top, 14);
    std::vector<std::string> labels;
    for (const auto& label : tqhistory::priceAxisLabels(g))
        labels.push_back(label.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"12.00", "12.40", "12.80", "13.20", "13.60", "14.00"}));

    const QImage& picture = window->picture();
    EXPECT_EQ(picture.size(), QSize(800, 185));
    EXPECT_EQ(picture.pixelColor(g.left, (g.top + g.bottom) / 2), QColor(Qt::black));   // value axis
    EXPECT_EQ(picture.pixelColor(g.left - 2, g.bottom), QColor(Qt::black));             // bottom label's tick
    EXPECT_EQ(picture.pixelColor(g.right - 1, g.bottom - 5), QColor(Qt::white));
    // Bar 20 holds record 19, so its close is 12 + 1.5 * 19 / 39, about 12.73.
    EXPECT_TRUE(bluePixelNear(picture, QPointF(g.xOfBar(20), g.yOfPrice(12.0 + 1.5 * 19 / 39)))); // the close line
}

TEST_F(HistoryWindow, DragReportsTheRangeThroughTheCallbackAndClearsTheBand)
{
    frmHistory* window = open(fixture(40));
    ASSERT_NE(window, nullptr);
    // A copy, because the window's own picture is redrawn during the drag.
    const QImage before = window->picture().copy();
    // Bar 10 lies between the drag's ends at bars 5 and 20, inside the band.
    const QPoint inBand(static_cast<int>(window->geometryOfChart().xOfBar(10)), 60);

    mouse(window, QEvent::MouseButtonPress, atBar(window, 5));
    EXPECT_TRUE(window->tmrDrag->isActive());
    mouse(window, QEvent::MouseMove, atBar(window, 20));
    // Bar 20 is the twentieth weekday from 3 January 2000, Friday 28 January.
    EXPECT_EQ(window->lblEndDate->text(), "End Date: 28-Jan-2000");
    EXPECT_NE(window->picture().pixel(inBand), before.pixel(inBand));

    // A later load does not change what the open window reports.
    LoadDataFile(fixture(5, "OTHER.EOD").c_str(), 0);
    // Releasing stops the timer and restores the picture saved before the drag.
    mouse(window, QEvent::MouseButtonRelease, atBar(window, 20));
    EXPECT_FALSE(window->tmrDrag->isActive());
    EXPECT_EQ(window->picture(), before);
    // Exactly one report, sent on release rather than during the drag.
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].first, kNotifyWindow);
    // The start and end dates sit between a leading 1 and two trailing zeros; the title stays
    // unchanged because a notify window received the report.
    EXPECT_EQ(m_reports[0].second, "1," + dateText(window, 5) + "," + dateText(window, 20) + ",0,0");
    EXPECT_EQ(window->windowTitle(), "Full History Chart for BHP.EOD - DAILY");
}

TEST_F(HistoryWindow, DragBeyondTheLimitStopsWithABeep)
{
    tqtest::ScriptedMessageBox box;
    frmHistory* window = open(fixture(1700));
    ASSERT_NE(window, nullptr);
    mouse(window, QEvent::MouseButtonPress, atBar(window, 10));
    // Bar 1600 is past the limit, so the drag stops at bar 1509, 1500 bars counting bar 10, with
    // one beep.
    mouse(window, QEvent::MouseMove, atBar(window, 1600));
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_EQ(window->lblEndDate->text(),
              QString::fromStdString("End Date: " + tqhistory::labelDate(window->data().bar(1509).Date)));
    mouse(window, QEvent::MouseMove, atBar(window, 1650));
    mouse(window, QEvent::MouseButtonRelease, atBar(window, 1650));
    ASSERT_EQ(m_reports.size(), 1u);
    // The release reports the stopped end, bar 1509, although the pointer is at 1650.
    EXPECT_EQ(m_reports[0].second, "1," + dateText(window, 10) + "," + dateText(window, 1509) + ",0,0");
}

TEST_F(HistoryWindow, WithoutNotifyWindowTheReportBecomesTheTitle)
{
    // Period 1 is weekly and notify window 0 means no receiver; 40 weekdays make 8 weekly bars.
    frmHistory* window = open(fixture(40), 1, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Full History Chart for BHP.EOD - WEEKLY");
    ASSERT_EQ(window->data().barCount(), 8);
    window->chkAlwaysNew->click();
    mouse(window, QEvent::MouseButtonPress, atBar(window, 6));
    // Dragging right to left still reports the earlier bar first.
    mouse(window, QEvent::MouseMove, atBar(window, 2));
    mouse(window, QEvent::MouseButtonRelease, atBar(window, 2));
    EXPECT_TRUE(m_reports.empty());
    // With the box checked on a weekly chart, the report ends in 1,1 instead of 0,0 and becomes
    // the title.
    EXPECT_EQ(window->windowTitle().toStdString(), "1," + dateText(window, 2) + "," + dateText(window, 6) + ",1,1");
}

TEST_F(HistoryWindow, DraggingOutOfTheWindowEndsAtTheLastPositionSeenInside)
{
    frmHistory* window = open(fixture(40));
    ASSERT_NE(window, nullptr);
    mouse(window, QEvent::MouseButtonPress, atBar(window, 5));
    mouse(window, QEvent::MouseMove, atBar(window, 15));
    // A move far above the window does not move the end, and the report below still ends at bar
    // 15.
    mouse(window, QEvent::MouseMove, QPointF(window->geometryOfChart().xOfBar(30), -1000)); // above the window
    EXPECT_TRUE(m_reports.empty());

    // Puts the real cursor outside the window so the timer finds the pointer gone.
    QCursor::setPos(window->frameGeometry().topLeft() - QPoint(0, 1000));
    // Calls the timer handler directly instead of waiting; it is expected to post a release, which
    // the next line delivers.
    window->tmrDrag_Timer();
    QCoreApplication::sendPostedEvents(window->picChart, QEvent::MouseButtonRelease);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].second, "1," + dateText(window, 5) + "," + dateText(window, 15) + ",0,0");
    EXPECT_FALSE(window->tmrDrag->isActive());
}

TEST_F(HistoryWindow, OneWindowAtATime)
{
    const std::string file = fixture(40);
    frmHistory* window = open(file);
    ASSERT_NE(window, nullptr);
    // A second display while a window is open returns 0 and leaves the window and its title alone.
    EXPECT_EQ(DisplayChartIt(file.c_str(), "Again", 0), 0);
    EXPECT_EQ(tqhistory::historyLibrary().window, window);
    EXPECT_EQ(window->windowTitle(), "Full History Chart for BHP.EOD - DAILY");
}

TEST_F(HistoryWindow, CloseReportsThePositionAndTheUsersCloseIsNotified)
{
    int32_t left = -1;
    int32_t top = -1;
    // With no chart open, closing returns 0 and writes 0, 0.
    EXPECT_EQ(CloseHistoryChart(&left, &top), 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);

    const std::string file = fixture(40);
    // Left 100 and top 120, and a last argument of 1, which checks the always-new box.
    InitaliseHistoryDLL(kNotifyWindow, 100, 120, 800, 175, 1);
    ASSERT_EQ(DisplayChartIt(file.c_str(), "T", 0), -1);
    EXPECT_TRUE(tqhistory::historyLibrary().window->chkAlwaysNew->isChecked());
    EXPECT_EQ(CloseHistoryChart(&left, &top), 0);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(top, 120);
    EXPECT_TRUE(m_reports.empty()); // the caller closed it

    ASSERT_EQ(DisplayChartIt(file.c_str(), "T", 0), -1);
    // A user's close, unlike CloseHistoryChart, sends 101 to the notify window.
    tqhistory::historyLibrary().window->close(); // the close box
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0], (std::pair<int32_t, std::string>{kNotifyWindow, "101"}));
    // After the user's close no window remains, so the position is 0, 0 and a new display
    // succeeds.
    EXPECT_EQ(CloseHistoryChart(&left, &top), 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(DisplayChartIt(file.c_str(), "T", 0), -1);
}

TEST_F(HistoryWindow, MissingFileIsReported)
{
    tqtest::ScriptedMessageBox box;
    // The scripted box answers OK to the error message instead of waiting for a user.
    box.answer(platform::IDOK);
    InitaliseHistoryDLL(kNotifyWindow, 40, 40, 800, 175, 0);
    const std::string missing = m_dir.file("NONE.EOD");
    EXPECT_EQ(DisplayChartIt(missing.c_str(), "T", 0), 0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Error loading the full history for " + missing);
    EXPECT_EQ(box.messages()[0].title, "Error load Chart)");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_EQ(tqhistory::historyLibrary().window, nullptr);
}

TEST_F(HistoryWindow, FailureWhileDrawingIsReportedAsAFailure)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    const std::string file = fixture(40);
    // A width of 0 is what makes the drawing fail here.
    InitaliseHistoryDLL(kNotifyWindow, 40, 40, 0, 175, 0);
    EXPECT_EQ(DisplayChartIt(file.c_str(), "T", 0), 0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Error displaying the full history chart.");
    EXPECT_EQ(box.messages()[0].title, "Chart Error");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(tqhistory::historyLibrary().window, nullptr);
    // A failed display sends no report.
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(HistoryWindow, QuarterlyBarsAreTitledDaily)
{
    frmHistory* window = open(fixture(200), 3);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Full History Chart for BHP.EOD - DAILY");
    // 200 weekdays from 3 January 2000 end in October, giving bars for four quarters, although the
    // title says DAILY.
    EXPECT_EQ(window->data().barCount(), 4); // January 2000 to October 2000
}

} // namespace
