/*
 * Loads the program's settings at start-up: when settings.json is absent it first migrates an
 * older installation, then opens settings.json, reads each group into process-wide variables and
 * the global list, and saves the file. TSettingsFile wraps a TJSONSetting so that each step can
 * add a default, read or write a setting in a short call. Every step takes the wrapper by value,
 * but all copies reach the same file through its reference. Printer slots of an older
 * settings.json go to settings_printer.json only when no printer file exists before or after
 * settings.json is saved. The printer file, the receipt form file and the widget's file are then
 * opened in turn, and each is saved after its reads.
 */
#include "uLoadSettings.h"

#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QPoint>

#include "Agent/Common/uAutoRun.h"
#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uPrintOutputFormat.h"
#include "Agent/Common/uPrinterSettingsFile.h"
#include "Agent/Common/uReceiptFormFile.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/Common/uSettingsMigration.h"
#include "Agent/Common/uVersionIni.h"

namespace {

// The folder is read from gSettingsDir on each call, so every settings file follows that folder as
// it is at that moment.
QString fnSettingsFile(const QString& name)
{
    return QDir(gSettingsDir.fnGet()).filePath(name);
}

// Either the main or the backup printer file counts. prLoadSettings asks this before and after
// saving settings.json, and carries old slots over only when both answers are no.
bool fnPrinterFileExists()
{
    return QFileInfo::exists(fnSettingsFile(QStringLiteral("settings_printer.json")))
        || QFileInfo::exists(fnSettingsFile(QStringLiteral("settings_printer_backup.json")));
}

// An ordinal read back from the file, the default when out of range.
template <class TEnum>
TEnum fnOrdinal(int32_t value, TEnum last, TEnum defaultValue)
{
    // Example: with last at ordinal 2, a stored 2 maps to itself, while 3 or -1 give the default.
    return value >= 0 && value <= int32_t(last) ? TEnum(value) : defaultValue;
}

// The slots of an older settings.json in slot order, plus the meal ticket printer. They are
// carried from fnReadOldPrinters to prWritePrinterFile.
struct TPrinterSlots
{
    QList<TPrinterSetting> FSlots;
    TPrinterSetting FMealTicket;
};

// A JSON settings file with its root, for short reads and writes.
class TSettingsFile
{
public:
    // Holds only a reference, so every copy handed to a step reads and writes the same file. The
    // file must outlive those copies.
    explicit TSettingsFile(TJSONSetting& AFile)
        : F(AFile)
    {
    }
    TJSONNode fnNode(const QString& lv1, const QString& lv2 = {}, const QString& lv3 = {})
    {
        return F.AddChildNode(F.rootJSON(), lv1, lv2, lv3);
    }
    TJSONNode fnNode(const TSettingNode& node) { return fnSettingNode(F, node); }
    // A printer below "Print" / "Printers".
    TJSONNode fnPrinterNode(const QString& name)
    {
        return F.AddChildNode(fnNode(cPrintersNode), name);
    }
    template <class T>
    void prAdd(const TSetting<T>& setting)
    {
        prAddSettingDefault(F, setting);
    }
    template <class T>
    auto fnRead(const TSetting<T>& setting)
    {
        return fnReadSetting(F, setting);
    }
    template <class T>
    auto fnRead(const TSetting<T>& setting, const TJSONNode& node)
    {
        return fnReadSetting(F, setting, node);
    }
    // An integer in the unit the program uses.
    int32_t fnReadInUse(const TIntSetting& setting) { return fnSettingInUse(setting, fnRead(setting)); }
    template <class T, class V>
    void prWrite(const TSetting<T>& setting, const V& value)
    {
        prWriteSetting(F, setting, value);
    }
    template <class T, class V>
    void prWrite(const TSetting<T>& setting, const TJSONNode& node, const V& value)
    {
        prWriteSetting(F, setting, node, value);
    }
    // The wrapped file. Steps also call it directly for reads and deletes that have no TSetting.
    TJSONSetting& F;
};

// Step 3 --------------------------------------------------------------------------

void prReadSystem(TSettingsFile s)
{
    // The migration-step default is added before the early return, so it is in the file even when
    // the rest of this step is skipped.
    s.prAdd(cMigrationStep);
    const TJSONNode update = s.fnNode(cUpdateNode);
    // The key is the setting's key with the channel appended, so each channel has its own step. At
    // 1 or more, the application mode and the scan mode keep their current values.
    if (fnReadSettingValue(s.F, update, cAppModeMigrationStep.fnKey() + gChannel.fnGet(),
            cAppModeMigrationStep.FDefault)
        >= 1)
        return;
    // Stored ordinals outside the enum's range fall back to amPCA and mtsUSE.
    gApplicationMode = fnOrdinal(s.fnRead(cApplicationMode), amPCAPlusMTC, amPCA);
    const TMealTicketScanMode scanMode = fnOrdinal(s.fnRead(cMealTicketScanMode), mtsESG, mtsUSE);
    // With no global list, the scan mode is read but kept nowhere.
    if (gGlobalList)
        gGlobalList->SetMealTicketScanMode(scanMode);
}

void prReadAutoRun(TSettingsFile s)
{
    s.prAdd(cAutoRun);
    s.prAdd(cUseTaskScheduler);
    gAutoRun = s.fnRead(cAutoRun);
    gUseTaskScheduler = s.fnRead(cUseTaskScheduler);
    // The task scheduler cannot stay on without auto run. The cleared value is also written back,
    // so the file agrees with memory.
    if (!gAutoRun) {
        gUseTaskScheduler = false;
        s.prWrite(cUseTaskScheduler, false);
    }
}

// The widget's place, which goes to the widget's own file and no longer
// belongs in settings.json.
QPoint fnReadWidget(TSettingsFile s)
{
    s.prAdd(cWidgetOn);
    s.prAdd(cWidgetAlpha);
    gWidgetOn = s.fnRead(cWidgetOn);
    // The place is read before its keys are deleted. cWidgetX and cWidgetY are not passed to
    // prAdd, so nothing in this step puts them back.
    const QPoint place(s.fnRead(cWidgetX), s.fnRead(cWidgetY));
    const TJSONNode node = s.fnNode(cWidgetNode);
    // The removed values survive only in the returned point. prLoadSettings writes it to
    // qxwidget_settings.json, and only when that file does not exist yet.
    s.F.DeleteValue(node, cWidgetX.fnKey());
    s.F.DeleteValue(node, cWidgetY.fnKey());
    s.prAdd(cNotificationWindowOn);
    gOrderNotificationWindowOn = s.fnRead(cNotificationWindowOn);
    return place;
}

void prRemoveRetiredKeys(TSettingsFile s)
{
    const TJSONNode general = s.fnNode(cGeneralSoundNode);
    // Keys of earlier versions are deleted from the general sound node on every start.
    for (const char* key : { "ScanSuccess", "ScanFailire", "Custom", "Cooking", "Error", "RiderNear",
             "RiderArrivingSoon" })
        s.F.DeleteValue(general, QString::fromUtf8(key));
    const TJSONNode sound = s.fnNode(cSoundNode);
    for (const char* key : { cReservationSoundNode.FLv2, "RiderNotCallPlaback-Cycle1", "RiderNotCallPlaback-Cycle2" })
        s.F.DeleteValue(sound, QString::fromUtf8(key));
    // The whole top-level cook time node goes, not just keys below it.
    s.F.DeleteValue(s.F.rootJSON(), QString::fromUtf8(cCookTimeNode.FLv1));
}

TMealTicketSoundOptionList fnReadMealTicketSounds(TSettingsFile s, const TJSONNode& menus)
{
    TMealTicketSoundOptionList list;
    // A null from fnJson counts as zero items, which gives an empty list.
    const TJson* array = s.F.fnJson(menus);
    const std::size_t count = array ? array->size() : 0;
    for (std::size_t index = 0; index < count; ++index) {
        const TJSONNode item = menus.fnItem(index);
        TMealTicketSoundOption option;
        option.PatStoNo = s.fnRead(cMenuSoundShop, item);
        option.MenuID = s.fnRead(cMenuSoundMenu, item);
        option.ScanSuccessYN = s.fnRead(cMenuScanSuccess, item);
        option.ScanSuccessSoundType = s.fnRead(cMenuScanSuccessType, item);
        option.ScanFailureYN = s.fnRead(cMenuScanFailure, item);
        option.ScanFailureSoundType = s.fnRead(cMenuScanFailureType, item);
        list.append(option);
    }
    return list;
}

void prReadSound(TSettingsFile s)
{
    TSoundOption sound = gSoundOption.fnGet();
    s.prAdd(cSoundCycleCount);
    s.prAdd(cSoundCycleTime);
    s.prAdd(cSoundVolume);
    for (const TBoolSetting* setting : { &cSoundGreeting, &cSoundOwnerDelivery, &cSoundDelivery, &cSoundPackaging,
             &cSoundShopMeal, &cSoundReservation })
        s.prAdd(*setting);
    sound.CycleCnt = s.fnRead(cSoundCycleCount);
    sound.CycleTime = s.fnRead(cSoundCycleTime);
    // The long pauses of older versions are no longer offered.
    if (sound.CycleTime == 10 || sound.CycleTime == 15) {
        sound.CycleTime = 5;
        s.prWrite(cSoundCycleTime, 5);
    }
    sound.Volume = s.fnRead(cSoundVolume);
    sound.GreetingYN = s.fnRead(cSoundGreeting);
    sound.OwnerDeliveryYN = s.fnRead(cSoundOwnerDelivery);
    sound.DeliveryYN = s.fnRead(cSoundDelivery);
    sound.PackagingYN = s.fnRead(cSoundPackaging);
    sound.ShopMealYN = s.fnRead(cSoundShopMeal);
    sound.ReservationYN = s.fnRead(cSoundReservation);
    sound.RiderNotCallYN = s.fnRead(cSoundRiderNotCall);
    sound.RiderNotCallPlayback1 = s.fnRead(cRiderNotCallPlayback1);
    sound.RiderNotCallPlayback2 = s.fnRead(cRiderNotCallPlayback2);
    sound.RiderNotCallPlayback3 = s.fnRead(cRiderNotCallPlayback3);
    s.prAdd(cMealTicketVolume);
    // The menus array is taken, or created, below the meal ticket sound node before the reads.
    // fnReadMealTicketSounds walks it after gSoundOption is set.
    const TJSONNode menus
        = s.F.AddChildArray(s.fnNode(cMealTicketSoundNode), QString::fromUtf8(cMealTicketMenusKey));
    sound.MealTicketVolume = s.fnRead(cMealTicketVolume);
    // These alerts have no switch of their own and always sound.
    sound.CookingStartYN = true;
    sound.ReserveCancelYN = true;
    sound.ErrYN = true;
    sound.OwnerDeliveryCookStartYN = true;
    sound.OwnerDeliveryCancelYN = true;
    sound.RiderArrivingSoonYN = true;
    // gSoundOption is set before the per-menu list, which goes to the global list only when one
    // exists.
    gSoundOption.prSet(sound);
    const TMealTicketSoundOptionList options = fnReadMealTicketSounds(s, menus);
    if (gGlobalList)
        gGlobalList->SetMealTicketSoundOptionList(options);
}

void prReadNetwork(TSettingsFile s)
{
    // Unlike the group that follows, these are read without a prAdd call first.
    gOpCenterTel.prSet(s.fnRead(cServiceCenterTel));
    gOpCenterTime.prSet(s.fnRead(cServiceCenterTime));

    s.prAdd(cSocketTestTimeOut);
    s.prAdd(cHttpReadTimeOut);
    s.prAdd(cTcpConnectionTimeOut);
    s.prAdd(cTcpKeepAliveEnable);
    s.prAdd(cTcpKeepAliveTime);
    s.prAdd(cTcpKeepAliveInterval);
    s.prAdd(cTcpWatchDogEnable);
    s.prAdd(cTcpWatchDogInterval);
    s.prAdd(cTcpWatchDogAttempts);
    s.prAdd(cStompHeartBeatEnable);
    s.prAdd(cStompHeartBeatIncoming);
    s.prAdd(cStompHeartBeatOutgoing);

    gSocketTestTimeout = s.fnReadInUse(cSocketTestTimeOut);
    gHttpReadTimeout = s.fnReadInUse(cHttpReadTimeOut);
    gNetworkSettingsLoaded = true;
    gTcpConnectTimeout = s.fnReadInUse(cTcpConnectionTimeOut);
    gTcpKeepAliveEnable = s.fnRead(cTcpKeepAliveEnable);
    gTcpKeepAliveTime = s.fnReadInUse(cTcpKeepAliveTime);
    gTcpKeepAliveInterval = s.fnReadInUse(cTcpKeepAliveInterval);
    gTcpWatchDogEnable = s.fnRead(cTcpWatchDogEnable);
    gTcpWatchDogInterval = s.fnReadInUse(cTcpWatchDogInterval);
    gTcpWatchDogAttempts = s.fnReadInUse(cTcpWatchDogAttempts);
    gStompHeartBeatEnable = s.fnRead(cStompHeartBeatEnable);
    gStompHeartBeatIncoming = s.fnReadInUse(cStompHeartBeatIncoming);
    gStompHeartBeatOutgoing = s.fnReadInUse(cStompHeartBeatOutgoing);
    gLastQueueName.prSet(s.fnRead(cLastQueueName));
    gHttpsCaFile.prSet(s.fnRead(cHttpsCaFile));
    gSntpServer.prSet(s.fnRead(cSntpServer));
    const int32_t sntpPort = s.fnRead(cSntpPort);
    // Example: a stored 123 is kept, while 0 or 70000 give cSntpPort's default. The value is
    // narrowed to 16 bits only after this check.
    gSntpPort = static_cast<uint16_t>(sntpPort > 0 && sntpPort <= 65535 ? sntpPort : cSntpPort.FDefault);

    // A switched-off group keeps no values.
    const auto prClear = [&](std::atomic<int32_t>& first, const TIntSetting& firstKey, std::atomic<int32_t>& second,
                             const TIntSetting& secondKey) {
        first = 0;
        second = 0;
        s.prWrite(firstKey, 0);
        s.prWrite(secondKey, 0);
    };
    if (!gTcpKeepAliveEnable)
        prClear(gTcpKeepAliveTime, cTcpKeepAliveTime, gTcpKeepAliveInterval, cTcpKeepAliveInterval);
    if (!gTcpWatchDogEnable)
        prClear(gTcpWatchDogInterval, cTcpWatchDogInterval, gTcpWatchDogAttempts, cTcpWatchDogAttempts);
    if (!gStompHeartBeatEnable)
        prClear(gStompHeartBeatIncoming, cStompHeartBeatIncoming, gStompHeartBeatOutgoing, cStompHeartBeatOutgoing);
}

// Screen scaling is a Windows matter: the switch is kept in the file for the
// installation and has no effect here.
void prReadScreen(TSettingsFile s)
{
    s.prAdd(cGdiScaling);
    gGdiScaling = s.fnRead(cGdiScaling);
    s.prAdd(cUseBuiltInFont);
    gUseBuiltInFont = s.fnRead(cUseBuiltInFont);
}

// Devices of ports whose Windows name maps to none on this machine.
QMap<QString, QString> fnReadPortDevices(const TJson* print)
{
    QMap<QString, QString> devices;
    // A null or non-object print node gives an empty map. Entries whose value is not a string are
    // skipped.
    if (!print || !print->is_object())
        return devices;
    const auto found = print->find(cPortDevicesKey);
    if (found == print->end() || !found->is_object())
        return devices;
    for (const auto& [name, device] : found->items()) {
        if (device.is_string())
            devices.insert(QString::fromStdString(name), QString::fromStdString(device.get<std::string>()));
    }
    return devices;
}

// The texts of an array below a node; anything else in it is skipped.
QStringList fnReadTextArray(const TJson* node, const char* key)
{
    QStringList texts;
    if (!node || !node->is_object())
        return texts;
    const auto found = node->find(key);
    if (found == node->end() || !found->is_array())
        return texts;
    for (const auto& item : *found) {
        if (item.is_string())
            texts.append(QString::fromStdString(item.get<std::string>()).trimmed());
    }
    // Texts that trim to empty are dropped. Example: [" COM3 ", "", 5] gives ["COM3"].
    texts.removeAll(QString());
    return texts;
}

void prReadScanner(TSettingsFile s)
{
    s.prAdd(cScannerBeepVolume);
    gScannerBeepVolume = s.fnRead(cScannerBeepVolume);
    s.prAdd(cScannerBackend);
    // The backend name is trimmed and lower-cased, so " HID " is kept as "hid".
    gScannerBackend.prSet(s.fnRead(cScannerBackend).trimmed().toLower());
    const int32_t baud = s.fnRead(cScannerSerialBaud);
    // A baud rate of zero or less falls back to the setting's default.
    gScannerSerialBaud = baud > 0 ? baud : cScannerSerialBaud.FDefault;
    const TJson* scanner = s.F.fnJson(s.fnNode(cScannerNode));
    gScannerSerialPorts.prSet(fnReadTextArray(scanner, cScannerSerialPortsKey));
    gScannerKeyboardDevices.prSet(fnReadTextArray(scanner, cScannerKeyboardDevicesKey));
}

void prReadOthers(TSettingsFile s)
{
    s.prAdd(cRobotTrayCount);
    gRobotTrayCount = s.fnRead(cRobotTrayCount);
    s.prAdd(cPrintWaitingTime);
    gPrintWaitingTime = s.fnReadInUse(cPrintWaitingTime);
    gPrintReceiptOrderReceptionApp = s.fnRead(cPrintReceiptOrderReceptionApp);
    gPortDevices.prSet(fnReadPortDevices(s.F.fnJson(s.fnNode(cPrintNode))));
    // The scanner is read last, after the print node's port devices.
    prReadScanner(s);
}

void prReadLogin(TSettingsFile s)
{
    // The login node is named by the channel, so each channel keeps its own login values.
    const TJSONNode node = s.fnNode(fnLoginNodeName(gChannel.fnGet()));
    gAutoLogin = s.fnRead(cLoginAutoLogin, node);
    gLoginType = s.fnRead(cLoginType, node);
    gLoginBizRegNo.prSet(s.fnRead(cLoginBizRegNo, node));
    gLoginAccessNo.prSet(s.fnRead(cLoginAccessNo, node));
    // All login values are kept only when auto login is on and both numbers are non-empty.
    if (gAutoLogin && !gLoginBizRegNo.fnGet().isEmpty() && !gLoginAccessNo.fnGet().isEmpty())
        return;
    // Auto login without both numbers is switched off. Below, the type and both numbers are then
    // cleared in memory and in the file, whatever the switch was.
    if (gAutoLogin) {
        gAutoLogin = false;
        s.prWrite(cLoginAutoLogin, node, false);
    }
    gLoginType = 0;
    gLoginBizRegNo.prSet(QString());
    gLoginAccessNo.prSet(QString());
    s.prWrite(cLoginType, node, 0);
    s.prWrite(cLoginBizRegNo, node, QString());
    s.prWrite(cLoginAccessNo, node, QString());
}

// Steps 4 and 6: printer slots of an older settings.json --------------------------

// "PrinterForm" keeps only a form number; the default form and anything else
// become "0", also in the file.
QString fnReadOldForm(TSettingsFile s, const TJSONNode& node)
{
    // Example: "2" is kept. A text that is not a number, or one equal to the default ignoring
    // case, is replaced by "0" in the file.
    const QString form = s.fnRead(cSlotPrinterForm, node);
    if (fnIsNumber(form) && form.compare(fnSettingValue(cSlotPrinterForm.FDefault), Qt::CaseInsensitive) != 0)
        return form;
    const QString noForm = QString::fromUtf8(cNoPrinterForm);
    s.prWrite(cSlotPrinterForm, node, noForm);
    return noForm;
}

// Line feeds are no longer set per printer.
void prClearLineFeed(TSettingsFile s, const TJSONNode& node, TPrinterSetting& slot)
{
    slot.LineFeed = 0;
    s.prWrite(cSlotLineFeed, node, 0);
}

TPrinterSlots fnReadOldPrinters(TSettingsFile s, TReceiptFormFlags& flags)
{
    TPrinterSlots result;
    // Reads the fixed number of slots from "Printers" in settings.json. These reads also write
    // corrections, such as the form and the line feed, into that file.
    for (int index = 0; index < cPrinterSlotCount; ++index) {
        const TJSONNode node = s.fnPrinterNode(fnPrinterSlotNode(index));
        TPrinterSetting slot;
        // Each slot's default name depends on its index.
        slot.PrinterName = fnReadSettingValue(s.F, node, cSlotPrinterName.fnKey(), fnDefaultSlotName(index));
        slot.PrintLarge = s.fnRead(cSlotPrintLarge, node);
        slot.PlaceOrigin = s.fnRead(cSlotPlaceOrigin, node);
        prReadPrinterPort(s.F, node, slot);
        for (const TSlotReceipt& receipt : cSlotReceipts) {
            // Only receipts marked customer-or-shop are read here. An absent switch defaults to
            // true and an absent count to cSlotReceiptCopies.
            if (!receipt.FCustomerOrShop)
                continue;
            slot.*receipt.FSwitch = s.F.ReadBool(node, QString::fromUtf8(receipt.FSwitchKey), true);
            slot.*receipt.FCount = s.F.ReadInteger(node, QString::fromUtf8(receipt.FCountKey), cSlotReceiptCopies);
        }
        prClearLineFeed(s, node, slot);
        slot.PForm = fnReadOldForm(s, node);
        slot.GenericPrinter = s.fnRead(cSlotGenericPrinter, node);
        slot.BuzzerUseYN = s.fnRead(cSlotBuzzerUse, node);
        // Only slots in use shape the flags: FLarge and FOrigin are ANDed across them and FForm1
        // is ORed. The flags later steer fnReadReceiptForm.
        if (slot.UsePrinter) {
            flags.FLarge = flags.FLarge && slot.PrintLarge;
            flags.FOrigin = flags.FOrigin && slot.PlaceOrigin;
            flags.FForm1 = flags.FForm1 || slot.PForm.toInt() == 1;
        }
        result.FSlots.append(slot);
    }
    const TJSONNode node = s.fnPrinterNode(QString::fromUtf8(cMealTicketPrinterNode));
    TPrinterSetting& mealTicket = result.FMealTicket;
    // The meal ticket printer's name is reset to its default, not read from the old file.
    mealTicket.PrinterName = fnSettingValue(cMealTicketPrinterName.FDefault);
    mealTicket.PrintLarge = s.fnRead(cSlotPrintLarge, node);
    // For the meal ticket printer, PlaceOrigin carries the barcode switch.
    mealTicket.PlaceOrigin = s.fnRead(cMealTicketPrintBarcode, node);
    prReadPrinterPort(s.F, node, mealTicket);
    mealTicket.PForm = fnReadOldForm(s, node);
    prClearLineFeed(s, node, mealTicket);
    return result;
}

void prWritePrinterFile(const TPrinterSlots& printers)
{
    // Builds settings_printer.json in a fresh TJSONSetting. Nothing reaches the disk until
    // SaveToFile at the end.
    TJSONSetting file(fnSettingsFile(QStringLiteral("settings_printer.json")));
    TSettingsFile s(file);
    // Slots are written under the same indices they were read from.
    for (int index = 0; index < printers.FSlots.size(); ++index)
        prWritePrinterSlot(file, index, printers.FSlots[index]);
    const TPrinterSetting& mealTicket = printers.FMealTicket;
    const TJSONNode node = s.fnPrinterNode(QString::fromUtf8(cMealTicketPrinterNode));
    s.prWrite(cMealTicketPrinterName, node, mealTicket.PrinterName);
    s.prWrite(cSlotPrintLarge, node, mealTicket.PrintLarge);
    s.prWrite(cMealTicketPrintBarcode, node, mealTicket.PlaceOrigin);
    s.prWrite(cSlotUsePrinter, node, mealTicket.UsePrinter);
    prWritePrinterPort(file, node, mealTicket);
    s.prWrite(cMealTicketPrinterForm, node, mealTicket.PForm);
    file.SaveToFile();
}

// Step 7 -------------------------------------------------------------------------------

TPrinterSetting fnReadMealTicketPrinter(TSettingsFile s)
{
    const TJSONNode node = s.fnPrinterNode(QString::fromUtf8(cMealTicketPrinterNode));
    TPrinterSetting printer;
    // Read from settings_printer.json, whereas fnReadOldPrinters reads the meal ticket node of
    // settings.json.
    printer.PrinterName = s.fnRead(cMealTicketPrinterName, node);
    printer.PrintLarge = s.fnRead(cSlotPrintLarge, node);
    printer.PlaceOrigin = s.fnRead(cMealTicketPrintBarcode, node);
    prReadPrinterPort(s.F, node, printer);
    printer.PForm = s.fnRead(cMealTicketPrinterForm, node);
    printer.MealTickeMenuDispYN = s.fnRead(cMealTicketMenuName, node);
    return printer;
}

TLabelPrinterSetting fnReadLabelPrinter(TSettingsFile s)
{
    const TJSONNode node = s.fnPrinterNode(QString::fromUtf8(cLabelPrinterNode));
    TLabelPrinterSetting printer;
    printer.UsePrinter = s.fnRead(cSlotUsePrinter, node);
    printer.VendorName = s.fnRead(cLabelVendorName, node);
    printer.PrintType = s.fnRead(cLabelPrinterType, node);
    printer.ComPort = s.fnRead(cSlotComPort, node);
    printer.BaudRate = s.fnRead(cSlotBaudRate, node);
    printer.USBPrint = s.fnRead(cSlotDeviceName, node);
    printer.Net_IP = s.fnRead(cSlotIpAddress, node);
    printer.Net_Port = s.fnRead(cSlotPort, node);
    // Advanced and paper settings live in child nodes of the label printer node, which are created
    // when absent.
    const TJSONNode advanced = s.F.AddChildNode(node, QString::fromUtf8(cLabelAdvancedNode));
    TLabelPrinterConfig& config = printer.LabelPrinterConfig;
    config.Speed = s.fnRead(cLabelSpeed, advanced);
    config.Density = s.fnRead(cLabelDensity, advanced);
    config.Orientation = s.fnRead(cLabelOrientation, advanced);
    config.AutoCut = s.fnRead(cLabelAutoCut, advanced);
    config.CuttingPeriod = s.fnRead(cLabelCuttingPeriod, advanced);
    const TJSONNode paperNode = s.F.AddChildNode(node, QString::fromUtf8(cLabelPaperNode));
    TLabelPaperSetting& paper = printer.LabelPaper;
    paper.HorizontalMargin = s.fnRead(cLabelHorizontalMargin, paperNode);
    paper.VerticalMargin = s.fnRead(cLabelVerticalMargin, paperNode);
    paper.PaperWidth = s.fnRead(cLabelPaperWidth, paperNode);
    paper.PaperLength = s.fnRead(cLabelPaperLength, paperNode);
    paper.MediaType = s.fnRead(cLabelMediaType, paperNode);
    paper.OffSet = s.fnRead(cLabelOffSet, paperNode);
    paper.GapLengthORThicknessOfBlackLine = s.fnRead(cLabelGap, paperNode);
    return printer;
}

} // namespace

void prReadRunMode(const QStringList& AArguments)
{
    // With too few arguments the three run-mode flags keep their values. Otherwise the word sets
    // exactly one flag, or clears all three.
    if (AArguments.size() <= aaRunMode)
        return;
    const QString& word = AArguments[aaRunMode];
    gRunModeRelogin = word == QLatin1String("RELOGIN");
    gRunModeRerun = word == QLatin1String("RERUN");
    gRunModeAutoLogout = word == QLatin1String("AUTOLOGOUT");
}

void prLoadSettings(const TLoadSettingsContext& AContext)
{
    // Runs before anything else, so it also runs before any migration.
    prRemoveLegacyAutoRun();

    // Migration happens only when settings.json is absent. fnLegacyMigrationStep chooses between
    // the single INI step and the full legacy migration.
    if (!QFileInfo::exists(fnSettingsFile(QStringLiteral("settings.json")))) {
        if (fnLegacyMigrationStep() > 1) {
            prMigrateIniStep();
        } else {
            prMigrateLegacyIni();
            prMigrateLegacyPrinters();
        }
    }

    // gSettings keeps this file for the whole process. Every step below works on it through the
    // wrapper.
    gSettings = std::make_unique<TJSONSetting>(fnSettingsFile(QStringLiteral("settings.json")));
    TSettingsFile settings(*gSettings);
    // The order matters: prReadAutoRun fills gAutoRun before prSetAutoRun uses it, and the widget
    // keys are read before retired keys are removed.
    prReadSystem(settings);
    prReadAutoRun(settings);
    const QPoint widget = fnReadWidget(settings);
    prRemoveRetiredKeys(settings);
    prReadSound(settings);
    prReadNetwork(settings);
    prReadScreen(settings);
    prReadOthers(settings);
    prReadLogin(settings);
    prSetAutoRun(gAutoRun, gUseTaskScheduler);
    // The loader is called only when the built-in font is wanted and a loader was passed.
    // Otherwise the flag is false.
    gBuiltInFontLoaded = gUseBuiltInFont && AContext.FLoadBuiltInFonts && AContext.FLoadBuiltInFonts();
    prReadRunMode(AContext.FArguments);

    TReceiptFormFlags flags;
    std::optional<TPrinterSlots> oldPrinters;
    // Old slots are read before settings.json is saved, so the corrections those reads write are
    // saved with the file.
    if (!fnPrinterFileExists())
        oldPrinters = fnReadOldPrinters(settings, flags);
    gSettings->SaveToFile();
    // Checked again after the save, so a printer file that appeared in the meantime is not
    // overwritten.
    if (oldPrinters && !fnPrinterFileExists())
        prWritePrinterFile(*oldPrinters);

    gPrinterSettings = std::make_unique<TJSONSetting>(fnSettingsFile(QStringLiteral("settings_printer.json")));
    TSettingsFile printer(*gPrinterSettings);
    QList<TPrinterSetting> printerSlots;
    // The slots are read back from the printer file, including right after a migration has written
    // it.
    for (int index = 0; index < cPrinterSlotCount; ++index)
        printerSlots.append(fnReadPrinterSlot(*gPrinterSettings, index));
    const TPrinterSetting mealTicket = fnReadMealTicketPrinter(printer);
    const TLabelPrinterSetting label = fnReadLabelPrinter(printer);
    if (gGlobalList) {
        gGlobalList->SetPrinterList(printerSlots);
        gGlobalList->SetMealTicketPrinter(mealTicket);
        gGlobalList->SetLabelPrinter(label);
    }
    gPrinterSettings->SaveToFile();

    gReceiptFormSettings = std::make_unique<TJSONSetting>(fnSettingsFile(QStringLiteral("settings_receipt_form.json")));
    TPrintOutFormatList formats;
    // Each form type reads its form with the flags from the old slots. Without a migration the
    // flags keep their initial values.
    for (int type = 0; type < cPrintFormTypeCount; ++type)
        formats.insert(cPrintFormTypeNames[type], fnReadReceiptForm(*gReceiptFormSettings, TPrintFormType(type), flags));
    if (gGlobalList)
        gGlobalList->SetPrintOutFormatList(formats);
    gReceiptFormSettings->SaveToFile();

    const QString widgetFile = fnSettingsFile(QStringLiteral("qxwidget_settings.json"));
    // An existing widget file keeps its own place. The old place from settings.json is written
    // only to a new file.
    if (!QFileInfo::exists(widgetFile)) {
        TJSONSetting file(widgetFile);
        prWriteSetting(file, cWidgetX, int32_t(widget.x()));
        prWriteSetting(file, cWidgetY, int32_t(widget.y()));
        file.SaveToFile();
    }
    // The version INI is set up last, after every settings file has been saved.
    prInitVersionIni();
}
