// Push latency: from a STOMP SEND on the broker's plain port to the data
// module's order message queue, and to the handler of a bare TStompClient,
// each against a bare QWebSocket STOMP subscriber of the same topic on the
// same broker. One message is in flight at a time; the three receivers take
// turns in rounds, each alone on the topic during its turn.

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QWebSocket>

#include "Agent/Server/uDMCommon.h"
#include "Platform/Stomp.h"
#include "bench/support/uBenchAgent.h"
#include "bench/support/uBenchTable.h"

namespace {

constexpr int cWaitMs = 20000;
constexpr int cMessageWaitMs = 5000;
// The messages are spread over four rounds, and in each round the bare subscriber, the client and
// the data module take their turns in that order, so any slow drift of the broker falls on all
// three receivers alike.
constexpr int cRounds = 4;

QByteArray fnFrameBytes(const TStompFrame& frame)
{
    QByteArray bytes;
    QString error;
    // The encoder's error text is dropped here; the bytes are returned as the encoder left them.
    fnEncodeStompFrame(frame, bytes, error);
    return bytes;
}

// Sends on the broker's plain STOMP port, as the service does.
class TPublisher
{
public:
    // Connects over plain TCP and sends CONNECT with heart-beats off (0,0), so no heartbeat frames
    // share the socket during the run.
    bool fnConnect(int port)
    {
        FSocket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
        if (!FSocket.waitForConnected(cWaitMs))
            return false;
        FSocket.write(fnFrameBytes({QStringLiteral("CONNECT"),
                                    {{QStringLiteral("accept-version"), QStringLiteral("1.2")},
                                     {QStringLiteral("host"), QStringLiteral("/")},
                                     {QStringLiteral("heart-beat"), QStringLiteral("0,0")}},
                                    {}}));
        // Success needs only that the first chunk read within cWaitMs starts with CONNECTED; the
        // rest of that chunk is discarded.
        return FSocket.waitForReadyRead(cWaitMs) && FSocket.readAll().startsWith("CONNECTED");
    }
    void prSend(const QString& destination, const QByteArray& body)
    {
        FSocket.write(fnFrameBytes({QStringLiteral("SEND"),
                                    {{QStringLiteral("destination"), destination},
                                     {QStringLiteral("content-type"), QStringLiteral("application/json")}},
                                    body}));
        // Flushed at once because the caller's timer is already running when the frame is written.
        FSocket.flush();
    }

private:
    QTcpSocket FSocket;
};

// The least a subscriber can do: a WebSocket, the STOMP handshake written by
// hand, and a look at the first bytes of each frame.
class TBareSubscriber
{
public:
    // Called once for each frame that starts with MESSAGE; left empty, such frames are ignored.
    std::function<void()> FOnMessage;

    bool fnSubscribe(const TBrokerAddress& broker, const QString& topic)
    {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // Adds the broker's CA file to the default CAs so the wss connection to localhost can be
        // verified.
        ssl.setCaCertificates(ssl.caCertificates() + QSslCertificate::fromPath(broker.FCaFile));
        FSocket.setSslConfiguration(ssl);
        // CONNECT and SUBSCRIBE go out together on the connected signal, without waiting for
        // CONNECTED; the receipt header makes the broker answer the SUBSCRIBE with a RECEIPT,
        // which is what sets FSubscribed.
        QObject::connect(&FSocket, &QWebSocket::connected, &FSocket, [this, topic] {
            prWrite({QStringLiteral("CONNECT"),
                     {{QStringLiteral("accept-version"), QStringLiteral("1.2")},
                      {QStringLiteral("host"), QStringLiteral("/")},
                      {QStringLiteral("heart-beat"), QStringLiteral("0,0")}},
                     {}});
            prWrite({QStringLiteral("SUBSCRIBE"),
                     {{QStringLiteral("id"), QStringLiteral("bare")},
                      {QStringLiteral("destination"), topic},
                      {QStringLiteral("receipt"), QStringLiteral("subscribed")}},
                     {}});
        });
        // Frames are handled whether they come as binary or as text messages.
        QObject::connect(&FSocket, &QWebSocket::binaryMessageReceived, &FSocket,
                         [this](const QByteArray& bytes) { prReceived(bytes); });
        QObject::connect(&FSocket, &QWebSocket::textMessageReceived, &FSocket,
                         [this](const QString& text) { prReceived(text.toUtf8()); });
        FSocket.open(QUrl(QStringLiteral("wss://localhost:%1/ws").arg(broker.FWssPort)));
        // True only if a RECEIPT frame arrived within cWaitMs.
        const bool ok = fnWaitFor([this] { return FSubscribed; }, cWaitMs);
        return ok;
    }
    void prClose()
    {
        FSocket.close();
        // Waits for the socket to be fully unconnected so that the next receiver is alone on the
        // topic.
        fnWaitFor([this] { return FSocket.state() == QAbstractSocket::UnconnectedState; }, cWaitMs);
    }

private:
    void prWrite(const TStompFrame& frame) { FSocket.sendBinaryMessage(fnFrameBytes(frame)); }
    void prReceived(const QByteArray& bytes)
    {
        // Only the frame's command is looked at, and any RECEIPT counts as the subscription's,
        // whatever its receipt id.
        if (bytes.startsWith("MESSAGE")) {
            if (FOnMessage)
                FOnMessage();
        } else if (bytes.startsWith("RECEIPT")) {
            FSubscribed = true;
        }
    }

    QWebSocket FSocket;
    bool FSubscribed = false;
};

// Our own client with nothing behind its handler.
class TClientSubscriber
{
public:
    std::function<void()> FOnMessage;

    bool fnSubscribe(const TBrokerAddress& broker, const QString& topic)
    {
        FClient.prSetUrl(QUrl(QStringLiteral("wss://localhost:%1/ws").arg(broker.FWssPort)));
        QString error;
        if (!FClient.fnSetCaFile(broker.FCaFile, error) || !FClient.fnConnect(error))
            return false;
        if (!fnWaitFor([this] { return FClient.fnIsConnected(); }, cWaitMs))
            return false;
        bool subscribed = false;
        // The flag lives on this stack frame; the receipt connection is removed at the end of the
        // wait so the lambda does not outlive it.
        QObject::connect(&FClient, &TStompClient::sigReceipt, &FClient, [&subscribed] { subscribed = true; });
        if (!FClient.fnSubscribe(QStringLiteral("client"), topic, {{QStringLiteral("receipt"), QStringLiteral("s")}}, error))
            return false;
        const bool ok = fnWaitFor([&subscribed] { return subscribed; }, cWaitMs);
        // Removes every sigReceipt connection on the client, not just the one made above.
        QObject::disconnect(&FClient, &TStompClient::sigReceipt, nullptr, nullptr);
        // The message handler is connected only after the subscription wait, so nothing is
        // reported before the subscription is confirmed.
        QObject::connect(&FClient, &TStompClient::sigMessage, &FClient, [this] {
            if (FOnMessage)
                FOnMessage();
        });
        return ok;
    }
    void prClose()
    {
        FClient.prDisconnect();
        fnWaitFor([this] { return FClient.fnState() == TStompClient::ssDisconnected; }, cWaitMs);
    }

private:
    TStompClient FClient;
};

// A push message as the service sends an order notice.
QByteArray fnOrderMessage(int sequence)
{
    // The sequence fills ord_no as "B-<n>"; the rest of the body is the same for each message.
    return QStringLiteral(R"({"dataHeader":{"serviceCode":"OTSIFFMT2001","bizid_MacAddress":"","req_bizid":""},)"
                          R"("dataBody":{"ord_no":"B-%1","patsto_no":"P1","ord_prog_stat_cd":"10","text":"주문 알림"}})")
        .arg(sequence)
        .toUtf8();
}

// Sends count messages one at a time and returns each one's latency (µs);
// arrived is set by the receiver's handler.
std::vector<double> fnMeasure(TPublisher& publisher, const QString& topic, int count, bool& arrived, int& lost)
{
    // Latencies in µs, from just before the send until the handler sets arrived; a message not
    // seen within cMessageWaitMs adds one to lost and gives no sample, so the result may be
    // shorter than count.
    std::vector<double> samples;
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        // Reset before each send so that a flag left over from the previous message is not taken
        // as this one's arrival.
        arrived = false;
        const QByteArray body = fnOrderMessage(i);
        timer.start();
        publisher.prSend(topic, body);
        if (fnWaitFor([&arrived] { return arrived; }, cMessageWaitMs))
            samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
        else
            ++lost;
    }
    return samples;
}

// Prints a median row and a p99 row comparing project with reference; the ratio is 0 when the
// reference percentile is 0.
void prPrintLatencyRows(const QString& figure, const std::vector<double>& project, const std::vector<double>& reference)
{
    // The median may cost half again a bare subscriber's, the slowest
    // hundredth twice.
    struct TRow
    {
        QString FName;
        double FFraction;
        double FRatioLimit;
    };
    for (const TRow& row : {TRow{QStringLiteral("median"), 0.5, 1.5}, TRow{QStringLiteral("p99"), 0.99, 2}}) {
        const double ours = fnPercentile(project, row.FFraction);
        const double theirs = fnPercentile(reference, row.FFraction);
        const double ratio = theirs > 0 ? ours / theirs : 0;
        // The samples are in µs and are multiplied by 1000 to give fnTimeText nanoseconds.
        prPrintBenchRow(QStringLiteral("%1, %2 of %3").arg(figure, row.FName).arg(project.size()),
                        fnTimeText(ours * 1000), fnTimeText(theirs * 1000), ratio, fnRatioTarget(ratio, row.FRatioLimit));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // 1200 messages unless --messages gives another count.
    const int messages = fnIntArgument(application.arguments(), QStringLiteral("--messages"), 1200);
    const TBrokerAddress broker = TBrokerAddress::fnFromEnvironment();
    if (!broker.fnIsSet()) {
        std::fprintf(stderr, "QX_BROKER_WSS_PORT, QX_BROKER_STOMP_PORT and QX_TEST_CA_FILE are not set\n");
        return 1;
    }
    TBenchAgent agent;
    if (!agent.fnReady()) {
        std::fprintf(stderr, "the data module did not start\n");
        return 1;
    }
    const QString topic = agent.fnTopic();
    TPublisher publisher;
    if (!publisher.fnConnect(broker.FStompPort)) {
        std::fprintf(stderr, "no publisher connection\n");
        return 1;
    }

    bool arrived = false;
    int lost = 0;
    std::vector<double> bare;
    std::vector<double> client;
    std::vector<double> queue;
    // Runs after the data module's own handler: the message is then queued.
    QObject::connect(&agent.fnModule().fnStomp(), &TStompClient::sigMessage, &agent.fnModule(), [&] {
        QString text;
        // Pops one entry from the module's order queue; arrived turns true only for a non-empty
        // text and stays true once set.
        agent.fnModule().PopOrderQue(text);
        arrived = arrived || !text.isEmpty();
    });
    // Rounded up: 1200 messages give 300 per round, while 1001 give (1001 + 3) / 4 = 251, so each
    // receiver gets 1004.
    const int perRound = (messages + cRounds - 1) / cRounds;
    const auto append = [](std::vector<double>& all, const std::vector<double>& more) {
        all.insert(all.end(), more.begin(), more.end());
    };
    for (int round = 0; round < cRounds; ++round) {
        {
            // Scoped so that each subscriber is destroyed before the next receiver subscribes.
            TBareSubscriber subscriber;
            subscriber.FOnMessage = [&arrived] { arrived = true; };
            if (!subscriber.fnSubscribe(broker, topic)) {
                std::fprintf(stderr, "the bare subscriber did not subscribe\n");
                return 1;
            }
            append(bare, fnMeasure(publisher, topic, perRound, arrived, lost));
            subscriber.prClose();
        }
        {
            TClientSubscriber subscriber;
            subscriber.FOnMessage = [&arrived] { arrived = true; };
            if (!subscriber.fnSubscribe(broker, topic)) {
                std::fprintf(stderr, "the client did not subscribe\n");
                return 1;
            }
            append(client, fnMeasure(publisher, topic, perRound, arrived, lost));
            subscriber.prClose();
        }
        QString error;
        // The data module subscribes last in each round and disconnects again at the end of it, so
        // during its turn it is the only receiver on the topic.
        if (!agent.fnConnect(broker, error)) {
            std::fprintf(stderr, "the data module did not subscribe: %s\n", qPrintable(error));
            return 1;
        }
        append(queue, fnMeasure(publisher, topic, perRound, arrived, lost));
        agent.prDisconnect();
    }
    // The printed count per receiver is perRound × cRounds, which may exceed the requested count;
    // lost is the total over all three receivers.
    std::printf("messages per receiver: %d, lost: %d\n", perRound * cRounds, lost);
    // Both figures are measured against the bare subscriber's samples.
    prPrintLatencyRows(QStringLiteral("push to the order queue"), queue, bare);
    prPrintLatencyRows(QStringLiteral("push to a TStompClient handler"), client, bare);
    return 0;
}
