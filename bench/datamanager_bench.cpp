// The data manager's text import: a twenty-year CSV price history of one
// share (5,200 lines, a header line, holidays missing) into a new
// end-of-day file, the same history appended day by day to twenty shares,
// as a daily price file of a market would be, and a market's history (120
// shares of 5,550 days, 666,000 lines, 31 MB, share by share or day by day)
// into new files beside a plain program that reads the same lines and
// writes the same records.

#include "paired.h"

#include <datamanager/TextImport.h>

#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <platform/msgbox.h>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A scratch folder of its own: the text files in ASCII (written by
// writeTexts), the import's end-of-day files in Data and the plain
// program's in Plain.
class ImportFolders {
public:
    ImportFolders(const char* name, void (*writeTexts)(const ImportFolders&))
    {
        std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        m_root = mkdtemp(pattern.data());
        for (const char* folder : {"ASCII", "Data", "Plain"})
            fs::create_directories(fs::path(m_root) / folder);
        programState().TodaySerial = DateFunctions::MakeDate(2024, 1, 31);
        writeTexts(*this);
    }
    ~ImportFolders() { fs::remove_all(m_root); }
    ImportFolders(const ImportFolders&) = delete;
    ImportFolders& operator=(const ImportFolders&) = delete;

    std::string file(const std::string& relative) const { return (fs::path(m_root) / relative).string(); }
    TextImport::ImportSettings settings() const
    {
        TextImport::ImportSettings settings;
        settings.SkipHeaderLine = true;
        settings.TradedOnly = false;
        settings.HideAfterImport = false;
        settings.SourceFolder = file("ASCII");
        settings.OutputFolder = file("Data");
        settings.MarketCode = "ASX";
        return settings;
    }
    void clearOutput() const
    {
        for (const char* folder : {"Data", "Plain"})
            for (const auto& entry : fs::directory_iterator(fs::path(m_root) / folder))
                fs::remove(entry.path());
    }

private:
    std::string m_root;
};

// The history of one share, and its last year for twenty shares.
void writeShareHistories(const ImportFolders& folders)
{
    std::ofstream history(folders.file("ASCII/history.csv"), std::ios::binary);
    std::ofstream market(folders.file("ASCII/market.csv"), std::ios::binary);
    history << "<TICKER>,<DTYYYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\r\n";
    market << "<TICKER>,<DTYYYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\r\n";
    float close = 20;
    int day = 0;
    for (int32_t date = DateFunctions::MakeDate(2004, 1, 1); date <= DateFunctions::MakeDate(2023, 12, 29);
         date = DateFunctions::NextWeekday(date), ++day) {
        const auto d = DateFunctions::SplitDate(date);
        if ((d.month == 12 && d.day == 25) || (d.month == 1 && d.day == 1))
            continue;
        close += (day % 7 < 3) ? 0.05f : -0.03f;
        char line[128];
        std::snprintf(line, sizeof line, "BHP.AX,%04d%02d%02d,%.2f,%.2f,%.2f,%.2f,%d\r\n", d.year, d.month, d.day,
                      close - 0.1, close + 0.2, close - 0.2, close, 100000 + day);
        history << line;
        if (date >= DateFunctions::MakeDate(2023, 1, 2)) {
            for (int share = 0; share < 20; ++share) {
                std::snprintf(line, sizeof line, "S%02d,%04d%02d%02d,%.2f,%.2f,%.2f,%.2f,%d\r\n", share, d.year,
                              d.month, d.day, close - 0.1, close + 0.2, close - 0.2, close, 1000 + share);
                market << line;
            }
        }
    }
}

const ImportFolders& folders()
{
    static const ImportFolders instance("datamanager-bench", writeShareHistories);
    return instance;
}

void importFile(benchmark::State& state, const char* name)
{
    platform::SilentMessageHandler quiet;
    platform::ScopedMessageHandler scoped(&quiet);
    const auto settings = folders().settings();
    TextImport::ImportObserver observer;
    platform::StopFlag stop;
    int64_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        folders().clearOutput();
        state.ResumeTiming();
        const auto result = TextImport::RunImport(settings, {name}, observer, stop);
        records = result.recordsWritten;
        if (!result.completed)
            state.SkipWithError("the import did not complete");
    }
    state.counters["records"] = static_cast<double>(records);
}

// The whole history of one share: 5,200 lines into one new file.
void TwentyYearHistory(benchmark::State& state)
{
    importFile(state, "history.csv");
}
BENCHMARK(TwentyYearHistory)->Unit(benchmark::kMillisecond);

// A year of daily lines for twenty shares, each line to its own file.
void YearOfTwentyShares(benchmark::State& state)
{
    importFile(state, "market.csv");
}
BENCHMARK(YearOfTwentyShares)->Unit(benchmark::kMillisecond);

constexpr int kMarketShares = 120;
constexpr int kMarketDays = 5550;

// A market's history as one text file without a header line: the shares
// one after another, each oldest first ("byshare.txt"), or day by day,
// every share on each day ("byday.txt").
void writeMarketHistory(const ImportFolders& folders)
{
    std::vector<int32_t> days;
    for (int32_t date = DateFunctions::MakeDate(2023, 12, 29); days.size() < kMarketDays;
         date = DateFunctions::PreviousWeekday(date))
        days.insert(days.begin(), date);
    std::vector<std::string> texts;
    for (const int32_t date : days) {
        const auto d = DateFunctions::SplitDate(date);
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
        texts.emplace_back(text);
    }
    std::ofstream byShare(folders.file("ASCII/byshare.txt"), std::ios::binary);
    std::vector<std::string> dayLines(kMarketDays);
    for (int share = 0; share < kMarketShares; ++share) {
        float close = 5.0f + static_cast<float>(share);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            close += (static_cast<int>(i) + share) % 7 < 3 ? 0.05f : -0.03f;
            char line[96];
            std::snprintf(line, sizeof line, "S%03d,%s,%.2f,%.2f,%.2f,%.2f,%d\r\n", share, texts[i].c_str(),
                          close - 0.1, close + 0.2, close - 0.2, close, 100000 + static_cast<int>(i));
            byShare << line;
            dayLines[i] += line;
        }
    }
    std::ofstream byDay(folders.file("ASCII/byday.txt"), std::ios::binary);
    for (const auto& lines : dayLines)
        byDay << lines;
}

const ImportFolders& marketHistory()
{
    static const ImportFolders instance("market-history-bench", writeMarketHistory);
    return instance;
}

// The Excel-style serial of a civil date (days from 30 December 1899).
int32_t plainSerial(int year, int month, int day)
{
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + 25569;
}

template <class T>
void put(std::vector<uint8_t>& bytes, std::size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

void putText(std::vector<uint8_t>& bytes, std::size_t at, std::size_t width, std::string_view text)
{
    std::memset(bytes.data() + at, ' ', width);
    std::memcpy(bytes.data() + at, text.data(), std::min(width, text.size()));
}

// The floor for a market's history: read the text in blocks, cut each line
// at its commas, read the code, the date and the five numbers
// (std::from_chars), gather each code's records, and write each code's new
// file once, its header and records, through a temporary file that is
// synced and renamed, and the folder synced, as every whole-file write of
// the system does. No checks, no questions, no padding (the history has no
// gaps). The number of lines written.
std::size_t plainHistoryImport(const std::string& textFile, const std::string& folder)
{
    struct Share {
        std::string code;
        std::vector<uint8_t> records;
    };
    std::vector<Share> shares;
    std::unordered_map<std::string, std::size_t> byCode;
    std::size_t lines = 0;
    const int fd = ::open(textFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::string carry;
    std::vector<char> block(1 << 16);
    const auto takeLine = [&](std::string_view line) {
        std::string_view field[7];
        for (std::size_t i = 0, from = 0; i < 7; ++i) {
            const std::size_t comma = std::min(line.find(',', from), line.size());
            field[i] = line.substr(from, comma - from);
            from = comma + 1;
        }
        if (field[1].size() != 8)
            return;
        int ymd[3] = {};
        std::from_chars(field[1].data(), field[1].data() + 4, ymd[0]);
        std::from_chars(field[1].data() + 4, field[1].data() + 6, ymd[1]);
        std::from_chars(field[1].data() + 6, field[1].data() + 8, ymd[2]);
        float prices[4] = {};
        for (int i = 0; i < 4; ++i)
            std::from_chars(field[2 + i].data(), field[2 + i].data() + field[2 + i].size(), prices[i]);
        int32_t volume = 0;
        std::from_chars(field[6].data(), field[6].data() + field[6].size(), volume);
        const auto [at, added] = byCode.try_emplace(std::string(field[0]), shares.size());
        if (added)
            shares.push_back(Share{std::string(field[0]), {}});
        auto& records = shares[at->second].records;
        const std::size_t offset = records.size();
        records.resize(offset + 34);
        put(records, offset, int16_t{1});
        put(records, offset + 2, static_cast<double>(plainSerial(ymd[0], ymd[1], ymd[2])));
        for (int i = 0; i < 4; ++i)
            put(records, offset + 10 + 4 * static_cast<std::size_t>(i), prices[i]);
        put(records, offset + 26, volume);
        put(records, offset + 30, int32_t{0});
        ++lines;
    };
    for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) {
        carry.append(block.data(), static_cast<std::size_t>(n));
        std::size_t from = 0;
        for (std::size_t end; (end = carry.find('\n', from)) != std::string::npos; from = end + 1)
            takeLine(std::string_view(carry).substr(from, end - from - (end > from && carry[end - 1] == '\r')));
        carry.erase(0, from);
    }
    ::close(fd);

    std::vector<uint8_t> file;
    for (const Share& share : shares) {
        const auto count = static_cast<int32_t>(share.records.size() / 34);
        file.assign(1304 + share.records.size(), 0);
        put(file, 0, int16_t{1});
        putText(file, 2, 10, "ASX");
        putText(file, 12, 20, share.code);
        putText(file, 32, 60, share.code);
        put(file, 92, int16_t{1});
        std::memcpy(file.data() + 96, share.records.data() + 2, 8);
        std::memcpy(file.data() + 104, share.records.data() + share.records.size() - 32, 8);
        put(file, 112, count);
        put(file, 140, 1.0f);
        put(file, 148, int32_t{123});
        putText(file, 152, 128, "");
        putText(file, 280, 1024, "");
        std::memcpy(file.data() + 1304, share.records.data(), share.records.size());
        const std::string target = folder + "/" + share.code + ".EOD";
        const std::string temporary = target + ".tmp";
        const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0 || ::write(out, file.data(), file.size()) != static_cast<ssize_t>(file.size()) || ::fsync(out) != 0)
            return 0;
        ::close(out);
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            return 0;
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return lines;
}

// A market's history into new files, state.range(0) its layout, beside the
// plain program in alternating pairs (paired.h).
void MarketHistoryIntoNewFiles(benchmark::State& state)
{
    platform::SilentMessageHandler quiet;
    platform::ScopedMessageHandler scoped(&quiet);
    const ImportFolders& market = marketHistory();
    auto settings = market.settings();
    settings.SkipHeaderLine = false;
    const char* name = state.range(0) == 0 ? "byshare.txt" : "byday.txt";
    const std::string text = market.file(std::string("ASCII/") + name);
    const std::string plainFolder = market.file("Plain");
    TextImport::ImportObserver observer;
    platform::StopFlag stop;
    constexpr int64_t lines = int64_t{kMarketShares} * kMarketDays;
    benchfixture::timeInPairs(
        state, [&] { market.clearOutput(); },
        [&] {
            const auto result = TextImport::RunImport(settings, {name}, observer, stop);
            return result.completed && result.recordsWritten == lines;
        },
        [&] { return plainHistoryImport(text, plainFolder) == static_cast<std::size_t>(lines); },
        "the import did not write every line");
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(state.range(0) == 0 ? "share by share" : "day by day");
}
BENCHMARK(MarketHistoryIntoNewFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
