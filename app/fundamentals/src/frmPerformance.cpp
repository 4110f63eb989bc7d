/*
 * Ranks the instruments of a chosen quick-view list by their percentage gain or loss since a
 * chosen period ago, and shows them as a scrollable table of twenty rows with horizontal bars.
 * AnalyseStocks reads a code from each line of the list and opens that code's data file in the
 * current data folder. It compares two closes and collects PerformanceEntry records, which
 * ScaleBars fits to the axis and a sort then ranks largest first. DisplayTheBars copies the slice
 * chosen by the scroll bar into the row labels and BarPicture widgets, and paintEvent draws the
 * frame and the axis labels from AxisPercent. ShowFromMenu reuses the window tracked by
 * openPerformance rather than creating a second one.
 */
#include <fundamentals/frmPerformance.h>

#include "WindowMetrics.h"

#include <fundamentals/FundamentalImports.h>
#include <fundamentals/HistoryMaintenance.h>

#include <common/ChartLists.h>
#include <common/CsvText.h>
#include <common/DateFunctions.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/QuickViews.h>
#include <common/ToolBarFunctions.h>
#include <common/WindowHost.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The kind stored in AutoPlayKind when charts are played from this window, both for one
// double-clicked row and for the whole list.
constexpr uint8_t kAutoPlayPerformance = 13;
// The number of result rows on screen; the scroll bar moves a window of this many entries over the
// results.
constexpr int kRows = 20;
// Codes read from the list file beyond this count are ignored.
constexpr int kMostInstruments = 5000;
// Top of the first row in pixels; each further row sits kRowHeight lower, so row 19 starts at 102
// + 19 * 16 = 406.
constexpr int kRowTop = 102;
constexpr int kRowHeight = 16;

// The window currently open, or null; QPointer turns null by itself once the window is deleted,
// and the destructor also clears it.
QPointer<frmPerformance>& openPerformance()
{
    static QPointer<frmPerformance> window;
    return window;
}

QString qs(const std::string& text)
{
    return platform::qt::toQString(text);
}

// The folder holding the .QCV list files: the configured one, or the Quickview folder under the
// program folder when none is set.
std::string quickViewFolder()
{
    const auto& state = programState();
    return state.Settings.QuickViewFolder.empty() ? platform::paths::join({state.ProgramFolder, "Quickview"})
                                                  : state.Settings.QuickViewFolder;
}

// One row's bar: fifteen graded lines from the left edge, and the gain's
// text at the same place in every row.
class BarPicture : public QWidget {
public:
    using QWidget::QWidget;

    // Stores what to draw and repaints; length is a percentage of the widget's width and scheme
    // picks the colour set from BarColours.
    void paint(int scheme, float length, const QString& text)
    {
        m_scheme = scheme;
        m_length = length;
        m_text = text;
        m_empty = false;
        setAccessibleName(text);
        update();
    }
    // Marks the row as empty so that paintEvent only fills the background and barPixels returns 0.
    void clear()
    {
        m_empty = true;
        m_text.clear();
        setAccessibleName(QString());
        update();
    }
    // The bar's width in pixels, 0 when the row is empty.
    int barPixels() const
    {
        // e.g. a length of 40 in a 250-pixel wide bar gives 100 pixels.
        return m_empty ? 0 : static_cast<int>(std::lround(m_length / 100.0 * width()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        if (m_empty)
            return;
        const auto& colours = frmPerformance::BarColours(m_scheme);
        const int x = barPixels();
        // Fifteen one-pixel lines at y 1 to 15, each in its own colour from the scheme, together
        // make the bar.
        for (int i = 1; i <= 15; ++i) {
            painter.setPen(colours[static_cast<std::size_t>(i - 1)]);
            painter.drawLine(0, i, x, i);
        }
        painter.setPen(Qt::black);
        // The text starts at two fifths of the width, 100 pixels into a 250-pixel bar, whatever
        // the bar's own length.
        painter.drawText(QRect(static_cast<int>(std::lround(width() / 2.5)), 0, width(), height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    int m_scheme = 0;
    float m_length = 0;
    QString m_text;
    bool m_empty = true;
};

// Valid only because the constructor creates every picHBar entry as a BarPicture.
BarPicture* barOf(QWidget* widget)
{
    return static_cast<BarPicture*>(widget);
}

// Creates one row cell of kRowHeight height, vertically centred, at absolute coordinates.
QLabel* rowLabel(QWidget* parent, int x, int y, int width, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setGeometry(x, y, width, kRowHeight);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

} // namespace

// One row per Combo2 entry, in the same order: a period is counted back in Weekdays when that
// count is above zero, otherwise in Months, and Units divides the gain when Rate of Change is
// chosen, e.g. 3 Months Ago divides by 3 and shows '% / month'.
const std::array<frmPerformance::Period, 9>& frmPerformance::Periods()
{
    static const std::array<Period, 9> periods{{
        {"Yesterday", 1, 0, 1, "% / day"},
        {"Last Week", 5, 0, 1, "% / week"},
        {"Last Month", 0, 1, 1, "% / month"},
        {"3 Months Ago", 0, 3, 3, "% / month"},
        {"6 Months Ago", 0, 6, 6, "% / month"},
        {"1 Year Ago", 0, 12, 1, "% / year"},
        {"2 Years Ago", 0, 24, 2, "% / year"},
        {"3 Years Ago", 0, 36, 3, "% / year"},
        {"5 Years Ago", 0, 60, 5, "% / year"},
    }};
    return periods;
}

// Works out the earlier date to compare with; period is a Combo2 index, clamped into 0..8 so an
// out-of-range index picks the nearest row.
int32_t frmPerformance::ComparisonDate(int32_t lastDate, int period)
{
    const Period& row = Periods()[static_cast<std::size_t>(std::clamp(period, 0, 8))];
    // Weekday periods call PreviousWeekday once per weekday counted.
    if (row.Weekdays > 0) {
        int32_t date = lastDate;
        for (int i = 0; i < row.Weekdays; ++i)
            date = DateFunctions::PreviousWeekday(date);
        return date;
    }
    const auto [year, month, day] = DateFunctions::SplitDate(lastDate);
    // The day of the month stays; MakeDate runs a day beyond the month's end
    // on into the next month.
    if (row.Months >= 12)
        return DateFunctions::MakeDate(year - row.Months / 12, month, day);
    int target = month - row.Months;
    int targetYear = year;
    // Periods under a year pass January at most once, wrapping into the year before, e.g. 6 months
    // back from March gives 3 - 6 + 12 = 9 of the previous year.
    if (target <= 0) {
        target += 12;
        --targetYear;
    }
    return DateFunctions::MakeDate(targetYear, target, day);
}

// Fills each entry's BarLength and returns the percentage that the full bar width stands for,
// which becomes AxisPercent.
float frmPerformance::ScaleBars(std::vector<PerformanceEntry>& entries)
{
    // Gains and losses both grow to the right from the one axis, so they
    // share its scale: a loss scaled apart from the gains would read off the
    // axis as another size.
    float largest = 100;
    // Starting at 100 keeps the scale at 100 percent unless a gain or loss is larger: gains of 250
    // and -50 give 250, then bar lengths 100 and -20; with all gains within plus or minus 100,
    // BarLength equals Gain.
    for (const auto& entry : entries)
        largest = std::max(largest, std::fabs(entry.Gain));
    for (auto& entry : entries)
        entry.BarLength = largest <= 100 ? entry.Gain : entry.Gain / largest * 100;
    return largest;
}

// Tick t shows fullWidth * t / 10 as a whole number, e.g. 250 gives 25, 50 and so on up to 250.
std::array<QString, 10> frmPerformance::AxisLabels(float fullWidth)
{
    std::array<QString, 10> labels;
    for (int tick = 1; tick <= 10; ++tick)
        labels[static_cast<std::size_t>(tick - 1)] =
            qs(platform::formatNumber(static_cast<double>(fullWidth) * tick / 10, "0"));
    return labels;
}

// Fifteen colours, one per line of a bar from top to bottom; scheme 1 gives the loss set, any
// other value the gain set.
const std::array<QColor, 15>& frmPerformance::BarColours(int scheme)
{
    static const std::array<QColor, 15> gains{
        QColor(181, 117, 0), QColor(191, 135, 18), QColor(217, 153, 36), QColor(241, 177, 60),
        QColor(255, 195, 78), QColor(255, 219, 102), QColor(255, 237, 120), QColor(255, 219, 102),
        QColor(255, 195, 78), QColor(241, 177, 60), QColor(217, 153, 36), QColor(199, 135, 18),
        QColor(181, 171, 0), QColor(181, 171, 0), QColor(181, 171, 0)};
    static const std::array<QColor, 15> losses{
        QColor(196, 79, 79), QColor(214, 97, 97), QColor(232, 115, 115), QColor(255, 139, 139),
        QColor(255, 157, 157), QColor(255, 181, 181), QColor(255, 199, 199), QColor(255, 181, 181),
        QColor(255, 157, 157), QColor(255, 139, 139), QColor(232, 115, 115), QColor(214, 97, 97),
        QColor(196, 79, 79), QColor(196, 79, 79), QColor(196, 79, 79)};
    return scheme == 1 ? losses : gains;
}

// Shared date that AnalyseStocks sets to each instrument's comparison date before reading the past
// price; being static, it outlives the window.
int32_t& frmPerformance::PerformanceAnalyseDate()
{
    static int32_t date = 0;
    return date;
}

frmPerformance* frmPerformance::openWindow()
{
    return openPerformance();
}

// Brings an open window back instead of creating another.
void frmPerformance::ShowFromMenu(QWidget* parent)
{
    if (frmPerformance* open = openWindow()) {
        FundamentalsInternal::ShowAgain(open);
        return;
    }
    (new frmPerformance(parent))->show();
}

// Places every control at fixed coordinates that line up with the lines paintEvent draws, then
// loads the lists and runs a first analysis.
frmPerformance::frmPerformance(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(FundamentalsInternal::formFont());
    setWindowTitle("Relative Performance Chart");
    setFixedSize(612, 500);
    auto& state = programState();

    // The controls sit in the rounded box the frame draws at the top.
    auto* listCaption = new QLabel("List Files", this);
    listCaption->setGeometry(12, 6, 200, 14);
    Combo1 = new QComboBox(this);
    Combo1->setGeometry(12, 20, 200, 22);
    auto* periodCaption = new QLabel("Performance Period", this);
    periodCaption->setGeometry(220, 6, 130, 14);
    Combo2 = new QComboBox(this);
    Combo2->setGeometry(220, 20, 130, 22);
    auto* frame = new QGroupBox("Calculation Based On", this);
    frame->setGeometry(358, 2, 150, 66);
    optCalcMethod[0] = new QRadioButton("Rate of Change", frame);
    optCalcMethod[0]->setGeometry(8, 16, 136, 16);
    optCalcMethod[1] = new QRadioButton("Historical Price", frame);
    optCalcMethod[1]->setGeometry(8, 32, 136, 16);
    auto* calculating = new QLabel("Calculating", this);
    calculating->setGeometry(12, 48, 60, 16);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(74, 50, 276, 12);
    ProgressBar1->setTextVisible(false);
    btnAnalyse = new QPushButton("&Analyse", this);
    btnAnalyse->setGeometry(514, 12, 68, 24);
    btnOK = new QPushButton("OK", this);
    btnOK->setGeometry(514, 40, 68, 24);

    // Each row gets rank, name, symbol and last-price labels and a bar; name labels report double
    // clicks through eventFilter.
    for (int k = 0; k < kRows; ++k) {
        const int y = kRowTop + k * kRowHeight;
        labRanking[static_cast<std::size_t>(k)] = rowLabel(this, 6, y, 24, Qt::AlignRight);
        labName[static_cast<std::size_t>(k)] = rowLabel(this, 34, y, 152, Qt::AlignLeft);
        labName[static_cast<std::size_t>(k)]->installEventFilter(this);
        labSymbol[static_cast<std::size_t>(k)] = rowLabel(this, 190, y, 66, Qt::AlignLeft);
        labLastPrice[static_cast<std::size_t>(k)] = rowLabel(this, 260, y, 50, Qt::AlignRight);
        // As wide as the axis' ten ticks, so that a bar ends at the tick of
        // its percentage.
        auto* bar = new BarPicture(this);
        bar->setGeometry(315, y, 250, kRowHeight);
        picHBar[static_cast<std::size_t>(k)] = bar;
    }
    // Right edges of the four heading boxes drawn in paintEvent; each sort button sits just inside
    // one, and its index picks the sort key in imgSort_Click.
    const int headingRight[4] = {186, 257, 313, 586};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(this);
        button->setArrowType(Qt::DownArrow);
        button->setAutoRaise(true);
        button->setGeometry(headingRight[i] - 15, 79, 14, 16);
        imgSort[static_cast<std::size_t>(i)] = button;
        connect(button, &QToolButton::clicked, this, [this, i] { imgSort_Click(i); });
    }
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setGeometry(590, 100, 16, 323);

    auto* hint = new QLabel("Double Click the company name to display the chart", this);
    hint->setGeometry(6, 448, 300, 16);
    btnShowCharts = new QPushButton("&Show Charts", this);
    btnShowCharts->setGeometry(6, 468, 96, 24);
    auto* styleCaption = new QLabel("Attach Style Sheet", this);
    styleCaption->setGeometry(314, 448, 200, 16);
    cmbStyleSheet = new QComboBox(this);
    cmbStyleSheet->setGeometry(314, 468, 200, 22);

    connect(btnAnalyse, &QPushButton::clicked, this, [this] { btnAnalyse_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { close(); });
    connect(btnShowCharts, &QPushButton::clicked, this, [this] { btnShowCharts_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(optCalcMethod[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { optCalcMethod_Click(i); });
    // Scrolling redraws the rows, except while RepaintSuppressed is set.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] {
        if (!RepaintSuppressed)
            DisplayTheBars();
    });

    openPerformance() = this;
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        CenterWindow(static_cast<QWidget*>(this), main);
    // Suppressed during setup so no scroll-driven redraw runs before the lists are filled.
    RepaintSuppressed = true;
    // The saved calculation method picks the checked button, and optCalcMethod_Click writes it
    // back.
    const int method = static_cast<int>(
        platform::wholePart(platform::text::leadingNumber(MainIni::ReadINI("Performance", "0", 1, 0, 1)), 0, 1));
    optCalcMethod[static_cast<std::size_t>(method)]->setChecked(true);
    optCalcMethod_Click(method);

    state.QuickViewFileCount = DataFileRoutines::GetSortedFileList(
        state.QuickViewFileNames, platform::paths::join(quickViewFolder(), "*.QCV"), 0);
    // File names are used from index 1 on, bounded both by the returned count and by the vector's
    // size.
    for (int i = 1; i <= state.QuickViewFileCount && i < static_cast<int>(state.QuickViewFileNames.size()); ++i)
        Combo1->addItem(qs(platform::text::trim(state.QuickViewFileNames[static_cast<std::size_t>(i)])));
    if (Combo1->count() > 0)
        Combo1->setCurrentIndex(0);
    FundamentalsInternal::FillStyleSheetBox(cmbStyleSheet);
    for (const Period& period : Periods())
        Combo2->addItem(period.Text);
    // Starts on the fourth period, 3 Months Ago.
    Combo2->setCurrentIndex(3);
    RepaintSuppressed = false;
    // Runs an analysis at once so the window opens with results.
    btnAnalyse_Click();
}

frmPerformance::~frmPerformance()
{
    // Clears the pointer only while it still refers to this window.
    if (openPerformance() == this)
        openPerformance() = nullptr;
}

void frmPerformance::optCalcMethod_Click(int index)
{
    // Only stores the choice; the shown results stay until the next analysis.
    MainIni::WriteINI("Performance", std::to_string(std::clamp(index, 0, 1)));
}

void frmPerformance::btnAnalyse_Click()
{
    // For a missing or tiny list file AnalyseStocks returns before clearing the results, so the
    // previous rows are shown again; later failures leave no results.
    AnalyseStocks(platform::qt::fromQString(Combo1->currentText()));
    {
        // Signals are blocked while the range is set so no redraw runs with a half-set range; one
        // DisplayTheBars follows. With 45 results the value runs from 1 to 26 and a page step is
        // 5.
        const QSignalBlocker quiet(VScroll1);
        VScroll1->setMinimum(1);
        VScroll1->setMaximum(std::max(1, ResultCount - (kRows - 1)));
        VScroll1->setPageStep(ResultCount / 10 + 1);
        VScroll1->setValue(1);
    }
    DisplayTheBars();
}

void frmPerformance::readError(int number, const std::string& marker, const std::string& text, const std::string& path)
{
    platform::MsgBox("Error " + std::to_string(number) + " on line " + marker + "\r\n" + text + " reading " + path +
                         "\r\nThe TQ-Data CD may not have been installed completely.",
                     platform::MB_OKOnly | platform::MB_Critical, "View File Error");
}

// Rebuilds PerformanceResults from the list file; returns false after a message for a missing,
// tiny or unreadable list, or when no instrument yields a result.
bool frmPerformance::AnalyseStocks(const std::string& listFile)
{
    auto& state = programState();
    const std::string listPath = platform::paths::join(quickViewFolder(), platform::text::trim(listFile));
    if (platform::text::trim(listFile).empty() || !platform::fileExists(listPath)) {
        readError(53, "", "File not found", listPath);
        return false;
    }
    if (platform::fileSize(listPath) < 10) {
        readError(0, "", "", listPath);
        return false;
    }
    PerformanceResults.clear();
    ResultCount = 0;
    const auto lines = FundamentalImports::TextFileLines(listPath);
    if (!lines) {
        readError(75, "", "Path/File access error", listPath);
        return false;
    }
    std::vector<std::string> codes;
    // Each non-blank line adds its first CSV field as a code, even when that field is empty; at
    // most kMostInstruments codes are kept.
    for (const std::string& line : *lines) {
        if (static_cast<int>(codes.size()) >= kMostInstruments)
            break;
        if (platform::text::trim(line).empty())
            continue;
        const auto fields = CsvText::Fields(line);
        codes.push_back(fields.empty() ? std::string() : platform::text::trim(fields[0]));
    }
    const int n = static_cast<int>(codes.size());
    ProgressBar1->setRange(1, std::max(1, n));
    ProgressBar1->setValue(1);
    const Period& period = Periods()[static_cast<std::size_t>(std::clamp(Combo2->currentIndex(), 0, 8))];
    // Rate of Change shows the period's unit, e.g. '% / month'; Historical Price shows a plain
    // percentage.
    GainSuffix = optCalcMethod[0]->isChecked() ? period.RateUnit : "%";

    const std::string folder = platform::text::trim(state.CurrentDataPath);
    std::vector<PerformanceEntry> results;
    // An instrument is skipped without a message when its code is empty, its file is missing or
    // unreadable, a close is not positive, or its history starts after the comparison date.
    for (const std::string& code : codes) {
        const std::string path = platform::paths::join(folder, code);
        if (code.empty() || !platform::fileExists(path))
            continue;
        EodHeader header{};
        if (ReadEODHeaderRecord(path.c_str(), &header) == 0)
            continue;
        PriceBar last{};
        if (ReadEODDataRecordByNumber(path.c_str(), -1, &last, 1) == 0 || last.Close <= 0)
            continue;
        // The comparison date is derived from the date of the record just read.
        const int32_t then = ComparisonDate(static_cast<int32_t>(std::lround(last.Date)), Combo2->currentIndex());
        if (then < header.FirstDate)
            continue;
        PerformanceAnalyseDate() = then;
        PriceBar past{};
        const float lastClose = ReadEODDataRecordByDate(path.c_str(), then, &past);
        const float closeThen = past.Close;
        // Both closes must be positive; the negated test also rejects NaN.
        if (!(lastClose > 0) || !(closeThen > 0))
            continue;
        // e.g. 12 now against 10 then gives 20 percent; with Rate of Change over 3 Months Ago that
        // becomes 6.67 per month.
        float gain = (lastClose - closeThen) / closeThen * 100.0f;
        if (optCalcMethod[0]->isChecked())
            gain /= static_cast<float>(period.Units);
        PerformanceEntry entry;
        entry.CompanyName = platform::text::leftChars(platform::text::trim(tqmain::fieldText(header.CompanyName)), 40);
        entry.LastPrice = lastClose;
        entry.Gain = gain;
        entry.Symbol = code;
        results.push_back(std::move(entry));
        // The progress bar counts accepted instruments, not codes read, so it can stop short of
        // its maximum.
        ProgressBar1->setValue(static_cast<int>(results.size()));
    }
    // The old results are already cleared at this point, so every row shows empty.
    if (results.empty()) {
        platform::Beep();
        platform::MsgBox("No data files are available in " + state.CurrentDataPath + " to analyse.",
                         platform::MB_OKOnly | platform::MB_Critical, "Data File Error");
        return false;
    }
    // Scaling comes before the sort, which uses the scaled lengths; update() repaints the axis
    // labels for the new AxisPercent.
    AxisPercent = ScaleBars(results);
    update();
    // Sorted largest gain first; the ranks given here stay with each entry through later re-sorts.
    SortOrderFlag = 1;
    std::stable_sort(results.begin(), results.end(),
                     [](const PerformanceEntry& a, const PerformanceEntry& b) { return a.BarLength > b.BarLength; });
    for (std::size_t i = 0; i < results.size(); ++i)
        results[i].Ranking = static_cast<int32_t>(i + 1);
    PerformanceResults = std::move(results);
    ResultCount = static_cast<int>(PerformanceResults.size());
    ProgressBar1->setValue(1);
    return true;
}

void frmPerformance::imgSort_Click(int heading)
{
    // The flag flips on every click, whichever heading is pressed, so the first click after an
    // analysis sorts smallest first.
    SortOrderFlag = SortOrderFlag == 1 ? 0 : 1;
    const bool largestFirst = SortOrderFlag == 1;
    // Headings 0 to 2 sort by name, symbol and last price; the fourth sorts by BarLength, which
    // orders the same as Gain.
    auto key = [heading](const PerformanceEntry& a, const PerformanceEntry& b) {
        switch (heading) {
        case 0: return a.CompanyName < b.CompanyName;
        case 1: return a.Symbol < b.Symbol;
        case 2: return a.LastPrice < b.LastPrice;
        default: return a.BarLength < b.BarLength;
        }
    };
    std::stable_sort(PerformanceResults.begin(), PerformanceResults.end(),
                     [&](const PerformanceEntry& a, const PerformanceEntry& b) {
                         // Swapping the arguments gives descending order while keeping the stable
                         // sort's order for ties.
                         return largestFirst ? key(b, a) : key(a, b);
                     });
    // Back to the top without the scroll signal redrawing, then a single redraw.
    RepaintSuppressed = true;
    VScroll1->setValue(1);
    RepaintSuppressed = false;
    DisplayTheBars();
}

// The 1-based index of the first result shown: the scroll value, pulled back so the last page is
// filled where possible, and never below 1; with 10 results it is always 1.
int frmPerformance::FirstShown() const
{
    int first = VScroll1->value();
    if (first > ResultCount - kRows)
        first = ResultCount - (kRows - 1);
    return std::max(first, 1);
}

// Blanks every row from the given index to the last; used for rows with no result.
void frmPerformance::emptyRows(int from)
{
    for (int k = std::max(from, 0); k < kRows; ++k) {
        barOf(picHBar[static_cast<std::size_t>(k)])->clear();
        labRanking[static_cast<std::size_t>(k)]->clear();
        labName[static_cast<std::size_t>(k)]->clear();
        labSymbol[static_cast<std::size_t>(k)]->clear();
        labLastPrice[static_cast<std::size_t>(k)]->clear();
    }
}

void frmPerformance::DisplayTheBars()
{
    const int first = FirstShown();
    // Entries first..last are 1-based, while PerformanceResults is 0-based, hence i - 1 below.
    const int last = std::min(VScroll1->value() + kRows, ResultCount);
    int row = 0;
    for (int i = first; i <= last && row < kRows; ++i, ++row) {
        const PerformanceEntry& entry = PerformanceResults[static_cast<std::size_t>(i - 1)];
        const auto k = static_cast<std::size_t>(row);
        // Losses use colour scheme 1 and draw their absolute length, so every bar grows rightwards
        // from the axis.
        barOf(picHBar[k])->paint(entry.Gain < 0 ? 1 : 0, std::fabs(entry.BarLength),
                                 qs(platform::formatNumber(entry.Gain, "00.00") + GainSuffix));
        labRanking[k]->setText(QString::number(entry.Ranking));
        labName[k]->setText(qs(platform::text::trim(entry.CompanyName)));
        labSymbol[k]->setText(qs(platform::text::trim(entry.Symbol)));
        labLastPrice[k]->setText(qs(platform::formatNumber(entry.LastPrice, "0.00")));
    }
    // Clears the rows left over when fewer than kRows results remain.
    emptyRows(row);
}

void frmPerformance::labName_DblClick(int row)
{
    // Maps the row to its 1-based result; a double click on an empty row only beeps.
    const int entry = FirstShown() + row;
    if (entry > ResultCount) {
        platform::Beep();
        return;
    }
    auto& play = programState().AutoPlay;
    // The play list is 1-based: slot 0 stays empty and the chart file follows.
    play.AutoPlayList = {std::string(),
                         platform::paths::join(programState().CurrentDataPath,
                                               PerformanceResults[static_cast<std::size_t>(entry - 1)].Symbol)};
    play.AlarmArrowBuffer.clear();
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = kAutoPlayPerformance;
    // The panel opens only when the main window has supplied the callback, and this window is
    // parked first.
    if (mainWindowLink().ShowAutoPlayPanel) {
        ToolBarFunctions::ParkFloatingWindow(this);
        mainWindowLink().ShowAutoPlayPanel();
    }
}

void frmPerformance::btnShowCharts_Click()
{
    if (ResultCount == 0)
        return;
    auto& play = programState().AutoPlay;
    std::vector<std::string> list(1);
    // Every result goes into the list in the order currently shown, after the empty slot 0.
    for (const PerformanceEntry& entry : PerformanceResults)
        list.push_back(platform::paths::join(programState().CurrentDataPath, platform::text::trim(entry.Symbol)));
    play.AutoPlayList = std::move(list);
    play.AlarmArrowBuffer.clear();
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = kAutoPlayPerformance;
    // With no style sheet selected the combo gives -1, which is stored as 0.
    play.AutoPlayStyleSheet = static_cast<int16_t>(std::max(0, cmbStyleSheet->currentIndex()));
    if (mainWindowLink().ShowAutoPlayPanel) {
        ToolBarFunctions::ParkFloatingWindow(this);
        mainWindowLink().ShowAutoPlayPanel();
    }
}

bool frmPerformance::eventFilter(QObject* watched, QEvent* event)
{
    // Double clicks on a name label are consumed and handed on with the label's row.
    if (event->type() == QEvent::MouseButtonDblClick) {
        const auto it = std::find(labName.begin(), labName.end(), watched);
        if (it != labName.end()) {
            labName_DblClick(static_cast<int>(it - labName.begin()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Draws the frame, axis and headings that the constructor's fixed coordinates line up with.
void frmPerformance::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    // The box of the controls.
    QPainterPath box;
    box.addRoundedRect(QRectF(3, 1, 586, 71), 8, 8);
    painter.fillPath(box, QColor(232, 242, 254));
    painter.drawPath(box);
    // The value axis, the base line and the borders.
    painter.drawLine(314, 100, 314, 428);
    painter.drawLine(4, 423, 587, 423);
    painter.drawLine(4, 100, 4, 423);
    painter.drawLine(587, 100, 587, 423);
    const QFontMetrics metrics(font());
    // Each tick is labelled with the percentage a bar ending there stands
    // for; when the labels would run into each other, every second one.
    painter.drawText(311, 431 + metrics.ascent(), "0");
    const auto labels = AxisLabels(AxisPercent);
    int widest = 0;
    for (const QString& label : labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    for (int tick = 1; tick <= 10; ++tick) {
        // Ticks sit every 25 pixels, a tenth of the 250-pixel bars beside the axis, so tick 4 at x
        // 414 marks four tenths of AxisPercent.
        const int x = 314 + 25 * tick;
        painter.drawLine(x, 423, x, 428);
        if (widest < 23 || tick % 2 == 0) {
            const QString& label = labels[static_cast<std::size_t>(tick - 1)];
            painter.drawText(x - metrics.horizontalAdvance(label) / 2, 431 + metrics.ascent(), label);
        }
    }
    // The heading boxes.
    const std::pair<int, int> boxes[4] = {{4, 188}, {187, 259}, {258, 315}, {314, 588}};
    // Neighbouring boxes share an edge pixel, e.g. 4..188 and 187..259, so their common border
    // draws as one line.
    for (const auto& [left, right] : boxes)
        painter.drawRect(left, 75, right - left, 25);
    painter.drawText(54, 82 + metrics.ascent(), "Company Name");
    painter.drawText(202, 82 + metrics.ascent(), "Symbol");
    painter.drawText(272, 76 + metrics.ascent(), "Last");
    painter.drawText(270, 86 + metrics.ascent(), "Price");
    painter.drawText(366, 82 + metrics.ascent(), "Percentage Gain or Loss");
}
