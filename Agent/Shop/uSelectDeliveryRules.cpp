/*
 * Decides which linked delivery agencies the agency-choice and rider-call dialogs offer, builds
 * the outage and pickup-time requests, and turns their replies into agent statuses, an outage line
 * and a time-list decision. Each reply goes through fnParseReply and then fnReadHeadLogged, and a
 * body is read only after a "0000" head. fnApplyOutageAnswer writes statuses into the caller's
 * agent list, and fnOutageText reads them from that same list, so the answer must be applied
 * before the line is built.
 */
#include "uSelectDeliveryRules.h"

#include <algorithm>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uLog.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cOutageTag = QStringLiteral("uSelectDeliveryMulti.WMResponseDelvAgentOperationStateConfirm");
const QString cTimeListTag = QStringLiteral("uSelectDeliveryMultiManual.SetTimeList");
const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");
const QString cRobotAgentCode = QStringLiteral("10001");

// Callable means any channel other than "02", or the agent code "10001" on any channel. For
// example, channel "02" with code "20003" is not callable, so fnIsOffered shows it only for a
// robot order.
bool fnCallable(const TDeliveryAgent& agent)
{
    return agent.delvChanDivCd != QLatin1String("02") || agent.delvAgntCd == cRobotAgentCode;
}

// Returns a pointer into the reply, valid only while the reply lives; nullptr when "body" is
// missing, is not an object, or lacks the key.
const TJson* fnBodyMember(const TJson& reply, const char* key)
{
    const auto body = reply.find("body");
    if (body == reply.end() || !body->is_object())
        return nullptr;
    const auto found = body->find(key);
    return found == body->end() ? nullptr : &*found;
}

// Unlike fnBodyMember, this does not check that "body" is an object; a missing body or key yields
// an empty text.
QString fnBodyText(const TJson& reply, const char* key)
{
    const auto body = reply.find("body");
    if (body == reply.end())
        return QString();
    return fnNullToEmpty(fnMemberText(*body, key).value_or(QString()));
}

const std::array<QString, 4> cNoRiderNotice = {
    QStringLiteral("선택된 배달대행사에 배달 가능 기사가 없습니다."), QStringLiteral("전화 호출 또는 직접 배달 해주세요."),
    QStringLiteral("배달 시작 시 [직접배달]을 선택해 주세요."), QStringLiteral("고객에게 배달 알림을 전송합니다.")};
const std::array<QString, 4> cRobotBusyNotice = {
    QStringLiteral("현재 모든 로봇이 배달 중으로 배차 가능한 로봇이 없습니다."),
    QStringLiteral("창을 닫고 잠시 대기 후 재시도 해주세요."), QStringLiteral("사장님이 직접 배달하시는 경우"),
    QStringLiteral("[직접배달]을 선택해 주세요.")};

} // namespace

// A robot order inverts the callable test, so the two kinds of order never offer the same entry.
bool fnIsOffered(const TDeliveryAgent& agent, bool robotOrder)
{
    return robotOrder ? !fnCallable(agent) : fnCallable(agent);
}

std::array<bool, 2> fnAgencyChoiceButtons(const QList<TDeliveryAgent>& agents)
{
    // Only positions 0 and 1 are looked at; with fewer than two agents the missing buttons stay
    // false.
    std::array<bool, 2> buttons{false, false};
    for (qsizetype index = 0; index < std::min<qsizetype>(agents.size(), 2); ++index)
        buttons[static_cast<size_t>(index)] = fnIsOffered(agents[index], false);
    return buttons;
}

// Collects at most two offered positions. The break after any index of 1 or more means a second
// position is searched for only when position 0 was offered. For example, offered at 0 and 3 gives
// [0, 3], but offered at 2 and 3 gives [2].
QList<qsizetype> fnRiderCallPositions(const QList<TDeliveryAgent>& agents, bool robotOrder)
{
    QList<qsizetype> positions;
    for (qsizetype index = 0; index < agents.size() && positions.size() < 2; ++index) {
        if (!fnIsOffered(agents[index], robotOrder))
            continue;
        positions.append(index);
        if (index >= 1)
            break;
    }
    return positions;
}

// An empty code returns nullptr without searching. With duplicate codes the first entry wins. The
// pointer is into the caller's list and lasts only as long as the list is unchanged.
const TDeliveryAgent* fnFindAgent(const QList<TDeliveryAgent>& agents, const QString& agentCd)
{
    if (agentCd.isEmpty())
        return nullptr;
    const auto found = std::find_if(agents.begin(), agents.end(),
                                    [&agentCd](const TDeliveryAgent& agent) { return agent.delvAgntCd == agentCd; });
    return found == agents.end() ? nullptr : &*found;
}

// The envelope carries an empty service code, unlike the pickup request's "OSDIFFMT0003".
QString fnOutageRequest(const QString& patstoNo)
{
    return fnJsonToText(fnMakeEnvelope(QString(), TJson{{"patsto_no", fnJsonText(patstoNo)}}));
}

// False only when the reply does not parse or its head cannot be read; every later outcome returns
// true, so callers cannot tell a refused or broken body from success.
bool fnApplyOutageAnswer(const QString& reply, QList<TDeliveryAgent>& agents)
{
    TJson json;
    if (!fnParseReply(cOutageTag, reply, json))
        return false;
    const std::optional<TReplyHead> head = fnReadHeadLogged(cOutageTag, json, false);
    if (!head)
        return false;
    // A head other than "0000" with "OK" counts as read but leaves every status unchanged.
    if (head->FResultCode != QLatin1String("0000") || head->FResultMsg != QLatin1String("OK"))
        return true;
    const TJson* list = fnBodyMember(json, "delv_agnt_stat_list");
    if (!list || !list->is_array()) {
        prWriteLog(llError, fnLogText(cOutageTag, cBodyText));
        return true;
    }
    // Elements are applied in reply order, and a bad element stops the loop, keeping the updates
    // made before it. Each code overwrites every list entry sharing it; codes not in the list are
    // ignored.
    for (const TJson& element : *list) {
        const std::optional<QString> code = fnMemberText(element, "delv_agnt_cd");
        const std::optional<QString> state = fnMemberText(element, "delv_opr_stat_cd");
        if (!code || !state) {
            prWriteLog(llError, fnLogText(cOutageTag, cBodyText));
            return true;
        }
        for (TDeliveryAgent& agent : agents)
            if (agent.delvAgntCd == fnNullToEmpty(*code))
                agent.delvOprStatCd = fnNullToEmpty(*state);
    }
    return true;
}

// Only positions 0 and 1 are checked. Any status other than "00", including an empty one, names
// the brand. For example, two failing brands "A" and "B" give "A, B", then a line break, then the
// sentence.
QString fnOutageText(const QList<TDeliveryAgent>& agents)
{
    QStringList names;
    for (qsizetype index = 0; index < std::min<qsizetype>(agents.size(), 2); ++index)
        if (agents[index].delvOprStatCd != QLatin1String("00"))
            names.append(agents[index].delvBrndNm);
    if (names.isEmpty())
        return QString();
    if (names.size() == 1)
        return QStringLiteral("%1 장애로 호출이 불가능합니다.").arg(names.first());
    return QStringLiteral("%1\r\n장애로 호출이 불가능합니다.").arg(names.join(QStringLiteral(", ")));
}

QString fnPickupTimeRequest(const QString& patstoNo, const QString& ordDt, const QString& ordNo, const QString& agentCd,
                            const QString& delvChanDivCd)
{
    const TJson body{{"patsto_no", fnJsonText(patstoNo)},
                     {"ord_dt", fnJsonText(ordDt)},
                     {"ord_no", fnJsonText(ordNo)},
                     {"delv_agnt_cd", fnJsonText(agentCd)},
                     {"delv_chan_div_cd", fnJsonText(delvChanDivCd)}};
    return fnJsonToText(fnMakeEnvelope(QStringLiteral("OSDIFFMT0003"), body));
}

TRiderCallTexts fnRiderCallTexts(bool robotOrder)
{
    if (robotOrder)
        return {cRobotBusyNotice, QStringLiteral("픽업 시간\r\n선택 완료")};
    return {cNoRiderNotice, QStringLiteral("기사 호출")};
}

// The decision starts as tkKeep and is returned that way when the reply does not parse, its head
// does not read, or its body is no object.
TTimeListDecision SetTimeList(const QString& reply, bool robotOrder, int32_t selectTimeIndex, const QString& centerTel)
{
    TTimeListDecision decision;
    TJson json;
    if (!fnParseReply(cTimeListTag, reply, json))
        return decision;
    const std::optional<TReplyHead> head = fnReadHeadLogged(cTimeListTag, json, false);
    if (!head)
        return decision;
    const QString& code = head->FResultCode;
    if (code == QLatin1String("0000")) {
        const auto body = json.find("body");
        if (body == json.end() || !body->is_object()) {
            prWriteLog(llError, fnLogText(cTimeListTag, cBodyText));
            return decision;
        }
        // A "run_yn" of "0" returns before the pick list is read.
        if (fnBodyText(json, "run_yn") == QLatin1String("0")) {
            decision.FKind = TTimeListDecision::tkNoRider;
            return decision;
        }
        const QString pickList = fnBodyText(json, "pick_list");
        // An empty pick list is kept as no parts, because splitting an empty text would yield one
        // empty part.
        const QStringList parts = pickList.isEmpty() ? QStringList() : pickList.split(QLatin1Char('/'));
        decision.FKind = TTimeListDecision::tkTimes;
        // Only the first cPickTimeCount times are kept. The pressed button keeps selectTimeIndex
        // when it is between 1 and the kept count, else 1. For example, "10:10/10:20/10:30" with
        // index 5 gives three times with button 1 pressed, and an empty list still presses 1 but
        // leaves the call button disabled.
        decision.FPickList = parts.mid(0, cPickTimeCount);
        decision.FCallEnabled = !parts.isEmpty();
        const bool indexEnabled = selectTimeIndex >= 1 && selectTimeIndex <= decision.FPickList.size();
        decision.FPressed = indexEnabled ? selectTimeIndex : 1;
        return decision;
    }
    // Codes "9986", "9991" and "9971" choose notice texts; only the "9991" notice carries the
    // centre's phone number.
    if (code == QLatin1String("9986")) {
        decision.FKind = TTimeListDecision::tkNotice;
        decision.FNotice = cNoRiderNotice;
    } else if (code == QLatin1String("9991")) {
        decision.FKind = TTimeListDecision::tkNotice;
        decision.FNotice = {QStringLiteral("선택된 배달대행사를 통해 배달을 진행 할 수 없습니다."),
                            QStringLiteral("Pokani 고객센터를 통해 무료 배달 연동 상태를 확인해주세요."),
                            QStringLiteral("▣ Pokani 고객센터 : ") + centerTel,
                            QStringLiteral("▣ 운영시간 : 평일/주말 오전 7시~새벽 1시")};
    } else if (code == QLatin1String("9971")) {
        decision.FKind = TTimeListDecision::tkNotice;
        if (robotOrder)
            decision.FNotice = {QStringLiteral("현재 로봇 배달대행사 장애로 호출이 불가능합니다."),
                                QStringLiteral("장애 해소 후 정상 이용 가능합니다."),
                                QStringLiteral("사장님이 직접 배달하시는 경우 [직접배달]을 선택해 주세요."), QString()};
        else
            decision.FNotice = {QStringLiteral("선택된 배달대행사 장애로 호출이 불가능합니다."),
                                QStringLiteral("전화 호출 또는 직접 배달 해주세요."),
                                QStringLiteral("장애 해소 후 정상 이용 가능합니다."), QString()};
    } else {
        // Any other code is logged, and its message travels with the decision while the kind stays
        // tkKeep.
        prWriteLog(llError, QStringLiteral("%1 | (%2) %3").arg(cTimeListTag, code, head->FResultMsg));
        decision.FMessage = head->FResultMsg;
    }
    return decision;
}

// A negative setting gives 0 trays and one above cRobotTrayMax gives 6.
int32_t fnEnabledTrayCount(int32_t robotTrayCount)
{
    return std::clamp(robotTrayCount, 0, cRobotTrayMax);
}
