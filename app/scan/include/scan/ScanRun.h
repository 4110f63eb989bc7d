#pragma once
// The market scan without a window: checks the set-up, compiles the joined
// formula of the ticked scans, and tests every file of a data folder (name,
// header, sector, record count, the price, volume and turnover pre-filters,
// then the compiled steps), reporting each file and each pass to an
// observer that lets pending events run and answers whether to stop.

#include <scan/ScanEvaluation.h>
#include <scan/ScanFormula.h>
#include <scan/ScanList.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct IndicatorSetting;

namespace Scan {

enum class TestCodes { All = 0, ParentsOnly = 1, Derivatives = 2 };

// The pre-filters as the user typed them; read again for every file.
struct ScanPreFilters {
    std::string PriceLower;
    std::string PriceUpper;
    std::string Volume;   // units
    std::string Turnover; // millions
};

struct ScanSetUp {
    std::vector<std::string> Files; // data-file names, as listed
    std::string DataFolder;         // native path
    int LeadIn = 60;
    int PeriodOption = 0; // 0 daily, 1 weekly, 2 monthly
    TestCodes Codes = TestCodes::All;
    int32_t SectorFilter = 0; // 0 none
    int ScanDays = 0;         // traded in the last n weekdays; 0 all
    int32_t StartUpDate = 0;
    int LoadType = 1;         // 1 floating period, 2 fixed period
    ScanPreFilters PreFilters;
};

class ScanObserver {
public:
    virtual ~ScanObserver() = default;
    virtual void progress(int /*index*/) {}
    virtual void passed(int /*index*/) {}
    // Lets pending events run; true when the user asked to stop.
    virtual bool stopRequested() { return false; }
    // The pre-filters now; by default those of the set-up.
    virtual const ScanPreFilters* preFilters() { return nullptr; }
};

enum class ScanOutcome {
    NothingToTest,
    NoScans,
    InvalidPriceRange,
    NoSteps,
    TooManySteps,
    TooManyBars,
    Completed,
    Stopped
};

struct ScanResult {
    ScanOutcome Outcome = ScanOutcome::NothingToTest;
    std::vector<int> Passed; // indexes into Files
    std::string IndicatorList;
    int LookBack = 0;
};

// The joined formula of the ticked scans of list, in list order.
std::string JoinTickedFormulas(const ScanList& list);

// The starting checks with their messages; NothingToTest, NoScans,
// InvalidPriceRange, or Completed when the run may start.
ScanOutcome CheckScanSetUp(const ScanSetUp& setUp, int selectedScans);

// The cut-off date: n weekdays back from the start-up date; 0 for none. Any
// n beyond a few centuries of weekdays reaches the same, earliest, cut-off.
int32_t ScanCutOffDate(int32_t startUpDate, int scanDays);

// The run after the checks. A formula of no steps beeps; more than 128 steps,
// or time points that need more bars than a chart holds (kMostScanBars with
// the lead-in and a margin of 10), give the "Filter error" message; none of
// them tests anything.
ScanResult RunScan(const ScanSetUp& setUp, const std::string& joinedFormula, std::span<IndicatorSetting> settings,
                   ScanStepTable& steps, ScanObserver& observer);

// True when the file name is tested under the code choice.
bool TestsCode(const std::string& name, TestCodes codes);

} // namespace Scan
