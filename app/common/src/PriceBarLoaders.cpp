#include <common/PriceBarLoaders.h>

#include "EodAccess.h"

#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>

namespace DataFileRoutines {

namespace Internal {

namespace {

constexpr int kFriday = 6;
constexpr int kSaturday = 7;
constexpr int kSunday = 1;
constexpr int kWeekly = 5;
constexpr int32_t kLastRecordNumber = std::numeric_limits<int16_t>::max();

enum class Grouping { Daily, Weekly, Monthly };

struct GroupingRules {
    Grouping grouping = Grouping::Daily;
    // A weekly bar closes after this many records even without a Friday
    // (0: no limit).
    int maxWeekRecords = 0;
    // A bar opens at its first non-zero open rather than its first record's.
    bool firstNonZeroOpen = false;
    // The extremes the chart's scaling starts from are gathered (else they
    // keep their starting values).
    bool scaling = true;
};

// The extremes of the stored bars that the chart's scaling starts from.
struct LoadExtremes {
    explicit LoadExtremes(int32_t lowestOpenInterestStart) : lowestOpenInterest(lowestOpenInterestStart) {}

    void add(const PriceBar& bar)
    {
        highestHigh = std::max(highestHigh, bar.High);
        lowestLow = std::min(lowestLow, bar.Low);
        highestVolume = std::max(highestVolume, bar.Volume);
        lowestVolume = std::min(lowestVolume, bar.Volume);
        highestOpenInterest = std::max(highestOpenInterest, bar.OpenInterest);
        lowestOpenInterest = std::min(lowestOpenInterest, bar.OpenInterest);
    }

    void store(ChartHeader& header, int32_t count, const EodHeader& file) const
    {
        header.LoadedBars = static_cast<int16_t>(count);
        header.ScaleTop = highestHigh;
        header.ScaleBottom = lowestLow;
        // Converting only the extremes gives what converting every volume
        // would: the conversion to a single keeps the order.
        header.VolumeTop = static_cast<float>(highestVolume);
        header.MaxVolume = static_cast<float>(highestVolume);
        header.VolumeBottom = static_cast<float>(lowestVolume);
        header.MaxOpenInterest = highestOpenInterest;
        header.MinOpenInterest = lowestOpenInterest;
        header.FirstVisibleBar = 1;
        header.AlarmsSet = file.AlarmFlag;
        header.HeaderReserved = file.Reserved146;
    }

    float highestHigh = 0;
    float lowestLow = 9999999;
    int32_t highestVolume = 0;
    int32_t lowestVolume = 999999;
    int32_t highestOpenInterest = 0;
    int32_t lowestOpenInterest;
};

// Units in whole thousands, halves to even: the whole thousands, one more
// (or less, below zero) when the rest passes the half, or reaches it with
// an odd whole. Adding the whole's oddness to the rest asks both at once,
// and without a branch: whether the rest passes the half is as random as the
// volumes, and a branch on it would guess wrong every other bar.
template <class Int>
inline Int roundedThousands(Int units)
{
    // Volumes are not negative but in a damaged file: unsigned, the
    // division and the rest are shorter, and the rest cannot fall below the
    // half.
    if (units >= 0) [[likely]] {
        using Unsigned = std::make_unsigned_t<Int>;
        const Unsigned whole = static_cast<Unsigned>(units) / 1000u;
        const Unsigned rest = static_cast<Unsigned>(units) - whole * 1000u;
        return static_cast<Int>(whole + static_cast<Unsigned>(rest + (whole & 1u) > 500u));
    }
    const Int whole = units / 1000;
    const Int rest = units % 1000;
    const Int odd = whole & 1;
    return whole + static_cast<Int>(rest + odd > 500) - static_cast<Int>(rest - odd < -500);
}

// A volume sum in thousands, halves to even, held to 32 bits: what rounding
// the quotient in double precision gives, done in integers. Below 2^40 the
// quotient's rounding error (under 2^-11) cannot reach a half, so the two
// agree; beyond, the general rounding answers.
inline int32_t thousandsHalfEven(int64_t units)
{
    constexpr int64_t kExact = int64_t{1} << 40;
    if (units <= -kExact || units >= kExact) [[unlikely]]
        return platform::toInt32(static_cast<double>(units) / 1000.0);
    return static_cast<int32_t>(roundedThousands(units));
}

inline int32_t heldTo32Bits(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The chart's bar of records gathered as stored (bar holds their prices,
// date and flag): flag 0, prices scaled, the volume sum in thousands.
inline PriceBar chartBar(PriceBar bar, float multiplier, int64_t volume, int64_t openInterest)
{
    bar.TradingFlag = 0;
    bar.Open *= multiplier;
    bar.High *= multiplier;
    bar.Low *= multiplier;
    bar.Close *= multiplier;
    bar.Volume = thousandsHalfEven(volume);
    bar.OpenInterest = heldTo32Bits(openInterest);
    return bar;
}

// Gathers the records of one bar, as stored, and makes the chart's bar.
class BarBuilder {
public:
    BarBuilder(bool firstNonZeroOpen, float multiplier) : m_firstNonZeroOpen(firstNonZeroOpen), m_multiplier(multiplier) {}

    bool empty() const { return m_records == 0; }
    int records() const { return m_records; }

    void add(const PriceBar& record)
    {
        if (m_records++ == 0) {
            m_bar = record;
            m_volume = 0;
            m_openInterest = 0;
        } else {
            if (m_firstNonZeroOpen && m_bar.Open == 0)
                m_bar.Open = record.Open;
            m_bar.High = std::max(m_bar.High, record.High);
            m_bar.Low = std::min(m_bar.Low, record.Low);
            m_bar.Close = record.Close;
            m_bar.Date = record.Date;
        }
        m_volume += record.Volume;
        m_openInterest += record.OpenInterest;
    }

    PriceBar take()
    {
        m_records = 0;
        return chartBar(m_bar, m_multiplier, m_volume, m_openInterest);
    }

private:
    bool m_firstNonZeroOpen;
    float m_multiplier;
    PriceBar m_bar{};
    int64_t m_volume = 0;
    int64_t m_openInterest = 0;
    int m_records = 0;
};

enum class BuildOutcome { Done, ReadFailed, ArrayFull };

// Daily bars from the first `records` records of bytes into out[0 ..]: a
// daily bar is its record, flag 0, prices scaled, the volume in thousands
// (a single record's fits 32 bits, so it is divided in 32), the open
// interest as it is; the number stored. The extremes stay in a local while
// the bars are written, as stores into the bars could otherwise alias them.
template <bool Scaling>
std::size_t dailyBars(const uint8_t* bytes, std::size_t records, float multiplier, PriceBar* out,
                      LoadExtremes& extremes)
{
    LoadExtremes local = extremes;
    for (std::size_t i = 0; i < records; ++i) {
        PriceBar record;
        tqmain::decodeEodRecordTo(
            std::span<const uint8_t, tqmain::kEodRecordSize>(bytes + i * tqmain::kEodRecordSize, tqmain::kEodRecordSize),
            record);
        record.TradingFlag = 0;
        record.Open *= multiplier;
        record.High *= multiplier;
        record.Low *= multiplier;
        record.Close *= multiplier;
        record.Volume = roundedThousands(record.Volume);
        // Field by field: a whole-struct copy of a bar just assembled makes
        // the processor wait for its parts to reach memory.
        PriceBar& to = out[i];
        to.TradingFlag = record.TradingFlag;
        to.Date = record.Date;
        to.Open = record.Open;
        to.High = record.High;
        to.Low = record.Low;
        to.Close = record.Close;
        to.Volume = record.Volume;
        to.OpenInterest = record.OpenInterest;
        if constexpr (Scaling)
            local.add(record);
    }
    extremes = local;
    return records;
}


// Builds bars from records first to last (1-based, ending early at the end
// of the file) into bars[1 ..], counting them in count.
BuildOutcome buildBars(const EodReader& file, int64_t first, int64_t last, const GroupingRules& rules,
                       float multiplier, std::vector<PriceBar>& bars, int32_t& count, LoadExtremes& extremes)
{
    const int64_t end = std::min(last, tqmain::eodRecordsInSize(file.end()));
    if (first > end)
        return BuildOutcome::Done;
    std::size_t records = static_cast<std::size_t>(end - first + 1);
    // One buffer for every load of the thread: a scan loads thousands of
    // files one after the other.
    thread_local std::vector<uint8_t> buffer;
    if (buffer.size() < records * tqmain::kEodRecordSize)
        buffer.resize(records * tqmain::kEodRecordSize);
    const uint8_t* const bytes = buffer.data();
    const std::span<uint8_t> wanted(buffer.data(), records * tqmain::kEodRecordSize);
    if (file.size() >= 0) {
        if (!file.read(tqmain::eodRecordPosition(first), wanted))
            return BuildOutcome::ReadFailed;
    } else {
        // The file's size was not asked for: its end is where the read
        // ends, and the whole records up to there are those it holds.
        const int64_t got = file.readUpTo(tqmain::eodRecordPosition(first), wanted);
        if (got < 0)
            return BuildOutcome::ReadFailed;
        records = static_cast<std::size_t>(got) / tqmain::kEodRecordSize;
        if (records == 0)
            return BuildOutcome::Done;
    }

    const auto recordAt = [bytes](std::size_t i) {
        return tqmain::decodeEodRecord(std::span<const uint8_t, tqmain::kEodRecordSize>(
            bytes + i * tqmain::kEodRecordSize, tqmain::kEodRecordSize));
    };
    PriceBar current{};
    if (rules.grouping == Grouping::Daily) {
        // One record, one bar: nothing to gather, so no dates to look at.
        PriceBar* const out = bars.data();
        const std::size_t room = bars.empty() ? 0 : bars.size() - 1; // bars[1 .. room]
        std::size_t stored = static_cast<std::size_t>(count);
        const std::size_t fitting = std::min(records, room > stored ? room - stored : 0);
        const std::size_t i = fitting == 0 ? 0
                              : rules.scaling
                                  ? dailyBars<true>(bytes, fitting, multiplier, out + stored + 1, extremes)
                                  : dailyBars<false>(bytes, fitting, multiplier, out + stored + 1, extremes);
        stored += i;
        count = static_cast<int32_t>(stored);
        // The record buffer holds the last record read: the one stored last,
        // or the one that found the array full.
        const bool full = i < records;
        programState().EodRecordBuffer = recordAt(full ? i : i - 1);
        return full ? BuildOutcome::ArrayFull : BuildOutcome::Done;
    }

    BarBuilder bar(rules.firstNonZeroOpen, multiplier);
    std::size_t next = 0;
    while (next < records) {
        int32_t periodEnd = 0;
        bool closes = false;
        do {
            current = recordAt(next++);
            const int32_t day = wholeDay(current.Date);
            if (bar.empty() && rules.grouping == Grouping::Monthly)
                periodEnd = DateFunctions::LastWeekdayOfMonth(day);
            bar.add(current);
            switch (rules.grouping) {
            case Grouping::Daily: closes = true; break;
            case Grouping::Weekly:
                closes = DateFunctions::Weekday(day) == kFriday
                         || (rules.maxWeekRecords > 0 && bar.records() == rules.maxWeekRecords);
                break;
            case Grouping::Monthly: closes = day >= periodEnd; break;
            }
        } while (!closes && next < records);

        if (static_cast<std::size_t>(count) + 1 >= bars.size()) {
            programState().EodRecordBuffer = current;
            return BuildOutcome::ArrayFull;
        }
        bars[static_cast<std::size_t>(++count)] = bar.take();
        if (rules.scaling)
            extremes.add(bars[static_cast<std::size_t>(count)]);
    }
    programState().EodRecordBuffer = current;
    return BuildOutcome::Done;
}

// Opens the chart's data file and reads its header into the shared buffer.
// Nothing to load (a missing or empty file) is not a failure.
enum class OpenOutcome { Opened, Nothing, Failed };

OpenOutcome openDataFile(const ChartHeader& chart, EodReader& file, EodReader::Kind kind = EodReader::Kind::Checked)
{
    // A native path opens as it is, with no copy.
    const auto opened = isNativeAsWritten(chart.DataPath) ? file.openWithoutPath(chart.DataPath, kind)
                                                          : file.openWithoutPath(nativePathAsWritten(chart.DataPath), kind);
    switch (opened) {
    case EodReader::Open::Missing: return OpenOutcome::Nothing;
    case EodReader::Open::Failed: return OpenOutcome::Failed;
    case EodReader::Open::Opened: break;
    }
    if (kind == EodReader::Kind::ByReading) {
        switch (file.readHeaderByReading(programState().EodHeaderBuffer)) {
        case EodReader::Header::Read: return OpenOutcome::Opened;
        case EodReader::Header::Nothing: return OpenOutcome::Nothing;
        case EodReader::Header::Failed: return OpenOutcome::Failed;
        }
    }
    if (file.size() == 0)
        return OpenOutcome::Nothing;
    // Straight into the shared buffer: it is decoded only once the whole
    // header was read, so a failed read leaves it as it was.
    if (!file.readHeader(programState().EodHeaderBuffer))
        return OpenOutcome::Failed;
    return OpenOutcome::Opened;
}

template <std::size_t N>
void upperCaseField(char (&field)[N])
{
    tqmain::setFieldText(field, platform::text::upper(tqmain::fieldText(field)));
}

bool fitsRecordNumber(int64_t number)
{
    return number <= kLastRecordNumber;
}

// The header's record count; a negative one (a damaged header) counts no
// records, so that the record arithmetic stays within its range.
int64_t recordCount(const EodHeader& file)
{
    return std::max<int32_t>(file.RecordCount, 0);
}

// The records of P x B bars, when that is a number of records at all: a
// damaged chart setting (NaN, or a period like -3e38) gives none.
std::optional<int64_t> recordSpan(float period, int bars)
{
    const double span = static_cast<double>(period) * bars;
    if (!(std::fabs(span) <= std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return platform::roundHalfEven(span);
}

// What a load is for: a chart shows the bars under the company's name and
// scales them; a scan only tests them.
enum class LoadPurpose { Chart, Scan };

// The concerns a load's purpose decides, each on its own.
struct LoadConcerns {
    // The header buffer's code and name upper-cased, and a name that is
    // only the code looked up in the fundamentals database.
    bool companyName = true;
    // The chart header's scale extremes gathered.
    bool scaleExtremes = true;
    // How the file is opened: a scan, which opens thousands, opens without
    // asking the file system for the file's kind and size (the reads find
    // both).
    EodReader::Kind open = EodReader::Kind::Checked;
};

LoadConcerns concernsOf(LoadPurpose purpose)
{
    switch (purpose) {
    case LoadPurpose::Chart: return {};
    case LoadPurpose::Scan: return {false, false, EodReader::Kind::ByReading};
    }
    return {};
}

int32_t loadRecordRange(std::vector<PriceBar>& bars, ChartHeader& header, LoadPurpose purpose)
{
    const LoadConcerns concerns = concernsOf(purpose);
    int32_t marker = -1000;
    const int period = platform::toInt32(header.Period);
    EodReader file;
    switch (openDataFile(header, file, concerns.open)) {
    case OpenOutcome::Nothing: return 0;
    case OpenOutcome::Failed: return marker;
    case OpenOutcome::Opened: break;
    }

    EodHeader& fileHeader = programState().EodHeaderBuffer;
    if (concerns.companyName) {
        upperCaseField(fileHeader.CompanyName);
        upperCaseField(fileHeader.Symbol);
        const std::string symbol = tqmain::fieldText(fileHeader.Symbol);
        if (platform::text::trim(tqmain::fieldText(fileHeader.CompanyName)) == platform::text::trim(symbol))
            FillCompanyNameFromFundamentals(symbol);
    }

    marker = -1010;
    const float multiplier = barMultiplier(fileHeader);
    const int64_t records = recordCount(fileHeader);
    const int32_t lastDay = wholeDay(fileHeader.LastDate);
    int64_t first = 0;
    int64_t last = 0;
    if (header.RangeStart > 0 && header.RangeEnd > 0) {
        const int32_t rangeStart = wholeDay(header.RangeStart);
        first = records - GetDaysBetween(rangeStart, lastDay) + 1;
        last = first + GetDaysBetween(rangeStart, wholeDay(header.RangeEnd)) - 1;
    } else {
        const int64_t span = static_cast<int64_t>(period) * header.LoadedBars;
        if (span > std::numeric_limits<int16_t>::max() || span < std::numeric_limits<int16_t>::min())
            return marker;
        first = records - span + 1;
        last = records;
    }

    marker = -1020;
    last = std::min(last, records);
    if (header.RangeStart >= 0) {
        first = std::max<int64_t>(first, 1);
    } else {
        // Everything from the date -RangeStart on, at most the last 1500
        // records; a date before the file's first record loads from the
        // first.
        first = std::max<int64_t>(records - GetDaysBetween(wholeDay(-header.RangeStart), lastDay) + 1, 1);
        last = records;
        int64_t wanted = std::max<int64_t>(last - first + 1, 0);
        if (wanted > kMaxChartBars) {
            wanted = kMaxChartBars;
            first = last - (kMaxChartBars - 1);
        }
        bars.assign(static_cast<std::size_t>(wanted) + 1, PriceBar{});
        header.RangeStart = 0;
    }
    if (!fitsRecordNumber(first) || !fitsRecordNumber(last))
        return marker;

    marker = -1040;
    GroupingRules rules;
    if (period == kWeekly) {
        rules.grouping = Grouping::Weekly;
        marker = -1050;
    } else if (period >= 21) {
        rules.grouping = Grouping::Monthly;
        marker = -1060;
    } else {
        marker = -1070;
    }
    rules.scaling = concerns.scaleExtremes;
    int32_t count = 0;
    LoadExtremes extremes(99999999);
    // A full array ends the load with the bars it holds.
    if (buildBars(file, first, last, rules, multiplier, bars, count, extremes) == BuildOutcome::ReadFailed)
        return marker;

    extremes.store(header, count, fileHeader);
    header.HeaderSpare2 = 0;
    return count;
}

} // namespace

} // namespace Internal

int32_t LoadBarsByRecordRange(std::vector<PriceBar>& bars, ChartHeader& header)
{
    return Internal::loadRecordRange(bars, header, Internal::LoadPurpose::Chart);
}

int32_t LoadBarsByRecordRangeAsStored(std::vector<PriceBar>& bars, ChartHeader& header)
{
    return Internal::loadRecordRange(bars, header, Internal::LoadPurpose::Scan);
}

int32_t LoadBarsByCalendarPeriods(std::vector<PriceBar>& bars, ChartHeader& header)
{
    using namespace Internal;
    int32_t marker = -2000;
    EodReader file;
    switch (openDataFile(header, file)) {
    case OpenOutcome::Nothing: return 0;
    case OpenOutcome::Failed: return marker;
    case OpenOutcome::Opened: break;
    }
    const EodHeader& fileHeader = programState().EodHeaderBuffer;
    const float multiplier = barMultiplier(fileHeader);

    marker = -2010;
    const int64_t records = recordCount(fileHeader);
    const int32_t lastDay = wholeDay(fileHeader.LastDate);
    const int wanted = header.LoadedBars;
    GroupingRules rules;
    rules.firstNonZeroOpen = true;
    rules.grouping = Grouping::Monthly;
    int64_t first = 0;
    if (header.Period > 20) {
        const auto last = DateFunctions::SplitDate(lastDay);
        int32_t start = DateFunctions::MakeDate(last.year, last.month - wanted + 1, 1);
        if (DateFunctions::Weekday(start) == kSaturday)
            start += 2;
        else if (DateFunctions::Weekday(start) == kSunday)
            start += 1;
        first = records - GetDaysBetween(start, lastDay) + 1;
        marker = -2020;
    } else if (header.Period == kWeekly) {
        first = records - GetDaysBetween(DateFunctions::NextMonday(lastDay - 7 * wanted), lastDay) + 1;
        rules.grouping = Grouping::Weekly;
        rules.maxWeekRecords = 6;
        marker = -2030;
    } else {
        const auto span = recordSpan(header.Period, wanted);
        if (!span)
            return marker;
        first = records - *span + 1;
    }
    first = std::max<int64_t>(first, 1);
    if (!fitsRecordNumber(first) || !fitsRecordNumber(records))
        return marker;

    marker = -2040;
    int32_t count = 0;
    LoadExtremes extremes(999999);
    switch (buildBars(file, first, records, rules, multiplier, bars, count, extremes)) {
    case BuildOutcome::ReadFailed: return rules.grouping == Grouping::Weekly ? -2050 : -2060;
    case BuildOutcome::ArrayFull: return -2070;
    case BuildOutcome::Done: break;
    }
    extremes.store(header, count, fileHeader);
    return count;
}

} // namespace DataFileRoutines
