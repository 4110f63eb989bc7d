/*
 * Tests for the report print preview window. They check the column-width and scroll-range helpers,
 * and how the preview lays out a report built in the engine: title, footer, header and body grids,
 * alignment, horizontal scrolling and zoom. They also check that Print and Cancel leave the answer
 * in the engine's PreviewCancelled flag while closing leaves it alone.
 */
#include "PrintTestSupport.h"
#include "ReportBuilder.h"

#include <print/frmPrintPreview.h>

#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

using namespace PrintPreview;
using printtest::PrintFixture;

namespace {

class PrintPreviewTest : public PrintFixture {};

TEST(PreviewColumns, WidthsAndScrollRange)
{
    // Going by the rows, the scroll range is the column count less 4, never below 0: 16 columns
    // scroll to 12, and 5 to 1.
    EXPECT_EQ(PreviewColumnTwips(0, 100, 40), 520);
    EXPECT_EQ(PreviewColumnTwips(5, 40, 100), 350);
    EXPECT_EQ(PreviewColumnTwips(0, 0, 0), 0);
    struct Row {
        int16_t columns;
        int maximum;
    } rows[] = {{16, 12}, {5, 1}, {4, 0}, {1, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(PreviewScrollMaximum(row.columns), row.maximum) << row.columns;
}

TEST_F(PrintPreviewTest, ShowsTheReportAsItsEngineHoldsIt)
{
    ASSERT_TRUE(printtest::buildReport(16, 120));
    // Blanks the second heading row of column 4 to show the header cell still ends with a line
    // break, and pads the title to show it is trimmed.
    report().HeadingRows(2).set(3, "");
    report().Settings.TitleText = "  Trade Statistics  ";
    frmPrintPreview preview;
    EXPECT_EQ(preview.windowTitle(), "Print Preview");
    EXPECT_EQ(preview.HScroll1->maximum(), 12);
    EXPECT_EQ(preview.labTitle->text(), "Trade Statistics");
    EXPECT_EQ(preview.labFooter->text(), "Report printed on 01-Jul-2024");
    EXPECT_EQ(preview.grdData->rowCount(), 120);
    EXPECT_EQ(preview.grdData->item(119, 15)->text(), "120.16");
    EXPECT_EQ(preview.grdHeader->rowCount(), 1);
    EXPECT_EQ(preview.grdHeader->item(0, 0)->text(), "Col 1\n(1)");
    EXPECT_EQ(preview.grdHeader->item(0, 2)->text(), "Col 3\n") << "an empty second row still breaks the line";
    EXPECT_EQ(preview.grdHeader->item(0, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(preview.grdData->item(0, 2)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(preview.grdHeader->rowHeight(0), 40);
    EXPECT_EQ(preview.grdHeader->height(), 40);
    EXPECT_EQ(preview.grdData->y(), preview.grdHeader->y() + 40);
    const auto& s = report().Settings;
    // Column widths are in twips and the grids take pixels at 15 twips each, rounded.
    const int width = qRound(PreviewColumnTwips(0, s.HeadingWidths[1], s.BodyWidths[1]) / 15.0);
    EXPECT_EQ(preview.grdHeader->columnWidth(0), width);
    EXPECT_EQ(preview.grdData->columnWidth(0), width);
    EXPECT_EQ(preview.labTitle->x(), preview.grdHeader->x() + 3 * width) << "the title begins over column 4";

    // Scrolling to 3 hides columns before index 3 in both grids, so header and body stay aligned.
    preview.HScroll1->setValue(3);
    EXPECT_TRUE(preview.grdHeader->isColumnHidden(2));
    EXPECT_FALSE(preview.grdHeader->isColumnHidden(3));
    EXPECT_TRUE(preview.grdData->isColumnHidden(2));
    EXPECT_FALSE(preview.grdData->isColumnHidden(3));
}

TEST_F(PrintPreviewTest, ZoomSwitchesToTheOverviewFontAndBack)
{
    ASSERT_TRUE(printtest::buildReport(3, 5));
    report().Settings.HeadingWidths[1] = 100;
    report().Settings.BodyWidths[1] = 60;
    frmPrintPreview preview;
    // Widths of 100 and 60 give 520 twips at zoom 0, so 520 / 15 = 34.67, rounded to 35 pixels. At
    // zoom 5 they give 350 twips, so 23 pixels, and the body font drops from 10 to 5 points.
    EXPECT_EQ(preview.grdHeader->columnWidth(0), 35);
    EXPECT_EQ(preview.HScroll1->maximum(), 0);
    preview.btnZoom_Click();
    EXPECT_EQ(preview.PreviewZoom(), 5);
    EXPECT_EQ(preview.grdHeader->columnWidth(0), 23);
    EXPECT_EQ(preview.grdData->font().pointSizeF(), 5);
    EXPECT_EQ(preview.grdHeader->rowHeight(0), 40) << "the grid's minimum row height";
    preview.btnZoom_Click();
    EXPECT_EQ(preview.PreviewZoom(), 0);
    EXPECT_EQ(preview.grdHeader->columnWidth(0), 35);
    EXPECT_EQ(preview.grdData->font().pointSizeF(), 10);
    EXPECT_EQ(preview.grdData->columnWidth(3), 0) << "an unmeasured column does not show";
}

// Print clears PreviewCancelled and Cancel sets it. A plain close keeps whatever the caller set,
// and none of the three changes the body rows.
TEST_F(PrintPreviewTest, PrintCancelAndCloseLeaveTheAnswerInTheEngine)
{
    ASSERT_TRUE(printtest::buildReport(2, 2));
    {
        frmPrintPreview preview;
        preview.btnPrint_Click();
        EXPECT_FALSE(report().Settings.PreviewCancelled);
    }
    {
        frmPrintPreview preview;
        preview.btnCancel_Click();
        EXPECT_TRUE(report().Settings.PreviewCancelled);
    }
    report().Settings.PreviewCancelled = true;
    {
        frmPrintPreview preview;
        preview.show();
        preview.close();
        EXPECT_TRUE(report().Settings.PreviewCancelled) << "closing leaves it as the caller set it";
    }
    EXPECT_EQ(report().BodyRows.count(), 2) << "the buffers are not changed";
}

} // namespace
