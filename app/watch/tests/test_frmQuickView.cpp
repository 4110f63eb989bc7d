/*
 * Tests the quick view board window: loading a list file of codes into rows priced from end-of-day
 * files, the advance, decline and unchanged counters, fifteen-row paging, sorting, selection and
 * the hand-off to auto play, editing through the stock selection window, and error and size
 * limits. Each test writes its price files and list files into the fixture's folder before it
 * opens the window, because the window reads them while it is being constructed. The fixture
 * points the quick view folder at a fresh subfolder and resets the shared selection hand-over, so
 * one test's edits cannot reach the next.
 */
#include "WatchFixture.h"

#include <watch/frmQuickView.h>
#include <watch/frmSelectStocks.h>

#include <platform/testing/shots.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

#include <memory>

namespace {

using namespace QuickViewBoard;

class QuickViewTest : public WatchFixture {
protected:
    QuickViewTest()
    {
        // The selection hand-over is process-wide state, so an edit count left by an earlier test
        // would otherwise carry into this one.
        SelectionLists::selectionHandOver() = SelectionLists::SelectionHandOver{};
        auto& state = programState();
        state.Settings.QuickViewFolder = m_dir.file("QuickView");
        state.CurrentFolderIndex = 1;
        // The window looks for its list files in this folder.
        platform::paths::createFolders(state.Settings.QuickViewFolder);
    }

    // A price file whose last two closes are previous and last.
    void pricePair(const std::string& code, float previous, float last, const std::string& name = "")
    {
        auto records = weekdays(kToday - 20, kToday - 1);
        // The change and percent cells come from these two closes only: previous is the
        // second-last record and last is the final one.
        records[records.size() - 2].Close = previous;
        records.back().Close = last;
        writeEod("Data/ASX/" + code + ".EOD",
                 tqmain::fixture::headerFor(records, code, name.empty() ? code + " Limited" : name), records);
    }

    std::unique_ptr<frmQuickView> openWindow()
    {
        auto window = std::make_unique<frmQuickView>();
        // With delete-on-close off, close() only hides the window, so the unique_ptr keeps
        // ownership and the window is not deleted twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window;
    }

    static std::vector<std::string> codes(const frmQuickView& window)
    {
        std::vector<std::string> list;
        // lastRow is inclusive, so this reads lastRow() + 1 codes.
        for (int i = 0; i <= window.lastRow(); ++i)
            list.push_back(window.rows()[std::size_t(i)].Code);
        return list;
    }
};

TEST_F(QuickViewTest, ListLoadsWithCountersAndPagesFifteenRows)
{
    std::string list;
    for (int i = 0; i < 20; ++i) {
        const std::string code = "C" + std::to_string(10 + i);
        // Twelve up, six down and two unchanged, no two closes alike.
        if (i < 18)
            pricePair(code, 10, i < 12 ? 11.0f + float(i) : 9.0f - 0.1f * float(i - 12));
        else
            pricePair(code, 10.0f + 0.5f * float(i - 18), 10.0f + 0.5f * float(i - 18));
        // The codes run from C10 to C29, and each entry is written as a file name, a comma and the
        // exchange.
        list += code + ".EOD, ASX\r\n";
    }
    // Neither of these entries has a price file, so both are dropped from the board.
    list += "GONE.EOD,ASX\r\n../US/X.EOD,ASX\r\n";
    m_dir.write("QuickView/Board.QCV", list);
    // Index 0 holds an empty name, so the one real sheet sits at index 1, and a stored choice of 4
    // is out of range.
    programState().StyleSheetNames = {"", "ONE.STY"};
    programState().StyleSheetCount = 1;
    programState().LastStyleSheetChoice = 4;

    auto window = openWindow();
    EXPECT_EQ(window->windowTitle().toStdString(), "TQ-Tarnwick Quick Viewer");
    EXPECT_EQ(window->cmbFileList->currentText().toStdString(), "Board.QCV");
    EXPECT_EQ(window->lastRow(), 19) << "the rows without a price are dropped";
    EXPECT_EQ(window->labAdvDec[0]->text().toStdString(), "12");
    EXPECT_EQ(window->labAdvDec[1]->text().toStdString(), "6");
    EXPECT_EQ(window->labAdvDec[2]->text().toStdString(), "2");
    // Twenty rows less the fifteen visible ones leaves five scroll steps.
    EXPECT_EQ(window->VScroll1->maximum(), 5);
    EXPECT_EQ(window->cmbStyleSheet->currentIndex(), 1) << "a choice beyond the list becomes the first sheet";
    // Ordered by last close: the lowest first.
    EXPECT_EQ(window->cellText(0), "C27 Limited - (C27.EOD)");
    EXPECT_EQ(window->cellText(1), "8.50");
    EXPECT_EQ(window->cellText(2), "-1.500");
    EXPECT_EQ(window->cellText(3), "-15.00");
    EXPECT_EQ(window->arrowOf(0), -1);
    tqtest::keepShot(*window, "quick-view.png");

    window->VScroll1->setValue(5);
    // Each row has four cells, so cell 56 is column 0 of visible row 14. Scrolled by 5, that is
    // row 19, C21, which has the highest close of 22.
    EXPECT_EQ(window->cellText(56), "C21 Limited - (C21.EOD)") << "the last of the 15 rows is the last row";
    window->chkShowByCode->setChecked(true);
    window->chkShowByCode_Click();
    // Switching to codes moves the scroll back to the top.
    EXPECT_EQ(window->VScroll1->value(), 0);
    EXPECT_EQ(window->cellText(0), "C27.EOD");

    // Two sorts of a column give opposite orders; another column goes on
    // alternating.
    window->imgSort_MouseDown(1);
    // The sort runs on mouse up. The first sort of the last-close column puts the highest close,
    // 22, first.
    window->imgSort_MouseUp(1);
    const auto first = codes(*window);
    EXPECT_EQ(window->rows().front().LastClose, 22.0f);
    window->imgSort_MouseUp(1);
    auto second = codes(*window);
    std::reverse(second.begin(), second.end());
    EXPECT_EQ(first, second);
    window->imgSort_MouseUp(0);
    EXPECT_EQ(window->rows().front().Code, "C29.EOD") << "descending by code";

    // A click on a number cell selects nothing; on a name it does.
    window->labViewList_Click(5);
    // Cell 5 is row 1's price, so the selection stays at 0. Cell 8 is row 2's name cell.
    EXPECT_EQ(window->LastIndex, 0);
    window->labViewList_Click(8);
    EXPECT_EQ(window->LastIndex, 8);

    // A double click plays that row alone, with the style sheet chosen.
    int shown = 0;
    // Counts how often the main window is asked to show its auto-play panel.
    mainWindowLink().ShowAutoPlayPanel = [&shown] { ++shown; };
    window->labViewList_DblClick(8);
    const auto& play = programState().AutoPlay;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(play.AutoPlayKind, 5);
    EXPECT_EQ(play.AutoPlayStyleSheet, 1);
    ASSERT_EQ(play.AutoPlayList.size(), 2u);
    // Entry 1 is the data folder joined to the code of row 2, the row that holds cell 8.
    EXPECT_EQ(play.AutoPlayList[1], m_dir.file("Data/ASX") + "/" + window->rows()[2].Code);
    window->btnShowCharts_Click();
    // Showing charts lists all 20 rows, again one entry more than the number of rows.
    EXPECT_EQ(play.AutoPlayList.size(), 21u);
    window->close();
    // Closing the window stores the style sheet index that was in use.
    EXPECT_EQ(programState().LastStyleSheetChoice, 1);
}

// The board's figures and arrows under a desktop's decimal comma: a rise of
// 0.004 was shown as "0,004", read back as 0 and drawn unchanged.
TEST_F(QuickViewTest, FiguresAndArrowsAreTheSameUnderEveryDesktopLanguage)
{
    // A rise of 10.004 − 10 = 0.004 is a percent change of 0.04.
    pricePair("UP", 10.0f, 10.004f);
    m_dir.write("QuickView/Board.QCV", "UP.EOD, ASX\r\n");
    for (const char* locale : tqtest::kDesktopLocales) {
        // The window is rebuilt under each locale so that all its formatting happens under it.
        tqtest::ScopedLocale desktop(locale);
        auto window = openWindow();
        ASSERT_EQ(window->lastRow(), 0) << locale;
        EXPECT_EQ(window->cellText(1), "10.00") << locale;
        EXPECT_EQ(window->cellText(2), "0.004") << locale;
        EXPECT_EQ(window->cellText(3), "0.04") << locale;
        EXPECT_EQ(window->arrowOf(0), 1) << locale;
        tqtest::keepShot(*window, std::string("quick-view-") + locale + ".png");
    }
}

TEST_F(QuickViewTest, EditRoundTripReplacesTheBoardsRows)
{
    pricePair("BHP", 10, 11);
    pricePair("CBA", 10, 9);
    pricePair("NAB", 10, 10);
    m_dir.write("QuickView/Two.QCV", "BHP.EOD,ASX\r\nCBA.EOD,ASX\r\n");
    auto window = openWindow();
    ASSERT_EQ(window->lastRow(), 1);

    // The selection window gets the board's list, adds NAB and closes with
    // its close button.
    std::vector<std::string> given;
    // The zero-delay timer fires inside the edit click's event loop and drives the selection
    // window that the click opened. If no window is open, given stays empty and the check below
    // fails.
    QTimer::singleShot(0, [&given] {
        auto* select = frmSelectStocks::openWindow();
        if (!select)
            return;
        given = select->sourceLines();
        select->btnSelectAll_Click();
        select->btnAdd_Click();
        select->addSelected("NAB.EOD", 1);
        select->btnClose_MouseUp();
    });
    window->BtnEditList_Click();
    // The board hands over its codes in row order: CBA (close 9) before BHP (close 11).
    EXPECT_EQ(given, (std::vector<std::string>{"CBA.EOD", "BHP.EOD"}));
    // NAB, which closes at 10, sorts between the other two.
    EXPECT_EQ(codes(*window), (std::vector<std::string>{"CBA.EOD", "NAB.EOD", "BHP.EOD"}));
    EXPECT_EQ(window->labAdvDec[2]->text().toStdString(), "1");
    EXPECT_EQ(SelectionLists::selectionHandOver().SelectionEditCount, 0);

    // An empty list back leaves the rows and zeroes the counters.
    QTimer::singleShot(0, [] {
        if (auto* select = frmSelectStocks::openWindow()) {
            select->btnClearAll_Click();
            select->btnClose_MouseUp();
        }
    });
    window->BtnEditList_Click();
    // The three rows remain, while the counters are cleared.
    EXPECT_EQ(window->lastRow(), 2);
    EXPECT_EQ(window->labAdvDec[0]->text().toStdString(), "0");
}

TEST_F(QuickViewTest, UnreadableListsAreReportedAndNamesAreCut)
{
    // A list holding a single entry with no line ending is reported as unreadable.
    m_dir.write("QuickView/Tiny.QCV", "A.EOD,ASX");
    tqtest::ScriptedMessageBox box;
    // The scripted box answers OK so the error message does not block the test.
    box.answer(platform::IDOK);
    auto window = openWindow();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Error reading " + m_dir.file("QuickView/Tiny.QCV"));
    EXPECT_EQ(box.messages()[0].title, "Quick View Error");

    QuickViewRow row;
    row.Code = "LONG.EOD";
    row.Name = std::string(40, 'N');
    // A name is cut to 32 characters before " - (code)" is appended.
    EXPECT_EQ(NameCell(row, false), std::string(32, 'N') + " - (LONG.EOD)");
    // A name whose first byte is NUL counts as empty, so only the code is shown.
    row.Name = std::string("\0junk", 5);
    EXPECT_EQ(NameCell(row, false), "LONG.EOD");
    // A zero change shows no arrow, whatever its sign.
    EXPECT_EQ(ArrowOf("0.000"), 0);
    EXPECT_EQ(ArrowOf("-0.000"), 0);
    EXPECT_EQ(ScrollMaximum(10), 10);
    EXPECT_EQ(ScrollMaximum(14), 0);
}

TEST_F(QuickViewTest, ListsLoadTheirFirst5001Entries)
{
    std::string list;
    // The list has 5003 entries, but only the first 5001 are read, ending at X5000.
    for (int i = 0; i < 5003; ++i)
        list += "X" + std::to_string(i) + ".EOD,ASX\r\n";
    const auto rows = ReadListRows(m_dir.write("QuickView/Big.QCV", list));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 5001u);
    EXPECT_EQ(rows->back().Code, "X5000.EOD");
}

} // namespace
