#pragma once
// Quick-view and market-performance rows: an instrument's latest closes and
// its closes a week and 1 to 36 months back, read from its end-of-day file
// as stored (no display multiplier); dropping the rows without a price;
// sorting the rows; and the sorted names of the files matching a pattern.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace DataFileRoutines {

// One instrument of a quick-view table; tables are indexed from 0.
struct QuickViewRow {
    std::string Code;   // the instrument's file name in its market's data folder, 20 characters
    std::string Market; // market code, 20 characters
    std::string Name;   // company name (40 characters), or the code and " Error"
    float LastClose = 0;
    float PreviousClose = 0;
    float Change = 0;
    float ChangeRatio = 0; // Change / PreviousClose; 0 when LastClose is 0
    float CloseWeekAgo = 0; // the fifth record from the end
    float Close1Month = 0;
    float Close3Months = 0;
    float Close6Months = 0;
    float Close12Months = 0;
    float Close36Months = 0;
};

// Closes 1 to 8 (element 0 unused): the last, the one before, the fifth
// from the end, and those on the same day of the month 1, 3, 6, 12 and 36
// months before the last record's date (0 when that lies on or before the
// file's first date).
using PerformanceCloses = std::array<float, 9>;

// Fills the closes from the file at path. A missing file sets close 1 to 0;
// a file of fewer than two records sets nothing; any failure sets close 1
// to 0.
void ReadPerformanceCloses(const std::string& path, PerformanceCloses& closes);

// Fills row index from its instrument's file and raises one of the three
// counters. A row without its two last closes becomes an error row: Name is
// the code padded to 20 characters and " Error", both closes 0.
void FillQuickViewRow(std::vector<QuickViewRow>& rows, int index, int16_t& advancing, int16_t& declining,
                      int16_t& unchanged);

// Drops the rows whose last close is not above 0 and leaves the others
// sorted by last close, ascending. Answers the new last index; when no row
// has a price, row 0 stays and the answer is 0.
int16_t DropUnpricedQuickViewRows(std::vector<QuickViewRow>& rows, int16_t lastIndex);

// Sorts rows 0 to lastIndex by column: 0 the code (byCode) or the name
// (texts compared without regard to case), 1 LastClose, 2 Change,
// 3 ChangeRatio. direction is toggled first (0 becomes 1, anything else 0)
// and then used: 0 ascending, 1 descending. byCode becomes false unless it
// is true (-1).
void SortQuickViewRows(std::vector<QuickViewRow>& rows, int16_t column, int16_t lastIndex, int32_t& direction,
                       int16_t& byCode);

// Names 1 to count (element 0 unused) of the files matching pattern (a
// folder and a wildcard name, "%\Active\*.ACT"), each at most 64
// characters, sorted without regard to case: direction 0 ascending, 1
// descending. Answers count; 0 when nothing matches, the names then left as
// they were.
int32_t GetSortedFileList(std::vector<std::string>& names, const std::string& pattern, int32_t direction);

} // namespace DataFileRoutines
