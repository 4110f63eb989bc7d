// The chart stacked into one captioned picture and put on the clipboard.

#include <chart/drawing/ChartPicture.h>

#include <platform/testing/testing.h>

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace chart;

namespace {

constexpr std::array<uint32_t, 6> kPaneColours = {0xE0FFE0, 0xFFE0E0, 0xE0E0FF, 0xE0FFFF, 0xFFE0FF, 0x808080};
constexpr std::array<int, 6> kPaneHeights = {200, 60, 60, 80, 31, 400};

// Six picture boxes 400 pixels wide (the side panel 100), each cleared to a
// colour of its own.
struct PictureFixture {
    PictureFixture()
    {
        for (int area = 0; area < kDisplayAreas; ++area) {
            auto i = static_cast<std::size_t>(area);
            boxes[i] = std::make_unique<PictureBox>();
            boxes[i]->resize(area == DisplayAreaId::InfoPanel ? 100 : 400, kPaneHeights[i]);
            boxes[i]->setBackColor(kPaneColours[i]);
            boxes[i]->Cls();
            areas.DisplayArea[i] = boxes[i].get();
        }
    }
    QImage stack(VisiblePanes visible, const QString& caption = {})
    {
        return StackedChartPicture(areas, visible, caption, DrawEnv{&settings, 0, nullptr});
    }
    static QRgb rgb(uint32_t colour)
    {
        return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                    static_cast<int>(colour >> 16 & 0xFF));
    }

    std::array<std::unique_ptr<PictureBox>, kDisplayAreas> boxes;
    DisplayAreas areas;
    ChartSettings settings;
};

bool blackAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

} // namespace

TEST(StackedChartPicture, ThePanesStackWithALineUnderAllButTheLastTwo)
{
    PictureFixture f;
    // The price pane, the volume pane and the time strip: one line, under
    // the price pane.
    const QImage three = f.stack({1, 0, 0, 1, 1});
    ASSERT_EQ(three.size(), QSize(400, 311));
    EXPECT_EQ(three.pixel(200, 100), PictureFixture::rgb(kPaneColours[0]));
    EXPECT_EQ(three.pixel(200, 250), PictureFixture::rgb(kPaneColours[3]));
    EXPECT_EQ(three.pixel(200, 300), PictureFixture::rgb(kPaneColours[4]));
    EXPECT_TRUE(blackAt(three, 200, 200));
    EXPECT_FALSE(blackAt(three, 5, 200)); // the line runs from 1/40 to 19/20 of the width
    EXPECT_TRUE(blackAt(three, 10, 200));
    EXPECT_FALSE(blackAt(three, 385, 200));
    EXPECT_FALSE(blackAt(three, 200, 280));

    // All five: lines under the price pane and both indicator panes, none
    // under the volume pane; the side panel is never taken.
    const QImage five = f.stack({1, 1, 1, 1, 1});
    ASSERT_EQ(five.size(), QSize(400, 431));
    for (int y : {200, 260, 320})
        EXPECT_TRUE(blackAt(five, 200, y)) << y;
    EXPECT_FALSE(blackAt(five, 200, 400));

    // The price pane and the time strip: no line.
    const QImage two = f.stack({1, 0, 0, 0, 1});
    ASSERT_EQ(two.height(), 231);
    EXPECT_FALSE(blackAt(two, 200, 200));
}

TEST(StackedChartPicture, InShowModeTheSeparatorsAreThick)
{
    PictureFixture f;
    f.settings.ShowMode = true;
    const QImage picture = f.stack({1, 0, 0, 1, 1});
    EXPECT_TRUE(blackAt(picture, 200, 210));
    f.settings.ShowMode = false;
    EXPECT_FALSE(blackAt(f.stack({1, 0, 0, 1, 1}), 200, 210));
}

TEST(StackedChartPicture, TheCaptionStandsAtTheTopLeftOverThePricePane)
{
    PictureFixture f;
    const QImage picture = f.stack({1, 0, 0, 1, 1}, QStringLiteral("BHP - Daily"));
    // Its cell starts at (10, 1), above the letters; what the letters look
    // like is the font's.
    EXPECT_EQ(picture.pixel(10, 1), qRgb(255, 255, 255));
    bool letters = false;
    for (int y = 1; y < 16 && !letters; ++y)
        for (int x = 10; x < 80 && !letters; ++x)
            letters = blackAt(picture, x, y);
    EXPECT_TRUE(letters);
    EXPECT_EQ(picture.pixel(9, 5), PictureFixture::rgb(kPaneColours[0])); // nothing left of it
    EXPECT_EQ(picture.pixel(200, 100), PictureFixture::rgb(kPaneColours[0]));
}

TEST(CopyChartToClipboard, TheClipboardHoldsTheStackedPicture)
{
    PictureFixture f;
    QGuiApplication::clipboard()->clear();
    tqtest::ScriptedMessageBox messages;
    const DrawEnv env{&f.settings, 0, nullptr};
    ASSERT_TRUE(CopyChartToClipboard(f.areas, {1, 1, 1, 1, 1}, QStringLiteral("BHP - Daily"), env));
    const QImage held = QGuiApplication::clipboard()->image();
    const QImage expected = f.stack({1, 1, 1, 1, 1}, QStringLiteral("BHP - Daily"));
    EXPECT_EQ(held.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(messages.beeps(), 0);

    // A picture of 36 pixels or less is refused with a beep.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(CopyChartToClipboard(f.areas, {0, 0, 0, 0, 1}, QStringLiteral("BHP"), env));
    EXPECT_EQ(messages.beeps(), 1);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}
