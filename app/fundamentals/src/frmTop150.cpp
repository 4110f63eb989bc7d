/*
 * Lists up to kMostRows instruments ranked by the fetcher under one of four sort keys, showing
 * kVisibleRows at a time in a grid of labels that VScroll1 scrolls. imgSort_Click refills
 * Top150List and Top150Count from Fetch() using the chosen heading and the combo's code kind, then
 * DisplayTop150List paints the labels from a scroll position, reading each company name from the
 * code's EOD header. A click frames a name label and records LastIndex. Show Charts, or a
 * double-click, passes one entry's EOD path or all of them to the shared auto-play state, and
 * Export writes the whole list as CSV. Now() and Fetch() are assignable statics that supply the
 * clock and the data source.
 */
#include <fundamentals/frmTop150.h>

#include "WindowMetrics.h"

#include <fundamentals/FundamentalImports.h>

#include <common/ChartLists.h>
#include <common/CsvText.h>
#include <common/DateFunctions.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/WindowHost.h>
#include <common/frmCalendar.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>

using FundamentalsInternal::pixels;

namespace {

// Written to AutoPlayKind by btnShowCharts_Click.
constexpr uint8_t kAutoPlayTop150 = 7;
constexpr int kColumns = 6;

// key is passed to the fetcher as the sort request; exportName titles the export.
struct SortHeading {
    int32_t key;
    const char* exportName;
};
// By heading: percent change, price change, volume, dollar value.
constexpr SortHeading kSortHeadings[4] = {
    {11, "Percentage Change"}, {10, "Price Change"}, {8, "Volume"}, {12, "Dollar Value"}};

// Holds the one open window, set by the constructor and cleared by the destructor or by QPointer
// when the dialog is deleted.
QPointer<frmTop150>& openTop150()
{
    static QPointer<frmTop150> window;
    return window;
}

QString qs(const std::string& text)
{
    return platform::qt::toQString(text);
}

// "DD-MMM-YYYY HH:MM" with English month names whatever the locale.
std::string savedOnText(const QDateTime& at)
{
    const QDate date = at.date();
    return CalendarFunctions::FormatDateWithPattern(DateFunctions::MakeDate(date.year(), date.month(), date.day()),
                                                    "DD-MMM-YYYY") +
           QString::asprintf(" %02d:%02d", at.time().hour(), at.time().minute()).toStdString();
}

} // namespace

// Clock for the export's default file name and heading; callers can assign another function to fix
// the time.
std::function<QDateTime()>& frmTop150::Now()
{
    static std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    return now;
}

// Source of the ranked list, GetTop150 unless reassigned. It is called with the buffer, its
// capacity, the sort key, 0 and the code kind, and returns the number of entries filled.
frmTop150::Fetcher& frmTop150::Fetch()
{
    static Fetcher fetch = GetTop150;
    return fetch;
}

frmTop150* frmTop150::openWindow()
{
    return openTop150();
}

void frmTop150::ShowFromMenu(QWidget* parent)
{
    if (frmTop150* open = openWindow()) {
        FundamentalsInternal::ShowAgain(open);
        return;
    }
    (new frmTop150(parent))->show();
}

std::string frmTop150::CodeOf(const Top150Entry& entry)
{
    // Code is a fixed UTF-16 array: reading stops at the first zero, or at the array's end when it
    // has none, and the text is then trimmed.
    std::size_t length = 0;
    while (length < std::size(entry.Code) && entry.Code[length] != 0)
        ++length;
    const QString code = QString::fromUtf16(reinterpret_cast<const char16_t*>(entry.Code), static_cast<qsizetype>(length));
    return platform::text::trim(code.toStdString());
}

std::string frmTop150::CompanyNameOf(const std::string& code)
{
    // The name is empty when <code>.EOD is missing from CurrentDataPath or its header read returns
    // 0; callers then show the code.
    const std::string path = platform::paths::join(programState().CurrentDataPath, code + ".EOD");
    if (!platform::fileExists(path))
        return {};
    EodHeader header{};
    if (ReadEODHeaderRecord(path.c_str(), &header) == 0)
        return {};
    return platform::text::trim(tqmain::fieldText(header.CompanyName));
}

frmTop150::frmTop150(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(FundamentalsInternal::formFont());
    auto& state = programState();

    cmbDisplayBy = new QComboBox(this);
    cmbDisplayBy->addItems({"Parent Stocks Only", "All Options Codes", "All Stock Codes"});
    chkShowByCode = new QCheckBox("Show Code Only", this);
    btnShowCharts = new QPushButton("&Show Charts", this);
    cmbStyleSheet = new QComboBox(this);
    cmbStyleSheet->setMinimumWidth(pixels(2400));
    btnExport = new QPushButton("&Export", this);
    btnCancel = new QPushButton("Close", this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Top 150 for:", this));
    top->addWidget(cmbDisplayBy);
    top->addSpacing(12);
    top->addWidget(chkShowByCode);
    top->addStretch(1);

    // Headings over columns 1 to 5, each figure that sorts with its button
    // beneath the heading.
    const int widths[kColumns] = {pixels(5000), pixels(1100), pixels(1300), pixels(1100), pixels(1100), pixels(1500)};
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(4);
    rows->setVerticalSpacing(1);
    const char* headings[kColumns] = {"", "Last Price", "Volume", "Change", "Percent", "Dollar Value"};
    // Heading index per column: volume 2, change 1, percent 0, dollar value 3.
    const int sortOfColumn[kColumns] = {-1, -1, 2, 1, 0, 3};
    // Row 0 holds headings, row 1 the sort buttons and rows 2 onward the entry labels.
    for (int c = 0; c < kColumns; ++c) {
        auto* heading = new QLabel(headings[c], this);
        heading->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignBottom : Qt::AlignRight | Qt::AlignBottom);
        heading->setStyleSheet("font-weight: bold");
        rows->addWidget(heading, 0, c);
        if (const int h = sortOfColumn[c]; h >= 0) {
            auto* button = new QToolButton(this);
            button->setArrowType(Qt::DownArrow);
            button->setAutoRaise(true);
            button->setFixedSize(18, 14);
            button->setToolTip("Largest first");
            imgSort[static_cast<std::size_t>(h)] = button;
            rows->addWidget(button, 1, c, Qt::AlignRight);
            connect(button, &QToolButton::clicked, this, [this, h] { imgSort_Click(h); });
        }
    }
    // labViewList is row-major: the label for row r and column c sits at r * kColumns + c, so an
    // index divisible by kColumns is a name label.
    for (int r = 0; r < kVisibleRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* label = new QLabel(this);
            label->setFixedWidth(widths[c]);
            label->setFixedHeight(18);
            label->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            label->installEventFilter(this);
            labViewList[static_cast<std::size_t>(r * kColumns + c)] = label;
            rows->addWidget(label, r + 2, c);
        }
    // The range stays 0 until imgSort_Click sets it from a fetched count.
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setRange(0, 0);
    rows->addWidget(VScroll1, 2, kColumns, kVisibleRows, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnShowCharts);
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel("Attach Style Sheet", this));
    bottom->addWidget(cmbStyleSheet);
    bottom->addStretch(1);
    bottom->addWidget(btnExport);
    bottom->addWidget(btnCancel);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addLayout(top);
    outer->addLayout(rows);
    outer->addLayout(bottom);

    connect(cmbDisplayBy, &QComboBox::currentIndexChanged, this, [this] { cmbDisplayBy_Click(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) { DisplayTop150List(value); });
    // Redraws from the top; setValue emits valueChanged only if the bar moved, which redraws from
    // 0 again.
    connect(chkShowByCode, &QCheckBox::clicked, this, [this] {
        DisplayTop150List(0);
        VScroll1->setValue(VScroll1->minimum());
    });
    connect(btnShowCharts, &QPushButton::clicked, this, [this] { btnShowCharts_Click(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExport_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });

    openTop150() = this;
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        CenterWindow(static_cast<QWidget*>(this), main);
    // Top150Loading stops cmbDisplayBy_Click from fetching while the combo is set; the constructor
    // then fetches once itself, by dollar value.
    Top150Loading = true;
    setWindowTitle(qs(state.ProductName + " Top 150"));
    // A reopened window shows the latest database.
    ResetTop150(state.ProgramFolder.c_str());
    FundamentalsInternal::FillStyleSheetBox(cmbStyleSheet);
    cmbDisplayBy->setCurrentIndex(0);
    imgSort_Click(3);
    Top150Loading = false;
}

frmTop150::~frmTop150()
{
    if (openTop150() == this)
        openTop150() = nullptr;
}

void frmTop150::closeEvent(QCloseEvent* event)
{
    auto& state = programState();
    state.StyleSheetPosition = static_cast<int16_t>(std::max(0, cmbStyleSheet->currentIndex()));
    state.AutoPlay.AutoPlayStyleSheet = state.StyleSheetPosition;
    QDialog::closeEvent(event);
}

void frmTop150::imgSort_Click(int heading)
{
    heading = std::clamp(heading, 0, 3);
    // The buffer is reset to kMostRows empty entries before each fetch.
    Top150List.assign(kMostRows, Top150Entry{});
    const int kinds[3] = {1, 2, 3};
    const int selected = cmbDisplayBy->currentIndex();
    // Combo indices 0..2 map to kinds 1..3; no selection falls back to 1.
    const int kind = selected >= 0 && selected < 3 ? kinds[selected] : 1;
    // The count is clamped to 0..kMostRows, so it never exceeds the buffer.
    Top150Count = std::clamp<int>(
        Fetch()(Top150List.data(), kMostRows, kSortHeadings[heading].key, 0, kind), 0, kMostRows);
    {
        // With signals blocked, changing the maximum and value does not redraw; the list is drawn
        // once at the end.
        const QSignalBlocker quiet(VScroll1);
        // Above 13 entries the maximum is the count less kVisibleRows - 1, so at the last position
        // the last entry fills the bottom row.
        VScroll1->setMaximum(Top150Count > 13 ? Top150Count - (kVisibleRows - 1) : Top150Count);
        VScroll1->setValue(0);
    }
    VScroll1->setPageStep(kVisibleRows);
    // Remembered for the heading of ExportText.
    Top150SortIndex = heading;
    DisplayTop150List(0);
}

void frmTop150::cmbDisplayBy_Click()
{
    // Changing the code kind refetches by dollar value, not by the last chosen heading.
    if (!Top150Loading)
        imgSort_Click(3);
}

void frmTop150::ClearViewList()
{
    for (QLabel* label : labViewList)
        label->clear();
}

void frmTop150::DisplayTop150List(int first)
{
    ClearViewList();
    const int maximum = VScroll1->maximum();
    // first is the list index shown in the top row.
    first = std::clamp(first, 0, maximum + kVisibleRows);
    // Drawing stops at the visible rows, the fetched count or the scroll limit, whichever comes
    // first; the remaining labels stay cleared.
    const int end = std::min({first + kVisibleRows, Top150Count, maximum + kVisibleRows});
    const bool codesOnly = chkShowByCode->isChecked();
    for (int d = first; d < end && d + 1 <= kMostRows; ++d) {
        const Top150Entry& entry = Top150List[static_cast<std::size_t>(d)];
        const int r = d - first;
        auto label = [this, r](int column) { return labViewList[static_cast<std::size_t>(r * kColumns + column)]; };
        const std::string code = CodeOf(entry);
        // Each row reads its own header, so a row without a data file never
        // shows the name of the row before it.
        const std::string name = codesOnly ? std::string() : CompanyNameOf(code);
        const std::string shown = name.empty()
                                      ? code
                                      : platform::text::leftChars(tqdates::takeText(Proper(name.c_str())), 30) + " - (" + code + ")";
        label(0)->setText(qs(shown));
        // The tag holds the list index that btnShowCharts_Click reads for a single chart.
        label(0)->setProperty("tag", d);
        label(1)->setText(qs(platform::formatNumber(entry.Close, "0.000")));
        label(2)->setText(qs(platform::formatNumber(entry.Volume, "0")));
        label(3)->setText(qs(platform::formatNumber(entry.Change, "0.0000")));
        label(4)->setText(qs(platform::formatNumber(entry.PercentChange, "0.0000")));
        for (int column : {3, 4}) {
            QPalette palette = label(column)->palette();
            // Both change columns turn red when Change is negative, so the percent column's colour
            // follows the sign of the price change.
            palette.setColor(QPalette::WindowText, entry.Change < 0 ? QColor(255, 0, 0) : QColor(0, 0, 0));
            label(column)->setPalette(palette);
        }
        label(5)->setText(qs(platform::formatNumber(entry.Turnover, "0.00")));
        // Repainting and processing events other than user input let rows appear one by one while
        // each header is read, without acting on clicks in the middle of a draw.
        label(0)->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void frmTop150::labViewList_Click(int label)
{
    // Only name labels that show text can be selected.
    if (label < 0 || label >= static_cast<int>(labViewList.size()) || label % kColumns != 0)
        return;
    if (labViewList[static_cast<std::size_t>(label)]->text().trimmed().isEmpty())
        return;
    // The box frame moves from the previous selection to this label.
    labViewList[static_cast<std::size_t>(LastIndex)]->setFrameShape(QFrame::NoFrame);
    labViewList[static_cast<std::size_t>(label)]->setFrameShape(QFrame::Box);
    LastIndex = label;
}

void frmTop150::labViewList_DblClick(int label)
{
    labViewList_Click(label);
    // The flag makes btnShowCharts_Click chart only the selected row; it is cleared afterward.
    SingleChartRequest = true;
    btnShowCharts_Click();
    SingleChartRequest = false;
}

void frmTop150::btnShowCharts_Click()
{
    auto& state = programState();
    if (Top150Count < 1)
        return;
    // Entry 0 is left empty and the EOD paths follow from index 1.
    std::vector<std::string> list(1);
    auto pathOf = [&state](const Top150Entry& entry) {
        return platform::paths::join(state.CurrentDataPath, CodeOf(entry) + ".EOD");
    };
    if (SingleChartRequest) {
        // The entry comes from the tag of the LastIndex label and is checked against the current
        // count.
        const int row = labViewList[static_cast<std::size_t>(LastIndex)]->property("tag").toInt();
        if (row < 0 || row >= Top150Count)
            return;
        list.push_back(pathOf(Top150List[static_cast<std::size_t>(row)]));
    } else {
        // Every fetched entry is charted, not only the visible rows.
        for (int i = 0; i < Top150Count; ++i)
            list.push_back(pathOf(Top150List[static_cast<std::size_t>(i)]));
    }
    auto& play = state.AutoPlay;
    play.AutoPlayList = std::move(list);
    play.AlarmArrowBuffer.clear();
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = kAutoPlayTop150;
    play.AutoPlayStyleSheet = static_cast<int16_t>(std::max(0, cmbStyleSheet->currentIndex()));
    // Resetting the flag here means a later button press charts all entries.
    SingleChartRequest = false;
    ToolBarFunctions::PlayListFromWindow(this);
}

// Builds a heading line with the time and sort, a line of column names, then one numbered CRLF
// line per entry; codes and names pass through CsvText::Field, and the name falls back to the
// code.
std::string frmTop150::ExportText(const QDateTime& savedAt) const
{
    std::string text = "Saved on " + savedOnText(savedAt) + " Sorted by " +
                       kSortHeadings[std::clamp(Top150SortIndex, 0, 3)].exportName + "\r\n";
    text += "Order, Symbol, Name, Price, Volume, $Change$, %Change%, Value\r\n";
    for (int i = 0; i < Top150Count; ++i) {
        const Top150Entry& entry = Top150List[static_cast<std::size_t>(i)];
        const std::string code = CodeOf(entry);
        const std::string name = CompanyNameOf(code);
        text += std::to_string(i + 1) + "," + CsvText::Field(code) + "," +
                CsvText::Field(name.empty() ? code : name) + "," +
                platform::formatNumber(entry.Close, "0.000") + "," + platform::formatNumber(entry.Volume, "0") + "," +
                platform::formatNumber(entry.Change, "0.0000") + "," +
                platform::formatNumber(entry.PercentChange, "0.0000") + "," +
                platform::formatNumber(entry.Turnover, "0.00") + "\r\n";
    }
    return text;
}

void frmTop150::btnExport_Click()
{
    // With nothing fetched there is only a beep, no dialog.
    if (Top150Count == 0) {
        platform::Beep();
        return;
    }
    // One timestamp serves both the default file name and the export heading.
    const QDateTime now = Now()();
    platform::FileDialogRequest request;
    request.title = "Top 150";
    request.filter = "Top 150 Files(*.CSV)|*.CSV|";
    request.initialFolder = programState().ProgramFolder;
    request.fileName = "Top150_" + now.date().toString("yyyyMMdd").toStdString() + ".CSV";
    // A name typed without its extension is written as the CSV file the
    // filter lists, and asked about when it is there.
    request.defaultExtension = "CSV";
    request.mustExist = false;
    request.confirmOverwrite = true;
    const auto chosen = platform::dialogs().saveFile(request);
    if (!chosen)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The list is made whole before anything is written, and the file is
    // replaced in one step, so a failed save leaves the old file untouched.
    const std::string text = ExportText(now);
    // errno is cleared before the write and read right after it, so the message reports that
    // write's error; an empty path reads "Path not found" and a zero errno gives the general text.
    errno = 0;
    const bool saved = !chosen->empty() && platform::writeFileAtomic(*chosen, text);
    const int error = errno;
    QApplication::restoreOverrideCursor();
    // Beeps after success and failure alike.
    platform::Beep();
    if (!saved) {
        const std::string reason = chosen->empty() ? "Path not found"
                                   : error != 0    ? std::string(std::strerror(error))
                                                   : "Path/File access error";
        platform::MsgBox("Error saving file (" + reason + "). It may be in use with another programme.",
                         platform::MB_OKOnly | platform::MB_Critical, "File Error");
    }
}

bool frmTop150::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // Labels are matched by pointer: a press selects and a double-click charts, and both are
        // consumed.
        const auto it = std::find(labViewList.begin(), labViewList.end(), watched);
        if (it != labViewList.end()) {
            const int index = static_cast<int>(it - labViewList.begin());
            if (type == QEvent::MouseButtonPress)
                labViewList_Click(index);
            else
                labViewList_DblClick(index);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
