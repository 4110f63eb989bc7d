/*
 * Tests cImage, a picture held in a QImage reached through hDC(), at 1, 4, 8 or 24 bits a pixel.
 * The tests create pictures, copy them in from other QImages or a region of one, and check that
 * rotation, mirroring, greyscale and resampling each return a new cImage and leave the source as
 * it was. Pixels are compared through QImage::pixel, so indexed pictures are checked by the colour
 * they show and not by their index.
 */
#include <print/cImage.h>

#include <gtest/gtest.h>

using namespace print;

namespace {

// A 3 x 2 picture of six colours: row 0 red, green, blue; row 1 white,
// grey, black.
QImage sixColours()
{
    // RGB32 stores each of the six colours exactly, so later comparisons can be exact.
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                {qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(0, 0, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, colours[y][x]);
    return image;
}

// Rows are padded to whole 32-bit words. For example, 5 pixels at 24 bits is 120 bits, or 15
// bytes, rounded up to 16; 33 pixels at 1 bit is 33 bits, so 8 bytes.
TEST(cImage, BytesPerScanLineRoundsRowsToWholeWords)
{
    struct Row {
        int32_t width;
        int16_t bits;
        int32_t bytes;
    } rows[] = {{1, 1, 4}, {1, 4, 4}, {1, 8, 4}, {1, 24, 4}, {33, 1, 8}, {32, 1, 4},
                {9, 4, 8}, {8, 4, 4}, {5, 24, 16}, {4, 24, 12}, {5, 8, 8}, {1600, 24, 4800}};
    for (const Row& row : rows)
        EXPECT_EQ(BytesPerScanLine(row.width, row.bits), row.bytes) << row.width << " at " << row.bits;
    cImage image;
    ASSERT_TRUE(image.Create(5, 2, 24));
    EXPECT_EQ(image.BytesPerScanLine(), 16);
    EXPECT_EQ(image.hDC()->bytesPerLine(), 16) << "the pixel memory has that row length";
}

TEST(cImage, CreateTakesOneFourEightAndTwentyFourBits)
{
    cImage image;
    // Depths 16, 32, 2 and 0 are refused, and each refusal leaves no pixel memory behind.
    for (int16_t bits : {16, 32, 2, 0}) {
        EXPECT_FALSE(image.Create(4, 4, bits)) << bits;
        EXPECT_EQ(image.hDC(), nullptr);
        EXPECT_EQ(image.DIBitsPtr(), nullptr);
    }
    ASSERT_TRUE(image.Create(4, 3, 8));
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Height(), 3);
    EXPECT_EQ(image.BitCount(), 8);
    // An 8-bit picture gets a 256-entry ramp with entry i equal to (i, i, i). The 4-bit ramp steps
    // by 17, so 16 entries reach 255, and 1 bit is black then white.
    const QList<QRgb> ramp = image.hDC()->colorTable();
    ASSERT_EQ(ramp.size(), 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(ramp[i], qRgb(i, i, i)) << i;
    ASSERT_TRUE(image.Create(4, 3, 4));
    const QList<QRgb> four = image.hDC()->colorTable();
    ASSERT_EQ(four.size(), 16);
    EXPECT_EQ(four[1], qRgb(17, 17, 17));
    EXPECT_EQ(four[15], qRgb(255, 255, 255));
    ASSERT_TRUE(image.Create(4, 3, 1));
    EXPECT_EQ(image.hDC()->colorTable(), (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    EXPECT_FALSE(image.Create(0, 3, 24));
}

TEST(cImage, CopyStdPictureTakesThePicturesDepth)
{
    struct Row {
        QImage::Format format;
        int16_t bits;
    } rows[] = {{QImage::Format_RGB16, 24}, {QImage::Format_RGB32, 24}, {QImage::Format_ARGB32, 24},
                {QImage::Format_RGB888, 24}, {QImage::Format_Indexed8, 8}, {QImage::Format_Mono, 1}};
    for (const Row& row : rows) {
        const QImage picture = sixColours().convertToFormat(row.format);
        cImage image;
        int16_t bits = 0;
        ASSERT_TRUE(image.CopyStdPicture(picture, bits)) << row.format;
        EXPECT_EQ(bits, row.bits) << row.format;
        EXPECT_EQ(image.BitCount(), row.bits);
        EXPECT_EQ(image.hDC()->pixel(2, 1), picture.pixel(2, 1)) << row.format;
        EXPECT_EQ(image.hDC()->pixel(0, 0), picture.pixel(0, 0)) << row.format;
    }
    cImage grey;
    // bits is also read: asking for 8 from a true-colour picture maps it into the grey ramp, so
    // white stays white and grey keeps equal channels.
    int16_t eight = 8;
    ASSERT_TRUE(grey.CopyStdPicture(sixColours(), eight));
    EXPECT_EQ(grey.hDC()->pixel(0, 1), qRgb(255, 255, 255));
    EXPECT_EQ(qRed(grey.hDC()->pixel(1, 1)), qGreen(grey.hDC()->pixel(1, 1))) << "mapped into the grey ramp";
    int16_t none = 0;
    // An empty picture fails and clears the pixel memory that the previous copy made.
    EXPECT_FALSE(grey.CopyStdPicture(QImage(), none));
    EXPECT_EQ(grey.hDC(), nullptr);
}

TEST(cImage, CopyHdcChoosesTheBitCountFromTheColourTable)
{
    // Palette entry i is (i, 255 - i, i / 2), so index 200 shows (200, 55, 100).
    QImage palette(4, 4, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back(qRgb(i, 255 - i, i / 2));
    palette.setColorTable(colours);
    palette.fill(200);
    cImage image;
    // A paletted source gives an 8-bit copy that carries its colour table; a true-colour source
    // gives 24 bits. In the second copy the first pixel is the source's (1, 1), the grey.
    ASSERT_TRUE(image.CopyHDC(&palette, 2, 2, 0, 1, 1));
    EXPECT_EQ(image.BitCount(), 8);
    EXPECT_EQ(image.hDC()->colorTable(), colours);
    EXPECT_EQ(image.hDC()->pixel(1, 1), qRgb(200, 55, 100));

    const QImage truecolour = sixColours();
    ASSERT_TRUE(image.CopyHDC(&truecolour, 2, 1, 0, 1, 1));
    EXPECT_EQ(image.BitCount(), 24);
    EXPECT_EQ(image.hDC()->pixel(0, 0), qRgb(128, 128, 128));

    cImage eight;
    ASSERT_TRUE(eight.Create(2, 2, 8));
    // Copies only the colour table into an existing 8-bit picture; it fails for a source that has
    // none.
    EXPECT_TRUE(eight.CopyPalletHDC(&palette));
    EXPECT_EQ(eight.hDC()->colorTable(), colours);
    EXPECT_FALSE(eight.CopyPalletHDC(&truecolour)) << "a picture without a colour table";
}

TEST(cImage, TurnsAndMirrors)
{
    cImage image;
    int16_t bits = 0;
    ASSERT_TRUE(image.CopyStdPicture(sixColours(), bits));
    const QImage& source = *image.hDC();

    // Rotate(90) turns against the clock, so the 3 x 2 source becomes 2 x 3 with its top right at
    // the top left. -90 acts as 270 and 450 as 90, while 0 and 45 give null.
    const auto quarter = image.Rotate(90);
    ASSERT_TRUE(quarter);
    EXPECT_EQ(quarter->Width(), 2);
    EXPECT_EQ(quarter->Height(), 3);
    EXPECT_EQ(quarter->hDC()->pixel(0, 0), source.pixel(2, 0)) << "the top right comes to the top left";
    EXPECT_EQ(quarter->hDC()->pixel(1, 2), source.pixel(0, 1));

    const auto clockwise = image.Rotate(-90);
    ASSERT_TRUE(clockwise);
    EXPECT_EQ(clockwise->hDC()->pixel(0, 0), source.pixel(0, 1)) << "-90 turns like 270";
    EXPECT_EQ(image.Rotate(450)->hDC()->pixel(0, 0), source.pixel(2, 0));
    const auto half = image.Rotate(180);
    EXPECT_EQ(half->hDC()->pixel(0, 0), source.pixel(2, 1));
    EXPECT_EQ(image.Rotate(45), nullptr);
    EXPECT_EQ(image.Rotate(0), nullptr);

    // Mirror(true) flips top to bottom; Mirror(false) flips left to right.
    const auto upsideDown = image.Mirror(true);
    EXPECT_EQ(upsideDown->hDC()->pixel(0, 1), source.pixel(0, 0)) << "the top row goes to the bottom";
    const auto leftRight = image.Mirror(false);
    EXPECT_EQ(leftRight->hDC()->pixel(0, 0), source.pixel(2, 0));
    EXPECT_EQ(image.hDC()->pixel(0, 0), qRgb(255, 0, 0)) << "the source is left as it was";

    cImage mono;
    bits = 0;
    ASSERT_TRUE(mono.CopyStdPicture(sixColours().convertToFormat(QImage::Format_Mono), bits));
    // A 1-bit picture turns without changing its depth.
    const auto turned = mono.Rotate(270);
    EXPECT_EQ(turned->BitCount(), 1);
    EXPECT_EQ(turned->hDC()->pixel(1, 0), mono.hDC()->pixel(0, 0));
}

TEST(cImage, GreyscaleResampleAndPaint)
{
    cImage image;
    int16_t bits = 0;
    ASSERT_TRUE(image.CopyStdPicture(sixColours(), bits));
    // Greyscale gives 8 bits with equal channels, and white stays white.
    const auto grey = image.Greyscale();
    EXPECT_EQ(grey->BitCount(), 8);
    for (int x = 0; x < 3; ++x) {
        const QRgb pixel = grey->hDC()->pixel(x, 0);
        EXPECT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel)) << x;
    }
    EXPECT_EQ(grey->hDC()->pixel(0, 1), qRgb(255, 255, 255));

    // Upsampling keeps 24 bits, and the top-left corner stays mostly red; resampling to the same
    // size leaves the pixels unchanged.
    const auto larger = image.Resample(30, 20);
    EXPECT_EQ(larger->Width(), 30);
    EXPECT_EQ(larger->BitCount(), 24);
    EXPECT_GE(qRed(larger->hDC()->pixel(0, 0)), 200);
    const auto same = image.Resample(3, 2);
    EXPECT_EQ(same->hDC()->pixel(2, 0), qRgb(0, 0, 255));

    QImage target(5, 5, QImage::Format_RGB32);
    target.fill(Qt::black);
    // The picture is painted with its top left at (1, 2), so (3, 3) shows the source's black (2,
    // 1) and (0, 0) keeps the black fill.
    image.PaintHDC(&target, 1, 2);
    EXPECT_EQ(target.pixel(1, 2), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0));
}

} // namespace
