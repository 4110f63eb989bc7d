/*
 * Exercises Registry, which keeps registry-style keys and values in an INI file. A key path under
 * a root handle becomes a section named by the root's name joined to the normalized path, and
 * values are name=value lines. Lookups ignore case in both key paths and value names. Methods
 * return REG_ codes, and an unknown root handle gives an empty section name, nullopt or
 * REG_INVALID_HANDLE. Creating a key writes a section for each ancestor. Deleting needs a key with
 * no children, one level at a time.
 */
#include <platform/files.h>
#include <platform/registry.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

namespace {

using namespace platform;
using tqtest::TempDir;

// Members initialize in declaration order, so m_dir exists before m_registry is built on a file
// inside it. Each test gets a fresh folder.
class RegistryTest : public ::testing::Test {
protected:
    TempDir m_dir;
    Registry m_registry{m_dir.file("registry.ini")};
};

// Leading and trailing separators are dropped, doubled ones collapse, and '/' becomes '\'. An
// empty path gives just the root's name.
TEST_F(RegistryTest, SectionNamePerKeyPath)
{
    EXPECT_EQ(Registry::sectionName(HKEY_CURRENT_USER, "Software\\Tavlor\\Charts"),
              "HKEY_CURRENT_USER\\Software\\Tavlor\\Charts");
    EXPECT_EQ(Registry::sectionName(HKEY_LOCAL_MACHINE, "\\A\\\\B/C\\"), "HKEY_LOCAL_MACHINE\\A\\B\\C");
    EXPECT_EQ(Registry::sectionName(HKEY_CLASSES_ROOT, ""), "HKEY_CLASSES_ROOT");
    EXPECT_EQ(Registry::sectionName(0x12345678u, "Software"), "");
}

TEST_F(RegistryTest, ValuesRoundTripThroughCaseInsensitiveKeys)
{
    ASSERT_EQ(m_registry.setValue(HKEY_CURRENT_USER, "Software\\Tavlor\\Charts", "Version", "2.0.20"), REG_OK);
    EXPECT_EQ(m_registry.value(HKEY_CURRENT_USER, "SOFTWARE\\tavlor\\CHARTS", "version"), "2.0.20");
    EXPECT_EQ(m_registry.value(HKEY_LOCAL_MACHINE, "Software\\Tavlor\\Charts", "Version"), std::nullopt);
    EXPECT_EQ(m_registry.value(HKEY_CURRENT_USER, "Software\\Tavlor\\Charts", "Missing"), std::nullopt);
    EXPECT_EQ(m_registry.value(HKEY_CURRENT_USER, "Software\\Missing", "Version"), std::nullopt);

    // A name differing only in case replaces the value rather than adding a second one.
    ASSERT_EQ(m_registry.setValue(HKEY_CURRENT_USER, "Software\\Tavlor\\Charts", "VERSION", "2.0.21"), REG_OK);
    EXPECT_EQ(m_registry.value(HKEY_CURRENT_USER, "Software\\Tavlor\\Charts", "Version"), "2.0.21");
    EXPECT_EQ(m_registry.value(0x12345678u, "Software\\Tavlor\\Charts", "Version"), std::nullopt);
    EXPECT_EQ(m_registry.setValue(0x12345678u, "Software", "x", "1"), REG_INVALID_HANDLE);
}

// Values come back exactly as stored, including blanks, quotes, '=', 300 characters and UTF-8. The
// name "" addresses the default value.
TEST_F(RegistryTest, ValuesKeepBlanksQuotesAndLength)
{
    const std::string values[] = {"", "  padded  ", "\"quoted\"", "'single'", "a=b", std::string(300, 'v'),
                                  "caf\xC3\xA9"};
    int n = 0;
    for (const auto& value : values) {
        auto name = "v" + std::to_string(n++);
        ASSERT_EQ(m_registry.setValue(HKEY_CURRENT_USER, "Software\\X", name, value), REG_OK) << value;
        EXPECT_EQ(m_registry.value(HKEY_CURRENT_USER, "Software\\X", name), value);
    }
    // The unnamed (default) value of a key.
    ASSERT_EQ(m_registry.setValue(HKEY_CLASSES_ROOT, "CLSID\\{1}\\InprocServer32", "", "/lib/x.so"), REG_OK);
    EXPECT_EQ(m_registry.value(HKEY_CLASSES_ROOT, "CLSID\\{1}\\InprocServer32", ""), "/lib/x.so");
    // A text that cannot be stored is refused, not written half.
    EXPECT_EQ(m_registry.setValue(HKEY_CURRENT_USER, "Software\\X", "v0", "line\nbreak"), REG_WRITE_FAULT);
    // The refused newline leaves v0 at its earlier empty value.
    EXPECT_EQ(m_registry.value(HKEY_CURRENT_USER, "Software\\X", "v0"), "");
}

// Ancestors are created too, and "software\TAVLOR" merges with the existing Tavlor key. An empty
// path is the root, which exists for a known handle. subKeys lists only direct children.
TEST_F(RegistryTest, CreateKeyMakesParentsAndListsChildren)
{
    ASSERT_EQ(m_registry.createKey(HKEY_CURRENT_USER, "Software\\Tavlor\\Charts\\Recent"), REG_OK);
    ASSERT_EQ(m_registry.createKey(HKEY_CURRENT_USER, "software\\TAVLOR\\Watch"), REG_OK);
    EXPECT_TRUE(m_registry.keyExists(HKEY_CURRENT_USER, "Software"));
    EXPECT_TRUE(m_registry.keyExists(HKEY_CURRENT_USER, "Software\\Tavlor\\Charts"));
    EXPECT_TRUE(m_registry.keyExists(HKEY_CURRENT_USER, "SOFTWARE\\tavlor\\charts\\recent\\"));
    EXPECT_TRUE(m_registry.keyExists(HKEY_CURRENT_USER, ""));
    EXPECT_FALSE(m_registry.keyExists(HKEY_LOCAL_MACHINE, "Software"));
    EXPECT_FALSE(m_registry.keyExists(0x12345678u, ""));
    EXPECT_EQ(m_registry.subKeys(HKEY_CURRENT_USER, "Software\\Tavlor"),
              (std::vector<std::string>{"Charts", "Watch"}));
    EXPECT_EQ(m_registry.subKeys(HKEY_CURRENT_USER, ""), (std::vector<std::string>{"Software"}));
    EXPECT_TRUE(m_registry.subKeys(HKEY_CURRENT_USER, "Software\\Tavlor\\Watch").empty());
    // Creating it again changes nothing.
    ASSERT_EQ(m_registry.createKey(HKEY_CURRENT_USER, "Software\\Tavlor"), REG_OK);
    EXPECT_EQ(m_registry.subKeys(HKEY_CURRENT_USER, "Software"), (std::vector<std::string>{"Tavlor"}));
}

// A file with only the deep section still implies its parents. Tavlor has a child, so deleting it
// is refused.
TEST_F(RegistryTest, HandWrittenDeepSectionNamesItsParents)
{
    m_dir.write("registry.ini", "[HKEY_CURRENT_USER\\Software\\Tavlor\\Charts]\r\nVersion=1\r\n");
    EXPECT_EQ(m_registry.subKeys(HKEY_CURRENT_USER, "Software"), (std::vector<std::string>{"Tavlor"}));
    EXPECT_EQ(m_registry.deleteKey(HKEY_CURRENT_USER, "Software\\Tavlor"), REG_ACCESS_DENIED);
}

// A key with a child, or the root, gives ACCESS_DENIED, and a missing key gives FILE_NOT_FOUND.
// Deleting C leaves B's own values.
TEST_F(RegistryTest, DeleteKeyNeedsAnExistingLeaf)
{
    ASSERT_EQ(m_registry.setValue(HKEY_CURRENT_USER, "A\\B\\C", "v", "1"), REG_OK);
    ASSERT_EQ(m_registry.setValue(HKEY_CURRENT_USER, "A\\B", "w", "2"), REG_OK);

    EXPECT_EQ(m_registry.deleteKey(HKEY_CURRENT_USER, "A\\B"), REG_ACCESS_DENIED);
    EXPECT_EQ(m_registry.deleteKey(HKEY_CURRENT_USER, "A\\X"), REG_FILE_NOT_FOUND);
    EXPECT_EQ(m_registry.deleteKey(HKEY_CURRENT_USER, ""), REG_ACCESS_DENIED);
    EXPECT_EQ(m_registry.deleteKey(0x12345678u, "A"), REG_INVALID_HANDLE);

    // Deepest first, as a caller deleting levels of a path does.
    EXPECT_EQ(m_registry.deleteKey(HKEY_CURRENT_USER, "a\\b\\c\\"), REG_OK);
    EXPECT_FALSE(m_registry.keyExists(HKEY_CURRENT_USER, "A\\B\\C"));
    EXPECT_EQ(m_registry.value(HKEY_CURRENT_USER, "A\\B", "w"), "2");
    EXPECT_EQ(m_registry.deleteKey(HKEY_CURRENT_USER, "A\\B\\"), REG_OK);
    EXPECT_EQ(m_registry.deleteKey(HKEY_CURRENT_USER, "A\\B\\"), REG_FILE_NOT_FOUND);
    EXPECT_EQ(m_registry.subKeys(HKEY_CURRENT_USER, "A"), std::vector<std::string>{});
}

// The key and value names match ignoring case. A missing value or key gives FILE_NOT_FOUND, and
// removing a value leaves its key.
TEST_F(RegistryTest, DeleteValue)
{
    ASSERT_EQ(m_registry.setValue(HKEY_CURRENT_USER, "Software\\X", "Keep", "1"), REG_OK);
    ASSERT_EQ(m_registry.setValue(HKEY_CURRENT_USER, "Software\\X", "Drop", "2"), REG_OK);
    EXPECT_EQ(m_registry.deleteValue(HKEY_CURRENT_USER, "software\\x", "DROP"), REG_OK);
    EXPECT_EQ(m_registry.value(HKEY_CURRENT_USER, "Software\\X", "Drop"), std::nullopt);
    EXPECT_EQ(m_registry.value(HKEY_CURRENT_USER, "Software\\X", "Keep"), "1");
    EXPECT_EQ(m_registry.deleteValue(HKEY_CURRENT_USER, "Software\\X", "Drop"), REG_FILE_NOT_FOUND);
    EXPECT_EQ(m_registry.deleteValue(HKEY_CURRENT_USER, "Software\\Missing", "Keep"), REG_FILE_NOT_FOUND);
    EXPECT_TRUE(m_registry.keyExists(HKEY_CURRENT_USER, "Software\\X"));
}

// The INI file's parent path is a file, so the registry cannot be written and both calls report
// WRITE_FAULT.
TEST_F(RegistryTest, WriteFaultWhenTheFileCannotBeWritten)
{
    m_dir.write("blocker", "a file where the folder should be");
    Registry blocked(m_dir.file("blocker/registry.ini"));
    EXPECT_EQ(blocked.createKey(HKEY_CURRENT_USER, "Software"), REG_WRITE_FAULT);
    EXPECT_EQ(blocked.setValue(HKEY_CURRENT_USER, "Software", "v", "1"), REG_WRITE_FAULT);
}

// The file lands in the folder TQT_CONFIG_HOME names. Sections come parent first with CRLF line
// ends, and each ancestor section stays empty.
TEST(RegistryUser, LivesInTheConfigurationFolder)
{
    TempDir dir;
    tqtest::ScopedEnv config("TQT_CONFIG_HOME", dir.file("config"));
    auto& user = Registry::user();
    EXPECT_EQ(user.file(), dir.file("config/registry.ini"));
    ASSERT_EQ(user.setValue(HKEY_CURRENT_USER, "Software\\Tavlor\\Charts", "Path", "/x"), REG_OK);
    EXPECT_EQ(dir.read("config/registry.ini"), "[HKEY_CURRENT_USER\\Software]\r\n"
                                               "[HKEY_CURRENT_USER\\Software\\Tavlor]\r\n"
                                               "[HKEY_CURRENT_USER\\Software\\Tavlor\\Charts]\r\n"
                                               "Path=/x\r\n");
}

} // namespace
