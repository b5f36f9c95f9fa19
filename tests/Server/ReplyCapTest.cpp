#include <gtest/gtest.h>

#include <ostream>

#include "Agent/Common/uMessages.h"
#include "Agent/Server/uSendJSon.h"
#include "Platform/Http.h"
#include "SimulatorFixture.h"

namespace {

// The most a reply may bring: a day's order list or an order of many menu
// lines needs room, an ordinary reply is a few kB.
constexpr qsizetype cSmallCap = 1024 * 1024;
constexpr qsizetype cLargeCap = 16 * 1024 * 1024;

const char* const cNoticeListPath = "/o2o/shop/sh/requestNoticeList";
const char* const cCheckLoginPath = "/o2o/shop/lo/requestCheckLogin";
const char* const cOrderListPath = "/o2o/shop/pu/requestOrderList";
const char* const cOrderDetailPath = "/o2o/shop/pu/requestOrderDetail";
const char* const cSpclStoDetailPath = "/o2o/shop/pu/requestOrderDetailForSpclSto";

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

    QString fnLog() const
    {
        prFreeLog();
        return fnReadFolderText(FServer.FLink.FDir.fnFile(QStringLiteral("logs")));
    }

    TSimulatorLink FServer;
};

enum TSender { sdObject, sdLogin };

struct TCapCase
{
    const char* FName;
    const char* FPath;
    TSender FSender;
    qsizetype FBytes;
    qsizetype FCap;    // the cap the path has
};

void PrintTo(const TCapCase& row, std::ostream* out)
{
    *out << row.FName;
}

class ReplyCapCaseTest : public ReplyCapTest, public ::testing::WithParamInterface<TCapCase>
{
};

} // namespace

// A reply past its path's cap is a failed exchange like any other broken
// reply: nothing of it is handed back, and the log tells the cap.
TEST_P(ReplyCapCaseTest, AReplyPastItsPathsCapFailsAsATransfer)
{
    const TCapCase& row = GetParam();
    const QByteArray body = fnReplyOf(row.FBytes);
    FServer.FSimulator.prScript(QLatin1String(row.FPath), TSimReply::fnRaw(body));
    QString reply = QStringLiteral("before");
    const bool sent = row.FSender == sdObject
                          ? fnSendJSonObject(fnUrl(row.FPath), QStringLiteral("{}"), reply)
                          : fnSendJSonLogin(fnUrl(row.FPath), QStringLiteral("{}"), reply, 0);
    const bool accepted = row.FBytes <= row.FCap;
    const QString refusal = QStringLiteral("%1 | Transfer, reply over %2 bytes")
                                .arg(row.FSender == sdObject ? QStringLiteral("uCommon.fnSendJSonObject")
                                                             : QStringLiteral("uCommon.fnSendJSonLogin"))
                                .arg(row.FCap);

    EXPECT_EQ(sent, accepted);
    EXPECT_EQ(FServer.FSimulator.fnRequests(QLatin1String(row.FPath)).size(), 1);
    // Compared whole, but never printed whole: the replies run to megabytes.
    if (accepted) {
        EXPECT_TRUE(reply == QString::fromUtf8(body)) << reply.size() << " characters handed back";
        EXPECT_EQ(gHttpErrorCount.load(), 0);
        EXPECT_FALSE(fnLog().contains(QStringLiteral("reply over")));
        return;
    }
    EXPECT_TRUE(reply == QStringLiteral("before")) << reply.size() << " characters handed back";
    EXPECT_TRUE(fnLog().contains(refusal)) << refusal.toStdString();
    // Only the ordinary request counts errors and tells the main window.
    EXPECT_EQ(gHttpErrorCount.load(), row.FSender == sdObject ? 1 : 0);
    EXPECT_EQ(FServer.FLink.FMainWindow.fnTakeMessages(),
              row.FSender == sdObject ? QList<int>{WM_OTSDISCONNECTED} : QList<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ReplyCapCaseTest,
    ::testing::Values(
        TCapCase{"OrdinaryReplyAtTheSmallCap", cNoticeListPath, sdObject, cSmallCap, cSmallCap},
        TCapCase{"OrdinaryReplyJustPastTheSmallCap", cNoticeListPath, sdObject, cSmallCap + 1, cSmallCap},
        TCapCase{"LoginReplyAtTheSmallCap", cCheckLoginPath, sdLogin, cSmallCap, cSmallCap},
        TCapCase{"LoginReplyJustPastTheSmallCap", cCheckLoginPath, sdLogin, cSmallCap + 1, cSmallCap},
        TCapCase{"OrderListPastTheSmallCap", cOrderListPath, sdObject, 4 * cSmallCap, cLargeCap},
        TCapCase{"OrderDetailPastTheSmallCap", cOrderDetailPath, sdObject, 4 * cSmallCap, cLargeCap},
        TCapCase{"OrderDetailForSpclStoPastTheSmallCap", cSpclStoDetailPath, sdObject, 4 * cSmallCap, cLargeCap},
        TCapCase{"OrderListAtTheLargeCap", cOrderListPath, sdObject, cLargeCap, cLargeCap},
        TCapCase{"OrderDetailJustPastTheLargeCap", cOrderDetailPath, sdObject, cLargeCap + 1, cLargeCap}),
    [](const auto& info) { return std::string(info.param.FName); });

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
