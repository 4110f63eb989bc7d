// TQ-ProcessData: the import of one day's price file into a market of
// twenty-year end-of-day files with the write of "LastPce.dat", beside its
// plain floor, and the Top 150 sort over a full last-price table.

#include "EodFiles.h"
#include "LastPrices.h"
#include "paired.h"

#include <tqdates/dates.h>
#include <tqmain/eod.h>
#include <tqprocessdata/tqprocessdata.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <span>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tqprocessdata::Internal;

constexpr int kInstruments = 3000;
constexpr int kYears = 20;
constexpr int kLastPriceRecords = 30000;

// A folder under the system's temporary folder, removed at exit.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tq-pd-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

std::string code(int i) { return "X" + std::to_string(1000 + i); }

void writeSettings(const std::string& root)
{
    platform::paths::createFolders(platform::paths::join(root, "data/asx"));
    platform::paths::createFolders(platform::paths::join(root, "Common"));
    platform::writeFileAtomic(platform::paths::join(root, "datadir.au"), "%\\data\\asx,ASX,Australian Stocks\r\n");
    platform::writeFileAtomic(platform::paths::join(root, "DataDir.INI"), "[Data Folders]\r\nFolder1=ASX,0,100\r\n");
}

// A file of twenty years of weekdays ending on lastDay. Only the header and
// the last record carry data: the import reads nothing else, and the file
// keeps its full size without filling the disk.
void writeLongFile(const std::string& path, int32_t lastDay, int records)
{
    EodHeader header{};
    header.FileVersion = 1;
    tqmain::setFieldText(header.Market, "ASX");
    header.FirstDate = lastDay - (records / 5) * 7 + 1;
    header.LastDate = lastDay;
    header.RecordCount = records;
    header.DisplayMultiplier = 1;
    EodRecord last{1, static_cast<double>(lastDay), 10, 11, 9, 10, 1000, 0};
    auto head = eodFileBytes(header, {});
    auto tail = eodFileBytes(header, std::span<const EodRecord>(&last, 1));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int64_t size = static_cast<int64_t>(tqmain::kEodHeaderSize + records * tqmain::kEodRecordSize);
    bool ok = fd >= 0 && ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size())
        && ::pwrite(fd, tail.data() + tqmain::kEodHeaderSize, tqmain::kEodRecordSize,
                    size - static_cast<int64_t>(tqmain::kEodRecordSize))
            == static_cast<ssize_t>(tqmain::kEodRecordSize);
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw std::runtime_error("cannot write " + path);
}

std::string priceFile(int32_t day, int lines, platform::Random& random)
{
    auto date = tqdates::FormatJustDate(day);
    std::string text;
    for (int i = 0; i < lines; ++i) {
        int close = random.nextInt(900, 1100);
        text += "1," + code(i) + "," + date + "," + std::to_string(close - 5) + "," + std::to_string(close + 10)
            + "," + std::to_string(close - 10) + "," + std::to_string(close) + ","
            + std::to_string(random.nextInt(1000, 100000)) + ",0\r\n";
    }
    return text;
}

// The market: 3000 files ending on the day before the first import, and the
// last-price database of that day.
class Market {
public:
    Market()
    {
        writeSettings(m_folder.path());
        int records = tqdates::GetDaysBetween(m_day - kYears * 365, m_day);
        for (int i = 0; i < kInstruments; ++i)
            writeLongFile(platform::paths::join(m_folder.path(), "data/asx/" + code(i) + ".EOD"), m_day, records);
        m_day = tqdates::INCDATE(m_day);
        importDay(kInstruments);
    }

    const std::string& root() const { return m_folder.path(); }
    int32_t nextDay() const { return m_day; }
    std::string writeDay(int lines)
    {
        auto file = platform::paths::join(root(), "prices.txt");
        platform::writeFileAtomic(file, priceFile(m_day, lines, m_random));
        return file;
    }
    // The data manager's import of one price file.
    int32_t importDay(int lines)
    {
        auto written = importFile(writeDay(lines));
        dayDone();
        return written;
    }
    int32_t importFile(const std::string& file)
    {
        TQDataVersion(root().c_str(), nullptr, nullptr);
        TQReadLatestPrice(0);
        int32_t written = TQProcessDataFile(file.c_str());
        TQFinishImport(m_day);
        return written;
    }
    void dayDone() { m_day = tqdates::INCDATE(m_day); }

private:
    ScratchFolder m_folder;
    int32_t m_day = tqdates::DateSerial(2024, 3, 14);
    platform::Random m_random{42};
};

Market& market()
{
    static Market instance;
    return instance;
}

// The plain import's own market: each side writes every day into files
// of its own, and a day of fewer lines than instruments leaves the others
// behind, to be padded on the next longer day.
Market& plainMarket()
{
    static Market instance;
    return instance;
}

// The floor for a day's import: the same price file, the same files and the
// same last-price bytes with the least work. Read the price file and the
// last-price file; per line, parse the nine fields, open the instrument's
// file, read its header, append the record, write the count and the last
// date back, close; write the last prices through a temporary file, synced
// and renamed, and sync the folder so that the rename lasts (as every
// whole-file write of the system does). No tables, no look-ups by name, no
// checks but the one every writer of a user's file keeps: a file marked
// read-only is left as it is. The system refuses it at the open to everyone
// but the administrator, who must look at its mode (the benchmark may run
// as either). Like any writer of the format it reads the last record the
// header counts before it appends, and pads the weekdays between that
// record's day and the line's as the import does.
std::size_t plainImport(const std::string& root, const std::string& priceFile)
{
    auto slurp = [](const std::string& path) {
        std::string text;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return text;
        char chunk[65536];
        for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
            text.append(chunk, static_cast<std::size_t>(n));
        ::close(fd);
        return text;
    };
    const std::string text = slurp(priceFile);
    const std::string lastPrices = platform::paths::join(root, "Common/LastPce.dat");
    std::string prices = slurp(lastPrices);
    const std::string folder = platform::paths::join(root, "data/asx/");
    const bool administrator = ::geteuid() == 0;
    std::size_t written = 0;
    std::size_t lineNumber = 0;
    for (std::size_t at = 0; at < text.size(); ++lineNumber) {
        std::size_t end = text.find('\r', at);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 2;
        std::array<std::string_view, 9> f;
        for (std::size_t i = 0, from = 0; i < f.size(); ++i) {
            std::size_t comma = std::min(line.find(',', from), line.size());
            f[i] = line.substr(from, comma - from);
            from = comma + 1;
        }
        const int32_t date = tqdates::DateSerial(std::atoi(std::string(f[2].substr(0, 4)).c_str()),
                                                 std::atoi(std::string(f[2].substr(4, 2)).c_str()),
                                                 std::atoi(std::string(f[2].substr(6, 2)).c_str()));
        auto price = [&](int i) { return static_cast<float>(std::strtod(std::string(f[i]).c_str(), nullptr) / 100); };
        EodRecord record{1, static_cast<double>(date), price(3), price(4), price(5), price(6),
                         std::atoi(std::string(f[7]).c_str()), std::atoi(std::string(f[8]).c_str())};
        std::array<uint8_t, tqmain::kEodRecordSize> bytes;
        tqmain::encodeEodRecord(record, bytes);
        const std::string path = folder + std::string(f[1]) + ".EOD";
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat mode {};
        if (administrator && (::fstat(fd, &mode) != 0 || (mode.st_mode & S_IWUSR) == 0)) {
            ::close(fd);
            continue;
        }
        std::array<uint8_t, tqmain::kEodHeaderSize> header;
        std::array<uint8_t, tqmain::kEodRecordSize> lastRecord;
        int32_t count = 0;
        double lastDay = 0;
        if (::pread(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size())) {
            std::memcpy(&count, header.data() + 112, 4);
            const int64_t fileEnd = static_cast<int64_t>(tqmain::kEodHeaderSize) + count * static_cast<int64_t>(tqmain::kEodRecordSize);
            if (::pread(fd, lastRecord.data(), lastRecord.size(), fileEnd - static_cast<int64_t>(lastRecord.size()))
                == static_cast<ssize_t>(lastRecord.size()))
                std::memcpy(&lastDay, lastRecord.data() + 2, 8);
        }
        const int32_t next = tqdates::INCDATE(static_cast<int32_t>(lastDay));
        if (lastDay > 0 && next <= date) {
            // The weekdays a day of fewer lines left out go before the
            // record at the last close, in the same write.
            std::vector<uint8_t> padded;
            std::span<const uint8_t> appended = bytes;
            if (next < date) {
                float lastClose = 0;
                std::memcpy(&lastClose, lastRecord.data() + 22, 4);
                for (int32_t day = next; day < date; day = tqdates::INCDATE(day)) {
                    padded.resize(padded.size() + tqmain::kEodRecordSize);
                    tqmain::encodeEodRecord(EodRecord{2, static_cast<double>(day), lastClose, lastClose, lastClose, lastClose, 0, 0},
                                            std::span<uint8_t>(padded).last<tqmain::kEodRecordSize>());
                }
                padded.insert(padded.end(), bytes.begin(), bytes.end());
                appended = padded;
            }
            const int64_t position = static_cast<int64_t>(tqmain::kEodHeaderSize) + count * static_cast<int64_t>(tqmain::kEodRecordSize);
            double last = date;
            std::memcpy(header.data() + 104, &last, 8);
            count += static_cast<int32_t>(appended.size() / tqmain::kEodRecordSize);
            std::memcpy(header.data() + 112, &count, 4);
            if (::pwrite(fd, appended.data(), appended.size(), position) == static_cast<ssize_t>(appended.size())
                && ::pwrite(fd, header.data() + 104, 12, 104) == 12)
                ++written;
        }
        ::close(fd);
        if (prices.size() >= 112 * (lineNumber + 1)) {
            const double close = record.Close;
            std::memcpy(prices.data() + 112 * lineNumber + 64, &close, sizeof close);
        }
    }
    const std::string temp = lastPrices + ".plain";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        [[maybe_unused]] auto n = ::write(fd, prices.data(), prices.size());
        ::fsync(fd);
        ::close(fd);
        ::rename(temp.c_str(), lastPrices.c_str());
        int common = ::open(platform::paths::parent(lastPrices).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (common >= 0) {
            ::fsync(common);
            ::close(common);
        }
    }
    return written;
}

// One fresh day of state.range(0) lines per iteration for each side, the
// import and its floor in alternating pairs (paired.h), each into a market
// of its own.
void BM_ImportDay(benchmark::State& state)
{
    platform::SilentMessageHandler quiet;
    platform::ScopedMessageHandler handler(&quiet);
    const auto lines = static_cast<int>(state.range(0));
    Market& program = market();
    Market& plain = plainMarket();
    std::string programFile, plainFile;
    benchfixture::timeInPairs(
        state,
        [&] {
            programFile = program.writeDay(lines);
            plainFile = plain.writeDay(lines);
        },
        [&] {
            const bool all = program.importFile(programFile) == lines;
            program.dayDone();
            return all;
        },
        [&] {
            const bool all = plainImport(plain.root(), plainFile) == static_cast<std::size_t>(lines);
            plain.dayDone();
            return all;
        },
        "the import did not write every line");
    state.SetComplexityN(lines);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportDay)->Arg(750)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond)->UseManualTime()->Complexity(benchmark::oN);

// An install folder whose "LastPce.dat" holds 30000 records of data code 1,
// BHP first; fill gives record i its figures.
void writeLastPrices(const std::string& root, const std::function<void(int, LastPriceRecord&)>& fill)
{
    writeSettings(root);
    LastPriceTable table;
    table.reset(kLastPriceRecords);
    for (int i = 0; i < kLastPriceRecords; ++i) {
        LastPriceRecord r;
        r.Key = makeLastPriceKey((i == 0 ? std::string("BHP") : "C" + std::to_string(i)) + "!ASX");
        r.Market = 1;
        fill(i, r);
        table.append(r);
    }
    writeLastPriceFile(platform::paths::join(root, "Common/LastPce.dat"), table);
}

// Loading a last-price database of 30000 records of which two thirds are
// older than ten days: above 7000 records the load purges them.
void BM_ReadLatestPricesWithPurge(benchmark::State& state)
{
    platform::SilentMessageHandler quiet;
    platform::ScopedMessageHandler handler(&quiet);
    ScratchFolder folder;
    const int32_t day = tqdates::DateSerial(2024, 3, 15);
    writeLastPrices(folder.path(), [day](int i, LastPriceRecord& r) {
        r.Date = i % 3 == 0 ? day : day - 30;
        r.Close = 10;
    });
    TQDataVersion(folder.path().c_str(), nullptr, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(TQReadLatestPrice(0));
}
BENCHMARK(BM_ReadLatestPricesWithPurge)->Unit(benchmark::kMillisecond);

void BM_Top150Sort(benchmark::State& state)
{
    platform::SilentMessageHandler quiet;
    platform::ScopedMessageHandler handler(&quiet);
    ScratchFolder folder;
    const int32_t day = tqdates::DateSerial(2024, 3, 15);
    platform::Random random(7);
    writeLastPrices(folder.path(), [&](int, LastPriceRecord& r) {
        r.Date = day;
        r.Close = random.nextInt(1, 10000) / 100.0;
        r.Volume = random.nextInt(0, 1000000);
        setChangeFigures(r, r.Close * (0.9 + 0.2 * random.next()));
    });
    ResetTop150(folder.path().c_str());

    std::array<Top150Entry, 150> list{};
    const int32_t sortKeys[] = {11, 10, 8, 12};
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetTop150(list.data(), 150, sortKeys[n++ % 4], 0, 3));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Top150Sort)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
