/*
 * Turns a TOrder into a TOrderDetailView of texts, picture names, visibility flags, information
 * rows and menu lines, with no widgets involved. fnOrderDetailView is the single entry point: it
 * fills the header fields, then calls prDates and prBowlAndSpoon, then builds the information rows
 * through a TRowStack. The stack starts with the road address, lot-number address and phone rows
 * shown, and the order-type, own-fleet and robot cases adjust it before fnRows flattens it. The
 * options decide between the in-progress and finished date texts and owner-delivery rows.
 */
#include "uOrderDetailView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QHash>
#include <QLocale>

#include "Agent/Common/uCommon.h"
#include "Agent/Order/uOrder.h"

namespace {

const QString cDash = QStringLiteral("-");

// Compares against each code as Latin-1. An empty code "" matches an empty value, which is how an
// unset delivery status is accepted.
bool fnIsOneOf(const QString& AValue, std::initializer_list<const char*> ACodes)
{
    for (const char* code : ACodes) {
        if (AValue == QLatin1String(code))
            return true;
    }
    return false;
}

QString fnOrDash(const QString& AValue)
{
    return AValue.isEmpty() ? cDash : AValue;
}

// Type "01" is split into robot, own-fleet and ordinary pictures, with robot checked first. "02"
// and "04" pick their reserve variant by FRsrvYN. Any other type gets an empty name, which means
// no badge.
QString fnTypeBadge(const TOrder& AOrder)
{
    const QString& type = AOrder.FOrdTpCd;
    if (type == QLatin1String("01")) {
        if (AOrder.RbtDelvYN())
            return QStringLiteral("IMG_BADGE_ROBOT_DELIVERY");
        if (AOrder.OwnerDelvYN())
            return QStringLiteral("IMG_BADGE_OWNER_DELIVERY_24");
        return QStringLiteral("IMG_BADGE_DELIVERY");
    }
    if (type == QLatin1String("02"))
        return AOrder.FRsrvYN ? QStringLiteral("IMG_BADGE_PACK_RESERV") : QStringLiteral("IMG_BADGE_PACK");
    if (type == QLatin1String("04"))
        return AOrder.FRsrvYN ? QStringLiteral("IMG_BADGE_SHOP_RESERV") : QStringLiteral("IMG_BADGE_SHOP");
    return QString();
}

// "HH:MM" of a time text "HHMM…"; empty when the time is missing.
QString fnHourMinute(const QString& ATime)
{
    // For example "143512" gives "14:35". A text of three characters or fewer gives an empty
    // string rather than a partial time.
    return ATime.size() < 4 ? QString() : ATime.left(2) + QLatin1Char(':') + ATime.mid(2, 2);
}

// With FinishDates, status "90" picks the cancel moment and any other status the completion
// moment. Otherwise only DateTitle and DateTime are set, so OrdTime, CmplTime and PayResult stay
// empty.
void prDates(TOrderDetailView& AView, const TOrder& AOrder, const TOrderDetailOptions& AOptions)
{
    if (AOptions.FinishDates) {
        const bool cancelled = AOrder.OrdProgStatCd() == QLatin1String("90");
        const QString& moment = cancelled ? AOrder.FCnclDttm : AOrder.FCmptDttm;
        AView.DateTitle = cancelled ? QStringLiteral("취소일자") : QStringLiteral("완료일자");
        // Keeps the first 10 characters of the formatted moment, dropping whatever
        // fnFormatDateText puts after them.
        AView.DateTime = fnFormatDateText(moment).left(10);
        AView.OrdTime = AOrder.FRsrvYN ? QStringLiteral("예약시간 ") + AOrder.ReserveTime().toString(QStringLiteral("HH:mm"))
                                       : QStringLiteral("주문시간 ") + fnHourMinute(AOrder.SetlTm());
        // Skips the first eight characters of the moment and reads hour and minute from what
        // follows. If fewer than four characters remain, only the caption is shown.
        AView.CmplTime = (cancelled ? QStringLiteral("취소시간 ") : QStringLiteral("완료시간 ")) + fnHourMinute(moment.mid(8));
        AView.PayResult = cancelled ? QStringLiteral("취소") : QStringLiteral("결제완료");
        return;
    }
    if (AOrder.FRsrvYN) {
        AView.DateTitle = QStringLiteral("예약시간");
        AView.DateTime = AOrder.ReserveTime().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
    } else {
        AView.DateTitle = QStringLiteral("주문시간");
        AView.DateTime = fnFormatDateText(AOrder.SetlDt() + AOrder.SetlTm());
    }
}

// Bowl code "02" sets the bowl picture and shows the row. "01" shows the row with no bowl picture.
// Any other code returns early, leaving the row hidden and the spoon picture empty.
void prBowlAndSpoon(TOrderDetailView& AView, const TOrder& AOrder)
{
    if (AOrder.FUseBowlDivCd == QLatin1String("02"))
        AView.BowlPicture = QStringLiteral("IMG_BADGE_MULTI_TIME_USEBOWL");
    else if (AOrder.FUseBowlDivCd != QLatin1String("01"))
        return;
    AView.UseBowlRow = true;
    // Any request code other than "02" gets the not-used spoon picture, including an empty code.
    AView.SpoonPicture = AOrder.FOrdReqPntCd == QLatin1String("02") ? QStringLiteral("IMG_BADGE_SPOONPOKE_USE")
                                                                      : QStringLiteral("IMG_BADGE_SPOONPOKE_NOT_USE");
}

// The rows of one fill: the stacked ones keep their place, the own-fleet
// rows go below them in the order they were shown.
class TRowStack
{
public:
    // These three rows start shown so that each order type only has to hide what it does not use.
    TRowStack()
    {
        for (const char* name : {"pnlDelvAddressRoad", "pnlDelvAddressNum", "pnlCustTel"})
            FShown.insert(QString::fromLatin1(name));
    }

    // Marks the row for its slot in fnDetailRowOrder. The default empty value overwrites any value
    // set earlier.
    void prShow(const char* APanel, const QString& AValue = QString())
    {
        const QString panel = QString::fromLatin1(APanel);
        FShown.insert(panel);
        FValues[panel] = AValue;
    }
    // Removes the row only from the stacked set. An appended row stays listed, and the row's value
    // is kept.
    void prHide(const char* APanel) { FShown.erase(QString::fromLatin1(APanel)); }
    // Takes the row out of the stacked set so it appears once, in the appended part; appending it
    // again moves it to the end. For example, pnlDelvAgentNm appended here comes after
    // pnlFreqGroup instead of in its own slot.
    void prAppend(const char* APanel, const QString& AValue)
    {
        const QString panel = QString::fromLatin1(APanel);
        FShown.erase(panel);
        FAppended.erase(std::remove(FAppended.begin(), FAppended.end(), panel), FAppended.end());
        FAppended.push_back(panel);
        FValues[panel] = AValue;
    }
    // Sets a value without touching visibility, so a hidden row keeps its value but is not listed.
    void prValue(const char* APanel, const QString& AValue) { FValues[QString::fromLatin1(APanel)] = AValue; }

    // Stacked rows come first in fnDetailRowOrder order, then appended rows in append order. A
    // name passed to prShow that is not in that order list never comes out. Rows with no value get
    // an empty string from QHash::value.
    std::vector<TDetailRow> fnRows() const
    {
        std::vector<TDetailRow> rows;
        for (const QString& panel : fnDetailRowOrder()) {
            if (FShown.count(panel))
                rows.push_back({panel, FValues.value(panel)});
        }
        for (const QString& panel : FAppended)
            rows.push_back({panel, FValues.value(panel)});
        return rows;
    }

private:
    std::set<QString> FShown;
    std::vector<QString> FAppended;
    QHash<QString, QString> FValues;
};

// The lot-number address is always hidden here. Only three progress and delivery-status pairs add
// rows; any other combination adds nothing.
void prOwnerDeliveryRows(TRowStack& ARows, TOrderDetailView& AView, const TOrder& AOrder, const QDateTime& ANow)
{
    ARows.prHide("pnlDelvAddressNum");
    const QString progress = AOrder.OrdProgStatCd();
    const QString& delv = AOrder.FDelvProgStatCd;
    if (progress == QLatin1String("20") && fnIsOneOf(delv, {"", "00", "01"})) {
        // A cook time of 20 with an added 5 gives "20분 + 5분". With no added time the text is just
        // "20분".
        QString cook = QStringLiteral("%1분").arg(AOrder.FCookCmptExptTm);
        if (!AOrder.FCookCmptAddExptTm.isEmpty())
            cook += QStringLiteral(" + %1분").arg(AOrder.FCookCmptAddExptTm);
        ARows.prAppend("pnlCookTm", cook);
    } else if (progress == QLatin1String("22") && fnIsOneOf(delv, {"02", "03"})) {
        ARows.prAppend("pnlDelvAgentNm", AOrder.FDelvAgentNm);
        ARows.prAppend("pnlPickUpExptTm", fnFormatHourMinText(AOrder.FDelvPickupExptTm));
        const QDateTime pickup = AOrder.DelvPickupExptTime();
        // An invalid expected pickup time never sets the time-out mark.
        if (pickup.isValid() && pickup < ANow)
            AView.PickUpTimeOut = QStringLiteral("[시간초과]");
    } else if (progress == QLatin1String("30") && delv == QLatin1String("10")) {
        ARows.prAppend("pnlDelvAgentNm", AOrder.FDelvAgentNm);
        ARows.prAppend("pnlPickUpFinTm", fnFormatHourMinText(AOrder.FDelvStaTm));
        ARows.prAppend("pnlDelvCmptExptTm", fnFormatHourMinText(AOrder.FOdDelvCmptExptTm));
    }
}

// The finished own-fleet order: its agency and pickup time last, each
// when known.
void prFinishedOwnerDeliveryRows(TRowStack& ARows, const TOrder& AOrder)
{
    // Each row is appended only when its value is non-empty, so a finished order with no agency
    // shows neither row.
    ARows.prHide("pnlDelvAddressNum");
    if (!AOrder.FDelvAgentNm.isEmpty())
        ARows.prAppend("pnlDelvAgentNm", AOrder.FDelvAgentNm);
    if (!AOrder.FDelvStaTm.isEmpty())
        ARows.prAppend("pnlPickUpFinTm", fnFormatHourMinText(AOrder.FDelvStaTm));
}

// Produces one line per order detail, in list order. Quantity and amount are rounded with
// separators, and each option becomes its own prefixed text.
std::vector<TMenuGridLine> fnMenuLines(const TOrder& AOrder)
{
    std::vector<TMenuGridLine> lines;
    for (const TOrderDetail& detail : AOrder.GetOrderDetailList()) {
        TMenuGridLine line;
        line.Name = detail.MenuNm;
        line.Qty = fnAmountText(detail.OrdQty);
        line.Amt = fnAmountText(detail.OrdAmt);
        line.MenuId = detail.MenuID;
        for (const TMenuOption& option : detail.MenuOptions)
            line.Options.append(QStringLiteral("└ ") + option.OptnNm);
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// Returns the first matching row's value. The result is empty both for a hidden row and for a
// shown row with an empty value; fnHasRow tells these apart.
QString TOrderDetailView::fnRow(const QString& APanel) const
{
    for (const TDetailRow& row : Rows) {
        if (row.Panel == APanel)
            return row.Value;
    }
    return QString();
}

bool TOrderDetailView::fnHasRow(const QString& APanel) const
{
    return std::any_of(Rows.begin(), Rows.end(), [&APanel](const TDetailRow& row) { return row.Panel == APanel; });
}

// A function-local static is built once on first call. Its order is the order in which stacked
// rows are listed.
const QStringList& fnDetailRowOrder()
{
    static const QStringList order{
        QStringLiteral("pnlMinorCheck"), QStringLiteral("pnlDelvAddressRoad"), QStringLiteral("pnlDelvAddressNum"),
        QStringLiteral("pnlDelvRobotPOI"), QStringLiteral("pnlCustTel"), QStringLiteral("pnlTicketNo"),
        QStringLiteral("pnlDelvRobotNm"), QStringLiteral("pnlTableNo"), QStringLiteral("pnlVisitorNo"),
        QStringLiteral("pnlDelvAgentNm"), QStringLiteral("pnlPickUpFinTm"), QStringLiteral("pnlFreqGroup")};
    return order;
}

QString fnAmountText(double AValue)
{
    // llround rounds halves away from zero, and the fixed US English locale gives comma grouping
    // whatever the system locale is. For example, 12345.5 gives "12,346".
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(static_cast<qlonglong>(std::llround(AValue)));
}

QString fnShopNameText(const QString& AName)
{
    // A name of exactly 25 characters is kept whole. A 26-character name becomes its first 24
    // characters plus "...", 27 characters in all.
    return AName.size() > 25 ? AName.left(24) + QStringLiteral("...") : AName;
}

TOrderDetailView fnOrderDetailView(const TOrder& AOrder, const QDateTime& ANow, const TOrderDetailOptions& AOptions)
{
    TOrderDetailView view;
    const bool delivery = AOrder.FOrdTpCd == QLatin1String("01");
    const bool ownerDelv = AOrder.OwnerDelvYN();
    view.ShopName = fnShopNameText(AOrder.FPatstoNm);
    view.TypeBadge = fnTypeBadge(AOrder);
    view.FreqMark = AOrder.FReglCustYN;
    view.OrdId = AOrder.FOrdId;
    prDates(view, AOrder, AOptions);
    // The reason is only filled when the option is on and the status is "90"; otherwise it stays
    // empty.
    if (AOptions.CancelReason && AOrder.OrdProgStatCd() == QLatin1String("90"))
        view.CancelReason = AOrder.FOrdCnclRsn;
    view.ReqShop = AOrder.FEtcReqPntCont;
    view.ReqDeli = AOrder.FDelvOrdReqPntCont;
    prBowlAndSpoon(view, AOrder);
    // The badge needs both the agreement flag and a positive count; a count of 0 shows no badge.
    if (AOrder.FAgrmYN && AOrder.FMemberOrderCnt > 0)
        view.MemberBadge = QStringLiteral("%1번째 주문 고객").arg(AOrder.FMemberOrderCnt);

    TRowStack rows;
    if (AOrder.FReglCustYN) {
        // The group row carries no value of its own; its texts go into FreqReason and FreqString.
        rows.prShow("pnlFreqGroup");
        view.FreqReason = AOrder.FReglCustGrpNm;
        view.FreqString = AOrder.FReglCustService;
    }
    view.MinorCheck = AOrder.FAlcMenuYN;
    if (view.MinorCheck)
        rows.prShow("pnlMinorCheck", QStringLiteral("주류 주문 신분증 확인 필요"));
    // Non-delivery orders drop both address rows but keep the phone row. An empty ticket number
    // shows as a dash.
    if (!delivery) {
        view.ReqDeliVisible = false;
        rows.prHide("pnlDelvAddressRoad");
        rows.prHide("pnlDelvAddressNum");
        rows.prShow("pnlTicketNo", fnOrDash(AOrder.FTcktNo));
        if (AOrder.FOrdTpCd == QLatin1String("04")) {
            if (AOrder.FRsrvYN)
                rows.prShow("pnlVisitorNo", (AOrder.FRsrvVisiPeplCnt == 0 ? cDash
                                                                          : QString::number(AOrder.FRsrvVisiPeplCnt)) +
                                                QStringLiteral("명"));
            else
                rows.prShow("pnlTableNo", fnOrDash(AOrder.FTblNo));
        }
    }
    // Owner-delivery rows are only added for delivery-type orders, chosen by the finished option.
    if (ownerDelv && delivery) {
        if (AOptions.FinishDates)
            prFinishedOwnerDeliveryRows(rows, AOrder);
        else
            prOwnerDeliveryRows(rows, view, AOrder, ANow);
    }
    // This is checked independently of order type. prShow overwrites any ticket value set above
    // with the same dash-or-number text.
    if (AOrder.RbtDelvYN()) {
        rows.prHide("pnlDelvAddressNum");
        rows.prShow("pnlDelvRobotPOI", AOrder.FDelvRobotPOI);
        rows.prShow("pnlTicketNo", fnOrDash(AOrder.FTcktNo));
        rows.prShow("pnlDelvRobotNm", AOrder.FDelvRobotNm);
    }
    // Values are set after visibility is settled, so they reach whichever of these rows remain
    // shown.
    rows.prValue("pnlDelvAddressRoad", AOrder.FDelvAddrRoadNm);
    rows.prValue("pnlDelvAddressNum", AOrder.FDelvAddrLotNoNm);
    rows.prValue("pnlCustTel", AOrder.FOrdConadrNo);
    view.Rows = rows.fnRows();
    // The caption, the copy button and the comment picture depend only on the own-fleet flag.
    view.AddrCaption = ownerDelv ? QStringLiteral("주소") : QStringLiteral("도로명");
    view.AddrCopyVisible = !ownerDelv;
    view.OwnerDelvComment = ownerDelv;

    view.OrderAmt = fnAmountText(AOrder.FOrdAmt);
    view.DeliAmt = fnAmountText(AOrder.FDelvFee);
    // The total sums the raw amounts before rounding. For example, an order of 0.5 and a fee of
    // 0.5 show "1" and "1" but a total of "1".
    view.TotalAmt = fnAmountText(AOrder.FOrdAmt + AOrder.FDelvFee);
    view.DeliAmtVisible = delivery;
    // The pickup text is shown only for non-robot, non-own-fleet orders in delivery status "01" or
    // "02". The raw value is used without reformatting.
    if (!AOrder.RbtDelvYN() && !ownerDelv && fnIsOneOf(AOrder.FDelvProgStatCd, {"01", "02"}) &&
        !AOrder.FDelvPickupExptTm.isEmpty())
        view.DelvPickupExptTm = QStringLiteral("(픽업예상시간: ") + AOrder.FDelvPickupExptTm + QLatin1Char(')');
    view.Menu = fnMenuLines(AOrder);
    return view;
}
