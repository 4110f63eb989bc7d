// The record editor opening a twenty-year end-of-day file (5220 records)
// into its grid, beside a plain program that reads the same records and
// formats the same eight cells of each into a grid of the same kind. The
// editor should stay within twice the plain program's time.

#include "plain_eod.h"
#include "twenty_year_folder.h"

#include <datamanager/DataManagerState.h>
#include <datamanager/frmEditData.h>

#include <common/ProgramState.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "qt_bench_main.h"

namespace {

// Built once on first call and shared by both benchmarks, so each times the same file.
const benchfixture::TwentyYearFolder& dataFolder()
{
    static benchfixture::TwentyYearFolder folder("record-editor-bench");
    // MainIniPath is set again on every call, after the folder exists, to a file in the program
    // folder.
    programState().MainIniPath = (std::filesystem::path(programState().ProgramFolder) / "TQ-Tarnwick.INI").string();
    return folder;
}

void OpenEditorOnTwentyYears(benchmark::State& state)
{
    const std::string& file = dataFolder().file();
    int rows = 0;
    for (auto _ : state) {
        // The window takes no arguments, so the file to open and the existing-file mode are set in
        // the shared data-manager state before each construction.
        dataManagerState().SelectedFilePath = file;
        dataManagerState().NewFileMode = false;
        // Built and destroyed inside the loop, so each iteration times a full open and teardown.
        frmEditData window;
        rows = window.rowCount();
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(OpenEditorOnTwentyYears)->Unit(benchmark::kMillisecond);

// Day, month and year of a date serial (days from 30 December 1899).
void splitSerial(int32_t serial, int& year, int& month, int& day)
{
    // Shifts the serial to days since 1 March of year 0, so a leap day falls at the end of its
    // year; serial 25569 gives z = 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, which is 1
    // January 1970.
    int64_t z = serial - 25569 + 719468; // days since 1 March of year 0
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

QString priceText(float value)
{
    char text[48];
    int length = std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    // Drops trailing zeros but keeps at least two decimals: 12.5 prints as "12.500000" and stops
    // at "12.50".
    while (length > 0 && text[length - 1] == '0' && text[length - 3] != '.')
        --length;
    return QString::fromLatin1(text, length);
}

void PlainReadAndFormatTwentyYears(benchmark::State& state)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string& file = dataFolder().file();
    int rows = 0;
    for (auto _ : state) {
        const int32_t count = plaineod::readHeaderCount(file.c_str());
        // A negative header count is clamped so the vector is empty rather than huge.
        std::vector<PriceBar> bars(static_cast<std::size_t>(std::max(count, 0)));
        rows = plaineod::readLastRecords(file.c_str(), count, bars.data(), false);
        // The grid's row count is what the read returned, not the header's count, and the grid is
        // rebuilt each iteration like the editor's.
        QTableWidget grid(rows, 8);
        grid.verticalHeader()->hide();
        for (int row = 0; row < rows; ++row) {
            const PriceBar& bar = bars[static_cast<std::size_t>(row)];
            int year = 0, month = 0, day = 0;
            splitSerial(static_cast<int32_t>(bar.Date), year, month, day);
            char date[16];
            // month is 1 to 12 from splitSerial, so month - 1 indexes the table; 1 January 1970
            // reads "01-Jan-1970".
            std::snprintf(date, sizeof date, "%02d-%s-%04d", day, months[month - 1], year);
            // A TradingFlag of 4 shows "Nt" and any other value "Td".
            const QString cells[8] = {bar.TradingFlag == 4 ? "Nt" : "Td", QString::fromLatin1(date),
                                      priceText(bar.Open), priceText(bar.High), priceText(bar.Low),
                                      priceText(bar.Close), QString::number(bar.Volume),
                                      QString::number(bar.OpenInterest)};
            for (int column = 0; column < 8; ++column)
                grid.setItem(row, column, new QTableWidgetItem(cells[column]));
        }
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(PlainReadAndFormatTwentyYears)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The widgets in both benchmarks need a QApplication to exist.
    return RunQtBenchmarks<QApplication>(argc, argv);
}
