#include <outside/tictemp.h>

#include <platform/files.h>
#include <platform/paths.h>

#include <QDate>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace TICTemp {

namespace {

std::vector<tqmain::MinuteRecord>& lastRead()
{
    static std::vector<tqmain::MinuteRecord> records;
    return records;
}

// The shortest plain decimal that reads back as the same float, so a price
// keeps every digit it was stored with and gains none.
void appendNumber(std::string& out, float value)
{
    char text[64];
    const auto end =
        std::isfinite(value) ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr : text;
    if (end == text)
        out += '0';
    else
        out.append(text, end);
}

} // namespace

int32_t ReadMINWholeFile(const std::string& path)
{
    auto& records = lastRead();
    records.clear();
    const auto bytes = platform::readFile(platform::paths::resolve(path));
    if (!bytes)
        return 0;
    const int64_t count = tqmain::minuteRecordsInSize(static_cast<int64_t>(bytes->size()));
    if (count > INT32_MAX)
        return 0;
    records.reserve(static_cast<std::size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        records.push_back(tqmain::decodeMinuteRecord(std::span<const uint8_t>(*bytes)
                                                         .subspan(static_cast<std::size_t>(i) * tqmain::kMinuteRecordSize)
                                                         .first<tqmain::kMinuteRecordSize>()));
    return static_cast<int32_t>(count);
}

std::string MinuteCsvLine(const tqmain::MinuteRecord& record)
{
    // Whole minutes: a time of day is rarely exact in a double. A date-time
    // no day can have (a damaged file holds any bytes) reads as day 0.
    const bool valid = std::isfinite(record.DateTime) && record.DateTime > 0 && record.DateTime < 1e7;
    const int64_t minutes = valid ? std::llround(record.DateTime * 1440.0) : 0;
    const QDate date = QDate(1899, 12, 30).addDays(minutes / 1440);
    const int minute = static_cast<int>(minutes % 1440);
    char head[40];
    std::snprintf(head, sizeof head, "%04d%02d%02d,%02d%02d,", valid ? date.year() : 0, valid ? date.month() : 0,
                  valid ? date.day() : 0, minute / 60, minute % 60);
    std::string line = head;
    for (float price : {record.Open, record.High, record.Low, record.Close}) {
        appendNumber(line, price);
        line += ',';
    }
    line += std::to_string(record.Volume);
    line += "\r\n";
    return line;
}

int32_t SaveMinFileToCSV(const std::string& path)
{
    const auto& records = lastRead();
    if (records.empty())
        return 0;
    std::string text;
    text.reserve(records.size() * 48);
    for (const auto& record : records)
        text += MinuteCsvLine(record);
    return platform::writeFileAtomic(path, text) ? 1 : 0;
}

} // namespace TICTemp
