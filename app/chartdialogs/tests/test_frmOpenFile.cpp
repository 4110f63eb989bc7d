/*
 * Tests the open-file dialog frmOpenFile by driving its widgets and handlers against a temporary
 * data tree. The fixture writes a folder list with two markets, five daily EOD files in the ASX
 * folder and an empty LSE folder. It then loads the folders and fixes today's date, ShowAllCodes
 * and the industry group table, so every window starts from the same state. Each test writes any
 * extra files before it builds its window, then sets text, clicks or sends keys. It checks the
 * file list, the statistics labels, the messages caught by ScriptedMessageBox and the ChartRequest
 * left in programState.
 */
#include "DataFixture.h"

#include <chartdialogs/FolderWidgets.h>
#include <chartdialogs/frmOpenFile.h>

#include <common/DataFolders.h>
#include <common/MainIni.h>
#include <common/PriceBarLoaders.h>
#include <common/frmCalendar.h>

#include <PastedText.h>

#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>

using DateFunctions::MakeDate;

namespace {

class OpenFileTest : public DataFixture {
protected:
    OpenFileTest()
    {
        auto& state = programState();
        // Each line gives a folder, a market code and a caption, and the leading % stands for the
        // fixture's folder: the first test expects the ASX entry to show as m_dir.file("Data/ASX")
        // followed by " - Australian Stocks".
        m_dir.write("datadir.au", "%\\Data\\ASX,ASX,Australian Stocks\r\n%\\Data\\LSE,LSE,London\r\n");
        // The path writeEod returns is kept so that tests can compare DataFile and
        // ChartRequest.DataPath against it.
        m_bhp = writeFile("Data/ASX/BHP.EOD", 254, "BHP", "BHP Billiton Ltd");
        writeFile("Data/ASX/ANZ.EOD", 30, "ANZ", "ANZ Bank");
        writeFile("Data/ASX/BHX.EOD", 100, "BHX", "BH Explorers");
        writeFile("Data/ASX/AUD-USD.EOD", 20, "AUD-USD", "Dollar");
        // LONGCODE.EOD is the one fixture file that the default list leaves out and that shows
        // only once all codes are shown: four names against five.
        writeFile("Data/ASX/LONGCODE.EOD", 20, "LONGCODE", "Long");
        // The LSE folder exists but holds no files, so the second combo entry points at a real
        // folder.
        platform::paths::createFolders(m_dir.file("Data/LSE"));
        // This has to run after datadir.au is written, because the folder combo is filled from
        // what this call loads.
        DataFileRoutines::LoadDataFolders();
        // The data ends on Friday 31 May, so today falls a day past the last record.
        state.TodaySerial = MakeDate(2024, 6, 8); // a Saturday
        state.ShowAllCodes = false;
        // Materials is what the panel shows for every file written through header(), which sets
        // industry 10 and sector 5.
        state.IndustryGroupTable.Entries = {{0, "Unknown"}, {1005, "Materials"}};
        // Count is kept equal to the number of entries set above.
        state.IndustryGroupTable.Count = 2;
    }

    // count records, one a weekday, ending on Friday 31 May 2024.
    static std::vector<PriceBar> daily(int count)
    {
        // Walks back count - 1 weekdays from the last date to find the first: 254 records start on
        // 13 Jun 2023, and a count of 1 leaves first equal to last.
        const int32_t last = MakeDate(2024, 5, 31);
        int32_t first = last;
        for (int i = 1; i < count; ++i)
            first = DateFunctions::PreviousWeekday(first);
        return tqmain::fixture::weekdayRecords(first, count);
    }
    static EodHeader header(const std::vector<PriceBar>& records, const char* symbol, const char* name)
    {
        // Every fixture file gets the same industry fields, so its panel always shows Materials.
        auto h = tqmain::fixture::headerFor(records, symbol, name);
        h.GICSIndustry = 10;
        h.GICSSector = 5;
        return h;
    }

    std::string writeFile(const std::string& relative, int count, const char* symbol, const char* name)
    {
        // The records are rebuilt on each call, so files of the same count carry the same dates.
        const auto records = daily(count);
        return writeEod(relative, header(records, symbol, name), records);
    }

    // Gives the names in the order the list shows them.
    static std::vector<std::string> listed(const frmOpenFile& window) { return window.File1->names(); }
    static std::string text(const QLabel* label) { return label->text().toStdString(); }
    static std::string selected(const frmOpenFile& window)
    {
        const auto* item = window.File1->currentItem();
        // Gives an empty string when the list has no current item.
        return item ? item->text().toStdString() : std::string();
    }
    static void typeKey(QWidget* widget, Qt::Key key, const QString& text)
    {
        // Sends only the press, with no release, and sendEvent delivers it before returning.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
    }
    // A key pressed somewhere in the window that changes no text.
    static void pressAKey(frmOpenFile& window) { typeKey(window.labCompanyName, Qt::Key_X, "x"); }
    // Clicks a file of the list as the mouse does.
    static void clickFile(frmOpenFile& window, int row)
    {
        // The row is made current first, so the handler sees the clicked item as the selection,
        // just as a real mouse click would leave it.
        window.File1->setCurrentRow(row);
        emit window.File1->itemClicked(window.File1->item(row));
    }

    // The full path of BHP.EOD.
    std::string m_bhp;
};

TEST_F(OpenFileTest, OpensOnTheFoldersAndTheMainFamilies)
{
    frmOpenFile window;
    EXPECT_EQ(window.windowTitle(), "Open a data file");
    // One entry for each line of datadir.au, the empty LSE folder included.
    ASSERT_EQ(window.cmbDataFolders->count(), 2);
    EXPECT_EQ(window.cmbDataFolders->itemText(0).toStdString(), m_dir.file("Data/ASX") + " - Australian Stocks");
    // The default list holds the four files of the main families, sorted by name; LONGCODE.EOD is
    // missing.
    EXPECT_EQ(listed(window), (std::vector<std::string>{"ANZ.EOD", "AUD-USD.EOD", "BHP.EOD", "BHX.EOD"}));
    // The first row is selected on opening, and its header fills the panel.
    EXPECT_EQ(selected(window), "ANZ.EOD");
    EXPECT_EQ(window.txtSelectedInstrument->text(), "ANZ.EOD");
    EXPECT_EQ(text(window.labCompanyName), "ANZ Bank");
    EXPECT_EQ(text(window.labEndDate), "End of File");
    // The label shows text while StoredDate reads the date serial it holds: the last record, 31
    // May 2024.
    EXPECT_EQ(frmOpenFile::StoredDate(window.labEndDate), MakeDate(2024, 5, 31));

    // ShowAllCodes starts off in the fixture, so this one click turns it on.
    window.chkShowAllCodes->click();
    EXPECT_EQ(listed(window).size(), 5u) << "every file of the folder";
}

TEST_F(OpenFileTest, TypingFindsTheFirstMatchAndFillsTheStatistics)
{
    frmOpenFile window;
    // The window has to see a key press before the text is set; a later test sets "ANZ" without
    // one, and the box is then rewritten to "ANZ.EOD".
    pressAKey(window);
    // The match ignores case and takes the first file in list order, so BHP comes before BHX.
    window.txtSelectedInstrument->setText("bh");
    EXPECT_EQ(selected(window), "BHP.EOD");
    EXPECT_EQ(window.txtSelectedInstrument->text(), "bh") << "the box keeps what was typed";
    EXPECT_EQ(text(window.labCompanyName), "BHP Billiton Ltd");
    EXPECT_EQ(text(window.labASXCode), "BHP");
    EXPECT_EQ(text(window.labNumRecords), "254");
    // 254 weekday records that end on 31 May 2024 start on 13 Jun 2023.
    EXPECT_EQ(text(window.labFirstDate), "13-Jun-2023");
    EXPECT_EQ(text(window.labLastDate), "31-May-2024");
    EXPECT_EQ(text(window.labIndGroup), "Materials");
    EXPECT_EQ(text(window.labLicNumber), "Brindle Markets Data");
    EXPECT_EQ(window.DataFile, m_bhp);
    // The slider range is the record count, and the records box starts at all of them.
    EXPECT_EQ(window.Slider1->maximum(), 254);
    EXPECT_EQ(window.txtRecordsToLoad->text(), "254");

    pressAKey(window);
    // "bhz" starts no name in the list.
    window.txtSelectedInstrument->setText("bhz");
    EXPECT_EQ(selected(window), "BHP.EOD") << "no match keeps the selection";
    EXPECT_EQ(text(window.labCompanyName), "BHP Billiton Ltd");
}

// A name the list cannot show and give back as it is (a line break, bytes
// that are not UTF-8) would name no file once chosen: such files are left
// out, and a note under the list says how many. Every name listed opens.
TEST_F(OpenFileTest, NamesTheListCannotShowAreLeftOutWithANote)
{
    // A line break in the name.
    writeFile("Data/ASX/NE\nW.EOD", 30, "NEW", "Line break");
    // A byte that is not valid UTF-8 on its own.
    const std::string latin1 = writeFile("Data/ASX/CAF\xC9.EOD", 30, "CAF", "Not UTF-8");
    // The same name with É written as UTF-8, which the list can show.
    const std::string accented = writeFile("Data/ASX/CAF\xC3\x89.EOD", 40, "CAFE", "Cafe Holdings");
    frmOpenFile window;
    window.show();
    EXPECT_TRUE(window.labFilesLeftOut->isHidden()) << "none of them a main family's";
    // The box answers a click on its square or its caption.
    const auto showAll = [&] { tqtest::userinput::click(window.chkShowAllCodes, {8, window.chkShowAllCodes->height() / 2}); };

    // A real click on the box, so ShowAllCodes goes from off to on.
    showAll();
    // The UTF-8 name is listed in sort order; the other two are not.
    EXPECT_EQ(listed(window), (std::vector<std::string>{"ANZ.EOD", "AUD-USD.EOD", "BHP.EOD", "BHX.EOD",
                                                        "CAF\xC3\x89.EOD", "LONGCODE.EOD"}));
    EXPECT_FALSE(window.labFilesLeftOut->isHidden());
    EXPECT_EQ(text(window.labFilesLeftOut),
              "2 files are not listed: their names hold line breaks, other control characters or bytes that are "
              "not UTF-8 text. Rename them to open them.");
    // Keeps a screenshot of the window with the note showing.
    tqtest::keepShot(window, "open-file-left-out.png");

    // Only the file with the line break is left out now.
    ASSERT_TRUE(platform::removeFile(latin1));
    // Two clicks turn ShowAllCodes off and back on, which rebuilds the list and recounts the note.
    showAll();
    showAll();
    // With a count of one, the note switches to singular wording.
    EXPECT_EQ(text(window.labFilesLeftOut),
              "1 file is not listed: its name holds a line break, another control character or bytes that are not "
              "UTF-8 text. Rename it to open it.");

    // In the sorted list (ANZ, AUD-USD, BHP, BHX, CAFÉ, LONGCODE), row 4 counted from 0 is the
    // UTF-8 file.
    const int row = 4;
    ASSERT_EQ(selected(window), "ANZ.EOD");
    // A mouse click at the centre of the row, so the list's own click handling runs.
    tqtest::userinput::click(window.File1->viewport(), window.File1->visualItemRect(window.File1->item(row)).center());
    EXPECT_EQ(text(window.labCompanyName), "Cafe Holdings");
    tqtest::userinput::click(window.btnOK);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // OK opens the exact bytes of the name that writeFile returned.
    EXPECT_EQ(programState().ChartRequest.DataPath, accented);
}

TEST_F(OpenFileTest, OkFillsTheChartRequestAndTheChartLoads)
{
    auto& state = programState();
    // Set before the window opens, to show that OK leaves it as it was.
    state.ChartRequest.TickStart = 5;
    frmOpenFile window;
    // No key press comes first, so after OK the box holds the full file name.
    window.txtSelectedInstrument->setText("BHP");
    window.btnOK_Click();
    ASSERT_EQ(window.result(), QDialog::Accepted);
    const auto& request = state.ChartRequest;
    // LoadMode 1 asks for a chart; other tests expect 0 when OK is refused or Cancel is pressed.
    EXPECT_EQ(request.LoadMode, 1);
    EXPECT_EQ(request.Period, 1.0f);
    EXPECT_EQ(request.BarsToLoad, 254.0f);
    // 25.4 is a tenth of the 254 bars.
    EXPECT_FLOAT_EQ(request.RightMarginBars, 25.4f);
    EXPECT_EQ(request.DataPath, m_bhp);
    EXPECT_EQ(request.Market, "ASX");
    // BHP is row 2, counted from 0, of the default list: ANZ, AUD-USD, BHP.
    EXPECT_EQ(request.FileListIndex, 2);
    EXPECT_EQ(request.Symbol, "BHP");
    EXPECT_EQ(request.Name, "BHP Billiton Ltd");
    EXPECT_EQ(request.RangeStart, 0);
    EXPECT_EQ(request.TickStart, 5);
    EXPECT_EQ(state.CurrentDataPath, m_dir.file("Data/ASX"));
    EXPECT_EQ(state.CurrentMarketCode, "ASX");
    EXPECT_EQ(window.txtSelectedInstrument->text(), "BHP.EOD");

    // The request is fed to the loader, to show the chart it names actually loads.
    ChartHeader chart;
    chart.DataPath = request.DataPath;
    chart.Period = request.Period;
    chart.LoadedBars = static_cast<int16_t>(request.BarsToLoad);
    // The loader writes the last record at index LoadedBars (bars[40] for a 40-record file, as a
    // later test reads), so the vector has room past that index.
    std::vector<PriceBar> bars(static_cast<std::size_t>(chart.LoadedBars) + 2);
    EXPECT_EQ(DataFileRoutines::LoadBarsByRecordRange(bars, chart), 254);
    EXPECT_EQ(chart.LoadedBars, 254);
}

// The file picked in the list is the file opened, a point in its name and
// all; a picked file gone by OK is named, never another opened in its place.
TEST_F(OpenFileTest, AFileWithPointsInItsNameOpensItself)
{
    // A file whose name holds a second point before the extension, with a header of its own.
    const std::string old = writeFile("Data/ASX/BHP.OLD.EOD", 40, "BHP", "BHP Billiton Ltd (old)");
    auto& state = programState();
    frmOpenFile window;
    window.show();
    // The default list shows main families only, so all codes are shown to bring BHP.OLD.EOD into
    // the list.
    tqtest::userinput::click(window.chkShowAllCodes, {8, window.chkShowAllCodes->height() / 2});
    const auto clickOld = [](frmOpenFile& shown) {
        const auto names = listed(shown);
        // ASSERT_LT inside the lambda returns only from the lambda; the test goes on, and the
        // checks that follow fail instead.
        const auto row = static_cast<int>(std::find(names.begin(), names.end(), "BHP.OLD.EOD") - names.begin());
        ASSERT_LT(row, static_cast<int>(names.size()));
        QListWidgetItem* item = shown.File1->item(row);
        // The row is scrolled into view, so the click lands on it.
        shown.File1->scrollToItem(item);
        tqtest::userinput::click(shown.File1->viewport(), shown.File1->visualItemRect(item).center());
    };
    clickOld(window);
    EXPECT_EQ(window.txtSelectedInstrument->text(), "BHP.OLD.EOD");
    tqtest::keepShot(window, "open-file-name-with-points.png");
    tqtest::userinput::click(window.btnOK);
    ASSERT_EQ(window.result(), QDialog::Accepted);
    // The path of BHP.OLD.EOD itself, not BHP.EOD found by cutting the name at its first point.
    EXPECT_EQ(state.ChartRequest.DataPath, old);
    EXPECT_EQ(window.txtSelectedInstrument->text(), "BHP.OLD.EOD");

    ChartHeader chart;
    chart.DataPath = state.ChartRequest.DataPath;
    chart.Period = state.ChartRequest.Period;
    chart.LoadedBars = static_cast<int16_t>(state.ChartRequest.BarsToLoad);
    std::vector<PriceBar> bars(static_cast<std::size_t>(chart.LoadedBars) + 2);
    ASSERT_EQ(DataFileRoutines::LoadBarsByRecordRange(bars, chart), 40);
    // Index 40 holds the last of the 40 records.
    EXPECT_EQ(bars[40].Close, 49.5f) << "the old file's last close, not BHP.EOD's 263.5";

    tqtest::ScriptedMessageBox box;
    // The answer to the missing-file message that OK raises further on.
    box.answer(platform::IDOK);
    frmOpenFile again;
    again.show();
    // The show-all choice carries over into the next window.
    ASSERT_TRUE(again.chkShowAllCodes->isChecked()) << "as OK left it";
    clickOld(again);
    EXPECT_EQ(text(again.labCompanyName), "BHP Billiton Ltd (old)");
    // The file is removed after it is picked and before OK is pressed.
    ASSERT_TRUE(platform::removeFile(old));
    tqtest::userinput::click(again.btnOK);
    ASSERT_EQ(box.messages().size(), 1u);
    // The message gives the folder and the picked name, and no other file is opened.
    EXPECT_EQ(box.messages()[0].text, m_dir.file("Data/ASX") + "/BHP.OLD.EOD does not exist.");
    EXPECT_EQ(box.messages()[0].title, "File Error");
    EXPECT_NE(again.result(), QDialog::Accepted);
}

// A code typed past the list opens with its own header, not the header of
// the file the panel still shows.
TEST_F(OpenFileTest, ATypedCodeTheListDoesNotShowOpensWithItsOwnHeader)
{
    // BHPX starts with BHP, but only this file matches the full typed code.
    writeFile("Data/ASX/BHPX.EOD", 60, "BHPX", "BHP Warrant");
    frmOpenFile window;
    // The key press keeps the typed code in the box, so OK receives "BHPX" itself.
    pressAKey(window);
    window.txtSelectedInstrument->setText("BHPX");
    ASSERT_EQ(text(window.labCompanyName), "ANZ Bank") << "three-letter codes only: the panel keeps the first file";
    window.btnOK_Click();
    ASSERT_EQ(window.result(), QDialog::Accepted);
    const auto& request = programState().ChartRequest;
    // The path, name, code and count all come from BHPX.EOD's own header.
    EXPECT_EQ(request.DataPath, m_dir.file("Data/ASX/BHPX.EOD"));
    EXPECT_EQ(request.Name, "BHP Warrant");
    EXPECT_EQ(request.Symbol, "BHPX");
    EXPECT_EQ(request.RecordCount, 60);
}

TEST_F(OpenFileTest, OkRefusesTooManyWeeklyBars)
{
    // 100 daily records.
    writeFile("Data/ASX/CBA.EOD", 100, "CBA", "Commonwealth");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    frmOpenFile window;
    // Compression choice 1 cuts the 100 daily records down to 20 bars, the slider's new maximum.
    window.optCompression[1]->click();
    window.txtSelectedInstrument->setText("CBA");
    EXPECT_EQ(window.Slider1->maximum(), 20);
    window.txtRecordsToLoad->setText("21");
    window.txtRecordsToLoad->setFocus();
    // Return in the records box runs OK.
    typeKey(window.txtRecordsToLoad, Qt::Key_Return, "\r");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "You are trying to load too many records.");
    EXPECT_EQ(box.messages()[0].title, "Record Error");
    EXPECT_NE(window.result(), QDialog::Accepted);
    // The refused OK asks for no chart.
    EXPECT_EQ(programState().ChartRequest.LoadMode, 0);
    // The compression choice sets the default period even though OK was refused.
    EXPECT_EQ(programState().DefaultPeriod, 5.0f);
}

// The free space and the records are read whole: "1,5" is no 1 per cent,
// and records "1,500" handed over by Enter, which leaves no box, are no one
// record. Each is named and no chart is asked for.
TEST_F(OpenFileTest, OkNamesARecordsOrFreeSpaceTextThatIsNoNumber)
{
    frmOpenFile window;
    window.show();
    window.txtSelectedInstrument->setText("BHP");
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* caption;
    } rows[] = {
        {window.txtFreeSpace, "1,5", "Free Space Percentage"},
        {window.txtFreeSpace, "12abc", "Free Space Percentage"},
        {window.txtRecordsToLoad, "1,500", "Records"},
        {window.txtRecordsToLoad, "2e-1", "Records"},
    };
    for (const auto& row : rows) {
        // Each box gets its text back after its row, so the next row starts from valid input.
        const QString before = row.box->text();
        commontest::paste(row.box, row.typed, false);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        // Return runs OK without the box losing focus.
        tqtest::typeKey(row.box, Qt::Key_Return);
        // The refusal has to name the box by its caption along with the text it was given.
        commontest::expectRefused(box, row.box, row.caption, row.typed);
        EXPECT_NE(window.result(), QDialog::Accepted) << row.typed;
        EXPECT_EQ(programState().ChartRequest.LoadMode, 0) << row.typed;
        row.box->setText(before);
    }
    // A whole number is accepted: OK goes ahead and stores it.
    window.txtFreeSpace->setText("12");
    tqtest::typeKey(window.txtFreeSpace, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(programState().FreeSpacePercent, 12);
}

TEST_F(OpenFileTest, LeavingTheRecordsTextResetsItToTheSlider)
{
    // The answer to the too-many-records message.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    frmOpenFile window;
    window.txtSelectedInstrument->setText("BHX");
    EXPECT_EQ(window.Slider1->maximum(), 100);
    window.txtRecordsToLoad->setText("150");
    // The handler is called directly, so the check runs without any focus change.
    window.txtRecordsToLoad_LostFocus();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "You are trying to set a value which is greater than the number of records available.");
    // Both the box and the slider are set back to the 100 records the file holds.
    EXPECT_EQ(window.txtRecordsToLoad->text(), "100");
    EXPECT_EQ(window.Slider1->value(), 100);
    // An x of 0 on Picture1 sets the records to 1.
    window.Picture1_Click(0);
    EXPECT_EQ(window.txtRecordsToLoad->text(), "1");
}

TEST_F(OpenFileTest, AFileOfAnotherVersionIsOfferedForDeletionAnUnreadableOneIsNot)
{
    auto records = daily(20);
    auto newer = header(records, "NEW", "Newer");
    // A version number the reader does not accept.
    newer.FileVersion = 2;
    const std::string newFile = writeEod("Data/ASX/NEW.EOD", newer, records);
    // A file too short to hold a header.
    const std::string cutFile = m_dir.write("Data/ASX/CUT.EOD", "cut short");
    tqtest::ScriptedMessageBox box;
    // OK to the CUT error, OK to the NEW error, then No to the delete question.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDNO);
    frmOpenFile window;
    window.txtSelectedInstrument->setText("BHP");
    const std::string shown = text(window.labCompanyName);

    window.txtSelectedInstrument->setText("CUT");
    ASSERT_EQ(box.messages().size(), 1u);
    // An unreadable file is only reported; the user is not offered its deletion.
    EXPECT_EQ(box.messages()[0].text, "Error reading file " + cutFile);
    EXPECT_EQ(box.messages()[0].title, "File Error");

    window.txtSelectedInstrument->setText("NEW");
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[1].text, "Error reading file " + newFile);
    EXPECT_EQ(box.messages()[2].text, "Do you wish to delete this file? (" + newFile + ")");
    // Yes/No with a question icon, and No as the default button.
    EXPECT_EQ(box.messages()[2].style, platform::MB_YesNo + platform::MB_Question + platform::MB_DefaultButton2);
    EXPECT_TRUE(platform::fileExists(newFile));
    EXPECT_TRUE(platform::fileExists(cutFile));
    // Neither bad file changes the panel, so it still shows BHP.
    EXPECT_EQ(text(window.labCompanyName), shown);
}

TEST_F(OpenFileTest, AKeyPressElsewhereKeepsTheNextClickOutOfTheBox)
{
    frmOpenFile window;
    window.txtSelectedInstrument->setText("ANZ");
    // With no key press first, a matching code is rewritten to the full file name.
    EXPECT_EQ(window.txtSelectedInstrument->text(), "ANZ.EOD");
    // A key that lands in another box.
    typeKey(window.txtFreeSpace, Qt::Key_1, "1");
    clickFile(window, 2);
    EXPECT_EQ(window.txtSelectedInstrument->text(), "ANZ.EOD");
    // This click still fills the panel but leaves the box as it was.
    EXPECT_EQ(text(window.labASXCode), "BHP");
    clickFile(window, 3);
    // The effect of the key press lasts one click only: this next click fills the box.
    EXPECT_EQ(window.txtSelectedInstrument->text(), "BHX.EOD");
}

TEST_F(OpenFileTest, TheOnScreenKeyboard)
{
    frmOpenFile window;
    auto key = [&](int column, int row) {
        // Cells are 22 pixels apart from a 3-pixel edge, and each press lands 5 pixels inside its
        // cell: column 2, row 1 is (30, 8).
        window.picABC123_MouseDown(3 + (column - 1) * 22 + 5, 3 + (row - 1) * 22 + 5);
        window.picABC123_MouseUp();
    };
    // Opening the keyboard empties the box and disables OK and the list, while the box stays
    // usable.
    window.btnQES_Click();
    EXPECT_TRUE(window.keyboardOpen());
    EXPECT_FALSE(window.btnOK->isEnabled());
    EXPECT_FALSE(window.File1->isEnabled());
    EXPECT_TRUE(window.txtSelectedInstrument->isEnabled());
    EXPECT_EQ(window.txtSelectedInstrument->text(), "");

    key(2, 1);  // B
    // Column 12 holds commands rather than characters; row 4 does nothing here.
    key(12, 4); // column 12 never adds a character
    EXPECT_EQ(window.txtSelectedInstrument->text(), "B");
    // Column 12, row 2 removes the last character.
    key(12, 2);
    EXPECT_EQ(window.txtSelectedInstrument->text(), "") << "remove on one character";
    key(2, 1);
    key(8, 1); // H
    EXPECT_EQ(window.txtSelectedInstrument->text(), "BH");
    EXPECT_EQ(selected(window), "ANZ.EOD") << "the search waits for the keyboard to close";
    // Column 12, row 1 closes the keyboard, and only then does the search run on "BH".
    key(12, 1);
    EXPECT_FALSE(window.keyboardOpen());
    EXPECT_TRUE(window.btnOK->isEnabled());
    EXPECT_EQ(selected(window), "BHP.EOD");
    EXPECT_EQ(window.txtSelectedInstrument->text(), "BHP.EOD");
}

TEST_F(OpenFileTest, TheFilterButtonTogglesTheUsersPattern)
{
    frmOpenFile window;
    window.txtFileFilter->setText("BH*.TXT");
    // The typed extension is replaced with .EOD, all codes are shown, and the pattern is saved in
    // the program state.
    window.btnFileFilter_Click();
    EXPECT_TRUE(window.chkShowAllCodes->isChecked());
    EXPECT_EQ(window.txtFileFilter->text(), "BH*.EOD");
    EXPECT_EQ(listed(window), (std::vector<std::string>{"BHP.EOD", "BHX.EOD"}));
    EXPECT_EQ(programState().FileFilterPattern, "BH*.EOD");
    // A second click drops the user's pattern and goes back to *.EOD.
    window.btnFileFilter_Click();
    EXPECT_EQ(window.File1->pattern(), "*.EOD");
    EXPECT_EQ(listed(window).size(), 5u);
}

TEST_F(OpenFileTest, AMissingFolderFallsBackToTheCurrentOne)
{
    // NYSE exists; the Gone folder of the list is never created.
    platform::paths::createFolders(m_dir.file("Data/NYSE"));
    m_dir.write("datadir.au",
                "%\\Data\\ASX,ASX,Australian Stocks\r\n%\\Data\\Gone,GONE,Gone\r\n%\\Data\\NYSE,NYSE,New York\r\n");
    // The current market chooses the combo entry the window opens on: index 2.
    programState().CurrentMarketCode = "NYSE";
    DataFileRoutines::LoadDataFolders();
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    frmOpenFile window;
    EXPECT_EQ(window.cmbDataFolders->currentIndex(), 2);
    window.cmbDataFolders->setCurrentIndex(1);
    window.cmbDataFolders_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "This data folder does not exist. You will need to select another folder.");
    EXPECT_EQ(box.messages()[0].title, "Invalid Folder");
    // After the message, the combo and the list return to the folder that was in use before.
    EXPECT_EQ(window.cmbDataFolders->currentIndex(), 2);
    EXPECT_EQ(window.File1->path(), m_dir.file("Data/NYSE"));
}

TEST_F(OpenFileTest, DateRangeAndSeasonalChoices)
{
    // 400 records, enough to reach back past the start of 2023.
    writeFile("Data/ASX/CBA.EOD", 400, "CBA", "Commonwealth");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    frmOpenFile window;
    window.txtSelectedInstrument->setText("CBA");
    // Compression choice 3 makes a date range: the records box is disabled and the end-date button
    // enabled.
    window.optCompression[3]->click();
    EXPECT_FALSE(window.txtRecordsToLoad->isEnabled());
    EXPECT_TRUE(window.BtnEndDate->isEnabled());
    const double start = frmOpenFile::StoredDate(window.labStartDate);
    // The start is 356 days before the last record.
    EXPECT_EQ(start, MakeDate(2024, 5, 31) - 356);
    EXPECT_EQ(window.txtRecordsToLoad->text().toStdString(),
              std::to_string(GetDaysBetween(static_cast<int32_t>(start), MakeDate(2024, 5, 31))));

    // Seasonal and compression choice 3 exclude each other, and the records become the days from 2
    // Jan 2023 to the last record.
    window.optSeasonal->click();
    EXPECT_FALSE(window.optCompression[3]->isChecked());
    EXPECT_EQ(window.txtRecordsToLoad->text().toStdString(),
              std::to_string(GetDaysBetween(MakeDate(2023, 1, 2), MakeDate(2024, 5, 31))));
    ASSERT_TRUE(box.messages().empty());
    window.txtSelectedInstrument->setText("ANZ");
    // ANZ holds 30 records, too few for a year-to-date seasonal chart.
    window.optSeasonal->click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Insufficient data to plot a year to date seasonal chart.");
    EXPECT_EQ(box.messages()[0].title, "Data Error");
    // The refused choice is turned back off.
    EXPECT_FALSE(window.optSeasonal->isChecked());
}

TEST_F(OpenFileTest, PickingTheEndDateSendsAnExplicitRangeEvenWhenCancelled)
{
    writeFile("Data/ASX/CBA.EOD", 400, "CBA", "Commonwealth");
    auto& request = programState().ChartRequest;
    {
        frmOpenFile window;
        window.txtSelectedInstrument->setText("CBA");
        window.optCompression[3]->click();
        window.btnOK_Click();
        EXPECT_EQ(request.LoadMode, 1);
        EXPECT_EQ(request.RangeStart, 0) << "End of File sends no range";
        EXPECT_EQ(request.RangeEnd, 0);
    }
    frmOpenFile window;
    window.txtSelectedInstrument->setText("CBA");
    window.optCompression[3]->click();
    // Runs once the calendar's modal loop has started, and cancels it.
    QTimer::singleShot(0, [] {
        if (auto* calendar = dynamic_cast<frmCalendar*>(QApplication::activeModalWidget()))
            calendar->btnCancel_Click();
    });
    window.BtnEndDate_Click();
    // Even after a cancel, the label now shows a real date instead of End of File.
    EXPECT_EQ(text(window.labEndDate), "31-May-2024");
    window.btnOK_Click();
    // Because a date was picked, OK sends an explicit range whose bar count is the days between
    // start and end.
    EXPECT_EQ(request.RangeEnd, MakeDate(2024, 5, 31));
    EXPECT_EQ(request.RangeStart, frmOpenFile::StoredDate(window.labStartDate));
    EXPECT_EQ(request.BarsToLoad, GetDaysBetween(static_cast<int32_t>(request.RangeStart), MakeDate(2024, 5, 31)));
}

TEST_F(OpenFileTest, CancelOpensNothingAndRemembersOnlyTheStyleSheet)
{
    auto& state = programState();
    // Combo position p shows style sheet p, and an empty first name keeps the indexes aligned.
    state.StyleSheetNames = {"", "Plain", "Trend"};
    // A position past the three names.
    state.StyleSheetPosition = 5;
    state.ChartRequest.LoadMode = 1;
    frmOpenFile window;
    EXPECT_EQ(window.cmbStyleSheet->currentIndex(), 1) << "a position past the list becomes the first sheet";
    EXPECT_EQ(window.cmbStyleSheet->count(), 3);
    EXPECT_EQ(window.cmbStyleSheet->itemText(1), "Plain") << "combo position p is style sheet p";
    window.cmbStyleSheet->setCurrentIndex(2);
    window.txtFreeSpace->setText("30");
    // The volume box writes to the program state as soon as it is clicked, not when OK is pressed.
    window.chkOpenWithVolume->click();
    EXPECT_TRUE(state.OpenWithoutVolume);
    window.btnCancel_Click();
    // Cancel clears the LoadMode of 1 set before the window opened.
    EXPECT_EQ(state.ChartRequest.LoadMode, 0);
    EXPECT_EQ(state.StyleSheetPosition, 2);
    // The typed 30 is dropped, leaving the free space at 10.
    EXPECT_EQ(state.FreeSpacePercent, 10);
    // The volume choice was written to the INI file, where true reads back as "-1".
    EXPECT_EQ(MainIni::ReadINI("Open Without Volume", "x"), "-1");
}

TEST_F(OpenFileTest, DataManagerButtonsNeedAnInstrument)
{
    tqtest::ScriptedMessageBox box;
    // One answer for each of the two selection messages.
    box.answer(platform::IDOK).answer(platform::IDOK);
    tqtest::ScriptedDialogs dialogs;
    // The save dialog answers as if cancelled.
    dialogs.answerSave(std::nullopt);
    frmOpenFile window;
    pressAKey(window);
    // A pattern, not the name of an instrument.
    window.txtSelectedInstrument->setText("*.EOD");
    window.btnEdit_Click();
    window.btnAdjust_Click();
    ASSERT_EQ(box.messages().size(), 2u);
    for (const auto& message : box.messages()) {
        EXPECT_EQ(message.text, "An instrument has not been selected.");
        EXPECT_EQ(message.title, "Selection Error");
    }
    window.btnCreateNew_Click();
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests()[0].title, "Create New Data File");
    // Create New opens a save dialog that starts in the current data folder.
    EXPECT_EQ(dialogs.fileRequests()[0].initialFolder, m_dir.file("Data/ASX"));
}

} // namespace
