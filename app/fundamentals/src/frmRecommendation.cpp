/*
 * Lists the report files of the Recommendations folder in a grid, with headings in row 0 and one
 * report per row below, and shows the selected report's comment text. A file name holding '!' is
 * split into author and report. The file's modification time gives a shown date, and a numeric
 * copy kept in a hidden column is what sorting uses. Clicking a report shows its comment,
 * double-clicking plays it, and a press on the heading row sorts the rows. The drawn button bar
 * deletes a report, plays all of them or reloads the list. Play lists pass through
 * programState().AutoPlay.RecommendationNames, which the destructor clears.
 */
#include <fundamentals/frmRecommendation.h>

#include "WindowMetrics.h"

#include <common/ChartLists.h>
#include <common/DateFunctions.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/WindowHost.h>
#include <common/frmCalendar.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <vector>

using FundamentalsInternal::pixels;

namespace {

// The AutoPlayKind set when reports are played from this window.
constexpr uint8_t kAutoPlayRecommendationList = 9;
constexpr int kReportButtonWidth = 87;
// Three shown columns plus two hidden ones; column 3 holds the date as a number.
constexpr int kGridColumns = 5;

// The open window or null; QPointer clears itself when the window is deleted.
QPointer<frmRecommendation>& openReports()
{
    static QPointer<frmRecommendation> window;
    return window;
}

std::string cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? platform::qt::fromQString(item->text()) : std::string();
}

// Cells are selectable but never editable.
void setCell(QTableWidget* grid, int row, int column, const std::string& text)
{
    auto* item = new QTableWidgetItem(platform::qt::toQString(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(row, column, item);
}

// The three buttons of the bar, each kReportButtonWidth pixels wide.
class ReportButtonBar : public QWidget {
public:
    ReportButtonBar(frmRecommendation* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
    {
        setFixedSize(kReportButtonWidth * 3, 19);
        // Tracks the mouse without a button held so the hovered button lights up.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        static const char* const captions[] = {"Delete Report", "Show Charts", "Refresh List"};
        QPainter painter(this);
        for (int i = 0; i < 3; ++i) {
            const QRect box(i * kReportButtonWidth, 0, kReportButtonWidth - 2, height() - 1);
            painter.fillRect(box, m_hover == i ? QColor(0xFF, 0xF0, 0xC0) : QColor(0xE8, 0xEE, 0xF8));
            painter.setPen(QColor(0x40, 0x40, 0x80));
            painter.drawRect(box);
            painter.drawText(box, Qt::AlignCenter, captions[i]);
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // x / kReportButtonWidth gives 0, 1 or 2 within the bar's width; the 2-pixel gap counts as
        // part of the button on its left.
        m_hover = static_cast<int>(event->position().x()) / kReportButtonWidth;
        update();
    }
    void leaveEvent(QEvent*) override
    {
        m_hover = -1;
        update();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Buttons are passed 1-based, e.g. x 100 gives 100 / 87 + 1 = 2, Show Charts.
        m_owner->picButtonBar_Press(static_cast<int>(event->position().x()) / kReportButtonWidth + 1);
    }

private:
    frmRecommendation* m_owner;
    int m_hover = -1;
};

} // namespace

// The direction of the next heading sort; static, so it is shared by every window and kept after
// one closes.
bool& frmRecommendation::ReportSortAscending()
{
    static bool ascending = false;
    return ascending;
}

frmRecommendation* frmRecommendation::openWindow()
{
    return openReports();
}

void frmRecommendation::ShowFromMenu(QWidget* parent)
{
    if (frmRecommendation* open = openWindow()) {
        // With MultiScreen set, an open window is left as it is rather than shown again.
        if (programState().MultiScreen)
            return;
        FundamentalsInternal::ShowAgain(open);
        return;
    }
    (new frmRecommendation(parent))->show();
}

frmRecommendation::frmRecommendation(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(FundamentalsInternal::formFont());
    setWindowTitle("Market Reports");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    auto* title = new QLabel("Current Market Reports", this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    picButtonBar = new ReportButtonBar(this, this);
    btnOk = new QPushButton("Close", this);
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addSpacing(12);
    top->addWidget(picButtonBar);
    top->addStretch(1);
    top->addWidget(btnOk);

    // Starts with 25 rows; LoadReportList adds more when there are more reports.
    grdReco = new QTableWidget(25, kGridColumns, this);
    grdReco->horizontalHeader()->hide();
    grdReco->verticalHeader()->hide();
    grdReco->verticalHeader()->setDefaultSectionSize(18);
    grdReco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdReco->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdReco->setSelectionMode(QAbstractItemView::SingleSelection);
    // Widths go through pixels(); the two zero-width columns are hidden but still hold data.
    const int widths[kGridColumns] = {3000, 1200, 1800, 0, 0};
    int width = 0;
    for (int column = 0; column < kGridColumns; ++column) {
        grdReco->setColumnWidth(column, pixels(widths[column]));
        grdReco->setColumnHidden(column, widths[column] == 0);
        width += pixels(widths[column]);
    }
    grdReco->setFixedWidth(width + pixels(240) + 4);
    grdReco->setFixedHeight(18 * 15 + 4);
    // Presses on the viewport pass through eventFilter first, so the heading row sorts instead of
    // being selected.
    grdReco->viewport()->installEventFilter(this);

    txtComments = new QPlainTextEdit(this);
    txtComments->setReadOnly(true);
    txtComments->setFixedHeight(120);
    auto* heading = new QLabel("Disclaimer:-", this);
    heading->setFont(bold);
    auto* disclaimer = new QLabel(
        "These technical bulletins are for your information only and are intended to show how technical analysis "
        "can be used as an aid in the decision process of buying and selling traded instruments. You should always "
        "seek advice from a licensed adviser before making any financial commitments. A list of licensed adviser can "
        "often be found on the Web site of your local exchange or the appropriate government authority.",
        this);
    disclaimer->setWordWrap(true);
    disclaimer->setFixedWidth(pixels(2600));
    auto* side = new QVBoxLayout;
    side->addWidget(heading);
    side->addWidget(disclaimer);
    side->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(grdReco);
    middle->addSpacing(8);
    middle->addLayout(side);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addLayout(top);
    outer->addLayout(middle);
    outer->addWidget(new QLabel("Comments", this));
    outer->addWidget(txtComments);

    connect(btnOk, &QPushButton::clicked, this, [this] { close(); });
    connect(grdReco, &QTableWidget::cellClicked, this, [this](int row, int) {
        // Only rows 1 to ReportCount hold reports; row 0 and blank rows are ignored.
        if (row >= 1 && row <= ReportCount)
            ShowReportComment();
    });
    connect(grdReco, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // HeadingClicked, set by the last press, keeps a double click on the heading row from
        // playing a report.
        if (!HeadingClicked && row >= 1 && row <= ReportCount)
            PlayReports(true);
    });

    openReports() = this;
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        CenterWindow(static_cast<QWidget*>(this), main);
    // Fills the grid and shows the first report's comment.
    LoadReportList();
}

frmRecommendation::~frmRecommendation()
{
    if (openReports() == this)
        openReports() = nullptr;
    // Empties the report names left for the player.
    programState().AutoPlay.RecommendationNames.clear();
}

std::string frmRecommendation::folder() const
{
    return platform::paths::resolve(platform::paths::join({programState().ProgramFolder, "Recommendations"}));
}

bool frmRecommendation::eventFilter(QObject* watched, QEvent* event)
{
    // A press on row 0 sorts by the column pressed and is consumed; a press right of the last
    // column counts as the author column.
    if (watched == grdReco->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        HeadingClicked = grdReco->rowAt(at.y()) == 0;
        if (HeadingClicked) {
            const int column = grdReco->columnAt(at.x());
            HeadingPress(column < 0 ? 2 : std::min(column, 2));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmRecommendation::LoadReportList()
{
    // The heading row is rebuilt after the clear.
    grdReco->clearContents();
    const char* headings[] = {"Report File", "Date", "Author"};
    for (int column = 0; column < 3; ++column) {
        auto* item = new QTableWidgetItem(headings[column]);
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(QColor(0xD8, 0xD8, 0xD8));
        QFont bold = grdReco->font();
        bold.setBold(true);
        item->setFont(bold);
        grdReco->setItem(0, column, item);
    }
    const std::vector<std::string> files = platform::paths::list(folder(), "*.REC");
    // More reports than the grid's rows: the grid grows with them.
    grdReco->setRowCount(std::max<int>(25, static_cast<int>(files.size()) + 1));
    int row = 0;
    for (const std::string& name : files) {
        ++row;
        // A '!' after the first character splits the name, e.g. 'A!B' shows report B by author A;
        // with no '!', or a '!' in first place, the whole name is the report and the author is
        // Unknown.
        const auto mark = name.find('!');
        const bool hasAuthor = mark != std::string::npos && mark > 0;
        const QDateTime written =
            QFileInfo(platform::qt::toQString(platform::paths::join(folder(), name))).lastModified();
        const QDate date = written.date();
        // The modification time as a day serial plus the fraction of the day, e.g. noon adds 0.5;
        // column 1 shows the day, and column 3 keeps the full value with six decimals for sorting.
        const double serial = DateFunctions::MakeDate(date.year(), date.month(), date.day()) +
                              written.time().msecsSinceStartOfDay() / 86400000.0;
        setCell(grdReco, row, 0, hasAuthor ? name.substr(mark + 1) : name);
        setCell(grdReco, row, 1,
                CalendarFunctions::FormatDateWithPattern(static_cast<int32_t>(serial), programState().LongDateFormat));
        setCell(grdReco, row, 2, hasAuthor ? name.substr(0, mark) : "Unknown");
        setCell(grdReco, row, 3, platform::fixedNumber(serial, 6));
    }
    // Capped to fit the 16-bit count.
    ReportCount = static_cast<int16_t>(std::min(row, 32767));
    if (ReportCount > 0) {
        // Selects the first report so its comment shows at once.
        grdReco->setCurrentCell(1, 0);
        ShowReportComment();
    }
}

// Rebuilds the file name from the row's cells, joining author and report with '!' unless the
// author reads Unknown in any letter case.
std::string frmRecommendation::GetReportFileName(int row) const
{
    const std::string report = platform::text::trim(cellText(grdReco, row, 0));
    const std::string author = platform::text::trim(cellText(grdReco, row, 2));
    return platform::text::upper(author) != "UNKNOWN" ? author + "!" + report : report;
}

void frmRecommendation::ShowReportComment()
{
    const int row = grdReco->currentRow();
    if (ReportCount < 1 || row < 1 || row > ReportCount)
        return;
    std::string comment;
    QFile file(platform::qt::toQString(platform::paths::join(folder(), GetReportFileName(row))));
    // The comment is the text from byte 4 on, at most 1000 bytes, cut at the first NUL and read as
    // Windows-1252; a file that cannot be opened or sought shows the default text.
    if (file.open(QIODevice::ReadOnly) && file.seek(4)) {
        std::string bytes = file.read(1000).toStdString();
        if (const auto nul = bytes.find('\0'); nul != std::string::npos)
            bytes.resize(nul);
        comment = platform::text::trim(platform::text::fromCp1252(bytes));
    }
    txtComments->setPlainText(
        platform::qt::toQString(comment.empty() ? "No comment required on this stock - See the Chart." : comment));
}

void frmRecommendation::DeleteReport()
{
    const int row = grdReco->currentRow();
    if (ReportCount <= 0 || row < 1 || row > ReportCount)
        return;
    // Asks first; any answer but Yes leaves the file alone.
    if (platform::MsgBox("About to delete " + platform::text::trim(cellText(grdReco, row, 0)) + ". Continue?",
                         platform::MB_YesNo | platform::MB_Question, "Delete Report File") != platform::IDYES)
        return;
    const std::string path = platform::paths::join(folder(), GetReportFileName(row));
    if (!platform::removeFile(path))
        platform::MsgBox("The report file '" + path + "' could not be deleted.",
                         platform::MB_OKOnly | platform::MB_Critical, "Delete Report File");
    // Reloads even after a failed delete, so the grid matches the folder.
    LoadReportList();
}

void frmRecommendation::PlayReports(bool oneRow)
{
    if (ReportCount == 0)
        return;
    auto& play = programState().AutoPlay;
    // Slot 0 stays empty and names follow from index 1.
    std::vector<std::string> names(1);
    // One row plays the selected report; otherwise all reports play in the grid's current order.
    if (oneRow)
        names.push_back(GetReportFileName(grdReco->currentRow()));
    else
        for (int row = 1; row <= ReportCount; ++row)
            names.push_back(GetReportFileName(row));
    play.RecommendationNames = std::move(names);
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = kAutoPlayRecommendationList;
    ToolBarFunctions::PlayListFromWindow(this);
}

void frmRecommendation::HeadingPress(int column)
{
    if (ReportCount < 2)
        return;
    // Author sorts by column 2, Date by the hidden numeric column 3 so that dates order by time
    // rather than by their text, and anything else by report name.
    const int key = column == 2 ? 2 : column == 1 ? 3 : 0;
    // The stored direction flips for the next press while this sort uses the old one, so the first
    // press after startup sorts descending.
    const bool ascending = ReportSortAscending();
    ReportSortAscending() = !ascending;
    // Rows are copied out, sorted and written back, so each row moves whole, hidden cells
    // included.
    std::vector<std::array<std::string, kGridColumns>> rows(static_cast<std::size_t>(ReportCount));
    for (int r = 1; r <= ReportCount; ++r)
        for (int c = 0; c < kGridColumns; ++c)
            rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)] = cellText(grdReco, r, c);
    std::stable_sort(rows.begin(), rows.end(), [key, ascending](const auto& a, const auto& b) {
        const auto& x = a[static_cast<std::size_t>(key)];
        const auto& y = b[static_cast<std::size_t>(key)];
        if (key == 3) {
            // leadingNumber turns the stored serial back into a number.
            const double p = platform::text::leadingNumber(x);
            const double q = platform::text::leadingNumber(y);
            return ascending ? p < q : q < p;
        }
        return ascending ? x < y : y < x;
    });
    for (int r = 1; r <= ReportCount; ++r)
        for (int c = 0; c < kGridColumns; ++c)
            setCell(grdReco, r, c, rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)]);
}

// Button numbers arrive 1-based from ReportButtonBar; any other value does nothing.
void frmRecommendation::picButtonBar_Press(int button)
{
    switch (button) {
    case 1:
        DeleteReport();
        break;
    case 2:
        PlayReports(false);
        break;
    case 3:
        LoadReportList();
        break;
    default:
        break;
    }
}
