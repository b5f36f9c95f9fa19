#include <gtest/gtest.h>

#include "Platform/Http.h"
#include "SimulatorFixture.h"

namespace {

const char* const cNoticeListPath = "/o2o/shop/sh/requestNoticeList";

// A well-formed reply of exactly `bytes` bytes.
QByteArray fnReplyOf(qsizetype bytes)
{
    const QByteArray head = R"({"dataHeader":{"resultCode":"0000"},"pad":")";
    const QByteArray tail = R"("})";
    return head + QByteArray(bytes - head.size() - tail.size(), 'x') + tail;
}

// The agent's client against a simulator of its own.
class ReplyCapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FServer.fnStart(QString(), error)) << error.toStdString();
    }

    QString fnUrl(const char* path) const { return FServer.FSimulator.fnBaseUrl() + QLatin1String(path); }

    TSimulatorLink FServer;
};

} // namespace

// A reply whose announced length is past the cap ends before its body is
// read: this one stalls after half its body, still under the cap, so only
// the announced length can end it before the safety time-out.
TEST_F(ReplyCapTest, AnAnnouncedLengthPastTheCapEndsTheExchangeUnread)
{
    constexpr qsizetype cCap = 64 * 1024;
    FServer.FSimulator.prScript(QLatin1String(cNoticeListPath), TSimReply::fnStall(fnReplyOf(cCap * 3 / 2)));
    THttpRequest request;
    request.FUrl = fnUrl(cNoticeListPath);
    request.FBody = "{}";
    request.FCaFile = gHttpsCaFile.fnGet();
    request.FTotalTimeoutMs = 120000;
    request.FMaxBodyBytes = cCap;

    const THttpResult result = fnHttpPost(request);

    EXPECT_FALSE(result.FOk);
    EXPECT_EQ(result.FErrorKind, ekTransfer) << result.FError.toStdString();
    EXPECT_EQ(result.FError.toStdString(), QStringLiteral("reply over %1 bytes").arg(cCap).toStdString());
    EXPECT_TRUE(result.FBody.isEmpty());
}
