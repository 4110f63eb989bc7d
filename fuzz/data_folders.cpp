// The data-folder table "datadir.au" and the active-folder table
// "ActiveDir.au", both made of the input, loaded as start-up loads them.

#include "program_state.h"

#include <common/DataFolders.h>

#include <platform/text.h>

TQ_FUZZ_TARGET(data_folders)
{
    auto& state = tqfuzz::freshProgramState();
    // The same bytes are written as both tables, so one input tests both loaders.
    tqfuzz::writeScratch("datadir.au", {data, size});
    tqfuzz::writeScratch("ActiveDir.au", {data, size});

    (void)DataFileRoutines::Internal::ParseFolderList(
        std::string_view(reinterpret_cast<const char*>(data), size));
    DataFileRoutines::LoadDataFolders();
    const auto& table = state.DataFolders;
    tqfuzz::check(table.Count >= 1 && table.Count <= kMaxFolderEntries, "the table holds 1 to 256 rows");
    tqfuzz::check(state.CurrentFolderIndex >= 1 && state.CurrentFolderIndex <= table.Count,
                  "the current folder is a row of the table");
    // Rows are numbered from 1 to Count, so row 0 is never checked.
    for (int16_t row = 1; row <= table.Count; ++row) {
        const auto& code = table.Rows[static_cast<std::size_t>(row)].Code;
        // Codes are compared with case ignored, so "asx" may come before "ASX".
        if (row > 1)
            tqfuzz::check(platform::text::icompare(table.Rows[static_cast<std::size_t>(row - 1)].Code, code) <= 0,
                          "rows are sorted by code");
        const int16_t found = DataFileRoutines::FindDataFolderIndex(code);
        // A blank code must find nothing. Otherwise the look-up may stop at an earlier row with an
        // equal code: with "ASX" in rows 2 and 3, looking up row 3 may give 2.
        tqfuzz::check(platform::text::trim(code).empty() ? found == 0 : found >= 1 && found <= row,
                      "a row's code finds that row or an equal one before it");
        (void)DataFileRoutines::GetDataFolderPath(code);
    }
    // The loader returns the number of rows in the active table.
    const int16_t active = DataFileRoutines::LoadActiveFolders();
    tqfuzz::check(active >= 1 && active <= kMaxFolderEntries, "the active table holds 1 to 256 rows");
    return 0;
}
