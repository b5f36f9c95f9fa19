#pragma once

#include <cstdint>

#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Print/uPrintOutputs.h"

class TEvent;
class TOrder;

// How a printer slot is reached.
enum TSlotPortKind : uint8_t {
    spkNone,     // a print type of none of the known kinds
    spkLpt,      // "COM" on a port name beginning "LPT"
    spkCom,      // "COM" on any other port name
    spkQueue,    // "USB": a print queue, raw
    spkGeneric,  // "USB" on a driver printer: drawn, no pages
    spkNet       // "NET"
};
TSlotPortKind fnSlotPortKind(const TPrinterSetting& ASlot);

// How sending a slot's pages ended.
enum TSlotSendResult : uint8_t { ssrSent, ssrFailed, ssrStopped };

// Sends the pages in order while they succeed, pacing them: a serial slot's
// pages keep the job's wait (raised to the serial minimum of each page), the
// others the print wait. A set stop event ends the sending between two pages;
// APagesNotSent then counts the pages left.
TSlotSendResult fnSendSlotPages(const TPrinterSetting& ASlot, TSlotPortKind AKind, const TPageList& APages,
                                bool ABuilt, int32_t& AWaitingTime, TEvent& AStopEvent, const QString& ATag,
                                int32_t& APagesNotSent);

// The milliseconds a serial printer needs for the page: 11 bit times per
// byte, rounded up to whole seconds.
int32_t fnSerialMinimumWait(const TPortPage& APage, int32_t ABaud);

// Appends the slot's pages for the order: false when the order is not due
// on this slot or a builder failed.
bool Make_Receipt_Pages(const TPrintOutputs& AOutputs, const TPrinterSetting& ASlot, int32_t APrintAllCustShop,
                        const TOrder& AOrder, bool AReissue, TPageList& APages);

// Fetches the order's detail and prints on every slot in use the slips it
// calls for; false when the detail did not come or a slot failed. A job
// queued for a state's slips that gives up for want of the detail reports
// that state; one whose detail shows the order in another state prints it
// only when the store gives it that state's slips. Both name the order by
// the date the job was queued with and its number.
bool Receipt_Printer_Output(const TPrintOutputs& AOutputs, int32_t APrintAllCustShop, const QString& APatstoNo,
                            const QString& AOrdNo, int32_t& AWaitingTime, TEvent& AStopEvent, bool AReissue,
                            TReceiptState AQueuedFor = rsNone, const QString& AOrdDt = QString());
