#pragma once
// The frame every fuzz target shares. A target is written once:
//
//     TQ_FUZZ_TARGET(name)
//     {
//         ... read data[0 .. size) ...
//         return 0;
//     }
//
// The fuzz build (TQ_FUZZ, clang) makes it the libFuzzer entry of its own
// program fuzz_<name>; the ordinary build registers it under its name, and
// the replay test runs it on every file of fuzz/corpus/<name>/, so the
// cases a fuzzer found stay in every test run.
//
// A target works on memory or on files of the scratch install folder, which
// lives in memory where it can (/dev/shm, or $TQT_FUZZ_SCRATCH). A broken invariant calls
// tqfuzz::fail, which aborts: a finding for the fuzzer, a failed test for
// the replay.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tqfuzz {

using Target = int (*)(const uint8_t* data, std::size_t size);

bool registerTarget(const char* name, Target target);
const std::map<std::string, Target>& targets();

// The scratch install folder, made on first use for the process's life:
// TQT_HOME, TQT_CONFIG_HOME and the user's home (the desktop's trash) point
// into it, and every message is answered silently with the style's default
// button.
const std::string& scratchFolder();
// Writes bytes to the file name (a relative path) of the scratch folder,
// making its folders, and returns the file's path. No sync: the file only
// has to outlive this input.
std::string writeScratch(std::string_view name, std::span<const uint8_t> bytes);
std::string writeScratch(std::string_view name, std::string_view bytes);
// Removes a folder (a relative path) of the scratch folder with everything
// in it, so that what one input left there does not pile up.
void clearScratch(std::string_view folder);

[[noreturn]] void fail(const char* what);
inline void check(bool holds, const char* what)
{
    if (!holds)
        fail(what);
}

// Little-endian values taken off the front of an input; zero once it runs
// out. What is left is the target's file or text.
class Input {
public:
    Input(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    template <class T>
    T take()
    {
        T value{};
        if (m_size >= sizeof(T)) {
            std::memcpy(&value, m_data, sizeof(T));
            m_data += sizeof(T);
            m_size -= sizeof(T);
        } else {
            m_size = 0;
        }
        return value;
    }

    std::span<const uint8_t> rest() const { return {m_data, m_size}; }
    std::string_view restText() const { return {reinterpret_cast<const char*>(m_data), m_size}; }

private:
    const uint8_t* m_data;
    std::size_t m_size;
};

} // namespace tqfuzz

#ifdef TQ_FUZZ_LIBFUZZER
#define TQ_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
#else
#define TQ_FUZZ_TARGET(name)                                                                                  \
    static int tqFuzzTarget_##name(const uint8_t* data, std::size_t size);                                    \
    [[maybe_unused]] static const bool tqFuzzRegistered_##name =                                              \
        tqfuzz::registerTarget(#name, tqFuzzTarget_##name);                                                   \
    static int tqFuzzTarget_##name(const uint8_t* data, std::size_t size)
#endif
