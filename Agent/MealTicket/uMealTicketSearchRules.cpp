/*
 * Serves the same-day usage search and its cancel. It builds both request bodies, reads the list
 * reply through fnReadPageListReply, and reads the cancel reply's head directly. It derives the
 * grid's serial and order id from the ticket number by position. The popup helpers share a face
 * from fnPopupFace, escaped before insertion.
 */
#include "uMealTicketSearchRules.h"

#include <cstdint>

#include "Agent/Common/uLog.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/MealTicket/uMealTicketPageReply.h"
#include "Agent/Server/uServiceReply.h"

namespace {

// Separate log tags let list and cancel replies be told apart in the log.
const QString cListTag = QStringLiteral("uMealTicketSearch.WMResponseMealTicketUsageList");
const QString cCancelTag = QStringLiteral("uMealTicketSearch.WMResponseMealTicketCancel");

QString fnTitleParagraph(const QString& AText)
{
    // The face is escaped, but AText goes in as given, so callers must pass text that is already
    // valid rich text.
    return QStringLiteral("<p align=\"center\"><font face=\"%1\" size=\"20\" color=\"#70605d\">%2</font></p>")
        .arg(fnPopupFace().toHtmlEscaped(), AText);
}

QString fnDetailFont(int32_t ASize, const QString& AParagraphs)
{
    return QStringLiteral("<font face=\"%1\" size=\"%2\" color=\"#181818\">%3</font>")
        .arg(fnPopupFace().toHtmlEscaped(), QString::number(ASize), AParagraphs);
}

QString fnCentred(const QString& AText)
{
    return QStringLiteral("<p align=\"center\">") + AText + QStringLiteral("</p>");
}

} // namespace

QString fnMealTicketUsageListRequest(const QString& ABizRegNo, const QString& AMealTicketNo)
{
    TJson body = TJson::object();
    body["biz_reg_no"] = fnJsonText(ABizRegNo);
    body["use_yn"] = 1;
    body["meal_tckt_no"] = fnJsonText(AMealTicketNo);
    return fnJsonToText(fnMakeEnvelope(QStringLiteral("PU01"), std::move(body)));
}

QString fnMealTicketCancelRequest(const QString& APatstoNo, const QString& AMealTicketNo, const QString& AQRChksum)
{
    TJson body = TJson::object();
    body["patsto_no"] = fnJsonText(APatstoNo);
    body["meal_tckt_no"] = fnJsonText(AMealTicketNo);
    body["qr_chksum"] = fnJsonText(AQRChksum);
    body["cncl_yn"] = "1";
    return fnJsonToText(fnMakeEnvelope(QStringLiteral("OPFIFFMT0002"), std::move(body)));
}

TMealTicketUsageReply fnReadMealTicketUsageList(const QString& AReply)
{
    const TPageListReply reply = fnReadPageListReply(cListTag,
        QStringLiteral("당일 식권 사용 내역이 성공적으로 수신되었습니다."), AReply, "ticket_list");
    TMealTicketUsageReply result;
    result.FKeepPanel = reply.FState == prsUnreadable || reply.FState == prsNoList;
    for (const TJson& element : reply.FList) {
        const std::optional<QString> no = fnElementText(element, "meal_tckt_no");
        const std::optional<QString> time = fnElementText(element, "qr_dttm");
        const std::optional<QString> name = fnElementText(element, "meal_tckt_nm");
        const std::optional<QString> patsto = fnElementText(element, "patsto_no");
        const std::optional<QString> chksum = fnElementText(element, "qr_chksum");
        const std::optional<double> amount = fnElementNumber(element, "menu_amt");
        // All six fields are required. On the first missing one, the element is logged and break
        // stops the loop, so later elements are dropped while earlier rows stay.
        if (!no || !time || !name || !patsto || !chksum || !amount) {
            prLogBadElement(cListTag);
            result.FKeepPanel = true;
            break;
        }
        result.FRows.append(TMealTicketUse { *time, *no, *name, *patsto, *chksum, *amount });
    }
    return result;
}

QString fnTicketSerial(const QString& AMealTicketNo)
{
    // A number shorter than four characters is returned whole.
    return AMealTicketNo.right(4);
}

QString fnTicketOrderId(const QString& AMealTicketNo)
{
    // For example "ABCDEFGHIJKLMNO" gives "ABCDEF-GHIJK". A shorter text yields fewer characters,
    // so "ABC" gives "ABC-".
    return AMealTicketNo.left(6) + QLatin1Char('-') + AMealTicketNo.mid(6, 5);
}

TMealTicketCancelReply fnReadMealTicketCancel(const QString& AReply)
{
    // The received message is logged before parsing, so it appears even when the reply then fails
    // to parse.
    prWriteLog(llNone, fnLogText(cCancelTag, QStringLiteral("당일 식권 사용 취소가 성공적으로 수신되었습니다.")) + QLatin1Char(' '));
    TMealTicketCancelReply result;
    TJson reply;
    // A reply that does not parse, or whose head does not read, returns crsUnreadable with an
    // empty message.
    if (!fnParseReply(cCancelTag, AReply, reply))
        return result;
    const std::optional<TReplyHead> head = fnReadHeadLogged(cCancelTag, reply, false);
    if (!head)
        return result;
    // Only result code "0000" counts as cancelled. The message is kept in both the cancelled and
    // refused cases.
    result.FState = head->FResultCode == QLatin1String("0000") ? crsCancelled : crsRefused;
    result.FResultMsg = head->FResultMsg;
    return result;
}

QString fnCancelConfirmHtml(const QString& AUseTime, const QString& AOrderId, const QString& ASerial,
    const QString& AAmount)
{
    // Joined, the shown number reads order id, dash, serial, for example "ABCDEF-GHIJK-LMNO".
    const QString number = QStringLiteral("%1-%2").arg(AOrderId, ASerial);
    return fnTitleParagraph(QStringLiteral("식권 사용을 취소하시겠습니까?")) + QStringLiteral("<br>")
        + fnDetailFont(20,
            fnCentred(QStringLiteral("사용시간 : ") + AUseTime.toHtmlEscaped())
                + fnCentred(QStringLiteral("식권번호 : ") + number.toHtmlEscaped())
                + fnCentred(QStringLiteral("가격 : ") + AAmount.toHtmlEscaped() + QStringLiteral("원")));
}

QString fnCancelResultHtml(bool ACancelled, const QString& AResultMsg)
{
    if (ACancelled)
        return fnTitleParagraph(QStringLiteral("식권 사용이 취소되었습니다."));
    return fnTitleParagraph(QStringLiteral("식권 사용 취소에 실패하였습니다.")) + QStringLiteral("<br>")
        + fnDetailFont(18, fnCentred(QStringLiteral("실패사유 : ") + AResultMsg.mid(6).toHtmlEscaped()));
}
