// The company-name import: the fundamentals database, of hostile rows,
// copied into the headers of the data folder's end-of-day files. Only the
// headers may change: every record stays as it was.

#include "data_manager.h"
#include "database_rows.h"

#include <datamanager/CompanyNames.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <tqmain/eod.h>

#include <platform/files.h>
#include <platform/longop.h>

#include <vector>

TQ_FUZZ_TARGET(company_names)
{
    tqfuzz::Input input(data, size);
    tqfuzz::freshDataManager();
    DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // Each file's bytes are kept from before the import, so the check after it can compare
    // everything past the header.
    for (const char* code : {"BHP", "NAB", "A"}) {
        const std::string path = tqfuzz::writeSoundEod(code, 20);
        files.emplace_back(path, *platform::readFile(path));
    }
    // Up to eight hostile rows for each table, written with the fundamentals database's own
    // password.
    tqfuzz::writeScratchDatabase("Common/Fundamental.MDB", DataBaseDef::FundamentalSchema(),
                                 DataBaseDef::ReadDatabasePasswords().Fundamentals, input, 8);

    platform::StopFlag stop;
    // The stop flag is never set, and the callback always returns false.
    const int32_t updated = CompanyNames::UpdateFolder(programState().CurrentDataPath, stop, [] { return false; });
    // With three files the bound is 24.
    tqfuzz::check(updated >= 0 && updated <= static_cast<int32_t>(files.size()) * 8, "no more files updated than rows");
    for (const auto& [path, before] : files) {
        const auto after = platform::readFile(path);
        // A file that no longer reads, or whose size changed, fails this check, as does any change
        // to a byte past the header.
        tqfuzz::check(after && after->size() == before.size() &&
                          std::equal(before.begin() + tqmain::kEodHeaderSize, before.end(),
                                     after->begin() + tqmain::kEodHeaderSize),
                      "only the header changes");
    }
    // The shared databases are reset here as well as at the start, so no database opened for this
    // input is still open for the next one.
    DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    return 0;
}
