#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uSendJSon.h"
#include "SimulatorFixture.h"

// Servers that close the connections the agent keeps, at the worst moment:
// as the agent's next request comes. A query then goes out once more and
// gets its reply, so it neither fails nor counts toward the service-failure
// alarm; an action is never sent twice.

namespace {

const QString cQueryPath = QStringLiteral("/o2o/shop/pu/requestOrderList");
const QString cActionPath = QStringLiteral("/o2o/shop/pu/requestOrderAccept");
const QString cRequestText = QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":""},"dataBody":{}})");

enum TSendKind { skQuery, skAction };

struct TServerCase
{
    const char* FName;
    int FKeepIdleLimitMs;     // the server's
    int FGapMs;               // the agent's pause before each further request
    QList<TSendKind> FSends;
};

void PrintTo(const TServerCase& row, std::ostream* out)
{
    *out << row.FName;
}

class KeptConnectionCloseTest : public ::testing::TestWithParam<TServerCase>
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FServer.fnStart(QString(), error)) << error.toStdString();
        FServer.FSimulator.prSetStanding(cQueryPath, TSimReply::fnSuccess());
        FServer.FSimulator.prSetStanding(cActionPath, TSimReply::fnSuccess());
    }

    // Lets the agent's connection stand idle for the gap since its last reply.
    static void prIdle(std::chrono::steady_clock::time_point since, int gapMs)
    {
        ASSERT_TRUE(fnWaitUntil([&] { return std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(gapMs); },
                                std::chrono::milliseconds(gapMs + 10000)));
    }

    TSimulatorLink FServer;
};

} // namespace

TEST_P(KeptConnectionCloseTest, NoQueryFailsAndNoActionIsSentTwice)
{
    const TServerCase& row = GetParam();
    FServer.FSimulator.prSetKeepIdleLimit(row.FKeepIdleLimitMs);
    int failedQueries = 0;
    int failedActions = 0;
    int actionsSent = 0;
    auto lastReply = std::chrono::steady_clock::now();
    for (qsizetype i = 0; i < row.FSends.size(); ++i) {
        if (i > 0)
            prIdle(lastReply, row.FGapMs);
        const bool query = row.FSends[i] == skQuery;
        QString reply;
        const bool sent = fnSendJSonObject(query ? gUrlRequestOrderList.fnGet() : gUrlRequestOrderAccept.fnGet(),
                                           cRequestText, reply);
        lastReply = std::chrono::steady_clock::now();
        if (query && !sent)
            ++failedQueries;
        if (!query) {
            ++actionsSent;
            failedActions += sent ? 0 : 1;
        }
    }

    EXPECT_EQ(failedQueries, 0);
    EXPECT_EQ(FServer.FSimulator.fnRequests(cActionPath).size(), actionsSent);
    // Only what failed counts toward the alarm.
    EXPECT_EQ(FServer.FLink.FMainWindow.fnTakeMessages().count(WM_OTSDISCONNECTED), failedActions);
    // The servers did close under the agent's requests, queries among them.
    bool queryMetClose = false;
    for (const TSimRequest& request : FServer.FSimulator.fnRequests(cQueryPath))
        queryMetClose = queryMetClose || request.FUnanswered;
    EXPECT_TRUE(queryMetClose);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, KeptConnectionCloseTest,
    ::testing::Values(
        TServerCase{"ClosesAfterEachReply", 0, 0,
                    {skQuery, skQuery, skAction, skQuery, skAction, skAction, skQuery, skQuery}},
        TServerCase{"ClosesConnectionsIdleFor1s", 1000, 1000, {skQuery, skQuery, skAction, skQuery}}),
    [](const auto& info) { return std::string(info.param.FName); });
