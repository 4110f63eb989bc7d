/*
 * Pins down the path layer: choosing the install and configuration folders from the environment, a
 * location file and the home folder; mapping stored paths that start with a percent sign or a
 * drive letter to native paths found ignoring case, and mapping them back; and wildcard listing,
 * name splitting, joining, folder creation and name checks. Several tests change process-wide
 * state, namely environment variables, the chosen install folder and drive mappings. They do it
 * through scoped helpers or explicit resets so each test leaves that state as it found it. Once
 * chosen, the install folder stays until setInstallFolder({}) clears it.
 */
#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace paths = platform::paths;
using tqtest::ScopedEnv;
using tqtest::ScopedInstallFolder;
using tqtest::TempDir;

// The sources are tried in order. TQT_HOME comes first, then TQTPath from TQTLoc.INI in the
// configuration folder, then TQTarnwick under HOME when the located path is a drive path. Trailing
// separators are dropped from each source.
TEST(PathsInstallFolder, EnvironmentThenLocationFileThenHome)
{
    TempDir dir;
    ScopedEnv config("TQT_CONFIG_HOME", dir.file("config"));
    ScopedEnv home("HOME", dir.file("home"));
    // The location file has CRLF lines and a trailing slash after TQTPath; the expected result has
    // no trailing slash.
    dir.write("config/TQTLoc.INI", "[Location]\r\nTQTPath=" + dir.file("located") + "/\r\nTQTVer=02.00.20\r\n");

    {
        ScopedEnv env("TQT_HOME", dir.file("from-env") + "/");
        // Clearing the choice makes the next installFolder() call choose again; without it a
        // folder chosen by an earlier test would come back.
        paths::setInstallFolder({});
        EXPECT_EQ(paths::installFolder(), dir.file("from-env"));
    }
    {
        // Chosen once: the environment gone, the choice stays until reset.
        ScopedEnv env("TQT_HOME", std::nullopt);
        EXPECT_EQ(paths::installFolder(), dir.file("from-env"));
        // Only after this reset is the location file read, because TQT_HOME is now unset.
        paths::setInstallFolder({});
        EXPECT_EQ(paths::installFolder(), dir.file("located"));

        // A drive-letter location with no trailing separator and no version line cannot be used as
        // a native folder, so the home fallback is reached.
        dir.write("config/TQTLoc.INI", "[Location]\r\nTQTPath=C:\\TQTarnwick\r\n");
        paths::setInstallFolder({});
        EXPECT_EQ(paths::installFolder(), dir.file("home/TQTarnwick"));
    }
    // An explicit folder wins over every source, and its doubled trailing slash is trimmed. The
    // reset that follows keeps later tests from seeing it.
    paths::setInstallFolder(dir.file("pinned") + "//");
    EXPECT_EQ(paths::installFolder(), dir.file("pinned"));
    paths::setInstallFolder({});
}

// TQT_CONFIG_HOME is used as given, minus any trailing slash. Otherwise TQTarnwick is placed under
// XDG_CONFIG_HOME, and otherwise under HOME/.config. A ScopedEnv holding nullopt unsets its
// variable so that the next source is reached.
TEST(PathsConfigFolder, PinnedThenXdgThenHome)
{
    ScopedEnv home("HOME", "/home/trader");
    {
        ScopedEnv pinned("TQT_CONFIG_HOME", "/etc/tq/");
        EXPECT_EQ(paths::configFolder(), "/etc/tq");
    }
    ScopedEnv pinned("TQT_CONFIG_HOME", std::nullopt);
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
        EXPECT_EQ(paths::configFolder(), "/xdg/TQTarnwick");
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(paths::configFolder(), "/home/trader/.config/TQTarnwick");
}

// One row of the fromStored table; name only labels the generated test instance.
struct StoredCase {
    const char* name;
    const char* stored;
    const char* root; // "" for the install folder
    const char* expected;
    // A leading "!" in any of them stands for the test's temporary folder.
};

// gtest prints a parameter through this overload, so a failing instance is shown by its name
// rather than its raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class PathsFromStored : public ::testing::TestWithParam<StoredCase> {};

// The tree's folders differ in case from the stored paths, so each expected result shows the case
// found on disk. Drive E is mapped to Elsewhere. Mappings are process-wide, so they are cleared
// before and after.
TEST_P(PathsFromStored, MapsToTheExistingNativePath)
{
    const auto& c = GetParam();
    TempDir dir;
    dir.write("TQTarnwick/Data/ASX/BHP.EOD", "");
    dir.write("TQTarnwick/my.data/BHP.EOD", "");
    dir.write("TQTarnwick/Common/LastPce.dat", "");
    dir.write("Elsewhere/Stocks/x.EOD", "");
    ScopedInstallFolder install(dir.file("TQTarnwick"));
    paths::clearDriveMappings();
    paths::setDriveMapping('e', dir.file("Elsewhere") + "/");

    // A leading "!" becomes the temporary folder, so "!/Elsewhere" becomes dir.path() +
    // "/Elsewhere". An empty root stays empty, which fromStored takes to mean the install folder.
    auto inDir = [&](std::string text) { return !text.empty() && text.front() == '!' ? dir.path() + text.substr(1) : text; };
    EXPECT_EQ(paths::fromStored(inDir(c.stored), inDir(c.root)), inDir(c.expected))
        << "stored: " << c.stored << " root: " << c.root;
    paths::clearDriveMappings();
}

// Worked rows: "%\DATA\asx\bhp.eod" matches each part ignoring case, giving Data/ASX/BHP.EOD. In
// MissingPartKeptAsGiven, NEW does not exist, so it and every part after it are kept as written.
// Drive C stands for the install folder's parent, so C:\TQTarnwick lands in the install folder.
// The letter of a mapped drive matches in either case, even with no separator after the colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathsFromStored,
    ::testing::Values(
        StoredCase{"PercentWithBackslashes", "%\\Data\\ASX\\BHP.EOD", "", "!/TQTarnwick/Data/ASX/BHP.EOD"},
        StoredCase{"PercentWithoutSeparator", "%Common\\LastPce.dat", "", "!/TQTarnwick/Common/LastPce.dat"},
        StoredCase{"PercentAlone", "%", "", "!/TQTarnwick"},
        StoredCase{"MixedCaseFound", "%\\DATA\\asx\\bhp.eod", "", "!/TQTarnwick/Data/ASX/BHP.EOD"},
        StoredCase{"TrailingSeparatorKept", "%\\data\\Asx\\", "", "!/TQTarnwick/Data/ASX/"},
        StoredCase{"SlashesAndDoubledSeparators", "%/Data//ASX\\\\BHP.EOD", "", "!/TQTarnwick/Data/ASX/BHP.EOD"},
        StoredCase{"DottedFolder", "%\\MY.DATA\\bhp.eod", "", "!/TQTarnwick/my.data/BHP.EOD"},
        StoredCase{"MissingPartKeptAsGiven", "%\\data\\NEW\\File.EOD", "", "!/TQTarnwick/Data/NEW/File.EOD"},
        StoredCase{"OwnRoot", "%\\Stocks\\X.eod", "!/Elsewhere", "!/Elsewhere/Stocks/x.EOD"},
        StoredCase{"DefaultDriveIsInstallParent", "C:\\TQTarnwick\\Data\\ASX\\BHP.EOD", "",
                   "!/TQTarnwick/Data/ASX/BHP.EOD"},
        StoredCase{"LowerCaseDriveAndSlashes", "c:/tqtarnwick/data", "", "!/TQTarnwick/Data"},
        StoredCase{"MappedDrive", "E:\\stocks\\X.EOD", "", "!/Elsewhere/Stocks/x.EOD"},
        StoredCase{"MappedDriveLetterAnyCase", "e:Stocks", "", "!/Elsewhere/Stocks"},
        StoredCase{"NativeAbsolute", "!/TQTarnwick/data/asx", "", "!/TQTarnwick/Data/ASX"}),
    [](const auto& row) { return std::string(row.param.name); });

// A native absolute path is changed only by case resolution, and an empty stored path stays empty.
TEST(PathsFromStored, NativeAbsolutePathsPassThrough)
{
    TempDir dir;
    dir.write("Data/BHP.EOD", "");
    ScopedInstallFolder install(dir.file("TQTarnwick"));
    EXPECT_EQ(paths::fromStored(dir.file("data/bhp.eod")), dir.file("Data/BHP.EOD"));
    EXPECT_EQ(paths::fromStored(""), "");
}

// Only paths under the install folder take the percent form with backslashes. "TQT2/Data" starts
// with the same text as "TQT" but is not inside that folder, so it is returned unchanged. The last
// line shows that a path round-trips through toStored and fromStored.
TEST(PathsToStored, UnderTheInstallFolderOnly)
{
    TempDir dir;
    ScopedInstallFolder install(dir.file("TQT"));
    EXPECT_EQ(paths::toStored(dir.file("TQT/Data/ASX/")), "%\\Data\\ASX\\");
    EXPECT_EQ(paths::toStored(dir.file("TQT")), "%");
    EXPECT_EQ(paths::toStored(dir.file("TQT2/Data")), dir.file("TQT2/Data"));
    EXPECT_EQ(paths::toStored("/elsewhere"), "/elsewhere");
    EXPECT_EQ(paths::fromStored(paths::toStored(dir.file("TQT/my.data/BHP.EOD"))), dir.file("TQT/my.data/BHP.EOD"));
}

// An exact match is kept ahead of a case-folded one, so bhp.eod stays bhp.eod. Once a part such as
// "New" is missing, the rest, including "..", is kept as written. A trailing separator is kept.
TEST(PathsResolve, FindsExistingNamesIgnoringCase)
{
    TempDir dir;
    dir.write("Data/ASX/BHP.EOD", "");
    dir.write("Data/ASX/bhp.eod", "");
    EXPECT_EQ(paths::resolve(dir.file("Data/ASX/BHP.EOD")), dir.file("Data/ASX/BHP.EOD"));
    EXPECT_EQ(paths::resolve(dir.file("Data/ASX/bhp.eod")), dir.file("Data/ASX/bhp.eod"));
    // Several names differ only in case: the first in byte order.
    EXPECT_EQ(paths::resolve(dir.file("DATA/asx/Bhp.Eod")), dir.file("Data/ASX/BHP.EOD"));
    EXPECT_EQ(paths::resolve(dir.file("data/asx/")), dir.file("Data/ASX/"));
    EXPECT_EQ(paths::resolve(dir.file("data/New/Sub/../x")), dir.file("Data/New/Sub/../x"));
    EXPECT_EQ(paths::resolve(""), "");
}

// Patterns and the folder name both match ignoring case, and results sort ignoring case: ANZ, bhp,
// Cba rather than byte order's ANZ, Cba, bhp. Files are the default kind. "*.*" also matches
// README, which has no point. A missing folder gives an empty list.
TEST(PathsList, WildcardIgnoresCaseAndSorts)
{
    TempDir dir;
    for (auto name : {"bhp.eod", "ANZ.EOD", "Cba.Eod", "notes.txt", "README", "x.eodx"})
        dir.write(std::string("Data/") + name, "");
    // These folders have file-like names so that the kind filter decides whether they appear.
    paths::createFolders(dir.file("Data/Sub.EOD"));
    paths::createFolders(dir.file("Data/archive"));

    using Names = std::vector<std::string>;
    EXPECT_EQ(paths::list(dir.file("Data"), "*.EOD"), (Names{"ANZ.EOD", "bhp.eod", "Cba.Eod"}));
    EXPECT_EQ(paths::list(dir.file("DATA"), "?hp.*"), (Names{"bhp.eod"}));
    EXPECT_EQ(paths::list(dir.file("Data"), "*.*"),
              (Names{"ANZ.EOD", "bhp.eod", "Cba.Eod", "notes.txt", "README", "x.eodx"}));
    EXPECT_EQ(paths::list(dir.file("Data"), "*.eod", paths::ListKind::Folders), (Names{"Sub.EOD"}));
    EXPECT_EQ(paths::list(dir.file("Data"), "*", paths::ListKind::Folders), (Names{"archive", "Sub.EOD"}));
    EXPECT_EQ(paths::list(dir.file("Data"), "*.eod", paths::ListKind::Both),
              (Names{"ANZ.EOD", "bhp.eod", "Cba.Eod", "Sub.EOD"}));
    EXPECT_TRUE(paths::list(dir.file("Missing"), "*").empty());
    EXPECT_TRUE(paths::list(dir.file("Data"), "*.qcv").empty());
}

// One wildcardMatch case: pattern, candidate name and the expected answer.
struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

// "*" matches the empty name, but "?" needs exactly one character. An empty pattern matches only
// an empty name. "*.*" matches a name with no point. Consecutive stars act as one.
TEST(PathsWildcard, Table)
{
    const MatchCase cases[] = {
        {"*.EOD", "bhp.eod", true},
        {"*.EOD", "bhp.eodx", false},
        {"*.EOD", "eod", false},
        {"B?P.EOD", "bhp.eod", true},
        {"B?P.EOD", "bp.eod", false},
        {"*", "", true},
        {"?", "", false},
        {"", "", true},
        {"", "x", false},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbY", false},
        {"*a*", "banana", true},
        {"**x", "x", true},
        {"*.*", "README", true},
        {"READ*.*", "readme", true},
        {"*.E?D", "x.EOD", true},
        {"?t?", "\xC3\xA9t\xC3\xA9", true},             // one character each, not one byte
        {"\xC3\x89T\xC3\x89*", "\xC3\xA9t\xC3\xA9.txt", true}, // Latin-1 letters fold too
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::wildcardMatch(c.pattern, c.name), c.matches)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

// Only the final path component counts, and only its part before the first point. Blanks before
// the extension are ignored, as in "CON .txt". COM and LPT need exactly one digit from 1 to 9, so
// COM0 and COM10 are not reserved.
TEST(PathsDeviceNames, Table)
{
    for (auto name : {"CON", "con", "Prn.txt", "AUX", "nul.EOD", "COM1", "com9.log", "LPT1", "lpt9", "CON .txt",
                      "/tmp/x/aux.eod", "C:\\Data\\con"})
        EXPECT_TRUE(paths::isReservedDeviceName(name)) << name;
    for (auto name : {"", "CONSOLE", "COM0", "COM10", "LPT", "BHP.EOD", "xcon", "/tmp/con/BHP.EOD"})
        EXPECT_FALSE(paths::isReservedDeviceName(name)) << name;
}

// One splitting case: the input path and what fileName, parent, extension and stem should each
// return.
struct SplitCase {
    const char* path;
    const char* fileName;
    const char* parent;
    const char* extension;
    const char* stem;
};

// The extension is taken from the last point of the final component only, so "my.data" and "TQ.2"
// never give one. A name starting with a point has no extension. A trailing separator gives an
// empty file name, and the parent drops the separator. The root parent stays "/", and both
// separator kinds split.
TEST(PathsSplit, PointsInFolderNamesAreNoExtension)
{
    const SplitCase cases[] = {
        {"/tmp/x/my.data/BHP.EOD", "BHP.EOD", "/tmp/x/my.data", ".EOD", "BHP"},
        {"/tmp/x/my.data/BHP", "BHP", "/tmp/x/my.data", "", "BHP"},
        {"/tmp/x/my.data/", "", "/tmp/x/my.data", "", ""},
        {"C:\\TQ.2\\Data\\ASX.EOD", "ASX.EOD", "C:\\TQ.2\\Data", ".EOD", "ASX"},
        {"archive.tar.gz", "archive.tar.gz", "", ".gz", "archive.tar"},
        {"/BHP.EOD", "BHP.EOD", "/", ".EOD", "BHP"},
        {"/x/.hidden", ".hidden", "/x", "", ".hidden"},
        {"a//b", "b", "a", "", "b"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(paths::fileName(c.path), c.fileName);
        EXPECT_EQ(paths::parent(c.path), c.parent);
        EXPECT_EQ(paths::extension(c.path), c.extension);
        EXPECT_EQ(paths::stem(c.path), c.stem);
    }
}

// A missing point is added before the new extension. An empty extension removes the old one, and
// the point in the folder name is left alone.
TEST(PathsSplit, ChangeExtension)
{
    EXPECT_EQ(paths::changeExtension("/tmp/my.data/BHP", "EOD"), "/tmp/my.data/BHP.EOD");
    EXPECT_EQ(paths::changeExtension("/tmp/my.data/BHP.EOD", ".txt"), "/tmp/my.data/BHP.txt");
    EXPECT_EQ(paths::changeExtension("/tmp/my.data/BHP.EOD", ""), "/tmp/my.data/BHP");
    EXPECT_EQ(paths::changeExtension("C:\\my.data\\BHP", ".EOD"), "C:\\my.data\\BHP.EOD");
}

// Separators at the junction collapse to one forward slash, and the second part's trailing one is
// kept. Empty parts are skipped. "C:x" is drive-relative, so it is not absolute, but a leading
// backslash is.
TEST(PathsJoin, OneSeparatorBetween)
{
    EXPECT_EQ(paths::join("/a/", "/b"), "/a/b");
    EXPECT_EQ(paths::join("/a\\", "b/"), "/a/b/");
    EXPECT_EQ(paths::join("", "b"), "b");
    EXPECT_EQ(paths::join("a", ""), "a");
    EXPECT_EQ(paths::join("/", "x"), "/x");
    EXPECT_EQ(paths::join({"/tmp", "", "my.data", "BHP.EOD"}), "/tmp/my.data/BHP.EOD");
    EXPECT_EQ(paths::withTrailingSeparator("/a"), "/a/");
    EXPECT_EQ(paths::withTrailingSeparator("/a//"), "/a/");
    EXPECT_EQ(paths::withTrailingSeparator("/"), "/");
    EXPECT_EQ(paths::withTrailingSeparator(""), "");
    EXPECT_TRUE(paths::isAbsolute("/x"));
    EXPECT_TRUE(paths::isAbsolute("C:\\x"));
    EXPECT_TRUE(paths::isAbsolute("\\x"));
    EXPECT_FALSE(paths::isAbsolute("x/y"));
    EXPECT_FALSE(paths::isAbsolute("C:x"));
    EXPECT_FALSE(paths::isAbsolute(""));
}

// Asking for "DATA" reuses the existing "Data", so only one folder exists at the top. An existing
// path returns true. A file in the way returns false and is left as a file, and an empty path
// returns false.
TEST(PathsFolders, CreateReusesExistingNamesIgnoringCase)
{
    TempDir dir;
    paths::createFolders(dir.file("Data"));
    ASSERT_TRUE(paths::createFolders(dir.file("DATA/my.data/AutoSave/")));
    EXPECT_TRUE(paths::isFolder(dir.file("Data/my.data/AutoSave")));
    EXPECT_EQ(paths::list(dir.path(), "*", paths::ListKind::Folders), std::vector<std::string>{"Data"});
    ASSERT_TRUE(paths::createFolders(dir.file("Data/my.data")));

    dir.write("file.EOD", "");
    EXPECT_FALSE(paths::createFolders(dir.file("file.EOD/sub")));
    EXPECT_TRUE(paths::isFile(dir.file("file.EOD")));
    EXPECT_FALSE(paths::isFolder(dir.file("file.EOD")));
    EXPECT_FALSE(paths::createFolders(""));
}


// Points inside a name are allowed, but "." and ".." are not. Separators and a drive prefix are
// refused, yet a colon later in the name ("ab:c") is allowed. Control characters, including NUL,
// tab and DEL, are refused.
TEST(PathsPlainName, OneNameOfAFolderAndNothingElse)
{
    for (auto name : {"prices.txt", "a..b.txt", "..txt", ".hidden", "BHP", "ab:c"})
        EXPECT_TRUE(paths::isPlainName(name)) << name;
    using namespace std::string_view_literals;
    for (auto name : {""sv, "."sv, ".."sv, "../x"sv, "a/b"sv, "a\\b"sv, "C:x"sv, "c:"sv, "ESC\0L"sv, "tab\there"sv,
                      "del\x7f"sv})
        EXPECT_FALSE(paths::isPlainName(name)) << name;
}

// Each locale runs with the mappings cleared, so results do not carry over between locales. The
// letter is mapped as upper case and looked up as lower case.
TEST(PathsDriveLetters, AreOneLetterInEitherCaseUnderEveryDesktopLanguage)
{
    // A Turkish desktop's toupper leaves "i" as it is: the mapping of drive
    // I was not found for a path stored as "i:\".
    tqtest::TempDir dir;
    ScopedInstallFolder install(dir.file("TQTarnwick"));
    for (const char* locale : tqtest::kDesktopLocales) {
        tqtest::ScopedLocale desktop(locale);
        paths::clearDriveMappings();
        paths::setDriveMapping('I', dir.file("Isle"));
        EXPECT_EQ(paths::driveFolder('i'), dir.file("Isle")) << locale;
        // Nothing exists under Isle, so the parts after the drive keep their written case.
        EXPECT_EQ(paths::fromStoredAsWritten("i:\\Stocks\\X.EOD", ""), dir.file("Isle/Stocks/X.EOD")) << locale;
    }
    paths::clearDriveMappings();
}

// A name that does not exist yet is accepted, and so is a link that stays inside the folder. A
// link that leads outside is refused. So are parent references, separators, absolute and drive
// paths, and control characters.
TEST(PathsNameInFolder, OnlyNamesOfTheFolderItself)
{
    tqtest::TempDir dir;
    const std::string folder = dir.file("ASCII");
    dir.write("ASCII/prices.txt", "x");
    dir.write("outside/victim.TXT", "x");
    // create_symlink takes the target first, then the link to make.
    std::filesystem::create_symlink(dir.file("outside/victim.TXT"), dir.file("ASCII/link.txt"));
    std::filesystem::create_symlink(dir.file("ASCII/prices.txt"), dir.file("ASCII/inner.txt"));
    for (auto name : {"prices.txt", "new.txt", "inner.txt", "a..b.txt", "..txt"})
        EXPECT_TRUE(paths::isNameInFolder(folder, name)) << name;
    EXPECT_TRUE(paths::isNameInFolder(folder + "/", "prices.txt"));
    for (auto name : {"", ".", "..", "../outside/victim.TXT", "..\\outside\\victim.TXT", "sub/prices.txt",
                      "/etc/passwd", "C:\\x.txt", "C:x.txt", "link.txt", "tab\there.txt"})
        EXPECT_FALSE(paths::isNameInFolder(folder, name)) << name;
}

} // namespace
