#include <platform/qt/ddeitem.h>

#include <platform/testing/testing.h>

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

using platform::qt::DdeItemServer;
using platform::qt::pokeDdeItem;

namespace {

class DdeItemTest : public ::testing::Test {
protected:
    DdeItemTest() : m_config("TQT_CONFIG_HOME", m_dir.path()) {}

    // Runs the event loop until count texts arrived, at most five seconds.
    void waitForPokes(std::size_t count)
    {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(5000);
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (m_pokes.size() >= count)
                loop.quit();
        });
        check.start(1);
        loop.exec();
    }

    tqtest::TempDir m_dir;
    tqtest::ScopedEnv m_config;
    std::vector<std::string> m_pokes;
};

TEST_F(DdeItemTest, TextsPokedArriveInOrderAndWhole)
{
    DdeItemServer server("TQ-Test", "DDEImportItem", [this](const std::string& text) { m_pokes.push_back(text); });
    ASSERT_TRUE(server.listening());

    ASSERT_TRUE(pokeDdeItem("TQ-Test", "DDEImportItem", "STARTC"));
    waitForPokes(1);
    const std::string longName(100000, 'x');
    ASSERT_TRUE(pokeDdeItem("TQ-Test", "DDEImportItem", "Ä " + longName));
    waitForPokes(2);
    ASSERT_EQ(m_pokes.size(), 2u);
    EXPECT_EQ(m_pokes[0], "STARTC");
    EXPECT_EQ(m_pokes[1], "Ä " + longName);
}

TEST_F(DdeItemTest, OnlyTheUserCanReachTheItem)
{
    DdeItemServer server("TQ-Test", "DDEImportItem", {});
    struct stat folder {};
    ASSERT_EQ(::stat(m_dir.file("dde").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct stat socket {};
    ASSERT_EQ(::stat(platform::qt::ddeItemAddress("TQ-Test", "DDEImportItem").c_str(), &socket), 0);
    EXPECT_EQ(socket.st_mode & 0077, 0u);
}

TEST_F(DdeItemTest, NobodyListeningGivesFalse)
{
    EXPECT_FALSE(pokeDdeItem("TQ-Test", "Nowhere", "FIN", 200));
}

TEST_F(DdeItemTest, ALiveItemIsKeptAndAStaleOneReplaced)
{
    {
        DdeItemServer first("TQ-Test", "Item", [this](const std::string& text) { m_pokes.push_back("first " + text); });
        DdeItemServer second("TQ-Test", "Item", {});
        EXPECT_FALSE(second.listening());
        ASSERT_TRUE(pokeDdeItem("TQ-Test", "Item", "one"));
        waitForPokes(1);
    }
    // A socket file left behind by a program that ended without closing it.
    std::ofstream(platform::qt::ddeItemAddress("TQ-Test", "Item")) << "";
    DdeItemServer third("TQ-Test", "Item", [this](const std::string& text) { m_pokes.push_back("third " + text); });
    EXPECT_TRUE(third.listening());
    ASSERT_TRUE(pokeDdeItem("TQ-Test", "Item", "two"));
    waitForPokes(2);
    EXPECT_EQ(m_pokes, (std::vector<std::string>{"first one", "third two"}));
}

} // namespace
