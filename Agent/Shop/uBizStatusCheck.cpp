#include "uBizStatusCheck.h"

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceApi.h"
#include "Agent/Server/uServiceReply.h"
#include "Agent/Shop/uBizStatus.h"

namespace {

const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");

// Reads the keys of one element that a rule needs, in that order; the
// first missing one fails the read.
class TElementReader
{
public:
    explicit TElementReader(const TJson& element)
        : FElement(element)
    {
    }
    QString fnText(const char* key)
    {
        if (!FMissing.isEmpty())
            return QString();
        const std::optional<QString> text = fnMemberText(FElement, key);
        if (!text) {
            FMissing = QStringLiteral("%1 is missing").arg(QLatin1String(key));
            return QString();
        }
        return fnNullToEmpty(*text);
    }
    bool fnOk() const { return FMissing.isEmpty(); }
    QString fnError() const { return FMissing; }

private:
    const TJson& FElement;
    QString FMissing;
};

TBizStatusCheckResult fnBodyFailure(const QString& tag, const QString& error, int32_t code)
{
    prWriteLog(llError, QStringLiteral("%1 | %2, %3").arg(tag, cBodyText, error));
    TBizStatusCheckResult result;
    result.FCode = code;
    return result;
}

} // namespace

TBizStatusCheckResult fnEvaluateBizStatList(const QString& tag, const QString& replyText, const QString& rpsntPatstoNo)
{
    TJson reply;
    if (!fnParseReply(tag, replyText, reply))
        return {};
    const std::optional<TReplyHead> head = fnReadHeadLogged(tag, reply, false);
    if (!head)
        return {};
    if (head->FResultCode != QLatin1String("000") || head->FResultMsg != QLatin1String("OK"))
        return {};

    const auto body = reply.find("body");
    const TJson* list = nullptr;
    if (body != reply.end() && body->is_object()) {
        const auto found = body->find("bizStat_list");
        if (found != body->end() && found->is_array())
            list = &*found;
    }
    if (!list)
        return fnBodyFailure(tag, QStringLiteral("bizStat_list is no list"), -1);

    int32_t code = 0;
    qintptr flag = 0;
    for (const TJson& element : *list) {
        TElementReader reader(element);
        const QString patstoNo = reader.fnText("patsto_no");
        if (!reader.fnOk())
            return fnBodyFailure(tag, reader.fnError(), -1);
        if (patstoNo.compare(rpsntPatstoNo, Qt::CaseInsensitive) != 0)
            continue;
        TShopSaleInfo shop;
        shop.PatstoBizStatCd = reader.fnText("patsto_biz_stat_cd");
        shop.PatstoBizStopRsnCd = reader.fnText("patsto_biz_stop_rsn_cd");
        shop.DisableYn = reader.fnText("disable_yn");
        shop.PatstoExpsStopYn = reader.fnText("patsto_exps_stop_yn");
        shop.PatstoBizStopTime = reader.fnText("patsto_biz_stop_time");
        if (!reader.fnOk())
            return fnBodyFailure(tag, reader.fnError(), -1);
        const std::optional<int32_t> shopCode = fnShopStatusCode(shop);
        if (!shopCode)
            return fnBodyFailure(tag, QStringLiteral("patsto_biz_stop_rsn_cd \"%1\" is no number").arg(shop.PatstoBizStopRsnCd),
                                 -1);
        code = *shopCode;
        flag = shop.DisableYn != QLatin1String("0") || shop.PatstoExpsStopYn == cYes
                       || (code > 0 && !shop.PatstoBizStopTime.isEmpty())
                   ? 1
                   : 0;
        break;
    }
    prWriteLog(llNone, fnLogText(tag, QStringLiteral("대표가맹점 영업상태 : %1").arg(code, 2, 10, QLatin1Char('0'))));
    prWriteLog(llNone, fnLogText(tag, QStringLiteral("가맹점수 : %1").arg(list->size())));

    TBizStatusCheckResult result;
    result.FCode = code;
    if (list->size() <= 1) {
        result.FMsg = WM_BIZSTATUS;
        result.FWParam = flag;
        return result;
    }
    int32_t withoutTime = 0;
    int32_t noAccept = 0;
    for (const TJson& element : *list) {
        TElementReader reader(element);
        const QString disableYn = reader.fnText("disable_yn");
        const QString expsStopYn = reader.fnText("patsto_exps_stop_yn");
        const QString statCd = reader.fnText("patsto_biz_stat_cd");
        const QString stopTime = reader.fnText("patsto_biz_stop_time");
        const QString reason = reader.fnText("patsto_biz_stop_rsn_cd");
        if (!reader.fnOk())
            return fnBodyFailure(tag, reader.fnError(), code);
        if (disableYn == cYes || expsStopYn == cYes || statCd == cBizStatOpen || !stopTime.isEmpty())
            continue;
        ++withoutTime;
        if (reason == cStopReasonNoAccept)
            ++noAccept;
    }
    prWriteLog(llNone, fnLogText(tag, QStringLiteral("주문 미접수 영업임시중지 가맹점수 : %1").arg(noAccept)));
    result.FMsg = WM_BIZSTATUSLIST;
    result.FNotice.Text = withoutTime > 0 ? cBizStatusListNoticeText : QString();
    result.FNotice.Result = TBizStatusListResult{code, noAccept};
    return result;
}

int32_t SelectOpeningBizList(const QString& tag, const QString& url, THandle target, const std::atomic<bool>& abort)
{
    QString replyText;
    if (!fnSendJSonObject(url, fnJsonToText(fnBizStatListRequest()), replyText, abort)) {
        prWriteLog(llFailure, fnLogText(tag, QStringLiteral("영업중지상태 확인에 실패했습니다.")));
        return -1;
    }
    TBizStatusCheckResult result = fnEvaluateBizStatList(tag, replyText, gRpsntPatstoNo.fnGet());
    if (target == cNoHandle || result.FMsg == 0)
        return result.FCode;
    if (result.FMsg == WM_BIZSTATUS)
        fnPostMessage(target, WM_BIZSTATUS, result.FWParam, result.FCode);
    else
        fnPostMessage(target, WM_BIZSTATUSLIST, 0, 0, fnMakePayload(std::move(result.FNotice)));
    return result.FCode;
}

TCheckMoment fnBizStatusCheckDue(const QDateTime& now, const QDateTime& checkDateTime, int32_t bizStatusTime,
                                 bool first)
{
    if (bizStatusTime < 0)
        return cmNone;
    const QString format = QStringLiteral("yyyyMMdd");
    if (first && now.toString(format) > checkDateTime.toString(format))
        return cmDateChanged;
    return fnCheckMoment(now, checkDateTime, bizStatusTime);
}
