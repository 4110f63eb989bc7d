/*
 * Drives the portfolio main window through gtest cases built on PortfolioFixture. Each case writes
 * portfolio files and ini entries, opens a fresh window, calls its handlers directly, then checks
 * labels, grid cells, ini values and files. PortfolioWindowTest holds one window at a time, and
 * load closes any earlier one first so its close handling, which writes the display options to the
 * ini file, runs before the next window reads them. The grid helpers take 1-based rows, like the
 * window's own setCurrentRow and currentRow. Message boxes are scripted and the note window is
 * swapped for lambdas, so no dialog waits for a user.
 */
#include "PortfolioFixture.h"

#include <portfolio/frmPortfolioMainStartup.h>
#include <portfolio/frmPortfolioNotes.h>

#include <platform/ini.h>
#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/twips.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QApplication>
#include <QKeyEvent>

#include <memory>

using PortfolioStore::portfolioState;

namespace {

// Types the text into the box as key presses.
void typeInto(QWidget* box, const QString& keys)
{
    // Each character goes through the event system as a press and then a release, with key code 0
    // and the character as its text. The widget's own change handling therefore runs, and that is
    // what sets UnsavedChanges in the notes cases.
    for (const QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Returns the label's text as std::string so it compares directly with string literals in
// EXPECT_EQ.
std::string text(const QLabel* label)
{
    return platform::qt::fromQString(label->text());
}

class PortfolioWindowTest : public PortfolioFixture {
protected:
    // Closing before the reset lets the window's close handling run while it still exists; the
    // reset then frees it.
    ~PortfolioWindowTest() override
    {
        if (m_window)
            m_window->close();
        m_window.reset();
    }

    // Closes any earlier window first so its close handling, which writes the ini settings, has
    // finished before the new window reads them on load.
    frmPortfolioMainStartup& load()
    {
        if (m_window)
            m_window->close();
        m_window.reset(new frmPortfolioMainStartup());
        // With WA_DeleteOnClose set, Qt would delete the window on close while m_window still owns
        // it, and the later reset would free it a second time.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->show();
        return *m_window;
    }

    // Ends the window as a user would, so its settings are written. m_window must be set, since
    // nothing here checks it.
    void closeWindow()
    {
        m_window->close();
        m_window.reset();
    }

    std::string cell(int row, int column) const
    {
        // Rows are 1-based, so row 1 is table row 0. A missing item gives an empty string instead
        // of a null dereference.
        const QTableWidgetItem* item = m_window->grdSummary->item(row - 1, column);
        return item ? platform::qt::fromQString(item->text()) : std::string();
    }

    // There is no null check here, so the row and column must have an item.
    QColor shade(int row, int column) const { return m_window->grdSummary->item(row - 1, column)->background().color(); }

    bool noted(int row) const
    {
        // A row counts as noted when its note-column item carries decoration data. A missing item
        // counts as not noted.
        const QTableWidgetItem* item = m_window->grdSummary->item(row - 1, SummaryGrid::kNoteColumn);
        return item && !item->data(Qt::DecorationRole).isNull();
    }

    // A click in twips from the grid's left edge, below the heading band.
    void clickNoteColumn(int row)
    {
        // The current row is set first so the mouse-down acts on that row's instrument. The x is
        // 100 twips short of the grid's right edge.
        m_window->setCurrentRow(row);
        m_window->grdSummary_MouseDown(1, platform::twipsFromPixels(m_window->grdSummary->width()) - 100, 800);
    }

    void shot(const char* name)
    {
        tqtest::keepShot(*m_window, name);
    }

    std::string iniValue(const std::string& key)
    {
        return platform::ini::readString(programState().MainIniPath, "General", key, "<none>");
    }

    std::unique_ptr<frmPortfolioMainStartup> m_window;
};

// The expected totals fit the short being taken from the long. Outlay is 1000 − 500 = 500 and
// value is 1000 × 1.20 − 1000 × 0.40 = 1200 − 400 = 800. Profit is then 800 − 500 = 300, which is
// 60% of the outlay.
std::vector<HoldingRow> longAndShort()
{
    HoldingRow gain{"LNG", "Long", 1000, 1000, 1.20};
    gain.name = "Long Holdings Ltd";
    HoldingRow shortRow{"SHT", "Short", 1000, 500, 0.40};
    shortRow.name = "Short Sold Ltd";
    return {gain, shortRow};
}

} // namespace

TEST_F(PortfolioWindowTest, CreatingAPortfolioOpensItEmpty)
{
    auto& window = load();
    EXPECT_EQ(text(window.labCurrentPortfolio), "None Selected");
    EXPECT_EQ(window.File1->count(), 0);
    tqtest::ScriptedMessageBox box;
    box.answerInput("Super01");
    // Button-bar x 10 creates a portfolio named by the scripted input. It is stored under the name
    // as typed with a .BAK beside it, but the label shows it in upper case.
    window.picButtonBar_MouseDown(10);
    EXPECT_TRUE(platform::fileExists(portfolios("Super01.TWP")));
    EXPECT_EQ(text(window.labCurrentPortfolio), "SUPER01.TWP");
    EXPECT_EQ(portfolioState().HoldingCount, 0);
    EXPECT_EQ(PortfolioStore::CurrentPortfolioPath(), portfolios("Super01.TWP"));
    EXPECT_TRUE(platform::fileExists(portfolios("Super01.BAK")));
    EXPECT_EQ(platform::qt::fromQString(window.File1->currentItem()->text()), "Super01.TWP");
    EXPECT_EQ(window.grdSummary->rowCount(), SummaryGrid::GridRowCount(0) - 1);
    EXPECT_TRUE(window.Picture1->isHidden());
}

TEST_F(PortfolioWindowTest, TheRememberedPortfolioShowsItsHoldingsAndTotals)
{
    makePortfolio("Alpha.TWP", {{"AAA", "Long", 10, 10, 1}});
    makePortfolio("Mixed.TWP", longAndShort());
    ini("Last Portfolio", "Mixed.TWP");
    auto& window = load();
    EXPECT_EQ(window.windowTitle(), "TQ-Portfolio");
    EXPECT_EQ(text(window.labCurrentPortfolio), "MIXED.TWP");
    // This is an ASSERT so the cell checks below never read rows that were not loaded.
    ASSERT_EQ(portfolioState().HoldingCount, 2);
    EXPECT_EQ(text(window.labTotalOutlay), "500.00");
    EXPECT_EQ(text(window.labTotallValue), "800.00");
    EXPECT_EQ(text(window.labProfit), "300.00");
    EXPECT_EQ(window.labProfit->styleSheet(), "color: rgb(0, 0, 255);");
    // Ascending by name after an open.
    EXPECT_EQ(cell(1, 1), "Long Holdings Ltd");
    EXPECT_EQ(cell(2, 4), "Short");
    EXPECT_EQ(cell(1, 8), "1200.00");
    EXPECT_EQ(shade(1, 0), QColor(224, 225, 252));
    EXPECT_EQ(shade(2, 9), QColor(224, 225, 252));
    EXPECT_EQ(window.currentRow(), 1);
    EXPECT_FALSE(window.Picture1->isHidden());
    EXPECT_EQ(text(window.labPieChart), "Instruments by Value");
    shot("portfolio-main.png");

    // Percent mode replaces the profit figures: 300 / 500 = 60% overall, and 200 / 1000 = 20% for
    // LNG.
    window.chkShowPercentageProfit->click();
    EXPECT_EQ(text(window.labProfit), "60.00%");
    EXPECT_EQ(cell(1, 9), "20.00%");
    EXPECT_EQ(cell(2, 9), "25.00%");

    window.chkShowByCode->click();
    EXPECT_EQ(cell(1, 1), "LNG");
    // The acquired-date option retitles column 0 and swaps the checkbox's own caption to the other
    // choice.
    window.chkLatestAcquired->click();
    EXPECT_EQ(platform::qt::fromQString(window.grdSummary->horizontalHeaderItem(0)->text()), "Last Acquired On");
    EXPECT_EQ(platform::qt::fromQString(window.chkLatestAcquired->text()), "Last Updated");
}

TEST_F(PortfolioWindowTest, TheDisplayOptionsPersistAcrossARestart)
{
    makePortfolio("Mixed.TWP", longAndShort());
    // Only "-1" reads as set, so "1" leaves the box unchecked. The stored update serial is
    // replaced by today's on load.
    ini("Show Percent", "1");
    ini("Last Portfolio Update", "12000");
    auto& first = load();
    EXPECT_FALSE(first.chkShowPercentageProfit->isChecked());
    EXPECT_EQ(portfolioState().LastPortfolioUpdate, kToday);
    // One click each turns every option on. Closing then writes each as "-1" together with the
    // open portfolio's name.
    for (QCheckBox* box : {first.chkShowByCode, first.chkShowHoldingsOnly, first.chkLatestAcquired,
                           first.chkShowPercentageProfit, first.chkShowHoldingCosts})
        box->click();
    closeWindow();
    for (const char* key : {"Show By Code", "Show Holdings", "Show Acquired", "Show Percent", "Show Holding Costs"})
        EXPECT_EQ(iniValue(key), "-1") << key;
    EXPECT_EQ(iniValue("Last Portfolio"), "Mixed.TWP");

    auto& again = load();
    for (QCheckBox* box : {again.chkShowByCode, again.chkShowHoldingsOnly, again.chkLatestAcquired,
                           again.chkShowPercentageProfit, again.chkShowHoldingCosts})
        EXPECT_TRUE(box->isChecked()) << platform::qt::fromQString(box->text());
    EXPECT_EQ(text(again.labProfit), "60.00%");
    // With holding costs shown, column 6 is retitled.
    EXPECT_EQ(platform::qt::fromQString(again.grdSummary->horizontalHeaderItem(6)->text()), "Unit Holding Cost");
}

TEST_F(PortfolioWindowTest, TwoHeadingClicksSortUpThenDown)
{
    HoldingRow a{"AAA", "Long", 1, 1, 1};
    a.subType = "Pref";
    HoldingRow b{"BBB", "Long", 1, 1, 1};
    b.subType = "Cont";
    HoldingRow c{"CCC", "Long", 1, 1, 1};
    c.subType = "Rights";
    makePortfolio("Sort.TWP", {a, b, c});
    auto& window = load();
    // The widths of columns 0 to 2 plus 3 pixels put x just inside column 3, converted to twips
    // for the handler. A y of 100 is in the heading band, unlike the 800 that clickNoteColumn
    // uses.
    const int column3 = platform::twipsFromPixels(window.grdSummary->columnWidth(0) + window.grdSummary->columnWidth(1) +
                                                  window.grdSummary->columnWidth(2) + 3);
    // An open leaves the next order descending.
    window.grdSummary_MouseDown(1, column3, 100);
    EXPECT_EQ(cell(1, 3), "Rights");
    // Each further heading click flips the order: ascending puts Cont first and Rights last, and
    // the next click reverses that.
    window.grdSummary_MouseDown(1, column3, 100);
    EXPECT_EQ(cell(1, 3), "Cont");
    EXPECT_EQ(cell(3, 3), "Rights");
    window.grdSummary_MouseDown(1, column3, 100);
    EXPECT_EQ(cell(1, 3), "Rights");
    EXPECT_EQ(cell(3, 3), "Cont");
    // The stored holdings follow the grid's order, so after the descending sort holding 1 is CCC,
    // the Rights row.
    EXPECT_EQ(portfolioState().holding(1).ASXCode, "CCC");
    EXPECT_EQ(window.sortState().SortColumn, 3);
    // The note column's heading does not sort; it opens the note.
    int notesShown = 0;
    // Counting calls to the hook shows the heading click reached it without changing the sort
    // column.
    window.ShowNoteWindow = [&](const std::string&, const std::string&, const std::string&) { ++notesShown; };
    window.grdSummary_MouseDown(1, platform::twipsFromPixels(window.grdSummary->width()) - 100, 100);
    EXPECT_EQ(window.sortState().SortColumn, 3);
    EXPECT_EQ(notesShown, 1);
}

TEST_F(PortfolioWindowTest, TheNoteColumnEditsTheInstrumentsNoteAndMarksItsRow)
{
    makePortfolio("Mixed.TWP", longAndShort());
    auto& window = load();
    std::string shownFor;
    // The hook drives a real notes window. It records the code, market and note it was given, then
    // saves new text through the notes bar at x 10 and answers the confirmation with OK.
    window.ShowNoteWindow = [&](const std::string& code, const std::string& market, const std::string& note) {
        shownFor = code + "/" + market + "/" + note;
        frmPortfolioNotes notes(&window);
        notes.Symbol = code;
        notes.NotesMarket = market;
        notes.txtPortfolioNotes->setPlainText("  Watch the short  ");
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        notes.picButtonBar_MouseDown(10);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "Notes have been saved.");
        EXPECT_EQ(box.messages()[0].title, "Saving Notes");
    };
    EXPECT_FALSE(noted(2));
    clickNoteColumn(2);
    // SHT was shown with market ASX and an empty note. After the save only its row gains the icon.
    EXPECT_EQ(shownFor, "SHT/ASX/");
    EXPECT_TRUE(noted(2));
    EXPECT_FALSE(noted(1));
    EXPECT_EQ(window.currentRow(), 2);
    std::string note;
    ASSERT_TRUE(DataBaseDef::AccessPortfolioNote("SHT", "ASX", note, 0));
    // The saved note is trimmed of the spaces around it, and the record's Author is "Not
    // Specified".
    EXPECT_EQ(note, "Watch the short");
    auto notes = open(portfolios("PortfolioNotes.mdb"));
    auto row = notes.openRecordset("Select * From tblNotes");
    ASSERT_TRUE(row);
    ASSERT_EQ(row->recordCount(), 1);
    EXPECT_EQ(row->field("Author").toText(), "Not Specified");

    // The next click reads the saved note.
    clickNoteColumn(2);
    EXPECT_EQ(shownFor, "SHT/ASX/Watch the short");
}

TEST_F(PortfolioWindowTest, TheNoteWindowAsksBeforeDeletingAndBeforeLosingChanges)
{
    // This notes window has no parent, and its Symbol and NotesMarket are set by hand, so its
    // buttons work without the main window.
    frmPortfolioNotes notes;
    notes.Symbol = "BHP";
    notes.NotesMarket = "ASX";
    std::string saved = "Keep";
    // The last argument picks the direction: 1 stores "Keep" so the delete below has a note to
    // remove, and 0 reads a note back.
    ASSERT_TRUE(DataBaseDef::AccessPortfolioNote("BHP", "ASX", saved, 1));
    notes.txtPortfolioNotes->setPlainText("Keep");
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDNO);
        // 87 + 5 on the notes bar reaches the delete. Answering No must leave both the text and
        // the stored note alone.
        notes.picButtonBar_MouseDown(87 + 5);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "About to the notes attached to BHP. Continue?");
        EXPECT_EQ(box.messages()[0].title, "Delete Record");
        EXPECT_EQ(platform::qt::fromQString(notes.txtPortfolioNotes->toPlainText()), "Keep");
    }
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES);
        notes.picButtonBar_MouseDown(87 + 5);
        EXPECT_TRUE(notes.txtPortfolioNotes->toPlainText().isEmpty());
        std::string left;
        ASSERT_TRUE(DataBaseDef::AccessPortfolioNote("BHP", "ASX", left, 0));
        EXPECT_EQ(left, "");
    }
    notes.show();
    typeInto(notes.txtPortfolioNotes, "a");
    // The typed key marks the notes unsaved, so closing now asks first.
    EXPECT_TRUE(programState().UnsavedChanges);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO);
    notes.btnCloseNotes_Click();
    EXPECT_TRUE(notes.isVisible());
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Exit without saving changes?");
    // The question's default is its second button, No.
    EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo | platform::MB_Question | platform::MB_DefaultButton2);
    // Clearing the flag by hand lets the next close go through without a question.
    programState().UnsavedChanges = false;
    notes.btnCloseNotes_Click();
    EXPECT_FALSE(notes.isVisible());
}

TEST_F(PortfolioWindowTest, TheNotePadWritesBesideThePortfolio)
{
    makePortfolio("MyFund.TWP", {{"AAA", "Long", 10, 10, 1}});
    auto& window = load();
    window.ShowNotesPanel();
    ASSERT_TRUE(window.picNotes->isVisible());
    // While the notes panel is up, the grid is disabled and saving is enabled.
    EXPECT_FALSE(window.grdSummary->isEnabled());
    EXPECT_TRUE(window.btnSaveNotes->isEnabled());
    shot("portfolio-notepad.png");
    typeInto(window.txtPortfolioNotes, "  Buy more  ");
    EXPECT_TRUE(programState().UnsavedChanges);
    window.btnSaveNotes_Click();
    EXPECT_FALSE(programState().UnsavedChanges);
    // Saving trims the text, writes it to a .TWN file named after the portfolio in upper case, and
    // clears the unsaved flag.
    EXPECT_EQ(fileBytes(portfolios("MYFUND.TWN")), "Buy more");

    typeInto(window.txtPortfolioNotes, "x");
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDNO);
        // With unsaved text the close asks under "Save Changes", and No keeps the panel open.
        window.btnCloseNotes_Click();
        EXPECT_TRUE(window.picNotes->isVisible());
        EXPECT_EQ(box.messages().at(0).title, "Save Changes");
    }
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    window.btnCloseNotes_Click();
    EXPECT_FALSE(window.picNotes->isVisible());
    EXPECT_TRUE(window.grdSummary->isEnabled());
    window.ShowNotesPanel();
    // Reopening the panel reads back what the save above wrote.
    EXPECT_EQ(platform::qt::fromQString(window.txtPortfolioNotes->toPlainText()), "Buy more");
}

TEST_F(PortfolioWindowTest, FilesThatMayNotBeOpenedOrDeleted)
{
    makePortfolio("Mixed.TWP", longAndShort());
    makePortfolio("Other.TWP", {});
    ASSERT_TRUE(platform::copyFile(PortfolioStore::TemplatePath(), portfolios("Blank.TWP")));
    ini("Last Portfolio", "Mixed.TWP");
    auto& window = load();
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        // File1 lists the files alphabetically, so row 0 is Blank.TWP, a bare copy of the
        // template. It is refused and the current portfolio stays open.
        window.File1->setCurrentRow(0); // Blank.TWP
        window.btnOpenPortfolio_Click();
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].title, "Invalid Portfolio");
        EXPECT_EQ(text(window.labCurrentPortfolio), "MIXED.TWP");
    }
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        window.File1->setCurrentRow(1); // Mixed.TWP, the open one
        // The portfolio that is open cannot be deleted, and its file stays.
        window.btnDeletePortfolio_Click();
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text,
                  "The portfolio you are trying to delete is current open and can not be deleted.");
        EXPECT_TRUE(platform::fileExists(portfolios("Mixed.TWP")));
    }
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES);
        window.File1->setCurrentRow(2); // Other.TWP
        window.btnDeletePortfolio_Click();
        // Another portfolio is deleted after Yes to a question naming its full path, which leaves
        // two files listed.
        EXPECT_EQ(box.messages().at(0).text, "About to delete " + portfolios("Other.TWP") + " Do you wish to continue.");
        EXPECT_FALSE(platform::fileExists(portfolios("Other.TWP")));
        EXPECT_EQ(window.File1->count(), 2);
    }
    // An empty result from the folder browser leaves the list on the portfolio folder.
    window.BrowseForFolder = [](const std::string&) { return std::string(); };
    window.btnBrowse_Click();
    EXPECT_EQ(window.listFolder(), PortfolioStore::PortfolioFolder());
}
