/*
 * Drives the program's small windows (about box, note pad, tutorial unzipper, tutorial list,
 * warning box, start page) through their public widgets and handlers, and checks the texts, files
 * and shared state they leave. Message boxes and file dialogs are answered by scripted objects
 * whose answers are queued before the click that raises them, taken in queue order, and recorded
 * so each test can count and read what was asked. Windows share programState(), so fixtures set
 * DialogMode in SetUp, and files go through the fixture's write, read and install helpers. Pure
 * helpers such as FindNext, ProgressPercent and the splash functions are checked with worked
 * numbers.
 */
#include "ShellFixture.h"
#include "ZipFixture.h"

#include <shell/FileLists.h>
#include <shell/frmAbout.h>
#include <shell/frmMessage.h>
#include <shell/frmNotePad.h>
#include <shell/frmSplash.h>
#include <shell/frmTute.h>
#include <shell/frmUnZipper.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/paths.h>
#include <platform/testing/opener.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>
#include <platform/text.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QTextCursor>

namespace {

// Adds to the shell fixture a picture helper that fails the check when grab yields a null pixmap,
// then keeps the shot under the given name.
class SmallWindowsTest : public ShellFixture {
protected:
    // Keeps a picture of the window, which must draw.
    static void savePicture(QWidget& window, const std::string& name)
    {
        const QPixmap picture = window.grab();
        EXPECT_FALSE(picture.isNull());
        tqtest::keepShot(picture, name);
    }
};

// ---- About ------------------------------------------------------------------

TEST_F(SmallWindowsTest, AboutShowsTheProductAndTheStationId)
{
    // Each row gives the INI contents, or none, and the label expected: a missing file or key
    // shows seven zeros, spaces around the value are trimmed, and a 40-digit ID is cut to its
    // first 29 characters.
    struct Row {
        const char* daror; // nullptr: no DAROR.INI
        const char* shown;
    } rows[] = {
        {nullptr, "Station ID: 0000000"},
        {"[General]\r\nOther=1\r\n", "Station ID: 0000000"},
        {"[General]\r\nStationID=  4711  \r\n", "Station ID: 4711"},
        {"[General]\r\nStationID=1234567890123456789012345678901234567890\r\n",
         "Station ID: 12345678901234567890123456789"},
    };
    for (const auto& row : rows) {
        // Removed before every row, so a file written by one row cannot reach the next.
        platform::removeFile(install("DAROR.INI"));
        if (row.daror)
            write("DAROR.INI", row.daror);
        // A fresh window per row, as the label is checked straight after construction, before any
        // other call.
        frmAbout window;
        EXPECT_EQ(window.labRevision->text().toStdString(), row.shown);
        EXPECT_EQ(window.windowTitle(), "About TQ-Tarnwick");
        EXPECT_EQ(window.labProductName->text(), "TQ-TARNWICK");
        EXPECT_EQ(window.labVersion->text(), "Version: 02.00.20");
    }
    frmAbout window;
    savePicture(window, "about.png");
}

TEST_F(SmallWindowsTest, AboutUpdatesOnlyAfterYes)
{
    const std::string question = "This button provides an alternate method to access upgrades and should only be used "
                                 "when directed by the VU-Ruzeviz team. TQ-Tarnwick must close to complete this action, "
                                 "do you wish to proceed?";
    frmAbout window;
    int ended = 0;
    // The end hook only counts, so a Yes does not end the process running the checks, and the zero
    // wait keeps the click from pausing.
    window.EndProgram = [&] { ++ended; };
    window.UpdaterWaitMs = 0;
    tqtest::ScriptedMessageBox box;
    // Answers are used in order: the first click gets No and must not end, the second gets Yes and
    // ends once.
    box.answer(platform::IDNO).answer(platform::IDYES);
    window.btnFetchit->click();
    EXPECT_EQ(ended, 0);
    window.btnFetchit->click();
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, question);
    EXPECT_EQ(box.messages()[0].title, "Close TQ-Tarnwick");
    // The style is the sum of three flags: Yes and No buttons, the exclamation icon, and the
    // second button, No, as default.
    EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo + platform::MB_Exclamation + platform::MB_DefaultButton2);
}

// ---- Note pad ---------------------------------------------------------------

class NotePadTest : public SmallWindowsTest {
protected:
    // DialogMode 0 is the editing mode; the viewer check sets 1, and the shared state would carry
    // it into the next test.
    void SetUp() override { programState().DialogMode = 0; }
    // textCursor returns a copy, so the moved cursor must be set back on the widget for the caret
    // to move.
    static void placeCaret(frmNotePad& pad, int position)
    {
        QTextCursor cursor = pad.Text1->textCursor();
        cursor.setPosition(position);
        pad.Text1->setTextCursor(cursor);
    }
};

TEST_F(NotePadTest, OpensUpTo65000BytesAndRefusesMore)
{
    // 64998 letters plus CR LF make 65000 bytes, the most that opens; in the widget the CR LF is
    // one line break, giving 64999 characters.
    std::string fitting(64998, 'a');
    fitting += "\r\n";
    const std::string fits = write("fits.txt", fitting);
    const std::string tooLarge = write("large.txt", std::string(65001, 'b'));
    frmNotePad pad;
    pad.Form_Load();
    tqtest::ScriptedDialogs dialogs;
    dialogs.answerOpen(fits).answerOpen(tooLarge);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    pad.mnuFileOpen_Click();
    EXPECT_EQ(pad.Text1->toPlainText().size(), 64999);
    EXPECT_EQ(pad.windowTitle().toStdString(), fits) << "the path as it is on disk";
    EXPECT_TRUE(pad.noteChanged());
    pad.mnuFileOpen_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The file is too large to open.");
    // The refused 65001-byte file leaves the name of the file opened before.
    EXPECT_EQ(pad.fileName(), fits);
}

TEST_F(NotePadTest, SavingAddsALineBreakAndReplacesTheFileWhole)
{
    const std::string file = write("note.txt", "first\r\nsecond");
    frmNotePad pad;
    pad.NotePadFileName = file;
    pad.Form_Load();
    pad.mnuFileSave_Click();
    EXPECT_FALSE(pad.noteChanged());
    EXPECT_EQ(read("note.txt"), "first\r\nsecond\r\n");
    // The reopened file already ends in a line break, yet the save adds another, so the break is
    // added on every save, not only when missing.
    pad.OpenFile(file);
    pad.mnuFileSave_Click();
    EXPECT_EQ(read("note.txt"), "first\r\nsecond\r\n\r\n");

    // A save that cannot be done reports and leaves the note as it was.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    pad.Text1->setPlainText("changed");
    // The folder does not exist, so the save fails; one box is shown and the name, changed flag
    // and file on disk stay as they were.
    EXPECT_FALSE(pad.SaveFileAs(install("no/such/folder/note.txt")));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "TQ-Tarnwick");
    EXPECT_TRUE(pad.noteChanged());
    EXPECT_EQ(pad.fileName(), file);
    EXPECT_EQ(read("note.txt"), "first\r\nsecond\r\n\r\n");
}

TEST_F(NotePadTest, ClosingAfterALoadAsksAboutTheChanges)
{
    const std::string file = write("note.txt", "text");
    const std::string question = "The text in [" + file +
                                 "] has changed.\r\nDo you want to save the changes?";
    frmNotePad pad;
    pad.NotePadFileName = file;
    pad.show();
    tqtest::ScriptedMessageBox box;
    // Cancel keeps the pad open on File, Exit; the close that follows gets No and closes without
    // saving.
    box.answer(platform::IDCANCEL).answer(platform::IDNO);
    pad.mnuFileExit_Click();
    EXPECT_TRUE(pad.isVisible());
    pad.close();
    EXPECT_FALSE(pad.isVisible());
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, question);
    EXPECT_EQ(box.messages()[0].title, file);

    // Yes saves, then closes.
    frmNotePad again;
    again.NotePadFileName = file;
    again.show();
    again.Text1->setPlainText("new text");
    tqtest::ScriptedMessageBox yes;
    yes.answer(platform::IDYES);
    again.close();
    EXPECT_FALSE(again.isVisible());
    // The Yes path writes the edited text with the added CR LF before the window goes.
    EXPECT_EQ(read("note.txt"), "new text\r\n");
}

TEST_F(NotePadTest, TheViewerNeverAsksAndOffersNoEditing)
{
    // DialogMode 1 makes the pad a read-only viewer: both menus disabled, toolbar buttons 0 to 4
    // hidden, button 6 shown, width 578.
    programState().DialogMode = 1;
    frmNotePad pad;
    pad.NotePadFileName = write("Common/Changes.lst", "Version 02.00.20\r\n- first change\r\n- second change\r\n");
    pad.show();
    EXPECT_TRUE(pad.viewerMode());
    EXPECT_FALSE(pad.mnuFile->isEnabled());
    EXPECT_FALSE(pad.mnuEdit->isEnabled());
    for (int i = 0; i <= 4; ++i)
        EXPECT_TRUE(pad.imgToolBarButtons[static_cast<std::size_t>(i)]->isHidden()) << i;
    EXPECT_FALSE(pad.imgToolBarButtons[6]->isHidden());
    EXPECT_EQ(pad.width(), 578);
    savePicture(pad, "notepad-viewer.png");
    // No answer is queued, so closing must not ask about changes.
    pad.close();
    EXPECT_FALSE(pad.isVisible());
}

TEST_F(NotePadTest, FindAndDelete)
{
    frmNotePad pad;
    pad.Form_Load();
    pad.Text1->setPlainText("abc one abc two\nlast line");
    // The spaces around the search text are dropped: the selection is the three letters at 8, the
    // first match after the caret at 4.
    pad.txtFind->setText(" abc ");
    placeCaret(pad, 4);
    pad.FindIt();
    EXPECT_EQ(pad.Text1->textCursor().selectionStart(), 8);
    EXPECT_EQ(pad.Text1->textCursor().selectedText(), "abc");
    // Found again: from the top, passing the match under the caret.
    pad.FindIt();
    EXPECT_EQ(pad.Text1->textCursor().selectionStart(), 0);

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    pad.txtFind->setText("xyz");
    pad.FindIt();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Cannot find \"xyz\"");
    EXPECT_EQ(box.messages()[0].title, "TQ-Tarnwick");

    // The line break goes as a whole, and nothing goes at the end.
    placeCaret(pad, 15);
    pad.mnuEditDelete_Click();
    EXPECT_EQ(pad.Text1->toPlainText(), "abc one abc twolast line");
    placeCaret(pad, static_cast<int>(pad.Text1->toPlainText().size()));
    pad.mnuEditDelete_Click();
    EXPECT_EQ(pad.Text1->toPlainText(), "abc one abc twolast line");
}

TEST_F(NotePadTest, FindNextRules)
{
    using NotePadFunctions::FindNext;
    EXPECT_EQ(FindNext("abcabc", "ABC", 0, -1), 0);
    EXPECT_EQ(FindNext("abcabc", "abc", 0, 0), 3);
    EXPECT_EQ(FindNext("abcabc", "abc", 3, 3), 0);
    EXPECT_EQ(FindNext("abc", "abc", 0, 0), std::nullopt);
    EXPECT_EQ(FindNext("abc", "", 0, -1), std::nullopt);
}

// ---- Unzip --------------------------------------------------------------------

class UnZipperTest : public SmallWindowsTest {
protected:
    // The unzipper is checked in DialogMode 1; TearDown puts 0 back for the other tests.
    void SetUp() override { programState().DialogMode = 1; }
    void TearDown() override { programState().DialogMode = 0; }
    void archive(const std::vector<std::pair<std::string, std::string>>& items)
    {
        // The placeholder makes the Common folder exist before the archive is written into it.
        write("Common/.keep", "");
        ASSERT_TRUE(tqtest::WriteZip(install("Common/T_File.inc"), items));
    }
};

TEST_F(UnZipperTest, InstallsTheTutorialFilms)
{
    archive({{"TQ_One.exe", "1"}, {"TQ_Two.exe", "2"}, {"TQ_Three.exe", "3"}});
    frmUnZipper window;
    EXPECT_EQ(window.windowTitle(), "TQ-Tarnwick Tutorial Installation");
    EXPECT_EQ(window.labMessage[0]->text(), "CONGRATULATIONS");
    EXPECT_FALSE(window.btnCancel->isEnabled());
    savePicture(window, "unzipper.png");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window.btnOK->click();
    // Three items give 1/3, 2/3 and 3/3 of 100, rounded to 33, 67 and 100, one step per item.
    EXPECT_EQ(window.progressShown(), (std::vector<int>{33, 67, 100}));
    EXPECT_EQ(read("Tutorials/TQ_Two.exe"), "2");
    EXPECT_FALSE(platform::fileExists(install("Common/T_File.inc")));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Your tutorial files have been installed.");
    EXPECT_EQ(box.messages()[0].title, "Installation Completed");
    EXPECT_EQ(window.labMessage[2]->text(), "Installing:- Finished");
    // Once finished, the archive is deleted, the bar goes back to 0 and only OK stays enabled.
    EXPECT_EQ(window.ProgressBar1->value(), 0);
    EXPECT_TRUE(window.btnOK->isEnabled());
    EXPECT_FALSE(window.btnCancel->isEnabled());
}

TEST_F(UnZipperTest, RefusesItemsThatLeaveTheTutorialsFolder)
{
    // The second item's path climbs out of Tutorials; the first is still extracted, the climbing
    // one is refused with a File Error box.
    archive({{"TQ_One.exe", "1"}, {"../x", "outside"}});
    frmUnZipper window;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window.btnOK->click();
    EXPECT_EQ(read("Tutorials/TQ_One.exe"), "1");
    EXPECT_FALSE(platform::fileExists(install("x")));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "File Error");
    // Not a complete installation: the archive stays for another try.
    EXPECT_TRUE(platform::fileExists(install("Common/T_File.inc")));
}

TEST_F(UnZipperTest, MissingArchiveLeavesTheWindowReady)
{
    // No archive is written here, so OK meets a missing file and the buttons stay as they were
    // before the click.
    frmUnZipper window;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window.btnOK->click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "Error reading the file. The file is either missing or an invalid TQ-Tarnwick file.");
    EXPECT_EQ(box.messages()[0].title, "File Error");
    EXPECT_TRUE(window.btnOK->isEnabled());
    EXPECT_TRUE(window.btnNo->isEnabled());
    EXPECT_FALSE(window.btnCancel->isEnabled());
}

TEST_F(UnZipperTest, StopAsksAndKeepsWhatWasExtracted)
{
    archive({{"TQ_One.exe", "1"}, {"TQ_Two.exe", "2"}, {"TQ_Three.exe", "3"}});
    frmUnZipper window;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO).answer(platform::IDYES);
    // The Stop click arrives while the first item is extracted, and again
    // while the second is.
    programState().StopRequested.request();
    // When the bar reaches 67 the request is raised again; that second question gets Yes, so the
    // third item is never extracted and 100 is never shown.
    QObject::connect(window.ProgressBar1, &QProgressBar::valueChanged, &window, [&](int value) {
        if (value == 67)
            programState().StopRequested.request();
    });
    window.btnOK->click();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "Do you wish to stop this operation?");
    EXPECT_EQ(box.messages()[0].title, "Stop Operation");
    EXPECT_EQ(window.progressShown(), (std::vector<int>{33, 67}));
    EXPECT_TRUE(platform::fileExists(install("Tutorials/TQ_Two.exe")));
    EXPECT_FALSE(platform::fileExists(install("Tutorials/TQ_Three.exe")));
    EXPECT_TRUE(platform::fileExists(install("Common/T_File.inc")));
    // The stop leaves the request flag cleared and the archive in place.
    EXPECT_FALSE(programState().StopRequested.requested());
}

TEST_F(UnZipperTest, ProgressPercent)
{
    // Progress counts the item just done: index 0 of 8 is 1/8 of 100, 12.5, and index 2 is 37.5,
    // both rounded to even; a zero count gives 0 instead of dividing.
    EXPECT_EQ(UnzipFunctions::ProgressPercent(0, 8), 12); // 12.5 to even
    EXPECT_EQ(UnzipFunctions::ProgressPercent(2, 8), 38); // 37.5 to even
    EXPECT_EQ(UnzipFunctions::ProgressPercent(0, 0), 0);
}

// ---- Tutorials and the warning box --------------------------------------------

TEST_F(SmallWindowsTest, TutorialWindowListsTheFilms)
{
    {
        // With no Tutorials folder the window makes one and reports that no films are installed;
        // the rfind at 0 checks only the start of the long text.
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        frmTute window;
        window.show();
        EXPECT_TRUE(platform::folderExists(install("Tutorials")));
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].title, "Tutorial Error");
        EXPECT_EQ(box.messages()[0].text.rfind("The tutorial screen play files have not been installed.\r\n"
                                               "You will need to installed them from the tutorial CD\r\n"
                                               "before proceeding. If you do not have a tutorial CD\r\n",
                                               0),
                  0u);
        // Play on an empty list must show nothing, as no answer is queued for it.
        window.btnPlay->click(); // an empty list: nothing
    }
    // Only the .exe is listed, the .txt is left out; playing a file that is not a program ends in
    // the access error.
    write("Tutorials/TQ_Charting.exe", "not a program");
    write("Tutorials/readme.txt", "");
    frmTute window;
    window.show();
    ASSERT_EQ(window.File1->count(), 1);
    EXPECT_EQ(window.File1->item(0)->text(), "TQ_Charting.exe");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window.btnPlay->click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There is a problem accessing the TQ-Tutorial files.");
    EXPECT_EQ(box.messages()[0].title, "TQ-Tutorial Error");
}

TEST_F(SmallWindowsTest, WarningBoxKeepsTheAnswerAndTheDontShowAgainTick)
{
    auto& state = programState();
    // Message number 1 chooses the title and text; the answer and the tag for message 0 are kept
    // in program state after the window goes.
    state.WarningMessageNumber = 1;
    {
        frmMessage window;
        EXPECT_EQ(window.windowTitle(), "Data Warning");
        EXPECT_EQ(window.labMsg->text(), "The start date is more that 1500 periods back. Continue to load?");
        window.chkDontShowAgain->setChecked(true);
        // Cancel with the tick and OK without it record different answers, and the tag follows the
        // tick: 1 ticked, 0 not.
        window.btnCancel->click();
        EXPECT_EQ(state.WarningMessageAnswer, 7);
        EXPECT_EQ(state.MessageTags[0], 1);
    }
    frmMessage window;
    window.btnOK->click();
    EXPECT_EQ(state.WarningMessageAnswer, 6);
    EXPECT_EQ(state.MessageTags[0], 0);

    // Closed through its border it sets neither.
    state.WarningMessageAnswer = 0;
    state.MessageTags[0] = 1;
    // Closed by its border, the box leaves both values as set just before.
    frmMessage closed;
    closed.show();
    closed.close();
    EXPECT_EQ(state.WarningMessageAnswer, 0);
    EXPECT_EQ(state.MessageTags[0], 1);
}

// ---- Start page ---------------------------------------------------------------

TEST_F(SmallWindowsTest, StartPageRules)
{
    using namespace SplashFunctions;
    // The name is trimmed, and the period picks the word: 1 Daily, 5 Weekly, 0 Monthly.
    EXPECT_EQ(RecentFileLabel(" BHP.EOD ", 1), "BHP.EOD (Daily)");
    EXPECT_EQ(RecentFileLabel("Nab.eod", 5), "Nab.eod (Weekly)");
    EXPECT_EQ(RecentFileLabel("XJO.EOD", 0), "XJO.EOD (Monthly)");

    struct Click {
        double second;
        bool starts;
    } clicks[] = {{10, true}, {11, false}, {12, false}, {15, true}, {59, true}, {1, true}};
    // last is passed by reference and kept between calls: 10 starts, 11 and 12 come too soon after
    // it, 15 starts, and a smaller second (1 after 59) starts.
    double last = 0;
    for (const auto& click : clicks)
        EXPECT_EQ(CatchUpClickStarts(last, click.second), click.starts) << click.second;

    const std::string disclaimer = DisclaimerText("TQ-Tarnwick");
    EXPECT_EQ(disclaimer.rfind("WARNING and CAUTION\r\n\r\nTQ-Tarnwick is a computer program designed to display\r\n", 0),
              0u);
    EXPECT_NE(disclaimer.find("price movements.  TQ-Tarnwick warrants the software against\r\n"), std::string::npos);
    EXPECT_NE(disclaimer.find("\r\nadvice is required contact a licensed professional."), std::string::npos);
}

TEST_F(SmallWindowsTest, StartPageUpgradeLinkAndHiddenButton)
{
    // A Do Upgrade of -1 makes the label the upgrade link with tag 1 at y 243; 0 makes it the
    // changes link with tag 0.
    platform::ini::writeString(programState().MainIniPath, "General", "Do Upgrade", "-1");
    frmSplash upgrade;
    EXPECT_EQ(upgrade.labUpgrade->text(), "Upgrade available now. Click here to download");
    EXPECT_EQ(upgrade.labUpgrade->property("Tag").toString(), "1");
    EXPECT_EQ(upgrade.labUpgrade->y(), 243);
    platform::ini::writeString(programState().MainIniPath, "General", "Do Upgrade", "0");
    frmSplash changes;
    EXPECT_EQ(changes.labUpgrade->text(), "Click here to see latest changes...");
    EXPECT_EQ(changes.labUpgrade->property("Tag").toString(), "0");

    changes.show();
    EXPECT_FALSE(changes.btnDBMX->isVisible());
    // The hidden button shows only after that label click; its error message builds the path from
    // InstallDrive.
    changes.Label1_Click(1);
    EXPECT_TRUE(changes.btnDBMX->isVisible());
    programState().InstallDrive = "C:";
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    changes.btnDBMX->click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Can not find C:\\Brindlemarkets\\quickview\\ASX_Top_200.QCV");
}

// The latest-changes link hands "TQV2-WhatsNew.PDF" of the Common folder to
// the desktop's opener once the user says Yes, and says so when the desktop
// could not show it: no reader for it, or no opener at all.
TEST_F(SmallWindowsTest, TheLatestChangesSayWhenTheDesktopCannotShowThem)
{
    platform::ini::writeString(programState().MainIniPath, "General", "Do Upgrade", "0");
    const std::string document = write("Common/TQV2-WhatsNew.PDF", "%PDF-1.4");
    frmSplash page;
    page.show();
    tqtest::StandInOpener opener;
    const std::string text = "The document " + document + " could not be opened: ";
    const struct {
        const char* name;
        int code; // the opener's answer; -1 no opener at all
        std::string message;
    } rows[] = {
        {"shown", 0, ""},
        {"no reader for it", 3, text + "the desktop has no program that shows it."},
        {"no opener", -1, text + "the desktop has no program that shows it (xdg-open is missing)."},
    };
    for (const auto& row : rows) {
        // Each row queues the opener's answer and a Yes to the question; only a failing row also
        // queues OK for the second, informational box, which comes with one beep.
        opener.answer(row.code);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES);
        if (!row.message.empty())
            box.answer(platform::IDOK);
        tqtest::userinput::click(page.labUpgrade);
        // Waits for the opener to answer before the boxes are counted, so a late answer cannot be
        // missed.
        EXPECT_TRUE(tqtest::StandInOpener::waitForOpeners()) << row.name;
        ASSERT_EQ(box.messages().size(), row.message.empty() ? 1u : 2u) << row.name;
        EXPECT_EQ(box.messages()[0].title, "PDF Reader") << row.name;
        if (row.message.empty())
            continue;
        EXPECT_EQ(box.messages()[1].text, row.message) << row.name;
        EXPECT_EQ(box.messages()[1].title, "PDF Reader") << row.name;
        EXPECT_EQ(box.messages()[1].style, platform::MB_Information) << row.name;
        EXPECT_EQ(box.beeps(), 1) << row.name;
    }
    // Two targets for three rows: the row with no opener hands the document to nothing.
    EXPECT_EQ(opener.targets(), std::vector<std::string>(2, document));
}

TEST_F(SmallWindowsTest, BreadthIndexFile)
{
    using namespace SplashFunctions;
    std::vector<int32_t> counts(1500, 0);
    for (std::size_t i = 0; i < 7; ++i)
        counts[i] = static_cast<int32_t>(i + 1); // mean of 1..7 is 4
    counts[7] = 8;
    // From index 6 on, the value is a 7-day mean blended with the one before: index 7 is 0.25 × 8
    // + 0.75 × 4 = 5, index 8 is 0.25 × 0 + 0.75 × 5 = 3.75; earlier indexes stay 0.
    const auto values = SmoothBreadthCounts(counts);
    EXPECT_EQ(values[5], 0);
    EXPECT_EQ(values[6], 4);
    EXPECT_EQ(values[7], 5); // 0.25 * 8 + 0.75 * 4
    EXPECT_EQ(values[8], 4); // 3.75 rounds to 4

    // The last date is the whole part of the argument; going back, weekends are skipped, so index
    // 1494 is three days before 1495.
    const auto dates = BreadthDates(45275.4); // Friday 15 December 2023
    EXPECT_EQ(dates.back(), 45275);
    EXPECT_EQ(dates[1498], 45274);
    EXPECT_EQ(dates[1495], 45271); // Monday
    EXPECT_EQ(dates[1494], 45268); // the Friday before
    const std::string text = BreadthFileText(dates, values);
    // The file has 501 line breaks for the 1500 dates, every line beginning with the same two
    // fields.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 501);
    // Rounded values settle: 0.75 * 2 rounds back to 2.
    EXPECT_EQ(values.back(), 2);
    // The line for the last date carries the settled value 2 four times, then two zeros.
    EXPECT_NE(text.find("1,!CorpBuyInx,20231215,2,2,2,2,0,0\r\n"), std::string::npos);
    EXPECT_EQ(text.rfind("1,!CorpBuyInx,", 0), 0u);
}

} // namespace
