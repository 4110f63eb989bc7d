#pragma once
// The lines of a text file the text import holds until the end-of-day
// files they go into are written: each line's record in 40 bytes, in the
// file's order, with the file it goes into.

#include <tqmain/eod.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace TextImport::Internal {

// A line that passed its checks: its record's figures and where it came
// from.
struct HeldLine {
    float open;
    float high;
    float low;
    float close;
    int32_t volume;
    int32_t openInterest;
    int32_t day : 31;
    // The line has a volume: trading flag 1, else 3. A volume below a half
    // is still a trade, though the file's whole units hold it as 0.
    uint32_t traded : 1;
    int32_t target; // the end-of-day file it goes into
    uint32_t line;  // its line number counted from the batch's first line
    int32_t name;   // its company name: an index into its target's names, or -1

    EodRecord record() const
    {
        return EodRecord{static_cast<int16_t>(traded ? 1 : 3), static_cast<double>(day), open, high, low, close,
                         volume, openInterest};
    }
};

static_assert(sizeof(HeldLine) == 40);

// One end-of-day file that held lines go into.
struct Target {
    std::string code;               // the full code of its lines, "BHP.AX"
    std::string stem;               // the code as it names the file, "BHP"
    std::string fileName;           // "BHP.EOD"
    std::vector<std::string> names; // the lines' company names, a repeat once
    std::size_t lines = 0;
};

// The held lines of a text file, in the file's order, and the end-of-day
// files they go into, in the order of their first lines.
class Batch {
public:
    explicit Batch(std::size_t limit);

    // Whether a line numbered lineNumber finds no room.
    bool full(int64_t lineNumber) const
    {
        return m_count >= m_limit ||
            (m_count > 0 && lineNumber - m_firstLine > std::numeric_limits<uint32_t>::max());
    }
    const std::vector<Target>& targets() const { return m_targets; }
    std::size_t size() const { return m_count; }
    // The line number of its first line.
    int64_t firstLine() const { return m_firstLine; }

    // code, stem and fileName are taken when they name a file the batch
    // lacks.
    void add(std::string& code, std::string& stem, std::string& fileName, const EodRecord& record,
             int64_t lineNumber, const std::string& companyName)
    {
        const int32_t index = targetOf(code, stem, fileName);
        Target& target = m_targets[static_cast<std::size_t>(index)];
        int32_t name = -1;
        if (!companyName.empty()) {
            if (target.names.empty() || target.names.back() != companyName)
                target.names.push_back(companyName);
            name = static_cast<int32_t>(target.names.size() - 1);
        }
        ++target.lines;
        if (m_count == 0)
            m_firstLine = lineNumber;
        // The lines are kept in blocks of 768 KB: a long file's lines never
        // move as more come, and the blocks one file lets go of serve the
        // next.
        if (m_count % kBlockLines == 0)
            m_blocks.push_back(std::make_unique_for_overwrite<HeldLine[]>(kBlockLines));
        m_blocks.back()[m_count % kBlockLines] =
            HeldLine{record.Open,
                     record.High,
                     record.Low,
                     record.Close,
                     record.Volume,
                     record.OpenInterest,
                     static_cast<int32_t>(record.Date),
                     record.TradingFlag == 1,
                     index,
                     static_cast<uint32_t>(lineNumber - m_firstLine),
                     name};
        ++m_count;
    }

    int64_t lineNumber(uint32_t number) const { return m_firstLine + line(number).line; }

    // Each target's lines in the file's order, target after target: the
    // lines of target i are those numbered order[starts[i]] to
    // order[starts[i + 1] - 1].
    void byTarget(std::vector<uint32_t>& order, std::vector<std::size_t>& starts) const;

    const HeldLine& line(uint32_t number) const { return m_blocks[number / kBlockLines][number % kBlockLines]; }

    // Lets go of every line and the memory they took.
    void clear();

private:
    // Names that differ only in case name one file: a name missing as
    // written is found whatever its case.
    int32_t targetOf(std::string& code, std::string& stem, std::string& fileName)
    {
        if (m_last >= 0 && m_targets[static_cast<std::size_t>(m_last)].fileName == fileName)
            return m_last;
        return m_last = newTargetOf(code, stem, fileName);
    }
    int32_t newTargetOf(std::string& code, std::string& stem, std::string& fileName);

    static constexpr std::size_t kBlockLines = 16384;

    std::size_t m_limit;
    std::vector<std::unique_ptr<HeldLine[]>> m_blocks;
    std::size_t m_count = 0;
    int64_t m_firstLine = 0;
    std::vector<Target> m_targets;
    std::unordered_map<std::string, int32_t> m_exact;  // each file name as a line gives it
    std::unordered_map<std::string, int32_t> m_folded; // the file name in capitals
    int32_t m_last = -1;
};

} // namespace TextImport::Internal
