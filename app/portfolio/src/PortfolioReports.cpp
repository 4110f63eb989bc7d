#include <portfolio/PortfolioReports.h>

#include <print/PrintPreview.h>
#include <print/Printer.h>

#include <platform/msgbox.h>
#include <platform/text.h>

namespace PortfolioReports {

bool PrintGridReport(const GridReport& gridReport)
{
    using namespace PrintPreview;
    const int32_t rows = static_cast<int32_t>(gridReport.Rows.size());
    if (rows <= 0) {
        platform::Beep();
        return false;
    }
    const auto columns = static_cast<int16_t>(gridReport.Headings.size());
    print::printer().SetLandscape(gridReport.Landscape);
    if (!InitialiseReport(gridReport.LeftMargin, gridReport.RightMargin, gridReport.TopMargin, gridReport.BottomMargin, columns))
        return false;
    Report& r = report();
    r.Settings.GridLineWidth = 1;
    SetHeadingAlignment({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    ColumnValues body{};
    std::copy(gridReport.BodyAlignment.begin(), gridReport.BodyAlignment.end(), body.begin());
    SetBodyAlignment(body);
    // Columns 14 to 16 are never printed; no column wraps.
    SetWrapWidths({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3});
    r.HeadingRows.clearAll();
    for (int c = 1; c <= columns; ++c)
        r.HeadingRows(1).set(c, gridReport.Headings[static_cast<std::size_t>(c - 1)].first);
    MeasureHeadingRow(1);
    for (int c = 1; c <= columns; ++c)
        r.HeadingRows(2).set(c, gridReport.Headings[static_cast<std::size_t>(c - 1)].second);
    MeasureHeadingRow(2);
    r.BodyRows.resize(rows + 2);
    int32_t row = 1;
    for (const auto& cells : gridReport.Rows) {
        for (std::size_t c = 0; c < cells.size() && c < static_cast<std::size_t>(kReportColumns); ++c)
            r.BodyRows(row).set(static_cast<int>(c + 1), platform::text::trim(cells[c]));
        row = WrapAndMeasureRow(row) + 1;
    }
    if (row + 1 > r.BodyRows.count())
        r.BodyRows.resize(row + 1);
    ClearReportRow(row);
    ++row;
    for (std::size_t c = 0; c < gridReport.Totals.size() && c < static_cast<std::size_t>(kReportColumns); ++c)
        r.BodyRows(row).set(static_cast<int>(c + 1), gridReport.Totals[c]);
    row = WrapAndMeasureRow(row);
    r.BodyRows.resize(row);
    if (!FitReportColumns(true, false)) {
        print::printer().EndDoc();
        DiscardReportWidths();
        return false;
    }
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

} // namespace PortfolioReports
