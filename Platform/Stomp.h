#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "Platform/Messages.h"
#include "Platform/StompFrame.h"

class QWebSocket;

// Asks a STOMP client, from another thread, to send a frame (payload
// TStompSendRequest). Numbered apart from the program's own messages.
constexpr int WM_STOMPSEND = WM_USER + 2001;

struct TStompSendRequest
{
    QString FDestination;
    QByteArray FBody;
    TStompHeaders FHeaders;
};

// A STOMP 1.2 client over a WebSocket (ws:// or wss://). It lives on the
// thread that creates it, and every routine except fnPostSend is called there;
// its signals come from that thread's event loop.
//
// Connecting is a state machine: fnConnect starts it and the outcome is
// either sigConnected (the broker's CONNECTED) or sigConnectFailed (refused,
// TLS failure, closed, no TCP connection within the TCP connect time-out, or
// no CONNECTED within the connect time-out). A
// connection lost without prDisconnect is retried by the watchdog when it is
// on; each retry announces itself with sigBeforeReconnect.
class TStompClient : public QObject
{
    Q_OBJECT

public:
    enum TState { ssDisconnected, ssOpening, ssHandshaking, ssConnected, ssClosing, ssWaitingReconnect };

    using TLogProc = std::function<void(const QString& text)>;
    using TTrafficProc = std::function<void(bool outgoing, const TStompFrame& frame)>;

    explicit TStompClient(QObject* parent = nullptr);
    ~TStompClient() override;

    // Settings; they apply from the next connection attempt on.
    void prSetUrl(const QUrl& url);
    QUrl fnUrl() const { return FUrl; }
    // Trusts the certificates of a PEM file besides the system's store.
    bool fnSetCaFile(const QString& path, QString& error);
    // Time from fnConnect (or a watchdog retry) to CONNECTED; 0 waits forever.
    void prSetConnectTimeout(int ms) { FConnectTimeoutMs = ms; }
    // Time from fnConnect (or a watchdog retry) until the TCP connection
    // stands; 0 leaves it to the connect time-out alone.
    void prSetTcpConnectTimeout(int ms) { FTcpConnectTimeoutMs = ms; }
    // Time prDisconnect waits for the broker's receipt before it closes anyway.
    void prSetDisconnectTimeout(int ms) { FDisconnectTimeoutMs = ms; }
    // The heart-beat offered in CONNECT: what we send and what we want to
    // receive, in ms (0: none). The broker's answer decides the intervals.
    void prSetHeartBeat(int outgoingMs, int incomingMs);
    int fnOutgoingHeartBeat() const { return FHeartBeatOutgoingMs; }
    int fnIncomingHeartBeat() const { return FHeartBeatIncomingMs; }
    // Intervals agreed with the broker for the current connection.
    int fnNegotiatedOutgoing() const { return FNegotiatedOutgoingMs; }
    int fnNegotiatedIncoming() const { return FNegotiatedIncomingMs; }
    // The broker's virtual host ("host" header of CONNECT).
    void prSetVirtualHost(const QString& host) { FVirtualHost = host; }
    // Headers added to CONNECT after the standard ones, in their order.
    void prSetConnectHeaders(const TStompHeaders& headers) { FConnectHeaders = headers; }
    // Automatic reconnection after a lost or failed connection; attempts 0
    // means no limit. The count starts again after each CONNECTED.
    void prSetWatchDog(bool enabled, int intervalMs, int attempts);
    // A WebSocket here offers no TCP keep-alive; asking for it is noted once
    // in the log and the STOMP heart-beat watches the connection instead.
    void prSetKeepAlive(bool enabled);
    void prSetLogProc(TLogProc proc) { FLogProc = std::move(proc); }
    // Sees every frame sent and received (not the heart-beat line ends).
    void prSetTrafficProc(TTrafficProc proc) { FTrafficProc = std::move(proc); }

    // Starts connecting; an existing connection is ended first. False with
    // the reason when no attempt could start.
    bool fnConnect(QString& error);
    // Ends the connection: DISCONNECT with a receipt, then the WebSocket
    // close; no watchdog retry follows.
    void prDisconnect();

    // Automatic acknowledgement.
    bool fnSubscribe(const QString& id, const QString& destination, const TStompHeaders& extra,
                     QString& error);
    bool fnUnsubscribe(const QString& id, QString& error);
    bool fnSend(const QString& destination, const QByteArray& body, const TStompHeaders& extra,
                QString& error);
    // From any thread: hands a SEND to the client's own thread. False when
    // the client is gone; a send that then fails is logged there.
    static bool fnPostSend(THandle client, const TStompSendRequest& request);

    TState fnState() const { return FState; }
    bool fnIsConnected() const { return FState == ssConnected; }
    THandle fnHandle() const { return FReceiver.fnHandle(); }

Q_SIGNALS:
    void sigSocketConnected();
    void sigSocketDisconnected(int closeCode);
    void sigSocketError(const QString& text);
    void sigConnectFailed(const QString& reason);
    void sigBeforeReconnect(int attempt);
    void sigConnected(const TStompFrame& frame);
    void sigDisconnected(int closeCode);
    void sigMessage(const TStompFrame& frame);
    void sigError(const TStompFrame& frame);
    void sigReceipt(const QString& receiptId);
    // prDisconnect could not end the session cleanly: DISCONNECT could not
    // go out or its receipt did not come within the disconnect time-out.
    void sigDisconnectFailed(const QString& reason);
    // A send handed over by fnPostSend failed on the client's thread.
    void sigSendFailed(const QString& reason);

protected:
    bool event(QEvent* event) override;

private:
    void prOpen();
    void prLog(const QString& text) const;
    bool fnSendFrame(const TStompFrame& frame, QString& error);
    void prSendBytes(const QByteArray& bytes);
    void prReceive(const QByteArray& bytes);
    void prHandleFrame(const TStompFrame& frame);
    void prHandleConnected(const TStompFrame& frame);
    // Drops the socket and moves on from whatever state it was in.
    void prEndSocket(const QString& reason);
    // A connection time-out: reported as a socket error, then the socket ends.
    void prTimeOut(const QString& reason);
    void prScheduleReconnect();
    void prStopTimers();

    TMessageReceiver FReceiver{this};
    QPointer<QWebSocket> FSocket;
    TStompDecoder FDecoder;
    TState FState = ssDisconnected;
    bool FClosingAsked = false;
    QString FSocketErrorText;

    QUrl FUrl;
    QList<QSslCertificate> FExtraCa;
    int FConnectTimeoutMs = 10000;
    int FTcpConnectTimeoutMs = 0;
    int FDisconnectTimeoutMs = 10000;
    int FHeartBeatOutgoingMs = 0;
    int FHeartBeatIncomingMs = 0;
    int FNegotiatedOutgoingMs = 0;
    int FNegotiatedIncomingMs = 0;
    QString FVirtualHost = QStringLiteral("/");
    TStompHeaders FConnectHeaders;
    bool FWatchDogEnabled = false;
    int FWatchDogIntervalMs = 10000;
    int FWatchDogAttempts = 0;
    int FReconnectAttempt = 0;
    bool FKeepAliveNoted = false;
    int FReceiptSeq = 0;
    QString FDisconnectReceipt;
    TLogProc FLogProc;
    TTrafficProc FTrafficProc;

    QTimer FConnectTimer;
    QTimer FTcpConnectTimer;
    QTimer FDisconnectTimer;
    QTimer FReconnectTimer;
    QTimer FOutgoingTimer;
    QTimer FIncomingTimer;
};
