#pragma once

#include <cstdint>
#include <memory>

#include <QDateTime>
#include <QList>
#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Order/uOrderStateCheckThread.h"

class TOrderSoundOutput;

// "YYYYMMDD" and "HHNNSS" texts as a local date-time; an invalid QDateTime
// (none) when a part is not a number or the moment does not exist, and then
// an ERROR line "tag | message" is logged at each call.
QDateTime fnOrderDateTime(const QString& ADate, const QString& ATime, const QString& ATag,
                          const QString& AMessage);

// The progress code as an order reads it: a reservation order stored "22"
// reads "20", stored "20" reads "19" (one step only).
QString fnReadOrdProgStatCd(const QString& AStoredCode, bool ARsrvYN);

// Member names for log lines.
QString fnOrderStateName(int APosition);  // position in cOrderStateCodes; 10 is after "90"
QString fnOrderLocationName(TOrderLocation ALocation);

// One order as the agent keeps it: the service's values (codes stay texts,
// dates "YYYYMMDD", times "HHNNSS"), its menu lines, menu groups, coupons and
// discount lines, and local state. The order store owns the authoritative
// instance of each order; every other holder works on a copy made with
// CopyFull, which never has a state thread or a card handle.
//
// Fields without a rule of their own are public; the others are reached
// through their accessors.
class TOrder
{
public:
    TOrder();
    ~TOrder();
    TOrder(const TOrder&) = delete;
    TOrder& operator=(const TOrder&) = delete;

    QString FPatstoNo;
    QString FPatstoNm;
    QString FOrdNo;  // key of the order store
    QString FOrdId;  // shown to people
    QString FOrdDt;
    QString FOrdTm;

    QString SetlDt() const { return FSetlDt; }
    QString SetlTm() const { return FSetlTm; }
    // A settlement date beginning with "9999" marks a test order; neither
    // write clears the mark.
    void SetSetlDt(const QString& AValue);
    void SetSetlTm(const QString& AValue);

    QString FOrdTpCd;
    QString FOrdTpNm;
    QString FDelvTpCd;
    QString FDtRespDateTime;
    bool FReglCustYN = false;
    QString FReglCustGrpNm;
    QString FReglCustService;
    QString FEtcReqPntCont;
    QString FOrdReqPntCd;
    QString FOrdReqPntCont;
    QString FDelvOrdReqPntCd;
    QString FDelvOrdReqPntCont;
    QString FDelvAddrRoadNm;
    QString FDelvAddrLotNoNm;
    QString FDelvDetlAddr;
    QString FSafeTelNoUseYn;
    QString FOrdConadrNo;
    double FOrdAmt = 0.0;
    double FDelvFee = 0.0;
    double FPointUseAmt = 0.0;
    double FFreqCoupon = 0.0;
    double FFirstOrder = 0.0;
    double FDcAmt = 0.0;
    double FTotSetlAmt = 0.0;
    QString FAcptDt;
    QString FAcptTm;

    // Read with the reservation reading; OrgOrdProgStatCd reads the stored code.
    QString OrdProgStatCd() const;
    QString OrgOrdProgStatCd() const { return FOrdProgStatCd; }
    // Any code but "10" marks the order as seen.
    void SetOrdProgStatCd(const QString& AValue);

    QString FOrdProgStatNm;
    QString FDelvProgStatCd;
    QString FDelvProgStatNm;
    QString FDelvAgentCd;
    QString FDelvAgentNm;
    QString FDeliveryId;
    int32_t FDelvMinute = 0;
    QString FCookCmptExptTm;     // minutes after acceptance
    QString FCookCmptAddExptTm;  // added minutes
    QString FDelvCmptExptTm;     // minutes after acceptance
    QString FPickupReqTm;
    QString FOrdCnclRsnCd;
    QString FOrdCnclRsn;
    QString FCnclDttm;
    QString FCmptDttm;
    QString FPatStoCooCont;

    void ClearOrderDetailList() { FOrderDetailList.clear(); }
    void ClearSpclStoOrderDetailList() { FSpclStoOrderDetailList.clear(); }
    void ClearCouponList() { FCouponList.clear(); }
    void ClearDcSumList() { FDcSumList.clear(); }
    void AddOrderDetail(TOrderDetail AValue) { FOrderDetailList.append(std::move(AValue)); }
    void AddSpclStoOrderDetail(TSpclStoOrderDetail AValue) { FSpclStoOrderDetailList.append(std::move(AValue)); }
    void AddCoupon(TCoupon AValue) { FCouponList.append(std::move(AValue)); }
    void AddDcSum(TDcSum AValue) { FDcSumList.append(std::move(AValue)); }
    // Copies in list order; the caller owns them.
    QList<TOrderDetail> GetOrderDetailList() const { return FOrderDetailList; }
    QList<TSpclStoOrderDetail> GetSpclStoOrderDetailList() const { return FSpclStoOrderDetailList; }
    QList<TCoupon> GetCouponList() const { return FCouponList; }
    QList<TDcSum> GetDcSumList() const { return FDcSumList; }

    double FGiftUseAmt = 0.0;
    double FCoupUseAmt = 0.0;
    double FTotDcAmt = 0.0;

    // Card values (minutes and seconds shown, state label, pickup time over,
    // rider-not-called alerts done), shared with the order's state thread.
    TOrderCardValues CardValues() const { return FStateLink->Card.fnGet(); }
    void SetCardValues(const TOrderCardValues& AValue) { FStateLink->Card.prSet(AValue); }

    QString FMaskYn;
    QString FRiderAllotDt;
    QString FRiderAllotTm;
    QString FDelvPickupExptDt;
    QString FDelvPickupExptTm;
    QString FDelvStaDt;
    QString FDelvStaTm;
    QString FCookStaDt;
    QString FCookStaTm;
    QString FCookEndDt;
    QString FCookEndTm;
    QString FOdDelvCmptExptDt;
    QString FOdDelvCmptExptTm;
    QString FUseBowlDivCd;
    bool FAlcMenuYN = false;

    // False while an agency "10001" is registered, else the stored flag.
    bool RbtDelvYN() const;
    void SetRbtDelvYN(bool AValue) { FRbtDelvYN = AValue; }

    bool FAgrmYN = false;
    int32_t FMemberOrderCnt = 0;
    int32_t FRbtTrayCnt = 0;
    bool FRsrvYN = false;
    QString FRsrvDt;
    QString FRsrvTm;
    QString FRsrvCookSwitTm;
    QString FTcktNo;
    QString FTblNo;
    QString FSviTpCd;
    QString FSviTpNm;
    int32_t FRsrvVisiPeplCnt = 0;
    QString FCmptDivCd;
    QString FCmptDivNm;
    int32_t FRsrvCookSwitStep = 0;
    bool FOrderRecognition = false;
    bool FAutoAcceptYN = false;
    bool FTestOrderYN = false;
    QString FStateImageName;
    bool FSoundYN = false;
    bool FCustCancelYN = false;
    bool FCookStartSoundYN = false;
    bool FODCancelSoundYN = false;
    bool FODCookStartSoundYN = false;
    bool FDetailYN = false;

    TOrderLocation OrderLocation() const { return FOrderLocation; }
    // Moves the order to another list of the store: stops its state thread,
    // clears the card values, starts a new state thread for the progress and
    // reservation lists (pausing as given between passes, playing its alerts
    // on the sound output), and on entering progress, reservation or finish
    // stops the order's alert (unless it was accepted automatically) and
    // tells the main window to close the order's widget notice. The same
    // location again does nothing. Only the order store calls it, under its
    // lock; the sound output may be null.
    void SetOrderLocation(TOrderLocation AValue, TOrderSoundOutput* ASounds,
                          uint32_t AStatePauseMs = TOrderStateCheckThread::cCheckIntervalMs);

    THandle FTargetHandle = cNoHandle;  // the order card that receives state messages
    bool FPrintYN = false;
    bool FFinishPrintYN = false;
    bool FCancelPrintYN = false;
    // The slips of the order's present state are owed by this agent: it
    // accepted the order itself, or a print of it gave up for want of its
    // detail. The store settles the debt at the order's next merge (or at
    // once, when the merge files it), guarded by the mark of that state.
    bool FReceiptsOwedYN = false;
    QString FAcptChanDivCd;
    QString FScanDate;
    double FMediFeeAmt = 0.0;
    TOrdAjstStatCd FOrdAjstStatCd = oascRequest;
    QString FDelvRobotNm;
    QString FDelvRobotPOI;

    // Computed values.
    bool OwnerDelvYN() const;  // delivered by the service's own fleet
    QString RsrvCookSwitDt() const { return FRsrvDt; }
    QDateTime OrderTime() const;
    QDateTime AcptTime() const;
    QDateTime ReserveTime() const;
    QDateTime RsrvCookSwitTime() const;
    QDateTime RiderAllotTime() const;
    QDateTime DelvPickupExptTime() const;
    QDateTime OdDelvCmptExptTime() const;
    QDateTime CookCmptExptTime() const;
    QDateTime DelvCmptExptTime() const;
    int64_t ReserveWating() const;  // whole seconds until the reservation, 0 when past or none
    QDateTime IntegratedTime() const;  // the reservation time of a reservation, else the order time

    // Merges: list values only (local state, detail values and lists kept);
    // true when a value differed.
    bool CopyFromOrder(const TOrder& ASource);
    // Detail values and lists too (local state kept).
    void CopyFromDetail(const TOrder& ASource);
    // Everything but menu groups, card handle and state thread.
    void CopyFull(const TOrder& ASource);
    // A new order filled by CopyFull, without first working out the
    // defaults that the copy replaces.
    static std::unique_ptr<TOrder> fnFullCopyOf(const TOrder& ASource);

    // Hands the state thread what it reads; the store calls it after every
    // change of a stored order.
    void prPublishStateInput();
    bool fnHasStateThread() const { return FStateCheckThread != nullptr; }

private:
    struct TNoDefaults
    {
    };
    explicit TOrder(TNoDefaults);

    // Hands each service value with the source's to the visitor: one list of
    // the values for copying them and for telling whether they differ.
    template <typename TVisit>
    void prVisitServiceValues(const TOrder& ASource, TVisit&& AVisit);
    void prCopyServiceValues(const TOrder& ASource);
    QDateTime fnCookCmptExptTimeFrom(const QDateTime& AAcptTime) const;
    QDateTime fnDelvCmptExptTimeFrom(const QDateTime& AAcptTime) const;
    void prCopyDetailValues(const TOrder& ASource);

    QString FSetlDt;
    QString FSetlTm;
    QString FOrdProgStatCd;
    QList<TOrderDetail> FOrderDetailList;
    QList<TSpclStoOrderDetail> FSpclStoOrderDetailList;
    QList<TCoupon> FCouponList;
    QList<TDcSum> FDcSumList;
    bool FRbtDelvYN = false;
    TOrderLocation FOrderLocation = olNone;
    std::shared_ptr<TOrderStateLink> FStateLink;
    std::unique_ptr<TOrderStateCheckThread> FStateCheckThread;
};
