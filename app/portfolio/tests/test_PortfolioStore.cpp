/*
 * Exercises the portfolio store: naming and creating portfolio files from the template, loading
 * holdings from a portfolio's summary table, the Times money multiplier and the note pad kept
 * beside each portfolio. PortfolioStoreTest adds openAndRead, which opens a portfolio database and
 * then loads its summary rows into the shared state; the load tests here follow that same
 * open-then-load order. Scripted message boxes feed the typed names and answers, and record each
 * prompt and message for checking.
 */
#include "PortfolioFixture.h"
#include "TestMoney.h"

#include <limits>

using namespace PortfolioStore;
using platform::db::Currency;

namespace {


class PortfolioStoreTest : public PortfolioFixture {
protected:
    // Opens a portfolio and reads its holdings into the state.
    void openAndRead(const std::string& path)
    {
        // A failed ASSERT inside a void helper returns only from the helper, so the calling test
        // runs on.
        std::string order;
        ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
        std::string error;
        ASSERT_TRUE(LoadHoldingsFromSummary(&error)) << error;
    }
};

} // namespace

TEST_F(PortfolioStoreTest, FileNamesStayInThePortfolioFolder)
{
    // Names are trimmed and take .TWP in place of any other extension; the reserved device name
    // CON gets a "!" added.
    EXPECT_EQ(PortfolioFileName("Super01"), "Super01.TWP");
    EXPECT_EQ(PortfolioFileName(" Super01.xyz "), "Super01.TWP");
    EXPECT_EQ(PortfolioFileName("CON"), "CON!.TWP");
    EXPECT_EQ(PortfolioFileName("../up"), ""); // no stem: never a hidden ".TWP"
    EXPECT_EQ(PortfolioFileName("   "), "");
    // Template detection accepts "blank" and "MyBlank.Old" but not "Blanket", in either folder and
    // either case.
    EXPECT_TRUE(IsTemplatePath("/x/Common/blank.twp"));
    EXPECT_TRUE(IsTemplatePath("/x/Portfolios/MyBlank.Old.TWP"));
    EXPECT_FALSE(IsTemplatePath("/x/Portfolios/Blanket.TWP"));
}

TEST_F(PortfolioStoreTest, CreatingCopiesTheTemplateUnderTheTypedName)
{
    {
        tqtest::ScriptedMessageBox box;
        box.answerInput("Super01");
        // The created file is a byte copy of the template, readable and writable by its owner only
        // (0600).
        const auto created = CreatePortfolioFile();
        EXPECT_EQ(created.outcome, CreateOutcome::Created);
        EXPECT_EQ(created.path, portfolios("Super01.TWP"));
        ASSERT_EQ(box.inputs().size(), 1u);
        EXPECT_EQ(box.inputs()[0].text, "Enter the portfolio name below, eg 'Super01'.");
        EXPECT_EQ(box.inputs()[0].title, "Create a Portfolio");
        EXPECT_EQ(permissions(created.path), 0600u);
        EXPECT_TRUE(fileBytes(created.path) == fileBytes(TemplatePath()));
    }
    {
        tqtest::ScriptedMessageBox box;
        box.answerInput("CON");
        EXPECT_EQ(CreatePortfolioFile().path, portfolios("CON!.TWP"));
    }
    {
        tqtest::ScriptedMessageBox box;
        // Names compare case-blind: "super01" finds the Super01.TWP made above, and the message
        // shows the path with the typed casing.
        box.answerInput("super01").answer(platform::IDOK);
        const auto again = CreatePortfolioFile();
        EXPECT_EQ(again.outcome, CreateOutcome::Exists);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "This portfolio '" + portfolios("super01.TWP") +
                                              "' already exists, you will need to allocate another name.");
        EXPECT_EQ(box.messages()[0].title, "File Name Error");
    }
    {
        tqtest::ScriptedMessageBox box;
        // A forbidden character is named in the error message.
        box.answerInput("my*fund").answer(platform::IDOK);
        EXPECT_EQ(CreatePortfolioFile().outcome, CreateOutcome::BadName);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "A file name can not contain the character *");
        EXPECT_EQ(box.messages()[0].title, "File Name Error");
    }
    {
        tqtest::ScriptedMessageBox box;
        box.answerInput("a/b").answer(platform::IDOK);
        EXPECT_EQ(CreatePortfolioFile().outcome, CreateOutcome::BadName);
        EXPECT_EQ(box.messages().at(0).text, "A file name can not contain the character /");
        tqtest::ScriptedMessageBox cancel;
        // nullopt stands for a dismissed prompt.
        cancel.answerInput(std::nullopt);
        EXPECT_EQ(CreatePortfolioFile().outcome, CreateOutcome::Cancelled);
    }
    // Only the two accepted names left files; the clash, the bad names and the cancel left none.
    EXPECT_EQ(platform::paths::list(portfolios(""), "*.TWP"), (std::vector<std::string>{"CON!.TWP", "Super01.TWP"}));
}

TEST_F(PortfolioStoreTest, NamesWithoutAStemAreRefusedAndMakeNoFile)
{
    const std::string nul("a\0b", 3);
    const struct {
        std::string typed;
        std::string refused;
    } rows[] = {{"..", "."}, {"../x", "."}, {".x", "."}, {"  .hidden  ", "."}, {nul, std::string(1, '\0')}};
    // The folder is listed before and after, to prove that no refused name left a file or folder
    // behind.
    const auto before = platform::paths::list(portfolios(""), "*", platform::paths::ListKind::Both);
    for (const auto& row : rows) {
        tqtest::ScriptedMessageBox box;
        box.answerInput(row.typed).answer(platform::IDOK);
        const auto created = CreatePortfolioFile();
        EXPECT_EQ(created.outcome, CreateOutcome::BadName) << row.typed;
        ASSERT_EQ(box.messages().size(), 1u) << row.typed;
        EXPECT_EQ(box.messages()[0].text, "A file name can not contain the character " + row.refused) << row.typed;
        EXPECT_EQ(box.messages()[0].title, "File Name Error") << row.typed;
    }
    EXPECT_FALSE(platform::fileExists(portfolios(".TWP")));
    EXPECT_EQ(platform::paths::list(portfolios(""), "*", platform::paths::ListKind::Both), before);
}

TEST_F(PortfolioStoreTest, CreatingWithoutTheTemplateSaysSo)
{
    // With the template removed, creation gives NoTemplate and shows one critical message; no name
    // is scripted for the prompt.
    ASSERT_TRUE(platform::removeFile(TemplatePath()));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(CreatePortfolioFile().outcome, CreateOutcome::NoTemplate);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The portfolio template is missing, so a new portfolio can not be created.");
    EXPECT_EQ(box.messages()[0].title, "Missing Template");
    EXPECT_EQ(box.messages()[0].style, kCritical);
}

TEST_F(PortfolioStoreTest, ValuesAndProfitsAreComputedAtOpen)
{
    // Going by the values below, rows give code, position, units, cost and price, then an optional
    // type and units per contract.
    HoldingRow shortRow{"SHT", "Short", 1000, 1000, 0.80};
    HoldingRow longRow{"LNG", "Long", 1000, 1000, 0.80};
    HoldingRow contracts{"XJO", "Long", 3, 100, 2.5, "Option", 100};
    HoldingRow zero{"ZER", "Long", 10, 5, 1.5, "Share", 0};
    HoldingRow part{"PRT", "Long", 10, 5, 1.5, "Share", 0.4};
    openAndRead(makePortfolio("Values.TWP", {shortRow, longRow, contracts, zero, part}));
    auto& state = portfolioState();
    ASSERT_EQ(state.HoldingCount, 5);
    // "ASXCode Desc" is the opener's default order.
    std::vector<std::string> codes;
    for (int k = 1; k <= 5; ++k) {
        codes.push_back(state.holding(k).ASXCode);
        EXPECT_EQ(state.holding(k).RowIndex, k);
    }
    // Holdings load in descending code order, and RowIndex keeps each one's 1-based slot.
    EXPECT_EQ(codes, (std::vector<std::string>{"ZER", "XJO", "SHT", "PRT", "LNG"}));
    const auto& sht = state.holding(3);
    // The short's value is 1000 x 0.80 = 800, below its 1000 cost, so it profits 200, and its
    // fraction 200/800 = 0.25 is taken over value; the long loses 200, and its -0.2 is taken over
    // cost.
    EXPECT_EQ(sht.CurrentValue, money(800));
    EXPECT_EQ(sht.Profit, money(200));
    EXPECT_DOUBLE_EQ(sht.ProfitFraction, 0.25);
    const auto& lng = state.holding(5);
    EXPECT_EQ(lng.Profit, money(-200));
    EXPECT_DOUBLE_EQ(lng.ProfitFraction, -0.2);
    // 3 contracts x 2.5 x 100 units each = 750.
    EXPECT_EQ(state.holding(2).CurrentValue, money(750));
    // Units per contract of 0 or 0.4 count as 1; the field keeps them.
    EXPECT_EQ(state.holding(1).CurrentValue, money(15));
    EXPECT_EQ(state.holding(1).SharesPerContract, 0.0);
    EXPECT_EQ(state.holding(4).CurrentValue, money(15));
    EXPECT_EQ(state.holding(4).SharesPerContract, 0.4);
    EXPECT_EQ(state.holding(1).LastAcquiredDate, kToday - 30);
}

TEST(PortfolioValuation, TimesRoundsHalvesToEvenAndHoldsTheRange)
{
    // Times multiplies a raw money amount by a double. It rounds halves to even (7.5 to 8, 12.5 to
    // 12, -2.5 to -2) and clamps to the int64 limits. It gives 0 for zero times infinity, and the
    // signed limit for any other infinity.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        int64_t raw;
        double factor;
        int64_t expected;
    };
    // 2^62 x 2 overflows to the maximum; -2^62 x 2 is exactly the minimum, and x 3 clamps to it.
    // 10000 x 0.1 must land on 1000 although 0.1 is inexact.
    const Case cases[] = {
        {12345, 3, 37035},         {12345, -3, -37035},      {7, 0.0, 0},
        {7, -0.0, 0},              {15, 0.5, 8},             {25, 0.5, 12},
        {-5, 0.5, -2},             {8000, 1000, 8000000},    {10000, 0.1, 1000},
        {3, 1e18, 3000000000000000000}, {int64_t{1} << 62, 2, kMax}, {-(int64_t{1} << 62), 2, kMin},
        {-(int64_t{1} << 62), 3, kMin}, {kMax, -1, -kMax},
        // More units than a double holds (units per contract times units).
        {0, kInfinity, 0},         {5, kInfinity, kMax},     {5, -kInfinity, kMin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Times(Currency::fromRaw(c.raw), c.factor).raw(), c.expected) << c.raw << " x " << c.factor;
}

TEST_F(PortfolioStoreTest, RowsTheArrayCannotHoldAreRefusedAndTheStateKept)
{
    // One holding; each block below edits the file through its own connection, which closes at the
    // end of the block before the store reopens the file.
    const std::string path = makePortfolio("Odd.TWP", {{"AAA", "Long", 1, 1, 1}});
    {
        auto database = open(path, password());
        ASSERT_TRUE(database.execute("UPDATE tblSummary SET LastAcquiredDate = NULL"));
    }
    openAndRead(path);
    // A NULL last-acquired date loads as today.
    EXPECT_EQ(portfolioState().holding(1).LastAcquiredDate, kToday);

    {
        auto database = open(path, password());
        ASSERT_TRUE(database.execute("UPDATE tblSummary SET ExpiryDate = NULL"));
    }
    std::string order;
    ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
    std::string error;
    // A NULL expiry date fails the load with an error prefixed "94:", and the count of 1 from the
    // earlier load stays in place.
    EXPECT_FALSE(LoadHoldingsFromSummary(&error));
    EXPECT_EQ(error.substr(0, 3), "94:");
    EXPECT_EQ(portfolioState().HoldingCount, 1);

    {
        auto database = open(path, password());
        ASSERT_TRUE(database.execute("UPDATE tblSummary SET ExpiryDate = 0, SharesPerContract = 40000"));
    }
    ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
    EXPECT_FALSE(LoadHoldingsFromSummary(&error));
    // A value of 40000 units per contract is refused with a "6:" prefix.
    EXPECT_EQ(error.substr(0, 2), "6:");

    {
        auto database = open(path, password());
        ASSERT_TRUE(database.execute("UPDATE tblSummary SET SharesPerContract = 1"));
        // 512 rows on top of the first make 513, which the load refuses with "9:".
        for (int i = 0; i < 512; ++i)
            insert(database, {"X" + std::to_string(i), "Long", 1, 1, 1});
    }
    ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
    EXPECT_FALSE(LoadHoldingsFromSummary(&error));
    EXPECT_EQ(error.substr(0, 2), "9:");
}

TEST_F(PortfolioStoreTest, TheNotePadLivesBesideThePortfolio)
{
    const std::string folder = portfolios("");
    // The note pad swaps the extension for .TWN and upper-cases the name, in any folder.
    EXPECT_EQ(NotePadPath(folder, "MYFUND.TWP"), platform::paths::join(folder, "MYFUND.TWN"));
    EXPECT_EQ(NotePadPath("/home/twp/Portfolios", "myfund.twp"), "/home/twp/Portfolios/MYFUND.TWN");
    // The placeholder name "None Selected" has no note pad.
    EXPECT_EQ(NotePadPath(folder, "None Selected"), "");
    // Never a path out of the folder, a hidden ".TWN" or a name cut short.
    for (const std::string& name : {std::string("../X.TWP"), std::string(".TWP"), std::string("A\0B.TWP", 8)})
        EXPECT_EQ(NotePadPath(folder, name), "") << name;

    const std::string path = NotePadPath(folder, "MYFUND.TWP");
    EXPECT_EQ(ReadNotePad(path), "");
    // Saving trims the note, so 20 characters become the 16 written.
    EXPECT_TRUE(SaveNotePad(path, "  Sixteen chars!!!  "));
    EXPECT_EQ(fileBytes(path), "Sixteen chars!!!");
    EXPECT_EQ(platform::fileSize(path), 16);
    EXPECT_EQ(ReadNotePad(path), "Sixteen chars!!!");
    // The file holds Windows-1252 bytes (é as 0xE9), and reading converts them back to UTF-8.
    EXPECT_TRUE(SaveNotePad(path, "Caf\u00e9 line one\nline two"));
    EXPECT_EQ(fileBytes(path), "Caf\xe9 line one\nline two");
    EXPECT_EQ(ReadNotePad(path), "Caf\u00e9 line one\nline two");
    // Saving a blank note fails and removes the file.
    EXPECT_FALSE(SaveNotePad(path, "   "));
    EXPECT_FALSE(platform::fileExists(path));
    m_dir.write("Portfolios/EMPTY.TWN", "");
    // An empty file reads as an empty note.
    EXPECT_EQ(ReadNotePad(NotePadPath(folder, "EMPTY.TWP")), "");
}

// The reader leaves out the byte-order mark an editor may have put before
// a note; a note whose own text begins as a mark's bytes read in
// Windows-1252 do ("\u00ef\u00bb\u00bf") keeps them.
TEST_F(PortfolioStoreTest, ANoteReadsBackAsItWasSavedWhateverItBeginsWith)
{
    const std::string path = NotePadPath(portfolios(""), "MYFUND.TWP");
    // Returns the raw file contents, or "<missing>", so an absent file fails the comparison
    // visibly.
    const auto bytes = [&path] {
        const auto data = platform::readFile(path);
        return data ? std::string(data->begin(), data->end()) : std::string("<missing>");
    };
    const std::string mark = "\u00ef\u00bb\u00bf";
    // Each of these notes must read back unchanged, including one that begins with two mark-like
    // sequences.
    for (const std::string& note : {mark + "Buy more", mark + mark, std::string("\u00ef\u00bbX")}) {
        EXPECT_TRUE(SaveNotePad(path, note));
        EXPECT_EQ(ReadNotePad(path), note);
    }
    EXPECT_TRUE(SaveNotePad(path, mark + "Buy more"));
    // Because this note begins with bytes that read as a mark, the saver writes a real mark first;
    // the reader strips only that one, and the note keeps its own.
    EXPECT_EQ(bytes(), "\xEF\xBB\xBF\xEF\xBB\xBF" "Buy more") << "a mark of its own before the note";
    EXPECT_TRUE(SaveNotePad(path, "\u00ef\u00bbX"));
    EXPECT_EQ(bytes(), "\xEF\xBBX") << "no mark before a note that begins otherwise";
    // A file written with a mark before an ordinary note loses the mark on reading.
    ASSERT_TRUE(platform::writeFileAtomic(path, std::string_view("\xEF\xBB\xBF" "Saved by an editor")));
    EXPECT_EQ(ReadNotePad(path), "Saved by an editor");
}
