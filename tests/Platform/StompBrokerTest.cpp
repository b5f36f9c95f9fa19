/*
 * Runs end-to-end checks of TStompClient against a live broker whose port and CA file come from
 * the environment, and skips every test when either is missing. Each test builds clients through
 * fnClient, which points them at the broker's wss URL and can add the test CA to their trust.
 * fnConnected starts a connect and polls the signals that TBrokerClient records. One test
 * subscribes, receives and unsubscribes through a named queue; the other checks that a client not
 * trusting the test CA is refused.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QUuid>

#include "Platform/Stomp.h"
#include "tests/support/TestSupport.h"

// End to end against the RabbitMQ broker that scripts/test.sh starts
// (scripts/broker.sh), over Web-STOMP with TLS.

namespace {

// Records every signal of its client into lists that tests poll with fnWaitUntil. The lambdas
// capture this, so the object must not move, which is why fnClient hands it out in a unique_ptr.
struct TBrokerClient
{
    TStompClient FClient;
    QList<TStompFrame> FMessages;
    QStringList FReceipts;
    QStringList FFailures;
    QStringList FErrors;
    bool FConnected = false;

    TBrokerClient()
    {
        QObject::connect(&FClient, &TStompClient::sigConnected, [this] { FConnected = true; });
        QObject::connect(&FClient, &TStompClient::sigConnectFailed, [this](const QString& r) { FFailures << r; });
        QObject::connect(&FClient, &TStompClient::sigMessage, [this](const TStompFrame& f) { FMessages << f; });
        QObject::connect(&FClient, &TStompClient::sigReceipt, [this](const QString& id) { FReceipts << id; });
        QObject::connect(&FClient, &TStompClient::sigError,
                         [this](const TStompFrame& f) { FErrors << f.fnHeader("message"); });
    }
};

class StompBroker : public testing::Test
{
protected:
    QString FPort;
    QString FCaFile;

    // A skip here stops the test before its body runs, so a missing broker reads as skipped rather
    // than failed.
    void SetUp() override
    {
        FPort = qEnvironmentVariable("QX_BROKER_WSS_PORT");
        FCaFile = qEnvironmentVariable("QX_TEST_CA_FILE");
        if (FPort.isEmpty() || FCaFile.isEmpty())
            GTEST_SKIP() << "QX_BROKER_WSS_PORT and QX_TEST_CA_FILE are not set: start the broker with "
                            "scripts/broker.sh start <folder> and source <folder>/broker.env (scripts/test.sh does this)";
    }

    // Passing false keeps the default trust store, which lacks the test CA. EXPECT_TRUE rather
    // than ASSERT_TRUE is used because gtest's ASSERT macros only work in functions returning
    // void.
    std::unique_ptr<TBrokerClient> fnClient(bool trustTestCa)
    {
        auto client = std::make_unique<TBrokerClient>();
        client->FClient.prSetUrl(QUrl(QStringLiteral("wss://localhost:%1/ws").arg(FPort)));
        client->FClient.prSetConnectTimeout(20000);
        QString error;
        if (trustTestCa) {
            EXPECT_TRUE(client->FClient.fnSetCaFile(FCaFile, error)) << error.toStdString();
        }
        return client;
    }

    // True only if CONNECTED arrived; a failure ends the wait early and leaves its reason in
    // FFailures for the caller's message. The 30 s limit is above the 20 s connect time-out set in
    // fnClient.
    static bool fnConnected(TBrokerClient& client)
    {
        QString error;
        EXPECT_TRUE(client.FClient.fnConnect(error)) << error.toStdString();
        return fnWaitUntil([&] { return client.FConnected || !client.FFailures.isEmpty(); },
                           std::chrono::seconds(30))
            && client.FConnected;
    }
};

}  // namespace

TEST_F(StompBroker, DeliversToANamedQueueSubscriptionUntilUnsubscribed)
{
    // A fresh UUID per run keeps the topic, queue name and subscription id unique, so runs do not
    // meet each other's queues on the broker.
    const QString identity = QUuid::createUuid().toString(QUuid::Id128);
    const QString topic = QStringLiteral("/topic/") + identity;
    const QString queueName = QStringLiteral("pca-%1_1").arg(identity);

    auto receiver = fnClient(true);
    receiver->FClient.prSetConnectHeaders({{"bizid", "1234567890"}, {"MacAddress", identity}, {"TokenCode", "t"}});
    // The first value is the outgoing offer and the second the incoming wish, so the CONNECT
    // carries heart-beat:0,10000.
    receiver->FClient.prSetHeartBeat(0, 10000);
    ASSERT_TRUE(fnConnected(*receiver)) << receiver->FFailures.join("|").toStdString();

    QString error;
    // The receipt header makes the broker confirm the subscription with a RECEIPT carrying the id
    // "subscribed", which the next step waits for.
    ASSERT_TRUE(receiver->FClient.fnSubscribe(identity, topic,
                                              {{"x-queue-name", queueName},
                                               {"durable", "false"},
                                               {"auto-delete", "true"},
                                               {"exclusive", "false"},
                                               {"receipt", "subscribed"}},
                                              error))
        << error.toStdString();
    // The sender starts only after the receipt, so the queue is bound to the topic before anything
    // is published there and the first message cannot be lost.
    ASSERT_TRUE(fnWaitUntil([&] { return receiver->FReceipts.contains("subscribed"); }, std::chrono::seconds(20)))
        << receiver->FErrors.join("|").toStdString();

    auto sender = fnClient(true);
    ASSERT_TRUE(fnConnected(*sender)) << sender->FFailures.join("|").toStdString();
    // The Korean text checks that the UTF-8 bytes of the body arrive unchanged.
    const QByteArray body = R"({"dataHeader":{"serviceCode":"TEST"},"dataBody":{"text":"주문"}})";
    ASSERT_TRUE(sender->FClient.fnSend(topic, body, {{"content-type", "application/json"}}, error));
    ASSERT_TRUE(fnWaitUntil([&] { return !receiver->FMessages.isEmpty(); }, std::chrono::seconds(20)))
        << receiver->FErrors.join("|").toStdString();
    EXPECT_EQ(receiver->FMessages[0].FBody, body);
    // The broker tags each MESSAGE with the subscription id given to fnSubscribe, here the
    // identity.
    EXPECT_EQ(receiver->FMessages[0].fnHeader("subscription"), identity);

    // The queue carries the name asked for: the broker routes to it by name.
    ASSERT_TRUE(sender->FClient.fnSend(QStringLiteral("/amq/queue/") + queueName, "by name", {}, error));
    ASSERT_TRUE(fnWaitUntil([&] { return receiver->FMessages.size() == 2; }, std::chrono::seconds(20)))
        << sender->FErrors.join("|").toStdString();
    EXPECT_EQ(receiver->FMessages[1].FBody, "by name");

    // Unsubscribe, then a disconnect that is awaited until the client reports ssDisconnected,
    // before checking that no ERROR frame came during the whole exchange.
    ASSERT_TRUE(receiver->FClient.fnUnsubscribe(identity, error));
    receiver->FClient.prDisconnect();
    ASSERT_TRUE(fnWaitUntil([&] { return receiver->FClient.fnState() == TStompClient::ssDisconnected; },
                            std::chrono::seconds(20)));
    EXPECT_TRUE(receiver->FErrors.isEmpty()) << receiver->FErrors.join("|").toStdString();
    sender->FClient.prDisconnect();
}

// fnConnect only starts the attempt, so it succeeds; the refusal arrives later as
// sigConnectFailed, and its reason must mention the certificate.
TEST_F(StompBroker, RefusesACertificateOutsideTheTrustStore)
{
    auto client = fnClient(false);
    QString error;
    ASSERT_TRUE(client->FClient.fnConnect(error));
    ASSERT_TRUE(fnWaitUntil([&] { return !client->FFailures.isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(client->FConnected);
    EXPECT_TRUE(client->FFailures[0].contains("certificate", Qt::CaseInsensitive))
        << client->FFailures[0].toStdString();
}
