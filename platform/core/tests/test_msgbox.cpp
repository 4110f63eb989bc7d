/*
 * Checks the message-box layer in three ways: which result a style yields by default, how the
 * scripted handler answers from its queue and records what was shown, and that a scoped handler
 * swap is undone when its guard leaves scope.
 */
#include <platform/msgbox.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

using namespace platform;

// The expected result is the button named by the default-button flag, or the first button when
// none is added; icon flags leave it unchanged.
TEST(MsgBox, DefaultResultFollowsButtonsAndDefaultButton)
{
    struct Row {
        const char* name;
        int style;
        int expected;
    } rows[] = {
        {"ok only", MB_OKOnly, IDOK},
        {"ok cancel", MB_OKCancel, IDOK},
        {"ok cancel, second default", MB_OKCancel + MB_DefaultButton2, IDCANCEL},
        {"abort retry ignore, third default", MB_AbortRetryIgnore + MB_DefaultButton3, IDIGNORE},
        {"yes no with icon", MB_YesNo + MB_Question, IDYES},
        {"yes no, second default", MB_YesNo + MB_Question + MB_DefaultButton2, IDNO},
        {"yes no cancel, third default", MB_YesNoCancel + MB_DefaultButton3, IDCANCEL},
        {"retry cancel", MB_RetryCancel + MB_Exclamation, IDRETRY},
    };
    for (const auto& row : rows)
        EXPECT_EQ(msgDefaultResult(row.style), row.expected) << row.name;
    // A raw sum splits into parts: msgButtons keeps the 4 and msgIcon keeps the 32.
    EXPECT_EQ(msgButtons(4 + 32 + 256), 4);
    EXPECT_EQ(msgIcon(4 + 32 + 256), 32);
}

TEST(MsgBox, ScriptedHandlerRecordsAndAnswersFromQueue)
{
    tqtest::ScriptedMessageBox box;
    // Answers are queued in call order, so IDNO goes to the MsgBox below and the text to InputBox.
    box.answer(IDNO).answerInput(std::string("BHP"));
    Beep();
    EXPECT_EQ(MsgBox("Are you sure?", MB_YesNo + MB_Question, "Stop Operation"), IDNO);
    EXPECT_EQ(InputBox("Code", "Find"), std::optional<std::string>("BHP"));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Are you sure?");
    EXPECT_EQ(box.messages()[0].title, "Stop Operation");
    EXPECT_EQ(box.messages()[0].style, MB_YesNo + MB_Question);
    EXPECT_EQ(box.beeps(), 1);
}

TEST(MsgBox, ScopedHandlerRestoresPrevious)
{
    MessageHandler* before = &messageHandler();
    {
        SilentMessageHandler silent;
        ScopedMessageHandler guard(&silent);
        EXPECT_EQ(&messageHandler(), &silent);
        // The silent handler answers with the style's default result, here the second button.
        EXPECT_EQ(MsgBox("ignored", MB_YesNo + MB_DefaultButton2, "T"), IDNO);
    }
    EXPECT_EQ(&messageHandler(), before);
}
