/*
 * Tests the report printer against a drawing log that records each text, line, page and job it
 * produces. A fixture adds helpers that build a small two-column report and query that log. Each
 * test builds the report through the initialise, alignment, measure and fit calls before printing,
 * because the print calls place text from the column positions that fitting leaves in the
 * settings. The asserted numbers follow from 10-point fonts measuring 10 pixels a letter and 40
 * pixels a line. Later tests print whole reports across pages, to a PDF file, and through the
 * modal preview dialog.
 */
#include "PrintTestSupport.h"
#include "ReportBuilder.h"

#include <print/frmPrintPreview.h>

#include <QApplication>
#include <QTimer>

using namespace PrintPreview;
using printtest::DrawnLine;
using printtest::DrawnText;
using printtest::PrintFixture;

namespace {

// Adds a report builder and two log queries to PrintFixture; every helper reads the report() and
// log() of the current test.
class ReportPrintingTest : public PrintFixture {
protected:
    // Two columns, "Code" left and "Close" right, over `rows` body rows.
    void twoColumns(int32_t rows)
    {
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // with whatever was built; each row is measured before the columns are fitted.
        ASSERT_TRUE(InitialiseReport(100, 100, 100, 100, 2));
        report().Settings.GridLineWidth = 1;
        // Alignment codes as the later test shows: 1 left, 2 right, 3 centred, 0 after the
        // previous text.
        SetHeadingAlignment({1, 2});
        SetBodyAlignment({1, 2});
        SetWrapWidths({});
        report().HeadingRows(1).set(1, "Code");
        report().HeadingRows(1).set(2, "Close");
        MeasureHeadingRow(1);
        MeasureHeadingRow(2);
        // Rows are addressed from 1, so after resizing to rows entries, rows 1 through rows are
        // filled.
        report().BodyRows.resize(rows);
        for (int32_t n = 1; n <= rows; ++n) {
            report().BodyRows(n).set(1, "R" + std::to_string(n));
            report().BodyRows(n).set(2, "12.50");
            MeasureReportRow(n);
        }
        ASSERT_TRUE(FitReportColumns(false, true));
    }
    // Collects, in drawing order, the y of every text that starts with prefix; rfind at position 0
    // matches only at the start, so "R" picks R1, R2 and so on.
    std::vector<double> yOf(const std::string& prefix) const
    {
        std::vector<double> ys;
        for (const DrawnText& t : log().texts)
            if (t.text.rfind(prefix, 0) == 0)
                ys.push_back(t.y);
        return ys;
    }
    // Counts horizontal lines lying exactly at y; exact comparison works because positions such as
    // 341.25 are sums of quarters, which doubles hold without rounding.
    int linesAt(double y) const
    {
        int count = 0;
        for (const DrawnLine& l : log().lines)
            if (l.y1 == y && l.y2 == y)
                ++count;
        return count;
    }
};

TEST_F(ReportPrintingTest, HeadingAndBodyRowsFollowTheLineHeight)
{
    twoColumns(3);
    // Fonts of 10 points: one line is 40 pixels high.
    PrintReportHeadings(200, false);
    EXPECT_EQ(yOf("Code"), (std::vector<double>{200}));
    const DrawnText* close = log().find("Close");
    ASSERT_TRUE(close);
    // Headings at 200 leave the body starting at 285; each row's text then sits 6.25 into its
    // band, so the first row is at 291.25.
    EXPECT_EQ(report().Settings.BodyStartY, 285);
    EXPECT_TRUE(log().lines.empty());
    PrintReportBody(false);
    EXPECT_EQ(yOf("R"), (std::vector<double>{291.25, 341.25, 391.25})) << "50 pixels apart without a grid";

    // x: a heading starts on its boundary, a body cell half a letter in; a
    // right-aligned text ends a letter before the next boundary.
    const std::vector<int32_t>& x = report().Settings.ColumnX;
    EXPECT_EQ(log().find("Code")->x, x[1]);
    EXPECT_EQ(log().find("R1")->x, x[1] + 5);
    // Close is 5 letters of 10 pixels, so it starts 50 plus one more letter of 10 before x[3].
    EXPECT_EQ(close->x, x[3] - 50 - 10);
    EXPECT_EQ(log().find("12.50")->x, x[3] - 50 - 10);
}

TEST_F(ReportPrintingTest, GridBandsAreAQuarterLineAndTwoMarginsHigh)
{
    twoColumns(2);
    PrintReportHeadings(200, true);
    // With a grid the heading band has lines at its top, 200, and its bottom, 280. Body rows move
    // to 56.25 apart, and each row's bottom line lies 50 below its text, at 341.25 and 397.5.
    EXPECT_EQ(linesAt(200), 1);
    EXPECT_EQ(linesAt(280), 1);
    EXPECT_TRUE(report().Settings.TopLineDrawn);
    PrintReportBody(true);
    EXPECT_EQ(yOf("R"), (std::vector<double>{291.25, 347.5}));
    EXPECT_EQ(linesAt(285), 0) << "the headings drew the top line";
    EXPECT_EQ(linesAt(341.25), 1);
    EXPECT_EQ(linesAt(397.5), 1);
    for (const DrawnLine& l : log().lines)
        EXPECT_EQ(l.width, 1);
}

TEST_F(ReportPrintingTest, BodyWithAGridUnderHeadingsWithoutOneDrawsEachBandTop)
{
    twoColumns(2);
    PrintReportHeadings(200, false);
    // The headings drew no top line, so the body draws its own at 285.
    PrintReportBody(true);
    EXPECT_EQ(linesAt(285), 1);
    EXPECT_EQ(linesAt(341.25), 2) << "a row's top line lies on the previous row's bottom line";
}

TEST_F(ReportPrintingTest, AlignmentCodesPlaceTheText)
{
    ASSERT_TRUE(InitialiseReport(100, 100, 100, 100, 4));
    SetHeadingAlignment({1, 2, 3, 0});
    SetBodyAlignment({1, 2, 3, 0});
    report().BodyRows.resize(1);
    for (int c = 1; c <= 4; ++c) {
        report().HeadingRows(1).set(c, "H" + std::to_string(c));
        report().BodyRows(1).set(c, "B" + std::to_string(c));
    }
    // Widths are set directly rather than measured; entry 0 is unused since columns count from 1,
    // and column 3 is one pixel wider, so centring leaves an odd remainder.
    report().Settings.HeadingWidths = {0, 200, 200, 201, 200};
    ASSERT_TRUE(FitReportColumns(false, true));
    const std::vector<int32_t>& x = report().Settings.ColumnX;
    PrintReportHeadings(100, false);
    PrintReportBody(false);
    // (211 - 20) / 2 is 95 in integer division, the same offset that B3 gets below.
    EXPECT_EQ(log().find("H3")->x, x[3] + (211 - 20) / 2) << "centred, rounded down";
    EXPECT_EQ(log().find("H4")->x, log().find("H3")->x + 20) << "code 0 follows the previous text";
    EXPECT_EQ(log().find("B3")->x, x[3] + 95);
}

TEST_F(ReportPrintingTest, AReportTitlesFootsAndRepeatsItsHeadingsOnEveryPage)
{
    // A page 1000 high holds 13 rows under the title and headings and 15 rows on later pages, so
    // 30 rows take three pages.
    setPage(2480, 1000);
    twoColumns(30);
    report().Settings.TitleText = "Trade Statistics";
    report().Settings.TitleFontBold = true;
    report().Settings.TitleFontSize = 12;
    report().Settings.FooterText = "Report printed on 01-Jul-2024";
    report().Settings.FooterFontSize = 0;
    PrintReport();
    EXPECT_EQ(report().Settings.FooterFontSize, 8) << "a footer size of 0 prints at 8 points and stays 8";

    const DrawnText* title = log().find("Trade Statistics");
    ASSERT_TRUE(title);
    // 16 letters at 12 pixels is 192, so the title starts at (2480 - 192) / 2 = 1144, on the top
    // margin.
    EXPECT_EQ(title->x, (2480 - 16 * 12) / 2.0);
    EXPECT_EQ(title->y, 100);
    EXPECT_TRUE(title->font.Bold);
    ASSERT_FALSE(log().lines.empty());
    EXPECT_EQ(log().lines[0].y1, 148) << "the rule lies under the title";
    EXPECT_EQ(log().lines[0].x1, 100);
    EXPECT_EQ(log().lines[0].x2, 2480) << "the rule runs to the page's edge";

    ASSERT_EQ(log().pages, 3);
    for (int page = 1; page <= 3; ++page) {
        const DrawnText* footer = log().find("Report printed on 01-Jul-2024", page);
        ASSERT_TRUE(footer) << page;
        EXPECT_EQ(footer->y, 900);
        EXPECT_EQ(footer->x, 100);
        EXPECT_EQ(footer->font.Size, 8);
        ASSERT_TRUE(log().find("Code", page)) << page;
    }
    // Page 1: headings under the title line, 13 rows; later pages: headings
    // at the top margin and the first row where the first page's began.
    EXPECT_EQ(log().find("Code", 1)->y, 196);
    EXPECT_EQ(log().find("R1")->y, 287.25);
    EXPECT_EQ(log().find("R13")->page, 1);
    EXPECT_EQ(log().find("Code", 2)->y, 100);
    EXPECT_EQ(log().find("R14")->page, 2);
    EXPECT_EQ(log().find("R14")->y, 191.25);
    EXPECT_EQ(log().find("R29")->page, 3);
}

TEST_F(ReportPrintingTest, ALastRowThatEndsAPageStartsNoFurtherPage)
{
    setPage(2480, 1000);
    twoColumns(28); // 13 rows on the first page, 15 on the second
    // 28 rows fill two pages exactly; the break after the last row must open no empty third page.
    PrintReport();
    EXPECT_EQ(log().pages, 2);
    EXPECT_EQ(log().find("R28")->page, 2);
}

TEST_F(ReportPrintingTest, ASixteenColumnReportPrintsToAPdfOfSeveralPages)
{
    tqtest::TempDir folder;
    const std::string pdf = folder.file("report.pdf");
    // While toPdf lives, the printer draws into a PDF written at pdf; the file is read only after
    // EndDoc succeeds.
    print::ScopedPrintDeviceFactory toPdf([&] { return print::makePdfDevice(pdf); });
    print::printer().SetLandscape(true);
    ASSERT_TRUE(printtest::buildReport(16, 120));
    PrintReport();
    ASSERT_TRUE(print::printer().EndDoc());
    const std::string content = folder.read("report.pdf");
    // rfind at 0 is a starts-with test for the PDF signature.
    ASSERT_EQ(content.rfind("%PDF", 0), 0u);
    EXPECT_GE(printtest::pdfPageCount(content), 2);
}

TEST_F(ReportPrintingTest, PreviewThenPrintOrCancel)
{
    ASSERT_TRUE(printtest::buildReport(4, 10));
    // Arms a zero-delay timer that fires once the modal preview's event loop runs, finds that
    // dialog as the active modal widget and presses Print or Cancel. It must be armed before
    // PreviewAndPrintReport is called.
    const auto press = [](bool print) {
        QTimer::singleShot(0, [print] {
            auto* preview = dynamic_cast<frmPrintPreview*>(QApplication::activeModalWidget());
            ASSERT_TRUE(preview);
            print ? preview->btnPrint_Click() : preview->btnCancel_Click();
        });
    };
    press(false);
    EXPECT_FALSE(PreviewAndPrintReport());
    EXPECT_FALSE(report().Settings.PreviewCancelled) << "the caller's side resets it";
    EXPECT_EQ(log().jobs, 0);
    EXPECT_TRUE(log().texts.empty());

    report().Settings.PreviewCancelled = true;
    press(true);
    EXPECT_TRUE(PreviewAndPrintReport());
    EXPECT_EQ(log().jobs, 1) << "the job is ended";
    EXPECT_TRUE(log().find("Trade Statistics"));
    EXPECT_EQ(report().Settings.BodyWidths[1], 0) << "the widths are discarded";
}

} // namespace
