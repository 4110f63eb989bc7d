#pragma once
// What the fundamentals windows share in placing their controls.

#include <platform/qt/fonts.h>
#include <platform/twips.h>

#include <QFont>

namespace FundamentalsInternal {

// Whole pixels of a length in twips.
inline int pixels(double twips)
{
    return static_cast<int>(platform::pixelsFromTwips(twips) + 0.5);
}

// The font the windows' twip layouts were made for.
inline QFont formFont()
{
    QFont font(platform::qt::fontFamily("MS Sans Serif"));
    font.setPointSize(8);
    return font;
}

} // namespace FundamentalsInternal
