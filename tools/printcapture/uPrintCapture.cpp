/*
 * Runs a loopback TCP server that gathers each connection's bytes into a page and saves it under
 * the next number once the peer disconnects. prAccept gives each socket a shared page, prKeep
 * writes the rendering and the bytes through fnWriteFile, then appends the page's times to
 * pages.log.
 */
#include "uPrintCapture.h"

#include <cstdio>
#include <memory>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTcpSocket>

#include "tools/escpos/uEscPosText.h"

namespace {

bool fnWriteFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    // Every step must succeed; QSaveFile writes aside and replaces the target only on commit.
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
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        // Shared by both handlers, the page lives as long as either connection does.
        auto page = std::make_shared<TPage>();
        const auto take = [socket, page] {
            const QByteArray bytes = socket->readAll();
            if (bytes.isEmpty())
                return;
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (page->FBytes.isEmpty())
                page->FFirstByteMs = now;
            page->FLastByteMs = now;
            page->FBytes += bytes;
        };
        // With the socket as context, this reader is dropped when the socket is deleted.
        connect(socket, &QTcpSocket::readyRead, socket, take);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, page, take] {
            // Reads what arrived after the last readyRead; a connection that sent nothing still
            // becomes a page, its times left at 0.
            take();
            prKeep(*page);
            // deleteLater, because this runs inside a signal of the socket.
            socket->deleteLater();
        });
    }
}

void TPrintCapture::prKeep(const TPage& page)
{
    // The number is used up even if the writes fail, leaving a gap; page 7 becomes "0007", and
    // from 10000 the name grows past four digits.
    const QString number = QString::number(++FPageNumber).rightJustified(4, u'0');
    const QString base = QDir(FFolder).filePath(number);
    // The rendering first: whoever sees the .bin finds its .txt beside it.
    if (!fnWriteFile(base + QStringLiteral(".txt"), fnRenderEscPos(page.FBytes).toUtf8())
        || !fnWriteFile(base + QStringLiteral(".bin"), page.FBytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(base));
        return;
    }
    QFile times(QDir(FFolder).filePath(QStringLiteral("pages.log")));
    if (!times.open(QIODevice::Append)
        || times.write(number.toLatin1() + ' ' + QByteArray::number(page.FFirstByteMs) + ' '
                       + QByteArray::number(page.FLastByteMs) + '\n') < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(times.fileName()));
}
