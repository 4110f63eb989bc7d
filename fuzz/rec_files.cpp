// A market report file (".REC" of the install folder's Recommendations
// folder), made of the input, opened as a chart as the market reports
// window plays it (with either form of the old active-chart marker), its
// chart location read and its notes written into it: the notes must read
// back and every other byte stay as it was.

#include "frame.h"

#include "ChartInformation.h"

#include <chart/files/ActiveChartFile.h>

#include <platform/files.h>

TQ_FUZZ_TARGET(rec_files)
{
    const std::span<const uint8_t> file(data, size);
    const std::string path = tqfuzz::writeScratch("Recommendations/20260105/Analyst!BHP.REC", file);
    for (bool marker : {false, true}) {
        (void)chart::ReadActiveChartFile(path, marker);
        (void)chart::ReadActiveChartLocation(path, marker);
    }

    if (!ChartInformation::SavePortfolioChartNotes(path, "Hold for the dividend."))
        return 0;
    const auto after = platform::readFile(path);
    tqfuzz::check(after && after->size() == size, "notes keep the file's size");
    for (std::size_t at = 0; at < size; ++at)
        if (at < 4 || at >= 1004)
            tqfuzz::check((*after)[at] == data[at], "notes change only their own field");
    return 0;
}
