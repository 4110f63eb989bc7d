#pragma once
// Text pasted into a number box as its user pastes it: a "12,50" or
// "1,234.50" that the boxes' key filter would never let be typed; and the
// refusal such a text meets.

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <string>

namespace commontest {

// Into the box in the active window, all its text selected, Ctrl+V, and
// Tab leaves it unless the box is to keep the focus (a grid's cell editor,
// which Tab moves on).
inline void paste(QLineEdit* box, const QString& pasted, bool leave = true)
{
    QApplication::clipboard()->setText(pasted);
    QApplication::setActiveWindow(box->window());
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    if (leave)
        QTest::keyClick(box, Qt::Key_Tab);
}

// The one message shown is the refusal of box's text as no `kind`, naming
// the box by caption, and the box has its window's focus to be put right
// (the text box of an editable list through the list, its focus proxy).
inline void expectRefused(const tqtest::ScriptedMessageBox& messages, const QLineEdit* box,
                          const std::string& caption, const std::string& text, const std::string& kind = "a number")
{
    ASSERT_EQ(messages.messages().size(), 1u) << text;
    EXPECT_EQ(messages.messages()[0].text, "The " + caption + " \"" + text + "\" is not " + kind + ".");
    EXPECT_EQ(messages.messages()[0].title, "Input Error");
    const QWidget* focused = box->focusProxy() ? box->focusProxy() : box;
    EXPECT_EQ(box->window()->focusWidget(), focused) << text;
    EXPECT_EQ(box->text().toStdString(), text) << "kept as typed";
}

} // namespace commontest
