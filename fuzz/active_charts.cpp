// Active-chart files of every version and style sheets, made of the input.
// A file that reads is written as version 8.0, and that file must read back
// to the same bytes.

#include "frame.h"

#include <chart/files/ActiveChartFile.h>
#include <chart/files/StyleSheets.h>

TQ_FUZZ_TARGET(active_charts)
{
    const std::span<const uint8_t> input(data, size);
    for (bool marker : {false, true}) {
        const auto read = chart::DecodeActiveChart(input, marker);
        if (read.Status != chart::ActiveReadStatus::Read)
            continue;
        const auto written = chart::EncodeActiveChart(read.File);
        tqfuzz::check(written.size() == chart::kActiveChartSize, "a version-8.0 file has its size");
        const auto again = chart::DecodeActiveChart(written, marker);
        tqfuzz::check(again.Status == chart::ActiveReadStatus::Read, "a written file reads");
        tqfuzz::check(chart::EncodeActiveChart(again.File) == written, "a written file reads as it was");
    }
    (void)chart::DecodeActiveChartAsVersion8(input);
    if (const auto sheet = chart::DecodeStyleSheet(input))
        tqfuzz::check(chart::EncodeStyleSheet(sheet->ChartType, sheet->Entries).size() == chart::kStyleSheetSize,
                      "a style sheet has its size");
    return 0;
}
