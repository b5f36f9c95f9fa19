#include "Platform/CopyData.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include "Platform/RuntimeFolder.h"

namespace {

constexpr qsizetype cHeaderSize = 8;
constexpr qsizetype cAnswerSize = 8;
// Messages are short texts; anything larger is a stray writer, not a partner.
constexpr quint32 cMaxDataSize = 1024 * 1024;
// The longest path a link may have: Qt's local server keeps room in the
// socket's address for two terminating zeros.
constexpr qsizetype cLinkPathLimit = qsizetype(sizeof(sockaddr_un::sun_path)) - 2;

// The socket's buffered frame, when complete: code and data, and the bytes
// it used. Zero used bytes means more must arrive first.
struct TFrame
{
    qsizetype FUsed = 0;
    bool FValid = true;
    quint32 FCode = 0;
    QByteArray FData;
};

TFrame fnTakeFrame(const QByteArray& buffer)
{
    TFrame frame;
    if (buffer.size() < cHeaderSize)
        return frame;
    frame.FCode = qFromLittleEndian<quint32>(buffer.constData());
    const quint32 length = qFromLittleEndian<quint32>(buffer.constData() + 4);
    if (length > cMaxDataSize) {
        frame.FValid = false;
        return frame;
    }
    if (buffer.size() < cHeaderSize + length)
        return frame;
    frame.FData = buffer.mid(cHeaderSize, length);
    frame.FUsed = cHeaderSize + length;
    return frame;
}

// The kernel's word on who connected: only a program of this user may ask
// anything of ours (some messages end the program).
bool fnPeerIsSameUser(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

}  // namespace

QString fnCopyDataLinkPath(const QString& linkName)
{
    return fnRuntimeFolderFile(linkName + QStringLiteral(".link"));
}

QStringList fnCopyDataLinkPaths(const QString& linkName)
{
    QStringList paths;
    for (const QString& folder : fnRuntimeFolders())
        paths.append(folder + QLatin1Char('/') + linkName + QStringLiteral(".link"));
    return paths;
}

QString fnCopyDataLinkTooLong(const QString& linkName)
{
    const QString path = fnCopyDataLinkPath(linkName);
    const qsizetype size = QFile::encodeName(path).size();
    if (path.isEmpty() || size <= cLinkPathLimit)
        return {};
    return QStringLiteral("the link %1 is %2 bytes long, over the %3 bytes a local link's path may have")
        .arg(path)
        .arg(size)
        .arg(cLinkPathLimit);
}

namespace {

// Connects the socket to the link in the first place that serves it; false
// when none does within the time.
bool fnConnectLink(QLocalSocket& socket, const QString& linkName, int timeoutMs)
{
    for (const QString& path : fnCopyDataLinkPaths(linkName)) {
        socket.connectToServer(path);
        if (socket.waitForConnected(timeoutMs))
            return true;
        socket.abort();
    }
    return false;
}

}  // namespace

qint64 fnCopyDataLinkOwner(const QString& linkName)
{
    QLocalSocket socket;
    if (!fnConnectLink(socket, linkName, 1000))
        return 0;
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool known = ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                                    &size) == 0 &&
                       size == sizeof peer && peer.uid == ::geteuid();
    socket.abort();
    return known ? peer.pid : 0;
}

TCopyDataServer::TCopyDataServer(THandler handler, QObject* parent)
    : QObject(parent)
    , FHandler(std::move(handler))
    , FServer(new QLocalServer(this))
{
    connect(FServer, &QLocalServer::newConnection, this, &TCopyDataServer::prAccept);
}

TCopyDataServer::~TCopyDataServer()
{
    prClose();
}

bool TCopyDataServer::fnListen(const QString& linkName, QString* error)
{
    const QString path = fnCopyDataLinkPath(linkName);
    // The runtime folder admits only its user; the socket itself needs no
    // further rights (Qt's access options would replace a living link).
    if (FServer->listen(path))
        return true;
    if (FServer->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalSocket probe;
        probe.connectToServer(path);
        const bool alive = probe.waitForConnected(1000);
        if (!alive && QLocalServer::removeServer(path) && FServer->listen(path))
            return true;
    }
    if (error)
        *error = FServer->errorString();
    return false;
}

void TCopyDataServer::prClose()
{
    FServer->close();
}

void TCopyDataServer::prAccept()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        if (!fnPeerIsSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { prRead(socket); });
        prRead(socket);
    }
}

void TCopyDataServer::prRead(QLocalSocket* socket)
{
    for (;;) {
        const TFrame frame = fnTakeFrame(socket->peek(cHeaderSize + cMaxDataSize));
        if (!frame.FValid) {
            socket->abort();
            return;
        }
        if (frame.FUsed == 0)
            return;
        socket->skip(frame.FUsed);
        QByteArray answer(cAnswerSize, Qt::Uninitialized);
        qToLittleEndian<qint64>(FHandler ? FHandler(frame.FCode, frame.FData) : 0, answer.data());
        socket->write(answer);
        socket->flush();
    }
}

TCopyDataAnswer fnSendCopyData(const QString& linkName, quint32 code, const QByteArray& data, int timeoutMs)
{
    TCopyDataAnswer answer;
    if (static_cast<quint64>(data.size()) > cMaxDataSize)
        return answer;
    QLocalSocket socket;
    if (!fnConnectLink(socket, linkName, timeoutMs))
        return answer;
    QByteArray frame(cHeaderSize, Qt::Uninitialized);
    qToLittleEndian<quint32>(code, frame.data());
    qToLittleEndian<quint32>(static_cast<quint32>(data.size()), frame.data() + 4);
    frame.append(data);
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return answer;
    }
    while (socket.bytesAvailable() < cAnswerSize) {
        if (!socket.waitForReadyRead(timeoutMs))
            return answer;
    }
    answer.FResult = qFromLittleEndian<qint64>(socket.read(cAnswerSize).constData());
    answer.FDelivered = true;
    socket.disconnectFromServer();
    return answer;
}
