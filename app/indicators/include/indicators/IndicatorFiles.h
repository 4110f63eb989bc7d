#pragma once
// What a few indicators read beyond the chart's bars: other end-of-day
// files of the chart's own data folder (the instrument's whole history, the
// index files of the parity), the instrument's subscription indicator file
// and the stored overlay chart. All file reads go through one reader, so a
// chart, the scanner and a test can each hand the routines the files they
// mean.

#include <indicators/IndicatorTypes.h>

#include <tqmain/tqmain.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace indicators {

// What an end-of-day file's header says about its records.
struct EodFileSummary {
    int32_t RecordCount = 0;
    double FirstDate = 0;
    double LastDate = 0;
};

// One 32-byte record of a subscription indicator file (".WRT"): the date
// and the values of the two lines; the third double is not used.
struct KestrelRecord {
    double Date = 0;
    double First = 0;
    double Unused = 0;
    double Second = 0;
};

// Block-reader period modes: records one per bar, gathered into weeks or
// into months.
enum : int16_t { DailyBars = 0, WeeklyBars = 1, MonthlyBars = 2 };

// The files one calculation may read. End-of-day files are named by their
// code (an instrument or index code, without folder or extension).
class IndicatorFiles {
public:
    virtual ~IndicatorFiles() = default;

    // The header of the code's end-of-day file; nullopt when the file is
    // missing, shorter than a header, or its header counts no record.
    virtual std::optional<EodFileSummary> header(std::string_view code) const = 0;
    // The file's last record; nullopt when the file is missing or holds no
    // record. A file that exists but holds no record is a read error that
    // the reader reports to the user unless `quiet`.
    virtual std::optional<PriceBar> lastRecord(std::string_view code, bool quiet) const = 0;
    // Records start .. start + count - 1 (start >= 1), gathered by `mode`;
    // fewer bars when the file ends first, none when it is missing.
    virtual std::vector<PriceBar> block(std::string_view code, int32_t start, int32_t count, int16_t mode) const = 0;
    // The record of a whole day; nullopt when the day lies outside the file
    // or the file is missing.
    virtual std::optional<PriceBar> recordByDate(std::string_view code, int32_t day) const = 0;
    // Every record of the code's subscription indicator file in file order;
    // nullopt when there is no such file. A trailing part record is not a
    // record.
    virtual std::optional<std::vector<KestrelRecord>> kestrelRecords(std::string_view code) const = 0;
};

// The files of one chart through TQ-Main: end-of-day files "<code>.EOD" in
// `dataFolder` (the chart's own data folder) and subscription files
// "<code>.WRT" in `kestrelFolder` (the program folder's "Kestrel" folder).
// Names are found case-insensitively. A code that is empty or could leave
// its folder (a separator, "." or "..", a NUL) names no file.
std::unique_ptr<IndicatorFiles> tqMainIndicatorFiles(std::string dataFolder, std::string kestrelFolder);

// The code as a file name part: blanks trimmed; empty when the code could
// leave its folder.
std::string checkedFileCode(std::string_view code);

// What a chart offers its indicators beyond the bars, for the catalogue's
// rows that read more (see CatalogueEntry::calculateWithSources).
struct ChartSources {
    const IndicatorFiles* files = nullptr; // null: no file can be read
    std::string symbol;                    // the instrument's own code
    float chartPeriod = 1;                 // 1 daily, 5 weekly, above 20 monthly
    const BarView* overlay = nullptr;      // the stored overlay chart; null when none
};

} // namespace indicators
