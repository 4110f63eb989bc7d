// The routines the data-service import calls: correction files, the
// placement of delivered files and the message note.
#include "DataManagerFixture.h"

#include <datamanager/CorrectionFiles.h>
#include <datamanager/DeliveredFiles.h>
#include <datamanager/frmMessages.h>

#include <platform/test_faults.h>
#include <platform/testing/killing.h>
#include <platform/testing/shots.h>

#include <QLabel>
#include <QPushButton>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

using namespace CorrectionFiles;
using namespace DeliveredFiles;

namespace {

// Maps drive C to the test's folder, loads two data folders with the ASX folder current, and sets
// the import folder to ASCII. It writes ABC and XYZ with ten weekday records each.
class DataServiceTest : public DataManagerFixture {
protected:
    DataServiceTest()
    {
        platform::paths::setDriveMapping('C', m_dir.path());
        loadWithFolderList("%\\Data\\ASX,ASX,Australian Stocks\r\n%\\Data\\TIC,TIC,Intraday\r\n");
        programState().CurrentDataPath = m_dir.file("Data/ASX");
        dataManagerState().ImportFolder = m_dir.file("ASCII");
        platform::paths::createFolders(m_dir.file("ASCII"));
        m_abc = writeEod("Data/ASX/ABC.EOD", tqmain::fixture::weekdayRecords(day(2004, 3, 1), 10), "ABC");
        m_xyz = writeEod("Data/ASX/XYZ.EOD", tqmain::fixture::weekdayRecords(day(2004, 3, 1), 10), "XYZ");
    }
    ~DataServiceTest() override { platform::paths::clearDriveMappings(); }

    // A correction file of plain lines, written in the service's format.
    std::string writeCorrection(const std::string& name, const std::vector<std::string>& lines)
    {
        // Each line is cyphered on its own and ended with CRLF. The written path is returned so
        // tests can check it in messages.
        std::string text;
        for (const auto& line : lines)
            text += CypherText(line, kCorrectionKey, false) + "\r\n";
        return m_dir.write("ASCII/" + name, text);
    }

    std::string m_abc;
    std::string m_xyz;
};

TEST(CorrectionLineFormat, ALineBecomesTwiceAsManyHexDigitsAndComesBack)
{
    const std::string line = "ABC,20040315,0.5";
    // Sixteen characters become 32 digits: two uppercase hexadecimal digits per character.
    ASSERT_EQ(line.size(), 16u);
    const std::string coded = CypherText(line, kCorrectionKey, false);
    ASSERT_EQ(coded.size(), 32u);
    EXPECT_EQ(coded.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(coded.substr(0, 2), "11"); // 'A' ^ 'P'
    // A true third argument decodes, so the line comes back unchanged.
    EXPECT_EQ(CypherText(coded, kCorrectionKey, true), line);

    // Characters whose XOR with the key gives a line end stay digits.
    const std::string ends = {static_cast<char>('P' ^ 10), static_cast<char>('L' ^ 13)};
    // These two characters are built from the key's first two characters, so their XOR gives 10
    // and 13. Encoded as "0A" and "0D", they keep a raw line end out of a coded line.
    EXPECT_EQ(CypherText(ends, kCorrectionKey, false), "0A0D");
    // Each byte becomes two uppercase digits, including 0x00 and 0xFF.
    EXPECT_EQ(TextToHex(std::string("\x00\xff", 2)), "00FF");
    // An odd length decodes "41" as 'A', and the lone trailing "4" as byte 4.
    EXPECT_EQ(HexToText("414"), "A\x04");
}

TEST_F(DataServiceTest, APassAdjustsEveryNamedFileKeepsBackupsAndRemovesTheCorrectionFile)
{
    const std::string abcBefore = m_dir.read("Data/ASX/ABC.EOD");
    const std::string xyzBefore = m_dir.read("Data/ASX/XYZ.EOD");
    // A code that is a path names no data file.
    writeEod("ABC.EOD", tqmain::fixture::weekdayRecords(day(2004, 3, 1), 10), "ABC");
    const std::string outside = m_dir.read("ABC.EOD");
    // Factors in exponent form are the numbers they write.
    writeCorrection("Corr0315.Dat", {"ABC,20040303,5e-1", "NONE,20040303,2,", "../../ABC,20040303,2",
                                     "XYZ,20040305,0.2E+1"});
    tqtest::ScriptedMessageBox none;
    // false means a real pass, not a test run.
    const PassOutcome pass = ApplyCorrectionFiles(false);
    EXPECT_TRUE(pass.ok);
    // The streamed text is only evaluated when the check fails, and then the list has at least one
    // message.
    EXPECT_TRUE(none.messages().empty()) << none.messages()[0].text;
    // The codes without a file are said; the files adjusted are named once.
    EXPECT_EQ(pass.notes, (std::vector<std::string>{
                              "Corr0315.Dat, line 2: NONE has no end-of-day file NONE.EOD in " + m_dir.file("Data/ASX") +
                                  "; nothing was adjusted for it.",
                              "Corr0315.Dat, line 3: ../../ABC has no end-of-day file in " + m_dir.file("Data/ASX") +
                                  "; nothing was adjusted for it."}));
    // Each adjusted file is listed once, in the order of its lines.
    EXPECT_EQ(pass.adjusted, (std::vector<std::string>{m_abc, m_xyz}));
    EXPECT_FALSE(platform::paths::exists(m_dir.file("ASCII/Corr0315.Dat")));
    // The applied correction file is moved to the trash in the fixture's home rather than deleted.
    EXPECT_EQ(trashedNames(), std::vector<std::string>{"Corr0315.Dat"});
    EXPECT_EQ(m_dir.read("Data/ASX/ABC.BAK"), abcBefore);
    EXPECT_EQ(m_dir.read("Data/ASX/XYZ.BAK"), xyzBefore);
    // Closes run 10.5 + index. The line's day is record 2's day, so 12.5 is halved while record 3
    // after it keeps 13.5.
    EXPECT_EQ(recordsOf(m_abc)[2].Close, 12.5f / 2);
    EXPECT_EQ(recordsOf(m_abc)[3].Close, 13.5f);
    EXPECT_EQ(recordsOf(m_xyz)[4].Close, 14.5f * 2);
    // XYZ's header records the day of the line that adjusted it.
    EXPECT_EQ(headerOf(m_xyz).AdjustmentDate, day(2004, 3, 5));
    EXPECT_FALSE(platform::paths::exists(m_dir.file("Data/ASX/NONE.EOD")));
    EXPECT_EQ(m_dir.read("ABC.EOD"), outside);

    // The same adjustment delivered again changes nothing.
    const std::string abcOnce = m_dir.read("Data/ASX/ABC.EOD");
    // The line that has already been applied is delivered again.
    writeCorrection("Corr0315.Dat", {"ABC,20040303,0.5"});
    const PassOutcome again = ApplyCorrectionFiles(false);
    EXPECT_TRUE(again.ok);
    EXPECT_TRUE(again.adjusted.empty());
    EXPECT_EQ(m_dir.read("Data/ASX/ABC.EOD"), abcOnce);
    // The backup still holds the file from before the first pass, not the once-adjusted one.
    EXPECT_EQ(m_dir.read("Data/ASX/ABC.BAK"), abcBefore);
}

// A file the pass cannot adjust is named with why, left byte for byte as it
// was with its old backup, and its correction file kept for the next pass.
TEST_F(DataServiceTest, AFileThatCannotBeAdjustedIsReportedAndItsCorrectionFileKept)
{
    const std::string abcBefore = m_dir.read("Data/ASX/ABC.EOD");
    const std::string xyzBefore = m_dir.read("Data/ASX/XYZ.EOD");
    // Each row sets XYZ's mode and an injected write error, the text listing the files in the box,
    // and whether ABC should end up halved.
    const struct {
        const char* name;
        std::string line;
        int mode;
        int injected;
        std::string listed;
        bool abcAdjusted;
    } rows[] = {
        // XYZ holds nothing before its first day.
        {"a date before the file", "XYZ,20040101,2", 0644, 0, "XYZ.EOD\r\n", true},
        {"read-only", "XYZ,20040303,2", 0444, 0, "XYZ.EOD: the file is read-only\r\n", true},
        {"a full disk", "XYZ,20040303,2", 0644, ENOSPC,
         "XYZ.EOD: No space left on device\r\nABC.EOD: No space left on device\r\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both data files and an older backup are restored for each row, so every row starts from
        // the same state.
        m_dir.write("Data/ASX/ABC.EOD", abcBefore);
        m_dir.write("Data/ASX/XYZ.EOD", xyzBefore);
        m_dir.write("Data/ASX/XYZ.BAK", "an older backup");
        ::chmod(m_xyz.c_str(), static_cast<mode_t>(row.mode));
        const std::string corr = writeCorrection("Corr0316.Dat", {row.line, "ABC,20040303,0.5"});
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        PassOutcome pass;
        {
            // The write failure exists only while the pass runs. It ends before the checks so the
            // test's own reads work.
            std::optional<platform::ScopedWriteFailure> full;
            if (row.injected != 0)
                full.emplace(row.injected);
            pass = ApplyCorrectionFiles(false);
        }
        EXPECT_FALSE(pass.ok);
        ASSERT_EQ(box.messages().size(), 1u);
        // The box lists the files that failed, then says the correction file is kept.
        EXPECT_EQ(box.messages()[0].text,
                  "These data files could not be adjusted:\r\n" + row.listed + "The correction file " + corr +
                      " is kept for the next run.");
        EXPECT_EQ(box.messages()[0].title, "Adjustment Error");
        // The note repeats only the first listed line.
        EXPECT_EQ(pass.notes.front(), "Corr0316.Dat: " + row.listed.substr(0, row.listed.find('\r')) + "; not adjusted.");
        EXPECT_TRUE(platform::fileExists(corr));
        EXPECT_EQ(m_dir.read("Data/ASX/XYZ.EOD"), xyzBefore);
        EXPECT_EQ(m_dir.read("Data/ASX/XYZ.BAK"), "an older backup");
        // ABC is halved unless the disk is full, in which case it is listed too and keeps 10.5.
        EXPECT_EQ(recordsOf(m_abc)[0].Close, row.abcAdjusted ? 10.5f / 2 : 10.5f);
        ::chmod(m_xyz.c_str(), 0644);
    }
}

TEST_F(DataServiceTest, AMalformedLineEndsTheRunBeforeItsFileChangesAnything)
{
    const std::string abcBefore = m_dir.read("Data/ASX/ABC.EOD");
    // This file sorts after every bad file, and each run stops at a bad one, so it stays waiting
    // throughout the loop.
    const std::string later = writeCorrection("Corr0318.Dat", {"XYZ,20040303,2"});
    // The blank second line has no fields, so the message shows an empty line text.
    const std::string corr = writeCorrection("Corr0317.Dat", {"ABC,20040303,0.5", "", "XYZ,20040303,2"});
    // A line that is not the service's hexadecimal text does not decode.
    const std::string undecodable = m_dir.write(
        "ASCII/Corr0316.Dat", CypherText("ABC,20040303,0.5", kCorrectionKey, false) + "\r\nXYZ,20040303,2\r\n");
    // A day the calendar lacks is refused, not read as a day of the next
    // month.
    const std::string impossible = writeCorrection("Corr0315.Dat", {"ABC,20040303,0.5", "XYZ,20040230,2"});
    // A factor that would wipe out or invert the prices, or that no single
    // holds.
    const std::string zero = writeCorrection("Corr0311.Dat", {"ABC,20040303,0.5", "XYZ,20040303,0"});
    const std::string negative = writeCorrection("Corr0312.Dat", {"ABC,20040303,0.5", "XYZ,20040303,-5e-1"});
    const std::string huge = writeCorrection("Corr0313.Dat", {"ABC,20040303,0.5", "XYZ,20040303,1e39"});
    // A delivery cut short in its last line: "0.25" would decode as "0.2".
    writeCorrection("Corr0310.Dat", {"ABC,20040303,0.5", "XYZ,20040303,0.25"});
    const std::string whole = m_dir.read("ASCII/Corr0310.Dat");
    // Dropping 4 characters removes the CRLF and the last two digits of the final line, which is
    // one character of its text.
    const std::string cut = m_dir.write("ASCII/Corr0310.Dat", whole.substr(0, whole.size() - 4));
    // The text of the second line without its CRLF and last two digits, as the message quotes it.
    const std::string cutLine = whole.substr(whole.find("\r\n") + 2, whole.size() - whole.find("\r\n") - 6);
    // Files of another encoding: UTF-16 is refused whole, and a code
    // holding a character the data files cannot hold would name another.
    const std::string utf16 = m_dir.write("ASCII/Corr0317a.Dat", std::string("\xFF\xFE" "4\0" "1\0", 6));
    const std::string lacking = m_dir.write("ASCII/Corr0317b.Dat", CypherText("ABC,20040303,0.5", kCorrectionKey, false) +
                                                                       "\r\n\xC5\x81\xC3\xB3" "d\xC5\xBA,20040303,2\r\n");
    const struct {
        std::string file;
        std::string message;
    } rows[] = {
        {cut, "Error - 'Line Cut Off'\r\non line " + cutLine + ", line number 2\r\nin file " + cut},
        {zero, "Error - 'Invalid Factor'\r\non line XYZ,20040303,0, line number 2\r\nin file " + zero},
        {negative, "Error - 'Invalid Factor'\r\non line XYZ,20040303,-5e-1, line number 2\r\nin file " + negative},
        {huge, "Error - 'Invalid Factor'\r\non line XYZ,20040303,1e39, line number 2\r\nin file " + huge},
        {impossible, "Error - 'Invalid Date'\r\non line XYZ,20040230,2, line number 2\r\nin file " + impossible},
        {undecodable, "Error - 'Not Hexadecimal Text'\r\non line XYZ,20040303,2, line number 2\r\nin file " + undecodable},
        {corr, "Error - 'Incorrect Number of Fields'\r\non line , line number 2\r\nin file " + corr},
        {utf16, "The correction file " + utf16 + " is not applied: it is UTF-16 text; save it as UTF-8 or ANSI text."},
        {lacking, "Error - the line holds \"\xC5\x81\" (U+0141), a character the data files' code page (Windows-1252) "
                  "lacks\r\non line ?\xC3\xB3" "d?,20040303,2, line number 2\r\nin file " + lacking},
    };
    // The rows follow the files' name order. Each pass stops at the lowest-named bad file, and
    // removing it lets the next pass reach the next one.
    for (const auto& row : rows) {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        EXPECT_FALSE(ApplyCorrectionFiles(false).ok);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, row.message);
        EXPECT_EQ(box.messages()[0].title, "Adjustment Error");
        EXPECT_TRUE(platform::fileExists(row.file));
        EXPECT_TRUE(platform::fileExists(later));
        // Not even the good line before the bad one was applied.
        EXPECT_EQ(m_dir.read("Data/ASX/ABC.EOD"), abcBefore);
        // No backup is made, because the pass stopped before touching any data file.
        EXPECT_FALSE(platform::paths::exists(m_dir.file("Data/ASX/ABC.BAK")));
        EXPECT_FALSE(platform::paths::exists(m_dir.file("Data/ASX/XYZ.BAK")));
        platform::removeFile(row.file);
    }
    // No answer is scripted. Any message would be recorded, and the checks below expect none.
    tqtest::ScriptedMessageBox box;

    // With nothing waiting, a pass changes nothing.
    platform::removeFile(later);
    // Only waiting files are applied, so with none left the pass is ok and quiet.
    EXPECT_TRUE(ApplyCorrectionFiles(false).ok);
    EXPECT_TRUE(box.messages().empty());

    // The cut-off file sent again whole goes in.
    m_dir.write("ASCII/Corr0310.Dat", whole);
    // Both lines now apply, and XYZ's record 2 close of 12.5 is multiplied by 0.25.
    EXPECT_TRUE(ApplyCorrectionFiles(false).ok);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(recordsOf(m_xyz)[2].Close, 12.5f * 0.25f);
}

TEST_F(DataServiceTest, ATestRunKeepsTheFirstCopiesAndListsThem)
{
    // A plain-text file with no coding, which the test run reads as it is.
    m_dir.write("ASCII/plain.txt", "ABC,20040303,0.5\r\nNONE,20040303,2\r\n");
    const std::string abcBefore = m_dir.read("Data/ASX/ABC.EOD");
    tqtest::ScriptedDialogs dialogs;
    // Chosen anywhere: the file is read from the import folder.
    dialogs.answerOpen(std::nullopt).answerOpen(m_dir.file("elsewhere/plain.txt")).answerOpen(m_dir.file("plain.txt"));
    tqtest::ScriptedMessageBox box;
    // A cancel returns not ok and beeps once.
    EXPECT_FALSE(ApplyCorrectionFiles(true).ok); // cancelled
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_EQ(dialogs.fileRequests()[0].title, "Select Correction File to Test");
    EXPECT_EQ(dialogs.fileRequests()[0].initialFolder, m_dir.file("Brindlemarkets/ASCII"));

    EXPECT_TRUE(ApplyCorrectionFiles(true).ok);
    EXPECT_TRUE(box.messages().empty());
    // HoldAdj keeps ABC's first copy from before the test run adjusted it.
    EXPECT_EQ(m_dir.read("Data/ASX/HoldAdj/ABC.EOD"), abcBefore);
    // Only the adjusted file is listed, with its folder's code. NONE has no file and is not
    // listed.
    EXPECT_EQ(m_dir.read("Brindlemarkets/quickview/Adjustments.QCV"), "ABC.EOD,ASX\r\n");
    // A test run leaves the chosen file in the import folder.
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/plain.txt")));
    const std::string once = m_dir.read("Data/ASX/ABC.EOD");
    EXPECT_NE(once, abcBefore);

    // Again: ABC is already held, and its line is already applied.
    EXPECT_TRUE(ApplyCorrectionFiles(true).ok);
    // The list is rewritten empty because nothing new was adjusted.
    EXPECT_EQ(m_dir.read("Brindlemarkets/quickview/Adjustments.QCV"), "");
    EXPECT_EQ(m_dir.read("Data/ASX/ABC.EOD"), once);

    // A line too short, and a bad factor, refused before anything is held
    // or adjusted.
    const std::string xyzBefore = m_dir.read("Data/ASX/XYZ.EOD");
    const struct {
        std::string name;
        std::string line;
        std::string problem;
    } refused[] = {
        {"short.txt", "XYZ,2004", "Error - 'Line Length Too Short' (8 Chars)"},
        {"negative.txt", "XYZ,20040303,-2", "Error - 'Invalid Factor'"},
    };
    for (const auto& row : refused) {
        m_dir.write("ASCII/" + row.name, row.line + "\r\n");
        dialogs.answerOpen(m_dir.file(row.name));
        tqtest::ScriptedMessageBox refusal;
        refusal.answer(platform::IDOK);
        EXPECT_FALSE(ApplyCorrectionFiles(true).ok);
        ASSERT_EQ(refusal.messages().size(), 1u) << row.name;
        EXPECT_EQ(refusal.messages()[0].text, row.problem + "\r\non line " + row.line + ", line number 1\r\nin file " +
                                                  m_dir.file("ASCII/" + row.name));
        EXPECT_EQ(m_dir.read("Data/ASX/XYZ.EOD"), xyzBefore);
        // Nothing is copied to HoldAdj when a line is refused.
        EXPECT_FALSE(platform::paths::exists(m_dir.file("Data/ASX/HoldAdj/XYZ.EOD")));
    }
}

TEST_F(DataServiceTest, TheEncoderWritesTheServicesFormatLineByLine)
{
    // Holds a blank line, leading and trailing spaces, and a final LF-only ending.
    m_dir.write("plain.txt", "ABC,20040303,0.5\r\n\r\n XYZ,20040305,2 \n");
    tqtest::ScriptedDialogs dialogs;
    dialogs.answerOpen(m_dir.file("plain.txt"));
    ASSERT_TRUE(EncodeCorrectionFile());
    EXPECT_EQ(dialogs.fileRequests()[0].title, "Encode Correction File");
    // The output is written to the ASCII folder with the same stem and .DAT. Each line is cyphered
    // with its spaces kept, a blank line stays empty, and every line ends with CRLF.
    EXPECT_EQ(m_dir.read("Brindlemarkets/ASCII/plain.DAT"),
              CypherText("ABC,20040303,0.5", kCorrectionKey, false) + "\r\n\r\n" +
                  CypherText(" XYZ,20040305,2 ", kCorrectionKey, false) + "\r\n");
}

// A plain file saved as UTF-8 is cyphered as the same Windows-1252 text.
TEST_F(DataServiceTest, TheEncoderCyphersUtf8AsWindows1252)
{
    const std::string expected = CypherText("\xC9T\xC9,20040303,0.5", kCorrectionKey, false) + "\r\n";
    // The same text as single-byte Windows-1252, as UTF-8, and as UTF-8 with a byte-order mark
    // must all give one output.
    for (const std::string& content : {std::string("\xC9T\xC9,20040303,0.5\r\n"), std::string("\xC3\x89T\xC3\x89,20040303,0.5\r\n"),
                                       std::string("\xEF\xBB\xBF\xC3\x89T\xC3\x89,20040303,0.5\r\n")}) {
        m_dir.write("plain.txt", content);
        tqtest::ScriptedDialogs dialogs;
        dialogs.answerOpen(m_dir.file("plain.txt"));
        ASSERT_TRUE(EncodeCorrectionFile());
        EXPECT_EQ(m_dir.read("Brindlemarkets/ASCII/plain.DAT"), expected);
    }
}

TEST_F(DataServiceTest, DeliveredFilesGoToTheirFolders)
{
    // Nothing delivered: nothing moves, the folders are made.
    std::string date = "unchanged";
    // With nothing delivered, every count is 0, the date is left alone, and the target folders are
    // created.
    EXPECT_EQ(MoveRecommendationFiles(), 0);
    EXPECT_EQ(MoveTHChartFiles(), 0);
    EXPECT_EQ(MoveIntradayFiles(IntradayKind::SI, date), 0);
    EXPECT_EQ(date, "unchanged");
    EXPECT_TRUE(platform::folderExists(m_dir.file("Recommendations")));
    EXPECT_TRUE(platform::folderExists(m_dir.file("THCharts")));
    EXPECT_TRUE(platform::folderExists(m_dir.file("Data/TIC")));

    const std::string oldAbc = m_dir.read("Data/ASX/ABC.EOD");
    m_dir.write("Data/ASX/ABC.BAK", "an older backup");
    m_dir.write("ASCII/ABC.EOD", "delivered");
    m_dir.write("ASCII/XYZ.TH", "chart");
    // An identical file already in Recommendations is not counted, so the count of 1 is for
    // new.REC.
    m_dir.write("ASCII/same.rec", "equal");
    m_dir.write("Recommendations/same.rec", "equal");
    m_dir.write("ASCII/new.REC", "new");
    m_dir.write("ASCII/HW01.INI", "book");
    m_dir.write("ASCII/WR01.CSV", "wrt");
    m_dir.write("ASCII/SI20040315.CSV", "a");
    m_dir.write("ASCII/SI20040316.CSV", "b");
    m_dir.write("ASCII/SP20040316.CSV", "c");
    // A link out of the import folder is left where it is.
    const std::string outside = m_dir.write("private/KEY.EOD", "not delivered");
    // A link out of the import folder. The final listing expects it to be the only name left.
    std::filesystem::create_symlink(outside, m_dir.file("ASCII/LINK.EOD"));

    EXPECT_EQ(MoveRecommendationFiles(), 1);
    EXPECT_EQ(MoveDeliveredEODFiles(), 1);
    EXPECT_EQ(MoveTHChartFiles(), 1);
    EXPECT_EQ(MoveTHWorkbooks(), 1);
    EXPECT_EQ(MoveWRTFiles(), 0);
    // Two SI files move, and the date becomes the later one's day from its name.
    EXPECT_EQ(MoveIntradayFiles(IntradayKind::SI, date), 2);
    EXPECT_EQ(date, "20040316");
    EXPECT_EQ(MoveIntradayFiles(IntradayKind::SP, date), 1);
    EXPECT_EQ(date, "20040316");

    EXPECT_EQ(m_dir.read("Data/ASX/ABC.EOD"), "delivered");
    // The placed file's previous content becomes ABC.BAK, replacing the older backup.
    EXPECT_EQ(m_dir.read("Data/ASX/ABC.BAK"), oldAbc);
    // A delivered .TH chart is placed with the .ACT extension.
    EXPECT_EQ(m_dir.read("THCharts/XYZ.ACT"), "chart");
    EXPECT_EQ(m_dir.read("Recommendations/new.REC"), "new");
    EXPECT_EQ(m_dir.read("THWorkBooks/HW01.INI"), "book");
    EXPECT_EQ(m_dir.read("ASCII/WRTFiles/WR01.CSV"), "wrt");
    EXPECT_EQ(m_dir.read("Data/TIC/SI20040315.CSV"), "a");
    EXPECT_EQ(m_dir.read("Data/TIC/SP20040316.CSV"), "c");
    EXPECT_EQ(platform::paths::list(m_dir.file("ASCII"), "*"), std::vector<std::string>{"LINK.EOD"});
    EXPECT_FALSE(platform::paths::exists(m_dir.file("Data/ASX/LINK.EOD")));
    EXPECT_EQ(m_dir.read("private/KEY.EOD"), "not delivered");
}

// A run killed while it places a delivered end-of-day file: the rerun
// finishes the placement, and the backup holds the file before the delivery
// whichever moment the kill came at.
TEST_F(DataServiceTest, AKilledPlacementKeepsTheBackupOfTheFileBeforeIt)
{
    const std::string oldAbc = m_dir.read("Data/ASX/ABC.EOD");
    auto deliver = [&] {
        m_dir.write("Data/ASX/ABC.EOD", oldAbc);
        m_dir.write("Data/ASX/ABC.BAK", "an older backup");
        m_dir.write("ASCII/ABC.EOD", "delivered");
    };
    auto place = [] { MoveDeliveredEODFiles(); };
    deliver();
    // Killing at 0 runs the placement whole and counts its file changes. More than two are needed
    // for the loop to test a kill in the middle.
    const auto whole = tqtest::runKilledAt(0, place);
    ASSERT_TRUE(whole.failure.empty()) << whole.failure;
    ASSERT_GT(whole.fileChanges, 2);
    // The placement is killed at each change in turn, then rerun in full, and the end state has to
    // be the same each time.
    for (int killAt = 1; killAt <= whole.fileChanges; ++killAt) {
        deliver();
        const auto run = tqtest::runKilledAt(killAt, place);
        ASSERT_TRUE(run.failure.empty()) << run.failure;
        ASSERT_TRUE(run.killed) << killAt;
        MoveDeliveredEODFiles();
        EXPECT_EQ(m_dir.read("Data/ASX/ABC.EOD"), "delivered") << "killed at change " << killAt;
        EXPECT_EQ(m_dir.read("Data/ASX/ABC.BAK"), oldAbc) << "killed at change " << killAt;
        EXPECT_FALSE(platform::paths::exists(m_dir.file("ASCII/ABC.EOD"))) << "killed at change " << killAt;
    }
    // The moment that lost it: placed, not yet removed from the import
    // folder.
    deliver();
    // Sets up the state after placement but before removal from the import folder: ABC.EOD is
    // already delivered and the backup holds the old file. The rerun must not back up the
    // delivered file over it.
    m_dir.write("Data/ASX/ABC.BAK", oldAbc);
    m_dir.write("Data/ASX/ABC.EOD", "delivered");
    EXPECT_EQ(MoveDeliveredEODFiles(), 1);
    EXPECT_EQ(m_dir.read("Data/ASX/ABC.BAK"), oldAbc);
}

// On a full disk a file that cannot be placed stays in the import folder,
// and the routine says which, where and why.
TEST_F(DataServiceTest, AFileThatCannotBePlacedIsSaidAndStays)
{
    const std::string oldAbc = m_dir.read("Data/ASX/ABC.EOD");
    m_dir.write("Data/ASX/ABC.BAK", "an older backup");
    m_dir.write("ASCII/ABC.EOD", "delivered");
    m_dir.write("ASCII/new.REC", "new");
    std::string eod;
    std::string report;
    {
        // Every write fails with ENOSPC until the scope ends.
        platform::ScopedWriteFailure full(ENOSPC);
        EXPECT_EQ(MoveDeliveredEODFiles(&eod), 0);
        EXPECT_EQ(MoveRecommendationFiles(&report), 0);
    }
    // The message names the file, the target folder, and the step that failed, which for ABC is
    // the backup.
    EXPECT_EQ(eod, "ABC.EOD could not be placed in " + m_dir.file("Data/ASX") +
                       ": its old file could not be kept as ABC.BAK: No space left on device.");
    EXPECT_EQ(report, "new.REC could not be placed in " + m_dir.file("Recommendations") + ": No space left on device.");
    // Both delivered files stay where they were, and the data file and backup keep their bytes.
    EXPECT_EQ(m_dir.read("ASCII/ABC.EOD"), "delivered");
    EXPECT_EQ(m_dir.read("ASCII/new.REC"), "new");
    EXPECT_EQ(m_dir.read("Data/ASX/ABC.EOD"), oldAbc);
    EXPECT_EQ(m_dir.read("Data/ASX/ABC.BAK"), "an older backup");
    EXPECT_FALSE(platform::paths::exists(m_dir.file("Recommendations/new.REC")));
}

TEST(MessageNoteColours, TheBackgroundFollowsTheDayOfTheMonth)
{
    struct Row {
        int day;
        QColor colour;
    } rows[] = {{1, {255, 255, 192}},  {9, {255, 255, 192}},  {10, {192, 255, 192}}, {14, {192, 255, 192}},
                {15, {192, 255, 255}}, {19, {192, 255, 255}}, {20, {224, 224, 224}}, {24, {224, 224, 224}},
                {25, {255, 224, 192}}, {31, {255, 224, 192}}};
    // The bands are days 1–9, 10–14, 15–19, 20–24 and 25–31, and each band's first and last days
    // are checked.
    for (const auto& row : rows)
        EXPECT_EQ(MessageNote::BackgroundForDay(row.day), row.colour) << row.day;
}

TEST_F(DataServiceTest, TheMessageNoteShowsItsCallersTextOnTodaysColour)
{
    // Today is day 10 of its month, so the note should use the 10–14 band's colour, 192, 255, 192.
    programState().TodaySerial = day(2012, 3, 10);
    frmMessages window;
    window.labTitle->setText("Data service note");
    window.labTheMessage->setText("Hello Sam,\nThe ASX data for Friday has been re-sent with corrected volumes.");
    EXPECT_EQ(window.windowTitle(), "TQ-Messages");
    EXPECT_EQ(window.btnOK->text(), "I Have Read This Message");
    EXPECT_EQ(window.labTheMessage->palette().color(QPalette::Window), QColor(192, 255, 192));
    // Keeps a picture of the window under the given name.
    tqtest::keepShot(window, "message-note.png");
    window.show();
    // The button is expected to hide the window and accept the dialog.
    window.btnOK_Click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

} // namespace
