#pragma once
// DDE items: a program offers a text item that other programs poke one
// command text at a time. Each item is a local socket named after the
// program and the item, in a folder only the user can enter; a connection
// from another user is refused. A poke is one connection carrying the UTF-8
// text until the poker closes it.

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace platform::qt {

// The socket of the item: "<program>.<item>" in the "dde" folder of the
// user's configuration folder.
std::string ddeItemAddress(const std::string& program, const std::string& item);

// The longest text a poke may carry: a command is a few fields and at most
// a path or two, so this leaves ample room. A connection that sends more is
// dropped unread and its text never arrives.
inline constexpr int64_t kMaxPokeBytes = 16 * 1024;
// Connections open at once; a further one closes the one that has waited
// longest. A connection that sends nothing for the idle time is closed too.
inline constexpr int kMaxPokeConnections = 8;
inline constexpr std::chrono::milliseconds kPokeIdleTime{10000};

class DdeItemServer : public QObject {
public:
    // Listens until destroyed; onPoke gets every text poked (an empty one
    // is no poke), on the thread of the server's event loop. A socket another live server holds is left
    // alone (listening() is then false); a stale one is replaced.
    DdeItemServer(const std::string& program, const std::string& item, std::function<void(const std::string&)> onPoke,
                  QObject* parent = nullptr);
    ~DdeItemServer() override;

    bool listening() const;
    // Connections accepted and not yet delivered or dropped.
    int openConnections() const { return static_cast<int>(m_open.size()); }
    void setIdleTime(std::chrono::milliseconds idle) { m_idleTime = idle; }

private:
    struct Connection {
        QLocalSocket* socket;
        std::function<void()> drop; // closes it without delivering
    };
    void acceptConnections();
    void forget(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    std::function<void(const std::string&)> m_onPoke;
    std::vector<Connection> m_open; // oldest first
    std::chrono::milliseconds m_idleTime = kPokeIdleTime;
};

// Pokes text into the item; false when the text is longer than a poke may
// be, nobody listens there or the text could not be sent within timeoutMs.
bool pokeDdeItem(const std::string& program, const std::string& item, const std::string& text, int timeoutMs = 3000);

} // namespace platform::qt
