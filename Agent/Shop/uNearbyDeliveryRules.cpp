#include "uNearbyDeliveryRules.h"

#include <QLocale>
#include <QUrl>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uServiceReply.h"
#include "Agent/Shop/uShopSettingsReply.h"

namespace {

const QString cQueryTag = QStringLiteral("uNearbyDeliveryOrder.SetDeliveryDistanceInfo");
const QString cSaveTag = QStringLiteral("uNearbyDeliveryOrder.SaveDeliveryDistanceInfo");
const QString cNoLimitReason = QStringLiteral("00");
const QString cBadWeather = QStringLiteral("04");
constexpr int32_t cSmallestRadius = 1000;

// The head says "SUCCESS" with "0000"; the body object comes back in `body`.
// False (logged under the tag) when the answer cannot be read; `head` is
// empty then.
bool fnReadAnswer(const QString& tag, const QString& reply, std::optional<TReplyHead>& head, TJson& body)
{
    TJson json;
    if (!fnParseReply(tag, reply, json))
        return false;
    head = fnReadHeadLogged(tag, json, false);
    if (!head)
        return false;
    const auto found = json.find("body");
    if (found == json.end() || !found->is_object()) {
        prWriteLog(llError, fnLogText(tag, cShopNoBodyText));
        return false;
    }
    body = *found;
    return true;
}

bool fnSucceeded(const TReplyHead& head)
{
    return head.FResult == QLatin1String("SUCCESS") && head.FResultCode == QLatin1String("0000");
}

} // namespace

const std::array<QString, cNearbyReasonCount>& fnNearbyReasons()
{
    static const std::array<QString, cNearbyReasonCount> reasons{QStringLiteral("01"), cBadWeather};
    return reasons;
}

const std::array<int32_t, cNearbyChoiceCount>& fnNearbyDistances()
{
    static const std::array<int32_t, cNearbyChoiceCount> distances{1000, 1500, 2000, 2500, 3000, 4000, 5000};
    return distances;
}

const std::array<int32_t, cNearbyChoiceCount>& fnNearbyPeriods()
{
    static const std::array<int32_t, cNearbyChoiceCount> periods{30, 60, 120, 180, 240, 300, 360};
    return periods;
}

QString fnAmPmTime(const QDateTime& time)
{
    const int32_t hour = time.time().hour();
    const int32_t clockHour = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1 %2:%3")
        .arg(hour < 12 ? QStringLiteral("오전") : QStringLiteral("오후"))
        .arg(clockHour)
        .arg(time.time().minute(), 2, 10, QLatin1Char('0'));
}

QString fnNearbyResultLine(const QString& setDttm, const QString& endDttm)
{
    const auto text = [](const QString& dttm) {
        const std::optional<QDateTime> time = fnStrToDateTime14(dttm);
        return time ? fnAmPmTime(*time) : QString();
    };
    return QStringLiteral("%1 ~ %2 까지 설정 되었습니다.").arg(text(setDttm), text(endDttm));
}

QString fnNearbyReasonLine(const QString& reason)
{
    return QStringLiteral("변경사유 : %1").arg(reason);
}

QString fnNearbyDistanceLine(double metres)
{
    return QStringLiteral("거리설정 : %1Km").arg(QLocale(QLocale::English).toString(metres / 1000.0, 'f', 1));
}

QString fnNearbyTimeLine(int32_t minutes)
{
    if (minutes >= 60)
        return QStringLiteral("시간설정 : %1시간").arg(minutes / 60);
    return QStringLiteral("시간설정 : %1분").arg(minutes);
}

QString fnNearbyReasonText(const QString& reasonCode)
{
    return reasonCode == QLatin1String("01") ? QStringLiteral("주문폭주") : QStringLiteral("기상악화");
}

QString fnNearbyOwnerSiteUrl(const QString& homeUrl, const QString& accessToken, const QString& patStoNo)
{
    return homeUrl + accessToken + QStringLiteral("&link=QX0101-04-nearOrd&patstono=")
        + QString::fromLatin1(QUrl::toPercentEncoding(patStoNo));
}

QString TNearbyDeliveryRules::fnQueryRequest(const QString& patStoNo)
{
    return fnJsonToText(fnMakeEnvelope(QString(), TJson{{"patsto_no", fnJsonText(patStoNo)}}));
}

QString TNearbyDeliveryRules::fnChangeRequest(const QString& patStoNo, const QString& bizRegNo) const
{
    const TDelvDistInfo record = FDelvDistInfo.value_or(TDelvDistInfo());
    const bool limit = record.LmtSetYN;
    return fnJsonToText(fnMakeEnvelope(QString(),
        TJson{{"lmt_use_yn", limit ? "Y" : "N"}, {"biz_reg_no", fnJsonText(bizRegNo.left(10))}, {"patsto_no", fnJsonText(patStoNo)},
            {"delv_dist_lmt", fnJsonText(QString::number(limit ? record.DelvDistLmt : 0))},
            {"chg_rsn_cd", fnJsonText(limit ? record.DelvDistChgRsnCd : cNoLimitReason)},
            {"delv_dist_lmt_mm", fnJsonText(QString::number(limit ? record.LmtSetMinute : 0))}, {"chg_by", "PCA"}}));
}

void TNearbyDeliveryRules::prResetChoices()
{
    FView.FSettingShown = false;
    FView.FResultShown = false;
    FView.FSaveEnabled = false;
    FView.FUnused = {true, false, false};
    FView.FUsed = {true, false, false};
    for (TNearbyChoice& reason : FView.FReasons)
        reason = {true, false, false};
    for (TNearbyChoice& distance : FView.FDistances)
        distance = {false, true, false};
    for (TNearbyChoice& period : FView.FPeriods)
        period.FChosen = false;
}

bool TNearbyDeliveryRules::SetDeliveryDistanceInfo(const QString& reply)
{
    std::optional<TReplyHead> head;
    TJson body;
    if (!fnReadAnswer(cQueryTag, reply, head, body) || !fnSucceeded(*head))
        return false;
    TDelvDistInfo record;
    record.LmtSetYN = fnRowText(body, "lmt_set_yn") == QLatin1String("Y");
    const std::optional<int32_t> maximum = fnRowNumber(body, "max_delv_dist");
    if (!maximum) {
        prWriteLog(llError, fnLogText(cQueryTag, cShopNoBodyText));
        return false;
    }
    record.MaxDelvDist = *maximum;
    if (record.LmtSetYN) {
        const std::optional<int32_t> minutes = fnRowNumber(body, "lmt_set_minute");
        const std::optional<int32_t> metres = fnRowNumber(body, "delv_dist_lmt");
        if (!minutes || !metres) {
            prWriteLog(llError, fnLogText(cQueryTag, cShopNoBodyText));
            return false;
        }
        record.DelvDistEndDttm = fnRowText(body, "delv_dist_end_dttm");
        record.DelvDistChgDttm = fnRowText(body, "delv_dist_chg_dttm");
        record.LmtSetMinute = *minutes;
        record.DelvDistChgRsnCd = fnRowText(body, "delv_dist_chg_rsn_cd");
        record.DelvDistLmt = *metres;
    }
    FDelvDistInfo = record;
    FOldDelvDistInfo = record;
    prWriteLog(llSuccess, fnLogText(cQueryTag, QStringLiteral("가까운 배달 거리 설정정보가 조회되었습니다.")));
    prShowRecord(record);
    return true;
}

void TNearbyDeliveryRules::prShowDistancesBelow(int32_t maximum)
{
    const std::array<int32_t, cNearbyChoiceCount>& distances = fnNearbyDistances();
    for (size_t index = 0; index < distances.size(); ++index) {
        if (distances.at(index) < maximum) {
            FView.FDistances.at(index).FShown = true;
            FView.FDistances.at(index).FEnabled = true;
        }
    }
}

void TNearbyDeliveryRules::prShowRecord(const TDelvDistInfo& record)
{
    prShowDistancesBelow(record.MaxDelvDist);
    FView.FUnused.FEnabled = true;
    FView.FUsed.FEnabled = true;
    if (!record.LmtSetYN) {
        FView.FUnused.FChosen = true;
        FView.FUsed.FChosen = false;
        return;
    }
    FView.FUsed.FChosen = true;
    FView.FUnused.FChosen = false;
    const bool adjustable = record.MaxDelvDist > cSmallestRadius;
    // Any reason but orders piling up reads as bad weather.
    const size_t reason = record.DelvDistChgRsnCd == fnNearbyReasons().at(0) ? 0 : 1;
    for (size_t index = 0; index < FView.FReasons.size(); ++index)
        FView.FReasons.at(index) = {true, adjustable, index == reason};
    for (size_t index = 0; index < FView.FPeriods.size(); ++index)
        FView.FPeriods.at(index) = {true, adjustable, fnNearbyPeriods().at(index) == record.LmtSetMinute};
    for (size_t index = 0; index < FView.FDistances.size(); ++index) {
        TNearbyChoice& distance = FView.FDistances.at(index);
        if (fnNearbyDistances().at(index) != record.DelvDistLmt)
            continue;
        distance.FChosen = true;
        // A limit at or above the maximum shows but cannot be chosen again.
        if (!distance.FShown)
            distance = {true, false, true};
    }
    FView.FResult = fnNearbyResultLine(record.DelvDistChgDttm, record.DelvDistEndDttm);
    FView.FResultShown = true;
    FView.FSettingShown = true;
}

void TNearbyDeliveryRules::Img_UsedClick()
{
    if (FView.FUsed.FChosen || !FView.FUsed.FEnabled)
        return;
    prResetChoices();
    FView.FUsed = {true, true, true};
    FView.FUnused = {true, true, false};
    FView.FSettingShown = true;
    const bool stored = FOldDelvDistInfo.has_value();
    const bool storedLimit = stored && FOldDelvDistInfo->LmtSetYN;
    if (FDelvDistInfo && stored) {
        FDelvDistInfo->LmtSetYN = true;
        FDelvDistInfo->DelvDistChgRsnCd = storedLimit ? FOldDelvDistInfo->DelvDistChgRsnCd : cBadWeather;
        FDelvDistInfo->DelvDistLmt = storedLimit ? FOldDelvDistInfo->DelvDistLmt : cSmallestRadius;
        FDelvDistInfo->LmtSetMinute = storedLimit ? FOldDelvDistInfo->LmtSetMinute : fnNearbyPeriods().at(0);
    }
    if (storedLimit) {
        prShowRecord(*FOldDelvDistInfo);
    } else {
        const int32_t maximum = stored ? FOldDelvDistInfo->MaxDelvDist : 0;
        FView.FResultShown = false;
        prShowDistancesBelow(maximum);
        const bool adjustable = maximum > cSmallestRadius;
        for (size_t index = 0; index < FView.FReasons.size(); ++index)
            FView.FReasons.at(index) = {true, adjustable, adjustable && fnNearbyReasons().at(index) == cBadWeather};
        for (size_t index = 0; index < FView.FPeriods.size(); ++index)
            FView.FPeriods.at(index) = {true, adjustable, adjustable && index == 0};
        FView.FDistances.at(0) = adjustable ? TNearbyChoice{true, true, true} : TNearbyChoice{true, false, false};
    }
    prUpdateSaveButton();
}

void TNearbyDeliveryRules::Img_UnusedClick()
{
    if (FView.FUnused.FChosen || !FView.FUnused.FEnabled)
        return;
    FView.FUnused.FChosen = true;
    FView.FUsed.FChosen = false;
    FView.FSettingShown = false;
    if (FDelvDistInfo) {
        FDelvDistInfo->LmtSetYN = false;
        FDelvDistInfo->DelvDistChgRsnCd = cNoLimitReason;
        FDelvDistInfo->DelvDistLmt = 0;
        FDelvDistInfo->LmtSetMinute = 0;
    }
    prUpdateSaveButton();
}

void TNearbyDeliveryRules::prChoose(TNearbyChoice* first, int32_t count, int32_t index)
{
    for (int32_t other = 0; other < count; ++other)
        first[other].FChosen = other == index;
}

void TNearbyDeliveryRules::prChooseReason(int32_t index)
{
    if (index < 0 || index >= cNearbyReasonCount)
        return;
    const TNearbyChoice& choice = FView.FReasons.at(static_cast<size_t>(index));
    if (!choice.FShown || !choice.FEnabled || choice.FChosen)
        return;
    prChoose(FView.FReasons.data(), cNearbyReasonCount, index);
    if (FDelvDistInfo)
        FDelvDistInfo->DelvDistChgRsnCd = fnNearbyReasons().at(static_cast<size_t>(index));
    prUpdateSaveButton();
}

void TNearbyDeliveryRules::prChooseDistance(int32_t index)
{
    if (index < 0 || index >= cNearbyChoiceCount)
        return;
    const TNearbyChoice& choice = FView.FDistances.at(static_cast<size_t>(index));
    if (!choice.FShown || !choice.FEnabled || choice.FChosen)
        return;
    prChoose(FView.FDistances.data(), cNearbyChoiceCount, index);
    if (FDelvDistInfo)
        FDelvDistInfo->DelvDistLmt = fnNearbyDistances().at(static_cast<size_t>(index));
    prUpdateSaveButton();
}

void TNearbyDeliveryRules::prChoosePeriod(int32_t index)
{
    if (index < 0 || index >= cNearbyChoiceCount)
        return;
    const TNearbyChoice& choice = FView.FPeriods.at(static_cast<size_t>(index));
    if (!choice.FShown || !choice.FEnabled || choice.FChosen)
        return;
    prChoose(FView.FPeriods.data(), cNearbyChoiceCount, index);
    if (FDelvDistInfo)
        FDelvDistInfo->LmtSetMinute = fnNearbyPeriods().at(static_cast<size_t>(index));
    prUpdateSaveButton();
}

void TNearbyDeliveryRules::prUpdateSaveButton()
{
    if (!FDelvDistInfo || !FOldDelvDistInfo) {
        FView.FSaveEnabled = false;
        return;
    }
    const TDelvDistInfo& edited = *FDelvDistInfo;
    const TDelvDistInfo& stored = *FOldDelvDistInfo;
    const bool allowed = stored.MaxDelvDist > cSmallestRadius || !edited.LmtSetYN;
    const bool differs = edited.LmtSetYN != stored.LmtSetYN || edited.DelvDistChgRsnCd != stored.DelvDistChgRsnCd
        || edited.DelvDistLmt != stored.DelvDistLmt || edited.LmtSetMinute != stored.LmtSetMinute;
    FView.FSaveEnabled = allowed && differs;
}

bool TNearbyDeliveryRules::SaveDeliveryDistanceInfo(const QString& patStoNo, const QString& bizRegNo, const TSendRequest& send,
    QString& message)
{
    message.clear();
    QString reply;
    if (!send(gUrlRequestDeliveryDistanceChangeForPca.fnGet(), fnChangeRequest(patStoNo, bizRegNo), reply)) {
        prWriteLog(llFailure, fnLogText(cSaveTag, QStringLiteral("가까운 배달 주문 설정이 저장되지 않았습니다.")));
        return false;
    }
    prWriteLog(llNotice, fnLogText(cSaveTag, QStringLiteral("\r\n") + fnFormatJson(reply) + QStringLiteral("\r\n")));
    std::optional<TReplyHead> head;
    TJson body;
    const bool readable = fnReadAnswer(cSaveTag, reply, head, body);
    if (head)
        message = head->FResultMsg;
    if (!readable || !fnSucceeded(*head))
        return false;
    if (FDelvDistInfo && FDelvDistInfo->LmtSetYN) {
        FDelvDistInfo->DelvDistEndDttm = fnRowText(body, "delv_dist_end_dttm");
        FDelvDistInfo->DelvDistChgDttm = fnRowText(body, "delv_dist_chg_dttm");
        FView.FResult = fnNearbyResultLine(FDelvDistInfo->DelvDistChgDttm, FDelvDistInfo->DelvDistEndDttm);
    }
    prWriteLog(llSuccess, fnLogText(cSaveTag, QStringLiteral("가까운 배달 주문 설정이 저장되었습니다.")));
    return true;
}

TNearbyConfirmation TNearbyDeliveryRules::fnConfirmation() const
{
    if (!FDelvDistInfo || !FDelvDistInfo->LmtSetYN)
        return TNearbyConfirmation{};
    return {1, fnNearbyReasonText(FDelvDistInfo->DelvDistChgRsnCd), static_cast<double>(FDelvDistInfo->DelvDistLmt),
        FDelvDistInfo->LmtSetMinute};
}
