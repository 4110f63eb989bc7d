// libtqhistory.so as the main program binds it: every export by name.

#include "history_fixture.h"

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>

namespace {

// Opens the built library by path with RTLD_NOW, so every undefined symbol must resolve at load,
// and with RTLD_LOCAL, so its names are reached only through dlsym.
TEST(HistoryLibrary, ExportsItsEntryPointsAndTheDateModule)
{
    void* library = dlopen(TQHISTORY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // Each export must be found by its exact, unmangled name.
    for (const char* name :
         {"InitaliseHistoryDLL", "DisplayChartIt", "CloseHistoryChart", "LoadDataFile", "SetHistoryNotifyCallback",
          "IsLeap", "DaysInMonth", "DateAddSerial", "WeekDay", "ConvertDateTimeToSerial", "ConvertUSDateTimeToSerial",
          "TimeSerial", "DateSerial", "FormatDate", "FormatJustDate", "JustDateSerial", "ValidDate", "MONTHSHORTNAME", "INCDATE",
          "DECDATE", "GetDaysBetween", "GetLastWeekDateOfMonth", "GetLastWeekDateOfLastMonth",
          "GetLastWeekDateOfQtr", "GetDayName", "CurrDateTime", "Hour", "Minute", "Second", "CONVERTTIMETONUMBER",
          "MINUTEINDAY", "GETMINUTEINDEX", "TQFreeText"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;

    tqtest::TempDir dir;
    const std::string file = dir.write(
        "X.EOD", historytest::eodBytes(historytest::weekdayBars(historytest::kMonday3Jan2000, 10,
                                                                [](int i) { return 1.0f + i; })));
    // The cast must match the export's C signature; period 0 gives the 10 daily bars and period 1
    // the 2 weekly bars of two full weeks.
    auto load = reinterpret_cast<int32_t (*)(const char*, int16_t)>(dlsym(library, "LoadDataFile"));
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load(file.c_str(), 0), 10);
    EXPECT_EQ(load(file.c_str(), 1), 2);
    auto daysBetween = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(dlsym(library, "GetDaysBetween"));
    ASSERT_NE(daysBetween, nullptr);
    EXPECT_EQ(daysBetween(45352, 45355), 2);
}

} // namespace
