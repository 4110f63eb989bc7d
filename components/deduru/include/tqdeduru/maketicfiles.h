#pragma once
// TQ-DedUru (libtqdeduru.so): the MakeTicFiles class, which writes the
// simulated tick and end-of-day files of practice charts.
//
// The class keeps no state of its own: the simulation (settings, bars and
// what the file holds so far) belongs to the thread that calls it, so every
// object created on a thread continues where the previous one stopped. The
// main program creates a fresh object for each call and relies on that.
//
// The library is an in-process class server: DllRegisterServer records the
// library's path under the class's key of the registry stand-in,
// DllCreateInstance makes an object, and tqdeduru/client.h creates one
// through the registered entry.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tqdeduru {

// The settings array the main program fills: 15 doubles, indices 0 to 14.
inline constexpr std::size_t kStartUpValueCount = 15;
using SimStartUpValues = std::span<const double, kStartUpValueCount>;

// The class's identity; the main program creates the class by it.
inline constexpr std::string_view kMakeTicFilesClassId = "{BE793AFA-5AC5-427B-86E2-402F8A9C42D8}";
inline constexpr std::string_view kMakeTicFilesName = "TQDedUru.MakeTicFiles";

// Keys under HKEY_CURRENT_USER of the registry stand-in: the class's key
// holds its name ("Name"), its server key the library's path ("Library").
inline std::string classKeyPath() { return "Software\\Classes\\CLSID\\" + std::string(kMakeTicFilesClassId); }
inline std::string serverKeyPath() { return classKeyPath() + "\\InprocServer32"; }

// Results of the library's exports.
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kClassNotAvailable = static_cast<int32_t>(0x80040111u);
inline constexpr int32_t kRegistrationFailed = static_cast<int32_t>(0x80040201u);

// What a method answers: its boolean result, or the error that ended the
// call, which the caller's error handling takes over.
struct MethodResult {
    bool value = false;
    std::string error; // empty unless the call ended with an error

    bool failed() const { return !error.empty(); }
};

// The class's interface, its methods in the order callers know them. Texts are
// UTF-8; file names are native paths.
class MakeTicFiles {
public:
    virtual ~MakeTicFiles() = default;

    // Prepares a simulation: settings (0 takes the default), the file to
    // write and the start date ("03-02-2003", with a time of day such as
    // "03-02-2003 12:00:00" for tick files). False after "The file name is
    // invalid."; an error when the start date is no date.
    virtual MethodResult InitTicData(SimStartUpValues startUp, std::string_view fileName,
                                     std::string_view startDate) = 0;
    // Simulates the bars and writes the first tick file.
    virtual MethodResult MakeTICFile() = 0;
    // Rewrites the tick file stepSize ticks longer.
    virtual MethodResult StepTICData(int32_t stepSize) = 0;
    // Simulates the bars and writes the first end-of-day file.
    virtual MethodResult MakeEODFile() = 0;
    // Rewrites the end-of-day file longer by the step (shorter when it is
    // negative); a step of 0 uses the current one and hands it back.
    virtual MethodResult StepEODData(int32_t& stepSize) = 0;
    // Takes the last records of an instrument's end-of-day file as the bars
    // and writes the first tutorial end-of-day file from them.
    virtual MethodResult InitFileData(SimStartUpValues startUp, std::string_view inFileName,
                                      std::string_view outFileName) = 0;
};

} // namespace tqdeduru

#define TQDEDURU_API extern "C" __attribute__((visibility("default")))

// Records this library as the class's server; kOk or kRegistrationFailed.
TQDEDURU_API int32_t DllRegisterServer(void);
// Removes the class's keys; kOk also when they were not there.
TQDEDURU_API int32_t DllUnregisterServer(void);
// A new object of the class classId names, owned by the caller (delete it);
// kOk, or kClassNotAvailable for any other class.
TQDEDURU_API int32_t DllCreateInstance(const char* classId, tqdeduru::MakeTicFiles** object);
