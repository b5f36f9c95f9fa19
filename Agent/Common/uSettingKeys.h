#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uTypeDef.h"

// Every key of the settings files, written once: where it lies below
// "pokaniPCA", its name, the value added when it is missing, the default of
// its typed read and its unit. The loader, the migrations and every other
// reader or writer take keys and defaults from here.

enum TSettingUnit : uint8_t {
    suNone,
    suSeconds  // stored in seconds, used in milliseconds
};

// Up to three node names below "pokaniPCA"; the first null ends the path. A
// key whose node is completed at run time (the login node, a printer slot,
// an array element) has no node here: its reader passes the node.
struct TSettingNode
{
    const char* FLv1 = nullptr;
    const char* FLv2 = nullptr;
    const char* FLv3 = nullptr;
};

template <class T>
struct TSetting
{
    TSettingNode FNode;
    const char* FKey;
    // Written before the read when the key is missing; without it the read
    // adds its default.
    std::optional<T> FAdded;
    T FDefault;
    TSettingUnit FUnit = suNone;

    QString fnKey() const { return QString::fromUtf8(FKey); }
};
using TIntSetting = TSetting<int32_t>;
using TBoolSetting = TSetting<bool>;
using TFloatSetting = TSetting<double>;
using TTextSetting = TSetting<const char*>;

// Nodes of settings.json ------------------------------------------------------------

inline constexpr TSettingNode cUpdateNode { "Update" };
inline constexpr TSettingNode cSystemNode { "System" };
inline constexpr TSettingNode cAutoNode { "Auto" };
inline constexpr TSettingNode cWidgetNode { "Widget" };
inline constexpr TSettingNode cNotificationWindowNode { "Widget", "OrderNotificationWindow" };
inline constexpr TSettingNode cSoundNode { "Sound" };
inline constexpr TSettingNode cGeneralSoundNode { "Sound", "General" };
inline constexpr TSettingNode cMealTicketSoundNode { "Sound", "MealTicket" };
inline constexpr TSettingNode cServiceCenterNode { "CustomerServiceCenter" };
inline constexpr TSettingNode cNetworkNode { "Network" };
inline constexpr TSettingNode cRabbitMQNode { "Network", "STOMPRabbitMQ" };
inline constexpr TSettingNode cScreenNode { "Screen" };
inline constexpr TSettingNode cFontsNode { "Screen", "Fonts" };
inline constexpr TSettingNode cRobotNode { "Robot" };
inline constexpr TSettingNode cPrintNode { "Print" };
inline constexpr TSettingNode cScannerNode { "Scanner" };
inline constexpr TSettingNode cPopUpNoticeNode { "Notice", "PopUpNotice" };
// Written by the migrations, removed by the loader on every start.
inline constexpr TSettingNode cReservationSoundNode { "Sound", "Reservation" };
inline constexpr TSettingNode cCookTimeNode { "Cooking&DeliveryTime" };

// Keys of settings.json --------------------------------------------------------------
// Each row: node, key, value added when missing, default of the read, unit.

inline constexpr TIntSetting cMigrationStep { cUpdateNode, "MigrationStep", 2, 2 };
// The channel follows the name ("AppMode-MigrationStep-DEV").
inline constexpr TIntSetting cAppModeMigrationStep { cUpdateNode, "AppMode-MigrationStep-", {}, 0 };
inline constexpr TIntSetting cApplicationMode { cSystemNode, "Application-Mode", {}, 0 };
inline constexpr TIntSetting cMealTicketScanMode { cSystemNode, "MealTicketScan-Mode", {}, 0 };
inline constexpr TBoolSetting cAutoRun { cAutoNode, "Auto-Run", true, true };
inline constexpr TBoolSetting cUseTaskScheduler { cAutoNode, "IsUseTaskScheduler", true, true };
inline constexpr TBoolSetting cWidgetOn { cWidgetNode, "IsOn", true, true };
inline constexpr TIntSetting cWidgetAlpha { cWidgetNode, "Alpha", 155, 155 };
inline constexpr TIntSetting cWidgetX { cWidgetNode, "X", {}, 0 };
inline constexpr TIntSetting cWidgetY { cWidgetNode, "Y", {}, 0 };
inline constexpr TBoolSetting cNotificationWindowOn { cNotificationWindowNode, "IsOn", false, false };
inline constexpr TIntSetting cNotificationWindowX { cNotificationWindowNode, "X", {}, 0 };
inline constexpr TIntSetting cNotificationWindowY { cNotificationWindowNode, "Y", {}, 0 };

inline constexpr TIntSetting cSoundCycleCount { cGeneralSoundNode, "CycleCount", 0, 0 };
inline constexpr TIntSetting cSoundCycleTime { cGeneralSoundNode, "CycleTime", 3, 3 };
inline constexpr TIntSetting cSoundVolume { cGeneralSoundNode, "Volume", 10, 10 };
inline constexpr TBoolSetting cSoundGreeting { cGeneralSoundNode, "Greeting", true, true };
inline constexpr TBoolSetting cSoundOwnerDelivery { cGeneralSoundNode, "OwnerDelivery", true, true };
inline constexpr TBoolSetting cSoundDelivery { cGeneralSoundNode, "Delivery", true, true };
inline constexpr TBoolSetting cSoundPackaging { cGeneralSoundNode, "Packaging", true, true };
inline constexpr TBoolSetting cSoundShopMeal { cGeneralSoundNode, "ShopMeal", true, true };
inline constexpr TBoolSetting cSoundReservation { cGeneralSoundNode, "Reservation", true, true };
inline constexpr TBoolSetting cSoundRiderNotCall { cGeneralSoundNode, "RiderNotCallYN", {}, true };
inline constexpr TIntSetting cRiderNotCallPlayback1 { cSoundNode, "RiderNotCallPlayback-Cycle1", {}, 0 };
inline constexpr TIntSetting cRiderNotCallPlayback2 { cSoundNode, "RiderNotCallPlayback-Cycle2", {}, 3 };
inline constexpr TIntSetting cRiderNotCallPlayback3 { cSoundNode, "RiderNotCallPlayback-Cycle3", {}, 10 };
inline constexpr TIntSetting cMealTicketVolume { cMealTicketSoundNode, "Volume", 10, 10 };
// An array of objects, one per meal-ticket menu, with the keys below.
inline constexpr const char* cMealTicketMenusKey = "Menus";
inline constexpr TTextSetting cMenuSoundShop { {}, "PatStoNo", {}, "" };
inline constexpr TTextSetting cMenuSoundMenu { {}, "MenuID", {}, "" };
inline constexpr TBoolSetting cMenuScanSuccess { {}, "ScanSuccess", {}, true };
inline constexpr TIntSetting cMenuScanSuccessType { {}, "ScanSuccessType", {}, 1 };
inline constexpr TBoolSetting cMenuScanFailure { {}, "ScanFailure", {}, true };
inline constexpr TIntSetting cMenuScanFailureType { {}, "ScanFailureType", {}, 1 };

inline constexpr TTextSetting cServiceCenterTel { cServiceCenterNode, "Tel", {}, "" };
inline constexpr TTextSetting cServiceCenterTime { cServiceCenterNode, "OperationTime", {}, "" };

inline constexpr TIntSetting cSocketTestTimeOut { cNetworkNode, "SocketTestTimeOut", 10, 10, suSeconds };
inline constexpr TIntSetting cHttpReadTimeOut { cNetworkNode, "HttpReadTimeOut", 30, 30, suSeconds };
inline constexpr TIntSetting cTcpConnectionTimeOut { cNetworkNode, "TCPConnectionTimeOut", 0, 0, suSeconds };
inline constexpr TBoolSetting cTcpKeepAliveEnable { cNetworkNode, "TCPKeepAliveEnable", false, false };
// Added as 0, so the read default counts only for a stored value that is no
// number.
inline constexpr TIntSetting cTcpKeepAliveTime { cNetworkNode, "TCPKeepAliveTime", 0, 120, suSeconds };
inline constexpr TIntSetting cTcpKeepAliveInterval { cNetworkNode, "TCPKeepAliveInterval", 0, 10, suSeconds };
inline constexpr TBoolSetting cTcpWatchDogEnable { cNetworkNode, "TCPWatchDogEnable", true, true };
// In seconds, and used so.
inline constexpr TIntSetting cTcpWatchDogInterval { cNetworkNode, "TCPWatchDogInterval", 10, 10 };
inline constexpr TIntSetting cTcpWatchDogAttempts { cNetworkNode, "TCPWatchDogAttempts", 100, 100 };
inline constexpr TBoolSetting cStompHeartBeatEnable { cNetworkNode, "STOMPHeartBeatEnable", true, true };
inline constexpr TIntSetting cStompHeartBeatIncoming { cNetworkNode, "STOMPHeartBeatIncoming", 350, 350, suSeconds };
inline constexpr TIntSetting cStompHeartBeatOutgoing { cNetworkNode, "STOMPHeartBeatOutgoing", 0, 0, suSeconds };
// A private certificate authority trusted besides the system's (a test
// service), and the time server that seeds the running clock.
inline constexpr TTextSetting cHttpsCaFile { cNetworkNode, "HttpsCaFile", {}, "" };
inline constexpr TTextSetting cSntpServer { cNetworkNode, "SntpServer", {}, "pool.ntp.org" };
inline constexpr TIntSetting cSntpPort { cNetworkNode, "SntpPort", {}, 123 };
inline constexpr TTextSetting cLastQueueName { cRabbitMQNode, "LastQueueName", {}, "" };

inline constexpr TBoolSetting cGdiScaling { cScreenNode, "gdiScaling", true, true };
inline constexpr TIntSetting cScreenX { cScreenNode, "X", {}, 0 };
inline constexpr TIntSetting cScreenY { cScreenNode, "Y", {}, 0 };
inline constexpr TBoolSetting cUseBuiltInFont { cFontsNode, "UseBuiltInFont", true, true };
inline constexpr TIntSetting cRobotTrayCount { cRobotNode, "RobotTrayCount-KaKaoMobility", 3, 3 };
inline constexpr TIntSetting cPrintWaitingTime { cPrintNode, "PrintWaitngTime", 1, 1, suSeconds };
inline constexpr TBoolSetting cPrintReceiptOrderReceptionApp { cPrintNode, "PrintReceipt-OrderReceptionApp", {}, true };
// Below cPrintNode: port name to device path ({"COM3": "/dev/ttyUSB0"}); read only.
inline constexpr const char* cPortDevicesKey = "PortDevices";
inline constexpr TIntSetting cScannerBeepVolume { cScannerNode, "BeepVolume", 3, 3 };
// The scanners' back end: "auto" (the serial ports and keyboard nodes
// below), "serial", "keyboard" or "fake" (scripted scanners, for a demo).
inline constexpr TTextSetting cScannerBackend { cScannerNode, "Backend", "auto", "auto" };
inline constexpr TIntSetting cScannerSerialBaud { cScannerNode, "SerialBaud", {}, 9600 };
// Below cScannerNode, arrays of device paths; read only.
inline constexpr const char* cScannerSerialPortsKey = "SerialPorts";
inline constexpr const char* cScannerKeyboardDevicesKey = "KeyboardDevices";

// Under the login node of the channel (fnLoginNodeName).
inline constexpr TBoolSetting cLoginAutoLogin { {}, "AutoLogin", {}, false };
inline constexpr TIntSetting cLoginType { {}, "Type", {}, 0 };
inline constexpr TTextSetting cLoginBizRegNo { {}, "BusinessRegNo", {}, "" };
// Kept enciphered as the login window stored it.
inline constexpr TTextSetting cLoginAccessNo { {}, "AccessNo", {}, "" };

// Automatic acceptance per login id: "Auto" / "AutomaticOrderReception" / id.
inline constexpr const char* cAutoOrderReceptionNode = "AutomaticOrderReception";
inline constexpr TBoolSetting cAutoOrderUse { {}, "IsUse", {}, true };
inline constexpr TTextSetting cAutoOrderDeliveryAgency { {}, "DeliveryAgencyCode", {}, "" };

// Keys of the nodes that only older versions read.
inline constexpr TIntSetting cReservationCycleCount { cReservationSoundNode, "CycleCount", {}, 1 };
inline constexpr TIntSetting cReservationCycleTime { cReservationSoundNode, "CycleTime", {}, 1 };
inline constexpr TIntSetting cReservationVolume { cReservationSoundNode, "Volume", {}, 10 };
inline constexpr TBoolSetting cReservationCancel { cReservationSoundNode, "CancelReservation", {}, true };
inline constexpr TBoolSetting cReservationStartCooking { cReservationSoundNode, "StartCooking", {}, true };
inline constexpr TIntSetting cCookDeliveryTime { cCookTimeNode, "Cooking+DeliveryTime", {}, 40 };
inline constexpr TIntSetting cCookTime { cCookTimeNode, "CookingTime", {}, 20 };
inline constexpr TIntSetting cAutoSwitchCookTime { cCookTimeNode, "AutomaticCookingSwitchingTime", {}, 30 };

// Printers: "Print" / "Printers" of settings.json (older files) and of
// settings_printer.json ---------------------------------------------------------------

inline constexpr TSettingNode cPrintersNode { "Print", "Printers" };
inline constexpr int cPrinterSlotCount = 5;
inline constexpr const char* cMealTicketPrinterNode = "MealTicketPrinter";
inline constexpr const char* cLabelPrinterNode = "LabelPrinter";

// The node of a receipt printer slot below cPrintersNode: "Printer00" to "Printer04".
QString fnPrinterSlotNode(int index);

// The slot number 1 to 5 follows the name ("프린터1").
inline constexpr TTextSetting cSlotPrinterName { {}, "PrinterName", {}, "프린터" };
inline constexpr TBoolSetting cSlotPrintLarge { {}, "PrintLarge", {}, true };
inline constexpr TBoolSetting cSlotPlaceOrigin { {}, "PlaceOrigin", {}, true };
inline constexpr TBoolSetting cSlotUsePrinter { {}, "UsePrinter", {}, false };
inline constexpr TIntSetting cSlotPackOutputTime { {}, "PackOutputTime", {}, 0 };
inline constexpr TIntSetting cSlotShopMealOutputTime { {}, "ShopMealOutputTime", {}, 0 };
inline constexpr TTextSetting cSlotPrinterType { {}, "PrinterType", {}, "COM" };
inline constexpr TTextSetting cSlotComPort { {}, "ComPort", {}, "" };
inline constexpr TTextSetting cSlotBaudRate { {}, "BaudRate", {}, "9600" };
inline constexpr TTextSetting cSlotDeviceName { {}, "DeviceName", {}, "" };
inline constexpr TTextSetting cSlotIpAddress { {}, "IPAddress", {}, "" };
inline constexpr TIntSetting cSlotPort { {}, "Port", {}, 9100 };
inline constexpr TIntSetting cSlotLineFeed { {}, "LineFeed", {}, 0 };
inline constexpr TTextSetting cSlotPrinterForm { {}, "PrinterForm", {}, "기본양식" };
inline constexpr TBoolSetting cSlotGenericPrinter { {}, "GenericPrinterYN", {}, false };
inline constexpr TBoolSetting cSlotBuzzerUse { {}, "BuzzerUseYN", {}, false };

// The menus linked to a slot's kitchen sheet, per business: below the slot
// node, "MenuLink" / business id.
inline constexpr const char* cSlotMenuLinkNode = "MenuLink";
inline constexpr TBoolSetting cSlotMenuLinkYN { {}, "MenuLinkYN", {}, false };
// An array of objects, one per linked menu, with the keys below.
inline constexpr const char* cSlotMenuListKey = "MenuList";
inline constexpr TTextSetting cMenuLinkShop { {}, "PatStoNo", {}, "" };
inline constexpr TTextSetting cMenuLinkMenu { {}, "MenuID", {}, "" };

// "PrinterForm" without a form number.
inline constexpr const char* cNoPrinterForm = "0";

inline constexpr TTextSetting cMealTicketPrinterName { {}, "PrinterName", {}, "식권 출력 프린터" };
// On the meal-ticket printer the place-of-origin field switches the barcode.
inline constexpr TBoolSetting cMealTicketPrintBarcode { {}, "PrintBarcode", {}, false };
inline constexpr TTextSetting cMealTicketPrinterForm { {}, "PrinterForm", {}, cNoPrinterForm };
inline constexpr TBoolSetting cMealTicketMenuName { {}, "MenuNameYN", {}, false };

inline constexpr TTextSetting cLabelVendorName { {}, "VendorName", {}, "BIXOLON" };
inline constexpr TTextSetting cLabelPrinterType { {}, "PrinterType", {}, "USB" };
inline constexpr const char* cLabelAdvancedNode = "AdvancedSettings";
inline constexpr TIntSetting cLabelSpeed { {}, "Speed", {}, 13 };
inline constexpr TIntSetting cLabelDensity { {}, "Density", {}, 20 };
inline constexpr TIntSetting cLabelOrientation { {}, "Orientation", {}, 1 };
inline constexpr TBoolSetting cLabelAutoCut { {}, "AutoCut", {}, false };
inline constexpr TFloatSetting cLabelCuttingPeriod { {}, "CuttingPeriod", {}, 0.0 };
inline constexpr const char* cLabelPaperNode = "PaperSettings";
inline constexpr TFloatSetting cLabelHorizontalMargin { {}, "HorizontalMargin", {}, 5.0 };
inline constexpr TFloatSetting cLabelVerticalMargin { {}, "VerticalMargin", {}, 4.0 };
inline constexpr TFloatSetting cLabelPaperWidth { {}, "PaperWidth", {}, 70.1 };
inline constexpr TFloatSetting cLabelPaperLength { {}, "PaperLength", {}, 40.8 };
inline constexpr TIntSetting cLabelMediaType { {}, "MediaType", {}, 0 };
inline constexpr TFloatSetting cLabelOffSet { {}, "OffSet", {}, 1.5 };
inline constexpr TFloatSetting cLabelGap { {}, "GapLengthORThicknessOfBlackLine", {}, 0.0 };

// One receipt kind of a printer slot: its switch and copy count with their
// keys in the settings files and their names in the oldest settings.ini.
struct TSlotReceipt
{
    const char* FSwitchKey;
    bool TPrinterSetting::*FSwitch;
    const char* FCountKey;
    int32_t TPrinterSetting::*FCount;
    const char* FIniSwitchKey;  // settings.ini [PrinterNN]; null where it had none
    const char* FIniCountKey;
    // Customer and shop slips; kitchen sheets and exchange vouchers otherwise.
    bool FCustomerOrShop;
    // Delivery orders have no exchange voucher: never read, always off.
    bool FDeliveryExchange;
};

// Delivery, packaging and shop meal; customer, shop, kitchen and exchange.
extern const std::array<TSlotReceipt, 12> cSlotReceipts;
// The copies of a receipt kind that has no count of its own yet.
inline constexpr int32_t cSlotReceiptCopies = 1;

// Writes the port keys every kind of receipt printer has.
void prWritePrinterPort(TJSONSetting& AFile, const TJSONNode& ANode, const TPrinterSetting& ASlot);

// The login node of settings.json: "Login", or "Login-Dev" / "Login-Tst" on
// the development and test channels.
QString fnLoginNodeName(const QString& AChannel);

// Reading and writing by the table ---------------------------------------------------

// The node of the key's path below "pokaniPCA", created when missing; nil
// for a key whose node is given at run time.
TJSONNode fnSettingNode(TJSONSetting& AFile, const TSettingNode& ANode);

inline QString fnSettingValue(const char* AValue)
{
    return QString::fromUtf8(AValue);
}
inline int32_t fnSettingValue(int32_t AValue)
{
    return AValue;
}
inline bool fnSettingValue(bool AValue)
{
    return AValue;
}
inline double fnSettingValue(double AValue)
{
    return AValue;
}

// Adds the key's added value when the key is missing (nothing for a key
// without one).
template <class T>
void prAddSettingDefault(TJSONSetting& AFile, const TSetting<T>& ASetting, const TJSONNode& ANode)
{
    if (ASetting.FAdded)
        AFile.AddNotValueExists(ANode, ASetting.fnKey(), fnSettingValue(*ASetting.FAdded));
}
template <class T>
void prAddSettingDefault(TJSONSetting& AFile, const TSetting<T>& ASetting)
{
    prAddSettingDefault(AFile, ASetting, fnSettingNode(AFile, ASetting.FNode));
}

// The typed read with the given default (which a missing key gets).
QString fnReadSettingValue(
    TJSONSetting& AFile, const TJSONNode& ANode, const QString& AKey, const QString& ADefault);
int32_t fnReadSettingValue(TJSONSetting& AFile, const TJSONNode& ANode, const QString& AKey, int32_t ADefault);
bool fnReadSettingValue(TJSONSetting& AFile, const TJSONNode& ANode, const QString& AKey, bool ADefault);
double fnReadSettingValue(TJSONSetting& AFile, const TJSONNode& ANode, const QString& AKey, double ADefault);

// The typed read of the key with its default, as stored (seconds stay seconds).
template <class T>
auto fnReadSetting(TJSONSetting& AFile, const TSetting<T>& ASetting, const TJSONNode& ANode)
{
    return fnReadSettingValue(AFile, ANode, ASetting.fnKey(), fnSettingValue(ASetting.FDefault));
}
template <class T>
auto fnReadSetting(TJSONSetting& AFile, const TSetting<T>& ASetting)
{
    return fnReadSetting(AFile, ASetting, fnSettingNode(AFile, ASetting.FNode));
}

// A stored value in the unit the program uses (seconds become milliseconds,
// kept within 32 bits), and back.
int32_t fnSettingInUse(const TIntSetting& ASetting, int32_t AStored);
int32_t fnSettingToStore(const TIntSetting& ASetting, int32_t AInUse);

// Sets the key in the node.
template <class T, class V>
void prWriteSetting(TJSONSetting& AFile, const TSetting<T>& ASetting, const TJSONNode& ANode, const V& AValue)
{
    AFile.AddKeyValue(ANode, ASetting.fnKey(), AValue);
}
template <class T, class V>
void prWriteSetting(TJSONSetting& AFile, const TSetting<T>& ASetting, const V& AValue)
{
    prWriteSetting(AFile, ASetting, fnSettingNode(AFile, ASetting.FNode), AValue);
}

// The short accessors of settings.json for a key of the table: write the
// value and save the file.
void prSaveSettingInt(const TIntSetting& ASetting, int32_t AValue);
void prSaveSettingBool(const TBoolSetting& ASetting, bool AValue);
void prSaveSettingStr(const TTextSetting& ASetting, const QString& AValue);
