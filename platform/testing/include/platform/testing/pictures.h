#pragma once
// Looking into what a window test drew without depending on the machine's
// fonts. Text comes out of the rasteriser differently with each version of
// a font, its hinting and its anti-aliasing (a stroke of exactly a line's
// grey, a pixel more or less of ink), so a window test never counts pixels
// where text is drawn, and compares a picture with a reference only outside
// its text. These helpers take the text's places as a region to leave out:
// the chart tests add the texts a pane's layers drew (where its picture box
// placed them), and textWidgetRegion gives the places of the labels,
// buttons and fields that show text. For window tests only (the test
// programs that link Qt).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

#include <cstdlib>
#include <vector>

namespace tqtest {

// Which pixels of a picture of that size lie in the region, row by row.
inline std::vector<bool> regionMask(QSize size, const QRegion& region)
{
    std::vector<bool> mask(static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()), false);
    for (const QRect& rect : region) {
        const QRect inside = rect.intersected(QRect(QPoint(0, 0), size));
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width()) + static_cast<std::size_t>(x)] =
                    true;
    }
    return mask;
}

// Pixels of exactly that colour outside `skip` (where text is drawn).
inline int countColour(const QImage& image, QColor colour, const QRegion& skip = {})
{
    const std::vector<bool> skipped = regionMask(image.size(), skip);
    int count = 0;
    std::size_t k = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x, ++k)
            count += !skipped[k] && image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

// The share of the pixels outside `skip` that differ clearly (by more than
// a quarter of the range in a channel) between two pictures of one size; 1
// for pictures of different sizes.
inline double differingShare(const QImage& a, const QImage& b, const QRegion& skip = {})
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const std::vector<bool> skipped = regionMask(a.size(), skip);
    int compared = 0;
    int differing = 0;
    std::size_t k = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x, ++k) {
            if (skipped[k])
                continue;
            ++compared;
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 64 || std::abs(p.green() - q.green()) > 64 ||
                std::abs(p.blue() - q.blue()) > 64)
                ++differing;
        }
    return compared == 0 ? 0 : static_cast<double>(differing) / compared;
}

// Where the widgets under `root` that show text (labels and buttons with a
// text, fields, lists, tabs) stand shown, in root's pixels, each widened by
// `margin`.
inline QRegion textWidgetRegion(const QWidget& root, int margin = 2)
{
    QRegion region;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root))
            continue;
        const auto* label = qobject_cast<const QLabel*>(widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const bool text = (label && !label->text().isEmpty()) || (button && !button->text().isEmpty()) ||
                          qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
                          qobject_cast<const QAbstractSpinBox*>(widget) ||
                          qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QTabBar*>(widget);
        if (text)
            region += QRect(widget->mapTo(&root, QPoint(0, 0)), widget->size())
                          .adjusted(-margin, -margin, margin, margin);
    }
    return region;
}

// A reference picture keeps, beside its pixels, where its text was drawn
// (in a text chunk of its PNG file), so that a picture compared with it
// leaves out the text of both: a font whose texts are wider or placed
// otherwise moves no text into the part compared.
inline bool saveReference(QImage picture, const QString& path, const QRegion& text)
{
    QStringList rects;
    for (const QRect& rect : text)
        rects << QStringLiteral("%1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    picture.setText(QStringLiteral("Text"), rects.join(QLatin1Char(';')));
    return picture.save(path, "PNG");
}

// The share of the pixels that differ clearly (as differingShare) between
// a picture and the reference kept at path, outside the text of both; 1
// when there is no reference there.
inline double differingShareFromReference(const QImage& picture, const QString& path, const QRegion& text)
{
    const QImage kept(path);
    if (kept.isNull())
        return 1;
    QRegion skip = text;
    for (const QString& rect : kept.text(QStringLiteral("Text")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList numbers = rect.split(QLatin1Char(' '));
        if (numbers.size() == 4)
            skip += QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
    }
    return differingShare(picture.convertToFormat(QImage::Format_RGB32), kept.convertToFormat(QImage::Format_RGB32),
                          skip);
}

} // namespace tqtest
