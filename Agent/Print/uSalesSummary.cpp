/*
 * Sends ready-made ESC/POS line lists and the meal-ticket page to the printers set up in the
 * global list. Each method reads the printer slots, skips any slot not in use, and classifies the
 * slot with fnSlotPortKind. Raw pages then go to fnSendSlotPages through fnSendOnePage. On the
 * summary path, a slot of kind spkGeneric goes instead to the drawing routine given at
 * construction. A missing global list or missing routine is reported through fnOutputMissing, and
 * its result becomes the method's result.
 */
#include "Agent/Print/uSalesSummary.h"

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMealTicket.h"
#include "Agent/Print/uMealTicketSlip.h"
#include "Agent/Print/uReceiptOutput.h"
#include "Platform/Sync.h"

namespace {

constexpr uint32_t cListPauseMs = 500;

// One page to one slot by its print type; a print type of no known kind
// counts as sent.
bool fnSendOnePage(const TPrinterSetting& slot, TSlotPortKind kind, const TPortPage& page, bool built,
                   int32_t& waitingTime, const QString& tag)
{
    // The event is never signalled, so the send is never stopped early. The not-sent count is
    // thrown away; only whether the result equals ssrSent matters.
    TEvent neverStopped;
    int32_t pagesNotSent = 0;
    return fnSendSlotPages(slot, kind, {page}, built, waitingTime, neverStopped, tag, pagesNotSent) == ssrSent;
}

void prPause()
{
    // Nothing else holds this event, so nothing can signal it; it serves only as a timed wait of
    // cListPauseMs.
    TEvent pause;
    pause.fnWaitFor(cListPauseMs);
}

} // namespace

TListPrinterOutput::TListPrinterOutput(TGenericSummaryProc AGenericSummary)
    : FGenericSummary(std::move(AGenericSummary))
{
}

bool TListPrinterOutput::Receipt_Printer_List_Output(const QList<QByteArray>& APrtList, const QStringList& APrtAmtList,
                                                     int32_t& AWaitingTime)
{
    const QString tag = QStringLiteral("uPrint.Receipt_Printer_List_Output");
    // Without the global list there are no slots, so the loop is skipped and the result stays
    // true.
    const QList<TPrinterSetting> slots = gGlobalList ? gGlobalList->PrinterList() : QList<TPrinterSetting>();
    bool result = true;
    for (const TPrinterSetting& slot : slots) {
        if (!slot.UsePrinter)
            continue;
        const TSlotPortKind kind = fnSlotPortKind(slot);
        bool sent = false;
        // Every slot kind but spkGeneric takes the raw list APrtList, marked as built. A
        // spkGeneric slot takes the text list APrtAmtList, drawn by FGenericSummary on the printer
        // named by the slot's USBPrint.
        if (kind != spkGeneric)
            sent = fnSendOnePage(slot, kind, APrtList, true, AWaitingTime, tag);
        else if (FGenericSummary)
            sent = FGenericSummary(slot.USBPrint, APrtAmtList);
        else
            sent = fnOutputMissing("uPrint.Sales_Summary_Generic_Output");
        // One failed slot makes the result false, but the loop still tries every later slot.
        result = result && sent;
        // The pause follows every slot in use, the last one included, whether or not the send
        // succeeded.
        prPause();
    }
    return result;
}

bool TListPrinterOutput::MealTicket_Printer_Output(const TMealTicket& AMealTicket, int32_t& AWaitingTime)
{
    // AWaitingTime is reset before any early return; fnSendSlotPages may then change it through
    // the reference.
    AWaitingTime = gPrintWaitingTime;
    if (!gGlobalList)
        return fnOutputMissing("uPrint.MealTicket_Printer_Output");
    const TPrinterSetting printer = gGlobalList->MealTicketPrinter();
    if (!printer.UsePrinter)
        return true;
    const TSlotPortKind kind = fnSlotPortKind(printer);
    // A slot of kind spkNone has nothing to send and counts as success.
    if (kind == spkNone)
        return true;
    TPortPage page;
    // A failed build does not return early; it is passed on as built = false, and fnSendSlotPages
    // decides the outcome.
    const bool built = Make_MealTicket_Page(AMealTicket, page);
    return fnSendOnePage(printer, kind, page, built, AWaitingTime, QStringLiteral("uPrint.MealTicket_Printer_Output"));
}

bool TListPrinterOutput::MealTicket_Sales_Printer_Output(const QList<QByteArray>& APrtList, int32_t& AWaitingTime)
{
    if (!gGlobalList)
        return fnOutputMissing("uPrint.MealTicket_Sales_Printer_Output");
    const TPrinterSetting printer = gGlobalList->MealTicketPrinter();
    if (!printer.UsePrinter)
        return true;
    // The kind goes through as computed, with no spkNone check, and AWaitingTime keeps the
    // caller's value.
    const bool sent = fnSendOnePage(printer, fnSlotPortKind(printer), APrtList, true, AWaitingTime,
                                    QStringLiteral("uPrint.MealTicket_Sales_Printer_Output"));
    prPause();
    return sent;
}
