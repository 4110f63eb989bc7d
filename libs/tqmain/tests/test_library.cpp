// libtqmain.so as the programs meet it: loaded by its file name, bound by
// name, and immune to other libraries exporting the same date functions.

#include "eod_fixture.h"
#include "loaded_library.h"

#include <tqmain/tqmain.h>

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

using tqtest::TempDir;
using namespace tqmain::fixture;

TEST(TQMainLibrary, LoadsByNameAndExportsEveryFunction)
{
    LoadedLibrary library("libtqmain.so");
    ASSERT_NE(library.get(), nullptr) << dlerror();

    const char* exports[] = {
        "TQFreeText", "IsLeap", "DaysInMonth", "DateSerial", "TimeSerial", "WeekDay", "INCDATE", "DECDATE",
        "GetDaysBetween", "GetLastWeekDateOfMonth", "GetLastWeekDateOfLastMonth", "GetLastWeekDateOfQtr", "Hour",
        "Minute", "Second", "CONVERTTIMETONUMBER", "MINUTEINDAY", "GETMINUTEINDEX", "DateAddSerial",
        "ConvertDateTimeToSerial", "ConvertUSDateTimeToSerial", "FormatDate", "FormatJustDate", "JustDateSerial", "ValidDate",
        "MONTHSHORTNAME", "GetDayName", "CurrDateTime", "TQMainVersion", "ReadEODHeaderRecord",
        "ReadEODDataRecordByNumber", "ReadEODDataRecordByDate", "ReadEODDataRecordByBlock", "WriteEODHeaderRecord",
        "MinMaxEODFile", "ScaleVertAxis", "GetCRC", "CompareFilesByCRC", "GetMD5Digest", "WriteToINIFile",
        "ReadINIFile", "FillPath", "WriteToRegisterA", "ReadFromRegisterA", "DeleteRegKeyA", "DeleteRegValueA",
        "GetMoonDates", "SwapInt", "SwapSng", "SwapLng", "SwapDbl", "Truncate", "Chop", "ZTrim", "Proper",
        "PercentDiff", "FileExists", "RenameFile", "ExtractFileName", "ShellSync", "GetWindowsVersion",
        "TQSetWindowHost", "CenterWindow", "EnumLines", "ReadBit", "GetDriveLetters",
    };
    for (const char* name : exports)
        EXPECT_NE(dlsym(library.get(), name), nullptr) << name;
    // The module's own functions stay inside the library.
    EXPECT_EQ(dlsym(library.get(), "_ZN7tqdates14GetDaysBetweenEii"), nullptr);

    auto version = library.bind<float (*)()>("TQMainVersion");
    EXPECT_EQ(version(), 1.4f);
    auto daysBetween = library.bind<int32_t (*)(int32_t, int32_t)>("GetDaysBetween");
    EXPECT_EQ(daysBetween(45352, 45355), 2);
    auto formatDate = library.bind<char* (*)(double)>("FormatDate");
    auto freeText = library.bind<void (*)(char*)>("TQFreeText");
    char* text = formatDate(36526.5);
    EXPECT_STREQ(text, "01-01-2000 12:00:00");
    freeText(text);

    TempDir dir;
    auto records = weekdayRecords(36528, 10);
    auto path = dir.write("BHP.EOD", fileBytes(headerFor(records), records));
    auto readHeader = library.bind<int32_t (*)(const char*, EodHeader*)>("ReadEODHeaderRecord");
    EodHeader header{};
    EXPECT_EQ(readHeader(path.c_str(), &header), 10);
}

// In a link-map namespace of its own the interposer comes ahead of
// libtqmain.so, so any call of TQ-Main's that went through an exported
// date name would reach the interposer's wrong answers.
TEST(TQMainLibrary, OwnCodeCallsItsOwnDateModule)
{
#if defined(__SANITIZE_ADDRESS__)
    // A new link-map namespace loads its own libraries without the
    // sanitizer runtime ahead of them, which the runtime refuses.
    GTEST_SKIP() << "a second link-map namespace cannot run under AddressSanitizer";
#endif
    LoadedLibrary interposer(dlmopen(LM_ID_NEWLM, TQMAIN_INTERPOSER, RTLD_NOW | RTLD_LOCAL));
    ASSERT_NE(interposer.get(), nullptr) << dlerror();
    auto interposed = interposer.bind<int32_t (*)(int32_t, int32_t)>("GetDaysBetween");
    ASSERT_EQ(interposed(45352, 45355), 1000000) << "the interposer does not come first";

    TempDir dir;
    auto records = weekdayRecords(36528, 140);
    auto path = dir.write("BHP.EOD", fileBytes(headerFor(records), records));

    auto byDate = interposer.bind<float (*)(const char*, int32_t, PriceBar*)>("ReadEODDataRecordByDate");
    ASSERT_NE(byDate, nullptr);
    PriceBar bar{};
    EXPECT_EQ(byDate(path.c_str(), 36530, &bar), records.back().Close);
    EXPECT_EQ(bar.Date, 36530);

    auto byBlock =
        interposer.bind<int32_t (*)(const char*, int32_t, int32_t, int16_t, PriceBar*)>("ReadEODDataRecordByBlock");
    std::vector<PriceBar> bars(140);
    EXPECT_EQ(byBlock(path.c_str(), 1, 140, 1, bars.data()), 28); // whole weeks
    EXPECT_EQ(byBlock(path.c_str(), 1, 140, 2, bars.data()), 7);
    EXPECT_EQ(byBlock(path.c_str(), 1, 140, 3, bars.data()), 3);
}

} // namespace
