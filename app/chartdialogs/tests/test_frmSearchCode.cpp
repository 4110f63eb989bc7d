/*
 * Tests the code-search dialog frmSearchCode and the CodeSearch helpers that build and read "name
 * (code)" entries. The fixture creates the fundamentals database through makeFundamentals for the
 * first company and inserts the others with SQL. The window reads that table when it is built,
 * lists the entries, selects the first entry whose name starts with the typed text, and on Return
 * writes the chosen code into the QLineEdit it was given.
 */
#include "DataFixture.h"

#include <chartdialogs/frmSearchCode.h>

#include <QLineEdit>
#include <QListWidget>

using namespace CodeSearch;

namespace {

class SearchCodeTest : public DataFixture {
protected:
    // The fundamentals database with the companies given as name and code
    // (an empty code is stored as null).
    void makeCompanies(std::initializer_list<std::pair<std::string, std::string>> companies)
    {
        // The list must hold at least one pair, because its first element is read without a check.
        auto first = companies.begin();
        makeFundamentals(first->second, first->first, 10, 5);
        // The database is opened with the fundamentals password from ReadDatabasePasswords.
        auto database = platform::db::Database::open(
            platform::paths::join({programState().ProgramFolder, "Common", "Fundamental.MDB"}),
            DataBaseDef::ReadDatabasePasswords().Fundamentals);
        ASSERT_TRUE(database);
        for (auto it = std::next(first); it != companies.end(); ++it) {
            // An empty code is bound as null, not as an empty string.
            const platform::db::Value symbol = it->second.empty() ? platform::db::Value() : platform::db::Value(it->second);
            // Parameters bind in order: symbol, market ASX, company name.
            ASSERT_TRUE(database->execute("INSERT INTO tblFundamental (Symbol, Market, CompanyName) VALUES (?, ?, ?)",
                                          {symbol, "ASX", it->first}));
        }
    }

    static std::vector<std::string> entries(const frmSearchCode& window)
    {
        // Entry texts in the order the list shows them.
        std::vector<std::string> result;
        for (int i = 0; i < window.lstTickerNames->count(); ++i)
            result.push_back(window.lstTickerNames->item(i)->text().toStdString());
        return result;
    }
};

TEST_F(SearchCodeTest, TheCodeIsInTheClosingParentheses)
{
    // Both parts are trimmed, and the code goes in parentheses after the name.
    EXPECT_EQ(EntryText(" BHP Billiton Ltd ", " BHP "), "BHP Billiton Ltd (BHP)");
    EXPECT_EQ(CodeOfEntry("BHP Billiton Ltd (BHP)"), "BHP");
    // The code comes from the last parentheses, so "(Holdings)" inside the name is skipped.
    EXPECT_EQ(CodeOfEntry("Smith (Holdings) Ltd (SHL)"), "SHL");
    EXPECT_EQ(CodeOfEntry("No code at all"), "");
}

TEST_F(SearchCodeTest, CompaniesAreFoundByTheStartOfTheirName)
{
    // The company with a null code is never listed, and the others come in name order ignoring
    // case, which puts Bhagwan before BHP.
    makeCompanies({{"Westpac Banking", "WBC"}, {"BHP Billiton Ltd", "BHP"}, {"Bhagwan Holdings", "BHG"},
                   {"Anonymous Ltd", ""}, {"Smith (Holdings) Ltd", "SHL"}});
    QLineEdit instrument("bh");
    frmSearchCode window(&instrument);
    EXPECT_EQ(entries(window), (std::vector<std::string>{"Bhagwan Holdings (BHG)", "BHP Billiton Ltd (BHP)",
                                                         "Smith (Holdings) Ltd (SHL)", "Westpac Banking (WBC)"}));
    // The instrument's text does not select any entry when the window opens.
    EXPECT_EQ(window.lstTickerNames->currentRow(), -1);
    window.btnReturn_Click();
    // Return with no entry selected leaves the instrument's text as it was.
    EXPECT_EQ(instrument.text(), "bh") << "nothing chosen";

    window.txtFileName->setText("bhP");
    // The match ignores case; "bhp" rules out Bhagwan, so row 1 is chosen.
    EXPECT_EQ(window.lstTickerNames->currentRow(), 1);
    window.txtFileName->setText("bhz");
    EXPECT_EQ(window.lstTickerNames->currentRow(), 1) << "no match keeps the selection";
    window.txtFileName->setText("sMiTh");
    EXPECT_EQ(window.lstTickerNames->currentRow(), 2);
    window.txtFileName->clear();
    // Empty text matches every name, so the first row is chosen.
    EXPECT_EQ(window.lstTickerNames->currentRow(), 0);
    window.txtFileName->setText("smith");
    window.btnReturn_Click();
    // Return writes only the code of the selected entry.
    EXPECT_EQ(instrument.text(), "SHL");
}

TEST_F(SearchCodeTest, AnEmptyTableGivesTheLoadingMessage)
{
    makeCompanies({{"Only", "ONE"}});
    {
        auto database = platform::db::Database::open(
            platform::paths::join({programState().ProgramFolder, "Common", "Fundamental.MDB"}),
            DataBaseDef::ReadDatabasePasswords().Fundamentals);
        ASSERT_TRUE(database);
        ASSERT_TRUE(database->execute("DELETE FROM tblFundamental"));
    }
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    QLineEdit instrument;
    frmSearchCode window(&instrument);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "There has been an error loading the naming information from the fundamental database.");
    EXPECT_EQ(box.messages()[0].title, "File Error");
    // An empty table is reported, and the list stays empty.
    EXPECT_EQ(window.lstTickerNames->count(), 0);
}

} // namespace
