#pragma once
// The portfolio windows' printed tables: a window's grid copied into the
// report engine one body row per grid row, then a blank row and a totals
// row, previewed modally and printed only when the user chooses Print.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace PortfolioReports {

struct GridReport {
    int32_t LeftMargin = 100;
    int32_t RightMargin = 100;
    int32_t TopMargin = 100;
    int32_t BottomMargin = 100;
    bool Landscape = true;
    // Column titles: the upper and lower line (" " for a one-line title).
    std::vector<std::pair<std::string, std::string>> Headings;
    // Body alignment of columns 1 to 16 (1 left, 2 right, 3 centred).
    std::array<int16_t, 16> BodyAlignment{};
    std::vector<std::vector<std::string>> Rows; // the grid's texts, trimmed on the way in
    std::vector<std::string> Totals;            // cells of the totals row
    std::string Title;
    std::string Footer;
};

// Builds, previews and prints the report. Nothing is printed when the
// rows are empty (a beep), when the printer lacks the report font, when the
// user declines a report wider than the page, or when the preview is
// cancelled. True when printed.
bool PrintGridReport(const GridReport& report);

} // namespace PortfolioReports
