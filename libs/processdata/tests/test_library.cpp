// libtqprocessdata.so as the programs meet it: loaded by its file name and
// bound by name.

#include "fixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using namespace pdtest;

class Library {
public:
    Library()
        : m_handle(dlopen("libtqprocessdata.so", RTLD_NOW | RTLD_LOCAL))
    {
    }
    ~Library()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    void* get() const { return m_handle; }

private:
    void* m_handle;
};

TEST(ProcessDataLibrary, LoadsByNameAndExportsEveryFunction)
{
    Library library;
    ASSERT_NE(library.get(), nullptr) << dlerror();
    const char* exports[] = {
        "TQDataVersion", "TQHaltOperation", "FileCount", "TQProcessDataFile", "TQReadLatestPrice", "TQFinishImport",
        "TQGetLastEODDBPrice", "ResetLastPriceDB", "AddDataToLastPriceDB", "ResetTop150", "GetTop150",
        "GetLastDBFiguresByCode", "TQRepairEODFile", "TQSliceEODFile", "TQEODReportFileDates", "TQAdjustEODFile",
        "CopyPasteData", "TQExpandEODFile",
        // The date functions, under the same names as TQ-Main's.
        "TQFreeText", "IsLeap", "DaysInMonth", "DateSerial", "TimeSerial", "WeekDay", "INCDATE", "DECDATE",
        "GetDaysBetween", "GetLastWeekDateOfMonth", "GetLastWeekDateOfLastMonth", "GetLastWeekDateOfQtr", "Hour",
        "Minute", "Second", "CONVERTTIMETONUMBER", "MINUTEINDAY", "GETMINUTEINDEX", "DateAddSerial",
        "ConvertDateTimeToSerial", "ConvertUSDateTimeToSerial", "FormatDate", "FormatJustDate", "ValidDate",
        "MONTHSHORTNAME", "GetDayName", "CurrDateTime"};
    for (const char* name : exports)
        EXPECT_NE(dlsym(library.get(), name), nullptr) << name;
    // The library's own functions stay inside it.
    EXPECT_EQ(dlsym(library.get(), "_ZN7tqdates14GetDaysBetweenEii"), nullptr);

    tqtest::TempDir dir;
    writeStandardInstall(dir);
    auto version = reinterpret_cast<float (*)(const char*, TQProgressCallback, void*)>(
        dlsym(library.get(), "TQDataVersion"));
    EXPECT_EQ(version(dir.path().c_str(), nullptr, nullptr), 4.0f);
    auto import = reinterpret_cast<int32_t (*)(const char*)>(dlsym(library.get(), "TQProcessDataFile"));
    auto prices = dir.write("prices.txt", priceLine("BHP", "20240315", 1020));
    EXPECT_EQ(import(prices.c_str()), 1);
    EXPECT_EQ(readEod(dir.file("data/asx/BHP.EOD")).size, 1338);
    auto daysBetween = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(dlsym(library.get(), "GetDaysBetween"));
    EXPECT_EQ(daysBetween(45352, 45355), 2);
}

} // namespace
