// libtqdeduru.so as the main program meets it: registered in the registry
// stand-in and created through that entry, each call on a fresh object.

#include "sim_fixture.h"

#include <tqdeduru/client.h>
#include <tqdeduru/maketicfiles.h>

#include <platform/registry.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <thread>

namespace {

// Each test gets its own temporary folder, with TQT_CONFIG_HOME pointed at a config folder inside
// it and the end-of-day output path kept in the same folder.
class Component : public ::testing::Test {
protected:
    tqtest::TempDir m_dir;
    tqtest::ScopedEnv m_config{"TQT_CONFIG_HOME", m_dir.file("config")};
    std::string m_eod = m_dir.file("Simulated.EOD");

    // The library's absolute path, as the registration should store it; empty when realpath fails,
    // so the comparison fails instead of reading an unset buffer.
    static std::string libraryPath()
    {
        char resolved[PATH_MAX];
        return realpath(TQDEDURU_LIBRARY, resolved) ? resolved : "";
    }

    // A creation error is reported as a test failure, but whatever was made is still returned, and
    // that may be null.
    static std::unique_ptr<tqdeduru::MakeTicFiles> create()
    {
        auto created = tqdeduru::createMakeTicFiles();
        EXPECT_TRUE(created.error.empty()) << created.error;
        return std::move(created.object);
    }
};

// Every create() call makes a new object, yet set-up, writing and stepping carry over between them
// on one thread: 150 first records, 160 after a step of 10, and 170 after a further step, even
// with another thread having failed in between.
TEST_F(Component, ObjectsCreatedThroughTheRegistrationShareTheThreadsSimulation)
{
    ASSERT_EQ(tqdeduru::registerServer(TQDEDURU_LIBRARY), tqdeduru::kOk);
    auto& registry = platform::Registry::user();
    EXPECT_EQ(registry.value(platform::HKEY_CURRENT_USER, tqdeduru::serverKeyPath(), "Library"), libraryPath());
    EXPECT_EQ(registry.value(platform::HKEY_CURRENT_USER, tqdeduru::classKeyPath(), "Name"),
              std::string(tqdeduru::kMakeTicFilesName));

    auto values = simtest::eodStartUp(200, 150, 10);
    ASSERT_TRUE(create()->InitTicData(values, m_eod, "03-02-2003").value);
    ASSERT_TRUE(create()->MakeEODFile().value);
    EXPECT_EQ(simtest::readEodFile(m_eod).records.size(), 150u);
    int32_t step = 0;
    ASSERT_TRUE(create()->StepEODData(step).value);
    EXPECT_EQ(step, 10);
    EXPECT_EQ(simtest::readEodFile(m_eod).records.size(), 160u);

    std::thread other([] {
        auto created = tqdeduru::createMakeTicFiles();
        ASSERT_TRUE(created.object);
        EXPECT_TRUE(created.object->MakeEODFile().failed()); // nothing set up on this thread
    });
    other.join();
    ASSERT_TRUE(create()->StepEODData(step).value);
    EXPECT_EQ(simtest::readEodFile(m_eod).records.size(), 170u);

    // After unregistering, creation is refused with the class id in the error, and a second
    // unregister still returns kOk.
    ASSERT_EQ(tqdeduru::unregisterServer(TQDEDURU_LIBRARY), tqdeduru::kOk);
    EXPECT_FALSE(registry.keyExists(platform::HKEY_CURRENT_USER, tqdeduru::classKeyPath()));
    auto refused = tqdeduru::createMakeTicFiles();
    EXPECT_FALSE(refused.object);
    EXPECT_EQ(refused.error, "Class not registered: {BE793AFA-5AC5-427B-86E2-402F8A9C42D8}");
    EXPECT_EQ(tqdeduru::unregisterServer(TQDEDURU_LIBRARY), tqdeduru::kOk);
}

TEST_F(Component, FactoryServesOnlyItsClass)
{
    // Loaded directly, the factory rejects an unknown class id without touching the out pointer,
    // and it accepts the registered id written in lower case.
    void* library = dlopen(TQDEDURU_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto createInstance = reinterpret_cast<decltype(&DllCreateInstance)>(dlsym(library, "DllCreateInstance"));
    ASSERT_NE(createInstance, nullptr);
    tqdeduru::MakeTicFiles* object = nullptr;
    EXPECT_EQ(createInstance("{00000000-0000-0000-0000-000000000000}", &object), tqdeduru::kClassNotAvailable);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(createInstance("{be793afa-5ac5-427b-86e2-402f8a9c42d8}", &object), tqdeduru::kOk);
    ASSERT_NE(object, nullptr);
    delete object;
    // The date module is inside but not exported.
    EXPECT_EQ(dlsym(library, "GetDaysBetween"), nullptr);
}

} // namespace
