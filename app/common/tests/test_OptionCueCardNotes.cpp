/*
 * Tests of the option-tree zap lookup, indicator cue cards and portfolio notes, each run against a
 * small database file that the fixture's make helper builds and closes before the function under
 * test opens it. The zap test checks that a symbol's eight figures come back in column order and
 * that a miss writes nothing. The cue card test checks the default texts that replace blanks and
 * the error box shown when a card or the file cannot be read. The notes tests take a note through
 * write, edit, read and delete, and check when the shared notes table and database stay open.
 */
#include "DatabaseTestSupport.h"

using namespace DataBaseDef;
namespace db = platform::db;
using db::Value;

TEST_F(DataBaseDefTest, ZapFiguresOfASymbolComeBackInOrder)
{
    auto options = make(common("OptTree.mdb"), OptionTreeSchema(), "");
    // The values 1 to 8 go into Zap_12 through ATR_36 in that order, so position i of the result
    // should hold i + 1.
    ASSERT_TRUE(options.execute("INSERT INTO tblZAP (Symbol, Category, Zap_12, Zap_36, Move_12, Move_36, ATR_3, "
                                "ATR_12, ATR_36) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                {"BHP", 1, 2, 3, 4, 5, 6, 7, 8}));
    options.close();
    std::array<Value, 8> values;
    // The lookup is given lower-case "bhp" while the row holds "BHP", so this passes only if the
    // symbol matches regardless of case.
    ASSERT_TRUE(OpenZapRecord("bhp", values));
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i].toDouble(), static_cast<double>(i + 1)) << i;

    // Filling the array with a marker makes any write on a failed lookup visible, and a symbol
    // holding a double quote must fail the lookup and write nothing.
    values.fill(Value("kept"));
    EXPECT_FALSE(OpenZapRecord("XYZ\"", values));
    for (const auto& value : values)
        EXPECT_EQ(value, Value("kept"));
}

TEST_F(DataBaseDefTest, CueCardsFillBlankTextsAndReportBrokenCards)
{
    auto cards = make(common("QCards.mdb"), CueCardSchema(), "palwirn");
    // Card 1 has a blank weekly text and a null monthly one, card 7 has a trading text of one
    // space, and card 9 has a null Name and empty-string texts.
    ASSERT_TRUE(cards.execute("INSERT INTO tblIndQCards (ID, Name, Abbreviation, DailyDefaults, WeeklyDefaults, "
                              "MonlthyDefaults, Trading) VALUES (?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?), "
                              "(?, ?, ?, ?, ?, ?, ?)",
                              {1, "Relative Strength Index", "RSI", "14 days", "  ", Value(), "Buy low.", 7, "MACD",
                               "MACD", "12, 26", "24, 52", "6, 13", " ", 9, Value(), "X", "1", "", "", ""}));
    cards.close();

    std::string name, abbreviation, daily, weekly, monthly;
    // The return value is the Trading text, and weekly or monthly texts that are blank or null
    // come back as "As Above".
    EXPECT_EQ(GetIndicatorCueCard(1, name, abbreviation, daily, weekly, monthly), "Buy low.");
    EXPECT_EQ(name, "Relative Strength Index");
    EXPECT_EQ(abbreviation, "RSI");
    EXPECT_EQ(daily, "14 days");
    EXPECT_EQ(weekly, "As Above");
    EXPECT_EQ(monthly, "As Above");
    // A trading text of only a space counts as blank and gives the fixed "No comments available.",
    // while the other texts come back as stored.
    EXPECT_EQ(GetIndicatorCueCard(7, name, abbreviation, daily, weekly, monthly), "No comments available.");
    EXPECT_EQ(weekly, "24, 52");
    EXPECT_EQ(monthly, "6, 13");

    // No row has ID 42, so the result is empty and every output keeps the MACD values from card 7.
    EXPECT_EQ(GetIndicatorCueCard(42, name, abbreviation, daily, weekly, monthly), "");
    EXPECT_EQ(name, "MACD") << "a missing card changes no output";

    // Card 9, whose Name is null, and the removed file each raise one critical box and one beep,
    // so two OK answers are scripted.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    EXPECT_EQ(GetIndicatorCueCard(9, name, abbreviation, daily, weekly, monthly), "");
    EXPECT_EQ(name, "MACD");
    platform::removeFile(common("QCards.mdb"));
    EXPECT_EQ(GetIndicatorCueCard(1, name, abbreviation, daily, weekly, monthly), "");
    ASSERT_EQ(box.messages().size(), 2u);
    for (const auto& message : box.messages()) {
        EXPECT_EQ(message.text, "There has been an error opening the Cue Card database");
        EXPECT_EQ(message.title, "Database Error");
        EXPECT_EQ(message.style, kCritical);
    }
    EXPECT_EQ(box.beeps(), 2);
}

TEST_F(DataBaseDefTest, NotesAreWrittenEditedReadAndDeleted)
{
    std::string path = portfolios("PortfolioNotes.mdb");
    std::string notes = "  first note ";
    // A write fails while the notes database does not yet exist.
    EXPECT_FALSE(AccessPortfolioNote("BHP", "ASX", notes, 1)) << "no notes database";
    make(path, NotesSchema(), "").close();

    const std::string code = "A\"B";
    // Mode 1 writes: the note is stored trimmed, dated today, with the author "Not Specified",
    // under a symbol holding a double quote.
    ASSERT_TRUE(AccessPortfolioNote(code, "ASX", notes, 1));
    {
        auto database = open(path);
        auto rows = database.openRecordset("Select * From tblNotes");
        ASSERT_EQ(rows->recordCount(), 1);
        EXPECT_EQ(rows->field("Symbol").toText(), code);
        EXPECT_EQ(rows->field("Date").toInt(), kToday);
        EXPECT_EQ(rows->field("Author").toText(), "Not Specified");
        EXPECT_EQ(rows->field("Notes").toText(), "first note");
    }
    notes = "second";
    // Writing again for the same symbol and market edits the existing row, as the row count below
    // checks.
    ASSERT_TRUE(AccessPortfolioNote(code, "ASX", notes, 1));
    std::string read = "stale";
    // Mode 0 reads the stored text into the string and replaces whatever it held.
    ASSERT_TRUE(AccessPortfolioNote(code, "ASX", read, 0));
    EXPECT_EQ(read, "second");
    {
        auto database = open(path);
        EXPECT_EQ(rowCount(database, "Select * From tblNotes"), 1) << "writing again edits the same row";
    }
    // Mode 2 deletes, and it returns true even when no row matches.
    ASSERT_TRUE(AccessPortfolioNote("OTHER", "ASX", read, 2)) << "deleting nothing still succeeds";
    ASSERT_TRUE(AccessPortfolioNote(code, "ASX", read, 2));
    ASSERT_TRUE(AccessPortfolioNote(code, "ASX", read, 0));
    // Once the note is deleted, a read still succeeds and yields an empty string.
    EXPECT_EQ(read, "");
    // The shared notes database is closed again after these calls.
    EXPECT_FALSE(sharedDatabases().NotesDatabase.isOpen());
}

TEST_F(DataBaseDefTest, NoteLookupsKeepTheTableOpenUntilAskedToClose)
{
    std::string path = portfolios("PortfolioNotes.mdb");
    make(path, NotesSchema(), "").close();
    bool keepOpen = false;
    // With no rows the lookup reports false and leaves the shared table closed.
    EXPECT_FALSE(HasPortfolioNote("BHP", "ASX", keepOpen));
    EXPECT_FALSE(sharedDatabases().NotesTableOpen) << "an empty table stays closed";

    std::string notes = "watch";
    ASSERT_TRUE(AccessPortfolioNote("BHP", "ASX", notes, 1));
    // " bhp " finds "BHP", so the symbol is trimmed and matched regardless of case; a found note
    // leaves the table open for the next lookup.
    EXPECT_TRUE(HasPortfolioNote(" bhp ", "ASX", keepOpen));
    EXPECT_TRUE(sharedDatabases().NotesTableOpen);
    // A miss on another market keeps the table that is already open.
    EXPECT_FALSE(HasPortfolioNote("BHP", "NZX", keepOpen));
    EXPECT_TRUE(sharedDatabases().NotesTableOpen);
    bool close = true;
    // Passing true closes both the table and the database after a lookup that still reports the
    // note as found.
    EXPECT_TRUE(HasPortfolioNote("BHP", "ASX", close));
    EXPECT_FALSE(sharedDatabases().NotesTableOpen);
    EXPECT_FALSE(sharedDatabases().NotesDatabase.isOpen());
}
