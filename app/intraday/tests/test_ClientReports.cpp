/*
 * Tests the 10:00AM report window and the SPI grid hit report. The morning report is read from a
 * three-line file: two estimates and a third line that sets the direction. The tests check the
 * default texts, how the third line maps to a direction, text encodings that are accepted, and the
 * single message shown for a refused file. The grid tests check which zones GridHitRows lists and
 * in what order, and how many rows the window's table has.
 */
#include "IntradayFixture.h"

#include <intraday/ClientReports.h>

#include <platform/msgbox.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace intraday;

namespace {

class ClientReports : public IntradayFixture {};

TEST_F(ClientReports, TheMorningReportShowsItsEstimatesAndDirection)
{
    {
        frmTH1000Report window;
        EXPECT_EQ(window.windowTitle(), "10:00AM Report");
        EXPECT_EQ(window.txtXJOEstimate->text(), "0000.0");
        EXPECT_EQ(window.shownDirection, 1);
        // Every caption whole, none under a box.
        for (const QLabel* caption : window.findChildren<QLabel*>()) {
            if (caption->text().isEmpty())
                continue;
            EXPECT_GE(caption->width(), QFontMetrics(caption->font()).horizontalAdvance(caption->text()))
                << caption->text().toStdString();
            for (const QLineEdit* box : {window.txtXJOEstimate, window.txtSPIEstimate})
                EXPECT_FALSE(caption->geometry().intersects(box->geometry())) << caption->text().toStdString();
        }
    }
    // The third line maps to 1 from 1 upward and to -1 from -1 downward. Values in between, and
    // text that is no number such as "x", give 0.
    const struct {
        const char* third;
        int direction;
    } cases[] = {{"1", 1}, {"2", 1}, {"0.5", 0}, {"-0.5", 0}, {"x", 0}, {"-1", -1}, {"-3", -1}};
    for (const auto& c : cases) {
        // The spaces around the estimates are written on purpose; the boxes must show them
        // trimmed.
        m_dir.write("ASCII/Report10.AM", std::string(" 5321.5\r\n5298.0 \r\n") + c.third + "\r\n");
        frmTH1000Report window;
        EXPECT_EQ(window.txtXJOEstimate->text(), "5321.5");
        EXPECT_EQ(window.txtSPIEstimate->text(), "5298.0");
        EXPECT_EQ(window.shownDirection, c.direction) << c.third;
        if (c.direction == -1)
            tqtest::keepShot(window, "morning-report.png");
    }
}

// The report comes from another program, saved in whatever encoding it chose.
TEST_F(ClientReports, TheMorningReportReadsUtf8AndRefusesUtf16ByName)
{
    const std::string path = MorningReportPath();
    // Three byte forms of one report line; each must show the same estimate text.
    for (const std::string& bytes : {std::string("5321.5 \xE9\r\n5298.0\r\n1\r\n"),
                                     std::string("5321.5 \xC3\xA9\r\n5298.0\r\n1\r\n"),
                                     std::string("\xEF\xBB\xBF" "5321.5 \xC3\xA9\r\n5298.0\r\n1\r\n")}) {
        m_dir.write("ASCII/Report10.AM", bytes);
        frmTH1000Report window;
        EXPECT_EQ(window.txtXJOEstimate->text(), QString::fromUtf8("5321.5 \xC3\xA9"));
        EXPECT_EQ(window.txtSPIEstimate->text(), "5298.0");
        tqtest::keepShot(window, "morning-report-utf8.png");
    }
    const struct {
        std::string bytes;
        std::string why;
    } refused[] = {
        {std::string("\xFF\xFE" "5\0" "3\0\r\0\n\0", 10), "it is UTF-16 text; save it as UTF-8 or ANSI text"},
        {"5321.5\r\n5298.0 \xC5\x81\r\n-1\r\n",
         "line 2 holds \"\xC5\x81\" (U+0141), a character the data files' code page (Windows-1252) lacks"},
    };
    // Each refused file gives exactly one message, naming the path and the reason, and the window
    // keeps its defaults of "0000.0" and direction 1.
    for (const auto& c : refused) {
        m_dir.write("ASCII/Report10.AM", c.bytes);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        frmTH1000Report window;
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "The report " + path + " is not shown: " + c.why + ".");
        EXPECT_EQ(box.messages()[0].title, "10:00AM Report");
        EXPECT_EQ(window.txtXJOEstimate->text(), "0000.0");
        EXPECT_EQ(window.shownDirection, 1);
    }
}

// With 25 filled zones, the last one filled (4240) is left out, which leaves 24 rows from 4230
// down to 4000. Prices are shown with two decimals and the second field as a whole number. The
// window's table has 39 rows for the 40 zones, and rows past the list stay empty. A single filled
// zone, or none, gives no rows.
TEST(GridHitReport, ListsTheZonesBeforeTheLastFilledOneHighestFirst)
{
    std::vector<GridZone> zones(40);
    for (int i = 0; i < 25; ++i)
        zones[static_cast<std::size_t>(i)] = {4000.0f + 10 * static_cast<float>(i), static_cast<float>(i % 3)};
    auto rows = GridHitRows(zones);
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows.front(), (std::pair<std::string, std::string>{"4230.00", "2"}));
    EXPECT_EQ(rows.back(), (std::pair<std::string, std::string>{"4000.00", "0"}));

    frmTHSPIGHitReport window(zones);
    EXPECT_EQ(window.windowTitle(), "SPI Grid Hit Report");
    EXPECT_EQ(window.grdResults->rowCount(), 39);
    EXPECT_EQ(window.grdResults->item(0, 0)->text(), "4230.00");
    EXPECT_EQ(window.grdResults->item(24, 0), nullptr);
    tqtest::keepShot(window, "grid-hit-report.png");

    for (int i = 25; i < 40; ++i)
        zones[static_cast<std::size_t>(i)] = {5000.0f + static_cast<float>(i), 1};
    EXPECT_EQ(GridHitRows(zones).size(), 39u);
    std::vector<GridZone> one(40);
    one[0] = {4000, 3};
    EXPECT_TRUE(GridHitRows(one).empty());
    EXPECT_TRUE(GridHitRows(std::vector<GridZone>(40)).empty());
}

} // namespace
