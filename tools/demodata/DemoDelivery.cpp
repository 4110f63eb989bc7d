/*
 * Stages the data service's waiting delivery in the install's ASCII folder. It writes a BHP chart
 * report with a desk comment, an index file made by scaling XJO down to a third, an optional
 * ciphered correction for a share split, and a message note. It then writes the import keys to the
 * install's INI, so the last daily price file counts as both downloaded and processed. Each step
 * stops at its first failure and returns what failed; the empty string means all were written.
 */
#include "DemoDelivery.h"

#include <datamanager/CorrectionFiles.h>
#include <datamanager/ServiceImport.h>

#include <chart/files/ActiveChartFile.h>

#include <common/ProgramState.h>

#include <tqmain/eod.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/paths.h>

#include <vector>

namespace demodata {

namespace {

// A market report of the desk: the leading share's chart with its comment.
bool writeMarketReport(const std::string& folder, const std::string& report)
{
    const std::string bhp = platform::paths::join({folder, "data", "asx", "BHP.EOD"});
    // The chart file is created first, then read back so its header can take the comment and be
    // written over the same path. Any failed step returns false.
    if (!chart::CreateActiveChartFile(report, "BHP", bhp, "ASX", 1, true, ""))
        return false;
    auto read = chart::ReadActiveChartFile(report, false);
    if (read.Status != chart::ActiveReadStatus::Read)
        return false;
    read.File.Header.Comments = "BHP holds its 50-day average again. The desk stays long with a stop under the "
                                "last swing low.";
    return chart::WriteActiveChartFile(report, read.File);
}

// The small ordinaries index, a whole file of the service: the market's
// index at a third of its level.
bool writeDeliveredIndex(const std::string& folder, const std::string& target)
{
    const auto bytes = platform::readFile(platform::paths::join({folder, "data", "asx", "XJO.EOD"}));
    if (!bytes || bytes->size() < tqmain::kEodHeaderSize)
        return false;
    const std::span<const uint8_t> all(*bytes);
    // Keeps XJO's header and every record, counted from 1 through eodRecordPosition. Only the four
    // prices are divided by three, so dates and the other fields stay as read; e.g. a close of
    // 7500 becomes 2500.
    EodHeader header = tqmain::decodeEodHeader(all.first<tqmain::kEodHeaderSize>());
    std::vector<PriceBar> bars;
    const int64_t count = tqmain::eodRecordsInSize(static_cast<int64_t>(bytes->size()));
    for (int64_t i = 1; i <= count; ++i) {
        PriceBar bar = tqmain::decodeEodRecord(
            all.subspan(static_cast<std::size_t>(tqmain::eodRecordPosition(i))).first<tqmain::kEodRecordSize>());
        bar.Open /= 3;
        bar.High /= 3;
        bar.Low /= 3;
        bar.Close /= 3;
        bars.push_back(bar);
    }
    tqmain::setFieldText(header.Symbol, "XSO");
    tqmain::setFieldText(header.CompanyName, "S&P/ASX Small Ordinaries Index");
    return platform::writeFileAtomic(target, tqmain::eodFileBytes(header, bars));
}

} // namespace

std::string addDemoDelivery(const std::string& folder, int32_t lastDay, const std::string& splitCode)
{
    auto& state = programState();
    state.ProgramFolder = folder;
    state.TodaySerial = lastDay;
    const std::string ascii = platform::paths::join(folder, "ASCII");
    if (!platform::paths::createFolders(ascii))
        return "Cannot make the import folder " + ascii;

    if (!writeMarketReport(folder, platform::paths::join(ascii, "Market Desk!BHP Outlook.REC")))
        return "Cannot write the demo market report";
    if (!writeDeliveredIndex(folder, platform::paths::join(ascii, "XSO.EOD")))
        return "Cannot write the demo delivered index XSO.EOD";

    // The date is eight characters of the price file name, starting at its third character. It
    // names the correction file and goes into the ciphered line.
    const std::string date = ServiceImport::PriceFileName(lastDay).substr(2, 8);
    // Written only when a split code is given: one ciphered line of code, date and the factor 0.5
    // for the two-for-one split, ended by CRLF.
    if (!splitCode.empty() &&
        !platform::writeFileAtomic(platform::paths::join(ascii, "Corr" + date + ".Dat"),
                                   CorrectionFiles::CypherText(splitCode + "," + date + ",0.5",
                                                               CorrectionFiles::kCorrectionKey, false) + "\r\n"))
        return "Cannot write the demo correction file";
    const std::string note = "[Message]\r\nKind=Text\r\nTitle=Welcome to the demo data service\r\n"
                             "Line1=This delivery brought two days of prices, a market report,\r\n"
                             "Line2=the Small Ordinaries index (XSO), the eMini and XJO minutes\r\n"
                             "Line3=of the SPI chart's overlays, and the two-for-one split of " + splitCode + ".\r\n";
    if (!platform::writeFileAtomic(platform::paths::join(ascii, "TQMsg.ini"), note))
        return "Cannot write the demo message note";

    // The market as built is the service's file of the last day imported.
    const std::string ini = platform::paths::join(folder, "TQ-Tarnwick.INI");
    // Last download and last processed both name the last day's file, so the import starts from
    // the delivery that follows it.
    const std::string processed = ServiceImport::PriceFileName(lastDay);
    if (!platform::ini::writeString(ini, "RizuVorovod", "tQImport Folder", "%\\ASCII") ||
        !platform::ini::writeString(ini, "RizuVorovod", "tQImport Last Download", processed) ||
        !platform::ini::writeString(ini, "RizuVorovod", "tQImport Last Processed", processed) ||
        !platform::ini::writeString(ini, "RizuVorovod", "tQImport Last Status", "1"))
        return "Cannot write the demo import settings";
    return {};
}

} // namespace demodata
