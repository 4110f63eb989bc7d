/*
 * Reads and writes the SMS bulletin's send times as a bit mask under "SMS Times" in the main
 * settings, turns that mask into one check box per send time and back, and builds the bulletin
 * request. The request lists the codes and alert texts of the rows flagged "0", joined by "|", and
 * ends with a digest of the user name and password.
 */
#include <watch/AlarmBulletins.h>

#include <common/MainIni.h>

#include <tqdates/exports.h>
#include <tqmain/tqmain.h>

#include <platform/text.h>

namespace Alarms {

const std::array<const char*, kSendTimeCount>& SendTimeCaptions()
{
    static const std::array<const char*, kSendTimeCount> captions{
        "11:00 AM", "12:00 Noon", "01:00 PM", "02:00 PM", "03:00 PM", "04:00 PM", "Close of Market"};
    return captions;
}

int ReadSmsTimes()
{
    const std::string text = MainIni::ReadINI("SMS Times", "127", -1, 0, kAllSendTimes);
    const double value = platform::text::leadingNumber(text);
    // A stored value below 0 or above kAllSendTimes falls back to kAllSendTimes, every send time.
    return value >= 0 && value <= kAllSendTimes ? static_cast<int>(value) : kAllSendTimes;
}

void WriteSmsTimes(int mask)
{
    MainIni::WriteINI("SMS Times", std::to_string(mask));
}

std::array<bool, kSendTimeCount> SendTimeBoxes(int mask)
{
    std::array<bool, kSendTimeCount> boxes{};
    // Bit k is box k: mask 5 ticks boxes 0 and 2, "11:00 AM" and "01:00 PM".
    for (int k = 0; k < kSendTimeCount; ++k)
        boxes[static_cast<std::size_t>(k)] = (mask >> k) & 1;
    return boxes;
}

int SendTimeMask(const std::array<bool, kSendTimeCount>& boxes)
{
    int mask = 0;
    for (int k = 0; k < kSendTimeCount; ++k)
        if (boxes[static_cast<std::size_t>(k)])
            mask |= 1 << k;
    return mask;
}

std::string JoinBulletinEntries(const std::vector<std::string>& entries)
{
    std::string list;
    for (const auto& entry : entries)
        list = list.empty() ? entry : list + "|" + entry;
    return list;
}

std::string AuthenticationDigest(const std::string& userName, const std::string& password)
{
    // Both parts are upper-cased, so the digest does not depend on how the name or password was
    // typed.
    const std::string text = platform::text::upper(userName) + ":" + platform::text::upper(password);
    return tqdates::takeText(GetMD5Digest(text.c_str()));
}

BulletinRequest BuildBulletinRequest(int mask, const std::vector<BulletinRow>& rows, const std::string& userName,
                                     const std::string& password, const std::string& serviceAddress)
{
    std::vector<std::string> codes;
    std::vector<std::string> alerts;
    for (const auto& row : rows) {
        if (row.BulletinFlag == "0")
            codes.push_back(platform::text::trim(row.Code));
        if (row.AlertFlag == "0")
            alerts.push_back(platform::text::trim(row.AlertText));
    }
    BulletinRequest request;
    request.CodeList = JoinBulletinEntries(codes);
    request.AlertList = JoinBulletinEntries(alerts);
    // The mask goes in front of the code list: mask 3 with code BHP gives "TList=3|BHP".
    request.Address = serviceAddress + "/SMS/?TList=" + std::to_string(mask) + "|" + request.CodeList +
        "&alist=" + request.AlertList + "&username=" + userName + "&Auth=" + AuthenticationDigest(userName, password);
    return request;
}

} // namespace Alarms
