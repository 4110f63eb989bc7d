#pragma once
// The fixture of the shell's tests: a fresh program state and main window
// link, an install folder and a configuration folder of the test's own.

#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <string>

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture()
        : m_install(m_dir.file("install")), m_config("TQT_CONFIG_HOME", m_dir.file("config")),
          m_home("TQT_HOME", m_dir.file("install"))
    {
        m_dir.write("install/.keep", "");
        programState() = ProgramState{};
        programState().ProgramFolder = m_dir.file("install");
        programState().MainIniPath = m_dir.file("install/TQ-Tarnwick.INI");
        mainWindowLink() = MainWindowLink{};
    }
    ~ShellFixture() override { mainWindowLink() = MainWindowLink{}; }

    // A path under the install folder.
    std::string install(const std::string& relative = {}) const
    {
        return relative.empty() ? m_dir.file("install") : m_dir.file("install/" + relative);
    }
    std::string write(const std::string& relative, const std::string& content) const
    {
        return m_dir.write("install/" + relative, content);
    }
    std::string read(const std::string& relative) const { return m_dir.read("install/" + relative); }

    tqtest::TempDir m_dir;
    tqtest::ScopedInstallFolder m_install;
    tqtest::ScopedEnv m_config;
    tqtest::ScopedEnv m_home;
};
