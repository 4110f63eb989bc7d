#pragma once
// The fundamentals tests' install folder: a fundamentals and a dividend
// database in its Common folder, filled row by row by the tests, a data
// folder for price files, and the day the program started.

#include "DatabaseTestSupport.h"

#include <fundamentals/FundamentalTables.h>

#include <common/DateFunctions.h>

#include <eod_fixture.h>

#include <platform/testing/shots.h>

#include <QPixmap>
#include <QWidget>

#include <string>
#include <vector>

class FundamentalsTest : public DataBaseDefTest {
protected:
    FundamentalsTest()
    {
        // The databases' passwords are settings: these tests make theirs
        // without one, which spares every test the password's key work.
        m_dir.write("config/TQ-Databases.INI", "[Database Passwords]\r\nFundamentals=\r\nDividends=\r\n");
        programState().CurrentDataPath = dataFolder();
        platform::paths::createFolders(dataFolder());
    }

    static int32_t day(int year, int month, int dayOfMonth)
    {
        return DateFunctions::MakeDate(year, month, dayOfMonth);
    }

    std::string dataFolder() const { return platform::paths::join({programState().ProgramFolder, "Data", "ASX"}); }

    // The databases of a fresh install; a fundamentals database without
    // yearlyHistory stands for an older file, with tblHistory in its place.
    void makeDatabases(bool yearlyHistory = true)
    {
        if (yearlyHistory) {
            make(common("Fundamental.MDB"), DataBaseDef::FundamentalSchema(), "").close();
        } else {
            platform::db::SchemaDef older{"Fundamentals",
                                          {*DataBaseDef::FundamentalSchema().table("tblFundamental"),
                                           FundamentalTables::OlderHistoryTable()}};
            make(common("Fundamental.MDB"), older, "").close();
        }
        make(common("TQDividend.MDB"), DataBaseDef::DividendSchema(), "").close();
    }

    void execute(const std::string& name, const std::string& sql, const platform::db::Params& params)
    {
        auto database = open(common(name));
        auto done = database.execute(sql, params);
        EXPECT_TRUE(done) << done.error();
    }

    // One company; the columns not named stay Null.
    void addCompany(const std::vector<std::pair<std::string, platform::db::Value>>& columns)
    {
        std::string names;
        std::string marks;
        platform::db::Params values;
        for (const auto& [name, value] : columns) {
            names += (names.empty() ? "" : ", ") + name;
            marks += marks.empty() ? "?" : ", ?";
            values.push_back(value);
        }
        execute("Fundamental.MDB", "INSERT INTO tblFundamental (" + names + ") VALUES (" + marks + ")",
                values);
    }

    void addHistoryYear(const std::string& symbol, int year,
                        const std::vector<std::pair<std::string, platform::db::Value>>& columns)
    {
        std::string names = "Symbol, Year";
        std::string marks = "?, ?";
        platform::db::Params values{symbol, year};
        for (const auto& [name, value] : columns) {
            names += ", " + name;
            marks += ", ?";
            values.push_back(value);
        }
        execute("Fundamental.MDB", "INSERT INTO tblHistoryNew (" + names + ") VALUES (" + marks + ")",
                values);
    }

    // A dividend in cents per share; a date of 0 is stored as Null.
    void addDividend(const std::string& symbol, platform::db::Value cents, int32_t exDate, int32_t payDate,
                     platform::db::Value type = "Final", double frank = 100)
    {
        auto date = [](int32_t serial) { return serial == 0 ? platform::db::Value() : platform::db::Value(serial); };
        execute("TQDividend.MDB",
                "INSERT INTO tblDividends (Symbol, Market, DivAmount, FrankPerc, DivType, DivEXDate, DivPayDate) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)",
                {symbol, "ASX", cents, frank, type, date(exDate), date(payDate)});
    }

    void addCycleMonth(const std::string& symbol, int month)
    {
        execute("TQDividend.MDB", "INSERT INTO tblDividendCycle (Symbol, Market, DivMonth) VALUES (?, ?, ?)",
                {symbol, "ASX", month});
    }

    // A price file in the data folder: one record a weekday from first to
    // last, closing at firstClose and rising by step a day.
    std::string writePriceFile(const std::string& name, int32_t first, int32_t last, float firstClose,
                               float step = 0)
    {
        std::vector<PriceBar> bars;
        float close = firstClose;
        for (int32_t date = first; date <= last; ++date) {
            const int weekday = DateFunctions::Weekday(date);
            if (weekday == 1 || weekday == 7)
                continue;
            bars.push_back(tqmain::fixture::makeBar(date, close, close, close, close, 1000, 0));
            close += step;
        }
        const std::string path = platform::paths::join(dataFolder(), name);
        EXPECT_TRUE(platform::writeFileAtomic(
            path, tqmain::fixture::fileBytes(tqmain::fixture::headerFor(bars, name.substr(0, 3)), bars)));
        return path;
    }

    // Keeps a picture of the window at the size its layout asks for.
    static void savePicture(QWidget& window, const std::string& name)
    {
        window.adjustSize();
        const QPixmap picture = window.grab();
        EXPECT_FALSE(picture.isNull());
        tqtest::keepShot(picture, name);
    }

    std::string logText() const
    {
        auto text = platform::readTextFile(common("DivCycle.log"));
        return text ? *text : std::string();
    }
};
