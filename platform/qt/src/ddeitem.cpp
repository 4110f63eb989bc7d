#include <platform/qt/ddeitem.h>

#include <platform/paths.h>

#include <QLocalServer>
#include <QLocalSocket>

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
            bool delivered = false;
        };
        auto poke = std::make_shared<Poke>();
        auto deliver = [this, socket, poke] {
            if (poke->delivered)
                return;
            poke->delivered = true;
            poke->text.append(socket->readAll());
            socket->deleteLater();
            // A connection without text (another server asking whether
            // this one lives) is no poke.
            if (m_onPoke && !poke->text.isEmpty())
                m_onPoke(poke->text.toStdString());
        };
        connect(socket, &QLocalSocket::readyRead, this, [socket, poke] { poke->text.append(socket->readAll()); });
        connect(socket, &QLocalSocket::disconnected, this, deliver);
        // The poker may have written and gone before the connection was taken.
        if (socket->state() == QLocalSocket::UnconnectedState)
            deliver();
    }
}

bool pokeDdeItem(const std::string& program, const std::string& item, const std::string& text, int timeoutMs)
{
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
