#include "uBizStatusSettingModel.h"

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uServiceApi.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cLoadTag = QStringLiteral("uBizStatusSetting2.DoLoadData");
const QString cSendTag = QStringLiteral("uBizStatusSetting2.DoSendData");

} // namespace

TBizStatusSettingModel::TBizStatusSettingModel(TAskPauseTime askPauseTime, TJsonSend send)
    : FAskPauseTime(std::move(askPauseTime))
    , FSend(std::move(send))
{
}

QString TBizStatusSettingModel::fnLoadRequest()
{
    return fnJsonToText(fnBizStatListRequest());
}

TBizStatusSettingModel::TLoadOutcome TBizStatusSettingModel::DoLoadData(const QString& replyText)
{
    TJson reply;
    if (!fnParseReply(cLoadTag, replyText, reply))
        return loUnreadable;
    const std::optional<TReplyHead> head = fnReadHeadLogged(cLoadTag, reply, false);
    if (!head)
        return loUnreadable;
    TLoadOutcome outcome = loRefused;
    if (head->FResultCode == QLatin1String("000") && head->FResultMsg == QLatin1String("OK")) {
        TShopSaleInfoList list;
        QString error;
        if (!fnReadBizStatList(reply, list, error)) {
            prWriteLog(llError, QStringLiteral("%1 | %2, %3")
                                    .arg(cLoadTag, QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다."), error));
            return loBodyError;
        }
        prApplyExposureRule(list);
        FShopInfoList = list;
        FRows = list;
        prRefreshTopSwitch();
        outcome = loLoaded;
    }
    // A refused first load has no rows: the lamp would turn open on nothing.
    if (outcome == loLoaded || !FRows.isEmpty())
        prSetRepresentativeCode();
    if (FChangeOpenStatus)
        FChangeOpenStatus();
    return outcome;
}

TBizStatusSettingModel::TChangeOutcome TBizStatusSettingModel::prRowSalesOpen(int32_t index)
{
    if (index < 0 || index >= FRows.size() || FRows[index].DisableYn != QLatin1String("0"))
        return coNone;
    // A copy: a reload may replace the rows while the pause dialog is open.
    TShopSaleInfo shop = FRows[index];
    if (!OnBeforeChange(shop))
        return coNone;
    const int32_t current = fnRowIndex(shop.PatstoNo);
    if (current < 0 || FRows[current].DisableYn != QLatin1String("0"))
        return coNone;
    // The owner's choice was made on the row as it was shown when pressed.
    TShopSaleInfo& row = FRows[current];
    row.PatstoBizStopTime = shop.PatstoBizStopTime;
    prApplyStatusRule(row, shop.PatstoBizStatCd == cBizStatOpen ? cBizStatStopped : cBizStatOpen);
    return OnChange(current);
}

TBizStatusSettingModel::TChangeOutcome TBizStatusSettingModel::prRowChannel(int32_t index, TBizChannel channel,
                                                                            bool down)
{
    if (index < 0 || index >= FRows.size())
        return coNone;
    if (!fnShopEnabled(FRows[index]) || !fnChannelSwitchable(FRows[index], channel))
        return coNone;
    int32_t current = index;
    if (down) {
        TShopSaleInfo& row = FRows[current];
        row.PatstoBizStatCd = cBizStatOpen;
        row.PatstoBizStopTime.clear();
        row.PatstoBizStopRsnCd = cStopReasonReopen;
    } else {
        bool lastOpen = true;
        for (int32_t other = 0; other < bcCount; ++other) {
            const QString& posb = fnChannelPosb(FRows[index], TBizChannel(other));
            if (other != channel && posb != cOrdPosbStopped && posb != cOrdPosbFixed)
                lastOpen = false;
        }
        if (lastOpen) {
            // A copy: a reload may replace the rows while the pause dialog is open.
            TShopSaleInfo shop = FRows[index];
            if (!OnBeforeChange(shop))
                return coNone;
            current = fnRowIndex(shop.PatstoNo);
            if (current < 0 || !fnShopEnabled(FRows[current]) || !fnChannelSwitchable(FRows[current], channel))
                return coNone;
            TShopSaleInfo& row = FRows[current];
            row.PatstoBizStopTime = shop.PatstoBizStopTime;
            row.PatstoBizStatCd = cBizStatStopped;
            row.PatstoBizStopRsnCd = cStopReasonOwner;
        }
    }
    fnChannelPosb(FRows[current], channel) = down ? cOrdPosbTaking : cOrdPosbStopped;
    return OnChange(current);
}

TBizStatusSettingModel::TChangeOutcome TBizStatusSettingModel::prTopSwitch(bool down)
{
    const QString target = down ? cBizStatOpen : cBizStatStopped;
    bool anyEnabled = false;
    for (const TShopSaleInfo& row : std::as_const(FRows))
        anyEnabled = anyEnabled || fnShopEnabled(row);
    bool change = FBizOpenPause != target && anyEnabled;
    QString stopTime;
    if (change && target == cBizStatStopped) {
        const std::optional<QString> chosen = FAskPauseTime ? FAskPauseTime() : std::nullopt;
        change = chosen.has_value();
        stopTime = chosen.value_or(QString());
    }
    if (change) {
        for (TShopSaleInfo& row : FRows) {
            if (!fnShopEnabled(row))
                continue;
            prApplyStatusRule(row, target);
            row.PatstoBizStopTime = stopTime;
        }
        FBizOpenPause = target;
        FTopStopText = target == cBizStatOpen ? QString() : fnCommonStopText(FRows);
    }
    // Every row goes, the disabled ones unchanged, even when nothing changed.
    const TChangeOutcome outcome = DoSendData(FRows);
    if (outcome == coSaved) {
        FShopInfoList = FRows;
    } else {
        FRows = FShopInfoList;
        prRefreshTopSwitch();
    }
    return outcome;
}

bool TBizStatusSettingModel::OnBeforeChange(TShopSaleInfo& shop)
{
    if (shop.PatstoBizStatCd != cBizStatOpen) {
        shop.PatstoBizStopTime.clear();
        return true;
    }
    const std::optional<QString> chosen = FAskPauseTime ? FAskPauseTime() : std::nullopt;
    if (!chosen)
        return false;
    shop.PatstoBizStopTime = *chosen;
    return true;
}

TBizStatusSettingModel::TChangeOutcome TBizStatusSettingModel::OnChange(int32_t index)
{
    const TShopSaleInfo& row = FRows[index];
    if (row.PatstoBizStatCd == cBizStatOpen && FBizOpenPause == cBizStatStopped) {
        FBizOpenPause = cBizStatOpen;
        FTopStopText.clear();
    } else if (row.PatstoBizStatCd != cBizStatOpen) {
        prRefreshTopSwitch();
    }
    const TChangeOutcome outcome = DoSendData({row});
    if (outcome == coSaved) {
        FShopInfoList[index] = FRows[index];
    } else {
        FRows[index] = FShopInfoList[index];
        prRefreshTopSwitch();
    }
    return outcome;
}

TBizStatusSettingModel::TChangeOutcome TBizStatusSettingModel::DoSendData(const TShopSaleInfoList& shops)
{
    QString replyText;
    if (!FSend(gUrlRequestChgBizStatListPca.fnGet(), fnJsonToText(fnBizStatChangeRequest(shops, gBizIdMac.fnGet())),
               replyText)) {
        prWriteLog(llFailure, fnLogText(cSendTag, QStringLiteral("영업설정 저장을 실패했습니다.")));
        return coRefused;
    }
    // A reply that cannot be read may hide a refusal, and with this device's
    // id no push echo would correct the screen: it loads the list again.
    TJson reply;
    if (!fnParseReply(cSendTag, replyText, reply))
        return coReload;
    const std::optional<TReplyHead> head = fnReadHead(reply, false);
    if (!head) {
        prWriteLog(llError, fnLogText(cSendTag, QStringLiteral("응답 전문을 구문 분석하는 동안 오류가 발생했습니다.")));
        return coReload;
    }
    if (head->FResult != QLatin1String("SUCCESS") || head->FResultCode != QLatin1String("000"))
        return coRefused;
    prSetRepresentativeCode();
    if (FChangeOpenStatus)
        FChangeOpenStatus();
    return coSaved;
}

int32_t TBizStatusSettingModel::fnRowIndex(const QString& patstoNo) const
{
    for (int32_t i = 0; i < FRows.size(); ++i) {
        if (FRows[i].PatstoNo == patstoNo)
            return i;
    }
    return -1;
}

void TBizStatusSettingModel::prRefreshTopSwitch()
{
    const bool open = fnAnyEnabledShopOpen(FRows);
    FBizOpenPause = open ? cBizStatOpen : cBizStatStopped;
    FTopStopText = open ? QString() : fnCommonStopText(FRows);
}

void TBizStatusSettingModel::prSetRepresentativeCode()
{
    gBizStatusCode = fnRepresentativeCode(FRows, gRpsntPatstoNo.fnGet());
}
