#pragma once

#include <QObject>
#include <QString>
#include <QTcpServer>

// A network receipt printer on loopback that keeps what it is sent: the
// bytes of each connection, written once the sender closes it, as NNNN.bin in
// the folder (numbered in the order the connections closed) and beside it
// NNNN.txt, the same bytes rendered as tagged text. A file appears whole
// (written aside, then renamed), so a reader never sees half a page.
// pages.log gets a line per page once both are written: "NNNN <first byte>
// <last byte>", each in milliseconds since the epoch.
class TPrintCapture : public QObject
{
public:
    explicit TPrintCapture(const QString& folder, QObject* parent = nullptr);

    // Listens on 127.0.0.1 (port 0: any free one); false with the reason.
    bool fnListen(quint16 port, QString& error);
    quint16 fnPort() const { return FServer.serverPort(); }

private:
    void prAccept();
    struct TPage
    {
        QByteArray FBytes;
        qint64 FFirstByteMs = 0;
        qint64 FLastByteMs = 0;
    };
    void prKeep(const TPage& page);

    const QString FFolder;
    QTcpServer FServer;
    int FPageNumber = 0;
};
