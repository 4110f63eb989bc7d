// The data-service import window: its settings, and the window as the main
// window's hot spot and the command line open it, driven through the
// top-level window as its user drives it.
#include "ServiceImportFixture.h"

#include <datamanager/DataFileList.h>
#include <datamanager/frmImportTQData.h>
#include <datamanager/frmMainStartup.h>
#include <datamanager/frmMessages.h>

#include <platform/qt/qtplatform.h>
#include <platform/test_faults.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>

using namespace servicetest;
using platform::qt::fromQString;
using tqtest::userinput::click;
using tqtest::userinput::whenModal;

namespace {

TEST_F(ServiceImportTest, SettingsAreKeptInTheDataManagersSection)
{
    // Checks the settings twice. First it reads them with nothing written. Then it writes values
    // into the section and checks that the window loads each one into its control and that OK
    // writes the edited values back. A leading % stands for the test folder: "%\\Incoming" loads
    // as m_dir.file("Incoming"), and the ASCII folder is saved back as "%\\ASCII".
    const Settings defaults = ReadSettings();
    // With no entries, the folder falls back to the ASCII folder under the test folder, the status
    // to 1 and data adjustment to on.
    EXPECT_EQ(defaults.Folder, m_dir.file("ASCII"));
    EXPECT_EQ(defaults.LastDownload, "");
    EXPECT_EQ(defaults.LastStatus, 1);
    EXPECT_TRUE(defaults.AdjustData);
    EXPECT_FALSE(defaults.AdjustmentLog);

    writeIni("RizuVorovod", "tQImport Folder", "%\\Incoming");
    writeIni("RizuVorovod", "tQImport Last Download", "TD20120308.CSV");
    writeIni("RizuVorovod", "tQImport Last Processed", "TD20120307.CSV");
    // Status "0" is what the label shows as "ended with an error"; nothing in the window changes
    // it, so "0" is written back unchanged.
    writeIni("RizuVorovod", "tQImport Last Status", "0");
    writeIni("RizuVorovod", "tQAdjData", "0");
    // "ALog" stored as "-1" loads as checked, but the window saves the checkbox as "0" or "1", as
    // the reads after the block show.
    writeIni("RizuVorovod", "ALog", "-1");
    {
        // Constructing the window is enough, without show, to load the settings into the controls,
        // copy the log choice into the shared state and store this process id under "Data Mngr
        // Running".
        frmImportTQData window;
        EXPECT_EQ(fromQString(window.txtImportFolder->text()), m_dir.file("Incoming"));
        EXPECT_EQ(window.txtLastDownload->text(), "TD20120308.CSV");
        EXPECT_EQ(window.txtLastProcessed->text(), "TD20120307.CSV");
        EXPECT_EQ(window.labLastStatus->text(), "Last Import: ended with an error");
        EXPECT_FALSE(window.chkAdjustData->isChecked());
        EXPECT_TRUE(window.chkAdjustLog->isChecked());
        EXPECT_TRUE(dataManagerState().AdjustmentLog);
        EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), std::to_string(platform::currentProcessId()));

        // The user's changes are kept when the window closes.
        window.show();
        // The folder is set back to the ASCII folder so the saved value below is "%\\ASCII".
        window.txtImportFolder->setText(QString::fromStdString(m_dir.file("ASCII")));
        window.txtLastProcessed->setText("TD20120306.CSV");
        // Each click flips the loaded state: adjust data goes from off to on (saved "1") and the
        // log from on to off (saved "0").
        click(window.chkAdjustData);
        click(window.chkAdjustLog);
        // OK saves and closes, and the closing brace then destroys the window, so the reads below
        // see only what the window wrote.
        click(window.btnOK);
    }
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Folder"), "%\\ASCII");
    // Last Download was never edited and is written back as it was loaded.
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Download"), "TD20120308.CSV");
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Processed"), "TD20120306.CSV");
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "0");
    EXPECT_EQ(iniValue("RizuVorovod", "tQAdjData"), "1");
    EXPECT_EQ(iniValue("RizuVorovod", "ALog"), "0");
    // m_exits counts the program exits the fixture catches; zero shows that closing in main-window
    // mode does not end the program.
    EXPECT_EQ(m_exits, 0); // opened from the main window
}

// whenModal sets a handler that runs once the modal window opens. Both handlers must be set before
// the click on the hot spot, because that click does not return until the import window has
// closed.
TEST_F(ServiceImportTest, TheHotSpotOpensTheWindowWhoseRunImportsTheDeliveryAndShowsTheNote)
{
    writeDelivery();
    // Last Processed at TD20120306 makes both TD20120307.CSV and TD20120308.CSV of the delivery
    // due for import.
    writeIni("RizuVorovod", "tQImport Last Processed", "TD20120306.CSV");
    dataManagerState().StartMode = StartModes::MainWindow;
    frmMainStartup main;
    main.show();
    bool opened = false;
    std::string noteTitle;
    std::string noteText;
    whenModal<frmImportTQData>([&](frmImportTQData& window) {
        opened = true;
        EXPECT_EQ(fromQString(window.txtImportFolder->text()), m_dir.file("ASCII"));
        EXPECT_EQ(window.File1->names(),
                  (std::vector<std::string>{"ABC.EOD", "Corr0308.Dat", "Desk!Weekly.REC", "TC20120308.Dat",
                                            "TD20120307.CSV", "TD20120308.CSV", "TQMsg.ini", "XC20120308.Dat"}));
        EXPECT_TRUE(window.chkAdjustData->isChecked());
        EXPECT_FALSE(window.btnAbort->isEnabled());
        // The note handler is set inside the window handler and before Import, because the note
        // opens as a modal window during the run. It keeps the title and text and closes the note
        // with OK.
        whenModal<frmMessages>([&](frmMessages& note) {
            noteTitle = fromQString(note.labTitle->text());
            noteText = fromQString(note.labTheMessage->text());
            click(note.btnOK);
        });
        // The run finishes before the click returns. Each processed file stays in the folder with
        // the last character of its extension changed to #, and every other delivered file leaves
        // the list.
        click(window.btnImport);
        EXPECT_EQ(window.File1->names(), (std::vector<std::string>{"TD20120307.CS#", "TD20120308.CS#", "TQMsg.IN#"}));
        // Both last-file fields move to the newest price file of the delivery, TD20120308.CSV.
        EXPECT_EQ(window.txtLastProcessed->text(), "TD20120308.CSV");
        EXPECT_EQ(window.txtLastDownload->text(), "TD20120308.CSV");
        EXPECT_EQ(window.labLastStatus->text(), "Last Import: completed");
        // More than two lines are required so that the first line, the notice about downloading,
        // and the last line, the finish, are separate entries.
        ASSERT_GT(window.lstProgress->count(), 2);
        EXPECT_EQ(window.lstProgress->item(0)->text(),
                  "Downloading from the data service is not available in this version of the Data Manager: the files "
                  "already in the import folder are processed instead.");
        EXPECT_EQ(window.lstProgress->item(window.lstProgress->count() - 1)->text(), "Import finished.");
        EXPECT_TRUE(window.btnImport->isEnabled());
        tqtest::keepShot(window, "data-service-import.png");
        click(window.btnOK);
    });
    // The box gets no answers, and the empty list after the click shows that the whole run raised
    // no message box besides the service's note window.
    tqtest::ScriptedMessageBox box;
    click(main.Image3);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(noteTitle, "Market Holiday");
    EXPECT_EQ(noteText, "The exchange is closed on Monday.\r\nNo file comes that day.");
    // BHP's last record is dated 8 March 2012, the date in TD20120308.CSV's name, so the newest
    // price file reached the data.
    EXPECT_EQ(recordsOf(m_bhp).back().Date, day(2012, 3, 8));
    EXPECT_TRUE(platform::fileExists(m_dir.file("Data/TIC/FUT-TCE2012.DAT")));
    // Closing it returns to the main window; the program goes on.
    EXPECT_EQ(m_exits, 0);
    // The running marker still holds this process id, since the program goes on.
    EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), std::to_string(platform::currentProcessId()));
}

TEST_F(ServiceImportTest, ThePictureRevealsTheCorrectionFileTools)
{
    frmImportTQData window;
    // The window takes ownership of the RecordingCalls. The raw pointer kept beforehand stays
    // usable for setting notes and reading the recorded calls for as long as the window lives.
    auto calls = std::make_unique<RecordingCalls>();
    RecordingCalls* recorded = calls.get();
    window.Calls = std::move(calls);
    window.show();
    EXPECT_FALSE(window.fmeSupport->isVisible());
    click(window.Image3);
    ASSERT_TRUE(window.fmeSupport->isVisible());
    EXPECT_EQ(window.btnTestAdjust->text(), "Test Adjustment File");
    EXPECT_EQ(window.btnEncode->text(), "Encode File");
    EXPECT_EQ(window.btnDecode->text(), "Decode File");
    tqtest::keepShot(window, "data-service-import-support.png");

    // What the test run passed over stays in the window's log.
    recorded->testNotes = {"plain.txt, line 2: RIO.X has no end-of-day file RIO-X.EOD in " + m_dir.file("Data/ASX") +
                           "; nothing was adjusted for it."};
    // The test button makes exactly one call, "ApplyCorrectionFiles test", and the note supplied
    // in testNotes becomes the last line of the progress list.
    click(window.btnTestAdjust);
    EXPECT_EQ(recorded->calls, std::vector<std::string>{"ApplyCorrectionFiles test"});
    ASSERT_GT(window.lstProgress->count(), 0);
    EXPECT_EQ(fromQString(window.lstProgress->item(window.lstProgress->count() - 1)->text()),
              recorded->testNotes.front());

    // The good file holds two lines, each run through CypherText with the correction key on its
    // own and then joined by CRLF; the bad file holds plain text, which the decoder refuses.
    const std::string good = m_dir.write(
        "ASCII/Corr0308.Dat", CorrectionFiles::CypherText("BHP,20120306,0.5", CorrectionFiles::kCorrectionKey, false) +
                                  "\r\n" + CorrectionFiles::CypherText("ABC,20120306,2", CorrectionFiles::kCorrectionKey, false));
    const std::string bad = m_dir.write("ASCII/Corr0309.Dat", "BHP,20120306,0.5\r\n");
    tqtest::ScriptedDialogs dialogs;
    // The three Decode clicks below use these answers in order: the good file, then the bad file,
    // then a cancelled dialog (nullopt).
    dialogs.answerOpen(good).answerOpen(bad).answerOpen(std::nullopt);
    tqtest::ScriptedMessageBox box;
    // Two OK answers cover the success message and the decode error; the cancel raises no box.
    box.answer(platform::IDOK).answer(platform::IDOK);
    click(window.btnDecode);
    const std::string decoded = m_dir.file("ASCII/DecodedCorrFile.TXT");
    // The output is written into the source's folder, and every line, the last included, ends in
    // CRLF.
    EXPECT_EQ(m_dir.read("ASCII/DecodedCorrFile.TXT"), "BHP,20120306,0.5\r\nABC,20120306,2\r\n");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "2 lines decoded into " + decoded + ".");
    EXPECT_EQ(dialogs.fileRequests().back().initialFolder, m_dir.file("ASCII"));

    // A file that does not decode writes nothing.
    click(window.btnDecode);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "The correction file Corr0309.Dat does not decode: line 1 is not in the service's "
                                      "format (pairs of hexadecimal digits).\r\nNothing was written.");
    EXPECT_EQ(box.messages()[1].title, "Decode Error");
    // The failed decode leaves the earlier output exactly as it was.
    EXPECT_EQ(m_dir.read("ASCII/DecodedCorrFile.TXT"), "BHP,20120306,0.5\r\nABC,20120306,2\r\n");
    // Cancelled: a beep.
    click(window.btnDecode);
    EXPECT_EQ(box.messages().size(), 2u);
    // beeps() counts over the box's lifetime, so the cancel's beep is added to the one already
    // counted.
    EXPECT_EQ(box.beeps(), 2);

    // The encoder writes its file whole or says why it wrote nothing.
    const std::string blocked = m_dir.file("Brindlemarkets/ASCII/blocked.DAT");
    // blocked is created as a folder at the path where the encoder would write blocked.txt's
    // output; the encoder writes under Brindlemarkets/ASCII as stem plus .DAT, so that write
    // fails.
    platform::paths::createFolders(blocked);
    const std::string line = "BHP,20120306,0.5\r\n";
    // In order, the cases are: a plain line that encodes; gone.txt, which is never written and so
    // cannot be read; blocked.txt, whose output path is a folder; a second line of 70,000
    // characters, over the 64 KB limit of 65,536; text that starts with a UTF-16 byte-order mark,
    // built with an explicit length of 8 so its NUL bytes are kept; and a line with a character
    // that Windows-1252 lacks.
    const struct {
        std::string source;  // in the test folder
        std::string content; // written first when not empty
        std::string message;
    } encodings[] = {
        {"plain.txt", line, ""},
        {"gone.txt", "", "The file " + m_dir.file("gone.txt") + " cannot be read."},
        {"blocked.txt", line, "The encoded file " + blocked + " cannot be written."},
        {"plain.txt", line + std::string(70'000, '5') + "\r\n",
         "The file " + m_dir.file("plain.txt") + " cannot be encoded: line 2 is longer than 64 KB."},
        {"plain.txt", std::string("\xFF\xFE" "B\0H\0P\0", 8),
         "The file " + m_dir.file("plain.txt") + " cannot be encoded: it is UTF-16 text; save it as UTF-8 or ANSI text."},
        {"plain.txt", line + "\xC5\x81\xC3\xB3" "d\xC5\xBA,20120306,2\r\n",
         "The file " + m_dir.file("plain.txt") + " cannot be encoded: line 2 holds \"\xC5\x81\" (U+0141), a character "
                                                 "the data files' code page (Windows-1252) lacks."},
    };
    // Each case gets its own box. Later cases overwrite plain.txt, and the check at the end of the
    // loop shows that no failed encode touches the plain.DAT written by the first case.
    for (const auto& encoding : encodings) {
        if (!encoding.content.empty())
            m_dir.write(encoding.source, encoding.content);
        dialogs.answerOpen(m_dir.file(encoding.source));
        tqtest::ScriptedMessageBox encodeBox;
        if (!encoding.message.empty())
            encodeBox.answer(platform::IDOK);
        click(window.btnEncode);
        if (encoding.message.empty()) {
            EXPECT_TRUE(encodeBox.messages().empty());
        } else {
            // The expected message is streamed with the failure so that the failing case can be
            // told apart.
            ASSERT_EQ(encodeBox.messages().size(), 1u) << encoding.message;
            EXPECT_EQ(encodeBox.messages()[0].text, encoding.message + "\r\nNothing was written.");
            EXPECT_EQ(encodeBox.messages()[0].title, "Encode Error");
            EXPECT_EQ(encodeBox.beeps(), 1);
        }
        // The first file's output stays as it was written.
        EXPECT_EQ(m_dir.read("Brindlemarkets/ASCII/plain.DAT"),
                  CorrectionFiles::CypherText("BHP,20120306,0.5", CorrectionFiles::kCorrectionKey, false) + "\r\n");
    }
    // The folder still stands, so the failed write did not replace it.
    EXPECT_TRUE(platform::folderExists(blocked));
    // Nothing half-written is left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.file("Brindlemarkets/ASCII")),
                            std::filesystem::directory_iterator()),
              2);
    window.close();
}

TEST_F(ServiceImportTest, CommandLineModesOpenTheWindowAndEndTheProgramWithIt)
{
    tqtest::ScriptedMessageBox box;
    // Main returns the window it opened. Mode 7 opens the import window in ServiceImport mode, not
    // minimised, and waits for the user.
    auto window = DataManagerStartup::Main("7");
    auto* import = dynamic_cast<frmImportTQData*>(window.get());
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(dataManagerState().StartMode, StartModes::ServiceImport);
    EXPECT_FALSE(import->isMinimized());
    EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), std::to_string(platform::currentProcessId()));
    // OK in this mode ends the program: one exit, and the running marker is reset to "0".
    click(import->btnOK);
    EXPECT_EQ(m_exits, 1);
    EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), "0");

    // Mode 8 catches up on its own, minimised, then closes.
    m_dir.write("ASCII/TD20120307.CSV", priceLine("BHP", "20120307", 1010));
    // Last Processed one day earlier makes TD20120307.CSV due, which gives mode 8 work to catch up
    // on.
    writeIni("RizuVorovod", "tQImport Last Processed", "TD20120306.CSV");
    window = DataManagerStartup::Main("8");
    import = dynamic_cast<frmImportTQData*>(window.get());
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(dataManagerState().StartMode, StartModes::ServiceCatchUp);
    EXPECT_TRUE(import->isMinimized());
    // Right after Main returns, the file is not yet processed. The run happens afterwards, and
    // waitUntil polls until the run has ended the program a second time.
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/TD20120307.CSV")));
    waitUntil([this] { return m_exits == 2; });
    EXPECT_EQ(m_exits, 2);
    // After the run the file carries the # mark and BHP's last record is 7 March, with no message
    // box shown.
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/TD20120307.CS#")));
    EXPECT_EQ(recordsOf(m_bhp).back().Date, day(2012, 3, 7));
    EXPECT_TRUE(box.messages().empty());
}

// On a full disk the run says what could not be written and why, leaves
// every file of the import folder for the next run and the data as they
// were; the log keeps what each box said. With room again, the next click
// brings it all in.
TEST_F(ServiceImportTest, OnAFullDiskTheRunSaysWhatFailedAndLosesNothing)
{
    // The setup gives the run one of each kind of work: a report to move to Recommendations, an
    // ABC.EOD that replaces a data file which already has a backup, and a price file whose second
    // line is refused because 10 March 2012 is a Saturday.
    writeIni("RizuVorovod", "tQImport Last Processed", "TD20120306.CSV");
    m_dir.write("ASCII/Desk!Weekly.REC", "report");
    writeEod("ASCII/ABC.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5), "ABC");
    writeEod("Data/ASX/ABC.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 3), "ABC");
    m_dir.write("Data/ASX/ABC.BAK", "an older backup");
    const std::string prices = priceLine("BHP", "20120307", 1010) + "1,ANZ,20120310,1,1,1,1,1,0\r\n";
    m_dir.write("ASCII/TD20120307.CSV", prices);
    const std::string bhp = m_dir.read("Data/ASX/BHP.EOD");
    const std::string abcBefore = m_dir.read("Data/ASX/ABC.EOD");
    // The names, the price file, BHP.EOD and ABC.EOD are saved before the run so they can be
    // compared byte for byte afterwards.
    const auto delivered = importFolderNames();

    frmImportTQData window;
    window.show();
    // The ini is read after the window exists, since constructing it writes the running marker;
    // comparing against this copy therefore covers only what the run would write.
    const std::string ini = m_dir.read("TQ-Tarnwick.INI");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    {
        // Writes fail with ENOSPC only inside this scope, which ends before the checks; the code
        // shows in the first message as "File error 28".
        platform::ScopedWriteFailure full(ENOSPC);
        click(window.btnImport);
    }
    // Only two boxes appear, the BHP write error and the list of refused lines; every other
    // failure is reported only in the log.
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "File error 28 updating " + m_bhp);
    EXPECT_EQ(box.messages()[0].title, "File Write Error");
    EXPECT_EQ(box.messages()[1].text, "These lines of file " + m_dir.file("ASCII/TD20120307.CSV") +
                                          " were not imported:\nLine 2: the date \"20120310\" is a Saturday.");
    std::vector<std::string> log;
    // The log is collected and each expected entry is searched for anywhere in it; only the last
    // line's position is checked.
    for (int i = 0; i < window.lstProgress->count(); ++i)
        log.push_back(fromQString(window.lstProgress->item(i)->text()));
    for (const std::string& said :
         {"The import's settings could not be saved in " + m_dir.file("TQ-Tarnwick.INI") +
              ": No space left on device. This window shows what the run did; the file keeps the settings from "
              "before it.",
          "Desk!Weekly.REC could not be placed in " + m_dir.file("Recommendations") +
              ": No space left on device. It stays in the import folder for the next run.",
          "ABC.EOD could not be placed in " + m_dir.file("Data/ASX") +
              ": its old file could not be kept as ABC.BAK: No space left on device. It stays in the import folder "
              "for the next run.",
          std::string("TD20120307.CSV, line 2 refused: the date \"20120310\" is a Saturday."),
          std::string("TD20120307.CSV: no price in it was imported."),
          std::string("TD20120307.CSV: the prices of 1 instrument could not be written:"),
          std::string("    BHP.EOD: No space left on device"),
          std::string("    The whole file stays in the import folder for the next run: their lines could not be "
                      "kept alone (No space left on device)."),
          std::string("Import finished with errors.")})
        EXPECT_NE(std::find(log.begin(), log.end(), said), log.end()) << said;
    EXPECT_EQ(log.back(), "Import finished with errors.");
    EXPECT_EQ(window.labLastStatus->text(), "Last Import: ended with an error");
    tqtest::keepShot(window, "data-service-import-full-disk.png");
    // Byte for byte as they were.
    EXPECT_EQ(importFolderNames(), delivered);
    // The price file is neither renamed nor rewritten, so it is due again on the next run.
    EXPECT_EQ(m_dir.read("ASCII/TD20120307.CSV"), prices);
    EXPECT_EQ(m_dir.read("TQ-Tarnwick.INI"), ini);
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), bhp);
    EXPECT_EQ(m_dir.read("Data/ASX/ABC.EOD"), abcBefore);
    // The old backup survives because keeping the previous ABC.EOD as the backup is the step that
    // failed.
    EXPECT_EQ(m_dir.read("Data/ASX/ABC.BAK"), "an older backup");
    EXPECT_FALSE(platform::paths::exists(m_dir.file("Common/LastPce.dat")));

    // One OK is needed because the Saturday line raises its box again on the second run.
    box.answer(platform::IDOK);
    click(window.btnImport);
    EXPECT_EQ(fromQString(window.lstProgress->item(window.lstProgress->count() - 1)->text()), "Import finished.");
    // With room again, every other delivered file leaves the import folder and the price file is
    // marked done with #.
    EXPECT_EQ(importFolderNames(), std::vector<std::string>{"TD20120307.CS#"});
    EXPECT_EQ(recordsOf(m_bhp).back().Date, day(2012, 3, 7));
    EXPECT_EQ(m_dir.read("Recommendations/Desk!Weekly.REC"), "report");
    // This time the replaced ABC.EOD is kept as ABC.BAK, in place of the older backup.
    EXPECT_EQ(m_dir.read("Data/ASX/ABC.BAK"), abcBefore);
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Processed"), "TD20120307.CSV");
    EXPECT_EQ(window.labLastStatus->text(), "Last Import: completed");
    window.close();
}

} // namespace
