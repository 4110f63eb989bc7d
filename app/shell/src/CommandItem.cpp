/*
 * Connects the main window to two outside channels and runs what they ask for. Text poked into the
 * command item becomes the DDE_Interface caption, whose fields are split, and command 1 opens the
 * named portfolio in place of any open one. The history-chart library reports through a callback
 * into txtViewHistory. The imgHistory button opens or closes its chart, with WindowOpenFlags and
 * WindowPositions at kHistoryWindow holding whether it is open and where. startOutsideLinks sets
 * these links up, and stopOutsideLinks removes the item server and the callback.
 */
#include <shell/CommandItem.h>
#include <shell/mdiMainStartup.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>

#include <tqhistory/tqhistory.h>

#include <platform/qt/ddeitem.h>
#include <platform/text.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// The handle the history window names when it reports to txtViewHistory.
constexpr int32_t kHistoryNotifyHandle = 1;
constexpr int32_t kHistoryWidth = 800;
constexpr int32_t kHistoryHeight = 175;

void setButtonBorder(QLabel* button, bool on)
{
    button->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
}

} // namespace

void mdiMainStartup::startOutsideLinks()
{
    // Only a process of this user reaches the item (ddeitem.h).
    m_commandItem = std::make_unique<platform::qt::DdeItemServer>(
        CommandItem::kProgram, CommandItem::kItem, [this](const std::string& text) {
            const QString caption = QString::fromStdString(text);
            // Poking the caption it already holds changes nothing.
            if (caption == DDE_Interface->text())
                return;
            DDE_Interface->setText(caption);
            DDE_Interface_Change();
        });
    // The window itself is passed as the context, and the callback only copies text sent under
    // kHistoryNotifyHandle.
    SetHistoryNotifyCallback(
        [](int32_t handle, const char* text, void* context) {
            if (handle == kHistoryNotifyHandle && text)
                static_cast<mdiMainStartup*>(context)->txtViewHistory->setText(QString::fromUtf8(text));
        },
        this);
    imgHistory->installEventFilter(this);
    auto& table = chart::displayScreens();
    // The display screens ask through these hooks whether the history chart is open, and report
    // its last position when it closes, so the next opening starts there.
    table.Host.HistoryChartOpen = [this] { return WindowOpenFlags[kHistoryWindow]; };
    table.Host.HistoryChartClosed = [this](int32_t left, int32_t top) {
        WindowOpenFlags[kHistoryWindow] = false;
        WindowPositions[kHistoryWindow] = {left, top};
    };
}

void mdiMainStartup::stopOutsideLinks()
{
    m_commandItem.reset();
    SetHistoryNotifyCallback(nullptr, nullptr);
}

bool mdiMainStartup::commandItemListening() const
{
    return m_commandItem && m_commandItem->listening();
}

void mdiMainStartup::DDE_Interface_Change()
{
    const std::string caption = DDE_Interface->text().toStdString();
    // An empty caption has no command to run.
    if (caption.empty())
        return;
    CommandItem::SplitDDECommand(caption, DDEFields);
    // The window is brought up for any command, but only command 1 goes on.
    showMaximized();
    if (CommandItem::CommandNumber(DDEFields) != 1)
        return;
    const std::string name = CommandItem::PortfolioName(DDEFields);
    if (name.empty())
        return;
    // An open portfolio is unloaded first, and pending events are processed so that its closing is
    // finished before the new file name is set.
    if (portfolioWindow.IsOpen && portfolioWindow.IsOpen()) {
        if (portfolioWindow.Unload)
            portfolioWindow.Unload();
        QApplication::processEvents();
    }
    programState().CurrentPortfolioFile = name;
    DDE_Interface->clear();
    if (portfolioWindow.Show)
        portfolioWindow.Show();
    else
        m_commands.trigger("mnuPortShowPortfolio");
    QApplication::processEvents();
}

void mdiMainStartup::closeHistoryWindow()
{
    auto& position = WindowPositions[kHistoryWindow];
    CloseHistoryChart(&position[0], &position[1]);
    WindowOpenFlags[kHistoryWindow] = false;
}

void mdiMainStartup::imgHistory_Click()
{
    const frmDisplayScreen* window = chart::displayScreens().currentScreen();
    if (!window)
        return;
    const std::string file = window->state().LoadedFile;
    const std::string upperFile = platform::text::upper(file);
    // Minute data has no full history.
    if (upperFile.find(".MIN") != std::string::npos)
        return;
    // An open history chart is closed before a new one is started, so only one is shown.
    if (WindowOpenFlags[kHistoryWindow])
        closeHistoryWindow();
    const auto& position = WindowPositions[kHistoryWindow];
    // A zero result from the library's start-up shows nothing, and the flag stays false.
    if (InitaliseHistoryDLL(kHistoryNotifyHandle, position[0], position[1], kHistoryWidth, kHistoryHeight,
                            programState().Settings.HistoryWindow ? 1 : 0) == 0)
        return;
    // The file as named on disk: here the case is part of a name.
    const std::string title = "Full History Chart for " + file;
    // The period code follows the chart: a period of 1 gives 0, 5 gives 1 and any other gives 2.
    // The flag is set only when the chart is displayed.
    WindowOpenFlags[kHistoryWindow] =
        DisplayChartIt(file.c_str(), title.c_str(), CommandItem::HistoryPeriodCode(window->state().ChartPeriod)) != 0;
}

void mdiMainStartup::imgHistory_MouseDown(Qt::MouseButton button)
{
    setButtonBorder(imgHistory, true);
    if (button != Qt::RightButton)
        return;
    // The right button also forgets where the window was.
    if (WindowOpenFlags[kHistoryWindow])
        closeHistoryWindow();
    WindowPositions[kHistoryWindow] = {0, 0};
}

void mdiMainStartup::imgHistory_MouseUp()
{
    setButtonBorder(imgHistory, false);
}

// Presses and releases are consumed by returning true; other events are left to normal handling by
// returning false.
bool mdiMainStartup::historyButtonEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        imgHistory_MouseDown(static_cast<QMouseEvent*>(event)->button());
        return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        imgHistory_MouseUp();
        // A click counts only when the left button is released over the image, so a press dragged
        // off it does nothing.
        if (mouse->button() == Qt::LeftButton && imgHistory->rect().contains(mouse->position().toPoint()))
            imgHistory_Click();
        return true;
    }
    default:
        return false;
    }
}
