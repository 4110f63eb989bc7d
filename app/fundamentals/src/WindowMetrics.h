#pragma once
// What the fundamentals windows share in placing their controls.

#include <platform/twips.h>

namespace FundamentalsInternal {

// Whole pixels of a length in twips.
inline int pixels(double twips)
{
    return static_cast<int>(platform::pixelsFromTwips(twips) + 0.5);
}

} // namespace FundamentalsInternal
