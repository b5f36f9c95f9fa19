#include "uPrinterSettingsFile.h"

#include <algorithm>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uSettingKeys.h"

namespace {

// An ordinal read back from the file, the default when out of range.
TPrintOutTime fnOutputTime(int32_t value)
{
    return value == ptFinish ? ptFinish : ptAccept;
}

int fnSlotCount(const QList<TPrinterSetting>& slots)
{
    return int(std::min<qsizetype>(slots.size(), cPrinterSlotCount));
}

template <class TWrite>
bool fnSaveSlots(const QList<TPrinterSetting>& slots, TWrite write)
{
    if (!gPrinterSettings)
        return false;
    const QString bizRegNo = gBizRegNo.fnGet();
    for (int index = 0; index < fnSlotCount(slots); ++index)
        write(*gPrinterSettings, index, bizRegNo, slots.at(index));
    return gPrinterSettings->SaveToFile();
}

} // namespace

QString fnDefaultSlotName(int AIndex)
{
    return fnSettingValue(cSlotPrinterName.FDefault) + QString::number(AIndex + 1);
}

TJSONNode fnSlotNode(TJSONSetting& AFile, int AIndex)
{
    return AFile.AddChildNode(fnSettingNode(AFile, cPrintersNode), fnPrinterSlotNode(AIndex));
}

TJSONNode fnMenuLinkNode(TJSONSetting& AFile, int AIndex, const QString& ABizRegNo)
{
    return AFile.AddChildNode(fnSlotNode(AFile, AIndex), QString::fromUtf8(cSlotMenuLinkNode), ABizRegNo);
}

void prReadPrinterPort(TJSONSetting& AFile, const TJSONNode& ANode, TPrinterSetting& APrinter)
{
    APrinter.UsePrinter = fnReadSetting(AFile, cSlotUsePrinter, ANode);
    APrinter.PrintType = fnReadSetting(AFile, cSlotPrinterType, ANode);
    APrinter.ComPort = fnReadSetting(AFile, cSlotComPort, ANode);
    APrinter.BaudRate = fnReadSetting(AFile, cSlotBaudRate, ANode);
    APrinter.USBPrint = fnReadSetting(AFile, cSlotDeviceName, ANode);
    APrinter.Net_IP = fnReadSetting(AFile, cSlotIpAddress, ANode);
    APrinter.Net_Port = fnReadSetting(AFile, cSlotPort, ANode);
}

TPrinterSetting fnReadPrinterSlot(TJSONSetting& AFile, int AIndex)
{
    const TJSONNode node = fnSlotNode(AFile, AIndex);
    TPrinterSetting slot;
    slot.PrinterName = fnReadSettingValue(AFile, node, cSlotPrinterName.fnKey(), fnDefaultSlotName(AIndex));
    slot.UsePrinter = fnReadSetting(AFile, cSlotUsePrinter, node);
    // The delivery voucher's keys are only added, in their place, so that a
    // later save finds every key where a fresh file has it.
    for (const TSlotReceipt& receipt : cSlotReceipts) {
        const QString key = QString::fromUtf8(receipt.FSwitchKey);
        if (receipt.FDeliveryExchange)
            AFile.AddNotValueExists(node, key, false);
        else
            slot.*receipt.FSwitch = AFile.ReadBool(node, key, receipt.FCustomerOrShop);
    }
    for (const TSlotReceipt& receipt : cSlotReceipts) {
        const QString key = QString::fromUtf8(receipt.FCountKey);
        if (receipt.FDeliveryExchange)
            AFile.AddNotValueExists(node, key, int32_t(cSlotReceiptCopies));
        else
            slot.*receipt.FCount = AFile.ReadInteger(node, key, cSlotReceiptCopies);
    }
    slot.PackOutputTime = fnOutputTime(fnReadSetting(AFile, cSlotPackOutputTime, node));
    slot.ShopMealOutputTime = fnOutputTime(fnReadSetting(AFile, cSlotShopMealOutputTime, node));
    prReadPrinterPort(AFile, node, slot);
    slot.GenericPrinter = fnReadSetting(AFile, cSlotGenericPrinter, node);
    slot.BuzzerUseYN = fnReadSetting(AFile, cSlotBuzzerUse, node);
    return slot;
}

void prWritePrinterSlot(TJSONSetting& AFile, int AIndex, const TPrinterSetting& ASlot)
{
    const TJSONNode node = fnSlotNode(AFile, AIndex);
    prWriteSetting(AFile, cSlotPrinterName, node, ASlot.PrinterName);
    prWriteSetting(AFile, cSlotUsePrinter, node, ASlot.UsePrinter);
    for (const TSlotReceipt& receipt : cSlotReceipts)
        AFile.AddKeyValue(node, QString::fromUtf8(receipt.FSwitchKey), ASlot.*receipt.FSwitch);
    for (const TSlotReceipt& receipt : cSlotReceipts)
        AFile.AddKeyValue(node, QString::fromUtf8(receipt.FCountKey), ASlot.*receipt.FCount);
    prWriteSetting(AFile, cSlotPackOutputTime, node, int32_t(ASlot.PackOutputTime));
    prWriteSetting(AFile, cSlotShopMealOutputTime, node, int32_t(ASlot.ShopMealOutputTime));
    prWritePrinterPort(AFile, node, ASlot);
    prWriteSetting(AFile, cSlotGenericPrinter, node, ASlot.GenericPrinter);
    prWriteSetting(AFile, cSlotBuzzerUse, node, ASlot.BuzzerUseYN);
}

void prReadMenuLinks(TJSONSetting& AFile, const QString& ABizRegNo, QList<TPrinterSetting>& ASlots)
{
    for (int index = 0; index < fnSlotCount(ASlots); ++index) {
        TPrinterSetting& slot = ASlots[index];
        const TJSONNode linkNode = fnMenuLinkNode(AFile, index, ABizRegNo);
        slot.MenuLinkYN = fnReadSetting(AFile, cSlotMenuLinkYN, linkNode);
        // Read again after a second login, the slot keeps one of each link.
        slot.MenuLinkList.clear();
        const TJson* menus = AFile.fnJson(AFile.AddChildArray(linkNode, QString::fromUtf8(cSlotMenuListKey)));
        if (!menus)
            continue;
        for (const TJson& menu : *menus) {
            const TPrinterMenuLink link { fnGetJsonString(menu, cMenuLinkShop.fnKey()),
                fnGetJsonString(menu, cMenuLinkMenu.fnKey()) };
            if (!slot.fnFindMenuLink(link.PatStoNo, link.MenuID))
                slot.MenuLinkList.append(link);
        }
    }
}

void prWriteMenuLinkYN(TJSONSetting& AFile, int AIndex, const QString& ABizRegNo, const TPrinterSetting& ASlot)
{
    prWriteSetting(AFile, cSlotMenuLinkYN, fnMenuLinkNode(AFile, AIndex, ABizRegNo), ASlot.MenuLinkYN);
}

void prWriteMenuLinks(TJSONSetting& AFile, int AIndex, const QString& ABizRegNo, const TPrinterSetting& ASlot)
{
    const TJSONNode linkNode = fnMenuLinkNode(AFile, AIndex, ABizRegNo);
    prWriteSetting(AFile, cSlotMenuLinkYN, linkNode, ASlot.MenuLinkYN);
    const QString listKey = QString::fromUtf8(cSlotMenuListKey);
    AFile.DeleteValue(linkNode, listKey);
    TJson* menus = AFile.fnJson(AFile.AddChildArray(linkNode, listKey));
    if (!menus)
        return;
    for (const TPrinterMenuLink& link : ASlot.MenuLinkList) {
        TJson menu = TJson::object();
        menu[cMenuLinkShop.FKey] = link.PatStoNo.toStdString();
        menu[cMenuLinkMenu.FKey] = link.MenuID.toStdString();
        menus->push_back(std::move(menu));
    }
}

bool fnSavePrinterSlots(const QList<TPrinterSetting>& ASlots)
{
    return fnSaveSlots(ASlots, [](TJSONSetting& file, int index, const QString& bizRegNo, const TPrinterSetting& slot) {
        prWritePrinterSlot(file, index, slot);
        prWriteMenuLinkYN(file, index, bizRegNo, slot);
    });
}

bool fnSavePrinterMenuLinks(const QList<TPrinterSetting>& ASlots)
{
    return fnSaveSlots(ASlots, &prWriteMenuLinks);
}

void prWriteMealTicketPrinter(TJSONSetting& AFile, const TPrinterSetting& APrinter)
{
    const TJSONNode node
        = AFile.AddChildNode(fnSettingNode(AFile, cPrintersNode), QString::fromUtf8(cMealTicketPrinterNode));
    prWriteSetting(AFile, cMealTicketPrinterName, node, APrinter.PrinterName);
    prWriteSetting(AFile, cSlotPrintLarge, node, APrinter.PrintLarge);
    prWriteSetting(AFile, cMealTicketPrintBarcode, node, APrinter.PlaceOrigin);
    prWriteSetting(AFile, cSlotUsePrinter, node, APrinter.UsePrinter);
    prWritePrinterPort(AFile, node, APrinter);
    prWriteSetting(AFile, cMealTicketPrinterForm, node, APrinter.PForm);
    prWriteSetting(AFile, cMealTicketMenuName, node, APrinter.MealTickeMenuDispYN);
}

bool fnSaveMealTicketPrinter(const TPrinterSetting& APrinter)
{
    if (!gPrinterSettings)
        return false;
    prWriteMealTicketPrinter(*gPrinterSettings, APrinter);
    return gPrinterSettings->SaveToFile();
}
