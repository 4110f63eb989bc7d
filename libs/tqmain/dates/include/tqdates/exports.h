#ifndef TQDATES_EXPORTS_H
#define TQDATES_EXPORTS_H
/*
 * The exported C functions of the date module. TQ-Main, TQ-ProcessData and
 * TQ-History each export this same set under these names.
 *
 * Texts: every text passed in is UTF-8 and NUL-terminated. Every text an
 * export returns is a new NUL-terminated UTF-8 text that the caller owns and
 * releases with TQFreeText (any of the three libraries' TQFreeText will do;
 * C++ callers use tqdates::takeText). A returned text is null only when
 * memory ran out.
 *
 * Booleans are -1 for true and 0 for false. Arguments passed by reference
 * are pointers; those marked const are only read.
 */

#include <stdint.h>

#ifdef __cplusplus
#define TQ_EXTERN_C extern "C"
#else
#define TQ_EXTERN_C
#endif

#define TQ_API TQ_EXTERN_C __attribute__((visibility("default")))

/* Releases a text an export returned; null is allowed. */
TQ_API void TQFreeText(char* text);

TQ_API int16_t IsLeap(int16_t year);
/* 0 for a month outside 1-12. */
TQ_API int16_t DaysInMonth(int16_t month, int16_t year);
TQ_API int32_t DateSerial(int16_t year, const int16_t* month, const int16_t* day);
TQ_API double TimeSerial(int16_t hour, const int16_t* minute, const int16_t* second);
/* 1 Sunday ... 7 Saturday. */
TQ_API int32_t WeekDay(int32_t serial);
TQ_API int32_t INCDATE(int32_t serial);
TQ_API int32_t DECDATE(int32_t serial);
/* Monday-to-Friday dates from fromDate to toDate, both included. */
TQ_API int32_t GetDaysBetween(int32_t fromDate, int32_t toDate);
TQ_API int32_t GetLastWeekDateOfMonth(int32_t serial);
TQ_API int32_t GetLastWeekDateOfLastMonth(int32_t serial);
TQ_API int32_t GetLastWeekDateOfQtr(int32_t serial);
TQ_API int16_t Hour(double serial);
TQ_API int16_t Minute(double serial);
TQ_API int16_t Second(double serial);
TQ_API int16_t CONVERTTIMETONUMBER(double serial);
TQ_API int16_t MINUTEINDAY(double serial);
TQ_API int32_t GETMINUTEINDEX(double serial);
/* unit "S", "M", "H" or "D"; any other unit returns serial unchanged. */
TQ_API double DateAddSerial(const char* unit, double amount, double serial);

TQ_API double ConvertDateTimeToSerial(const char* text);
TQ_API double ConvertUSDateTimeToSerial(const char* text);
/* "DD-MM-YYYY HH:MM:SS" */
TQ_API char* FormatDate(double serial);
/* "YYYYMMDD" */
TQ_API char* FormatJustDate(double serial);
/* The day serial of a text "YYYYMMDD" of eight digits naming a real day,
   else 0. */
TQ_API int32_t JustDateSerial(const char* text);
TQ_API int16_t ValidDate(const char* text);
/* Empty outside 1-12. */
TQ_API char* MONTHSHORTNAME(int16_t month);
/* "UnKnown" outside 1-7 (and for a null day). */
TQ_API char* GetDayName(const int32_t* day);
TQ_API char* CurrDateTime(void);

#ifdef __cplusplus
#include <string>

namespace tqdates {

// Takes a returned text over: its contents, the text itself released.
inline std::string takeText(char* text)
{
    std::string result = text ? std::string(text) : std::string();
    TQFreeText(text);
    return result;
}

// "YYYYMMDD" of a day serial, for the programs: the date module's one
// writer of the compact date (library code calls FormatJustDate of
// tqdates/dates.h).
inline std::string justDateText(double serial) { return takeText(::FormatJustDate(serial)); }

} // namespace tqdates
#endif

#endif
