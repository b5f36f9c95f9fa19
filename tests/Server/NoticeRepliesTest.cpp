#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Server/uNoticeReplies.h"

namespace {

const QString cTag = QStringLiteral("uNoticeAll.WMResponseNoticeList");

QJsonObject fnHead(const char* code, const char* message)
{
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("S")},
                       {QStringLiteral("resultCode"), QString::fromUtf8(code)},
                       {QStringLiteral("resultMsg"), QString::fromUtf8(message)}};
}

QJsonObject fnListEntry(const char* important, const QString& title, int serNo)
{
    return QJsonObject{{QStringLiteral("top_ntce_yn"), QString::fromUtf8(important)},
                       {QStringLiteral("ntce_ttle"), title},
                       {QStringLiteral("reg_dttm"), QStringLiteral("2026-12-0%1").arg(serNo % 10)},
                       {QStringLiteral("ntce_ser_no"), serNo}};
}

QString fnReply(const QJsonObject& head, const QJsonObject& body)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("head"), head}, {QStringLiteral("body"), body}}).toJson());
}

QString fnListReply(const QJsonArray& list, const char* code = "0000", const char* message = "OK")
{
    return fnReply(fnHead(code, message), QJsonObject{{QStringLiteral("list01"), list}});
}

QList<int64_t> fnSerNos(const QList<TNoticeRow>& rows)
{
    QList<int64_t> serNos;
    for (const TNoticeRow& row : rows)
        serNos.append(row.FSerNo);
    return serNos;
}

TEST(NoticeList, ImportantNoticesComeFirstEachGroupInReplyOrder)
{
    QList<TNoticeRow> rows;
    const QJsonArray list{fnListEntry("0", QStringLiteral("a"), 1), fnListEntry("1", QStringLiteral("b"), 2),
                          fnListEntry("0", QStringLiteral("c"), 3), fnListEntry("1", QStringLiteral("d"), 4),
                          fnListEntry("null", QStringLiteral("e"), 5)};
    ASSERT_EQ(fnReadNoticeList(cTag, fnListReply(list), rows), nrsRead);
    EXPECT_EQ(fnSerNos(rows), (QList<int64_t>{2, 4, 1, 3, 5}));
    EXPECT_TRUE(rows[0].FImportant);
    EXPECT_FALSE(rows[2].FImportant);
    EXPECT_EQ(rows[1].FTitle, QStringLiteral("d"));
    EXPECT_EQ(rows[1].FRegDttm, QStringLiteral("2026-12-04"));

    ASSERT_EQ(fnReadNoticeList(cTag, fnListReply({fnListEntry("1", QStringLiteral("x"), 9)}), rows), nrsRead);
    EXPECT_EQ(fnSerNos(rows), (QList<int64_t>{9}));
    ASSERT_EQ(fnReadNoticeList(cTag, fnListReply({}), rows), nrsRead);
    EXPECT_TRUE(rows.isEmpty());
}

TEST(NoticeList, OnlyZeroesWithOkCountAsSuccess)
{
    QList<TNoticeRow> rows;
    const QJsonArray list{fnListEntry("1", QStringLiteral("a"), 1)};
    EXPECT_EQ(fnReadNoticeList(cTag, fnListReply(list, "0000", "NONE"), rows), nrsRefused);
    EXPECT_EQ(fnReadNoticeList(cTag, fnListReply(list, "9999", "OK"), rows), nrsRefused);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(fnReadNoticeList(cTag, QStringLiteral("{not json"), rows), nrsUnreadable);
    EXPECT_EQ(fnReadNoticeList(cTag, QStringLiteral("{\"body\":{}}"), rows), nrsUnreadable);
}

TEST(NoticeList, ABrokenEntryKeepsTheRowsBeforeIt)
{
    QList<TNoticeRow> rows;
    QJsonObject broken = fnListEntry("0", QStringLiteral("b"), 2);
    broken.insert(QStringLiteral("ntce_ser_no"), QStringLiteral("two"));
    const QJsonArray list{fnListEntry("1", QStringLiteral("a"), 1), broken, fnListEntry("0", QStringLiteral("c"), 3)};
    ASSERT_EQ(fnReadNoticeList(cTag, fnListReply(list), rows), nrsRead);
    EXPECT_EQ(fnSerNos(rows), (QList<int64_t>{1}));
}

TEST(NoticeList, TitlesFromFortyEightCharactersAreCut)
{
    const QString title47 = QString(47, u'가');
    const QString title48 = QString(48, u'가');
    EXPECT_EQ(fnNoticeListTitle(title47), title47);
    EXPECT_EQ(fnNoticeListTitle(title48), QString(44, u'가') + QStringLiteral("..."));
}

TEST(NoticeDetail, ReadsTheNoticeUnlessTheServiceSaysNone)
{
    const QJsonObject detail{{QStringLiteral("top_ntce_yn"), QStringLiteral("1")},
                             {QStringLiteral("ntce_ttle"), QStringLiteral("<b>점검</b>")},
                             {QStringLiteral("ntce_cont"), QStringLiteral("본문")},
                             {QStringLiteral("file_path_nm"), QStringLiteral("null")}};
    const QJsonObject body{{QStringLiteral("noticeDetail"), detail}};
    TNoticeDetail read;
    ASSERT_EQ(fnReadNoticeDetail(cTag, fnReply(fnHead("0000", "SUCCESS"), body), read), nrsRead);
    EXPECT_TRUE(read.FImportant);
    EXPECT_EQ(read.FTitle, QStringLiteral("<b>점검</b>"));
    EXPECT_EQ(read.FCont, QStringLiteral("본문"));
    EXPECT_TRUE(read.FFilePathNm.isEmpty());
    EXPECT_EQ(fnReadNoticeDetail(cTag, fnReply(fnHead("0000", "NONE"), body), read), nrsRefused);
    EXPECT_TRUE(read.FTitle.isEmpty());
}

TEST(NoticeRequests, CarryTheSerialNumberAsANumber)
{
    EXPECT_EQ(fnNoticeListRequest(), QStringLiteral("{\"dataHeader\":{\"QXVType\":\"1\",\"serviceCode\":\"\"},\"dataBody\":{}}"));
    EXPECT_EQ(fnNoticeDetailRequest(42),
              QStringLiteral("{\"dataHeader\":{\"QXVType\":\"1\",\"serviceCode\":\"\"},\"dataBody\":{\"ntce_ser_no\":42}}"));
}

} // namespace
