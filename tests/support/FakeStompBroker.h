#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include "Platform/StompFrame.h"

// A STOMP broker stand-in on loopback, over plain WebSocket or, given the
// folder of scripts/testca.sh, over TLS. It records every frame, answers
// CONNECT and DISCONNECT as told, and lets a test send frames, cut the
// connection or go away for a while.
class TFakeStompBroker
{
public:
    // The heart-beat header of CONNECTED; empty: CONNECT stays unanswered.
    QString FConnectedHeartBeat = QStringLiteral("0,0");
    // Answers CONNECT with an ERROR frame and closes instead.
    bool FRefuseLogin = false;
    // Sends the RECEIPT a DISCONNECT asks for.
    bool FAnswerDisconnect = true;
    // Keeps back the RECEIPT any other frame asks for until prSendHeldReceipts.
    bool FHoldReceipts = false;

    QList<TStompFrame> FFrames;
    int FHeartBeats = 0;
    int FConnections = 0;

    explicit TFakeStompBroker(const QString& caDir = QString());

    bool fnListen(quint16 port = 0);
    quint16 fnPort() const { return FPort; }
    // ws:// or wss:// to 127.0.0.1 with the path "/ws".
    QUrl fnUrl() const;

    void prSend(const TStompFrame& frame);
    void prDropClient();
    // Goes away: no more connections, the current one cut.
    void prGoAway();
    void prSendHeldReceipts();

    QList<TStompFrame> fnFrames(const QString& command) const;

private:
    void prReceive(const QByteArray& bytes);
    void prAnswer(const TStompFrame& frame);

    QWebSocketServer FServer;
    QPointer<QWebSocket> FClient;
    TStompDecoder FDecoder;
    QStringList FHeldReceipts;
    quint16 FPort = 0;
};
