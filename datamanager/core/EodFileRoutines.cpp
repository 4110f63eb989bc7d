/*
 * Reads and writes whole end-of-day files and their headers through EodFile or atomic whole-file
 * writes, sharing results through dataManagerState(). Reads store the header in FileHeader and the
 * last record in RecordBuffer, while PutEODFileHeader and PutEODFile write from FileHeader. Record
 * vectors are indexed from 1, and element 0 is unused both when read and when written. Along with
 * the file routines are helpers to build a new header from a code, to repair zero prices in a bar
 * and to list the names matching a pattern.
 */
#include <datamanager/EodFileRoutines.h>

#include <datamanager/DataManagerState.h>

#include "EodFile.h"

#include <common/ProgramState.h>

#include <tqmain/bars.h>
#include <tqmain/eod.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <cerrno>

namespace DataManagerFiles {

using DataManagerInternal::EodFile;

namespace {

std::string existing(const std::string& path)
{
    // Surrounding blanks are trimmed before the path is resolved.
    return platform::paths::resolve(platform::text::trim(path));
}

} // namespace

bool GetEODFileHeader(const std::string& path)
{
    EodFile file(existing(path), EodFile::Mode::Read);
    EodHeader header{};
    if (!file.readHeader(header))
        return false;
    // FileHeader is left untouched when the header cannot be read, including when the file does
    // not open.
    dataManagerState().FileHeader = header;
    return true;
}

bool PutEODFileHeader(const std::string& path)
{
    EodFile file(existing(path), EodFile::Mode::ReadWriteCreate);
    if (file.writeHeader(dataManagerState().FileHeader))
        return true;
    // errno is set for the caller's message; EIO stands in when the file recorded no error.
    errno = file.error() != 0 ? file.error() : EIO;
    return false;
}

int16_t GetEODFileRecords(const std::string& path, std::vector<EodRecord>& records)
{
    EodFile file(existing(path), EodFile::Mode::Read);
    if (!file.ok())
        return 0;
    auto& state = dataManagerState();
    EodHeader header{};
    if (!file.readHeader(header))
        return 0;
    // FileHeader is updated even when the checks below then reject the file.
    state.FileHeader = header;
    const int32_t count = header.RecordCount;
    if (count < 1 || count > kMaxWholeFileRecords)
        return 0;
    // The file must hold every record its header counts.
    if (file.size() < tqmain::eodRecordPosition(count + 1))
        return 0;
    // One more slot than the count so record n sits at index n; for a count of 10, indexes 1 to 10
    // are filled from disk.
    std::vector<EodRecord> read(static_cast<std::size_t>(count) + 1);
    if (!file.readRecords(1, std::span<EodRecord>(read).subspan(1)))
        return 0;
    state.RecordBuffer = read.back();
    records = std::move(read);
    return static_cast<int16_t>(count);
}

bool PutEODFile(const std::string& path, const std::vector<EodRecord>& records)
{
    auto& state = dataManagerState();
    // The count comes from FileHeader, not from records.size(); entries past index count are not
    // written.
    const int32_t count = state.FileHeader.RecordCount;
    if (count < 0 || count > kMaxWholeFileRecords || records.size() < static_cast<std::size_t>(count) + 1)
        return false;
    const std::span<const EodRecord> body(records.data() + 1, static_cast<std::size_t>(count));
    // The header and body are built in memory and written in one atomic call.
    if (!platform::writeFileAtomic(existing(path), tqmain::eodFileBytes(state.FileHeader, body)))
        return false;
    // With no records, only the header is written and RecordBuffer keeps its value.
    if (count > 0)
        state.RecordBuffer = body.back();
    return true;
}

int16_t SecurityTypeFromCode(const std::string& code, int16_t& subType)
{
    const std::string trimmed = platform::text::trim(code);
    subType = 0;
    // Codes of three characters or fewer are shares with sub-type 0; otherwise the fourth letter
    // decides, ignoring case: ABCC gives 1 and 1, ABCW gives 3, and a letter not listed gives 0.
    if (trimmed.size() <= 3)
        return 1;
    switch (platform::text::upper(trimmed.substr(3, 1))[0]) {
    case 'C': subType = 1; return 1;
    case 'P': subType = 2; return 1;
    // A fourth letter O marks the company's own listed options, which the
    // instrument types file under Share; nothing in a code tells an
    // exchange-traded option, so a share is never labelled one.
    case 'O': subType = 3; return 1;
    case 'W': return 3;
    default: return 0;
    }
}

EodHeader NewEODHeader(const std::string& code, const std::string& market, int32_t today)
{
    EodHeader header{};
    header.FileVersion = 1;
    tqmain::setFieldText(header.Market, market);
    tqmain::setFieldText(header.Symbol, code);
    tqmain::setFieldText(header.CompanyName, code);
    // The sub-type is filled in through the reference parameter.
    header.SecurityType = SecurityTypeFromCode(code, header.SecuritySubType);
    // A new file starts and ends on the given day.
    header.FirstDate = today;
    header.LastDate = today;
    header.DisplayMultiplier = 1.0f;
    header.ProviderCode = 123;
    tqmain::setFieldText(header.Reserved152, "");
    tqmain::setFieldText(header.Comments, "");
    return header;
}

bool WriteNewEODHeader(const std::string& path, const std::string& code, const std::string& market)
{
    const EodHeader header = NewEODHeader(code, market, programState().TodaySerial);
    // Writes a header with no records; the path is used as given, without trimming.
    return platform::writeFileAtomic(path, tqmain::eodFileBytes(header, {}));
}

bool FixBarPrices(float previousClose, EodRecord& record)
{
    // The zero prices first, then the whole bar: repairing high and low one
    // step each before the zeros were filled left a high of 1.00 under a
    // low of 11.45.
    if (record.Close == 0)
        record.Close = previousClose;
    for (float* price : {&record.Low, &record.High, &record.Open}) {
        if (*price == 0)
            *price = record.Close;
    }
    tqmain::spanHighLow(record);
    // False when the close is still zero, which happens when both it and previousClose were zero.
    return record.Close != 0;
}

bool FixImportRecordPrices(float previousClose)
{
    // Repairs the record most recently stored in RecordBuffer, in place.
    return FixBarPrices(previousClose, dataManagerState().RecordBuffer);
}

namespace {

std::vector<std::string> matchingNames(const std::string& pattern)
{
    const std::string trimmed = platform::text::trim(pattern);
    const std::string parent = platform::paths::parent(trimmed);
    // A pattern without a folder part is looked up in the current folder, as in *.EOD giving
    // folder . and pattern *.EOD; an absolute pattern whose parent comes back empty uses the root
    // folder.
    const std::string_view folder = !parent.empty() ? std::string_view(parent)
        : platform::paths::isAbsolute(trimmed)      ? std::string_view("/")
                                                    : std::string_view(".");
    // Both files and folders are matched.
    return platform::paths::list(platform::paths::resolve(folder), platform::paths::fileName(trimmed),
                                 platform::paths::ListKind::Both);
}

} // namespace

int32_t CountMatchingFiles(const std::string& pattern)
{
    return static_cast<int32_t>(matchingNames(pattern).size());
}

int32_t ListMatchingFiles(std::vector<std::string>& names, const std::string& pattern)
{
    // The platform lists them sorted, without regard to case.
    auto found = matchingNames(pattern);
    // names is left unchanged when nothing matches.
    if (found.empty())
        return 0;
    names = std::move(found);
    return static_cast<int32_t>(names.size());
}

std::string FileNameOfPath(const std::string& path)
{
    const auto at = path.find_last_of("\\/");
    // Splits at the last slash or backslash, so a\b/c.EOD gives c.EOD; a path ending in a
    // separator gives an empty name.
    return at == std::string::npos ? path : path.substr(at + 1);
}

bool ReadFirstAndLastRecords(const std::string& path, EodRecord& first, EodRecord& last)
{
    EodFile file(existing(path), EodFile::Mode::Read);
    EodHeader header{};
    if (!file.readHeader(header))
        return false;
    dataManagerState().FileHeader = header;
    EodRecord firstRecord{};
    EodRecord lastRecord{};
    // A RecordCount of 0 or below fails on the second read, and so does a count past the end of
    // the file; first and last are set only when both reads succeed.
    if (!file.readRecord(1, firstRecord) || !file.readRecord(header.RecordCount, lastRecord))
        return false;
    first = firstRecord;
    last = lastRecord;
    return true;
}

} // namespace DataManagerFiles
