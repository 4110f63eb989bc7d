#include <platform/qt/fonts.h>

#include <QApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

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
    const int failed = RUN_ALL_TESTS();
    finishQtThreads();
    return failed;
}
