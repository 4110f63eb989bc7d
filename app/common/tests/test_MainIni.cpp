/*
 * Tests the main INI helpers. WriteINI and ReadINI work on the section named by
 * programState().IniSection, which starts as "General", in the file at MainIniPath. ReadINI can
 * also range-check a numeric value. ScopedIniSection switches the section for a scope and restores
 * it afterwards.
 */
#include "CommonFixture.h"

#include <common/MainIni.h>

#include <platform/ini.h>

using namespace MainIni;

namespace {

class MainIniTest : public CommonFixture {};

TEST_F(MainIniTest, ReadsAndWritesTheCurrentSection)
{
    WriteINI("Load Period", "300");
    EXPECT_EQ(platform::ini::readString(programState().MainIniPath, "General", "Load Period", ""), "300");
    EXPECT_EQ(ReadINI("Load Period", "254"), "300");
    EXPECT_EQ(ReadINI("Missing", "dflt"), "dflt");

    WriteINI("Empty", "");
    // A value written as empty reads back as the default.
    EXPECT_EQ(ReadINI("Empty", "dflt"), "dflt");

    WriteINI("Long", std::string(300, 'a'));
    // A stored value is read back cut to 255 characters.
    EXPECT_EQ(ReadINI("Long", ""), std::string(255, 'a'));
}

TEST_F(MainIniTest, RangeCheckGivesTheDefaultOutsideTheRange)
{
    struct Row {
        const char* value;
        const char* result;
    } rows[] = {{"1", "1"},     {"1500", "1500"}, {"0", "254"}, {"1501", "254"}, {"abc", "254"},
                // Read whole: a value that is not wholly a number is the default,
                // not its first digits; grouped thousands are a number.
                {"20 bars", "254"}, {"1,000", "1,000"}};
    for (const auto& row : rows) {
        WriteINI("Load Period", row.value);
        // Outside 1 to 1500, or not wholly a number, the default "254" is returned. "1,000" passes
        // the check and is returned as written.
        EXPECT_EQ(ReadINI("Load Period", "254", 1, 1, 1500), row.result) << row.value;
        EXPECT_EQ(ReadINI("Load Period", "254"), row.value) << "without the check: " << row.value;
    }
}

TEST_F(MainIniTest, ScopedSectionRestoresTheSectionOnEveryReturn)
{
    // The early return checks that the section is restored however the scope ends.
    auto readOther = [](bool early) {
        ScopedIniSection section("RizuVorovod");
        WriteINI("Data Mngr Running", "0");
        if (early)
            return;
        WriteINI("Other", "1");
    };
    readOther(true);
    EXPECT_EQ(programState().IniSection, "General");
    readOther(false);
    EXPECT_EQ(programState().IniSection, "General");
    EXPECT_EQ(platform::ini::readString(programState().MainIniPath, "RizuVorovod", "Data Mngr Running", "x"), "0");
}

} // namespace
