#pragma once
// DDE items: a program offers a text item that other programs poke one
// command text at a time. Each item is a local socket named after the
// program and the item, in a folder only the user can enter; a connection
// from another user is refused. A poke is one connection carrying the UTF-8
// text until the poker closes it.

#include <QObject>

#include <functional>
#include <string>

class QLocalServer;

namespace platform::qt {

// The socket of the item: "<program>.<item>" in the "dde" folder of the
// user's configuration folder.
std::string ddeItemAddress(const std::string& program, const std::string& item);

class DdeItemServer : public QObject {
public:
    // Listens until destroyed; onPoke gets every text poked (an empty one
    // is no poke), on the thread of the server's event loop. A socket another live server holds is left
    // alone (listening() is then false); a stale one is replaced.
    DdeItemServer(const std::string& program, const std::string& item, std::function<void(const std::string&)> onPoke,
                  QObject* parent = nullptr);
    ~DdeItemServer() override;

    bool listening() const;

private:
    void acceptConnections();

    QLocalServer* m_server = nullptr;
    std::function<void(const std::string&)> m_onPoke;
};

// Pokes text into the item; false when nobody listens there or the text
// could not be sent within timeoutMs.
bool pokeDdeItem(const std::string& program, const std::string& item, const std::string& text, int timeoutMs = 3000);

} // namespace platform::qt
