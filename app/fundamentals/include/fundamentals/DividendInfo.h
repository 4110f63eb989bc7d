#pragma once
// What the program asks of an instrument's dividends in the dividend
// database (Common\TQDividend.MDB, table tblDividends). Dates are whole-day
// date serials.

#include <cstdint>
#include <string>

namespace DividendInfo {

// The ex and pay dates of the code's dividend with the latest ex date; true
// when the code has a dividend, otherwise false with the dates untouched.
// Opens the dividend database when it is not open (the opener tells the
// user when it cannot) and closes it again afterwards.
bool GetLastDividendDates(const std::string& symbol, int32_t& exDate, int32_t& payDate);

} // namespace DividendInfo
