/*
 * Works out the figures of one drawn trend line, turns them into texts, and shows them in a single
 * floating window above a small sketch of a rising or falling line. The figures are start and end
 * dates and values, rise, run in bars, rise per bar, a yearly rate, a return and the screen angle.
 * PopulateTrendStats chains the steps: TrendStatsLine picks the line, TrendLineFigures computes
 * it, and DisplayTrendProperties shows it, or clearFigures blanks the window when no figures come
 * back. The window is held through a QPointer, so once it is deleted on close, instance no longer
 * returns it. TrendStatsOpen and ClearTrendStats only look at an existing window and never create
 * one.
 */
#include <tools/TrendStats.h>

#include <tools/WindowTools.h>
#include <tools/RubberBand.h>

#include <chart/drawing/Layers.h>
#include <chart/files/ActiveCharts.h>
#include <chart/geometry/ScalingFunctions.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/frmCalendar.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/twips.h>

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace tools {

namespace {

std::string longDate(int32_t serial)
{
    return CalendarFunctions::FormatDateWithPattern(serial, programState().LongDateFormat);
}

// The value a logical Y stands for in a pane (volumes whole).
float paneValue(const chart::ChartState& state, int area, float y)
{
    // Volumes are rounded half to even, so a volume line's ends show whole numbers.
    const float value = chart::GetYValue(state, y, area);
    return area == chart::DisplayAreaId::Volume ? float(platform::roundHalfEven(value)) : value;
}

// A QPointer turns null when its window is destroyed, so a window deleted on close is never handed
// out again.
QPointer<frmFloatTrendStats>& openWindow()
{
    static QPointer<frmFloatTrendStats> open;
    return open;
}

} // namespace

// The selected line wins when its number is valid. Otherwise the newest trend, auto-channel or
// auto-noise line is taken, and 0 means there is none.
int16_t TrendStatsLine(const chart::ChartState& state)
{
    const chart::DrawnObjects& o = state.Objects;
    if (o.LineCount < 1)
        return 0;
    if (o.SelectedLine >= 1 && o.SelectedLine <= o.LineCount)
        return o.SelectedLine;
    // Searches backward from the newest line, never past the end of the line array.
    for (int i = std::min<int>(o.LineCount, chart::kMaxLines); i >= 1; --i) {
        const int16_t kind = o.Lines[std::size_t(i)].LineKind;
        if (kind == chart::LineKind::TrendLine || kind == chart::LineKind::AutoTrendChannel ||
            kind == chart::LineKind::AutoTrendNoise)
            return int16_t(i);
    }
    return 0;
}

std::optional<TrendFigures> TrendLineFigures(const chart::ChartState& state, int16_t number)
{
    const chart::DrawnObjects& o = state.Objects;
    // Out-of-range numbers give no figures rather than reading outside the stored lines.
    if (number < 1 || number > o.LineCount)
        return std::nullopt;
    const chart::DrawnLine& line = o.Lines[std::size_t(number)];
    const ChartHeader& h = state.Header;
    const chart::PaneGeometry geometry(h, state.PriceBars);
    TrendFigures f;
    f.PlotDA = line.DisplayArea;
    f.Period = h.Period;
    // Values are read only for panes 0 to Volume. Any other pane leaves SP and EP at their
    // defaults.
    if (line.DisplayArea >= 0 && line.DisplayArea <= chart::DisplayAreaId::Volume) {
        f.SP = paneValue(state, line.DisplayArea, line.Y1);
        f.EP = paneValue(state, line.DisplayArea, line.Y2);
    }
    int32_t startBar = platform::toInt32(geometry.ConvertXToBar(line.X1));
    int32_t endBar = platform::toInt32(geometry.ConvertXToBar(line.X2));
    int16_t bar = 0;
    // The bar found with each date is not used, and passing width 0 converts the stored logical X
    // directly.
    f.SD = platform::toInt32(geometry.ConvertXToDate(line.X1, 0, bar));
    f.ED = platform::toInt32(geometry.ConvertXToDate(line.X2, 0, bar));
    const float run = line.X2 - line.X1;
    // The angle comes from the stored line's own coordinates in degrees, and a line with no
    // horizontal run counts as 90.
    f.ScreenAng = run == 0 ? 90.0
                           : std::atan(std::fabs(line.Y2 - line.Y1) / std::fabs(run)) * 180 / 3.14159265;
    // The ends are put in date order so that start means earlier, and values and bars swap with
    // them.
    if (f.ED < f.SD) {
        std::swap(f.SD, f.ED);
        std::swap(f.SP, f.EP);
        std::swap(startBar, endBar);
    }
    const bool falls = f.SP > f.EP;
    f.Rise = std::fabs(f.SP - f.EP);
    // The run counts both end bars, so bars 10 to 14 make 5. A zero result becomes 1 so the
    // division below never divides by 0.
    f.RunTime = endBar - startBar + 1;
    if (f.RunTime == 0)
        f.RunTime = 1;
    // The ratio is rise per bar, negative for a falling line. For example, 100 to 110 over 5 bars
    // gives 2, and on a daily chart the yearly rate becomes 2 × 261 = 522.
    f.TimeRatio = f.Rise / float(f.RunTime);
    if (falls)
        f.TimeRatio = -f.TimeRatio;
    // Period 5 uses 52 bars a year and any period above 20 uses 12, matching the Weeks and Months
    // units in TrendStatsTexts. Everything else uses 261.
    const float barsPerYear = f.Period == 5 ? 52.0f : f.Period > 20 ? 12.0f : 261.0f;
    f.AR = f.TimeRatio * barsPerYear;
    if (f.SD == f.ED) {
        f.ROI = 0;
    } else {
        // A start value of 0 gives no figures at all, since the return divides by it.
        if (f.SP == 0)
            return std::nullopt;
        // The fractional rise is scaled from the line's length in days to a year. For example, 10
        // on 100 over 36 days gives 0.1 × 365.25 / 36 ≈ 1.015, or about 101%.
        f.ROI = float(std::fabs(f.Rise / f.SP) * 365.25 / std::abs(f.ED - f.SD));
        if (falls)
            f.ROI = -f.ROI;
    }
    return f;
}

// The figures arrive as a copy, so the sign flip of Rise below does not reach the caller.
TrendTexts TrendStatsTexts(TrendFigures f)
{
    TrendTexts t;
    t.Falling = f.SP > f.EP;
    t.RiseTitle = t.Falling ? "Fall / Run Ratio" : "Rise / Run Ratio";
    const float ratio = std::fabs(f.TimeRatio);
    // Smaller ratios get more decimals: 0.005 uses four, 0.5 three, 5 two and 50 one.
    const char* ratioFormat = ratio < 0.01f ? "0.0000" : ratio < 1 ? "0.000" : ratio < 10 ? "0.00" : "0.0";
    t.StartDate = longDate(f.SD);
    t.EndDate = longDate(f.ED);
    t.StartPrice = platform::formatNumber(f.SP, "0.000");
    t.EndPrice = platform::formatNumber(f.EP, "0.000");
    const std::string unit = f.Period == 5 ? " Weeks" : f.Period > 20 ? " Months" : " Days";
    if (t.Falling)
        f.Rise = -f.Rise;
    t.Run = platform::formatNumber(double(std::abs(f.RunTime)), "0") + unit;
    t.Rise = platform::formatNumber(f.Rise, "0.000");
    // The percentage is left empty when the start value is not above 0, which avoids a division by
    // zero or a sign that reads backwards.
    t.RisePercent = f.SP > 0 ? "(" + platform::formatNumber(f.Rise / f.SP, "0.00%") + ")" : std::string();
    t.RiseTime = t.Rise + " : " + platform::formatNumber(double(std::abs(f.RunTime)), "0");
    t.TimeRatio = "1 : " + platform::formatNumber(f.TimeRatio, ratioFormat);
    // Only a line in pane 0 gets a yearly rate and a return. Lines in other panes show N/A.
    if (f.PlotDA != 0) {
        t.AnnualReturn = "N/A";
        t.ROI = "N/A";
    } else {
        t.AnnualReturn = platform::formatNumber(f.AR, "0.00") + " pa";
        t.ROI = platform::formatNumber(f.ROI, "0.00%") + " pa";
    }
    // A line with one date and two values is shown as 90°, and one with two dates and one value as
    // 0°. These override the screen angle, which depends on the pane's scale.
    if (f.SD == f.ED && f.SP != f.EP)
        t.Angle = "90.0";
    else if (f.SD != f.ED && f.SP == f.EP)
        t.Angle = "0.0";
    else
        t.Angle = platform::formatNumber(f.ScreenAng, "0.0");
    t.Angle += "\u00B0";
    return t;
}

// A tool window that stays on top and is deleted when closed, so closing it runs the destructor.
frmFloatTrendStats::frmFloatTrendStats(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmFloatTrendStats");
    setWindowTitle(kTrendStatsTitle);
    setFont(chart::defaultChartFont());
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    // Fixed at 6630 by 1905 twips, the frame that the twip positions of every label and of the
    // sketch are measured within.
    setFixedSize(TwipsToPixels(6630), TwipsToPixels(1905));
    auto label = [this](const char* name, const char* text, int left, int top) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->move(TwipsToPixels(left), TwipsToPixels(top));
        l->adjustSize();
        return l;
    };
    const char* titles[] = {"Time / Value Ratio", "Annualised Return ($)", "Return On Investment", "Rise / Run Ratio",
                            "Line Angle "};
    // The tops pair with the titles above by index. Label1[3] holds the rise title that
    // DisplayTrendProperties rewrites as "Rise" or "Fall".
    const int titleTops[] = {810, 1140, 1470, 480, 150};
    for (int i = 0; i < 5; ++i)
        Label1[std::size_t(i)] = label(("Label1(" + std::to_string(i) + ")").c_str(), titles[i], 3600,
                                       titleTops[i]);
    labAngle = label("labAngle", "0", 5500, 150);
    labRiseTime = label("labRiseTime", "1: 1", 5500, 480);
    labTimeRatio = label("labTimeRatio", "1: 1", 5500, 810);
    labAnnualReturn = label("labAnnualReturn", "0.00", 5500, 1140);
    labROI = label("labROI", "0.00%", 5500, 1470);
    labStartDate = label("labStartDate", "Today", 570, 1610);
    labEndDate = label("labEndDate", "Today", 2600, 110);
    labStartPrice = label("labStartPrice", "0.00", 75, 1340);
    labEndPrice = label("labEndPrice", "0.00", 1440, 300);
    labRise[0] = label("labRise(0)", "0.00", 3000, 780);
    labRise[1] = label("labRise(1)", "0.00", 3000, 1030);
    labRun = label("labRun", "0 Days", 1455, 1280);

    int32_t left = 0;
    int32_t top = 0;
    // The window opens at the position the toolbar code supplies.
    ToolBarFunctions::GetFloatWindowPosition(left, top);
    move(left, top);
}

// Runs on close, through WA_DeleteOnClose, and on unload.
frmFloatTrendStats::~frmFloatTrendStats()
{
    // The window's unload: the selected line's handles go, the position is
    // kept for the next floating window.
    if (frmDisplayScreen* chart = chart::displayScreens().currentScreen())
        if (WindowTools* tools = WindowTools::of(*chart))
            tools->TurnOffSelectHandles();
    // Saves the window's position into the program state.
    programState().FloatAutoPlayLeft = x();
    programState().FloatAutoPlayTop = y();
}

frmFloatTrendStats* frmFloatTrendStats::instance(bool create)
{
    // Only a create call builds a window. instance(false) just reports the open one, or null.
    if (!openWindow() && create)
        openWindow() = new frmFloatTrendStats();
    return openWindow();
}

void frmFloatTrendStats::unload()
{
    // Deleting the window clears the QPointer, so instance(false) returns null afterwards.
    if (frmFloatTrendStats* open = openWindow())
        delete open;
}

void frmFloatTrendStats::closeEvent(QCloseEvent* event)
{
    // Accepting the close lets WA_DeleteOnClose delete the window.
    event->accept();
}

// Moves the date, value, rise and run labels to the side of the sketch that fits the line's
// direction, fills in the figures, and repaints the sketch. The figures are taken by reference,
// and their Rise is left signed.
void frmFloatTrendStats::DisplayTrendProperties(TrendFigures& figures)
{
    const TrendTexts t = TrendStatsTexts(figures);
    m_falling = t.Falling;
    // Lets paintEvent draw the sketch, and the falling flag picks which diagonal it draws.
    m_showing = true;
    // Where the texts stand around the sketch: twips of top, left.
    struct Place {
        int top;
        int left;
    };
    auto place = [](QLabel* label, Place at, const std::string& text) {
        label->setText(platform::qt::toQString(text));
        label->adjustSize();
        label->move(TwipsToPixels(at.left), TwipsToPixels(at.top));
    };
    const bool f = t.Falling;
    place(labStartDate, f ? Place{155, 400} : Place{1610, 570}, t.StartDate);
    place(labEndDate, f ? Place{1595, 2500} : Place{110, 2600}, t.EndDate);
    // A falling line's start value stands left of the line's first point,
    // clear of the line, as a rising line's does.
    place(labStartPrice, f ? Place{300, 75} : Place{1340, 75}, t.StartPrice);
    // The end value gets a 1000-twip-wide field, aligned left for a falling line and right for a
    // rising one.
    labEndPrice->setText(platform::qt::toQString(t.EndPrice));
    labEndPrice->setAlignment(f ? Qt::AlignLeft : Qt::AlignRight);
    labEndPrice->setGeometry(TwipsToPixels(f ? 2700 : 1440), TwipsToPixels(f ? 1205 : 300), TwipsToPixels(1000), labEndPrice->sizeHint().height());
    // The rise stands right-aligned left of a falling line, left-aligned
    // right of a rising one, in a field 810 twips wide.
    for (int i = 0; i < 2; ++i) {
        QLabel* rise = labRise[std::size_t(i)];
        rise->setText(platform::qt::toQString(i == 0 ? t.Rise : t.RisePercent));
        rise->setAlignment(f ? Qt::AlignRight : Qt::AlignLeft);
        rise->setGeometry(TwipsToPixels(f ? 0 : 3000), TwipsToPixels(i == 0 ? 780 : 1030), TwipsToPixels(810), rise->sizeHint().height());
    }
    place(labRun, f ? Place{1280, 1300} : Place{1280, 1455}, t.Run);
    Label1[3]->setText(platform::qt::toQString(t.RiseTitle));
    Label1[3]->adjustSize();
    auto set = [](QLabel* label, const std::string& text) {
        label->setText(platform::qt::toQString(text));
        label->adjustSize();
    };
    set(labRiseTime, t.RiseTime);
    set(labTimeRatio, t.TimeRatio);
    set(labAnnualReturn, t.AnnualReturn);
    set(labROI, t.ROI);
    set(labAngle, t.Angle);
    // For a falling line the caller's Rise becomes negative, matching the text shown.
    if (f)
        figures.Rise = -figures.Rise;
    update();
}

// Empties every figure but keeps the titles, and stops the sketch from being drawn.
void frmFloatTrendStats::clearFigures()
{
    m_showing = false;
    for (QLabel* label : {labAngle, labRiseTime, labTimeRatio, labAnnualReturn, labROI, labStartDate, labEndDate,
                          labStartPrice, labEndPrice, labRise[0], labRise[1], labRun})
        label->clear();
    update();
}

void frmFloatTrendStats::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_showing)
        return;
    QPainter painter(this);
    // The four corners of the sketch's box, in twips turned into pixels.
    const QPointF low(TwipsToPixels(840), TwipsToPixels(1520));
    const QPointF high(TwipsToPixels(2940), TwipsToPixels(365));
    const QPointF lowRight(TwipsToPixels(2940), TwipsToPixels(1520));
    const QPointF highLeft(TwipsToPixels(840), TwipsToPixels(365));
    // Line1 the trend, Line2 the run, Line3 the rise.
    painter.setPen(QPen(QColor(255, 0, 0), 2));
    if (m_falling)
        painter.drawLine(highLeft, lowRight);
    else
        painter.drawLine(low, high);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // The run always lies along the bottom. The rise stands at the left for a falling line and at
    // the right for a rising one, each under the high end of the red line.
    painter.drawLine(low, lowRight);
    if (m_falling)
        painter.drawLine(low, highLeft);
    else
        painter.drawLine(high, lowRight);
}

bool TrendStatsOpen()
{
    return frmFloatTrendStats::instance(false) != nullptr;
}

void ClearTrendStats()
{
    if (frmFloatTrendStats* open = frmFloatTrendStats::instance(false))
        open->clearFigures();
}

// Returns the line that was looked at, or 0 when the window is closed, there are no lines, or no
// line qualifies.
int16_t PopulateTrendStats(WindowTools& tools)
{
    frmFloatTrendStats* open = frmFloatTrendStats::instance(false);
    const chart::ChartState& state = tools.state();
    if (!open || state.Objects.LineCount < 1)
        return 0;
    const int16_t line = TrendStatsLine(state);
    if (line < 1)
        return 0;
    std::optional<TrendFigures> figures = TrendLineFigures(state, line);
    // A failed calculation leaves nothing of an earlier line on show.
    if (!figures) {
        open->clearFigures();
        // The line number is still returned when its figures fail, so the caller knows which line
        // was tried.
        return line;
    }
    open->DisplayTrendProperties(*figures);
    return line;
}

} // namespace tools
