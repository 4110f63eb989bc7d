#pragma once
// The shipped scans database of an install, with the one scan "New 20 day
// high", as the scanner's tests need it.

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <scan/ScanDatabase.h>

#include <platform/db/schema.h>

#include <string>

// Creates path as the scans database holding "New 20 day high"; false when
// it cannot be written.
inline bool writeShippedScans(const std::string& path)
{
    const std::string password = DataBaseDef::ReadDatabasePasswords().Scans;
    if (!platform::db::createDatabase(path, DataBaseDef::ScansSchema(), password))
        return false;
    auto db = platform::db::Database::open(path, password);
    if (!db)
        return false;
    Scan::ScanDefinition scan;
    scan.Title = "New 20 day high";
    scan.FormulaString = "P_C(1),^,P_H(2-20)";
    scan.FamilyName = "Price";
    return Scan::SaveNewScan(*db, scan, true, "");
}
