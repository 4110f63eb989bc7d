/*
 * Keeps the import's checked lines in fixed blocks and gives each distinct end-of-day file one
 * target index, in order of first use. byTarget groups line numbers by target with a counting sort
 * over each target's line count. clear resets every piece of state, including the cached last
 * target.
 */
#include "TextImportBatch.h"

#include <platform/text.h>

#include <algorithm>

namespace TextImport::Internal {

// Clamping keeps the limit at least 1 and small enough that a line number fits uint32_t.
Batch::Batch(std::size_t limit) : m_limit(std::clamp<std::size_t>(limit, 1, std::numeric_limits<uint32_t>::max())) {}

void Batch::byTarget(std::vector<uint32_t>& order, std::vector<std::size_t>& starts) const
{
    starts.assign(m_targets.size() + 1, 0);
    for (std::size_t i = 0; i < m_targets.size(); ++i)
        starts[i + 1] = starts[i] + m_targets[i].lines;
    // next[i] is target i's next free slot; with targets of 2 and 3 lines, starts is {0,2,5}, and
    // each group stays in file order.
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    order.resize(m_count);
    for (std::size_t i = 0; i < m_count; ++i)
        order[next[static_cast<std::size_t>(line(static_cast<uint32_t>(i)).target)]++] = static_cast<uint32_t>(i);
}

void Batch::clear()
{
    m_blocks.clear();
    m_count = 0;
    m_firstLine = 0;
    m_targets.clear();
    m_exact.clear();
    m_folded.clear();
    // The cached index would otherwise point into the emptied target list.
    m_last = -1;
}

int32_t Batch::newTargetOf(std::string& code, std::string& stem, std::string& fileName)
{
    if (const auto at = m_exact.find(fileName); at != m_exact.end())
        return at->second;
    const auto [at, added] =
        m_folded.try_emplace(platform::text::upper(fileName), static_cast<int32_t>(m_targets.size()));
    // The spelling as written is stored even when only its capitals matched, so the next exact
    // lookup finds it.
    m_exact.emplace(fileName, at->second);
    if (added)
        m_targets.push_back(Target{std::move(code), std::move(stem), std::move(fileName), {}, 0});
    return at->second;
}

} // namespace TextImport::Internal
