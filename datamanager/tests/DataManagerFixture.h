#pragma once
// The fixture of the data manager's tests: fresh program states, an install
// folder of the test's own (also the user's home, so the trash and the DDE
// sockets stay inside it), and helpers for end-of-day and text files.

#include <datamanager/DataManagerState.h>
#include <datamanager/Startup.h>

#include <common/DateFunctions.h>
#include <common/MainIni.h>
#include <common/ProgramState.h>

#include <eod_fixture.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/shell.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <functional>

#include <string>
#include <vector>

class DataManagerFixture : public ::testing::Test {
protected:
    DataManagerFixture()
        : m_install(m_dir.path()), m_home("HOME", m_dir.path()), m_dataHome("XDG_DATA_HOME", m_dir.file(".local/share")),
          m_config("TQT_CONFIG_HOME", m_dir.file("config"))
    {
        programState() = ProgramState{};
        dataManagerState() = DataManagerState{};
        dataManagerState().ExitProgram = [this] { ++m_exits; };
        programState().ProgramFolder = m_dir.path();
        programState().MainIniPath = m_dir.file("TQ-Tarnwick.INI");
        programState().TodaySerial = day(2012, 3, 9);
        platform::paths::createFolders(m_dir.file(".local/share"));
    }
    ~DataManagerFixture() override
    {
        programState() = ProgramState{};
        dataManagerState() = DataManagerState{};
    }

    static int32_t day(int year, int month, int dayOfMonth) { return DateFunctions::MakeDate(year, month, dayOfMonth); }

    std::string writeEod(const std::string& relative, const std::vector<PriceBar>& records,
                         const std::string& symbol = "BHP")
    {
        return m_dir.write(relative, tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, symbol), records));
    }

    // Runs the event loop until done() holds, at most five seconds.
    static void waitUntil(const std::function<bool()>& done)
    {
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        check.start(5);
        loop.exec();
    }

    // The header and the records of an end-of-day file of the test's folder.
    static EodHeader headerOf(const std::string& path)
    {
        const auto bytes = platform::readFile(path).value_or(std::vector<uint8_t>{});
        if (bytes.size() < tqmain::kEodHeaderSize)
            return EodHeader{};
        return tqmain::decodeEodHeader(std::span<const uint8_t>(bytes).first<tqmain::kEodHeaderSize>());
    }
    static std::vector<EodRecord> recordsOf(const std::string& path)
    {
        const auto bytes = platform::readFile(path).value_or(std::vector<uint8_t>{});
        std::vector<EodRecord> records;
        for (std::size_t at = tqmain::kEodHeaderSize; at + tqmain::kEodRecordSize <= bytes.size();
             at += tqmain::kEodRecordSize)
            records.push_back(tqmain::decodeEodRecord(std::span<const uint8_t>(bytes).subspan(at).first<tqmain::kEodRecordSize>()));
        return records;
    }

    std::string iniValue(const std::string& section, const std::string& key, const std::string& defaultValue = "")
    {
        MainIni::ScopedIniSection scoped(section);
        return MainIni::ReadINI(key, defaultValue);
    }

    void writeIni(const std::string& section, const std::string& key, const std::string& value)
    {
        MainIni::ScopedIniSection scoped(section);
        MainIni::WriteINI(key, value);
    }

    // The data-folder table of datadir.au written as given, then loaded.
    void loadWithFolderList(const std::string& text)
    {
        m_dir.write("datadir.au", text);
        DataManagerStartup::LoadDataManagerState();
    }

    // Files moved to the trash, by name.
    std::vector<std::string> trashedNames() const
    {
        return platform::paths::list(m_dir.file(".local/share/Trash/files"), "*");
    }

    tqtest::TempDir m_dir;
    tqtest::ScopedInstallFolder m_install;
    tqtest::ScopedEnv m_home;
    tqtest::ScopedEnv m_dataHome;
    tqtest::ScopedEnv m_config;
    int m_exits = 0;
};
