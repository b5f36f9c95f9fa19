#pragma once

#include <cstdint>
#include <functional>

#include <QString>
#include <QStringList>

#include "Agent/Print/uPrintOutputs.h"
#include "Agent/Print/ui/uGenericCanvas.h"

// Slips, the order-sales summary and the test page drawn on a driver
// printer that reads no ESC/POS. Each copy is a document of its own.
class TGenericPrinterOutput final : public TGenericReceiptOutput
{
public:
    // Pauses between two copies.
    using TSleepProc = std::function<void(uint32_t AMilliseconds)>;

    // Without a sleep routine the thread really sleeps.
    explicit TGenericPrinterOutput(TOpenGenericPrinter AOpenPrinter, TSleepProc ASleep = {});

    // The customer and shop slips the job kind and the slot's switches call
    // for; false when the slot's form draws nothing or the printer is not
    // installed.
    bool Receipt_Generic_Output(const QString& APrinterName, int32_t ASlotIndex, int32_t APrintAllCustShop,
                                bool AReissue, const TOrder& AOrder) override;
    // The 24 texts of the order-sales summary; false when the printer is
    // not installed.
    bool Sales_Summary_Generic_Output(const QStringList& ATexts, const QString& APrinterName);
    // The logo and a thank-you line.
    bool Generic_Printer_Test_Print(const QString& APrinterName);

private:
    // Opens the printer's document, or logs that it is not installed.
    std::unique_ptr<QPagedPaintDevice> fnOpen(const QString& APrinterName, const char* ATag);

    TOpenGenericPrinter FOpenPrinter;
    TSleepProc FSleep;
};
