/*
 * Keeps the program's one table of chart windows, numbered from 1, each slot holding a window and
 * a Free flag. New charts take a slot marked free, then a new slot while the count is below
 * Settings.MaxScreens, then the next window in turn once the table is full, after the user agrees.
 * Each Open function follows the same order: allocate a slot, create the window, load, and close
 * the window again if the load yields nothing. Program-wide hooks live in function-local statics
 * that the service lambdas read at call time. An event filter stores each frame's normal geometry
 * before it is minimised or maximised.
 */
#include <chart/windows/DisplayScreens.h>

#include <chart/windows/frmDisplayScreen.h>

#include <common/DataBaseDef.h>
#include <common/ProgramState.h>

#include <signals/OptimisedValues.h>

#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/qt/qtplatform.h>
#include <platform/twips.h>

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <exception>

namespace chart {

namespace {

std::function<bool(const std::string&, int32_t&, int32_t&)>& installedDividendDates()
{
    // Empty until installDividendDates is called; the service lambda then reports no dates.
    static std::function<bool(const std::string&, int32_t&, int32_t&)> reader;
    return reader;
}

struct IntradayHooks {
    std::function<int32_t(std::vector<PriceBar>&, ChartHeader&)> loader;
    std::function<void(LayerDC&, std::span<const PriceBar>, const ChartHeader&)> timeAxis;
};

IntradayHooks& installedIntraday()
{
    static IntradayHooks hooks;
    return hooks;
}

// The frame a chart comes back to from maximised, the index-th chart in the
// area: three quarters of the area, each chart a title bar's height below
// and right of the one before, starting again at the top left where the
// next would leave the area.
QRect restoredChartFrame(const QSize& area, int step, int index)
{
    const int width = area.width() * 3 / 4;
    const int height = area.height() * 3 / 4;
    // The spare room divided by the step gives the number of offsets, plus one for the corner. In
    // an 800x600 area with a step of 20, the frame is 600x450, the spare room is min(200, 150) =
    // 150, and 150 / 20 + 1 = 8 places, so the tenth chart (index 9) sits at (20, 20).
    const int places = std::min(area.width() - width, area.height() - height) / step + 1;
    const int k = index % places;
    return {k * step, k * step, width, height};
}

// The frame's dynamic property that holds its normal place.
constexpr const char* kRestoredFrame = "tqRestoredFrame";

} // namespace

QRect DisplayScreenTable::restoredFrame(const QWidget* frame)
{
    // A normal frame's current geometry is its normal place. Otherwise the stored property is
    // used, which gives an empty rectangle if no state change was ever filtered.
    if (!frame->isMinimized() && !frame->isMaximized())
        return frame->geometry();
    return frame->property(kRestoredFrame).toRect();
}

bool DisplayScreenTable::eventFilter(QObject* watched, QEvent* event)
{
    // The event comes before the frame changes its geometry for the new
    // state: the frame still stands at its normal place.
    if (event->type() == QEvent::WindowStateChange) {
        const auto old = static_cast<const QWindowStateChangeEvent*>(event)->oldState();
        auto* frame = qobject_cast<QWidget*>(watched);
        // Only a change away from the normal state records the geometry, so going from maximised
        // to minimised keeps the place stored earlier.
        if (frame && !(old & (Qt::WindowMinimized | Qt::WindowMaximized)))
            frame->setProperty(kRestoredFrame, frame->geometry());
    }
    // The event is always passed on, never consumed.
    return QObject::eventFilter(watched, event);
}

void ChartServices::installIntraday(
    std::function<int32_t(std::vector<PriceBar>& bars, ChartHeader& header)> loader,
    std::function<void(LayerDC& dc, std::span<const PriceBar> bars, const ChartHeader& header)> timeAxis)
{
    // Replacing the statics also reaches services made earlier, since their lambdas look the hooks
    // up on each call.
    installedIntraday() = {std::move(loader), std::move(timeAxis)};
}

void ChartServices::installDividendDates(
    std::function<bool(const std::string& code, int32_t& exDate, int32_t& payDate)> reader)
{
    installedDividendDates() = std::move(reader);
}

ChartServices ChartServices::programServices()
{
    ChartServices services;
    services.GetLastDividendDates = [](const std::string& code, int32_t& exDate, int32_t& payDate) {
        const auto& reader = installedDividendDates();
        // With no reader installed this returns false and leaves both dates untouched.
        return reader && reader(code, exDate, payDate);
    };
    services.LoadTICChart = [](std::vector<PriceBar>& bars, ChartHeader& header) {
        const auto& loader = installedIntraday().loader;
        // With no loader installed this reports 0.
        return loader ? loader(bars, header) : 0;
    };
    services.DrawIntradayTimeAxis = [](LayerDC& dc, std::span<const PriceBar> bars, const ChartHeader& header) {
        if (const auto& axis = installedIntraday().timeAxis)
            axis(dc, bars, header);
    };
    // The remaining services point straight at the signal and database functions, with no
    // installed hook in between.
    services.PrepareSimChartAlarm = &DataBaseDef::PrepareSimChartAlarm;
    services.UseOptimiserValues = &TradingSignals::OptimisedValuesWanted;
    services.ApplyOptimisedValues = &TradingSignals::ApplyOptimisedValues;
    services.RestoreIndicatorValues = &TradingSignals::RestoreIndicatorValues;
    return services;
}

DisplayScreenTable::DisplayScreenTable() = default;

void DisplayScreenTable::reset()
{
    setMdiArea(nullptr);
    // Slot 0 is a placeholder, so window numbers start at 1 and match their slots.
    DisplayScreens.assign(1, nullptr);
    ScreenSlots.assign(1, ScreenSlot{});
    CurrentScreen = 0;
    LastReusedScreen = 0;
    LastActivatedScreen = 0;
    ForcedUnload = false;
    MinChartWidthShare = 0.63f;
    LastUpdateTime = 0;
    // Also clears any chart set in progress and its stored answer.
    endChartSet();
    Settings = ChartWindowSettings{};
    Host = ChartWindowHost{};
    Services = ChartServices::programServices();
}

QSizeF PrimaryScreenTwips()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // An empty size is returned when there is no primary screen.
    return screen ? QSizeF(platform::twipsFromPixels(screen->geometry().width()),
                           platform::twipsFromPixels(screen->geometry().height())) : QSizeF();
}

DisplayScreenTable& displayScreens()
{
    // One table for the whole program, created on first use.
    static DisplayScreenTable table;
    return table;
}

std::string ReuseQuestion(int maxScreens, int n, const std::string& caption)
{
    return "All " + std::to_string(maxScreens) + " chart windows are in use. Chart window " + std::to_string(n) +
           " (" + caption + ") will be closed to open the new chart. Do you wish to continue?";
}

void DisplayScreenTable::setMdiArea(QMdiArea* area)
{
    // Connections from the previous area to this table are dropped, so a replaced area no longer
    // reaches Form_Activate.
    if (m_mdiArea)
        disconnect(m_mdiArea, nullptr, this, nullptr);
    m_mdiArea = area;
    if (!area)
        return;
    connect(area, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* sub) {
        // Only subwindows whose widget is a chart window are passed on; others are ignored.
        if (auto* window = sub ? dynamic_cast<frmDisplayScreen*>(sub->widget()) : nullptr)
            window->Form_Activate();
    });
}

frmDisplayScreen* DisplayScreenTable::DisplayScreen(int n) const
{
    // Slot 0 and numbers past the table give nullptr.
    if (n < 1 || static_cast<std::size_t>(n) >= DisplayScreens.size())
        return nullptr;
    return DisplayScreens[static_cast<std::size_t>(n)].data();
}

std::vector<int16_t> DisplayScreenTable::openScreens() const
{
    std::vector<int16_t> numbers;
    // A slot counts as open only if it is marked in use and its window still exists.
    for (std::size_t n = 1; n < DisplayScreens.size() && n < ScreenSlots.size(); ++n)
        if (ScreenSlots[n].Free == 0 && DisplayScreens[n])
            numbers.push_back(static_cast<int16_t>(n));
    return numbers;
}

int16_t DisplayScreenTable::FirstOpenDisplayScreen() const
{
    // While CurrentScreen is 0 this reports no open screen. Otherwise it returns the lowest slot
    // marked in use, without checking that its window still exists.
    if (CurrentScreen == 0)
        return 0;
    for (std::size_t n = 1; n < ScreenSlots.size(); ++n)
        if (ScreenSlots[n].Free == 0)
            return static_cast<int16_t>(n);
    return 0;
}

bool DisplayScreenTable::confirmReuse(int16_t n)
{
    const frmDisplayScreen* window = DisplayScreen(n);
    // A slot with no window is reused without asking.
    if (!window)
        return true;
    // Within a chart set the first answer stands for every later reuse, so the user is asked at
    // most once per set.
    if (m_inChartSet && m_chartSetAnswer != ChartSetAnswer::NotAsked)
        return m_chartSetAnswer == ChartSetAnswer::Closing;
    const std::string caption = platform::qt::fromQString(window->windowTitle());
    const bool yes = platform::MsgBox(ReuseQuestion(Settings.MaxScreens, n, caption),
                                      platform::MB_YesNo + platform::MB_Question, kScreensFullTitle) == platform::IDYES;
    // The answer is stored only inside a chart set; outside one, each reuse asks again.
    if (m_inChartSet)
        m_chartSetAnswer = yes ? ChartSetAnswer::Closing : ChartSetAnswer::Kept;
    return yes;
}

void DisplayScreenTable::beginChartSet()
{
    m_inChartSet = true;
    m_chartSetAnswer = ChartSetAnswer::NotAsked;
}

void DisplayScreenTable::endChartSet()
{
    m_inChartSet = false;
    m_chartSetAnswer = ChartSetAnswer::NotAsked;
}

// Returns a slot in 1..MaxScreens ready for newWindow, or 0 when the user refuses a reuse. A slot
// whose Free is -1 is taken first. Failing that, the table grows by one while below the maximum,
// and otherwise the next window in turn is closed and reused. Any exception or out-of-range result
// falls back to reusing slot 1.
int16_t DisplayScreenTable::AllocateDisplayScreen()
{
    const int16_t maxScreens = Settings.MaxScreens;
    int16_t result = 0;
    try {
        int16_t n = 0;
        // While CurrentScreen is 0, n stays 0 and the table is sized to hold slot 1 alone.
        if (CurrentScreen != 0) {
            n = static_cast<int16_t>(ScreenSlots.size() - 1);
            for (int16_t k = 1; k <= n; ++k)
                if (ScreenSlots[static_cast<std::size_t>(k)].Free == -1) {
                    platform::processEventsAndCheck(nullptr);
                    return k;
                }
        }
        if (n < maxScreens) {
            // Size n + 2 keeps slot 0 and adds slot n + 1: with three slots in use the size
            // becomes 5 and the new slot is 4.
            DisplayScreens.resize(static_cast<std::size_t>(n) + 2);
            platform::processEventsAndCheck(nullptr);
            ScreenSlots.resize(static_cast<std::size_t>(n) + 2);
            platform::processEventsAndCheck(nullptr);
            result = static_cast<int16_t>(n + 1);
        } else {
            // The table is full: the windows are reused in turn, but never
            // without the user's word.
            int16_t next = static_cast<int16_t>(LastReusedScreen + 1);
            if (next > maxScreens)
                next = 1;
            if (!confirmReuse(next))
                return 0;
            LastReusedScreen = next;
            unloadForReuse(next);
            result = next;
        }
    } catch (const std::exception&) {
        result = -1;
    }
    // A -1 from a thrown exception, or any result outside the range, takes the fallback below.
    if (result >= 1 && result <= maxScreens)
        return result;

    platform::Beep();
    platform::MsgBox(kAllocationFailedMessage, platform::MB_Critical, kScreenErrorTitle);
    // Both tables are grown only when smaller, so slot 1 exists before it is reused.
    if (DisplayScreens.size() < 2 || ScreenSlots.size() < 2) {
        DisplayScreens.resize(2);
        ScreenSlots.resize(2);
    }
    if (!confirmReuse(1))
        return 0;
    unloadForReuse(1);
    return 1;
}

void DisplayScreenTable::unloadForReuse(int n)
{
    CurrentScreen = static_cast<int16_t>(n);
    // ForcedUnload is true only while closeScreen runs, so code reached during that close can tell
    // the close was forced.
    ForcedUnload = true;
    closeScreen(n);
    ForcedUnload = false;
}

void DisplayScreenTable::closeScreen(int n)
{
    frmDisplayScreen* window = DisplayScreen(n);
    if (!window)
        return;
    // CurrentScreen names the slot being closed. A window inside the area is closed through its
    // subwindow frame so the frame goes with it.
    CurrentScreen = static_cast<int16_t>(n);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

frmDisplayScreen* DisplayScreenTable::newWindow(int16_t n)
{
    CurrentScreen = n;
    auto* window = new frmDisplayScreen();
    // The slot must already exist, as AllocateDisplayScreen guarantees, and is marked in use.
    DisplayScreens[static_cast<std::size_t>(n)] = window;
    ScreenSlots[static_cast<std::size_t>(n)].Free = 0;
    if (m_mdiArea) {
        QMdiSubWindow* sub = m_mdiArea->addSubWindow(window);
        // The filter is installed before showMaximized, so the maximise event records the frame
        // set just below as the normal place.
        sub->installEventFilter(this);
        // The chart window offers no size of its own, so the area would give
        // the frame a bare title bar as the size it is restored to: what the
        // chart shows once another chart is maximised over it, and what a
        // workspace keeps of it.
        const QSize area = m_mdiArea->viewport()->size();
        if (!area.isEmpty()) {
            // The step is at least 16 pixels, even where the style reports a smaller title bar.
            const int step = std::max(sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub), 16);
            // The new subwindow is already in the list, so the count minus one is its own index.
            sub->setGeometry(restoredChartFrame(area, step, int(m_mdiArea->subWindowList().size()) - 1));
        }
        sub->showMaximized();
    } else {
        // Outside an area the window deletes itself when closed.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
    return window;
}

frmDisplayScreen* DisplayScreenTable::OpenChartFromRequest(bool addToRecentFiles)
{
    // Returns nullptr when the user refuses a reuse or when LoadTheStock returns 0; a failed load
    // closes the new window again.
    const int16_t n = AllocateDisplayScreen();
    if (n == 0)
        return nullptr;
    auto* window = newWindow(n);
    // The flag is set before the load so the load can read it.
    window->state().AddToRecentFiles = addToRecentFiles;
    if (window->LoadTheStock(0) == 0) {
        closeScreen(n);
        return nullptr;
    }
    // The instrument's auto-saved work comes back onto the new chart.
    if (programState().AutoSaveChart)
        window->activeCharts().GetAutoSaveChart({});
    window->DataWindowFollowsActivation();
    return window;
}

frmDisplayScreen* DisplayScreenTable::OpenSuppliedChart(const std::function<void(frmDisplayScreen& window)>& supply)
{
    const int16_t n = AllocateDisplayScreen();
    if (n == 0)
        return nullptr;
    auto* window = newWindow(n);
    // The supplier fills the window before the load, so the load works from what it set.
    supply(*window);
    if (window->LoadTheStock(0) == 0) {
        closeScreen(n);
        return nullptr;
    }
    window->DataWindowFollowsActivation();
    return window;
}

frmDisplayScreen* DisplayScreenTable::OpenActiveChart(const std::string& path)
{
    const int16_t n = AllocateDisplayScreen();
    if (n == 0)
        return nullptr;
    auto* window = newWindow(n);
    // The path is copied because LoadActiveChart takes the name by non-const reference, which
    // keeps the caller's string untouched.
    std::string name = path;
    const LoadOutcome outcome = window->activeCharts().LoadActiveChart(name);
    // Only a refused load or one with no data closes the window; any other outcome keeps it.
    if (outcome == LoadOutcome::Refused || outcome == LoadOutcome::NoData) {
        closeScreen(n);
        return nullptr;
    }
    window->DataWindowFollowsActivation();
    return window;
}

void DisplayScreenTable::windowCaptionChanged(int screen, const QString& caption)
{
    // The window's events are relayed as signals keyed by slot number.
    emit captionChanged(screen, caption);
}

void DisplayScreenTable::windowActivated(int screen)
{
    emit screenActivated(screen);
}

void DisplayScreenTable::windowClosed(int screen)
{
    emit screenClosed(screen);
}

} // namespace chart
