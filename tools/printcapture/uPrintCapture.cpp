#include "uPrintCapture.h"

#include <cstdio>
#include <memory>

#include <QDir>
#include <QSaveFile>
#include <QTcpSocket>

#include "tools/escpos/uEscPosText.h"

namespace {

bool fnWriteFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

} // namespace

TPrintCapture::TPrintCapture(const QString& folder, QObject* parent)
    : QObject(parent)
    , FFolder(folder)
{
    connect(&FServer, &QTcpServer::newConnection, this, &TPrintCapture::prAccept);
}

bool TPrintCapture::fnListen(quint16 port, QString& error)
{
    if (!QDir().mkpath(FFolder)) {
        error = QStringLiteral("cannot create ") + FFolder;
        return false;
    }
    if (FServer.listen(QHostAddress::LocalHost, port))
        return true;
    error = FServer.errorString();
    return false;
}

void TPrintCapture::prAccept()
{
    while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        auto page = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [socket, page] { *page += socket->readAll(); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, page] {
            *page += socket->readAll();
            prKeep(*page);
            socket->deleteLater();
        });
    }
}

void TPrintCapture::prKeep(const QByteArray& page)
{
    const QString base = QDir(FFolder).filePath(QString::number(++FPageNumber).rightJustified(4, u'0'));
    // The rendering first: whoever sees the .bin finds its .txt beside it.
    if (!fnWriteFile(base + QStringLiteral(".txt"), fnRenderEscPos(page).toUtf8())
        || !fnWriteFile(base + QStringLiteral(".bin"), page))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(base));
}
