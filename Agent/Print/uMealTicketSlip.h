#pragma once

#include <QString>

#include "Platform/Ports.h"

class TMealTicket;
struct TPrinterSetting;

// Appends the lines of a used meal ticket's slip for the meal-ticket
// printer of the settings store: true, also for a form number other than 0
// (nothing appended); false only without a settings store.
bool Make_MealTicket_Page(const TMealTicket& AMealTicket, TPortPage& ALines);
// What a slip shows of a ticket.
struct TMealTicketSlipValues
{
    QString FShopName;
    // Beside the shop name: the ticket number's last four characters.
    QString FShortNo;
    QString FMenuName;
    double FAmount = 0.0;
    // "YYYY.MM.DD".
    QString FUseDate;
    // The barcode's number.
    QString FTicketNo;
};
// The slip's lines for the given printer's options, whatever its form.
void prMakeMealTicketLines(const TMealTicketSlipValues& AValues, const TPrinterSetting& printer, TPortPage& ALines);
