#pragma once
// The SMS bulletin settings of the alarm manager: the seven send times kept
// as a bit mask under "SMS Times" in the main INI, and the request that
// hands the user's choices to the maker's text-message service through the
// browser.

#include <array>
#include <string>
#include <vector>

namespace Alarms {

inline constexpr int kSendTimeCount = 7;
inline constexpr int kAllSendTimes = 127;

// "11:00 AM" (bit 0) to "Close of Market" (bit 6).
const std::array<const char*, kSendTimeCount>& SendTimeCaptions();

// The mask stored under "SMS Times" in the main INI's current section: 127
// when missing or outside 0 to 127.
int ReadSmsTimes();
void WriteSmsTimes(int mask);
std::array<bool, kSendTimeCount> SendTimeBoxes(int mask);
int SendTimeMask(const std::array<bool, kSendTimeCount>& boxes);

// One listed alarm as the bulletin reads it: its code, its two flag texts
// ("0" included, "1" left out) and its alert text.
struct BulletinRow {
    std::string Code;
    std::string BulletinFlag = "0";
    std::string AlertFlag = "0";
    std::string AlertText;
};

struct BulletinRequest {
    std::string CodeList;  // codes of the rows in the bulletin, "|" between
    std::string AlertList; // alert texts of the rows in the alerts
    std::string Address;   // the whole request
};

// Joins entries the way the service reads them: the first entry becomes the
// list, every later one is appended after "|" (so an empty first entry
// leaves the list empty, a later empty one adds a bare "|").
std::string JoinBulletinEntries(const std::vector<std::string>& entries);

// MD5 of the user name and password in capitals joined by ":", as 32
// lower-case hexadecimal digits.
std::string AuthenticationDigest(const std::string& userName, const std::string& password);

// The request: serviceAddress + "/SMS/?TList=" + mask + "|" + codes +
// "&alist=" + alerts + "&username=" + user name + "&Auth=" + digest. No part
// is encoded: the service reads the texts as they are.
BulletinRequest BuildBulletinRequest(int mask, const std::vector<BulletinRow>& rows, const std::string& userName,
                                     const std::string& password, const std::string& serviceAddress);

} // namespace Alarms
