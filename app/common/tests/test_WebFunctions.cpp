/*
 * Tests address lookup, opening of addresses and documents, the downloader logon and the upgrade
 * and update prompts. Addresses come from the main INI file at programState().MainIniPath.
 * Openings go through tqtest::StandInOpener, whose targets() lists what was opened.
 * waitForOpeners() is called before each check, because openers run separately from the test.
 * Message boxes go through ScriptedMessageBox: its answers are queued before the call, and its
 * messages() and beeps() are read after.
 */
#include "CommonFixture.h"

#include <common/MainIni.h>
#include <common/WebFunctions.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/shell.h>
#include <platform/testing/opener.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace WebFunctions;

namespace {

class WebFunctionsTest : public CommonFixture {
protected:
    std::string ini(const char* section, const char* key)
    {
        return platform::ini::readString(programState().MainIniPath, section, key, "<none>");
    }
    tqtest::StandInOpener m_opener;
};

TEST_F(WebFunctionsTest, MissingAddressGetsItsDefaultWrittenBack)
{
    // A missing index 7 falls back to its default, which is also written under "Other URLs". Index
    // 8's default is returned without being stored.
    const std::string exchange = GetURL(7);
    EXPECT_EQ(exchange, "https://www.asx.com.au");
    EXPECT_EQ(ini("Other URLs", "ASX"), exchange);

    const std::string sheet = GetURL(8);
    EXPECT_EQ(sheet, "https://www.asx.com.au/data/volatility_and_dividend_parameters.xls");
    EXPECT_EQ(ini("Other URLs", "Volatility"), "<none>") << "the sheet's default is not written";

    // Index 1 is the maker's site with a fixed path appended, and indexes 2 to 6 must each give a
    // web address.
    EXPECT_EQ(GetURL(1), GetURL(kMakerSite) + "/Brindlemarkets/");
    for (int16_t index : {2, 3, 4, 5, 6})
        EXPECT_TRUE(platform::isWebAddress(GetURL(index))) << index;
}

TEST_F(WebFunctionsTest, StoredAddressIsUsedUnlessTheMakersSiteNamesTheProgram)
{
    // Spaces around a stored address are trimmed.
    platform::ini::writeString(programState().MainIniPath, "Pellvane Brokers", "pBrokerURL", "  https://broker.test/a  ");
    EXPECT_EQ(GetURL(3), "https://broker.test/a");

    // A stored maker's site that names the program is replaced, and the replacement is written
    // back; index 0 gives the same address.
    platform::ini::writeString(programState().MainIniPath, "TQTarnwick", "TQTURL", "https://old.test/tqtarnwick/");
    const std::string maker = GetURL(kMakerSite);
    EXPECT_NE(maker, "https://old.test/tqtarnwick/");
    EXPECT_EQ(ini("TQTarnwick", "TQTURL"), maker);
    EXPECT_EQ(GetURL(0), maker);
}

TEST_F(WebFunctionsTest, OpenUrlOpensWebPagesAndDocumentsOnly)
{
    tqtest::ScriptedMessageBox box;
    // OpenURL returns true even when it refuses, so results are judged by the opener's targets and
    // the messages shown.
    EXPECT_TRUE(OpenURL("https://www.asx.com.au/page", "Bad page"));
    // Each opener is heard before the next starts: two running at once
    // note their targets in either order.
    EXPECT_TRUE(tqtest::StandInOpener::waitForOpeners());
    const std::string document = m_dir.write("Help/Guide.pdf", "x");
    EXPECT_TRUE(OpenURL(document, "Bad document"));
    EXPECT_TRUE(tqtest::StandInOpener::waitForOpeners());
    EXPECT_EQ(m_opener.targets(), (std::vector<std::string>{"https://www.asx.com.au/page", document}));
    EXPECT_TRUE(box.messages().empty());

    // Refused before anything is started.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    // A script scheme, an ftp address and a document that does not exist are each refused without
    // starting an opener. Each shows one critical "Internet Error" box with the caller's text, and
    // each beeps.
    EXPECT_TRUE(OpenURL("javascript:alert(1)", "Refused 1"));
    EXPECT_TRUE(OpenURL("ftp://files.test/x.exe", "Refused 2"));
    EXPECT_TRUE(OpenURL(m_dir.file("Help/Missing.pdf"), "Refused 3"));
    EXPECT_EQ(m_opener.targets().size(), 2u);
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[2].text, "Refused 3");
    EXPECT_EQ(box.messages()[2].title, "Internet Error");
    EXPECT_EQ(box.messages()[2].style, platform::MB_Critical);
    EXPECT_EQ(box.beeps(), 3);

    // A document the desktop has no program for is told once the opener
    // has answered, in the caller's words.
    m_opener.answer(3);
    box.answer(platform::IDOK);
    EXPECT_TRUE(OpenURL(document, "Bad document"));
    EXPECT_TRUE(tqtest::StandInOpener::waitForOpeners());
    ASSERT_EQ(box.messages().size(), 4u);
    EXPECT_EQ(box.messages()[3].text, "Bad document");
    EXPECT_EQ(box.messages()[3].title, "Internet Error");
    EXPECT_EQ(box.beeps(), 4);
}

TEST_F(WebFunctionsTest, DownloaderLogonIsCutAndItsFileKeptPrivate)
{
    // A 70-character user name and a password padded with spaces, in a file readable by group and
    // others, test the cut, the trim and the tightening of permissions.
    const std::string file = m_dir.write("DAROR.INI", "[General]\nUserName=" + std::string(70, 'u') + "\nPassword= s3cret \n");
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    std::string user, password;
    ReadDownloaderLogon(user, password);
    // The user name is cut to 63 characters, the password is trimmed, and group and other
    // permissions are removed from the file.
    EXPECT_EQ(user, std::string(63, 'u'));
    EXPECT_EQ(password, "s3cret");
    const auto perms = std::filesystem::status(file).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    platform::removeFile(file);
    // With the file gone, both outputs are cleared rather than left holding the earlier values.
    ReadDownloaderLogon(user, password);
    EXPECT_EQ(user, "");
    EXPECT_EQ(password, "");
}

TEST_F(WebFunctionsTest, UpgradeQuestionDependsOnAWaitingUpgrade)
{
    tqtest::ScriptedMessageBox box;
    // A "Do Upgrade" of 1 asks whether to download the current version again; answering No ends it
    // after that one box.
    MainIni::WriteINI("Do Upgrade", "1");
    box.answer(platform::IDNO);
    OfferProgramUpgrade();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "Your TQ-Tarnwick is the latest version but would you like to download it again.");
    EXPECT_EQ(box.messages()[0].title, "Upgrade TQ-Tarnwick");
    EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo + platform::MB_Information);

    // A value of -1 asks about a new upgrade, and Yes leads to a second question about closing,
    // with No as the default. Answering No there opens nothing and keeps the flag at -1.
    MainIni::WriteINI("Do Upgrade", "-1");
    box.answer(platform::IDYES).answer(platform::IDNO);
    OfferProgramUpgrade();
    EXPECT_EQ(box.messages()[1].text,
              "A new upgrade is available from the Members Centre. Do you wish to upgrade now?");
    EXPECT_EQ(box.messages()[2].text, "TQ-Tarnwick must close to complete the upgrade, do you wish to proceed?");
    EXPECT_EQ(box.messages()[2].title, "Close TQ-Tarnwick");
    EXPECT_EQ(box.messages()[2].style, platform::MB_YesNo + platform::MB_Exclamation + platform::MB_DefaultButton2);
    EXPECT_TRUE(m_opener.targets().empty());
    EXPECT_EQ(MainIni::ReadINI("Do Upgrade", ""), "-1");
}

TEST_F(WebFunctionsTest, UpgradeOpensTheDownloadPageAndRunsNothing)
{
    tqtest::ScriptedMessageBox box;
    MainIni::WriteINI("Do Upgrade", "-1");
    // Yes to both questions opens the maker's download folder and sets the flag to 0.
    box.answer(platform::IDYES).answer(platform::IDYES);
    OfferProgramUpgrade();
    EXPECT_TRUE(tqtest::StandInOpener::waitForOpeners());
    EXPECT_EQ(m_opener.targets(), std::vector<std::string>{GetURL(kMakerSite) + "/Files/"});
    EXPECT_EQ(MainIni::ReadINI("Do Upgrade", ""), "0");
}

TEST_F(WebFunctionsTest, FundamentalsUpdateAsksFirst)
{
    tqtest::ScriptedMessageBox box;
    // Both answers are queued now. Cancel serves this call, which returns false and opens nothing;
    // OK serves the next call, which opens the download folder and returns true.
    box.answer(platform::IDCANCEL).answer(platform::IDOK);
    EXPECT_FALSE(DownloadFundamentalsUpdate());
    EXPECT_TRUE(tqtest::StandInOpener::waitForOpeners());
    EXPECT_TRUE(m_opener.targets().empty());
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "You are about to access the Brindle Markets internet site. Click 'OK' to proceed or 'Cancel' to quit.\r\n"
              "WARNING: This is a 1 megabyte file and can take up to 20 minutes to download with slower dialup "
              "services.\r\n\r\n"
              "Click the 'Open or Run' button when prompted (NOT the Save button) to install the update.\r\n"
              "The fundmental screen will be closed to allow this update.");
    EXPECT_EQ(box.messages()[0].title, "Brindle Markets");
    EXPECT_EQ(box.messages()[0].style, platform::MB_OKCancel);

    EXPECT_TRUE(DownloadFundamentalsUpdate());
    EXPECT_TRUE(tqtest::StandInOpener::waitForOpeners());
    EXPECT_EQ(m_opener.targets(), std::vector<std::string>{GetURL(kMakerSite) + "/Files/"});
}

} // namespace

