#include <gtest/gtest.h>

#include <QImage>
#include <QMap>

#include "Agent/Server/uNoticeReplies.h"
#include "Agent/Server/uSendJSon.h"
#include "Platform/Http.h"
#include "SimulatorFixture.h"

namespace {

const QString cTag = QStringLiteral("NoticeSimulatorTest");

// The simulator's notices as the agent reads them, and their pictures.
class NoticeSimulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FServer.fnStart(QString(), error)) << error.toStdString();
    }

    QString fnPost(const QString& url, const QString& request)
    {
        QString reply;
        EXPECT_TRUE(fnSendJSonObject(url, request, reply));
        return reply;
    }

    // The stalled picture needs a short time-out; the huge one a long one, so
    // that it runs into the size cap even on a loaded machine.
    THttpResult fnGetPicture(const QString& url, int32_t totalTimeoutMs)
    {
        THttpRequest request;
        request.FUrl = url;
        request.FCaFile = gHttpsCaFile.fnGet();
        request.FTotalTimeoutMs = totalTimeoutMs;
        request.FMaxBodyBytes = 10 * 1024 * 1024;
        return fnHttpGet(request);
    }

    TSimulatorLink FServer;
};

TEST_F(NoticeSimulatorTest, ListAndDetailsCarryEveryKindOfPicture)
{
    QList<TNoticeRow> rows;
    ASSERT_EQ(fnReadNoticeList(cTag, fnPost(gUrlRequestNoticeList.fnGet(), fnNoticeListRequest()), rows), nrsRead);
    ASSERT_GE(rows.size(), 8);
    EXPECT_TRUE(rows[0].FImportant);
    EXPECT_TRUE(rows[1].FImportant);
    EXPECT_FALSE(rows[2].FImportant);
    QList<qsizetype> lengths;
    for (const TNoticeRow& row : rows)
        lengths.append(row.FTitle.size());
    EXPECT_TRUE(lengths.contains(47));
    EXPECT_TRUE(lengths.contains(48));

    QMap<QString, int> widths;
    for (const TNoticeRow& row : rows) {
        TNoticeDetail detail;
        ASSERT_EQ(fnReadNoticeDetail(cTag, fnPost(gUrlRequestNoticeDetail.fnGet(), fnNoticeDetailRequest(row.FSerNo)),
                                     detail),
                  nrsRead);
        EXPECT_EQ(detail.FTitle, row.FTitle);
        if (detail.FFilePathNm.isEmpty())
            continue;
        const QString name = detail.FFilePathNm.section(u'/', -1);
        const THttpResult picture = fnGetPicture(detail.FFilePathNm, name == QLatin1String("huge.png") ? 120000 : 3000);
        if (name == QLatin1String("stalled.png")) {
            EXPECT_EQ(picture.FErrorKind, ekTimeout);
        } else if (name == QLatin1String("huge.png")) {
            EXPECT_EQ(picture.FErrorKind, ekTransfer) << picture.FError.toStdString();
        } else {
            ASSERT_TRUE(picture.FOk) << name.toStdString();
            const QImage image = QImage::fromData(picture.FBody);
            EXPECT_FALSE(image.isNull()) << name.toStdString();
            widths.insert(name, image.width());
        }
    }
    EXPECT_EQ(widths.value(QStringLiteral("pic-760.png")), 760);
    EXPECT_EQ(widths.value(QStringLiteral("pic-761.png")), 761);
    EXPECT_EQ(widths.value(QStringLiteral("pic-1600.jpg")), 1600);
    EXPECT_EQ(widths.value(QStringLiteral("pic.gif")), 1);
    // Each picture GET is recorded with its headers, none of them credentials.
    for (const TSimRequest& request : FServer.FSimulator.fnRequests()) {
        if (request.FMethod == QLatin1String("GET")) {
            EXPECT_TRUE(request.fnHeader("Authorization").isEmpty()) << request.FPath.toStdString();
        }
    }

    TNoticeDetail none;
    EXPECT_EQ(fnReadNoticeDetail(cTag, fnPost(gUrlRequestNoticeDetail.fnGet(), fnNoticeDetailRequest(1)), none),
              nrsRefused);
}

// The important notice set through the control port, as the demo's script
// sets it, is one of the service's notices: listed, and its detail says
// what it announces. Without one, its number stays unknown.
TEST_F(NoticeSimulatorTest, TheTopNoticeOpensTheNoticeItAnnounces)
{
    TNoticeDetail unknown;
    ASSERT_EQ(fnReadNoticeDetail(cTag, fnPost(gUrlRequestNoticeDetail.fnGet(), fnNoticeDetailRequest(1)), unknown),
              nrsRefused);
    const QString title = QStringLiteral("포카니 주문접수 프로그램 점검 안내");
    ASSERT_TRUE(FServer.fnControl("POST", "/notices",
                                  QStringLiteral(R"({"topNotice":{"ntce_ser_no":1,"ntce_ttle":"%1","top_ntce_yn":"1"}})")
                                      .arg(title)
                                      .toUtf8())
                    .startsWith("HTTP/1.1 200"));

    TNoticeDetail detail;
    ASSERT_EQ(fnReadNoticeDetail(cTag, fnPost(gUrlRequestNoticeDetail.fnGet(), fnNoticeDetailRequest(1)), detail),
              nrsRead);
    EXPECT_EQ(detail.FTitle, title);
    EXPECT_TRUE(detail.FImportant);
    EXPECT_TRUE(detail.FCont.startsWith(title)) << detail.FCont.toStdString();
    EXPECT_TRUE(detail.FFilePathNm.isEmpty());
    QList<TNoticeRow> rows;
    ASSERT_EQ(fnReadNoticeList(cTag, fnPost(gUrlRequestNoticeList.fnGet(), fnNoticeListRequest()), rows), nrsRead);
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[0].FSerNo, 1);
    EXPECT_EQ(rows[0].FTitle, title);
    EXPECT_TRUE(rows[0].FImportant);

    // A top notice that names one of the notices adds none.
    ASSERT_TRUE(FServer.fnControl("POST", "/notices",
                                  R"({"topNotice":{"ntce_ser_no":104,"ntce_ttle":"x","top_ntce_yn":"1"}})")
                    .startsWith("HTTP/1.1 200"));
    ASSERT_EQ(fnReadNoticeList(cTag, fnPost(gUrlRequestNoticeList.fnGet(), fnNoticeListRequest()), rows), nrsRead);
    EXPECT_EQ(rows.size(), 8);
    ASSERT_EQ(fnReadNoticeDetail(cTag, fnPost(gUrlRequestNoticeDetail.fnGet(), fnNoticeDetailRequest(104)), detail),
              nrsRead);
    EXPECT_EQ(detail.FTitle, QStringLiteral("서비스 이용약관 개정 안내"));
}

} // namespace
