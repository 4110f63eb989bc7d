/*
 * Tests the SPI margin calculator. DoMarginCalculations turns nine text fields into an investment
 * and eight results. ReadMarginFile and WriteMarginFile keep those fields in a text file with CRLF
 * line endings. frmTHSPIMarginCal shows the fields in a single window that loads the file when it
 * opens and saves it when it is deleted. The plain tests trace the arithmetic by hand; the window
 * tests paste text as a user would and read what a scripted message box recorded.
 */
#include "IntradayFixture.h"

#include <intraday/frmTHSPIMarginCal.h>

#include <PastedText.h>

#include <platform/files.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace intraday;

namespace {

TEST(MarginCalculations, TheWorkedExample)
{
    // The defaults give SPI 3500 and a 5 per cent margin, so one contract needs 3500 × 5 / 100 =
    // 175. Then 2500 / 175 = 14.28 gives 14 contracts, and 14 × 20 points = 280 for each limit.
    // The four levels are 3500 moved by each figure: 3520, 3480, 3490 and 3510.
    MarginFields f = kMarginDefaults;
    f[5] = "20";
    f[6] = "10";
    f[7] = "20";
    f[8] = "10";
    const auto r = DoMarginCalculations(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Investment, "2500.00");
    const std::array<std::string, 8> expected = {"175.00", "14", "280.00", "280.00", "3520.00", "3480.00", "3490.00", "3510.00"};
    EXPECT_EQ(r->Results, expected);
}

TEST(MarginCalculations, NoMarginMeansNoContractsAndABlankFigureIsZero)
{
    // A margin of 0 gives a contract size of 0, so the count and the figure built on it both show
    // 0. The long limit gives 3500 + 12 = 3512, and the blank short limit counts as 0, leaving
    // 3500.
    MarginFields f = kMarginDefaults;
    f[4] = "0";
    f[5] = "12";
    f[7] = " ";
    const auto r = DoMarginCalculations(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Results[0], "0.00");
    EXPECT_EQ(r->Results[1], "0");
    EXPECT_EQ(r->Results[2], "0.00");
    EXPECT_EQ(r->Results[4], "3512.00");
    EXPECT_EQ(r->Results[5], "3500.00");
}

// "12abc" counted as 12 and "1,5" as 1: a figure that is no number as a
// whole works out nothing. The investment is not read, but worked out.
TEST(MarginCalculations, AFigureThatIsNoNumberWorksOutNothing)
{
    for (std::size_t field : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 8u})
        for (const char* text : {"12abc", "1,5", "abc"}) {
            MarginFields f = kMarginDefaults;
            f[field] = text;
            // A refused field yields no result at all, not a partial one.
            EXPECT_FALSE(DoMarginCalculations(f)) << field << " " << text;
        }
    MarginFields f = kMarginDefaults;
    f[2] = "abc";
    const auto r = DoMarginCalculations(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Investment, "2500.00");
}

// The reader leaves out the byte-order mark an editor may put before the
// file; a first field whose own first bytes are a mark's keeps them.
TEST(MarginFile, AFileThatBeganWithTwoMarksReadsBackAsWritten)
{
    // The file holds just two lines, so fields 2 to 8 come from the defaults. Writing it back then
    // puts out all nine lines, each ended by CRLF.
    const tqtest::TempDir dir;
    const std::string mark = "\xEF\xBB\xBF";
    const std::string path = dir.write("MarginAcc.dat", mark + mark + "10000.00\r\n25\r\n");
    const auto fields = ReadMarginFile(path);
    ASSERT_TRUE(fields);
    MarginFields expected = kMarginDefaults;
    expected[0] = mark + "10000.00";
    EXPECT_EQ(*fields, expected);
    ASSERT_TRUE(WriteMarginFile(path, *fields));
    EXPECT_EQ(ReadMarginFile(path), expected);
    EXPECT_EQ(dir.read("MarginAcc.dat"), mark + mark + "10000.00\r\n25\r\n2500.00\r\n3500\r\n5\r\n0\r\n0\r\n0\r\n0\r\n");
}

class MarginCalculator : public IntradayFixture {};

TEST_F(MarginCalculator, OpensOnTheDefaultsAndKeepsItsFieldsInMarginAccDat)
{
    // The window's file lives in Common, so that folder is made before the save on deletion.
    platform::paths::createFolders(m_dir.file("Common"));
    bool open = false;
    // Show reports through the callback whether its window is open: true here, and false once the
    // window is deleted.
    frmTHSPIMarginCal* window = frmTHSPIMarginCal::Show(nullptr, [&open](bool shown) { open = shown; });
    EXPECT_TRUE(open);
    EXPECT_EQ(window->windowTitle(), "SPI Margin Calculator");
    EXPECT_EQ(window->txtInvestment->text(), "2500.00");
    EXPECT_EQ(window->labResults[0]->text(), "175.00");
    EXPECT_EQ(window->labResults[1]->text(), "14");
    EXPECT_EQ(window->labResults[2]->text(), "0.00");
    EXPECT_EQ(window->labResults[7]->text(), "3500.00");
    tqtest::keepShot(*window, "margin-calculator.png");
    // A second Show returns the window already open instead of making another.
    EXPECT_EQ(frmTHSPIMarginCal::Show(nullptr), window);
    window->txtAccBalance->setText("20000");
    window->txtStopShort->setText(" 15 ");
    // Deleting the window writes each field as typed, with the spaces around " 15 " kept.
    delete window;
    EXPECT_FALSE(open);
    EXPECT_EQ(m_dir.read("Common/MarginAcc.dat"), "20000\r\n25\r\n2500.00\r\n3500\r\n5\r\n0\r\n0\r\n0\r\n 15 \r\n");

    // Reopening reads the file back. The stop shows trimmed to "15", and the investment is worked
    // out again as 20000 × 25 / 100 = 5000.00.
    auto* again = frmTHSPIMarginCal::Show(nullptr);
    EXPECT_EQ(again->txtAccBalance->text(), "20000");
    EXPECT_EQ(again->txtStopShort->text(), "15");
    EXPECT_EQ(again->txtInvestment->text(), "5000.00");
    delete again;
}

// A figure typed as "1,5" or "12abc" worked out from its leading digits (a
// margin of 1 per cent, 12 points); "Calculate" now names it and every
// result stays, and leaving a recalculating box works out nothing.
TEST_F(MarginCalculator, AFigureThatIsNoNumberIsRefusedAndWorksOutNothing)
{
    // Each row names a box by member pointer, a text that is not a whole number, and the caption
    // the refusal must name.
    const struct {
        QLineEdit* frmTHSPIMarginCal::*box;
        const char* typed;
        const char* caption;
    } rows[] = {
        {&frmTHSPIMarginCal::txtAccBalance, "10,000", "Account Balance"},
        {&frmTHSPIMarginCal::txtMarginPerc, "1,5", "Margin Percentage"},
        {&frmTHSPIMarginCal::txtLimitLong, "12abc", "Long Limit Points"},
        {&frmTHSPIMarginCal::txtStopShort, "1e1", "Short Stop Points"},
    };
    for (const auto& row : rows) {
        frmTHSPIMarginCal window;
        window.show();
        // Pasting leaves the box, which recalculates; the count read next is the reference for
        // every later check in this pass.
        commontest::paste(window.txtSPIValue, "4000");
        const QString contracts = window.labResults[1]->text();
        commontest::paste(window.*row.box, row.typed);
        // Leaving a box that holds a bad figure does not recalculate, so the count stays as it
        // was.
        EXPECT_EQ(window.labResults[1]->text(), contracts) << row.typed;
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        tqtest::userinput::click(window.btnCalculate);
        commontest::expectRefused(box, window.*row.box, row.caption, row.typed);
        EXPECT_EQ(window.txtInvestment->text(), "2500.00") << row.typed;
        EXPECT_EQ(window.labResults[1]->text(), contracts) << row.typed;
        EXPECT_EQ(window.labResults[4]->text(), "4000.00") << row.typed;
        if (row.box == &frmTHSPIMarginCal::txtMarginPerc)
            tqtest::keepShot(window, "margin-calculator-refused.png");
    }

    // The bad long limit is still in its box when the SPI value is left, so that recalculation is
    // refused too and the long level stays at 3500.
    frmTHSPIMarginCal window;
    window.show();
    commontest::paste(window.txtLimitLong, "20abc");
    commontest::paste(window.txtSPIValue, "4000");
    EXPECT_EQ(window.labResults[4]->text(), "3500.00") << "leaving the SPI value works out nothing";
    commontest::paste(window.txtLimitLong, " 20 ");
    // With SPI 4000 one contract needs 200, and 2500 / 200 = 12.5 shows as 13, so the count is
    // rounded rather than cut. The long level is 4000 + 20.
    EXPECT_EQ(window.labResults[4]->text(), "4020.00");
    EXPECT_EQ(window.labResults[1]->text(), "13");
}

} // namespace
