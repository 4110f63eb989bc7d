/*
 * Tests the report layout functions: cell wrapping, row storage, width measurement, the printer
 * font check, fitting columns to the page, and the reset between reports. Measurements rely on the
 * RecordingDevice metrics, where a character is as wide in pixels as the font's point size.
 */
#include "PrintTestSupport.h"

#include <platform/text.h>

using namespace PrintPreview;
using printtest::PrintFixture;

namespace {

class ReportLayoutTest : public PrintFixture {
protected:
    ReportSettings& settings() { return report().Settings; }
};

// Each case gives a text, a wrap width in characters and the lines expected. For example, "hello
// world foo" at width 9: the first 9 characters "hello wor" end their last blank after "hello ",
// and the remaining "world foo" fits in 9.
TEST(WrapCellText, BreaksAfterTheLastBlankOfEachLine)
{
    struct Row {
        std::string text;
        int32_t width;
        std::vector<std::string> lines;
    } rows[] = {
        {"hello world foo", 9, {"hello ", "world foo"}},
        {"hello world foo", 8, {"hello ", "world ", "foo"}},
        {"hello world foo", 5, {"hello world foo"}},
        {"  hello world foo  ", 20, {"hello world foo"}},
        // A chunk without a blank breaks at the width.
        {"abcdefghijkl mno", 6, {"abcdef", "ghijkl", " mno"}},
        {"Tarnwick", 6, {"Tarnwi", "ck"}},
        {"", 9, {""}},
    };
    // The text is copied because WrapCellText trims its argument in place.
    for (auto& row : rows) {
        std::string text = row.text;
        std::vector<std::string> lines;
        EXPECT_EQ(WrapCellText(text, row.width, lines), static_cast<int32_t>(row.lines.size())) << row.text;
        EXPECT_EQ(lines, row.lines) << row.text << " at " << row.width;
        EXPECT_EQ(text, platform::text::trim(row.text)) << "the caller's text is trimmed";
        std::string joined;
        for (const std::string& line : lines) {
            // A line may be longer than the wrap width only when it holds the whole text unbroken.
            EXPECT_LE(static_cast<int32_t>(line.size()), std::max(row.width, static_cast<int32_t>(text.size())));
            joined += line;
        }
        // Joining the lines gives back exactly the trimmed text, so wrapping neither drops nor
        // adds characters.
        EXPECT_EQ(joined, text);
    }
}

// Storing cuts a cell to 30 characters; reading trims blanks. Cells run from 1 to 16, and 17
// throws.
TEST(ReportRow, CellsHoldThirtyCharactersAndReadTrimmed)
{
    ReportRow row;
    row.set(1, "123456789012345678901234567890XYZ");
    row.set(16, "  Close  ");
    row.set(2, "Äpfel und Birnen");
    EXPECT_EQ(row.text(1), "123456789012345678901234567890");
    EXPECT_EQ(row.text(16), "Close");
    EXPECT_EQ(row.text(2), "Äpfel und Birnen") << "characters, not bytes, are counted";
    EXPECT_THROW(row.set(17, "x"), std::out_of_range);
}

// The second column's 19-character cell wraps into three lines. WrapAndMeasureRow returns the last
// row used, 4, and inserts two rows, so the count goes from 4 to 6; the other cells on the added
// rows stay empty.
TEST_F(ReportLayoutTest, WrappingARowAddsRowsForItsLongestCell)
{
    ASSERT_TRUE(InitialiseReport(100, 100, 100, 100, 3));
    SetWrapWidths({0, 9, 0});
    report().BodyRows.resize(4);
    report().BodyRows(1).set(1, "ABC");
    report().BodyRows(2).set(1, "BHP");
    report().BodyRows(2).set(2, "hello world foo bar");
    report().BodyRows(2).set(3, "  12.50 ");
    EXPECT_EQ(WrapAndMeasureRow(1), 1) << "no cell wraps";
    EXPECT_EQ(report().BodyRows.count(), 4);

    EXPECT_EQ(WrapAndMeasureRow(2), 4);
    ASSERT_EQ(report().BodyRows.count(), 6);
    EXPECT_EQ(report().BodyRows(2).text(1), "BHP");
    EXPECT_EQ(report().BodyRows(2).raw(3), "12.50") << "stored trimmed and left-aligned";
    EXPECT_EQ(report().BodyRows(3).raw(2), "world ");
    EXPECT_EQ(report().BodyRows(4).raw(2), "foo bar");
    EXPECT_EQ(report().BodyRows(3).text(1), "");
    EXPECT_EQ(report().BodyRows(4).text(3), "");
    // Body font 10 points: a character 10 pixels, the widest letter 10.
    EXPECT_EQ(settings().BodyWidths[2], 70 + 5) << "\"foo bar\" is the widest line, with half a letter";
    // Column 1 holds three-letter codes: 3 × 10 + 5 = 35.
    EXPECT_EQ(settings().BodyWidths[1], 35);
}

TEST_F(ReportLayoutTest, MeasuringFillsInTheDefaultFontAndNeverNarrows)
{
    ASSERT_TRUE(InitialiseReport(100, 100, 100, 100, 2));
    EXPECT_EQ(settings().WidestLetter, 10);
    report().HeadingRows(1).set(1, "Code");
    MeasureHeadingRow(1);
    EXPECT_EQ(settings().HeadingFontName, "Arial");
    EXPECT_EQ(settings().HeadingFontSize, 10);
    // "Code" is 4 × 10 = 40 plus half the widest letter, 5, giving 45.
    EXPECT_EQ(settings().HeadingWidths[1], 45);
    MeasureHeadingRow(1);
    EXPECT_EQ(settings().HeadingWidths[1], 45) << "a second measurement compares the text alone";
    EXPECT_EQ(settings().HeadingWidths[2], 0) << "an empty cell adds nothing";

    report().BodyRows.resize(1);
    report().BodyRows(1).set(16, "Hidden");
    MeasureReportRow(1);
    // "Hidden" is 6 × 10 + 5 = 65, even though column 16 is past the two-column count.
    EXPECT_EQ(settings().BodyWidths[16], 65) << "columns past the count are measured too";

    // A larger body font raises the widest letter; a smaller one keeps it.
    settings().BodyFontSize = 20;
    ASSERT_TRUE(InitialiseReport(100, 100, 100, 100, 2));
    EXPECT_EQ(settings().WidestLetter, 20);
    EXPECT_EQ(settings().HeadingWidths[1], 0) << "a new report starts with no widths";
    settings().BodyFontSize = 8;
    ASSERT_TRUE(InitialiseReport(100, 100, 100, 100, 2));
    EXPECT_EQ(settings().WidestLetter, 20);
}

// The message box is scripted to answer OK. InitialiseReport returns false after one critical
// message and one beep, and LeftMargin keeps the value set before the call.
TEST_F(ReportLayoutTest, APrinterWithoutTheHeadingFontStopsTheReport)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    settings().HeadingFontName = "No Such Face";
    settings().LeftMargin = 7;
    EXPECT_FALSE(InitialiseReport(100, 100, 100, 100, 2));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "The printer does not support the No Such Face font. Please select another printer font.");
    EXPECT_EQ(box.messages()[0].title, "Incorrect Font");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_EQ(settings().LeftMargin, 7) << "no setting changes";
}

// The expected boundaries show each column taking its wider width plus 10. For example, 100 + 1000
// + 10 = 1110, and 1110 + 1260 + 10 = 2380 when over is 0.
class FitTest : public ReportLayoutTest {
protected:
    // Two columns whose table ends `over` pixels past the limit (2380 on a
    // page 2480 wide with a right margin of 100).
    void layOut(int32_t over)
    {
        ASSERT_TRUE(InitialiseReport(100, 100, 100, 100, 2));
        settings().BodyWidths[1] = 1000;
        settings().HeadingWidths[2] = 1260 + over;
        settings().BodyWidths[2] = 40;
    }
};

TEST_F(FitTest, AnExactlyFittingTableAsksNothingAndIsNotStretched)
{
    layOut(0);
    EXPECT_TRUE(FitReportColumns(true, false));
    EXPECT_EQ(settings().ColumnX, (std::vector<int32_t>{0, 100, 1110, 2380}));
}

// With over = 1 the table ends at 2381, past 2380. The silent call fails without asking; the first
// question is answered Yes and the second No.
TEST_F(FitTest, AWiderTableAsksWhetherToGoOn)
{
    layOut(1);
    EXPECT_FALSE(FitReportColumns(false, true)) << "silent: no question";

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES).answer(platform::IDNO);
    EXPECT_TRUE(FitReportColumns(true, false));
    EXPECT_EQ(settings().ColumnX.back(), 2381) << "Yes prints past the margin, unstretched";
    EXPECT_FALSE(FitReportColumns(false, false));
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "Some of this report will print outside the page margins.\r\n\r\n"
                                      "                      Continue!");
    EXPECT_EQ(box.messages()[0].title, "Font Selection Error");
    EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo + platform::MB_Question);
    EXPECT_EQ(box.beeps(), 2);
}

TEST_F(FitTest, JustifyStretchesEveryBoundaryInProportionOntoTheLimit)
{
    // Column 2 becomes max(70, 40) + 10 = 80 wide, so the table ends at 1190, well short of the
    // limit.
    layOut(-1190);
    EXPECT_TRUE(FitReportColumns(false, false));
    EXPECT_EQ(settings().ColumnX, (std::vector<int32_t>{0, 100, 1110, 1190}));
    EXPECT_TRUE(FitReportColumns(true, false));
    // 1110 + 1110 / 1190 * 1190 = 2220; the left margin stays.
    EXPECT_EQ(settings().ColumnX, (std::vector<int32_t>{0, 100, 2220, 2380}));
}

// A cleared cell holds a single blank that reads as empty, and the row is still kept and counted.
TEST_F(ReportLayoutTest, ClearedRowsAndBlankRowsStillCount)
{
    ASSERT_TRUE(InitialiseReport(100, 100, 100, 100, 2));
    report().BodyRows.resize(2);
    report().BodyRows(1).set(1, "BHP");
    ClearReportRow(1);
    EXPECT_EQ(report().BodyRows(1).raw(1), " ");
    EXPECT_EQ(report().BodyRows(1).text(1), "");
    EXPECT_EQ(WrapAndMeasureRow(1), 1);
    EXPECT_EQ(report().BodyRows.count(), 2);
}

// Re-initialising resets the heading buffer to two rows and the body to none. Rows added
// afterwards are blank, so measuring them adds no width.
TEST_F(ReportLayoutTest, ANewReportStartsOnEmptyBuffers)
{
    // An earlier report of six columns and three rows ...
    ASSERT_TRUE(InitialiseReport(100, 100, 100, 100, 6));
    report().HeadingRows(1).set(6, "Balance");
    report().BodyRows.resize(3);
    report().BodyRows(3).set(6, "1234.56");
    // ... leaves nothing to a narrower, shorter one that sizes its body as
    // the windows do.
    ASSERT_TRUE(InitialiseReport(100, 100, 100, 100, 2));
    EXPECT_EQ(report().HeadingRows.count(), 2);
    EXPECT_EQ(report().HeadingRows(1).text(6), "");
    EXPECT_EQ(report().BodyRows.count(), 0);
    report().BodyRows.resize(3);
    EXPECT_EQ(report().BodyRows(3).text(6), "");
    MeasureReportRow(3);
    EXPECT_EQ(settings().BodyWidths[6], 0);
}

// A count of 40 is cut to 16 and a count of 0 is raised to 1.
TEST_F(ReportLayoutTest, ColumnCountStaysWithinTheSixteenColumns)
{
    ASSERT_TRUE(InitialiseReport(100, 100, 100, 100, 40));
    EXPECT_EQ(settings().ColumnCount, 16);
    ASSERT_TRUE(InitialiseReport(100, 100, 100, 100, 0));
    EXPECT_EQ(settings().ColumnCount, 1);
}

} // namespace
