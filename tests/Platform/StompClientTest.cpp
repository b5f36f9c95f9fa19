/*
 * Tests TStompClient against an in-process TFakeStompBroker, whose flags and recorded frames let
 * each test shape the server side and then inspect what the client sent. The fixture starts the
 * fake server, points the client at it with a 5 s connect time-out, and TClientEvents records each
 * client signal, with a running text log printed on failure. fnClosedUrl and TFullListenQueue make
 * addresses where a connect is refused or hangs, for the failure and time-out tests. The tests
 * cover CONNECT headers, subscribe and send, connect and TCP time-outs, heart-beats, watchdog
 * reconnects, disconnect receipts and sends posted through a handle.
 */
#include <gtest/gtest.h>

#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include "Platform/Stomp.h"
#include "tests/support/FakeStompBroker.h"
#include "tests/support/TestSupport.h"

namespace {

// What the client reported, in order.
struct TClientEvents
{
    // Event names in the order they came, joined into failure messages to show what the client
    // did.
    QStringList FLog;
    QList<TStompFrame> FMessages;
    QList<TStompFrame> FErrors;
    QStringList FFailures;
    QStringList FDisconnectFailures;
    QStringList FSendFailures;
    int FConnected = 0;
    int FDisconnected = 0;
    int FBeforeReconnect = 0;

    // Connects to the signals at once, so even events during the first connect are caught.
    explicit TClientEvents(TStompClient& client)
    {
        QObject::connect(&client, &TStompClient::sigConnected, [this] { ++FConnected; FLog << "connected"; });
        QObject::connect(&client, &TStompClient::sigDisconnected, [this] { ++FDisconnected; FLog << "disconnected"; });
        QObject::connect(&client, &TStompClient::sigConnectFailed,
                         [this](const QString& reason) { FFailures << reason; FLog << "failed"; });
        QObject::connect(&client, &TStompClient::sigBeforeReconnect, [this] { ++FBeforeReconnect; FLog << "retry"; });
        QObject::connect(&client, &TStompClient::sigMessage, [this](const TStompFrame& f) { FMessages << f; });
        QObject::connect(&client, &TStompClient::sigError, [this](const TStompFrame& f) { FErrors << f; FLog << "error"; });
        QObject::connect(&client, &TStompClient::sigSocketError, [this](const QString& t) { FLog << "socket error: " + t; });
        QObject::connect(&client, &TStompClient::sigDisconnectFailed,
                         [this](const QString& reason) { FDisconnectFailures << reason; });
        QObject::connect(&client, &TStompClient::sigSendFailed, [this](const QString& reason) { FSendFailures << reason; });
    }
};

class StompClient : public testing::Test
{
protected:
    // Members start in declaration order: the server exists before the client, and FEvents is
    // built after FClient so the client it connects to already exists. They are destroyed in
    // reverse, the client before the server.
    TFakeStompBroker FServer;
    TStompClient FClient;
    TClientEvents FEvents{FClient};

    void SetUp() override
    {
        ASSERT_TRUE(FServer.fnListen());
        FClient.prSetUrl(FServer.fnUrl());
        FClient.prSetConnectTimeout(5000);
    }

    // fnConnect only starts the attempt. A failed ASSERT here returns from this helper alone; the
    // calling test goes on.
    void prConnect()
    {
        QString error;
        ASSERT_TRUE(FClient.fnConnect(error)) << error.toStdString();
    }

    void prConnectAndWait()
    {
        prConnect();
        ASSERT_TRUE(fnWaitUntil([&] { return FEvents.FConnected > 0; })) << FEvents.FLog.join("|").toStdString();
    }
};

// A loopback address on which nothing listens.
QUrl fnClosedUrl()
{
    // Port 0 lets the system pick a free port; closing the probe leaves that port with no
    // listener, so a connect to it is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port));
}

// A loopback port that takes no new TCP connection: its listen queue holds
// one connection nobody accepts, so the kernel drops further handshakes and
// a connect hangs.
class TFullListenQueue
{
public:
    TFullListenQueue()
    {
        // On any failing socket call the constructor returns with FReady false, which the test
        // checks through fnReady.
        FListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(0x7f000001u);  // 127.0.0.1
        socklen_t length = sizeof(address);
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        // sin_port is zero, so bind takes a free port and getsockname reads back the one the
        // kernel chose.
        if (FListener < 0 || ::bind(FListener, generic, length) != 0 || ::listen(FListener, 0) != 0
            || ::getsockname(FListener, generic, &length) != 0)
            return;
        FPort = ntohs(address.sin_port);
        // The filler connection takes the only slot of the zero-length listen queue; it is never
        // accepted.
        FFiller.connectToHost(QHostAddress::LocalHost, FPort);
        FReady = FFiller.waitForConnected(5000);
    }
    ~TFullListenQueue()
    {
        // The filler is aborted before the listener is closed.
        FFiller.abort();
        if (FListener >= 0)
            ::close(FListener);
    }
    TFullListenQueue(const TFullListenQueue&) = delete;
    TFullListenQueue& operator=(const TFullListenQueue&) = delete;

    bool fnReady() const { return FReady; }
    QUrl fnUrl() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(FPort)); }

private:
    int FListener = -1;
    quint16 FPort = 0;
    QTcpSocket FFiller;
    bool FReady = false;
};

}  // namespace

// The traffic proc sees each frame with its direction; fnStompFrameText masks TokenCode so the
// secret never reaches the traffic text.
TEST_F(StompClient, ConnectCarriesTheCustomHeadersAndTheHeartBeatOffer)
{
    QList<QPair<bool, QString>> traffic;
    FClient.prSetTrafficProc([&](bool outgoing, const TStompFrame& frame) {
        traffic.append({outgoing, fnStompFrameText(frame, {"TokenCode"})});
    });
    FClient.prSetHeartBeat(0, 350000);
    FClient.prSetConnectHeaders({{"bizid", "1234567890"}, {"MacAddress", "dev-1"}, {"TokenCode", "secret-token"}});
    prConnectAndWait();

    const QList<TStompFrame> connects = FServer.fnFrames("CONNECT");
    ASSERT_EQ(connects.size(), 1);
    // The built-in headers come first, then the custom ones in the order they were set; the
    // heart-beat pair appears as given, 0,350000.
    const TStompHeaders expected{{"accept-version", "1.2"}, {"host", "/"}, {"heart-beat", "0,350000"},
                                 {"bizid", "1234567890"}, {"MacAddress", "dev-1"}, {"TokenCode", "secret-token"}};
    EXPECT_EQ(connects[0].FHeaders, expected);
    EXPECT_TRUE(FClient.fnIsConnected());

    // Exactly two frames pass during the connect: the outgoing CONNECT and the incoming CONNECTED.
    ASSERT_EQ(traffic.size(), 2);
    EXPECT_TRUE(traffic[0].first);
    EXPECT_TRUE(traffic[0].second.startsWith("CONNECT\n"));
    EXPECT_FALSE(traffic[0].second.contains("secret-token"));
    EXPECT_FALSE(traffic[1].first);
    EXPECT_TRUE(traffic[1].second.startsWith("CONNECTED\n"));
}

TEST_F(StompClient, SubscribesSendsAndReceivesWithExtraHeaders)
{
    prConnectAndWait();
    QString error;
    ASSERT_TRUE(FClient.fnSubscribe("t1", "/topic/t1", {{"x-queue-name", "q_1"}, {"auto-delete", "true"}}, error));
    ASSERT_TRUE(FClient.fnSend("/queue/q_1", "{}", {}, error));
    ASSERT_TRUE(FClient.fnUnsubscribe("t1", error));
    // Frames go out in order over one socket, so once the UNSUBSCRIBE has arrived the SUBSCRIBE
    // and SEND sent before it are recorded too.
    ASSERT_TRUE(fnWaitUntil([&] { return FServer.fnFrames("UNSUBSCRIBE").size() == 1; }));
    const TStompFrame subscribe = FServer.fnFrames("SUBSCRIBE").value(0);
    EXPECT_EQ(subscribe.fnHeader("id"), "t1");
    // No ack header was passed, yet the SUBSCRIBE carries ack:auto.
    EXPECT_EQ(subscribe.fnHeader("ack"), "auto");
    EXPECT_EQ(subscribe.fnHeader("x-queue-name"), "q_1");
    EXPECT_EQ(FServer.fnFrames("SEND").value(0).FBody, "{}");

    FServer.prSend({"MESSAGE", {{"subscription", "t1"}, {"destination", "/topic/t1"}}, "{\"a\":1}"});
    ASSERT_TRUE(fnWaitUntil([&] { return FEvents.FMessages.size() == 1; }));
    EXPECT_EQ(FEvents.FMessages[0].FBody, "{\"a\":1}");
}

TEST_F(StompClient, SendingBeforeConnectedFails)
{
    QString error;
    EXPECT_FALSE(FClient.fnSend("/queue/q", "x", {}, error));
    EXPECT_FALSE(error.isEmpty());
}

// With FRefuseLogin the fake broker answers CONNECT with an ERROR frame; the client reports it
// through sigError and also fails the attempt, ending in ssDisconnected.
TEST_F(StompClient, AnErrorFrameOnConnectFailsTheAttempt)
{
    FServer.FRefuseLogin = true;
    prConnect();
    ASSERT_TRUE(fnWaitUntil([&] { return !FEvents.FFailures.isEmpty(); })) << FEvents.FLog.join("|").toStdString();
    ASSERT_EQ(FEvents.FErrors.size(), 1);
    EXPECT_EQ(FEvents.FErrors[0].fnHeader("message"), "Access refused");
    EXPECT_EQ(FEvents.FErrors[0].FBody, "bad token");
    EXPECT_EQ(FEvents.FConnected, 0);
    EXPECT_EQ(FClient.fnState(), TStompClient::ssDisconnected);
}

TEST_F(StompClient, ARefusedConnectionFails)
{
    FClient.prSetUrl(fnClosedUrl());
    prConnect();
    ASSERT_TRUE(fnWaitUntil([&] { return !FEvents.FFailures.isEmpty(); }));
    EXPECT_EQ(FEvents.FConnected, 0);
    EXPECT_EQ(FClient.fnState(), TStompClient::ssDisconnected);
}

// With FConnectedHeartBeat cleared the fake broker leaves CONNECT unanswered, as the next test
// shows by sending CONNECTED itself, so only the 200 ms connect time-out can end the attempt.
TEST_F(StompClient, NoConnectedWithinTheTimeOutFails)
{
    FServer.FConnectedHeartBeat.clear();
    FClient.prSetConnectTimeout(200);
    prConnect();
    ASSERT_TRUE(fnWaitUntil([&] { return !FEvents.FFailures.isEmpty(); }));
    EXPECT_EQ(FEvents.FFailures[0], "connect time-out");
    EXPECT_EQ(FServer.fnFrames("CONNECT").size(), 1);
}

// The TCP time-out is 1 s and the connect time-out stays at the fixture's 5 s. Waiting past 2.5 s
// with CONNECT received and no failure shows the TCP limit stopped applying once TCP was up. The
// CONNECTED sent by hand then still completes the connect.
TEST_F(StompClient, ASmallTcpConnectTimeOutLeavesTheHandshakeTheRestOfTheConnectTimeOut)
{
    FServer.FConnectedHeartBeat.clear();
    FClient.prSetTcpConnectTimeout(1000);
    QElapsedTimer since;
    since.start();
    prConnect();
    // CONNECTED comes well past the TCP time-out, within the connect time-out.
    ASSERT_TRUE(fnWaitUntil([&] {
        return !FEvents.FFailures.isEmpty() || (FServer.fnFrames("CONNECT").size() == 1 && since.elapsed() > 2500);
    }));
    ASSERT_TRUE(FEvents.FFailures.isEmpty()) << FEvents.FLog.join("|").toStdString();
    FServer.prSend({"CONNECTED", {{"version", "1.2"}}, {}});
    ASSERT_TRUE(fnWaitUntil([&] { return FEvents.FConnected == 1; })) << FEvents.FLog.join("|").toStdString();
}

// The wss URL makes the client start TLS over a plain TCP server. TCP connects at once, so the 1 s
// TCP time-out cannot fire, and only the 4 s connect time-out ends the stalled handshake, as the
// single failure reason shows.
TEST_F(StompClient, AStalledTlsHandshakeRunsIntoTheConnectTimeOutNotTheTcpOne)
{
    // Takes the TCP connection and never answers the TLS hello.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    FClient.prSetUrl(QUrl(QStringLiteral("wss://127.0.0.1:%1/ws").arg(silent.serverPort())));
    FClient.prSetTcpConnectTimeout(1000);
    FClient.prSetConnectTimeout(4000);
    prConnect();
    ASSERT_TRUE(fnWaitUntil([&] { return !FEvents.FFailures.isEmpty(); })) << FEvents.FLog.join("|").toStdString();
    EXPECT_EQ(FEvents.FFailures, QStringList{"connect time-out"});
}

// The 60 s connect time-out leaves the 200 ms TCP time-out as the only limit that can end the
// hanging connect.
TEST_F(StompClient, NoTcpConnectionWithinTheTcpConnectTimeOutFails)
{
    TFullListenQueue port;
    ASSERT_TRUE(port.fnReady());
    FClient.prSetUrl(port.fnUrl());
    FClient.prSetConnectTimeout(60000);
    FClient.prSetTcpConnectTimeout(200);
    prConnect();
    ASSERT_TRUE(fnWaitUntil([&] { return !FEvents.FFailures.isEmpty(); })) << FEvents.FLog.join("|").toStdString();
    EXPECT_EQ(FEvents.FFailures, QStringList{"TCP connect time-out"});
    EXPECT_EQ(FClient.fnState(), TStompClient::ssDisconnected);
}

// The server offers 100 ms of outgoing heart-beats and the client asks for 100 ms incoming, so 100
// is agreed. The test then expects a drop reported as a "heart-beat stalled" socket error.
TEST_F(StompClient, AStalledIncomingHeartBeatDropsTheConnection)
{
    FServer.FConnectedHeartBeat = "100,0";
    FClient.prSetHeartBeat(0, 100);
    prConnectAndWait();
    EXPECT_EQ(FClient.fnNegotiatedIncoming(), 100);
    ASSERT_TRUE(fnWaitUntil([&] { return FEvents.FDisconnected == 1; }));
    EXPECT_TRUE(FEvents.FLog.contains("socket error: heart-beat stalled")) << FEvents.FLog.join("|").toStdString();
}

// The agreed outgoing interval is the larger of the client's offer, 20, and the server's wish, 50,
// so heart-beats go out every 50 ms and at least three reach the server.
TEST_F(StompClient, SendsLineEndsAtTheAgreedOutgoingInterval)
{
    FServer.FConnectedHeartBeat = "0,50";
    FClient.prSetHeartBeat(20, 0);
    prConnectAndWait();
    EXPECT_EQ(FClient.fnNegotiatedOutgoing(), 50);
    EXPECT_TRUE(fnWaitUntil([&] { return FServer.FHeartBeats >= 3; }));
}

// Against a refused port with 3 attempts, the first connect plus three retries give four failures
// and three sigBeforeReconnect signals. Across all of them only one line reaches the log proc.
TEST_F(StompClient, WatchDogStopsAfterItsAttempts)
{
    FClient.prSetUrl(fnClosedUrl());
    QStringList log;
    FClient.prSetLogProc([&](const QString& text) { log << text; });
    FClient.prSetWatchDog(true, 20, 3);
    prConnect();
    ASSERT_TRUE(fnWaitUntil([&] { return FEvents.FFailures.size() == 4; }));
    EXPECT_EQ(FEvents.FBeforeReconnect, 3);
    EXPECT_EQ(FClient.fnState(), TStompClient::ssDisconnected);
    EXPECT_EQ(log.size(), 1);
}

// After the server drops the client, the watchdog reconnects once: one disconnect, one retry, and
// a second connection counted by the server.
TEST_F(StompClient, WatchDogRestoresALostConnection)
{
    FClient.prSetWatchDog(true, 20, 5);
    prConnectAndWait();
    FServer.prDropClient();
    ASSERT_TRUE(fnWaitUntil([&] { return FEvents.FConnected == 2; })) << FEvents.FLog.join("|").toStdString();
    EXPECT_EQ(FEvents.FDisconnected, 1);
    EXPECT_EQ(FEvents.FBeforeReconnect, 1);
    EXPECT_EQ(FServer.FConnections, 2);
}

// prDisconnect returns at once with the client in ssClosing. It ends only when the DISCONNECT,
// which carries a receipt header, is answered, and the watchdog does not treat this as a lost
// connection.
TEST_F(StompClient, DisconnectWaitsForTheReceiptAndDoesNotReconnect)
{
    FClient.prSetWatchDog(true, 20, 5);
    prConnectAndWait();
    FClient.prDisconnect();
    EXPECT_EQ(FClient.fnState(), TStompClient::ssClosing);
    ASSERT_TRUE(fnWaitUntil([&] { return FEvents.FDisconnected == 1; }));
    EXPECT_FALSE(FServer.fnFrames("DISCONNECT").value(0).fnHeader("receipt").isEmpty());
    EXPECT_EQ(FClient.fnState(), TStompClient::ssDisconnected);
    EXPECT_EQ(FEvents.FBeforeReconnect, 0);
}

// With FAnswerDisconnect off no receipt comes; after the 100 ms disconnect time-out the client
// reports the missing receipt and still ends disconnected.
TEST_F(StompClient, ADisconnectWithoutReceiptIsReportedAndStillEnds)
{
    FServer.FAnswerDisconnect = false;
    FClient.prSetDisconnectTimeout(100);
    prConnectAndWait();
    FClient.prDisconnect();
    ASSERT_TRUE(fnWaitUntil([&] { return FEvents.FDisconnected == 1; }));
    EXPECT_EQ(FEvents.FDisconnectFailures, QStringList{"no receipt for DISCONNECT"});
    EXPECT_EQ(FClient.fnState(), TStompClient::ssDisconnected);
}

// fnPostSend reaches the client through its handle and returns true once the send is posted. The
// client is not connected, so the failure comes later through sigSendFailed, naming the
// destination, and is not reported as a disconnect failure.
TEST_F(StompClient, APostedSendThatCannotGoOutIsReported)
{
    ASSERT_TRUE(TStompClient::fnPostSend(FClient.fnHandle(), {"/queue/q_1", {}, {}}));
    ASSERT_TRUE(fnWaitUntil([&] { return !FEvents.FSendFailures.isEmpty(); }));
    EXPECT_TRUE(FEvents.FSendFailures[0].contains("/queue/q_1")) << FEvents.FSendFailures[0].toStdString();
    EXPECT_TRUE(FEvents.FDisconnectFailures.isEmpty());
}

TEST_F(StompClient, ASendPostedFromAWorkerThreadGoesOutOnTheClientsThread)
{
    prConnectAndWait();
    const THandle handle = FClient.fnHandle();
    // fnPostSend is called from another thread through the handle alone; join makes sure it has
    // run before the wait starts.
    std::thread worker([handle] {
        TStompClient::fnPostSend(handle, {"/queue/q_1", {}, {{"auto-delete", "true"}}});
    });
    worker.join();
    ASSERT_TRUE(fnWaitUntil([&] { return FServer.fnFrames("SEND").size() == 1; }));
    EXPECT_EQ(FServer.fnFrames("SEND")[0].fnHeader("destination"), "/queue/q_1");
}

// Repeated calls, including switching keep-alive off again, give one log line in all.
TEST_F(StompClient, KeepAliveIsNotedOnce)
{
    QStringList log;
    FClient.prSetLogProc([&](const QString& text) { log << text; });
    FClient.prSetKeepAlive(true);
    FClient.prSetKeepAlive(true);
    FClient.prSetKeepAlive(false);
    EXPECT_EQ(log.size(), 1);
}
