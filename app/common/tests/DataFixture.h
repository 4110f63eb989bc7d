#pragma once
// The fixture of the data services' tests: the common fixture with a pinned
// configuration folder and fresh database handles, and end-of-day files
// written into the test's own program folder.

#include "CommonFixture.h"

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/DateFunctions.h>

#include <eod_fixture.h>

#include <platform/db/schema.h>
#include <platform/files.h>
#include <platform/paths.h>

#include <string>
#include <vector>

class DataFixture : public CommonFixture {
protected:
    DataFixture() : m_config("TQT_CONFIG_HOME", m_dir.file("config"))
    {
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        programState().CurrentDataPath = m_dir.file("Data/ASX");
    }
    ~DataFixture() override { DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{}; }

    static int32_t day(int year, int month, int dayOfMonth) { return DateFunctions::MakeDate(year, month, dayOfMonth); }

    // One record a weekday from first to last, both included, with prices
    // that tell the records apart (see tqmain::fixture::weekdayRecords).
    static std::vector<PriceBar> weekdays(int32_t first, int32_t last)
    {
        return tqmain::fixture::weekdayRecords(first, GetDaysBetween(first, last));
    }

    // Writes the file under the program folder and answers its path.
    std::string writeEod(const std::string& relative, const EodHeader& header, const std::vector<PriceBar>& records)
    {
        return m_dir.write(relative, tqmain::fixture::fileBytes(header, records));
    }
    std::string writeEod(const std::string& relative, const std::vector<PriceBar>& records)
    {
        return writeEod(relative, tqmain::fixture::headerFor(records), records);
    }

    // The fundamentals database of the program folder with one company.
    void makeFundamentals(const std::string& symbol, const std::string& name, int industry, int sector)
    {
        const std::string file = platform::paths::join({programState().ProgramFolder, "Common", "Fundamental.MDB"});
        platform::paths::createFolders(platform::paths::parent(file));
        const std::string password = DataBaseDef::ReadDatabasePasswords().Fundamentals;
        ASSERT_TRUE(platform::db::createDatabase(file, DataBaseDef::FundamentalSchema(), password));
        auto database = platform::db::Database::open(file, password);
        ASSERT_TRUE(database);
        ASSERT_TRUE(database->execute(
            "INSERT INTO tblFundamental (Symbol, Market, CompanyName, GICSIndustry, GICSSector) VALUES (?, ?, ?, ?, ?)",
            {symbol, "ASX", name, industry, sector}));
    }

    std::string bytesOf(const std::string& path) const
    {
        auto bytes = platform::readTextFile(path);
        return bytes ? *bytes : std::string("<missing>");
    }

    tqtest::ScopedEnv m_config;
};
