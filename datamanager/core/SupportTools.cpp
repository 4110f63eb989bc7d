/*
 * Formats end-of-day records as comma-separated text lines ending in CRLF, and derives converted
 * file names and index status from file names. Every line writer goes through dateText for dates
 * and priceText for three-decimal prices, so they all render these values the same way.
 */
#include <datamanager/SupportTools.h>

#include <common/DataFiles.h>

#include <tqdates/exports.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <array>
#include <cmath>
#include <string_view>

namespace SupportTools {

namespace {

// IsIndexFile matches these codes anywhere in the name, not only at its start.
constexpr std::array<std::string_view, 27> kIndexCodes = {
    "XAF.", "XAO.", "XAT.", "XDJ.", "XEJ.", "XFJ.", "XFL.", "XGD.", "XHJ.", "XIJ.", "XJO.", "XKO.", "XMD.", "XMJ.",
    "XMM.", "XNJ.", "XPJ.", "XSJ.", "XSO.", "XTJ.", "XTL.", "XTO.", "XUJ.", "XXJ.", "YSFY.", "YSLF.", "YSTW."};

std::string dateText(double serial)
{
    // A NaN or infinite serial gives "0" and is never passed to floor; floor drops any time-of-day
    // fraction.
    if (!std::isfinite(serial))
        return "0";
    return tqdates::justDateText(std::floor(serial));
}

std::string priceText(double price)
{
    return platform::fixedNumber(price, 3);
}

} // namespace

bool IsIndexFile(const std::string& fileName)
{
    for (std::string_view code : kIndexCodes)
        if (fileName.find(code) != std::string::npos)
            return true;
    return false;
}

std::string MinuteTextName(const std::string& minuteFile)
{
    std::string name = platform::text::upper(minuteFile);
    // Upper-casing first lets ".min" match. Each replacement keeps the length, so the search
    // resumes 4 past it: "A.min.min" becomes "A.CSV.CSV".
    for (std::size_t at = name.find(".MIN"); at != std::string::npos; at = name.find(".MIN", at + 4))
        name.replace(at, 4, ".CSV");
    return name;
}

std::string ConvertedFile(const std::string& symbol, const std::vector<EodRecord>& records, bool index)
{
    // Non-index prices are scaled by 100, so an open of 1.234 is written as "123.400". Index lines
    // take type "2" and volume "0".
    const double factor = index ? 1.0 : 100.0;
    const std::string head = std::string(index ? "2" : "1") + "," + platform::text::trim(symbol) + ",";
    std::string text;
    for (const EodRecord& record : records) {
        text += head + dateText(record.Date) + "," + priceText(record.Open * factor) + "," +
                priceText(record.High * factor) + "," + priceText(record.Low * factor) + "," +
                priceText(record.Close * factor) + "," + (index ? std::string("0") : std::to_string(record.Volume)) +
                ",0\r\n";
    }
    return text;
}

std::string StartDatesLine(const std::string& code, const EodRecord& first, const EodRecord& last)
{
    return code + "," + dateText(first.Date) + "," + priceText(first.Close) + "," + dateText(last.Date) + "," +
           priceText(last.Close) + "\r\n";
}

std::string ExtractLine(const std::string& code, const EodRecord& record)
{
    return "1," + code + "," + dateText(record.Date) + "," + priceText(record.Open) + "," + priceText(record.High) +
           "," + priceText(record.Low) + "," + priceText(record.Close) + "," + std::to_string(record.Volume) + "," +
           std::to_string(record.OpenInterest) + "\r\n";
}

std::string ListedCode(const std::string& fileName)
{
    // With no dot, rfind gives npos and the whole name is kept; "BHP.DAT" gives "BHP".
    return fileName.substr(0, fileName.rfind('.'));
}

std::string ConvertedFileName(const std::string& fileName)
{
    return DataFileRoutines::InstrumentFileName(ListedCode(fileName) + ".MSF", "MSF");
}

int32_t ExtractRecordNumber(double value)
{
    // Values that are not finite or lie beyond 1e9 return 0 before the int32 cast.
    if (!std::isfinite(value) || std::fabs(value) > 1e9)
        return 0;
    const auto number = static_cast<int32_t>(std::nearbyint(value));
    // The result is never positive: 7.4 becomes -7, while -3 and 0 stay as they are.
    return number > 0 ? -number : number;
}

} // namespace SupportTools
