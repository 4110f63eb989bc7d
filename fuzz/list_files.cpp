// Instrument list files made of the input: a quick-view list (".QCV") shown
// on the quick view's board, its rows priced from the data folder's files,
// and the same text as a selection list (".tqs") parsed, written back as
// the stock selection window writes it and parsed again as it was, each
// entry's data file found the way a list's charts are played.

#include "program_state.h"

#include <watch/SelectionLists.h>
#include <watch/frmQuickView.h>

#include <common/DataFolders.h>

#include <platform/paths.h>

#include "eod_fixture.h"

#include <algorithm>

TQ_FUZZ_TARGET(list_files)
{
    tqfuzz::freshProgramState();
    static const bool folders = [] {
        tqfuzz::writeScratch("datadir.au", std::string_view("%\\data\\asx,ASX,Australian Stocks\r\n"));
        const auto records = tqmain::fixture::weekdayRecords(44004, 30);
        tqfuzz::writeScratch("data/asx/BHP.EOD",
                             tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, "BHP", "BHP Ltd"), records));
        return true;
    }();
    (void)folders;
    DataFileRoutines::LoadDataFolders();
    const std::span<const uint8_t> file(data, size);

    if (auto rows = QuickViewBoard::ReadListRows(tqfuzz::writeScratch("QuickView/Fuzz.QCV", file))) {
        tqfuzz::check(rows->size() <= QuickViewBoard::kMaxRows + 1, "a board holds 5001 rows at most");
        QuickViewBoard::Counts counts;
        const int16_t last = QuickViewBoard::PriceRows(*rows, counts);
        tqfuzz::check(last >= -1 && last < static_cast<int16_t>(rows->size()), "the last row is a row");
        (void)QuickViewBoard::ScrollMaximum(last);
        for (const auto& row : *rows) {
            (void)QuickViewBoard::NameCell(row, false);
            (void)QuickViewBoard::RowDataFile(row);
        }
    }

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = SelectionLists::ParseListText(text);
    for (const auto& entry : entries) {
        const std::string path =
            SelectionLists::DataFilePath(SelectionLists::FolderNumberOf(entry.Market), entry.FileName);
        tqfuzz::check(path.empty() || platform::paths::isPlainName(entry.FileName),
                      "only a plain file name becomes a data file's path");
    }
    // The list is written without quotes: a name or code holding a comma or
    // a quote reads back otherwise, every other reads back as it was.
    const bool plain = std::none_of(entries.begin(), entries.end(), [](const auto& entry) {
        return (entry.FileName + entry.Market).find_first_of(",\"") != std::string::npos;
    });
    if (plain)
        tqfuzz::check(SelectionLists::ParseListText(SelectionLists::ListText(entries)) == entries,
                      "a written list reads back as it was");
    return 0;
}
