/*
 * Tests the chart scale dialog in two layers. CheckScale takes a set of scale figures and returns
 * the message of the first rule they break, or none. frmChangeScale shows a ChartScaleRequest in
 * its text boxes and writes the figures back only when OK is accepted. Cancel marks the request by
 * setting MaxPrice to -1, and the close box leaves it alone. A ScriptedMessageBox made before a
 * click supplies the answers to any message the dialog raises, and records those messages and any
 * beeps.
 */
#include "CommonFixture.h"

#include <chartdialogs/frmChangeScale.h>

#include <PastedText.h>

#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace ChartScale;

namespace {

class ChangeScaleTest : public CommonFixture {};

TEST_F(ChangeScaleTest, ChecksRunInOrder)
{
    // Rows that break several rules expect the message of the earliest check, which pins the
    // order: prices, then volumes, then free space. The free space limits 0 and 100 are both
    // allowed.
    struct Row {
        const char* name;
        ScaleValues values;
        std::optional<Message> message;
    } rows[] = {
        {"a price of zero beats everything", {0, 0, 0, -5, 500}, Message{"The prices must be greater than zero.", "Price Error"}},
        {"equal prices", {150, 150, 0, 0, 500},
         Message{"The maximum price must be greater than the minimum price.", "Price Error"}},
        {"no volume", {200, 150, 0, 0, 500}, Message{"The maximum volume must be greater than zero.", "Volume Error"}},
        {"volume below the minimum", {200, 150, 10, 10, 500},
         Message{"The maximum volume must be greater than the minimum volume.", "Volume Error"}},
        {"free space above 100", {200, 150, 10, 0, 100.5},
         Message{"The free space must be between 0 and 100.", "Free Space Error"}},
        {"free space below 0", {200, 150, 10, 0, -1},
         Message{"The free space must be between 0 and 100.", "Free Space Error"}},
        {"free space 0", {200, 150, 10, 0, 0}, std::nullopt},
        {"free space 100", {200, 150, 10, 0, 100}, std::nullopt},
    };
    for (auto row : rows)
        EXPECT_EQ(CheckScale(row.values), row.message) << row.name;

    // CheckScale also edits its argument: a negative minimum volume passes the check and is set to
    // 0 in place.
    ScaleValues negative{200, 150, 10, -3, 10};
    EXPECT_FALSE(CheckScale(negative));
    EXPECT_EQ(negative.minVolume, 0);
}

TEST_F(ChangeScaleTest, OkStoresTheValuesAsShown)
{
    // The fields run MaxPrice, MinPrice, MaxVolume, MinVolume, FreeSpace, UseMaxScale. Prices are
    // shown divided by 100, so 1234.5678 appears as "12.3457" and 1000 as "10.00". The volume
    // 5000.4 shows as "5000" and the free space 9.6 as "10".
    ChartScaleRequest request{1234.5678f, 1000.f, 5000.4f, -20.f, 9.6f, false};
    frmChangeScale window(request);
    EXPECT_EQ(window.TxtMaxPrice->text(), "12.3457");
    EXPECT_EQ(window.TxtMinPrice->text(), "10.00");
    EXPECT_EQ(window.TxtMaxVolume->text(), "5000");
    EXPECT_EQ(window.txtFreeSpace->text(), "10");
    EXPECT_FALSE(window.TxtMinVolume->isVisibleTo(&window));
    // OK reads the figures back from the boxes, not from the original floats. The stored maximum
    // price is therefore 12.3457 × 100 = 1234.57, and any digits beyond the shown text are lost.
    window.btnOK_Click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(request.MaxPrice, 1234.57f);
    EXPECT_FLOAT_EQ(request.MinPrice, 1000.f);
    EXPECT_FLOAT_EQ(request.MaxVolume, 5000.f);
    EXPECT_FLOAT_EQ(request.MinVolume, 0.f) << "a negative minimum volume becomes 0";
    EXPECT_FLOAT_EQ(request.FreeSpace, 10.f);
}

TEST_F(ChangeScaleTest, AFailedCheckKeepsTheRecordButTheTick)
{
    ChartScaleRequest request{2000.f, 1000.f, 500.f, 0.f, 10.f, false};
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    frmChangeScale window(request);
    // "20" × 100 gives 2000, the same as MaxPrice, so the check fails on the second price rule.
    window.TxtMinPrice->setText("20");
    window.chkUseMaxScale->setChecked(true);
    window.btnOK_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The maximum price must be greater than the minimum price.");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(box.beeps(), 1);
    // A refused OK leaves every figure as the chart had it but still stores the UseMaxScale tick.
    EXPECT_FLOAT_EQ(request.MinPrice, 1000.f);
    EXPECT_TRUE(request.UseMaxScale);
}

TEST_F(ChangeScaleTest, ResetCancelAndTheCloseBox)
{
    const ChartScaleRequest fixed{2000.f, 1000.f, 500.f, 10.f, 12.f, true};
    ChartScaleRequest request = fixed;
    // Each dialog here is a temporary destroyed at the end of its statement, so only its effect on
    // the shared request is checked. Reset zeroes the figures but keeps the free space and the
    // tick.
    frmChangeScale(request).btnReset_Click();
    EXPECT_EQ(request.MaxPrice, 0);
    EXPECT_EQ(request.MinVolume, 0);
    EXPECT_EQ(request.FreeSpace, 12.f);
    EXPECT_TRUE(request.UseMaxScale);

    request = fixed;
    frmChangeScale(request).btnCancel_Click();
    EXPECT_EQ(request.MaxPrice, -1);

    request = fixed;
    frmChangeScale(request).reject();
    EXPECT_EQ(request.MaxPrice, fixed.MaxPrice) << "the close box changes nothing";
    EXPECT_EQ(request.FreeSpace, fixed.FreeSpace);
}

// A figure pasted as "12,50" or "1,234" set the scale to its leading digits
// (a top of 12, a volume of 1); OK now names the box and the record keeps
// the chart's scale, the dialog open to put it right.
TEST_F(ChangeScaleTest, AFigureThatIsNoNumberIsRefusedByItsCaption)
{
    const ChartScaleRequest chart{2000.f, 1000.f, 500.f, 10.f, 12.f, false};
    const struct {
        QLineEdit* frmChangeScale::*box;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {&frmChangeScale::TxtMaxPrice, "12,50", "Maximum Price"},
        {&frmChangeScale::TxtMinPrice, "9abc", "Minimum Price"},
        {&frmChangeScale::TxtMaxVolume, "1,234", "Maximum Volume (1000's)"},
        {&frmChangeScale::txtFreeSpace, "1e1", "Freespace Percentage"},
    };
    // Each pasted text starts with digits, so a parser that reads only a leading number would
    // accept it. The dialog must instead refuse it, stay open and leave the request untouched.
    for (const auto& row : rows) {
        ChartScaleRequest request = chart;
        frmChangeScale window(request);
        window.show();
        commontest::paste(window.*row.box, row.pasted);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        // Clicking the real button checks that btnOk is wired to the same checks that btnOK_Click
        // runs.
        tqtest::userinput::click(window.btnOk);
        commontest::expectRefused(box, window.*row.box, row.caption, row.pasted);
        EXPECT_TRUE(window.isVisible()) << row.pasted;
        EXPECT_EQ(request.MaxPrice, chart.MaxPrice) << row.pasted;
        EXPECT_EQ(request.MaxVolume, chart.MaxVolume) << row.pasted;
        EXPECT_EQ(request.FreeSpace, chart.FreeSpace) << row.pasted;
        if (row.box == &frmChangeScale::TxtMaxPrice)
            tqtest::keepShot(window, "change-scale-refused.png");
    }

    ChartScaleRequest request = chart;
    frmChangeScale window(request);
    window.show();
    // Surrounding spaces are ignored, so " 9.5 " reads as 9.5 and is stored as 950. No answer is
    // scripted because an accepted OK raises no message.
    commontest::paste(window.TxtMaxPrice, "12.50");
    commontest::paste(window.TxtMinPrice, " 9.5 ");
    tqtest::ScriptedMessageBox box;
    tqtest::userinput::click(window.btnOk);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(request.MaxPrice, 1250.f);
    EXPECT_FLOAT_EQ(request.MinPrice, 950.f);
}

// Esc typed in a number box does what Cancel does: the window closes and
// the request is marked cancelled.
TEST_F(ChangeScaleTest, EscapeInANumberBoxCancels)
{
    ChartScaleRequest request{2000.f, 1000.f, 500.f, 10.f, 12.f, true};
    frmChangeScale window(request);
    window.show();
    // The window must be active for the typed key to reach the focused box.
    QApplication::setActiveWindow(&window);
    window.TxtMaxPrice->setFocus();
    tqtest::typeKey(window.TxtMaxPrice, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(request.MaxPrice, -1) << "as Cancel marks it";
}

} // namespace
