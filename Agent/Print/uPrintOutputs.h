#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "Agent/Common/uTypeDef.h"
#include "Platform/Ports.h"

class TEvent;
class TMealTicket;
class TOrder;

// The pages one printer slot gets for an order, in print order.
using TPageList = QList<TPortPage>;

// Lays out the slips of an order; each builder appends one page per copy and
// returns true on success.
class TReceiptSlipBuilder
{
public:
    virtual ~TReceiptSlipBuilder() = default;
    virtual bool Make_Customer_Slip(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue) = 0;
    virtual bool Make_Shop_Slip(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue) = 0;
    virtual bool Make_Kitchen_Order(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue) = 0;
    virtual bool Make_Linked_Kitchen_Order(const TOrder& AOrder, const QList<TPrinterMenuLink>& AMenuLinkList,
                                           TPageList& APages, bool AReissue, int32_t ACopies) = 0;
    virtual bool Make_Exchange_Voucher(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue) = 0;
};

// Draws the slips of a slot on a driver printer.
class TGenericReceiptOutput
{
public:
    virtual ~TGenericReceiptOutput() = default;
    virtual bool Receipt_Generic_Output(const QString& APrinterName, int32_t ASlotIndex, int32_t APrintAllCustShop,
                                        bool AReissue, const TOrder& AOrder) = 0;
};

// The label printer's output of an order's job. The wait may only be raised.
class TLabelOutput
{
public:
    virtual ~TLabelOutput() = default;
    virtual bool Label_Printer_Output(int32_t APrintAllCustShop, const QString& APatstoNo, const QString& AOrdNo,
                                      int32_t& AWaitingTime, TEvent& AStopEvent) = 0;
};

// Sales summaries, meal-ticket slips and free lines on the meal-ticket
// printer. The wait may only be raised.
class TListOutput
{
public:
    virtual ~TListOutput() = default;
    virtual bool Receipt_Printer_List_Output(const QList<QByteArray>& APrtList, const QStringList& APrtAmtList,
                                             int32_t& AWaitingTime) = 0;
    virtual bool MealTicket_Printer_Output(const TMealTicket& AMealTicket, int32_t& AWaitingTime) = 0;
    virtual bool MealTicket_Sales_Printer_Output(const QList<QByteArray>& APrtList, int32_t& AWaitingTime) = 0;
};

// How a receipt job asks again for its order's detail: the retries after
// the first attempt, and the wait before the first retry, doubled for each
// further one.
struct TDetailRetry
{
    int32_t FRetries = 3;
    uint32_t FFirstWaitMs = 2000;
};

// What the print jobs are laid out and sent by. An output that is not there
// fails its slot or job with an ERROR line.
struct TPrintOutputs
{
    std::shared_ptr<TReceiptSlipBuilder> FSlips;
    std::shared_ptr<TGenericReceiptOutput> FGeneric;
    std::shared_ptr<TLabelOutput> FLabel;
    std::shared_ptr<TListOutput> FLists;
    TDetailRetry FDetailRetry;
    // Told of an order whose receipts (every slip, not a reprint) gave up
    // for want of its detail, with the state the job was queued for, so
    // that they are printed again later while the order is still in it
    // (or, moved on, those of its new state that nothing queued).
    // The order is named by its date and number.
    std::function<void(const QString& AOrdDt, const QString& AOrdNo, TReceiptState AState)> FOnReceiptsNotPrinted;
    // Asked by such a job with the state of its order's detail (its progress
    // code as read) and the one it was queued for: whether the slips of a
    // state other than its own are queued or printed already, so the job
    // prints nothing, or are the job's to print, which then counts them
    // printed. Without it the job prints the detail as fetched.
    std::function<TReceiptClaim(const QString& AOrdDt, const QString& AOrdNo, const QString& ACode,
                                TReceiptState AQueuedFor)>
        FOnClaimReceipts;
};

// Logs that the routine has nothing to run with; false for its caller.
bool fnOutputMissing(const char* ATag);
