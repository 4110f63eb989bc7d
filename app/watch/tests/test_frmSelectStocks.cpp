/*
 * Tests for the stock selection window, driven through its handlers and simulated input in three
 * modes: 1 edits a handed-over list, 2 searches company profiles by key word, and 3 builds a list
 * by rule. The fixture clears the shared hand-over record around each test and points the quick
 * view and selections folders into the test directory. A window is only ever built through the
 * helper, which sets the mode in the hand-over just for construction. Scripted message boxes and
 * dialogs answer prompts in queued order and record them, so each test checks the text, the title,
 * the files written and the state handed back.
 */
#include "WatchFixture.h"

#include <PastedText.h>

#include <watch/frmSelectStocks.h>

#include <chart/files/ActiveChartFile.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

using namespace SelectionLists;

// Fixture for the window tests; its helpers are the only way the tests build a window or pick
// items, so the mode hand-over and selection rules stay in one place.
class SelectStocksTest : public WatchFixture {
protected:
    // The hand-over record is shared program state, so each test starts from an empty one rather
    // than whatever the previous test left behind.
    SelectStocksTest()
    {
        selectionHandOver() = SelectionHandOver{};
        auto& state = programState();
        state.Settings.QuickViewFolder = m_dir.file("QuickView");
        state.Settings.SelectionsFolder = m_dir.file("Selections");
        state.CurrentFolderIndex = 1;
        // Both folders are created up front; saving and loading lists offer them as the starting
        // folder and write into them.
        platform::paths::createFolders(state.Settings.QuickViewFolder);
        platform::paths::createFolders(state.Settings.SelectionsFolder);
    }
    // Cleared again on teardown so a list handed back by a close handler cannot reach the next
    // test.
    ~SelectStocksTest() override { selectionHandOver() = SelectionHandOver{}; }

    // The constructor reads the mode from the hand-over, so it must be set before the window is
    // made. It is reset to 0 right after so no later window inherits it.
    std::unique_ptr<frmSelectStocks> openWindow(int16_t mode)
    {
        selectionHandOver().SelectStocksMode = mode;
        auto window = std::make_unique<frmSelectStocks>();
        // With delete-on-close off, a close handler leaves the object to the unique_ptr instead of
        // also handing it to Qt for deletion.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        selectionHandOver().SelectStocksMode = 0;
        return window;
    }

    // Clears first, then selects every row whose text equals any given name. Duplicate rows are
    // all selected, and names with no row are ignored.
    static void select(QListWidget* list, const std::vector<std::string>& names)
    {
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            for (const auto& name : names)
                if (list->item(i)->text().toStdString() == name)
                    list->item(i)->setSelected(true);
    }

    // Keeps only the name half of each entry, in the window's own order, so tests can compare
    // against a sorted list.
    static std::vector<std::string> selectedNames(const frmSelectStocks& window)
    {
        std::vector<std::string> names;
        for (const auto& entry : window.selectedEntries())
            names.push_back(entry.first);
        return names;
    }

    // The list builder shown and active over the price files LOW, closing at
    // 1.50, and TWO at 2.00.
    std::unique_ptr<frmSelectStocks> shownListBuilder()
    {
        priceFile("LOW", 1.5f);
        priceFile("TWO", 2.0f);
        // Mode 3 is the list builder. The window is shown and made active so simulated clicks and
        // typing reach its widgets.
        auto window = openWindow(3);
        window->show();
        QApplication::setActiveWindow(window.get());
        return window;
    }

    // A click on a rule's option where it answers: its circle, at its left.
    static void chooseRule(frmSelectStocks& window, int rule)
    {
        // The rule number indexes the option array directly. The streamed rule number makes a
        // failure name the option that did not take the click.
        QRadioButton* option = window.optAutoSelect[std::size_t(rule)];
        tqtest::userinput::click(option, QPoint(6, option->height() / 2));
        EXPECT_TRUE(option->isChecked()) << rule;
    }

    // A price file of code whose records run from first to last.
    void listedFile(const std::string& code, int32_t first, int32_t last)
    {
        // Every weekday in the range gets a record, and the header is built from those records, so
        // its dates agree with the data.
        auto records = weekdays(first, last);
        writeEod("Data/ASX/" + code + ".EOD", tqmain::fixture::headerFor(records, code), records);
    }

};

// Mode 1 with a handed-over list: the list replaces the folder's files, keeps duplicates, and
// comes back sorted with markets repaired on close.
TEST_F(SelectStocksTest, HandedOverListShowsInPlaceOfTheFilesAndComesBackSorted)
{
    priceFile("BHP", 10);
    auto& handOver = selectionHandOver();
    // The list is given unsorted, with a padded market and an unknown one, to show how close trims
    // and replaces them.
    handOver.SelectionEditList = {{"NAB.EOD", "ASX"}, {"BHP.EOD", "US   "}, {"CBA.EOD", "XYZ"}};
    handOver.SelectionEditCount = 3;
    auto window = openWindow(1);
    EXPECT_TRUE(window->listMode());
    EXPECT_TRUE(window->File1->isHidden());
    // The source shows the handed-over order unchanged; only the handed-back list is sorted.
    EXPECT_EQ(window->sourceLines(), (std::vector<std::string>{"NAB.EOD", "BHP.EOD", "CBA.EOD"}));
    EXPECT_EQ(window->lstSelection->currentRow(), 0);
    EXPECT_EQ(window->labNumFiles->text().toStdString(), "3");
    EXPECT_EQ(window->windowTitle().toStdString(), "Select Stocks");
    tqtest::keepShot(*window, "select-stocks-list.png");

    window->btnSelectAll_Click();
    window->btnAdd_Click();
    select(window->lstSelection, {"BHP.EOD"});
    window->btnAdd_Click();
    // Select All adds all three lines, and adding BHP again gives a second BHP row: the selected
    // list accepts duplicates and sorts them together.
    EXPECT_EQ(selectedNames(*window), (std::vector<std::string>{"BHP.EOD", "BHP.EOD", "CBA.EOD", "NAB.EOD"}));
    EXPECT_EQ(window->labNumSelected->text().toStdString(), "4");
    select(window->SelectedFiles, {"NAB.EOD"});
    // Only the highlighted NAB row goes, leaving both BHP rows and CBA.
    window->btnClearSel_Click();
    EXPECT_EQ(window->labNumSelected->text().toStdString(), "3");

    // Closing through the close button hands the list back with each
    // line's market; the unknown market became the first folder's.
    window->btnClose_MouseUp();
    // Three rows remain: the two BHP rows at 0 and 1 and CBA at 2. "US   " comes back trimmed.
    ASSERT_EQ(handOver.SelectionEditCount, 3);
    EXPECT_EQ(handOver.SelectionEditList[0], (ListEntry{"BHP.EOD", "US"}));
    EXPECT_EQ(handOver.SelectionEditList[2], (ListEntry{"CBA.EOD", "ASX"}));

    // Another data folder leaves the loaded list for that folder's files.
    auto again = openWindow(1);
    // The index is set and then the click handler is called directly, so the reload follows from
    // the handler alone.
    again->cmbDataFolders->setCurrentIndex(0);
    again->cmbDataFolders_Click();
    EXPECT_FALSE(again->listMode());
    // Leaving list mode also empties the hand-over count, so a later close cannot hand back the
    // old list.
    EXPECT_EQ(handOver.SelectionEditCount, 0);
    EXPECT_EQ(again->sourceLines(), (std::vector<std::string>{"BHP.EOD"}));
}

// Closing with nothing selected hands back an empty list. An entry the close rejects leaves an
// earlier hand-over untouched.
TEST_F(SelectStocksTest, EmptySelectionAndDamagedFoldersHandOverConsistently)
{
    auto window = openWindow(1);
    window->btnClose_MouseUp();
    EXPECT_EQ(selectionHandOver().SelectionEditCount, 0);
    EXPECT_TRUE(selectionHandOver().SelectionEditList.empty());

    selectionHandOver().SelectionEditList = {{"OLD.EOD", "ASX"}};
    selectionHandOver().SelectionEditCount = 1;
    auto broken = openWindow(1);
    // Of these two entries, the one added with 300 is the one the close refuses. The test checks
    // that one error message is shown and nothing is handed over.
    broken->addSelected("BHP.EOD", 1);
    broken->addSelected("CBA.EOD", 300);
    // Message boxes and dialogs pop their scripted answers in queue order and record each prompt
    // shown.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    broken->btnClose_MouseUp();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "There is an error in the selected files. Click the 'Clear All' button and re-select the files again.");
    EXPECT_EQ(box.messages()[0].title, "File Error");
    // Nothing was handed over: the count still matches the rows.
    EXPECT_EQ(selectionHandOver().SelectionEditCount, 1);
    EXPECT_EQ(selectionHandOver().SelectionEditList.size(), 1u);
}

// A data folder that no longer exists is reported and the previous file list stays; Return adds
// files only when a list has the key.
TEST_F(SelectStocksTest, MissingFolderIsReportedAndEnterAddsOnlyFromTheLists)
{
    priceFile("BHP", 10);
    priceFile("CBA", 10);
    auto window = openWindow(3);
    // Row 2 of the data folders is the one behind combo item 1 here. Both the path and the combo
    // text are changed so they name the same missing folder.
    programState().DataFolders.Rows[2].Path = m_dir.file("Data/Gone");
    window->cmbDataFolders->setItemText(1, QString::fromStdString(m_dir.file("Data/Gone") + " - United States"));
    window->cmbDataFolders->setCurrentIndex(1);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window->cmbDataFolders_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Folder " + m_dir.file("Data/Gone") + " is missing or can not be found.");
    EXPECT_EQ(box.messages()[0].title, "Folder Error");
    // The failed switch leaves the files of the folder shown before it.
    EXPECT_EQ(window->sourceLines(), (std::vector<std::string>{"BHP.EOD", "CBA.EOD"}));

    window->cmbDataFolders->setCurrentIndex(0);
    select(window->File1, {"CBA.EOD"});
    // FocusList is cleared so any add comes from the list that received the key, not from a
    // remembered focus.
    window->FocusList = 0;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return sent to the window itself adds nothing. The same key sent to File1 adds its selected
    // CBA.
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_EQ(window->SelectedFiles->count(), 0);
    QApplication::sendEvent(window->File1, &enter);
    EXPECT_EQ(selectedNames(*window), (std::vector<std::string>{"CBA.EOD"}));
}

// Covers saving a selection, refusing to replace a list, loading lists, and writing active charts
// from the list builder.
TEST_F(SelectStocksTest, SaveLoadAndActiveCharts)
{
    priceFile("BHP", 10);
    priceFile("CBA", 12);
    auto window = openWindow(1);
    tqtest::ScriptedDialogs dialogs;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window->btnSaveSelection_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There are no selected files to save.");
    EXPECT_EQ(box.messages()[0].title, "Save Selection");

    window->addSelected("CBA.EOD", 1);
    window->addSelected("BHP.EOD", 1);
    // The chosen name ends in .txt, yet the file written is Banks.qcv. Its lines are sorted, each
    // tagged with the ASX market, and end in CRLF.
    dialogs.answerSave(m_dir.file("QuickView/Banks.txt"));
    // The count is sampled first so that only the change caused by this save is checked.
    const int32_t listed = programState().QuickViewFileCount;
    window->btnSaveSelection_Click();
    EXPECT_EQ(dialogs.fileRequests().back().title, "Save Selected Files");
    EXPECT_EQ(dialogs.fileRequests().back().filter, "Selected Files (*.qcv)|*.qcv|");
    EXPECT_EQ(dialogs.fileRequests().back().initialFolder, m_dir.file("QuickView"));
    EXPECT_EQ(bytesOf(m_dir.file("QuickView/Banks.qcv")), "BHP.EOD,ASX\r\nCBA.EOD,ASX\r\n");
    EXPECT_EQ(programState().QuickViewFileCount, listed + 1) << "mode 1 registers the list";

    // Replacing a list, named with or without its extension, is asked
    // first; No keeps it and shows the dialog again.
    box.clear();
    box.answer(platform::IDNO);
    window->addSelected("NAB.EOD", 1);
    // The first answer names the existing list without its extension. The second, a cancel, closes
    // the dialog shown again after No, so the handler returns.
    dialogs.answerSave(m_dir.file("QuickView/Banks")).answerSave(std::nullopt);
    window->btnSaveSelection_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Banks.qcv already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(box.messages()[0].title, "Save Selected Files");
    // After No, the file keeps the two earlier lines although NAB is now selected too.
    EXPECT_EQ(bytesOf(m_dir.file("QuickView/Banks.qcv")), "BHP.EOD,ASX\r\nCBA.EOD,ASX\r\n");
    EXPECT_EQ(programState().QuickViewFileCount, listed + 1);

    // Loading a list shows it as the source; a name with points is itself.
    m_dir.write("QuickView/Top.20.qcv", "BHP.EOD, XYZ\r\nWBC.EOD,US\r\n");
    dialogs.answerOpen(m_dir.file("QuickView/Top.20.qcv"));
    window->btnLoadSelection_Click();
    EXPECT_EQ(window->sourceLines(), (std::vector<std::string>{"BHP.EOD", "WBC.EOD"}));
    // Each loaded row carries a user-role value, 1 for the first row and 2 for the second.
    EXPECT_EQ(window->lstSelection->item(0)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(window->lstSelection->item(1)->data(Qt::UserRole).toInt(), 2);
    EXPECT_EQ(window->labNumFiles->text().toStdString(), "2");
    box.clear();
    box.answer(platform::IDOK);
    // A list file that does not exist is reported as invalid rather than loaded as empty.
    dialogs.answerOpen(m_dir.file("QuickView/Gone.qcv"));
    window->btnLoadSelection_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, m_dir.file("QuickView/Gone.qcv") + " is an invalid file.");
    EXPECT_EQ(box.messages()[0].title, "File Error");

    // Monthly active charts for the files that exist, with their count.
    auto builder = openWindow(3);
    builder->addSelected("BHP.EOD", 1);
    builder->addSelected("NONE.EOD", 1);
    builder->optPeriod[2]->setChecked(true);
    platform::paths::createFolders(m_dir.file("Picked"));
    dialogs.answerFolder(m_dir.file("Picked"));
    box.clear();
    box.answer(platform::IDOK);
    builder->btnActiveChart_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "1 Active charts have been saved.");
    EXPECT_EQ(box.messages()[0].title, "Active Charts");
    // The chart is read back to show that the third period option reaches the file's header as
    // 21.25.
    const auto read = chart::ReadActiveChartFile(m_dir.file("Picked/BHP.ACT"), false);
    ASSERT_EQ(read.Status, chart::ActiveReadStatus::Read);
    EXPECT_EQ(read.File.Header.Period, 21.25f);
}

// Saved as "BANKS" beside banks.qcv, the list goes into banks.qcv, the
// file the question names, on Yes; No keeps it and shows the dialog again.
// A name the list's rule refuses, agreed to be replaced, is refused with
// the reason and leaves the file there as it was.
TEST_F(SelectStocksTest, AListSavedInOtherLettersReplacesTheFileNamedAndARefusedNameSaysWhy)
{
    // Saving under a name that differs only in letter case replaces the existing file the question
    // named. A name with nothing before its extension is refused after the replace question.
    priceFile("BHP", 10);
    auto window = openWindow(1);
    // Shown, because the save is reached through a real button click.
    window->show();
    window->addSelected("BHP.EOD", 1);
    const int32_t listed = programState().QuickViewFileCount;
    // No comes first, so the Yes pass still finds the file. Both passes rewrite "old", making each
    // pass start from the same file.
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        m_dir.write("QuickView/banks.qcv", "old");
        tqtest::ScriptedDialogs dialogs;
        tqtest::ScriptedMessageBox box;
        tqtest::answerSaveAndReplace(dialogs, box, m_dir.file("QuickView/BANKS"), answer);
        tqtest::userinput::click(window->btnSaveSelection);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "banks.qcv already exists.\r\nDo you want to replace it?");
        EXPECT_EQ(box.messages()[0].title, "Save Selected Files");
        // One file remains, the lowercase one: no second file spelled BANKS is created beside it.
        EXPECT_EQ(platform::paths::list(m_dir.file("QuickView"), "*"), std::vector<std::string>{"banks.qcv"});
        EXPECT_EQ(bytesOf(m_dir.file("QuickView/banks.qcv")), answer == platform::IDYES ? "BHP.EOD,ASX\r\n" : "old");
    }
    // Only the Yes pass registers a list, so the count rises by one over both passes, and the name
    // recorded is the file's own spelling.
    ASSERT_EQ(programState().QuickViewFileCount, listed + 1);
    EXPECT_EQ(programState().QuickViewFileNames.back(), "banks.qcv") << "the quick view lists the file written";

    m_dir.write("QuickView/.qcv", "hidden");
    tqtest::ScriptedDialogs dialogs;
    tqtest::ScriptedMessageBox box;
    // Yes answers the replace question and OK the refusal that follows, so the refusal comes only
    // after consent.
    box.answer(platform::IDYES).answer(platform::IDOK);
    dialogs.answerSave(m_dir.file("QuickView/.qcv"));
    tqtest::userinput::click(window->btnSaveSelection);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, ".qcv already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(box.messages()[1].text,
              ".qcv is an invalid file name. A list of selected files needs a name before its extension.");
    EXPECT_EQ(box.messages()[1].title, "Save Selection");
    // The refusal also beeps once, and the existing file and the list count stay as they were.
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_EQ(bytesOf(m_dir.file("QuickView/.qcv")), "hidden");
    EXPECT_EQ(programState().QuickViewFileCount, listed + 1);
}

// Covers the price range rule (bounds included, min above max refused) and the newly listed rule
// with its day limit.
TEST_F(SelectStocksTest, ListBuilderRulesSelectByPriceAndListing)
{
    priceFile("LOW", 1.5f);
    priceFile("TWO", 2.0f);
    priceFile("TWOB", 2.0f);
    priceFile("HIGH", 2.01f);
    auto window = openWindow(3);
    // Rule 4 is chosen when the builder opens, and Show Charts is available in this mode.
    EXPECT_TRUE(window->optAutoSelect[4]->isChecked());
    EXPECT_TRUE(window->btnShowCharts->isVisibleTo(window.get()));
    window->optAutoSelect[3]->setChecked(true);
    window->optAutoSelect_Click(3);
    EXPECT_TRUE(window->txtMinPrice->isEnabled());
    // Choosing the price rule enables its boxes and disables the listing options that belong to
    // rule 4.
    EXPECT_FALSE(window->optListedParent[0]->isEnabled());
    window->txtMinPrice->setText("3.00");
    window->txtmaxPrice->setText("2.00");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // A minimum of 3.00 above a maximum of 2.00 stops the run before anything is selected.
    window->btnAutoSelection_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The minimum price must be less than the maximum price.");
    EXPECT_EQ(box.messages()[0].title, "Price Error:");
    EXPECT_EQ(window->SelectedFiles->count(), 0);

    window->txtMinPrice->setText("2.00");
    // With 2.00 as both bounds, TWO and TWOB at exactly 2.00 are taken, while LOW at 1.50 and HIGH
    // at 2.01 are not, so both ends are inclusive.
    window->btnAutoSelection_Click();
    EXPECT_EQ(selectedNames(*window), (std::vector<std::string>{"TWO.EOD", "TWOB.EOD"}));
    // Abort is enabled only while a run is going, so it is off again once the run ends.
    EXPECT_FALSE(window->btnAbort->isEnabled());
    tqtest::keepShot(*window, "list-builder.png");

    // Newly listed: ABC ran Monday to Friday, five weekdays.
    window->btnClearAll_Click();
    listedFile("ABC", day(2023, 3, 6), day(2023, 3, 10));
    listedFile("ABCD", day(2023, 3, 6), day(2023, 3, 10));
    // The handler reloads the folder, so the two files written after opening appear among the
    // sources.
    window->cmbDataFolders_Click();
    window->optAutoSelect[4]->setChecked(true);
    window->optAutoSelect_Click(4);
    window->btnAutoSelection_Click();
    // ABCD has the same five trading days as ABC but is not selected under the listing options
    // left as chosen.
    EXPECT_EQ(selectedNames(*window), (std::vector<std::string>{"ABC.EOD"}));
    window->btnClearAll_Click();
    window->txtTradeDays->setText("4");
    // With a limit of 4 days, the five days ABC has traded put it outside the rule, so nothing is
    // selected.
    window->btnAutoSelection_Click();
    EXPECT_TRUE(selectedNames(*window).empty());
}

// A typed price keeps its decimals when the box is left: under a desktop's
// decimal comma 1.75 became "1,75", which the selection then read as 1.
TEST_F(SelectStocksTest, TypedPricesKeepTheirDecimalsUnderEveryDesktopLanguage)
{
    // Under each desktop locale, the typed minimum must stay "1.75" when focus moves on, and the
    // maximum "2" is shown as "2.00" after the run.
    priceFile("LOW", 1.5f);
    priceFile("TWO", 2.0f);
    using namespace tqtest::userinput;
    for (const char* locale : tqtest::kDesktopLocales) {
        // The scoped locale holds for one pass only, and each pass opens its own window under it.
        tqtest::ScopedLocale desktop(locale);
        auto window = openWindow(3);
        window->show();
        QApplication::setActiveWindow(window.get());
        click(window->optAutoSelect[3]);
        click(window->txtMinPrice);
        type(window->txtMinPrice, "1.75");
        click(window->txtmaxPrice);
        EXPECT_EQ(window->txtMinPrice->text(), "1.75") << locale;
        type(window->txtmaxPrice, "2");
        click(window->btnAutoSelection);
        EXPECT_EQ(window->txtmaxPrice->text(), "2.00") << locale;
        // Only TWO at 2.00 lies within 1.75 to 2; LOW at 1.50 is below the range, which shows the
        // decimals were read in full.
        EXPECT_EQ(selectedNames(*window), std::vector<std::string>{"TWO.EOD"}) << locale;
        tqtest::keepShot(*window, std::string("select-stocks-prices-") + locale + ".png");
    }
}

// A click on the rule already chosen keeps it: it cleared it, with "Parent
// Only" taken for the frame's chosen option, and Auto Select then ran the
// newly-listed rule instead of the price range.
TEST_F(SelectStocksTest, ClickingTheChosenRuleAgainKeepsIt)
{
    // The second click lands on the already-checked option; both clicks must leave it checked.
    auto window = shownListBuilder();
    chooseRule(*window, 3);
    chooseRule(*window, 3);
    EXPECT_FALSE(window->optAutoSelect[4]->isChecked());
    EXPECT_TRUE(window->optListedParent[0]->isChecked()) << "the frame inside keeps its own choice";
    // Equal bounds of 2.00 select TWO only if the price rule, not the listing rule, is what runs.
    window->txtMinPrice->setText("2.00");
    window->txtmaxPrice->setText("2.00");
    tqtest::userinput::click(window->btnAutoSelection);
    EXPECT_EQ(selectedNames(*window), std::vector<std::string>{"TWO.EOD"});
}

// A price range or day count pasted as "1,75" or "5,5" was read by its
// leading digits (a minimum of 1 took in a close of 1.50). Auto Select names
// the chosen rule's box and selects nothing; "1.75" is read whole.
TEST_F(SelectStocksTest, ARuleFigureThatIsNoNumberIsRefusedAndSelectsNothing)
{
    namespace user = tqtest::userinput;
    // Each row pairs a comma figure with the rule whose box it goes in and the caption the refusal
    // must name.
    auto window = shownListBuilder();
    const struct {
        int rule;
        QLineEdit* box;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {3, window->txtMinPrice, "1,75", "Minimum Price"},
        {3, window->txtmaxPrice, "2,50", "Maximum Price"},
        {4, window->txtTradeDays, "5,5", "Days Listed"},
    };
    // Valid bounds are pasted first, so each refusal below is caused only by the row's own box.
    chooseRule(*window, 3);
    commontest::paste(window->txtMinPrice, "1.25");
    commontest::paste(window->txtmaxPrice, "2");
    tqtest::ScriptedMessageBox box;
    for (const auto& row : rows) {
        chooseRule(*window, row.rule);
        const QString good = row.box->text();
        // The box's good text is saved before pasting, so the same box can be put back after the
        // refusal.
        commontest::paste(row.box, row.pasted);
        box.clear();
        box.answer(platform::IDOK);
        user::click(window->btnAutoSelection);
        // Checks that the refusal names the box's caption and the pasted text.
        commontest::expectRefused(box, row.box, row.caption, row.pasted);
        EXPECT_EQ(window->SelectedFiles->count(), 0) << row.pasted;
        // A refused figure stops the run before it starts, so Abort never turns on.
        EXPECT_FALSE(window->btnAbort->isEnabled()) << row.pasted;
        if (&row == &rows[0])
            tqtest::keepShot(*window, "select-stocks-price-refused.png");
        // Restored so the next row's rule meets only its own bad figure; rows 1 and 2 share rule 3
        // and both its boxes.
        commontest::paste(row.box, good);
    }
    chooseRule(*window, 3);
    commontest::paste(window->txtMinPrice, "1.75");
    box.clear();
    user::click(window->btnAutoSelection);
    EXPECT_TRUE(box.messages().empty());
    // 1.75 is read whole, so LOW at 1.50 falls below the minimum and only TWO is taken.
    EXPECT_EQ(selectedNames(*window), std::vector<std::string>{"TWO.EOD"});
}

// The two files differ only in GICSSector, and with every group in the list chosen, only ING is
// selected.
TEST_F(SelectStocksTest, SectorRuleMatchesTheGroupOfTheHeader)
{
    auto records = weekdays(kToday - 10, kToday - 1);
    EodHeader inGroup = tqmain::fixture::headerFor(records, "ING");
    inGroup.GICSIndustry = 15;
    inGroup.GICSSector = 10;
    writeEod("Data/ASX/ING.EOD", inGroup, records);
    EodHeader other = inGroup;
    other.GICSSector = 20;
    writeEod("Data/ASX/OUT.EOD", other, records);
    auto& groups = programState().IndustryGroupTable;
    // Both groups are listed, so selecting the whole list still leaves OUT out of the result.
    groups.Entries = {{1510, "Materials"}, {2010, "Capital Goods"}};
    groups.Count = 2;
    auto window = openWindow(3);
    window->optAutoSelect[2]->setChecked(true);
    window->optAutoSelect_Click(2);
    window->LstGICS->selectAll();
    window->btnAutoSelection_Click();
    EXPECT_EQ(selectedNames(*window), (std::vector<std::string>{"ING.EOD"}));
}

// A company must match every comma-separated word. % and _ match only themselves, and a null
// profile must not break the search.
TEST_F(SelectStocksTest, KeyWordSearchNeedsEveryWordAndShowsChartsOfTheSelection)
{
    const std::string file = m_dir.file("Common/Fundamental.MDB");
    const std::string password = DataBaseDef::ReadDatabasePasswords().Fundamentals;
    // The database is created with the fundamentals schema and password, so the window opens it as
    // it would in use.
    ASSERT_TRUE(platform::db::createDatabase(file, DataBaseDef::FundamentalSchema(), password));
    {
        auto database = platform::db::Database::open(file, password);
        ASSERT_TRUE(database);
        const std::pair<const char*, const char*> companies[] = {
            {"SAG", "A South African gold producer."},
            {"AUG", "An Australian gold explorer."},
            {"PCT", "Gold 100% South Africa_ and more"},
            {"NUL", nullptr}};
        // Values are bound to placeholders, and the null profile becomes a database null, not an
        // empty string.
        for (const auto& [symbol, profile] : companies)
            ASSERT_TRUE(database->execute("INSERT INTO tblFundamental (Symbol, Market, CompanyProfile) VALUES (?, ?, ?)",
                                          {symbol, "ASX", profile ? platform::db::Value(profile) : platform::db::Value()}));
    }
    auto window = openWindow(2);
    EXPECT_EQ(window->windowTitle().toStdString(), "Fundamental Key Word Search");
    EXPECT_EQ(window->btnAutoSelection->text().toStdString(), "<< &Search");
    EXPECT_TRUE(window->Frame1->isHidden());
    // The window offers 30 suggestions while no search file is present in the test folder.
    EXPECT_EQ(window->lstSuggestedSearch->count(), 30);
    window->txtKeyWordSearch->setText("gold, south africa");
    window->btnAutoSelection_Click();
    // AUG has "gold" but not "south africa", so it is left out. The results come back sorted.
    EXPECT_EQ(selectedNames(*window), (std::vector<std::string>{"PCT.EOD", "SAG.EOD"}));
    window->btnClearAll_Click();
    window->txtKeyWordSearch->setText("100%, africa_");
    window->btnAutoSelection_Click();
    EXPECT_EQ(selectedNames(*window), (std::vector<std::string>{"PCT.EOD"})) << "wildcards are plain text";
    tqtest::keepShot(*window, "company-search.png");

    // A suggestion adds to the words typed.
    window->txtKeyWordSearch->setText("Gold");
    for (int i = 0; i < window->lstSuggestedSearch->count(); ++i)
        if (window->lstSuggestedSearch->item(i)->text() == "Platinum") {
            // Clicking a suggestion appends it after a comma and space to the words already typed.
            window->lstSuggestedSearch_Click(i);
            break;
        }
    EXPECT_EQ(window->txtKeyWordSearch->text().toStdString(), "Gold, Platinum");

    // Show Charts plays the selection from the chosen folder, weekly.
    window->btnClearAll_Click();
    window->addSelected("BHP.EOD", 1);
    // AAA.EOD has no price file but still goes into the play list, unlike active charts, which
    // skip missing files.
    window->addSelected("AAA.EOD", 1);
    window->optPeriod[1]->setChecked(true);
    int shown = 0;
    // The panel hook counts calls, so the test can check it is asked to show exactly once.
    mainWindowLink().ShowAutoPlayPanel = [&shown] { ++shown; };
    window->btnShowCharts_Click();
    const auto& play = programState().AutoPlay;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(play.AutoPlayKind, 3);
    // The play list begins with an empty entry, followed by the selected files' full paths in
    // sorted order.
    EXPECT_EQ(play.AutoPlayList, (std::vector<std::string>{"", m_dir.file("Data/ASX") + "/AAA.EOD",
                                                           m_dir.file("Data/ASX") + "/BHP.EOD"}));
    EXPECT_EQ(programState().DefaultPeriod, 5.0f);
}

// The edit hook is handed an existing search file unchanged. If the file is missing, one is first
// written from the shown list, sorted with CRLF lines.
TEST_F(SelectStocksTest, EditingSuggestionsKeepsAShortFileOfTheUsers)
{
    auto window = openWindow(2);
    std::string edited;
    // The hook captures a local by reference, so it is cleared below before the test ends.
    selectStocksHost().EditTextFile = [&edited](const std::string& path, QWidget*) { edited = path; };
    m_dir.write("Common/Search.txt", "Nineteen bytes ...\n");
    window->btnEditSearch_Click();
    EXPECT_EQ(edited, m_dir.file("Common/Search.txt"));
    EXPECT_EQ(bytesOf(m_dir.file("Common/Search.txt")), "Nineteen bytes ...\n");

    // Without a file the list shown becomes the file, sorted.
    platform::removeFile(m_dir.file("Common/Search.txt"));
    window->btnEditSearch_Click();
    const std::string text = bytesOf(m_dir.file("Common/Search.txt"));
    // The first 18 bytes are the first two sorted suggestions with their line endings.
    EXPECT_EQ(text.substr(0, 18), "Aluminium\r\nCanola\r");
    selectStocksHost() = SelectStocksHost{};

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // With nothing selected, the extra fundamentals view refuses with a message instead of
    // opening.
    window->btnMoreFund_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "No code has been selected, so addition fundamental information can not be displayed.");
    EXPECT_EQ(box.messages()[0].title, "No Selection");
}

} // namespace
