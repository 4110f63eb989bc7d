// The Top 150 lists and the figures of one code.

#include "fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using namespace tqprocessdata::Internal;
using namespace pdtest;

// Written into Close of every caller entry beforehand, so a test can tell which entries GetTop150
// overwrote.
constexpr double kUntouched = -12345;

// The entries are packed to 4 bytes as the callers lay them out, so their
// doubles sit off an 8-byte boundary: read a figure by value before a
// check binds a reference to it.
double figure(double value)
{
    return value;
}

// Writes a last-price file of ten records, resets the lists from it, and hands each test m_list as
// the caller's 150-entry array.
class Top150Lists : public InstallFolder {
protected:
    Top150Lists()
    {
        int i = 0;
        // i counts the records added, so each call gets different figures.
        auto add = [&](const std::string& key, double date, int16_t market = 1) {
            LastPriceRecord r;
            r.Key = makeLastPriceKey(key);
            r.Market = market;
            r.Date = date;
            // Distinct figures in a different order for every field.
            r.Open = (i * 7) % 11 + 1;
            // Every multiplier is prime to 11, so for i from 0 to 9 each field takes ten distinct
            // values; for example, i = 2 gives Open 14 % 11 + 1 = 4.
            r.High = (i * 5) % 11 + 20;
            r.Low = (i * 3) % 11 + 0.5;
            r.Close = (i * 4) % 11 + 10;
            r.Volume = (i * 9) % 11 * 1000;
            r.OpenInterest = (i * 2) % 11;
            r.Change = (i * 6) % 11 - 5;
            r.PercentChange = (i * 8) % 11 - 4.5;
            r.Turnover = (i * 10) % 11 * 100;
            ++i;
            m_records.push_back(r);
        };
        // Six stock codes on the latest day; BHPX is the only one longer than three letters.
        for (const char* code : {"BHP", "RIO", "ANZ", "BHPX", "CBA", "WBC"})
            add(std::string(code) + "!ASX", kFri15Mar2024);
        // On an earlier day, so no list takes it.
        add("OLD!ASX", kThu14Mar2024);
        // The one option code, on market 4, which only kind 2 lists.
        add("BHPZZ1!OPT", kFri15Mar2024, 4);
        // Market 2, so none of the kinds below lists it.
        add("XJO!ASX", kFri15Mar2024, 2);
        // A code of blanks, which no list includes.
        add("   !ASX", kFri15Mar2024);
        LastPriceTable table;
        table.assign(m_records);
        EXPECT_TRUE(writeLastPriceFile(lastPriceFile(), table));
        // The root is passed with a trailing separator here and without one in the absent-file
        // test.
        ResetTop150((root() + "/").c_str());
        for (auto& entry : m_list)
            entry.Close = kUntouched;
    }

    // Reads back the first count codes, dropping zero units and narrowing each UTF-16 unit to a
    // char, which is enough for these plain-letter codes.
    std::vector<std::string> codes(int32_t count) const
    {
        std::vector<std::string> result;
        for (int32_t i = 0; i < count; ++i) {
            std::string code;
            for (uint16_t unit : m_list[static_cast<std::size_t>(i)].Code)
                if (unit != 0)
                    code += static_cast<char>(unit);
            result.push_back(code);
        }
        return result;
    }

    std::vector<LastPriceRecord> m_records;
    std::array<Top150Entry, 150> m_list{};
};

// Kind 1 takes market-1 codes of at most three letters, kind 2 the option market, and kind 3
// market-1 codes of any length, all from the latest day only.
TEST_F(Top150Lists, EachKindTakesItsMarketCodeLengthAndLatestDay)
{
    struct Case {
        int32_t kind;
        std::set<std::string> codes;
    };
    const Case cases[] = {
        {1, {"BHP", "RIO", "ANZ", "CBA", "WBC"}},
        {2, {"BHPZZ1"}},
        {3, {"BHP", "RIO", "ANZ", "BHPX", "CBA", "WBC"}},
        {9, {"BHP", "RIO", "ANZ", "CBA", "WBC"}}, // any other kind counts as 1
    };
    for (const auto& c : cases) {
        for (auto& entry : m_list)
            entry.Close = kUntouched;
        // The arguments are list, capacity, sort key (11 is percent change), order (0 descending)
        // and kind.
        int32_t count = GetTop150(m_list.data(), 150, 11, 0, c.kind);
        auto listed = codes(count);
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), c.codes) << "kind " << c.kind;
        EXPECT_EQ(count, static_cast<int32_t>(c.codes.size())) << "kind " << c.kind;
        // The rest of the caller's list is left as it was.
        EXPECT_EQ(figure(m_list[static_cast<std::size_t>(count)].Close), kUntouched);
    }
}

TEST_F(Top150Lists, OrdersByEachKeyBothWays)
{
    // Maps sort keys 2 to 12 to the field they order by; key 1 orders by code and is checked after
    // the loop.
    auto figure = [](const Top150Entry& e, int32_t key) {
        switch (key) {
        case 2: return static_cast<double>(e.Market);
        case 3: return static_cast<double>(e.Date);
        case 4: return e.Open;
        case 5: return e.High;
        case 6: return e.Low;
        case 7: return e.Close;
        case 8: return e.Volume;
        case 9: return e.OpenInterest;
        case 10: return e.Change;
        case 11: return e.PercentChange;
        default: return e.Turnover;
        }
    };
    for (int32_t key = 2; key <= 12; ++key) {
        for (int32_t order : {0, 1}) {
            int32_t count = GetTop150(m_list.data(), 150, key, order, 3);
            ASSERT_EQ(count, 6);
            for (int32_t i = 1; i < count; ++i) {
                double before = figure(m_list[static_cast<std::size_t>(i - 1)], key);
                double after = figure(m_list[static_cast<std::size_t>(i)], key);
                // Order 1 sorts ascending and order 0 descending.
                if (order == 1)
                    EXPECT_LE(before, after) << "key " << key << " row " << i;
                else
                    EXPECT_GE(before, after) << "key " << key << " row " << i;
            }
        }
    }
    // Key 1 orders by code text, so ascending starts at ANZ.
    ASSERT_EQ(GetTop150(m_list.data(), 150, 1, 1, 3), 6);
    EXPECT_EQ(codes(6), (std::vector<std::string>{"ANZ", "BHP", "BHPX", "CBA", "RIO", "WBC"}));
    ASSERT_EQ(GetTop150(m_list.data(), 150, 1, 0, 3), 6);
    EXPECT_EQ(codes(6).front(), "WBC");
}

TEST_F(Top150Lists, PercentChangeDescendingPutsTheLargestFirst)
{
    ASSERT_EQ(GetTop150(m_list.data(), 150, 11, 0, 3), 6);
    double largest = -1e9, smallest = 1e9;
    for (const auto& r : m_records)
        if (r.Market == 1 && r.Date == kFri15Mar2024 && keyText(r.Key) != "!ASX") {
            largest = std::max(largest, r.PercentChange);
            smallest = std::min(smallest, r.PercentChange);
        }
    EXPECT_EQ(figure(m_list[0].PercentChange), largest);
    ASSERT_EQ(GetTop150(m_list.data(), 150, 11, 1, 3), 6);
    EXPECT_EQ(figure(m_list[0].PercentChange), smallest);
}

TEST_F(Top150Lists, NeverWritesPastTheCallersCapacity)
{
    // With capacity 2 only two entries are written, and entry 2 keeps the sentinel.
    EXPECT_EQ(GetTop150(m_list.data(), 2, 11, 0, 3), 2);
    EXPECT_EQ(figure(m_list[2].Close), kUntouched);
    EXPECT_EQ(GetTop150(m_list.data(), 0, 11, 0, 3), 0);
    // A null list writes nothing and returns 0.
    EXPECT_EQ(GetTop150(nullptr, 150, 11, 0, 3), 0);
}

TEST_F(Top150Lists, EntryHoldsTheCodeAsUtf16AndTheFigures)
{
    ASSERT_EQ(GetTop150(m_list.data(), 150, 1, 1, 1), 5);
    const auto& anz = m_list[0];
    // The code is copied out as bytes and expected in little-endian UTF-16, padded with zeros to
    // 60 bytes.
    uint8_t code[60];
    std::memcpy(code, anz.Code, sizeof code);
    const uint8_t expected[6] = {'A', 0, 'N', 0, 'Z', 0};
    EXPECT_EQ(std::memcmp(code, expected, 6), 0);
    EXPECT_TRUE(std::all_of(code + 6, code + 60, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(anz.Date, kFri15Mar2024);
    EXPECT_EQ(anz.Market, 1);
    // ANZ was the third record added, so its figures come from i = 2.
    const auto& record = m_records[2];
    EXPECT_EQ(figure(anz.Close), record.Close);
    EXPECT_EQ(figure(anz.Turnover), record.Turnover);
    EXPECT_EQ(figure(anz.PercentChange), record.PercentChange);
}

// The figures are written into the second entry, and only when the count passed is at least 2.
TEST_F(Top150Lists, FiguresByCodeFillTheSecondEntry)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(GetLastDBFiguresByCode("NONE!ASX", m_list.data(), 2), 0);
    // An unknown key shows one message with the key padded with blanks, returns 0, and leaves
    // entry 1 untouched.
    expectMessages(box, {{"NONE!ASX                      ", ""}}, "unknown key");
    EXPECT_EQ(figure(m_list[1].Close), kUntouched);

    box.clear();
    // A known key shows two messages, so two OK answers are queued.
    box.answer(platform::IDOK).answer(platform::IDOK);
    EXPECT_GT(GetLastDBFiguresByCode("BHP!ASX", m_list.data(), 2), 0);
    const auto& bhp = m_records[0];
    // BHP was added with i = 0, so its figures are Open 1, High 20, Low 0.5, Close 10, Change -5
    // and percent change -4.5, as the summary text shows.
    expectMessages(box,
                   {{"BHP!ASX                       ", ""},
                    {"BHP ,O:1.0000, H:20.0000, L:0.5000, C:10.0000, V:0.0000, Ch:-5.0000, Pc:-4.5000, To:0.00",
                     "Last Price Information"}},
                   "BHP");
    EXPECT_EQ(figure(m_list[1].Close), bhp.Close);
    EXPECT_EQ(figure(m_list[0].Close), kUntouched);

    box.clear();
    box.answer(platform::IDOK).answer(platform::IDOK);
    m_list[1].Close = kUntouched;
    // A count of 1 leaves no second entry, so entry 1 keeps the sentinel even though the key is
    // found.
    EXPECT_GT(GetLastDBFiguresByCode("BHP!ASX", m_list.data(), 1), 0);
    EXPECT_EQ(figure(m_list[1].Close), kUntouched);
}

TEST_F(Top150Lists, MissingFileGivesEmptyListsAfterAMessage)
{
    platform::removeFile(lastPriceFile());
    // The reset itself shows nothing; the read error surfaces at the next GetTop150.
    ResetTop150(root().c_str());
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(GetTop150(m_list.data(), 150, 11, 0, 1), 0);
    expectMessages(box, {{"Error reading the Latest Price file in the Common folder.", "File Error"}}, "missing");
}

} // namespace
