#pragma once
// Instrument list files: quick-view lists (".QCV", quick-view folder) and
// selection lists (".tqs", selections folder) share one format, a line per
// instrument of "file name,market code" ended by CR LF. Also the hand-over
// between the stock selection window and the window that opened it, and
// the active charts made from a list.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SelectionLists {

struct ListEntry {
    std::string FileName; // the data file's name with its extension (BHP.EOD)
    std::string Market;   // the market code of its data folder (ASX)

    bool operator==(const ListEntry&) const = default;
};

// The entries of a list file's text in file order. A line splits at its
// first comma outside quotes; blanks around a field and the quotes of a
// quoted field go; a line without a file name is skipped.
std::vector<ListEntry> ParseListText(std::string_view text);

// The text the selection window writes: "name,code" with both trimmed, each
// line ended by CR LF.
std::string ListText(const std::vector<ListEntry>& entries);

// The file name a list is saved under: the name typed (its folder part
// dropped) without its last extension, "!" after a reserved device name,
// then "." and extension. "Top 20.old" gives "Top 20.qcv", "PRN" gives
// "PRN!.qcv", "Top.20.qcv" stays itself. Empty for an empty name, one
// without a stem (".x") and one holding a NUL or another control character.
std::string ListFileName(const std::string& typed, const std::string& extension);

// The list file that a path chosen in the open dialog names: the path
// itself when that file exists, else the folder joined with ListFileName
// of its name.
std::string ListFileToLoad(const std::string& chosen, const std::string& extension);

// The data-folder row (1-based) of a market code; 1 when the code is empty
// or no row has it.
int16_t FolderNumberOf(const std::string& market);

// The data file of an entry of data-folder row folder: the folder's path
// joined with the name; empty when the row does not exist or the name is
// not a plain file name.
std::string DataFilePath(int16_t folder, const std::string& fileName);

// Writes one blank active chart per entry whose data file exists in the
// data folder of row folder into targetFolder, named after the entry's
// stem (its name without the last four characters) with ".ACT", at the
// compression given. Entries without a data file are skipped. Answers the
// number of entries whose data file existed.
int WriteActiveCharts(const std::vector<std::string>& fileNames, int16_t folder, float compression,
                      const std::string& targetFolder);

// The hand-over of the stock selection window: the list its opener gives
// it to edit, and the list it gives back when its close button is used.
struct SelectionHandOver {
    std::vector<ListEntry> SelectionEditList; // rows 0 to n - 1
    int32_t SelectionEditCount = 0;           // n
    // How the window is opened: 0 the market scanner (selection lists), 1 the
    // quick view's Edit (modal), 2 the company search, 3 the list builder.
    int16_t SelectStocksMode = 0;
    // Set when the window's close button handed the list back; an opener
    // clears it before showing the window.
    bool HandedBack = false;
};
SelectionHandOver& selectionHandOver();

} // namespace SelectionLists
