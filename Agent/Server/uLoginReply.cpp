/*
 * Reads a successful LO01 reply body from JSON into TLoginReplyBody, then copies it into
 * process-wide state. Every reader throws TMalformed at its first missing key or bad value. Only
 * fnReadLoginReplyBody catches it, turning the key into the error text, so a half-read body is
 * never returned. Required keys must be present, optional ones read absent or JSON null as
 * nullopt, and absent or null arrays read as empty lists. prTakeOverLoginReplyBody then sets
 * optional values only when the reply carried them, and adds the lists to what the globals already
 * hold.
 */
#include "uLoginReply.h"

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/Server/uServiceReply.h"

namespace {

// A missing key or a malformed value; the message names the key.
struct TMalformed
{
    // The key named in the error text.
    QString FKey;
};

// Throws only when fnMemberText yields nothing; any text it yields passes through fnNullToEmpty.
QString fnRequiredText(const TJson& object, const char* key)
{
    const std::optional<QString> text = fnMemberText(object, key);
    if (!text)
        throw TMalformed{QString::fromUtf8(key)};
    return fnNullToEmpty(*text);
}

std::optional<QString> fnOptionalText(const TJson& object, const char* key)
{
    // Absent and JSON null both read as none. Any other value goes through fnMemberText, and one
    // it cannot read becomes empty text rather than a throw.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    return fnNullToEmpty(fnMemberText(object, key).value_or(QString()));
}

std::optional<bool> fnOptionalFlag(const TJson& object, const char* key, const char* trueText)
{
    const std::optional<QString> text = fnOptionalText(object, key);
    if (!text)
        return std::nullopt;
    // The text must match exactly. With trueText "1", the text "1" is true, while "0", "Y" and
    // empty are false.
    return *text == QLatin1String(trueText);
}

int32_t fnRequiredInteger(const TJson& object, const char* key)
{
    // The text must convert within the int32 bounds passed; a nullopt from fnToInteger throws with
    // this key.
    const std::optional<int64_t> number = fnToInteger(fnRequiredText(object, key), INT32_MIN, INT32_MAX);
    if (!number)
        throw TMalformed{QString::fromUtf8(key)};
    return int32_t(*number);
}

// The rows of an array member; a missing or null member has none.
const TJson* fnRows(const TJson& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    // A present member that is not an array is malformed, unlike an absent or null one.
    if (!found->is_array())
        throw TMalformed{QString::fromUtf8(key)};
    return &*found;
}

QList<TOperateTime> fnReadOperateTimes(const TJson& body)
{
    QList<TOperateTime> times;
    // Each row needs all four keys; one missing throws and drops the whole body, not just the row.
    if (const TJson* rows = fnRows(body, "list02"))
        for (const TJson& row : *rows)
            times.append({fnRequiredText(row, "opr_tm_div_cd"), fnRequiredText(row, "sta_tm"),
                          fnRequiredText(row, "end_tm"), fnRequiredText(row, "aldy_biz_yn")});
    return times;
}

QList<TDeliveryAgent> fnReadDeliveryAgents(const TJson& body)
{
    QList<TDeliveryAgent> agents;
    // The channel code is optional, and the fourth field is left empty here.
    if (const TJson* rows = fnRows(body, "list04"))
        for (const TJson& row : *rows)
            agents.append({fnRequiredText(row, "delv_agnt_cd"), fnRequiredText(row, "delv_brnd_nm"),
                           fnOptionalText(row, "delv_chan_div_cd").value_or(QString()), QString()});
    return agents;
}

QList<TNoticeData> fnReadNotices(const TJson& body)
{
    QList<TNoticeData> notices;
    const TJson* rows = fnRows(body, "list01");
    if (!rows)
        return notices;
    // Every notice key is required, and the numeric ones must be int32 text, so one incomplete
    // notice fails the whole body.
    for (const TJson& row : *rows) {
        TNoticeData notice;
        notice.PopupId = fnRequiredText(row, "popup_id");
        notice.ExpsOrd = fnRequiredInteger(row, "exps_ord");
        notice.PopupDivCd = fnRequiredInteger(row, "popup_div_cd");
        notice.PopupChan = fnRequiredInteger(row, "popup_chan");
        notice.BrndCd = fnRequiredText(row, "brnd_cd");
        notice.NotiAreaCd = fnRequiredText(row, "noti_area_cd");
        notice.Title = fnRequiredText(row, "title");
        notice.Cont = fnRequiredText(row, "cont");
        notice.WebAtchFileNo = fnRequiredText(row, "web_atch_file_no");
        notice.WebAtchFileNm = fnRequiredText(row, "web_atch_file_nm");
        notice.WebAtchFileRnm = fnRequiredText(row, "web_atch_file_rnm");
        notice.WebAtchFilePathNm = fnRequiredText(row, "web_atch_file_path_nm");
        notice.AppAtchFileNo = fnRequiredText(row, "app_atch_file_no");
        notice.ImgLnkInOutCd = fnRequiredInteger(row, "img_lnk_in_out_cd");
        notice.ImgLnkUrl = fnRequiredText(row, "img_lnk_url");
        notice.BtnLnkInOutCd = fnRequiredInteger(row, "btn_lnk_in_out_cd");
        notice.BtnLnkUrl = fnRequiredText(row, "btn_lnk_url");
        notice.BtnNmCd = fnRequiredInteger(row, "btn_nm_cd");
        notice.ImgFullPath = fnRequiredText(row, "img_full_path");
        notices.append(notice);
    }
    return notices;
}

TLoginReplyBody fnReadBody(const TJson& body)
{
    TLoginReplyBody read;
    read.FCertNo = fnRequiredText(body, "cert_no");
    // The time must convert through fnStrToDateTime14, else the error names present_time.
    const std::optional<QDateTime> presentTime = fnStrToDateTime14(fnRequiredText(body, "present_time"));
    if (!presentTime)
        throw TMalformed{QStringLiteral("present_time")};
    read.FPresentTime = *presentTime;
    read.FHttpsAddr = fnRequiredText(body, "https_addr");
    read.FOpCenterTel = fnRequiredText(body, "op_center_tel");
    read.FOpCenterTime = fnRequiredText(body, "op_center_tm");
    // An optional value that is left out keeps the earlier global value at takeover.
    read.FFileEncKey = fnOptionalText(body, "file_enc_key");
    read.FWebSocketUrl = fnRequiredText(body, "websocket_url");
    read.FWebSocketPort = fnRequiredInteger(body, "websocket_port");
    read.FBizPlcNm = fnRequiredText(body, "biz_plc_nm");
    read.FRpsntPatstoNo = fnOptionalText(body, "rpsnt_patsto_no");
    // The same reader that LoginResponse runs before it checks the body shape.
    read.FBossSiteUrl = fnReadBossSiteUrl(body);
    // The flags differ in their true text: "Y" for the first-login flag, "1" for the others.
    read.FMealTicketSellYN = fnOptionalFlag(body, "meal_tckt_sell_yn", "1");
    read.FEsgMealTicketYN = fnOptionalFlag(body, "esg_meal_tckt_yn", "1");
    read.FShopMealSpclStoYN = fnOptionalFlag(body, "sto_meal_spcl_sto_yn", "1");
    read.FFirstLoginToday = fnOptionalFlag(body, "is_fst_login_today", "Y");
    read.FOperateTimes = fnReadOperateTimes(body);
    read.FDeliveryAgents = fnReadDeliveryAgents(body);
    read.FNotices = fnReadNotices(body);
    // Unlike the other flags, any present member sets the value, even a null one; only the text
    // "1" gives true.
    if (body.contains("pca_ots_auto_login_yn"))
        read.FOtsAutoLoginYN = fnNullToEmpty(fnMemberText(body, "pca_ots_auto_login_yn").value_or(QString()))
            == QLatin1String("1");
    read.FRiderNotCallYN = fnOptionalFlag(body, "pca_rider_call_noti_yn", "1");
    return read;
}

} // namespace

std::optional<TLoginReplyBody> fnReadLoginReplyBody(const TJson& body, QString& error)
{
    // A body that is not an object fails before any reader runs, with the quoted word body as the
    // error.
    if (!body.is_object()) {
        error = QStringLiteral("\"body\"");
        return std::nullopt;
    }
    // The readers leave by a throw on the first bad key; it never leaves this routine.
    try {
        return fnReadBody(body);
    } catch (const TMalformed& malformed) {
        // The error is the failing key in double quotes, for example "cert_no" for a missing
        // certificate number.
        error = QLatin1Char('"') + malformed.FKey + QLatin1Char('"');
        return std::nullopt;
    }
}

std::optional<QString> fnReadBossSiteUrl(const TJson& body)
{
    // Input that is not an object reads as none, so callers may pass a body they have not yet
    // checked.
    return body.is_object() ? fnOptionalText(body, "patsto_reprn_url") : std::nullopt;
}

void prTakeOverLoginReplyBody(const TLoginReplyBody& body, const QString& tag)
{
    gCertNo.prSet(body.FCertNo);
    // The running clock is set to the service's time.
    prSetCurrentDateTime(body.FPresentTime);
    gHttpsAddr.prSet(body.FHttpsAddr);
    gOpCenterTel.prSet(body.FOpCenterTel);
    gOpCenterTime.prSet(body.FOpCenterTime);
    // Optional fields the reply lacked leave the globals as they were.
    if (body.FFileEncKey)
        gFileEncKey.prSet(*body.FFileEncKey);
    gWebSocketUrl.prSet(body.FWebSocketUrl);
    // The port is stored as decimal text.
    gWebSocketPort.prSet(QString::number(body.FWebSocketPort));
    gBizPlcNm.prSet(body.FBizPlcNm);
    if (body.FRpsntPatstoNo) {
        gRpsntPatstoNo.prSet(*body.FRpsntPatstoNo);
        prWriteLog(llNone, QStringLiteral("%1 | %2 = %3").arg(tag, QStringLiteral("\"rpsnt_patsto_no\""),
                                                            *body.FRpsntPatstoNo));
    } else {
        prWriteLog(llNone, fnLogText(tag, QStringLiteral("\"rpsnt_patsto_no\" is null.")));
    }
    if (body.FBossSiteUrl)
        gBossSiteUrl.prSet(*body.FBossSiteUrl);
    if (body.FMealTicketSellYN)
        gMealTicketSellYN = *body.FMealTicketSellYN;
    if (body.FEsgMealTicketYN)
        gEsgMealTicketYN = *body.FEsgMealTicketYN;
    // Tested on the global after the update, so an earlier false still switches the scan mode to
    // mtsUSE when this reply omits the flag.
    if (!gEsgMealTicketYN && gGlobalList)
        gGlobalList->SetMealTicketScanMode(mtsUSE);
    if (body.FShopMealSpclStoYN)
        gShopMealSpclStoYN = *body.FShopMealSpclStoYN;
    if (body.FFirstLoginToday)
        gFirstLoginToday = *body.FFirstLoginToday;
    // Appended, not replaced: the operating times and notices add to whatever the lists already
    // hold, while the delivery agents are set outright.
    gOperateTimeList.prUpdate([&body](QList<TOperateTime>& list) { list.append(body.FOperateTimes); });
    if (gGlobalList)
        gGlobalList->SetDeliveryAgentList(body.FDeliveryAgents);
    gNoticeList.prUpdate([&body](QList<TNoticeData>& list) { list.append(body.FNotices); });
    if (body.FOtsAutoLoginYN)
        gBrowserInfo.prUpdate([&body](TBrowserInfo& info) { info.OtsAutoLoginYN = *body.FOtsAutoLoginYN; });
    if (body.FRiderNotCallYN) {
        gSoundOption.prUpdate([&body](TSoundOption& option) { option.RiderNotCallYN = *body.FRiderNotCallYN; });
        // The only value here that is also written to the settings store.
        prSaveSettingBool(cSoundRiderNotCall, *body.FRiderNotCallYN);
    }
}
