#include "uServiceApi.h"

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uSecretMask.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cHeadText = QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다.");
const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");
const QString cListText = QStringLiteral("응답 정보를 구문 분석하는 동안 오류가 발생했습니다.");
const QString cDeviceType = QStringLiteral("03");
const QString cCrLf = QStringLiteral("\r\n");

QString fnTag(const char* routine)
{
    return QStringLiteral("uCommon.") + QLatin1String(routine);
}

// "biz_reg_no" and "sotid": the business id's first 10 characters and its
// characters 11 to 14.
TJson fnBizBody()
{
    const QString bizRegNo = gBizRegNo.fnGet();
    return TJson{{"biz_reg_no", fnJsonText(bizRegNo.left(10))}, {"sotid", fnJsonText(bizRegNo.mid(10, 4))}};
}

// Sends with the bearer token and parses the reply. A failed send logs the
// routine's own FAILURE text when it has one.
bool fnExchange(const QString& tag, const QString& url, const TJson& request, const QString& failureText, TJson& reply)
{
    QString replyText;
    if (!fnSendJSonObject(url, fnJsonToText(request), replyText)) {
        if (!failureText.isEmpty())
            prWriteLog(llFailure, fnLogText(tag, failureText));
        return false;
    }
    return fnParseReply(tag, replyText, reply);
}

// The shop-settings dialect and the "SUCCESS" replies judge the head alone.
bool fnHeadIs(const QString& tag, const TJson& reply, const QString& result, const QString& resultCode)
{
    const std::optional<TReplyHead> head = fnReadHeadLogged(tag, reply, false);
    return head && (result.isEmpty() || head->FResult == result) && head->FResultCode == resultCode;
}

// A text bound for the log as the re-formatted JSON between line breaks.
QString fnLoggedJson(const QString& text)
{
    return cCrLf + fnMaskSecrets(fnFormatJson(text)) + cCrLf;
}

QString fnRowText(const TJson& row, const char* key, bool& ok)
{
    const std::optional<QString> text = fnMemberText(row, key);
    ok = ok && text.has_value();
    return fnNullToEmpty(text.value_or(QString()));
}

} // namespace

bool fnSendJSonLogout()
{
    const QString tag = fnTag("fnSendJSonLogout");
    const TJson request =
        fnMakeEnvelope(QStringLiteral("LO04"), TJson{{"biz_reg_no", fnJsonText(gBizRegNo.fnGet())},
                                                     {"rpsnt_patsto_no", fnJsonText(gRpsntPatstoNo.fnGet())},
                                                     {"device_uuid", fnJsonText(gDeviceUUID.fnGet())},
                                                     {"device_tp_cd", fnJsonText(cDeviceType)}});
    prWriteLog(llNone, fnLogText(tag, fnMaskSecrets(fnJsonToText(request))));
    TJson reply;
    if (!fnExchange(tag, gUrlRequestLogOut.fnGet(), request, QString(), reply))
        return false;
    if (!fnHeadIs(tag, reply, QString(), QStringLiteral("0000"))) {
        prWriteLog(llFailure, fnLogText(tag, QStringLiteral("사용자 로그아웃에 실패했습니다.")));
        return false;
    }
    prWriteLog(llSuccess, fnLogText(tag, QStringLiteral("사용자 로그아웃에 성공했습니다.")));
    return true;
}

std::optional<QString> fnGetLoginToken(const QString& bizRegNo, const QString& subBizNo,
                                       const TShowErrorProc& showError, int32_t connectTimeoutMs,
                                       const QString& deviceUUID)
{
    const QString tag = fnTag("fnGetLoginToken");
    const QString sentBizRegNo = gLoginType.load() != 0 ? bizRegNo.left(10) : bizRegNo;
    const TJson request = fnMakeEnvelope(QString(), TJson{{"biz_reg_no", fnJsonText(sentBizRegNo)},
                                                          {"sotid", fnJsonText(subBizNo)},
                                                          {"device_tp_cd", fnJsonText(cDeviceType)},
                                                          {"device_uuid", fnJsonText(deviceUUID)},
                                                          {"patsto_mbr_id", ""}});
    QString replyText;
    if (!fnSendJSonLogin(gUrlLoginCert.fnGet(), fnJsonToText(request), replyText, connectTimeoutMs))
        return std::nullopt;
    TJson reply;
    if (!fnParseReply(tag, replyText, reply))
        return std::nullopt;

    // The reply carries the token: it reaches the log masked only.
    const auto fail = [&](const QString& text, const QString& missing) {
        prWriteLog(llError, QStringLiteral("%1 | %2, %3 %4").arg(tag, text, missing, cCrLf + fnMaskSecrets(replyText)));
        if (showError)
            showError(QStringLiteral("웹 서비스에서 비정상적인 응답정보를 반환했습니다."),
                      QStringLiteral("다시 로그인을 시도해 주세요."));
        return std::nullopt;
    };
    const std::optional<TReplyHead> head = fnReadHead(reply, false);
    if (!head)
        return fail(cHeadText, QStringLiteral("\"head\""));
    if (head->FResultCode != QLatin1String("0000"))
        return std::nullopt;
    const auto body = reply.find("body");
    if (body == reply.end() || !body->is_object())
        return fail(cBodyText, QStringLiteral("\"body\""));
    const QString token = fnNullToEmpty(fnMemberText(*body, "ots_access_token").value_or(QString()));
    if (token.isEmpty())
        return std::nullopt;
    return token;
}

TApiResult fnOrderCancel(const QString& patstoNo, const QString& ordDt, const QString& ordNo,
                         const QString& cnclMessage, const QString& cnclReason, const QString& ordTpCd)
{
    const QString tag = fnTag("fnOrderCancel");
    const TJson request = fnMakeEnvelope(QStringLiteral("OTSIFFMT0007"),
                                         TJson{{"bizid_macaddress", fnJsonText(gBizIdMac.fnGet())},
                                               {"patsto_no", fnJsonText(patstoNo)},
                                               {"ord_dt", fnJsonText(ordDt)},
                                               {"ord_no", fnJsonText(ordNo)},
                                               {"ord_tp_cd", fnJsonText(ordTpCd)},
                                               {"cncl_yn", "1"},
                                               {"cncl_reason", fnJsonText(cnclReason)},
                                               {"cncl_message", fnJsonText(cnclMessage)},
                                               {"cncl_req_chan_cd", fnJsonText(cDeviceType)}});
    TJson reply;
    if (!fnExchange(tag, gUrlRequestOrderCancel.fnGet(), request, QString(), reply))
        return {};
    const std::optional<TReplyHead> head = fnReadHeadLogged(tag, reply, false);
    if (!head)
        return {};
    return {head->FResultCode, head->FResultMsg};
}

bool fnGetPatstoList(QMap<QString, QString>& patstoList)
{
    const QString tag = fnTag("fnGetPatstoList");
    patstoList.clear();
    const TJson request = fnShopListBody(gBizRegNo.fnGet());
    TJson reply;
    if (!fnExchange(tag, gUrlRequestQryShopInfo.fnGet(), request, QStringLiteral("가맹점 목록을 가져오지 못했습니다."),
                    reply))
        return false;
    const auto rows = reply.find("dlt_patstoMbrId");
    if (rows == reply.end() || !rows->is_array()) {
        prWriteLog(llError, fnLogText(tag, cListText));
        return false;
    }
    for (const TJson& row : *rows) {
        bool ok = true;
        const QString patstoNo = fnRowText(row, "patsto_no", ok);
        const QString patstoNm = fnRowText(row, "patsto_nm", ok);
        if (!ok) {
            prWriteLog(llError, fnLogText(tag, cListText));
            return false;
        }
        patstoList.insert(patstoNo, patstoNm);
    }
    return true;
}

bool fnGetMealTicketMenuList(TMealTicketMenuList& menuList)
{
    const QString tag = fnTag("fnGetMealTicketMenuList");
    menuList.clear();
    const TJson request = fnMakeEnvelope(QString(), TJson{{"biz_reg_no", fnJsonText(gBizRegNo.fnGet())}});
    TJson reply;
    if (!fnExchange(tag, gUrlRequestCafeteriaQrUseTcktList.fnGet(), request,
                    QStringLiteral("식권 메뉴 목록을 가져오지 못했습니다."), reply))
        return false;
    const std::optional<TReplyHead> head = fnReadHeadLogged(tag, reply, false);
    if (!head)
        return false;
    if (head->FResultCode != QLatin1String("0000"))
        return true;

    const TJson* rows = nullptr;
    const auto body = reply.find("body");
    if (body != reply.end() && body->is_object() && body->contains("setup_list") && (*body)["setup_list"].is_array())
        rows = &(*body)["setup_list"];
    if (!rows) {
        prWriteLog(llError, fnLogText(tag, cBodyText));
        return true;
    }
    for (const TJson& row : *rows) {
        QString timeError;
        const std::optional<TMealTicketMenu> menu = fnReadMealTicketMenu(row, timeError);
        if (!menu) {
            prWriteLog(llError, fnLogText(tag, cBodyText));
            break;
        }
        if (!timeError.isEmpty())
            prWriteLog(llError, fnLogText(tag, timeError));
        menuList.append(*menu);
    }
    return true;
}

bool fnSendPrinterInto(const QList<TPrinterSetting>& printerList)
{
    const QString tag = fnTag("fnSendPrinterInto");
    if (printerList.isEmpty())
        return false;
    TJson prtList = TJson::array();
    for (qsizetype i = 0; i < printerList.size(); ++i)
        prtList.push_back(TJson{{"prt_no", fnJsonText(QString::number(i + 1))},
                              {"use_yn", printerList[i].UsePrinter ? "1" : "0"}});
    TJson body = fnBizBody();
    body["device_uuid"] = fnJsonText(gDeviceUUID.fnGet());
    body["prt_list"] = std::move(prtList);
    TJson reply;
    if (!fnExchange(tag, gUrlRequestDevicePrtInfo.fnGet(), fnMakeEnvelope(QString(), std::move(body)),
                    QStringLiteral("프린터 설정 정보를 전송하지 못했습니다."), reply))
        return false;
    if (!fnHeadIs(tag, reply, QString(), QStringLiteral("000")))
        return false;
    prWriteLog(llSuccess, fnLogText(tag, QStringLiteral("프린터 설정 정보를 성공적으로 저장했습니다.")));
    return true;
}

TJson fnBizStatListRequest()
{
    return fnMakeEnvelope(QString(), fnBizBody());
}

TJson fnBizStatChangeRequest(const QList<TShopSaleInfo>& shops, const QString& reqBizId)
{
    TJson list = TJson::array();
    for (const TShopSaleInfo& shop : shops)
        list.push_back(TJson{{"patsto_no", fnJsonText(shop.PatstoNo)},
                             {"patsto_biz_stat_cd", fnJsonText(shop.PatstoBizStatCd)},
                             {"patsto_biz_stop_rsn_cd", fnJsonText(shop.PatstoBizStopRsnCd)},
                             {"delv_ord_posb_yn", fnJsonText(shop.DelvOrdPosbYn)},
                             {"pckg_ord_posb_yn", fnJsonText(shop.PckgOrdPosbYn)},
                             {"sto_ord_posb_yn", fnJsonText(shop.StoOrdPosbYn)},
                             {"patsto_biz_stop_time", fnJsonText(shop.PatstoBizStopTime)}});
    return TJson{{"dataHeader", TJson{{"QXVType", "1"},
                                      {"bizid_MacAddress", fnJsonText(gBizIdMac.fnGet())},
                                      {"req_bizid", fnJsonText(reqBizId)},
                                      {"serviceCode", "OTSIFFMT1001"}}},
                 {"dataBody", TJson{{"bizStat_list", std::move(list)}}}};
}

bool fnChangeBizStat(const TShopSaleInfo& shopSaleInfo)
{
    const QString tag = fnTag("fnChangeBizStat");
    const TJson request = fnBizStatChangeRequest({shopSaleInfo}, QString());
    TJson reply;
    if (!fnExchange(tag, gUrlRequestChgBizStatListPca.fnGet(), request,
                    QStringLiteral("영업 임시 중지 설정이 저장되지 않았습니다."), reply))
        return false;
    if (!fnHeadIs(tag, reply, QStringLiteral("SUCCESS"), QStringLiteral("000")))
        return false;
    prWriteLog(llSuccess, fnLogText(tag, QStringLiteral("영업 임시 중지 설정이 성공적으로 저장되었습니다.")));
    return true;
}

bool fnGetOrderPrepareTimeInfo()
{
    const QString tag = fnTag("fnGetOrderPrepareTimeInfo");
    QString replyText;
    if (!fnSendJSonObject(gUrlRequestOrderPrepareTimeInfo.fnGet(), fnJsonToText(fnMakeEnvelope(QString(), fnBizBody())),
                          replyText)) {
        prWriteLog(llFailure, fnLogText(tag, QStringLiteral("가맹점 알림 시간 설정을 가져오지 못했습니다.")));
        return false;
    }
    prWriteLog(llNotice, fnLogText(tag, fnLoggedJson(replyText)));
    TJson reply;
    if (!fnParseReply(tag, replyText, reply) || !fnHeadIs(tag, reply, QStringLiteral("SUCCESS"), QStringLiteral("0000")))
        return false;
    const auto body = reply.find("body");
    if (body == reply.end() || !body->is_object()) {
        prWriteLog(llError, fnLogText(tag, cBodyText));
        return false;
    }
    TPrepareTimes times = fnStorePrepareTimes();
    if (const std::optional<TPrepareTimeValues> values = fnReadPrepareTimeValues(*body)) {
        if (fnApplyPrepareTimeValues(*values, times) == ptoBadNumber) {
            prWriteLog(llError, fnLogText(tag, cBodyText));
            return false;
        }
    }
    prWriteLog(llSuccess, fnLogText(tag, QStringLiteral("가맹점 알림 시간 설정정보가 조회되었습니다.")));
    return true;
}

bool fnSetOrderPrepareTimeInfo(const TCookDeliveryTime& cookDeliveryTime, const TCookTime& cookTime,
                               int8_t autoSwitchTime)
{
    const QString tag = fnTag("fnSetOrderPrepareTimeInfo");
    const auto workStatCd = [](const QString& intensity) -> std::optional<std::string> {
        if (intensity == QLatin1String("NORMAL"))
            return "00";
        if (intensity == QLatin1String("BUSY"))
            return "01";
        return std::nullopt;
    };
    const auto minutes = [](int8_t value) { return fnJsonText(QString::number(value)); };
    TJson body = fnBizBody();
    body["patsto_no"] = fnJsonText(gRpsntPatstoNo.fnGet());
    if (const auto code = workStatCd(cookDeliveryTime.WorkIntensity))
        body["set_delv_work_stat_cd"] = *code;
    body["normal_cook_cmpt_expt_tm"] = minutes(cookDeliveryTime.NormalCookTime);
    body["normal_delv_cmpt_expt_tm"] = minutes(cookDeliveryTime.NormalDeliveryTime);
    body["busy_cook_cmpt_expt_tm"] = minutes(cookDeliveryTime.BusyCookTime);
    body["busy_delv_cmpt_expt_tm"] = minutes(cookDeliveryTime.BusyDeliveryTime);
    if (const auto code = workStatCd(cookTime.WorkIntensity))
        body["set_pckg_work_stat_cd"] = *code;
    body["normal_pckg_cook_cmpt_expt_tm"] = minutes(cookTime.NormalCookTime);
    body["busy_pckg_cook_cmpt_expt_tm"] = minutes(cookTime.BusyCookTime);
    body["rsrv_cook_swit_tm"] = minutes(autoSwitchTime);
    body["fin_set_device_cd"] = fnJsonText(cDeviceType);
    const QString requestText = fnJsonToText(fnMakeEnvelope(QStringLiteral("OTSIFFMT7001"), std::move(body)));
    prWriteLog(llNotice, fnLogText(tag, fnLoggedJson(requestText)));

    QString replyText;
    if (!fnSendJSonObject(gUrlRequestOrderPrepareTimeSettings.fnGet(), requestText, replyText)) {
        prWriteLog(llFailure, fnLogText(tag, QStringLiteral("가맹점 알림 시간 설정이 저장되지 않았습니다.")));
        return false;
    }
    prWriteLog(llNotice, fnLogText(tag, fnLoggedJson(replyText)));
    TJson reply;
    if (!fnParseReply(tag, replyText, reply) || !fnHeadIs(tag, reply, QStringLiteral("SUCCESS"), QStringLiteral("0000")))
        return false;
    prWriteLog(llSuccess, fnLogText(tag, QStringLiteral("가맹점 알림 시간 설정이 성공적으로 저장되었습니다.")));
    return true;
}
