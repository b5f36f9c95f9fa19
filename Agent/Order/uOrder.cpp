/*
 * Implements the order model. It parses the order's date and time texts into local moments and
 * derives the readings of the progress code and the robot flag. It provides three merge paths:
 * from a service list, from a detail, and a full copy. It also hands the order's state to a
 * per-order state thread. Every service value is listed once in prVisitServiceValues, which both
 * the plain copy and the change-detecting merge walk. SetOrderLocation resets the shared card
 * values and restarts the state thread whenever an order moves to another list.
 * prPublishStateInput builds a fresh input for that thread without writing log lines.
 */
#include "uOrder.h"

#include <array>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Order/uOrderOutputs.h"
#include "Platform/Clock.h"

namespace {

// A part of a date or time text as a number; false when it is not one.
bool fnTextPart(const QString& AText, qsizetype AFrom, qsizetype ALength, int& vValue)
{
    // mid clips at the end of the text, so a short text gives a shorter part, and fnIsNumber then
    // decides whether that part counts.
    const QString part = AText.mid(AFrom, ALength);
    if (!fnIsNumber(part))
        return false;
    vValue = part.toInt();
    return true;
}

// A minute text as a number, or nothing.
std::optional<int> fnMinutes(const QString& AText)
{
    bool ok = false;
    // Surrounding spaces are dropped, so " 15 " reads as 15. A text that is not an integer yields
    // nullopt, and callers fall back with value_or.
    const int value = AText.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The moment of the texts, or none; logs nothing.
QDateTime fnParseOrderDateTime(const QString& ADate, const QString& ATime)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The date is read at positions 0-3, 4-5 and 6-7 and the time at 0-1, 2-3 and 4-5, so "093005"
    // gives 09:30:05. The && chain stops at the first part that is not a number.
    if (fnTextPart(ADate, 0, 4, year) && fnTextPart(ADate, 4, 2, month) && fnTextPart(ADate, 6, 2, day)
        && fnTextPart(ATime, 0, 2, hour) && fnTextPart(ATime, 2, 2, minute) && fnTextPart(ATime, 4, 2, second)) {
        const QDate date(year, month, day);
        const QTime time(hour, minute, second);
        // QDate and QTime reject impossible values such as month 13, day 31 of a 30-day month, or
        // hour 24, before a QDateTime is built.
        if (date.isValid() && time.isValid()) {
            const QDateTime result(date, time, fnLocalZone());
            // The combined value is checked as well, so only a moment the local zone accepts is
            // returned.
            if (result.isValid())
                return result;
        }
    }
    return QDateTime();
}

} // namespace

QDateTime fnOrderDateTime(const QString& ADate, const QString& ATime, const QString& ATag, const QString& AMessage)
{
    const QDateTime result = fnParseOrderDateTime(ADate, ATime);
    if (!result.isValid())
        prWriteLog(llError, fnLogText(ATag, AMessage));
    return result;
}

QString fnReadOrdProgStatCd(const QString& AStoredCode, bool ARsrvYN)
{
    // Only reservation orders are remapped. A stored "22" becomes "20", not "19", because the
    // first matching test returns at once.
    if (ARsrvYN) {
        if (AStoredCode == QStringLiteral("22"))
            return QStringLiteral("20");
        if (AStoredCode == QStringLiteral("20"))
            return QStringLiteral("19");
    }
    return AStoredCode;
}

QString fnOrderStateName(int APosition)
{
    static const std::array<const char*, 10> cNames{"osNone",      "osNew",       "osReserveAccept", "osAccept",
                                                    "osReserveFin", "osCookStart", "osCookFin",       "osDelvFin",
                                                    "osDelvFail",  "osCancel"};
    // Any position outside 0-9 names osUnknown, so a bad index never reads past the table.
    if (APosition < 0 || APosition >= static_cast<int>(cNames.size()))
        return QStringLiteral("osUnknown");
    return QString::fromLatin1(cNames[static_cast<size_t>(APosition)]);
}

QString fnOrderLocationName(TOrderLocation ALocation)
{
    static const std::array<const char*, 5> cNames{"olNone", "olReceptWait", "olProgress", "olReservation",
                                                   "olFinish"};
    const int index = static_cast<int>(ALocation);
    // An out-of-range location prints as its number, so 7 prints "7".
    if (index < 0 || index >= static_cast<int>(cNames.size()))
        return QString::number(index);
    return QString::fromLatin1(cNames[static_cast<size_t>(index)]);
}

// A new order's settlement defaults to today's local date at 000000, so OrderTime parses even
// before the service fills it in.
TOrder::TOrder()
    : FSetlDt(fnLocalDateTime().date().toString(QStringLiteral("yyyyMMdd")))
    , FSetlTm(QStringLiteral("000000"))
    , FStateLink(std::make_shared<TOrderStateLink>())
{
}

// This constructor skips those defaults but still creates the state link, so the card accessors
// always have a link to use.
TOrder::TOrder(TNoDefaults)
    : FStateLink(std::make_shared<TOrderStateLink>())
{
}

TOrder::~TOrder() = default;

std::unique_ptr<TOrder> TOrder::fnFullCopyOf(const TOrder& ASource)
{
    // new is called directly because the tag constructor is private, out of make_unique's reach.
    std::unique_ptr<TOrder> copy(new TOrder(TNoDefaults{}));
    copy->CopyFull(ASource);
    return copy;
}

void TOrder::SetSetlDt(const QString& AValue)
{
    FSetlDt = AValue;
    // The test mark is only ever set here, so a later real date leaves it true.
    if (FSetlDt.startsWith(QStringLiteral("9999")))
        FTestOrderYN = true;
}

void TOrder::SetSetlTm(const QString& AValue)
{
    FSetlTm = AValue;
    // The time setter checks the stored date, not the new time, so it re-applies the mark from the
    // date already held.
    if (FSetlDt.startsWith(QStringLiteral("9999")))
        FTestOrderYN = true;
}

QString TOrder::OrdProgStatCd() const
{
    return fnReadOrdProgStatCd(FOrdProgStatCd, FRsrvYN);
}

void TOrder::SetOrdProgStatCd(const QString& AValue)
{
    FOrdProgStatCd = AValue;
    // Writing "10" leaves the seen mark as it was. Any other code sets it, and nothing here clears
    // it.
    if (AValue != QStringLiteral("10") && !FOrderRecognition)
        FOrderRecognition = true;
}

bool TOrder::RbtDelvYN() const
{
    // The agency registry is read on every call, so the answer can change without the order
    // changing.
    return fnHasAgent10001() ? false : FRbtDelvYN;
}

void TOrder::SetOrderLocation(TOrderLocation AValue, TOrderSoundOutput* ASounds, uint32_t AStatePauseMs)
{
    // An unchanged location returns early, so a running state thread is not restarted and no close
    // notice is posted.
    if (AValue == FOrderLocation)
        return;
    FOrderLocation = AValue;
    // The old thread ends before the card values it writes are cleared.
    FStateCheckThread.reset();
    // The card is read, four fields are reset, and it is written back, so any other card fields
    // keep their values.
    TOrderCardValues card = FStateLink->Card.fnGet();
    card.ProgMin = 0;
    card.ProgSec = 0;
    card.State.clear();
    card.IsOverPickUpExptTime = false;
    FStateLink->Card.prSet(card);
    FStateImageName.clear();
    // The new input is published before the new thread is created, so the thread's first pass sees
    // the new location.
    prPublishStateInput();

    if (AValue == olProgress || AValue == olReservation) {
        // The thread shares the state link with the order, so the card values it writes show
        // through CardValues.
        FStateCheckThread = std::make_unique<TOrderStateCheckThread>(FStateLink, ASounds, AStatePauseMs);
        FStateCheckThread->prStart();
    }
    if (AValue == olProgress || AValue == olReservation || AValue == olFinish) {
        // An order accepted automatically keeps its announcement playing.
        if (ASounds && !FAutoAcceptYN)
            ASounds->StopSound(FOrdNo);
        const THandle mainWindow = gMainWindowHandle.load();
        // Without a main window the close notice is skipped.
        if (mainWindow != cNoHandle)
            fnPostMessage(mainWindow, WM_WIDGETNOTIFYCLOSE, 0, 0, fnMakePayload(FOrdNo));
    }
}

bool TOrder::OwnerDelvYN() const
{
    // Only order type "01" together with delivery type "02" counts; either code alone gives false.
    return FOrdTpCd == QStringLiteral("01") && FDelvTpCd == QStringLiteral("02");
}

QDateTime TOrder::OrderTime() const
{
    return fnOrderDateTime(FSetlDt, FSetlTm, QStringLiteral("uOrder.GetOrderTime"),
                           QStringLiteral("주문시간 연산 중 오류가 발생했습니다."));
}

QDateTime TOrder::AcptTime() const
{
    return fnOrderDateTime(FAcptDt, FAcptTm, QStringLiteral("uOrder.GetAcptTime"),
                           QStringLiteral("접수시간 연산 중 오류가 발생했습니다."));
}

QDateTime TOrder::ReserveTime() const
{
    return fnOrderDateTime(FRsrvDt, FRsrvTm, QStringLiteral("uOrder.GetReserveTime"),
                           QStringLiteral("예약시간 연산 중 오류가 발생했습니다."));
}

QDateTime TOrder::RsrvCookSwitTime() const
{
    return fnOrderDateTime(FRsrvDt, FRsrvCookSwitTm, QStringLiteral("uOrder.GetRsrvCookSwitTime"),
                           QStringLiteral("조리전환시간 연산 중 오류가 발생했습니다."));
}

QDateTime TOrder::RiderAllotTime() const
{
    return fnOrderDateTime(FRiderAllotDt, FRiderAllotTm, QStringLiteral("uOrder.GetRiderAllotTime"),
                           QStringLiteral("배차시간 연산 중 오류가 발생했습니다."));
}

QDateTime TOrder::DelvPickupExptTime() const
{
    return fnOrderDateTime(FDelvPickupExptDt, FDelvPickupExptTm, QStringLiteral("uOrder.GetDelvPickupExptTime"),
                           QStringLiteral("픽업예상시간 연산 중 오류가 발생했습니다."));
}

QDateTime TOrder::OdDelvCmptExptTime() const
{
    return fnOrderDateTime(FOdDelvCmptExptDt, FOdDelvCmptExptTm, QStringLiteral("uOrder.GetOdDelvCmptExptTime"),
                           QStringLiteral("배달완료 예상시간 연산 중 오류가 발생했습니다."));
}

QDateTime TOrder::CookCmptExptTime() const
{
    // Both expected times are offsets from the acceptance moment, so an order with no valid
    // acceptance moment gives an invalid result.
    return fnCookCmptExptTimeFrom(AcptTime());
}

QDateTime TOrder::DelvCmptExptTime() const
{
    return fnDelvCmptExptTimeFrom(AcptTime());
}

QDateTime TOrder::fnCookCmptExptTimeFrom(const QDateTime& AAcptTime) const
{
    if (!AAcptTime.isValid())
        return AAcptTime;
    // A minute text that does not parse adds 0. With acceptance at 10:00, "25" gives 10:25 and ""
    // gives 10:00.
    return AAcptTime.addSecs(qint64(fnMinutes(FCookCmptExptTm).value_or(0)) * 60);
}

QDateTime TOrder::fnDelvCmptExptTimeFrom(const QDateTime& AAcptTime) const
{
    if (!AAcptTime.isValid())
        return AAcptTime;
    // The delivery minutes fall back to the cooking minutes, then to 0. With acceptance at 10:00,
    // delivery "" and cooking "25" give 10:25.
    const int minutes = fnMinutes(FDelvCmptExptTm).value_or(fnMinutes(FCookCmptExptTm).value_or(0));
    return AAcptTime.addSecs(qint64(minutes) * 60);
}

int64_t TOrder::ReserveWating() const
{
    const QDateTime reserveTime = ReserveTime();
    const QDateTime now = fnGetCurrentDateTime();
    // An invalid or past reservation gives 0, so the result is never negative. A reservation at
    // 10:30 read at 10:00 gives 1800.
    if (!reserveTime.isValid() || reserveTime <= now)
        return 0;
    return now.secsTo(reserveTime);
}

QDateTime TOrder::IntegratedTime() const
{
    // The choice rests on the reservation flag alone, so a reservation order without valid
    // reservation texts gives an invalid moment even when its order time is valid.
    return FRsrvYN ? ReserveTime() : OrderTime();
}

template <typename TVisit>
void TOrder::prVisitServiceValues(const TOrder& ASource, TVisit&& AVisit)
{
    AVisit(FPatstoNo, ASource.FPatstoNo);
    AVisit(FPatstoNm, ASource.FPatstoNm);
    AVisit(FOrdNo, ASource.FOrdNo);
    AVisit(FOrdId, ASource.FOrdId);
    AVisit(FOrdDt, ASource.FOrdDt);
    AVisit(FOrdTm, ASource.FOrdTm);
    // Settlement date and time are assigned directly here, bypassing SetSetlDt, SetSetlTm and
    // their test mark.
    AVisit(FSetlDt, ASource.FSetlDt);
    AVisit(FSetlTm, ASource.FSetlTm);
    AVisit(FOrdTpCd, ASource.FOrdTpCd);
    AVisit(FOrdTpNm, ASource.FOrdTpNm);
    AVisit(FDelvTpCd, ASource.FDelvTpCd);
    AVisit(FDtRespDateTime, ASource.FDtRespDateTime);
    AVisit(FEtcReqPntCont, ASource.FEtcReqPntCont);
    AVisit(FOrdReqPntCd, ASource.FOrdReqPntCd);
    AVisit(FOrdReqPntCont, ASource.FOrdReqPntCont);
    AVisit(FDelvOrdReqPntCd, ASource.FDelvOrdReqPntCd);
    AVisit(FDelvOrdReqPntCont, ASource.FDelvOrdReqPntCont);
    AVisit(FDelvAddrRoadNm, ASource.FDelvAddrRoadNm);
    AVisit(FDelvAddrLotNoNm, ASource.FDelvAddrLotNoNm);
    AVisit(FDelvDetlAddr, ASource.FDelvDetlAddr);
    AVisit(FSafeTelNoUseYn, ASource.FSafeTelNoUseYn);
    AVisit(FOrdConadrNo, ASource.FOrdConadrNo);
    AVisit(FOrdAmt, ASource.FOrdAmt);
    AVisit(FDelvFee, ASource.FDelvFee);
    AVisit(FPointUseAmt, ASource.FPointUseAmt);
    AVisit(FFreqCoupon, ASource.FFreqCoupon);
    AVisit(FFirstOrder, ASource.FFirstOrder);
    AVisit(FDcAmt, ASource.FDcAmt);
    AVisit(FTotSetlAmt, ASource.FTotSetlAmt);
    AVisit(FAcptDt, ASource.FAcptDt);
    AVisit(FAcptTm, ASource.FAcptTm);
    // As stored: the reservation reading is a reading, never a value. The
    // field itself, so a merge does not mark the order as seen by staff.
    AVisit(FOrdProgStatCd, ASource.OrgOrdProgStatCd());
    AVisit(FOrdProgStatNm, ASource.FOrdProgStatNm);
    AVisit(FDelvProgStatCd, ASource.FDelvProgStatCd);
    AVisit(FDelvProgStatNm, ASource.FDelvProgStatNm);
    AVisit(FDelvAgentCd, ASource.FDelvAgentCd);
    AVisit(FDelvAgentNm, ASource.FDelvAgentNm);
    AVisit(FDeliveryId, ASource.FDeliveryId);
    AVisit(FDelvMinute, ASource.FDelvMinute);
    AVisit(FCookCmptExptTm, ASource.FCookCmptExptTm);
    AVisit(FCookCmptAddExptTm, ASource.FCookCmptAddExptTm);
    AVisit(FDelvCmptExptTm, ASource.FDelvCmptExptTm);
    AVisit(FOrdCnclRsnCd, ASource.FOrdCnclRsnCd);
    AVisit(FOrdCnclRsn, ASource.FOrdCnclRsn);
    AVisit(FCnclDttm, ASource.FCnclDttm);
    AVisit(FCmptDttm, ASource.FCmptDttm);
    AVisit(FPatStoCooCont, ASource.FPatStoCooCont);
    AVisit(FGiftUseAmt, ASource.FGiftUseAmt);
    AVisit(FCoupUseAmt, ASource.FCoupUseAmt);
    AVisit(FTotDcAmt, ASource.FTotDcAmt);
    AVisit(FMaskYn, ASource.FMaskYn);
    AVisit(FRiderAllotDt, ASource.FRiderAllotDt);
    AVisit(FRiderAllotTm, ASource.FRiderAllotTm);
    AVisit(FDelvPickupExptDt, ASource.FDelvPickupExptDt);
    AVisit(FDelvPickupExptTm, ASource.FDelvPickupExptTm);
    AVisit(FDelvStaDt, ASource.FDelvStaDt);
    AVisit(FDelvStaTm, ASource.FDelvStaTm);
    AVisit(FCookStaDt, ASource.FCookStaDt);
    AVisit(FCookStaTm, ASource.FCookStaTm);
    AVisit(FCookEndDt, ASource.FCookEndDt);
    AVisit(FCookEndTm, ASource.FCookEndTm);
    AVisit(FOdDelvCmptExptDt, ASource.FOdDelvCmptExptDt);
    AVisit(FOdDelvCmptExptTm, ASource.FOdDelvCmptExptTm);
    AVisit(FUseBowlDivCd, ASource.FUseBowlDivCd);
    AVisit(FAlcMenuYN, ASource.FAlcMenuYN);
    // The source's robot reading is copied, not its stored flag, so while agency 10001 is
    // registered the target stores false.
    AVisit(FRbtDelvYN, ASource.RbtDelvYN());
    AVisit(FRsrvYN, ASource.FRsrvYN);
    AVisit(FRsrvDt, ASource.FRsrvDt);
    AVisit(FRsrvTm, ASource.FRsrvTm);
    AVisit(FRsrvCookSwitTm, ASource.FRsrvCookSwitTm);
    AVisit(FTcktNo, ASource.FTcktNo);
    AVisit(FTblNo, ASource.FTblNo);
    AVisit(FSviTpCd, ASource.FSviTpCd);
    AVisit(FSviTpNm, ASource.FSviTpNm);
    AVisit(FRsrvVisiPeplCnt, ASource.FRsrvVisiPeplCnt);
    AVisit(FCmptDivCd, ASource.FCmptDivCd);
    AVisit(FCmptDivNm, ASource.FCmptDivNm);
    // The test mark follows the source directly, whatever the copied settlement date begins with.
    AVisit(FTestOrderYN, ASource.FTestOrderYN);
    AVisit(FAcptChanDivCd, ASource.FAcptChanDivCd);
    AVisit(FDelvRobotNm, ASource.FDelvRobotNm);
    AVisit(FDelvRobotPOI, ASource.FDelvRobotPOI);
}

void TOrder::prCopyServiceValues(const TOrder& ASource)
{
    // Assigns every visited field without tracking changes.
    prVisitServiceValues(ASource, [](auto& vField, const auto& AValue) { vField = AValue; });
}

void TOrder::prCopyDetailValues(const TOrder& ASource)
{
    FReglCustYN = ASource.FReglCustYN;
    FReglCustGrpNm = ASource.FReglCustGrpNm;
    FReglCustService = ASource.FReglCustService;
    FAgrmYN = ASource.FAgrmYN;
    FMemberOrderCnt = ASource.FMemberOrderCnt;
    FMediFeeAmt = ASource.FMediFeeAmt;
    FOrdAjstStatCd = ASource.FOrdAjstStatCd;
    FDetailYN = ASource.FDetailYN;
    // The lists are taken through the getters as copies. The special-store detail list is not
    // among them.
    FOrderDetailList = ASource.GetOrderDetailList();
    FCouponList = ASource.GetCouponList();
    FDcSumList = ASource.GetDcSumList();
    FCustCancelYN = ASource.FCustCancelYN;
}

bool TOrder::CopyFromOrder(const TOrder& ASource)
{
    // Merging an order into itself reports no change.
    if (&ASource == this)
        return false;
    bool changed = false;
    // Each field is compared before it is assigned, so changed becomes true only when some value
    // differs, and equal values are not rewritten.
    const auto copy = [&changed](auto& vField, const auto& AValue) {
        if (vField == AValue)
            return;
        vField = AValue;
        changed = true;
    };
    prVisitServiceValues(ASource, copy);
    // A list without the pickup minutes does not clear those a detail gave.
    if (!ASource.FPickupReqTm.isEmpty())
        copy(FPickupReqTm, ASource.FPickupReqTm);
    return changed;
}

void TOrder::CopyFromDetail(const TOrder& ASource)
{
    if (&ASource == this)
        return;
    prCopyServiceValues(ASource);
    // The detail merge follows the same pickup rule as the list merge, then overwrites the detail
    // values without comparing them.
    if (!ASource.FPickupReqTm.isEmpty())
        FPickupReqTm = ASource.FPickupReqTm;
    prCopyDetailValues(ASource);
}

void TOrder::CopyFull(const TOrder& ASource)
{
    if (&ASource == this)
        return;
    prCopyServiceValues(ASource);
    // A full copy takes the pickup minutes even when they are empty, unlike the two merges.
    FPickupReqTm = ASource.FPickupReqTm;
    prCopyDetailValues(ASource);
    FRbtTrayCnt = ASource.FRbtTrayCnt;
    FStateImageName = ASource.FStateImageName;
    FSoundYN = ASource.FSoundYN;
    FCookStartSoundYN = ASource.FCookStartSoundYN;
    FODCancelSoundYN = ASource.FODCancelSoundYN;
    FODCookStartSoundYN = ASource.FODCookStartSoundYN;
    FOrderLocation = ASource.FOrderLocation;  // the value only: no thread, no notice
    FPrintYN = ASource.FPrintYN;
    FFinishPrintYN = ASource.FFinishPrintYN;
    FCancelPrintYN = ASource.FCancelPrintYN;
    FReceiptsOwedYN = ASource.FReceiptsOwedYN;
    // The card values are copied into this order's own state link, so the copy never shares a link
    // with the source.
    FStateLink->Card.prSet(ASource.FStateLink->Card.fnGet());
    FRsrvCookSwitStep = ASource.FRsrvCookSwitStep;
    FOrderRecognition = ASource.FOrderRecognition;
    FAutoAcceptYN = ASource.FAutoAcceptYN;
    FScanDate = ASource.FScanDate;
}

void TOrder::prPublishStateInput()
{
    TOrderStateInput input;
    input.OrdNo = FOrdNo;
    input.OrdId = FOrdId;
    input.OrdTpCd = FOrdTpCd;
    // The progress code is the reservation reading, so a reservation stored as "22" reaches the
    // thread as "20".
    input.OrdProgStatCd = OrdProgStatCd();
    input.DelvProgStatCd = FDelvProgStatCd;
    input.CookCmptExptTm = FCookCmptExptTm;
    input.CookCmptAddExptTm = FCookCmptAddExptTm;
    // Read without a log line: most orders lack some of these moments until
    // the service fills them in, and the state thread reads none as long past.
    const QDateTime acceptTime = fnParseOrderDateTime(FAcptDt, FAcptTm);
    input.AcptTime = acceptTime;
    input.CookCmptExptTime = fnCookCmptExptTimeFrom(acceptTime);
    input.DelvCmptExptTime = fnDelvCmptExptTimeFrom(acceptTime);
    input.DelvPickupExptTime = fnParseOrderDateTime(FDelvPickupExptDt, FDelvPickupExptTm);
    input.RiderAllotTime = fnParseOrderDateTime(FRiderAllotDt, FRiderAllotTm);
    // This mirrors IntegratedTime but uses the parser that writes no log line.
    input.IntegratedTime = FRsrvYN ? fnParseOrderDateTime(FRsrvDt, FRsrvTm) : fnParseOrderDateTime(FSetlDt, FSetlTm);
    input.OwnerDelvYN = OwnerDelvYN();
    input.RsrvYN = FRsrvYN;
    // The stored robot flag is handed on, not the RbtDelvYN reading that consults the agency
    // registry.
    input.RbtDelvYN = FRbtDelvYN;
    input.OrderLocation = FOrderLocation;
    input.TargetHandle = FTargetHandle;
    // The input is handed over in one set, replacing the previous one as a whole.
    FStateLink->Input.prSet(std::move(input));
}
