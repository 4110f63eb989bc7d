/*
 * Shows one code's dividend history in a modal dialog: a table of ex date, pay date, amount in
 * cents and type, beside a chart of the same amounts by ex date under a title. The constructor
 * only lays out the fixed controls, in twips. Prepare fills them and returns false after showing
 * an error when there is nothing to show. ShowDividendDetail opens the dialog only after Prepare
 * succeeds, and an empty name comes back to the caller as the symbol.
 */
#include <fundamentals/frmDivDetail.h>

#include "WindowMetrics.h"

#include <fundamentals/DividendInfo.h>

#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/qt/fonts.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using FundamentalsInternal::pixels;

namespace {

// Each twip figure is rounded to whole pixels on its own, so the right edge is not exactly
// pixels(left + width).
void placeAt(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
}

// A beep, then a critical box with a single OK button, titled "Dividend Error".
void dividendError(const std::string& text)
{
    platform::Beep();
    platform::MsgBox(text, platform::MB_OKOnly | platform::MB_Critical, "Dividend Error");
}

// 1 is Final and 2 is Special; any other value, 0 included, shows as Interim.
const char* typeName(int16_t type)
{
    return type == 1 ? "Final" : type == 2 ? "Special" : "Interim";
}

} // namespace

// With no owner the dialog belongs to the main startup window, so it still opens centred on the
// application rather than as a top-level window.
frmDivDetail::frmDivDetail(QWidget* owner)
    : QDialog(owner ? owner : mainWindowLink().mdiMainStartup,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName("frmDivDetail");
    setWindowTitle("Dividend Detail");
    setModal(true);
    setFont(FundamentalsInternal::formFont());
    // The size is fixed at 11370 by 4950 twips, and every control below is placed within it.
    setFixedSize(pixels(11370), pixels(4950));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // The 20 rows only serve until Prepare sets the row count from the history.
    grdDividend = new QTableWidget(20, 4, this);
    grdDividend->horizontalHeader()->hide();
    grdDividend->verticalHeader()->hide();
    grdDividend->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The minimum is set as well as the default, so no row can be drawn lower than 240 twips.
    grdDividend->verticalHeader()->setDefaultSectionSize(pixels(240));
    grdDividend->verticalHeader()->setMinimumSectionSize(pixels(240));
    placeAt(grdDividend, 90, 75, 4650, 4800);

    picChartIt = new ChartIt::SeriesChartBox(this);
    picChartIt->setBackColor(0xFFFFFF);
    placeAt(picChartIt, 4830, 795, 6480, 4095);

    LabChartTitle = new QLabel("No Title", this);
    QFont title(platform::qt::fontFamily("MS Sans Serif"));
    title.setPointSizeF(8.25);
    title.setBold(true);
    LabChartTitle->setFont(title);
    placeAt(LabChartTitle, 5475, 525, 5820, 210);

    btnOk = new QPushButton("OK", this);
    placeAt(btnOk, 10275, 75, 960, 375);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

// A count below 1 covers an empty history and any negative count alike: the error is shown and the
// dialog is never filled.
bool frmDivDetail::Prepare(const std::string& symbol, std::string& name)
{
    DividendInfo::DividendHistory history;
    const int16_t count = DividendInfo::GetDividendHistory(symbol, history);
    if (count < 1) {
        dividendError("There is no dividend information for this code.");
        return false;
    }
    // Series.Dates and Series.Values are indexed 0 to count-1 below, so they are sized before the
    // loop.
    Series.resize(static_cast<std::size_t>(count));

    grdDividend->clearContents();
    // Row 0 is the heading row, rows 1 to count hold the dividends, and the remaining rows stay
    // blank.
    grdDividend->setRowCount(count + 20);
    // This moves the grid to 20,20 twips, which replaces the 90,75 offset set in the constructor.
    grdDividend->move(pixels(20), pixels(20));
    const char* headings[] = {"Ex Date", "Pay Date", "Amount (c/s)", "Type"};
    for (int column = 0; column < 4; ++column) {
        grdDividend->setColumnWidth(column, pixels(1100));
        auto* item = new QTableWidgetItem(headings[column]);
        item->setBackground(QColor(0xE0, 0xE0, 0xE0));
        item->setTextAlignment(column == 3 ? Qt::AlignHCenter | Qt::AlignBottom : Qt::AlignCenter);
        grdDividend->setItem(0, column, item);
    }
    auto cell = [this](int row, int column, const std::string& text) {
        auto* item = new QTableWidgetItem(platform::qt::toQString(text));
        item->setTextAlignment((column == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        grdDividend->setItem(row, column, item);
    };
    // Row i shows dividend i-1, because row 0 is taken by the headings. The amount is in dollars
    // and is shown and charted in cents: 0.125 becomes 12.5.
    for (int i = 1; i <= count; ++i) {
        const DividendInfo::DividendRecord& dividend = history.Dividends[std::size_t(i - 1)];
        const float cents = dividend.Amount * 100.0f;
        cell(i, 0, CalendarFunctions::FormatDateWithPattern(dividend.ExDate, "DD-MMM-YYYY"));
        cell(i, 1, CalendarFunctions::FormatDateWithPattern(dividend.PayDate, "DD-MMM-YYYY"));
        cell(i, 2, platform::formatNumber(cents, "0.0#####"));
        cell(i, 3, typeName(dividend.DivType));
        Series.Dates[std::size_t(i - 1)] = dividend.ExDate;
        Series.Values[std::size_t(i - 1)] = cents;
    }

    // The name is only replaced when it is empty or all leading blanks, and the caller sees the
    // change through the reference.
    if (platform::text::trimLeft(name).empty())
        name = symbol;
    // A DisplayDivChart of 1 draws an area chart; any other value draws a line.
    const int16_t style = programState().DisplayDivChart == 1 ? ChartIt::ChartStyle::Area : ChartIt::ChartStyle::Line;
    picChartIt->Clear();
    // A failed plot ends Prepare with false, so ShowDividendDetail never opens the dialog.
    if (!ChartIt::PlotSeriesChart(*picChartIt, Series, count, style)) {
        dividendError("Dividend history error for this code.");
        return false;
    }
    picChartIt->Refresh();
    LabChartTitle->setText(platform::qt::toQString("Dividend Chart for " + name));
    return true;
}

// The dialog lives on the stack: exec blocks until it closes, and it is destroyed when this
// function returns.
void ShowDividendDetail(const std::string& symbol, std::string& name, QWidget* owner)
{
    frmDivDetail window(owner);
    if (window.Prepare(symbol, name))
        window.exec();
}
