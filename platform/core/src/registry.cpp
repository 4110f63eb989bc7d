/*
 * Keeps a registry of keys and named string values in an INI file. Each key is a section named by
 * the root's name plus the path components joined by backslashes, so HKEY_CURRENT_USER with
 * "Software/Game" becomes the section "HKEY_CURRENT_USER\Software\Game". Writes create a section
 * for every level of the key. Reads also accept a deeper section as proof that its parents exist,
 * and key and value names are compared ignoring case. Registry::user hands out one shared instance
 * whose file is renamed from the configuration folder on each call.
 */
#include <platform/registry.h>

#include <platform/ini.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>

namespace platform {

namespace Internal {
namespace {

// An unknown root gives null, which callers turn into REG_INVALID_HANDLE, an empty section name,
// or an empty result.
const char* rootName(uint32_t root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
    }
    return nullptr;
}

// The components of a key path; "/" separates too, empty components go.
std::vector<std::string> keyParts(std::string_view subKey)
{
    // "\\A//B\\" gives {"A", "B"}.
    std::vector<std::string> parts;
    std::string part;
    for (char c : subKey) {
        if (c == '\\' || c == '/') {
            if (!part.empty())
                parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(std::move(part));
    return parts;
}

// The INI engine trims values and strips one pair of quotes; a value that
// would lose something to either is stored inside quotes of its own.
std::string storedValue(std::string_view value)
{
    // "  x" is stored as "\"  x\"" and "'a'" as "\"'a'\"", while "abc" and the empty string are
    // stored unchanged.
    bool needsQuotes = !value.empty()
        && (text::trim(value).size() != value.size()
            || (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()));
    return needsQuotes ? "\"" + std::string(value) + "\"" : std::string(value);
}

} // namespace
} // namespace Internal

Registry::Registry(std::string file)
    : m_file(std::move(file))
{
}

// The same object comes back every time; the file is reassigned without any lock.
Registry& Registry::user()
{
    // The configuration folder follows the environment, so the file is
    // named again on every call.
    static Registry registry{std::string()};
    registry.m_file = paths::join(paths::configFolder(), "registry.ini");
    return registry;
}

// An unknown root gives an empty string; an empty subKey gives the root name alone.
std::string Registry::sectionName(uint32_t root, std::string_view subKey)
{
    const char* name = Internal::rootName(root);
    if (!name)
        return {};
    std::string section = name;
    for (const auto& part : Internal::keyParts(subKey))
        section += "\\" + part;
    return section;
}

// The file's folder is created first. "A\\B\\C" then writes "ROOT\\A", "ROOT\\A\\B" and
// "ROOT\\A\\B\\C"; an empty subKey writes no section but still returns REG_OK. The first failed
// write stops the loop, and the levels already written stay.
int Registry::createKey(uint32_t root, std::string_view subKey)
{
    if (!Internal::rootName(root))
        return REG_INVALID_HANDLE;
    paths::createFolders(paths::parent(m_file));
    std::string partial;
    for (const auto& part : Internal::keyParts(subKey)) {
        partial += (partial.empty() ? "" : "\\") + part;
        if (!ini::ensureSection(m_file, sectionName(root, partial)))
            return REG_WRITE_FAULT;
    }
    return REG_OK;
}

// The key path is created before the value is written, so setting a value also makes every missing
// level of its key.
int Registry::setValue(uint32_t root, std::string_view subKey, std::string_view name, std::string_view value)
{
    if (int result = createKey(root, subKey); result != REG_OK)
        return result;
    return ini::writeString(m_file, sectionName(root, subKey), name, Internal::storedValue(value)) ? REG_OK
                                                                                                    : REG_WRITE_FAULT;
}

// Returns the first entry whose name matches ignoring case; an absent value gives nullopt, which
// stays distinct from an empty value.
std::optional<std::string> Registry::value(uint32_t root, std::string_view subKey, std::string_view name) const
{
    auto section = sectionName(root, subKey);
    if (section.empty())
        return std::nullopt;
    for (auto& [key, text] : ini::sectionEntries(m_file, section))
        if (text::iequals(key, name))
            return std::move(text);
    return std::nullopt;
}

// A root key on its own always exists.
bool Registry::keyExists(uint32_t root, std::string_view subKey) const
{
    auto section = sectionName(root, subKey);
    if (section.empty())
        return false;
    if (Internal::keyParts(subKey).empty())
        return true;
    // A deeper section implies its parents, as subKeys lists them.
    return std::ranges::any_of(ini::sectionNames(m_file), [&](const std::string& name) {
        return text::iequals(name, section) || text::istartsWith(name, section + "\\");
    });
}

// The checks run in order: unknown root, root key, missing key, then children. A key that still
// has children is refused instead of being deleted with its subtree.
int Registry::deleteKey(uint32_t root, std::string_view subKey)
{
    if (!Internal::rootName(root))
        return REG_INVALID_HANDLE;
    if (Internal::keyParts(subKey).empty())
        return REG_ACCESS_DENIED; // a root key is never deleted
    if (!keyExists(root, subKey))
        return REG_FILE_NOT_FOUND;
    if (!subKeys(root, subKey).empty())
        return REG_ACCESS_DENIED;
    return ini::deleteSection(m_file, sectionName(root, subKey)) ? REG_OK : REG_WRITE_FAULT;
}

// A missing value is reported before anything is written.
int Registry::deleteValue(uint32_t root, std::string_view subKey, std::string_view name)
{
    if (!Internal::rootName(root))
        return REG_INVALID_HANDLE;
    if (!value(root, subKey, name))
        return REG_FILE_NOT_FOUND;
    return ini::deleteKey(m_file, sectionName(root, subKey), name) ? REG_OK : REG_WRITE_FAULT;
}

// Only immediate children are listed, spelled as in the first section seen; later spellings that
// differ only in case are dropped.
std::vector<std::string> Registry::subKeys(uint32_t root, std::string_view subKey) const
{
    std::vector<std::string> children;
    auto prefix = sectionName(root, subKey);
    if (prefix.empty())
        return children;
    prefix += "\\";
    for (const auto& section : ini::sectionNames(m_file)) {
        if (section.size() <= prefix.size() || !text::istartsWith(section, prefix))
            continue;
        // A deeper section names its child too, even when the file lacks the
        // child's own section.
        auto child = section.substr(prefix.size(), section.find('\\', prefix.size()) - prefix.size());
        if (!child.empty()
            && std::ranges::none_of(children, [&](const auto& name) { return text::iequals(name, child); }))
            children.push_back(std::move(child));
    }
    return children;
}

} // namespace platform
