#include "uPrepareTimeRules.h"

#include <algorithm>
#include <array>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Server/uServiceApi.h"
#include "Agent/Server/uServiceReply.h"
#include "Agent/Shop/uBizStatus.h"

namespace {

const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");
constexpr int32_t cMinuteStep = 5;
constexpr int32_t cMinuteFloor = 5;

// The fields whose change makes a status reply replace the dialog's record.
constexpr std::array<QString TShopSaleInfo::*, 6> cWatchedFields{
    &TShopSaleInfo::PatstoExpsStopYn,   &TShopSaleInfo::PatstoExpsStopRsnNm, &TShopSaleInfo::DisableYn,
    &TShopSaleInfo::PatstoBizStatCd,    &TShopSaleInfo::PatstoBizStopRsnCd,  &TShopSaleInfo::PatstoBizStopTime};

bool fnWatchedFieldsDiffer(const TShopSaleInfo& left, const TShopSaleInfo& right)
{
    return std::any_of(cWatchedFields.begin(), cWatchedFields.end(),
                       [&](QString TShopSaleInfo::*field) { return left.*field != right.*field; });
}

void prTakeOrderShop(const TShopSaleInfoList& rows, const QString& patstoNo, std::optional<TShopSaleInfo>& shop)
{
    for (TShopSaleInfo row : rows) {
        if (row.PatstoNo != patstoNo)
            continue;
        if (row.PatstoExpsStopYn == cYes)
            row.DisableYn = cYes;
        if (!shop || fnWatchedFieldsDiffer(*shop, row))
            shop = row;
        return;
    }
}

// The eight values whose JSON null keeps the store as it is; the ninth,
// "busy_pckg_cook_cmpt_expt_tm", is read as its text whatever it holds.
constexpr std::array<const char*, 8> cNullTestedKeys{
    "set_delv_work_stat_cd",  "normal_cook_cmpt_expt_tm", "normal_delv_cmpt_expt_tm",
    "busy_cook_cmpt_expt_tm", "busy_delv_cmpt_expt_tm",   "set_pckg_work_stat_cd",
    "normal_pckg_cook_cmpt_expt_tm", "rsrv_cook_swit_tm"};

bool fnAnyNull(const TJson& body)
{
    return std::any_of(cNullTestedKeys.begin(), cNullTestedKeys.end(), [&](const char* key) {
        const auto found = body.find(key);
        return found != body.end() && found->is_null();
    });
}

std::optional<TPrepareTimeValues> fnReadValueTexts(const TJson& body)
{
    bool ok = true;
    const auto text = [&](const char* key) {
        const std::optional<QString> value = fnMemberText(body, key);
        ok = ok && value.has_value();
        return value.value_or(QString()).trimmed();
    };
    TPrepareTimeValues values{text("set_delv_work_stat_cd"),        text("normal_cook_cmpt_expt_tm"),
                              text("normal_delv_cmpt_expt_tm"),     text("busy_cook_cmpt_expt_tm"),
                              text("busy_delv_cmpt_expt_tm"),       text("set_pckg_work_stat_cd"),
                              text("normal_pckg_cook_cmpt_expt_tm"), text("busy_pckg_cook_cmpt_expt_tm"),
                              text("rsrv_cook_swit_tm")};
    if (!ok)
        return std::nullopt;
    return values;
}

} // namespace

bool fnSameIntensity(const QString& left, const QString& right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

int8_t fnLabelMinutes(const QString& text)
{
    return static_cast<int8_t>(text.trimmed().toInt());
}

int8_t fnStepMinutes(int8_t value, bool plus, const TMinuteLimit& limit, int8_t otherMinutes)
{
    if (!plus) {
        // The step is taken in the minutes' own 8 bits, as the field holds them.
        const auto stepped = static_cast<int8_t>(value - cMinuteStep);
        return static_cast<int8_t>(std::max<int32_t>(stepped, cMinuteFloor));
    }
    const int32_t next = value + cMinuteStep;
    if (limit.FKind == TMinuteLimit::mlCap)
        return static_cast<int8_t>(std::min(next, limit.FLimit));
    return next + otherMinutes > limit.FLimit ? value : static_cast<int8_t>(next);
}

std::optional<QDateTime> fnApplyPauseChoice(TShopSaleInfo& shop, int8_t pauseTime)
{
    if (shop.PatstoBizStatCd == cBizStatOpen) {
        const QDateTime stopTime = fnNextCheckTime(pauseTime);
        // The status rule stops the shop by its owner.
        prApplyStatusRule(shop, cBizStatStopped);
        shop.PatstoBizStopTime = fnPauseTimeText(stopTime);
        return stopTime;
    }
    if (shop.PatstoBizStatCd == cBizStatStopped) {
        prApplyStatusRule(shop, cBizStatOpen);
        shop.PatstoBizStopRsnCd.clear();
        shop.PatstoBizStopTime.clear();
    }
    return std::nullopt;
}

TPrepareBizStatus fnReadPrepareBizStatus(const QString& tag, const QString& replyText, const QString& patstoNo,
                                         std::optional<TShopSaleInfo>& shop)
{
    TJson reply;
    if (!fnParseReply(tag, replyText, reply))
        return {};
    const std::optional<TReplyHead> head = fnReadHeadLogged(tag, reply, true);
    if (!head)
        return {};
    if (head->FResultCode == QLatin1String("000") && head->FResultMsg == QLatin1String("OK")) {
        TShopSaleInfoList rows;
        QString error;
        if (!fnReadBizStatList(reply, rows, error)) {
            prWriteLog(llError, fnLogText(tag, cBodyText));
            return {};
        }
        prTakeOrderShop(rows, patstoNo, shop);
    }
    return {true, shop && shop->DisableYn == QLatin1String("0")};
}

bool fnSamePrepareTime(const TCookTime& left, const TCookTime& right)
{
    return fnSameIntensity(left.WorkIntensity, right.WorkIntensity) && left.NormalCookTime == right.NormalCookTime
           && left.BusyCookTime == right.BusyCookTime;
}

bool fnSamePrepareTime(const TCookDeliveryTime& left, const TCookDeliveryTime& right)
{
    return fnSameIntensity(left.WorkIntensity, right.WorkIntensity) && left.NormalCookTime == right.NormalCookTime
           && left.NormalDeliveryTime == right.NormalDeliveryTime && left.BusyCookTime == right.BusyCookTime
           && left.BusyDeliveryTime == right.BusyDeliveryTime;
}

bool fnSavePrepareTimes(const std::optional<TCookDeliveryTime>& cookDeliveryTime,
                        const std::optional<TCookTime>& cookTime)
{
    const TPrepareTimes stored = fnStorePrepareTimes();
    const bool sameDelivery = !cookDeliveryTime || fnSamePrepareTime(*cookDeliveryTime, stored.FCookDeliveryTime);
    const bool sameCook = !cookTime || fnSamePrepareTime(*cookTime, stored.FCookTime);
    if (sameDelivery && sameCook)
        return true;
    if (!gGlobalList)
        return false;
    if (!fnSetOrderPrepareTimeInfo(cookDeliveryTime.value_or(stored.FCookDeliveryTime),
                                   cookTime.value_or(stored.FCookTime), stored.FAutoSwitchTime))
        return false;
    if (cookDeliveryTime)
        gGlobalList->SetCookDeliveryTime(*cookDeliveryTime);
    if (cookTime)
        gGlobalList->SetCookTime(*cookTime);
    return true;
}

QString fnOrderPrepareTimeInfoRequest()
{
    const QString bizRegNo = gBizRegNo.fnGet();
    TJson request = TJson::object();
    request["dataHeader"] = TJson{{"serviceCode", ""}, {"QXVType", "1"}};
    request["dataBody"] = TJson{{"biz_reg_no", fnJsonText(bizRegNo.left(10))}, {"sotid", fnJsonText(bizRegNo.mid(10, 4))}};
    return fnJsonToText(request);
}

TPrepareTimeInfoOutcome fnReadOrderPrepareTimeInfo(const QString& tag, const QString& replyText)
{
    TJson reply;
    if (!fnParseReply(tag, replyText, reply))
        return pioRefused;
    const std::optional<TReplyHead> head = fnReadHeadLogged(tag, reply, true);
    if (!head)
        return pioRefused;
    if (head->FResult != QLatin1String("SUCCESS") || head->FResultCode != QLatin1String("0000")) {
        prWriteLog(llFailure, QStringLiteral("%1 | %2, %3").arg(tag, head->FResultCode, head->FResultMsg));
        return pioRefused;
    }
    const auto body = reply.find("body");
    if (body == reply.end() || !body->is_object()) {
        prWriteLog(llError, fnLogText(tag, cBodyText));
        return pioRefused;
    }
    if (gGlobalList && !fnAnyNull(*body)) {
        const std::optional<TPrepareTimeValues> values = fnReadValueTexts(*body);
        TPrepareTimes times = fnStorePrepareTimes();
        if (!values || fnApplyPrepareTimeValues(*values, times) == ptoBadNumber) {
            prWriteLog(llError, fnLogText(tag, cBodyText));
            return pioRefused;
        }
    }
    prWriteLog(llSuccess, fnLogText(tag, QStringLiteral("가맹점 알림 시간 설정정보가 조회되었습니다.")));
    return pioLoaded;
}
