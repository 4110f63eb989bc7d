#pragma once
// The fixture of the common services' tests: a fresh program state and main
// window link, and a program folder of the test's own that is also the
// install folder.

#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

class CommonFixture : public ::testing::Test {
protected:
    CommonFixture() : m_install(m_dir.path())
    {
        programState() = ProgramState{};
        programState().ProgramFolder = m_dir.path();
        programState().MainIniPath = m_dir.file("TQ-Tarnwick.INI");
        mainWindowLink() = MainWindowLink{};
    }
    ~CommonFixture() override
    {
        mainWindowLink() = MainWindowLink{};
    }

    tqtest::TempDir m_dir;
    tqtest::ScopedInstallFolder m_install;
};
