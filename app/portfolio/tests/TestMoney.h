#pragma once
// Money in the tests' own terms.

#include <platform/db/value.h>

inline platform::db::Currency money(double amount)
{
    return platform::db::Currency::fromDouble(amount);
}
