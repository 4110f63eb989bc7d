/*
 * Checks the SMS bulletin helpers without any window. It covers the seven send-time boxes and
 * their bit mask, and the mask's storage under "SMS Times" in the main INI. It also covers the
 * request address built from the bulletin rows, the user name and the digest.
 */
#include "CommonFixture.h"

#include <watch/AlarmBulletins.h>

#include <common/MainIni.h>

#include <platform/ini.h>

namespace {

using namespace Alarms;

TEST(SmsTimes, BoxesAndMaskAreTheSameBits)
{
    // 65 is 1 + 64, bits 0 and 6, so the first box and the last, the close of market, are ticked.
    const auto boxes = SendTimeBoxes(65);
    EXPECT_EQ(boxes, (std::array<bool, 7>{true, false, false, false, false, false, true}));
    EXPECT_EQ(SendTimeMask(boxes), 65);
    EXPECT_EQ(SendTimeMask(SendTimeBoxes(127)), 127);
    EXPECT_EQ(SendTimeBoxes(5), (std::array<bool, 7>{true, false, true, false, false, false, false}));
    EXPECT_EQ(SendTimeCaptions()[0], std::string("11:00 AM"));
    EXPECT_EQ(SendTimeCaptions()[6], std::string("Close of Market"));
}

class SmsTimesIni : public CommonFixture {};

TEST_F(SmsTimesIni, TheMaskRoundTripsAndOutOfRangeValuesGiveEveryTime)
{
    // With no key the mask is 127, all seven bits, so every time is sent.
    EXPECT_EQ(ReadSmsTimes(), 127) << "missing";
    WriteSmsTimes(65);
    EXPECT_EQ(platform::ini::readString(programState().MainIniPath, "General", "SMS Times", "", 255), "65");
    EXPECT_EQ(ReadSmsTimes(), 65);
    // Both 200 and -1 fall back to 127, while 0 below is kept as 0: no send times at all is a
    // valid choice.
    for (const char* text : {"200", "-1"}) {
        MainIni::WriteINI("SMS Times", text);
        EXPECT_EQ(ReadSmsTimes(), 127) << text;
    }
    MainIni::WriteINI("SMS Times", "0");
    EXPECT_EQ(ReadSmsTimes(), 0);
}

TEST(BulletinRequest, TheAddressCarriesTheMaskCodesAlertsUserAndDigest)
{
    // BHP (flags 0, 0) lands in both lists, NAB (1, 1) in neither, and CBA (0, 1) only in the code
    // list; BHP's trailing blank is trimmed.
    const std::vector<BulletinRow> rows{
        {"BHP ", "0", "0", "1|BHP|45"},
        {"NAB", "1", "1", "0|NAB|20"},
        {"CBA", "0", "1", "4|CBA|10"},
    };
    const auto request = BuildBulletinRequest(65, rows, "Smith", "secret", "https://sms.example");
    EXPECT_EQ(request.CodeList, "BHP|CBA");
    EXPECT_EQ(request.AlertList, "1|BHP|45");
    // TList is the mask followed by the code list, all joined by bars.
    EXPECT_EQ(request.Address, "https://sms.example/SMS/?TList=65|BHP|CBA&alist=1|BHP|45&username=Smith&Auth=" +
                                   AuthenticationDigest("Smith", "secret"));
}

TEST(BulletinRequest, EmptyListsAndEntriesJoinAsTheServiceReadsThem)
{
    // Traced: {"", "A", ""} gives "A|", losing the leading empty entry and keeping the trailing
    // one as a bar; an inner empty entry gives a doubled bar.
    EXPECT_EQ(JoinBulletinEntries({"", "A", ""}), "A|");
    EXPECT_EQ(JoinBulletinEntries({"A", "", "B"}), "A||B");
    // BHP with both flags set lists nothing, so TList is the mask 3 and a bar, and with no base
    // address the request starts at /SMS/.
    const auto none = BuildBulletinRequest(3, {{"BHP", "1", "1", ""}}, "", "", "");
    EXPECT_EQ(none.Address, "/SMS/?TList=3|&alist=&username=&Auth=" + AuthenticationDigest("", ""));
}

TEST(BulletinRequest, TheDigestIgnoresCaseAndIsMd5OfUserColonPassword)
{
    EXPECT_EQ(AuthenticationDigest("smith", "pw"), AuthenticationDigest("SMITH", "PW"));
    EXPECT_EQ(AuthenticationDigest("smith", "pw"), "c512b5f1530aa57c4b79cca24fb56ecf") << "md5(\"SMITH:PW\")";
    EXPECT_EQ(AuthenticationDigest("", ""), "853ae90f0351324bd73ea615e6487517") << "md5(\":\")";
}

} // namespace
