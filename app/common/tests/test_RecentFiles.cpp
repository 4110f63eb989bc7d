/*
 * Tests the recent-files ring and the message-tag flags kept under Common. The fixture creates
 * eight hidden QActions and links them into the main window's recent-files menu, so adding,
 * loading and showing entries are checked through captions and visibility. Entries live in
 * programState().RecentFileSlots, indexed from 1, with CurrentRecentSlot marking the newest;
 * EncodeRecentFiles builds the byte form the tests write or compare against, and LoadRecentFiles
 * and SaveRecentFiles move that form between the file and program state.
 */
#include "CommonFixture.h"

#include <common/RecentFiles.h>

#include <platform/files.h>
#include <platform/paths.h>

#include <QAction>

#include <memory>
#include <vector>

using namespace RecentFiles;

namespace {

class RecentFilesTest : public CommonFixture {
protected:
    RecentFilesTest()
    {
        // Each menu item starts hidden, and the main window link keeps a raw pointer into m_items,
        // so the items must outlive every call that touches the menu.
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            m_items[i] = std::make_unique<QAction>();
            m_items[i]->setVisible(false);
            mainWindowLink().mnuRecentFiles[i] = m_items[i].get();
        }
        // Creates the Common folder the recent-files and message-tag files are read from and
        // written to.
        platform::paths::createFolders(m_dir.file("Common"));
    }

    static std::string bytesOf(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

    static ChartHeader header(const std::string& symbol, const std::string& market, float period, int16_t chartType,
                              int16_t loadedBars)
    {
        ChartHeader h;
        h.Symbol = symbol;
        h.Market = market;
        h.Period = period;
        h.ChartType = chartType;
        h.LoadedBars = loadedBars;
        return h;
    }

    // Every test chart is BHP on ASX with chart type 1 and 254 bars; only the path and the period
    // vary, the period choosing the caption's D, W or M.
    void addChart(const std::string& path, float period = 1)
    {
        AddRecentFile(header("BHP", "ASX", period, 1, 254), path);
    }

    // Owns the eight menu actions whose raw pointers the main window link holds.
    std::array<std::unique_ptr<QAction>, 8> m_items;
};

// The layout is pinned byte by byte: the current slot as a little-endian 16-bit value, then per
// slot four strings each led by a 16-bit length, the period as a float, the chart type in 16 bits
// and the bar count in 32 bits.
TEST_F(RecentFilesTest, FilePinsEveryFieldOfAnEntry)
{
    std::array<RecentFileEntry, kRecentSlots + 1> entries{};
    entries[1] = {"/d/BHP.EOD", "BHP", "ASX", "BHP.EOD", 5.0f, 3, 254};
    // The last argument is the number of slots written, here one.
    const auto bytes = EncodeRecentFiles(1, entries, 1);

    std::vector<uint8_t> expected = {1, 0};
    for (std::string text : {"/d/BHP.EOD", "BHP", "ASX", "BHP.EOD"}) {
        expected.push_back(static_cast<uint8_t>(text.size()));
        expected.push_back(0);
        expected.insert(expected.end(), text.begin(), text.end());
    }
    for (uint8_t b : {0x00, 0x00, 0xA0, 0x40, /* 5.0f */ 3, 0, /* chart type */ 0xFE, 0, 0, 0 /* 254 */})
        expected.push_back(b);
    EXPECT_EQ(bytes, expected);
}

TEST_F(RecentFilesTest, LoadAndSaveRoundTripByteForByte)
{
    std::array<RecentFileEntry, kRecentSlots + 1> entries{};
    // Symbol and market are padded to 20 characters, the form AddRecentFile stores.
    entries[1] = {"/data/caf\xC3\xA9/bhp.eod", "BHP                 ", "ASX                 ", "bhp.eod", 1, 1, 300};
    entries[3] = {"/data/x/NAB.EOD", "NAB                 ", "ASX                 ", "NAB.EOD", 21.25f, 3, 60};
    auto bytes = EncodeRecentFiles(3, entries, 8);
    // A Windows-1252 byte the file stores as it is: e-acute.
    const std::string path = m_dir.write("Common/RecentFiles.Dat", bytesOf(bytes));
    ASSERT_NE(bytesOf(bytes).find('\xE9'), std::string::npos);

    // Loading sets the current slot and both filled entries; saving after the file is removed
    // writes the same bytes again.
    ASSERT_TRUE(LoadRecentFiles());
    EXPECT_EQ(programState().CurrentRecentSlot, 3);
    EXPECT_EQ(programState().RecentFileSlots[1], entries[1]);
    EXPECT_EQ(programState().RecentFileSlots[3], entries[3]);

    platform::removeFile(path);
    ASSERT_TRUE(SaveRecentFiles());
    EXPECT_EQ(m_dir.read("Common/RecentFiles.Dat"), bytesOf(bytes));
}

TEST_F(RecentFilesTest, NinthChartReplacesTheFirstSlot)
{
    // Nine charts in an eight-slot ring: the ninth wraps to slot 1 and replaces C1, slot 2 keeps
    // C2, and the first menu item shows slot 1.
    for (int i = 1; i <= 9; ++i)
        addChart("/data/C" + std::to_string(i) + ".EOD");
    EXPECT_EQ(programState().CurrentRecentSlot, 1);
    EXPECT_EQ(programState().RecentFileSlots[1].FileName, "C9.EOD");
    EXPECT_EQ(programState().RecentFileSlots[2].FileName, "C2.EOD");
    EXPECT_EQ(m_items[0]->text().toStdString(), "1: C9.EOD (D)");
}

// A file opened again under another spelling of its path (stored form,
// another case, backslashes, "..") leaves its older place; the others close
// up behind it in their order of use, and the file keeps its layout.
TEST_F(RecentFilesTest, AFileOpenedAgainIsListedOnceInItsNewestPlace)
{
    // Both abc.eod and ABC.EOD exist here, so their later case-only difference names two files.
    for (const char* name : {"Data/BHP.EOD", "Data/NAB.EOD", "Data/ANZ.EOD", "Data/abc.eod", "Data/ABC.EOD"})
        m_dir.write(name, "x");
    platform::paths::createFolders(m_dir.file("Data/x"));
    auto shown = [this] {
        std::vector<std::string> captions;
        for (const auto& item : m_items)
            if (item->isVisible())
                captions.push_back(item->text().toStdString());
        return captions;
    };
    addChart(m_dir.file("Data/BHP.EOD"));
    addChart(m_dir.file("Data/NAB.EOD"));
    addChart(m_dir.file("Data/ANZ.EOD"));
    // This path names Data/BHP.EOD with "%", backslashes and other case; BHP's entry leaves slot
    // 1, the others close up, and the new entry lands in slot 3.
    addChart("%\\data\\bhp.eod", 5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"1: NAB.EOD (D)", "2: ANZ.EOD (D)", "3: bhp.eod (W)"}));
    EXPECT_EQ(programState().CurrentRecentSlot, 3);
    EXPECT_EQ(programState().RecentFileSlots[3].Path, "%\\data\\bhp.eod") << "the newest entry as opened";

    // A path through x/.. names NAB.EOD again, so it moves to the end.
    addChart(m_dir.file("Data/x/../NAB.EOD"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"1: ANZ.EOD (D)", "2: bhp.eod (W)", "3: NAB.EOD (D)"}));
    addChart(m_dir.file("Data/abc.eod"));
    addChart(m_dir.file("Data/ABC.EOD"));
    EXPECT_EQ(shown().size(), 5u) << "two files whose names differ in case are two files";
    EXPECT_EQ(programState().CurrentRecentSlot, 5);

    // The saved list reads back as it was, in the same layout.
    ASSERT_TRUE(SaveRecentFiles());
    const auto saved = m_dir.read("Common/RecentFiles.Dat");
    // The saved file equals the encoding of all eight slots with current slot 5.
    EXPECT_EQ(saved, bytesOf(EncodeRecentFiles(5, programState().RecentFileSlots, 8)));
    ASSERT_TRUE(LoadRecentFiles());
    EXPECT_EQ(m_dir.read("Common/RecentFiles.Dat"), saved);
    EXPECT_EQ(programState().RecentFileSlots[2].FileName, "bhp.eod");
}

// In a full ring the file opened again moves to the end of the list and no
// other file is lost to it.
TEST_F(RecentFilesTest, InAFullRingAFileOpenedAgainMovesToTheEnd)
{
    // With all eight slots full, F3 opened again through /./ moves to slot 8, F4 to F8 each shift
    // down one, and the current slot becomes 8.
    for (int i = 1; i <= 8; ++i)
        addChart("/d/F" + std::to_string(i) + ".EOD");
    addChart("/d/./F3.EOD");
    std::vector<std::string> names;
    for (int slot = 1; slot <= 8; ++slot)
        names.push_back(programState().RecentFileSlots[static_cast<std::size_t>(slot)].FileName);
    EXPECT_EQ(names, (std::vector<std::string>{"F1.EOD", "F2.EOD", "F4.EOD", "F5.EOD", "F6.EOD", "F7.EOD", "F8.EOD",
                                               "F3.EOD"}));
    EXPECT_EQ(programState().CurrentRecentSlot, 8);
    EXPECT_EQ(m_items[2]->text().toStdString(), "3: F4.EOD (D)");
    EXPECT_EQ(m_items[7]->text().toStdString(), "8: F3.EOD (D)");
    // The next new file wraps to slot 1, replacing F1.
    addChart("/d/F9.EOD");
    EXPECT_EQ(programState().CurrentRecentSlot, 1);
    EXPECT_EQ(m_items[0]->text().toStdString(), "1: F9.EOD (D)") << "the oldest gives way, as before";
}

// A list an earlier version saved with a file twice shows it once, in its
// newest place.
TEST_F(RecentFilesTest, AListSavedWithAFileTwiceLoadsItOnce)
{
    m_dir.write("Data/BHP.EOD", "x");
    // Slots 1 and 3 name the same existing file; after loading, slot 3's newer entry sits in slot
    // 2 behind NAB, slot 3 is empty and the current slot is 2.
    std::array<RecentFileEntry, kRecentSlots + 1> entries{};
    entries[1] = {m_dir.file("Data/BHP.EOD"), "BHP", "ASX", "BHP.EOD", 1, 1, 10};
    entries[2] = {m_dir.file("Data/NAB.EOD"), "NAB", "ASX", "NAB.EOD", 1, 1, 10};
    entries[3] = {m_dir.file("Data/BHP.EOD"), "BHP", "ASX", "BHP.EOD", 5, 1, 20};
    m_dir.write("Common/RecentFiles.Dat", bytesOf(EncodeRecentFiles(3, entries, 8)));
    ASSERT_TRUE(LoadRecentFiles());
    const auto& loaded = programState().RecentFileSlots;
    EXPECT_EQ(loaded[1], entries[2]);
    EXPECT_EQ(loaded[2], entries[3]) << "the newer entry, its period and bars";
    EXPECT_TRUE(loaded[3].FileName.empty()) << "freed, the next to be filled";
    EXPECT_EQ(programState().CurrentRecentSlot, 2);
}

TEST_F(RecentFilesTest, SmallScreenUsesFourSlotsAndRestartsTheRing)
{
    std::array<RecentFileEntry, kRecentSlots + 1> entries{};
    for (int i = 1; i <= 8; ++i)
        entries[static_cast<std::size_t>(i)] = {"/d/F" + std::to_string(i) + ".EOD", "", "", "F" + std::to_string(i) + ".EOD", 1, 1, 10};
    m_dir.write("Common/RecentFiles.Dat", bytesOf(EncodeRecentFiles(7, entries, 8)));
    ASSERT_TRUE(LoadRecentFiles());

    // With four slots in use the menu shows items 1 to 4 only, and the stored current slot 7 lies
    // outside the smaller ring, so the next add starts again at slot 1.
    programState().RecentSlotCount = 4;
    ShowRecentFilesMenu();
    EXPECT_TRUE(m_items[3]->isVisible());
    EXPECT_FALSE(m_items[4]->isVisible());

    addChart("/d/NEW.EOD", 5);
    EXPECT_EQ(programState().CurrentRecentSlot, 1);
    EXPECT_EQ(m_items[0]->text().toStdString(), "1: NEW.EOD (W)");

    // The next start-up reads the four saved slots with eight in use.
    ASSERT_TRUE(SaveRecentFiles());
    programState().RecentSlotCount = 8;
    ASSERT_TRUE(LoadRecentFiles());
    EXPECT_EQ(programState().RecentFileSlots[4].FileName, "F4.EOD");
    EXPECT_TRUE(programState().RecentFileSlots[5].FileName.empty()) << "only four entries were saved";
}

TEST_F(RecentFilesTest, EntryKeepsHeaderFieldsAndTheFileNameOfThePath)
{
    // Symbol and market are stored padded to 20 characters, the file name is the last part of the
    // path as given, and period 21.25 captions as M.
    AddRecentFile(header("ANZ", "ASX", 21.25f, 3, 120), "/home/me/Data/ASX/anz.eod");
    const auto& entry = programState().RecentFileSlots[1];
    EXPECT_EQ(entry.Symbol, "ANZ                 ");
    EXPECT_EQ(entry.Market, "ASX                 ");
    EXPECT_EQ(entry.Path, "/home/me/Data/ASX/anz.eod");
    EXPECT_EQ(entry.FileName, "anz.eod");
    EXPECT_EQ(entry.ChartType, 3);
    EXPECT_EQ(entry.BarsLoaded, 120);
    EXPECT_EQ(m_items[0]->text().toStdString(), "1: anz.eod (M)") << "the name as it is on disk";
    EXPECT_TRUE(m_items[0]->isVisible());
}

TEST_F(RecentFilesTest, CaptionMarksThePeriod)
{
    // The caption is the slot number, the trimmed file name and a period letter: 1 gives D, 5
    // gives W, and both 21.25 and 0 give M.
    struct Row {
        float period;
        const char* caption;
    } rows[] = {{1, "3: Bhp.eod (D)"}, {5, "3: Bhp.eod (W)"}, {21.25f, "3: Bhp.eod (M)"}, {0, "3: Bhp.eod (M)"}};
    for (const auto& row : rows) {
        RecentFileEntry entry;
        entry.FileName = " Bhp.eod ";
        entry.Period = row.period;
        EXPECT_EQ(RecentFileCaption(3, entry), row.caption) << "period " << row.period;
    }
}

TEST_F(RecentFilesTest, ShortFileKeepsTheSlotsReadBeforeIt)
{
    std::array<RecentFileEntry, kRecentSlots + 1> entries{};
    for (int i = 1; i <= 8; ++i)
        entries[static_cast<std::size_t>(i)] = {"/d/F.EOD", "", "", "F" + std::to_string(i) + ".EOD", 1, 1, 10};
    auto bytes = bytesOf(EncodeRecentFiles(2, entries, 8));
    // Every slot here encodes to the same size: strings of 8, 0, 0 and 6 bytes with their 2-byte
    // lengths make 22, plus 10 for period, chart type and bars, 32 in all; the 258-byte file less
    // six slots is 66 bytes, the header and two slots.
    const std::size_t twoSlots = bytes.size() - 6 * (bytes.size() - 2) / 8;
    // Five more bytes start slot 3 without finishing it, so loading fails after keeping slots 1
    // and 2 and leaving slot 3 empty.
    m_dir.write("Common/RecentFiles.Dat", bytes.substr(0, twoSlots + 5));

    EXPECT_FALSE(LoadRecentFiles());
    EXPECT_EQ(programState().RecentFileSlots[2].FileName, "F2.EOD");
    EXPECT_TRUE(programState().RecentFileSlots[3].FileName.empty());
}

TEST_F(RecentFilesTest, MissingFileOrStoredSlotOutsideTheRingReadsNoSlots)
{
    // A missing file counts as success and clears every slot, the stale OLD.EOD included.
    programState().RecentFileSlots[2].FileName = "OLD.EOD";
    EXPECT_TRUE(LoadRecentFiles());
    EXPECT_TRUE(programState().RecentFileSlots[2].FileName.empty());

    std::array<RecentFileEntry, kRecentSlots + 1> entries{};
    entries[1].FileName = "A.EOD";
    // Stored current slots 0, 9 and -3 lie outside 1 to 8; loading then reads no slot and the next
    // chart goes to slot 1.
    for (int16_t stored : {0, 9, -3}) {
        m_dir.write("Common/RecentFiles.Dat", bytesOf(EncodeRecentFiles(stored, entries, 8)));
        EXPECT_TRUE(LoadRecentFiles());
        EXPECT_TRUE(programState().RecentFileSlots[1].FileName.empty()) << stored;
        addChart("/d/NEXT.EOD");
        EXPECT_EQ(programState().CurrentRecentSlot, 1) << "a stray stored slot restarts the ring: " << stored;
    }
}

TEST_F(RecentFilesTest, MessageTagsRoundTripAndFallBackToCleared)
{
    // Message tags are saved one byte per flag, 1000 bytes in all, and read back unchanged.
    programState().MessageTags[0] = 1;
    programState().MessageTags[999] = 1;
    ASSERT_TRUE(SaveMessageTags());
    EXPECT_EQ(m_dir.read("Common/MessageTags.Dat").size(), 1000u);

    programState().MessageTags.fill(0);
    LoadMessageTags();
    EXPECT_EQ(programState().MessageTags[0], 1);
    EXPECT_EQ(programState().MessageTags[999], 1);

    // A 10-byte file is too short, so every flag is cleared, as for a missing file below.
    m_dir.write("Common/MessageTags.Dat", std::string(10, '\1'));
    LoadMessageTags();
    EXPECT_EQ(programState().MessageTags[0], 0) << "a short file clears every flag";

    platform::removeFile(MessageTagsPath());
    programState().MessageTags[5] = 1;
    LoadMessageTags();
    EXPECT_EQ(programState().MessageTags[5], 0) << "a missing file shows every warning again";
}

} // namespace
