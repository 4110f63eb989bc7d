#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// The failures of each test of a GoogleTest JSON report, by the test's
// name, each without the file and line it was raised at.
std::map<std::string, std::vector<std::string>> failuresByTest(const QString& report)
{
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return {{"<no report>", {report.toStdString()}}};
    std::map<std::string, std::vector<std::string>> failures;
    for (const QJsonValue suite : QJsonDocument::fromJson(file.readAll())["testsuites"].toArray())
        for (const QJsonValue test : suite["testsuite"].toArray()) {
            auto& found = failures[(suite["name"].toString() + "." + test["name"].toString()).toStdString()];
            for (const QJsonValue failure : test["failures"].toArray()) {
                const QString text = failure["failure"].toString();
                found.push_back(text.mid(text.indexOf('\n') + 1).trimmed().toStdString());
            }
        }
    return failures;
}

// A handler whose window never opened fails its test as the test ends, and
// is dropped, so the next test's box is the watchdog's: it fails that test
// naming the box and closes it, and the run goes on. Those failures come
// as a test ends or from outside its steps, so a window test program of
// their own is run and its report read.
TEST(ModalWatchRun, AHandlerWhoseWindowNeverOpensFailsItsTestAndAnUnansweredBoxTheNext)
{
    const tqtest::TempDir dir;
    const QString report = QString::fromStdString(dir.file("report.json"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys())
        if (name.startsWith("GTEST_"))
            environment.remove(name); // a shard of this run would run a part of the program's tests
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(TQ_WATCHED_PROGRAM, {"--gtest_output=json:" + report});
    ASSERT_TRUE(program.waitForFinished(120000)) << "the watched program hangs";
    const std::string output = program.readAll().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), 1) << output;
    const std::map<std::string, std::vector<std::string>> expected = {
        {"Watched.AHandlerWaitsForAWindowThatNeverOpens",
         {"Failed\nThe modal window a step of the test was to open never opened"}},
        {"Watched.AModalBoxNoStepAnswers",
         {"Failed\nNo step of the test answers the modal window QMessageBox titled \"Delete Chart\" showing "
          "\"Delete the chart BHP?\", up for 200 ms; it is closed"}},
        {"Watched.TheNextTestRuns", {}},
    };
    EXPECT_EQ(failuresByTest(report), expected) << output;
}

} // namespace
