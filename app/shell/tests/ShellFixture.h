#pragma once
// The fixture of the shell's tests: a fresh program state, main window link
// and chart window table, an install folder and a configuration folder of
// the test's own.

#include <chart/windows/DisplayScreens.h>

#include <common/ChartRequest.h>
#include <common/DataBaseDef.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <shell/StartUp.h>
#include <shell/mdiMainStartup.h>

#include <eod_fixture.h>

#include <platform/db/database.h>
#include <platform/ini.h>
#include <platform/paths.h>

#include <platform/testing/shots.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture()
        : m_install(m_dir.file("install")), m_config("TQT_CONFIG_HOME", m_dir.file("config")),
          m_home("TQT_HOME", m_dir.file("install"))
    {
        // An install comes with its "Common" folder, where the program keeps
        // its recent files and message flags, and its "Data" folder, the
        // data folder of a first start.
        m_dir.write("install/Common/.keep", "");
        platform::paths::createFolders(m_dir.file("install/Data"));
        programState() = ProgramState{};
        programState().ProgramFolder = m_dir.file("install");
        programState().MainIniPath = m_dir.file("install/TQ-Tarnwick.INI");
        mainWindowLink() = MainWindowLink{};
        // No dividend or alarm database here.
        auto& table = chart::displayScreens();
        table.reset();
        table.Services.GetLastDividendDates = [](const std::string&, int32_t&, int32_t&) { return false; };
        table.Services.PrepareSimChartAlarm = [] { return false; };
    }
    ~ShellFixture() override
    {
        for (int16_t n : chart::displayScreens().openScreens())
            chart::displayScreens().closeScreen(n);
        chart::displayScreens().reset();
        mainWindowLink() = MainWindowLink{};
        // A start-up leaves the install's fundamentals open for the session.
        DataBaseDef::CloseFundamentalDatabases();
    }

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

    // Keeps a picture of a window, its layout as the event loop leaves it.
    static void shoot(QWidget& widget, const char* name)
    {
        QApplication::sendPostedEvents();
        tqtest::keepShot(widget, name);
    }

    // A daily file (of 300 weekdays unless records are given) under
    // Data/ASX, asked for as the open-file window's OK asks.
    void requestDaily(const std::string& code, int bars,
                      const std::vector<PriceBar>& records = tqmain::fixture::weekdayRecords(39000, 300))
    {
        const std::string path = write("Data/ASX/" + code + ".EOD",
                                       tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, code), records));
        DataFileRoutines::ResetChartRequest();
        auto& request = programState().ChartRequest;
        request.DataPath = path;
        request.Symbol = code;
        request.Market = "ASX";
        request.BarsToLoad = static_cast<float>(bars);
        request.RecordCount = static_cast<int32_t>(records.size());
        request.Period = 1;
        request.LoadMode = 1;
        request.RightMarginBars = static_cast<float>(bars) / 10;
    }

    tqtest::TempDir m_dir;
    tqtest::ScopedInstallFolder m_install;
    tqtest::ScopedEnv m_config;
    tqtest::ScopedEnv m_home;
};

// The fixture of the tests that need the program started: the start-up has
// run and the main window stands, with no chart open.
class StartedShellFixture : public ShellFixture {
protected:
    StartedShellFixture()
    {
        platform::ini::writeString(programState().MainIniPath, "General", "RunInstallSet", "1");
        StartUp::StartUpHooks hooks;
        hooks.libraryVersion = [] { return 1.4f; };
        hooks.runDataManager = [](std::string&) {};
        m_started = StartUp::Main(hooks);
    }
    ~StartedShellFixture() override
    {
        for (int16_t n : chart::displayScreens().openScreens())
            chart::displayScreens().closeScreen(n);
        // The checks end first: their thread calls back into the window.
        m_started.passwordChecks.reset();
        m_started.mainWindow.reset();
    }

    mdiMainStartup& window() { return *m_started.mainWindow; }

    // The start maximizes the main window over the test screen, 800 pixels
    // wide: too narrow for every menu of a chart's menu bar in one row.
    // Restored and larger, the window shows them all.
    void restoreLarger()
    {
        window().windowHandle()->setWindowStates(Qt::WindowNoState);
        window().move(0, 0);
        window().resize(1100, 760);
        window().show();
    }

    // Opens the filled chart request as an opener does.
    void openWithoutDialog()
    {
        window().OpenWithoutDialog = true;
        window().mnuFileOpen_Click();
        window().OpenWithoutDialog = false;
    }

    StartUp::StartUpResult m_started;
};
