/*
 * Shows a frameless modal dialog for picking a date: a grid of day cells drawn into an off-screen
 * pixmap, a clickable month list and a scrolling ten-year list. The start date comes from
 * programState().CalendarStartDate. OK writes the choice to CalendarResultDate, and reject sets it
 * to 0. LoadDays redraws the whole month into m_gridPicture. PaintTheCalendar then draws the
 * highlight over one cell after saving the pixels beneath it in Picture2, so the next highlight
 * can put them back. Clicks on the child labels reach the dialog through eventFilter, and presses
 * elsewhere drag the window.
 */
#include <common/frmCalendar.h>

#include <common/DateFunctions.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <platform/numeric.h>
#include <platform/twips.h>

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace CalendarFunctions;

// Layout in pixels; the frame drawn by paintEvent starts kFrameTop down, leaving the selected-date
// line and the year buttons above it.
constexpr int kWindowWidth = 400;
constexpr int kWindowHeight = 270;
constexpr int kFrameTop = 48;
constexpr int kGridLeft = 10;
constexpr int kGridTop = 70;
// Seven cells of 36 and six of 25 pixels, with the cells' own offset of 3, 2.
constexpr int kGridWidth = 255;
constexpr int kGridHeight = 152;
// Distance between neighbouring cell origins; cellOrigin and the day-name labels are laid out by
// these steps.
constexpr int kCellStepX = 36;
constexpr int kCellStepY = 25;
// This is both the delay before the first repeat and the repeat period of the year spin, since
// spin_MouseDown starts Timer1 with this same interval.
constexpr int kSpinIntervalMs = 75;
// The year list shows ten years with the selected year eighth: a selected year Y lists Y-7 to Y+2.
constexpr int kYearCount = 10;
constexpr int kYearsBeforeSelected = 7;

// Indexed by column minus one, so column 1 is Sunday.
const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

void splitInto(int32_t serial, int& year, int& month, int& day)
{
    const auto date = DateFunctions::SplitDate(serial);
    year = date.year;
    month = date.month;
    day = date.day;
}

// Converts a twips measure to whole pixels, rounding halves to even; the month and year list
// positions are given in twips and pass through here.
int px(double twips)
{
    return static_cast<int>(platform::roundHalfEven(platform::pixelsFromTwips(twips)));
}

// Pads to two digits with a zero, so day 5 prints as 05.
QString twoDigits(int day)
{
    return QString("%1").arg(day, 2, 10, QChar('0'));
}

// Where the empty-cell image and the day of a cell are drawn, in grid pixels.
QPoint cellOrigin(int column, int row)
{
    // Columns and rows count from 1; cell (1,1) starts at (3,2) and cell (7,6) at (3+216, 2+125) =
    // (219,127).
    return {3 + kCellStepX * (column - 1), 2 + kCellStepY * (row - 1)};
}

// Marks the current month or year label in bold red and returns the others to plain black.
void setLabelSelected(QLabel* label, bool selected)
{
    QFont font = label->font();
    font.setBold(selected);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, selected ? Qt::red : Qt::black);
    label->setPalette(palette);
}

// A cell image: a filled rectangle with a border.
QPixmap cellPicture(int width, int height, QColor fill, QColor border)
{
    // The outline is drawn one pixel short on the right and bottom because QPainter's outline of a
    // rect reaches one pixel past its width and height.
    QPixmap picture(width, height);
    picture.fill(fill);
    QPainter painter(&picture);
    painter.setPen(border);
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.end();
    return picture;
}

QPixmap arrowPicture(bool up)
{
    // A 12 by 7 triangle, pointing up for the arrow that scrolls the years back and down for the
    // one that scrolls them on.
    QPixmap picture(12, 7);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const QPolygonF arrow = up ? QPolygonF({QPointF(0, 7), QPointF(6, 0), QPointF(12, 7)})
                               : QPolygonF({QPointF(0, 0), QPointF(6, 7), QPointF(12, 0)});
    painter.drawPolygon(arrow);
    painter.end();
    return picture;
}

} // namespace

frmCalendar::frmCalendar(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    setFixedSize(kWindowWidth, kWindowHeight);
    // The small face the month and year lists were laid out for.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    buildControls();

    // A zero start date means none was set; today is stored back so the state and the dialog
    // agree.
    auto& state = programState();
    if (state.CalendarStartDate == 0)
        state.CalendarStartDate = TodaySerial();
    splitInto(state.CalendarStartDate, m_year, m_month, m_day);

    // picSelected is the navy highlight, one full step in size; Picture3 is the grey empty cell,
    // two pixels smaller so a gap shows between neighbours.
    picSelected = cellPicture(kCellStepX, kCellStepY, QColor(0x00, 0x00, 0x80), QColor(0x80, 0x80, 0xFF));
    Picture3 = cellPicture(kCellStepX - 2, kCellStepY - 2, QColor(0xF4, 0xF4, 0xF4), QColor(0xC8, 0xC8, 0xC8));
    Picture1 = QPixmap(picSelected.size());
    Picture1.fill(Qt::white);
    Picture2 = QPixmap(picSelected.size());
    Picture2.fill(Qt::white);
    // With the grid's seven columns and six rows, 255/7 ≈ 36.4 rounds to 36 and 152/6 ≈ 25.3
    // rounds to 25. These sizes place the highlight and map clicks back to cells.
    m_cellWidth = static_cast<int>(platform::roundHalfEven(kGridWidth / static_cast<double>(kColumns)));
    m_cellHeight = static_cast<int>(platform::roundHalfEven(kGridHeight / static_cast<double>(kRows)));
    m_gridPicture = QPixmap(kGridWidth, kGridHeight);
    m_gridPicture.fill(Qt::white);

    for (int i = 1; i <= 12; ++i)
        setLabelSelected(labMonth[static_cast<std::size_t>(i)], i == m_month);
    // Puts the selected year eighth of the ten listed.
    m_firstYear = m_year - kYearsBeforeSelected;
    showYearList();

    LoadDays(state.CalendarStartDate);
}

void frmCalendar::buildControls()
{
    labSelectedDate = new QLabel(this);
    labSelectedDate->setGeometry(kGridLeft, 16, 260, 20);

    // Each day-name label sits over its column's cell, 18 pixels above the grid.
    for (int i = 1; i <= kColumns; ++i) {
        QLabel* label = new QLabel(kDayNames[i - 1], this);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(kGridLeft + cellOrigin(i, 1).x(), kGridTop - 18, kCellStepX - 2, 16);
        labDayName[static_cast<std::size_t>(i)] = label;
    }

    picCalendar = new QLabel(this);
    picCalendar->setGeometry(kGridLeft, kGridTop, kGridWidth, kGridHeight);
    // The grid, the month and year labels and the arrows have no click signals; installing this
    // dialog as their filter routes their mouse presses and releases to eventFilter.
    picCalendar->installEventFilter(this);

    for (int i = 1; i <= 12; ++i) {
        QLabel* label = new QLabel(kMonthNames[i - 1], this);
        // Month i sits 220 twips below month i-1, starting 880 twips down for January.
        label->setGeometry(px(4100), px(660 + 220 * i), px(940), px(220));
        label->installEventFilter(this);
        labMonth[static_cast<std::size_t>(i)] = label;
    }

    constexpr int decYearTop = 975;
    constexpr int yearHeight = 220;
    picDecYear = new QLabel(this);
    picDecYear->setPixmap(arrowPicture(true));
    picDecYear->setGeometry(px(5310), px(decYearTop), px(180), 7);
    picDecYear->installEventFilter(this);
    for (int j = 0; j < kYearCount; ++j) {
        QLabel* label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::white);
        label->setPalette(palette);
        // The year labels stack 220 twips apart, starting 100 twips below the up arrow's top; the
        // down arrow is placed a third of a row below the last one.
        label->setGeometry(px(5040), px(decYearTop + 100 + yearHeight * j), px(690), px(yearHeight));
        label->installEventFilter(this);
        labYear[static_cast<std::size_t>(j)] = label;
    }
    picIncYear = new QLabel(this);
    picIncYear->setPixmap(arrowPicture(false));
    picIncYear->setGeometry(px(5310), px(decYearTop + 100 + yearHeight * kYearCount + yearHeight / 3), px(180), 7);
    picIncYear->installEventFilter(this);

    btnDecYear = new QPushButton("-", this);
    btnDecYear->setGeometry(px(5040), kFrameTop - 4, 22, 16);
    BtnIncYear = new QPushButton("+", this);
    BtnIncYear->setGeometry(px(5040) + 24, kFrameTop - 4, 22, 16);
    // Enter belongs to OK, not to the first button of the dialog.
    btnDecYear->setAutoDefault(false);
    BtnIncYear->setAutoDefault(false);
    // A press starts the repeating spin and a release stops it. The clicked signal of a full click
    // adds one step of its own, so a click released before the first tick moves the list by
    // exactly one year.
    connect(btnDecYear, &QPushButton::pressed, this, [this] { spin_MouseDown(1); });
    connect(BtnIncYear, &QPushButton::pressed, this, [this] { spin_MouseDown(2); });
    connect(btnDecYear, &QPushButton::released, this, [this] { spin_MouseUp(); });
    connect(BtnIncYear, &QPushButton::released, this, [this] { spin_MouseUp(); });
    connect(btnDecYear, &QPushButton::clicked, this, [this] { btnDecYear_Click(); });
    connect(BtnIncYear, &QPushButton::clicked, this, [this] { BtnIncYear_Click(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(kSpinIntervalMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    btnReturn = new QPushButton("OK", this);
    btnReturn->setGeometry(kWindowWidth - 170, kWindowHeight - 36, 75, 26);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setGeometry(kWindowWidth - 88, kWindowHeight - 36, 75, 26);
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
}

void frmCalendar::showSelectedDate()
{
    // Formats the held year, month and day with the user's long date format.
    const std::string date = FormatDateWithPattern(DateFunctions::MakeDate(m_year, m_month, m_day), programState().LongDateFormat);
    labSelectedDate->setText(QString::fromStdString("Selected Date: " + date));
}

void frmCalendar::showYearList()
{
    for (int j = 0; j < kYearCount; ++j) {
        QLabel* label = labYear[static_cast<std::size_t>(j)];
        label->setText(QString::number(m_firstYear + j));
        setLabelSelected(label, m_firstYear + j == m_year);
    }
}

// Puts back the pixels saved in Picture2 from under the highlighted cell, erasing the highlight
// without redrawing the month.
void frmCalendar::restoreHighlightedBackground()
{
    QPainter painter(&m_gridPicture);
    painter.drawPixmap((m_highlightedCell.column - 1) * m_cellWidth, (m_highlightedCell.row - 1) * m_cellHeight,
                       Picture2);
}

// Takes the date by reference: a zero becomes today's serial and is written back to the caller's
// variable.
void frmCalendar::LoadDays(int32_t& date)
{
    if (date == 0)
        date = TodaySerial();
    splitInto(date, m_year, m_month, m_day);
    m_daysInMonth = DaysInCalendarMonth(m_month, m_year);
    showSelectedDate();

    // Once a highlight exists, m_highlightedDay keeps the day of the month it marks, so switching
    // months tries to highlight the same day number; only the first load highlights the start
    // date's own day.
    if (m_hasHighlight)
        restoreHighlightedBackground();
    else
        m_highlightedDay = m_day;

    m_grid = BuildDayGrid(m_year, m_month);
    {
        QPainter painter(&m_gridPicture);
        painter.setPen(Qt::blue);
        // Every cell is redrawn, blank ones included, so nothing of the previous month survives in
        // the pixmap.
        for (int row = 1; row <= kRows; ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                const QPoint at = cellOrigin(column, row);
                painter.drawPixmap(at, Picture3);
                if (const int day = m_grid.at(column, row))
                    painter.drawText(QRect(at, Picture3.size()), Qt::AlignCenter, twoDigits(day));
            }
        }
        // Takes the day of this month's option expiry date, found from the month's first day, and
        // underlines that cell's number at its bottom left, two pixels lower.
        const int expiryDay = DateFunctions::SplitDate(DateFunctions::OptionExpiryDate(DateFunctions::MakeDate(m_year, m_month, 1))).day;
        const Cell expiry = CellOfDay(m_grid, expiryDay);
        // A column of 0 is taken as no cell for that day, and nothing is marked.
        if (expiry.column != 0) {
            const QPoint at = cellOrigin(expiry.column, expiry.row) + QPoint(0, 2);
            painter.drawText(QRect(at, Picture3.size()), Qt::AlignLeft | Qt::AlignBottom, "__");
        }
    }

    // If the cell answered here is out of range or blank, PaintTheCalendar returns early, and
    // m_day stays the loaded date's day.
    const Cell cell = HighlightCell(m_grid, m_highlightedDay);
    PaintTheCalendar(cell.column, cell.row, false);
    // Set here as well, since PaintTheCalendar returns before setting the pixmap when it
    // highlights nothing.
    picCalendar->setPixmap(m_gridPicture);
}

void frmCalendar::PaintTheCalendar(int column, int row, bool restore)
{
    // Positions outside the 1..kColumns by 1..kRows grid, and blank cells, change nothing.
    if (column < 1 || column > kColumns || row < 1 || row > kRows)
        return;
    const int day = m_grid.at(column, row);
    if (day == 0)
        return;

    // The highlight image is rebuilt from picSelected each time, with the day in white.
    Picture1 = picSelected.copy();
    {
        QPainter painter(&Picture1);
        painter.setPen(Qt::white);
        painter.drawText(QRect(1, 1, Picture1.width() - 2, Picture1.height() - 2), Qt::AlignCenter, twoDigits(day));
    }
    // Restoring before saving matters: when the same cell is clicked again, Picture2 would
    // otherwise save the old highlight as background. LoadDays passes false because it has just
    // redrawn the whole grid.
    if (restore && m_hasHighlight)
        restoreHighlightedBackground();
    const QRect target((column - 1) * m_cellWidth, (row - 1) * m_cellHeight, picSelected.width(),
                       picSelected.height());
    // Saves what lies under the new highlight for the next restore.
    Picture2 = m_gridPicture.copy(target);
    {
        QPainter painter(&m_gridPicture);
        painter.drawPixmap(target.topLeft(), Picture1);
    }
    picCalendar->setPixmap(m_gridPicture);

    // The highlighted day becomes the selected day.
    m_day = day;
    showSelectedDate();
    m_hasHighlight = true;
    m_highlightedDay = day;
    m_highlightedCell = {column, row};
}

void frmCalendar::btnReturn_Click()
{
    // OK answers the date built from the shown year and month and the highlighted day.
    programState().CalendarResultDate = DateFunctions::MakeDate(m_year, m_month, m_day);
    accept();
}

void frmCalendar::btnCancel_Click()
{
    reject();
}

void frmCalendar::reject()
{
    // Cancel and Escape both arrive here, so either answers 0, the caller's sign that no date was
    // chosen.
    programState().CalendarResultDate = 0;
    QDialog::reject();
}

void frmCalendar::picCalendar_MouseDown(double x, double y)
{
    // CellAt maps the pixel position to a cell by the measured cell size; PaintTheCalendar
    // discards positions outside the grid.
    const Cell cell = CellAt(x, y, m_cellWidth, m_cellHeight);
    PaintTheCalendar(cell.column, cell.row, true);
}

void frmCalendar::labMonth_Click(int index)
{
    if (index < 1 || index > 12)
        return;
    // Unbolds the label of the month shown before, then bolds the chosen one.
    setLabelSelected(labMonth[static_cast<std::size_t>(m_month)], false);
    setLabelSelected(labMonth[static_cast<std::size_t>(index)], true);
    // A new month loads at its first day; the kept highlighted day then decides m_day.
    int32_t first = DateFunctions::MakeDate(m_year, index, 1);
    LoadDays(first);
    showSelectedDate();
}

void frmCalendar::labYear_Click(int index)
{
    if (index < 0 || index >= kYearCount)
        return;
    // The index counts from the list as scrolled, so index 3 with m_firstYear Y selects Y+3.
    m_year = m_firstYear + index;
    showYearList();
    int32_t first = DateFunctions::MakeDate(m_year, m_month, 1);
    LoadDays(first);
    showSelectedDate();
}

void frmCalendar::stepYearList(int direction)
{
    // Scrolls the visible years only. The selected year and the month shown stay, and the selected
    // year's label stays bold while it is in view.
    m_firstYear += direction;
    showYearList();
}

void frmCalendar::btnDecYear_Click()
{
    stepYearList(-1);
}

void frmCalendar::BtnIncYear_Click()
{
    stepYearList(1);
}

void frmCalendar::spin_MouseDown(int direction)
{
    // 1 moves the list back, 2 moves it on; 0 is idle.
    m_spinDirection = direction;
    Timer1->start(kSpinIntervalMs);
}

void frmCalendar::spin_MouseUp()
{
    m_spinDirection = 0;
    Timer1->stop();
}

void frmCalendar::Timer1_Timer()
{
    if (m_spinDirection == 1)
        stepYearList(-1);
    else if (m_spinDirection == 2)
        stepYearList(1);
}

bool frmCalendar::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // Only presses and releases are handled here; other events go on to QDialog.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    const bool press = type == QEvent::MouseButtonPress;
    auto* mouse = static_cast<QMouseEvent*>(event);

    // The grid acts on the press and swallows the release as well.
    if (watched == picCalendar) {
        if (press)
            picCalendar_MouseDown(mouse->position().x(), mouse->position().y());
        return true;
    }
    if (watched == picDecYear || watched == picIncYear) {
        const bool down = watched == picDecYear;
        // The arrows spin while held and step once more on release, as the buttons' clicked signal
        // does.
        if (press) {
            spin_MouseDown(down ? 1 : 2);
        } else {
            spin_MouseUp();
            down ? btnDecYear_Click() : BtnIncYear_Click();
        }
        return true;
    }
    for (int i = 1; i <= 12; ++i) {
        if (watched == labMonth[static_cast<std::size_t>(i)]) {
            // Month and year labels act on release. The press is consumed so it does not reach the
            // dialog's mousePressEvent and start a drag.
            if (!press)
                labMonth_Click(i);
            return true;
        }
    }
    for (int j = 0; j < kYearCount; ++j) {
        if (watched == labYear[static_cast<std::size_t>(j)]) {
            if (!press)
                labYear_Click(j);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCalendar::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x80), 2));
    // The rounded frame starts kFrameTop pixels down and one pixel in from the sides, so the
    // 2-pixel pen is not clipped at the edges.
    painter.drawRoundedRect(QRectF(1, kFrameTop, width() - 2, height() - kFrameTop - 1), 8, 8);
}

void frmCalendar::mousePressEvent(QMouseEvent* event)
{
    // With no title bar, a press that no child takes starts moving the window; the press point is
    // kept in dialog coordinates.
    m_dragging = true;
    m_dragStart = event->position().toPoint();
}

void frmCalendar::mouseMoveEvent(QMouseEvent* event)
{
    // Moving the window by the pointer's offset from the press point keeps the same spot under the
    // pointer.
    if (m_dragging)
        move(pos() + event->position().toPoint() - m_dragStart);
}

void frmCalendar::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}
