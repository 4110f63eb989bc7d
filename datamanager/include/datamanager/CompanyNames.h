#pragma once
// Copies the company name, code and GICS numbers of every instrument of the
// fundamentals database into the headers of the matching end-of-day files
// of one data folder. Only those header fields change; no record is touched.

#include <tqmain/tqmain.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class StopFlag;
}

namespace CompanyNames {

// One row of the fundamentals' instrument table.
struct FundamentalRow {
    std::string Code;
    std::string CompanyName;
    int64_t GICSIndustry = 0;
    int64_t GICSSector = 0;
};

// Puts the row into the header: the name (the code when it is empty), the
// code, and the GICS pair crosswise (the database's sector is the first two
// digits of the file's industry-group code), both 0 for a negative industry.
void ApplyRow(const FundamentalRow& row, EodHeader& header);

// A file whose header could not be written, and the system's error.
struct NotWritten {
    std::string Path;
    int Error = 0;
};

// Updates the headers of folder's files from the fundamentals database;
// the number of files updated. askStop is asked whether to stop each time
// stop has been requested (the flag is cleared first). A file that may not
// be written (marked read-only) stays as it was and is added to notWritten.
int32_t UpdateFolder(const std::string& folder, platform::StopFlag& stop, const std::function<bool()>& askStop,
                     std::vector<NotWritten>* notWritten = nullptr);

// What the run tells the user: the files updated, then each file that could
// not be written with the reason (the first ten, then how many more).
std::string UpdateSummary(int32_t updated, const std::vector<NotWritten>& notWritten);

} // namespace CompanyNames
