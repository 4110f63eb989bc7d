// The dividend report window.
#include "FundamentalsFixture.h"

#include <fundamentals/frmDivReport.h>

#include <common/DataFolders.h>
#include <common/MainWindowLink.h>

#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Returns an empty string for a missing item, so unfilled cells compare as blank.
std::string cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// Collects one column from data rows 1 to count, skipping the heading row 0.
std::vector<std::string> column(const QTableWidget* grid, int count, int col)
{
    std::vector<std::string> texts;
    for (int row = 1; row <= count; ++row)
        texts.push_back(cell(grid, row, col));
    return texts;
}

class DivReportTest : public FundamentalsTest {
protected:
    DivReportTest()
    {
        // carried() keeps state across window instances, such as the announced sort column, so it
        // is reset to stop one test's title clicks from changing the next test's order.
        frmDivReport::carried() = {};
        // Today, 10 Dec 2026, decides which dividends count as announced and which month the
        // expected list starts on.
        programState().TodaySerial = day(2026, 12, 10);
        makeDatabases();
        // Announced: paid after today, codes of up to three characters.
        addDividend("BHP", 55, day(2026, 12, 1), day(2026, 12, 20), "Final", 100);
        addDividend("ANZ", 80, day(2026, 12, 15), day(2027, 1, 5), "Interim", 50);
        // CBAPA is paid after today but has a five-character code, and WBC is paid on today
        // itself, so neither is listed as announced.
        addDividend("CBAPA", 90, day(2026, 12, 15), day(2027, 1, 5));
        addDividend("WBC", 70, day(2026, 11, 1), day(2026, 12, 10)); // paid today
        // NAB was paid in May, so it appears only in the expected list, through its January cycle
        // month; its last argument of 0 shows as "0.00".
        addDividend("NAB", 12.5, day(2026, 5, 1), day(2026, 5, 20), "Interim", 0);
        addCycleMonth("NAB", 1);
        addCycleMonth("ANZ", 1);
        // BHP's June and December cycle months appear only when all months are chosen, and
        // December, the current month, is dated in the next year.
        addCycleMonth("BHP", 12);
        addCycleMonth("BHP", 6);
    }
    ~DivReportTest() override
    {
        // Deletes any window still reported as open, so none outlives the fixture.
        if (frmDivReport* window = frmDivReport::openWindow())
            delete window;
    }
};

TEST_F(DivReportTest, ListsAnnouncedDividendsAndTheNextMonthsExpectedOnes)
{
    frmDivReport window;
    EXPECT_EQ(window.windowTitle().toStdString(), "TQ-Tarnwick Dividend Report");
    window.Form_Activate();
    // December selects January, of the next year.
    EXPECT_EQ(window.cmbExpectedMths->currentText().toStdString(), "January");
    // BHP and ANZ are paid after today, and ascending order puts ANZ in row 1, with its 80 cents
    // shown as "0.800" and its 50 as "50.00".
    ASSERT_EQ(window.AnnouncedCount, 2);
    EXPECT_EQ(column(window.grdAnouncedDiv, 2, 0), (std::vector<std::string>{"ANZ", "BHP"}));
    EXPECT_EQ(cell(window.grdAnouncedDiv, 1, 2), "15-Dec-2026");
    EXPECT_EQ(cell(window.grdAnouncedDiv, 1, 3), "05-Jan-2027");
    EXPECT_EQ(cell(window.grdAnouncedDiv, 1, 4), "0.800");
    EXPECT_EQ(cell(window.grdAnouncedDiv, 1, 5), "50.00");

    // January's cycle months give ANZ and NAB. Row 2 is NAB: hidden column 0 holds its sort key,
    // which begins with the year and month 202701, and column 3 shows "Jan-2027".
    ASSERT_EQ(window.ExpectedCount, 2);
    EXPECT_EQ(column(window.grdExpectedDiv, 2, 1), (std::vector<std::string>{"ANZ", "NAB"}));
    EXPECT_EQ(cell(window.grdExpectedDiv, 2, 3), "Jan-2027");
    EXPECT_EQ(cell(window.grdExpectedDiv, 2, 0), "202701.00002");
    EXPECT_EQ(cell(window.grdExpectedDiv, 2, 4), "0.125");
    EXPECT_EQ(cell(window.grdExpectedDiv, 2, 5), "0.00");
    EXPECT_TRUE(window.btnShowExpected->isEnabled());
    savePicture(window, "dividend-report.png");

    // The box keeps only dividends whose ex date is still to come.
    window.chkShowFuture->setChecked(true);
    window.chkShowFuture_Click();
    // ANZ's ex date of 15 Dec is after today and BHP's 1 Dec is not, which leaves one row.
    ASSERT_EQ(window.AnnouncedCount, 1);
    EXPECT_EQ(cell(window.grdAnouncedDiv, 1, 0), "ANZ");
}

TEST_F(DivReportTest, EachFillFlipsTheAnnouncedOrder)
{
    frmDivReport window;
    window.Form_Activate();
    EXPECT_EQ(window.AnnouncedSortDirection, "ASC");
    window.grdAnouncedDiv_TitlePress(3); // amount
    // Pressing the amount title refills the grid with the direction flipped to DESC, so ANZ's 80
    // cents lead BHP's 55.
    EXPECT_EQ(window.AnnouncedSortDirection, "DESC");
    EXPECT_EQ(column(window.grdAnouncedDiv, 2, 0), (std::vector<std::string>{"ANZ", "BHP"}));
    window.grdAnouncedDiv_TitlePress(-1); // right of the last: same column, other way
    // The sort column is kept in carried(), so -1 sorts by amount again, now ascending, and BHP's
    // 55 comes before ANZ's 80.
    EXPECT_EQ(frmDivReport::carried().AnnouncedSortColumn, 3);
    EXPECT_EQ(column(window.grdAnouncedDiv, 2, 0), (std::vector<std::string>{"BHP", "ANZ"}));
}

TEST_F(DivReportTest, AllMonthsRunByDateAndTitleClicksAlternate)
{
    frmDivReport window;
    window.Form_Activate();
    // Index 0 of the month list means all months. It disables the show-expected button and lists
    // ANZ and NAB in January and BHP in June and December.
    window.cmbExpectedMths->setCurrentIndex(0);
    window.cmbExpectedMths_Click();
    EXPECT_FALSE(window.btnShowExpected->isEnabled());
    ASSERT_EQ(window.ExpectedCount, 4);
    // Jan-2027 (ANZ, NAB), Jun-2027, Dec-2027: the current month is next year's.
    EXPECT_EQ(column(window.grdExpectedDiv, 4, 3),
              (std::vector<std::string>{"Jan-2027", "Jan-2027", "Jun-2027", "Dec-2027"}));
    window.grdExpectedDiv_TitlePress(0); // code, ascending
    EXPECT_EQ(column(window.grdExpectedDiv, 4, 1), (std::vector<std::string>{"ANZ", "BHP", "BHP", "NAB"}));
    window.grdExpectedDiv_TitlePress(1); // month, by the hidden key, descending
    EXPECT_EQ(column(window.grdExpectedDiv, 4, 3),
              (std::vector<std::string>{"Dec-2027", "Jun-2027", "Jan-2027", "Jan-2027"}));
}

// A title click sorts the last dividends by the amounts, under every
// desktop language: with a decimal comma no cell read as a number and
// "10.00" came before "9.00".
TEST_F(DivReportTest, AmountsSortAsNumbersUnderEveryDesktopLanguage)
{
    // TEN and NIN add 10.00 and 9.00 dollars in January, a pair that a text sort puts in the wrong
    // order.
    addDividend("TEN", 1000, day(2026, 6, 1), day(2026, 6, 20));
    addDividend("NIN", 900, day(2026, 6, 1), day(2026, 6, 20));
    addCycleMonth("TEN", 1);
    addCycleMonth("NIN", 1);
    for (const char* locale : tqtest::kDesktopLocales) {
        tqtest::ScopedLocale desktop(locale);
        // carried() is reset in each pass, so every locale starts from the same sort state.
        frmDivReport::carried() = {};
        frmDivReport window;
        window.show();
        QApplication::setActiveWindow(&window);
        window.Form_Activate();
        ASSERT_EQ(window.ExpectedCount, 4) << locale;
        QTableWidget* grid = window.grdExpectedDiv;
        // A real click on row 0 of the amount column, the heading row, sorts the expected grid by
        // amount in ascending order.
        tqtest::userinput::click(grid->viewport(), grid->visualRect(grid->model()->index(0, 4)).center());
        EXPECT_EQ(column(grid, 4, 4), (std::vector<std::string>{"0.125", "0.80", "9.00", "10.00"})) << locale;
        EXPECT_EQ(column(grid, 4, 1), (std::vector<std::string>{"NAB", "ANZ", "NIN", "TEN"})) << locale;
        savePicture(window, std::string("dividend-report-sorted-") + locale + ".png");
    }
}

TEST_F(DivReportTest, ChartsAndDetailsUseTheRowsShown)
{
    frmDivReport window;
    window.Form_Activate();
    int shown = 0;
    // Counts calls to the auto-play panel hook. The link is reset after the checks because the
    // lambda captures a local.
    mainWindowLink().ShowAutoPlayPanel = [&shown] { ++shown; };
    // Charting the expected grid's rows gives kind 12 and two entries for ANZ and NAB; entry 2 is
    // NAB's price file in the ASX data folder.
    window.ShowChart(1, false);
    const auto& play = programState().AutoPlay;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(play.AutoPlayKind, 12);
    ASSERT_EQ(play.count(), 2);
    EXPECT_EQ(play.AutoPlayList[2], DataFileRoutines::GetDataFolderPath("ASX") + "NAB.EOD");
    mainWindowLink() = MainWindowLink{};

    std::string details;
    // The hook records the code instead of opening the company window; row 2 of the announced grid
    // is BHP.
    window.ShowCompanyDetails = [&details](const std::string& code) { details = code; };
    window.grdAnouncedDiv->setCurrentCell(2, 0);
    window.btnDetails_Click();
    EXPECT_EQ(details, "BHP");
    tqtest::ScriptedMessageBox box;
    // Row 5 is past the two announced rows, so there is no code and the press only beeps.
    window.grdAnouncedDiv->setCurrentCell(5, 0);
    window.btnDetails_Click();
    EXPECT_EQ(box.beeps(), 1);
}

} // namespace
