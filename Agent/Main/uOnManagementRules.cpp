/*
 * Applies the management tab's rules without widgets. Each switch sets a process-wide value and
 * writes settings.json at once, and transparency maps between a 0 to 10 step and Widget / Alpha.
 * The top notice and update check call the service or the updater and report back through return
 * values or a callback. No function keeps state of its own; all of them read and write the
 * program's globals.
 */
#include "uOnManagementRules.h"

#include <algorithm>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/MealTicket/uScanner.h"
#include "Agent/Server/uLoginSettings.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceReply.h"
#include "Agent/Server/uUpdateHandOver.h"
#include "Agent/Server/uUpdaterProcess.h"

namespace {

const QString cTopNoticeTag = QStringLiteral("uOnManagement.SelectTopNotice");
// Alpha is step × 20 + 55, so steps 0 to 10 cover 55 to 255.
constexpr int32_t cAlphaMin = 55;
constexpr int32_t cAlphaStep = 20;

// Nothing is written without a loaded file; otherwise each call saves the whole file at once.
template <class T, class V> void prWriteSwitch(const TSetting<T>& setting, const V& value)
{
    if (!gSettings)
        return;
    prWriteSetting(*gSettings, setting, value);
    gSettings->SaveToFile();
}

} // namespace

void prSetWidgetOn(bool on)
{
    gWidgetOn = on;
    prWriteSwitch(cWidgetOn, on);
}

void prSetOrderNotificationWindowOn(bool on)
{
    gOrderNotificationWindowOn = on;
    prWriteSwitch(cNotificationWindowOn, on);
}

void prSetAutoLogin(bool on)
{
    // The global changes even when no file is loaded.
    gAutoLogin = on;
    if (!gSettings)
        return;
    TJSONSetting& file = *gSettings;
    const TJSONNode login = file.AddChildNode(file.rootJSON(), fnLoginNodeName(gChannel.fnGet()));
    prWriteSetting(file, cLoginAutoLogin, login, on);
    if (on) {
        // When on, the current login type is stored as a number, together with the id and access
        // number.
        prWriteSetting(file, cLoginType, login, int32_t(gLoginType.load()));
        prWriteSetting(file, cLoginBizRegNo, login, gLoginBizRegNo.fnGet());
        prWriteSetting(file, cLoginAccessNo, login, gLoginAccessNo.fnGet());
    } else {
        // The type goes in as text here, as the file has always had it.
        file.AddKeyValue(login, cLoginType.fnKey(), QStringLiteral("0"));
        prWriteSetting(file, cLoginBizRegNo, login, QString());
        prWriteSetting(file, cLoginAccessNo, login, QString());
    }
    file.SaveToFile();
}

int32_t fnReadTransparency()
{
    const int32_t alpha = gSettings ? fnReadSetting(*gSettings, cWidgetAlpha) : cWidgetAlpha.FDefault;
    // Integer division truncates: alpha 150 gives 95 / 20 = 4, alpha 40 gives -15 / 20 = 0, and
    // alpha 300 gives 12, which is clamped to 10.
    return std::clamp((alpha - cAlphaMin) / cAlphaStep, 0, cTransparencyMax);
}

int32_t fnStepTransparency(int32_t shown, int32_t step)
{
    int32_t value = std::clamp(shown, 0, cTransparencyMax);
    // Only the sign of step counts. A step of 0, or one past either end, leaves the value, which
    // is still written: shown 4 with step +1 writes 5 × 20 + 55 = 155.
    if ((step < 0 && value > 0) || (step > 0 && value < cTransparencyMax))
        value += step < 0 ? -1 : 1;
    prWriteSwitch(cWidgetAlpha, value * cAlphaStep + cAlphaMin);
    return value;
}

void prRefreshDeliveryAgent(const std::function<void(bool start)>& startAutoOrderAccept)
{
    // An empty result from fnUsableAutoOrderAgency means the stored agency is no longer usable, so
    // it is cleared in memory and in the auto-order node saved under this business number.
    if (gAutoOrderAccept && fnUsableAutoOrderAgency(gAutoOrderDelvAgentCd.fnGet()).isEmpty()) {
        gAutoOrderDelvAgentCd.prSet(QString());
        prSaveSettingStr(fnSettingValue(cAutoNode.FLv1), QString::fromUtf8(cAutoOrderReceptionNode),
            gBizRegNo.fnGet(), cAutoOrderDeliveryAgency.fnKey(), QString());
    }
    // An empty callback skips the start or stop.
    if (startAutoOrderAccept)
        startAutoOrderAccept(gAutoOrderAccept);
}

std::optional<TTopNotice> fnReadTopNotice(const QString& replyText)
{
    TJson reply;
    if (!fnParseReply(cTopNoticeTag, replyText, reply))
        return std::nullopt;
    const std::optional<TReplyHead> head = fnReadHeadLogged(cTopNoticeTag, reply, false);
    if (!head)
        return std::nullopt;
    // The body is checked before the result code, so a refusal without an object body is logged as
    // a body error.
    const auto body = reply.find("body");
    if (body == reply.end() || !body->is_object()) {
        prWriteLog(llError,
            fnLogText(
                cTopNoticeTag, QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.")));
        return std::nullopt;
    }
    if (head->FResultCode != QLatin1String("0000") || head->FResultMsg != QLatin1String("OK"))
        return std::nullopt;
    const auto notice = body->find("topNotice");
    if (notice == body->end() || !notice->is_object())
        return std::nullopt;
    TTopNotice result;
    // A missing or out-of-range serial number becomes 0.
    const std::optional<int64_t> serNo
        = fnToInteger(fnMemberText(*notice, "ntce_ser_no").value_or(QString()), 0, INT32_MAX);
    result.FSerNo = int32_t(serNo.value_or(0));
    result.FTitle = fnGetJsonString(*notice, QStringLiteral("ntce_ttle"));
    result.FTopYN = fnGetJsonString(*notice, QStringLiteral("top_ntce_yn"));
    return result;
}

std::optional<TTopNotice> fnSelectTopNotice()
{
    // The request carries an empty code and an empty object body, and fnSendJSonObject waits for
    // the reply or the failure.
    const QString request = fnJsonToText(fnMakeEnvelope(QString(), TJson::object()));
    QString reply;
    if (!fnSendJSonObject(gUrlRequestTopNotice.fnGet(), request, reply)) {
        prWriteLog(llFailure, fnLogText(cTopNoticeTag, QStringLiteral("중요 공지사항 요청이 실패했습니다.")));
        return std::nullopt;
    }
    return fnReadTopNotice(reply);
}

void prRunUpdateCheck(TUpdateHandOver& handOver, const std::function<void(const QString& text)>& showMessage)
{
    // The patcher would refuse any set while its journal stands.
    if (fnUpdateHeldByJournal(QStringLiteral("uOnManagement.prRunUpdateCheck"))) {
        showMessage(fnUpdateFailureText(3, QString()));
        return;
    }
    // The downloader reports back over the copy-data link by itself.
    if (handOver.fnStartDownloader())
        return;
    QString errorText;
    switch (handOver.fnShowDownloadWindow(errorText)) {
    case cDownloadRestartNeeded:
        // The application terminates only when the fallback patch started; otherwise nothing is
        // shown.
        if (handOver.fnStartFallbackPatch())
            handOver.prTerminateApplication();
        break;
    case cDownloadNothing:
        showMessage(QStringLiteral("이미 모든 파일이 업데이트 되어 있습니다."));
        break;
    case cDownloadFailed:
        showMessage(fnUpdateFailureMessage(errorText));
        break;
    // Any other result of the download window shows nothing.
    default:
        break;
    }
}

bool fnBossAutoLoginAllowed()
{
    return gBrowserInfo.fnGet().OtsAutoLoginYN;
}

QString fnBossSiteLinkUrl()
{
    // The token is appended as it is to the base address.
    return fnBossAutoLoginAllowed() ? gBossSiteUrlHomeY.fnGet() + gAccessToken.fnGet() : gBossSiteUrl.fnGet();
}

QString fnBossAutoLoginUrl()
{
    return gBossSiteUrlHomeN.fnGet() + gAccessToken.fnGet();
}

bool fnHasUsableScanner()
{
    if (!gScannerList)
        return false;
    // Null entries and scanners marked abnormal do not count, and a missing list counts as none.
    return std::any_of(gScannerList->cbegin(), gScannerList->cend(),
        [](const auto& entry) { return entry.second && !entry.second->Abnormal(); });
}
