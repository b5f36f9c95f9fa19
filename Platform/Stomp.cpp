/*
 * A STOMP 1.2 client over a QWebSocket, driven by a state field that moves from ssOpening to
 * ssHandshaking when the socket connects and to ssConnected when CONNECTED arrives. fnConnect
 * checks the address and calls prOpen, which builds a fresh socket whose handlers each first
 * compare themselves with FSocket, so that late signals from a replaced socket are dropped.
 * Received bytes pass through FDecoder into prHandleFrame, and CONNECTED sets the heart-beat
 * timers. Every ending, whether a time-out, an error, a close or a receipt, goes through
 * prEndSocket. It emits the matching signals and, unless the end was asked for, lets the watchdog
 * schedule a reopen.
 */
#include "Platform/Stomp.h"

#include <algorithm>

#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringDecoder>
#include <QWebSocket>

namespace {

// An incoming heart-beat may be late by network delay; a connection counts as
// stalled only after twice the agreed interval without any byte.
constexpr int cIncomingGraceFactor = 2;

// The header reads "x,y". A wrong count of parts gives {0, 0}, and a part that is not a number or
// is not positive becomes 0. For example, "10000, 0" gives {10000, 0} and "abc" gives {0, 0}.
QPair<int, int> fnParseHeartBeat(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return {0, 0};
    bool okX = false;
    bool okY = false;
    const int x = parts.at(0).trimmed().toInt(&okX);
    const int y = parts.at(1).trimmed().toInt(&okY);
    return {okX && x > 0 ? x : 0, okY && y > 0 ? y : 0};
}

// The interval both sides agreed on: none when either side offers none.
int fnAgreedInterval(int ours, int theirs)
{
    // The slower of the two wins. For example, ours 5000 and theirs 10000 give 10000, while ours
    // 5000 and theirs 0 give 0.
    return ours > 0 && theirs > 0 ? std::max(ours, theirs) : 0;
}

}  // namespace

TStompClient::TStompClient(QObject* parent)
    : QObject(parent)
{
    // FOutgoingTimer stays repeating, so one heart-beat goes out per interval of silence; every
    // other timer fires once per start.
    for (QTimer* timer : {&FConnectTimer, &FTcpConnectTimer, &FDisconnectTimer, &FReconnectTimer, &FIncomingTimer})
        timer->setSingleShot(true);
    connect(&FConnectTimer, &QTimer::timeout, this, [this] { prTimeOut(QStringLiteral("connect time-out")); });
    connect(&FTcpConnectTimer, &QTimer::timeout, this, [this] { prTimeOut(QStringLiteral("TCP connect time-out")); });
    // This fires when the RECEIPT for DISCONNECT did not arrive in time. prDisconnect has already
    // set FClosingAsked, so the teardown schedules no reconnect.
    connect(&FDisconnectTimer, &QTimer::timeout, this, [this] {
        const QString reason = QStringLiteral("no receipt for DISCONNECT");
        Q_EMIT sigDisconnectFailed(reason);
        prEndSocket(reason);
    });
    // The attempt is counted before the signal. The reopen happens only if the state is still
    // ssWaitingReconnect, which prDisconnect or disabling the watchdog would have changed.
    connect(&FReconnectTimer, &QTimer::timeout, this, [this] {
        ++FReconnectAttempt;
        Q_EMIT sigBeforeReconnect(FReconnectAttempt);
        if (FState == ssWaitingReconnect)
            prOpen();
    });
    // A heart-beat is a single newline, sent through prSendBytes.
    connect(&FOutgoingTimer, &QTimer::timeout, this, [this] { prSendBytes(QByteArrayLiteral("\n")); });
    connect(&FIncomingTimer, &QTimer::timeout, this, [this] {
        Q_EMIT sigSocketError(QStringLiteral("heart-beat stalled"));
        prEndSocket(QStringLiteral("heart-beat stalled"));
    });
}

// The socket's signals are cut first, so aborting it cannot call back into the client being
// destroyed; no client signal is emitted here.
TStompClient::~TStompClient()
{
    if (FSocket) {
        FSocket->disconnect(this);
        FSocket->abort();
    }
}

void TStompClient::prSetUrl(const QUrl& url)
{
    FUrl = url;
}

// FExtraCa is replaced only when the file holds at least one PEM certificate. The certificates are
// used from the next prOpen on.
bool TStompClient::fnSetCaFile(const QString& path, QString& error)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path, QSsl::Pem);
    if (certificates.isEmpty()) {
        error = QStringLiteral("no PEM certificate in %1").arg(path);
        return false;
    }
    FExtraCa = certificates;
    return true;
}

// Negative values clamp to 0, which offers no heart-beat in that direction. The values are sent
// with the next CONNECT.
void TStompClient::prSetHeartBeat(int outgoingMs, int incomingMs)
{
    FHeartBeatOutgoingMs = std::max(outgoingMs, 0);
    FHeartBeatIncomingMs = std::max(incomingMs, 0);
}

// An attempts value of 0 means no limit, as prScheduleReconnect tests it only when positive.
// Disabling the watchdog while a reopen waits cancels that reopen.
void TStompClient::prSetWatchDog(bool enabled, int intervalMs, int attempts)
{
    FWatchDogEnabled = enabled;
    FWatchDogIntervalMs = std::max(intervalMs, 0);
    FWatchDogAttempts = std::max(attempts, 0);
    if (!enabled && FState == ssWaitingReconnect) {
        FReconnectTimer.stop();
        FState = ssDisconnected;
    }
}

// Nothing is configured on the socket; the note is logged at most once per client.
void TStompClient::prSetKeepAlive(bool enabled)
{
    if (enabled && !FKeepAliveNoted) {
        FKeepAliveNoted = true;
        prLog(QStringLiteral("TCP keep-alive cannot be set on the WebSocket; the STOMP heart-beat watches the connection"));
    }
}

void TStompClient::prTimeOut(const QString& reason)
{
    Q_EMIT sigSocketError(reason);
    prEndSocket(reason);
}

void TStompClient::prLog(const QString& text) const
{
    if (FLogProc)
        FLogProc(text);
}

// False is returned only for an unusable address. Whether the connection succeeds is told later by
// signals. A live session is ended first with FClosingAsked set, so its teardown schedules no
// reconnect.
bool TStompClient::fnConnect(QString& error)
{
    const QString scheme = FUrl.scheme();
    if (!FUrl.isValid() || FUrl.host().isEmpty()
        || (scheme != QLatin1String("ws") && scheme != QLatin1String("wss"))) {
        error = QStringLiteral("invalid WebSocket address %1").arg(FUrl.toString());
        return false;
    }
    if (FState != ssDisconnected && FState != ssWaitingReconnect) {
        FClosingAsked = true;
        if (FState == ssConnected) {
            TStompFrame frame{QStringLiteral("DISCONNECT"), {}, {}};
            QString ignored;
            // A DISCONNECT without a receipt is sent; its failure is ignored because the socket
            // ends right after.
            fnSendFrame(frame, ignored);
        }
        prEndSocket(QStringLiteral("reconnect asked"));
    }
    // A fresh connect clears any waiting reopen and starts the watchdog's attempt count from zero.
    FReconnectTimer.stop();
    FReconnectAttempt = 0;
    prOpen();
    return true;
}

void TStompClient::prOpen()
{
    // Clearing the flag means that a failure of this new socket will schedule a reconnect.
    FClosingAsked = false;
    FSocketErrorText.clear();
    // Partial frames left by the previous socket are dropped.
    FDecoder.prReset();
    FState = ssOpening;

    // The socket is owned by the client and removed through deleteLater in prEndSocket.
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    FSocket = socket;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!FExtraCa.isEmpty())
        ssl.addCaCertificates(FExtraCa);
    // Peer verification stays on: the defaults plus FExtraCa must vouch for the broker.
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket->setSslConfiguration(ssl);

    // The first bytes out (the TLS hello, or the upgrade request without TLS)
    // mean the TCP connection stands; TLS and the handshakes have the rest
    // of the connect time-out.
    connect(socket, &QWebSocket::bytesWritten, this, [this, socket] {
        if (socket == FSocket)
            FTcpConnectTimer.stop();
    });
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        if (socket != FSocket)
            return;
        FTcpConnectTimer.stop();
        // fnSendFrame lets CONNECT out only in ssHandshaking, so the state has to change before
        // the frame is sent.
        FState = ssHandshaking;
        Q_EMIT sigSocketConnected();
        TStompFrame frame{QStringLiteral("CONNECT"), {}, {}};
        frame.prAddHeader(QStringLiteral("accept-version"), QStringLiteral("1.2"));
        frame.prAddHeader(QStringLiteral("host"), FVirtualHost);
        // The header holds "outgoing,incoming" as we offer them, for example "10000,20000".
        frame.prAddHeader(QStringLiteral("heart-beat"),
                          QStringLiteral("%1,%2").arg(FHeartBeatOutgoingMs).arg(FHeartBeatIncomingMs));
        // Caller headers follow the standard three.
        frame.FHeaders += FConnectHeaders;
        QString error;
        if (!fnSendFrame(frame, error)) {
            Q_EMIT sigSocketError(error);
            prEndSocket(error);
        }
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (socket == FSocket)
            prEndSocket(QStringLiteral("connection closed"));
    });
    // Certificate problems collected by the sslErrors handler are appended to the socket's own
    // error text.
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, socket](QAbstractSocket::SocketError) {
        if (socket != FSocket)
            return;
        const QString text = FSocketErrorText.isEmpty() ? socket->errorString()
                                                        : socket->errorString() + QStringLiteral(": ") + FSocketErrorText;
        Q_EMIT sigSocketError(text);
        prEndSocket(text);
    });
    // The errors are only recorded, not ignored, so Qt fails the handshake and the error handler
    // reports the collected texts.
    connect(socket, &QWebSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        QStringList texts;
        for (const QSslError& sslError : errors)
            texts << sslError.errorString();
        FSocketErrorText = texts.join(QStringLiteral("; "));
    });
    // Text messages are turned back into UTF-8 bytes, so the decoder sees one byte stream
    // whichever message type the broker uses.
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
        if (socket == FSocket)
            prReceive(text.toUtf8());
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray& bytes) {
        if (socket == FSocket)
            prReceive(bytes);
    });

    // A time-out of 0 disables that timer. The TCP timer stops at the first bytes written, and the
    // overall one stops on CONNECTED.
    if (FConnectTimeoutMs > 0)
        FConnectTimer.start(FConnectTimeoutMs);
    if (FTcpConnectTimeoutMs > 0)
        FTcpConnectTimer.start(FTcpConnectTimeoutMs);
    socket->open(QNetworkRequest(FUrl));
}

// What happens depends on the state. A live session sends DISCONNECT with a receipt and waits, an
// opening socket is cut, and a waiting reopen is just cancelled.
void TStompClient::prDisconnect()
{
    FClosingAsked = true;
    FReconnectTimer.stop();
    switch (FState) {
    case ssConnected: {
        // Each call draws a new receipt id: "disconnect-1", then "disconnect-2", and so on.
        FDisconnectReceipt = QStringLiteral("disconnect-%1").arg(++FReceiptSeq);
        TStompFrame frame{QStringLiteral("DISCONNECT"), {{QStringLiteral("receipt"), FDisconnectReceipt}}, {}};
        QString error;
        if (!fnSendFrame(frame, error)) {
            Q_EMIT sigDisconnectFailed(error);
            prEndSocket(error);
            return;
        }
        // The state changes only after the send, because fnSendFrame accepts DISCONNECT only in
        // ssConnected. Heart-beats stop while the client waits for the matching RECEIPT.
        FState = ssClosing;
        FOutgoingTimer.stop();
        FIncomingTimer.stop();
        // A time-out of 0 ends the socket at once without waiting for the receipt.
        if (FDisconnectTimeoutMs > 0)
            FDisconnectTimer.start(FDisconnectTimeoutMs);
        else
            prEndSocket(QStringLiteral("disconnect asked"));
        break;
    }
    case ssOpening:
    case ssHandshaking:
        prEndSocket(QStringLiteral("disconnect asked"));
        break;
    case ssWaitingReconnect:
        FState = ssDisconnected;
        break;
    case ssClosing:
    case ssDisconnected:
        break;
    }
}

// This is the single teardown. It returns early when no socket is up, so a second trigger, such as
// an error followed by disconnected, emits nothing more.
void TStompClient::prEndSocket(const QString& reason)
{
    const TState previous = FState;
    if (previous == ssDisconnected || previous == ssWaitingReconnect)
        return;
    prStopTimers();
    // This code is the one reported when there is no socket to ask.
    int closeCode = QWebSocketProtocol::CloseCodeAbnormalDisconnection;
    if (QWebSocket* socket = FSocket) {
        FSocket = nullptr;
        closeCode = socket->closeCode();
        // The signals are cut before close or abort, so those calls cannot re-enter this function.
        socket->disconnect(this);
        // A normal close is sent only for an asked end on a socket that is still connected; every
        // other case aborts.
        if (FClosingAsked && socket->state() == QAbstractSocket::ConnectedState)
            socket->close(QWebSocketProtocol::CloseCodeNormal);
        else
            socket->abort();
        // The socket is deleted later because this may run inside one of that socket's own signal
        // handlers.
        socket->deleteLater();
    }
    FState = ssDisconnected;
    FNegotiatedOutgoingMs = 0;
    FNegotiatedIncomingMs = 0;

    // From ssOpening no socket-disconnected signal is sent, since the socket never connected. From
    // a live or closing session sigDisconnected follows. Otherwise an unasked end counts as a
    // failed connect. For example, an ERROR during handshaking followed by the close emits
    // sigSocketDisconnected and sigConnectFailed, then schedules a reopen.
    if (previous != ssOpening)
        Q_EMIT sigSocketDisconnected(closeCode);
    if (previous == ssConnected || previous == ssClosing)
        Q_EMIT sigDisconnected(closeCode);
    else if (!FClosingAsked)
        Q_EMIT sigConnectFailed(reason);
    if (!FClosingAsked)
        prScheduleReconnect();
}

// FReconnectAttempt grows once per reconnect timer shot and is reset by CONNECTED or fnConnect.
// With 3 attempts allowed, the fourth scheduling sees 3 and gives up, leaving ssDisconnected.
void TStompClient::prScheduleReconnect()
{
    if (!FWatchDogEnabled || FState != ssDisconnected)
        return;
    if (FWatchDogAttempts > 0 && FReconnectAttempt >= FWatchDogAttempts) {
        prLog(QStringLiteral("watchdog gave up after %1 reconnection attempts").arg(FReconnectAttempt));
        return;
    }
    FState = ssWaitingReconnect;
    FReconnectTimer.start(FWatchDogIntervalMs);
}

void TStompClient::prStopTimers()
{
    FConnectTimer.stop();
    FTcpConnectTimer.stop();
    FDisconnectTimer.stop();
    FOutgoingTimer.stop();
    FIncomingTimer.stop();
}

// CONNECT is allowed only in ssHandshaking and every other command only in ssConnected. The
// traffic callback sees only frames that encoded.
bool TStompClient::fnSendFrame(const TStompFrame& frame, QString& error)
{
    const bool handshake = frame.FCommand == QLatin1String("CONNECT");
    if (!FSocket || (handshake ? FState != ssHandshaking : FState != ssConnected)) {
        error = QStringLiteral("not connected");
        return false;
    }
    QByteArray bytes;
    if (!fnEncodeStompFrame(frame, bytes, error))
        return false;
    if (FTrafficProc)
        FTrafficProc(true, frame);
    prSendBytes(bytes);
    return true;
}

void TStompClient::prSendBytes(const QByteArray& bytes)
{
    if (!FSocket)
        return;
    // Text messages for UTF-8 frames, as brokers expect; other bytes go binary.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Bytes that are not valid UTF-8, such as a binary body, go as a binary message.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        FSocket->sendBinaryMessage(bytes);
    else
        FSocket->sendTextMessage(text);
    // Any send restarts the outgoing interval, so a heart-beat follows only after a full interval
    // of silence.
    if (FOutgoingTimer.isActive())
        FOutgoingTimer.start();
}

// Any received byte, heart-beat or frame, restarts the stall timer with its full length.
void TStompClient::prReceive(const QByteArray& bytes)
{
    if (FIncomingTimer.isActive())
        FIncomingTimer.start();
    FDecoder.prFeed(bytes);
    // A slot connected to a frame signal may delete the client; the guarded pointer detects that
    // after each frame.
    QPointer<TStompClient> self(this);
    for (;;) {
        TStompFrame frame;
        QString error;
        // The loop drains every complete frame in the buffer and stops at the first incomplete
        // one.
        const TStompDecoder::TResult result = FDecoder.fnNext(frame, error);
        if (result == TStompDecoder::drNeedMore)
            break;
        if (result == TStompDecoder::drError) {
            const QString text = QStringLiteral("STOMP protocol error: %1").arg(error);
            Q_EMIT sigSocketError(text);
            prEndSocket(text);
            return;
        }
        prHandleFrame(frame);
        // A handler may have ended the connection or freed the client.
        if (!self || !FSocket)
            return;
    }
    FDecoder.fnTakeHeartBeats();
}

void TStompClient::prHandleFrame(const TStompFrame& frame)
{
    if (FTrafficProc)
        FTrafficProc(false, frame);
    const QString& command = frame.FCommand;
    if (command == QLatin1String("CONNECTED")) {
        prHandleConnected(frame);
    } else if (command == QLatin1String("MESSAGE")) {
        Q_EMIT sigMessage(frame);
    } else if (command == QLatin1String("RECEIPT")) {
        const QString receiptId = frame.fnHeader(QStringLiteral("receipt-id"));
        // Whether this receipt ends the close is decided before sigReceipt, so a slot that changes
        // the state cannot alter the outcome.
        const bool closing = FState == ssClosing && receiptId == FDisconnectReceipt;
        Q_EMIT sigReceipt(receiptId);
        if (closing)
            prEndSocket(QStringLiteral("disconnected"));
    } else if (command == QLatin1String("ERROR")) {
        // The broker closes the connection after an ERROR; the close that
        // follows decides between a failed attempt and a lost connection.
        Q_EMIT sigError(frame);
    } else {
        prLog(QStringLiteral("unexpected STOMP frame %1 ignored").arg(command));
    }
}

void TStompClient::prHandleConnected(const TStompFrame& frame)
{
    // CONNECTED outside the handshake is ignored.
    if (FState != ssHandshaking)
        return;
    FConnectTimer.stop();
    // For example, we offer 10000,20000 and the broker answers 5000,15000. We send every
    // max(10000, 15000) = 15000 ms and expect every max(20000, 5000) = 20000 ms, so the stall
    // timer runs 40000 ms.
    const auto [serverSends, serverWants] = fnParseHeartBeat(frame.fnHeader(QStringLiteral("heart-beat")));
    FNegotiatedOutgoingMs = fnAgreedInterval(FHeartBeatOutgoingMs, serverWants);
    FNegotiatedIncomingMs = fnAgreedInterval(FHeartBeatIncomingMs, serverSends);
    if (FNegotiatedOutgoingMs > 0)
        FOutgoingTimer.start(FNegotiatedOutgoingMs);
    if (FNegotiatedIncomingMs > 0)
        FIncomingTimer.start(FNegotiatedIncomingMs * cIncomingGraceFactor);
    FState = ssConnected;
    // A successful handshake resets the attempt count, so the watchdog limit applies to
    // consecutive failures only.
    FReconnectAttempt = 0;
    Q_EMIT sigConnected(frame);
}

bool TStompClient::fnSubscribe(const QString& id, const QString& destination, const TStompHeaders& extra,
                               QString& error)
{
    // Subscriptions always ask for automatic acknowledgement; caller headers are appended after
    // the standard ones.
    TStompFrame frame{QStringLiteral("SUBSCRIBE"),
                      {{QStringLiteral("id"), id},
                       {QStringLiteral("destination"), destination},
                       {QStringLiteral("ack"), QStringLiteral("auto")}},
                      {}};
    frame.FHeaders += extra;
    return fnSendFrame(frame, error);
}

bool TStompClient::fnUnsubscribe(const QString& id, QString& error)
{
    return fnSendFrame(TStompFrame{QStringLiteral("UNSUBSCRIBE"), {{QStringLiteral("id"), id}}, {}}, error);
}

bool TStompClient::fnSend(const QString& destination, const QByteArray& body, const TStompHeaders& extra,
                          QString& error)
{
    TStompFrame frame{QStringLiteral("SEND"), {{QStringLiteral("destination"), destination}}, body};
    frame.FHeaders += extra;
    return fnSendFrame(frame, error);
}

// The send is queued as a WM_STOMPSEND event instead of performed now. Its outcome can only be
// reported through sigSendFailed.
bool TStompClient::fnPostSend(THandle client, const TStompSendRequest& request)
{
    return fnPostMessage(client, WM_STOMPSEND, 0, 0, fnMakePayload(request));
}

// Other events go to QObject. A send event is always consumed, and one whose payload is missing is
// dropped silently.
bool TStompClient::event(QEvent* event)
{
    if (event->type() != static_cast<QEvent::Type>(WM_STOMPSEND))
        return QObject::event(event);
    const auto* request = static_cast<TMessageEvent*>(event)->fnPayload<TStompSendRequest>();
    QString error;
    if (request && !fnSend(request->FDestination, request->FBody, request->FHeaders, error))
        Q_EMIT sigSendFailed(QStringLiteral("SEND to %1 failed: %2").arg(request->FDestination, error));
    return true;
}
