#pragma once
// The small market of the demo tests: a year of a dozen shares and a few
// long codes and options, ending on Friday 28 June 2024.

#include "DemoMarket.h"

#include <tqmain/tqmain.h>

namespace demotest {

inline demodata::DemoSize smallMarket()
{
    demodata::DemoSize size;
    size.shares = 12;
    size.longCodes = 2;
    size.options = 2;
    size.years = 1;
    int16_t month = 6;
    int16_t day = 28;
    size.lastDay = DateSerial(2024, &month, &day);
    return size;
}

} // namespace demotest
