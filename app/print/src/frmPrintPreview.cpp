/*
 * Shows a modal, scaled-down preview of the shared PrintPreview report and records whether the
 * user chose to print or cancel. The constructor places fixed widgets at twip positions converted
 * to pixels, wires the buttons and scroll bar, then calls Form_Load. Form_Load reads the report's
 * settings and rows, picks fonts for the current zoom, sizes the heading and data grids with
 * matching column widths, fills every cell, and re-applies the column scroll. Zoom toggles m_zoom
 * and reruns Form_Load. Print and Cancel write PreviewCancelled into the shared settings before
 * closing.
 */
#include <print/frmPrintPreview.h>

#include <print/PrintPreview.h>
#include <print/Printer.h>

#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <tqmain/tqmain.h>

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace {

// Lower bound on the heading row height. Both zoom levels end at 600 twips: unzoomed uses 600, and
// zoomed 405 is raised to max(405, 600) = 600.
constexpr int kGridMinimumRowTwips = 600;

// Every position and size in the dialog is written in twips and passes through this conversion, so
// the pixel layout follows the platform's twips-per-pixel ratio.
int px(double twips)
{
    return platform::toInt32(platform::pixelsFromTwips(twips));
}

QRect twipsRect(double left, double top, double width, double height)
{
    return {px(left), px(top), px(width), px(height)};
}

// A borderless frame filled black, used as a ruled line; the caller's geometry gives it a
// thickness of one pixel.
QFrame* lineFrame(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::black);
    line->setPalette(palette);
    return line;
}

// Both grids hide their headers and scroll bars. Horizontal scrolling is done by hiding columns
// from HScroll1. A minimum section size of 0 lets very narrow report columns keep their computed
// width.
QTableWidget* grid(QWidget* parent)
{
    auto* table = new QTableWidget(parent);
    table->setColumnCount(PrintPreview::kReportColumns);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setMinimumSectionSize(0);
    table->verticalHeader()->hide();
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setFrameShape(QFrame::NoFrame);
    table->setGridStyle(Qt::SolidLine);
    return table;
}

// Alignment code 2 is right and 3 is centred; any other value, including 0 and 1, falls back to
// left, vertically centred.
Qt::Alignment alignmentOf(int16_t code)
{
    switch (code) {
    case 2: return Qt::AlignRight | Qt::AlignVCenter;
    case 3: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QTableWidgetItem* cell(const std::string& text, int16_t alignment)
{
    auto* item = new QTableWidgetItem(platform::qt::toQString(text));
    item->setTextAlignment(alignmentOf(alignment));
    return item;
}

QFont screenFont(const std::string& name, double size, bool bold)
{
    return print::qtFont({name, size, bold, false});
}

} // namespace

int32_t PreviewColumnTwips(int16_t zoom, int32_t headingWidth, int32_t bodyWidth)
{
    const double factor = zoom == 0 ? 5.2 : 3.5;
    return platform::toInt32(factor * std::max(headingWidth, bodyWidth));
}

// The scroll range is the column count minus 4, kept within 0..15. Two columns give 0 (no
// scrolling), 10 give 6, and 40 give 15.
int PreviewScrollMaximum(int16_t columns)
{
    return std::clamp(columns - 4, 0, 15);
}

// A null parent falls back to the main startup window. Form_Load runs last because it needs every
// widget created above.
frmPrintPreview::frmPrintPreview(QWidget* parent)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setModal(true);
    setFixedSize(px(10500), px(7905));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);

    Label1 = new QLabel(QStringLiteral("PRINT SAMPLE "), this);
    Label1->setGeometry(twipsRect(315, 210, 2460, 345));
    Label1->setFont(screenFont("Arial", 14.25, true));
    btnZoom = new QPushButton(QStringLiteral("&Zoom"), this);
    btnZoom->setGeometry(twipsRect(180, 735, 1335, 300));
    btnPrint = new QPushButton(QStringLiteral("&Print"), this);
    btnPrint->setGeometry(twipsRect(9285, 720, 1050, 330));
    btnCancel = new QPushButton(this);
    btnCancel->setGeometry(twipsRect(9630, 180, 705, 375));
    btnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    btnCancel->setToolTip(QStringLiteral("Cancel"));
    btnCancel->setAccessibleName(QStringLiteral("Cancel"));

    PicPrintPreview = new QFrame(this);
    PicPrintPreview->setGeometry(twipsRect(60, 1245, 10380, 6075));
    PicPrintPreview->setFrameShape(QFrame::Box);
    labTitle = new QLabel(PicPrintPreview);
    labTitle->move(0, px(105));
    LineTitle = lineFrame(PicPrintPreview);
    Line1 = lineFrame(PicPrintPreview);
    // Line1 is the horizontal rule above the grids and Line2 the one-pixel vertical rule down
    // their left edge, both starting at y = 555 twips.
    Line1->setGeometry(px(45), px(555), px(10080 - 45), 1);
    Line2 = lineFrame(PicPrintPreview);
    Line2->setGeometry(px(60), px(555), 1, px(5430 - 555));
    grdHeader = grid(PicPrintPreview);
    grdHeader->setRowCount(1);
    grdHeader->move(px(75), px(570));
    grdData = grid(PicPrintPreview);
    // Only the data grid's width and height matter here; Form_Load moves it to sit directly below
    // the heading grid once the heading row height is known.
    grdData->setGeometry(twipsRect(75, 570, 9960, 4275));
    labFooter = new QLabel(PicPrintPreview);
    labFooter->setGeometry(twipsRect(45, 5685, 8100, 285));

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setGeometry(twipsRect(75, 7395, 10005, 255));
    HScroll1->setMinimum(0);

    connect(btnZoom, &QPushButton::clicked, this, [this] { btnZoom_Click(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    // Lets Escape trigger the Cancel button, so closing by keyboard also records the cancellation.
    MiscFunctions::EscapeClicks(btnCancel);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int value) { HScroll1_Change(value); });

    Form_Load();
}

// Runs again on every zoom change, so it rebuilds fonts, geometry and all cells from the report
// rather than adjusting them.
void frmPrintPreview::Form_Load()
{
    const PrintPreview::Report& report = PrintPreview::report();
    const PrintPreview::ReportSettings& s = report.Settings;
    CenterWindow(static_cast<QWidget*>(this), mainWindowLink().mdiMainStartup);

    QFont titleFont;
    QFont headingFont;
    QFont bodyFont;
    int headingRowTwips = 0;
    if (m_zoom == 0) {
        headingFont = screenFont(s.HeadingFontName, s.HeadingFontSize, s.HeadingFontBold);
        bodyFont = screenFont(s.BodyFontName, s.BodyFontSize, s.BodyFontBold);
        // The title font comes from the heading face and size. It and the footer font (copied from
        // it below) then take their own bold flags.
        titleFont = screenFont(s.HeadingFontName, s.HeadingFontSize, false);
        headingRowTwips = 600;
    } else {
        // Zoomed, all three texts share one 5-point face, whatever the report settings say.
        headingFont = bodyFont = titleFont = screenFont("Small Font", 5, false);
        headingRowTwips = 405;
    }
    QFont footerFont = titleFont;
    titleFont.setBold(s.TitleFontBold);
    footerFont.setBold(s.FooterFontBold);
    labTitle->setFont(titleFont);
    labTitle->setText(platform::qt::toQString(platform::text::trim(s.TitleText)));
    labTitle->adjustSize();
    labFooter->setFont(footerFont);
    labFooter->setText(platform::qt::toQString(platform::text::trim(s.FooterText)));

    grdHeader->setShowGrid(s.HeadingGrid);
    grdData->setShowGrid(s.BodyGrid);
    grdHeader->setFont(headingFont);
    grdData->setFont(bodyFont);

    // The grid's minimum row height holds the heading row at 600 twips.
    const int rowHeight = px(std::max(headingRowTwips, kGridMinimumRowTwips));
    grdHeader->setRowHeight(0, rowHeight);
    grdHeader->setGeometry(px(75), px(570), px(9945), rowHeight);
    grdData->move(px(75), grdHeader->y() + grdHeader->height());
    // The title rule sits 40 twips below the title label. adjustSize above gives the label its
    // real height first.
    LineTitle->setGeometry(px(75), labTitle->y() + labTitle->height() + px(40), px(11160 - 75), 1);

    // Report columns and the settings arrays are indexed from 1, while grid columns are 0-based,
    // hence c - 1. All kReportColumns columns are sized and filled, including those past
    // ColumnCount.
    for (int c = 1; c <= PrintPreview::kReportColumns; ++c) {
        const auto i = static_cast<std::size_t>(c);
        const int width = px(PreviewColumnTwips(m_zoom, s.HeadingWidths[i], s.BodyWidths[i]));
        grdHeader->setColumnWidth(c - 1, width);
        grdData->setColumnWidth(c - 1, width);
        grdHeader->setItem(0, c - 1,
                           cell(report.HeadingRows(1).text(c) + "\n" + report.HeadingRows(2).text(c),
                                s.HeadingAlignment[i]));
    }
    // Places the title to the right of the first three columns, so its position follows the zoomed
    // column widths.
    labTitle->move(grdHeader->x() + grdHeader->columnWidth(0) + grdHeader->columnWidth(1) + grdHeader->columnWidth(2),
                   px(105));
    grdHeader->setWordWrap(true);

    const int32_t rows = report.BodyRows.count();
    grdData->setRowCount(rows);
    // Data row height is the body font's line height plus 4 pixels.
    grdData->verticalHeader()->setDefaultSectionSize(QFontMetrics(bodyFont).height() + 4);
    for (int32_t r = 1; r <= rows; ++r)
        for (int c = 1; c <= PrintPreview::kReportColumns; ++c)
            grdData->setItem(r - 1, c - 1,
                             cell(report.BodyRows(r).text(c), s.BodyAlignment[static_cast<std::size_t>(c)]));

    HScroll1->setMaximum(PreviewScrollMaximum(s.ColumnCount));
    // Re-applies the column hiding for the current scroll value after the rebuild, whether or not
    // setMaximum changed the value.
    HScroll1_Change(HScroll1->value());
}

void frmPrintPreview::btnZoom_Click()
{
    // Toggles between 0 (full size) and 5; Form_Load treats any nonzero value as zoomed.
    m_zoom = m_zoom == 0 ? 5 : 0;
    Form_Load();
}

// Hides every column left of value. For example, value 3 hides grid columns 0–2, so report column
// 4 shows first.
void frmPrintPreview::HScroll1_Change(int value)
{
    // Both grids show column `value` first, so headings and data stay aligned.
    for (int c = 0; c < PrintPreview::kReportColumns; ++c) {
        grdHeader->setColumnHidden(c, c < value);
        grdData->setColumnHidden(c, c < value);
    }
}

void frmPrintPreview::btnPrint_Click()
{
    // Records in the shared report settings that printing was chosen, then closes with Accepted.
    PrintPreview::report().Settings.PreviewCancelled = false;
    accept();
}

void frmPrintPreview::btnCancel_Click()
{
    PrintPreview::report().Settings.PreviewCancelled = true;
    reject();
}
