#pragma once
// The device-independent image: one picture of 1, 4, 8 or 24 bits a pixel
// held in a QImage, its "device context" (hDC), through which callers read
// it and (at 24 bits) draw into it. It copies pictures in, paints itself
// into another paint device and makes new images by resampling, mirroring,
// quarter turns and conversion to grey. Rows are stored top-down as Qt
// keeps them; 24-bit pixels are blue, green, red bytes; 1-bit rows are
// packed from the most significant bit; 4-bit images keep one byte a pixel
// (Qt has no 4-bit format) with a colour table of 16 entries.

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <memory>

namespace print {

// The row length in bytes of a picture `width` pixels wide: the bytes its
// pixels need, rounded up to whole 32-bit words.
int32_t BytesPerScanLine(int32_t width, int16_t bitCount);

class cImage {
public:
    int32_t Width() const { return m_image.width(); }
    int32_t Height() const { return m_image.height(); }
    int16_t BitCount() const { return m_bits; }
    // The picture; null when the image is empty.
    QImage* hDC() { return m_image.isNull() ? nullptr : &m_image; }
    const QImage* hDC() const { return m_image.isNull() ? nullptr : &m_image; }
    // The pixel memory; null when empty.
    uint8_t* DIBitsPtr() { return m_image.isNull() ? nullptr : m_image.bits(); }
    int32_t BytesPerScanLine() const { return print::BytesPerScanLine(Width(), m_bits); }

    // A blank picture (all bits 0) of that size; 1, 4 and 8 bits get a grey
    // colour table. False, leaving the image empty, for any other bit count
    // or a size of no pixels.
    bool Create(int32_t lWidth, int32_t lHeight, int16_t iBitCount);
    // A copy of the picture at iBitCount bits; 0 takes the picture's own
    // depth (16 and 32 bits become 24) and writes it back.
    bool CopyStdPicture(const QImage& picture, int16_t& iBitCount);
    // A copy of the rectangle at (lSrcLeft, lSrcTop) of the source; a bit
    // count of 0 is chosen from the size of the source's colour table (24
    // when it has none).
    bool CopyHDC(const QImage* source, int32_t lWidth, int32_t lHeight, int16_t iBitCount = 0, int32_t lSrcLeft = 0,
                 int32_t lSrcTop = 0);
    // Takes the source's colour table; false when it has none.
    bool CopyPalletHDC(const QImage* source);
    void PaintHDC(QPaintDevice* target, int32_t lDestLeft, int32_t lDestTop,
                  QPainter::CompositionMode eRop = QPainter::CompositionMode_Source) const;

    // New images; this one is left as it is.
    std::unique_ptr<cImage> Greyscale() const;
    std::unique_ptr<cImage> Resample(int32_t lWidth, int32_t lHeight) const;
    // Upside down (vertical) or left to right.
    std::unique_ptr<cImage> Mirror(bool vertical) const;
    // A quarter turn anticlockwise (90), a half turn or a quarter turn
    // clockwise (270); null for any other angle (after reducing it to 0..359).
    std::unique_ptr<cImage> Rotate(int32_t degrees) const;

private:
    // This image's pixels made from `picture` in this image's format and colour table.
    void takePixels(const QImage& picture);
    std::unique_ptr<cImage> derived(const QImage& pixels) const;

    QImage m_image;
    int16_t m_bits = 0;
};

} // namespace print
