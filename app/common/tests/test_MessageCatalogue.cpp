/*
 * Tests the message catalogue. DisplayMessage shows a numbered message, with its inserts, through
 * the scripted message box. CatalogueText looks up a number's text and title and fills in up to
 * two inserts. The toolbar tips are looked up by button index and applied to the stored toolbar
 * widgets. For DisplayMessage, the last four digits of the code pick the catalogue entry, as
 * 200001016 shows the text of entry 1016.
 */
#include "CommonFixture.h"

#include <common/MessageCatalogue.h>

#include <platform/msgbox.h>

#include <QLabel>
#include <QWidget>

using namespace MessageCatalogue;

namespace {

class MessageCatalogueTest : public CommonFixture {};

TEST_F(MessageCatalogueTest, ShowOnlyMessageAnswersZeroWhateverIsPressed)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    // With this code, 0 is returned even though Yes is pressed.
    EXPECT_EQ(DisplayMessage(200001016, platform::MB_Critical, "BHP.EOD", ""), 0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "File BHP.EOD can not be found.");
    EXPECT_EQ(box.messages()[0].title, "Load Error");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(box.beeps(), 1);
}

TEST_F(MessageCatalogueTest, ReplyFlagReturnsThePressedButton)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES).answer(platform::IDNO);
    // With this code, the pressed button is returned, Yes then No.
    EXPECT_EQ(DisplayMessage(200011037, platform::MB_YesNo + platform::MB_Question, "Swing.sty"), platform::IDYES);
    EXPECT_EQ(DisplayMessage(200011037, platform::MB_YesNo + platform::MB_Question, "Swing.sty"), platform::IDNO);
    EXPECT_EQ(box.messages()[0].text, "About to delete Swing.sty, CONTINUE?");
    EXPECT_EQ(box.messages()[0].title, "Delete Style Sheet");
}

TEST_F(MessageCatalogueTest, CodeOutsideTheCatalogueShowsAnEmptyBox)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    // Entry 1001 is absent, the second code has an unknown prefix, and a bare 1016 has no prefix.
    // Each still shows an empty box and beeps.
    DisplayMessage(200001001, platform::MB_OKOnly);
    DisplayMessage(201001016, platform::MB_OKOnly, "X");
    DisplayMessage(1016, platform::MB_OKOnly, "X");
    for (const auto& message : box.messages()) {
        EXPECT_EQ(message.text, "");
        EXPECT_EQ(message.title, "");
    }
    EXPECT_EQ(box.beeps(), 3);
}

TEST_F(MessageCatalogueTest, CatalogueTextsAndInserts)
{
    struct Row {
        int number;
        const char* text;
        const char* title;
    } rows[] = {
        {1000, "About to close TQ-Tarnwick and all the charts. Continue?", "Closing TQ-Tarnwick"},
        {1018, "You are about to access Brindle Markets web site.\r\n\r\nClick 'OK' to proceed or 'Cancel' to quit.",
         "Brindle Markets Services"},
        {1030, "Invalid filter size so the default value of 8 will be used. Only values between 1 and 30 can be used.",
         "FIlter Values"},
        {1034,
         "File TQ-Tarnwick can not be found.\r\nbut a file was found at /d/b.eod.\r\nDo you wish to change to this file.",
         "Missing Data File"},
        {1040, "About to copy the data from TQ-Tarnwick to /d/b.eod Continue?", "Copy Data"},
        {1053, "Simulated chart error TQ-Tarnwick - /d/b.eod.", "Simulated Chart Error"},
        {1058, "Valid HUG factors are between 2 and 25.", "Auto Trend Values"},
        {1059, "Valid HUG factors are between 2 and 25", "Auto Noise Values"},
    };
    for (const auto& row : rows) {
        // The first insert replaces one placeholder and the second another; entry 1034 uses both.
        const auto message = CatalogueText(row.number, "TQ-Tarnwick", "/d/b.eod");
        ASSERT_TRUE(message) << row.number;
        EXPECT_EQ(message->text, row.text) << row.number;
        EXPECT_EQ(message->title, row.title) << row.number;
    }
    // Entry 1020 takes its title from the first insert.
    EXPECT_EQ(CatalogueText(1020, "TQ-Tarnwick eStore", "")->title, "TQ-Tarnwick eStore");
    // A brace pattern inside an insert is not expanded again.
    EXPECT_EQ(CatalogueText(1016, "a{2}b", "X")->text, "File a{2}b can not be found.");
    for (int missing : {999, 1001, 1048, 1060})
        EXPECT_FALSE(CatalogueText(missing, "", "")) << missing;
}

TEST_F(MessageCatalogueTest, EveryToolBarButtonButTwoHasATip)
{
    // Buttons 0 to 39 all have tips except 28 and 31. Index 40 is past the end and gives an empty
    // tip.
    for (int button = 0; button < 40; ++button)
        EXPECT_EQ(ToolBarToolTip(button).empty(), button == 28 || button == 31) << button;
    EXPECT_EQ(ToolBarToolTip(0), "Catchup Data");
    EXPECT_EQ(ToolBarToolTip(29), "Automatic Support Lines");
    EXPECT_EQ(ToolBarToolTip(34), "Add Text, Right Click to Select Text");
    EXPECT_EQ(ToolBarToolTip(39), "Delete Client Arrows");
    EXPECT_EQ(ToolBarToolTip(40), "");

    QWidget window;
    auto* zoom = new QLabel(&window);
    // The window owns the label; setting the tips reads the widgets from
    // mainWindowLink().imgTBButton.
    mainWindowLink().imgTBButton[12] = zoom;
    SetToolBarToolTips();
    EXPECT_EQ(zoom->toolTip(), "Zoom In");
}

} // namespace
