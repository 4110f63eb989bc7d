/*
 * Exercises database creation and the openers against a temporary install folder.
 * CreateMissingDatabases builds each installed database from its layout with owner-only
 * permissions. The passwords are read from a settings file, and each Open function records its
 * result in the shared database state that later calls consult. Tests that reopen therefore reset
 * that state first. Failures are observed through a scripted message box that supplies the answers
 * and records each text, title, style and beep.
 */
#include "DatabaseTestSupport.h"

#include "../src/DataBaseDefInternal.h"

#include <platform/ini.h>

#include <algorithm>

using namespace DataBaseDef;
namespace db = platform::db;

TEST_F(DataBaseDefTest, FreshInstallCreatesEveryDatabaseFromItsLayout)
{
    ASSERT_TRUE(CreateMissingDatabases(programState().ProgramFolder));
    auto passwords = ReadDatabasePasswords();
    for (const auto& file : InstalledDatabases()) {
        SCOPED_TRACE(file.name);
        std::string path = platform::paths::join({programState().ProgramFolder, file.folder, file.name});
        // 0600 means only the owner may read or write the file.
        EXPECT_EQ(permissions(path), 0600u);
        auto database = open(path, Internal::PasswordFor(passwords, file.password));
        // The expected tables come from each file's own layout, so the check follows any change to
        // it. Both lists are sorted because the database need not name its tables in layout order.
        std::vector<std::string> expected;
        for (const auto& table : file.schema.tables)
            expected.push_back(table.name);
        std::sort(expected.begin(), expected.end());
        auto names = *database.tableNames();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, expected);
        // Files without a password skip the wrong-password check.
        if (!Internal::PasswordFor(passwords, file.password).empty()) {
            EXPECT_FALSE(db::Database::open(path, "wrong"));
        }
    }
    auto portfolio = open(common("Blank.TWP"), "marlobon");
    EXPECT_EQ(columnNames(portfolio, "tblSummary").size(), 22u);
    EXPECT_EQ(rowCount(portfolio, "Select * From tblPersonalDetails"), 1);
    auto fundamentals = open(common("Fundamental.MDB"), "horpulk");
    EXPECT_EQ(columnNames(fundamentals, "tblFundamental").size(), 43u);
}

TEST_F(DataBaseDefTest, FreshInstallNeverTouchesAnExistingFile)
{
    // The file already present is named in lower case. That no TQAlarm.mdb appears beside it shows
    // the creator matched the name without regard to case and left the file byte for byte.
    const std::string content = "not ours";
    m_dir.write("install/Common/tqalarm.mdb", content);
    ASSERT_TRUE(CreateMissingDatabases(programState().ProgramFolder));
    EXPECT_TRUE(fileBytes(m_dir.file("install/Common/tqalarm.mdb")) == content) << "the file changed";
    EXPECT_FALSE(platform::fileExists(common("TQAlarm.mdb")));
}

TEST_F(DataBaseDefTest, PasswordsAreSettingsInAFileOnlyItsOwnerReads)
{
    // An empty password value means the database is made and opened without one.
    auto passwords = ReadDatabasePasswords();
    EXPECT_EQ(passwords.Portfolio, "marlobon");
    EXPECT_EQ(passwords.Fundamentals, "horpulk");
    EXPECT_EQ(passwords.Dividends, "quendrax");
    EXPECT_EQ(passwords.CueCards, "palwirn");
    EXPECT_EQ(passwords.OptionTree, "");
    EXPECT_EQ(passwords.Scans, "");
    std::string file = DatabasePasswordsFile();
    EXPECT_EQ(permissions(file), 0600u);
    EXPECT_EQ(platform::ini::readString(file, "Database Passwords", "Portfolio", ""), "marlobon");

    // The openers use the setting: a changed setting no longer opens the
    // database made with the original password.
    make(common("TQDividend.MDB"), DividendSchema(), "quendrax");
    // Rewriting a setting must keep the file at 0600. The dividend opener then uses the changed
    // value, fails with 0 and shows one error message.
    ASSERT_TRUE(platform::ini::writeString(file, "Database Passwords", "Dividends", "changed"));
    EXPECT_EQ(permissions(file), 0600u);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(OpenDividendDatabase(), 0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Dividend Database Error");
}

// The fundamentals and the dividends, which every chart opens, are checked
// ahead of the others.
TEST_F(DataBaseDefTest, TheDatabasesEveryChartOpensAreCheckedFirst)
{
    // Each entry is a file name and the entry's first flag. Only the two databases every chart
    // opens carry the flag set.
    std::vector<std::pair<std::string, bool>> files;
    for (const auto& file : PasswordedDatabases())
        files.emplace_back(platform::paths::fileName(file.path), file.first);
    EXPECT_EQ(files, (std::vector<std::pair<std::string, bool>>{
                         {"Fundamental.MDB", true}, {"TQDividend.MDB", true}, {"QCards.mdb", false}, {"Blank.TWP", false}}));
}

TEST_F(DataBaseDefTest, AlarmOpenerRenamesTheOlderFileOnlyWhenTheCurrentIsMissing)
{
    // Only the file under the older name exists, so the opener renames it to TQAlarm.mdb and opens
    // it.
    make(common("Ruzezazud.mdb"), AlarmSchema(), "");
    EXPECT_TRUE(OpenAlarmDatabase());
    EXPECT_TRUE(sharedDatabases().AlarmDatabaseOpen);
    EXPECT_FALSE(platform::fileExists(common("Ruzezazud.mdb")));
    ASSERT_TRUE(platform::fileExists(common("TQAlarm.mdb")));
    // Open once: a second call answers from the flag alone.
    ASSERT_TRUE(platform::removeFile(common("TQAlarm.mdb")));
    EXPECT_TRUE(OpenAlarmDatabase());

    // Both present: neither changes its name.
    sharedDatabases() = SharedDatabases{};
    make(common("TQAlarm.mdb"), AlarmSchema(), "");
    make(common("Ruzezazud.mdb"), AlarmSchema(), "");
    EXPECT_TRUE(OpenAlarmDatabase());
    EXPECT_TRUE(platform::fileExists(common("Ruzezazud.mdb")));
}

TEST_F(DataBaseDefTest, MissingAlarmAndOptimisationDatabasesAreNotReportedOpen)
{
    // With no files present, both openers fail and leave their flags false and the handle closed.
    // A file made afterwards opens, and a repeated call still answers true.
    EXPECT_FALSE(OpenAlarmDatabase());
    EXPECT_FALSE(sharedDatabases().AlarmDatabaseOpen);
    EXPECT_FALSE(OpenOptimisationDatabase());
    EXPECT_FALSE(sharedDatabases().OptimisationDatabaseOpen);
    EXPECT_FALSE(sharedDatabases().OptimisationDatabase.isOpen());

    make(common("Optimisation.mdb"), OptimisationSchema(), "");
    EXPECT_TRUE(OpenOptimisationDatabase());
    EXPECT_TRUE(sharedDatabases().OptimisationDatabase.isOpen());
    EXPECT_TRUE(OpenOptimisationDatabase());
}

TEST_F(DataBaseDefTest, OptionTreeOpenerReportsAFileItCannotOpen)
{
    {
        // The scope ends the scripted box after the failing call, so the later successful open
        // runs without it.
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        EXPECT_FALSE(OpenOptionTreeDatabase());
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "Error opening '" + common("OptTree.mdb") + "' data base file.");
        EXPECT_EQ(box.messages()[0].title, "Data Base Error");
        EXPECT_EQ(box.messages()[0].style, kCritical);
        EXPECT_EQ(box.beeps(), 1);
    }
    make(common("OptTree.mdb"), OptionTreeSchema(), "");
    EXPECT_TRUE(OpenOptionTreeDatabase());
    EXPECT_TRUE(sharedDatabases().OptionTreeDatabase.isOpen());
}

TEST_F(DataBaseDefTest, ScansOpenerCountsScansAndKeepsAnEmptyDatabaseOpen)
{
    // An empty scans table returns 0 and leaves the database open but not ready. Two selected rows
    // return 2 and mark it ready.
    auto scans = make(common("TQ-Scans.MDB"), ScansSchema(), "");
    EXPECT_EQ(OpenScansDatabase(), 0);
    EXPECT_FALSE(sharedDatabases().ScansReady);
    EXPECT_TRUE(sharedDatabases().ScansDatabase.isOpen());

    for (const char* title : {"Breakout", "Volume"})
        ASSERT_TRUE(scans.execute("INSERT INTO tblAdvancedScans (Title, Selected) VALUES (?, ?)",
                                  {title, db::Value::boolean(true)}));
    EXPECT_EQ(OpenScansDatabase(), 2);
    EXPECT_TRUE(sharedDatabases().ScansReady);
}

TEST_F(DataBaseDefTest, ScanFilesThatCannotBeOpenedAreReportedAndLeftAlone)
{
    // The main scans file is absent and the add-on file is 2048 bytes of filler. Each failure gets
    // its own critical message and beep, and the add-on file is not rewritten.
    const std::string content(2048, 'z');
    std::string addOn = m_dir.write("install/Common/Mine.AIS", content);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    EXPECT_EQ(OpenScansDatabase(), 0);
    EXPECT_EQ(OpenAddOnScanFile(addOn), 0);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "The '" + common("TQ-Scans.mdb") + "' file is corrupt or could not be found.");
    EXPECT_EQ(box.messages()[1].text, "The add on file is corrupt or could not be found.");
    for (const auto& message : box.messages()) {
        EXPECT_EQ(message.title, "Scans Database Error");
        EXPECT_EQ(message.style, kCritical);
    }
    EXPECT_EQ(box.beeps(), 2);
    EXPECT_FALSE(sharedDatabases().AddOnScansReady);
    EXPECT_TRUE(fileBytes(addOn) == content) << "the file changed";
}
