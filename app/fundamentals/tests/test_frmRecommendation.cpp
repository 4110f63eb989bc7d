// The market reports window.
#include "FundamentalsFixture.h"

#include <fundamentals/frmRecommendation.h>

#include <common/MainWindowLink.h>

#include <platform/testing/userinput.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

// A missing item reads as an empty string, so probing an unfilled cell is not a null dereference.
std::string cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

class ReportsTest : public FundamentalsTest {
protected:
    // ReportSortAscending returns shared static state that persists across windows, so each test
    // resets it before any window is built.
    ReportsTest() { frmRecommendation::ReportSortAscending() = false; }

    // A report file: the format version, then the comment padded to 1024.
    std::string writeReport(const std::string& name, const std::string& comment)
    {
        // Four zero bytes hold the format version, then the comment is padded with spaces so the
        // file is 1028 bytes.
        std::string bytes(4, '\0');
        bytes += comment;
        bytes.resize(4 + 1024, ' ');
        // The returned path lets tests check later whether the file still exists.
        return m_dir.write("install/Recommendations/" + name, bytes);
    }
};

TEST_F(ReportsTest, ListsReportsWithAuthorAndComment)
{
    writeReport("Desk!Weekly.REC", "  Buy the dips.\r\nSell the rips.  ");
    writeReport("Daily.REC", "   ");
    writeReport("unknown!Odd.REC", "x");
    frmRecommendation window;
    EXPECT_EQ(window.windowTitle().toStdString(), "Market Reports");
    ASSERT_EQ(window.ReportCount, 3);
    int desk = 0;
    // Data rows start at 1 and their order is not assumed, so the Desk row is searched for.
    for (int row = 1; row <= 3; ++row)
        if (cell(window.grdReco, row, 2) == "Desk")
            desk = row;
    ASSERT_GT(desk, 0);
    EXPECT_EQ(cell(window.grdReco, desk, 0), "Weekly.REC");
    // The full file name is rebuilt from the author column and the display name, joined by "!".
    EXPECT_EQ(window.GetReportFileName(desk), "Desk!Weekly.REC");
    window.grdReco->setCurrentCell(desk, 0);
    window.ShowReportComment();
    EXPECT_EQ(window.txtComments->toPlainText().toStdString(), "Buy the dips.\nSell the rips.");
    savePicture(window, "market-reports.png");
    for (int row = 1; row <= 3; ++row) {
        if (cell(window.grdReco, row, 0) == "Daily.REC") {
            // A name without "!" shows "Unknown" as its author.
            EXPECT_EQ(cell(window.grdReco, row, 2), "Unknown");
            window.grdReco->setCurrentCell(row, 0);
            window.ShowReportComment();
            EXPECT_EQ(window.txtComments->toPlainText().toStdString(),
                      "No comment required on this stock - See the Chart.");
        }
        // An author that reads "unknown" is looked for without it.
        if (cell(window.grdReco, row, 0) == "Odd.REC") {
            EXPECT_EQ(window.GetReportFileName(row), "Odd.REC");
        }
    }
}

TEST_F(ReportsTest, DeletingAsksAndRemovesExactlyThatFile)
{
    const std::string weekly = writeReport("Desk!Weekly.REC", "w");
    const std::string other = writeReport("Weekly.REC", "o");
    frmRecommendation window;
    ASSERT_EQ(window.ReportCount, 2);
    int row = 1;
    while (cell(window.grdReco, row, 2) != "Desk")
        ++row;
    window.grdReco->setCurrentCell(row, 0);
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDNO);
        window.picButtonBar_Press(1);
        EXPECT_EQ(box.messages().at(0).text, "About to delete Weekly.REC. Continue?");
        EXPECT_EQ(box.messages().at(0).title, "Delete Report File");
    }
    EXPECT_TRUE(platform::fileExists(weekly));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    window.picButtonBar_Press(1);
    EXPECT_FALSE(platform::fileExists(weekly));
    // Only the Desk report is deleted; the plain Weekly.REC, which shows the same name, survives.
    EXPECT_TRUE(platform::fileExists(other));
    EXPECT_EQ(window.ReportCount, 1);
}

// The date column sorts by the time of day too, under every desktop
// language: the hidden key of each row is written and read in one form.
TEST_F(ReportsTest, ReportsOfOneDaySortByTheirTimeUnderEveryDesktopLanguage)
{
    // Both reports fall on one day two days back, with A modified at 15:00 and B at 9:00.
    const QDate day = QDate::currentDate().addDays(-2);
    QFile later(QString::fromStdString(writeReport("A.REC", "c")));
    QFile earlier(QString::fromStdString(writeReport("B.REC", "c")));
    ASSERT_TRUE(later.open(QIODevice::ReadWrite) && earlier.open(QIODevice::ReadWrite));
    ASSERT_TRUE(later.setFileTime(QDateTime(day, QTime(15, 0)), QFileDevice::FileModificationTime));
    ASSERT_TRUE(earlier.setFileTime(QDateTime(day, QTime(9, 0)), QFileDevice::FileModificationTime));
    later.close();
    earlier.close();
    for (const char* locale : tqtest::kDesktopLocales) {
        tqtest::ScopedLocale desktop(locale);
        // Each locale gets a fresh window with the ascending flag set, so one click on the date
        // heading must put B first.
        frmRecommendation::ReportSortAscending() = true;
        frmRecommendation window;
        window.show();
        QApplication::setActiveWindow(&window);
        QTableWidget* grid = window.grdReco;
        tqtest::userinput::click(grid->viewport(), grid->visualRect(grid->model()->index(0, 1)).center());
        EXPECT_EQ(cell(grid, 1, 0) + " " + cell(grid, 2, 0), "B.REC A.REC") << locale << ": the earlier first";
    }
}

TEST_F(ReportsTest, ManyReportsListAndPlayInGridOrder)
{
    for (int i = 0; i < 30; ++i)
        writeReport("R" + std::to_string(100 + i) + ".REC", "c");
    frmRecommendation window;
    EXPECT_EQ(window.ReportCount, 30);
    // Thirty reports are listed in ascending name order at first, so R129 ends up in row 30.
    EXPECT_EQ(cell(window.grdReco, 30, 0), "R129.REC");
    window.HeadingPress(0); // the first press sorts descending
    EXPECT_EQ(cell(window.grdReco, 1, 0), "R129.REC");
    window.HeadingPress(0);
    EXPECT_EQ(cell(window.grdReco, 1, 0), "R100.REC");
    int shown = 0;
    mainWindowLink().ShowAutoPlayPanel = [&shown] { ++shown; };
    window.picButtonBar_Press(2);
    // The link is reset at once so the hook capturing the local counter cannot outlive this test.
    mainWindowLink() = MainWindowLink{};
    EXPECT_EQ(shown, 1);
    const auto& play = programState().AutoPlay;
    EXPECT_EQ(play.AutoPlayKind, 9);
    // Thirty names fill indexes 1 to 30, in the grid's ascending order left by the second heading
    // press.
    ASSERT_EQ(play.RecommendationNames.size(), 31u);
    EXPECT_EQ(play.RecommendationNames[1], "R100.REC");
}

} // namespace
