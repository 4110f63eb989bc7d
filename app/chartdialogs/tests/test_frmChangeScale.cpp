#include "CommonFixture.h"

#include <chartdialogs/frmChangeScale.h>

#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

using namespace ChartScale;

namespace {

class ChangeScaleTest : public CommonFixture {};

TEST_F(ChangeScaleTest, ChecksRunInOrder)
{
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

    ScaleValues negative{200, 150, 10, -3, 10};
    EXPECT_FALSE(CheckScale(negative));
    EXPECT_EQ(negative.minVolume, 0);
}

TEST_F(ChangeScaleTest, OkStoresTheValuesAsShown)
{
    ChartScaleRequest request{1234.5678f, 1000.f, 5000.4f, -20.f, 9.6f, false};
    frmChangeScale window(request);
    EXPECT_EQ(window.TxtMaxPrice->text(), "12.3457");
    EXPECT_EQ(window.TxtMinPrice->text(), "10.00");
    EXPECT_EQ(window.TxtMaxVolume->text(), "5000");
    EXPECT_EQ(window.txtFreeSpace->text(), "10");
    EXPECT_FALSE(window.TxtMinVolume->isVisibleTo(&window));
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
    window.TxtMinPrice->setText("20");
    window.chkUseMaxScale->setChecked(true);
    window.btnOK_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The maximum price must be greater than the minimum price.");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_FLOAT_EQ(request.MinPrice, 1000.f);
    EXPECT_TRUE(request.UseMaxScale);
}

TEST_F(ChangeScaleTest, ResetCancelAndTheCloseBox)
{
    const ChartScaleRequest fixed{2000.f, 1000.f, 500.f, 10.f, 12.f, true};
    ChartScaleRequest request = fixed;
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

// Esc typed in a number box does what Cancel does: the window closes and
// the request is marked cancelled.
TEST_F(ChangeScaleTest, EscapeInANumberBoxCancels)
{
    ChartScaleRequest request{2000.f, 1000.f, 500.f, 10.f, 12.f, true};
    frmChangeScale window(request);
    window.show();
    QApplication::setActiveWindow(&window);
    window.TxtMaxPrice->setFocus();
    tqtest::typeKey(window.TxtMaxPrice, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(request.MaxPrice, -1) << "as Cancel marks it";
}

} // namespace
