#include <common/DataFiles.h>

#include <cctype>

#include "EodAccess.h"

#include <common/ChartRequest.h>
#include <common/DataBaseDef.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

namespace DataFileRoutines {

namespace Internal {

namespace {

constexpr std::size_t kSymbolWidth = 20;
constexpr std::size_t kMarketWidth = 20;
constexpr std::size_t kIndicatorStringWidth = 60;
constexpr uint8_t kOpenedFromScan = 3;

// The one data file ReadCloseOnDate may keep open between calls; every
// other routine here closes it.
EodReader& sharedDataFile()
{
    static EodReader file;
    return file;
}

// Reads the header and the last record of an existing file into the shared
// buffers, with the header's LastDate set to the last record's day;
// storedLastDate, when given, gets the LastDate the file holds.
bool readHeaderAndLastRecord(const std::string& native, EodHeader& header, PriceBar& last,
                             double* storedLastDate = nullptr)
{
    sharedDataFile().close();
    EodReader file;
    if (file.open(native) != EodReader::Open::Opened || !file.readHeader(header))
        return false;
    auto& state = programState();
    state.EodHeaderBuffer = header;
    if (!file.readRecordFromEnd(1, last))
        return false;
    if (storedLastDate)
        *storedLastDate = header.LastDate;
    header.LastDate = wholeDay(last.Date);
    state.EodHeaderBuffer = header;
    state.EodRecordBuffer = last;
    return true;
}

bool writeHeader(const std::string& native, const EodHeader& header)
{
    return WriteEODHeaderRecord(native.c_str(), &header) != 0;
}

// Only the header fields meant are written in place (the alarm flag, and
// the last date when it disagrees with the last record): an import that
// appends records and commits its header meanwhile keeps its record count,
// where writing back the whole header read before would hide its records.
constexpr std::streamoff kLastDateOffset = 104;
constexpr std::streamoff kAlarmFlagOffset = 144;

template <class T>
void putLittleEndian(std::fstream& file, std::streamoff at, T value)
{
    std::array<char, sizeof(T)> bytes{};
    std::memcpy(bytes.data(), &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes.begin(), bytes.end());
    file.seekp(at);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool writeAlarmFlag(const std::string& native, int16_t flag, const double* lastDate)
{
    // A file marked read-only stays as it is whoever runs the program.
    if (const int refused = platform::writeRefusal(native); refused != 0) {
        errno = refused;
        return false;
    }
    std::fstream file(native, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return false;
    if (lastDate)
        putLittleEndian(file, kLastDateOffset, *lastDate);
    putLittleEndian(file, kAlarmFlagOffset, flag);
    file.flush();
    return static_cast<bool>(file);
}

std::string trimmedField(std::string_view text, std::size_t width)
{
    return platform::text::leftChars(platform::text::trim(text), width);
}

} // namespace

} // namespace Internal

bool IsSafeFileStem(const std::string& text)
{
    // Only names of three or four characters can be devices; the scans name
    // thousands of files, so the common case allocates nothing.
    std::string_view name(text);
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return true;
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    if (name.size() != 3 && name.size() != 4)
        return true;
    char upper[4];
    for (std::size_t i = 0; i < name.size(); ++i)
        upper[i] = platform::text::upperAscii(name[i]);
    const std::string_view device(upper, name.size());
    if (device == "PRN" || device == "AUX" || device == "CON" || device == "NUL")
        return false;
    const bool numberedDevice = device.size() == 4 && (device.starts_with("LPT") || device.starts_with("COM"))
                                && device[3] >= '1' && device[3] <= '9';
    return !numberedDevice;
}

std::string MakeDataFileName(std::string& symbol, std::string& extension)
{
    if (!symbol.empty() && (std::isspace(static_cast<unsigned char>(symbol.front()))
                            || std::isspace(static_cast<unsigned char>(symbol.back()))))
        symbol = platform::text::trim(symbol);
    if (!extension.empty() && (std::isspace(static_cast<unsigned char>(extension.front()))
                               || std::isspace(static_cast<unsigned char>(extension.back()))))
        extension = platform::text::trim(extension);
    if (auto dot = symbol.find('.'); dot != std::string::npos)
        symbol.resize(dot);
    // A separator would name a file in another folder ("A/B", "/x"), a NUL
    // would end the name early ("ESC\0L" opening "ESC"), and a stem of
    // nothing (".x", "..", "../x") would make a hidden file: no name.
    if (!platform::paths::isPlainName(symbol) || !platform::paths::isPlainName("x." + extension))
        return {};
    if (!IsSafeFileStem(symbol))
        symbol += "!";
    return symbol + "." + extension;
}

std::string MakeDataFileName(const std::string& symbol, const std::string& extension)
{
    std::string stem = symbol;
    std::string ext = extension;
    return MakeDataFileName(stem, ext);
}

std::string InstrumentFileName(const std::string& name, const std::string& extension)
{
    const std::string trimmed = platform::text::trim(name);
    const std::string ext = platform::text::trim(extension);
    const std::size_t stemLength = trimmed.size() > ext.size() + 1 ? trimmed.size() - ext.size() - 1 : 0;
    if (ext.empty() || stemLength == 0 || trimmed[stemLength] != '.' ||
        platform::text::upper(trimmed.substr(stemLength + 1)) != platform::text::upper(ext) ||
        platform::text::trim(trimmed.substr(0, trimmed.find('.'))).empty())
        return MakeDataFileName(trimmed, ext);
    if (!platform::paths::isPlainName(trimmed))
        return {};
    // The name as it is on disk, dots, case and all; a reserved device
    // name is stored with its "!", as MakeDataFileName writes it.
    const std::string stem = trimmed.substr(0, stemLength);
    return IsSafeFileStem(stem) ? trimmed : stem + "!" + trimmed.substr(stemLength);
}

bool ReadDataFileHeader(const std::string& path, bool quiet)
{
    return ReadDataFileHeaderStatus(path, quiet) == HeaderStatus::Read;
}

HeaderStatus ReadDataFileHeaderStatus(const std::string& path, bool quiet)
{
    Internal::sharedDataFile().close();
    Internal::EodReader file;
    switch (file.open(Internal::nativePathAsWritten(path))) {
    case Internal::EodReader::Open::Missing: return HeaderStatus::Missing;
    case Internal::EodReader::Open::Failed: return HeaderStatus::Unreadable;
    case Internal::EodReader::Open::Opened: break;
    }
    EodHeader header{};
    if (!file.readHeader(header))
        return HeaderStatus::Unreadable;
    programState().EodHeaderBuffer = header;
    if (header.FileVersion == 1)
        return HeaderStatus::Read;
    if (!quiet)
        platform::MsgBox("Error reading file " + platform::text::trim(path), platform::MB_Critical, "File Error");
    return HeaderStatus::WrongVersion;
}

float ScaledClose(const EodHeader& header, float close)
{
    return close / Internal::closeDivisor(header);
}

float ReadLastClose(const std::string& path)
{
    EodHeader header{};
    PriceBar last{};
    if (!Internal::readHeaderAndLastRecord(Internal::nativePathAsWritten(path), header, last))
        return 0;
    return ScaledClose(header, last.Close);
}

float SetDataFileAlarmFlag(const std::string& path, int16_t flag)
{
    // The reader and TQ-Main's writer both find a name missing as written
    // without regard to case.
    const std::string native = Internal::nativePathAsWritten(path);
    EodHeader header{};
    PriceBar last{};
    double storedLastDate = 0;
    if (!Internal::readHeaderAndLastRecord(native, header, last, &storedLastDate))
        return 0;
    // The alarm evaluation sets the flag of every alarm's file on every run:
    // a header that already says so is left unwritten.
    const bool unchanged = header.AlarmFlag == flag && header.LastDate == storedLastDate;
    header.AlarmFlag = flag;
    programState().EodHeaderBuffer = header;
    const double* lastDate = header.LastDate != storedLastDate ? &header.LastDate : nullptr;
    if (!unchanged && !Internal::writeAlarmFlag(native, flag, lastDate))
        return 0;
    return ScaledClose(header, last.Close);
}

float ReadCloseOnDate(const std::string& path, int32_t& date, bool keepOpen)
{
    using Internal::wholeDay;
    auto& file = Internal::sharedDataFile();
    auto& state = programState();

    if (DateFunctions::Weekday(date) == 7)
        date -= 1;
    if (DateFunctions::Weekday(date) == 1)
        date -= 2;

    const std::string native = Internal::nativePathAsWritten(path);
    // A file kept open for another path is closed first, so the answer
    // always comes from the file asked for; one kept open for this path
    // still has to exist.
    const bool keptOpen = file.isOpen() && file.path() == native;
    if (keptOpen ? !platform::fileExists(file.openedPath())
                 : file.open(native) != Internal::EodReader::Open::Opened) {
        file.close();
        return 0;
    }
    EodHeader header{};
    if (!file.readHeader(header)) {
        file.close();
        return 0;
    }
    state.EodHeaderBuffer = header;
    if (date < header.FirstDate) {
        if (!keepOpen)
            file.close();
        return 0;
    }
    PriceBar record{};
    if (!file.readRecordFromEnd(1, record)) {
        file.close();
        return 0;
    }
    if (const int32_t lastDay = wholeDay(record.Date); date < lastDay) {
        if (!file.readRecordFromEnd(GetDaysBetween(date, lastDay), record)) {
            file.close();
            return 0;
        }
    }
    state.EodRecordBuffer = record;
    date = wholeDay(record.Date);
    if (!keepOpen)
        file.close();
    return ScaledClose(header, record.Close);
}

bool SaveSymbolComments(const std::string& path, const std::string& text)
{
    Internal::sharedDataFile().close();
    const std::string native = Internal::nativePath(path);
    Internal::EodReader file;
    EodHeader header{};
    if (file.open(native) != Internal::EodReader::Open::Opened || !file.readHeader(header))
        return false;
    file.close();
    tqmain::setFieldText(header.Comments, platform::text::trim(text));
    programState().EodHeaderBuffer = header;
    return Internal::writeHeader(native, header);
}

std::string BackupFileName(const std::string& path)
{
    const std::string name = platform::paths::fileName(path);
    const auto dot = name.rfind('.');
    const std::string backupName = dot == std::string::npos ? name + "BAK" : name.substr(0, dot + 1) + "BAK";
    return platform::paths::resolve(platform::paths::join(platform::paths::parent(path), backupName));
}

void MakeBackupCopy(const std::string& path)
{
    const std::string native = Internal::nativePath(path);
    if (!platform::fileExists(native))
        return;
    const std::string backup = BackupFileName(native);
    if (backup == native)
        return;
    platform::copyFile(native, backup, true);
}

void SetChartRequestFromHeader(const std::string& path, float period)
{
    ResetChartRequest();
    auto& state = programState();
    const EodHeader& header = state.EodHeaderBuffer;
    auto& request = state.ChartRequest;

    request.Market = platform::text::trim(tqmain::fieldText(header.Market));
    if (request.Market.empty())
        request.Market = Internal::trimmedField(state.CurrentMarketCode, Internal::kMarketWidth);
    if (request.Market.empty())
        request.Market = "ASX";
    request.Symbol = platform::text::trim(tqmain::fieldText(header.Symbol));
    request.Name = platform::text::trim(tqmain::fieldText(header.CompanyName));
    request.FileListIndex = 0;
    request.DataPath = platform::text::trim(path);

    request.Period = period > 0 ? period : state.DefaultPeriod;
    const double bars = platform::roundHalfEven(header.RecordCount / static_cast<double>(request.Period));
    request.BarsToLoad = static_cast<float>(std::min<double>(bars, state.DefaultBarCount));

    request.RecordCount = header.RecordCount;
    request.ExpiryDate = header.ExpiryDate;
    request.StrikePrice = header.StrikePrice;
    request.SecurityType = header.SecurityType;
    request.SecuritySubType = header.SecuritySubType;
    request.GICSIndustry = header.GICSIndustry;
    request.GICSSector = header.GICSSector;
    request.Comments = tqmain::fieldText(header.Comments);
    request.AlarmsSet = header.AlarmFlag;

    request.RightMarginBars = static_cast<float>(state.FreeSpacePercent) / 100.0f * request.BarsToLoad;
    request.LoadMode = state.DefaultLoadMode;
    if (state.ChartOpenSource == Internal::kOpenedFromScan && state.ScanIndicatorSwitch
        && !state.ScanIndicatorString.empty())
        request.IndicatorString = platform::text::leftChars(state.ScanIndicatorString, Internal::kIndicatorStringWidth);
}

void FillCompanyNameFromFundamentals(const std::string& symbol)
{
    auto& databases = DataBaseDef::sharedDatabases();
    if (!databases.FundamentalRecordsReady && DataBaseDef::OpenFundamentalDatabase(0) == 0)
        return;
    const std::string code = platform::text::trim(symbol);
    auto rows = databases.FundamentalDatabase.openRecordset(
        "Select CompanyName, GICSIndustry, GICSSector from tblFundamental where Symbol = ? and Market = ?",
        {platform::text::leftChars(code, 3), platform::text::trim(programState().CurrentMarketCode)});
    if (!rows || rows->eof())
        return;

    EodHeader& header = programState().EodHeaderBuffer;
    const std::string name = platform::text::trim(rows->field("CompanyName").toText());
    // A code longer than the share's three characters is one of its
    // derivatives: it takes the share's name but not its classification.
    if (platform::text::charCount(code) < 4) {
        tqmain::setFieldText(header.CompanyName, name);
        header.GICSIndustry = platform::toInt16(rows->field("GICSIndustry").toDouble());
        header.GICSSector = platform::toInt16(rows->field("GICSSector").toDouble());
    } else {
        tqmain::setFieldText(header.CompanyName, name + " - Derivative");
        header.GICSIndustry = 0;
        header.GICSSector = 0;
    }
    rows->close();
}

} // namespace DataFileRoutines
