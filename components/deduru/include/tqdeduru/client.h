#pragma once
// How a program creates the MakeTicFiles class: through the class's entry in
// the registry stand-in, which names the library that serves it. Also the
// registration step of a set-up: load the library and run its export.

#include <tqdeduru/maketicfiles.h>

#include <platform/registry.h>

#include <dlfcn.h>

#include <memory>
#include <string>

namespace tqdeduru {

struct CreatedObject {
    std::unique_ptr<MakeTicFiles> object;
    std::string error; // why there is no object
};

namespace Internal {

// The library stays loaded for the rest of the process, as an in-process
// server does: the simulation state of each thread lives in it and must
// outlast the objects.
inline void* loadServer(const std::string& libraryPath, std::string& error)
{
    void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        error = "Cannot load " + libraryPath + ": " + dlerror();
    return library;
}

inline int32_t runRegistrationExport(const std::string& libraryPath, const char* name)
{
    std::string error;
    void* library = loadServer(libraryPath, error);
    auto run = library ? reinterpret_cast<int32_t (*)()>(dlsym(library, name)) : nullptr;
    return run ? run() : kRegistrationFailed;
}

} // namespace Internal

inline CreatedObject createMakeTicFiles()
{
    CreatedObject created;
    auto libraryPath = platform::Registry::user().value(platform::HKEY_CURRENT_USER, serverKeyPath(), "Library");
    if (!libraryPath || libraryPath->empty()) {
        created.error = "Class not registered: " + std::string(kMakeTicFilesClassId);
        return created;
    }
    void* library = Internal::loadServer(*libraryPath, created.error);
    if (!library)
        return created;
    auto create = reinterpret_cast<decltype(&DllCreateInstance)>(dlsym(library, "DllCreateInstance"));
    MakeTicFiles* object = nullptr;
    if (!create || create(std::string(kMakeTicFilesClassId).c_str(), &object) != kOk || !object) {
        created.error = *libraryPath + " does not serve " + std::string(kMakeTicFilesClassId);
        return created;
    }
    created.object.reset(object);
    return created;
}

inline int32_t registerServer(const std::string& libraryPath)
{
    return Internal::runRegistrationExport(libraryPath, "DllRegisterServer");
}

inline int32_t unregisterServer(const std::string& libraryPath)
{
    return Internal::runRegistrationExport(libraryPath, "DllUnregisterServer");
}

} // namespace tqdeduru
