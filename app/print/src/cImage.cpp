/*
 * Holds one picture at 1, 4, 8 or 24 bits a pixel in m_image, with its depth in m_bits, and fills
 * it either blank through Create or by copying another picture into it. Create sets the size, the
 * depth and a grey colour table. The copying methods may then replace that table and call
 * takePixels, which maps the source's colours onto the table. Resample, Mirror, Rotate and
 * Greyscale each return a new cImage. Resample, Mirror and Rotate go through derived, which keeps
 * this image's depth and table. A failed Create leaves m_image null and m_bits zero.
 */
#include <print/cImage.h>

#include <QTransform>

namespace print {

namespace {

bool supported(int16_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

QImage::Format formatOf(int16_t bits)
{
    switch (bits) {
    case 1: return QImage::Format_Mono;
    case 4:
    case 8: return QImage::Format_Indexed8;
    default: return QImage::Format_BGR888;
    }
}

// Evenly spaced greys from black to white. 1 bit gives 2 entries (0, 255), 4 bits give 16 entries
// (0, 17, …, 255), and 8 bits give 256 entries, where each level equals its index.
QList<QRgb> greyRamp(int16_t bits)
{
    const int entries = 1 << bits;
    QList<QRgb> ramp;
    ramp.reserve(entries);
    for (int i = 0; i < entries; ++i) {
        const int level = i * 255 / (entries - 1);
        ramp.push_back(qRgb(level, level, level));
    }
    return ramp;
}

// A picture Qt transforms and scales without losing colours.
QImage workable(const QImage& image)
{
    return image.format() == QImage::Format_Mono ? image.convertToFormat(QImage::Format_Indexed8) : image;
}

} // namespace

// Rounds each row's bytes up to a multiple of four. For 1 bit, a width of 10 needs 2 bytes and
// gives (9 / 8 + 4) / 4 * 4 = 4. For 24 bits, a width of 5 needs 15 bytes and gives (15 + 3) / 4 *
// 4 = 16.
int32_t BytesPerScanLine(int32_t width, int16_t bitCount)
{
    switch (bitCount) {
    case 1: return ((width - 1) / 8 + 4) / 4 * 4;
    case 4: return ((width - 1) / 2 + 4) / 4 * 4;
    case 8: return (width + 3) / 4 * 4;
    default: return (3 * width + 3) / 4 * 4;
    }
}

bool cImage::Create(int32_t lWidth, int32_t lHeight, int16_t iBitCount)
{
    // Cleared first, so that any refusal below leaves an empty image rather than the previous one.
    m_image = QImage();
    m_bits = 0;
    if (!supported(iBitCount) || lWidth < 1 || lHeight < 1)
        return false;
    QImage image(lWidth, lHeight, formatOf(iBitCount));
    if (image.isNull())
        return false;
    // A 4-bit image is stored as Format_Indexed8 but gets only 16 table entries.
    if (iBitCount != 24)
        image.setColorTable(greyRamp(iBitCount));
    // Index 0 is black in the grey table, and zero bytes are black at 24 bits, so a new image
    // starts black.
    image.fill(0);
    m_image = std::move(image);
    m_bits = iBitCount;
    return true;
}

// Expects Create to have set m_image's table first. The result takes the size of the picture
// passed in.
void cImage::takePixels(const QImage& picture)
{
    if (m_bits == 24) {
        m_image = picture.convertToFormat(QImage::Format_BGR888);
        return;
    }
    // Each colour goes to the nearest entry of this image's table; Qt maps
    // only true colours that way.
    const QList<QRgb> table = m_image.colorTable();
    const QImage source =
        picture.colorTable() == table ? picture : picture.convertToFormat(QImage::Format_RGB32);
    m_image = source.convertToFormat(formatOf(m_bits), table, Qt::ThresholdDither);
}

bool cImage::CopyStdPicture(const QImage& picture, int16_t& iBitCount)
{
    // A depth of zero on entry means the picture's own depth. The depth chosen is written back to
    // iBitCount for the caller.
    const bool ownDepth = iBitCount == 0;
    if (ownDepth) {
        // A 32-bit display's picture is stored like a 24-bit one: the
        // fourth byte of each pixel carries no colour.
        const int depth = picture.depth();
        iBitCount = static_cast<int16_t>(depth == 16 || depth == 32 ? 24 : depth);
    }
    if (iBitCount == 24) {
        // The copy is the picture's own pixels, not a blank section filled.
        m_image = picture.width() > 0 && picture.height() > 0 ? picture.convertToFormat(QImage::Format_BGR888)
                                                              : QImage();
        m_bits = m_image.isNull() ? 0 : 24;
        return m_bits != 0;
    }
    if (!Create(picture.width(), picture.height(), iBitCount))
        return false;
    // With its own depth, the picture keeps its colour table, cut to what the depth holds (at most
    // 16 entries for 4 bits). A depth given by the caller keeps the grey ramp.
    if (ownDepth && picture.colorCount() > 0) {
        QList<QRgb> table = picture.colorTable();
        table.resize(std::min<qsizetype>(table.size(), qsizetype{1} << m_bits));
        m_image.setColorTable(table);
    }
    takePixels(picture);
    return true;
}

bool cImage::CopyHDC(const QImage* source, int32_t lWidth, int32_t lHeight, int16_t iBitCount, int32_t lSrcLeft,
                     int32_t lSrcTop)
{
    QList<QRgb> table;
    if (iBitCount == 0) {
        table = source ? source->colorTable() : QList<QRgb>();
        const auto n = table.size();
        // With no depth asked for, the size of the source's table picks one. No table gives 24
        // bits, 2 entries give 1 bit, 16 entries give 4 bits and 200 entries give 8 bits.
        iBitCount = n == 0 ? 24 : n <= 2 ? 1 : n <= 16 ? 4 : 8;
    }
    if (!Create(lWidth, lHeight, iBitCount))
        return false;
    if (!table.isEmpty() && m_bits != 24)
        m_image.setColorTable(table);
    // A null source still yields a black image of the asked size and a true result.
    if (source)
        takePixels(source->copy(lSrcLeft, lSrcTop, lWidth, lHeight));
    return true;
}

// Pixels keep their indexes; only the colours those indexes stand for change. The result is false
// when the source table held more entries than the depth allows: 256 entries copied into a 4-bit
// image keep only the first 16.
bool cImage::CopyPalletHDC(const QImage* source)
{
    if (!source || source->colorCount() == 0 || m_image.isNull() || m_bits == 24)
        return false;
    QList<QRgb> table = m_image.colorTable();
    const QList<QRgb> from = source->colorTable();
    const auto entries = std::min<qsizetype>(from.size(), qsizetype{1} << m_bits);
    if (table.size() < entries)
        table.resize(entries);
    std::copy(from.begin(), from.begin() + entries, table.begin());
    m_image.setColorTable(table);
    return from.size() <= entries;
}

void cImage::PaintHDC(QPaintDevice* target, int32_t lDestLeft, int32_t lDestTop, QPainter::CompositionMode eRop) const
{
    if (!target || m_image.isNull())
        return;
    QPainter painter(target);
    painter.setCompositionMode(eRop);
    painter.drawImage(lDestLeft, lDestTop, m_image);
}

// Builds a new image at this one's depth and table, filled from pixels. If Create refuses, for
// example on a null picture, the result is an empty cImage, not nullptr.
std::unique_ptr<cImage> cImage::derived(const QImage& pixels) const
{
    auto image = std::make_unique<cImage>();
    if (!image->Create(pixels.width(), pixels.height(), m_bits))
        return image;
    if (m_bits != 24)
        image->m_image.setColorTable(m_image.colorTable());
    image->takePixels(pixels);
    return image;
}

std::unique_ptr<cImage> cImage::Greyscale() const
{
    auto image = std::make_unique<cImage>();
    // The 8-bit grey ramp is the table, so each colour becomes its nearest grey level.
    if (image->Create(Width(), Height(), 8))
        image->takePixels(m_image);
    return image;
}

std::unique_ptr<cImage> cImage::Resample(int32_t lWidth, int32_t lHeight) const
{
    // Indexed pixels go through true colour so that smooth scaling can blend neighbours, and
    // derived maps the blended colours back to the table. A width or height below 1 makes scaled
    // return a null image, and so an empty result.
    if (lWidth == Width() && lHeight == Height())
        return derived(m_image);
    QImage colours = m_bits == 24 ? m_image : m_image.convertToFormat(QImage::Format_RGB32);
    return derived(colours.scaled(lWidth, lHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

std::unique_ptr<cImage> cImage::Mirror(bool vertical) const
{
    return derived(workable(m_image).mirrored(!vertical, vertical));
}

std::unique_ptr<cImage> cImage::Rotate(int32_t degrees) const
{
    // Turns are brought into 0–359, so -90 becomes 270 and 450 becomes 90. Zero, and any angle
    // that is not a quarter turn, give nullptr. For 90 and 270 the result's width and height swap.
    int32_t angle = degrees % 360;
    if (angle < 0)
        angle += 360;
    if (angle != 90 && angle != 180 && angle != 270)
        return nullptr;
    // Qt turns clockwise for a positive angle on a y-down picture.
    return derived(workable(m_image).transformed(QTransform().rotate(-angle)));
}

} // namespace print
