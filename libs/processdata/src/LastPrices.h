#pragma once
// The last-price database: one 112-byte record per instrument of the latest
// trading days, in "Common\LastPce.dat" and, while an import or a rebuild
// runs, in the library's table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tqprocessdata::Internal {

inline constexpr std::size_t kLastPriceRecordSize = 112;
inline constexpr std::size_t kLastPriceKeySize = 30;
// The table's size after TQDataVersion and TQReadLatestPrice.
inline constexpr std::size_t kImportCapacity = 30000;
// A loaded file with more records than this loses the stale ones.
inline constexpr std::size_t kPurgeAbove = 7000;

// Code, "!" and market suffix in Windows-1252, blank-padded.
using LastPriceKey = std::array<char, kLastPriceKeySize>;

LastPriceKey makeLastPriceKey(std::string_view utf8);
// The key's text as UTF-8, trailing blanks removed.
std::string keyText(const LastPriceKey& key);

struct LastPriceRecord {
    LastPriceKey Key{};
    int16_t Market = 0;
    double Date = 0;
    double Open = 0;
    double High = 0;
    double Low = 0;
    double Close = 0;
    double Volume = 0;
    double OpenInterest = 0;
    double Change = 0;
    double PercentChange = 0;
    double Turnover = 0;
};

void encodeLastPrice(const LastPriceRecord& record, std::span<uint8_t, kLastPriceRecordSize> out);
LastPriceRecord decodeLastPrice(std::span<const uint8_t, kLastPriceRecordSize> in);
// The order of the file: ascending bytes of the whole encoded record.
bool recordBytesLess(const LastPriceRecord& a, const LastPriceRecord& b);

// Change and PercentChange of close against previousClose (0 percent when
// the previous close is 0 or less), and Turnover.
void setChangeFigures(LastPriceRecord& record, double previousClose);

// Records numbered from 1 in storage order, with an index sorted by key so
// that look-ups are binary searches. Storage order is the file's after a
// load or a write; new records go to the end.
class LastPriceTable {
public:
    std::size_t count() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    std::size_t capacity() const { return m_capacity; }

    // Empties the table and sets its capacity (memory is reserved up to a
    // sane bound only).
    void reset(std::size_t capacity);
    void setCapacity(std::size_t capacity) { m_capacity = capacity; }
    // Replaces the contents with records loaded from the file.
    void assign(std::vector<LastPriceRecord> records);

    // Number of the first record with that key, 0 when none.
    int32_t find(const LastPriceKey& key) const;
    // number from 1 to count().
    LastPriceRecord& at(int32_t number) { return m_records[static_cast<std::size_t>(number - 1)]; }
    const LastPriceRecord& at(int32_t number) const { return m_records[static_cast<std::size_t>(number - 1)]; }
    const std::vector<LastPriceRecord>& records() const { return m_records; }
    // Adds a record after the last; returns its number.
    int32_t append(const LastPriceRecord& record);

    // Sorts the records into the file's order.
    void sortForFile();
    // Removes every record for which drop is true, keeping the file's order.
    template <class Pred>
    std::size_t removeIf(Pred drop);

private:
    void rebuildIndex();
    std::vector<LastPriceRecord> m_records;
    std::vector<uint32_t> m_byKey; // positions, by key then position
    std::size_t m_capacity = 0;
};

template <class Pred>
std::size_t LastPriceTable::removeIf(Pred drop)
{
    auto before = m_records.size();
    std::erase_if(m_records, drop);
    rebuildIndex();
    return before - m_records.size();
}

// The records of an existing file, or the text of the error that stopped
// the read. Bytes after the last whole record are ignored.
struct LoadedLastPrices {
    std::vector<LastPriceRecord> records;
    std::string error; // empty when the read worked
};
LoadedLastPrices readLastPriceFile(const std::string& path);
// Writes the records, sorted, to a temporary file renamed over path.
bool writeLastPriceFile(const std::string& path, LastPriceTable& table);

// "Common\LastPce.dat" of the install folder.
std::string lastPriceFile();
// Loads the file into the library's table and sets the latest trading date
// (latestDate when above 0; without a file none otherwise). The record
// count; 0 when there is no file or it could not be read (then after a
// message).
int32_t readLatestPrice(int32_t latestDate);
// Loads the table when it is empty; false, after the system's message,
// when there is nothing to load.
bool ensureLastPricesLoaded();

// The stale-record purge of a large loaded file: records dated more than 10
// days before latestDate (when it is set) and records with a blank key.
std::size_t purgeLastPrices(LastPriceTable& table, int32_t latestDate);

} // namespace tqprocessdata::Internal
