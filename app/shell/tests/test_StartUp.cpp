#include "ShellFixture.h"

#include <shell/ClientSettings.h>
#include <shell/StartUp.h>
#include <shell/frmSplash.h>
#include <shell/mdiMainStartup.h>

#include <chart/files/ActiveCharts.h>
#include <chart/windows/frmDisplayScreen.h>

#include <chartdialogs/frmOpenFile.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/RecentFiles.h>

#include <platform/db/schema.h>
#include <platform/db/test_rounds.h>
#include <platform/files.h>
#include <platform/ini.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/test_faults.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>
#include <platform/text.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

// The program's own message box, shown for real while the object lives and
// answered by a click on button as its user answers it, a picture of it
// kept as shot; what it showed is there to read afterwards.
class ClickedBox {
public:
    ClickedBox(QMessageBox::StandardButton button, const char* shot)
        : m_previous(platform::setMessageHandler(&m_boxes))
    {
        tqtest::whenModalOpens([shown = m_shown, button, shot](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shown->title = platform::qt::fromQString(box->windowTitle());
            shown->text = platform::qt::fromQString(box->text());
            shown->icon = box->icon();
            shown->noByDefault = box->defaultButton() == box->button(QMessageBox::No);
            tqtest::keepShot(*box, shot);
            tqtest::userinput::click(box->button(button));
        });
    }
    ~ClickedBox() { platform::setMessageHandler(m_previous); }
    ClickedBox(const ClickedBox&) = delete;
    ClickedBox& operator=(const ClickedBox&) = delete;

    const std::string& title() const { return m_shown->title; }
    const std::string& text() const { return m_shown->text; }
    QMessageBox::Icon icon() const { return m_shown->icon; }
    bool noByDefault() const { return m_shown->noByDefault; }

private:
    struct Shown {
        std::string title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool noByDefault = false;
    };
    platform::qt::QtMessageBoxes m_boxes;
    platform::MessageHandler* m_previous;
    std::shared_ptr<Shown> m_shown = std::make_shared<Shown>();
};

class StartUpTest : public ShellFixture {
protected:
    // Starts the program; the first-run questions are answered by box.
    StartUp::StartUpResult start(float version = 1.4f)
    {
        StartUp::StartUpHooks hooks;
        hooks.libraryVersion = [version] { return version; };
        hooks.runDataManager = [this](std::string& mode) { m_dataManagerModes.push_back(mode); };
        return StartUp::Main(hooks);
    }
    // The install's fundamentals database, made with password; its path.
    std::string makeFundamentals(const std::string& password)
    {
        platform::paths::createFolders(install("Common"));
        const std::string path = install("Common/Fundamental.MDB");
        EXPECT_TRUE(platform::db::createDatabase(path, DataBaseDef::FundamentalSchema(), password));
        auto database = platform::db::Database::open(path, password);
        EXPECT_TRUE(database);
        if (database) {
            EXPECT_TRUE(database->execute(
                "INSERT INTO tblFundamental (Symbol, Market, CompanyName) VALUES (?, ?, ?)", {"BHP", "ASX", "BHP Group"}));
        }
        return path;
    }
    // Writes, as an earlier version kept them in "TQ-Program.INI", a key of
    // the forger's choosing and a tag that bound the database at path to
    // password: the HMAC-SHA-256 under the key of a fixed label and the
    // stored salt, round count, hash and the password, each after its
    // length.
    static void forgeRememberedCheck(const std::string& path, const std::string& password)
    {
        std::string salt, hash;
        int32_t rounds = 0;
        {
            auto opened = platform::db::Database::open(path, DataBaseDef::ReadDatabasePasswords().Fundamentals);
            ASSERT_TRUE(opened);
            auto row = opened->openRecordset("SELECT hex(salt) AS s, hex(hash) AS h, iterations FROM tqdb_password");
            ASSERT_TRUE(row);
            salt = fromHex(row->field("s").toText());
            hash = fromHex(row->field("h").toText());
            rounds = static_cast<int32_t>(row->field("iterations").toInt());
        }
        std::string message = "tqdb password check";
        auto add = [&message](const void* data, std::size_t size) {
            const auto length = static_cast<uint32_t>(size);
            message.append(reinterpret_cast<const char*>(&length), sizeof length);
            message.append(static_cast<const char*>(data), size);
        };
        add(salt.data(), salt.size());
        add(&rounds, sizeof rounds);
        add(hash.data(), hash.size());
        add(password.data(), password.size());
        const std::string key(32, '\x5a');
        unsigned char tag[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        ASSERT_TRUE(HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(), tag, &length));
        const std::string file = StartUp::ProgramSwitchesFile();
        ASSERT_TRUE(platform::ini::writeString(file, "Database Checks", "Key", toHex(key)));
        ASSERT_TRUE(platform::ini::writeString(file, "Database Checks", "Salt " + toHex(salt),
                                               toHex(std::string(reinterpret_cast<char*>(tag), length))));
    }
    static std::string toHex(const std::string& bytes)
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string text;
        for (unsigned char byte : bytes)
            text += {kDigits[byte >> 4], kDigits[byte & 15]};
        return text;
    }
    static std::string fromHex(const std::string& text)
    {
        std::string bytes;
        for (std::size_t i = 0; i + 1 < text.size(); i += 2)
            bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
        return bytes;
    }
    // A main INI whose first-run set-up has been done.
    void installed() { platform::ini::writeString(programState().MainIniPath, "General", "RunInstallSet", "1"); }
    std::string iniValue(const std::string& section, const std::string& key) const
    {
        return platform::ini::readString(install("TQ-Tarnwick.INI"), section, key, "<missing>");
    }
    static frmSplash* startPage()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* page = dynamic_cast<frmSplash*>(window); page && page->isVisible())
                return page;
        return nullptr;
    }
    static std::vector<std::string> visibleMenus(const mdiMainStartup& window)
    {
        std::vector<std::string> titles;
        for (QAction* action : window.menuBar()->actions())
            if (action->isVisible())
                titles.push_back(action->text().toStdString());
        return titles;
    }
    // Keeps a picture of the window and the start page over it.
    static void savePicture(QWidget& window, const std::string& name)
    {
        // The maximized size the window system gives the window, as the
        // user sees it once the start has shown it.
        QApplication::processEvents();
        QPixmap picture = window.grab();
        if (frmSplash* page = startPage()) {
            QPainter painter(&picture);
            painter.drawPixmap(page->pos() - window.pos(), page->grab());
        }
        EXPECT_FALSE(picture.isNull());
        tqtest::keepShot(picture, name);
    }

    std::vector<std::string> m_dataManagerModes;
};

TEST_F(StartUpTest, LibraryVersionMustBeExactlyOnePointFour)
{
    struct Row {
        float version;
        bool passes;
    } rows[] = {{1.4f, true}, {1.39f, false}, {1.5f, false}, {14.0f, false}};
    for (const auto& row : rows) {
        tqtest::ScriptedMessageBox box;
        if (!row.passes)
            box.answer(platform::IDOK);
        EXPECT_EQ(StartUp::CheckMainLibraryVersion(row.version), row.passes) << row.version;
        if (!row.passes) {
            ASSERT_EQ(box.messages().size(), 1u);
            EXPECT_EQ(box.messages()[0].text,
                      "The TQ-Main.dll file is an older version. You will need to upgrade the software to continue.");
            EXPECT_EQ(box.messages()[0].title, "Library Error");
            EXPECT_EQ(box.beeps(), 1);
        }
    }
}

TEST_F(StartUpTest, AnotherLibraryVersionEndsBeforeAnyWindowOrIni)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    auto started = start(1.5f);
    EXPECT_FALSE(started.ok);
    EXPECT_EQ(started.mainWindow, nullptr);
    EXPECT_EQ(mainWindowLink().mdiMainStartup, nullptr);
    EXPECT_EQ(box.messages().at(0).title, "Library Error");
    EXPECT_FALSE(platform::fileExists(install("TQ-Tarnwick.INI")));
    EXPECT_FALSE(platform::fileExists(StartUp::LocationIniPath()));
}

TEST_F(StartUpTest, EmptyInstallFolderShowsTheMainWindowAndSetsItselfUp)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES).answer(platform::IDOK);
    auto started = start();
    ASSERT_TRUE(started.ok);
    mdiMainStartup& window = *started.mainWindow;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "TQ-Tarnwick Software");
    ASSERT_NE(startPage(), nullptr);

    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "Do you wish to install the historical price data NOW?");
    EXPECT_EQ(box.messages()[0].title, "Install Data Sets");
    EXPECT_EQ(box.messages()[1].text, "Place the historical data CD in the CD drive and click 'OK'.\r\n"
                                      "Note: If your package has only one CD then this is also the\r\n"
                                      "historical data CD.");
    EXPECT_EQ(m_dataManagerModes, std::vector<std::string>{"6"});

    for (const char* folder : {"QuickView", "Selections", "Portfolios/Active", "ASCII", "Active", "WorkSpace", "TQTemp"})
        EXPECT_TRUE(platform::folderExists(install(folder))) << folder;
    EXPECT_EQ(iniValue("General", "RunInstallSet"), "1");
    EXPECT_NE(iniValue("Event Log", "Installed Date"), "<missing>");
    EXPECT_NE(iniValue("Event Log", "Last Run"), "<missing>");
    EXPECT_EQ(iniValue("Event Log", "Run Number"), "1");
    EXPECT_EQ(iniValue("Path", "Path Application"), install());
    EXPECT_EQ(iniValue("General", "Version - Chart"), "02.00.20");
    EXPECT_EQ(iniValue("General", "TQT Running"), "1");
    EXPECT_EQ(platform::ini::readString(StartUp::LocationIniPath(), "Location", "TQTPath", ""), install());
    EXPECT_EQ(platform::ini::readString(StartUp::LocationIniPath(), "Version", "TQTVer", ""), "02.00.20");
    // The page stands whole on the screen, centred over the maximized window
    // whatever size the window had before the window system maximized it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect page = startPage()->frameGeometry();
    EXPECT_TRUE(screen.contains(page)) << page.x() << "," << page.y();
    EXPECT_LE(std::abs(page.center().x() - screen.center().x()), 1) << page.x();
    savePicture(window, "main-window-start-page.png");
}

TEST_F(StartUpTest, LeavingTheDataInstallationSkipsTheRunRecords)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO).answer(platform::IDYES);
    auto started = start();
    ASSERT_TRUE(started.ok);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "The price historical data will NOT BE INSTALLED.\r\n"
                                      "Do you wish the EXIT the data installation?\r\n"
                                      "Click 'YES' to exit data installation.\r\n"
                                      "Click 'No' to proceed with the data installation.");
    EXPECT_TRUE(m_dataManagerModes.empty());
    EXPECT_EQ(iniValue("Event Log", "Run Number"), "<missing>");
    EXPECT_FALSE(programState().HiddenMode);
}

// A configuration folder this user may not write keeps the install
// folder's location from being written: the start says which file of which
// folder and why, and goes on.
TEST_F(StartUpTest, ALocationThatCannotBeWrittenIsNamedAndTheStartGoesOn)
{
    installed();
    const std::string config = platform::paths::configFolder();
    ASSERT_TRUE(platform::paths::createFolders(config));
    ASSERT_EQ(::chmod(config.c_str(), 0555), 0);
    tqtest::ScopedUserPermissions user;
    StartUp::StartUpResult started;
    {
        ClickedBox shown(QMessageBox::Ok, "location-not-written.png");
        started = start();
        EXPECT_EQ(shown.text(), "TQ-Tarnwick could not write the install folder's location to TQTLoc.INI in the "
                                "folder " + config + ": Permission denied.");
        EXPECT_EQ(shown.title(), "File Error");
        EXPECT_EQ(shown.icon(), QMessageBox::Critical);
    }
    ASSERT_TRUE(started.ok);
    EXPECT_TRUE(started.mainWindow->isVisible());
    EXPECT_EQ(iniValue("Event Log", "Run Number"), "1") << "the run records are kept as ever";
    EXPECT_FALSE(platform::paths::exists(StartUp::LocationIniPath()));
    EXPECT_TRUE(started.mainWindow->close());
    ::chmod(config.c_str(), 0755);
}

// A settings file that is a folder or a FIFO cannot record that the
// first-run set-up was done: the start says so, naming it, and makes none of
// the data folders, where it used to make them at every start and tell only
// of an access error (and a FIFO held the start for ever, reading it).
struct SettingsFileKind {
    const char* name;
    const char* shot;
};

class StartUpSettingsFileTest : public StartUpTest, public ::testing::WithParamInterface<SettingsFileKind> {};

TEST_P(StartUpSettingsFileTest, ASettingsFileThatIsNoFileIsNamedAndNoDataFolderIsMade)
{
    const SettingsFileKind kind = GetParam();
    const std::string ini = install("TQ-Tarnwick.INI");
    if (std::string_view(kind.name) == "a folder")
        write("TQ-Tarnwick.INI/.keep", "");
    else
        ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    {
        StartUp::StartUpResult started;
        {
            ClickedBox shown(QMessageBox::Ok, kind.shot);
            started = start();
            EXPECT_EQ(shown.title(), "File Error");
            EXPECT_EQ(shown.text(), "The data folders were not set up: the settings file " + ini + " is " +
                                        kind.name + ", not a settings file.");
            EXPECT_EQ(shown.icon(), QMessageBox::Critical);
        }
        ASSERT_TRUE(started.ok);
        EXPECT_TRUE(started.mainWindow->isVisible());
        EXPECT_TRUE(m_dataManagerModes.empty()) << "no data installation is offered";
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        EXPECT_TRUE(started.mainWindow->close());
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "TQ-Tarnwick could not save its settings as it closed, so the next start "
                                          "uses the settings saved before:\r\n" +
                                              ini + ": it is " + kind.name + ", not a file.");
        EXPECT_EQ(box.messages()[0].title, "Closing TQ-Tarnwick");
    }
    for (const char* folder : {"QuickView", "Selections", "Portfolios", "ASCII", "Active", "WorkSpace"})
        EXPECT_FALSE(platform::paths::exists(install(folder))) << folder;
    EXPECT_EQ(platform::otherKindOfFile(ini, true), kind.name);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StartUpSettingsFileTest,
                         ::testing::Values(SettingsFileKind{"a folder", "settings-file-is-a-folder.png"},
                                           SettingsFileKind{"a FIFO (named pipe)", "settings-file-is-a-fifo.png"}));

TEST_F(StartUpTest, RunRecordsCountRunsAndReadTheModes)
{
    installed();
    const std::string ini = programState().MainIniPath;
    platform::ini::writeString(ini, "Event Log", "Run Number", "41");
    platform::ini::writeString(ini, "Event Log", "Seq Number", "5907143");
    platform::ini::writeString(ini, "Event Log", "Show Mode", "1");
    write("TQTemp/old.tmp", "x");
    auto started = start();
    ASSERT_TRUE(started.ok);
    EXPECT_EQ(iniValue("Event Log", "Run Number"), "42");
    EXPECT_TRUE(programState().HiddenMode);
    EXPECT_TRUE(programState().ShowMode);
    EXPECT_FALSE(platform::fileExists(install("TQTemp/old.tmp")));
    started.passwordChecks.reset();
    started.mainWindow.reset();

    platform::ini::writeString(ini, "Event Log", "Seq Number", "5907142");
    auto again = start();
    EXPECT_EQ(iniValue("Event Log", "Run Number"), "43");
    EXPECT_FALSE(programState().HiddenMode);
}

TEST_F(StartUpTest, WithoutAChartTheMenuBarOffersFileScansFundamentalsPortfolioAndServices)
{
    installed();
    auto started = start();
    mdiMainStartup& window = *started.mainWindow;
    EXPECT_EQ(visibleMenus(window),
              (std::vector<std::string>{"&File", "&Scans", "F&undamentals", "&Portfolio", "S&ervices"}));
    EXPECT_FALSE(window.pictoolbar1->isVisible());
    EXPECT_FALSE(window.picToolBar2->isVisible());
    EXPECT_FALSE(window.picStatusBar->isVisible());
    EXPECT_FALSE(window.commands().isEnabled("mnuFileSaveChart"));

    // With a chart the chart menus join, "&Derivatives" as the shipped
    // switches have it, and only with its switch.
    window.ShowChartMenus(true);
    EXPECT_EQ(visibleMenus(window),
              (std::vector<std::string>{"&File", "&Clear", "&Indicators", "&View", "&Charting", "&Tools", "&Derivatives",
                                        "&Scans", "F&undamentals", "&Risk-Mngr", "&Portfolio", "&Window",
                                        "S&ervices", "&Optimiser"}));
    EXPECT_TRUE(window.pictoolbar1->isVisible());
    // The tick library is built in: the index-futures tool bar comes along
    // while its tag asks for it.
    EXPECT_TRUE(window.pictoolbar3->isVisible());
    savePicture(window, "main-window-chart-menus.png");
    window.menuState().showDerivatives = false;
    window.ShowChartMenus(true);
    const auto withoutSwitch = visibleMenus(window);
    EXPECT_EQ(withoutSwitch.size(), 13u);
    EXPECT_EQ(std::count(withoutSwitch.begin(), withoutSwitch.end(), "&Derivatives"), 0);
}

TEST_F(StartUpTest, CommandsComeAliveWhenAHandlerIsRegistered)
{
    installed();
    auto started = start();
    auto& commands = started.mainWindow->commands();
    // An item whose window does not exist yet.
    commands.add("mnuTestWindow", "Test Window....");
    EXPECT_FALSE(commands.isEnabled("mnuTestWindow"));
    EXPECT_FALSE(commands.trigger("mnuTestWindow"));
    int opened = 0;
    commands.setHandler("mnuTestWindow", [&] { ++opened; });
    EXPECT_TRUE(commands.isEnabled("mnuTestWindow"));
    EXPECT_TRUE(commands.trigger("mnuTestWindow"));
    // The start page's "Charting" and the tool bar's open button run File,
    // Open.
    commands.setHandler("mnuFileOpen", [&] { ++opened; });
    started.mainWindow->DoSplashCommand(0);
    started.mainWindow->imgTBButton_MouseUp(2, Qt::LeftButton);
    EXPECT_EQ(opened, 3);
    EXPECT_TRUE(started.mainWindow->imgTBButton[2]->isEnabled());
    // Items of a hidden menu cannot be chosen.
    commands.setHandler("mnuCLear(6)", [&] { ++opened; });
    EXPECT_FALSE(commands.trigger("mnuCLear(6)"));
    EXPECT_EQ(opened, 3);
}

TEST_F(StartUpTest, StartPageListsTheRecentFiles)
{
    installed();
    write("Common/.keep", "");
    auto& recent = programState().RecentFileSlots;
    recent[1].FileName = "BHP.EOD";
    recent[1].Period = 1;
    recent[2].FileName = " Nab.eod ";
    recent[2].Period = 5;
    recent[4].FileName = "XJO.EOD";
    recent[4].Period = 21.25f;
    programState().CurrentRecentSlot = 4;
    ASSERT_TRUE(RecentFiles::SaveRecentFiles());
    programState().RecentFileSlots = {};
    auto started = start();
    frmSplash* page = startPage();
    ASSERT_NE(page, nullptr);
    std::vector<std::string> shown;
    for (QLabel* label : page->labRecentFiles)
        if (!label->isHidden())
            shown.push_back(label->text().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"BHP.EOD (Daily)", "Nab.eod (Weekly)", "XJO.EOD (Monthly)"}))
        << "the names as they are on disk";
    EXPECT_EQ(page->labVersionNumber->text(), "Version 02.00.20");
}

// F3's open-file window cancelled with no chart open leaves the start page
// where it was.
TEST_F(StartUpTest, CancellingTheOpenFileWindowKeepsTheStartPage)
{
    installed();
    auto started = start();
    ASSERT_TRUE(started.ok);
    ASSERT_NE(startPage(), nullptr);
    bool asked = false;
    tqtest::whenModalOpens([&asked](QWidget* modal) {
        auto* dialog = dynamic_cast<frmOpenFile*>(modal);
        ASSERT_NE(dialog, nullptr);
        asked = true;
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    });
    tqtest::typeKey(started.mainWindow.get(), Qt::Key_F3);
    EXPECT_TRUE(asked);
    QApplication::sendPostedEvents();
    EXPECT_NE(startPage(), nullptr);
    savePicture(*started.mainWindow, "start-page-after-cancel.png");
}

TEST_F(StartUpTest, ExitWritesTheSettingsAndKeepsTheToolBarChoice)
{
    installed();
    write("TQ-TICLib02.DLL", "");
    platform::ini::writeString(programState().MainIniPath, "General", "ToolBar3", "1");
    auto started = start();
    mdiMainStartup& window = *started.mainWindow;
    EXPECT_EQ(window.toolBar3Tag(), "1");
    EXPECT_FALSE(window.pictoolbar3->isVisible());
    EXPECT_TRUE(window.close());
    EXPECT_EQ(iniValue("General", "TQT Running"), "0");
    // The third tool bar was hidden only because no chart was open.
    EXPECT_EQ(iniValue("General", "Toolbar3"), "1");
    EXPECT_EQ(platform::ini::sectionEntries(install("TQ-Tarnwick.INI"), "Path").size(), 9u);
    EXPECT_TRUE(programState().ClosingProgram);
}

// File > Exit on a full disk names every settings file it could not write,
// with the reason, and leaves each as it was; with room again, the next
// exit writes them.
TEST_F(StartUpTest, ExitOnAFullDiskSaysWhichSettingsWereNotSaved)
{
    installed();
    auto started = start();
    ASSERT_TRUE(started.ok);
    mdiMainStartup& window = *started.mainWindow;
    window.show();
    const std::string settings = read("TQ-Tarnwick.INI");
    ASSERT_EQ(iniValue("General", "TQT Running"), "1");
    {
        ClickedBox shown(QMessageBox::Ok, "exit-settings-not-saved.png");
        {
            platform::ScopedWriteFailure full(ENOSPC);
            ASSERT_TRUE(tqtest::chooseMenuItem(window.commands().action("mnuFileExit")));
        }
        EXPECT_EQ(shown.text(), "TQ-Tarnwick could not save its settings as it closed, so the next start uses the "
                                "settings saved before:\r\n" +
                                    install("TQ-Tarnwick.INI") + ": No space left on device.\r\n" +
                                    RecentFiles::RecentFilesPath() + ": No space left on device.\r\n" +
                                    RecentFiles::MessageTagsPath() + ": No space left on device.");
        EXPECT_EQ(shown.title(), "Closing TQ-Tarnwick");
        EXPECT_EQ(shown.icon(), QMessageBox::Critical);
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(read("TQ-Tarnwick.INI"), settings);
    EXPECT_FALSE(platform::fileExists(RecentFiles::RecentFilesPath()));

    tqtest::ScriptedMessageBox box;
    auto again = start();
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.mainWindow->close());
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(iniValue("General", "TQT Running"), "0");
    EXPECT_TRUE(platform::fileExists(RecentFiles::RecentFilesPath()));
}

TEST_F(StartUpTest, CloseQuestionWithChartsOpen)
{
    installed();
    auto started = start();
    mdiMainStartup& window = *started.mainWindow;
    requestDaily("BHP", 100);
    window.OpenWithoutDialog = true;
    window.mnuFileOpen_Click();
    ASSERT_EQ(window.openChartCount(), 1);
    // Going weekly keeps the daily chart for this run in TQTemp.
    chart::displayScreens().currentScreen()->activeCharts().ChangeChartPeriod(1);
    ASSERT_EQ(platform::paths::list(install("TQTemp"), "*.TMP").size(), 1u);
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDNO);
        EXPECT_FALSE(window.close());
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "About to close TQ-Tarnwick and all the charts. Continue?");
        EXPECT_EQ(box.messages()[0].title, "Closing TQ-Tarnwick");
        EXPECT_TRUE(window.CloseRefused);
        EXPECT_FALSE(programState().ClosingProgram);
        EXPECT_EQ(iniValue("General", "TQT Running"), "1");
    }
    // A chart window in the middle of closing refuses at once: no question,
    // nothing written.
    window.ChartWindowClosing = true;
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(programState().ClosingProgram);
    window.ChartWindowClosing = false;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.CloseRefused);
    EXPECT_EQ(iniValue("General", "TQT Running"), "0");
    EXPECT_EQ(platform::paths::list(install("TQTemp"), "*"), std::vector<std::string>{})
        << "the run's temporary charts go with it";
}

TEST_F(StartUpTest, FeatureSwitchesAndProgramTitle)
{
    struct Row {
        const char* switches;
        bool details;
        bool derivatives;
    } rows[] = {{"Switches-(0011111111)", true, true}, {"Switches-(1111111111)", false, false},
                {"Switches-(1011111111)", false, true}, {"Short", false, false}};
    for (const auto& row : rows) {
        bool details = false;
        bool derivatives = false;
        StartUp::ApplyFeatureSwitches(row.switches, details, derivatives);
        EXPECT_EQ(details, row.details) << row.switches;
        EXPECT_EQ(derivatives, row.derivatives) << row.switches;
    }
    // The moved values are settings of the user, written once with the
    // values the program shipped with, readable by the owner only.
    const auto switches = StartUp::ReadProgramSwitches();
    EXPECT_EQ(switches.switches, "Switches-(0011111111)");
    EXPECT_EQ(switches.accessNumber, 5907143);
    EXPECT_EQ(std::filesystem::status(StartUp::ProgramSwitchesFile()).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    EXPECT_EQ(StartUp::ProgramTitle(13000), "02.00.20");
    EXPECT_EQ(StartUp::ProgramTitle(13001), "TQ-Tarnwick - Version 02.00.20");
}

// Each database password is checked at full cost once a run, on a thread
// of its own started with the window; once it has ended the first chart's
// fundamentals records are made ready on the window's thread, without a
// second check. Nothing of the check is written anywhere.
TEST_F(StartUpTest, DatabasePasswordsAreCheckedOnceARunAwayFromTheWindow)
{
    installed();
    makeFundamentals(DataBaseDef::ReadDatabasePasswords().Fundamentals);
    platform::db::forgetAcceptedPasswordsForTests(); // made by an earlier run
    const int before = platform::db::passwordDerivationsForTests();
    auto started = start();
    ASSERT_TRUE(started.ok);
    ASSERT_TRUE(started.passwordChecks);
    started.passwordChecks->wait();
    QApplication::processEvents();
    EXPECT_TRUE(DataBaseDef::sharedDatabases().FundamentalRecordsReady);
    EXPECT_EQ(platform::db::passwordDerivationsForTests() - before, 1);
    EXPECT_EQ(platform::ini::sectionNames(StartUp::ProgramSwitchesFile()),
              std::vector<std::string>{"Program Switches"});
}

// Earlier versions trusted a tag in "TQ-Program.INI", made with a key kept
// beside it: anyone who could write that file could open a copy of a
// protected database with a password of their choosing. Such a section is
// never read, and goes at the next start.
TEST_F(StartUpTest, ARememberedPasswordCheckOfAnEarlierVersionOpensNothing)
{
    installed();
    const std::string database = makeFundamentals(DataBaseDef::ReadDatabasePasswords().Fundamentals);
    StartUp::ReadProgramSwitches(); // the file as an earlier version left it
    forgeRememberedCheck(database, "forged");
    ASSERT_TRUE(platform::ini::writeString(DataBaseDef::DatabasePasswordsFile(), "Database Passwords", "Fundamentals",
                                           "forged"));
    platform::db::forgetAcceptedPasswordsForTests();
    auto started = start();
    ASSERT_TRUE(started.ok);
    started.passwordChecks->wait();
    QApplication::processEvents();
    EXPECT_FALSE(DataBaseDef::sharedDatabases().FundamentalRecordsReady);
    EXPECT_FALSE(platform::db::Database::open(database, "forged"));
    EXPECT_EQ(platform::ini::sectionNames(StartUp::ProgramSwitchesFile()),
              std::vector<std::string>{"Program Switches"});
    EXPECT_EQ(StartUp::ReadProgramSwitches().accessNumber, 5907143);
}

// The question a start asks on an install folder another copy runs on.
std::string secondCopyQuestion(const std::string& folder)
{
    return "TQ-Tarnwick is already running on this install folder:\r\n" + folder +
           "\r\n\r\nA second copy's settings, charts and workspaces can overwrite the first copy's. Do you wish to "
           "start it anyway?";
}

// A start on an install another copy runs on asks first. No ends the start
// as a refusal does: no window, and nothing written into the main INI or
// the location INI. Yes starts beside the other copy, which keeps its lock.
TEST_F(StartUpTest, ASecondCopyOnTheInstallAsksFirst)
{
    installed();
    const std::string settings = read("TQ-Tarnwick.INI");
    const std::string lockFile = install(".TQ-Tarnwick.lock");
    tqtest::OtherProcessLock other(lockFile, true);
    ASSERT_TRUE(other.holding());
    {
        ClickedBox shown(QMessageBox::No, "second-copy-question.png");
        auto refused = start();
        EXPECT_EQ(shown.title(), "TQ-Tarnwick");
        EXPECT_EQ(shown.text(), secondCopyQuestion(install()));
        EXPECT_TRUE(shown.noByDefault());
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.mainWindow, nullptr);
        EXPECT_EQ(mainWindowLink().mdiMainStartup, nullptr);
    }
    EXPECT_EQ(read("TQ-Tarnwick.INI"), settings);
    EXPECT_FALSE(platform::fileExists(StartUp::LocationIniPath()));

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    auto started = start();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, secondCopyQuestion(install()));
    EXPECT_EQ(box.messages()[0].title, "TQ-Tarnwick");
    EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo + platform::MB_Question + platform::MB_DefaultButton2);
    ASSERT_TRUE(started.ok);
    EXPECT_TRUE(started.mainWindow->isVisible());
    EXPECT_EQ(iniValue("Event Log", "Run Number"), "1");
    EXPECT_TRUE(started.mainWindow->close());
    EXPECT_TRUE(platform::fileExists(lockFile)) << "the first copy's lock file is left to it";
    EXPECT_EQ(platform::FileLock(lockFile, platform::FileLock::Wait::No, 0600).state(),
              platform::FileLock::State::HeldElsewhere);
}

// A start with no other copy asks nothing and holds the install for its
// run: until its window goes, or until the user ends the run.
TEST_F(StartUpTest, TheRunHoldsItsInstallFolderUntilItEnds)
{
    installed();
    const std::string lockFile = install(".TQ-Tarnwick.lock");
    tqtest::ScriptedMessageBox box;
    auto started = start();
    ASSERT_TRUE(started.ok);
    EXPECT_FALSE(tqtest::OtherProcessLock(lockFile).holding()) << "another copy would find the install taken";
    started.passwordChecks.reset();
    started.mainWindow.reset();
    EXPECT_TRUE(tqtest::OtherProcessLock(lockFile).holding()) << "the window gone, the install is free";

    auto again = start();
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.mainWindow->close());
    EXPECT_TRUE(tqtest::OtherProcessLock(lockFile).holding()) << "the run ended, the install is free";
    EXPECT_TRUE(box.messages().empty());
}

// A copy started anyway shares the install's lock: once the first copy has
// gone, a third start still finds the install taken while the second runs;
// and a copy that ends leaves the lock file to a copy started beside it, so
// that one is still seen.
TEST_F(StartUpTest, ACopyStartedAnywayHoldsTheInstallToo)
{
    installed();
    const std::string lockFile = install(".TQ-Tarnwick.lock");
    const auto takenByAnother = [&lockFile] {
        return platform::FileLock(lockFile, platform::FileLock::Wait::No, 0644).state() ==
               platform::FileLock::State::HeldElsewhere;
    };
    {
        auto first = std::make_unique<tqtest::OtherProcessLock>(lockFile, true);
        ASSERT_TRUE(first->holding());
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES);
        auto second = start();
        ASSERT_TRUE(second.ok);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, secondCopyQuestion(install()));
        first.reset();
        EXPECT_TRUE(takenByAnother()) << "a third start asks while the second copy runs";
        EXPECT_TRUE(second.mainWindow->close());
    }
    EXPECT_FALSE(takenByAnother());

    tqtest::ScriptedMessageBox box;
    auto first = start();
    ASSERT_TRUE(first.ok);
    EXPECT_TRUE(box.messages().empty());
    tqtest::OtherProcessLock besideIt(lockFile, true);
    ASSERT_TRUE(besideIt.holding()) << "a copy started anyway beside this one";
    EXPECT_TRUE(first.mainWindow->close());
    EXPECT_TRUE(platform::fileExists(lockFile));
    EXPECT_TRUE(takenByAnother()) << "the copy beside it still runs";
}

// The question a start asks when the install's lock file cannot be locked.
std::string lockFileQuestion(const std::string& folder, const std::string& lockFile, const std::string& refusal)
{
    return "TQ-Tarnwick cannot tell whether another copy is running on this install folder:\r\n" + folder +
           "\r\nIts lock file " + lockFile + " " + refusal +
           ".\r\n\r\nA second copy's settings, charts and workspaces can overwrite the first copy's. Do you wish "
           "to start it anyway?";
}

// A lock file another user left: one this user may read is locked through
// it, and the start asks nothing while no copy holds it; one this user may
// not open could be held by that user's copy, so the start asks, naming the
// file and why, and No ends it before anything is written. (The lock files
// are the test's own, of the access another user's would give.)
TEST_F(StartUpTest, AnotherUsersLockFileIsLockedOrAskedAbout)
{
    installed();
    const std::string lockFile = write(".TQ-Tarnwick.lock", "");
    ASSERT_EQ(::chmod(lockFile.c_str(), 0444), 0);
    tqtest::ScopedUserPermissions user;
    {
        tqtest::ScriptedMessageBox box;
        auto started = start();
        ASSERT_TRUE(started.ok);
        EXPECT_TRUE(box.messages().empty());
        EXPECT_FALSE(tqtest::OtherProcessLock(lockFile).holding()) << "the run holds it";
        EXPECT_TRUE(started.mainWindow->close());
    }
    const std::string settings = read("TQ-Tarnwick.INI");
    const std::string question = lockFileQuestion(install(), lockFile, "cannot be opened: Permission denied");
    ASSERT_EQ(::chmod(lockFile.c_str(), 0), 0);
    {
        ClickedBox shown(QMessageBox::No, "lock-file-question.png");
        auto refused = start();
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(shown.text(), question);
        EXPECT_EQ(shown.title(), "TQ-Tarnwick");
    }
    EXPECT_EQ(read("TQ-Tarnwick.INI"), settings);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    auto started = start();
    ASSERT_TRUE(started.ok);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, question);
    EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo + platform::MB_Question + platform::MB_DefaultButton2);
    EXPECT_TRUE(started.mainWindow->close());
    EXPECT_EQ(iniValue("General", "TQT Running"), "0") << "the settings are written as ever";
}

// Something other than a file in the lock file's place tells nothing about
// another copy: a link (never followed, wherever it leads), a FIFO (never
// opened, so it keeps no start waiting) or a folder makes the start ask,
// naming it and what it is, as a lock file this user may not open does. No
// ends the start before anything is written; Yes starts.
TEST_F(StartUpTest, ALockFileOfAnotherKindIsAskedAboutNeverPassedOver)
{
    installed();
    const std::string settings = read("TQ-Tarnwick.INI");
    const std::string lockFile = install(".TQ-Tarnwick.lock");
    tqtest::TempDir outside;
    const std::string theirs = outside.write(".TQ-Tarnwick.lock", "");
    const struct {
        const char* name;
        std::function<void()> make;
        const char* refusal;
    } rows[] = {
        {"a link leading nowhere", [&] { std::filesystem::create_symlink(outside.file("missing"), lockFile); },
         "is a symbolic link, not a file"},
        {"a link to a lock file outside the install",
         [&] { std::filesystem::create_symlink(theirs, lockFile); }, "is a symbolic link, not a file"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0); }, "is a FIFO (named pipe), not a file"},
        {"a folder", [&] { write(".TQ-Tarnwick.lock/.keep", ""); }, "is a folder, not a file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(lockFile);
        row.make();
        const std::string question = lockFileQuestion(install(), lockFile, row.refusal);
        {
            tqtest::ScriptedMessageBox box;
            box.answer(platform::IDNO);
            auto refused = start();
            EXPECT_FALSE(refused.ok);
            EXPECT_EQ(refused.mainWindow, nullptr);
            ASSERT_EQ(box.messages().size(), 1u);
            EXPECT_EQ(box.messages()[0].text, question);
            EXPECT_EQ(box.messages()[0].title, "TQ-Tarnwick");
            EXPECT_EQ(box.messages()[0].style,
                      platform::MB_YesNo + platform::MB_Question + platform::MB_DefaultButton2);
        }
        EXPECT_EQ(read("TQ-Tarnwick.INI"), settings);
        EXPECT_FALSE(platform::fileExists(StartUp::LocationIniPath()));
        EXPECT_TRUE(tqtest::OtherProcessLock(theirs).holding()) << "the lock outside is left alone";
        EXPECT_FALSE(std::filesystem::exists(outside.file("missing")));
    }
    // A FIFO once more: Yes starts beside whatever it stands for.
    std::filesystem::remove_all(lockFile);
    ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0);
    StartUp::StartUpResult started;
    {
        ClickedBox shown(QMessageBox::Yes, "lock-file-fifo-question.png");
        started = start();
        EXPECT_EQ(shown.text(), lockFileQuestion(install(), lockFile, "is a FIFO (named pipe), not a file"));
    }
    ASSERT_TRUE(started.ok);
    EXPECT_TRUE(started.mainWindow->isVisible());
    EXPECT_TRUE(started.mainWindow->close());
    EXPECT_TRUE(std::filesystem::is_fifo(lockFile));
}

} // namespace
