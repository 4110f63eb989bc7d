#include "CommonFixture.h"

#include <common/TextBoxFocus.h>

#include <platform/testing/userinput.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

namespace {

class TextBoxFocusTest : public CommonFixture {
protected:
    TextBoxFocusTest()
    {
        auto* layout = new QVBoxLayout(&m_window);
        for (QLineEdit*& box : m_boxes) {
            box = new QLineEdit(QStringLiteral("0.00"));
            box->setAlignment(Qt::AlignRight);
            TextBoxFocus::SelectAllOnFocus(box);
            layout->addWidget(box);
        }
        m_window.show();
        m_window.activateWindow();
        QApplication::setActiveWindow(&m_window);
    }

    QWidget m_window;
    std::array<QLineEdit*, 2> m_boxes{};
};

// A figure typed while the click that focuses the box is still on its way
// replaces the old text and stays whole: the next key adds to it.
TEST_F(TextBoxFocusTest, KeysTypedWithTheFocusingClickReplaceTheTextAndStay)
{
    namespace user = tqtest::userinput;
    QLineEdit* box = m_boxes[1];
    user::typeAhead(box, QStringLiteral("12.50"));
    user::click(box);
    QApplication::sendPostedEvents();
    EXPECT_EQ(box->text().toStdString(), "12.50");
    EXPECT_FALSE(box->hasSelectedText());
    QTest::keyClick(box, Qt::Key_5);
    EXPECT_EQ(box->text().toStdString(), "12.505");
}

// However the focus comes, the whole text is selected; a click in the box
// that has the focus places the cursor.
TEST_F(TextBoxFocusTest, TheFocusSelectsTheWholeTextAndALaterClickPlacesTheCursor)
{
    namespace user = tqtest::userinput;
    ASSERT_EQ(QApplication::focusWidget(), m_boxes[0]) << "the window's first box";
    user::click(m_boxes[1]);
    EXPECT_EQ(m_boxes[1]->selectedText().toStdString(), "0.00") << "by a click";
    QTest::keyClick(&m_window, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), m_boxes[0]);
    EXPECT_EQ(m_boxes[0]->selectedText().toStdString(), "0.00") << "by Tab";
    m_boxes[1]->setText(QStringLiteral("7.25"));
    m_boxes[1]->setFocus();
    EXPECT_EQ(m_boxes[1]->selectedText().toStdString(), "7.25") << "from code";

    user::click(m_boxes[1], QPoint(m_boxes[1]->width() - 4, m_boxes[1]->height() / 2));
    EXPECT_FALSE(m_boxes[1]->hasSelectedText());
    EXPECT_EQ(m_boxes[1]->cursorPosition(), 4);
}

} // namespace
