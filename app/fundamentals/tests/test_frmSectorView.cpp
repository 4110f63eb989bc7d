// The market quick view.
#include "FundamentalsFixture.h"

#include <fundamentals/frmSectorView.h>

#include <common/DataFolders.h>
#include <common/MainWindowLink.h>

#include <platform/testing/userinput.h>

#include <QApplication>
#include <QLabel>
#include <QTableWidget>

namespace {

// The item's text, or an empty string where the cell holds no item, so a check on an unfilled cell
// fails as a mismatch rather than dereferencing null.
std::string cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

class SectorViewTest : public FundamentalsTest {
protected:
    SectorViewTest()
    {
        // Clears what frmSectorView carries between windows, so no earlier test's window reaches
        // this one's.
        frmSectorView::carried() = {};
        auto& state = programState();
        // A Monday; the files written below end on the Friday before, 13 March.
        state.TodaySerial = day(2026, 3, 16);
        // The window title checked below begins with this INI file's stem.
        state.MainIniPath = m_dir.file("install/TQ-Tarnwick.INI");
        state.Settings.QuickViewFolder = platform::paths::join({state.ProgramFolder, "Quickview"});
    }
    ~SectorViewTest() override
    {
        // Deletes any window frmSectorView still reports as open, so none outlives its test.
        if (frmSectorView* window = frmSectorView::openWindow())
            delete window;
    }

    // Weekday closes from first to last: before the change day `before`,
    // from it on `after`; the file ends with `last`.
    void writeFile(const std::string& name, int32_t change, float before, float after, float last)
    {
        std::vector<PriceBar> bars;
        const int32_t first = day(2022, 1, 3);
        const int32_t end = day(2026, 3, 13);
        // Runs from Monday 3 January 2022 to Friday 13 March 2026, skipping weekday numbers 1 and
        // 7.
        for (int32_t date = first; date <= end; ++date) {
            const int weekday = DateFunctions::Weekday(date);
            if (weekday == 1 || weekday == 7)
                continue;
            // The end date always takes `last`; with `change` equal to the end, every earlier bar
            // closes at `before`.
            const float close = date == end ? last : date < change ? before : after;
            bars.push_back(tqmain::fixture::makeBar(date, close, close, close, close, 1000, 0));
        }
        // The header's code is the name's first three letters, and its name is that code plus "
        // Limited", as in "BBB Limited - (BBB.EOD)".
        ASSERT_TRUE(platform::writeFileAtomic(
            platform::paths::join(dataFolder(), name),
            tqmain::fixture::fileBytes(tqmain::fixture::headerFor(bars, name.substr(0, 3), name.substr(0, 3) + " Limited"), bars)));
    }
};

TEST_F(SectorViewTest, ShowsValuesDifferencesAndPercentagesInTheirColours)
{
    // 2.00 now, 2.50 until the last day.
    writeFile("AAA.EOD", day(2026, 3, 13), 2.5f, 2.0f, 2.0f);
    m_dir.write("install/Quickview/One.QCV", "AAA.EOD,ASX\r\n");
    programState().QuickViewFileNames = {"", "One.QCV"};
    programState().QuickViewFileCount = 1;
    frmSectorView window;
    EXPECT_EQ(window.windowTitle().toStdString(), "TQ-Tarnwick Market Viewer");
    ASSERT_EQ(window.Rows.size(), 1u);
    const QColor greater = frmSectorView::LegendColours()[1];
    // Mode 0 shows the earlier close, mode 1 the difference, and mode 2 the difference as a
    // percentage of the current close: 0.50 / 2.00 x 100 = 25.00, not the 20 that dividing by 2.50
    // would give.
    const std::pair<int, const char*> modes[] = {{0, "2.50"}, {1, "0.50"}, {2, "25.00"}};
    for (const auto& [mode, text] : modes) {
        window.optDisplayBy_Click(mode);
        EXPECT_EQ(cell(window.grdQuickView, 1, 1), "2.00");
        EXPECT_EQ(cell(window.grdQuickView, 1, 5), text) << mode;
        EXPECT_EQ(window.grdQuickView->item(1, 5)->background().color(), greater) << mode;
    }
    savePicture(window, "market-quick-view.png");
}

// A heading click sorts a number column by the numbers, under every desktop
// language: with a decimal comma no cell read as a number and "10.00" came
// before "9.00".
TEST_F(SectorViewTest, NumberColumnsSortAsNumbersUnderEveryDesktopLanguage)
{
    writeFile("AAA.EOD", day(2026, 3, 13), 10, 10, 10);
    writeFile("BBB.EOD", day(2026, 3, 13), 9, 9, 9);
    writeFile("CCC.EOD", day(2026, 3, 13), 100, 100, 100);
    m_dir.write("install/Quickview/Three.QCV", "AAA.EOD,ASX\r\nBBB.EOD,ASX\r\nCCC.EOD,ASX\r\n");
    programState().QuickViewFileNames = {"", "Three.QCV"};
    programState().QuickViewFileCount = 1;
    for (const char* locale : tqtest::kDesktopLocales) {
        tqtest::ScopedLocale desktop(locale);
        // Each locale gets a new window, so the carried state is cleared again and one window's
        // sort does not carry into the next.
        frmSectorView::carried() = {};
        frmSectorView window;
        window.show();
        QApplication::setActiveWindow(&window);
        QTableWidget* grid = window.grdQuickView;
        // Row 0 of the grid holds the headings and data starts at row 1, so a click on row 0's
        // cell in column 1 is the heading click.
        tqtest::userinput::click(grid->viewport(), grid->visualRect(grid->model()->index(0, 1)).center());
        // Compared as text, "10.00" and "100.00" would sort before "9.00".
        EXPECT_EQ(cell(grid, 1, 1) + " " + cell(grid, 2, 1) + " " + cell(grid, 3, 1), "9.00 10.00 100.00") << locale;
        savePicture(window, std::string("market-quick-view-sorted-") + locale + ".png");
    }
}

TEST_F(SectorViewTest, AveragesAndSortingOfTwoInstruments)
{
    // A year ago 8 and 24; from 300 days back 10 and 30.
    const int32_t change = day(2026, 3, 13) - 300;
    writeFile("AAA.EOD", change, 8, 10, 10);
    writeFile("BBB.EOD", change, 24, 30, 30);
    // CCC is written but not listed, so it must stay out of the averages.
    writeFile("CCC.EOD", change, 1, 1, 1);
    m_dir.write("install/Quickview/Two.QCV", "AAA.EOD,ASX\r\nBBB.EOD,ASX\r\n");
    // A line with no market after the file name; reading this list fails below.
    m_dir.write("install/Quickview/Short.QCV", "X.EOD\r\n");
    programState().QuickViewFileNames = {"", "Two.QCV"};
    programState().QuickViewFileCount = 1;
    frmSectorView window;
    window.optDisplayBy_Click(2);
    // The averages are (10 + 30) / 2 = 20 now and (8 + 24) / 2 = 16 a year ago, so the percentage
    // is (16 - 20) / 20 x 100 = -20.
    EXPECT_EQ(window.labAvg[0]->text().toStdString(), "40.00");
    EXPECT_EQ(window.labAvg[6]->text().toStdString(), "-20.00 ");
    EXPECT_EQ(window.labAvg[6]->palette().color(QPalette::Window), frmSectorView::LegendColours()[0]);
    window.optDisplayBy_Click(1);
    EXPECT_EQ(window.labAvg[0]->text().toStdString(), "20.00 ");
    // The difference is 16 - 20 = -4; value mode then shows the year-ago average, 16.
    EXPECT_EQ(window.labAvg[6]->text().toStdString(), "-4.00 ");
    window.optDisplayBy_Click(0);
    EXPECT_EQ(window.labAvg[6]->text().toStdString(), "16.00 ");

    // The first fill sorts by name descending; heading presses alternate.
    EXPECT_EQ(cell(window.grdQuickView, 1, 0), "BBB Limited - (BBB.EOD)");
    window.HeadingPress(1);
    EXPECT_EQ(cell(window.grdQuickView, 1, 1), "10.00");
    window.HeadingPress(1);
    EXPECT_EQ(cell(window.grdQuickView, 1, 1), "30.00");

    int shown = 0;
    mainWindowLink().ShowAutoPlayPanel = [&shown] { ++shown; };
    window.ShowCharts(false);
    mainWindowLink() = MainWindowLink{};
    const auto& play = programState().AutoPlay;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(play.AutoPlayKind, 5);
    // The play list follows the grid's order from entry 1, so BBB, the top row after the
    // descending sort, comes first.
    ASSERT_EQ(play.count(), 2);
    EXPECT_EQ(play.AutoPlayList[1], DataFileRoutines::GetDataFolderPath("ASX") + "BBB.EOD");

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_FALSE(window.ReadList("Short.QCV"));
    EXPECT_EQ(box.messages().at(0).title, "View File Error");
    // A failed read leaves the rows of the list that was read before it.
    EXPECT_EQ(window.Rows.size(), 2u);
}

} // namespace
