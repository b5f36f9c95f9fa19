#pragma once

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "Agent/Print/uPrintOutputs.h"

// The ready-made line lists of the receipt worker (the search tab's sales
// summary on every receipt printer in use, free lines on the meal-ticket
// printer) and the meal-ticket slip, sent as raw ESC/POS pages.
class TListPrinterOutput final : public TListOutput
{
public:
    // Draws the summary's texts on a driver printer by name; true when it printed.
    using TGenericSummaryProc = std::function<bool(const QString& APrinterName, const QStringList& ATexts)>;

    // Without a drawing routine a driver printer's slot fails with an ERROR line.
    explicit TListPrinterOutput(TGenericSummaryProc AGenericSummary = {});

    bool Receipt_Printer_List_Output(const QList<QByteArray>& APrtList, const QStringList& APrtAmtList,
                                     int32_t& AWaitingTime) override;
    bool MealTicket_Printer_Output(const TMealTicket& AMealTicket, int32_t& AWaitingTime) override;
    bool MealTicket_Sales_Printer_Output(const QList<QByteArray>& APrtList, int32_t& AWaitingTime) override;

private:
    TGenericSummaryProc FGenericSummary;
};
