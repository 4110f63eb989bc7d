#pragma once
// A program folder with a tick-data folder of minute files, a fresh program
// and module state, and the real tick library.

#include "CommonFixture.h"
#include "MinuteFixture.h"

#include <intraday/TICDataRoutines.h>

#include <outside/ticlib02.h>

#include <platform/paths.h>

constexpr int32_t kMar16 = 39888; // Monday 16-Mar-2009
constexpr int kSessionOpen = 9 * 60 + 49;
constexpr int kSessionClose = 16 * 60 + 30;

class IntradayFixture : public CommonFixture {
protected:
    IntradayFixture()
    {
        intraday::ticState() = intraday::TICState{};
        intraday::tickLibrary() = intraday::TickLibraryCalls::library();
        tickFolder = m_dir.file("Data/TIC");
        platform::paths::createFolders(tickFolder);
        intraday::ticState().TICFolder = tickFolder;
        double none = 0;
        TICLib02::ReadMINDataFileByBlock("", none);
    }
    ~IntradayFixture() override
    {
        TICLib02::ReleaseGauge();
        intraday::tickLibrary() = intraday::TickLibraryCalls::library();
    }

    // A minute file of the days' sessions in the tick-data folder.
    std::string minuteFile(const std::string& name, const std::vector<int32_t>& days, int from = kSessionOpen,
                           int to = kSessionClose, float price = 4000)
    {
        const std::string path = platform::paths::join(tickFolder, name);
        EXPECT_TRUE(tqtest::writeMinuteFile(path, tqtest::minuteSessions(days, from, to, price)));
        return path;
    }

    std::string tickFolder;
};
