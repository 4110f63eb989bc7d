/*
 * Checks the support tools of the main window: converting every listed EOD file to a
 * comma-separated .MSF file, converting intraday MIN files to CSV, writing start dates and
 * extracting one record from every file. The fixture maps drive C to a DriveC folder inside the
 * test directory, so output the tools place under C: lands there. It also writes four share files
 * of three bars each. The tools are started from a frmMainStartup window's buttons or handlers,
 * and the two converters open with a dialog whose Cancel writes nothing. The formatting helpers in
 * SupportTools are also tested directly under every desktop locale.
 */
#include "DataManagerFixture.h"

#include <datamanager/DataFileList.h>
#include <datamanager/SupportTools.h>
#include <datamanager/frmMainStartup.h>

#include <tqmain/minute.h>

#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QCheckBox>
#include <QPushButton>

#include <array>
#include <optional>
#include <string>
#include <vector>

using tqmain::fixture::makeBar;

namespace {

class SupportToolsTest : public DataManagerFixture {
protected:
    SupportToolsTest()
    {
        // Tools that write under C: are redirected into the test folder by this mapping, which the
        // destructor removes.
        platform::paths::setDriveMapping('C', m_dir.file("DriveC"));
        platform::paths::createFolders(m_dir.file("DriveC"));
        // The third bar has a zero close, which the extract skips.
        const std::vector<PriceBar> records = {makeBar(day(2012, 1, 2), 1.2f, 1.3f, 1.1f, 1.235f, 500, 0),
                                               makeBar(day(2012, 1, 3), 1.25f, 1.5f, 1.0f, 1.4f, 700, 2),
                                               makeBar(day(2012, 1, 4), 1.0f, 1.0f, 1.0f, 0.0f, 0, 0)};
        writeEod("Data/ASX/BHP.EOD", records, "BHP");
        writeEod("Data/ASX/XJO.EOD", records, "XJO");
        // A lower-case code shows that index matching is case-sensitive and treats this file as a
        // share.
        writeEod("Data/ASX/xao.EOD", records, "xao");
        writeEod("Data/ASX/BHPX.EOD", records, "BHPX");
        // A one-row list makes Data/ASX the current share folder.
        loadWithFolderList("%\\Data\\ASX,ASX,Australian Stocks\r\n");
        dataManagerState().StartMode = StartModes::MainWindow;
    }
    ~SupportToolsTest() override { platform::paths::clearDriveMappings(); }

    std::string read(const std::string& relative) { return platform::readTextFile(m_dir.file(relative)).value_or("<none>"); }
};

TEST_F(SupportToolsTest, IndexCodesAreMatchedWithExactCase)
{
    // Index files are recognised only by an exact upper-case code followed by the .EOD dot.
    EXPECT_TRUE(SupportTools::IsIndexFile("XJO.EOD"));
    EXPECT_TRUE(SupportTools::IsIndexFile("YSTW.EOD"));
    EXPECT_FALSE(SupportTools::IsIndexFile("xjo.EOD"));
    EXPECT_FALSE(SupportTools::IsIndexFile("XJOEOD"));
    // ExtractRecordNumber turns a typed record number into a negative count from the end: 3
    // becomes -3, and a negative answer stays negative, with -2.4 giving -2.
    EXPECT_EQ(SupportTools::ExtractRecordNumber(3), -3);
    EXPECT_EQ(SupportTools::ExtractRecordNumber(-2.4), -2);
    EXPECT_EQ(SupportTools::ExtractRecordNumber(0), 0);
    // MinuteTextName upper-cases the name and turns every .min into .CSV.
    EXPECT_EQ(SupportTools::MinuteTextName("fut-spi.min.min"), "FUT-SPI.CSV.CSV");
    // Only the last extension is replaced or dropped, so BHP.OLD keeps its inner dot. The code
    // con, a reserved device name on Windows, gains a ! before the MSF extension.
    for (const auto& [listed, converted, code] : std::vector<std::array<const char*, 3>>{
             {"BHP.EOD", "BHP.MSF", "BHP"},
             {"BHP.OLD.EOD", "BHP.OLD.MSF", "BHP.OLD"},
             {"con.eod", "con!.MSF", "con"}}) {
        EXPECT_EQ(SupportTools::ConvertedFileName(listed), converted) << listed;
        EXPECT_EQ(SupportTools::ListedCode(listed), code) << listed;
    }
}

TEST_F(SupportToolsTest, ConvertsEveryListedFileWithSharesInCents)
{
    frmMainStartup window;
    // Show All Codes lists all four files, including the index codes and the lower-case one.
    window.chkShowAllCodes->click();
    ASSERT_EQ(window.File1->names().size(), 4u);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // The single dialog is the converter's introduction, and OK runs the conversion.
    window.btnAscii_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "ASCII Converter");
    // Share prices are multiplied by 100 and written with three decimals (1.235 gives 123.500).
    // The first field is 1, and open interest is written as 0 even where the bar held 2.
    EXPECT_EQ(read("DriveC/ASCII/BHP.MSF"), "1,BHP,20120102,120.000,130.000,110.000,123.500,500,0\r\n"
                                            "1,BHP,20120103,125.000,150.000,100.000,140.000,700,0\r\n"
                                            "1,BHP,20120104,100.000,100.000,100.000,0.000,0,0\r\n");
    // An index row starts with 2, keeps prices as they are and writes volume 0.
    const std::string index = "2,XJO,20120102,1.200,1.300,1.100,1.235,0,0\r\n";
    EXPECT_EQ(read("DriveC/ASCII/XJO.MSF").substr(0, index.size()), index);
    // xao is lower-case, so it is not treated as an index and gets type 1.
    EXPECT_EQ(read("DriveC/ASCII/xao.MSF").substr(0, 2), "1,");
    EXPECT_TRUE(window.btnAscii->isEnabled());
    EXPECT_FALSE(window.btnAbort->isEnabled());

    // Cancel writes nothing.
    platform::removeFile(m_dir.file("DriveC/ASCII/BHP.MSF"));
    // Cancel on the introduction stops the tool before any file is written.
    box.answer(platform::IDCANCEL);
    window.btnAscii_Click();
    EXPECT_FALSE(platform::fileExists(m_dir.file("DriveC/ASCII/BHP.MSF")));
}

// An older file kept beside a code's file is named by its whole name in
// what the tools write: BHP.OLD.EOD converts to BHP.OLD.MSF, beside BHP.MSF
// and not over it, and its extracted record is labelled BHP.OLD.
TEST_F(SupportToolsTest, AnOlderFileOfACodeKeepsItsWholeNameInTheOutput)
{
    namespace user = tqtest::userinput;
    // The older file's header code is BHP, but its output file is named from the file name.
    writeEod("Data/ASX/BHP.OLD.EOD",
             {makeBar(day(2011, 6, 1), 2.0f, 2.5f, 1.5f, 2.25f, 900, 0),
              makeBar(day(2011, 6, 2), 3.0f, 3.0f, 3.0f, 3.0f, 800, 0)},
             "BHP");
    frmMainStartup window;
    window.show();
    user::click(window.chkShowAllCodes);
    // Five files are now listed: the fixture's four plus BHP.OLD.EOD.
    ASSERT_EQ(window.File1->names().size(), 5u);
    user::click(window.Image4); // the support frame's hot spot
    // Keeps a screenshot of the window with the support frame shown.
    tqtest::keepShot(window, "datamanager-support-tools.png");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    user::click(window.btnAscii);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "ASCII Converter");
    const std::string bhp = "1,BHP,20120102,120.000,130.000,110.000,123.500,500,0\r\n";
    EXPECT_EQ(read("DriveC/ASCII/BHP.MSF").substr(0, bhp.size()), bhp) << "BHP's own file, kept";
    // The rows inside keep the header's code, BHP; only the output file name carries .OLD.
    EXPECT_EQ(read("DriveC/ASCII/BHP.OLD.MSF"), "1,BHP,20110601,200.000,250.000,150.000,225.000,900,0\r\n"
                                                "1,BHP,20110602,300.000,300.000,300.000,300.000,800,0\r\n");

    // Answer 1 means each file's last record. The fixture files end on a zero close and give no
    // line, so only BHP.OLD's 2 June bar is written, labelled by its file name.
    box.answer(platform::IDOK).answerInput("1");
    user::click(window.Command4);
    EXPECT_EQ(read("DriveC/ASCII/ExtractedRecord.CSV"), "1,BHP.OLD,20110602,3.000,3.000,3.000,3.000,800,0\r\n");
}

TEST_F(SupportToolsTest, ConvertsEveryMinuteFileAndGoesBackToTheShareFolder)
{
    tqmain::MinuteRecord minute;
    // 600/1440 of a day is 10:00, which is written as 1000 in the CSV time field.
    minute.DateTime = day(2012, 1, 3) + 600 / 1440.0;
    minute.Open = minute.High = minute.Low = minute.Close = 4200.5f;
    minute.Volume = 3;
    const std::vector<tqmain::MinuteRecord> records(2, minute);
    const auto bytes = tqmain::minuteFileBytes(records);
    m_dir.write("Data/TIC/FUT-SPI.MIN", std::string(bytes.begin(), bytes.end()));
    // Ten bytes hold no whole minute record, so no CSV is made for this file.
    m_dir.write("Data/TIC/spi-old.min", std::string(10, '\0')); // no whole record
    frmMainStartup window;
    tqtest::ScriptedMessageBox box;

    // Cancel writes nothing, and the list still ends on the share folder.
    box.answer(platform::IDCANCEL);
    window.btnMinToCSV_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "MIN Converter");
    EXPECT_EQ(box.messages()[0].text, "Hello. This fuction will convert all the MIN files to\r\n"
                                      "an 7 field metastock like CSV file.\r\n"
                                      "The data files will all be placed in a folder called\r\n"
                                      "C:\\TQ-MIN_CSV\\. Click OK to continue.");
    // Cancel does not even create the output folder.
    EXPECT_FALSE(platform::folderExists(m_dir.file("DriveC/TQ-MIN_CSV")));
    // Even after Cancel, the file list is back on Data/ASX with the EOD pattern.
    EXPECT_EQ(window.File1->path(), m_dir.file("Data/ASX"));
    EXPECT_EQ(window.File1->pattern(), "*.EOD");

    box.answer(platform::IDOK);
    window.btnMinToCSV_Click();
    // Both identical records are written as date, time, four prices and volume, and the output
    // name is upper-cased.
    EXPECT_EQ(read("DriveC/TQ-MIN_CSV/FUT-SPI.CSV"), "20120103,1000,4200.5,4200.5,4200.5,4200.5,3\r\n"
                                                     "20120103,1000,4200.5,4200.5,4200.5,4200.5,3\r\n");
    EXPECT_FALSE(platform::fileExists(m_dir.file("DriveC/TQ-MIN_CSV/SPI-OLD.CSV")));
    EXPECT_EQ(window.File1->path(), m_dir.file("Data/ASX"));
    // Once the conversion ends, the converter button is enabled again and Abort is disabled.
    EXPECT_TRUE(window.btnMinToCSV->isEnabled());
    EXPECT_FALSE(window.btnAbort->isEnabled());
}

TEST_F(SupportToolsTest, StartDatesAndTheExtractedRecord)
{
    frmMainStartup window;
    window.chkShowAllCodes->click();
    // Each line holds code, first date and close, then last date and close, and the lower-case xao
    // sorts as if it were upper-case.
    window.Command3_Click();
    EXPECT_EQ(read("Common/StartDates.CSV"), "BHP,20120102,1.235,20120104,0.000\r\n"
                                             "xao,20120102,1.235,20120104,0.000\r\n"
                                             "XJO,20120102,1.235,20120104,0.000\r\n");

    tqtest::ScriptedMessageBox box;
    // Answer 2 picks the second record from the end, 3 January, from each of the four files.
    box.answer(platform::IDOK).answerInput("2");
    window.Command4_Click();
    EXPECT_EQ(read("DriveC/ASCII/ExtractedRecord.CSV"), "1,BHP,20120103,1.250,1.500,1.000,1.400,700,2\r\n"
                                                        "1,BHPX,20120103,1.250,1.500,1.000,1.400,700,2\r\n"
                                                        "1,xao,20120103,1.250,1.500,1.000,1.400,700,2\r\n"
                                                        "1,XJO,20120103,1.250,1.500,1.000,1.400,700,2\r\n");
    // The last record has no close: no line, but the file is made anew.
    box.answer(platform::IDOK).answerInput("-1");
    // -1 picks the last record, whose close is 0, so every file is skipped and the output file is
    // emptied.
    window.Command4_Click();
    EXPECT_EQ(read("DriveC/ASCII/ExtractedRecord.CSV"), "");
}

// The record number is read whole: an answer that is no number is named and
// the last extract stays as it was; a blank or cancelled answer ends the
// tool as 0 does.
TEST_F(SupportToolsTest, AnExtractAnswerThatIsNoNumberIsRefused)
{
    namespace user = tqtest::userinput;
    frmMainStartup window;
    window.show();
    user::click(window.chkShowAllCodes);
    user::click(window.Image4); // the support frame's hot spot
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answerInput("1.5");
    // 1.5 is accepted and lands on the second record from the end.
    user::click(window.Command4);
    const std::string second = read("DriveC/ASCII/ExtractedRecord.CSV");
    const std::string bhp = "1,BHP,20120103,1.250,1.500,1.000,1.400,700,2\r\n";
    EXPECT_EQ(second.substr(0, bhp.size()), bhp) << "1.5 is record 2";
    // Each row holds a typed answer, or nullopt for Cancel on the input box, and the refusal text
    // expected, if any.
    const struct {
        std::optional<std::string> answer;
        const char* refusal; // empty: the tool ends without a word
    } rows[] = {
        {"1,5", "The record number \"1,5\" is not a number."},
        {"12abc", "The record number \"12abc\" is not a number."},
        {"2e-1", "The record number \"2e-1\" is not a number."},
        {"1,000", "The record number \"1,000\" is not a number."},
        {" ", ""},
        {std::nullopt, ""},
    };
    for (const auto& row : rows) {
        const std::string typed = row.answer.value_or("<cancelled>");
        box.clear();
        // Every run needs OK for the introduction and then the answer itself; a refused answer
        // also needs a second OK for its error dialog.
        box.answer(platform::IDOK).answerInput(row.answer);
        if (*row.refusal)
            box.answer(platform::IDOK);
        user::click(window.Command4);
        ASSERT_EQ(box.messages().size(), *row.refusal ? 2u : 1u) << typed;
        if (*row.refusal) {
            EXPECT_EQ(box.messages()[1].text, row.refusal);
            EXPECT_EQ(box.messages()[1].title, "Input Error");
        }
        // Whether the answer is refused or ends the tool silently, the extract from 1.5 stays on
        // disk unchanged.
        EXPECT_EQ(read("DriveC/ASCII/ExtractedRecord.CSV"), second) << typed << ": nothing written";
    }
}

// The exports are comma-separated: a desktop's decimal comma cut every price
// in two ("1,BHP,20261214,1016,000,1031,000,...").
TEST(SupportToolsTexts, PricesKeepTheirPointUnderEveryDesktopLanguage)
{
    // Prices with fractions, such as 10.225, reveal whether a decimal comma creeps into the
    // output.
    const PriceBar first = makeBar(DateFunctions::MakeDate(2026, 12, 14), 10.16f, 10.31f, 10.05f, 10.225f, 900, 3);
    const PriceBar last = makeBar(DateFunctions::MakeDate(2026, 12, 15), 10.2f, 10.4f, 10.1f, 10.3f, 800, 3);
    // Each desktop locale is set only for one pass of the loop, through ScopedLocale.
    for (const char* locale : tqtest::kDesktopLocales) {
        tqtest::ScopedLocale desktop(locale);
        // With the false flag the file is a share, so 10.16 becomes 1016.000.
        EXPECT_EQ(SupportTools::ConvertedFile("BHP", {first}, false),
                  "1,BHP,20261214,1016.000,1031.000,1005.000,1022.500,900,0\r\n")
            << locale;
        // The true flag marks an index: prices stay as they are and volume is 0.
        EXPECT_EQ(SupportTools::ConvertedFile("XJO", {first}, true),
                  "2,XJO,20261214,10.160,10.310,10.050,10.225,0,0\r\n")
            << locale;
        // StartDatesLine takes the first date and close from the first bar, and the last date and
        // close from the second.
        EXPECT_EQ(SupportTools::StartDatesLine("BHP", first, last), "BHP,20261214,10.225,20261215,10.300\r\n")
            << locale;
        // ExtractLine keeps prices unscaled and passes volume and open interest through.
        EXPECT_EQ(SupportTools::ExtractLine("BHP", first), "1,BHP,20261214,10.160,10.310,10.050,10.225,900,3\r\n")
            << locale;
    }
}

} // namespace
