#pragma once
// The registry stand-in: one INI file in the user's configuration folder,
// one section per key path ("HKEY_CURRENT_USER\Software\Tavlor\Charts"),
// string values only. Key paths compare case-insensitively.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The predefined root keys by their classic handle values.
enum RegistryRoot : uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
    HKEY_USERS = 0x80000003u,
    HKEY_CURRENT_CONFIG = 0x80000005u,
};

// Result numbers of the registry calls: 0 success, else the classic error
// number the callers show in their messages.
enum RegistryError : int {
    REG_OK = 0,
    REG_FILE_NOT_FOUND = 2,
    REG_ACCESS_DENIED = 5,
    REG_INVALID_HANDLE = 6,
    REG_WRITE_FAULT = 29,
};

class Registry {
public:
    explicit Registry(std::string file);

    // The user's registry file in configFolder().
    static Registry& user();

    const std::string& file() const { return m_file; }

    // Creates the key (and its parents) when missing.
    int createKey(uint32_t root, std::string_view subKey);
    // Creates the key (and its parents) when missing, then stores the value.
    // The value reads back exactly, blanks and quotes included.
    int setValue(uint32_t root, std::string_view subKey, std::string_view name, std::string_view value);
    // nullopt when the key or the value is missing.
    std::optional<std::string> value(uint32_t root, std::string_view subKey, std::string_view name) const;
    bool keyExists(uint32_t root, std::string_view subKey) const;
    // Fails with REG_FILE_NOT_FOUND when the key is missing and with
    // REG_ACCESS_DENIED when it still has subkeys or is a root key.
    int deleteKey(uint32_t root, std::string_view subKey);
    int deleteValue(uint32_t root, std::string_view subKey, std::string_view name);
    std::vector<std::string> subKeys(uint32_t root, std::string_view subKey) const;

    // "HKEY_CURRENT_USER\Software\X" for a root and a sub key ("\" and "/"
    // separate, empty components go); empty for an unknown root.
    static std::string sectionName(uint32_t root, std::string_view subKey);

private:
    std::string m_file;
};

} // namespace platform
