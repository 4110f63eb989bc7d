#include <scan/ScanRun.h>

#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/PriceBarLoaders.h>
#include <common/ProgramState.h>

#include <indicators/CalculateInds.h>
#include <indicators/IndicatorFiles.h>
#include <indicatorsettings/IndicatorSetting.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>

namespace Scan {

namespace {

double number(const std::string& text)
{
    return platform::text::leadingNumber(text);
}

void errorBox(const char* text, const char* title)
{
    platform::Beep();
    platform::MsgBox(text, platform::MB_Critical, title);
}

void tooMuchToTest()
{
    errorBox("The maximum number of filters has been exceeded.\r\nChange the number of testing periods or "
             "select a\r\nlesser number of tests.",
             "Filter error");
}

// More weekdays back than this reach before every date a file holds.
constexpr int kMostScanDays = 100000;

} // namespace

std::string JoinTickedFormulas(const ScanList& list)
{
    std::string joined;
    bool first = true;
    for (int n = 1; n <= list.count(); ++n) {
        if (!list[n].Selected)
            continue;
        const std::string formula = ReferencedFormula(list[n].FormulaString, list[n].RefValue);
        if (first)
            joined = platform::text::trim(formula);
        else
            joined = platform::text::trim(joined) + " AND " + formula;
        first = false;
    }
    return joined;
}

ScanOutcome CheckScanSetUp(const ScanSetUp& setUp, int selectedScans)
{
    if (setUp.Files.empty())
        return ScanOutcome::NothingToTest;
    if (selectedScans <= 0) {
        errorBox("No scans have been selected.", "No Scans");
        return ScanOutcome::NoScans;
    }
    const double lower = number(setUp.PreFilters.PriceLower);
    const double upper = number(setUp.PreFilters.PriceUpper);
    if (lower > 0 && upper <= 0) {
        errorBox("Both upper and lower values are required to limit the scan by price range.", "Invalid Price Range");
        return ScanOutcome::InvalidPriceRange;
    }
    if (lower > 0 && upper < lower) {
        errorBox("In a price range scan the lower value must be less than the upper value.", "Invalid Price Range");
        return ScanOutcome::InvalidPriceRange;
    }
    return ScanOutcome::Completed;
}

int32_t ScanCutOffDate(int32_t startUpDate, int scanDays)
{
    if (scanDays <= 0)
        return 0;
    int32_t date = startUpDate;
    for (int k = 0; k < std::min(scanDays, kMostScanDays); ++k)
        date = DateFunctions::PreviousWeekday(date);
    return date;
}

bool TestsCode(const std::string& name, TestCodes codes)
{
    if (codes == TestCodes::All)
        return true;
    const std::string upper = platform::text::upper(name);
    const auto dotAt = upper.find('.');
    const std::size_t dot = dotAt == std::string::npos ? 0 : dotAt + 1; // 1-based, 0 for none
    if (codes == TestCodes::ParentsOnly)
        return !(dot > 4 && upper.find("OS-") == std::string::npos && upper.find("AUD-") == std::string::npos
                 && upper.find("COM-") == std::string::npos);
    if (codes == TestCodes::Derivatives)
        return dot != 4;
    return true;
}

ScanResult RunScan(const ScanSetUp& setUp, const std::string& joinedFormula, std::span<IndicatorSetting> settings,
                   ScanStepTable& steps, ScanObserver& observer)
{
    ScanResult result;
    auto& state = programState();
    const LookBackContext context{settings, setUp.LeadIn};
    const Compilation compiled = CompileScanFormula(steps, joinedFormula, context);
    if (compiled.count == 0) {
        platform::Beep();
        result.Outcome = ScanOutcome::NoSteps;
        return result;
    }
    if (compiled.count > kMaxScanSteps) {
        tooMuchToTest();
        result.Outcome = ScanOutcome::TooManySteps;
        return result;
    }
    // Time points a chart cannot hold are refused before any bar is made
    // for them (a look-back of two thousand million bars asked for 80 GB).
    if (int64_t{compiled.bars} + 10 + setUp.LeadIn > kMostScanBars) {
        tooMuchToTest();
        result.Outcome = ScanOutcome::TooManyBars;
        return result;
    }
    const int lookBack = compiled.bars + 10 + setUp.LeadIn;
    result.LookBack = lookBack;
    const float periodFactor = setUp.PeriodOption == 1 ? 5.0f : setUp.PeriodOption == 2 ? 21.25f : 1.0f;
    const int32_t cutOff = ScanCutOffDate(setUp.StartUpDate, setUp.ScanDays);

    const auto files = indicators::tqMainIndicatorFiles(setUp.DataFolder,
                                                        platform::paths::join(state.ProgramFolder, "Kestrel"));
    ScanEvaluator evaluator(settings, files.get(), periodFactor);
    evaluator.clearMarks();
    indicators::QuietCalculations quiet;

    std::vector<PriceBar> bars;
    // The run's own header record, through which every load gets its file,
    // period and bar count; nothing else of it is read by the loaders, so
    // what one load leaves in it does not reach the next.
    ChartHeader header;
    header.Period = periodFactor;
    // The folder with its separator, so that a file's path is the folder
    // and its name copied into the buffer the last one left.
    const std::string folderPrefix = [&] {
        std::string joined = platform::paths::join(setUp.DataFolder, "x");
        joined.pop_back();
        return joined;
    }();
    result.Outcome = ScanOutcome::Completed;
    for (int i = 0; i < static_cast<int>(setUp.Files.size()); ++i) {
        observer.progress(i);
        const std::string name = platform::text::upper(setUp.Files[static_cast<std::size_t>(i)]);
        const ScanPreFilters& filters = observer.preFilters() ? *observer.preFilters() : setUp.PreFilters;
        [&] {
            if (!TestsCode(name, setUp.Codes))
                return;
            const std::string& file = setUp.Files[static_cast<std::size_t>(i)];
            if (file.empty() || file.front() == '/' || file.front() == '\\')
                header.DataPath = platform::paths::join(setUp.DataFolder, file);
            else
                header.DataPath.assign(folderPrefix).append(file);
            header.LoadedBars = static_cast<int16_t>(std::min(lookBack, 32767));
            // One open a file: the loader reads the header before the bars
            // and leaves it in EodHeaderBuffer as the file holds it (no
            // company name is looked up: a scan names none, and its sector
            // test reads the file's own), so the header's tests follow the
            // load with the same outcome as before it.
            // The array of every file: the loader fills bars 1 to n and
            // nothing reads beyond n, so what an earlier file left there
            // needs no clearing.
            if (bars.size() != static_cast<std::size_t>(lookBack) + 2)
                bars.assign(static_cast<std::size_t>(lookBack) + 2, PriceBar{});
            const int32_t n =
                setUp.LoadType == 1 && periodFactor > 1
                    ? DataFileRoutines::LoadBarsByCalendarPeriods(bars, header)
                    : DataFileRoutines::LoadBarsByRecordRangeAsStored(bars, header);
            if (n <= 0)
                return;
            const EodHeader& eod = state.EodHeaderBuffer;
            if (eod.FileVersion != 1)
                return;
            if (setUp.SectorFilter != 0) {
                const double sector = number(std::to_string(eod.GICSIndustry) + std::to_string(eod.GICSSector));
                if (sector != setUp.SectorFilter)
                    return;
            }
            if (!(cutOff == 0 || eod.LastDate >= cutOff))
                return;
            if (double(lookBack) * periodFactor > eod.RecordCount)
                return;
            const PriceBar& last = bars[static_cast<std::size_t>(n)];
            const double upper = number(filters.PriceUpper);
            if (upper > 0) {
                double lower = number(filters.PriceLower);
                if (lower <= 0)
                    lower = 0.001;
                if (!(last.Close >= lower && last.Close <= upper))
                    return;
            }
            const double volume = number(filters.Volume);
            if (volume > 0 && volume / 1000 > last.Volume)
                return;
            const double turnover = number(filters.Turnover);
            if (turnover > 0 && turnover > double(last.Volume) / 1000 * last.Close)
                return;
            const auto dot = name.find('.');
            evaluator.setInstrument(bars, n, dot == std::string::npos ? name : name.substr(0, dot));
            if (evaluator.TestInstrument(steps, compiled.count, compiled.operatorFlag)) {
                result.Passed.push_back(i);
                observer.passed(i);
            }
        }();
        if (observer.stopRequested()) {
            const int answer = platform::MsgBox("Are you sure you stop this operation.",
                                                platform::MB_YesNo + platform::MB_Question, "Stop Operation");
            if (answer == platform::IDYES) {
                result.Outcome = ScanOutcome::Stopped;
                break;
            }
            state.StopRequested.clear();
        }
    }
    state.StopRequested.clear();
    result.IndicatorList = evaluator.indicatorList();
    return result;
}

} // namespace Scan
