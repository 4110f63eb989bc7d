#pragma once
// The test the non-trading finder applies to each end-of-day file of a
// folder: has the instrument stopped trading over the last N trading days?
// Nothing here shows a message.

#include <tqmain/tqmain.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace NonTrading {

// Bars the finder's buffer holds; a longer test period finds nothing.
inline constexpr int32_t kBarBufferSize = 200;

// Reads the last count records of the file (all of them when it holds
// fewer) into bars[1 ..] in file order, prices times the header's display
// multiplier (1 when that is not positive). The number filled; 0 when the
// file cannot be read or count does not fit bars (bars[0] unused).
int32_t ReadLastEODBars(const std::string& path, int32_t count, std::vector<PriceBar>& bars);

// The last weekday on or before today.
int32_t ReferenceDate(int32_t today);

// True when a file whose last n bars are bars[1 .. n] has stopped trading
// over a period of period trading days ending at reference: not updated
// since, or a full period without volume and without a moving high or low.
bool IsNonTrading(const std::vector<PriceBar>& bars, int32_t n, int32_t period, int32_t reference);

// The files of one folder that the finder may read and remove: entries
// directly inside it, named plainly, never through a link that leads out.
class FolderFiles {
public:
    explicit FolderFiles(const std::string& folder);
    // The file's path (found ignoring case), or empty when name is no
    // entry of the folder.
    std::string pathOf(const std::string& name) const;
    // The folder's entry of that exact name, when it is one plain name;
    // empty otherwise. It may not exist.
    std::string entry(const std::string& name) const;

private:
    std::string m_folder;
};

// Tests each name in turn: with derivativesOnly, only codes of four
// characters or more before the first "."; the rest as IsNonTrading over the
// last period bars against reference. After each name, step(name, found)
// reports it and answers whether to stop there.
void FindNonTrading(const FolderFiles& folder, const std::vector<std::string>& names, int32_t period, int32_t reference,
                    bool derivativesOnly, const std::function<bool(const std::string&, bool)>& step);

// Moves one file to the desktop's trash; true when that failed.
bool RecycleFile(const std::string& path);

// The options folder beside a share folder: every "/ASX" (any case) of the
// path made "/OPT"; empty when the path names no share folder, so the
// options step never acts on the folder itself.
std::string OptionsFolderOf(const std::string& dataPath);

// The code table rewritten with processing switched off for options: each
// line upper-cased (at most 255), a line holding "OPT" made "4,OPT,1,100",
// every line ended by CR LF.
std::string DisableOptionsInCodeTable(const std::string& table);

} // namespace NonTrading
