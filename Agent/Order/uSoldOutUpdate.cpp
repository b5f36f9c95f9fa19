#include "uSoldOutUpdate.h"

#include <optional>

#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uServiceReply.h"

QString fnSoldOutUpdateUrl(bool AOption)
{
    return AOption ? gUrlRequestChgSoldOutOptUpdate.fnGet() : gUrlRequestChgMenuSoldOutUpdate.fnGet();
}

QString fnSoldOutUpdateRequest(const TSoldOutUpdate& AUpdate)
{
    TJson request = TJson::object();
    // Shop numbers and ids are the service's own texts: read as numbers,
    // "0001234" would lose its zeros and a long id its last digits.
    request["patsto_no"] = fnJsonText(AUpdate.PatStoNo);
    if (AUpdate.Option) {
        request["optn_id"] = fnJsonText(AUpdate.Id);
        request["hide_yn"] = 0;
    } else {
        request["menu_id"] = fnJsonText(AUpdate.Id);
    }
    request["sldot_yn"] = AUpdate.SoldOut ? 1 : 0;
    request["fin_chg_id"] = fnJsonText(AUpdate.BizRegNo.left(10));
    return fnJsonToText(TJson{{"dma_req", request}});
}

bool fnSendSoldOutUpdate(const TSoldOutUpdate& AUpdate, const QString& ATag, const QString& AFailureText, const TSoldOutSender& ASend)
{
    QString replyText;
    if (!ASend || !ASend(fnSoldOutUpdateUrl(AUpdate.Option), fnSoldOutUpdateRequest(AUpdate), replyText)) {
        prWriteLog(llFailure, QStringLiteral("%1 | (%2) %3").arg(ATag, AUpdate.Id, AFailureText));
        return false;
    }
    TJson reply;
    if (!fnParseReply(ATag, replyText, reply))
        return false;
    const auto error = reply.find("dma_error");
    const std::optional<QString> result = error == reply.end() ? std::nullopt : fnMemberText(*error, "result");
    const std::optional<QString> code = error == reply.end() ? std::nullopt : fnMemberText(*error, "resultCode");
    if (!result || !code) {
        prWriteLog(llError, fnLogText(ATag, QStringLiteral("응답 전문을 구문 분석하는 동안 오류가 발생했습니다.")));
        return false;
    }
    return *result == QLatin1String("SUCCESS") && *code == QLatin1String("000");
}
