/*
 * Builds grid reports on the shared print-preview engine and sends them either straight to the
 * printer or through a preview. PrintGridReport is the entry point. It refuses an empty grid, then
 * either hands off to printDirect or lays the table out with layOutTable, fits the columns and
 * sets the title and footer before previewing. printDirect first prints a two-column details block
 * under the title and footer. It then calls layOutTable for the table, so the engine is
 * initialised twice in one job. PrintedOnFooter supplies the footer text.
 */
#include <portfolio/PortfolioReports.h>

#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <print/PrintPreview.h>
#include <print/Printer.h>

#include <platform/msgbox.h>
#include <platform/text.h>

namespace PortfolioReports {

namespace {

using namespace PrintPreview;

// Sixteen values, one for each column slot, all the same; these are used for the headings of every
// report.
constexpr ColumnValues kCentred = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
// Columns 14 to 16 are never printed; no column wraps.
constexpr ColumnValues kNoWrap = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3};

// Copies cells into columns 1 onward and stops at whichever is shorter, cells or kReportColumns.
// Extra cells are dropped, and columns past cells.size() keep whatever the row already held.
void setCells(ReportRow& row, const std::vector<std::string>& cells)
{
    for (std::size_t c = 0; c < cells.size() && c < static_cast<std::size_t>(kReportColumns); ++c)
        row.set(static_cast<int>(c + 1), cells[c]);
}

// The table into the engine: its headings, a body row per grid row, a blank
// row, the closing rows and the totals. False when the report cannot begin.
bool layOutTable(const GridReport& gridReport)
{
    // The column count comes from the headings, not the rows. A body row with more cells than
    // headings is still written up to kReportColumns.
    const auto columns = static_cast<int16_t>(gridReport.Headings.size());
    if (!InitialiseReport(gridReport.LeftMargin, gridReport.RightMargin, gridReport.TopMargin, gridReport.BottomMargin,
                          columns))
        return false;
    Report& r = report();
    r.Settings.GridLineWidth = 1;
    SetHeadingAlignment(kCentred);
    // Value-initialised, so columns past those given in BodyAlignment get 0. BodyAlignment must
    // not hold more entries than ColumnValues has slots.
    ColumnValues body{};
    std::copy(gridReport.BodyAlignment.begin(), gridReport.BodyAlignment.end(), body.begin());
    SetBodyAlignment(body);
    SetWrapWidths(kNoWrap);
    r.HeadingRows.clearAll();
    // Each heading is a pair: first fills heading row 1 and second fills row 2, and each row is
    // measured once it is filled.
    for (int c = 1; c <= columns; ++c)
        r.HeadingRows(1).set(c, gridReport.Headings[static_cast<std::size_t>(c - 1)].first);
    MeasureHeadingRow(1);
    for (int c = 1; c <= columns; ++c)
        r.HeadingRows(2).set(c, gridReport.Headings[static_cast<std::size_t>(c - 1)].second);
    MeasureHeadingRow(2);
    const auto rows = static_cast<int32_t>(gridReport.Rows.size());
    // Sized for every grid row, the blank row, each closing row and the totals row. Wrapping can
    // need more rows, and next() grows the body into them.
    r.BodyRows.resize(rows + 2 + static_cast<int32_t>(gridReport.ClosingRows.size()));
    int32_t row = 1;
    for (const auto& cells : gridReport.Rows) {
        for (std::size_t c = 0; c < cells.size() && c < static_cast<std::size_t>(kReportColumns); ++c)
            r.BodyRows(row).set(static_cast<int>(c + 1), platform::text::trim(cells[c]));
        // The returned row is taken as the last one this row used, so the next grid row starts one
        // after it.
        row = WrapAndMeasureRow(row) + 1;
    }
    // Grows BodyRows to hold row before it is written, then returns row. It captures row by
    // reference, so it sees each increment made before it is called.
    auto next = [&r, &row] {
        if (row > r.BodyRows.count())
            r.BodyRows.resize(row);
        return row;
    };
    // row points one past the last grid row, and that row becomes the blank separator.
    ClearReportRow(next());
    for (const auto& cells : gridReport.ClosingRows) {
        // Unlike the grid loop, row is left on the last row used after measuring, hence this
        // increment before each write.
        ++row;
        setCells(r.BodyRows(next()), cells);
        row = WrapAndMeasureRow(row);
    }
    ++row;
    setCells(r.BodyRows(next()), gridReport.Totals);
    row = WrapAndMeasureRow(row);
    // Trims the body to the rows actually used, dropping any spare left from the first resize.
    r.BodyRows.resize(row);
    return true;
}

// Straight to the printer: the title and the footer's text at the top of
// the first page, the details block, then the table.
bool printDirect(const GridReport& gridReport)
{
    print::PrinterObject& printer = print::printer();
    Report& r = report();
    printer.SetLandscape(gridReport.Landscape);
    // The details block is laid out first as its own two-column report.
    if (!InitialiseReport(gridReport.LeftMargin, gridReport.RightMargin, gridReport.TopMargin, gridReport.BottomMargin,
                          2))
        return false;
    r.Settings.GridLineWidth = 1;
    SetHeadingAlignment(kCentred);
    SetBodyAlignment({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    SetWrapWidths(kNoWrap);
    r.BodyRows.resize(static_cast<int32_t>(gridReport.Details.size()));
    for (std::size_t i = 0; i < gridReport.Details.size(); ++i) {
        const auto row = static_cast<int32_t>(i) + 1;
        r.BodyRows(row).clear();
        setCells(r.BodyRows(row), gridReport.Details[i]);
        MeasureReportRow(row);
    }
    // Fits without justification; on failure the job begun by InitialiseReport is ended before
    // returning.
    if (!FitReportColumns(false, false)) {
        EndReportJob();
        return false;
    }
    printer.CurrentX = r.Settings.LeftMargin;
    printer.CurrentY = r.Settings.TopMargin;
    printer.SetFontBold(true);
    printer.SetFontSize(12);
    printer.Print(gridReport.Title);
    printer.CurrentX = r.Settings.LeftMargin;
    printer.SetFontSize(8);
    printer.Print(gridReport.Footer);
    printer.Print("");
    printer.SetFontBold(false);
    printer.SetFontSize(10);
    // Further pages of the table end with the printed-on line in the
    // footer and repeat its ruled headings; the first page has the line at
    // its top instead.
    r.Settings.FooterText = gridReport.Footer;
    r.Settings.FooterFontBold = true;
    r.Settings.FooterFontSize = 8;
    r.Settings.HeadingGrid = true;
    // The details start below the title and footer lines just printed, at the printer's current Y.
    r.Settings.BodyStartY = static_cast<int32_t>(printer.CurrentY);
    PrintReportBody(false);
    printer.CurrentX = r.Settings.LeftMargin;
    printer.Print("");

    // Initialises the engine again, this time with the table's own column count, and replaces the
    // details rows with the table.
    if (!layOutTable(gridReport)) {
        EndReportJob();
        return false;
    }
    const bool fits = FitReportColumns(gridReport.Justify, false);
    if (fits) {
        // The headings print at the current Y, just under the details block, rather than at the
        // top margin.
        PrintReportHeadings(static_cast<int32_t>(printer.CurrentY), true);
        PrintReportBody(true);
    }
    EndReportJob();
    // Also false when the table does not fit, even though the details block has already printed.
    return fits;
}

} // namespace

bool PrintGridReport(const GridReport& gridReport)
{
    // An empty grid beeps and returns false without starting any job.
    if (gridReport.Rows.empty()) {
        platform::Beep();
        return false;
    }
    if (!gridReport.Preview)
        return printDirect(gridReport);
    // Orientation is set before layout, just as printDirect sets it before InitialiseReport.
    print::printer().SetLandscape(gridReport.Landscape);
    if (!layOutTable(gridReport))
        return false;
    if (!FitReportColumns(gridReport.Justify, false)) {
        EndReportJob();
        return false;
    }
    Report& r = report();
    r.Settings.TitleText = gridReport.Title;
    r.Settings.FooterText = gridReport.Footer;
    r.Settings.TitleFontBold = true;
    r.Settings.TitleFontSize = 12;
    r.Settings.FooterFontBold = true;
    r.Settings.FooterFontSize = 8;
    r.Settings.HeadingGrid = true;
    r.Settings.BodyGrid = true;
    r.Settings.PreviewCancelled = true;
    return PreviewAndPrintReport();
}

// When TodaySerial is 0 the text ends after "on "; otherwise the date is formatted with the long
// date pattern.
std::string PrintedOnFooter()
{
    const int32_t today = programState().TodaySerial;
    return "Report printed on " +
           (today == 0 ? std::string()
                       : CalendarFunctions::FormatDateWithPattern(today, programState().LongDateFormat));
}

} // namespace PortfolioReports
