#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <utility>

namespace {

using namespace std::chrono_literals;

// The watchdog's limit, short for these tests, and back as they end.
class ModalWatchTest : public ::testing::Test {
protected:
    ModalWatchTest()
        : m_limit(std::exchange(tqtest::modalWatch().unansweredLimit, 200ms))
    {
    }
    ~ModalWatchTest() override { tqtest::modalWatch().unansweredLimit = m_limit; }

    // Lets events through and waits for input for about ms, as a window
    // waiting for its user does.
    static void idle(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    std::chrono::milliseconds m_limit;
};

TEST_F(ModalWatchTest, AModalWindowNoStepAnswersFailsTheTestNamingItAndIsClosed)
{
    QMessageBox box(QMessageBox::Question, "Delete Chart", "Delete the chart BHP?",
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_NONFATAL_FAILURE(box.exec(), "No step of the test answers the modal window QMessageBox titled "
                                        "\"Delete Chart\" showing \"Delete the chart BHP?\", up for 200 ms; "
                                        "it is closed");
    EXPECT_FALSE(box.isVisible());

    QDialog dialog;
    dialog.setObjectName("frmDataPath");
    dialog.setWindowTitle("Data Path");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Folder:"));
    layout->addWidget(new QLabel("Market:"));
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = dialog.exec(),
                            "the modal window QDialog frmDataPath titled \"Data Path\" showing \"Folder: / Market:\"");
    EXPECT_EQ(result, QDialog::Rejected);
}

// A handler may wait at its window as long as it needs, and a window busy
// at a long run that lets events through is not waiting for its user.
TEST_F(ModalWatchTest, AWindowAHandlerWorksOnOrABusyWindowIsLeftAlone)
{
    QDialog dialog;
    bool inspected = false;
    tqtest::whenModalOpens([&](QWidget* window) {
        inspected = true;
        EXPECT_TRUE(window->isActiveWindow()) << "inspected once active";
        idle(600);
        static_cast<QDialog*>(window)->accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(inspected);

    QDialog busy;
    busy.setModal(true);
    busy.show();
    QElapsedTimer running;
    running.start();
    while (!running.hasExpired(600))
        QCoreApplication::processEvents();
    EXPECT_TRUE(busy.isVisible());
}

// A message or input box no step scripted fails the test that shows it,
// also once a scripted handler of an earlier step has gone; it answers the
// style's default button (the proposed text) so the program goes on.
TEST(UnscriptedMessagesTest, AMessageNoStepExpectsFailsTheTestNamingItsTextAndTitle)
{
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = platform::MsgBox("Delete the chart BHP?", platform::MB_YesNo + platform::MB_DefaultButton2,
                                                      "Delete Chart"),
                            "Unexpected message box \"Delete the chart BHP?\" titled \"Delete Chart\"");
    EXPECT_EQ(answer, platform::IDNO);
    {
        tqtest::ScriptedMessageBox scripted;
        scripted.answer(platform::IDOK);
        EXPECT_EQ(platform::MsgBox("Saved.", platform::MB_OKOnly, "Save"), platform::IDOK);
    }
    std::optional<std::string> typed;
    EXPECT_NONFATAL_FAILURE(typed = platform::InputBox("Enter the code", "Find Code", "BHP"),
                            "Unexpected input box \"Enter the code\" titled \"Find Code\"");
    EXPECT_EQ(typed, "BHP");
}

} // namespace
