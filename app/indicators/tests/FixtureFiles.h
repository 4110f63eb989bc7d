#pragma once
// The files an indicator reads, held in memory: end-of-day records per
// code (and, where a test needs them, the weekly or monthly bars a code's
// block reads give), subscription records, and a log of the block reads
// asked for. Also the sources the catalogue harness gives a chart: its bars
// as the tail of a longer history, the two index files, a subscription file
// and an overlay.

#include "SampleCharts.h"

#include <indicators/IndicatorFiles.h>

#include <map>
#include <string>
#include <vector>

namespace indicators::testing {

class FixtureFiles : public IndicatorFiles {
public:
    struct BlockRead {
        std::string code;
        int32_t start;
        int32_t count;
        int16_t mode;
    };

    void addEod(const std::string& code, std::vector<PriceBar> records) { m_eod[code] = std::move(records); }
    // What a block read of `mode` (weekly, monthly) gives for the code.
    void addPeriodBars(const std::string& code, int16_t mode, std::vector<PriceBar> bars)
    {
        m_periodBars[{code, mode}] = std::move(bars);
    }
    void addKestrel(const std::string& code, std::vector<KestrelRecord> records) { m_kestrel[code] = std::move(records); }

    const std::vector<BlockRead>& blockReads() const { return m_blockReads; }
    // The quiet flag of every last-record read.
    const std::vector<bool>& lastRecordQuiet() const { return m_lastRecordQuiet; }

    std::optional<EodFileSummary> header(std::string_view code) const override;
    std::optional<PriceBar> lastRecord(std::string_view code, bool quiet) const override;
    std::vector<PriceBar> block(std::string_view code, int32_t start, int32_t count, int16_t mode) const override;
    std::optional<PriceBar> recordByDate(std::string_view code, int32_t day) const override;
    std::optional<std::vector<KestrelRecord>> kestrelRecords(std::string_view code) const override;

private:
    const std::vector<PriceBar>* eod(std::string_view code) const;

    std::map<std::string, std::vector<PriceBar>, std::less<>> m_eod;
    std::map<std::pair<std::string, int16_t>, std::vector<PriceBar>> m_periodBars;
    std::map<std::string, std::vector<KestrelRecord>, std::less<>> m_kestrel;
    mutable std::vector<BlockRead> m_blockReads;
    mutable std::vector<bool> m_lastRecordQuiet;
};

// Records from test bars (trading flag 1).
std::vector<PriceBar> recordsOf(const Bars& bars);

// What the harness's chart offers: the code "TEST" whose end-of-day file
// holds 1200 weekdays of history before the chart's bars and then all of
// them, index files "XJO" and "OS-S&P" of the same dates, a subscription
// record on every chart bar's date (and one before and one after the
// chart), and an overlay of `lastBar` bars.
class ChartFiles {
public:
    ChartFiles(const Bars& bars, int lastBar);
    ChartFiles(const ChartFiles&) = delete;
    ChartFiles& operator=(const ChartFiles&) = delete;
    const ChartSources& sources() const { return m_sources; }

private:
    FixtureFiles m_files;
    Bars m_overlay;
    BarView m_overlayView;
    ChartSources m_sources;
};

} // namespace indicators::testing
