#pragma once
// The report engine: one table of up to 16 columns at a time, held in
// module-wide buffers and settings (report()), measured in the printer's
// fonts, laid out across the page, previewed (frmPrintPreview) and printed
// on the printer object (Printer.h). Every position, width and margin is in
// printer pixels (1/300 inch); font sizes are in points.
//
// How a window prints a report through the preview:
//
//   using namespace PrintPreview;
//   Report& r = report();
//   print::printer().SetLandscape(true);                 // optional
//   if (!InitialiseReport(100, 100, 100, 100, columns)) return;
//   r.Settings.GridLineWidth = 1;
//   SetHeadingAlignment({...16 codes...});               // 1 left, 2 right, 3 centred
//   SetBodyAlignment({...});
//   SetWrapWidths({...});                                // characters; 5 or less: no wrap
//   r.HeadingRows.clearAll();
//   r.HeadingRows(1).set(1, "Code"); ... MeasureHeadingRow(1);
//   r.HeadingRows(2).set(1, "");     ... MeasureHeadingRow(2);
//   r.BodyRows.resize(dataRows + 2);
//   int32_t row = 1;
//   for (each data row) { fill r.BodyRows(row); row = WrapAndMeasureRow(row) + 1; }
//   r.BodyRows.resize(row - 1);                          // cut to the last row used
//   if (!FitReportColumns(justify, false)) return;
//   r.Settings.TitleText = ...; r.Settings.FooterText = "Report printed on " + date;
//   r.Settings.TitleFontBold = true; r.Settings.TitleFontSize = 12;
//   r.Settings.FooterFontBold = true; r.Settings.FooterFontSize = 8;
//   r.Settings.HeadingGrid = r.Settings.BodyGrid = true;
//   PreviewAndPrintReport();                             // preview, print unless cancelled, end the job
//
// A window that prints directly (no preview) lays the report out the same
// way, prints its own title lines on print::printer(), then calls
// PrintReportHeadings(y, grid) and PrintReportBody(grid) (or sets
// BodyStartY itself and calls PrintReportBody for a table without
// headings), and ends the job with print::printer().EndDoc() and
// DiscardReportWidths().

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PrintPreview {

inline constexpr int kReportColumns = 16;
inline constexpr int kReportCellCharacters = 30;

// One row of a report table: 16 cells of at most 30 characters each.
class ReportRow {
public:
    // Stores the first 30 characters of text in cell `column` (1 to 16).
    void set(int column, std::string_view text);
    // The cell with blanks removed at both ends, as every reader takes it.
    std::string text(int column) const;
    // The cell as stored.
    const std::string& raw(int column) const;
    void clear();

private:
    std::array<std::string, kReportColumns> m_cells;
};

// Rows numbered from 1 to count().
class ReportRows {
public:
    ReportRows() = default;
    explicit ReportRows(int32_t count) { resize(count); }
    int32_t count() const { return static_cast<int32_t>(m_rows.size()); }
    // Keeps the first rows; rows added are empty.
    void resize(int32_t count);
    // Every row emptied, the count kept.
    void clearAll();
    // Row n, 1-based; std::out_of_range outside 1..count().
    ReportRow& operator()(int32_t n);
    const ReportRow& operator()(int32_t n) const;

private:
    std::vector<ReportRow> m_rows;
};

// Arrays by column: entry c is column c (1 to 16); entry 0 is unused.
template <typename T> using ByColumn = std::array<T, kReportColumns + 1>;

struct ReportSettings {
    int32_t LeftMargin = 0;   // x of the first column boundary, the footer and the title rule
    int32_t RightMargin = 0;  // the table ends at or before the printable width less this
    int32_t TopMargin = 0;    // y of the title, and of the headings on every further page
    int32_t BottomMargin = 0; // a page ends when a row ends below the printable height less this
    int16_t ColumnCount = 0;  // columns printed: 1 to ColumnCount (the preview shows all 16)

    std::string HeadingFontName; // empty: the default report font (filled in by measuring)
    int16_t HeadingFontSize = 0; // 0: the default report size
    bool HeadingFontBold = false;
    bool HeadingFontItalic = false;
    std::string BodyFontName;
    int16_t BodyFontSize = 0;
    bool BodyFontBold = false;
    bool BodyFontItalic = false;

    std::string TitleText;
    bool TitleFontBold = false;
    int16_t TitleFontSize = 0;
    std::string FooterText;
    bool FooterFontBold = false;
    int16_t FooterFontSize = 0; // 0 becomes 8 when a footer is printed

    bool HeadingGrid = false;
    bool BodyGrid = false;
    int16_t GridLineWidth = 0;
    // Set true by the caller before the preview; the preview's Print sets it
    // false, its Cancel true; closing it otherwise leaves it as it was.
    bool PreviewCancelled = false;

    int32_t BodyStartY = 0;   // the body's first band begins here
    int32_t WidestLetter = 0; // widest capital of the body font; never decreases
    bool TopLineDrawn = false;

    ByColumn<int16_t> HeadingAlignment{};
    ByColumn<int16_t> BodyAlignment{};
    ByColumn<int16_t> WrapWidths{};
    ByColumn<int32_t> HeadingWidths{};
    ByColumn<int32_t> BodyWidths{};
    // Boundaries 1 to ColumnCount + 1 (entry 0 unused) after FitReportColumns.
    std::vector<int32_t> ColumnX;
};

struct Report {
    ReportSettings Settings;
    ReportRows HeadingRows = ReportRows(2);
    ReportRows BodyRows;
};

// The one report of the program.
Report& report();

using ColumnValues = std::array<int16_t, kReportColumns>; // column 1 first

// Begins a report on the printer object: empties both buffers (two blank
// heading rows, no body row), stores the margins and the column count (kept
// within 1 to 16), zeroes the measured widths and measures the widest
// letter. False, after the "Incorrect Font" message, when the
// printer refuses the heading font's name.
bool InitialiseReport(int32_t leftMargin, int32_t rightMargin, int32_t topMargin, int32_t bottomMargin,
                      int16_t columnCount);
void SetHeadingAlignment(const ColumnValues& codes);
void SetBodyAlignment(const ColumnValues& codes);
void SetWrapWidths(const ColumnValues& characters);
// Widen HeadingWidths / BodyWidths by the row's cells (all 16 columns),
// filling in the default report font where the name is empty or the size 0.
void MeasureHeadingRow(int row);
void MeasureReportRow(int32_t row);
// Wraps body row n and measures every row it now occupies; the number of
// its last row.
int32_t WrapAndMeasureRow(int32_t row);
// Wraps every cell of body row n at its column's wrap width; the rows
// below it take the further lines (the buffer grows by as many rows); the
// number of rows added.
int32_t WrapReportRow(int32_t row);
// Splits the trimmed text (text is replaced by it) into lines of at most
// `width` characters, breaking after the last blank of each line, or at the
// width where a line holds no blank; a width of 5 or less gives one line.
// The lines joined give the trimmed text. The number of lines.
int32_t WrapCellText(std::string& text, int32_t width, std::vector<std::string>& lines);
void ClearReportRow(int32_t row);
// Lays out ColumnX from the left margin. When the table passes the right
// margin: silent returns false; otherwise "Font Selection Error" asks
// whether to go on. Justify stretches a narrower table onto the margin.
// True when the report is to be printed.
bool FitReportColumns(bool justify, bool silent);
int32_t MeasureWidestLetter();

// Printing on the printer object (none of them ends the print job).
void PrintReportHeadings(int32_t y, bool grid);
void PrintReportBody(bool grid);
// Title, rule, footer, headings and body on as many pages as needed.
void PrintReport();
// Zeroes HeadingWidths and BodyWidths after a print job.
void DiscardReportWidths();

// Shows the preview modally, then either prints the report, ends the
// print job and discards the widths (Print), or sets PreviewCancelled back
// to false and prints nothing (Cancel, or the window closed). True when
// printed; false also when the print job's output could not be made.
bool PreviewAndPrintReport();
// The table reports' common ending: a bold title of titleSize points, the
// bold 8-point footer "Report printed on " and today in the long date
// format, grid lines under the headings and in the body; then the preview
// and the print. However it ends, the print job is ended and the widths
// discarded.
void PreviewTitledReport(const std::string& title, int16_t titleSize);
// The columns justified onto the page and, when they fit, the report
// previewed under its title as PreviewTitledReport does; otherwise the
// job ended.
void FitAndPreviewReport(const std::string& title, int16_t titleSize);
// Ends the print job and discards the measured widths, for a report that
// ends without the preview.
void EndReportJob();

// The printer's print quality (horizontal dots per inch) and vertical
// resolution, both 0 with "Unable to open default printer" when the printer
// cannot be opened.
void GetPrinterResolution(int32_t& printQuality, int32_t& verticalResolution);

} // namespace PrintPreview
