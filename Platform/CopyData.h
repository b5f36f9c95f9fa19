#pragma once

#include <functional>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// A link between programs of the same user for short (code, bytes) messages
// that the receiver answers with a number, as one program asks a window of
// another to act and waits for its answer. A link is known by its name, one
// for the whole account; the socket lies in the user's lock folder
// (fnRuntimeFolder), which admits only that user, and the receiver takes
// messages only from a peer that the kernel reports as running under the
// same user, wherever the socket lies. The account's lock folder may lie in
// more than one place (fnRuntimeFolders), and a program that started when
// the home could not hold it serves its links in another place than a later
// program's first: a sender looks in each place, in order.
//
// Frame, little-endian: code (uint32), length (uint32), bytes; answer: int64.

// Where the link of that name is served (in fnRuntimeFolder); empty when the
// user has no such folder.
QString fnCopyDataLinkPath(const QString& linkName);
// Where a link of that name may be found: the place it is served in first,
// then the account's other places.
QStringList fnCopyDataLinkPaths(const QString& linkName);

// Why no program can serve or reach the link: its path is longer than a
// local link's may be (the lock folder lies in a long home); empty when it
// fits or there is no folder.
QString fnCopyDataLinkTooLong(const QString& linkName);

// The process id of the program that serves the link, as the kernel
// reports it for a connection; 0 when nobody serves it or the server runs
// under another user.
qint64 fnCopyDataLinkOwner(const QString& linkName);

class TCopyDataServer final : public QObject
{
    Q_OBJECT
public:
    // Called on the server's thread for each message; its result is the answer.
    using THandler = std::function<qint64(quint32 code, const QByteArray& data)>;

    explicit TCopyDataServer(THandler handler, QObject* parent = nullptr);
    ~TCopyDataServer() override;

    // Opens the link; a stale socket left by a dead program is replaced, a
    // living one is not. False with a reason when the link cannot be opened.
    bool fnListen(const QString& linkName, QString* error = nullptr);
    void prClose();

private:
    void prAccept();
    void prRead(QLocalSocket* socket);

    THandler FHandler;
    QLocalServer* FServer;
};

struct TCopyDataAnswer
{
    bool FDelivered = false;  // a receiver took the message and answered
    qint64 FResult = 0;
};

// Sends one message and waits for the answer, at most the time-out for
// connecting and again for the answer. Blocks the calling thread; the
// receiver must run on another thread or in another process.
TCopyDataAnswer fnSendCopyData(const QString& linkName, quint32 code, const QByteArray& data = {},
                               int timeoutMs = 5000);
