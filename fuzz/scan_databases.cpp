// The scans database "TQ-Scans.MDB" and an add-in scan file (".AIS") of
// hostile rows, opened and listed as the scanner window lists them: in
// each order, each scan explained and compiled, a family marked.

#include "database_rows.h"
#include "program_state.h"

#include <scan/ScanDatabase.h>
#include <scan/ScanFormula.h>
#include <scan/ScanList.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <array>

TQ_FUZZ_TARGET(scan_databases)
{
    tqfuzz::Input input(data, size);
    // The first byte's parity chooses an add-in scan file over the main scans database; the second
    // byte, modulo 3, chooses one of the three orders.
    const bool addIn = input.take<uint8_t>() % 2;
    const auto order = static_cast<Scan::DatabaseOrder>(input.take<uint8_t>() % 3);
    tqfuzz::freshProgramState();
    // The shared databases are reset here and again before returning, so no open handle carries
    // from one input to the next.
    auto& shared = DataBaseDef::sharedDatabases();
    shared = DataBaseDef::SharedDatabases{};
    // The rest of the input fills rows of the scans schema, under the scans password the program
    // reads.
    const std::string path = tqfuzz::writeScratchDatabase(addIn ? "Common/FUZZ.AIS" : "Common/TQ-Scans.MDB",
                                                          DataBaseDef::ScansSchema(),
                                                          DataBaseDef::ReadDatabasePasswords().Scans, input);

    const int32_t opened = addIn ? DataBaseDef::OpenAddOnScanFile(path) : DataBaseDef::OpenScansDatabase();
    tqfuzz::check(opened >= 0, "a scan database holds no fewer than no scans");
    // This takes the handle that the matching opener filled.
    platform::db::Database& database = addIn ? shared.AddOnScanDatabase : shared.ScansDatabase;
    Scan::ScanList list;
    Scan::FamilyList families;
    // The family list holds the selected-filters item before loading, as the scanner window's list
    // does.
    families.add(Scan::kSelectedFiltersItem, 1);
    const int count = Scan::LoadScansFromDatabase(database, order, !addIn, list, families);
    tqfuzz::check(count == list.count(), "the scans loaded are counted");
    // These zero-filled indicator settings serve every compile; 60 goes where scan_formulas passes
    // its lead-in.
    std::array<IndicatorSetting, kIndicatorRecordCount> settings{};
    for (int n = 1; n <= list.count(); ++n) {
        const auto& scan = list[n];
        tqfuzz::check(static_cast<int>(scan.Title.size()) <= Scan::kTitleWidth &&
                          static_cast<int>(scan.FormulaString.size()) <= Scan::kFormulaWidth,
                      "a scan's texts keep to their widths");
        (void)Scan::DatabaseExplanation(database, scan.ID);
        // Each scan compiles into a fresh table, so no steps carry over from the scan before.
        Scan::ScanStepTable table;
        (void)Scan::CompileScanFormula(table, scan.FormulaString, {settings, 60});
    }
    // Only the first scan's family is marked, and only when at least one scan loaded.
    if (list.count() >= 1)
        (void)Scan::MarkFamilySortKeys(database, list[1].FamilyName);
    shared = DataBaseDef::SharedDatabases{};
    return 0;
}
