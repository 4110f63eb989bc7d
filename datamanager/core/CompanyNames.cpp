/*
 * Copies company names and GICS values from the fundamental database into the headers of the
 * end-of-day files of a data folder. UpdateFolder walks tblFundamental in symbol order and turns
 * each usable row into a FundamentalRow. For each code whose file exists, it reads the header into
 * dataManagerState().FileHeader, applies the row with ApplyRow and writes the header back,
 * collecting failed writes with their errno. UpdateSummary then turns the count and those failures
 * into the text shown to the user.
 */
#include <datamanager/CompanyNames.h>

#include <datamanager/DataManagerState.h>
#include <datamanager/EodFileRoutines.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>

#include <tqmain/eod.h>

#include <platform/db/database.h>
#include <platform/files.h>
#include <platform/longop.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>

namespace CompanyNames {

namespace {

// The text before its first NUL, or the whole text trimmed when it holds
// none.
std::string cutAtNul(const std::string& text)
{
    // A name read at a fixed width may hold a NUL with padding after it; only text without a NUL
    // is trimmed.
    const auto nul = text.find('\0');
    return nul == std::string::npos ? platform::text::trim(text) : text.substr(0, nul);
}

// A whole number of a column; nothing when it is Null or does not fit 16 bits.
std::optional<int64_t> smallNumber(const platform::db::Value& value)
{
    if (value.isNull())
        return std::nullopt;
    // The value is rounded to the nearest whole number first, so 12.6 reads as 13. NaN, infinities
    // and values outside -32768 to 32767 give nothing.
    const double number = std::nearbyint(value.toDouble());
    if (!std::isfinite(number) || number < std::numeric_limits<int16_t>::min() ||
        number > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int64_t>(number);
}

} // namespace

void ApplyRow(const FundamentalRow& row, EodHeader& header)
{
    // A row without a company name puts its code there instead.
    tqmain::setFieldText(header.CompanyName, row.CompanyName.empty() ? row.Code : row.CompanyName);
    tqmain::setFieldText(header.Symbol, row.Code);
    const bool none = row.GICSIndustry < 0;
    header.GICSIndustry = none ? int16_t{0} : static_cast<int16_t>(row.GICSSector);
    header.GICSSector = none ? int16_t{0} : static_cast<int16_t>(row.GICSIndustry);
}

int32_t UpdateFolder(const std::string& folder, platform::StopFlag& stop, const std::function<bool()>& askStop,
                     std::vector<NotWritten>* notWritten)
{
    int32_t updated = 0;
    auto database = DataBaseDef::OpenFundamentalConnection();
    if (!database)
        return updated;
    auto records =
        database->openRecordset("Select Symbol, CompanyName, GICSIndustry, GICSSector From tblFundamental Order By Symbol ASC");
    if (!records)
        return updated;
    const std::string root = platform::paths::resolve(platform::text::trim(folder));
    for (; !records->eof(); records->moveNext()) {
        const auto symbol = records->field("Symbol");
        const auto name = records->field("CompanyName");
        // A row with a missing column ends the run; what was written stays.
        if (symbol.isNull() || name.isNull())
            break;
        auto industry = smallNumber(records->field("GICSIndustry"));
        auto sector = smallNumber(records->field("GICSSector"));
        if (!industry || !sector)
            break;
        FundamentalRow row{cutAtNul(symbol.toText()), cutAtNul(name.toText()), *industry, *sector};
        // A blank code is passed over without ending the run.
        if (row.Code.empty())
            continue;
        // Only codes whose .EOD file exists in the folder are touched. The header is read into the
        // shared state, changed there and written back.
        const std::string fileName = DataFileRoutines::MakeDataFileName(row.Code, "EOD");
        const std::string path = platform::paths::resolve(platform::paths::join(root, fileName));
        if (!fileName.empty() && platform::fileExists(path)) {
            platform::processEventsAndCheck(nullptr);
            if (DataManagerFiles::GetEODFileHeader(path)) {
                ApplyRow(row, dataManagerState().FileHeader);
                // errno is cleared so that a failed write records its own error, not one left by
                // an earlier call.
                errno = 0;
                if (DataManagerFiles::PutEODFileHeader(path))
                    ++updated;
                else if (notWritten)
                    notWritten->push_back({path, errno});
            }
        }
        // On a stop request the flag is cleared before asking, so declining lets the run go on and
        // a later request is seen afresh.
        if (platform::processEventsAndCheck(&stop)) {
            stop.clear();
            if (askStop && askStop())
                break;
        }
    }
    return updated;
}

std::string UpdateSummary(int32_t updated, const std::vector<NotWritten>& notWritten)
{
    std::string text = std::to_string(updated) + " files updated.";
    if (notWritten.empty())
        return text;
    // At most ten failures are named: with 12 failures, ten lines follow and then "and 2 more."
    constexpr std::size_t kNamed = 10;
    text += "\r\nThe headers of " + std::to_string(notWritten.size()) +
            (notWritten.size() == 1 ? " file" : " files") + " could not be written; the files are as they were:";
    for (std::size_t i = 0; i < notWritten.size() && i < kNamed; ++i)
        text += "\r\n" + notWritten[i].Path + ": " + platform::writeErrorText(notWritten[i].Path, notWritten[i].Error);
    if (notWritten.size() > kNamed)
        text += "\r\nand " + std::to_string(notWritten.size() - kNamed) + " more.";
    return text;
}

} // namespace CompanyNames
