#include "uOrderCancelReasonRules.h"

#include <map>
#include <optional>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uLog.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cMenuReplyTag = QStringLiteral("uOrderCancelReason.WMResponseOrderMenu");
const QString cSoldOutTag = QStringLiteral("uOrderCancelReason.SetSoldOutMenu");
const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");

const std::map<int, QString>& fnReasonTexts()
{
    static const std::map<int, QString> texts{
        {1, QStringLiteral("고객님 요청으로 주문이 취소되었어요.")},
        {2, QStringLiteral("고객님의 주소에서는 배달이 불가하여 주문이 취소되었어요. 불편을 드려 죄송합니다.")},
        {3, QStringLiteral("주문하신 메뉴 중 품절된 메뉴가 있어 주문이 취소되었어요. 불편을 드려 죄송합니다.")},
        {4, QStringLiteral("가게사정으로 주문이 취소되었어요. 불편을 드려 죄송합니다.")},
        {5, QStringLiteral("고객님의 정보가 정확하지 않아 주문이 취소되었어요. 불편을 드려 죄송합니다.")},
        {6, QStringLiteral("가게 배달이 지연되고 있어 주문이 취소되었어요. 불편을 드려 죄송합니다.")},
        {13, QStringLiteral("매장식사 좌석이 부족하여 주문이 취소되었어요. 불편을 드려 죄송합니다.")},
        {22, QStringLiteral("배달 과정에서 발생한 불편으로 주문이 취소되었습니다. 불편을 드려 죄송합니다.")},
        {24, QStringLiteral("배달 과정에서 발생한 불편으로 주문이 취소되었습니다. 불편을 드려 죄송합니다.")},
    };
    return texts;
}

const QList<int> cDesignedRow{3, 6, 2, 1, 5, 4};

TCancelReasonRow fnRow(QList<int> AReasons, int AWidth, const char* ASizePart)
{
    return TCancelReasonRow{std::move(AReasons), AWidth, QString::fromLatin1(ASizePart), false};
}

} // namespace

const QList<int>& fnAllCancelReasons()
{
    static const QList<int> all{3, 6, 2, 1, 5, 4, 13, 22, 24};
    return all;
}

TCancelReasonRow fnDesignedCancelReasonRow()
{
    return fnRow(cDesignedRow, 128, "");
}

TCancelReasonRow fnCancelReasonRow(const TOrder& AOrder)
{
    const QString& type = AOrder.FOrdTpCd;
    if (type == QLatin1String("01")) {
        if (!AOrder.OwnerDelvYN())
            return fnDesignedCancelReasonRow();
        const QString progress = AOrder.OrdProgStatCd();
        if (progress == QLatin1String("10"))
            return fnRow({3, 1, 4}, 262, "_260");
        if (progress == QLatin1String("20"))
            return fnRow({3, 1, 22, 4}, 195, "_190");
        if (progress == QLatin1String("22"))
            return fnRow({3, 1, 24, 4}, 195, "_190");
    } else if (type == QLatin1String("02")) {
        return fnRow({3, 1, 4}, 262, "_260");
    } else if (type == QLatin1String("04")) {
        return fnRow({3, 1, 13, 4}, 195, "_190");
    }
    TCancelReasonRow designed = fnDesignedCancelReasonRow();
    designed.Designed = true;
    return designed;
}

QString fnCancelReasonText(int AReason)
{
    const auto found = fnReasonTexts().find(AReason);
    return found == fnReasonTexts().end() ? QString() : found->second;
}

QString fnCancelReasonCode(int AReason)
{
    return QStringLiteral("%1").arg(AReason, 2, 10, QLatin1Char('0'));
}

QString fnCancelReasonPicture(int AReason, const QString& ASizePart, bool AOn)
{
    return QStringLiteral("IMG_ORDER_CANCEL_REASON") + fnCancelReasonCode(AReason) + ASizePart +
           (AOn ? QStringLiteral("_ON") : QStringLiteral("_OFF"));
}

QString fnCancelTypeBadge(const TOrder& AOrder)
{
    const QString& type = AOrder.FOrdTpCd;
    if (type == QLatin1String("01")) {
        if (AOrder.RbtDelvYN())
            return QStringLiteral("IMG_BADGE_CANCEL_ROBOT_DELIVERY");
        return AOrder.OwnerDelvYN() ? QStringLiteral("IMG_BADGE_CANCEL_OWNER_DELIVERY")
                                    : QStringLiteral("IMG_BADGE_CANCEL_DELIVERY");
    }
    if (type == QLatin1String("02"))
        return AOrder.FRsrvYN ? QStringLiteral("IMG_BADGE_CANCEL_PACK_RESERV") : QStringLiteral("IMG_BADGE_CANCEL_PACK");
    if (type == QLatin1String("04"))
        return AOrder.FRsrvYN ? QStringLiteral("IMG_BADGE_CANCEL_SHOP_RESERV") : QStringLiteral("IMG_BADGE_CANCEL_SHOP");
    return QString();
}

TCancelOrderTime fnCancelOrderTime(const TOrder& AOrder)
{
    if (AOrder.OrdProgStatCd() < QLatin1String("40")) {
        if (AOrder.FRsrvYN)
            return {QStringLiteral("예약시간"), AOrder.ReserveTime().toString(QStringLiteral("yyyy.MM.dd HH:mm")), false};
        return {QStringLiteral("주문시간"), fnFormatDateText(AOrder.SetlDt() + AOrder.SetlTm()), false};
    }
    return {QStringLiteral("완료시간"), fnFormatDateText(AOrder.FCmptDttm), true};
}

QString fnOrderMenuRequest(const QString& APatstoNo, const QString& AOrdNo)
{
    return fnJsonToText(fnMakeEnvelope(QStringLiteral("PU02"),
                                       TJson{{"patsto_no", fnJsonText(APatstoNo)}, {"ord_no", fnJsonText(AOrdNo)}}));
}

QString TSoldOutLine::fnKind() const
{
    return Option ? QStringLiteral("옵션") : QStringLiteral("메뉴");
}

bool fnReadOrderMenuReply(const QString& AReply, const QString& AOrdNo, std::vector<TSoldOutLine>& ALines)
{
    prWriteLog(llNone, QStringLiteral("%1 | %2 (%3)")
                           .arg(QStringLiteral("uOrderCancelReason.WmResponseOrderMenu"),
                                QStringLiteral("주문의 메뉴 정보가 성공적으로 수신되었습니다."), AOrdNo));
    TJson reply;
    if (!fnParseReply(cMenuReplyTag, AReply, reply))
        return false;
    const std::optional<TReplyHead> head = fnReadHeadLogged(cMenuReplyTag, reply, true);
    if (!head || head->FResultCode != QLatin1String("0000") || head->FResultMsg != QLatin1String("OK"))
        return false;
    ALines.clear();
    const auto body = reply.find("body");
    const TJson* list = nullptr;
    if (body != reply.end() && body->is_object()) {
        const auto found = body->find("menuList");
        if (found != body->end() && found->is_array())
            list = &*found;
    }
    if (!list) {
        prWriteLog(llError, fnLogText(cMenuReplyTag, cBodyText));
        return true;
    }
    for (const TJson& element : *list) {
        const std::optional<QString> option = fnMemberText(element, "optn_yn");
        const std::optional<QString> name = fnMemberText(element, "menu_nm");
        const std::optional<QString> id = fnMemberText(element, "menu_id");
        if (!option || !name || !id) {
            prWriteLog(llError, fnLogText(cMenuReplyTag, cBodyText));
            break;
        }
        ALines.push_back({*option != QLatin1String("0"), *name, *id, false});
    }
    return true;
}

bool SetSoldOutMenu(const TSoldOutLine& ALine, const QString& APatstoNo, const QString& ABizRegNo,
                    const TSoldOutSender& ASend)
{
    return fnSendSoldOutUpdate({ALine.Option, APatstoNo, ALine.Id, true, ABizRegNo}, cSoldOutTag,
                               QStringLiteral("품절 처리에 실패하였습니다."), ASend);
}

QString fnSoldOutFailureHtml(const TSoldOutLine& ALine)
{
    return QStringLiteral("<p align=\"center\"><font face=\"Roboto\" color=\"#FFFFFF\" size=\"16\">") +
           QStringLiteral("(%1)&nbsp;%2").arg(ALine.fnKind(), ALine.Name.toHtmlEscaped()) +
           QStringLiteral("</font></p><hr color=\"#FFFFFF\">") +
           QStringLiteral("<p align=\"center\"><font face=\"Roboto\" color=\"#FFFFFF\" size=\"14\">") +
           QStringLiteral("&nbsp;&nbsp;품절처리에 실패하였습니다.&nbsp;&nbsp;") + QStringLiteral("</font></p>");
}
