// A typed scan formula, compiled and run over a small folder of end-of-day
// files as the scanner runs it. The input starts with the run's period
// (daily, weekly, monthly), its load type and lead-in (an entry of the
// scanner's list); the rest is the formula.

#include "frame.h"

#include <scan/ScanFormula.h>
#include <scan/ScanRun.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <platform/paths.h>

#include "eod_fixture.h"

#include <string>
#include <vector>

namespace {

struct ScanFolder {
    Scan::ScanSetUp setUp;
    IndicatorSettingsArray settings{};

    ScanFolder()
    {
        for (int16_t id : FactorySettings::FactoryIndicatorIds())
            FactorySettings::DefaultIndicatorSettings(id, settings);
        // A year of weekdays and a file of three: the look-backs meet
        // files both longer and shorter than they ask for.
        constexpr int32_t kFirstDate = 44004;
        for (const auto& [name, count] : {std::pair{"BHP.EOD", 260}, std::pair{"NEW.EOD", 3}}) {
            auto records = tqmain::fixture::weekdayRecords(kFirstDate, count);
            const std::string stem = std::string(name).substr(0, 3);
            tqfuzz::writeScratch(std::string("Scan/") + name,
                                 tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, stem, stem + " Ltd"),
                                                            records));
            setUp.Files.push_back(name);
        }
        setUp.DataFolder = platform::paths::join(tqfuzz::scratchFolder(), "Scan");
        setUp.StartUpDate = kFirstDate + 400;
    }
};

class QuietScan : public Scan::ScanObserver {};

} // namespace

TQ_FUZZ_TARGET(scan_formulas)
{
    static ScanFolder folder;
    tqfuzz::Input input(data, size);
    Scan::ScanSetUp setUp = folder.setUp;
    setUp.PeriodOption = input.take<uint8_t>() % 3;
    setUp.LoadType = 1 + input.take<uint8_t>() % 2;
    // The scanner's lead-in list: 30 to 90 bars.
    setUp.LeadIn = 30 + 10 * (input.take<uint8_t>() % 7);
    const std::string formula(input.restText());

    Scan::ScanStepTable table;
    const auto compiled = Scan::CompileScanFormula(table, formula, {folder.settings.Entries, setUp.LeadIn});
    tqfuzz::check(compiled.count >= 0, "a formula has no fewer than no steps");
    for (int s = 1; s <= std::min(compiled.count, Scan::kMaxScanSteps); ++s)
        tqfuzz::check(table[s].GroupSize >= 0, "a group has no fewer than no members");
    (void)Scan::ReferencedFormula(formula, 50);

    QuietScan observer;
    Scan::ScanStepTable steps;
    const auto result = Scan::RunScan(setUp, formula, folder.settings.Entries, steps, observer);
    for (int passed : result.Passed)
        tqfuzz::check(passed >= 0 && passed < static_cast<int>(setUp.Files.size()), "a pass names a file tested");
    return 0;
}
