// The exported entry points of the date module; each only forwards to the
// hidden C++ functions so that the library's own code never goes through an
// exported (and so interposable) symbol.

#include <tqdates/dates.h>
#include <tqdates/exports.h>

#include <cstdlib>

namespace {

// True becomes -1, with all bits set, and false 0.
int16_t flag(bool value) { return value ? -1 : 0; }
// A null month, minute or similar pointer counts as 0.
int valueOf(const int16_t* p) { return p ? *p : 0; }
// Null text is read as empty.
std::string_view textOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

} // namespace

// Releases the strings the exports below return, which are allocated with malloc; free accepts
// null.
void TQFreeText(char* text) { std::free(text); }

int16_t IsLeap(int16_t year) { return flag(tqdates::IsLeap(year)); }
int16_t DaysInMonth(int16_t month, int16_t year) { return static_cast<int16_t>(tqdates::DaysInMonth(month, year)); }

// A null day gives day 0, the serial of the day before the month's first; for example, 2024 with
// March gives 45351.
int32_t DateSerial(int16_t year, const int16_t* month, const int16_t* day)
{
    return tqdates::DateSerial(year, valueOf(month), valueOf(day));
}

double TimeSerial(int16_t hour, const int16_t* minute, const int16_t* second)
{
    return tqdates::TimeSerial(hour, valueOf(minute), valueOf(second));
}

int32_t WeekDay(int32_t serial) { return tqdates::WeekDay(serial); }
int32_t INCDATE(int32_t serial) { return tqdates::INCDATE(serial); }
int32_t DECDATE(int32_t serial) { return tqdates::DECDATE(serial); }
int32_t GetDaysBetween(int32_t fromDate, int32_t toDate) { return tqdates::GetDaysBetween(fromDate, toDate); }
int32_t GetLastWeekDateOfMonth(int32_t serial) { return tqdates::GetLastWeekDateOfMonth(serial); }
int32_t GetLastWeekDateOfLastMonth(int32_t serial) { return tqdates::GetLastWeekDateOfLastMonth(serial); }
int32_t GetLastWeekDateOfQtr(int32_t serial) { return tqdates::GetLastWeekDateOfQtr(serial); }
int16_t Hour(double serial) { return tqdates::Hour(serial); }
int16_t Minute(double serial) { return tqdates::Minute(serial); }
int16_t Second(double serial) { return tqdates::Second(serial); }
int16_t CONVERTTIMETONUMBER(double serial) { return tqdates::CONVERTTIMETONUMBER(serial); }
int16_t MINUTEINDAY(double serial) { return tqdates::MINUTEINDAY(serial); }
int32_t GETMINUTEINDEX(double serial) { return tqdates::GETMINUTEINDEX(serial); }

double DateAddSerial(const char* unit, double amount, double serial)
{
    return tqdates::DateAddSerial(textOf(unit), amount, serial);
}

double ConvertDateTimeToSerial(const char* text) { return tqdates::ConvertDateTimeToSerial(textOf(text)); }
double ConvertUSDateTimeToSerial(const char* text) { return tqdates::ConvertUSDateTimeToSerial(textOf(text)); }
// The returned text belongs to the caller, who must release it with TQFreeText; it is null if the
// copy cannot be made.
char* FormatDate(double serial) { return tqdates::newText(tqdates::FormatDate(serial)); }
char* FormatJustDate(double serial) { return tqdates::newText(tqdates::FormatJustDate(serial)); }
int32_t JustDateSerial(const char* text) { return tqdates::JustDateSerial(textOf(text)); }
// Returns -1 for a valid date and 0 otherwise, null text included.
int16_t ValidDate(const char* text) { return flag(tqdates::ValidDate(textOf(text))); }
char* MONTHSHORTNAME(int16_t month) { return tqdates::newText(tqdates::MONTHSHORTNAME(month)); }
// The day is passed by pointer; null counts as 0 and so gives UnKnown.
char* GetDayName(const int32_t* day) { return tqdates::newText(tqdates::GetDayName(day ? *day : 0)); }
char* CurrDateTime(void) { return tqdates::newText(tqdates::CurrDateTime()); }
