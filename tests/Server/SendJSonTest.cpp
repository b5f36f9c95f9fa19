#include <gtest/gtest.h>

#include "Agent/Common/uMessages.h"
#include "Agent/Server/uSendJSon.h"
#include "tests/support/HttpFake.h"
#include "ServerTestSupport.h"

namespace {

const QString cUrl = QStringLiteral("https://localhost:1/o2o/shop/pu/requestOrderList");

class SendJSonTest : public ::testing::Test
{
protected:
    TServerLinkFixture FLink;
    THttpFake FHttp;
};

struct TSequenceStep
{
    const char* FName;
    THttpResult FReply;
    bool FResult;
    int32_t FErrorCount;
    QList<int> FMessages;
};

} // namespace

TEST_F(SendJSonTest, ErrorCountSequenceAndMainWindowMessages)
{
    const THttpResult failure = THttpFake::fnFailure(ekConnect, QStringLiteral("refused"));
    QList<TSequenceStep> steps;
    for (int i = 1; i <= 9; ++i)
        steps.append({"failure before the tenth", failure, false, i, {WM_OTSDISCONNECTED}});
    steps.append({"tenth failure", failure, false, 10, {WM_OTSDISCONNECTED, WM_SERVICEFAILURE}});
    steps.append({"HTTP 500 counts", THttpFake::fnReply("oops", 500), false, 11,
                  {WM_OTSDISCONNECTED, WM_SERVICEFAILURE}});
    steps.append({"blank reply repeats the failure", THttpFake::fnReply(" \r\n "), false, 11, {WM_SERVICEFAILURE}});
    steps.append({"TERROR expires the session only", THttpFake::fnReply(R"({"head":{"resultCode":"TERROR"}})"),
                  false, 11, {WM_SESSIONEXPIRED}});
    steps.append({"success recovers", THttpFake::fnReply(R"({"head":{"resultCode":"0000"}})"), true, 0,
                  {WM_SERVICERECOVERED, WM_OTSCONNECTED}});
    steps.append({"second success is quiet", THttpFake::fnReply("{}"), true, 0, {}});

    for (const TSequenceStep& step : steps) {
        SCOPED_TRACE(step.FName);
        FHttp.prQueue(step.FReply);
        QString reply;
        EXPECT_EQ(fnSendJSonObject(cUrl, QStringLiteral("{}"), reply), step.FResult);
        EXPECT_EQ(gHttpErrorCount.load(), step.FErrorCount);
        EXPECT_EQ(FLink.FMainWindow.fnTakeMessages(), step.FMessages);
    }
}

TEST_F(SendJSonTest, ReplyIsHandedBackAsReceived)
{
    struct TCase
    {
        const char* FName;
        QByteArray FBody;
        bool FResult;
    };
    const TCase cases[] = {
        {"blanks around a reply stay", " {\"a\":\"\xEC\x95\x88\"} \n", true},
        {"blank reply is still handed back", "   ", false},
        {"TERROR reply is still handed back", "TERROR", false},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        FHttp.prQueue(THttpFake::fnReply(row.FBody));
        QString reply = QStringLiteral("before");
        EXPECT_EQ(fnSendJSonObject(cUrl, QStringLiteral("{}"), reply), row.FResult);
        EXPECT_EQ(reply, QString::fromUtf8(row.FBody));
    }
    FHttp.prQueue(THttpFake::fnFailure(ekTimeout, QStringLiteral("late")));
    QString reply = QStringLiteral("before");
    EXPECT_FALSE(fnSendJSonObject(cUrl, QStringLiteral("{}"), reply));
    EXPECT_EQ(reply, QStringLiteral("before"));
}

TEST_F(SendJSonTest, RequestCarriesJsonBearerAndTimeouts)
{
    QString reply;
    fnSendJSonObject(cUrl, QStringLiteral("{\"k\":\"값\"}"), reply);
    gAccessToken.prSet(QStringLiteral("tok123"));
    gHttpsCaFile.prSet(QStringLiteral("/ca.crt"));
    fnSendJSonObject(cUrl, QStringLiteral("{}"), 1234, reply);

    const QList<THttpRequest> requests = FHttp.fnRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].FUrl, cUrl);
    EXPECT_EQ(requests[0].FBody, QStringLiteral("{\"k\":\"값\"}").toUtf8());
    EXPECT_TRUE(requests[0].FHeaders.contains("Content-Type: application/json; charset=utf-8"));
    EXPECT_TRUE(requests[0].FHeaders.contains("Authorization:Bearer "));
    EXPECT_EQ(requests[0].FReadTimeoutMs, 30000);
    EXPECT_TRUE(requests[1].FHeaders.contains("Authorization:Bearer tok123"));
    EXPECT_EQ(requests[1].FReadTimeoutMs, 1234);
    EXPECT_EQ(requests[1].FCaFile, QStringLiteral("/ca.crt"));
}

TEST_F(SendJSonTest, NoRequestLeavesWhileTheNetworkIsDown)
{
    gHttpErrorCount = 3;
    FLink.FNetwork.prSetOnline(false);
    FLink.FWatch.prCheck();
    FLink.FMainWindow.fnTakeMessages();

    QString reply = QStringLiteral("before");
    EXPECT_FALSE(fnSendJSonObject(cUrl, QStringLiteral("{}"), reply));
    EXPECT_TRUE(FHttp.fnRequests().isEmpty());
    EXPECT_EQ(reply, QStringLiteral("before"));
    EXPECT_EQ(gHttpErrorCount.load(), 3);
    EXPECT_TRUE(FLink.FMainWindow.fnTakeMessages().isEmpty());

    // The login does not wait for the watch.
    EXPECT_TRUE(fnSendJSonLogin(cUrl, QStringLiteral("{}"), reply, 0));
    EXPECT_EQ(FHttp.fnRequests().size(), 1);
}

TEST_F(SendJSonTest, WithoutMainWindowFailuresAreCountedButNotPosted)
{
    gMainWindowHandle = cNoHandle;
    FHttp.prSetDefault(THttpFake::fnFailure(ekConnect, QStringLiteral("refused")));
    QString reply;
    for (int i = 0; i < 10; ++i)
        fnSendJSonObject(cUrl, QStringLiteral("{}"), reply);
    EXPECT_EQ(gHttpErrorCount.load(), 10);
    EXPECT_TRUE(FLink.FMainWindow.fnTakeMessages().isEmpty());
}

TEST_F(SendJSonTest, LoginNeitherCountsNorPostsNorSendsToken)
{
    gAccessToken.prSet(QStringLiteral("tok123"));
    FHttp.prQueue(THttpFake::fnFailure(ekConnect, QStringLiteral("refused")));
    FHttp.prQueue(THttpFake::fnReply("TERROR"));
    QString reply;
    EXPECT_FALSE(fnSendJSonLogin(cUrl, QStringLiteral("{}"), reply, 2500));
    EXPECT_TRUE(fnSendJSonLogin(cUrl, QStringLiteral("{}"), reply, 0));
    EXPECT_EQ(gHttpErrorCount.load(), 0);
    EXPECT_TRUE(FLink.FMainWindow.fnTakeMessages().isEmpty());
    const QList<THttpRequest> requests = FHttp.fnRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].FConnectTimeoutMs, 2500);
    EXPECT_EQ(requests[1].FConnectTimeoutMs, 0);
    for (const THttpRequest& request : requests)
        for (const QByteArray& header : request.FHeaders)
            EXPECT_FALSE(header.startsWith("Authorization"));
}
