// The text scan file, the family ordering, the scans databases and the
// explanation file.

#include <scan/ScanDatabase.h>
#include <scan/ScanList.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <platform/db/schema.h>
#include <platform/files.h>
#include <platform/paths.h>

#include "DataFixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Scan;

namespace {

// Each scan takes six CRLF lines: a ticked flag (-1 or 0), a title, a formula, RefValue, ID, and a
// family name with an optional ", icon". The third scan's "price" differs from "Price" only in
// case.
const char* const kStandardScn =
    "-1\r\nClose above yesterday\r\nP_C(1),>,P_C(2)\r\n0\r\n1\r\nPrice\r\n"
    "0\r\nRSI overbought\r\nI_RSI(1),>,Val(70)\r\n0\r\n2\r\nMomentum, 3012\r\n"
    "0\r\nNew high\r\nP_C(1),^,P_H(2-20)\r\n14\r\n0\r\nprice\r\n"
    "-1\r\nRSI rising\r\nI_RSI(1),>,I_RSI(2)\r\n0\r\n3\r\nMomentum\r\n";

// SetUp creates the Common folder inside the fixture's temporary directory, and every file and
// database in these tests lives there.
class ScanListTest : public DataFixture {
protected:
    std::string common() { return m_dir.path() + "/Common"; }
    std::string scn() { return common() + "/Standard.scn"; }
    void SetUp() override { platform::paths::createFolders(common()); }

    ScanList list;
    FamilyList families;
};

TEST_F(ScanListTest, TextScanFileRoundTripsByteForByte)
{
    ASSERT_TRUE(platform::writeFileAtomic(scn(), std::string(kStandardScn)));
    families.add(kSelectedFiltersItem, 0);
    // The -1 lines load as Selected, "Momentum, 3012" splits into a family name and an icon, and a
    // family line without a number gives icon 0.
    ASSERT_EQ(LoadOwnScans(scn(), list, families), 4);
    EXPECT_TRUE(list[1].Selected);
    EXPECT_FALSE(list[2].Selected);
    EXPECT_EQ(list[2].FamilyName, "Momentum");
    EXPECT_EQ(list[2].Icon, 3012);
    EXPECT_EQ(list[4].Icon, 0);
    EXPECT_EQ(list[3].RefValue, 14);
    EXPECT_EQ(list[3].ID, 0);
    // "price" is the family "Price" met first.
    EXPECT_EQ(list[3].FamilyKey, list[1].FamilyKey);
    // The three families are the fixed "(Selected Filters)" entry added above and the two distinct
    // names, with "price" merged into "Price". Momentum is listed before Price.
    ASSERT_EQ(families.count(), 3);
    EXPECT_EQ(families.item(0).Name, "(Selected Filters)");
    EXPECT_EQ(families.item(0).Data, 1);
    EXPECT_EQ(families.item(1).Name, "Momentum");
    EXPECT_EQ(families.item(2).Data, 2);

    // Writing reproduces the loaded text byte for byte. The file named by ScanBackupName holds the
    // same bytes.
    ASSERT_TRUE(WriteOwnScans(scn(), list));
    EXPECT_EQ(*platform::readTextFile(scn()), kStandardScn);
    EXPECT_EQ(*platform::readTextFile(ScanBackupName(scn())), kStandardScn);
}

// Numbers of a damaged or hostile list file beyond every integer type hold
// to 32 bits, and the file reads and writes back without loss of the rest.
TEST_F(ScanListTest, NumbersBeyondEveryIntegerHoldTo32Bits)
{
    const std::string damaged = "-1\r\nFar\r\nP_C(1),>,P_C(2)\r\n" + std::string(60, '9') + "\r\n"
                                + std::string(30, '9') + "\r\nPrice, 99999999999\r\n";
    ASSERT_TRUE(platform::writeFileAtomic(scn(), damaged));
    families.add(kSelectedFiltersItem, 0);
    ASSERT_EQ(LoadOwnScans(scn(), list, families), 1);
    EXPECT_EQ(list[1].ID, INT32_MAX);
    EXPECT_EQ(list[1].Icon, INT32_MAX);
    EXPECT_EQ(list[1].FamilyName, "Price");
    EXPECT_EQ(list[1].RefValue, std::numeric_limits<float>::infinity());
    // A second load into a fresh FamilyList shows that the saturated values and the title survive
    // a write.
    ASSERT_TRUE(WriteOwnScans(scn(), list));
    FamilyList again;
    ASSERT_EQ(LoadOwnScans(scn(), list, again), 1);
    EXPECT_EQ(list[1].ID, INT32_MAX);
    EXPECT_EQ(list[1].Title, "Far");
}

TEST_F(ScanListTest, BlankFormulasAreDroppedAndShortFilesHoldNothing)
{
    ASSERT_TRUE(platform::writeFileAtomic(scn(), std::string(kStandardScn)));
    families.add(kSelectedFiltersItem, 0);
    LoadOwnScans(scn(), list, families);
    // A formula of only blanks is dropped on writing: the list itself shrinks to 3 entries, and
    // reloading also gives 3.
    list[2].FormulaString = "  ";
    ASSERT_TRUE(WriteOwnScans(scn(), list));
    EXPECT_EQ(list.count(), 3);
    FamilyList again;
    EXPECT_EQ(LoadOwnScans(scn(), list, again), 3);

    // A file shorter than one six-line scan loads nothing.
    ASSERT_TRUE(platform::writeFileAtomic(scn(), std::string("0\r\nshort\r\n")));
    EXPECT_EQ(LoadOwnScans(scn(), list, again), 0);
    platform::removeFile(scn());
    EXPECT_EQ(LoadOwnScans(scn(), list, again), 0);
    EXPECT_TRUE(platform::fileExists(scn())) << "a missing file is created empty";
}

TEST_F(ScanListTest, OwnScansSortByFamily)
{
    ASSERT_TRUE(platform::writeFileAtomic(scn(), std::string(kStandardScn)));
    families.add(kSelectedFiltersItem, 0);
    LoadOwnScans(scn(), list, families);
    // Key 1 puts the two ticked scans first.
    SortOwnScans(list, 1);
    EXPECT_TRUE(list[1].Selected);
    EXPECT_TRUE(list[2].Selected);
    // Key 3 brings the Momentum scans to the front. The third entry then carries family key 2.
    SortOwnScans(list, 3); // Momentum
    EXPECT_EQ(list[1].FamilyName, "Momentum");
    EXPECT_EQ(list[2].FamilyName, "Momentum");
    EXPECT_EQ(list[3].FamilyKey, 2);
    // An entry whose family key is kClearedFamily sorts after every other family and ends up last.
    list[1].FamilyKey = kClearedFamily;
    SortOwnScans(list, 2);
    EXPECT_EQ(list[4].FamilyKey, kClearedFamily);
}

TEST_F(ScanListTest, DatabaseListsTickedScansFirstThenByFamily)
{
    const std::string path = common() + "/TQ-Scans.MDB";
    ASSERT_TRUE(platform::db::createDatabase(path, DataBaseDef::ScansSchema()).ok());
    auto db = platform::db::Database::open(path);
    ASSERT_TRUE(db.ok());
    struct Row {
        bool selected;
        const char* title;
        const char* family;
    };
    // Two scans are ticked, and "price" and "Price" name one family.
    for (const Row& row : {Row{false, "B", "Volume"}, Row{true, "A", "price"}, Row{false, "C", "Price"},
                           Row{true, "D", "Volume"}, Row{false, "E", "Momentum"}}) {
        ScanDefinition scan;
        scan.Selected = row.selected;
        scan.Title = row.title;
        scan.FormulaString = "P_C(1),>,P_C(2)";
        scan.FamilyName = row.family;
        scan.Icon = 3012;
        ASSERT_TRUE(SaveNewScan(*db, scan, true, "Explains " + std::string(row.title)));
    }
    families.add(kSelectedFiltersItem, 0);
    // With ticked-first on, the two ticked scans A and D lead. The rest follow by family name: E
    // (Momentum), C (Price), B (Volume). The four families are the fixed entry plus Momentum,
    // Price and Volume.
    ASSERT_EQ(LoadScansFromDatabase(*db, DatabaseOrder::Default, true, list, families), 5);
    auto titles = [&] {
        std::string t;
        for (int n = 1; n <= list.count(); ++n)
            t += list[n].Title;
        return t;
    };
    EXPECT_EQ(titles(), "ADECB");
    EXPECT_EQ(list[1].Icon, 3012);
    EXPECT_EQ(families.count(), 4);

    // After VOLUME is marked, FamilyFirst order puts D and B first, then E, then A and C. With the
    // third argument false, list[1].Icon reads 0 although D was saved with 3012.
    ASSERT_TRUE(MarkFamilySortKeys(*db, "VOLUME"));
    ASSERT_EQ(LoadScansFromDatabase(*db, DatabaseOrder::FamilyFirst, false, list, families), 5);
    EXPECT_EQ(titles(), "DBEAC");
    EXPECT_EQ(list[1].Icon, 0);
    // The explanation saved with each scan is read back by its ID. ID 0 has no explanation and
    // gives an empty string.
    EXPECT_EQ(DatabaseExplanation(*db, list[1].ID), "Explains D");
    EXPECT_EQ(DatabaseExplanation(*db, 0), "");

    // Saving an existing entry with the flag false replaces its explanation, which is then read
    // under list[1].ID.
    list[1].Title = "D2";
    ASSERT_TRUE(SaveNewScan(*db, list[1], false, "changed"));
    EXPECT_EQ(DatabaseExplanation(*db, list[1].ID), "changed");
}

TEST_F(ScanListTest, DeletingAnExplanationShiftsRecordsAndIds)
{
    // The explanation file is an array of fixed records of kExplanationRecordSize (2048) bytes,
    // padded with blanks. Record n belongs to scan ID n.
    const std::string exp = common() + "/Standard.EXP";
    std::string bytes;
    for (int n = 1; n <= 5; ++n) {
        std::string record = "Explanation " + std::to_string(n);
        record.resize(kExplanationRecordSize, ' ');
        bytes += record;
    }
    ASSERT_TRUE(platform::writeFileAtomic(exp, bytes));
    for (int id : {1, 2, 3, 4, 5}) {
        ScanDefinition scan;
        scan.ID = id;
        list.Entries.push_back(scan);
    }
    // Deleting record 3 of 5 moves records 4 and 5 up one place and shrinks the file to 4 × 2048
    // bytes. A read past the end gives an empty string, and reads come back without the padding.
    ASSERT_TRUE(DeleteExplanationRecord(exp, 3, list));
    EXPECT_EQ(platform::fileSize(exp), 4 * 2048);
    EXPECT_EQ(ReadExplanationRecord(exp, 2), "Explanation 2");
    EXPECT_EQ(ReadExplanationRecord(exp, 3), "Explanation 4");
    EXPECT_EQ(ReadExplanationRecord(exp, 4), "Explanation 5");
    EXPECT_EQ(ReadExplanationRecord(exp, 5), "");
    // IDs above the deleted record drop by one (4 becomes 3, 5 becomes 4), so they still find
    // their moved records. ID 3 itself is left unchanged.
    const int32_t expected[] = {1, 2, 3, 3, 4};
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(list[n].ID, expected[n - 1]);
    // The backup keeps all five original records.
    EXPECT_EQ(platform::fileSize(ScanBackupName(exp)), 5 * 2048);
}

TEST_F(ScanListTest, AddInFileNamesStayInTheCommonFolder)
{
    // A bare name gets ".AIS" appended, and any other extension is replaced by it.
    EXPECT_EQ(AddInFilePath(common(), "Mine"), common() + "/Mine.AIS");
    EXPECT_EQ(AddInFilePath(common(), "Mine.txt"), common() + "/Mine.AIS");
    // Wildcards, empty or blank names, either path separator, parent steps, a name that is only
    // the extension, and the device name CON all give an empty path.
    for (const char* bad : {"*.AIS", "", "  ", "../x", "a/b", "..\\x", "?", ".AIS", "CON"})
        EXPECT_EQ(AddInFilePath(common(), bad), "") << bad;
}

TEST_F(ScanListTest, AddInFileIsMadeFromTheTemplate)
{
    // CreateMissingDatabases provides the TQ-Blank.Scn template that WriteAddInFile copies into
    // the target.
    ASSERT_TRUE(DataBaseDef::CreateMissingDatabases(m_dir.path()).ok());
    ASSERT_TRUE(platform::writeFileAtomic(scn(), std::string(kStandardScn)));
    families.add(kSelectedFiltersItem, 0);
    LoadOwnScans(scn(), list, families);
    std::string record = "Why it works";
    record.resize(kExplanationRecordSize, ' ');
    ASSERT_TRUE(platform::writeFileAtomic(common() + "/Standard.EXP", record));
    const std::string target = AddInFilePath(common(), "Mine");
    // All four scans are written. The explanation file holds only record 1, so only the scan with
    // ID 1, "Close above yesterday", gets text. IDs 2, 3 and 0 find no record and get an empty
    // explanation.
    ASSERT_EQ(WriteAddInFile(common() + "/TQ-Blank.Scn", target, list, common() + "/Standard.EXP"), 4);
    auto db = platform::db::Database::open(target, DataBaseDef::ReadDatabasePasswords().Scans);
    ASSERT_TRUE(db.ok());
    ScanList loaded;
    FamilyList f;
    ASSERT_EQ(LoadScansFromDatabase(*db, DatabaseOrder::Default, false, loaded, f), 4);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(DatabaseExplanation(*db, loaded[n].ID), loaded[n].Title == "Close above yesterday" ? "Why it works" : "")
            << loaded[n].Title;
    // The add-in file is built through a ".tmp" file, and no trace of it may be left behind.
    EXPECT_FALSE(platform::fileExists(target + ".tmp"));
}

} // namespace
