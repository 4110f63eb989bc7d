/*
 * Builds, measures, lays out and prints a table report through the shared printer object, keeping
 * all its state in the single Report that report() returns. A report starts with InitialiseReport,
 * and its two heading rows and its body rows are filled through ReportRow::set. The rows are then
 * measured with MeasureHeadingRow, MeasureReportRow or WrapAndMeasureRow, and FitReportColumns
 * turns the widest cell of each column into column boundaries. PrintReport prints the title,
 * footer, headings and body, breaking pages at the bottom margin, and PreviewAndPrintReport puts
 * the preview dialog before it. Rows and columns are counted from 1.
 */
#include <print/PrintPreview.h>

#include <print/Printer.h>
#include <print/frmPrintPreview.h>

#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace PrintPreview {

namespace {

// Cells count characters, not bytes.
std::string leftChars(std::string_view text, qsizetype count)
{
    // Cut through a QString, so a letter of several UTF-8 bytes is never split. A text shorter
    // than count comes back whole.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).left(count).toStdString();
}

int32_t round(double value)
{
    // Every printer measure that becomes a stored width or position passes through this one
    // conversion to whole pixels.
    return platform::toInt32(value);
}

print::PrintFont headingFont(const ReportSettings& s)
{
    return {s.HeadingFontName, static_cast<double>(s.HeadingFontSize), s.HeadingFontBold, s.HeadingFontItalic};
}

print::PrintFont bodyFont(const ReportSettings& s)
{
    return {s.BodyFontName, static_cast<double>(s.BodyFontSize), s.BodyFontBold, s.BodyFontItalic};
}

// Applies a whole font; a refused name leaves the printer's name as it was.
void applyFont(const print::PrintFont& font)
{
    print::PrinterObject& p = print::printer();
    p.SetFontName(font.Name);
    p.SetFontSize(font.Size);
    p.SetFontBold(font.Bold);
    p.SetFontItalic(font.Italic);
}

void fillDefaultFont(std::string& name, int16_t& size)
{
    // A name that is blank after trimming, or a size of 0, takes the stored report font. It is
    // written back into the settings, so later measuring and printing use it too.
    const ReportFontSetting& fallback = settingsStore().ReportFont;
    if (platform::text::trim(name).empty())
        name = fallback.Name;
    if (size == 0)
        size = fallback.Size;
}

void measureRow(const ReportRow& row, ByColumn<int32_t>& widths, int32_t widestLetter)
{
    print::PrinterObject& p = print::printer();
    for (int c = 1; c <= kReportColumns; ++c) {
        const double w = p.TextWidth(row.text(c));
        if (w > widths[static_cast<std::size_t>(c)])
            widths[static_cast<std::size_t>(c)] = round(w + widestLetter / 2.0);
    }
}

enum class RowKind { Heading, Body };

// Sets the print position of each cell by its column's alignment and
// prints the cells of columns 1 to ColumnCount without ending the line.
void printCells(const ReportRow& row, const ByColumn<int16_t>& alignment, RowKind kind)
{
    const ReportSettings& s = report().Settings;
    print::PrinterObject& p = print::printer();
    for (int j = 1; j <= s.ColumnCount; ++j) {
        const std::string text = row.text(j);
        const int32_t w = round(p.TextWidth(text));
        const int32_t left = s.ColumnX[static_cast<std::size_t>(j)];
        const int32_t right = s.ColumnX[static_cast<std::size_t>(j) + 1];
        // Code 1 puts a heading at the left boundary and a body cell half a widest letter inside
        // it. Code 2 ends the text one widest letter before the right boundary. Code 3 centres it:
        // between 100 and 300 with a 51-pixel text, x is 100 + floor(149 / 2) = 174.
        switch (alignment[static_cast<std::size_t>(j)]) {
        case 1: p.CurrentX = kind == RowKind::Heading ? left : left + s.WidestLetter / 2.0; break;
        case 2: p.CurrentX = right - w - s.WidestLetter; break;
        case 3: p.CurrentX = left + std::floor((right - left - w) / 2.0); break;
        default: break; // the text follows the previous output
        }
        // Not ending the line keeps CurrentY, so every cell of the row shares one top; the caller
        // moves down.
        p.Print(text, false);
    }
}

void drawRule(double y, int32_t right)
{
    print::printer().Line(report().Settings.LeftMargin, y, right, y);
}

void drawBoundaries(double top, double bottom)
{
    const ReportSettings& s = report().Settings;
    // Draws ColumnCount + 1 vertical lines, one at each boundary, including the right edge of the
    // last column.
    for (int i = 1; i <= s.ColumnCount + 1; ++i) {
        const int32_t x = s.ColumnX[static_cast<std::size_t>(i)];
        print::printer().Line(x, top, x, bottom);
    }
}

// The footer at the foot of a page, in the footer's size and boldness (the
// font name stays as the printer has it).
void printFooter(double pageHeight)
{
    ReportSettings& s = report().Settings;
    print::PrinterObject& p = print::printer();
    p.CurrentX = s.LeftMargin;
    p.SetFontBold(s.FooterFontBold);
    // The zero size is replaced in the settings themselves, so it stays 8 for every later page.
    if (s.FooterFontSize == 0)
        s.FooterFontSize = 8;
    p.SetFontSize(s.FooterFontSize);
    // The footer sits 100 pixels above the page's bottom, whatever BottomMargin is.
    p.CurrentY = pageHeight - 100;
    p.Print(s.FooterText, true);
}

} // namespace

void ReportRow::set(int column, std::string_view text)
{
    // at throws std::out_of_range for a column outside the row, as columns are 1-based.
    m_cells.at(static_cast<std::size_t>(column - 1)) = leftChars(text, kReportCellCharacters);
}

std::string ReportRow::text(int column) const
{
    // Measuring and printing see the trimmed text, while raw keeps the stored blanks that
    // WrapReportRow re-wraps.
    return platform::text::trim(raw(column));
}

const std::string& ReportRow::raw(int column) const
{
    return m_cells.at(static_cast<std::size_t>(column - 1));
}

void ReportRow::clear()
{
    m_cells = {};
}

void ReportRows::resize(int32_t count)
{
    // A negative count gives an empty table; growing adds default rows at the end.
    m_rows.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void ReportRows::clearAll()
{
    for (ReportRow& row : m_rows)
        row.clear();
}

ReportRow& ReportRows::operator()(int32_t n)
{
    // Rows are numbered from 1, and any other number throws rather than reading past the table.
    if (n < 1 || n > count())
        throw std::out_of_range("report row " + std::to_string(n));
    return m_rows[static_cast<std::size_t>(n - 1)];
}

const ReportRow& ReportRows::operator()(int32_t n) const
{
    if (n < 1 || n > count())
        throw std::out_of_range("report row " + std::to_string(n));
    return m_rows[static_cast<std::size_t>(n - 1)];
}

Report& report()
{
    static Report state;
    return state;
}

bool InitialiseReport(int32_t leftMargin, int32_t rightMargin, int32_t topMargin, int32_t bottomMargin,
                      int16_t columnCount)
{
    ReportSettings& s = report().Settings;
    print::PrinterObject& p = print::printer();
    // A refused heading font leaves every setting and buffer as it was, and returns false after
    // the beep and message.
    if (!p.SetFontName(s.HeadingFontName)) {
        platform::Beep();
        platform::MsgBox("The printer does not support the " + s.HeadingFontName +
                             " font. Please select another printer font.",
                         platform::MB_Critical, "Incorrect Font");
        return false;
    }
    p.SetFontSize(s.HeadingFontSize);
    p.SetFontBold(s.HeadingFontBold);
    p.SetFontItalic(s.HeadingFontItalic);
    DiscardReportWidths();
    // A report starts on an empty table: rows or columns an earlier, larger
    // report left in the buffers would be measured, previewed or printed
    // with this one (the preview shows all 16 columns).
    report().HeadingRows = ReportRows(2);
    report().BodyRows = ReportRows();
    s.LeftMargin = leftMargin;
    s.RightMargin = rightMargin;
    s.TopMargin = topMargin;
    s.BottomMargin = bottomMargin;
    // Clamped, so 0 gives 1 column and a count above kReportColumns gives kReportColumns.
    s.ColumnCount = std::clamp<int16_t>(columnCount, 1, kReportColumns);
    // Leaves the printer in the body font.
    MeasureWidestLetter();
    // Reset so that the first body band draws its own top line, unless a heading grid draws it
    // first.
    s.TopLineDrawn = false;
    return true;
}

void SetHeadingAlignment(const ColumnValues& codes)
{
    // The codes go into index 1 onward. Index 0 of each by-column array is unused, so column c
    // reads element c.
    std::copy(codes.begin(), codes.end(), report().Settings.HeadingAlignment.begin() + 1);
}

void SetBodyAlignment(const ColumnValues& codes)
{
    std::copy(codes.begin(), codes.end(), report().Settings.BodyAlignment.begin() + 1);
}

void SetWrapWidths(const ColumnValues& characters)
{
    std::copy(characters.begin(), characters.end(), report().Settings.WrapWidths.begin() + 1);
}

int32_t MeasureWidestLetter()
{
    ReportSettings& s = report().Settings;
    applyFont(bodyFont(s));
    // The letter widths can only raise WidestLetter, so a narrower body font never lowers a value
    // already stored.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        s.WidestLetter = std::max(s.WidestLetter, round(print::printer().TextWidth(std::string(1, letter))));
    return s.WidestLetter;
}

void MeasureHeadingRow(int row)
{
    ReportSettings& s = report().Settings;
    fillDefaultFont(s.HeadingFontName, s.HeadingFontSize);
    // TextWidth measures in the printer's current font, so the heading font must be applied first.
    applyFont(headingFont(s));
    measureRow(report().HeadingRows(row), s.HeadingWidths, s.WidestLetter);
}

void MeasureReportRow(int32_t row)
{
    ReportSettings& s = report().Settings;
    fillDefaultFont(s.BodyFontName, s.BodyFontSize);
    applyFont(bodyFont(s));
    measureRow(report().BodyRows(row), s.BodyWidths, s.WidestLetter);
}

int32_t WrapCellText(std::string& text, int32_t width, std::vector<std::string>& lines)
{
    text = platform::text::trim(text);
    lines.clear();
    // A wrap width of 5 or less, 0 included, keeps the whole trimmed text as one line.
    if (width <= 5) {
        lines.push_back(text);
        return 1;
    }
    const QString whole = QString::fromStdString(text);
    qsizetype start = 0;
    while (true) {
        // With width 8, "alpha beta gamma" gives "alpha ", "beta " and "gamma". Each chunk breaks
        // after its last blank, and that blank stays at the line's end for ReportRow::text to
        // trim.
        const QString chunk = whole.mid(start, width);
        if (start + chunk.size() >= whole.size()) {
            lines.push_back(chunk.toStdString());
            break;
        }
        // A chunk without a blank breaks at the width, so no line is ever
        // longer than the column allows.
        const qsizetype blank = chunk.lastIndexOf(QLatin1Char(' '));
        const qsizetype take = blank >= 0 ? blank + 1 : chunk.size();
        lines.push_back(chunk.left(take).toStdString());
        start += take;
    }
    return static_cast<int32_t>(lines.size());
}

int32_t WrapReportRow(int32_t row)
{
    Report& r = report();
    std::array<std::vector<std::string>, kReportColumns + 1> lines;
    // Starts at one line, so a row of empty cells still counts as one.
    std::size_t most = 1;
    for (int c = 1; c <= kReportColumns; ++c) {
        std::string text = r.BodyRows(row).raw(c);
        WrapCellText(text, r.Settings.WrapWidths[static_cast<std::size_t>(c)], lines[static_cast<std::size_t>(c)]);
        most = std::max(most, lines[static_cast<std::size_t>(c)].size());
    }
    const auto added = static_cast<int32_t>(most - 1);
    // The table grows by the extra lines, and line k of each cell is written into row row + k. A
    // column with fewer lines gets empty cells there, and set cuts each line to the cell length
    // again.
    r.BodyRows.resize(r.BodyRows.count() + added);
    for (std::size_t k = 0; k < most; ++k)
        for (int c = 1; c <= kReportColumns; ++c) {
            const auto& column = lines[static_cast<std::size_t>(c)];
            r.BodyRows(row + static_cast<int32_t>(k)).set(c, k < column.size() ? column[k] : std::string());
        }
    // The number of rows added; row plus this is the wrapped row's last line.
    return added;
}

int32_t WrapAndMeasureRow(int32_t row)
{
    // Each line the wrap produced is measured, so the widths follow the wrapped lines rather than
    // the unwrapped text.
    const int32_t last = row + WrapReportRow(row);
    for (int32_t n = row; n <= last; ++n)
        MeasureReportRow(n);
    return last;
}

void ClearReportRow(int32_t row)
{
    ReportRow& cells = report().BodyRows(row);
    for (int c = 1; c <= kReportColumns; ++c)
        cells.set(c, " ");
}

bool FitReportColumns(bool justify, bool silent)
{
    ReportSettings& s = report().Settings;
    // The right limit is the printable width less the right margin.
    const int32_t limit = round(print::printer().ScaleWidth()) - s.RightMargin;
    s.ColumnX.assign(static_cast<std::size_t>(s.ColumnCount) + 2, 0);
    s.ColumnX[1] = s.LeftMargin;
    for (std::size_t i = 2; i <= static_cast<std::size_t>(s.ColumnCount) + 1; ++i)
        s.ColumnX[i] = s.ColumnX[i - 1] + std::max(s.BodyWidths[i - 1], s.HeadingWidths[i - 1]) + s.WidestLetter;
    const int32_t last = s.ColumnX.back();
    // Past the limit, a silent call fails at once. Otherwise, answering No to the message fails,
    // and Yes keeps the boundaries as they are, without justifying them.
    if (last > limit) {
        if (silent)
            return false;
        platform::Beep();
        if (platform::MsgBox("Some of this report will print outside the page margins.\r\n\r\n"
                             "                      Continue!",
                             platform::MB_YesNo + platform::MB_Question, "Font Selection Error")
            == platform::IDNO)
            return false;
    }
    if (!justify || last >= limit || last <= 0)
        return true;
    // Every boundary moves right in proportion to its distance from the
    // page's left edge, so the last lands on the limit.
    const float extra = static_cast<float>(limit - last);
    // With a limit of 800, the boundaries 100, 320 and 640 become 100, 400 and 800, since 320 +
    // 320 / 640 * 160 = 400. The first boundary is never moved.
    for (std::size_t j = 2; j < s.ColumnX.size(); ++j) {
        const float x = static_cast<float>(s.ColumnX[j]);
        s.ColumnX[j] = round(x + (x / static_cast<float>(last)) * extra);
    }
    return true;
}

void PrintReportHeadings(int32_t y, bool grid)
{
    Report& r = report();
    ReportSettings& s = r.Settings;
    print::PrinterObject& p = print::printer();
    applyFont(headingFont(s));
    p.CurrentY = y;
    // Both heading rows print, each one TextHeight below the last.
    for (int row = 1; row <= 2; ++row) {
        printCells(r.HeadingRows(row), s.HeadingAlignment, RowKind::Heading);
        p.CurrentY += p.TextHeight();
    }
    const double bottom = p.CurrentY;
    if (grid) {
        const int32_t right = s.ColumnX[static_cast<std::size_t>(s.ColumnCount) + 1];
        // Draws lines across the band's top and bottom and at each boundary. The top line drawn
        // here spares the body from drawing its own.
        p.DrawWidth = s.GridLineWidth;
        drawRule(y, right);
        drawRule(bottom, right);
        drawBoundaries(y, bottom);
        s.TopLineDrawn = true;
    }
    // The body starts 5 pixels below the headings.
    s.BodyStartY = round(bottom + 5);
    p.CurrentY = bottom;
}

void PrintReportBody(bool grid)
{
    Report& r = report();
    ReportSettings& s = r.Settings;
    print::PrinterObject& p = print::printer();
    // Rounded once here, and every new page's footer uses this height.
    const double pageHeight = round(p.ScaleHeight());
    const int32_t right = s.ColumnX[static_cast<std::size_t>(s.ColumnCount) + 1];
    applyFont(bodyFont(s));
    // Each row prints 6.25 pixels below its band's top line and takes 1.25 text heights.
    p.CurrentY = s.BodyStartY + 6.25;
    double bandTop = s.BodyStartY;
    const int32_t rows = r.BodyRows.count();
    for (int32_t n = 1; n <= rows; ++n) {
        printCells(r.BodyRows(n), s.BodyAlignment, RowKind::Body);
        p.CurrentY += 1.25 * p.TextHeight();
        if (grid) {
            const double bandBottom = p.CurrentY;
            p.DrawWidth = s.GridLineWidth;
            if (!s.TopLineDrawn)
                p.Line(s.LeftMargin, bandTop, right, bandTop);
            drawBoundaries(bandTop, bandBottom);
            p.Line(s.LeftMargin, bandBottom, right, bandBottom);
            bandTop = bandBottom;
            // With a grid, the next row starts 6.25 pixels below the line just drawn, so that gap
            // follows every band, not only the first.
            p.CurrentY = bandBottom + 6.25;
        }
        // The last row ends the report: no page of only a footer and headings.
        if (p.CurrentY > p.ScaleHeight() - s.BottomMargin && n < rows) {
            // NewPage puts the cursor at 0, 0, and the footer and then the headings at the top
            // margin come before the next row.
            p.NewPage();
            printFooter(pageHeight);
            p.CurrentY = s.TopMargin;
            PrintReportHeadings(s.TopMargin, s.HeadingGrid);
            bandTop = s.BodyStartY;
            // PrintReportHeadings left the heading font set, so the body font must be applied
            // again.
            applyFont(bodyFont(s));
            // The page's first row begins where the first page's did.
            p.CurrentY = s.BodyStartY + 6.25;
        }
    }
}

void PrintReport()
{
    ReportSettings& s = report().Settings;
    print::PrinterObject& p = print::printer();
    p.CurrentY = s.TopMargin;
    p.CurrentX = s.LeftMargin;
    p.SetFontBold(s.TitleFontBold);
    p.SetFontSize(s.TitleFontSize);
    // Centred on the full printable width, ignoring the margins.
    p.CurrentX = (p.ScaleWidth() - p.TextWidth(s.TitleText)) / 2;
    p.Print(s.TitleText, true);
    // The rule runs to the page's full width, and Line leaves the cursor at its right end. The
    // empty Print that follows draws nothing, but it moves down one line and back to x 0.
    p.Line(s.LeftMargin, p.CurrentY, p.ScaleWidth(), p.CurrentY);
    p.Print("", true);
    const int32_t headingTop = round(p.CurrentY);
    // The first page's footer prints before the headings and changes the printer's size and
    // boldness, so the heading ones are set again.
    printFooter(p.ScaleHeight());
    p.SetFontSize(s.HeadingFontSize);
    p.SetFontBold(s.HeadingFontBold);
    PrintReportHeadings(headingTop, s.HeadingGrid);
    PrintReportBody(s.BodyGrid);
}

void DiscardReportWidths()
{
    ReportSettings& s = report().Settings;
    s.HeadingWidths = {};
    s.BodyWidths = {};
}

bool PreviewAndPrintReport()
{
    ReportSettings& s = report().Settings;
    {
        // The dialog lives in its own scope, so it is closed and destroyed before printing starts.
        frmPrintPreview preview;
        preview.exec();
    }
    if (s.PreviewCancelled) {
        // Reset so the next preview starts from false. Nothing was printed, and the job is left
        // open for the caller to end.
        s.PreviewCancelled = false;
        return false;
    }
    PrintReport();
    const bool printed = print::printer().EndDoc();
    DiscardReportWidths();
    return printed;
}

void PreviewTitledReport(const std::string& title, int16_t titleSize)
{
    ReportSettings& s = report().Settings;
    s.TitleText = title;
    s.TitleFontBold = true;
    s.TitleFontSize = titleSize;
    s.FooterText = "Report printed on " + CalendarFunctions::FormatDateWithPattern(CalendarFunctions::TodaySerial(),
                                                                                  programState().LongDateFormat);
    s.FooterFontBold = true;
    s.FooterFontSize = 8;
    s.HeadingGrid = true;
    s.BodyGrid = true;
    // Set before the preview is shown, so a preview closed without either button counts as
    // cancelled.
    s.PreviewCancelled = true;
    // Printed, the job is ended and the widths discarded already.
    if (PreviewAndPrintReport())
        return;
    EndReportJob();
}

void FitAndPreviewReport(const std::string& title, int16_t titleSize)
{
    // The columns are justified to the right limit, and the user is asked when they overflow; a
    // refusal ends the job without a preview.
    if (FitReportColumns(true, false))
        PreviewTitledReport(title, titleSize);
    else
        EndReportJob();
}

void EndReportJob()
{
    // Ends the printer's document in whatever state it is in, and forgets the measured widths so
    // the next report measures afresh.
    print::printer().EndDoc();
    DiscardReportWidths();
}

void GetPrinterResolution(int32_t& printQuality, int32_t& verticalResolution)
{
    printQuality = 0;
    verticalResolution = 0;
    print::PrinterObject& p = print::printer();
    // DeviceValid makes the printer's device if there is none yet. When that device is not valid,
    // both values stay 0.
    if (!p.DeviceValid()) {
        platform::MsgBox("Unable to open default printer", platform::MB_OKOnly, programState().ProductName);
        return;
    }
    // Both directions report the fixed resolution the device is set to, not a value read back from
    // the printer.
    printQuality = print::kPrinterDotsPerInch;
    verticalResolution = print::kPrinterDotsPerInch;
}

} // namespace PrintPreview
