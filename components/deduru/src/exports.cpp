// The exports of the class server: registration in the registry stand-in
// and the factory.

#include "maketicfiles.h"

#include <tqdeduru/maketicfiles.h>

#include <platform/registry.h>
#include <platform/text.h>

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// The absolute path of this library, as registration records it.
std::string ownLibraryPath()
{
    // dladdr on this library's own export finds the shared object that holds it, so the path names
    // this library rather than the executable that loaded it.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    // realpath turns a relative or linked name into an absolute path; if it fails, the empty
    // result makes DllRegisterServer answer kRegistrationFailed.
    return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string();
}

} // namespace

int32_t DllRegisterServer(void)
{
    const std::string library = ownLibraryPath();
    if (library.empty())
        return tqdeduru::kRegistrationFailed;
    auto& registry = platform::Registry::user();
    // The three writes run in order and stop at the first failure, which leaves the earlier values
    // in place.
    const bool written =
        registry.setValue(platform::HKEY_CURRENT_USER, tqdeduru::classKeyPath(), "Name",
                          tqdeduru::kMakeTicFilesName) == platform::REG_OK
        && registry.setValue(platform::HKEY_CURRENT_USER, tqdeduru::serverKeyPath(), "Library", library)
            == platform::REG_OK
        && registry.setValue(platform::HKEY_CURRENT_USER, tqdeduru::serverKeyPath(), "ThreadingModel", "Apartment")
            == platform::REG_OK;
    return written ? tqdeduru::kOk : tqdeduru::kRegistrationFailed;
}

int32_t DllUnregisterServer(void)
{
    auto& registry = platform::Registry::user();
    // The server key lies under the class key, so it is deleted first.
    for (const std::string& key : {tqdeduru::serverKeyPath(), tqdeduru::classKeyPath()}) {
        int result = registry.deleteKey(platform::HKEY_CURRENT_USER, key);
        // A key that is not there counts as removed, so unregistering twice still answers kOk.
        if (result != platform::REG_OK && result != platform::REG_FILE_NOT_FOUND)
            return tqdeduru::kRegistrationFailed;
    }
    return tqdeduru::kOk;
}

int32_t DllCreateInstance(const char* classId, tqdeduru::MakeTicFiles** object)
{
    if (!object)
        return tqdeduru::kClassNotAvailable;
    *object = nullptr;
    // The class id is compared without regard to case; a null id or any other id leaves *object
    // null.
    if (!classId || !platform::text::iequals(tqdeduru::kMakeTicFilesClassId, classId))
        return tqdeduru::kClassNotAvailable;
    *object = new tqdeduru::MakeTicFilesObject();
    return tqdeduru::kOk;
}
