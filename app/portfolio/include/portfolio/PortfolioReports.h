#pragma once
// The portfolio windows' printed tables: a window's grid copied into the
// report engine one body row per grid row, then a blank row and a totals
// row, previewed modally and printed only when the user chooses Print; or,
// for a statement, printed straight away under its title and a block of
// details.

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
    // Stretch a narrower table onto the right margin.
    bool Justify = true;
    // False: no preview; the title, the footer's text and the details block
    // head the first page, and the footer ends every further page.
    bool Preview = true;
    std::vector<std::vector<std::string>> Details; // label and text rows, without grid lines
    // Column titles: the upper and lower line (" " for a one-line title).
    std::vector<std::pair<std::string, std::string>> Headings;
    // Body alignment of columns 1 to 16 (1 left, 2 right, 3 centred).
    std::array<int16_t, 16> BodyAlignment{};
    std::vector<std::vector<std::string>> Rows; // the grid's texts, trimmed on the way in
    std::vector<std::vector<std::string>> ClosingRows; // after the blank row, before the totals
    std::vector<std::string> Totals;            // cells of the totals row
    std::string Title;
    std::string Footer;
};

// Builds, previews and prints the report. Nothing is printed when the
// rows are empty (a beep), when the printer lacks the report font, when the
// user declines a report wider than the page, or when the preview is
// cancelled. Without a preview, declining the width of the details prints
// nothing, and declining the table's leaves the title and details printed.
// True when the table was printed.
bool PrintGridReport(const GridReport& report);

// The footer of the portfolio reports: "Report printed on " and today in
// the long date format.
std::string PrintedOnFooter();

} // namespace PortfolioReports
