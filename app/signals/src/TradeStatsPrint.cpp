// The statistics window's printed report through the report engine.

#include "TradeStatsReport.h"

#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <print/PrintPreview.h>
#include <print/Printer.h>

namespace TradingSignals {

void PrintTradeReport(const ReportTable& table)
{
    using namespace PrintPreview;
    // Landscape is set before the report is initialised; if initialisation fails, the call ends
    // with nothing printed.
    print::printer().SetLandscape(true);
    if (!InitialiseReport(100, 500, 100, 100, 10))
        return;
    Report& r = report();
    r.Settings.GridLineWidth = 1;
    ColumnValues centred;
    centred.fill(3);
    SetHeadingAlignment(centred);
    ColumnValues body;
    body.fill(2);
    body[0] = body[13] = body[14] = body[15] = 3;
    SetBodyAlignment(body);
    // No cell is ever wrapped.
    ColumnValues wraps{};
    wraps[13] = wraps[14] = wraps[15] = 3;
    SetWrapWidths(wraps);

    r.HeadingRows.clearAll();
    const auto headings = ReportHeadingRows();
    // Two heading rows of ten columns each are copied in, and each row is measured once it is
    // filled.
    for (int row = 1; row <= 2; ++row) {
        for (int column = 1; column <= 10; ++column)
            r.HeadingRows(row).set(column, headings[std::size_t(row - 1)][std::size_t(column - 1)]);
        MeasureHeadingRow(row);
    }
    const auto rows = ReportBodyRows(table);
    auto fill = [&r](int32_t n, const std::array<std::string, 10>& cells) {
        for (int column = 1; column <= 10; ++column)
            r.BodyRows(n).set(column, cells[std::size_t(column - 1)]);
    };
    if (!rows.empty()) {
        const int32_t listed = static_cast<int32_t>(rows.size()) - 2;
        r.BodyRows.resize(listed + 2);
        int32_t n = 1;
        // Each trade row starts on the row after the last one its predecessor wrapped into, as
        // returned by WrapAndMeasureRow.
        for (int32_t k = 0; k < listed; ++k) {
            fill(n, rows[std::size_t(k)]);
            n = WrapAndMeasureRow(n) + 1;
        }
        if (r.BodyRows.count() < n + 1)
            r.BodyRows.resize(n + 1);
        // A cleared row separates the trades from the final row at n + 1, after the body is grown
        // if wrapping used up the rows.
        ClearReportRow(n);
        fill(n + 1, rows.back());
        r.BodyRows.resize(WrapAndMeasureRow(n + 1));
        FitAndPreviewReport(table.Title, 12);
        return;
    }
    // With no body rows, the job ends without a preview.
    EndReportJob();
}

} // namespace TradingSignals
