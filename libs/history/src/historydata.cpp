#include "historydata.h"

#include <tqdates/dates.h>
#include <tqmain/eod.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <memory>

namespace tqhistory {

namespace Internal {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

int32_t addClamped(int32_t total, int32_t value)
{
    int64_t sum = static_cast<int64_t>(total) + value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// One weekly, monthly or quarterly bar being built from its records.
class CompressedBar {
public:
    void add(const EodRecord& record)
    {
        m_bar.Date = record.Date;
        m_bar.Close = record.Close;
        if (m_bar.Open == 0)
            m_bar.Open = record.Open;
        m_bar.High = std::max(m_bar.High, record.High);
        m_bar.Low = std::min(m_bar.Low, record.Low);
        m_bar.Volume = addClamped(m_bar.Volume, record.Volume);
        m_bar.OpenInterest = addClamped(m_bar.OpenInterest, record.OpenInterest);
    }
    const EodRecord& bar() const { return m_bar; }

private:
    EodRecord m_bar{0, 0, 0, 0, 99999999.0f, 0, 0, 0};
};

bool readRecord(std::FILE* file, EodRecord& record)
{
    std::array<uint8_t, tqmain::kEodRecordSize> bytes;
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        return false;
    record = tqmain::decodeEodRecord(bytes);
    return true;
}

// Whether the record just added closes its group.
bool closesGroup(Period period, const EodRecord& record, int groupSize, int32_t periodEnd)
{
    switch (period) {
    case Period::Daily: return true;
    case Period::Weekly: return tqdates::WeekDay(wholeDay(record.Date)) == 6 || groupSize == 6;
    case Period::Monthly:
    case Period::Quarterly: return record.Date >= periodEnd;
    }
    return true;
}

int32_t periodEndOf(Period period, const EodRecord& first)
{
    if (period == Period::Monthly)
        return tqdates::GetLastWeekDateOfMonth(wholeDay(first.Date));
    if (period == Period::Quarterly)
        return tqdates::GetLastWeekDateOfQtr(wholeDay(first.Date));
    return 0;
}

} // namespace Internal

int32_t wholeDay(double serial) { return platform::toInt32(serial); }

Period periodFromCode(int16_t code)
{
    switch (code) {
    case 1: return Period::Weekly;
    case 2: return Period::Monthly;
    case 3: return Period::Quarterly;
    default: return Period::Daily;
    }
}

int32_t loadHistory(HistoryData& data, std::string_view fileName, Period period)
{
    data = HistoryData{};
    std::string name = platform::text::trim(fileName);
    if (name.empty())
        return 0;
    std::string path = platform::paths::resolve(name);
    if (!platform::fileExists(path))
        return 0;
    Internal::File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return 0;
    const int64_t length = platform::fileSize(path);

    std::array<uint8_t, tqmain::kEodHeaderSize> headerBytes;
    if (std::fread(headerBytes.data(), 1, headerBytes.size(), file.get()) != headerBytes.size())
        return 0;
    const int32_t recordCount = tqmain::decodeEodHeader(headerBytes).RecordCount;
    if (recordCount < 1 || length < static_cast<int64_t>(tqmain::kEodHeaderSize) + 1)
        return 0;
    // Each bar takes at least one record, so the file's size bounds the
    // table however large a damaged header claims the count to be.
    data.bars.reserve(static_cast<std::size_t>(
        std::min<int64_t>(recordCount, tqmain::eodRecordsInSize(length) + 1)));

    int64_t position = static_cast<int64_t>(tqmain::kEodHeaderSize);
    int64_t next = 1; // number of the group's first record
    while (next <= recordCount) {
        Internal::CompressedBar compressed;
        EodRecord record{};
        int32_t periodEnd = 0;
        int groupSize = 0;
        for (;;) {
            if (!Internal::readRecord(file.get(), record))
                return data.barCount();
            position += static_cast<int64_t>(tqmain::kEodRecordSize);
            ++groupSize;
            if (groupSize == 1)
                periodEnd = Internal::periodEndOf(period, record);
            compressed.add(record);
            if (Internal::closesGroup(period, record, groupSize, periodEnd) || next + groupSize > recordCount
                || position >= length)
                break;
        }
        const EodRecord& bar = period == Period::Daily ? record : compressed.bar();
        if (data.barCount() >= recordCount)
            break;
        data.bars.push_back(bar);
        data.highestClose = std::max<double>(data.highestClose, bar.Close);
        data.lowestClose = std::min<double>(data.lowestClose, bar.Close);
        if (position >= length)
            break;
        next += groupSize;
    }
    return data.barCount();
}

} // namespace tqhistory
