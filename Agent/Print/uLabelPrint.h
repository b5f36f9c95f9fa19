#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QList>
#include <QString>

#include "Agent/Common/uLabelPrinter.h"
#include "Agent/Common/uTypeDef.h"
#include "Agent/Print/uPrintOutputs.h"

class TLabelPrinterLibrary;
class TOrder;

// The order labels: one sticker per portion, laid out as text items and
// sent through the label printer wrapper.

// Labels for kind 0 or 1 of an order that is not cancelled; false when
// nothing was laid out.
bool Make_Label_Print_Data(int32_t AKind, const TOrder& AOrder, TLabelList& ALabels);
// The option line of a menu: names without a trailing price, a first
// "기본" option left out, joined with "/".
QString Make_Label_Option_Text(const QList<TMenuOption>& AOptions);
// The text without a trailing price in brackets ("치즈(500원)" -> "치즈").
QString Strip_Price_Suffix(const QString& AText);

class TLabelPrinterOutput final : public TLabelOutput
{
public:
    // Pauses the retry loops between their looks at the clock.
    using TSleepProc = std::function<void(uint32_t AMilliseconds)>;

    // Without a sleep routine the thread really sleeps.
    explicit TLabelPrinterOutput(std::shared_ptr<TLabelPrinterLibrary> ALibrary, TSleepProc ASleep = {});

    bool Label_Printer_Output(int32_t APrintAllCustShop, const QString& APatstoNo, const QString& AOrdNo,
                              int32_t& AWaitingTime, TEvent& AStopEvent) override;

    // Connects by the setting's print type, waits for the printer to be
    // ready, applies the stored settings and paper and prints each label
    // once; false with the reason at the first step that fails.
    bool USB_Label_Print(const TLabelList& ALabels, const TLabelPrinterSetting& ALabelPrinter, QString& AError);

private:
    // Tries at once, again at once, then whenever a further whole second
    // has passed, until it succeeds or more than 4 s have passed.
    bool fnRetryEachSecond(const std::function<bool()>& AAttempt);

    std::shared_ptr<TLabelPrinterLibrary> FLibrary;
    TSleepProc FSleep;
};

// The agent's label output: the printers' command language over the ports
// of the moment.
std::shared_ptr<TLabelOutput> fnCreateLabelPrinterOutput();
