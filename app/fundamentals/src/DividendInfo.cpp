#include <fundamentals/DividendInfo.h>

#include <common/DataBaseDef.h>

#include <platform/numeric.h>

namespace DividendInfo {

bool GetLastDividendDates(const std::string& symbol, int32_t& exDate, int32_t& payDate)
{
    auto& shared = DataBaseDef::sharedDatabases();
    bool openedHere = false;
    if (!shared.DividendRecordsReady) {
        if (DataBaseDef::OpenDividendDatabase() == 0)
            return false;
        openedHere = true;
    }
    bool found = false;
    auto rows = shared.DividendDatabase.openRecordset(
        "Select * From tblDividends Where Symbol = ? Order By DivExDate asc", {symbol});
    if (rows && !rows->eof()) {
        rows->moveLast();
        exDate = platform::toInt32(rows->field("DivEXDate").toDouble());
        payDate = platform::toInt32(rows->field("DivPayDate").toDouble());
        found = true;
    }
    if (openedHere) {
        shared.DividendRecords.close();
        shared.DividendDatabase.close();
        shared.DividendRecordsReady = false;
    }
    return found;
}

} // namespace DividendInfo
