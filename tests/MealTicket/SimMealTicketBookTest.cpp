/*
 * Tests TSimMealTicketBook by sending it requests shaped as the service receives them and reading
 * its JSON answers. SetUp adds two tickets. fnAnswer wraps a body in dataHeader and dataBody and
 * passes the service's clock separately from the machine's. fnAsk flattens an answer into its head
 * code plus one "number code" line per ticket. fnTickets and fnTakePushes expose the book's counts
 * and queued notices.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tools/simulator/uSimMealTicketBook.h"

namespace {

// The service's side of the ticket paths, asked directly.
class SimMealTicketBookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QJsonArray codes;
        QString error;
        // The returned codes and error text are not checked; only the adding's success is
        // asserted.
        ASSERT_TRUE(FBook.fnAddTickets(
            QJsonObject{{QStringLiteral("tickets"), QJsonArray{QJsonObject{{QStringLiteral("meal_tckt_no"), cFirst}},
                                                               QJsonObject{{QStringLiteral("meal_tckt_no"), cSecond}}}}},
            codes, error));
    }

    // The book's answer at the service's time `now`; nullopt when the path is not its own.
    std::optional<QJsonObject> fnAnswer(const QString& path, const QJsonObject& body, const QString& serviceCode,
                                        const QDateTime& now = QDateTime(QDate(2025, 6, 14), QTime(12, 10)))
    {
        TSimRequest request;
        request.FMethod = QStringLiteral("POST");
        request.FPath = path;
        // The header carries QXVType "1" and the given service code; the caller's body goes under
        // dataBody.
        request.FJson = QJsonDocument(QJsonObject{
            {QStringLiteral("dataHeader"),
             QJsonObject{{QStringLiteral("QXVType"), QStringLiteral("1")}, {QStringLiteral("serviceCode"), serviceCode}}},
            {QStringLiteral("dataBody"), body}});
        const std::optional<TSimReply> reply = FBook.fnAnswer(request, now);
        // No reply means the book does not handle this path.
        if (!reply)
            return std::nullopt;
        // The reply body is parsed as a JSON object; a body that is not an object gives an empty
        // one.
        return QJsonDocument::fromJson(reply->FBody).object();
    }

    // The answer's head code and, per ticket, "<number> <result_code>".
    QStringList fnAsk(const QString& path, const QJsonObject& body, const QString& serviceCode = QString())
    {
        const std::optional<QJsonObject> reply = fnAnswer(path, body, serviceCode);
        // The single "none" line tells an unhandled path apart from any real answer.
        if (!reply)
            return {QStringLiteral("none")};
        const QJsonObject& answer = *reply;
        // The first line is head.resultCode; each response_list entry then adds its ticket number
        // and result_code.
        QStringList lines{answer.value(QStringLiteral("head")).toObject().value(QStringLiteral("resultCode")).toString()};
        for (const QJsonValue& element :
             answer.value(QStringLiteral("body")).toObject().value(QStringLiteral("response_list")).toArray())
            lines << element.toObject().value(QStringLiteral("meal_tckt_no")).toString() + QLatin1Char(' ')
                         + element.toObject().value(QStringLiteral("result_code")).toString();
        return lines;
    }

    static QJsonObject fnUse(const QString& number, const QString& time, const QString& device)
    {
        // Store, menu and amount are fixed, so a use differs only by ticket number, QR time and
        // device.
        return QJsonObject{{QStringLiteral("patsto_no"), QStringLiteral("P0001")},
                           {QStringLiteral("meal_tckt_no"), number},
                           {QStringLiteral("qr_dttm"), time},
                           {QStringLiteral("menu_id"), QStringLiteral("M01")},
                           {QStringLiteral("menu_amt"), QStringLiteral("6500")},
                           {QStringLiteral("device_uuid"), device}};
    }

    QStringList fnCertify(const QJsonArray& uses)
    {
        return fnAsk(cCertificationPath, QJsonObject{{QStringLiteral("ticket_list"), uses}});
    }

    // The tickets that the same-day page sees as used when the service's clock reads `now`.
    QStringList fnTodayUses(const QDateTime& now)
    {
        // Asks for used tickets (use_yn 1) with no ticket number, under service code PU01.
        const QJsonObject body{{QStringLiteral("biz_reg_no"), QStringLiteral("1234567890")},
                               {QStringLiteral("use_yn"), 1},
                               {QStringLiteral("meal_tckt_no"), QString()}};
        const std::optional<QJsonObject> reply =
            fnAnswer(QStringLiteral("/api/cftra/requestCafeteriaTicketList"), body, QStringLiteral("PU01"), now);
        if (!reply)
            return {QStringLiteral("none")};
        QStringList numbers;
        for (const QJsonValue& use :
             reply->value(QStringLiteral("body")).toObject().value(QStringLiteral("ticket_list")).toArray())
            numbers << use.toObject().value(QStringLiteral("meal_tckt_no")).toString();
        return numbers;
    }

    int fnCertifications(const QString& number) const
    {
        // Reads the book's count of certifications for the ticket; -1 means the number is not in
        // the book.
        for (const QJsonValue& ticket : FBook.fnTickets())
            if (ticket.toObject().value(QStringLiteral("meal_tckt_no")).toString() == number)
                return ticket.toObject().value(QStringLiteral("certifications")).toInt();
        return -1;
    }

    static inline const QString cFirst = QStringLiteral("Q25F14A7K2M0001");
    static inline const QString cSecond = QStringLiteral("Q25F14A7K2M0002");
    // Never added to the book, so its uses are answered 8101.
    static inline const QString cUnknown = QStringLiteral("Q25F14A7K2M0009");
    static inline const QString cCertificationPath = QStringLiteral("/api/cftra/requestCafeteriaTicketCertification");
    TSimMealTicketBook FBook;
};

TEST_F(SimMealTicketBookTest, BatchCountsEachUseOnceAndRepeatsItsAnswer)
{
    const QString at = QStringLiteral("20250614120000");
    const QString device = QStringLiteral("QXV000000001");
    // The head stays 0000 even when one ticket in the batch is unknown. cFirst is counted and
    // cUnknown gets 8101.
    EXPECT_EQ(fnCertify({fnUse(cFirst, at, device), fnUse(cUnknown, at, device)}),
              QStringList({QStringLiteral("0000"), cFirst + QStringLiteral(" 0000"), cUnknown + QStringLiteral(" 8101")}));
    // The same use again (its answer was lost), and a second use of it.
    EXPECT_EQ(fnCertify({fnUse(cFirst, at, device)}), QStringList({QStringLiteral("0000"), cFirst + QStringLiteral(" 0000")}));
    EXPECT_EQ(fnCertify({fnUse(cFirst, QStringLiteral("20250614120500"), device)}),
              QStringList({QStringLiteral("0000"), cFirst + QStringLiteral(" 8102")}));
    EXPECT_EQ(fnCertify({fnUse(cFirst, at, QStringLiteral("QXV000000002"))}),
              QStringList({QStringLiteral("0000"), cFirst + QStringLiteral(" 8102")}));
    EXPECT_EQ(fnCertifications(cFirst), 1);
    EXPECT_EQ(fnCertify({}), QStringList{QStringLiteral("9000")});
}

TEST_F(SimMealTicketBookTest, CancelFreesTheTicketAndTellsTheDevice)
{
    // value(1) is the first ticket line after the head code.
    ASSERT_EQ(fnCertify({fnUse(cFirst, QStringLiteral("20250614120000"), QStringLiteral("QXV000000001"))}).value(1),
              cFirst + QStringLiteral(" 0000"));
    const QJsonObject cancel{{QStringLiteral("patsto_no"), QStringLiteral("P0001")},
                             {QStringLiteral("meal_tckt_no"), cFirst},
                             {QStringLiteral("qr_chksum"), QString()},
                             {QStringLiteral("cncl_yn"), QStringLiteral("1")}};
    const QString cancelPath = QStringLiteral("/api/cftra/requestCafeteriaTodayUseTcktCncl");
    // The cancel succeeds and queues exactly one push, on "/topic/" followed by the business
    // number and the device of the cancelled use.
    EXPECT_EQ(fnAsk(cancelPath, cancel, QStringLiteral("OPFIFFMT0002")).first(), QStringLiteral("0000"));
    const QList<QPair<QString, QByteArray>> pushes = FBook.fnTakePushes();
    ASSERT_EQ(pushes.size(), 1);
    EXPECT_EQ(pushes.first().first, QStringLiteral("/topic/1234567890QXV000000001"));
    const QJsonObject notice = QJsonDocument::fromJson(pushes.first().second).object();
    EXPECT_EQ(notice.value(QStringLiteral("dataHeader")).toObject().value(QStringLiteral("serviceCode")).toString(),
              QStringLiteral("OPFIFFMT0002"));
    EXPECT_EQ(notice.value(QStringLiteral("dataBody")).toObject().value(QStringLiteral("meal_tckt_no")).toString(), cFirst);
    // Unused now: a second cancel is refused, a new use is counted.
    EXPECT_EQ(fnAsk(cancelPath, cancel, QStringLiteral("OPFIFFMT0002")).first(), QStringLiteral("8104"));
    EXPECT_EQ(fnCertify({fnUse(cFirst, QStringLiteral("20250614130000"), QStringLiteral("QXV000000001"))}).value(1),
              cFirst + QStringLiteral(" 0000"));
    EXPECT_EQ(fnCertifications(cFirst), 2);
}

// The same-day list reads the day off the service's clock, not the
// machine's: a use late in the evening leaves it at midnight.
TEST_F(SimMealTicketBookTest, TodaysUsesFollowTheServiceClock)
{
    const QString device = QStringLiteral("QXV000000001");
    // cFirst is used one minute before midnight and cSecond at noon the day before.
    ASSERT_EQ(fnCertify({fnUse(cFirst, QStringLiteral("20250614235900"), device)}).value(1), cFirst + QStringLiteral(" 0000"));
    ASSERT_EQ(fnCertify({fnUse(cSecond, QStringLiteral("20250613120000"), device)}).value(1), cSecond + QStringLiteral(" 0000"));
    // At one second before midnight only cFirst is listed; at midnight that day's list is already
    // empty. On the earlier morning, only cSecond is listed.
    EXPECT_EQ(fnTodayUses(QDateTime(QDate(2025, 6, 14), QTime(23, 59, 59))), QStringList{cFirst});
    EXPECT_EQ(fnTodayUses(QDateTime(QDate(2025, 6, 15), QTime(0, 0))), QStringList());
    EXPECT_EQ(fnTodayUses(QDateTime(QDate(2025, 6, 13), QTime(8, 0))), QStringList{cSecond});
}

TEST_F(SimMealTicketBookTest, OtherPathsAreNotItsOwn)
{
    // A path the book does not handle gives no reply, and fnAsk turns that into "none".
    EXPECT_EQ(fnAsk(QStringLiteral("/o2o/shop/pu/requestOrderList"), QJsonObject()), QStringList{QStringLiteral("none")});
}

}  // namespace
