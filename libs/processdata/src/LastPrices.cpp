#include "LastPrices.h"

#include "EodFiles.h"
#include "Helpers.h"
#include "LibraryState.h"

#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/records.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <optional>

#include <fcntl.h>

namespace tqprocessdata::Internal {

namespace {

constexpr std::string_view kLastPriceFile = "\\Common\\LastPce.dat";
// The instrument that stands for the market's last trading day.
constexpr std::string_view kMarketLeaderKey = "BHP!ASX";
constexpr int32_t kStaleDays = 10;
// Memory reserved up front for a table; a larger capacity grows on use.
constexpr std::size_t kMaxReserve = 1 << 20;

int compareKeys(const LastPriceKey& a, const LastPriceKey& b)
{
    return std::memcmp(a.data(), b.data(), a.size());
}

std::array<uint8_t, kLastPriceRecordSize> recordBytes(const LastPriceRecord& record)
{
    std::array<uint8_t, kLastPriceRecordSize> bytes;
    encodeLastPrice(record, bytes);
    return bytes;
}

// Copies text into the caller's buffer of size bytes, cut to fit and
// NUL-terminated.
void copyOut(char* buffer, int32_t size, std::string_view text)
{
    if (!buffer || size <= 0)
        return;
    auto length = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace

LastPriceKey makeLastPriceKey(std::string_view utf8)
{
    LastPriceKey key;
    platform::putFixedField(key, utf8);
    return key;
}

std::string keyText(const LastPriceKey& key)
{
    return platform::text::trimRight(platform::text::fromCp1252(std::string_view(key.data(), key.size())));
}

void encodeLastPrice(const LastPriceRecord& r, std::span<uint8_t, kLastPriceRecordSize> out)
{
    platform::ByteWriter w(out);
    w.bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(r.Key.data()), r.Key.size()))
        .i16(r.Market)
        .f64(r.Date)
        .f64(r.Open)
        .f64(r.High)
        .f64(r.Low)
        .f64(r.Close)
        .f64(r.Volume)
        .f64(r.OpenInterest)
        .f64(r.Change)
        .f64(r.PercentChange)
        .f64(r.Turnover);
}

LastPriceRecord decodeLastPrice(std::span<const uint8_t, kLastPriceRecordSize> in)
{
    LastPriceRecord r;
    std::memcpy(r.Key.data(), in.data(), r.Key.size());
    platform::ByteReader reader(in);
    reader.seek(kLastPriceKeySize);
    r.Market = reader.i16();
    r.Date = reader.f64();
    r.Open = reader.f64();
    r.High = reader.f64();
    r.Low = reader.f64();
    r.Close = reader.f64();
    r.Volume = reader.f64();
    r.OpenInterest = reader.f64();
    r.Change = reader.f64();
    r.PercentChange = reader.f64();
    r.Turnover = reader.f64();
    return r;
}

bool recordBytesLess(const LastPriceRecord& a, const LastPriceRecord& b)
{
    if (int order = compareKeys(a.Key, b.Key); order != 0)
        return order < 0;
    auto left = recordBytes(a);
    auto right = recordBytes(b);
    return std::memcmp(left.data(), right.data(), left.size()) < 0;
}

void setChangeFigures(LastPriceRecord& record, double previousClose)
{
    record.Change = record.Close - previousClose;
    record.PercentChange = previousClose > 0 ? 100.0 * record.Change / previousClose : 0.0;
    record.Turnover = record.Close * record.Volume;
}

void LastPriceTable::reset(std::size_t capacity)
{
    m_records.clear();
    m_byKey.clear();
    m_capacity = capacity;
    m_records.reserve(std::min(capacity, kMaxReserve));
    m_byKey.reserve(std::min(capacity, kMaxReserve));
}

void LastPriceTable::assign(std::vector<LastPriceRecord> records)
{
    m_records = std::move(records);
    m_capacity = m_records.size();
    rebuildIndex();
}

int32_t LastPriceTable::find(const LastPriceKey& key) const
{
    auto it = std::lower_bound(m_byKey.begin(), m_byKey.end(), key, [this](uint32_t position, const LastPriceKey& k) {
        return compareKeys(m_records[position].Key, k) < 0;
    });
    if (it == m_byKey.end() || compareKeys(m_records[*it].Key, key) != 0)
        return 0;
    return static_cast<int32_t>(*it) + 1;
}

int32_t LastPriceTable::append(const LastPriceRecord& record)
{
    auto position = static_cast<uint32_t>(m_records.size());
    m_records.push_back(record);
    // After the equal keys, so the first record of a key stays the one found.
    auto it = std::upper_bound(m_byKey.begin(), m_byKey.end(), record.Key,
                               [this](const LastPriceKey& k, uint32_t p) { return compareKeys(k, m_records[p].Key) < 0; });
    m_byKey.insert(it, position);
    return static_cast<int32_t>(position) + 1;
}

void LastPriceTable::sortForFile()
{
    // The index already holds the key order: the records are laid out by
    // it, and only records of one key (rare) need their bytes compared.
    std::vector<LastPriceRecord> sorted;
    sorted.reserve(m_records.size());
    for (uint32_t position : m_byKey)
        sorted.push_back(m_records[position]);
    for (auto run = sorted.begin(); run != sorted.end();) {
        auto end = std::find_if(run + 1, sorted.end(),
                                [&](const LastPriceRecord& r) { return compareKeys(r.Key, run->Key) != 0; });
        if (end - run > 1)
            std::sort(run, end, recordBytesLess);
        run = end;
    }
    m_records = std::move(sorted);
    std::iota(m_byKey.begin(), m_byKey.end(), 0u);
}

void LastPriceTable::rebuildIndex()
{
    m_byKey.resize(m_records.size());
    std::iota(m_byKey.begin(), m_byKey.end(), 0u);
    // A table loaded from its file or just sorted is in key order already.
    const auto keyLess = [this](uint32_t a, uint32_t b) { return compareKeys(m_records[a].Key, m_records[b].Key) < 0; };
    if (!std::is_sorted(m_byKey.begin(), m_byKey.end(), keyLess))
        std::stable_sort(m_byKey.begin(), m_byKey.end(), keyLess);
}

LoadedLastPrices readLastPriceFile(const std::string& path)
{
    LoadedLastPrices loaded;
    errno = 0;
    auto bytes = platform::readFile(path);
    if (!bytes) {
        loaded.error = std::strerror(errno ? errno : EIO);
        return loaded;
    }
    std::size_t count = bytes->size() / kLastPriceRecordSize;
    loaded.records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        loaded.records.push_back(decodeLastPrice(std::span<const uint8_t, kLastPriceRecordSize>(
            bytes->data() + i * kLastPriceRecordSize, kLastPriceRecordSize)));
    return loaded;
}

namespace {

// The file's last record and, when it has one, the record before it,
// through one open: the end is the one the header commits to (the whole
// file when there is no header), counted back in whole records, as TQ-Main
// reads a record by its number from the end. How many were read (0 to 2);
// before is untouched unless 2.
int readLastTwoRecords(const std::string& file, PriceBar& last, PriceBar& before)
{
    // The size is asked for only when the file does not reach the end its
    // header commits to: a sound file costs its open and two reads.
    OpenFile opened(file, O_RDONLY, OpenFile::Stat::Deferred);
    if (!opened.ok() && opened.error() == ENOENT) {
        // The stored names were written without regard to case.
        const std::string found = platform::paths::resolve(file);
        return found == file ? 0 : readLastTwoRecords(found, last, before);
    }
    const auto header = opened.ok() ? readEodHeader(opened) : std::nullopt;
    if (!header)
        return 0;
    constexpr auto headerSize = static_cast<int64_t>(tqmain::kEodHeaderSize);
    constexpr auto recordSize = static_cast<int64_t>(tqmain::kEodRecordSize);
    std::array<uint8_t, 2 * tqmain::kEodRecordSize> bytes;
    const auto readBack = [&](int64_t end) -> int {
        if (end - recordSize < headerSize)
            return 0;
        const int wanted = end - 2 * recordSize >= headerSize ? 2 : 1;
        const auto span = std::span<uint8_t>(bytes).first(static_cast<std::size_t>(wanted) * tqmain::kEodRecordSize);
        if (opened.readUpTo(end - wanted * recordSize, span) != static_cast<int64_t>(span.size()))
            return -1;
        const std::span<const uint8_t> read(span);
        last = tqmain::decodeEodRecord(read.last<tqmain::kEodRecordSize>());
        if (wanted == 2)
            before = tqmain::decodeEodRecord(read.first<tqmain::kEodRecordSize>());
        return wanted;
    };
    if (header->RecordCount >= 0) {
        const int read = readBack(tqmain::eodRecordPosition(static_cast<int64_t>(header->RecordCount) + 1));
        if (read >= 0)
            return read;
    }
    const int64_t size = opened.statSize();
    return size < 0 ? 0 : std::max(readBack(tqmain::eodCommittedSize(size, header->RecordCount)), 0);
}

// A file's last day as a rebuild measures it: its figures, and the change
// from the record before it (0 for a file of one record). Nothing when the
// last record cannot be read.
std::optional<LastPriceRecord> measuredFromFile(const std::string& file, std::string_view key, int32_t market)
{
    PriceBar last{};
    PriceBar before{};
    const int read = readLastTwoRecords(file, last, before);
    if (read == 0)
        return std::nullopt;
    LastPriceRecord record;
    record.Key = makeLastPriceKey(key);
    record.Market = static_cast<int16_t>(market);
    record.Date = last.Date;
    record.Open = last.Open;
    record.High = last.High;
    record.Low = last.Low;
    record.Close = last.Close;
    record.Volume = last.Volume;
    record.OpenInterest = last.OpenInterest;
    if (read == 2) {
        setChangeFigures(record, before.Close);
    } else {
        setChangeFigures(record, 0);
        record.Change = 0;
    }
    return record;
}

// The folder with a trailing separator, the code (the file name cut before
// its first ".") and the key of a rebuild's file.
struct FileKey {
    std::string folder;
    std::string code;
    std::string key;
};
FileKey fileKeyOf(std::string folder, std::string_view fileName, int32_t market)
{
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += '/';
    std::string code(fileName.substr(0, fileName.find('.')));
    std::string key = code + (market == 4 ? "!OPT" : "!ASX");
    return {std::move(folder), std::move(code), std::move(key)};
}

} // namespace

bool writeLastPriceFile(const std::string& path, LastPriceTable& table)
{
    table.sortForFile();
    table.setCapacity(table.count());
    std::vector<uint8_t> bytes(table.count() * kLastPriceRecordSize);
    for (std::size_t i = 0; i < table.count(); ++i)
        encodeLastPrice(table.records()[i], std::span<uint8_t, kLastPriceRecordSize>(
                                                bytes.data() + i * kLastPriceRecordSize, kLastPriceRecordSize));
    return platform::writeFileAtomic(path, std::span<const uint8_t>(bytes));
}

std::size_t purgeLastPrices(LastPriceTable& table, int32_t latestDate)
{
    // A key of blanks alone is an empty key (no other byte reads as a blank).
    const auto blankKey = [](const LastPriceKey& key) {
        return std::all_of(key.begin(), key.end(), [](char c) { return c == ' ' || c == '\t'; });
    };
    auto removed = table.removeIf([&](const LastPriceRecord& r) {
        return r.Date < static_cast<double>(latestDate) - kStaleDays || blankKey(r.Key);
    });
    if (removed > 0)
        table.sortForFile();
    table.setCapacity(std::max(table.count(), kImportCapacity));
    return removed;
}

int32_t readLatestPrice(int32_t latestDate)
{
    auto& state = libraryState();
    auto path = dataFile(kLastPriceFile);
    // A missing file is an empty database with no latest day but the
    // caller's. A date kept from an earlier load would stop the finish of an
    // import of older days from writing the new file: its prices would be
    // lost.
    if (!platform::fileExists(path)) {
        state.LastPrices.reset(kImportCapacity);
        state.LatestDate = std::max(latestDate, 0);
        return 0;
    }
    auto loaded = readLastPriceFile(path);
    if (!loaded.error.empty()) {
        state.LastPrices.reset(kImportCapacity);
        platform::MsgBox("Non fatal error '" + loaded.error + "'. This only needs reporting if error continues.",
                         platform::MB_Critical, "Last Price File Error");
        return 0;
    }
    state.LastPrices.assign(std::move(loaded.records));

    if (latestDate > 0) {
        state.LatestDate = latestDate;
    } else if (auto leader = state.LastPrices.find(makeLastPriceKey(kMarketLeaderKey)); leader > 0) {
        state.LatestDate = wholeDay(state.LastPrices.at(leader).Date);
    } else {
        auto stored = platform::ini::readString(mainIniFile(), "RizuVorovod", "LastTDDate", "0", 10);
        state.LatestDate = platform::text::leadingNumber(stored) > 0
            ? DateFromPattern(std::string_view(stored).substr(0, 8), "YYYYMMDD")
            : 0;
    }

    if (state.LastPrices.count() > kPurgeAbove)
        purgeLastPrices(state.LastPrices, state.LatestDate);
    else
        state.LastPrices.setCapacity(std::max(state.LastPrices.count(), kImportCapacity));
    return static_cast<int32_t>(state.LastPrices.count());
}

bool ensureLastPricesLoaded()
{
    if (!libraryState().LastPrices.empty() || readLatestPrice(0) > 0)
        return true;
    platform::MsgBox("Error reading the Latest Price file in the Common folder.", platform::MB_Critical,
                     "File Error");
    return false;
}

std::string lastPriceFile() { return dataFile(kLastPriceFile); }

} // namespace tqprocessdata::Internal

using namespace tqprocessdata::Internal;

int32_t TQReadLatestPrice(int32_t latestDate) { return readLatestPrice(latestDate); }

int32_t TQFinishImport(int32_t date)
{
    auto& state = libraryState();
    // A file that could not be written is said, not counted as done: the
    // old file stands and the caller must not report the import complete.
    if (date >= state.LatestDate && !writeLastPriceFile(lastPriceFile(), state.LastPrices))
        return -1;
    return static_cast<int32_t>(state.LastPrices.count());
}

float TQGetLastEODDBPrice(const char* key, int16_t field)
{
    auto& table = libraryState().LastPrices;
    if (table.empty())
        readLatestPrice(0);
    int32_t number = table.empty() || !key ? 0 : table.find(makeLastPriceKey(key));
    if (number == 0)
        return 0.0f;
    const auto& r = table.at(number);
    switch (field) {
    case 0: return static_cast<float>(r.Close);
    case 1: return static_cast<float>(r.Open);
    case 2: return static_cast<float>(r.High);
    case 3: return static_cast<float>(r.Low);
    case 4: return static_cast<float>(r.Volume);
    case 5: return static_cast<float>(r.OpenInterest);
    case 6: return static_cast<float>(r.Change);
    case 7: return static_cast<float>(r.PercentChange);
    case 8: return static_cast<float>(r.Turnover);
    default: return 0.0f;
    }
}

int32_t ResetLastPriceDB(int32_t capacity)
{
    libraryState().LastPrices.reset(static_cast<std::size_t>(std::max(capacity, 0)));
    return capacity;
}

int32_t AddDataToLastPriceDB(char* fileName, int32_t fileNameSize, char* folder, int32_t folderSize, int32_t market)
{
    auto& table = libraryState().LastPrices;
    auto count = [&table] { return static_cast<int32_t>(table.count()); };
    if (market == -2) {
        if (!table.empty())
            writeLastPriceFile(lastPriceFile(), table);
        return count();
    }
    if (!fileName || !folder)
        return count();

    const FileKey named = fileKeyOf(folder, fileName, market);
    copyOut(folder, folderSize, named.folder);
    copyOut(fileName, fileNameSize, named.code);

    // The rebuild sized the table for the files it counted.
    if (table.count() >= table.capacity())
        return count();
    const auto record = measuredFromFile(named.folder + named.code + ".EOD", named.key, market);
    if (!record)
        return count();
    copyOut(fileName, fileNameSize, named.key);
    table.append(*record);
    return count();
}

int32_t TQRefreshLastPrice(const char* fileName, const char* folder, int32_t market)
{
    if (!fileName || !folder)
        return 0;
    auto& table = libraryState().LastPrices;
    if (table.empty())
        readLatestPrice(0);
    const FileKey named = fileKeyOf(folder, fileName, market);
    const int32_t number = table.find(makeLastPriceKey(named.key));
    if (number == 0)
        return 0;
    auto& stored = table.at(number);
    const auto measured = measuredFromFile(named.folder + named.code + ".EOD", named.key, market);
    // A file whose last day is not the table's says nothing of that day.
    if (!measured || wholeDay(measured->Date) != wholeDay(stored.Date))
        return 0;
    const int16_t kept = stored.Market;
    stored = *measured;
    stored.Market = kept;
    return writeLastPriceFile(lastPriceFile(), table) ? 1 : -1;
}
