#include "uBizStatusRestart.h"

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceApi.h"
#include "Agent/Server/uServiceReply.h"

TJsonSend fnServiceJsonSend()
{
    return [](const QString& url, const QString& request, QString& reply) {
        return fnSendJSonObject(url, request, reply);
    };
}

TBizStatusRestart::TBizStatusRestart(QString unit, TJsonSend send)
    : FUnit(std::move(unit))
    , FSend(std::move(send))
{
}

QString TBizStatusRestart::fnTag(const char* routine) const
{
    return FUnit + QLatin1Char('.') + QLatin1String(routine);
}

bool TBizStatusRestart::GetBizStatList()
{
    const QString tag = fnTag("GetBizStatList");
    QString replyText;
    if (!FSend(gUrlRequestQryBizStatListPca.fnGet(), fnJsonToText(fnBizStatListRequest()), replyText)) {
        prWriteLog(llFailure, fnLogText(tag, QStringLiteral("영업중지상태 확인에 실패했습니다.")));
        return false;
    }
    TJson reply;
    if (!fnParseReply(tag, replyText, reply))
        return false;
    const std::optional<TReplyHead> head = fnReadHeadLogged(tag, reply, false);
    if (!head)
        return false;
    // A refused list says nothing of the shops: reopening from it would
    // send an old list, or an empty one taken for a success.
    if (head->FResultCode != QLatin1String("000") || head->FResultMsg != QLatin1String("OK")) {
        prWriteLog(llFailure, QStringLiteral("%1 | %2, %3").arg(tag, head->FResultCode, head->FResultMsg));
        return false;
    }
    TShopSaleInfoList list;
    QString error;
    if (!fnReadBizStatList(reply, list, error)) {
        prWriteLog(llError, QStringLiteral("%1 | %2, %3")
                                .arg(tag, QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다."), error));
        return false;
    }
    prApplyExposureRule(list);
    FShopInfoList = list;
    return true;
}

bool TBizStatusRestart::SetBizStatList()
{
    const QString tag = fnTag("SetBizStatList");
    bool anyReopened = false;
    for (TShopSaleInfo& shop : FShopInfoList) {
        const QString status = shop.PatstoBizStatCd;
        prApplyRestart(shop);
        anyReopened = anyReopened || shop.PatstoBizStatCd != status;
    }
    if (!anyReopened) {
        prWriteLog(llFailure, fnLogText(tag, QStringLiteral("영업 임시 중지 상태인 가게가 없습니다.")));
        return false;
    }
    QString replyText;
    if (!FSend(gUrlRequestChgBizStatListPca.fnGet(), fnJsonToText(fnBizStatChangeRequest(FShopInfoList, QString())),
               replyText)) {
        prWriteLog(llFailure, fnLogText(tag, QStringLiteral("영업 임시 중지 설정이 저장되지 않았습니다.")));
        return false;
    }
    TJson reply;
    if (!fnParseReply(tag, replyText, reply))
        return false;
    const std::optional<TReplyHead> head = fnReadHead(reply, false);
    if (!head) {
        prWriteLog(llError, fnLogText(tag, QStringLiteral("응답 정보를 구문 분석하는 동안 오류가 발생했습니다.")));
        return false;
    }
    if (head->FResult != QLatin1String("SUCCESS") || head->FResultCode != QLatin1String("000"))
        return false;
    prWriteLog(llSuccess, fnLogText(tag, QStringLiteral("영업 임시 중지 설정이 성공적으로 저장되었습니다.")));
    return true;
}
