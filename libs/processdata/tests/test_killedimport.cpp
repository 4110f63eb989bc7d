// An import killed at any moment: every end-of-day file stays whole, and
// importing the same day again gives the files of an import that was never
// interrupted.
//
// The import runs in a child process traced with ptrace, which is killed
// (SIGKILL) as it enters its n-th system call that changes a file, for
// every n in turn: every point at which a kill can fall between two changes.

#include "fixture.h"

#include <platform/msgbox.h>
#include <platform/testing/killing.h>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace pdtest;
using tqtest::runKilledAt;
using tqtest::TracedRun;

// The end-of-day files of the data folder and the last-price database, by
// name (the hidden temporary files of a rewrite that never finished are no
// data of the system).
using Files = std::map<std::string, std::string>;

class KilledImport : public InstallFolder {
protected:
    Files files() const
    {
        Files found;
        for (const auto& name : platform::paths::list(asxFile(""), "*.EOD", platform::paths::ListKind::Files))
            found[name] = m_dir.read("data/asx/" + name);
        if (platform::fileExists(lastPriceFile()))
            found["LastPce.dat"] = m_dir.read("Common/LastPce.dat");
        return found;
    }

    void restore(const Files& state)
    {
        for (const auto& name : platform::paths::list(asxFile(""), "*", platform::paths::ListKind::Files))
            platform::removeFile(asxFile(name));
        platform::removeFile(lastPriceFile());
        for (const auto& [name, bytes] : state)
            m_dir.write(name == "LastPce.dat" ? "Common/LastPce.dat" : "data/asx/" + name, bytes);
    }

    // The data manager's import of one price file.
    void importDay(const std::string& prices, int32_t day)
    {
        platform::SilentMessageHandler quiet;
        platform::ScopedMessageHandler handler(&quiet);
        TQDataVersion(root().c_str(), nullptr, nullptr);
        TQReadLatestPrice(0);
        TQProcessDataFile(prices.c_str());
        TQFinishImport(day);
    }

    // A file reads whole when the check comparing its size with its header
    // (the one the next import makes too) passes without a message; a
    // message fails the test with its text.
    static bool readsWhole(const std::string& path)
    {
        tqtest::ScriptedMessageBox box;
        float low = 0;
        float high = 0;
        float close = 0;
        return MinMaxEODFile(path.c_str(), 0, &low, &high, &close) != 0 && box.messages().empty();
    }
};

TEST_F(KilledImport, LeavesNoDamagedFileAndReimportsToTheSameFiles)
{
    // Monday 18 March 2024 into: a file ending the Wednesday before (two
    // padded days and the record in one append), one ending on Friday, one
    // that already holds Monday (a correction in place), one starting the
    // Wednesday after (an expansion backwards, then the correction), and a
    // new instrument; then the last-price database.
    writeEod(asxFile("PAD.EOD"), headerFor(weekdays(kWed13Mar2024 - 7, 6), "PAD"), weekdays(kWed13Mar2024 - 7, 6));
    writeEod(asxFile("FRI.EOD"), headerFor(weekdays(kFri15Mar2024 - 4, 5), "FRI"), weekdays(kFri15Mar2024 - 4, 5));
    writeEod(asxFile("FIX.EOD"), headerFor(weekdays(kMon18Mar2024 - 7, 6), "FIX"), weekdays(kMon18Mar2024 - 7, 6));
    writeEod(asxFile("LATE.EOD"), headerFor(weekdays(kMon18Mar2024 + 2, 3), "LATE"), weekdays(kMon18Mar2024 + 2, 3));
    const std::string prices = priceFile(priceLine("PAD", "20240318", 1520) + priceLine("FRI", "20240318", 1630)
                                         + priceLine("FIX", "20240318", 1740) + priceLine("LATE", "20240318", 1850)
                                         + priceLine("NEW", "20240318", 1960) + priceLine("PAD", "20240318", 1525));
    // Friday's prices again, so that the last-price database exists.
    importDay(priceFile(priceLine("FRI", "20240315", 1400), "friday.txt"), kFri15Mar2024);
    const Files before = files();
    ASSERT_EQ(before.size(), 5u) << "four data files and the last prices";

    const TracedRun whole = runKilledAt(0, [&] { importDay(prices, kMon18Mar2024); });
    ASSERT_TRUE(whole.failure.empty()) << whole.failure;
    const Files expected = files();
    ASSERT_EQ(expected.size(), 6u);
    ASSERT_GT(whole.fileChanges, 10);

    for (int killAt = 1; killAt <= whole.fileChanges; ++killAt) {
        restore(before);
        const TracedRun run = runKilledAt(killAt, [&] { importDay(prices, kMon18Mar2024); });
        ASSERT_TRUE(run.failure.empty()) << run.failure;
        ASSERT_TRUE(run.killed) << "killed at change " << killAt;
        for (const auto& [name, bytes] : files()) {
            if (name == "LastPce.dat")
                continue;
            EXPECT_TRUE(readsWhole(asxFile(name))) << name << ", killed at change " << killAt;
        }

        importDay(prices, kMon18Mar2024);
        const Files again = files();
        EXPECT_EQ(again.size(), expected.size()) << "killed at change " << killAt;
        for (const auto& [name, bytes] : expected)
            EXPECT_TRUE(again.contains(name) && again.at(name) == bytes)
                << name << " differs after a re-import, killed at change " << killAt;
    }
}

// What a kill between the append and the header write leaves: records (or
// part of one) beyond the header's count. The next import cuts them off
// without a message and writes its day as if they had never been written.
TEST_F(KilledImport, AnUnfinishedAppendIsCutOff)
{
    const auto records = weekdays(kFri15Mar2024 - 4, 5);
    auto appended = records;
    appended.push_back(bar(kMon18Mar2024, 99));
    const std::string sound = tqmain::fixture::fileBytes(headerFor(records), records);
    const std::string unfinished = tqmain::fixture::fileBytes(headerFor(records), appended);
    const std::pair<const char*, std::string> tails[] = {
        {"a whole record", unfinished},
        {"part of a record", unfinished.substr(0, unfinished.size() - 20)},
        {"two records", unfinished + unfinished.substr(unfinished.size() - tqmain::kEodRecordSize)},
    };
    const std::string prices = priceFile(priceLine("BHP", "20240318", 1520));

    m_dir.write("data/asx/BHP.EOD", sound);
    importDay(prices, kMon18Mar2024);
    const std::string expected = m_dir.read("data/asx/BHP.EOD");
    ASSERT_EQ(expected.size(), sound.size() + tqmain::kEodRecordSize);

    for (const auto& [name, bytes] : tails) {
        m_dir.write("data/asx/BHP.EOD", bytes);
        platform::removeFile(lastPriceFile());
        tqtest::ScriptedMessageBox box;
        ASSERT_EQ(loadTables(), 4.0f);
        EXPECT_EQ(TQProcessDataFile(prices.c_str()), 1) << name;
        EXPECT_TRUE(box.messages().empty()) << name << ": " << box.messages()[0].text;
        EXPECT_EQ(m_dir.read("data/asx/BHP.EOD"), expected) << name;
    }
}

} // namespace
