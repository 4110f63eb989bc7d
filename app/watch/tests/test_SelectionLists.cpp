/*
 * Tests the selection-list helpers and the automatic-selection rules. List text is parsed into
 * file and market entries and written back, and list names take their extension. Entries resolve
 * to paths inside a numbered data folder, and active-chart files are written only for entries that
 * exist there. AutoSelection checks price ranges, instrument codes, parent codes, listing days,
 * key words and the suggestion file.
 */
#include "WatchFixture.h"

#include <watch/AutoSelection.h>
#include <watch/SelectionLists.h>

#include <chart/files/ActiveChartFile.h>

#include <platform/files.h>

namespace {

using namespace SelectionLists;

class SelectionListTest : public WatchFixture {};

TEST_F(SelectionListTest, ListLinesSplitAtTheFirstCommaAndWriteWithoutBlanks)
{
    // Each line splits at its first comma, and quotes and blanks around both parts are removed. A
    // blank line is skipped, and a line without a comma has an empty market.
    const auto entries = ParseListText("BHP.EOD, XYZ\r\n\"CBA.EOD\" , \"ASX\"\r\n  \r\nNAB.EOD\r\nWBC.EOD,US");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], (ListEntry{"BHP.EOD", "XYZ"}));
    EXPECT_EQ(entries[1], (ListEntry{"CBA.EOD", "ASX"}));
    EXPECT_EQ(entries[2], (ListEntry{"NAB.EOD", ""}));
    EXPECT_EQ(entries[3], (ListEntry{"WBC.EOD", "US"}));
    // An unknown or empty market is the first data folder.
    EXPECT_EQ(FolderNumberOf("XYZ"), 1);
    EXPECT_EQ(FolderNumberOf(""), 1);
    EXPECT_EQ(FolderNumberOf(" us "), 2);

    // Writing trims both parts and ends every line, the last too, with CRLF.
    EXPECT_EQ(ListText({{" BHP.EOD ", "ASX "}, {"CBA.EOD", "ASX"}}), "BHP.EOD,ASX\r\nCBA.EOD,ASX\r\n");
}

TEST_F(SelectionListTest, ListNamesTakeTheListExtensionAndKeepInnerPoints)
{
    const struct {
        const char* typed;
        const char* extension;
        const char* name;
    } rows[] = {{"Top 20.QCV", "qcv", "Top 20.qcv"}, {"Top 20", "qcv", "Top 20.qcv"},
                {"Top 20.old", "qcv", "Top 20.qcv"}, {"/x/My list.txt", "tqs", "My list.tqs"},
                {"PRN", "qcv", "PRN!.qcv"},          {"Top.20.qcv", "qcv", "Top.20.qcv"},
                {"  ", "qcv", ""},
                // No stem, or a name a control character would cut short.
                {".qcv", "qcv", ""},                 {".hidden.qcv", "qcv", ""},
                {"a\tb.qcv", "qcv", ""},              {"C:x.qcv", "qcv", ""}};
    for (const auto& row : rows)
        EXPECT_EQ(ListFileName(row.typed, row.extension), row.name) << row.typed;

    // A list whose name holds a point is opened as itself.
    const std::string dotted = m_dir.write("QuickView/Top.20.qcv", "BHP.EOD,ASX\r\n");
    // An existing file is loaded as named, while the missing Other.txt is swapped for the list
    // extension.
    EXPECT_EQ(ListFileToLoad(dotted, "qcv"), dotted);
    EXPECT_EQ(ListFileToLoad(m_dir.file("QuickView/Other.txt"), "qcv"), m_dir.file("QuickView/Other.qcv"));
}

TEST_F(SelectionListTest, EntriesStayInsideTheirDataFolder)
{
    EXPECT_EQ(DataFilePath(1, "BHP.EOD"), m_dir.file("Data/ASX/BHP.EOD"));
    // A parent step, a backslash, a drive prefix or an empty name gives no path, so an entry
    // cannot leave folder 1.
    for (const char* name : {"../US/BHP.EOD", "..", "a\\b.EOD", "C:BHP.EOD", ""})
        EXPECT_EQ(DataFilePath(1, name), "") << name;
    EXPECT_EQ(DataFilePath(3, "BHP.EOD"), "") << "no such folder row";
}

TEST_F(SelectionListTest, ActiveChartsAreWrittenForTheFilesThatExist)
{
    priceFile("BHP", 10);
    const std::string target = m_dir.file("Charts");
    platform::paths::createFolders(target);
    // Only BHP.EOD exists inside folder 1; the missing file and the one stepping into another
    // folder are skipped, so one chart is written, carrying the period 21.25.
    EXPECT_EQ(WriteActiveCharts({"BHP.EOD", "NONE.EOD", "../ASX/BHP.EOD"}, 1, 21.25f, target), 1);
    const auto read = chart::ReadActiveChartFile(m_dir.file("Charts/BHP.ACT"), false);
    ASSERT_EQ(read.Status, chart::ActiveReadStatus::Read);
    EXPECT_EQ(read.File.Header.Period, 21.25f);
    EXPECT_FALSE(platform::fileExists(m_dir.file("Charts/NONE.ACT")));
}

TEST_F(SelectionListTest, AutomaticRulesDecideByPriceGroupAndListingDays)
{
    using namespace AutoSelection;
    // A minimum at or below zero is refused even when it is below the maximum, and equal bounds
    // are accepted.
    EXPECT_EQ(PriceRangeError(3, 2), "The minimum price must be less than the maximum price.");
    EXPECT_EQ(PriceRangeError(0, 2), "The minimum price must be greater than zero.");
    EXPECT_EQ(PriceRangeError(-2, -1), "The minimum price must be greater than zero.");
    EXPECT_EQ(PriceRangeError(2, 2), std::nullopt);

    EodHeader header{};
    header.GICSIndustry = 15;
    header.GICSSector = 10;
    // The code is industry × 100 plus sector: 15 and 10 give 1510, and 15 and 20 give 1520.
    EXPECT_EQ(InstrumentCode(header), 1510);
    header.GICSSector = 20;
    EXPECT_EQ(InstrumentCode(header), 1520);

    // A three-letter stem counts as a parent code, and a four-letter one does not.
    EXPECT_TRUE(IsParentCode("ABC.EOD"));
    EXPECT_FALSE(IsParentCode("ABCD.EOD"));
    header.FirstDate = day(2023, 3, 6); // a Monday
    header.LastDate = day(2023, 3, 10) + 0.5;
    // Monday to Friday with half a day on the last counts five weekdays; the fraction adds no day.
    EXPECT_EQ(ListedWeekdays(header), 5);
}

TEST_F(SelectionListTest, KeyWordsSplitAtCommasAndMustAllBeInTheProfile)
{
    using namespace AutoSelection;
    EXPECT_EQ(KeyWords(" gold, south africa "), (std::vector<std::string>{"GOLD", "SOUTH AFRICA"}));
    // An empty piece between two commas becomes a literal comma word, so "gold,,copper" also needs
    // a comma in the profile.
    EXPECT_EQ(KeyWords("gold,,copper"), (std::vector<std::string>{"GOLD", ",", "COPPER"}));
    EXPECT_TRUE(KeyWords("   ").empty());
    // Matching ignores case and finds a word inside a longer one: SOUTH AFRICA is found in South
    // African.
    EXPECT_TRUE(ProfileHasWords("A South African gold producer.", KeyWords("gold, south africa")));
    EXPECT_FALSE(ProfileHasWords("Gold and copper", KeyWords("gold,,copper")));
    EXPECT_TRUE(ProfileHasWords("Gold, copper", KeyWords("gold,,copper")));
    EXPECT_EQ(AddSuggestion("Gold", "Platinum"), "Gold, Platinum");
    // A blank current text is replaced rather than joined with a comma.
    EXPECT_EQ(AddSuggestion("  ", "Platinum"), "Platinum");
}

TEST_F(SelectionListTest, ShortSuggestionFilesGiveTheBuiltInWords)
{
    using namespace AutoSelection;
    // A nineteen-byte file counts as too short, and the thirty built-in words are used instead.
    m_dir.write("Common/Search.txt", "Nineteen bytes ...\n");
    EXPECT_EQ(SuggestedSearches(), DefaultSuggestions());
    EXPECT_EQ(DefaultSuggestions().size(), 30u);
    // Lines are trimmed and blank ones dropped.
    m_dir.write("Common/Search.txt", "Uranium\r\n\r\n  Lithium  \r\nRare earths\r\n");
    EXPECT_EQ(SuggestedSearches(), (std::vector<std::string>{"Uranium", "Lithium", "Rare earths"}));
}

} // namespace
