/*
 * Holds the rules and exchanges of the delivery-agency screen. It reads the agency list reply into
 * rows through one field table, and derives each row's link state, image and buttons from its
 * status code. It picks the rows that hold the screen's slots and builds the searchable list of
 * agencies. It sends link and unlink requests and builds the texts shown for their results. The
 * shown copies of rows have spaces removed, and slot and list decisions use those copies.
 */
#include "uDeliAgencyRules.h"

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cListTag = QStringLiteral("uDeliAgencySettingVer2.WMResponseDeliveryAgentList");
const QString cSetStatusTag = QStringLiteral("uDeliAgencySettingVer2.SetStatusDeliAgency");
const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");

// The fields of a row, in the order the service and the screen know them.
struct TAgentField
{
    const char* FKey;
    QString TSetDeliAgent::*FField;
    bool FRequired;
};
// The first six keys are required in a reply row. The last three may be missing and are then left
// empty.
const std::array<TAgentField, 9> cAgentFields = {{
    {"delivery_code", &TSetDeliAgent::DeliveryCode, true},
    {"delivery_name", &TSetDeliAgent::DeliveryName, true},
    {"brand_name", &TSetDeliAgent::BrandName, true},
    {"map_stat_cd", &TSetDeliAgent::MapStatCd, true},
    {"map_stat_nm", &TSetDeliAgent::MapStatNm, true},
    {"delv_agnt_map_rslt_msg", &TSetDeliAgent::DelvAgntMapRsltMsg, true},
    {"dir_lnk_yn", &TSetDeliAgent::DirLnkYn, false},
    {"auth_code", &TSetDeliAgent::AuthCode, false},
    {"delv_chan_div_cd", &TSetDeliAgent::DelvChanDivCd, false},
}};

bool fnSucceeded(const TReplyHead& head)
{
    return head.FResultCode == QLatin1String("0000") && head.FResultMsg == QLatin1String("OK");
}

bool fnLinkedDirectly(const TSetDeliAgent& agent)
{
    return agent.DirLnkYn == QLatin1String("1");
}

std::optional<TSetDeliAgent> fnReadAgent(const TJson& element)
{
    if (!element.is_object())
        return std::nullopt;
    TSetDeliAgent agent;
    for (const TAgentField& field : cAgentFields) {
        const std::optional<QString> value = fnMemberText(element, field.FKey);
        // Stops at the first missing required key; optional keys fall through as empty text.
        if (!value && field.FRequired)
            return std::nullopt;
        agent.*(field.FField) = fnNullToEmpty(value.value_or(QString()));
    }
    return agent;
}

QString fnWithMessage(const QString& text, const QString& message)
{
    return message.isEmpty() ? text : text + QStringLiteral("\r\n") + message;
}

} // namespace

int32_t fnMapStat(const QString& mapStatCd)
{
    bool ok = false;
    // Surrounding blanks are trimmed, so " 2 " reads as 2. Text that is not a number reads as 0.
    const int32_t value = mapStatCd.trimmed().toInt(&ok);
    return ok ? value : 0;
}

TLinkStateView fnLinkStateView(int32_t mapStat)
{
    // States 1 and 4 share one image, and 5 and 6 share another. Only the default case, which
    // includes 0 from unreadable codes, enables the first two flags.
    switch (mapStat) {
    case 1:
    case 4: return {QStringLiteral("IMG_DELIAGENT_SETTING_INTERLOCK_APPLYING"), false, false, false};
    case 2: return {QStringLiteral("IMG_DELIAGENT_SETTING_INTERLOCK_DONE"), false, false, true};
    case 5:
    case 6: return {QStringLiteral("IMG_DELIAGENT_SETTING_INTERLOCK_UNLOCKING"), false, false, false};
    default: return {QStringLiteral("IMG_DELIAGENT_SETTING_INTERLOCK_POSSIBLE"), true, true, false};
    }
}

QString fnNoBlanks(const QString& text)
{
    QString result = text;
    // Only the space character is removed; tabs and other blanks stay.
    result.remove(QLatin1Char(' '));
    return result;
}

TSetDeliAgent fnShownAgent(const TSetDeliAgent& agent)
{
    TSetDeliAgent shown;
    // Only the nine table fields are copied; any other member of the copy keeps its default.
    for (const TAgentField& field : cAgentFields)
        shown.*(field.FField) = fnNoBlanks(agent.*(field.FField));
    return shown;
}

bool fnHoldsSlot(const TSetDeliAgent& agent)
{
    const int32_t state = fnMapStat(agent.MapStatCd);
    // State 4 holds a slot only when linked directly; state 4 with DirLnkYn "0" does not.
    return state == 1 || state == 2 || state == 5 || state == 6 || (state == 4 && fnLinkedDirectly(agent));
}

bool fnNeedsAuthCode(const TSetDeliAgent& agent)
{
    return agent.DelvChanDivCd == QLatin1String("02") && !fnLinkedDirectly(agent);
}

TDeliAgencySlots fnTakeSlots(const QList<TSetDeliAgent>& rows)
{
    TDeliAgencySlots slots;
    size_t taken = 0;
    // Walks from the last row to the first and stops when every slot is filled, so later rows win.
    // With states [2, 0, 1] and two slots, slot 0 gets the third row and slot 1 the first row.
    for (qsizetype index = rows.size() - 1; index >= 0 && taken < slots.size(); --index) {
        const TSetDeliAgent shown = fnShownAgent(rows[index]);
        if (fnHoldsSlot(shown))
            slots[taken++] = shown;
    }
    return slots;
}

QList<TDeliAgencyListRow> fnSlotListRows(const QList<TSetDeliAgent>& rows, const TSetDeliAgent* other)
{
    QList<TDeliAgencyListRow> list;
    list.reserve(rows.size());
    for (const TSetDeliAgent& row : rows) {
        TDeliAgencyListRow item;
        item.FAgent = fnShownAgent(row);
        // The other agent's brand is compared as given against the row's space-free brand.
        const bool used = other && other->BrandName == item.FAgent.BrandName;
        item.FBrandShown = used ? QStringLiteral("%1(사용중)").arg(item.FAgent.BrandName) : item.FAgent.BrandName;
        item.FMark = used ? cDeliAgencyUsedMark : QString();
        // Brand then delivery name, lower-cased, so fnMatchesSearch is case-insensitive.
        item.FSearchKey = (item.FAgent.BrandName + item.FAgent.DeliveryName).toLower();
        list.append(item);
    }
    return list;
}

// The answer is one-based, and 0 means no own agent or no match. For example, a match in the first
// list row gives 1.
int32_t fnCurrentListRow(const QList<TDeliAgencyListRow>& rows, const TSetDeliAgent* own)
{
    if (!own)
        return 0;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const TSetDeliAgent& agent = rows[index].FAgent;
        if (agent.BrandName == own->BrandName && agent.DeliveryCode == own->DeliveryCode)
            return static_cast<int32_t>(index + 1);
    }
    return 0;
}

bool fnMatchesSearch(const TDeliAgencyListRow& row, const QString& searchText)
{
    const QString text = searchText.trimmed().toLower();
    // A search that is empty after trimming matches every row; "  ABC " searches for "abc".
    return text.isEmpty() || row.FSearchKey.contains(text);
}

std::optional<TDeliAgencyButtons> fnSlotButtons(const TSetDeliAgent* held,
                                                const TSetDeliAgent* chosen, bool panelVisible,
                                                int32_t step)
{
    // A held agent decides alone from its state; the chosen agent is then ignored.
    if (held) {
        const TLinkStateView view = fnLinkStateView(fnMapStat(held->MapStatCd));
        return TDeliAgencyButtons{view.FLinkEnabled, view.FUnlinkEnabled};
    }
    // An agent that needs a code gives buttons only while the panel is visible, and only at step 1
    // (both off) or step 2 (link on). Any other step gives none.
    if (chosen && fnNeedsAuthCode(*chosen)) {
        if (!panelVisible)
            return std::nullopt;
        switch (step) {
        case 1: return TDeliAgencyButtons{false, false};
        case 2: return TDeliAgencyButtons{true, false};
        default: return std::nullopt;
        }
    }
    // Also the answer when nothing is chosen: link on, unlink off.
    return TDeliAgencyButtons{true, false};
}

QString fnDeliAgencyListRequest(const QString& patstoNo)
{
    return fnJsonToText(fnMakeEnvelope(QString(), TJson{{"patsto_no", fnJsonText(patstoNo)}}));
}

TDeliAgencyListOutcome fnReadDeliAgencyList(const QString& reply, QList<TSetDeliAgent>& rows)
{
    TJson json;
    // A reply that cannot be parsed and one without a readable head give the same outcome.
    if (!fnParseReply(cListTag, reply, json))
        return dloNoHead;
    const std::optional<TReplyHead> head = fnReadHeadLogged(cListTag, json, false);
    if (!head)
        return dloNoHead;
    if (!fnSucceeded(*head))
        return dloRefused;
    // Rows are cleared only after a successful head, so a refused reply keeps the old rows. A bad
    // element returns after the rows read so far have been appended.
    rows.clear();
    const auto body = json.find("body");
    const TJson* list = nullptr;
    if (body != json.end() && body->is_object()) {
        const auto found = body->find("delivery_list");
        if (found != body->end() && found->is_array())
            list = &*found;
    }
    if (!list) {
        prWriteLog(llError, fnLogText(cListTag, cBodyText));
        return dloBadBody;
    }
    for (const TJson& element : *list) {
        const std::optional<TSetDeliAgent> agent = fnReadAgent(element);
        if (!agent) {
            prWriteLog(llError, fnLogText(cListTag, cBodyText));
            return dloBadBody;
        }
        rows.append(*agent);
    }
    return dloSuccess;
}

bool SetStatusDeliAgency(const TDeliAgencySend& send, const TSetDeliAgent& agent, const QString& workType,
                         QString& message)
{
    // Cleared first, so a failure never carries an earlier message.
    message.clear();
    const TJson body{{"biz_reg_no", fnJsonText(gBizRegNo.fnGet())},
                     {"work_type", fnJsonText(workType)},
                     {"delivery_code", fnJsonText(agent.DeliveryCode)},
                     {"delivery_name", fnJsonText(agent.DeliveryName)},
                     {"brand_name", fnJsonText(agent.BrandName)},
                     {"auth_code", fnJsonText(agent.AuthCode)}};
    QString replyText;
    if (!send || !send(gUrlRequestDeliveryCompanySetting.fnGet(), fnJsonToText(fnMakeEnvelope(QString(), body)), replyText)) {
        prWriteLog(llFailure, QStringLiteral("%1 | %2 (%3)")
                                  .arg(cSetStatusTag, QStringLiteral("배달대행 연동 요청이 실패했습니다."), workType));
        return false;
    }
    TJson reply;
    if (!fnParseReply(cSetStatusTag, replyText, reply))
        return false;
    const std::optional<TReplyHead> head = fnReadHeadLogged(cSetStatusTag, reply, false);
    if (!head)
        return false;
    if (fnSucceeded(*head))
        return true;
    // Only code "9973" passes the service's message on; any other refusal leaves the message
    // empty.
    if (head->FResultCode == QLatin1String("9973"))
        message = head->FResultMsg;
    return false;
}

QString fnLinkDoneText(const TSetDeliAgent& agent)
{
    // The direct-link flag chooses between the two texts; the same test chooses the unlink
    // confirmation text.
    return fnLinkedDirectly(agent) ? QStringLiteral("연동이 완료되었습니다.")
                                   : QStringLiteral("연동 신청이 완료되었습니다.\r\n연동까지는 최대 2 ~ 3일 소요됩니다.");
}

QString fnLinkFailedText(const QString& message)
{
    // The service message, when there is one, goes on its own line under the fixed text.
    return fnWithMessage(QStringLiteral("배달대행사 연동요청이 실패했습니다."), message);
}

QString fnUnlinkConfirmText(const TSetDeliAgent& agent)
{
    return fnLinkedDirectly(agent) ? QStringLiteral("해제시 연동을 재신청하셔야 합니다.\r\n해제 하시겠습니까?")
                                   : QStringLiteral("해제는 최대 2 ~ 3일 소요됩니다.\r\n해제 하시겠습니까?");
}

QString fnUnlinkFailedText(const QString& message)
{
    return fnWithMessage(QStringLiteral("배달대행사 연동 해제 신청이 실패했습니다."), message);
}
