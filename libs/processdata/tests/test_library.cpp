// libtqprocessdata.so as the programs meet it: loaded by its file name and
// bound by name.

#include "fixture.h"

#include <loaded_library.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using namespace pdtest;
using tqmain::fixture::LoadedLibrary;

TEST(ProcessDataLibrary, LoadsByNameAndExportsEveryFunction)
{
    // Loading by bare file name leaves the search to the dynamic loader, so the test finds the
    // library the same way the programs do.
    LoadedLibrary library("libtqprocessdata.so");
    // When loading fails, dlerror gives the loader's reason and it is printed with the failure.
    ASSERT_NE(library.get(), nullptr) << dlerror();
    const char* exports[] = {
        "TQDataVersion", "TQHaltOperation", "FileCount", "TQProcessDataFile", "TQReadLatestPrice", "TQFinishImport",
        "TQGetLastEODDBPrice", "ResetLastPriceDB", "AddDataToLastPriceDB", "ResetTop150", "GetTop150",
        "GetLastDBFiguresByCode", "TQRepairEODFile", "TQSliceEODFile", "TQEODReportFileDates", "TQAdjustEODFile",
        "CopyPasteData", "TQExpandEODFile", "TQSetImportNoticeCallback", "TQRefreshLastPrice",
        // The date functions, under the same names as TQ-Main's.
        "TQFreeText", "IsLeap", "DaysInMonth", "DateSerial", "TimeSerial", "WeekDay", "INCDATE", "DECDATE",
        "GetDaysBetween", "GetLastWeekDateOfMonth", "GetLastWeekDateOfLastMonth", "GetLastWeekDateOfQtr", "Hour",
        "Minute", "Second", "CONVERTTIMETONUMBER", "MINUTEINDAY", "GETMINUTEINDEX", "DateAddSerial",
        "ConvertDateTimeToSerial", "ConvertUSDateTimeToSerial", "FormatDate", "FormatJustDate", "JustDateSerial", "ValidDate",
        "MONTHSHORTNAME", "GetDayName", "CurrDateTime"};
    // Each name is looked up on its own and streamed with a failure, so one absent export is
    // reported by name without stopping the rest.
    for (const char* name : exports)
        EXPECT_NE(dlsym(library.get(), name), nullptr) << name;
    // The library's own functions stay inside it.
    EXPECT_EQ(dlsym(library.get(), "_ZN7tqdates14GetDaysBetweenEii"), nullptr);

    // The calls below go through bound pointers, showing that the exports reach working code and
    // not just that the symbols resolve.
    tqtest::TempDir dir;
    writeStandardInstall(dir);
    auto version = library.bind<float (*)(const char*, TQProgressCallback, void*)>("TQDataVersion");
    // A successful load of the standard install returns 4.0; the table tests show 0.0 when loading
    // fails.
    EXPECT_EQ(version(dir.path().c_str(), nullptr, nullptr), 4.0f);
    auto import = library.bind<int32_t (*)(const char*)>("TQProcessDataFile");
    auto prices = dir.write("prices.txt", priceLine("BHP", "20240315", 1020));
    EXPECT_EQ(import(prices.c_str()), 1);
    // The one imported price line lands in the market's folder, data/asx, as BHP.EOD.
    EXPECT_EQ(readEod(dir.file("data/asx/BHP.EOD")).size, 1338);
    auto daysBetween = library.bind<int32_t (*)(int32_t, int32_t)>("GetDaysBetween");
    // Both ends are counted, so the span holds four days; 2 comes back because the weekend days in
    // it are left out.
    EXPECT_EQ(daysBetween(45352, 45355), 2);
}

} // namespace
