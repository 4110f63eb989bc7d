#pragma once
// A shared library the tests load as the programs do, bound by name and
// unloaded when the test ends.

#include <dlfcn.h>

namespace tqmain::fixture {

class LoadedLibrary {
public:
    explicit LoadedLibrary(void* handle) : m_handle(handle) {}
    // By file name, with its symbols kept to itself.
    explicit LoadedLibrary(const char* fileName) : m_handle(dlopen(fileName, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    void* get() const { return m_handle; }

    // The export of that name as a function of type F; null when missing.
    template <class F>
    F bind(const char* name) const
    {
        return reinterpret_cast<F>(dlsym(m_handle, name));
    }

private:
    void* m_handle;
};

} // namespace tqmain::fixture
