/*
 * Shared helpers for the component's tests: start-up arrays for seeded end-of-day runs, readers
 * that decode whole end-of-day and tick files, and a field-by-field bar comparison.
 */
#pragma once
// Start-up values and file readers for the component's tests.

#include "simfiles.h"

#include <tqdeduru/maketicfiles.h>

#include <tqmain/eod.h>

#include <platform/files.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace simtest {

using StartUp = std::array<double, tqdeduru::kStartUpValueCount>;

// A repeatable end-of-day simulation: barCount bars, the first file
// firstBars chart periods long, steps of stepBars.
inline StartUp eodStartUp(double barCount, double firstBars, double stepBars, double periodCode = 0)
{
    StartUp values{};
    // Indices follow StartUpIndex: 0 bar count, 8 step, 9 first bars, 10 file type, 12 and 13 seed
    // number and value, 14 period code; every other value stays 0 and so takes its default.
    values[0] = barCount;
    values[8] = stepBars;
    values[9] = firstBars;
    // File type 1 is not kTickFile, so bars fall one per weekday.
    values[10] = 1;
    values[12] = -99;
    // A positive seed value makes SimulatePrices reseed from both seed settings.
    values[13] = 256;
    values[14] = periodCode;
    return values;
}

struct EodFile {
    EodHeader header{};
    std::vector<EodRecord> records;
};

inline EodFile readEodFile(const std::string& path)
{
    EodFile file;
    auto bytes = platform::readFile(path);
    // A missing file fails the test but still returns an empty result, so the caller's checks
    // still run.
    EXPECT_TRUE(bytes) << path;
    if (!bytes || bytes->size() < tqmain::kEodHeaderSize)
        return file;
    file.header = tqmain::decodeEodHeader(std::span<const uint8_t, tqmain::kEodHeaderSize>(bytes->data(),
                                                                                          tqmain::kEodHeaderSize));
    // The record count comes from the file size rather than the header's RecordCount, so every
    // stored record is read even if the two disagree.
    for (int64_t n = 1; n <= tqmain::eodRecordsInSize(static_cast<int64_t>(bytes->size())); ++n)
        file.records.push_back(tqmain::decodeEodRecord(std::span<const uint8_t, tqmain::kEodRecordSize>(
            bytes->data() + tqmain::eodRecordPosition(n), tqmain::kEodRecordSize)));
    return file;
}

inline std::vector<tqdeduru::SimTicRecord> readTickFile(const std::string& path)
{
    std::vector<tqdeduru::SimTicRecord> ticks;
    auto bytes = platform::readFile(path);
    EXPECT_TRUE(bytes) << path;
    if (!bytes)
        return ticks;
    // A size that is not a whole number of records fails the test, and the partial tail is not
    // decoded.
    EXPECT_EQ(bytes->size() % tqdeduru::kSimTicRecordSize, 0u);
    for (std::size_t at = 0; at + tqdeduru::kSimTicRecordSize <= bytes->size(); at += tqdeduru::kSimTicRecordSize)
        ticks.push_back(tqdeduru::decodeSimTicRecord(
            std::span<const uint8_t, tqdeduru::kSimTicRecordSize>(bytes->data() + at, tqdeduru::kSimTicRecordSize)));
    return ticks;
}

inline bool sameBar(const EodRecord& a, const EodRecord& b)
{
    // Prices and dates compare exactly, with no tolerance.
    return a.TradingFlag == b.TradingFlag && a.Date == b.Date && a.Open == b.Open && a.High == b.High
        && a.Low == b.Low && a.Close == b.Close && a.Volume == b.Volume && a.OpenInterest == b.OpenInterest;
}

} // namespace simtest
