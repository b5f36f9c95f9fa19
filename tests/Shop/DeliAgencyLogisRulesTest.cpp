/*
 * Tests the helpers used to map a shop to a delivery agency: auth-code length and pasting,
 * business-number display, checks before a search, and RequestDeliAgentShopList.
 * RequestDeliAgentShopList sends its search through an injected TDeliAgencySend callback. It
 * replaces the caller's shop list only when the reply succeeds and holds shops. The fixture sets
 * the global business number and agency 94001, and fnReply returns a callback that records the
 * request and answers with a fixed reply.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Shop/uDeliAgencyLogisRules.h"

namespace {

// An entry marked "OLD" shows whether a call replaced the caller's list or left it as it was.
TMappingShop fnOldShop()
{
    TMappingShop shop;
    shop.AutoCode = QStringLiteral("OLD");
    return shop;
}

// Agency "94001" allows 32 characters; any other code, empty included, allows 7.
TEST(DeliAgencyLogisRules, CodeLengthByAgency)
{
    EXPECT_EQ(fnAuthCodeMaxLength(QStringLiteral("94001")), 32);
    EXPECT_EQ(fnAuthCodeMaxLength(QStringLiteral("94002")), 7);
    EXPECT_EQ(fnAuthCodeMaxLength(QString()), 7);
}

// Blanks, dashes and tabs are dropped and letters upper-cased, then the result is cut to the
// limit: " ab-12 c\td " gives "AB12CD", and "ab-12-cd-34-ef" is cut to "AB12CD3".
TEST(DeliAgencyLogisRules, PasteKeepsAsciiLettersAndDigitsUpperCasedAndCut)
{
    EXPECT_EQ(fnPastedAuthCode(QStringLiteral(" ab-12 c\td "), 7), QStringLiteral("AB12CD"));
    EXPECT_EQ(fnPastedAuthCode(QStringLiteral("ab-12-cd-34-ef"), 7), QStringLiteral("AB12CD3"));
    // Letters and digits beyond ASCII are dropped too.
    EXPECT_EQ(fnPastedAuthCode(QStringLiteral("가１ß2z"), 7), QStringLiteral("2Z"));
    EXPECT_EQ(fnPastedAuthCode(QStringLiteral("--- "), 7), QString());
}

TEST(DeliAgencyLogisRules, BusinessNumberShownThreeTwoFive)
{
    // Only the first ten digits are shown, grouped 3-2-5; a short input keeps both dashes, so
    // "1234" shows as "123-4-".
    EXPECT_EQ(fnBizRegNoShown(QStringLiteral("12345678900000")), QStringLiteral("123-45-67890"));
    EXPECT_EQ(fnBizRegNoShown(QStringLiteral("1234")), QStringLiteral("123-4-"));
}

// The business number is checked first, so "123-45-6789" (one digit short) fails before the code
// is looked at; the code must reach the agency's full length, so a blank code or 6 of 7 characters
// fails.
TEST(DeliAgencyLogisRules, ChecksBeforeASearch)
{
    EXPECT_EQ(fnCheckAuthSearch(QStringLiteral("123-45-6789"), QStringLiteral("AB12CDE"), 7), ascBizRegNo);
    EXPECT_EQ(fnCheckAuthSearch(QStringLiteral("123-45-67890"), QStringLiteral("AB12CD"), 7), ascAuthCode);
    EXPECT_EQ(fnCheckAuthSearch(QStringLiteral("123-45-67890"), QStringLiteral("   "), 7), ascAuthCode);
    EXPECT_EQ(fnCheckAuthSearch(QStringLiteral("123-45-67890"), QStringLiteral("AB12CDE"), 7), ascOk);
    // For "94001" seven characters are not enough.
    EXPECT_EQ(fnCheckAuthSearch(QStringLiteral("123-45-67890"), QStringLiteral("AB12CDE"), 32), ascAuthCode);
    EXPECT_EQ(fnCheckAuthSearch(QStringLiteral("123-45-67890"), QString(32, QLatin1Char('A')), 32), ascOk);
}

class RequestDeliAgentShopListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        FAgent.DeliveryCode = QStringLiteral("94001");
        FAgent.DeliveryName = QStringLiteral("로지스올");
        FAgent.BrandName = QStringLiteral("로지스");
    }

    // The callback ignores the URL, keeps the request in FSent, answers with the fixed reply and
    // always reports the send as done.
    TDeliAgencySend fnReply(const QString& reply)
    {
        return [this, reply](const QString&, const QString& request, QString& answer) {
            FSent = request;
            answer = reply;
            return true;
        };
    }

    TSetDeliAgent FAgent;
    QString FSent;
};

TEST_F(RequestDeliAgentShopListTest, TwoShopsReplaceTheListInOrder)
{
    QList<TMappingShop> shops{fnOldShop()};
    const QString reply = QStringLiteral(
        R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"shop_list":[)"
        R"({"auth_code":"S1","patsto_nm":"본점","tel_no":"021","bas_addr":"서울","detl_addr":"1층","biz_reg_no":"1234567890"},)"
        R"({"auth_code":"S2","patsto_nm":"분점","tel_no":"022","bas_addr":"","detl_addr":null,"biz_reg_no":"1234567890"}]}})");
    ASSERT_TRUE(RequestDeliAgentShopList(fnReply(reply), &FAgent, QStringLiteral("CODE123"), shops));
    ASSERT_EQ(shops.size(), 2);
    EXPECT_EQ(shops[0].AutoCode, QStringLiteral("S1"));
    // The shown text joins name, base address and detail address with CRLF, leaving out an empty
    // or null part, so the second shop shows only its name.
    EXPECT_EQ(fnMappingShopText(shops[0]), QStringLiteral("본점\r\n서울\r\n1층"));
    EXPECT_EQ(fnMappingShopText(shops[1]), QStringLiteral("분점"));
    // The request's dataBody carries the full 14-digit business number, work type "sch", the
    // agency code and the auth code.
    const QJsonObject body = QJsonDocument::fromJson(FSent.toUtf8()).object().value(QStringLiteral("dataBody")).toObject();
    EXPECT_EQ(body.value(QStringLiteral("biz_reg_no")).toString(), QStringLiteral("12345678900000"));
    EXPECT_EQ(body.value(QStringLiteral("work_type")).toString(), QStringLiteral("sch"));
    EXPECT_EQ(body.value(QStringLiteral("delivery_code")).toString(), QStringLiteral("94001"));
    EXPECT_EQ(body.value(QStringLiteral("auth_code")).toString(), QStringLiteral("CODE123"));
}

// An empty shop list, a refusing result code, a reply that is not JSON and a null agency all
// return false and keep the old entry.
TEST_F(RequestDeliAgentShopListTest, NoShopRefusalOrNoAgencyKeepsTheList)
{
    QList<TMappingShop> shops{fnOldShop()};
    EXPECT_FALSE(RequestDeliAgentShopList(
        fnReply(QStringLiteral(R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"shop_list":[]}})")), &FAgent,
        QStringLiteral("C"), shops));
    EXPECT_FALSE(RequestDeliAgentShopList(
        fnReply(QStringLiteral(R"({"head":{"resultCode":"9999","resultMsg":"ERR"},"body":{"shop_list":[]}})")), &FAgent,
        QStringLiteral("C"), shops));
    EXPECT_FALSE(RequestDeliAgentShopList(fnReply(QStringLiteral("x")), &FAgent, QStringLiteral("C"), shops));
    FSent.clear();
    EXPECT_FALSE(RequestDeliAgentShopList(fnReply(QString()), nullptr, QStringLiteral("C"), shops));
    // With a null agency nothing reaches the callback, which is why FSent was cleared just before.
    EXPECT_TRUE(FSent.isEmpty());
    ASSERT_EQ(shops.size(), 1);
    EXPECT_EQ(shops[0].AutoCode, QStringLiteral("OLD"));
}

} // namespace
