/*
 * Supplies the program's web addresses and opens them, along with the update and upgrade flows
 * built on them. GetURL maps an index to a section and key in the main INI and falls back to a
 * built-in address, which it mostly writes back so the next read finds it stored. OpenURL opens
 * web addresses directly and treats scheme-less targets as stored file paths, handing showDocument
 * the caller's message box as its failure handler. The update and upgrade flows confirm with the
 * user and open the download page. They then close the fundamental databases or, after a delay,
 * the main window.
 */
#include <common/WebFunctions.h>

#include <common/DataBaseDef.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/shell.h>
#include <platform/text.h>

#include <tqmain/tqmain.h>

#include <QTimer>
#include <QWidget>

#include <cctype>
#include <filesystem>

namespace WebFunctions {

namespace Internal {

namespace {

// The built-in addresses. The maker's and the broker's sites are
// placeholders until the settings name real ones.
constexpr const char* kMakerAddress = "https://www.brindlemarkets.example";
constexpr const char* kBrokerAddress = "https://www.pellvane.example";
constexpr const char* kBrokerForexAddress = "https://forex.pellvane.example";
constexpr const char* kBrokerCfdAddress = "https://cfd.pellvane.example";
constexpr const char* kExchangeAddress = "https://www.asx.com.au";

// The page of the maker's site that offers the downloads. The program sends
// the user there instead of fetching an installer and running it.
constexpr const char* kDownloadPage = "/Files/";

// Milliseconds between opening the upgrade page and closing the main window.
constexpr int kUpgradeCloseDelayMs = 3000;
// Longest value read for an address; the logon fields use kLogonBuffer instead.
constexpr std::size_t kUrlBuffer = 256;
constexpr std::size_t kLogonBuffer = 64;

// An INI location for an address, its built-in default, and whether GetURL stores that default
// when the key is empty.
struct UrlRow {
    const char* section;
    const char* key;
    std::string defaultAddress;
    bool writeBack;
};

// Indices 1 to 8 have their own rows; every other index, zero and negatives included, falls to the
// last row.
UrlRow rowOf(int16_t index)
{
    const std::string maker = kMakerAddress;
    switch (index) {
    case 1: return {"Brindlemarkets", "TQURL", maker + "/Brindlemarkets/", true};
    case 2: return {"Brindlemarkets", "eStoreURL", maker, true};
    case 3: return {"Pellvane Brokers", "pBrokerURL", kBrokerAddress, true};
    case 4: return {"Pellvane Brokers", "pFOREXURL", kBrokerForexAddress, true};
    case 5: return {"Pellvane Brokers", "pCFDURL", kBrokerCfdAddress, true};
    case 6: return {"TQTarnwick", "TQTSupport", maker, true};
    case 7: return {"Other URLs", "ASX", kExchangeAddress, true};
    // The only row not written back: an empty key returns the built-in address and leaves the INI
    // as it was.
    case 8:
        return {"Other URLs", "Volatility",
                std::string(kExchangeAddress) + "/data/volatility_and_dividend_parameters.xls", false};
    default: return {"TQTarnwick", "TQTURL", maker, true};
    }
}

// True for exactly the indices that rowOf sends to its default row.
bool isMakerRow(int16_t index)
{
    return index < 1 || index > 8;
}

// A buffer read of the platform: cut at its first NUL, else trimmed.
std::string zTrim(const std::string& text)
{
    return tqdates::takeText(ZTrim(text.c_str(), static_cast<int32_t>(text.size())));
}

// "scheme:..." of any kind; a drive letter ("C:\...") is no scheme.
bool hasScheme(const std::string& target)
{
    // A scheme needs a letter, at least one more scheme character, then a colon. "mailto:x" has
    // one; "C:\data" (colon at 1) and "1a:b" (digit first) do not.
    const std::size_t colon = target.find(':');
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(target[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(target[i]);
        // After the first character, only letters, digits, '+', '-' and '.' may appear in a
        // scheme.
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

void keepOwnerOnly(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto permissions = fs::status(path, error).permissions();
    // The file is changed only when group or others hold any right; a failed status check leaves
    // it as it is.
    if (!error && (permissions & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
        platform::makeOwnerOnly(path);
}

std::string downloadPage()
{
    // Goes through GetURL, so building this address may also store the default site address in the
    // INI.
    return GetURL(kMakerSite) + kDownloadPage;
}

} // namespace

} // namespace Internal

std::string GetURL(int16_t index)
{
    const auto row = Internal::rowOf(index);
    const std::string ini = platform::paths::resolve(programState().MainIniPath);
    // An empty key reads as empty here and takes the default below.
    std::string address = Internal::zTrim(platform::ini::readString(ini, row.section, row.key, "", Internal::kUrlBuffer));
    // For the default row, a stored address that contains this text counts as unset and gives way
    // to the built-in one.
    if (Internal::isMakerRow(index) && platform::text::ifind(address, "TQTARNWICK") != std::string::npos)
        address.clear();
    if (!address.empty())
        return address;
    // Once the default is written back, the INI holds it from then on. For index 8 the default is
    // returned without writing.
    if (row.writeBack)
        platform::ini::writeString(ini, row.section, row.key, row.defaultAddress);
    return row.defaultAddress;
}

bool OpenURL(const std::string& target, const std::string& message)
{
    const std::string trimmed = platform::text::trim(target);
    // The handler ignores its argument; the caller's message is what the user sees.
    const auto refused = [message](const std::string&) {
        platform::Beep();
        platform::MsgBox(message, platform::MB_Critical, "Internet Error");
    };
    // A web address opens as is, and any other non-empty target without a scheme is a stored path,
    // resolved before opening. Empty targets and other schemes show the message at once.
    if (platform::isWebAddress(trimmed))
        platform::qt::showDocument(trimmed, refused);
    else if (!trimmed.empty() && !Internal::hasScheme(trimmed))
        platform::qt::showDocument(platform::paths::resolve(platform::paths::fromStored(trimmed)), refused);
    else
        refused({});
    // Returns true on every path, whatever happened to the target.
    return true;
}

void ReadDownloaderLogon(std::string& userName, std::string& password)
{
    const std::string file =
        platform::paths::resolve(platform::paths::join(programState().ProgramFolder, "DAROR.INI"));
    // Permissions are narrowed before reading, and only for a file that exists.
    if (platform::fileExists(file))
        Internal::keepOwnerOnly(file);
    userName = Internal::zTrim(platform::ini::readString(file, "General", "UserName", "", Internal::kLogonBuffer));
    password = Internal::zTrim(platform::ini::readString(file, "General", "Password", "", Internal::kLogonBuffer));
}

bool DownloadFundamentalsUpdate()
{
    const int answer = platform::MsgBox(
        "You are about to access the Brindle Markets internet site. Click 'OK' to proceed or 'Cancel' to quit.\r\n"
        "WARNING: This is a 1 megabyte file and can take up to 20 minutes to download with slower dialup services.\r\n"
        "\r\n"
        "Click the 'Open or Run' button when prompted (NOT the Save button) to install the update.\r\n"
        "The fundmental screen will be closed to allow this update.",
        platform::MB_OKCancel, "Brindle Markets");
    // Only Cancel stops the flow; any other answer goes on.
    if (answer == platform::IDCANCEL)
        return false;
    OpenURL(Internal::downloadPage(),
            "There is a problem accessing the Fundamental Data web site. Try logging onto the internet manually.");
    // Closed after the page is requested, whatever OpenURL did with it.
    DataBaseDef::CloseFundamentalDatabases();
    return true;
}

void OfferProgramUpgrade()
{
    // A leading number of -1 in Do Upgrade marks a waiting upgrade. Any other value, including the
    // default 0, asks about downloading again instead.
    const bool waiting = platform::text::leadingNumber(MainIni::ReadINI("Do Upgrade", "0")) == -1;
    const char* question = waiting
        ? "A new upgrade is available from the Members Centre. Do you wish to upgrade now?"
        : "Your TQ-Tarnwick is the latest version but would you like to download it again.";
    // Both questions need Yes, and the second one defaults to its second button, No.
    if (platform::MsgBox(question, platform::MB_YesNo + platform::MB_Information, "Upgrade TQ-Tarnwick") !=
        platform::IDYES)
        return;
    if (platform::MsgBox("TQ-Tarnwick must close to complete the upgrade, do you wish to proceed?",
                         platform::MB_YesNo + platform::MB_Exclamation + platform::MB_DefaultButton2,
                         "Close TQ-Tarnwick") == platform::IDYES)
        DownloadProgramUpgrade();
}

void DownloadProgramUpgrade()
{
    OpenURL(Internal::downloadPage(),
            "There is a problem accessing the Upgrade web site. Try logging onto the internet manually.");
    // Reset to 0, so the next offer no longer reports a waiting upgrade.
    MainIni::WriteINI("Do Upgrade", "0");
    // Closes the main window after the delay. With the window as context, the timer is dropped if
    // the window is destroyed first, and with no main window nothing closes.
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        QTimer::singleShot(Internal::kUpgradeCloseDelayMs, main, &QWidget::close);
}

} // namespace WebFunctions
