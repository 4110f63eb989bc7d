// A window test program whose first two tests the watchdog of the window
// tests' main fails, in order: run by test_modalwatch.cpp, which reads
// its report. A failure added as a test ends is out of reach of the test's
// own EXPECT_NONFATAL_FAILURE, so the rules are held from outside.

#include <platform/testing/userinput.h>

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

namespace {

using namespace std::chrono_literals;

// Waits for a window no step opens. Were the handler kept past its test, it
// would answer the next test's box, and the watchdog would say nothing.
TEST(Watched, AHandlerWaitsForAWindowThatNeverOpens)
{
    tqtest::whenModalOpens([](QWidget* window) {
        std::cout << "The first test's handler answered " << window->windowTitle().toStdString() << std::endl;
        window->close();
    });
}

TEST(Watched, AModalBoxNoStepAnswers)
{
    tqtest::modalWatch().unansweredLimit = 200ms;
    QMessageBox box(QMessageBox::Question, "Delete Chart", "Delete the chart BHP?", QMessageBox::Yes | QMessageBox::No);
    box.exec();
    EXPECT_FALSE(box.isVisible());
}

TEST(Watched, TheNextTestRuns)
{
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
