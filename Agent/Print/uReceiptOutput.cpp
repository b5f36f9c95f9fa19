/*
 * Prints the receipts of one order on every printer slot in use. Receipt_Printer_Output first
 * fetches the order's detail with paced retries. It then lets the store decide whether a job
 * queued for one state owns the slips of the state the detail shows. For each slot it either
 * builds pages through the slip builder, following the order type's table, or hands the slot to
 * the driver output, and sends the pages through the port writers. The caller's waiting time is
 * shared by all slots and is only ever raised; a set stop event ends the job between pages or
 * slots.
 */
#include "Agent/Print/uReceiptOutput.h"

#include <algorithm>
#include <array>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderDetail.h"
#include "Agent/Print/uPrint.h"
#include "Platform/Sync.h"

namespace {

const QString cOutputTag = QStringLiteral("uPrint.Receipt_Printer_Output");
// The pause after each slot, the last one included; a stop during it also ends the job.
constexpr uint32_t cSlotPauseMs = 500;

// Indexes FSwitches and FCounts, so the arrays below list custom, shop, kitchen and exchange in
// this order.
enum TSlipKind : uint8_t { skCustom, skShop, skKitchen, skExchange, skCount };

// The slip switches, copy counts and output time of one order type.
struct TTypeSlips
{
    const char* FOrdTpCd;
    std::array<bool TPrinterSetting::*, skCount> FSwitches;
    std::array<int32_t TPrinterSetting::*, skCount> FCounts;
    TPrintOutTime TPrinterSetting::*FOutputTime;  // null: delivery's own rule
};

// Order type codes outside this table print no slips. "01" has no output time and follows
// fnDueForPrinting's delivery rule.
const std::array<TTypeSlips, 3> cTypeSlips = {{
    {"01",
     {&TPrinterSetting::DeliCheck_custom, &TPrinterSetting::DeliCheck_shop, &TPrinterSetting::DeliCheck_Kitchen,
      &TPrinterSetting::DeliCheck_Exchange},
     {&TPrinterSetting::DeliCount_custom, &TPrinterSetting::DeliCount_shop, &TPrinterSetting::DeliCount_Kitchen,
      &TPrinterSetting::DeliCount_Exchange},
     nullptr},
    {"02",
     {&TPrinterSetting::PackCheck_custom, &TPrinterSetting::PackCheck_shop, &TPrinterSetting::PackCheck_Kitchen,
      &TPrinterSetting::PackCheck_Exchange},
     {&TPrinterSetting::PackCount_custom, &TPrinterSetting::PackCount_shop, &TPrinterSetting::PackCount_Kitchen,
      &TPrinterSetting::PackCount_Exchange},
     &TPrinterSetting::PackOutputTime},
    {"04",
     {&TPrinterSetting::RevCheck_custom, &TPrinterSetting::RevCheck_shop, &TPrinterSetting::RevCheck_Kitchen,
      &TPrinterSetting::RevCheck_Exchange},
     {&TPrinterSetting::RevCount_custom, &TPrinterSetting::RevCount_shop, &TPrinterSetting::RevCount_Kitchen,
      &TPrinterSetting::RevCount_Exchange},
     &TPrinterSetting::ShopMealOutputTime},
}};

const TTypeSlips* fnTypeSlips(const QString& ordTpCd)
{
    for (const TTypeSlips& slips : cTypeSlips) {
        if (ordTpCd == QLatin1String(slips.FOrdTpCd))
            return &slips;
    }
    return nullptr;
}

// Whether an order not reissued is due for printing at its progress code.
bool fnDueForPrinting(const TPrinterSetting& slot, const TOrder& order)
{
    // Progress codes are compared as text against "40". Above it every slot prints. "01" prints at
    // any code except "40" itself. The other types print below "40" only on slots set to ptAccept,
    // and at "40" only on slots set to ptFinish.
    const int progress = QString::compare(order.OrdProgStatCd(), QLatin1String("40"));
    const TTypeSlips* slips = fnTypeSlips(order.FOrdTpCd);
    if (!slips || progress > 0)
        return true;
    if (!slips->FOutputTime)
        return progress != 0;
    return slot.*slips->FOutputTime == (progress < 0 ? ptAccept : ptFinish);
}

bool fnSlipWanted(TSlipKind kind, int32_t printAllCustShop, const TOrder& order)
{
    // 0 asks for every slip, 1 for the customer's side and 2 for the shop's; any other value wants
    // none.
    switch (kind) {
    case skCustom:
        return printAllCustShop == 0 || printAllCustShop == 1;
    case skShop:
    case skKitchen:
        return printAllCustShop == 0 || printAllCustShop == 2;
    case skExchange:
        // Delivery orders have no voucher: asking for one would fail the slot.
        return (printAllCustShop == 0 || printAllCustShop == 1) && order.OrdProgStatCd() != QLatin1String("90")
            && order.FOrdTpCd != QLatin1String("01");
    case skCount:
        break;
    }
    return false;
}

// The kitchen sheet of a slot that prints only its linked menus.
bool fnLinkedKitchenOrder(TReceiptSlipBuilder& builder, const TPrinterSetting& slot, const TOrder& order,
                          TPageList& pages, int32_t copies, bool reissue)
{
    int32_t linked = 0;
    if (!slot.MenuLinkList.isEmpty()) {
        for (const TOrderDetail& line : order.GetOrderDetailList()) {
            if (slot.fnFindMenuLink(order.FPatstoNo, line.MenuID))
                ++linked;
        }
    }
    // A slot with an empty link list counts no linked line, so it succeeds with no pages instead
    // of failing.
    if (linked == 0) {
        prWriteLog(llNotice, QStringLiteral("(%1) 주문에 (%2)에 연결된 메뉴가 없습니다.").arg(order.FOrdId, slot.PrinterName));
        return true;
    }
    prWriteLog(llNotice, QStringLiteral("(%1) 주문에 (%2)에 %3개의 연결된 메뉴가 있습니다.")
                             .arg(order.FOrdId, slot.PrinterName)
                             .arg(linked));
    return builder.Make_Linked_Kitchen_Order(order, slot.MenuLinkList, pages, reissue, copies);
}

bool fnBuildSlip(TReceiptSlipBuilder& builder, TSlipKind kind, const TPrinterSetting& slot, const TOrder& order,
                 TPageList& pages, int32_t copies, bool reissue)
{
    switch (kind) {
    case skCustom:
        return builder.Make_Customer_Slip(order, pages, copies, reissue);
    case skShop:
        return builder.Make_Shop_Slip(order, pages, copies, reissue);
    case skKitchen:
        // Linked slots print only their menus; note that the linked builder takes reissue before
        // copies.
        return slot.MenuLinkYN ? fnLinkedKitchenOrder(builder, slot, order, pages, copies, reissue)
                               : builder.Make_Kitchen_Order(order, pages, copies, reissue);
    case skExchange:
        return builder.Make_Exchange_Voucher(order, pages, copies, reissue);
    case skCount:
        break;
    }
    return false;
}

bool fnSendPage(const TPrinterSetting& slot, TSlotPortKind kind, const TPortPage& page)
{
    QString error;  // the writers have logged it
    switch (kind) {
    case spkLpt:
        return LPT_Print(page, slot.ComPort, false, error);
    case spkCom:
        return COM_Print(page, slot.ComPort, fnBaudIndex(slot.BaudRate), error);
    case spkQueue:
        return USB_Print(page, slot.USBPrint, error);
    case spkNet:
        return NET_Print(page, slot.Net_IP, slot.Net_Port, error);
    // Kinds without a port send nothing and count as sent.
    case spkNone:
    case spkGeneric:
        break;
    }
    return true;
}

void prLogCutShort(const QString& ordNo, int32_t pagesNotSent, qsizetype slotsLeft)
{
    prWriteLog(llWarning, fnLogText(cOutputTag, QStringLiteral("인쇄가 중단되었습니다. 보내지 않은 페이지 : %1, "
                                                               "남은 프린터 : %2 (주문번호 : %3 )")
                                                    .arg(pagesNotSent)
                                                    .arg(slotsLeft)
                                                    .arg(ordNo)));
}

enum TDetailResult : uint8_t { drLoaded, drFailed, drStopped };

// The service may fail one request and answer the next: the job asks again
// with growing pauses before it gives the print up.
TDetailResult fnFetchDetail(const TDetailRetry& ARetry, TOrder& AOrder, TEvent& AStopEvent)
{
    // With the defaults there are four tries, with waits of 2000, 4000 and 8000 ms between them.
    // No wait follows the last failure, and a stop during a wait returns drStopped.
    uint32_t wait = ARetry.FFirstWaitMs;
    for (int32_t attempt = 0;; ++attempt) {
        if (fnRequestOrderDetailProcessSpclSto(AOrder))
            return drLoaded;
        // A negative retry count leaves the first attempt as the only one.
        if (attempt >= ARetry.FRetries) {
            prWriteLog(llFailure, fnLogText(cOutputTag, QStringLiteral("주문상세정보 요청에 실패했습니다. (주문번호 : %1)")
                                                            .arg(AOrder.FOrdNo)));
            return drFailed;
        }
        if (AStopEvent.fnWaitFor(wait) == wrSignaled)
            return drStopped;
        wait *= 2;
    }
}

// What a job does with the slips of the other state its detail shows. A
// claim is told only once the slots' output times have had their say, so
// that slips which no slot prints (a delivery order's completion) never
// read as printed.
void prLogClaim(TReceiptClaim AClaim, const TOrder& AOrder, bool ASomeSlotPrints)
{
    QString text;
    if (AClaim == rcPrintedAlready)
        text = QStringLiteral("주문상태가 변경되었으나 변경된 상태의 영수증은 이미 출력 처리되어 출력하지 않습니다.");
    else if (ASomeSlotPrints)
        text = QStringLiteral("주문상태가 변경되어 대기 중인 출력에서 변경된 상태의 영수증을 출력합니다.");
    else
        text = QStringLiteral("주문상태가 변경되었으나 변경된 상태에서 출력할 영수증이 없어 출력하지 않습니다.");
    prWriteLog(llNotice, fnLogText(cOutputTag, QStringLiteral("%1 (주문번호 : %2, 주문진행상태 : %3)")
                                                   .arg(text, AOrder.FOrdNo, AOrder.OrdProgStatCd())));
}

}  // namespace

bool fnOutputMissing(const char* ATag)
{
    prWriteLog(llError, fnLogText(QString::fromLatin1(ATag), QStringLiteral("출력 모듈이 준비되지 않았습니다.")));
    return false;
}

TSlotPortKind fnSlotPortKind(const TPrinterSetting& ASlot)
{
    // Print types and the "LPT" prefix are matched case-sensitively.
    if (ASlot.PrintType == QLatin1String("COM"))
        return ASlot.ComPort.startsWith(QLatin1String("LPT")) ? spkLpt : spkCom;
    if (ASlot.PrintType == QLatin1String("USB"))
        return ASlot.GenericPrinter ? spkGeneric : spkQueue;
    if (ASlot.PrintType == QLatin1String("NET"))
        return spkNet;
    return spkNone;
}

int32_t fnSerialMinimumWait(const TPortPage& APage, int32_t ABaud)
{
    int64_t bytes = 0;
    for (const QByteArray& line : APage)
        bytes += line.size();
    // 1000 bytes at 9600 baud: 11000 bit times over 9600 rounds up to 2 s, so 2000 ms. A baud of
    // zero or less counts as 9600.
    const int64_t baud = ABaud > 0 ? ABaud : 9600;
    return static_cast<int32_t>((bytes * 11 + baud - 1) / baud * 1000);
}

TSlotSendResult fnSendSlotPages(const TPrinterSetting& ASlot, TSlotPortKind AKind, const TPageList& APages,
                                bool ABuilt, int32_t& AWaitingTime, TEvent& AStopEvent, const QString& ATag,
                                int32_t& APagesNotSent)
{
    // Minimums are logged for both serial kinds, but only a COM slot raises the job's wait. The
    // raised value stays for later pages and slots.
    const bool serial = AKind == spkLpt || AKind == spkCom;
    const int32_t baud = fnBaudValue(ASlot.BaudRate);
    bool success = ABuilt;
    for (qsizetype index = 0; index < APages.size(); ++index) {
        const TPortPage& page = APages.at(index);
        if (serial) {
            const int32_t minimum = fnSerialMinimumWait(page, baud);
            prWriteLog(llNone, fnLogText(ATag, QStringLiteral("Minimum Print Wating Time = %1").arg(minimum)));
            if (AKind == spkCom && AWaitingTime < minimum)
                AWaitingTime = minimum;
        }
        // After a failed page, or pages that were not built, nothing more is sent. The loop still
        // paces through the remaining pages, so a stop still counts what was left.
        if (success)
            success = fnSendPage(ASlot, AKind, page);
        // No pause follows the last page; the slot pause is the caller's.
        if (index + 1 == APages.size())
            break;
        const int32_t pause = serial ? AWaitingTime : gPrintWaitingTime.load();
        if (AStopEvent.fnWaitFor(static_cast<uint32_t>(std::max(0, pause))) == wrSignaled) {
            APagesNotSent = static_cast<int32_t>(APages.size() - index - 1);
            return ssrStopped;
        }
    }
    // An empty page list reports only whether building succeeded.
    return success ? ssrSent : ssrFailed;
}

bool Make_Receipt_Pages(const TPrintOutputs& AOutputs, const TPrinterSetting& ASlot, int32_t APrintAllCustShop,
                        const TOrder& AOrder, bool AReissue, TPageList& APages)
{
    // Returning false here makes Receipt_Printer_Output count the slot as failed, although nothing
    // was sent.
    if (!AReissue && !fnDueForPrinting(ASlot, AOrder))
        return false;
    const TTypeSlips* slips = fnTypeSlips(AOrder.FOrdTpCd);
    // An unknown order type yields no pages and no failure.
    if (!slips)
        return true;
    if (!AOutputs.FSlips)
        return fnOutputMissing("uPrint.Make_Receipt_Pages");
    bool success = true;
    // A failed slip does not stop the later kinds; their pages are still appended.
    for (int kind = skCustom; kind < skCount; ++kind) {
        const auto slip = static_cast<TSlipKind>(kind);
        if (!fnSlipWanted(slip, APrintAllCustShop, AOrder) || !(ASlot.*slips->FSwitches.at(kind)))
            continue;
        if (!fnBuildSlip(*AOutputs.FSlips, slip, ASlot, AOrder, APages, ASlot.*slips->FCounts.at(kind), AReissue))
            success = false;
    }
    return success;
}

namespace {

// Whether a used slot lets the order's slips through its output times.
// Windows-driver printers draw the slips of every state.
bool fnSomeSlotPrints(const QList<TPrinterSetting>& ASlots, const TOrder& AOrder)
{
    return std::any_of(ASlots.begin(), ASlots.end(), [&](const TPrinterSetting& slot) {
        if (!slot.UsePrinter)
            return false;
        const TSlotPortKind kind = fnSlotPortKind(slot);
        // A slot of an unknown kind never counts.
        return kind == spkGeneric || (kind != spkNone && fnDueForPrinting(slot, AOrder));
    });
}

}  // namespace

bool Receipt_Printer_Output(const TPrintOutputs& AOutputs, int32_t APrintAllCustShop, const QString& APatstoNo,
                            const QString& AOrdNo, int32_t& AWaitingTime, TEvent& AStopEvent, bool AReissue,
                            TReceiptState AQueuedFor, const QString& AOrdDt)
{
    // Only the store and order number are set before the detail is requested into the order.
    TOrder order;
    order.FPatstoNo = APatstoNo;
    order.FOrdNo = AOrdNo;
    // A job of every slip holds the mark of the state it was queued for.
    const bool ofState = APrintAllCustShop == 0 && !AReissue && AQueuedFor != rsNone;
    switch (fnFetchDetail(AOutputs.FDetailRetry, order, AStopEvent)) {
    case drLoaded:
        break;
    case drFailed:
        // The order's mark was set when this job was queued; without this
        // report nothing would queue it again. The state goes with it: the
        // store hands back that state's mark alone.
        if (ofState && AOutputs.FOnReceiptsNotPrinted)
            AOutputs.FOnReceiptsNotPrinted(AOrdDt, AOrdNo, AQueuedFor);
        return false;
    // A stopped fetch reports nothing, so the order is not handed back for a later print.
    case drStopped:
        return false;
    }
    // The detail came late, after a wait in the queue or retries, and may
    // show the order in another state. Whether its slips are this job's is
    // the store's to say: that state's own job may be queued or done, or no
    // road into that state queued one.
    const TReceiptClaim claim = ofState && AOutputs.FOnClaimReceipts
                                    ? AOutputs.FOnClaimReceipts(AOrdDt, AOrdNo, order.OrdProgStatCd(), AQueuedFor)
                                    : rcAsFetched;
    // A job that is not of a state, or that has no claim callback, prints the detail as fetched.
    // Slips printed already end the job as a success without touching any slot.
    if (claim == rcPrintedAlready) {
        prLogClaim(claim, order, false);
        return true;
    }
    // The slot list is copied once. With no global list the job prints nothing and succeeds.
    const QList<TPrinterSetting> slots = gGlobalList ? gGlobalList->PrinterList() : QList<TPrinterSetting>();
    if (claim == rcClaimed)
        prLogClaim(claim, order, fnSomeSlotPrints(slots, order));
    bool result = true;
    for (qsizetype index = 0; index < slots.size(); ++index) {
        const TPrinterSetting& slot = slots.at(index);
        if (!slot.UsePrinter)
            continue;
        const TSlotPortKind kind = fnSlotPortKind(slot);
        TPageList pages;
        bool built = true;
        if (kind == spkGeneric) {
            // The driver output gets the slot by queue name and index. Its pages stay empty, so
            // fnSendSlotPages only reports the build result.
            built = AOutputs.FGeneric ? AOutputs.FGeneric->Receipt_Generic_Output(
                                            slot.USBPrint, static_cast<int32_t>(index), APrintAllCustShop, AReissue, order)
                                      : fnOutputMissing("uPrint.Receipt_Generic_Output");
        } else if (kind != spkNone) {
            built = Make_Receipt_Pages(AOutputs, slot, APrintAllCustShop, order, AReissue, pages);
        }
        // Stays 0 when the stop comes during the slot pause rather than between pages.
        int32_t pagesNotSent = 0;
        const TSlotSendResult sent =
            fnSendSlotPages(slot, kind, pages, built, AWaitingTime, AStopEvent, cOutputTag, pagesNotSent);
        if (sent == ssrStopped || AStopEvent.fnWaitFor(cSlotPauseMs) == wrSignaled) {
            // The count of slots left includes unused ones.
            prLogCutShort(AOrdNo, pagesNotSent, slots.size() - index - 1);
            return false;
        }
        // A failed slot fails the job, but the remaining slots still print.
        if (sent == ssrFailed)
            result = false;
    }
    return result;
}
