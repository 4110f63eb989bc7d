#pragma once
// Whole numbers as the system rounds them: halves to even.

#include <platform/numeric.h>

#include <cstdint>

namespace tools::internal {

inline int16_t whole16(double value)
{
    return platform::toInt16(value);
}

inline int32_t whole32(double value)
{
    return platform::toInt32(value);
}

} // namespace tools::internal
