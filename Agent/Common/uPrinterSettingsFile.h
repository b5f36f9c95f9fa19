#pragma once

#include <QList>
#include <QString>

#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uTypeDef.h"

// The five receipt and kitchen printer slots of settings_printer.json and
// their kitchen menu links: the one place that knows their nodes and keys.
// Keys are written in place, a missing one appended in the order of the
// key table, so a saved file keeps the order of a fresh one; nodes and keys
// no writer names (a sixth slot, other businesses' links) stay as they are.

// "프린터" and the slot number 1 to 5.
QString fnDefaultSlotName(int AIndex);
// "Print" / "Printers" / "PrinterNN" below the root, created when missing.
TJSONNode fnSlotNode(TJSONSetting& AFile, int AIndex);
// "MenuLink" / business id below the slot node; with no business id (no
// login yet) the path ends at "MenuLink".
TJSONNode fnMenuLinkNode(TJSONSetting& AFile, int AIndex, const QString& ABizRegNo);

// The port keys of a printer node, each added with its default when missing.
void prReadPrinterPort(TJSONSetting& AFile, const TJSONNode& ANode, TPrinterSetting& APrinter);
// A slot with the defaults of the key table. The delivery exchange voucher is never read: it is
// off with one copy after every load.
TPrinterSetting fnReadPrinterSlot(TJSONSetting& AFile, int AIndex);
// Every key of the slot table from the slot (the menu links aside).
void prWritePrinterSlot(TJSONSetting& AFile, int AIndex, const TPrinterSetting& ASlot);

// Each slot's "MenuLinkYN" and links of the business, missing keys added.
void prReadMenuLinks(TJSONSetting& AFile, const QString& ABizRegNo, QList<TPrinterSetting>& ASlots);
// "MenuLinkYN" of the slot for the business.
void prWriteMenuLinkYN(TJSONSetting& AFile, int AIndex, const QString& ABizRegNo, const TPrinterSetting& ASlot);
// "MenuLinkYN" and "MenuList", the list rewritten whole in link order.
void prWriteMenuLinks(TJSONSetting& AFile, int AIndex, const QString& ABizRegNo, const TPrinterSetting& ASlot);

// The savers of gPrinterSettings for the signed-in business (gBizRegNo):
// write the five slots, then save once. False when the file is not loaded or
// could not be written.
// The printer slots screen: every slot key and "MenuLinkYN".
bool fnSavePrinterSlots(const QList<TPrinterSetting>& ASlots);
// The menu-link screen and the main window after the menu-link check:
// "MenuLinkYN" and "MenuList" of every slot.
bool fnSavePrinterMenuLinks(const QList<TPrinterSetting>& ASlots);

// The meal-ticket printer's node "Print" / "Printers" / "MealTicketPrinter",
// every key of its table from the printer, in the table's order: name,
// large letters, barcode, use, the port keys, form, menu name.
void prWriteMealTicketPrinter(TJSONSetting& AFile, const TPrinterSetting& APrinter);
// The same into gPrinterSettings, then saved; false when the file is not
// loaded or could not be written.
bool fnSaveMealTicketPrinter(const TPrinterSetting& APrinter);
