/*
 * Tests for the chart print window and its free helpers: margin conversion from centimetres to
 * printer pixels, the picture file target, page set-up read from and written back to the INI,
 * margin validation, printing through the logged print device, and saving the chart as a picture.
 * PrintChartTest builds one window per test with a two-colour chart. The save tests add scripted
 * file dialogs on top of that fixture. The printer log, message boxes and dialogs are scripted, so
 * each test inspects what would have been printed, asked or written.
 */
#include "PrintTestSupport.h"

#include <PastedText.h>

#include <print/PanelDrag.h>
#include <print/frmPrintChart.h>

#include <common/MainIni.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

using namespace print;
using printtest::PrintFixture;

namespace {

class PrintChartTest : public PrintFixture {
protected:
    // Each test gets a fresh window sized 800 by 600 with a chart: blue over the whole area, then
    // yellow (240, 180, 20) over the lower half. The save test samples a pixel near the bottom to
    // find that yellow in the written file.
    PrintChartTest()
    {
        window = new frmPrintChart;
        window->resize(800, 600);
        window->ShowChart(
            [](QPainter& painter, QSize size) {
                painter.fillRect(QRect(QPoint(0, 0), size), QColor(30, 90, 200));
                painter.fillRect(QRect(0, size.height() / 2, size.width(), size.height() / 2), QColor(240, 180, 20));
            },
            "Tarnwick Quarries - TQD (02-Jan-2024 to 28-Jun-2024)", "Last:- O: 1.20 H: 1.25");
    }
    ~PrintChartTest() override
    {
        // Clears delete-on-close before deleting, so a test that has already closed the window
        // does not leave Qt a second deletion of the same object.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        delete window;
    }

    frmPrintChart* window = nullptr;
};

// The expectations show Top and Left kept fractional while Right and Bottom come out as whole
// pixels. For example, 1.5 cm at 600 per inch is 1.5 / 2.54 * 600 = 354.33, and 2.5 cm is 590.55,
// rounded to 591.
TEST(ChartPrintMargins, CentimetresBecomePrinterPixels)
{
    const ChartMargins m = ChartPrintMargins(1.5, 2.5, 2.5, 1.5, 600, 600);
    EXPECT_NEAR(m.Top, 354.33, 0.01);
    EXPECT_NEAR(m.Left, 590.55, 0.01);
    EXPECT_EQ(m.Right, 591);
    EXPECT_EQ(m.Bottom, 354);
    // A margin of 0 does not print at the page edge: every side becomes 100 pixels.
    const ChartMargins zero = ChartPrintMargins(0, 0, 0, 0, 600, 600);
    EXPECT_EQ(zero.Top, 100);
    EXPECT_EQ(zero.Left, 100);
    EXPECT_EQ(zero.Right, 100);
    EXPECT_EQ(zero.Bottom, 100);
    // 60 cm at 2400 per inch is 60 / 2.54 * 2400 = 56692.9, rounded to 56693, well above 32767, so
    // the result must not wrap in a 16-bit value.
    EXPECT_EQ(ChartPrintMargins(60, 60, 60, 60, 2400, 2400).Bottom, 56693) << "no 16-bit overflow on large pages";
}

// Only the last path component decides the format: ".bmp" in any letter case keeps the path as
// chosen and writes a bitmap. Anything else, including ".jpeg", a second extension or none,
// replaces the final extension with ".JPG". A point in a folder name is left alone.
TEST(ChartPictureTarget, OnlyTheFileNameChoosesAndLosesItsExtension)
{
    struct Row {
        std::string chosen;
        bool bitmap;
        std::string path;
    } rows[] = {
        {"/p/chart.bmp", true, "/p/chart.bmp"},
        {"/p/Chart.BMP", true, "/p/Chart.BMP"},
        {"/p/chart.jpg", false, "/p/chart.JPG"},
        {"/p/chart.jpeg", false, "/p/chart.JPG"},
        {"/p/chart", false, "/p/chart.JPG"},
        {"/p/my.charts/chart", false, "/p/my.charts/chart.JPG"},
        {"/p/old.bmp.d/chart.jpg", false, "/p/old.bmp.d/chart.JPG"},
        {"/p/chart.v2.jpg", false, "/p/chart.JPG"},
        {"/p/.jpg", false, ""}, // no name: nothing to write, not the folder
    };
    for (const Row& row : rows) {
        const PictureTarget target = ChartPictureTarget(row.chosen);
        EXPECT_EQ(target.Bitmap, row.bitmap) << row.chosen;
        EXPECT_EQ(target.Path, row.path) << row.chosen;
    }
}

// The fixture's INI gives Top 1.50, Left 2.50 and landscape (option 0). Writing other keys before
// constructing shows the form reads them at construction.
TEST_F(PrintChartTest, OpensWithThePageSetUpOfTheIniAndKeepsItAsTyped)
{
    EXPECT_EQ(window->windowTitle(), "Print Preview");
    EXPECT_EQ(window->txtMargin[0]->text(), "1.50");
    EXPECT_EQ(window->txtMargin[1]->text(), "2.50");
    EXPECT_TRUE(window->optOrientation[0]->isChecked());
    EXPECT_EQ(window->labSelectedPrinter->text(), "Recorder");

    MainIni::WriteINI("PrintChartT", "2");
    MainIni::WriteINI("PrintChartOrient", "1");
    frmPrintChart portrait;
    EXPECT_EQ(portrait.txtMargin[0]->text(), "2.00");
    EXPECT_TRUE(portrait.optOrientation[1]->isChecked());
    EXPECT_TRUE(portrait.imgPortrait->isVisibleTo(portrait.imgPortrait->parentWidget()));
    EXPECT_FALSE(portrait.imgLandscape->isVisibleTo(portrait.imgLandscape->parentWidget()));
    // Form_Unload stores the margin as typed ("3", not "3.00") and the orientation index.
    portrait.txtMargin[1]->setText("3");
    portrait.Form_Unload();
    EXPECT_EQ(MainIni::ReadINI("PrintChartL", ""), "3");
    EXPECT_EQ(MainIni::ReadINI("PrintChartOrient", ""), "1");

    // An orientation outside the two options falls back to landscape, option 0.
    MainIni::WriteINI("PrintChartOrient", "7");
    frmPrintChart outOfRange;
    EXPECT_TRUE(outOfRange.optOrientation[0]->isChecked());
}

// While the page set-up panel (Picture2) is shown, Print stays disabled until the panel's OK hides
// it.
TEST_F(PrintChartTest, ThePageSetUpPanelHoldsBackPrinting)
{
    window->btnPageSetup_Click();
    EXPECT_TRUE(window->Picture2->isVisibleTo(window));
    EXPECT_FALSE(window->btnPrint->isEnabled());
    window->btnPageSetupOK_Click();
    EXPECT_FALSE(window->Picture2->isVisibleTo(window));
    EXPECT_TRUE(window->btnPrint->isEnabled());
}

// A margin pasted as "1,5" was kept as typed and came back at the next
// opening as 1.00, "2cm" as 2.00, and printed at its leading digits. The
// page set-up's OK now names it and keeps the panel up (Print held back);
// closing keeps the margin stored before.
TEST_F(PrintChartTest, AMarginThatIsNoNumberIsRefused)
{
    struct Row {
        std::size_t box;
        const char* typed;
        const char* caption;
        const char* key;
        const char* stored;
    };
    const Row rows[] = {
        {0, "1,5", "Top Margin", "PrintChartT", "1.50"},
        {1, "2cm", "Left Margin", "PrintChartL", "2.50"},
        {2, "1.2.5", "Right Margin", "PrintChartR", "2.50"},
        {3, "abc", "Bottom Margin", "PrintChartB", "1.50"},
    };
    // Each row stores a valid margin, then pastes a non-number into one box. It checks that OK
    // refuses it with the box's caption, that the panel stays up and Print stays disabled, and
    // that closing leaves the stored value unchanged.
    for (const Row& row : rows) {
        MainIni::WriteINI(row.key, row.stored);
        auto* open = new frmPrintChart;
        open->resize(800, 600);
        open->ShowChart({}, "Tarnwick Quarries - TQD", "Last:- O: 1.20");
        open->show();
        tqtest::userinput::click(open->btnPageSetup);
        QLineEdit* box = open->txtMargin[row.box];
        commontest::paste(box, row.typed);
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        tqtest::userinput::click(open->btnPageSetupOK);
        // Checks the refusal message shown for this box, naming its caption and the text typed.
        commontest::expectRefused(messages, box, row.caption, row.typed);
        EXPECT_TRUE(open->Picture2->isVisible()) << row.typed;
        EXPECT_FALSE(open->btnPrint->isEnabled()) << row.typed;
        if (row.box == 0)
            tqtest::keepShot(*open, "print-chart-margin-refused.png");
        open->close();
        EXPECT_EQ(MainIni::ReadINI(row.key, ""), row.stored) << row.typed;
    }

    window->show();
    tqtest::userinput::click(window->btnPageSetup);
    // Surrounding blanks are accepted: the Left margin " 0.75 " prints at 0.75 / 2.54 * 300 =
    // 88.58 pixels and is stored trimmed as "0.75". The emptied Top box counts as 0.
    commontest::paste(window->txtMargin[1], " 0.75 ");
    commontest::paste(window->txtMargin[0], "");
    tqtest::ScriptedMessageBox messages;
    tqtest::userinput::click(window->btnPageSetupOK);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_FALSE(window->Picture2->isVisible());
    tqtest::userinput::click(window->btnPrint);
    ASSERT_EQ(log().texts.size(), 1u);
    EXPECT_NEAR(log().texts[0].x, 0.75 / 2.54 * 300, 0.01);
    EXPECT_NEAR(log().texts[0].y, 100, 0.01) << "a blank margin is 0, printed 100 pixels in";
    window->close();
    EXPECT_EQ(MainIni::ReadINI("PrintChartL", ""), "0.75");
}

// The window has no Close button: Esc closes it as its title bar's close
// button does, keeping the page set-up as typed, from any box.
TEST_F(PrintChartTest, EscapeClosesTheWindowLikeItsCloseButton)
{
    // Esc is typed first into the title box and then into a margin box of the open page set-up
    // panel. Both hide the window, and the first also shows the margins being saved as typed
    // ("2.2").
    window->show();
    QApplication::setActiveWindow(window);
    window->txtMargin[0]->setText("2.2");
    window->txtChartTitle->setFocus();
    tqtest::typeKey(window->txtChartTitle, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(MainIni::ReadINI("PrintChartT", ""), "2.2");

    window->show();
    QApplication::setActiveWindow(window);
    window->btnPageSetup_Click();
    window->txtMargin[1]->setFocus();
    tqtest::typeKey(window->txtMargin[1], Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible()) << "from a margin box of the page set-up panel";
}

// With the fixture's margins at 300 per inch, the title starts at 2.5 / 2.54 * 300 = 295.28 across
// and 1.5 / 2.54 * 300 = 177.17 down. The picture starts 40 pixels below the title. It ends at the
// page's 3508 by 2480 pixels less the Right margin of 295 and the Bottom margin of 177, both whole
// pixels.
TEST_F(PrintChartTest, PrintsTheTitleLineAndThePictureInsideTheMargins)
{
    window->btnPrint_Click();
    ASSERT_EQ(log().jobs, 1);
    EXPECT_TRUE(log().landscape);
    ASSERT_EQ(log().texts.size(), 1u);
    const printtest::DrawnText& title = log().texts[0];
    // Title and last-price text are printed as one line joined by seven blanks.
    EXPECT_EQ(title.text, "Tarnwick Quarries - TQD (02-Jan-2024 to 28-Jun-2024)       Last:- O: 1.20 H: 1.25");
    EXPECT_NEAR(title.x, 2.5 / 2.54 * 300, 0.01);
    EXPECT_NEAR(title.y, 1.5 / 2.54 * 300, 0.01);
    EXPECT_EQ(title.font.Name, "MS SANS SERIF");
    EXPECT_TRUE(title.font.Bold);
    EXPECT_EQ(title.font.Size, 10);
    ASSERT_EQ(log().images.size(), 1u);
    const printtest::DrawnImage& picture = log().images[0];
    EXPECT_EQ(picture.size, window->picture().size());
    EXPECT_NEAR(picture.x, title.x, 0.01);
    EXPECT_NEAR(picture.y, title.y + 40, 0.01) << "under the title line";
    EXPECT_NEAR(picture.x + picture.width, 3508 - 295, 0.01);
    EXPECT_NEAR(picture.y + picture.height, 2480 - 177, 0.01);

    // Switching to portrait and setting the Left margin to 0 moves the picture to 100 pixels in,
    // the same floor ChartPrintMargins gives for zero.
    window->txtMargin[1]->setText("0");
    window->optOrientation[1]->setChecked(true);
    window->btnPrint_Click();
    EXPECT_FALSE(log().landscape);
    EXPECT_EQ(log().images.back().x, 100) << "a margin of 0 prints 100 pixels in";
}

// A title longer than the page is wide goes on over more lines, each inside
// the margins, and the picture starts under the last.
TEST_F(PrintChartTest, ALongTitleStaysOnThePage)
{
    // Doubling the 50-character name four times gives a title of about 815 characters, far wider
    // than the page at the test's 10 pixels per character.
    std::string title = "Tarnwick Quarries and Exploration Holdings Limited";
    for (int i = 0; i < 4; ++i)
        title += " " + title;
    window->txtChartTitle->setText(QString::fromStdString(title));
    QTest::mouseClick(window->btnPrint, Qt::LeftButton);
    ASSERT_EQ(log().jobs, 1);
    ASSERT_GT(log().texts.size(), 1u);
    const double left = 2.5 / 2.54 * 300;
    const double right = 3508 - 295;
    std::string printed;
    for (const printtest::DrawnText& line : log().texts) {
        EXPECT_NEAR(line.x, left, 0.01);
        // Each line's width is estimated at 10 pixels per character and must end within the right
        // margin.
        EXPECT_LE(line.x + 10.0 * QString::fromStdString(line.text).size(), right) << line.text;
        printed += line.text;
    }
    // Blanks are dropped before comparing, because line breaks may fall on or swallow the spaces
    // between words.
    const auto words = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    };
    EXPECT_EQ(words(printed), words(title + "Last:- O: 1.20 H: 1.25")) << "every word printed, in order";
    EXPECT_NEAR(log().images[0].y, log().texts.back().y + 40, 0.01);
}

// Margins of 12 cm on every side leave too little page. One critical "Margin Error" message with
// one beep is expected, and no job or page is started.
TEST_F(PrintChartTest, MarginsLeavingLessThanTwoInchesPrintNothing)
{
    for (QLineEdit* box : window->txtMargin)
        box->setText("12");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window->btnPrint_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The margins are set to large.");
    EXPECT_EQ(box.messages()[0].title, "Margin Error");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_EQ(log().pages, 0);
    EXPECT_EQ(log().jobs, 0);
}

// A print device that cannot create the job makes the window report error 482 under "Printer
// Error" with a beep.
TEST_F(PrintChartTest, AJobThatCannotBeMadeSaysSo)
{
    m_log->failJobs = true;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window->btnPrint_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "An error 482 has occurred while printing.");
    EXPECT_EQ(box.messages()[0].title, "Printer Error");
    EXPECT_EQ(box.beeps(), 1);
}

TEST_F(PrintChartTest, TheMarginBoxesTakeNumbersAndThePanelDrags)
{
    QLineEdit* top = window->txtMargin[0];
    top->clear();
    tqtest::ScriptedMessageBox box;
    // Keys are sent one by one to an empty box: digits and the point are kept, and the letter is
    // dropped with a single beep, leaving "1.5".
    for (const QString& key : {QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("."), QStringLiteral("5")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(top, &press);
    }
    EXPECT_EQ(top->text(), "1.5");
    EXPECT_EQ(box.beeps(), 1) << "a letter beeps and is dropped";

    window->btnPageSetup_Click();
    const QPoint start = window->Picture2->pos();
    // Sends left-button mouse events to the panel at panel-local points, with the matching global
    // position.
    const auto mouse = [&](QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, window->Picture2->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->Picture2, &event);
    };
    // Pressing at (10, 10) and moving to (30, 25) moves the panel by the difference, (20, 15).
    // After release, further moves leave it where it is.
    mouse(QEvent::MouseButtonPress, QPointF(10, 10));
    EXPECT_NE(panelDragState().Dragging, 0);
    mouse(QEvent::MouseMove, QPointF(30, 25));
    EXPECT_EQ(window->Picture2->pos(), start + QPoint(20, 15));
    mouse(QEvent::MouseButtonRelease, QPointF(30, 25));
    EXPECT_EQ(panelDragState().Dragging, 0);
    mouse(QEvent::MouseMove, QPointF(50, 50));
    EXPECT_EQ(window->Picture2->pos(), start + QPoint(20, 15)) << "no drag after the release";
}

TEST_F(PrintChartTest, PrintsToAPdfPage)
{
    const std::string pdf = m_dir.file("chart.pdf");
    // For this scope the printer device is a PDF writer into the test folder. The file must start
    // with "%PDF" and hold one page.
    ScopedPrintDeviceFactory toPdf([&] { return makePdfDevice(pdf); });
    window->btnPrint_Click();
    const std::string content = m_dir.read("chart.pdf");
    ASSERT_EQ(content.rfind("%PDF", 0), 0u);
    EXPECT_EQ(printtest::pdfPageCount(content), 1);
}

// Adds scripted file dialogs to the chart fixture, and a listing of the "out" folder so tests can
// check which files a save left behind.
class SaveChartTest : public PrintChartTest {
protected:
    std::vector<std::string> files() const { return platform::paths::list(m_dir.file("out"), "*"); }
    tqtest::ScriptedDialogs dialogs;
};

TEST_F(SaveChartTest, SavesAViewableJpegWithItsCaptionAndPrintsTheTitleOnce)
{
    platform::paths::createFolders(m_dir.file("out"));
    const QImage before = window->picture();
    dialogs.answerSave(m_dir.file("out/chart"));
    QTest::mouseClick(window->btnPrintToFile, Qt::LeftButton);

    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    const platform::FileDialogRequest& request = dialogs.fileRequests()[0];
    EXPECT_EQ(request.title, "Save as File");
    // The save dialog opens in the test folder with "*.JPG" as its name, and asks before
    // overwriting.
    EXPECT_EQ(request.fileName, "*.JPG");
    EXPECT_EQ(request.initialFolder, m_dir.path());
    EXPECT_TRUE(request.confirmOverwrite);

    // The name typed without an extension is saved as "chart.JPG" and nothing else appears in the
    // folder.
    EXPECT_EQ(files(), (std::vector<std::string>{"chart.JPG"}));
    const std::string bytes = m_dir.read("out/chart.JPG");
    // The first 20 bytes of the written file must equal this expected JPEG header.
    const std::string jfif("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    EXPECT_EQ(bytes.substr(0, 20), jfif);
    const QImage saved = QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "JPG");
    ASSERT_FALSE(saved.isNull());
    // The saved image has the chart picture's size, but its content comes from captionedPicture(),
    // which differs from the plain picture.
    EXPECT_EQ(saved.size(), before.size());
    EXPECT_NE(window->captionedPicture(), before) << "the saved picture carries the caption";
    // Near the bottom-left corner the saved pixel must be the fixture's yellow, within 8 per
    // channel to allow for JPEG loss.
    const QColor low = saved.pixelColor(10, saved.height() - 10);
    EXPECT_NEAR(low.red(), 240, 8);
    EXPECT_NEAR(low.green(), 180, 8);

    // The window's picture keeps no caption: a printout after the save
    // prints the title once, in its title line.
    EXPECT_EQ(window->picture(), before);
    // After saving, printing still logs exactly one text and one image, the uncaptioned picture.
    QTest::mouseClick(window->btnPrint, Qt::LeftButton);
    ASSERT_EQ(log().texts.size(), 1u);
    ASSERT_EQ(log().images.size(), 1u);
    EXPECT_EQ(log().images[0].image, before);
}

TEST_F(SaveChartTest, ReplacesAnOldPictureOnlyOnceTheNewOneIsWritten)
{
    m_dir.write("out/chart.JPG", "old picture");
    // Named without its extension, or with it in other letters, the old
    // picture is asked about before it is replaced.
    for (const char* typed : {"out/chart", "out/chart.jpg", "out/CHART"}) {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDNO);
        dialogs.answerSave(m_dir.file(typed)).answerSave(std::nullopt);
        window->btnPrintToFile_Click();
        ASSERT_EQ(box.messages().size(), 1u) << typed;
        EXPECT_EQ(box.messages()[0].text, "chart.JPG already exists.\r\nDo you want to replace it?") << typed;
        EXPECT_EQ(box.messages()[0].title, "Save as File") << typed;
        EXPECT_EQ(m_dir.read("out/chart.JPG"), "old picture") << typed;
    }
    tqtest::ScriptedMessageBox box;
    // Named in other letters, Yes replaces the picture the question named.
    box.answer(platform::IDYES);
    // A Yes to "CHART.jpg" overwrites the existing "chart.JPG" rather than adding a second file
    // under the other spelling.
    dialogs.answerSave(m_dir.file("out/CHART.jpg"));
    window->btnPrintToFile_Click();
    EXPECT_EQ(files(), (std::vector<std::string>{"chart.JPG"})) << "one picture of that name";
    EXPECT_NE(m_dir.read("out/chart.JPG"), "old picture");
    m_dir.write("out/chart.JPG", "old picture");

    box.answer(platform::IDYES);
    dialogs.answerSave(m_dir.file("out/chart"));
    window->btnPrintToFile_Click();
    EXPECT_EQ(files(), (std::vector<std::string>{"chart.JPG"})) << "no temporary file is left behind";
    EXPECT_NE(m_dir.read("out/chart.JPG"), "old picture");

    // A ".bmp" name writes a bitmap alongside the JPEG, with the picture's size.
    dialogs.answerSave(m_dir.file("out/chart.bmp"));
    window->btnPrintToFile_Click();
    EXPECT_EQ(files(), (std::vector<std::string>{"chart.bmp", "chart.JPG"}));
    const QImage bitmap(QString::fromStdString(m_dir.file("out/chart.bmp")), "BMP");
    EXPECT_EQ(bitmap.size(), window->picture().size());
}

TEST_F(SaveChartTest, CancellingChangesNothingAndAFailedSaveSaysSo)
{
    const QImage before = window->picture();
    // A cancelled dialog leaves the picture untouched.
    dialogs.answerSave(std::nullopt);
    window->btnPrintToFile_Click();
    EXPECT_EQ(window->picture(), before);

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // A folder that does not exist makes the save fail. The message names the full target with
    // ".JPG" added, and no file is created.
    dialogs.answerSave(m_dir.file("missing/chart"));
    window->btnPrintToFile_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The chart picture could not be saved to " + m_dir.file("missing/chart.JPG") + ".");
    EXPECT_EQ(box.messages()[0].title, "Save as File");
    EXPECT_FALSE(platform::fileExists(m_dir.file("missing/chart.JPG")));

    // A name with nothing before its point names no picture; the folder is
    // not taken for one.
    platform::paths::createFolders(m_dir.file("out"));
    box.clear();
    box.answer(platform::IDOK);
    // For ".jpg" the message repeats the path as chosen, because ChartPictureTarget gives an empty
    // path for it, and nothing is written.
    dialogs.answerSave(m_dir.file("out/.jpg"));
    window->btnPrintToFile_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The chart picture could not be saved to " + m_dir.file("out/.jpg") + ".");
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(platform::paths::list(m_dir.path(), "*.JPG"), std::vector<std::string>{});
}

TEST_F(PrintChartTest, TheChartWindowHandsItsChartOver)
{
    QColor fill = Qt::red;
    const auto draw = [&fill](QPainter& painter, QSize size) { painter.fillRect(QRect(QPoint(0, 0), size), fill); };
    // DrawChartOnPrintForm opens a visible, maximised window distinct from the fixture's, found
    // here among the top-level widgets.
    DrawChartOnPrintForm(draw, "First", "Last:- 1");
    frmPrintChart* open = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = dynamic_cast<frmPrintChart*>(widget); candidate && candidate != window && candidate->isVisible())
            open = candidate;
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isMaximized());
    EXPECT_EQ(open->txtChartTitle->text(), "First");
    // The picture fills the window less 20 pixels across and 51 + 33 down.
    EXPECT_EQ(open->picture().size(), QSize(open->width() - 20, open->height() - 51 - 33));
    EXPECT_EQ(open->picture().pixelColor(5, 5), QColor(Qt::red));

    // A second call with the same drawing, now green, redraws in the already open window instead
    // of opening another.
    fill = Qt::green;
    DrawChartOnPrintForm(draw, "Second", "Last:- 2");
    EXPECT_EQ(open->txtChartTitle->text(), "Second") << "the open window takes the new chart";
    EXPECT_EQ(open->picture().pixelColor(5, 5), QColor(Qt::green));
    open->close();
}

} // namespace
