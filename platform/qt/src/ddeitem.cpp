#include <platform/qt/ddeitem.h>

#include <platform/paths.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::qt {

namespace {

QString address(const std::string& program, const std::string& item)
{
    return QString::fromStdString(ddeItemAddress(program, item));
}

// Only a process of this user may poke.
bool peerIsThisUser(const QLocalSocket* socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    const auto descriptor = static_cast<int>(socket->socketDescriptor());
    return descriptor >= 0 && ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
        credentials.uid == ::getuid();
}

bool someoneListens(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(500);
}

} // namespace

std::string ddeItemAddress(const std::string& program, const std::string& item)
{
    const std::string folder = paths::join(paths::configFolder(), "dde");
    if (!paths::isFolder(folder)) {
        paths::createFolders(folder);
        ::chmod(folder.c_str(), 0700);
    }
    return paths::join(folder, program + "." + item);
}

DdeItemServer::DdeItemServer(const std::string& program, const std::string& item,
                             std::function<void(const std::string&)> onPoke, QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)), m_onPoke(std::move(onPoke))
{
    const QString name = address(program, item);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Listening with access options renames the new socket over any old
    // one, so a live item has to be asked first.
    if (!someoneListens(name)) {
        QLocalServer::removeServer(name);
        m_server->listen(name);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] { acceptConnections(); });
}

DdeItemServer::~DdeItemServer()
{
    m_server->close();
}

bool DdeItemServer::listening() const
{
    return m_server->isListening();
}

void DdeItemServer::forget(QLocalSocket* socket)
{
    std::erase_if(m_open, [socket](const Connection& connection) { return connection.socket == socket; });
}

void DdeItemServer::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        struct Poke {
            QByteArray text;
            bool finished = false;
        };
        auto poke = std::make_shared<Poke>();
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(m_idleTime);
        // Ends the connection without delivering anything.
        auto drop = [this, socket, poke] {
            if (poke->finished)
                return;
            poke->finished = true;
            forget(socket);
            socket->abort();
            socket->deleteLater();
        };
        auto deliver = [this, socket, poke] {
            if (poke->finished)
                return;
            poke->finished = true;
            forget(socket);
            poke->text.append(socket->read(kMaxPokeBytes + 1 - poke->text.size()));
            // The receiver may close its window, and so this item, on the
            // text it is handed ("FIN"): the socket whose signal runs here
            // must then outlive the server, and the handler the item.
            socket->setParent(nullptr);
            socket->deleteLater();
            if (poke->text.size() > kMaxPokeBytes)
                return;
            // A connection without text (another server asking whether
            // this one lives) is no poke.
            if (!m_onPoke || poke->text.isEmpty())
                return;
            const auto onPoke = m_onPoke;
            onPoke(poke->text.toStdString());
        };
        // Never more than one byte past the limit is held.
        socket->setReadBufferSize(kMaxPokeBytes + 1);
        connect(socket, &QLocalSocket::readyRead, this, [socket, poke, idle, drop] {
            poke->text.append(socket->read(kMaxPokeBytes + 1 - poke->text.size()));
            if (poke->text.size() > kMaxPokeBytes)
                drop();
            else
                idle->start();
        });
        connect(socket, &QLocalSocket::disconnected, this, deliver);
        connect(idle, &QTimer::timeout, this, drop);
        // The poker may have written and gone before the connection was taken.
        if (socket->state() == QLocalSocket::UnconnectedState) {
            deliver();
            continue;
        }
        m_open.push_back({socket, drop});
        idle->start();
        while (static_cast<int>(m_open.size()) > kMaxPokeConnections) {
            const auto dropOldest = m_open.front().drop; // forget() removes the entry
            dropOldest();
        }
    }
}

bool pokeDdeItem(const std::string& program, const std::string& item, const std::string& text, int timeoutMs)
{
    if (static_cast<int64_t>(text.size()) > kMaxPokeBytes)
        return false;
    QLocalSocket socket;
    socket.connectToServer(address(program, item));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (socket.write(bytes) != bytes.size())
        return false;
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    socket.disconnectFromServer();
    return true;
}

} // namespace platform::qt
