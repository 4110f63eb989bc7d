/*
 * Gives each database test its own temporary install folder with Common and Portfolios already
 * made, a configuration folder named by TQT_CONFIG_HOME, and a fixed today serial. Its helpers
 * create and open databases and read column names, row counts, file bytes and file modes. They
 * record failures with EXPECT, so a test reports a failure and carries on with an empty result.
 */
#pragma once
// A pinned install folder, configuration folder and day for the database
// tests, with the shared handles and program state reset around each test.

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/ProgramState.h>

#include <platform/db/schema.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

class DataBaseDefTest : public ::testing::Test {
protected:
    // Tests compare dates the code writes as today against this value.
    static constexpr int32_t kToday = 45000;

    DataBaseDefTest()
        : m_config("TQT_CONFIG_HOME", m_dir.file("config"))
    {
        programState() = ProgramState{};
        programState().ProgramFolder = m_dir.file("install");
        programState().TodaySerial = kToday;
        // Shared database handles are reset here and in the destructor, so no open handle passes
        // from one test to the next.
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        platform::paths::createFolders(common(""));
        platform::paths::createFolders(portfolios(""));
    }

    ~DataBaseDefTest() override
    {
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        programState() = ProgramState{};
    }

    std::string common(const std::string& name) const
    {
        return platform::paths::join({programState().ProgramFolder, "Common", name});
    }
    std::string portfolios(const std::string& name) const
    {
        return platform::paths::join({programState().ProgramFolder, "Portfolios", name});
    }

    // Creates a database of the given layout and opens it for the test.
    platform::db::Database make(const std::string& path, const platform::db::SchemaDef& schema,
                                const std::string& password, std::optional<int> version = std::nullopt)
    {
        // A failure is recorded with the library's message, and the file is still opened so the
        // test goes on.
        auto created = platform::db::createDatabase(path, schema, password, version);
        EXPECT_TRUE(created) << created.error();
        return open(path, password);
    }

    platform::db::Database open(const std::string& path, const std::string& password = {})
    {
        auto opened = platform::db::Database::open(path, password);
        EXPECT_TRUE(opened) << opened.error();
        // On failure a default-constructed Database is returned, so the test carries on.
        return opened ? std::move(*opened) : platform::db::Database();
    }

    static std::vector<std::string> columnNames(platform::db::Database& database, std::string_view table)
    {
        std::vector<std::string> names;
        auto columns = database.columns(table);
        EXPECT_TRUE(columns) << columns.error();
        if (columns)
            for (const auto& column : *columns)
                names.push_back(column.name);
        return names;
    }

    static int64_t rowCount(platform::db::Database& database, std::string_view sql,
                            const platform::db::Params& params = {})
    {
        auto rows = database.openRecordset(sql, params);
        EXPECT_TRUE(rows) << rows.error();
        // -1 on a failed query tells it apart from an empty result.
        return rows ? rows->recordCount() : -1;
    }

    // The file's bytes, to tell whether it changed; compare with
    // EXPECT_TRUE(a == b) so a failure does not print whole files.
    static std::string fileBytes(const std::string& path)
    {
        auto text = platform::readTextFile(path);
        return text ? *text : std::string("<missing>");
    }

    static unsigned permissions(const std::string& path)
    {
        struct stat info {};
        // Keeps only the permission bits, for example 0644 for rw-r--r--; a path that cannot be
        // stat'ed gives 0.
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777u : 0u;
    }

    // The style the critical error boxes are expected to have.
    static constexpr int kCritical = platform::MB_OKOnly | platform::MB_Critical;

    // m_dir is declared before m_config so it exists when m_config's initializer asks it for a
    // path, and it is destroyed only after the environment variable is restored.
    tqtest::TempDir m_dir;
    tqtest::ScopedEnv m_config;
};
