/*
 * Checks the trading workbook window. That means the sentiment gauge's x position, opening the
 * newest workbook .ini in THWorkbooks, showing its items and saving. Each test writes workbook
 * files through book() into the fixture's folder before the window is made, since the window reads
 * the folder as it opens. Saves are checked by reading the .ini back and by the scripted message
 * box's beeps and messages.
 */
#include "IntradayFixture.h"

#include <intraday/frmTHWorkBook.h>

#include <PastedText.h>

#include <platform/ini.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

using namespace intraday;

namespace {

// 0 sits at 162. 7 and 21 lie on one slope (54/7 and 162/21 pixels a unit), and 30 lies beyond it
// on a flatter one. The negative side runs down to 4 at -50.
TEST(Workbook, TheSentimentGaugeUsesTwoScales)
{
    const std::pair<double, int> cases[] = {{7, 216}, {21, 324}, {30, 368}, {-28, 70}, {-50, 4}, {0, 162}};
    for (auto [v, x] : cases)
        EXPECT_EQ(SentimentGaugeX(v), x) << v;
}

class WorkbookWindow : public IntradayFixture {
protected:
    // Writes the workbook under THWorkbooks in the fixture's folder and returns its path.
    std::string book(const std::string& name, const std::string& text)
    {
        return m_dir.write("THWorkbooks/" + name, text);
    }
};

TEST_F(WorkbookWindow, OpensOnTheNewestFileAndShowsItsItems)
{
    // Written out of order: the window must pick WB20081113, the highest date in the names, not
    // the last file written.
    book("WB20081111.ini", "[General]\r\nDate=11-Nov-2008\r\nNumBoxes=19\r\n");
    book("WB20081113.ini", "[General]\r\nDate=13-Nov-2008\r\nTime=09:15am\r\nSOS Direction=1\r\nNumBoxes=12\r\n"
                           "Comments=Quiet night\r\n[Title]\r\nBox1=SPI Night\r\n[Direction]\r\nBox1=0\r\nBox2=1\r\n"
                           "Box3=3\r\n[Values]\r\nBox1=7\r\n");
    book("WB20081112.ini", "[General]\r\nNumBoxes=25\r\n");
    bool open = false;
    // The callback reports the window shown (true) and, once it is deleted, closed (false).
    frmTHWorkBook* window = frmTHWorkBook::Show(nullptr, [&open](bool shown) { open = shown; });
    EXPECT_TRUE(open);
    EXPECT_EQ(window->windowTitle(), "Ravidiz Aziroruv Workbook");
    EXPECT_EQ(window->labDate[0]->text(), "13-Nov-2008");
    EXPECT_TRUE(window->sosActive);
    EXPECT_EQ(window->labBox[1]->text(), "SPI Night");
    // Box2 has no title, so it shows "Not Used".
    EXPECT_EQ(window->labBox[2]->text(), "Not Used");
    // Stored directions 0 and 1 come back as they are, 3 as -1, and a missing Box4 as 2.
    EXPECT_EQ(window->arrowOf(1), 0);
    EXPECT_EQ(window->arrowOf(2), 1);
    EXPECT_EQ(window->arrowOf(3), -1);
    EXPECT_EQ(window->arrowOf(4), 2);
    // NumBoxes=12 shows boxes 1 to 12 and hides the 13th.
    EXPECT_TRUE(window->Text1[12]->isVisibleTo(window));
    EXPECT_FALSE(window->Text1[13]->isVisibleTo(window));
    // Box1=7 puts the needle where SentimentGaugeX(7) does.
    EXPECT_EQ(window->gaugeX, 216);
    EXPECT_EQ(window->txtComments->toPlainText(), "Quiet night");
    tqtest::keepShot(*window, "workbook.png");

    // An older file, then one with more items than the window holds.
    window->File1->setCurrentRow(0);
    window->btnOpen_Click();
    EXPECT_EQ(window->labDate[0]->text(), "11-Nov-2008");
    EXPECT_TRUE(window->Text1[19]->isVisibleTo(window));
    EXPECT_FALSE(window->Text1[20]->isVisibleTo(window));
    window->File1->setCurrentRow(1);
    // WB20081112 asks for 25 items and the test checks that box 20 shows.
    window->btnOpen_Click();
    EXPECT_TRUE(window->Text1[20]->isVisibleTo(window));
    delete window;
    EXPECT_FALSE(open);
}

TEST_F(WorkbookWindow, SavesTheValuesAndCommentsAndNothingElse)
{
    const std::string path = book("WB1.ini", "[General]\r\nNumBoxes=3\r\nSOS Value=5\r\n[Title]\r\nBox1=Oil\r\n");
    frmTHWorkBook window;
    // Padding is trimmed, both in the file and in the box after saving.
    window.Text1[3]->setText("  4.5 ");
    window.Text1[0]->setText("99");
    // A comment whose lines look like an .ini section must not turn into a Box9 value.
    window.txtComments->setPlainText("Two lines\n[Values]\nBox9=injected");
    tqtest::ScriptedMessageBox box;
    window.btnSaveReport_Click();
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_EQ(platform::ini::readString(path, "Values", "Box3", ""), "4.5");
    EXPECT_EQ(platform::ini::readString(path, "Values", "Box9", "none"), "");
    // Keys other than values and comments keep what the file held.
    EXPECT_EQ(platform::ini::readString(path, "General", "SOS Value", ""), "5");
    EXPECT_EQ(window.txtComments->toPlainText(), "Two lines\n[Values]\nBox9=injected");
    EXPECT_EQ(window.Text1[3]->text(), "4.5");
}

// The first item's value, which the sentiment gauge is worked out from,
// saved as "7,5" came back at the gauge's 7; "&Save Changes" now names it
// by the item's title and writes nothing.
TEST_F(WorkbookWindow, TheSentimentValueIsSavedOnlyAsANumber)
{
    // Box2 keeps its thousands separator: only Box1 feeds the gauge and must be a plain number.
    const std::string text = "[General]\r\nNumBoxes=3\r\nComments=Quiet\r\n[Title]\r\nBox1=S&P Sentiment\r\n"
                             "[Values]\r\nBox1=7\r\nBox2=1,234.5\r\n";
    const std::string path = book("WB1.ini", text);
    frmTHWorkBook window;
    window.show();
    // A refused value stops the whole save. The file stays byte for byte as written, the Box3 and
    // comment edits included, and the gauge stays at 216.
    for (const char* typed : {"7,5", "7abc", "+7-"}) {
        commontest::paste(window.Text1[1], typed);
        commontest::paste(window.Text1[3], "4.5");
        window.txtComments->setPlainText("Busy");
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        tqtest::userinput::click(window.btnSaveReport);
        commontest::expectRefused(box, window.Text1[1], "S&P Sentiment", typed);
        EXPECT_EQ(m_dir.read("THWorkbooks/WB1.ini"), text) << typed;
        EXPECT_EQ(window.gaugeX, 216) << typed;
        if (std::string_view(typed) == "7,5")
            tqtest::keepShot(window, "workbook-sentiment-refused.png");
    }
    // Surrounding spaces are trimmed, so this value is accepted and moves the needle to 220.
    commontest::paste(window.Text1[1], " 7.5 ");
    tqtest::ScriptedMessageBox box;
    tqtest::userinput::click(window.btnSaveReport);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(platform::ini::readString(path, "Values", "Box1", ""), "7.5");
    EXPECT_EQ(platform::ini::readString(path, "Values", "Box2", ""), "1,234.5") << "an item the gauge does not read";
    EXPECT_EQ(platform::ini::readString(path, "Values", "Box3", ""), "4.5");
    EXPECT_EQ(window.gaugeX, 220);
}

// The gauge is worked out from the first item's stored value read whole: a
// "7,5" is no 7, and the gauge shows no needle rather than a false one.
TEST_F(WorkbookWindow, AStoredSentimentThatIsNoNumberShowsNoNeedle)
{
    // gaugeX is optional: nullopt means no needle is drawn. An empty value draws at 162, as 0
    // does. A comma, trailing letters, an exponent or a thousands separator each give no needle.
    const struct {
        const char* stored;
        std::optional<int> needle;
    } rows[] = {
        {"7", 216}, {"7.5", 220}, {"", 162}, {"-28", 70}, {"7,5", std::nullopt},
        {"12abc", std::nullopt}, {"2e-1", std::nullopt}, {"150,000", std::nullopt},
    };
    for (const auto& row : rows) {
        book("WB1.ini", std::string("[General]\r\nNumBoxes=2\r\n[Values]\r\nBox1=") + row.stored + "\r\n");
        frmTHWorkBook window;
        window.show();
        EXPECT_EQ(window.gaugeX, row.needle) << '"' << row.stored << '"';
        if (std::string_view(row.stored) == "7,5")
            tqtest::keepShot(window, "workbook-sentiment-no-needle.png");
    }
}

TEST_F(WorkbookWindow, AnEmptyFolderLeavesNothingToSave)
{
    frmTHWorkBook window;
    // The window makes the THWorkbooks folder when none exists.
    EXPECT_TRUE(platform::folderExists(m_dir.file("THWorkbooks")));
    EXPECT_FALSE(window.btnSaveReport->isEnabled());
    EXPECT_FALSE(window.btnOpen->isEnabled());
    // The date labels still show a date and time although no workbook was read.
    EXPECT_EQ(window.labDate[0]->text(), "13-Nov-2008");
    EXPECT_EQ(window.labDate[1]->text(), "12:20pm");
}

} // namespace
