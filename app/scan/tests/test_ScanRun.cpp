// The scan run over a folder of small end-of-day files, headless.

#include <scan/ScanRun.h>

#include <indicatorsettings/IndicatorSetting.h>

#include <common/ProgramState.h>

#include <platform/paths.h>

#include "DataFixture.h"
#include "eod_fixture.h"

#include <gtest/gtest.h>

#include <array>

using namespace Scan;

namespace {

constexpr int32_t kFirstDate = 44004; // a Monday

// Each file: 200 weekday records; `up` makes the last close above the one
// before it.
struct FileFixture {
    const char* name;
    bool up;
    // records[198] is set half a point below lastClose for an "up" file and half a point above
    // otherwise. Record 199's high and low lie one point either side of lastClose.
    float lastClose;
};

// Six of the ten files are "up", so a plain close-above-yesterday scan passes AAA, BHP, BHPO, DDD,
// AUD-USD and FFF in this order.
const FileFixture kFiles[] = {
    {"AAA.EOD", true, 12},    {"BBB.EOD", false, 12}, {"BHP.EOD", true, 45},   {"BHPO.EOD", true, 0.5f},
    {"CCC.EOD", false, 3},    {"DDD.EOD", true, 7},   {"AUD-USD.EOD", true, 0.7f}, {"EEE.EOD", false, 20},
    {"FFF.EOD", true, 150},   {"GGG.EOD", false, 1},
};

// stopRequested counts its calls. With stopAfter at -1 it never asks to stop; with stopAfter = 2
// it returns true from the third call on. passed records each passing file's index into
// setUp.Files.
class Observer : public ScanObserver {
public:
    bool stopRequested() override { return stopAfter >= 0 && ++seen > stopAfter; }
    void passed(int index) override { passes.push_back(index); }
    int stopAfter = -1;
    int seen = 0;
    std::vector<int> passes;
};

class ScanRunTest : public DataFixture {
protected:
    // settings[0].Value1 is the period that the RSI scan's look-back of 14 + 1 + 10 + 60 reads.
    // StartUpDate lies 300 days after the first record, after the 200 weekday records end.
    void SetUp() override
    {
        settings[0].Value1 = 14;
        folder = m_dir.path() + "/Data/ASX";
        platform::paths::createFolders(folder);
        for (const FileFixture& file : kFiles) {
            auto records = tqmain::fixture::weekdayRecords(kFirstDate, 200);
            records[198].Close = file.lastClose + (file.up ? -0.5f : 0.5f);
            records[199].Close = file.lastClose;
            records[199].High = file.lastClose + 1;
            records[199].Low = file.lastClose - 1;
            std::string stem = file.name;
            stem = stem.substr(0, stem.find('.'));
            m_dir.write("Data/ASX/" + std::string(file.name),
                        tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, stem, stem + " Ltd"), records));
            setUp.Files.push_back(file.name);
        }
        setUp.DataFolder = folder;
        setUp.StartUpDate = kFirstDate + 300;
    }

    std::vector<std::string> passedNames(const ScanResult& result)
    {
        std::vector<std::string> names;
        for (int i : result.Passed)
            names.push_back(setUp.Files[static_cast<std::size_t>(i)]);
        return names;
    }

    ScanResult run(const std::string& formula)
    {
        // The steps table and the observer are reused by every run within one test, so each run
        // must reset what an earlier one left.
        return RunScan(setUp, formula, settings, steps, observer);
    }

    std::array<IndicatorSetting, 100> settings{};
    std::string folder;
    ScanSetUp setUp;
    ScanStepTable steps;
    Observer observer;
};

TEST_F(ScanRunTest, FindsTheFilesWhoseCloseRose)
{
    const ScanResult result = run("P_C(1),>,P_C(2)");
    EXPECT_EQ(result.Outcome, ScanOutcome::Completed);
    EXPECT_EQ(passedNames(result),
              (std::vector<std::string>{"AAA.EOD", "BHP.EOD", "BHPO.EOD", "DDD.EOD", "AUD-USD.EOD", "FFF.EOD"}));
    // The observer sees each pass as it happens, in the same order as result.Passed.
    EXPECT_EQ(observer.passes, result.Passed);
    EXPECT_EQ(result.IndicatorList, "");
}

TEST_F(ScanRunTest, CodesPricesAndRecordCounts)
{
    // ParentsOnly drops BHPO.EOD, and Derivatives keeps only BHPO.EOD and AUD-USD.EOD.
    setUp.Codes = TestCodes::ParentsOnly;
    EXPECT_EQ(passedNames(run("P_C(1),>,P_C(2)")),
              (std::vector<std::string>{"AAA.EOD", "BHP.EOD", "DDD.EOD", "AUD-USD.EOD", "FFF.EOD"}));
    setUp.Codes = TestCodes::Derivatives;
    EXPECT_EQ(passedNames(run("P_C(1),>,P_C(2)")), (std::vector<std::string>{"BHPO.EOD", "AUD-USD.EOD"}));
    setUp.Codes = TestCodes::All;
    // An upper price of 20 alone removes BHP (45) and FFF (150). Adding a lower price of 5 then
    // also removes BHPO (0.5) and AUD-USD (0.7).
    setUp.PreFilters.PriceUpper = "20";
    EXPECT_EQ(passedNames(run("P_C(1),>,P_C(2)")),
              (std::vector<std::string>{"AAA.EOD", "BHPO.EOD", "DDD.EOD", "AUD-USD.EOD"}));
    setUp.PreFilters.PriceLower = "5";
    EXPECT_EQ(passedNames(run("P_C(1),>,P_C(2)")), (std::vector<std::string>{"AAA.EOD", "DDD.EOD"}));
    setUp.PreFilters = {};
    // Monthly bars need more records than the files hold.
    setUp.PeriodOption = 2;
    EXPECT_TRUE(run("P_C(1),>,P_C(2)").Passed.empty());
}

TEST_F(ScanRunTest, RelativeStrengthScanMarksItsIndicator)
{
    const ScanResult result = run("I_RSI(1),>,VAL(0)");
    EXPECT_EQ(result.IndicatorList, "1");
    // 85 is the RSI period 14, plus time point 1, plus 10 and 60. IndicatorList "1" marks token 1.
    EXPECT_EQ(result.LookBack, 14 + 1 + 10 + 60);
    EXPECT_EQ(run("P_C(1),>,P_C(2)").IndicatorList, "") << "marks of an earlier run are cleared";
}

TEST_F(ScanRunTest, StartingChecks)
{
    tqtest::ScriptedMessageBox box;
    // Four OK answers are scripted, but the fourth start-up check passes and shows no message, so
    // only three are used before the REP(129) run.
    for (int k = 0; k < 4; ++k)
        box.answer(platform::IDOK);
    EXPECT_EQ(CheckScanSetUp(setUp, 0), ScanOutcome::NoScans);
    setUp.PreFilters.PriceLower = "5";
    EXPECT_EQ(CheckScanSetUp(setUp, 1), ScanOutcome::InvalidPriceRange);
    setUp.PreFilters.PriceUpper = "4";
    EXPECT_EQ(CheckScanSetUp(setUp, 1), ScanOutcome::InvalidPriceRange);
    // Lower 0 with upper 10 is a valid range.
    setUp.PreFilters = {"0", "10", "", ""};
    EXPECT_EQ(CheckScanSetUp(setUp, 1), ScanOutcome::Completed);
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "No scans have been selected.");
    EXPECT_EQ(box.messages()[0].title, "No Scans");
    EXPECT_EQ(box.messages()[1].text, "Both upper and lower values are required to limit the scan by price range.");
    EXPECT_EQ(box.messages()[2].text, "In a price range scan the lower value must be less than the upper value.");
    EXPECT_EQ(box.messages()[2].title, "Invalid Price Range");

    // 129 steps exceed the 128 the table stores, so the run is refused with the filter message.
    EXPECT_EQ(run("P_C(1),>,P_C(2) REP(129)").Outcome, ScanOutcome::TooManySteps);
    ASSERT_EQ(box.messages().size(), 4u);
    EXPECT_EQ(box.messages()[3].text, "The maximum number of filters has been exceeded.\r\nChange the number of "
                                      "testing periods or select a\r\nlesser number of tests.");
    EXPECT_EQ(box.messages()[3].title, "Filter error");
    setUp.Files.clear();
    EXPECT_EQ(CheckScanSetUp(setUp, 1), ScanOutcome::NothingToTest);
}

// Typed formulas whose time points or repeats no chart holds are refused
// with the filter message before a bar is made for them; nothing is tested
// and no file changes.
TEST_F(ScanRunTest, LookBacksAndRepeatsBeyondAChartAreRefused)
{
    // Every refused row must show this one message with the title "Filter error".
    const std::string message = "The maximum number of filters has been exceeded.\r\nChange the number of testing "
                                "periods or select a\r\nlesser number of tests.";
    struct Row {
        const char* formula;
        ScanOutcome outcome;
    } rows[] = {
        {"P_C(2000000000),>,VAL(1)", ScanOutcome::TooManyBars},
        {"P_C(1),>,P_H(2-99999999999999999999)", ScanOutcome::TooManyBars},
        {"I_RSI(9999999999),>,VAL(1)", ScanOutcome::TooManyBars},
        {"P_C(2147483647),>,VAL(1) REP(2)", ScanOutcome::TooManyBars},
        {"V_(1-1431),>,VAL(1)", ScanOutcome::TooManyBars}, // 1431 + 10 + 60: one bar more than a chart holds
        {"V_(1-1430),>,VAL(1)", ScanOutcome::Completed},
        {"P_C(1),>,P_C(2) REP(3000000000)", ScanOutcome::TooManySteps},
        {"P_C(1),>),VAL(1) REP(99999999999)", ScanOutcome::TooManySteps},
        {"P_C(1),>,VAL(1) AND P_C(1),>),VAL(1) REP(4294967297)", ScanOutcome::TooManySteps},
    };
    // The bytes of every data file are kept so the test can show that no run, refused or not,
    // changes a file.
    const auto names = platform::paths::list(folder, "*");
    std::vector<std::string> before;
    for (const auto& name : names)
        before.push_back(m_dir.read("Data/ASX/" + name));
    for (const Row& row : rows) {
        tqtest::ScriptedMessageBox box;
        // Only refused rows script an answer, so the completing row must show no message at all.
        const bool refused = row.outcome != ScanOutcome::Completed;
        if (refused)
            box.answer(platform::IDOK);
        const ScanResult result = run(row.formula);
        EXPECT_EQ(result.Outcome, row.outcome) << row.formula;
        if (refused) {
            ASSERT_EQ(box.messages().size(), 1u) << row.formula;
            EXPECT_EQ(box.messages()[0].text, message) << row.formula;
            EXPECT_EQ(box.messages()[0].title, "Filter error") << row.formula;
            EXPECT_TRUE(result.Passed.empty()) << row.formula;
        } else {
            EXPECT_TRUE(box.messages().empty()) << row.formula;
            EXPECT_EQ(result.LookBack, kMostScanBars) << row.formula;
        }
    }
    ASSERT_EQ(platform::paths::list(folder, "*"), names);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(m_dir.read("Data/ASX/" + names[i]), before[i]) << names[i];
}

TEST_F(ScanRunTest, ScanDaysBeyondEveryDateTestEveryFile)
{
    // Five weekdays back from Monday 44004 is the Monday before, 44004 - 7 = 43997.
    EXPECT_EQ(ScanCutOffDate(kFirstDate, 5), kFirstDate - 7);
    // A ScanDays of two billion reaches past every date without overflowing, so all six "up" files
    // pass.
    setUp.ScanDays = 2'000'000'000;
    EXPECT_EQ(run("P_C(1),>,P_C(2)").Passed.size(), 6u);
}

TEST_F(ScanRunTest, StopAsksAndKeepsWhatWasFound)
{
    tqtest::ScriptedMessageBox box;
    // The first prompt, at the third call, is answered No and the run goes on. The second, after
    // the fourth file, is answered Yes, which keeps AAA, BHP and BHPO. The stop flag in
    // programState is cleared afterwards.
    box.answer(platform::IDNO).answer(platform::IDYES);
    observer.stopAfter = 2; // asks after the third and the fourth file
    const ScanResult result = run("P_C(1),>,P_C(2)");
    EXPECT_EQ(result.Outcome, ScanOutcome::Stopped);
    EXPECT_EQ(passedNames(result), (std::vector<std::string>{"AAA.EOD", "BHP.EOD", "BHPO.EOD"}));
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "Are you sure you stop this operation.");
    EXPECT_EQ(box.messages()[0].title, "Stop Operation");
    EXPECT_FALSE(programState().StopRequested.requested());
}

TEST_F(ScanRunTest, CutOffDateAndJoining)
{
    // 44004 is a Monday: three weekdays back is the Wednesday before.
    EXPECT_EQ(ScanCutOffDate(44004, 3), 43999);
    // Zero scan days gives a cut-off of 0.
    EXPECT_EQ(ScanCutOffDate(44004, 0), 0);
    setUp.ScanDays = 3; // the files ended long before the start-up date
    EXPECT_TRUE(run("P_C(1),>,P_C(2)").Passed.empty());

    ScanList list;
    // Only ticked entries are joined, with " AND " between them and in upper case. REF takes the
    // entry's RefValue as three digits, 014.
    for (auto [selected, formula] : {std::pair{true, "p_c(1),>,p_c(2)"}, std::pair{false, "X"},
                                     std::pair{true, "V_(1),>,VAL(REF)"}}) {
        ScanDefinition scan;
        scan.Selected = selected;
        scan.FormulaString = formula;
        scan.RefValue = 14;
        list.Entries.push_back(scan);
    }
    EXPECT_EQ(JoinTickedFormulas(list), "P_C(1),>,P_C(2) AND V_(1),>,VAL(014)");
}

} // namespace

// The sector test reads the header as the file holds it (the chart loader's
// company-name look-up plays no part): a share whose file carries its code
// as the company name keeps its file's sector whatever the fundamentals
// database says.
TEST_F(ScanRunTest, TheSectorTestReadsTheFilesOwnHeader)
{
    // Only BHP.EOD is rewritten, with a header whose company name is its code, industry 1510 and
    // sector 15. Its last close is one point above the one before.
    auto records = tqmain::fixture::weekdayRecords(kFirstDate, 200);
    records[199].Close = records[198].Close + 1;
    EodHeader header = tqmain::fixture::headerFor(records, "BHP", "BHP");
    header.GICSIndustry = 1510;
    header.GICSSector = 15;
    m_dir.write("Data/ASX/BHP.EOD", tqmain::fixture::fileBytes(header, records));
    makeFundamentals("BHP", "BHP Billiton Ltd", 2020, 20);
    programState().CurrentMarketCode = "ASX";

    // 151015 begins with the header's 1510 and passes BHP alone. 202020 begins with the 2020 given
    // to makeFundamentals and finds nothing, so the fundamentals record plays no part.
    setUp.SectorFilter = 151015;
    EXPECT_EQ(passedNames(run("P_C(1),>,P_C(2)")), (std::vector<std::string>{"BHP.EOD"}));
    setUp.SectorFilter = 202020;
    EXPECT_TRUE(run("P_C(1),>,P_C(2)").Passed.empty());
}
