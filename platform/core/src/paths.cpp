/*
 * Converts paths between a stored form and native POSIX paths, and finds the real spelling of a
 * path whose case differs from what is on disk. The stored form may use backslashes, a drive
 * letter, or a leading "%" that stands for the install folder. One process-wide State, guarded by
 * a single mutex, holds the install folder (chosen lazily) and a table of drive letters mapped to
 * folders; unmapped letters fall back to the install folder's parent. fromStored rewrites the
 * syntax and then lets resolve correct each missing component's case by scanning its folder, while
 * toStored reverses only the install-folder prefix. Listing, wildcard matching and name checks
 * ignore case and follow the stored system's conventions.
 */
#include <platform/paths.h>

#include <platform/ini.h>
#include <platform/text.h>

#include "utf8_internal.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::paths {

namespace Internal {

// installFolder stays empty until the first installFolder() call, and again after
// setInstallFolder(""); drives is keyed by the upper-case letter that driveKey produces.
struct State {
    std::mutex mutex;
    std::optional<std::string> installFolder;
    std::map<char, std::string> drives;
};

// A function-local static, built on first use and shared by every caller in the process.
State& state()
{
    static State s;
    return s;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// At least one character is kept, so "/" stays "/" rather than becoming empty: "/a//" gives "/a"
// and "///" gives "/".
std::string withoutTrailingSeparators(std::string_view path)
{
    while (path.size() > 1 && isSeparator(path.back()))
        path.remove_suffix(1);
    return std::string(path);
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A non-empty HOME wins, then the password entry of the real user, and "/" is the last resort.
std::string homeFolder()
{
    auto home = environment("HOME");
    if (!home.empty())
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "/";
}

// Runs under the state mutex from installFolder(), so nothing it calls may take that mutex; order
// is TQT_HOME, then the location file in the config folder, then a folder under home.
std::string chooseInstallFolder()
{
    auto fromEnvironment = environment("TQT_HOME");
    if (!fromEnvironment.empty())
        return withoutTrailingSeparators(fromEnvironment);
    // The location file names a native folder; a path left from another
    // system (a drive letter) would map through the drive table, which in
    // turn needs the install folder, so only an absolute native path counts.
    auto located = ini::readString(join(configFolder(), "TQTLoc.INI"), "Location", "TQTPath", "");
    if (!located.empty() && located.front() == '/')
        return withoutTrailingSeparators(located);
    return join(homeFolder(), "TQTarnwick");
}

// Appends a stored path to out with "/" for both separators and runs of
// separators made one; a separator goes between out and a path that lacks
// one.
void appendStored(std::string& out, std::string_view stored)
{
    // The extra byte covers the separator that may be inserted between out and stored.
    out.reserve(out.size() + stored.size() + 1);
    if (!out.empty() && out.back() != '/' && !stored.empty() && !isSeparator(stored.front()))
        out += '/';
    // Whole names at a time: every data file of a scan passes through here.
    for (std::size_t at = 0; at < stored.size();) {
        std::size_t end = at;
        while (end < stored.size() && stored[end] != '/' && stored[end] != '\\')
            ++end;
        out.append(stored.substr(at, end - at));
        if (end == stored.size())
            break;
        if (out.empty() || out.back() != '/')
            out += '/';
        at = end + 1;
    }
}

// Makes drive lookups ignore case, so 'c' and 'C' share one entry.
char driveKey(char letter) { return text::upperAscii(letter); }

// Only an ASCII letter followed by ':' counts, so "C:" and "c:\\x" qualify while "1:" and "é:" do
// not.
bool hasDrive(std::string_view stored)
{
    return stored.size() >= 2 && stored[1] == ':'
        && ((stored[0] >= 'A' && stored[0] <= 'Z') || (stored[0] >= 'a' && stored[0] <= 'z'));
}

// A stored path without "%": separators and the drive letter made native.
std::string nativeSyntax(std::string_view stored)
{
    // With C mapped to "/mnt/c", "C:\\GAME\\A.DAT" becomes "/mnt/c/GAME/A.DAT" and "C:X" becomes
    // "/mnt/c/X"; without a drive, "\\X" becomes "/X" and a relative path stays relative.
    std::string out;
    if (hasDrive(stored)) {
        out = driveFolder(stored[0]);
        stored.remove_prefix(2);
    }
    appendStored(out, stored);
    return out;
}

// The entry of folder whose name equals name ignoring case; when several
// do, the first in byte order, so the choice never depends on the listing.
std::optional<std::string> findIgnoringCase(const std::string& folder, std::string_view name)
{
    // An error while opening or advancing the folder ends the scan quietly with whatever was
    // found; an empty folder means the current directory.
    std::optional<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        auto candidate = it->path().filename().string();
        if (text::iequals(candidate, name) && (!found || candidate < *found))
            found = std::move(candidate);
    }
    return found;
}

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string_view> characters(std::string_view s)
{
    // Each element is a view into s, so s must outlive the result.
    std::vector<std::string_view> chars;
    for (std::size_t pos = 0; pos < s.size();) {
        auto length = platform::Internal::decodeUtf8(s, pos).length;
        chars.push_back(s.substr(pos, length));
        pos += length;
    }
    return chars;
}

// Wildcard match over whole characters, where "?" takes one and "*" takes any run. On a mismatch
// it goes back to just after the latest "*" and lets that star swallow one more name character.
// For pattern "A*C" against "ABC": A matches, the star is recorded with resume at 1, C fails
// against B, the star then takes B, and C matches C, so the result is true.
bool matchCharacters(const std::vector<std::string_view>& pattern, const std::vector<std::string_view>& name)
{
    std::size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == "?" || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == "*") {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest of the name.
    while (p < pattern.size() && pattern[p] == "*")
        ++p;
    return p == pattern.size();
}

} // namespace Internal

// The first call picks the folder while holding the lock; every later call returns the cached
// copy.
std::string installFolder()
{
    auto& s = Internal::state();
    std::lock_guard lock(s.mutex);
    if (!s.installFolder)
        s.installFolder = Internal::chooseInstallFolder();
    return *s.installFolder;
}

// An empty argument forgets the folder, so the next installFolder() chooses again from the
// environment and the location file.
void setInstallFolder(std::string folder)
{
    auto& s = Internal::state();
    std::lock_guard lock(s.mutex);
    if (folder.empty())
        s.installFolder.reset();
    else
        s.installFolder = Internal::withoutTrailingSeparators(folder);
}

// Nothing is cached: the environment is read on every call, which is why Registry::user names its
// file anew each time.
std::string configFolder()
{
    auto pinned = Internal::environment("TQT_CONFIG_HOME");
    if (!pinned.empty())
        return Internal::withoutTrailingSeparators(pinned);
    auto xdg = Internal::environment("XDG_CONFIG_HOME");
    if (!xdg.empty())
        return join(xdg, "TQTarnwick");
    return join({Internal::homeFolder(), ".config", "TQTarnwick"});
}

// A later mapping for the same letter, in either case, replaces the earlier one.
void setDriveMapping(char letter, std::string folder)
{
    auto& s = Internal::state();
    std::lock_guard lock(s.mutex);
    s.drives[Internal::driveKey(letter)] =
        Internal::withoutTrailingSeparators(folder);
}

void clearDriveMappings()
{
    auto& s = Internal::state();
    std::lock_guard lock(s.mutex);
    s.drives.clear();
}

// The lock is released before installFolder() runs, because that function takes the same
// non-recursive mutex. An unmapped letter with install folder "/opt/TQ" gives "/opt".
std::string driveFolder(char letter)
{
    {
        auto& s = Internal::state();
        std::lock_guard lock(s.mutex);
        auto it = s.drives.find(Internal::driveKey(letter));
        if (it != s.drives.end())
            return it->second;
    }
    return parent(installFolder());
}

std::string fromStored(std::string_view stored, std::string_view root)
{
    return resolve(fromStoredAsWritten(stored, root));
}

// Given install folder "/opt/TQ", "%\\Saves\\a.sav" becomes "/opt/TQ/Saves/a.sav". A non-empty
// root replaces the install folder and is itself read in stored syntax.
std::string fromStoredAsWritten(std::string_view stored, std::string_view root)
{
    if (stored.empty())
        return {};
    std::string native;
    if (stored.front() == '%') {
        native = Internal::withoutTrailingSeparators(root.empty() ? installFolder() : Internal::nativeSyntax(root));
        Internal::appendStored(native, stored.substr(1));
    } else {
        native = Internal::nativeSyntax(stored);
    }
    return native;
}

// Only paths strictly under the install folder are shortened: "/opt/TQ/Saves/a" becomes
// "%\\Saves\\a". The separator test keeps "/opt/TQX" from counting as inside "/opt/TQ", and any
// other path comes back unchanged with its "/" separators.
std::string toStored(std::string_view native)
{
    auto home = installFolder();
    if (native == home)
        return "%";
    if (native.size() <= home.size() || native.substr(0, home.size()) != home || native[home.size()] != '/')
        return std::string(native);
    std::string stored = "%";
    for (char c : native.substr(home.size()))
        stored += c == '/' ? '\\' : c;
    return stored;
}

// A path that already exists is returned without any scan.
std::string resolve(std::string_view path)
{
    if (path.empty() || exists(path))
        return std::string(path);
    std::string current = path.front() == '/' ? "/" : "";
    bool searching = true;
    std::size_t pos = 0;
    while (pos < path.size()) {
        auto slash = path.find('/', pos);
        auto component = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        pos = slash == std::string_view::npos ? path.size() : slash + 1;
        if (component.empty())
            continue;
        std::string next = join(current, component);
        // Example: for "/data/Saves/A.SAV" when the disk holds "/data/saves/a.sav", both of the
        // last two components are found ignoring case. The first component with no match turns
        // searching off, and the rest is appended as given.
        if (searching && !exists(next)) {
            // Once a component is missing, nothing below it can exist.
            auto match = Internal::findIgnoringCase(current, component);
            searching = match.has_value();
            if (match)
                next = join(current, *match);
        }
        current = std::move(next);
    }
    // A trailing "/" in the input is kept in the result.
    if (path.back() == '/' && !current.empty() && current.back() != '/')
        current += '/';
    return current;
}

// Entries whose type cannot be read count as neither files nor folders; directory_entry's type
// checks follow symbolic links.
std::vector<std::string> list(std::string_view folder, std::string_view pattern, ListKind kind)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(resolve(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        bool isDir = it->is_directory(typeError);
        bool isReg = it->is_regular_file(typeError);
        bool wanted = kind == ListKind::Files ? isReg : kind == ListKind::Folders ? isDir : isReg || isDir;
        auto name = it->path().filename().string();
        if (wanted && wildcardMatch(pattern, name))
            names.push_back(std::move(name));
    }
    // Case-insensitive order, with byte order breaking ties so equal-ignoring-case names always
    // come out the same way; "A" sorts before "a".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int order = text::icompare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

// Both sides are upper-cased and compared character by character, so "?" matches one multibyte
// character. "*.*" fails the first test against "README" because it needs a '.', then matches
// through the fallback below.
bool wildcardMatch(std::string_view pattern, std::string_view name)
{
    auto upperName = text::upper(name);
    auto upperPattern = text::upper(pattern);
    auto nameChars = Internal::characters(upperName);
    if (Internal::matchCharacters(Internal::characters(upperPattern), nameChars))
        return true;
    // As on the system the patterns come from, a trailing ".*" also matches
    // a name without an extension ("*.*" lists every file).
    return upperPattern.size() >= 2 && upperPattern.ends_with(".*")
        && Internal::matchCharacters(
               Internal::characters(std::string_view(upperPattern).substr(0, upperPattern.size() - 2)), nameChars);
}

// Only the part before the first '.' is checked, with trailing spaces trimmed and case ignored, so
// "con.txt", "COM1 .log" and "lpt9" are reserved while "COM0" and "COM10" are not.
bool isReservedDeviceName(std::string_view name)
{
    auto base = fileName(name);
    auto device = text::upper(text::trimRight(base.substr(0, base.find('.'))));
    if (device == "CON" || device == "PRN" || device == "AUX" || device == "NUL")
        return true;
    return device.size() == 4 && (device.starts_with("COM") || device.starts_with("LPT")) && device[3] >= '1'
        && device[3] <= '9';
}

// An empty a returns b untouched, leading separators included. Otherwise join("/opt/", "/x") gives
// "/opt/x", and join("/", "x") gives "/x" because the kept "/" already separates.
std::string join(std::string_view a, std::string_view b)
{
    if (a.empty())
        return std::string(b);
    while (!b.empty() && Internal::isSeparator(b.front()))
        b.remove_prefix(1);
    std::string out = Internal::withoutTrailingSeparators(a);
    if (b.empty())
        return out;
    if (!Internal::isSeparator(out.back()))
        out += '/';
    out += b;
    return out;
}

// Folds left from an empty start, so the first part is taken as is and an absolute first part
// keeps the result absolute.
std::string join(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (auto part : parts)
        out = join(out, part);
    return out;
}

std::string fileName(std::string_view path)
{
    auto sep = path.find_last_of("/\\");
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

// "/a/b" gives "/a", "/a" gives "/" (clamped to the root), and "a" gives "". "a/b/" gives "a/b"
// because the last separator is the trailing one.
std::string parent(std::string_view path)
{
    auto sep = path.find_last_of("/\\");
    if (sep == std::string_view::npos)
        return {};
    return Internal::withoutTrailingSeparators(path.substr(0, std::max<std::size_t>(sep, 1)));
}

// "a.tar.gz" gives ".gz", ".profile" gives "", and "dir.x/file" gives "" because only the final
// name is searched.
std::string extension(std::string_view path)
{
    auto name = fileName(path);
    auto point = name.rfind('.');
    // A leading point marks a hidden name, not an extension.
    return point == std::string::npos || point == 0 ? std::string() : name.substr(point);
}

std::string stem(std::string_view path)
{
    auto name = fileName(path);
    return name.substr(0, name.size() - extension(name).size());
}

// changeExtension("a/b.txt", "dat") gives "a/b.dat"; an empty ext just removes the extension.
std::string changeExtension(std::string_view path, std::string_view ext)
{
    std::string out(path.substr(0, path.size() - extension(path).size()));
    if (!ext.empty() && ext.front() != '.')
        out += '.';
    out += ext;
    return out;
}

// "/x", "\\x", "C:\\x" and "C:/x" are absolute; the drive-relative "C:x" is not.
bool isAbsolute(std::string_view path)
{
    return (!path.empty() && Internal::isSeparator(path.front()))
        || (Internal::hasDrive(path) && path.size() >= 3 && Internal::isSeparator(path[2]));
}

bool isPlainName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || Internal::isSeparator(c))
            return false;
    // "C:NAME" names a drive's folder on the system stored names come from.
    return !Internal::hasDrive(name);
}

// weakly_canonical resolves symbolic links and ".." in the parts that exist, so the name must land
// directly inside the canonical folder. A link named name that points elsewhere fails the check.
bool isNameInFolder(std::string_view folder, std::string_view name)
{
    if (folder.empty() || !isPlainName(name))
        return false;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::path(Internal::withoutTrailingSeparators(folder)), ec);
    if (ec)
        return false;
    const fs::path file = fs::weakly_canonical(base / std::string(name), ec);
    return !ec && file.parent_path() == base;
}

std::string withTrailingSeparator(std::string_view path)
{
    if (path.empty())
        return {};
    auto out = Internal::withoutTrailingSeparators(path);
    if (out.back() != '/')
        out += '/';
    return out;
}

// stat follows symbolic links, so a dangling link counts as missing.
bool exists(std::string_view path)
{
    struct stat st {};
    return !path.empty() && ::stat(std::string(path).c_str(), &st) == 0;
}

bool isFolder(std::string_view path)
{
    struct stat st {};
    return !path.empty() && ::stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(std::string_view path)
{
    struct stat st {};
    return !path.empty() && ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Resolving first reuses existing folders spelled with another case. Success is judged by
// isFolder, not by the error code, so a folder that is already there returns true.
bool createFolders(std::string_view path)
{
    if (path.empty())
        return false;
    auto folder = resolve(path);
    std::error_code ec;
    fs::create_directories(folder, ec);
    return isFolder(folder);
}

} // namespace platform::paths
