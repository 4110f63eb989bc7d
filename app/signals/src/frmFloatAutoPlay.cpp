/*
 * A floating, always-on-top panel that plays a list of charts one at a time and waits the display
 * time between them. The list, its kind, the position, the style sheet and the period all live in
 * programState().AutoPlay, which is shared with whoever starts the play. The panel reads them when
 * it is built and resets them when it closes. playList runs the whole play and blocks in a local
 * QEventLoop for each chart until Timer1 fires or pause, the scroll bar or close ends the wait.
 * Charts are opened through AutoPlayHost callbacks, and each callback is tested before use. The
 * open panel is recorded in thePanel(). Because a close can arrive while a play loop is waiting,
 * deletion waits until m_loopDepth falls back to zero.
 */
#include <signals/frmFloatAutoPlay.h>

#include <common/ChartLists.h>
#include <common/DataFiles.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace TradingSignals;

namespace TradingSignals {

// One host shared by every panel. Every call in this file tests the callback before using it, so
// an unset hook is simply skipped.
AutoPlayHost& autoPlayHost()
{
    static AutoPlayHost host;
    return host;
}

// Kinds without a case, 12 among them, give an empty title.
std::string AutoPlayListTitle(uint8_t kind)
{
    switch (kind) {
    case 1: return "Playing the Watch List";
    case 2: return "Playing the Fundamental List";
    case 3: return "Playing Scanned Results";
    case 4: return "Playing Portfolio List";
    case 5: return "Playing Quick View List";
    case 6: return "Playing Active Chart List";
    case 7: return "Playing Top 150 List";
    case 8: return "Option Tree";
    case 9: return "Playing Recommendation List";
    case 10: return "Playing SMS Alarms";
    case 11: return "Playing Workspace Files";
    case 13: return "Playing Performance Charts";
    default: return {};
    }
}

// For example, ("Playing Top 150 List", 5, false) gives "Playing Top 150 List every 5 seconds";
// with singular set the suffix is " second".
std::string AutoPlayCaption(const std::string& title, int seconds, bool singular)
{
    return title + " every " + std::to_string(seconds) + (singular ? " second" : " seconds");
}

} // namespace TradingSignals

namespace {

QString qs(const std::string& text)
{
    return platform::qt::toQString(text);
}

// The constructor sets this. The destructor and closeEvent clear it only while it still points at
// that panel, so an older panel closing late does not unregister a newer one.
frmFloatAutoPlay*& thePanel()
{
    static frmFloatAutoPlay* panel = nullptr;
    return panel;
}

constexpr int kButtonWidth = 50;
constexpr int kButtonCount = 5;
constexpr int kStripHeight = 19;
constexpr const char* kPausedText = "Paused. Continue to play charts from:";

// The number of entries of a 1-based list.
int16_t countOf(const std::vector<std::string>& list)
{
    // Entry 0 is unused, so a list of n strings holds n - 1 charts. The count is capped at 32767
    // to fit ChartCount, and an empty list gives 0.
    return list.empty() ? 0 : static_cast<int16_t>(std::min<std::size_t>(list.size() - 1, 32767));
}

std::string entryOf(const std::vector<std::string>& list, int index)
{
    // Index 0, a negative index or one past the end gives an empty string, which each play
    // function treats as nothing to open.
    if (index < 1 || static_cast<std::size_t>(index) >= list.size())
        return {};
    return platform::text::trim(list[std::size_t(index)]);
}

} // namespace

frmFloatAutoPlay* frmFloatAutoPlay::instance()
{
    return thePanel();
}

frmFloatAutoPlay* frmFloatAutoPlay::ShowPanel()
{
    if (frmFloatAutoPlay* open = thePanel()) {
        // Closing clears the hand-over's style sheet and period, which the
        // list's owner has just set for the new list.
        AutoPlayHandOver& play = programState().AutoPlay;
        const int16_t styleSheet = play.AutoPlayStyleSheet;
        const float period = play.AutoPlayPeriod;
        // closeEvent zeroes those two hand-over fields, which is why they are saved and then put
        // back.
        open->close();
        play.AutoPlayStyleSheet = styleSheet;
        play.AutoPlayPeriod = period;
    }
    auto* panel = new frmFloatAutoPlay(mainWindowLink().mdiMainStartup);
    // The constructor has already counted the charts and started Timer2. Calling Timer2_Timer now
    // stops that timer, shows the message and closes the panel, which then deletes itself; the
    // caller therefore gets no pointer.
    if (panel->ChartCount <= 0) {
        // Nothing to play: the message comes at once, with no panel showing
        // a chart's name and place that are not there.
        panel->Timer2_Timer();
        return nullptr;
    }
    panel->show();
    return panel;
}

frmFloatAutoPlay::frmFloatAutoPlay(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    // The panel is registered before anything else, so instance() finds it even during
    // construction.
    thePanel() = this;
    setObjectName("frmFloatAutoPlay");
    setWindowTitle("Auto Display Control Panel");
    setMouseTracking(true);

    const QStringList buttons = {"Play", "Pause", "Next", "Back", "Close"};
    picButtonBar = new QLabel(this);
    picButtonBar->setObjectName("picButtonBar");
    // The strip has five buttons of 50 pixels, 250 by 19 in all. eventFilter maps a click back to
    // a button number using the same width.
    picButtonBar->setFixedSize(kButtonWidth * kButtonCount, kStripHeight);
    picButtonBar->setPixmap(ToolBarFunctions::DrawButtonStripPicture(buttons, kButtonWidth, kStripHeight, false));
    picButtonBar->setMouseTracking(true);
    picButtonBar->installEventFilter(this);
    picMouseOver = new QLabel(this);
    picMouseOver->setObjectName("picMouseOver");
    picMouseOver->setPixmap(ToolBarFunctions::DrawButtonStripPicture(buttons, kButtonWidth, kStripHeight, true));
    picMouseOver->hide();
    picSelected = new QLabel(this);
    picSelected->setObjectName("picSelected");
    picSelected->hide();

    Label1 = new QLabel("Chart:", this);
    labStockPlaying = new QLabel("*.ACT", this);
    // Wide enough for the longest text it shows, the pause's.
    labStockPlaying->setMinimumWidth(
        std::max(150, labStockPlaying->fontMetrics().horizontalAdvance(QString::fromLatin1(kPausedText))));
    labNumberOf = new QLabel("1 of 1", this);
    txtStartNumber = new QLineEdit("1", this);
    // Three digits allow chart numbers up to 999.
    txtStartNumber->setMaxLength(3);
    txtStartNumber->setStyleSheet("background-color: yellow;");
    txtStartNumber->setFixedWidth(txtStartNumber->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 10);
    txtStartNumber->installEventFilter(this);
    txtStartNumber->hide();
    // It stands in for "1 of 1"; a refused number is named by what it is.
    txtStartNumber->setAccessibleName("Chart Number");
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    // The values run from -60 to -1, so the top of the bar is 60 seconds and the bottom is 1
    // second. The absolute value is the display time.
    VScroll1->setRange(-60, -1);
    VScroll1->setValue(-1);
    VScroll1->setToolTip("Display time");
    VScroll1->setFixedWidth(16);
    Timer1 = new QTimer(this);
    Timer2 = new QTimer(this);
    // Single-shot: the first play starts 200 ms after construction, once ShowPanel has had a
    // chance to show the panel.
    Timer2->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    auto* chartRow = new QHBoxLayout;
    chartRow->addWidget(Label1);
    chartRow->addWidget(labStockPlaying, 1);
    chartRow->addWidget(labNumberOf);
    chartRow->addWidget(txtStartNumber);
    auto* left = new QVBoxLayout;
    left->addWidget(picButtonBar);
    left->addLayout(chartRow);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->addLayout(left, 1);
    page->addWidget(VScroll1);

    // Loading.
    m_stop = false;
    if (autoPlayHost().ClearToolMode)
        autoPlayHost().ClearToolMode();
    int32_t x = 0;
    int32_t y = 0;
    ToolBarFunctions::GetFloatWindowPosition(x, y);
    move(x, y);
    m_highlightX = -1;
    Stepping = false;
    Playing = false;
    // While m_loading is set, VScroll1_Change ignores the setValue below. Without it, that call
    // would pause the panel and rewrite DisplayTime.
    m_loading = true;
    // Starting at 0 makes the first forward step land on entry 1.
    programState().AutoPlay.AutoPlayIndex = 0;
    SetMaxChartToDisplay();
    // Milliseconds are rounded half-even to seconds: 2500 gives 2 and 3500 gives 4. The bar clamps
    // the result to 1 to 60, so 0 ms shows as 1 second while DisplayTime itself is left unchanged.
    const auto seconds = static_cast<int>(platform::roundHalfEven(double(programState().DisplayTime) / 1000));
    VScroll1->setValue(-seconds);
    setWindowTitle(qs(AutoPlayCaption(ListTitle, std::abs(VScroll1->value()), false)));
    adjustSize();
    m_loading = false;
    Timer2->start(200);
}

frmFloatAutoPlay::~frmFloatAutoPlay()
{
    if (thePanel() == this)
        thePanel() = nullptr;
}

void frmFloatAutoPlay::SetMaxChartToDisplay()
{
    const ProgramState& state = programState();
    const AutoPlayHandOver& play = state.AutoPlay;
    const uint8_t kind = play.AutoPlayKind;
    switch (kind) {
    case kAutoPlayPortfolio: ChartCount = countOf(play.PortfolioChartList); break;
    case kAutoPlayActiveCharts:
        // The active-chart count cannot exceed the number of names: a count of 12 with 10 names
        // gives 10.
        ChartCount = static_cast<int16_t>(std::clamp<int32_t>(state.ActiveChartCount, 0, countOf(state.ActiveChartNames)));
        break;
    case kAutoPlayRecommendations: ChartCount = countOf(play.RecommendationNames); break;
    case kAutoPlayWorkspaces: ChartCount = countOf(play.WorkspaceNames); break;
    default: ChartCount = countOf(play.AutoPlayList); break;
    }
    // Kind 0 and the dividends kind keep whatever ListTitle already holds.
    if (kind != 0 && kind != kAutoPlayDividends)
        ListTitle = AutoPlayListTitle(kind);
}

void frmFloatAutoPlay::enableMainControls(bool enabled)
{
    if (autoPlayHost().EnableMainControls)
        autoPlayHost().EnableMainControls(enabled);
}

void frmFloatAutoPlay::Timer1_Timer()
{
    // The flag covers a timeout that arrives while PlayStep is still processing events, before the
    // wait loop has been entered. The timer repeats, but every step restarts it.
    m_timerFired = true;
    if (m_wait)
        m_wait->quit();
}

void frmFloatAutoPlay::Timer2_Timer()
{
    Timer2->stop();
    // Counting nested play loops lets closeEvent leave the deletion to whichever loop unwinds
    // last.
    ++m_loopDepth;
    if (QWidget* main = mainWindowLink().mdiMainStartup; main && main->isMinimized()) {
        // A minimized main window is shown maximized, and its events are processed, before the
        // first chart opens.
        main->showMaximized();
        QApplication::processEvents();
    }
    playList();
    // A single chart is shown only briefly (Timer1 runs at 50 ms), and then the panel closes
    // itself.
    if (!m_closed && ChartCount == 1)
        close();
    if (--m_loopDepth == 0 && m_closed)
        deleteLater();
}

void frmFloatAutoPlay::PlayList()
{
    ++m_loopDepth;
    playList();
    if (--m_loopDepth == 0 && m_closed)
        deleteLater();
}

void frmFloatAutoPlay::playList()
{
    Timer2->stop();
    // Continuous play with more than one chart runs 9999 steps, wrapping around the list.
    // Otherwise it makes one pass, starting after the current index. For example, with 3 charts a
    // play from index 0 shows 1, 2, 3, and a play resumed at index 2 shows 3, 1, 2.
    const int steps = programState().ContinuousPlay && ChartCount > 1 ? 9999 : ChartCount;
    Playing = true;
    enableMainControls(false);
    if (ChartCount <= 0) {
        platform::Beep();
        platform::MsgBox(kNoChartsMessage, platform::MB_Critical, kNoChartsTitle);
        Playing = false;
        close();
        enableMainControls(true);
        return;
    }
    for (int step = 0; step < steps; ++step) {
        m_timerFired = false;
        Paused = false;
        // The interval is at least 1 ms.
        Timer1->start(ChartCount == 1 ? 50 : std::max<int32_t>(programState().DisplayTime, 1));
        // The loop waits only when the step opened something, so an entry that fails moves
        // straight on to the next one.
        if (PlayStep(true)) {
            QEventLoop wait;
            m_wait = &wait;
            // Timeout, pause and close can all happen inside PlayStep. Quitting a loop that is not
            // running yet would not end a later exec, so the flags are checked before waiting.
            if (!m_timerFired && !Paused && !m_stop)
                wait.exec();
            m_wait = nullptr;
        }
        // m_stop is set by closeEvent and is cleared here for the next play.
        if (m_stop) {
            m_stop = false;
            Timer1->stop();
            return;
        }
        if (Paused) {
            Timer1->stop();
            return;
        }
    }
    Label1->setText(kAllDisplayedText);
    labStockPlaying->hide();
    labNumberOf->hide();
    Playing = false;
    Timer1->stop();
    enableMainControls(true);
}

bool frmFloatAutoPlay::openOwnChart(const std::function<bool()>& open)
{
    AutoPlayHost& host = autoPlayHost();
    // Charts closed elsewhere are dropped first, because a QPointer goes null when its widget is
    // destroyed.
    std::erase_if(m_ownCharts, [](const QPointer<QWidget>& chart) { return chart.isNull(); });
    auto full = [&host] { return host.ChartWindowsFull && host.ChartWindowsFull(); };
    // When the chart windows are full, the oldest chart this panel opened is closed to make room.
    // Charts the user opened are never closed here.
    if (full() && !m_ownCharts.empty() && host.CloseChart) {
        const QPointer<QWidget> oldest = m_ownCharts.front();
        m_ownCharts.erase(m_ownCharts.begin());
        host.CloseChart(oldest);
    }
    // Still full after that means no chart window held one of the panel's own charts.
    const bool atLimit = full();
    const QPointer<QWidget> before = host.CurrentChart ? host.CurrentChart() : nullptr;
    if (!open())
        return false;
    if (!host.CurrentChart)
        return true;
    QWidget* after = host.CurrentChart();
    // A new current chart counts as opened by the panel and is tracked so it can be closed later
    // to make room.
    if (after && after != before.data()) {
        m_ownCharts.emplace_back(after);
        return true;
    }
    // Every chart window shows a chart of the user's, who kept them all: the
    // play stops here rather than asking again for every chart left.
    if (atLimit) {
        // Restoring the previous index makes a resumed play retry the same entry.
        programState().AutoPlay.AutoPlayIndex = m_indexBefore;
        pause();
    }
    return false;
}

void frmFloatAutoPlay::showPosition(const std::string& name)
{
    labStockPlaying->setText(qs(name));
    // For example, "3 of 12".
    labNumberOf->setText(
        qs(std::to_string(programState().AutoPlay.AutoPlayIndex) + " of " + std::to_string(ChartCount)));
}

bool frmFloatAutoPlay::PlayStep(bool forward)
{
    if (ChartCount == 0)
        return false;
    Label1->setText("Chart:");
    labStockPlaying->show();
    labNumberOf->show();
    txtStartNumber->hide();
    // The index lives in the shared hand-over and wraps both ways: with 5 charts, forward from 5
    // goes to 1, and back from 1 (or from 0) goes to 5.
    int16_t& index = programState().AutoPlay.AutoPlayIndex;
    m_indexBefore = index;
    if (forward)
        index = index + 1 > ChartCount ? int16_t(1) : int16_t(index + 1);
    else
        index = index - 1 < 1 ? ChartCount : int16_t(index - 1);
    switch (programState().AutoPlay.AutoPlayKind) {
    case kAutoPlayPortfolio:
    case kAutoPlayActiveCharts:
    // The result of opening is ignored here, so these kinds always wait the full display time.
    case kAutoPlayRecommendations: PlayActiveChartFile(); return true;
    case kAutoPlayWorkspaces: return PlayWorkspace();
    default: return PlayDataFileChart();
    }
}

bool frmFloatAutoPlay::PlayDataFileChart()
{
    const AutoPlayHandOver& play = programState().AutoPlay;
    const std::string path = entryOf(play.AutoPlayList, play.AutoPlayIndex);
    // The position is shown before the checks, so a missing or unreadable entry still shows where
    // the play is.
    showPosition(platform::paths::fileName(path));
    if (path.empty() || !DataFileRoutines::ReadDataFileHeader(path, false))
        return false;
    DataFileRoutines::SetChartRequestFromHeader(path, play.AutoPlayPeriod);
    AutoPlayHost& host = autoPlayHost();
    // The lambda itself always reports success; a failure can only come from openOwnChart, when no
    // new chart appeared.
    const bool opened = openOwnChart([&host] {
        if (host.OpenChartRequest)
            host.OpenChartRequest();
        return true;
    });
    if (!opened)
        return false;
    switch (play.AutoPlayKind) {
    case 1:
    case kAutoPlayPortfolio:
    case kAutoPlayAlarmList:
        if (host.DrawAlarmArrows)
            host.DrawAlarmArrows(play.AutoPlayIndex);
        break;
    case kAutoPlayDividends:
        if (host.TurnOnDividends)
            host.TurnOnDividends();
        break;
    case kAutoPlayPerformance:
        if (host.TurnOnPerformanceTimeLine)
            host.TurnOnPerformanceTimeLine();
        break;
    default: break;
    }
    ApplyStyleSheet();
    return true;
}

bool frmFloatAutoPlay::PlayActiveChartFile()
{
    const ProgramState& state = programState();
    const AutoPlayHandOver& play = state.AutoPlay;
    std::string path;
    switch (play.AutoPlayKind) {
    case kAutoPlayPortfolio:
        path = entryOf(play.PortfolioChartList, play.AutoPlayIndex);
        showPosition(platform::paths::fileName(path));
        break;
    case kAutoPlayRecommendations: {
        const std::string name = entryOf(play.RecommendationNames, play.AutoPlayIndex);
        showPosition(name);
        if (!name.empty())
            path = platform::paths::join({state.ProgramFolder, "Recommendations", name});
        break;
    }
    default: {
        const std::string name = entryOf(state.ActiveChartNames, play.AutoPlayIndex);
        showPosition(name);
        if (!name.empty())
            path = platform::paths::join(state.CurrentActivePath, name);
        break;
    }
    }
    AutoPlayHost& host = autoPlayHost();
    // A path that does not exist is skipped without calling the host.
    if (path.empty() || !platform::paths::exists(path) || !host.OpenActiveChart)
        return false;
    if (!openOwnChart([&host, &path] { return host.OpenActiveChart(path); }))
        return false;
    if (play.AutoPlayKind == kAutoPlayPortfolio && host.DrawAlarmArrows)
        host.DrawAlarmArrows(play.AutoPlayIndex);
    ApplyStyleSheet();
    return true;
}

bool frmFloatAutoPlay::PlayWorkspace()
{
    const ProgramState& state = programState();
    const std::string name = entryOf(state.AutoPlay.WorkspaceNames, state.AutoPlay.AutoPlayIndex);
    showPosition(platform::text::upper(name));
    AutoPlayHost& host = autoPlayHost();
    if (name.empty() || !host.OpenWorkspace)
        return false;
    return host.OpenWorkspace(platform::paths::join(state.WorkspaceFolder, name));
}

void frmFloatAutoPlay::ApplyStyleSheet()
{
    ProgramState& state = programState();
    const int p = state.AutoPlay.AutoPlayStyleSheet;
    // The style sheet number is 1-based and must lie within both StyleSheetCount and
    // StyleSheetNames. Otherwise nothing is loaded and 0 is recorded as the last choice.
    if (state.StyleSheetCount < 1 || p < 1 || p > state.StyleSheetCount
        || static_cast<std::size_t>(p) >= state.StyleSheetNames.size()) {
        state.LastStyleSheetChoice = 0;
        return;
    }
    if (autoPlayHost().LoadStyleSheet)
        autoPlayHost().LoadStyleSheet(platform::text::trim(state.StyleSheetNames[std::size_t(p)]));
    state.LastStyleSheetChoice = static_cast<int16_t>(p);
}

void frmFloatAutoPlay::picButtonBar_MouseDown(int button, Qt::MouseButton mouse)
{
    // Right clicks are ignored, and so is any click while a Next or Back step is running.
    if (mouse == Qt::RightButton || Stepping)
        return;
    if (autoPlayHost().ClearToolMode)
        autoPlayHost().ClearToolMode();
    // The numbers follow the strip order: 1 Play, 2 Pause, 3 Next, 4 Back, 5 Close.
    switch (button) {
    case 1:
        if (Playing) {
            platform::Beep();
            return;
        }
        if (programState().AutoPlay.AutoPlayKind == kAutoPlayActiveCharts)
            SetMaxChartToDisplay();
        PlayList();
        break;
    case 2:
        pause();
        break;
    case 3:
    case 4:
        if (Playing) {
            platform::Beep();
            return;
        }
        Stepping = true;
        PlayStep(button == 3);
        Stepping = false;
        break;
    case 5:
        if (Playing) {
            platform::Beep();
            return;
        }
        close();
        break;
    default: break;
    }
}

void frmFloatAutoPlay::pause()
{
    labNumberOf->hide();
    // The current index goes into the number box so the user can edit it before resuming.
    txtStartNumber->setText(qs(" " + std::to_string(programState().AutoPlay.AutoPlayIndex)));
    txtStartNumber->show();
    Timer1->stop();
    Playing = false;
    labStockPlaying->setText(kPausedText);
    enableMainControls(true);
    Paused = true;
    Stepping = false;
    // A waiting play loop wakes, sees Paused and returns.
    if (m_wait)
        m_wait->quit();
}

void frmFloatAutoPlay::txtStartNumber_KeyUp(int key)
{
    // A text that is no number ("1,2", "3x") leaves the position as it was
    // and plays nothing.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Return || key == Qt::Key_Enter)
        if (MiscFunctions::RefuseNonNumber({txtStartNumber}))
            return;
    if ((key >= Qt::Key_0 && key <= Qt::Key_9)) {
        const double number = MiscFunctions::CheckedBoxNumber(txtStartNumber);
        // Entry n is stored as n - 1, so the next forward step lands on n. For example, typing 4
        // with 10 charts stores 3, and Play then opens entry 4. Every digit released re-checks the
        // whole text.
        if (number >= 1 && number <= ChartCount) {
            programState().AutoPlay.AutoPlayIndex = static_cast<int16_t>(platform::roundHalfEven(number - 1));
        } else {
            platform::Beep();
            platform::MsgBox(kInvalidChartMessage, platform::MB_Critical, kInvalidChartTitle);
        }
        return;
    }
    // Return or Enter resumes play from the stored position.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        PlayList();
}

void frmFloatAutoPlay::VScroll1_Change()
{
    if (m_loading)
        return;
    const int seconds = std::abs(VScroll1->value());
    setWindowTitle(qs(AutoPlayCaption(ListTitle, seconds, seconds == 1)));
    // Any change pauses the play. A waiting loop wakes and returns, and the new time in
    // milliseconds takes effect on the next Play.
    Paused = true;
    Timer1->stop();
    labNumberOf->hide();
    Playing = false;
    labStockPlaying->setText("Paused - click play to restart.");
    programState().DisplayTime = seconds * 1000;
    if (m_wait)
        m_wait->quit();
}

void frmFloatAutoPlay::closeEvent(QCloseEvent* event)
{
    Timer1->stop();
    Timer2->stop();
    ProgramState& state = programState();
    // Closing resets the shared hand-over so the next panel starts clean; ShowPanel puts back the
    // style sheet and period it needs.
    state.AutoPlay.AutoPlayIndex = 0;
    Playing = false;
    state.FloatAutoPlayLeft = x();
    state.FloatAutoPlayTop = y();
    m_timerFired = false;
    state.AutoPlay.ListPlayActive = false;
    Paused = false;
    state.AutoPlay.AutoPlayStyleSheet = 0;
    state.AutoPlay.AutoPlayPeriod = 0;
    enableMainControls(true);
    // A play loop still waiting ends; the panel goes once it has.
    m_stop = true;
    if (m_wait)
        m_wait->quit();
    if (thePanel() == this)
        thePanel() = nullptr;
    event->accept();
    hide();
    m_closed = true;
    // A play loop on the stack deletes the panel when it has unwound.
    if (m_loopDepth == 0)
        deleteLater();
}

void frmFloatAutoPlay::mouseMoveEvent(QMouseEvent* event)
{
    ToolBarFunctions::RestoreButtonBar(this, m_highlightX);
    QWidget::mouseMoveEvent(event);
}

bool frmFloatAutoPlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picButtonBar) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Pixel x 0 to 49 gives button 1 (Play), and 200 to 249 gives button 5 (Close).
            picButtonBar_MouseDown(static_cast<int>(mouse->position().x()) / kButtonWidth + 1, mouse->button());
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Only the upper 12 pixels of the strip highlight a button; lower down the strip is
            // restored.
            if (mouse->position().y() <= 12)
                ToolBarFunctions::HighlightButtonBar(this, static_cast<float>(mouse->position().x()), kButtonWidth,
                                                     kButtonCount, m_highlightX);
            else
                ToolBarFunctions::RestoreButtonBar(this, m_highlightX);
        }
        return false;
    }
    if (watched == txtStartNumber) {
        if (event->type() == QEvent::FocusIn)
            MiscFunctions::SelectAllText(txtStartNumber);
        if (event->type() == QEvent::KeyRelease)
            txtStartNumber_KeyUp(static_cast<QKeyEvent*>(event)->key());
    }
    return QWidget::eventFilter(watched, event);
}
