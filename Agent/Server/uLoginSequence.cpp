/*
 * Runs one login attempt for the login window from start to finish. LoginProcess checks the
 * network and the typed numbers, fills the process-wide business id, sub-number and enciphered
 * access number, sends the LO01 request and hands the reply to LoginResponse. It then fetches and
 * stores the bearer token and runs the update check. Only after those pass does it load the
 * business modes and lists, open the local meal-ticket database, save the login settings and start
 * or stop automatic acceptance. Each failure returns false at once; network, request, token and
 * list failures also set FLoginRetryable and show a popup unless FQuietLoginFailure is set.
 */
#include "uLoginSequence.h"

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMealTicketServices.h"
#include "Agent/Common/uRegistry.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uAccessNumber.h"
#include "Agent/Server/uCheckNetworkStateThread.h"
#include "Agent/Server/uLoginSettings.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceApi.h"
#include "Agent/Server/uServiceReply.h"
#include "Agent/Server/uUpdateHandOver.h"
#include "Agent/Server/uUpdaterProcess.h"
#include "Platform/WorkAside.h"

namespace {

const QString cTag = QStringLiteral("uQXAgentLogin.LoginProcess");
const QString cRetryText = QStringLiteral("다시 로그인을 시도해 주세요.");
const QString cTokenRegValue = QStringLiteral("QXtoken");
const QString cTokenAutoRegValue = QStringLiteral("QXtoken_Auto");
// Automatic attempts give up on an unreachable service sooner.
constexpr int32_t cAutomaticConnectTimeoutMs = 10000;
// Seconds after which the update-failure popup closes by itself, passed as prShowMessage's
// closeAfterSeconds.
constexpr int32_t cUpdateFailureCloseSeconds = 5;

int32_t fnConnectTimeout(bool automatic)
{
    // A manual attempt passes 0 instead of the 10-second limit.
    return automatic ? cAutomaticConnectTimeoutMs : 0;
}

QString fnLoginRequest(const QString& accessNo, bool automatic)
{
    // This reads gBizRegNo, not the typed field, so LoginProcess must set the 14-character id
    // first. The clear access number goes out as "pw", and jwt_cert_yn is "1" only for automatic
    // attempts.
    return fnJsonToText(fnMakeEnvelope(QStringLiteral("LO01"),
                                       TJson{{"biz_reg_no", fnJsonText(gBizRegNo.fnGet())},
                                             {"pw", fnJsonText(accessNo)},
                                             {"device_uuid", fnJsonText(gDeviceUUID.fnGet())},
                                             {"device_tp_cd", "03"},
                                             {"jwt_cert_yn", automatic ? "1" : "0"},
                                             {"device_ver", fnJsonText(gProductVersion.fnGet())}}));
}

// Characters 9 and 10 of the business id as the minute of the status check.
int32_t fnBizStatusTime(const QString& bizRegNo)
{
    bool ok = false;
    // mid(8, 2) takes the characters at indexes 8 and 9. For example, "...75" there gives 75,
    // which becomes 15. A shorter id or non-digits fail toInt, and the result is 0.
    const int32_t minute = bizRegNo.mid(8, 2).toInt(&ok);
    if (!ok)
        return 0;
    return minute >= 60 ? minute - 60 : minute;
}

} // namespace

// Only a reference to the view is kept, so the view must outlive the sequence; the context is
// moved in.
TLoginSequence::TLoginSequence(TLoginView& view, TLoginContext context)
    : FView(view)
    , FContext(std::move(context))
{
}

bool TLoginSequence::LoginProcess(bool automatic)
{
    // Reset first so a flag from the previous attempt cannot describe this one.
    FLoginRetryable = false;
    FView.prSetLoginErrorVisible(false);
    FView.prSetFieldErrorVisible(lfID, false);
    FView.prSetFieldErrorVisible(lfPass, false);

    // The network is checked before the fields are read, so an offline device gets the internet
    // popup even with empty fields.
    if (!fnCheckNetworkAlive()) {
        FLoginRetryable = true;
        if (!FQuietLoginFailure)
            FView.prShowLoginInternetFail();
        return false;
    }

    const QString bizNo = FView.fnFieldText(lfID).trimmed();
    const QString accessNo = FView.fnFieldText(lfPass).trimmed();
    // Set before the field checks, so it holds the typed text even when the checks refuse it.
    gLoginBizRegNo.prSet(bizNo);
    if (!fnCheckFields(bizNo, accessNo))
        return false;

    const bool subNumber = FView.fnBizNoForm() == bfBizNoSub;
    // The checks above guarantee the length. For example, the 10-digit "1234567890" becomes
    // "12345678900000" with sub-number "0000", and the 14-digit "12345678901234" keeps itself with
    // sub-number "1234".
    gBizRegNo.prSet(subNumber ? bizNo : bizNo + QStringLiteral("0000"));
    gSubBizNo.prSet(subNumber ? bizNo.mid(10, 4) : QStringLiteral("0000"));
    gBizIdMac.prSet(gBizRegNo.fnGet() + gDeviceUUID.fnGet());
    // Only the enciphered access number is kept: the clear one lives in the field alone.
    gLoginAccessNo.prSet(fnEncryptAccessNo(accessNo, bizNo));

    QString reply;
    if (!fnSendJSonLogin(gUrlRequestCheckLogin.fnGet(), fnLoginRequest(accessNo, automatic), reply,
                         fnConnectTimeout(automatic))) {
        prWriteLog(llFailure, fnLogText(cTag, QStringLiteral("사용자 로그인에 실패했습니다.")));
        FLoginRetryable = true;
        // Once gHttpErrorCount reaches cServiceFailureCount, the popup is left out, but the
        // attempt is still marked retryable.
        if (gHttpErrorCount < cServiceFailureCount && !FQuietLoginFailure)
            FView.prShowMessage(QStringLiteral("로그인에 실패했습니다."), cRetryText);
        return false;
    }
    // Any popup for the reply belongs to LoginResponse; this branch only adds the log line.
    if (!LoginResponse(reply)) {
        prWriteLog(llFailure, fnLogText(cTag, QStringLiteral("사용자 로그인에 실패했습니다.")));
        return false;
    }
    // The token must come first: CheckLoginTokenAndUpdate refuses an empty gAccessToken, and
    // fnFetchToken clears it before asking.
    if (!fnFetchToken(automatic, bizNo) || !CheckLoginTokenAndUpdate())
        return false;

    prLoadBusinessModes();
    // A business that does not sell meal tickets is forced to amPCA with scan mode mtsUSE,
    // whatever the settings said.
    if (!gMealTicketSellYN) {
        gApplicationMode = amPCA;
        if (gGlobalList)
            gGlobalList->SetMealTicketScanMode(mtsUSE);
    }
    // The lists depend on the mode chosen just above and may lower it to amPCA again.
    if (!fnLoadBusinessLists())
        return false;
    prCreateLocalDB();
    if (!gShopMealSpclStoYN && gGlobalList)
        gGlobalList->DisableExchangeVoucher();
    gBizStatusTime = fnBizStatusTime(gBizRegNo.fnGet());

    // Settings and credentials are written only after every step above succeeded, so a failed
    // attempt leaves the saved login untouched.
    prSaveLoginSettings(bizNo, FContext.FStartAutoOrderAcceptThread);
    prMigrateShopMealForms();
    prWriteVersionId();
    prLoadMenuLinks();
    // The printer list is sent only when a certificate number is held.
    if (!gCertNo.fnGet().isEmpty() && gGlobalList)
        fnSendPrinterInto(gGlobalList->PrinterList());

    prWriteLog(llSuccess, fnLogText(cTag, QStringLiteral("사용자 로그인 성공했습니다.")));
    return true;
}

void TLoginSequence::prCreateLocalDB()
{
    // The lambda captures its own copy of the shared pointer, keeping the services alive while
    // they run aside.
    const std::shared_ptr<TMealTicketServices> services = FContext.FMealTicketServices;
    if (!services)
        return;
    // Its recovery may read and write the whole database; the window stays
    // responsive and shows that the login goes on.
    FView.prSetLocalDBProgress(true);
    prRunAside([services] { services->CreateLocalDB(); });
    FView.prSetLocalDBProgress(false);
}

bool TLoginSequence::fnCheckFields(const QString& bizNo, const QString& accessNo)
{
    // The checks run in order: empty id, then id length for the chosen form, then empty access
    // number. Only the first failing field is marked. For example, 13 characters in the sub-number
    // form are refused as not 14.
    const bool subNumber = FView.fnBizNoForm() == bfBizNoSub;
    if (bizNo.isEmpty())
        return fnRefuseField(lfID, subNumber
                                       ? QStringLiteral("사업자등록번호(10자리) + 종사업자번호(4자리)를 입력해 주세요.")
                                       : QStringLiteral("사업자등록번호(10자리)를 입력해 주세요."));
    if (subNumber && bizNo.size() != 14)
        return fnRefuseField(lfID, QStringLiteral("사업자등록번호+종사업자번호는 14자리입니다."));
    if (!subNumber && bizNo.size() != 10)
        return fnRefuseField(lfID, QStringLiteral("사업자등록번호는 10자리입니다."));
    if (accessNo.isEmpty())
        return fnRefuseField(lfPass, QStringLiteral("접속번호를 입력해주세요."));
    return true;
}

bool TLoginSequence::fnRefuseField(TLoginField field, const QString& text)
{
    // An empty title shows the popup without one. The result is always false, so callers can
    // return it directly.
    FView.prShowMessage(QString(), text);
    FView.prSetFieldErrorVisible(field, true);
    FView.prFocusField(field);
    return false;
}

bool TLoginSequence::fnFetchToken(bool automatic, const QString& bizNo)
{
    // Cleared first so a failed fetch leaves no earlier token behind for CheckLoginTokenAndUpdate.
    gAccessToken.prSet(QString());
    TShowErrorProc showError;
    // The error callback stays empty only for a quiet automatic attempt; a manual attempt passes
    // it even when quiet.
    if (!automatic || !FQuietLoginFailure)
        showError = [this](const QString& title, const QString& text) { FView.prShowMessage(title, text); };
    const std::optional<QString> token =
        fnGetLoginToken(bizNo, gSubBizNo.fnGet(), showError, fnConnectTimeout(automatic), gDeviceUUID.fnGet());
    if (token) {
        gAccessToken.prSet(*token);
        prWriteRegValue(cTokenRegValue, *token);
        prWriteRegValue(cTokenAutoRegValue, QStringLiteral("1"));
        return true;
    }
    // On failure both stored values are removed, so no stale token is read back from the registry.
    prDeleteRegValue(cTokenRegValue);
    prDeleteRegValue(cTokenAutoRegValue);
    prWriteLog(llFailure, fnLogText(cTag, QStringLiteral("로그인 토큰을 저장하지 못했습니다.")));
    FLoginRetryable = true;
    if (!FQuietLoginFailure)
        FView.prShowMessage(QStringLiteral("토큰정보 저장에 실패했습니다."), cRetryText);
    return false;
}

bool TLoginSequence::fnLoadBusinessLists()
{
    // Preparation times are fetched in every mode but amMTC.
    if (gApplicationMode != amMTC && !fnGetOrderPrepareTimeInfo())
        return fnFailWithLogout(QStringLiteral("고객알림시간(조리, 배달) 설정을 가져오지 못했습니다."));

    if (gApplicationMode != amPCA || gShopMealSpclStoYN) {
        // An empty map counts as a failure, but it is still stored in gPatstoList.
        const auto fetchShops = [] {
            QMap<QString, QString> shops;
            const bool fetched = fnGetPatstoList(shops) && !shops.isEmpty();
            gPatstoList.prSet(shops);
            return fetched;
        };
        bool fetched = fetchShops();
        // In amPCA with a special store the list is fetched a second time, and the second result
        // decides.
        if (fetched && gApplicationMode == amPCA && gShopMealSpclStoYN)
            fetched = fetchShops();
        if (!fetched)
            return fnFailWithLogout(QStringLiteral("가맹점 목록을 가져오지 못했습니다."));
    }

    if (gApplicationMode != amPCA) {
        TMealTicketMenuList menus;
        // A missing menu list does not stop the login: it is logged and the mode drops to amPCA.
        if (fnGetMealTicketMenuList(menus)) {
            if (gGlobalList)
                gGlobalList->SetMealTicketMenuList(menus);
        } else {
            prWriteLog(llFailure, fnLogText(cTag, QStringLiteral("식권 메뉴 목록을 가져오지 못했습니다.")));
            gApplicationMode = amPCA;
        }
    }
    return true;
}

bool TLoginSequence::fnFailWithLogout(const QString& text)
{
    prWriteLog(llFailure, fnLogText(cTag, text));
    FLoginRetryable = true;
    if (!FQuietLoginFailure)
        FView.prShowMessage(text, cRetryText);
    // This runs after LO01 and the token succeeded, so the session opened at the service is closed
    // again.
    fnSendJSonLogout();
    return false;
}

bool TLoginSequence::CheckLoginTokenAndUpdate()
{
    // A token of only whitespace counts as missing.
    if (gAccessToken.fnGet().trimmed().isEmpty())
        return false;
    if (gRunModeRerun)
        return true;
    prWriteLog(llNotice, fnLogText(QStringLiteral("uQXAgentLogin.CheckLoginTokenAndUpdate"),
                                   QStringLiteral("Login token issued; checking updates before starting the main screen.")));
    TUpdateHandOver* handOver = FContext.FUpdateHandOver.get();
    // When the journal holds the update, the result depends only on whether a restart is already
    // pending.
    if (handOver && fnUpdateHeldByJournal(QStringLiteral("uQXAgentLogin.CheckLoginTokenAndUpdate")))
        return !gUpdateRestartPending;
    if (!handOver || handOver->fnStartDownloader())
        return !gUpdateRestartPending;

    QString errorText;
    // Three cases follow. If a restart is needed and the fallback patch starts, the restart is
    // flagged and the application ends. If the download failed, a popup closes after 5 seconds.
    // Any other result lets the login go on.
    const int32_t result = handOver->fnShowDownloadWindow(errorText);
    if (result == cDownloadRestartNeeded) {
        if (handOver->fnStartFallbackPatch()) {
            gUpdateRestartPending = true;
            handOver->prTerminateApplication();
        }
    } else if (result == cDownloadFailed) {
        FView.prShowMessage(QString(), fnUpdateFailureMessage(errorText), cUpdateFailureCloseSeconds);
    }
    return !gUpdateRestartPending;
}
