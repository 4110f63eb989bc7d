#pragma once
// What the calculator and option windows share: twips to pixels, the grid
// with a heading row and rows numbered from 1 like the forms' grid, number
// boxes, picture buttons, dates in the long date format, and the two-part
// printout (a block of labelled figures, then a table) of the interest and
// loan calculators.

#include <print/PrintPreview.h>

#include <QRect>
#include <QStringList>
#include <QStyle>
#include <QTableWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace calculators::Internal {

int px(double twips);

// The hourglass pointer for its lifetime.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QRect twipsRect(double left, double top, double width, double height);

// A grid whose row 0 is the heading (the header of the table) and whose
// data rows are 1 to rows() - 1.
class FlexGrid : public QTableWidget {
public:
    FlexGrid(QWidget* parent, int columns);

    // Rows with the heading row; at least 1.
    int rows() const { return rowCount() + 1; }
    void setRows(int rows);
    // Empties every cell (the headings stay).
    void clearCells();
    void setHeadings(const std::vector<std::string>& headings);
    void setHeadingHeightTwips(int twips);
    void setColumnTwips(int column, int twips);
    // Cells written after this take the alignment.
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // The columns' widths in twips and alignments ("L" left, "R" right per
    // column, vertically centred).
    void setColumns(const std::vector<int>& widthsTwips, const std::string& alignments);
    // The columns' widths with the given margin, as the grid's width.
    void fitWidthToColumns(int marginTwips);

    std::string text(int row, int column) const;
    void setText(int row, int column, const std::string& text);
    int64_t rowData(int row) const;
    void setRowData(int row, int64_t value);

    // The current row (0 when none) and the last row of the selection.
    int row() const;
    int rowSel() const;
    void setRow(int row);
    int col() const;
    void setCol(int column);
    // The cell rectangle of a row and column in the grid's own pixels.
    QRect cellRect(int row, int column) const;

private:
    std::vector<Qt::Alignment> m_alignments;
};

// A text box for numbers: its text selected on getting the focus, key
// strokes through the numeric key filter, lostFocus (may be empty) run when
// it loses the focus.
void MakeNumberBox(QLineEdit* box, bool decimals, std::function<void()> lostFocus = {});
// Whether the box's text begins with a number, 0 included ("0", "-.5"),
// rather than being empty or words ("N/A").
bool HoldsNumber(const QLineEdit* box);
void SetBoxText(QLineEdit* box, const std::string& text);
std::string BoxText(const QLineEdit* box);

QPushButton* PictureButton(QWidget* parent, QStyle::StandardPixmap picture, const char* name, const char* tip);
QLabel* Caption(QWidget* parent, const char* text, const QRect& place);
// A bold caption, sizeIncrease points larger than the window's font.
QLabel* Heading(QWidget* parent, const char* text, const QRect& place, double sizeIncrease = 0);
// A caption and the text box or list it names.
QLineEdit* LabelledBox(QWidget* parent, const char* caption, const char* name, const QRect& captionPlace,
                       const QRect& boxPlace);
QComboBox* LabelledList(QWidget* parent, const char* caption, const char* name, const QRect& captionPlace,
                        const QRect& listPlace, const QStringList& items = {});

// Fills an option window's parent-code list: "(Unknown)", then the codes.
// The position of the code that equals symbol without regard to case, 0
// when none does.
int ListParentCodes(QComboBox* list, const std::vector<std::string>& codes, const std::string& symbol);
// A failure of the option database after it opened.
void ShowStoreFailure(const std::string& why);

// A text up to its first NUL character, trimmed.
std::string ZTrimmed(const std::string& text);
// The data file of code in folder; empty when the code cannot name a file
// there.
std::string DataFileOf(const std::string& folder, const std::string& code, const std::string& extension);

// A day serial in the program's long date format.
std::string LongDate(int32_t date);

// One report table as the report engine prints it.
struct ReportTable {
    int16_t Columns = 0;
    PrintPreview::ColumnValues HeadingAlignment{};
    PrintPreview::ColumnValues BodyAlignment{};
    std::array<std::vector<std::string>, 2> Headings; // empty: no heading rows
    std::vector<std::vector<std::string>> Rows;
};
// Begins the table on the report engine and lays it out (margins 100, grid
// lines 1 pixel wide, no wrapping); false when the engine refused (the
// printer's font, or a table too wide for the page that the user does not
// print).
bool LayOutReport(const ReportTable& table);
// A two-column block of labelled figures (labels left, figures right).
ReportTable FigureBlock(std::vector<std::vector<std::string>> rows);
// A table whose headings are centred.
ReportTable FigureTable(int16_t columns, const PrintPreview::ColumnValues& bodyAlignment,
                        std::array<std::vector<std::string>, 2> headings);
// The title line and an empty line at the top left margins, then the laid
// out table without headings or grid lines.
void PrintTitledBlock(const std::string& title);
// The laid out table's headings at the printer's position, then its body,
// both with grid lines.
void PrintTableHere();

} // namespace calculators::Internal
