/*
 * Builds the install folder each alarm test runs in and wraps the alarm store calls the tests
 * repeat. The constructor pins the program's day and date format, fills two data-folder rows,
 * creates the folders and writes an empty alarm database, so it runs before any alarm is added or
 * evaluated. priceFile then places end-of-day files in those folders. alarm, add, stored and
 * storedById build, insert and read rows. Each turns a failed store call into a test failure plus
 * an empty or zero result, so one broken call does not crash the rest of a test.
 */
#pragma once
// The alarm tests' install folder: an empty alarm database in Common, the
// data folders "ASX" and "US" with end-of-day files whose last close the
// test chooses, and a pinned day.

#include "DataFixture.h"

#include <watch/AlarmStore.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <tqmain/eod.h>

#include <platform/db/schema.h>
#include <platform/paths.h>

#include <fstream>
#include <string>
#include <vector>

class WatchFixture : public DataFixture {
protected:
    static constexpr int32_t kToday = 45000; // Wednesday 15 March 2023

    WatchFixture()
    {
        auto& state = programState();
        state.TodaySerial = kToday;
        state.LongDateFormat = "DD-MMM-YYYY";
        auto& folders = state.DataFolders;
        // Rows are numbered from 1, so Count 2 covers Rows[1] for ASX and Rows[2] for US; folder 1
        // is the one the selection tests fall back to for an unknown market.
        folders.Count = 2;
        folders.Rows[1] = {m_dir.file("Data/ASX"), "ASX", "Australia"};
        folders.Rows[2] = {m_dir.file("Data/US"), "US", "United States"};
        platform::paths::createFolders(m_dir.file("Data/ASX"));
        platform::paths::createFolders(m_dir.file("Data/US"));
        platform::paths::createFolders(m_dir.file("Common"));
        // The alarm schema with an empty password gives each test a database with no rows, the
        // file the store opens from Common.
        auto created = platform::db::createDatabase(m_dir.file("Common/TQAlarm.mdb"), DataBaseDef::AlarmSchema(), "");
        EXPECT_TRUE(created) << created.error();
    }

    // An end-of-day file of code in a market's folder whose last close is
    // close; the header's AlarmFlag as given.
    std::string priceFile(const std::string& code, float close, const std::string& market = "ASX",
                          int16_t alarmFlag = 0, float multiplier = 1)
    {
        // Weekday records from twenty days back to yesterday; only the last record's close is the
        // test's, so an evaluation on kToday reads it as the latest price.
        auto records = weekdays(kToday - 20, kToday - 1);
        records.back().Close = close;
        EodHeader header = tqmain::fixture::headerFor(records, code, code + " Limited");
        header.AlarmFlag = alarmFlag;
        // With multiplier 100 a close of 250 is shown as 2.50, the scaled case the evaluation and
        // window tests use.
        header.DisplayMultiplier = multiplier;
        return writeEod("Data/" + market + "/" + code + ".EOD", header, records);
    }

    int16_t alarmFlagOf(const std::string& path)
    {
        EodHeader header{};
        // A read must return at least 1; on failure the zeroed header yields a flag of 0.
        EXPECT_GE(ReadEODHeaderRecord(path.c_str(), &header), 1) << path;
        return header.AlarmFlag;
    }

    static Alarms::AlarmRecord alarm(const std::string& symbol, int16_t kind, double figure, double result = 0,
                                     const std::string& market = "ASX")
    {
        Alarms::AlarmRecord r;
        r.Symbol = symbol;
        r.Market = market;
        r.CompanyName = symbol + " Limited";
        r.Date = kToday - 5;
        r.AlarmType = kind;
        r.AlarmValue1 = figure;
        r.AlarmResult1 = result;
        r.LastPrice = 1;
        // Built from the same kind, code and figure the store uses, so this record compares equal
        // to what storedById reads back.
        r.AListString = Alarms::BulletinListEntry(kind, symbol, figure);
        return r;
    }

    int64_t add(const Alarms::AlarmRecord& record)
    {
        auto id = Alarms::AddAlarm(record);
        EXPECT_TRUE(id) << id.error();
        // A failed add is reported and returns id 0, which no stored row has.
        return id ? *id : 0;
    }

    std::vector<Alarms::AlarmRecord> stored()
    {
        auto rows = Alarms::ListAlarms();
        EXPECT_TRUE(rows) << rows.error();
        return rows ? *rows : std::vector<Alarms::AlarmRecord>{};
    }

    Alarms::AlarmRecord storedById(int64_t id)
    {
        auto row = Alarms::LoadAlarm(id);
        EXPECT_TRUE(row && *row) << "no alarm " << id;
        // LoadAlarm yields a result holding an optional row; both a failed call and an absent row
        // end in a default record.
        return row && *row ? **row : Alarms::AlarmRecord{};
    }
};
