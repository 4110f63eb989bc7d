/*
 * These tests cover a server that takes text pokes over a Unix stream socket in a per-user folder.
 * They check that pokes arrive in order up to a byte limit, that overlong senders are dropped
 * without buffering, and that open connections are capped and idle ones closed. They also check
 * the folder and socket permissions, a receiver that destroys its server mid-delivery, a missing
 * listener, and replacement of a stale socket file. The fixture points TQT_CONFIG_HOME at a fresh
 * temp dir, so each test gets its own socket folder. Received texts are only seen after waitUntil
 * has run the Qt event loop.
 */
#include <platform/qt/ddeitem.h>

#include <platform/testing/testing.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform::qt::DdeItemServer;
using platform::qt::pokeDdeItem;

namespace {

class DdeItemTest : public ::testing::Test {
protected:
    // m_dir is declared before m_config, so its path exists when the environment variable is set;
    // the variable lasts as long as the fixture.
    DdeItemTest() : m_config("TQT_CONFIG_HOME", m_dir.path()) {}

    // Runs the event loop until done() holds, at most five seconds.
    static void waitUntil(const std::function<bool()>& done)
    {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        // If done() never holds, the loop quits after 5000 ms and the caller's own expectations
        // report the failure.
        limit.start(5000);
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        // Polls done() every millisecond; loop and done are captured by reference and outlive
        // exec().
        check.start(1);
        loop.exec();
    }
    void waitForPokes(std::size_t count)
    {
        // Uses >= rather than ==, so an extra poke does not stall the wait; the tests compare
        // exact contents afterwards.
        waitUntil([&] { return m_pokes.size() >= count; });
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
    // The longest poke there may be.
    const std::string longName = "Ä " + std::string(platform::qt::kMaxPokeBytes - 3, 'x');
    ASSERT_TRUE(pokeDdeItem("TQ-Test", "DDEImportItem", longName));
    waitForPokes(2);
    // A refused poke must not reach the receiver, so m_pokes stays at two.
    EXPECT_FALSE(pokeDdeItem("TQ-Test", "DDEImportItem", longName + "x"));
    ASSERT_EQ(m_pokes.size(), 2u);
    EXPECT_EQ(m_pokes[0], "STARTC");
    EXPECT_EQ(m_pokes[1], longName);
}

// A client of its own that keeps sending, as no poker of ours would.
class RawClient {
public:
    explicit RawClient(const std::string& address) : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        // The value-initialised sun_path keeps its last byte zero, so the path stays terminated
        // even when the address is truncated.
        std::strncpy(where.sun_path, address.c_str(), sizeof where.sun_path - 1);
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
    }
    ~RawClient() { ::close(m_fd); }

    bool connected() const { return m_connected; }
    // Sends up to total bytes; the number sent before the server closed.
    int64_t send(int64_t total)
    {
        const std::string chunk(64 * 1024, 'x');
        int64_t sent = 0;
        while (sent < total) {
            // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process; the loop
            // ends at the first failure, such as after the server closes or the main thread shuts
            // the socket.
            const ssize_t n = ::send(m_fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        return sent;
    }
    void shutdown() { ::shutdown(m_fd, SHUT_RDWR); }
    // The server closed its end.
    bool closedByServer() const
    {
        char c;
        const ssize_t n = ::recv(m_fd, &c, 1, MSG_DONTWAIT);
        // 0 is an orderly close and any error other than would-block counts as closed; EAGAIN
        // means the connection is open with nothing to read.
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

private:
    int m_fd;
    bool m_connected = false;
};

// Peak memory of the process since the last reset, in kB (0 when unknown).
int64_t peakMemoryKb(bool reset)
{
    if (reset)
        std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stoll(line.substr(6));
    return 0;
}

TEST_F(DdeItemTest, AnOverlongPokeIsDroppedUnread)
{
    DdeItemServer server("TQ-Test", "Item", [this](const std::string& text) { m_pokes.push_back(text); });
    const std::string address = platform::qt::ddeItemAddress("TQ-Test", "Item");
    const int64_t before = peakMemoryKb(true);
    RawClient client(address);
    ASSERT_TRUE(client.connected());
    // 256 MiB, i.e. 268435456 bytes, far beyond what the server should accept.
    constexpr int64_t kFlood = int64_t{256} << 20;
    std::atomic<int64_t> sent{-1};
    // The send blocks once socket buffers fill, so it runs on its own thread while this one runs
    // the event loop for the server.
    std::thread flood([&] { sent = client.send(kFlood); });
    waitUntil([&] { return sent >= 0; });
    client.shutdown(); // a server that never stops reading must not hang the test
    flood.join();
    // The server stopped reading at the limit and closed the connection:
    // the rest never left the poker, and nothing arrived.
    EXPECT_LT(sent, int64_t{16} << 20);
    EXPECT_TRUE(m_pokes.empty());
    EXPECT_EQ(server.openConnections(), 0);
    const int64_t after = peakMemoryKb(false);
    // The memory check is skipped when VmHWM could not be read or the reset did not lower it.
    if (before > 0 && after >= before) {
        EXPECT_LT(after - before, 64 * 1024) << "peak memory grew by " << after - before << " kB";
    }

    ASSERT_TRUE(pokeDdeItem("TQ-Test", "Item", "FIN"));
    waitForPokes(1);
    EXPECT_EQ(m_pokes, std::vector<std::string>{"FIN"});
}

TEST_F(DdeItemTest, IdleConnectionsAreFewAndShortLived)
{
    DdeItemServer server("TQ-Test", "Item", [this](const std::string& text) { m_pokes.push_back(text); });
    const std::string address = platform::qt::ddeItemAddress("TQ-Test", "Item");
    std::vector<std::unique_ptr<RawClient>> silent;
    const int most = platform::qt::kMaxPokeConnections;
    // The first kMaxPokeConnections clients fill the cap one by one; each later client i should
    // evict silent[i - most], so with a cap of 4, client 4 evicts silent[0].
    for (int i = 0; i < most + 3; ++i) {
        silent.push_back(std::make_unique<RawClient>(address));
        ASSERT_TRUE(silent.back()->connected());
        if (i < most)
            waitUntil([&] { return server.openConnections() == i + 1; });
        else
            waitUntil([&] { return silent[static_cast<std::size_t>(i - most)]->closedByServer(); });
    }
    EXPECT_EQ(server.openConnections(), platform::qt::kMaxPokeConnections);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(silent[static_cast<std::size_t>(i)]->closedByServer()) << "the oldest make room: " << i;
    EXPECT_FALSE(silent.back()->closedByServer());
    // A real poke still gets through.
    ASSERT_TRUE(pokeDdeItem("TQ-Test", "Item", "STARTC"));
    waitForPokes(1);
    EXPECT_EQ(m_pokes, std::vector<std::string>{"STARTC"});

    // A connection that says nothing for the idle time is closed.
    silent.clear();
    waitUntil([&] { return server.openConnections() == 0; });
    // Set after the count reaches zero, so the 20 ms limit is tested on a fresh connection.
    server.setIdleTime(std::chrono::milliseconds(20));
    RawClient quiet(address);
    waitUntil([&] { return quiet.closedByServer(); });
    EXPECT_TRUE(quiet.closedByServer());
    EXPECT_EQ(server.openConnections(), 0);
}

TEST_F(DdeItemTest, OnlyTheUserCanReachTheItem)
{
    // An empty receiver is enough, since only file modes are checked.
    DdeItemServer server("TQ-Test", "DDEImportItem", {});
    struct stat folder {};
    ASSERT_EQ(::stat(m_dir.file("dde").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct stat socket {};
    ASSERT_EQ(::stat(platform::qt::ddeItemAddress("TQ-Test", "DDEImportItem").c_str(), &socket), 0);
    EXPECT_EQ(socket.st_mode & 0077, 0u);
}

TEST_F(DdeItemTest, TheReceiverMayEndTheItemOnAPoke)
{
    // A window that closes on "FIN" destroys its item inside the delivery.
    std::unique_ptr<DdeItemServer> server;
    // server is captured by reference so the receiver can destroy it inside the delivery; "closed"
    // shows the callback carries on afterwards.
    server = std::make_unique<DdeItemServer>("TQ-Test", "Item", [&, this](const std::string& text) {
        m_pokes.push_back(text);
        server.reset();
        m_pokes.push_back("closed");
    });
    ASSERT_TRUE(pokeDdeItem("TQ-Test", "Item", "FIN"));
    waitForPokes(2);
    // Let the connection's deferred deletion run after its server is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_pokes, (std::vector<std::string>{"FIN", "closed"}));
    EXPECT_EQ(server, nullptr);
    EXPECT_FALSE(pokeDdeItem("TQ-Test", "Item", "again", 200));
}

TEST_F(DdeItemTest, NobodyListeningGivesFalse)
{
    EXPECT_FALSE(pokeDdeItem("TQ-Test", "Nowhere", "FIN", 200));
}

TEST_F(DdeItemTest, ALiveItemIsKeptAndAStaleOneReplaced)
{
    {
        DdeItemServer first("TQ-Test", "Item", [this](const std::string& text) { m_pokes.push_back("first " + text); });
        // The address is held by a live listener, so the second server does not take it.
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
    // The "first" prefix proves the poke reached the live server, not the one that failed to
    // listen.
    EXPECT_EQ(m_pokes, (std::vector<std::string>{"first one", "third two"}));
}

} // namespace
