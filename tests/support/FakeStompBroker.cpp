/*
 * Accepts WebSocket connections and treats the latest one as the client. Its text messages go into
 * a single STOMP decoder. prAnswer records each decoded frame in FFrames and answers it according
 * to the public switches, and the decoder's heart-beats are added to FHeartBeats. prSend encodes a
 * frame and writes it only while a client is present. TLS is set up only when a certificate folder
 * is given.
 */
#include "FakeStompBroker.h"
#include "tests/support/TestSupport.h"

#include <utility>

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>

namespace {

} // namespace

TFakeStompBroker::TFakeStompBroker(const QString& caDir)
    : FServer(QStringLiteral("fake"), caDir.isEmpty() ? QWebSocketServer::NonSecureMode
                                                      : QWebSocketServer::SecureMode)
{
    // Reads server.crt and server.key from the folder; peer verification is off, so clients need
    // no certificate of their own.
    if (!caDir.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificate(QSslCertificate(fnReadFile(caDir + QStringLiteral("/server.crt")), QSsl::Pem));
        ssl.setPrivateKey(QSslKey(fnReadFile(caDir + QStringLiteral("/server.key")), QSsl::Rsa, QSsl::Pem));
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        FServer.setSslConfiguration(ssl);
    }
    QObject::connect(&FServer, &QWebSocketServer::newConnection, &FServer, [this] {
        // Drains every pending connection. Each new socket becomes FClient and resets the decoder,
        // so a partial frame from an earlier socket isn't joined to the new socket's bytes.
        while (QWebSocket* socket = FServer.nextPendingConnection()) {
            ++FConnections;
            // Parented to the server, so it is deleted with it; FClient, a QPointer, turns null
            // when its socket is deleted.
            socket->setParent(&FServer);
            FClient = socket;
            FDecoder.prReset();
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                             [this](const QString& text) { prReceive(text.toUtf8()); });
        }
    });
}

bool TFakeStompBroker::fnListen(quint16 port)
{
    // Port 0 lets the system pick one; the port actually bound is kept for fnUrl.
    const bool listening = FServer.listen(QHostAddress::LocalHost, port);
    FPort = FServer.serverPort();
    return listening;
}

QUrl TFakeStompBroker::fnUrl() const
{
    const QString scheme = FServer.secureMode() == QWebSocketServer::SecureMode ? QStringLiteral("wss")
                                                                                 : QStringLiteral("ws");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/ws").arg(scheme).arg(FPort));
}

void TFakeStompBroker::prSend(const TStompFrame& frame)
{
    QByteArray bytes;
    QString error;
    // A frame is dropped without notice when no client is connected or when it fails to encode.
    if (FClient && fnEncodeStompFrame(frame, bytes, error))
        FClient->sendTextMessage(QString::fromUtf8(bytes));
}

void TFakeStompBroker::prDropClient()
{
    if (FClient)
        FClient->abort();
}

void TFakeStompBroker::prGoAway()
{
    // Stops listening first, so no new connection replaces the client being cut.
    FServer.close();
    prDropClient();
}

QList<TStompFrame> TFakeStompBroker::fnFrames(const QString& command) const
{
    QList<TStompFrame> result;
    for (const TStompFrame& frame : FFrames) {
        if (frame.FCommand == command)
            result.append(frame);
    }
    return result;
}

void TFakeStompBroker::prReceive(const QByteArray& bytes)
{
    FDecoder.prFeed(bytes);
    TStompFrame frame;
    QString error;
    // Takes out frames until the decoder returns something other than a frame, so one message may
    // yield several frames.
    while (FDecoder.fnNext(frame, error) == TStompDecoder::drFrame) {
        FFrames.append(frame);
        prAnswer(frame);
    }
    FHeartBeats += FDecoder.fnTakeHeartBeats();
}

void TFakeStompBroker::prAnswer(const TStompFrame& frame)
{
    // Refusal is checked first, so it wins over FConnectedHeartBeat. A CONNECT neither refused nor
    // answered falls through to the receipt branch below.
    if (frame.FCommand == QLatin1String("CONNECT") && FRefuseLogin) {
        prSend({"ERROR", {{"message", "Access refused"}}, "bad token"});
        FClient->close();
    } else if (frame.FCommand == QLatin1String("CONNECT") && !FConnectedHeartBeat.isEmpty()) {
        prSend({"CONNECTED", {{"version", "1.2"}, {"heart-beat", FConnectedHeartBeat}}, {}});
    } else if (frame.FCommand == QLatin1String("DISCONNECT")) {
        // Receipts for DISCONNECT depend only on FAnswerDisconnect and are never held back.
        if (FAnswerDisconnect)
            prSend({"RECEIPT", {{"receipt-id", frame.fnHeader("receipt")}}, {}});
    } else if (const QString receipt = frame.fnHeader("receipt"); !receipt.isEmpty()) {
        if (FHoldReceipts)
            FHeldReceipts.append(receipt);
        else
            prSend({"RECEIPT", {{"receipt-id", receipt}}, {}});
    }
}

void TFakeStompBroker::prSendHeldReceipts()
{
    // std::exchange empties the list before sending, so each held receipt goes out once: two held
    // receipts give two RECEIPT frames and an empty list.
    for (const QString& receipt : std::exchange(FHeldReceipts, {}))
        prSend({"RECEIPT", {{"receipt-id", receipt}}, {}});
}
