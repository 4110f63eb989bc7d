// INI values, stored paths and the registry stand-in.

#include <tqmain/tqmain.h>

#include <platform/ini.h>
#include <platform/registry.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using tqtest::ScopedEnv;
using tqtest::ScriptedMessageBox;
using tqtest::TempDir;
using tqdates::takeText;

// Passes copies of check and the bounds by address, so anything ReadINIFile writes back into them
// is dropped here. Every key is read from section "General", and with the defaults (check 0,
// bounds 0 and 0) no range test is made.
std::string readIni(const std::string& file, const char* key, const char* defaultValue, int16_t check = 0,
                    float minimum = 0, float maximum = 0)
{
    return takeText(ReadINIFile(file.c_str(), "General", key, defaultValue, &check, &minimum, &maximum));
}

TEST(TQMainIniFile, ReadGivesTheDefaultForMissingEmptyOrOutOfRangeValues)
{
    TempDir dir;
    auto file = dir.write("TQ-Tarnwick.INI", "[General]\r\nTwelve=12\r\nWord=abc\r\nFive=5\r\nEmpty=\r\nOne=1\r\n"
                                                 "Ten=10abc\r\nTenth=0.1\r\nLong=" + std::string(300, 'x') + "\r\n"
                                                 "Grouped=1,000\r\nComma=2,5\r\n");
    struct Row {
        const char* key;
        int16_t check;
        const char* result;
    };
    // All rows read with bounds 1 to 10 and default "99". A check of -1 or 1 range-tests the value
    // and check 0 returns the stored text. For example, "Twelve" gives "99" under -1 because 12 is
    // above 10, but gives "12" under 0.
    const Row rows[] = {
        {"Missing", -1, "99"}, // the default itself is not range-tested
        {"Empty", -1, "99"},   {"Twelve", -1, "99"}, {"Word", -1, "99"}, {"Five", -1, "5"},
        {"Twelve", 0, "12"},   {"Word", 0, "abc"},   {"Five", 1, "5"},
        {"Twelve", 1, "99"},   // any non-zero flag checks
        {"One", -1, "1"}, // the bounds are inside, the text comes back as stored
        // A value that is not wholly a number is the default, not its first
        // digits; a decimal comma is no number either.
        {"Ten", -1, "99"},     {"Comma", -1, "99"},  {"Ten", 0, "10abc"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(readIni(file, r.key, "99", r.check, 1, 10), r.result) << r.key << " check " << r.check;
    // The number meets the bounds as a single: 0.1 is not below a minimum of 0.1f.
    EXPECT_EQ(readIni(file, "Tenth", "d", -1, 0.1f, 1), "0.1");
    // A minimum of 0.2f rejects 0.1, so the default "d" comes back.
    EXPECT_EQ(readIni(file, "Tenth", "d", -1, 0.2f, 1), "d");
    // Read whole, grouped thousands and all.
    EXPECT_EQ(readIni(file, "Grouped", "d", -1, 1, 2000), "1,000");
    // The grouped value counts as 1000: it passes 1 to 2000 above but fails a maximum of 10 here.
    EXPECT_EQ(readIni(file, "Grouped", "d", -1, 1, 10), "d");
    // No range check is made here, yet the stored 300 characters come back as the first 255.
    EXPECT_EQ(readIni(file, "Long", ""), std::string(255, 'x'));
    // A file that does not exist gives the default.
    EXPECT_EQ(readIni(dir.file("none.ini"), "Twelve", "d"), "d");
}

// Success is -1 and failure is 0. A null value removes the key, and a null key removes the whole
// section, which leaves the file with no sections.
TEST(TQMainIniFile, WriteReportsWhatHappened)
{
    TempDir dir;
    auto file = dir.file("TQ-Tarnwick.INI");
    EXPECT_EQ(WriteToINIFile(file.c_str(), "General", "Colour", "Blue"), -1);
    EXPECT_EQ(readIni(file, "Colour", ""), "Blue");
    EXPECT_EQ(WriteToINIFile(file.c_str(), "General", "Colour", nullptr), -1);
    EXPECT_EQ(readIni(file, "Colour", "gone"), "gone");
    EXPECT_EQ(WriteToINIFile(file.c_str(), "General", "Size", "3"), -1);
    EXPECT_EQ(WriteToINIFile(file.c_str(), "General", nullptr, nullptr), -1);
    EXPECT_TRUE(platform::ini::sectionNames(file).empty());

    // A file that cannot be written: its folder is a file.
    auto blocked = dir.write("notafolder", "x") + "/TQ-Tarnwick.INI";
    ScriptedMessageBox box;
    // A failed INI write answers 0 without showing any message box, unlike the registry calls
    // tested below.
    EXPECT_EQ(WriteToINIFile(blocked.c_str(), "General", "Colour", "Blue"), 0);
    EXPECT_TRUE(box.messages().empty());
}

// A leading "%" becomes the root, with a separator added when the path lacks one. Paths without
// "%" and empty paths come back unchanged.
TEST(TQMainIniFile, FillPathExpandsTheInstallMark)
{
    struct Row {
        const char* root;
        const char* path;
        const char* result;
    };
    const Row rows[] = {
        {"C:\\Program", "%\\Data", "C:\\Program\\Data"},
        {"C:\\Program", "%Data", "C:\\Program\\Data"},
        {"C:\\Program", "D:\\Data", "D:\\Data"},
        {"/home/u/TQTarnwick", "%/Data/ASX/", "/home/u/TQTarnwick/Data/ASX/"},
        {"C:\\Program", "", ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(takeText(FillPath(r.root, r.path)), r.result) << r.path;
}

class TQMainRegistry : public ::testing::Test {
protected:
    // check is taken by reference so tests can see what ReadFromRegisterA writes back into it.
    std::string read(const char* subKey, const char* name, const char* defaultValue, int16_t& check, float minimum = 0,
                     float maximum = 0)
    {
        return takeText(ReadFromRegisterA(&m_root, subKey, name, defaultValue, &check, &minimum, &maximum));
    }

    TempDir m_dir;
    ScopedEnv m_config{"TQT_CONFIG_HOME", m_dir.path()};
    uint32_t m_root = platform::HKEY_CURRENT_USER;
};

TEST_F(TQMainRegistry, WriteTrimsAndReadChecks)
{
    // The name and value are stored trimmed, so the read below finds "Level" holding "7".
    EXPECT_EQ(WriteToRegisterA(&m_root, "Software\\Tavlor\\Charts", "  Level  ", "  7  "), -1);
    int16_t check = -1;
    EXPECT_EQ(read("Software\\Tavlor\\Charts", "Level", "d", check, 1, 10), "7");
    // Under check -1, 7 lies outside 8 to 10, so the default comes back and check keeps -1.
    EXPECT_EQ(read("Software\\Tavlor\\Charts", "Level", "d", check, 8, 10), "d");
    EXPECT_EQ(check, -1);

    check = 1; // not -1: cleared, and no range check
    EXPECT_EQ(read("Software\\Tavlor\\Charts", "Level", "d", check, 8, 10), "7");
    // The flag is written back as 0.
    EXPECT_EQ(check, 0);

    EXPECT_EQ(read("Software\\Tavlor\\Charts", "Missing", "d", check), "d");
    // A missing value and a missing key both give the default.
    EXPECT_EQ(read("Software\\Nobody", "Level", "d", check), "d");

    std::string longName(200, 'n'), longValue(200, 'v');
    EXPECT_EQ(WriteToRegisterA(&m_root, "Software\\Tavlor\\Charts", longName.c_str(), longValue.c_str()), -1);
    // The 200-character name and value are stored as their first 127 characters, so only the cut
    // name finds the cut value.
    EXPECT_EQ(read("Software\\Tavlor\\Charts", longName.substr(0, 127).c_str(), "d", check), longValue.substr(0, 127));
}

TEST_F(TQMainRegistry, FailuresShowTheirMessage)
{
    ScriptedMessageBox box;
    // The box gets one scripted OK answer for each of the three failing calls below.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    uint32_t badRoot = 0x12345678;
    // A root the registry does not know fails with error 6.
    EXPECT_EQ(WriteToRegisterA(&badRoot, "Software\\X", "A", "1"), 0);
    int16_t levels = 1;
    EXPECT_EQ(DeleteRegKeyA(&m_root, "Software\\Missing", &levels), 0);
    EXPECT_EQ(DeleteRegValueA(&m_root, "Software\\Missing", "A"), 0);
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "There is an error 6 writing to the registry.");
    EXPECT_EQ(box.messages()[1].text, "There is an error 2 deleting a key from the registry.");
    EXPECT_EQ(box.messages()[2].text, "There is an error 2 deleting a value from the registry.");
    for (const auto& message : box.messages()) {
        EXPECT_EQ(message.title, "Registry Error");
        EXPECT_EQ(message.style, platform::MB_Critical);
    }
    EXPECT_EQ(box.beeps(), 1); // the write alone beeps first
}

TEST_F(TQMainRegistry, DeletesKeysDeepestFirst)
{
    ASSERT_EQ(WriteToRegisterA(&m_root, "A\\B\\C", "V", "1"), -1);
    int16_t levels = 2;
    // Two levels removes C, then B, and leaves A in place.
    EXPECT_EQ(DeleteRegKeyA(&m_root, "A\\B\\C", &levels), -1);
    auto& registry = platform::Registry::user();
    EXPECT_FALSE(registry.keyExists(m_root, "A\\B\\C"));
    EXPECT_FALSE(registry.keyExists(m_root, "A\\B"));
    EXPECT_TRUE(registry.keyExists(m_root, "A"));

    ASSERT_EQ(WriteToRegisterA(&m_root, "A", "V", "1"), -1);
    EXPECT_EQ(DeleteRegValueA(&m_root, "A", "V"), -1);
    int16_t check = 0;
    // Once the value is deleted, the read falls back to its default.
    EXPECT_EQ(read("A", "V", "gone", check), "gone");
}

} // namespace
