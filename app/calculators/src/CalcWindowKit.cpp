/*
 * Implements the helpers that the calculator and option windows share. Geometry is written in
 * twips and turned into pixels by px. FlexGrid maps the forms' rows onto a QTableWidget: row 0 is
 * the header and data row r is table row r - 1. Number boxes get a filter that screens keys and
 * reports lost focus. The print helpers work on the print preview engine's single report:
 * LayOutReport must run first, and then PrintTitledBlock or PrintTableHere prints what it laid
 * out.
 */
#include "CalcWindowKit.h"

#include <print/Printer.h>

#include <common/DataFiles.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/TextBoxFocus.h>
#include <common/frmCalendar.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <tqdates/exports.h>
#include <tqmain/tqmain.h>

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cctype>

#include <algorithm>

namespace calculators::Internal {

namespace {

// The box is this filter's parent, so the filter is deleted with the box. It never consumes
// focus-out events, and the numeric key filter decides whether a key press is swallowed.
class NumberBoxFilter : public QObject {
public:
    NumberBoxFilter(QLineEdit* box, bool decimals, std::function<void()> lostFocus)
        : QObject(box), m_decimals(decimals), m_lostFocus(std::move(lostFocus))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only MakeNumberBox installs this filter, and only on a QLineEdit.
        auto* box = static_cast<QLineEdit*>(watched);
        switch (event->type()) {
        case QEvent::FocusOut:
            if (m_lostFocus)
                m_lostFocus();
            break;
        case QEvent::KeyPress:
            // A true answer drops the key before the box sees it.
            return MiscFunctions::FilterNumericKey(box->window(), static_cast<QKeyEvent*>(event), m_decimals);
        default: break;
        }
        return false;
    }

private:
    bool m_decimals;
    std::function<void()> m_lostFocus;
};

} // namespace

// Qt keeps override cursors on a stack, so nested BusyCursors restore in reverse order.
BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

// Converts twips to whole pixels at the screen's scale; every twips rectangle and grid size here
// passes through it.
int px(double twips)
{
    return platform::toInt32(platform::pixelsFromTwips(twips));
}

QRect twipsRect(double left, double top, double width, double height)
{
    return {px(left), px(top), px(width), px(height)};
}

FlexGrid::FlexGrid(QWidget* parent, int columns) : QTableWidget(parent)
{
    setColumnCount(columns);
    // Each column has one alignment, which setText applies as cells are written; the default is
    // left and vertically centred.
    m_alignments.assign(static_cast<std::size_t>(columns), Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    verticalHeader()->hide();
    // The 240-twip row height is both the default and the minimum, so rows cannot be shrunk below
    // it.
    verticalHeader()->setDefaultSectionSize(px(240));
    verticalHeader()->setMinimumSectionSize(px(240));
    horizontalHeader()->setMinimumSectionSize(0);
    // QHeaderView wraps a heading when its alignment carries the word-wrap flag.
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    // Cells are not edited in place; a window that edits a cell places its own box over cellRect.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows are selected in one contiguous range, which is what rowSel reads.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column widths were laid out for the forms' 8-point face: cells
    // keep to it and to a narrow margin so that a long date fits.
    QFont cells = font();
    cells.setPointSizeF(8);
    setFont(cells);
    horizontalHeader()->setFont(cells);
    setStyleSheet("QTableView::item { padding: 0px 1px; }");
}

void FlexGrid::setRows(int rows)
{
    // The count includes the heading row, so 5 gives 4 table rows, and 1 or less gives none.
    setRowCount(std::max(rows, 1) - 1);
}

void FlexGrid::clearCells()
{
    clearContents();
}

void FlexGrid::setHeadings(const std::vector<std::string>& headings)
{
    QStringList labels;
    for (const std::string& heading : headings)
        labels << platform::qt::toQString(heading);
    setHorizontalHeaderLabels(labels);
}

void FlexGrid::setHeadingHeightTwips(int twips)
{
    horizontalHeader()->setFixedHeight(px(twips));
}

void FlexGrid::setColumnTwips(int column, int twips)
{
    setColumnWidth(column, px(twips));
}

void FlexGrid::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignments[static_cast<std::size_t>(column)] = alignment;
}

void FlexGrid::setColumns(const std::vector<int>& widthsTwips, const std::string& alignments)
{
    for (std::size_t c = 0; c < widthsTwips.size(); ++c) {
        setColumnTwips(static_cast<int>(c), widthsTwips[c]);
        const bool left = c < alignments.size() && alignments[c] == 'L';
        setColumnAlignment(static_cast<int>(c), (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
}

void FlexGrid::fitWidthToColumns(int marginTwips)
{
    int width = px(marginTwips);
    for (int c = 0; c < columnCount(); ++c)
        width += columnWidth(c);
    setFixedWidth(width);
}

std::string FlexGrid::text(int row, int column) const
{
    // Row 0 reads the heading and data row r reads table row r - 1; a cell that was never written
    // reads as empty.
    const QTableWidgetItem* cell = row >= 1 ? item(row - 1, column) : horizontalHeaderItem(column);
    return cell ? cell->text().toStdString() : std::string();
}

void FlexGrid::setText(int row, int column, const std::string& text)
{
    // Writes to row 0 or past the last row are ignored; they never grow the grid.
    if (row < 1 || row >= rows())
        return;
    QTableWidgetItem* cell = item(row - 1, column);
    if (!cell) {
        cell = new QTableWidgetItem();
        setItem(row - 1, column, cell);
    }
    cell->setText(platform::qt::toQString(text));
    // The alignment is fixed when the cell is written, so a later setColumnAlignment leaves
    // existing cells unchanged.
    cell->setTextAlignment(m_alignments[static_cast<std::size_t>(column)]);
}

int64_t FlexGrid::rowData(int row) const
{
    // Row data is kept in the user role of the row's column-0 cell, and reads as 0 when that cell
    // does not exist.
    const QTableWidgetItem* cell = row >= 1 ? item(row - 1, 0) : nullptr;
    return cell ? cell->data(Qt::UserRole).toLongLong() : 0;
}

void FlexGrid::setRowData(int row, int64_t value)
{
    if (row < 1 || row >= rows())
        return;
    // Creates an empty column-0 cell so the data has an item to sit on.
    if (!item(row - 1, 0))
        setText(row, 0, "");
    item(row - 1, 0)->setData(Qt::UserRole, static_cast<qlonglong>(value));
}

int FlexGrid::row() const
{
    // currentRow is -1 when no cell is current, so row() answers 0.
    return currentRow() + 1;
}

// Answers the end of the selection range opposite the current row. With grid rows 3 to 6 selected:
// if 3 is current, the answer is 6; if 6 is current, the answer is 3. If the current row lies in
// no range, the answer is the current row.
int FlexGrid::rowSel() const
{
    const int current = currentRow();
    for (const QTableWidgetSelectionRange& range : selectedRanges())
        if (current >= range.topRow() && current <= range.bottomRow())
            return (current == range.topRow() ? range.bottomRow() : range.topRow()) + 1;
    return row();
}

void FlexGrid::setRow(int row)
{
    // Keeps the current column, or column 0 when there is none.
    setCurrentCell(row - 1, std::max(currentColumn(), 0));
}

int FlexGrid::col() const
{
    return currentColumn();
}

void FlexGrid::setCol(int column)
{
    // With no current row, it moves to table row 0, which is grid row 1.
    setCurrentCell(std::max(currentRow(), 0), column);
}

QRect FlexGrid::cellRect(int row, int column) const
{
    // visualRect is in viewport coordinates. Shifting it by the viewport's position allows for the
    // header, so a child widget of the grid can be placed over the cell.
    const QRect inViewport = visualRect(model()->index(row - 1, column));
    return inViewport.translated(viewport()->pos());
}

void MakeNumberBox(QLineEdit* box, bool decimals, std::function<void()> lostFocus)
{
    // The filter is created with the box as its parent, so it is released with the box.
    box->installEventFilter(new NumberBoxFilter(box, decimals, std::move(lostFocus)));
    TextBoxFocus::SelectAllOnFocus(box);
}

bool HoldsNumber(const QLineEdit* box)
{
    // Only leading blanks are skipped. One sign, then one point, may come before the first digit,
    // so "-.5" and "+3" count but "-" or "." alone do not. Nothing after that first digit is
    // checked, so "5abc" counts.
    const std::string text = platform::text::trimLeft(box->text().toStdString());
    std::size_t at = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (at < text.size() && text[at] == '.')
        ++at;
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
}

void SetBoxText(QLineEdit* box, const std::string& text)
{
    box->setText(platform::qt::toQString(text));
}

std::string BoxText(const QLineEdit* box)
{
    return box->text().toStdString();
}

QPushButton* PictureButton(QWidget* parent, QStyle::StandardPixmap picture, const char* name, const char* tip)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(QString::fromUtf8(tip));
    button->setAccessibleName(QString::fromUtf8(tip));
    return button;
}

QLabel* Caption(QWidget* parent, const char* text, const QRect& place)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(place);
    return label;
}

QLabel* Heading(QWidget* parent, const char* text, const QRect& place, double sizeIncrease)
{
    QLabel* label = Caption(parent, text, place);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + sizeIncrease);
    label->setFont(bold);
    return label;
}

QLineEdit* LabelledBox(QWidget* parent, const char* caption, const char* name, const QRect& captionPlace,
                       const QRect& boxPlace)
{
    QLabel* label = Caption(parent, caption, captionPlace);
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(boxPlace);
    label->setBuddy(box);
    return box;
}

QComboBox* LabelledList(QWidget* parent, const char* caption, const char* name, const QRect& captionPlace,
                        const QRect& listPlace, const QStringList& items)
{
    Caption(parent, caption, captionPlace);
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    list->setGeometry(listPlace);
    return list;
}

int ListParentCodes(QComboBox* list, const std::vector<std::string>& codes, const std::string& symbol)
{
    // Signals are blocked so that clearing and filling the list fires no change handlers.
    QSignalBlocker quiet(list);
    list->clear();
    list->addItem("(Unknown)");
    int found = 0;
    for (const std::string& code : codes) {
        list->addItem(QString::fromStdString(code));
        // Only the first match counts. The index includes "(Unknown)" at 0, so the first code is
        // 1.
        if (found == 0 && !symbol.empty() && platform::text::iequals(code, symbol))
            found = list->count() - 1;
    }
    // Leaves nothing selected; the found position is only returned.
    list->setCurrentIndex(-1);
    return found;
}

void ShowStoreFailure(const std::string& why)
{
    platform::Beep();
    platform::MsgBox(why, platform::MB_Critical, "Data Base Error");
}

std::string ZTrimmed(const std::string& text)
{
    return tqdates::takeText(ZTrim(text.data(), static_cast<int32_t>(text.size())));
}

std::string DataFileOf(const std::string& folder, const std::string& code, const std::string& extension)
{
    std::string stem = code;
    std::string ext = extension;
    // Copies are passed so the caller's strings stay unchanged. An empty name, or an empty stem
    // afterwards, means the code names no file.
    const std::string name = DataFileRoutines::MakeDataFileName(stem, ext);
    if (name.empty() || stem.empty())
        return {};
    return platform::paths::join(folder, name);
}

std::string LongDate(int32_t date)
{
    return CalendarFunctions::FormatDateWithPattern(date, programState().LongDateFormat);
}

bool LayOutReport(const ReportTable& table)
{
    using namespace PrintPreview;
    // When the engine refuses, nothing more is set and false is returned.
    if (!InitialiseReport(100, 100, 100, 100, table.Columns))
        return false;
    Report& r = report();
    r.Settings.GridLineWidth = 1;
    SetHeadingAlignment(table.HeadingAlignment);
    SetBodyAlignment(table.BodyAlignment);
    SetWrapWidths({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3});
    r.HeadingRows.clearAll();
    // An empty first heading row means no heading rows at all. Otherwise both rows are written,
    // report rows and columns counting from 1, and each row is measured after its cells are set.
    for (int h = 0; h < 2 && !table.Headings[0].empty(); ++h) {
        const auto& cells = table.Headings[static_cast<std::size_t>(h)];
        for (std::size_t c = 0; c < cells.size(); ++c)
            r.HeadingRows(h + 1).set(static_cast<int>(c) + 1, cells[c]);
        MeasureHeadingRow(h + 1);
    }
    r.BodyRows.resize(static_cast<int32_t>(table.Rows.size()));
    for (std::size_t n = 0; n < table.Rows.size(); ++n) {
        const auto row = static_cast<int32_t>(n) + 1;
        // Each body row is cleared before it is filled, so no cell from an earlier report stays in
        // it, and it is measured for height afterwards.
        r.BodyRows(row).clear();
        for (std::size_t c = 0; c < table.Rows[n].size(); ++c)
            r.BodyRows(row).set(static_cast<int>(c) + 1, table.Rows[n][c]);
        MeasureReportRow(row);
    }
    // The result of fitting the columns is the layout's answer.
    return FitReportColumns(false, false);
}

ReportTable FigureBlock(std::vector<std::vector<std::string>> rows)
{
    ReportTable block;
    block.Columns = 2;
    block.HeadingAlignment = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    block.BodyAlignment = {1, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 3, 3, 3};
    block.Rows = std::move(rows);
    return block;
}

ReportTable FigureTable(int16_t columns, const PrintPreview::ColumnValues& bodyAlignment,
                        std::array<std::vector<std::string>, 2> headings)
{
    ReportTable table;
    table.Columns = columns;
    table.HeadingAlignment = {3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 3, 3, 3};
    table.BodyAlignment = bodyAlignment;
    table.Headings = std::move(headings);
    return table;
}

void PrintTableHere()
{
    // The headings start at the printer's current Y, so a titled block printed before this one
    // decides where the table begins.
    PrintPreview::PrintReportHeadings(static_cast<int32_t>(print::printer().CurrentY), true);
    PrintPreview::PrintReportBody(true);
}

void PrintTitledBlock(const std::string& title)
{
    print::PrinterObject& printer = print::printer();
    PrintPreview::Report& r = PrintPreview::report();
    // Portrait, with the title at the top-left margins and then a blank line; the body starts at
    // the Y reached after them.
    printer.SetLandscape(false);
    printer.CurrentX = r.Settings.LeftMargin;
    printer.CurrentY = r.Settings.TopMargin;
    printer.Print(title);
    printer.CurrentX = r.Settings.LeftMargin;
    printer.Print("");
    r.Settings.BodyStartY = static_cast<int32_t>(printer.CurrentY);
    PrintPreview::PrintReportBody(false);
}

} // namespace calculators::Internal
