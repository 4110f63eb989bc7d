#include <platform/qt/fonts.h>
#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define TQ_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TQ_LEAK_CHECKED 1
#endif
#endif

namespace {

#ifdef TQ_LEAK_CHECKED
int threadCount()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Threads:"))
            return std::atoi(line.c_str() + 8);
    return 1;
}
#endif

// Qt's raster engine fills large areas on the threads of Qt's global thread
// pool. Each such thread holds its thread data, besides, in its own
// thread-local storage, which it lets go only as it ends: a moment after Qt
// has joined and deleted it. The pool is emptied here, before the program
// ends, and under the leak checker its threads are let end, so that the
// check at exit never meets one still winding down and reports its data.
void finishQtThreads()
{
    QThreadPool::globalInstance()->waitForDone();
#ifdef TQ_LEAK_CHECKED
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (threadCount() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
#endif
}

// The window's class, name, title and text, for the failure that names it.
std::string describe(QWidget* window)
{
    std::string text;
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        text = box->text().toStdString();
    } else if (auto* input = qobject_cast<QInputDialog*>(window)) {
        text = input->labelText().toStdString();
    } else {
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                text += (text.empty() ? "" : " / ") + label->text().toStdString();
    }
    std::string name = window->metaObject()->className();
    if (!window->objectName().isEmpty())
        name += " " + window->objectName().toStdString();
    return name + " titled \"" + window->windowTitle().toStdString() + "\"" +
           (text.empty() ? std::string() : " showing \"" + text + "\"");
}

// A modal window that no step of the test answers would hold the test until
// CTest's time limit, and say nothing of what it was. The watchdog fails the
// running test instead, naming the window, and closes it: a modal window
// that no handler of the test waits for or works on, up while the program
// waits for input (its event loop about to block at every look) for the
// watch's limit. A window busy at a long run that lets events through never
// waits for input, and is left alone.
class ModalWatchdog : public QObject {
public:
    ModalWatchdog()
    {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { m_waitedForInput = true; });
        connect(&m_look, &QTimer::timeout, this, &ModalWatchdog::look);
        m_look.start(100);
    }

private:
    void look()
    {
        const bool waited = std::exchange(m_waitedForInput, false);
        QWidget* window = QApplication::activeModalWidget();
        const auto& watch = tqtest::modalWatch();
        if (!window || !waited || watch.answers(window)) {
            m_unanswered = nullptr;
            return;
        }
        if (window != m_unanswered) {
            m_unanswered = window;
            m_upFor.start();
            return;
        }
        if (!m_upFor.hasExpired(watch.unansweredLimit.count()))
            return;
        m_unanswered = nullptr;
        ADD_FAILURE() << "No step of the test answers the modal window " << describe(window) << ", up for "
                      << watch.unansweredLimit.count() << " ms; it is closed";
        const QPointer<QWidget> closing(window);
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
        if (closing && closing->isVisible())
            closing->hide();
    }

    QTimer m_look;
    QPointer<QWidget> m_unanswered;
    QElapsedTimer m_upFor;
    bool m_waitedForInput = false;
};

// A handler of whenModalOpens still waiting as its test ends waits for a
// window the test never opened: it fails that test, and is dropped so that
// it never answers a window of a later test.
class ModalHandlersCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        auto& watch = tqtest::modalWatch();
        for (const QPointer<QTimer>& poll : watch.waiting)
            if (poll) {
                ADD_FAILURE() << "The modal window a step of the test was to open never opened";
                delete poll.data();
            }
        watch.waiting.clear();
        watch.handling.clear();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Window tests never need a display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // The program's own fonts, so what a window shows and measures does not
    // depend on the fonts this machine happens to have.
    platform::qt::installFonts();
    ::testing::InitGoogleTest(&argc, argv);
    // Appended after the result printer, it hears of a test's end first, so
    // a failure it adds is printed with the test.
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalHandlersCheck);
    ModalWatchdog watchdog;
    // A message no step scripted fails the test that shows it; the programs
    // keep the library's stderr default.
    tqtest::UnscriptedMessages unscripted;
    const platform::ScopedMessageHandler messages(&unscripted);
    const int failed = RUN_ALL_TESTS();
    finishQtThreads();
    return failed;
}
