/*
 * Tests the industry code table and its lookups. Rows are loaded from a "code,name" CSV into a
 * table whose names are padded or cut to 60 characters. Group and sector index and name lookups
 * run against the tables in programState(), and alarm types are turned into labels. Each lookup
 * test fills Entries and Count by hand, keeping the two consistent.
 */
#include "CommonFixture.h"

#include <common/IndustryGroups.h>

using namespace IndustryGroups;

namespace {

class IndustryGroupsTest : public CommonFixture {
protected:
    // Pads a name with blanks to 60 characters; the name must be no longer than 60.
    static std::string padded(const std::string& name) { return name + std::string(60 - name.size(), ' '); }
};

TEST_F(IndustryGroupsTest, FileLoadsUntilACodeOutOfRange)
{
    const std::string file =
        m_dir.write("Common/IndGroup.csv", "-1,None\r\n0,Not classified\r\n1010,Energy, oil and gas\r\n"
                                           "10000,Beyond\r\n2010,Capital Goods\r\n");
    IndustryCodeTable table;
    ASSERT_TRUE(LoadIndustryCodeFile(file, table));
    ASSERT_EQ(table.Count, 3);
    EXPECT_EQ(table.Entries[0].Code, -1);
    EXPECT_EQ(table.Entries[2].Code, 1010);
    EXPECT_EQ(table.Entries[2].Name, padded("Energy, oil and gas"));
    // The loaded file's path is remembered and reported back.
    EXPECT_EQ(IndustryGroupFilePath(), file);
}

TEST_F(IndustryGroupsTest, FileLoadsAtMostOneHundredEntriesAndCutsLongNames)
{
    std::string lines;
    const std::string name(70, 'N');
    // 150 lines are written, but only the first 100 are kept, and each 70-character name is cut to
    // 60.
    for (int i = 0; i < 150; ++i) {
        lines.append(std::to_string(1000 + i));
        lines.append(",");
        lines.append(name);
        lines.append("\n");
    }
    IndustryCodeTable table;
    ASSERT_TRUE(LoadIndustryCodeFile(m_dir.write("big.csv", lines), table));
    EXPECT_EQ(table.Count, 100);
    EXPECT_EQ(table.Entries[99].Code, 1099);
    EXPECT_EQ(table.Entries[0].Name, std::string(60, 'N'));
}

TEST_F(IndustryGroupsTest, TinyOrMissingFileGivesTheUnknownEntry)
{
    // A five-byte file counts as too small to read, just like a missing one. Both give a single
    // code-0 "Unknown" entry and still succeed.
    for (const std::string& file : {m_dir.write("tiny.csv", "10,Ab"), m_dir.file("missing.csv")}) {
        IndustryCodeTable table;
        EXPECT_TRUE(LoadIndustryCodeFile(file, table));
        ASSERT_EQ(table.Count, 1) << file;
        EXPECT_EQ(table.Entries[0].Code, 0);
        EXPECT_EQ(table.Entries[0].Name, padded("Unknown"));
    }
}

TEST_F(IndustryGroupsTest, BadLineFailsAndKeepsTheEntriesBeforeIt)
{
    // A line with no comma, a code that is not numeric, or an empty code fails the load. The entry
    // read before it stays, so Count is 1.
    for (const char* bad : {"no comma here", "abc,Name", ",Name"}) {
        IndustryCodeTable table;
        EXPECT_FALSE(LoadIndustryCodeFile(m_dir.write("bad.csv", std::string("1010,Energy\r\n") + bad + "\r\n"), table))
            << bad;
        EXPECT_EQ(table.Count, 1) << bad;
    }
}

TEST_F(IndustryGroupsTest, LookupsAcceptOnlyTheirRanges)
{
    auto& groups = programState().IndustryGroupTable;
    groups.Entries = {{0, padded("Unknown")}, {1010, padded("Energy")}, {4510, padded("Software")},
                      {4510, padded("Twice")}, {999, padded("Odd")}};
    groups.Count = 5;
    // A duplicate code returns its first index. Codes missing from the table, or outside four
    // digits like 999 and 10000, return index 0.
    EXPECT_EQ(GetIndustryGroupIndex(4510), 2) << "the first of two";
    EXPECT_EQ(GetIndustryGroupIndex(1010), 1);
    EXPECT_EQ(GetIndustryGroupIndex(999), 0);
    EXPECT_EQ(GetIndustryGroupIndex(10000), 0);
    EXPECT_EQ(GetIndustryGroupIndex(2020), 0);

    auto& sectors = programState().SectorTable;
    sectors.Entries = {{20, padded("Industrials")}, {10, padded("Energy")}, {1000, padded("Large")}};
    sectors.Count = 3;
    EXPECT_EQ(GetSectorIndex(10), 1);
    // An index lookup refuses 1000 as a sector code, but a name lookup returns the entry for any
    // code it finds. An unknown code gives the literal "UnKnown".
    EXPECT_EQ(GetSectorIndex(1000), 0);
    EXPECT_EQ(GetSectorName(1000), padded("Large")) << "the name look-up takes any code";
    EXPECT_EQ(GetSectorName(45), "UnKnown");
}

TEST_F(IndustryGroupsTest, EmptyTableBecomesTheUnknownEntryOnItsFirstLookup)
{
    // On an empty table, the name lookup adds nothing, while the first index lookup adds the
    // padded "Unknown" entry at index 0.
    EXPECT_EQ(GetSectorName(0), "UnKnown") << "the name look-up makes no entry";
    EXPECT_EQ(GetSectorIndex(10), 0);
    EXPECT_EQ(programState().SectorTable.Count, 1);
    EXPECT_EQ(GetSectorName(0), padded("Unknown"));
    EXPECT_EQ(GetIndustryGroupIndex(1010), 0);
    EXPECT_EQ(programState().IndustryGroupTable.Entries[0].Name, padded("Unknown"));
}

TEST_F(IndustryGroupsTest, AlarmTypeLabels)
{
    struct Row {
        int16_t type;
        const char* label;
    } rows[] = {{1, "Over"}, {2, "Under"}, {3, "%S\\L"}, {4, "%B\\O"}, {5, "FS\\L"}, {6, "FB\\O"},
                {9, ""},     {7, ""},      {8, ""},      {0, ""}};
    for (bool rightScale : {false, true}) {
        programState().RightScale = rightScale;
        for (const auto& row : rows) {
            // Types 1 to 6 have labels and the rest give an empty string. Without the right scale,
            // a non-empty label gains " $".
            const std::string expected = *row.label && !rightScale ? std::string(row.label) + " $" : row.label;
            EXPECT_EQ(GetAlarmTypeLabel(row.type), expected) << row.type << " right scale " << rightScale;
        }
    }
}

} // namespace
