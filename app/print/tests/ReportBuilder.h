#pragma once
// A report filled and laid out in the calling order the windows follow.

#include <print/PrintPreview.h>

#include <string>

namespace printtest {

// `columns` columns of `rows` body rows: headings "Col c" over "(c)",
// cells "r.c", alignments left, right, centred in turn.
inline bool buildReport(int16_t columns, int32_t rows, bool grid = true)
{
    using namespace PrintPreview;
    Report& r = report();
    if (!InitialiseReport(100, 100, 100, 100, columns))
        return false;
    r.Settings.GridLineWidth = 1;
    ColumnValues alignment{};
    ColumnValues wraps{};
    for (int c = 0; c < kReportColumns; ++c)
        alignment[static_cast<std::size_t>(c)] = static_cast<int16_t>(c % 3 + 1);
    SetHeadingAlignment(alignment);
    SetBodyAlignment(alignment);
    SetWrapWidths(wraps);
    r.HeadingRows.clearAll();
    for (int c = 1; c <= columns; ++c)
        r.HeadingRows(1).set(c, "Col " + std::to_string(c));
    MeasureHeadingRow(1);
    for (int c = 1; c <= columns; ++c)
        r.HeadingRows(2).set(c, "(" + std::to_string(c) + ")");
    MeasureHeadingRow(2);
    r.BodyRows.resize(rows + 2);
    int32_t next = 1;
    for (int32_t n = 1; n <= rows; ++n) {
        for (int c = 1; c <= columns; ++c)
            r.BodyRows(next).set(c, std::to_string(n) + "." + std::to_string(c));
        next = WrapAndMeasureRow(next) + 1;
    }
    r.BodyRows.resize(next - 1);
    if (!FitReportColumns(false, true))
        return false;
    r.Settings.TitleText = "Trade Statistics";
    r.Settings.FooterText = "Report printed on 01-Jul-2024";
    r.Settings.TitleFontBold = true;
    r.Settings.TitleFontSize = 12;
    r.Settings.FooterFontBold = true;
    r.Settings.FooterFontSize = 8;
    r.Settings.HeadingGrid = grid;
    r.Settings.BodyGrid = grid;
    r.Settings.PreviewCancelled = true;
    return true;
}

} // namespace printtest
