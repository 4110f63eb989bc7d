/*
 * Moves bars between SimulationState and disk. WriteTicFile and WriteEodFile each rewrite their
 * whole output file with the first bars of state.bars. That count starts at FirstBars and grows by
 * StepBars on each later call, kept in state.firstWritten and state.barsInFile. The end-of-day
 * writer scales the counts by the period factor and stretches the last bar to a week's or month's
 * end. ReadKnownChart fills state.bars and writeLimit from the tail of an existing end-of-day
 * file, and it reports read failures in a message box.
 */
#include "simfiles.h"

#include <tqdates/dates.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/records.h>
#include <platform/text.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tqdeduru {

namespace Internal {

// The deleter closes the file on every early return in ReadKnownChart.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Flooring drops the time of day, so a tick time and its day give the same day serial.
int32_t dayOf(double date) { return static_cast<int32_t>(std::floor(date)); }

// Monday-to-Friday days from the date to its month's last weekday, both
// included.
int64_t weekdaysToMonthEnd(double date)
{
    int64_t count = 0;
    // Weekdays number 1 for Sunday to 7 for Saturday, so 2 to 6 are Monday to Friday; a Wednesday
    // two days before a Friday month end counts 3.
    for (int32_t day = dayOf(date); day <= MonthEndWeekday(date); ++day) {
        const int weekday = tqdates::WeekDay(day);
        if (weekday >= 2 && weekday <= 6)
            ++count;
    }
    return count;
}

int32_t failedKnownChart(const std::string& description)
{
    // Returning 0 lets ReadKnownChart report the failure and fail in a single return statement.
    platform::MsgBox("Error " + description + " loading known chart.", platform::MB_Critical);
    return 0;
}

} // namespace Internal

std::array<uint8_t, kSimTicRecordSize> encodeSimTicRecord(const SimTicRecord& record)
{
    std::array<uint8_t, kSimTicRecordSize> bytes{};
    // The fields are written in declaration order, so decodeSimTicRecord must read them in the
    // same order.
    platform::ByteWriter(bytes).f64(record.DateTime).f32(record.Price).i32(record.Volume);
    return bytes;
}

SimTicRecord decodeSimTicRecord(std::span<const uint8_t, kSimTicRecordSize> bytes)
{
    platform::ByteReader reader(bytes);
    SimTicRecord record;
    record.DateTime = reader.f64();
    record.Price = reader.f32();
    record.Volume = reader.i32();
    return record;
}

EodHeader FillTutorialHeader(const EodRecord& first, const EodRecord& last, int32_t count)
{
    EodHeader header{};
    header.FileVersion = 1;
    // Every file gets the same fixed market, symbol and names; only the dates and the count come
    // from the bars.
    tqmain::setFieldText(header.Market, "ASX");
    tqmain::setFieldText(header.Symbol, "TUTE");
    tqmain::setFieldText(header.CompanyName, "EOD Tutorial");
    header.FirstDate = first.Date;
    header.LastDate = last.Date;
    header.RecordCount = count;
    header.DisplayMultiplier = 0.01f; // the bars are in cents
    header.ProviderCode = 123;
    tqmain::setFieldText(header.Reserved152, "");
    tqmain::setFieldText(header.Comments, "This file is a tutorial file only");
    return header;
}

int32_t MonthEndWeekday(double date)
{
    const auto calendar = tqdates::SplitSerial(Internal::dayOf(date));
    const int lastDay = calendar.month == 2 ? (calendar.year % 4 == 0 ? 29 : 28)
                                            : tqdates::DaysInMonth(calendar.month, calendar.year);
    int32_t day = tqdates::DateSerial(calendar.year, calendar.month, lastDay);
    const int weekday = tqdates::WeekDay(day);
    // A month ending on a Saturday steps back one day and one ending on a Sunday steps back two,
    // both landing on the Friday.
    if (weekday == 7)
        return day - 1;
    if (weekday == 1)
        return day - 2;
    return day;
}

std::optional<std::string> WriteTicFile(SimulationState& state)
{
    if (state.bars.empty())
        return "There are no simulated ticks to write";
    const SimSettings& settings = state.settings;
    // With FirstBars 1000 and StepBars 10, the files hold 1000, 1010, 1020 ticks and so on, never
    // more than the bars held.
    int64_t n = state.firstWritten ? state.barsInFile + platform::roundHalfEven(settings.StepBars)
                                   : platform::roundHalfEven(settings.FirstBars);
    // The counters move on before the file is written, so a failed write still advances the next
    // step.
    state.firstWritten = true;
    n = std::clamp<int64_t>(n, 0, static_cast<int64_t>(state.bars.size()));
    state.barsInFile = static_cast<int32_t>(n);

    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(n) * kSimTicRecordSize);
    // Walking from bar n down to bar 1 puts the newest tick first in the file.
    for (int64_t bar = n; bar >= 1; --bar) {
        const EodRecord& tick = state.bars[static_cast<std::size_t>(bar - 1)];
        // Each tick takes the bar's time, its close as the price, and its volume.
        auto record = encodeSimTicRecord({tick.Date, tick.Close, tick.Volume});
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    // The whole byte image is built first and replaces the file in one call rather than being
    // appended.
    if (!platform::writeFileAtomic(state.fileName, bytes))
        return "Cannot write the tick file " + state.fileName;
    return std::nullopt;
}

bool WriteEodFile(SimulationState& state)
{
    if (state.bars.empty())
        return false;
    const SimSettings& settings = state.settings;
    const double factor = settings.periodFactor;
    const auto barsHeld = static_cast<int64_t>(state.bars.size());
    auto bar = [&](int64_t number) -> const EodRecord& { return state.bars[static_cast<std::size_t>(number - 1)]; };

    // Steps are counted in chart periods and turned into day bars here: a weekly first file of 30
    // periods asks for 150 bars, and a monthly one of 12 asks for 255.
    int64_t n = state.firstWritten ? state.barsInFile + platform::roundHalfEven(settings.StepBars * factor)
                                   : platform::roundHalfEven(settings.FirstBars * factor);
    state.firstWritten = true;
    // At least one bar: a negative step shortens the file down to its first.
    n = std::clamp<int64_t>(std::min<int64_t>(n, settings.writeLimit), 1, barsHeld);
    // 5.0 is the weekly factor and factors above 20 are monthly; daily files are not extended.
    if (settings.periodFactor == 5.0f) {
        // Days to the Friday, by weekday from Sunday to Saturday.
        static constexpr int kToFriday[8] = {0, 0, 4, 3, 2, 1, 0, 0};
        // If bar n falls on a Tuesday (weekday 3), the file grows by 3 bars to reach Friday, at
        // one bar per weekday.
        n += kToFriday[tqdates::WeekDay(Internal::dayOf(bar(n).Date))];
    } else if (settings.periodFactor > 20) {
        // Bar n itself is among the counted weekdays, so a bar two weekdays before the month's end
        // adds 2.
        n += Internal::weekdaysToMonthEnd(bar(n).Date) - 1;
    }
    // The extension may pass BarCount or the bars held, so the count is capped again and kept at 1
    // or more.
    n = std::clamp<int64_t>(std::min<int64_t>(n, platform::roundHalfEven(settings.BarCount)), 1, barsHeld);
    state.barsInFile = static_cast<int32_t>(n);

    const auto header = FillTutorialHeader(bar(1), bar(n), static_cast<int32_t>(n));
    const auto written = std::span<const EodRecord>(state.bars).first(static_cast<std::size_t>(n));
    return platform::writeFileAtomic(state.fileName, eodFileBytes(header, written));
}

namespace {

// The days whose calendar the date module keeps exactly.
const double kFirstKnownDay = tqdates::DateSerial(1902, 1, 1);
const double kLastKnownDay = tqdates::DateSerial(2100, 12, 31);

} // namespace

int32_t ReadKnownChart(SimulationState& state)
{
    const std::string path = platform::paths::resolve(platform::text::trim(state.instrumentFile));
    Internal::File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return Internal::failedKnownChart(std::strerror(errno));
    std::array<uint8_t, tqmain::kEodHeaderSize> headerBytes;
    if (std::fread(headerBytes.data(), 1, headerBytes.size(), file.get()) != headerBytes.size())
        return Internal::failedKnownChart("Input past end of file");
    const EodHeader header = tqmain::decodeEodHeader(headerBytes);
    const int32_t recordCount = header.RecordCount;
    // A count below 1 leaves nothing to read, and the upper bound keeps the count inside the int16
    // writeLimit set at the end.
    if (recordCount < 1 || recordCount > 32767)
        return Internal::failedKnownChart("Record count out of range (" + std::to_string(recordCount) + ")");

    // Takes the last BarCount records: with 500 records and BarCount 150 that is records 351 to
    // 500, and a BarCount over 500 starts at record 1.
    const int64_t first = std::clamp<int64_t>(recordCount - platform::roundHalfEven(state.settings.BarCount) + 1, 1,
                                              recordCount);
    const auto count = static_cast<std::size_t>(recordCount - first + 1);
    std::vector<uint8_t> bytes(count * tqmain::kEodRecordSize);
    // Record positions are 1-based like first; a file shorter than its header's count fails the
    // read.
    if (std::fseek(file.get(), static_cast<long>(tqmain::eodRecordPosition(first)), SEEK_SET) != 0
        || std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return Internal::failedKnownChart("Input past end of file");

    // Cents of the price shown, whatever unit the file stores its prices in.
    const double toCents = (header.DisplayMultiplier > 0 ? header.DisplayMultiplier : 1.0) * 100;
    std::vector<EodRecord> bars(count);
    for (std::size_t i = 0; i < count; ++i) {
        EodRecord record = tqmain::decodeEodRecord(
            std::span<const uint8_t, tqmain::kEodRecordSize>(bytes.data() + i * tqmain::kEodRecordSize,
                                                             tqmain::kEodRecordSize));
        // With a DisplayMultiplier of 0.01 the factor is 1 and cent prices pass unchanged; with 1
        // it is 100, turning dollars into cents; a multiplier of zero or less counts as 1.
        record.Open = static_cast<float>(record.Open * toCents);
        record.High = static_cast<float>(record.High * toCents);
        record.Low = static_cast<float>(record.Low * toCents);
        record.Close = static_cast<float>(record.Close * toCents);
        // The walk steps on from these days: one outside the calendar's
        // span is a damaged file, not a day to continue from.
        if (!(record.Date >= kFirstKnownDay && record.Date < kLastKnownDay + 1))
            return Internal::failedKnownChart("Record date out of range (record " + std::to_string(first + int64_t(i))
                                              + ")");
        // The negated date test also turns away a NaN date, because NaN fails both comparisons.
        bars[i] = record;
    }
    // The bars are replaced only after every record has passed, so a failed read leaves the
    // earlier bars in place.
    state.bars = std::move(bars);
    // writeLimit becomes the input's whole record count, while WriteEodFile still stops at the
    // bars actually held.
    state.settings.writeLimit = static_cast<int16_t>(recordCount);
    return static_cast<int32_t>(count);
}

} // namespace tqdeduru
