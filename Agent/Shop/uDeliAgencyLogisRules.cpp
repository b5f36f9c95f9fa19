/*
 * Supports the authentication-code shop search for a delivery agency. It limits the code's length
 * and cleans pasted text, checks the business number and code before a search, and sends the
 * search with the agency's codes. It then reads the reply's shop list and builds the text of a
 * found shop's cell. The reply is read into a local list, so the caller's shops change only on a
 * complete, non-empty success.
 */
#include "uDeliAgencyLogisRules.h"

#include <array>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cShopListTag = QStringLiteral("uDeliAgencyLogisAll.RequestDeliAgentShopList");

struct TShopField
{
    const char* FKey;
    QString TMappingShop::*FField;
};
// Reply keys and the shop members they fill; every key is required.
const std::array<TShopField, 6> cShopFields = {{
    {"auth_code", &TMappingShop::AutoCode},
    {"patsto_nm", &TMappingShop::PatstoNm},
    {"tel_no", &TMappingShop::TelNo},
    {"bas_addr", &TMappingShop::BasAddr},
    {"detl_addr", &TMappingShop::DetlAddr},
    {"biz_reg_no", &TMappingShop::BizRegNo},
}};

bool fnReadShops(const TJson& reply, QList<TMappingShop>& shops)
{
    const auto body = reply.find("body");
    if (body == reply.end() || !body->is_object())
        return false;
    const auto list = body->find("shop_list");
    if (list == body->end() || !list->is_array())
        return false;
    // A single element that is not an object, or that lacks any listed key, fails the whole read.
    for (const TJson& element : *list) {
        if (!element.is_object())
            return false;
        TMappingShop shop;
        for (const TShopField& field : cShopFields) {
            const std::optional<QString> value = fnMemberText(element, field.FKey);
            if (!value)
                return false;
            shop.*(field.FField) = fnNullToEmpty(*value);
        }
        shops.append(shop);
    }
    return true;
}

} // namespace

int32_t fnAuthCodeMaxLength(const QString& deliveryCode)
{
    return deliveryCode == QLatin1String("94001") ? 32 : 7;
}

// Only ASCII letters and digits are kept, checked by code unit, so other letters and punctuation
// are dropped. For example, "ab-12 c" with length 7 gives "AB12C".
QString fnPastedAuthCode(const QString& text, int32_t maxLength)
{
    QString code;
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        const bool letter = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
        const bool digit = unit >= u'0' && unit <= u'9';
        if (letter || digit)
            code.append(character.toUpper());
    }
    return code.left(maxLength);
}

QString fnBizRegNoShown(const QString& bizRegNo)
{
    // "1234567890" gives "123-45-67890". A shorter id leaves parts empty, so "12345" gives
    // "123-45-".
    return QStringLiteral("%1-%2-%3").arg(bizRegNo.mid(0, 3), bizRegNo.mid(3, 2), bizRegNo.mid(5, 5)).left(12);
}

TAuthSearchCheck fnCheckAuthSearch(const QString& bizRegNoShown, const QString& authCode, int32_t maxLength)
{
    QString bizRegNo = bizRegNoShown;
    bizRegNo.remove(QLatin1Char('-'));
    // The business number is checked first, so a bad number is reported even when the code is also
    // wrong.
    if (bizRegNo.trimmed().size() < 10)
        return ascBizRegNo;
    const QString code = authCode.trimmed();
    // A code shorter than maxLength fails and a longer one passes. With length 7, "AB12C" fails as
    // ascAuthCode. The empty test fails an empty code even when maxLength is 0.
    if (code.isEmpty() || code.size() < maxLength)
        return ascAuthCode;
    return ascOk;
}

bool RequestDeliAgentShopList(const TDeliAgencySend& send, const TSetDeliAgent* agent, const QString& authCode,
                              QList<TMappingShop>& shops)
{
    // Without an agent or a send function nothing is sent.
    if (!agent)
        return false;
    const TJson body{{"biz_reg_no", fnJsonText(gBizRegNo.fnGet())},
                     {"work_type", "sch"},
                     {"delivery_code", fnJsonText(agent->DeliveryCode)},
                     {"delivery_name", fnJsonText(agent->DeliveryName)},
                     {"brand_name", fnJsonText(agent->BrandName)},
                     {"auth_code", fnJsonText(authCode)}};
    QString replyText;
    if (!send || !send(gUrlRequestDelvAgntMappableShopList.fnGet(), fnJsonToText(fnMakeEnvelope(QString(), body)),
                       replyText)) {
        prWriteLog(llFailure, fnLogText(cShopListTag, QStringLiteral("연동가능한 가게정보 조회 요청이 실패했습니다.")));
        return false;
    }
    TJson reply;
    if (!fnParseReply(cShopListTag, replyText, reply))
        return false;
    const std::optional<TReplyHead> head = fnReadHeadLogged(cShopListTag, reply, false);
    if (!head)
        return false;
    // A head that is read but not "0000" with "OK" ends the search without logging here.
    if (head->FResultCode != QLatin1String("0000") || head->FResultMsg != QLatin1String("OK"))
        return false;
    QList<TMappingShop> found;
    if (!fnReadShops(reply, found)) {
        prWriteLog(llError, fnLogText(cShopListTag, QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.")));
        return false;
    }
    // An empty list counts as not found, and the caller's shops stay as they were.
    if (found.isEmpty())
        return false;
    shops = found;
    return true;
}

QString fnMappingShopText(const TMappingShop& shop)
{
    QString text = shop.PatstoNm;
    // An empty address adds no line; for example, name "A" with only a detailed address "B" gives
    // "A\r\nB".
    for (const QString* line : {&shop.BasAddr, &shop.DetlAddr})
        if (!line->isEmpty())
            text += QStringLiteral("\r\n") + *line;
    return text;
}
