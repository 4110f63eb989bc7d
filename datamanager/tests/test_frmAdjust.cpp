/*
 * Exercises the adjust-for-share-issue window, frmAdjust, against one EOD file seeded in a
 * temporary data folder. Each test opens the window in one of four ways: through
 * DataManagerStartup::Main with a command line, by constructing it directly, over its DDE item, or
 * from the main window's button. It then checks the fields, the messages and the bytes left in the
 * file. The calendar dialog is replaced through the ShowCalendar hook, which only sets
 * CalendarResultDate. A ScriptedMessageBox answers message boxes from a queue, so its answers must
 * be queued before the click that raises them.
 */
#include "DataManagerFixture.h"
#include "PastedText.h"

#include <datamanager/ShareAdjustment.h>
#include <datamanager/frmAdjust.h>
#include <datamanager/frmMainStartup.h>

#include <common/frmCalendar.h>

#include <platform/qt/ddeitem.h>
#include <platform/qt/qtplatform.h>
#include <platform/test_faults.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

using platform::qt::fromQString;

namespace {

// Seeds ten weekday records starting 1 January 2004, with closes 10.5, 11.5, 12.5 and so on. It
// registers the ASX folder and fixes today at 9 March 2012, so a date of "0" resolves to a known
// day.
class AdjustWindowTest : public DataManagerFixture {
protected:
    AdjustWindowTest()
    {
        m_file = writeEod("Data/ASX/BHP.EOD", tqmain::fixture::weekdayRecords(day(2004, 1, 1), 10));
        loadWithFolderList("%\\Data\\ASX,ASX,Australian Stocks\r\n");
        programState().TodaySerial = day(2012, 3, 9);
    }

    // The leading 3 selects the adjust start mode, as the StartMode check shows. It is followed by
    // the file and the date, where "0" means today.
    std::unique_ptr<QWidget> start(const std::string& date)
    {
        return DataManagerStartup::Main("3," + m_file + "," + date);
    }

    // Full path of the seeded file. Tests compare it with filePath() and read records back through
    // it.
    std::string m_file;
};

TEST_F(AdjustWindowTest, TheChartsDateOpensAMultipleAndZeroABonusIssueToday)
{
    // With a real date the window opens on the price-multiple type, so only one offer field and
    // none of the share-count labels show.
    auto started = start("03-Jan-2004");
    auto* window = dynamic_cast<frmAdjust*>(started.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(dataManagerState().StartMode, StartModes::Adjust);
    EXPECT_EQ(fromQString(window->windowTitle()), "TQ-Data Manager - Adjust for Share Issue");
    EXPECT_EQ(window->filePath(), m_file);
    EXPECT_EQ(window->cmbAdjustmentType->currentText(), "Multiple Prices by (eg: 0.25)");
    EXPECT_EQ(window->labDate->text(), "03-Jan-2004");
    EXPECT_EQ(window->lastDate(), day(2004, 1, 3));
    EXPECT_EQ(window->labAdjustMsg->text(), "Use a multiple of:-");
    EXPECT_FALSE(window->txtOffer2->isVisible());
    EXPECT_FALSE(window->labNewShares->isVisible());
    EXPECT_FALSE(window->labHeld->isVisible());
    // The ini flag is non-zero while the data manager runs and drops back to "0" once the start
    // window closes.
    EXPECT_NE(iniValue("RizuVorovod", "Data Mngr Running", "0"), "0");
    tqtest::keepShot(*window, "adjust-multiple.png");

    // Closing the start window ends the data manager.
    window->btnOK_Click();
    EXPECT_EQ(m_exits, 1);
    EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), "0");

    // A date of "0" opens on a bonus issue with both offer fields, and the date label falls back
    // to today's serial.
    started = start("0");
    window = dynamic_cast<frmAdjust*>(started.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cmbAdjustmentType->currentText(), "Bonus Issue  (eg: 2 extra shares for every 15 held)");
    EXPECT_EQ(fromQString(window->labDate->text()),
              CalendarFunctions::FormatDateWithPattern(programState().TodaySerial, "DD-MMM-YYYY"));
    EXPECT_EQ(window->labAdjustMsg->text(), "The share offer is a");
    EXPECT_TRUE(window->txtOffer2->isVisible());
    EXPECT_TRUE(window->chkBackup->isChecked());
    window->txtOffer1->setText("2");
    window->txtOffer2->setText("15");
    // A bonus of 2 for every 15 held turns 15 shares into 17, so prices scale by 15/17, about
    // 0.882.
    EXPECT_EQ(window->CurrentFactor(), 15.0f / 17.0f);
    tqtest::keepShot(*window, "adjust-bonus.png");
}

// An offer pasted as "2,5" or "1,234.50" is refused by the figure it
// stands for and the file is left as it was; it is never read by its first
// digits (2 new shares for every 1 held). The hidden second figure of a
// multiple is not read.
TEST_F(AdjustWindowTest, AnOfferThatIsNoNumberIsRefusedByItsName)
{
    namespace user = tqtest::userinput;
    auto started = start("0");
    auto* window = dynamic_cast<frmAdjust*>(started.get());
    ASSERT_NE(window, nullptr);
    window->show();
    // Friday 2 January 2004 is the second record, so a successful run changes records 0 and 1
    // only.
    window->ShowCalendar = [] { programState().CalendarResultDate = DateFunctions::MakeDate(2004, 1, 2); };
    user::click(window->btnDate);
    // Bytes before any refusal; every refused row must leave the file equal to them.
    const std::string before = m_dir.read("Data/ASX/BHP.EOD");
    // multiple switches to the price-multiple type before the paste. putRight repairs txtOffer1
    // with a valid 2, so the next row fails only on its own field.
    const struct {
        bool multiple;
        QLineEdit* offer;
        const char* pasted;
        const char* caption;
        bool putRight;
    } rows[] = {
        {false, window->txtOffer1, "2,5", "New Shares", true},
        {false, window->txtOffer2, "1,234.50", "Shares Held", false},
        {true, window->txtOffer1, "0,25", "Multiple", false},
    };
    for (const auto& row : rows) {
        // End moves the combo to its last entry, which the assertion requires to be PriceMultiple.
        if (row.multiple)
            tqtest::typeKey(window->cmbAdjustmentType, Qt::Key_End);
        ASSERT_EQ(window->cmbAdjustmentType->currentIndex() == ShareAdjustment::PriceMultiple, row.multiple);
        commontest::paste(row.offer, row.pasted);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        user::click(window->btnAdjustData);
        ASSERT_EQ(box.messages().size(), 1u) << row.pasted;
        EXPECT_EQ(box.messages()[0].text, std::string("The ") + row.caption + " \"" + row.pasted + "\" is not a number.");
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        // After a refusal, focus returns to the offending field with its whole text selected,
        // ready to be retyped.
        EXPECT_EQ(window->focusWidget(), row.offer) << row.pasted;
        EXPECT_EQ(row.offer->selectedText(), row.offer->text()) << row.pasted;
        EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), before) << row.pasted;
        if (&row == &rows[0])
            tqtest::keepShot(*window, "adjust-offer-refused.png");
        if (row.putRight)
            commontest::paste(row.offer, "2");
    }
    // The type is still the multiple here, so only txtOffer1 is read. For example, 0.25 up to 2
    // January gives 10.5 × 0.25 = 2.625 for record 0, while 5 January keeps 12.5.
    commontest::paste(window->txtOffer1, "0.25");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    user::click(window->btnAdjustData);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Adjustment completed sucessfully.");
    const auto records = recordsOf(m_file);
    EXPECT_EQ(records[0].Close, 10.5f * 0.25f);
    EXPECT_EQ(records[2].Close, 12.5f);
}

TEST_F(AdjustWindowTest, FiguresAndDatesAreCheckedBeforeTheFile)
{
    // A window built directly, with no start command line; all four rows must be refused before
    // anything is written.
    frmAdjust window;
    const std::string before = m_dir.read("Data/ASX/BHP.EOD");
    const std::string figures = "Error in the adjustment figures. Either the offer figures or adjust date is incorrect.";
    struct Row {
        int type;
        const char* offer1;
        const char* offer2;
        bool cancelDate;
        const char* message;
    } rows[] = {{0, "6", "", false, figures.c_str()},
                {2, "1", "8", true, figures.c_str()},
                {1, "-2", "15", false, figures.c_str()},
                {3, "0", "5", false, "The multiple figure must be greater than zero."}};
    for (const auto& row : rows) {
        window.cmbAdjustmentType->setCurrentIndex(row.type);
        window.cmbAdjustmentType_Click();
        window.txtOffer1->setText(row.offer1);
        window.txtOffer2->setText(row.offer2);
        // A cancelled calendar is modelled as a result date of 0, which leaves the date label
        // blank.
        window.ShowCalendar = [&] { programState().CalendarResultDate = row.cancelDate ? 0 : day(2004, 1, 8); };
        window.btnDate_Click();
        EXPECT_EQ(window.labDate->text(), row.cancelDate ? "" : "08-Jan-2004");
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        window.btnAdjustData_Click();
        ASSERT_EQ(box.messages().size(), 1u) << row.type;
        EXPECT_EQ(box.messages()[0].text, row.message);
        EXPECT_EQ(box.messages()[0].title, "Adjustment Error");
        // Each refusal beeps once besides showing its box.
        EXPECT_EQ(box.beeps(), 1);
    }
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), before);
}

TEST_F(AdjustWindowTest, AdjustingReportsTheFilesMessagesThenItsOwn)
{
    dataManagerState().SelectedFilePath = m_file;
    frmAdjust window;
    window.cmbAdjustmentType->setCurrentIndex(0);
    window.cmbAdjustmentType_Click();
    window.txtOffer1->setText("6");
    window.txtOffer2->setText("3");
    // 31 December 2003 is before the first record, so the adjustment fails inside the file
    // routine.
    window.ShowCalendar = [] { programState().CalendarResultDate = DateFunctions::MakeDate(2003, 12, 31); };
    window.btnDate_Click();
    tqtest::ScriptedMessageBox box;
    // One answer for each of the three messages the failed run raises: the file's own, the record
    // report and the window's summary.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    window.btnAdjustData_Click();
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "No data exist prior to this the adjustment date.");
    EXPECT_EQ(box.messages()[1].text, "Error adjusting file " + m_file + " at record 0");
    EXPECT_EQ(box.messages()[2].text, "Error 0 has occurred whilst adjusting data.");
    EXPECT_EQ(box.messages()[2].title, "Adjustment Error");

    box.clear();
    box.answer(platform::IDOK);
    // With 2 January, offers 6 and 3 give a factor of 3/6 = 0.5. Records 0 and 1 halve, and record
    // 2 (5 January) keeps 12.5.
    window.ShowCalendar = [] { programState().CalendarResultDate = DateFunctions::MakeDate(2004, 1, 2); };
    window.show();
    // Real mouse clicks, so the button signals are exercised as well as the slots.
    QTest::mouseClick(window.btnDate, Qt::LeftButton);
    QTest::mouseClick(window.btnAdjustData, Qt::LeftButton);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Adjustment completed sucessfully.");
    EXPECT_EQ(box.messages()[0].title, "Adjustment");
    // A success, not an error: the information icon.
    EXPECT_EQ(box.messages()[0].style, platform::MB_Information);
    const auto records = recordsOf(m_file);
    EXPECT_EQ(records[0].Close, 10.5f / 2);
    EXPECT_EQ(records[1].Close, 11.5f / 2);
    EXPECT_EQ(records[2].Close, 12.5f);
    // The backup option is checked by default, so a successful adjustment leaves a .BAK copy
    // beside the file.
    EXPECT_TRUE(platform::fileExists(m_dir.file("Data/ASX/BHP.BAK")));
}

// A file that cannot be written says why, and stays as it was with its
// old backup: no "Error 0" over a full disk or a read-only file.
TEST_F(AdjustWindowTest, AnAdjustmentThatCannotBeWrittenSaysWhy)
{
    dataManagerState().SelectedFilePath = m_file;
    const std::string before = m_dir.read("Data/ASX/BHP.EOD");
    const struct {
        const char* name;
        int mode;
        int injected;
        std::string message;
    } rows[] = {{"read-only", 0444, 0, "Error 13 has occurred whilst adjusting data: the file is read-only."},
                {"a full disk", 0644, ENOSPC, "Error 28 has occurred whilst adjusting data: No space left on device."}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // An older backup is seeded so the row can prove a failed write neither replaces nor
        // removes it.
        m_dir.write("Data/ASX/BHP.BAK", "an older backup");
        ::chmod(m_file.c_str(), static_cast<mode_t>(row.mode));
        frmAdjust window;
        window.cmbAdjustmentType->setCurrentIndex(0);
        window.cmbAdjustmentType_Click();
        window.txtOffer1->setText("6");
        window.txtOffer2->setText("3");
        window.ShowCalendar = [] { programState().CalendarResultDate = DateFunctions::MakeDate(2004, 1, 2); };
        window.show();
        QTest::mouseClick(window.btnDate, Qt::LeftButton);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK).answer(platform::IDOK);
        {
            // The injected failure lives only for the click, so the later reads and the chmod back
            // are not affected by it.
            std::optional<platform::ScopedWriteFailure> full;
            if (row.injected != 0)
                full.emplace(row.injected);
            QTest::mouseClick(window.btnAdjustData, Qt::LeftButton);
        }
        ASSERT_EQ(box.messages().size(), 2u);
        // The read-only file fails at record 0, before any record is written; under ENOSPC the
        // failure is reported at record 2.
        EXPECT_EQ(box.messages()[0].text, "Error adjusting file " + m_file + " at record " +
                                              (row.injected != 0 ? "2" : "0"));
        EXPECT_EQ(box.messages()[1].text, row.message);
        EXPECT_EQ(box.messages()[1].title, "Adjustment Error");
        EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), before);
        EXPECT_EQ(m_dir.read("Data/ASX/BHP.BAK"), "an older backup");
        ::chmod(m_file.c_str(), 0644);
    }
}

// The conversation of an outside program over the window's DDE item.
TEST_F(AdjustWindowTest, TheDdeItemAdjustsAFileAndFinCloses)
{
    auto started = start("0");
    auto* window = dynamic_cast<frmAdjust*>(started.get());
    ASSERT_NE(window, nullptr);
    // A second file, so the DDE line must switch the window away from the file it was started on.
    const std::string other = writeEod("Data/ASX/NAB.EOD", tqmain::fixture::weekdayRecords(day(2004, 1, 1), 10), "NAB");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // STARTA opens a command. The data line gives path, type 3 (the multiple), offer 0.25, an
    // empty second offer and the date. ADJUST then runs it.
    const std::vector<std::string> conversation = {"STARTA", other + ",3,0.25,,06-Jan-2004", "ADJUST"};
    for (const auto& text : conversation) {
        ASSERT_TRUE(platform::qt::pokeDdeItem("TQ-RizuVorovod", "DDEAdjustItem", text)) << text;
        // The item's text echoes each line once it has been handled; waiting for it keeps the
        // pokes in order.
        waitUntil([&] { return fromQString(window->DDEAdjustItem->text()) == text; });
    }
    EXPECT_FALSE(dataManagerState().AdjustCommandOpen);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Adjustment completed sucessfully.");
    const auto records = recordsOf(other);
    EXPECT_EQ(records[0].Close, 10.5f * 0.25f);
    // Tuesday 6 January is the adjustment date itself, so it is scaled; record 4, the day after,
    // is not.
    EXPECT_EQ(records[3].Close, 13.5f * 0.25f); // Tuesday 6 January
    EXPECT_EQ(records[4].Close, 14.5f);
    // The header keeps the adjustment date.
    EXPECT_EQ(headerOf(other).AdjustmentDate, day(2004, 1, 6));

    // FIN closes a window that was the start window, so the data manager exits.
    ASSERT_TRUE(platform::qt::pokeDdeItem("TQ-RizuVorovod", "DDEAdjustItem", "FIN"));
    waitUntil([&] { return m_exits == 1; });
    EXPECT_EQ(m_exits, 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(AdjustWindowTest, DdeLinesFillTheFieldsAndKeywordsFollowTheirOrder)
{
    dataManagerState().SelectedFilePath = m_file;
    frmAdjust window;
    window.show();
    // Keywords are accepted in any case.
    window.HandleAdjustCommand("StartA");
    EXPECT_TRUE(dataManagerState().AdjustCommandOpen);
    // The path and date arrive uppercased, and the type field "7" leaves index 0.
    window.HandleAdjustCommand("/d/x.eod,7,2,15,03-Jan-2004");
    EXPECT_EQ(window.filePath(), "/D/X.EOD");
    EXPECT_EQ(window.cmbAdjustmentType->currentIndex(), 0);
    EXPECT_EQ(window.txtOffer1->text(), "2");
    EXPECT_EQ(window.txtOffer2->text(), "15");
    EXPECT_EQ(window.labDate->text(), "03-JAN-2004");
    EXPECT_EQ(window.lastDate(), day(2004, 1, 3));
    // A line with fewer than five fields changes nothing.
    window.HandleAdjustCommand("only,four,fields,here"); // ignored
    EXPECT_EQ(window.filePath(), "/D/X.EOD");
    // FIN is not obeyed while a command is open; it only closes the window after ADJUST has closed
    // the command.
    window.HandleAdjustCommand("FIN"); // a short line while a command is open
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(dataManagerState().AdjustCommandOpen);
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        window.HandleAdjustCommand("ADJUST"); // no such file: the wanted state
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "Adjustment completed sucessfully.");
    }
    EXPECT_FALSE(dataManagerState().AdjustCommandOpen);
    // This window was not opened as the start window, so it hides without ending the data manager.
    window.HandleAdjustCommand("FIN");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(m_exits, 0); // opened from the main window
}

TEST_F(AdjustWindowTest, TheMainWindowsAdjustButtonOpensTheWindowOnTheNamedFile)
{
    dataManagerState().StartMode = StartModes::MainWindow;
    frmMainStartup main;
    main.txtSelectedInstrument->setText("BHP");
    std::string shown;
    // The adjust window runs modally, so this zero timer fires inside its event loop, records the
    // path and closes it with OK.
    QTimer::singleShot(0, [&] {
        auto* window = dynamic_cast<frmAdjust*>(QApplication::activeModalWidget());
        if (!window)
            return;
        shown = window->filePath();
        window->btnOK_Click();
    });
    main.imgButton_Click(MainWindowFunctions::AdjustDataFile);
    // The path is built from the registered ASX folder and the instrument code typed in the main
    // window.
    EXPECT_EQ(shown, m_dir.file("Data/ASX/BHP.EOD"));
    EXPECT_EQ(m_exits, 0);
}

} // namespace
