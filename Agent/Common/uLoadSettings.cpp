#include "uLoadSettings.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QPoint>

#include "Agent/Common/uAutoRun.h"
#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uPrintOutputFormat.h"
#include "Agent/Common/uSettingsMigration.h"

const std::array<TSlotReceipt, 12> cSlotReceipts { {
    { "DeliveryReceiptYN-Customer", &TPrinterSetting::DeliCheck_custom, "DeliveryReceiptCount-Customer",
        &TPrinterSetting::DeliCount_custom, "DeliCheck_custom", "DeliCount_custom", true, false },
    { "DeliveryReceiptYN-Shop", &TPrinterSetting::DeliCheck_shop, "DeliveryReceiptCount-Shop",
        &TPrinterSetting::DeliCount_shop, "DeliCheck_shop", "DeliCount_shop", true, false },
    { "DeliveryReceiptYN-Kitchen", &TPrinterSetting::DeliCheck_Kitchen, "DeliveryReceiptCount-Kitchen",
        &TPrinterSetting::DeliCount_Kitchen, nullptr, nullptr, false, false },
    { "DeliveryReceiptYN-Exchange", &TPrinterSetting::DeliCheck_Exchange, "DeliveryReceiptCount-Exchange",
        &TPrinterSetting::DeliCount_Exchange, nullptr, nullptr, false, true },
    { "PackagingReceiptYN-Customer", &TPrinterSetting::PackCheck_custom, "PackagingReceiptCount-Customer",
        &TPrinterSetting::PackCount_custom, "PackCheck_custom", "PackCount_custom", true, false },
    { "PackagingReceiptYN-Shop", &TPrinterSetting::PackCheck_shop, "PackagingReceiptCount-Shop",
        &TPrinterSetting::PackCount_shop, "PackCheck_shop", "PackCount_shop", true, false },
    { "PackagingReceiptYN-Kitchen", &TPrinterSetting::PackCheck_Kitchen, "PackagingReceiptCount-Kitchen",
        &TPrinterSetting::PackCount_Kitchen, nullptr, nullptr, false, false },
    { "PackagingReceiptYN-Exchange", &TPrinterSetting::PackCheck_Exchange, "PackagingReceiptCount-Exchange",
        &TPrinterSetting::PackCount_Exchange, nullptr, nullptr, false, false },
    { "ShopMealReceiptYN-Customer", &TPrinterSetting::RevCheck_custom, "ShopMealReceiptCount-Customer",
        &TPrinterSetting::RevCount_custom, "RevCheck_custom", "RevCount_custom", true, false },
    { "ShopMealReceiptYN-Shop", &TPrinterSetting::RevCheck_shop, "ShopMealReceiptCount-Shop",
        &TPrinterSetting::RevCount_shop, "RevCheck_shop", "RevCount_shop", true, false },
    { "ShopMealReceiptYN-Kitchen", &TPrinterSetting::RevCheck_Kitchen, "ShopMealReceiptCount-Kitchen",
        &TPrinterSetting::RevCount_Kitchen, nullptr, nullptr, false, false },
    { "ShopMealReceiptYN-Exchange", &TPrinterSetting::RevCheck_Exchange, "ShopMealReceiptCount-Exchange",
        &TPrinterSetting::RevCount_Exchange, nullptr, nullptr, false, false },
} };

namespace {

const QString cDefaultForm = QStringLiteral("기본양식");
const QString cMealTicketPrinterName = QStringLiteral("식권 출력 프린터");
constexpr int cSlotCount = 5;

QString fnSettingsFile(const QString& name)
{
    return QDir(gSettingsDir.fnGet()).filePath(name);
}

bool fnPrinterFileExists()
{
    return QFileInfo::exists(fnSettingsFile(QStringLiteral("settings_printer.json")))
        || QFileInfo::exists(fnSettingsFile(QStringLiteral("settings_printer_backup.json")));
}

// Seconds from the file as milliseconds; a value too large to hold stays at
// the largest.
int32_t fnMilliseconds(int32_t seconds)
{
    const int64_t ms = int64_t(seconds) * 1000;
    return int32_t(std::clamp<int64_t>(
        ms, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// An ordinal read back from the file, the default when out of range.
template <class TEnum>
TEnum fnOrdinal(int32_t value, TEnum last, TEnum defaultValue)
{
    return value >= 0 && value <= int32_t(last) ? TEnum(value) : defaultValue;
}

QString fnSlotNode(int index)
{
    return QStringLiteral("Printer%1").arg(index, 2, 10, QLatin1Char('0'));
}

// The flags the output-format defaults take from the printer slots of an
// older settings.json.
struct TFormFlags
{
    bool FLarge = true;
    bool FOrigin = true;
    bool FForm1 = false;
};

struct TPrinterSlots
{
    QList<TPrinterSetting> FSlots;
    TPrinterSetting FMealTicket;
};

// A JSON settings file with its root, for short reads and writes.
class TSettingsFile
{
public:
    explicit TSettingsFile(TJSONSetting& AFile)
        : F(AFile)
    {
    }
    TJSONNode fnNode(const QString& lv1, const QString& lv2 = {}, const QString& lv3 = {})
    {
        return F.AddChildNode(F.rootJSON(), lv1, lv2, lv3);
    }
    TJSONSetting& F;
};

// Step 3 --------------------------------------------------------------------------

void prReadSystem(TSettingsFile s)
{
    const TJSONNode update = s.fnNode(QStringLiteral("Update"));
    s.F.AddNotValueExists(update, QStringLiteral("MigrationStep"), 2);
    if (s.F.ReadInteger(update, QStringLiteral("AppMode-MigrationStep-") + gChannel.fnGet(), 0) >= 1)
        return;
    const TJSONNode system = s.fnNode(QStringLiteral("System"));
    gApplicationMode = fnOrdinal(s.F.ReadInteger(system, QStringLiteral("Application-Mode"), 0), amPCAPlusMTC, amPCA);
    const TMealTicketScanMode scanMode
        = fnOrdinal(s.F.ReadInteger(system, QStringLiteral("MealTicketScan-Mode"), 0), mtsESG, mtsUSE);
    if (gGlobalList)
        gGlobalList->SetMealTicketScanMode(scanMode);
}

void prReadAutoRun(TSettingsFile s)
{
    const TJSONNode node = s.fnNode(QStringLiteral("Auto"));
    s.F.AddNotValueExists(node, QStringLiteral("Auto-Run"), true);
    s.F.AddNotValueExists(node, QStringLiteral("IsUseTaskScheduler"), true);
    gAutoRun = s.F.ReadBool(node, QStringLiteral("Auto-Run"), true);
    gUseTaskScheduler = s.F.ReadBool(node, QStringLiteral("IsUseTaskScheduler"), true);
    if (!gAutoRun) {
        gUseTaskScheduler = false;
        s.F.AddKeyValue(node, QStringLiteral("IsUseTaskScheduler"), false);
    }
}

// The widget's place, which goes to the widget's own file and no longer
// belongs in settings.json.
QPoint fnReadWidget(TSettingsFile s)
{
    const TJSONNode node = s.fnNode(QStringLiteral("Widget"));
    s.F.AddNotValueExists(node, QStringLiteral("IsOn"), true);
    s.F.AddNotValueExists(node, QStringLiteral("Alpha"), 155);
    gWidgetOn = s.F.ReadBool(node, QStringLiteral("IsOn"), true);
    const QPoint place(s.F.ReadInteger(node, QStringLiteral("X"), 0), s.F.ReadInteger(node, QStringLiteral("Y"), 0));
    s.F.DeleteValue(node, QStringLiteral("X"));
    s.F.DeleteValue(node, QStringLiteral("Y"));
    const TJSONNode window = s.fnNode(QStringLiteral("Widget"), QStringLiteral("OrderNotificationWindow"));
    s.F.AddNotValueExists(window, QStringLiteral("IsOn"), false);
    gOrderNotificationWindowOn = s.F.ReadBool(window, QStringLiteral("IsOn"), false);
    return place;
}

void prRemoveRetiredKeys(TSettingsFile s)
{
    const TJSONNode general = s.fnNode(QStringLiteral("Sound"), QStringLiteral("General"));
    for (const char* key : { "ScanSuccess", "ScanFailire", "Custom", "Cooking", "Error", "RiderNear",
             "RiderArrivingSoon" })
        s.F.DeleteValue(general, QString::fromUtf8(key));
    const TJSONNode sound = s.fnNode(QStringLiteral("Sound"));
    for (const char* key : { "Reservation", "RiderNotCallPlaback-Cycle1", "RiderNotCallPlaback-Cycle2" })
        s.F.DeleteValue(sound, QString::fromUtf8(key));
    s.F.DeleteValue(s.F.rootJSON(), QStringLiteral("Cooking&DeliveryTime"));
}

TMealTicketSoundOptionList fnReadMealTicketSounds(TSettingsFile s, const TJSONNode& menus)
{
    TMealTicketSoundOptionList list;
    const TJson* array = s.F.fnJson(menus);
    const std::size_t count = array ? array->size() : 0;
    for (std::size_t index = 0; index < count; ++index) {
        const TJSONNode item = menus.fnItem(index);
        TMealTicketSoundOption option;
        option.PatStoNo = s.F.ReadString(item, QStringLiteral("PatStoNo"), QString());
        option.MenuID = s.F.ReadString(item, QStringLiteral("MenuID"), QString());
        option.ScanSuccessYN = s.F.ReadBool(item, QStringLiteral("ScanSuccess"), true);
        option.ScanSuccessSoundType = s.F.ReadInteger(item, QStringLiteral("ScanSuccessType"), 1);
        option.ScanFailureYN = s.F.ReadBool(item, QStringLiteral("ScanFailure"), true);
        option.ScanFailureSoundType = s.F.ReadInteger(item, QStringLiteral("ScanFailureType"), 1);
        list.append(option);
    }
    return list;
}

void prReadSound(TSettingsFile s)
{
    TSoundOption sound = gSoundOption.fnGet();
    const TJSONNode general = s.fnNode(QStringLiteral("Sound"), QStringLiteral("General"));
    s.F.AddNotValueExists(general, QStringLiteral("CycleCount"), 0);
    s.F.AddNotValueExists(general, QStringLiteral("CycleTime"), 3);
    s.F.AddNotValueExists(general, QStringLiteral("Volume"), 10);
    for (const char* key : { "Greeting", "OwnerDelivery", "Delivery", "Packaging", "ShopMeal", "Reservation" })
        s.F.AddNotValueExists(general, QString::fromUtf8(key), true);
    sound.CycleCnt = s.F.ReadInteger(general, QStringLiteral("CycleCount"), 0);
    sound.CycleTime = s.F.ReadInteger(general, QStringLiteral("CycleTime"), 3);
    // The long pauses of older versions are no longer offered.
    if (sound.CycleTime == 10 || sound.CycleTime == 15) {
        sound.CycleTime = 5;
        s.F.AddKeyValue(general, QStringLiteral("CycleTime"), 5);
    }
    sound.Volume = s.F.ReadInteger(general, QStringLiteral("Volume"), 10);
    sound.GreetingYN = s.F.ReadBool(general, QStringLiteral("Greeting"), true);
    sound.OwnerDeliveryYN = s.F.ReadBool(general, QStringLiteral("OwnerDelivery"), true);
    sound.DeliveryYN = s.F.ReadBool(general, QStringLiteral("Delivery"), true);
    sound.PackagingYN = s.F.ReadBool(general, QStringLiteral("Packaging"), true);
    sound.ShopMealYN = s.F.ReadBool(general, QStringLiteral("ShopMeal"), true);
    sound.ReservationYN = s.F.ReadBool(general, QStringLiteral("Reservation"), true);
    sound.RiderNotCallYN = s.F.ReadBool(general, QStringLiteral("RiderNotCallYN"), true);
    const TJSONNode soundNode = s.fnNode(QStringLiteral("Sound"));
    sound.RiderNotCallPlayback1 = s.F.ReadInteger(soundNode, QStringLiteral("RiderNotCallPlayback-Cycle1"), 0);
    sound.RiderNotCallPlayback2 = s.F.ReadInteger(soundNode, QStringLiteral("RiderNotCallPlayback-Cycle2"), 3);
    sound.RiderNotCallPlayback3 = s.F.ReadInteger(soundNode, QStringLiteral("RiderNotCallPlayback-Cycle3"), 10);
    const TJSONNode mealTicket = s.fnNode(QStringLiteral("Sound"), QStringLiteral("MealTicket"));
    s.F.AddNotValueExists(mealTicket, QStringLiteral("Volume"), 10);
    const TJSONNode menus = s.F.AddChildArray(mealTicket, QStringLiteral("Menus"));
    sound.MealTicketVolume = s.F.ReadInteger(mealTicket, QStringLiteral("Volume"), 10);
    // These alerts have no switch of their own and always sound.
    sound.CookingStartYN = true;
    sound.ReserveCancelYN = true;
    sound.ErrYN = true;
    sound.OwnerDeliveryCookStartYN = true;
    sound.OwnerDeliveryCancelYN = true;
    sound.RiderArrivingSoonYN = true;
    gSoundOption.prSet(sound);
    const TMealTicketSoundOptionList options = fnReadMealTicketSounds(s, menus);
    if (gGlobalList)
        gGlobalList->SetMealTicketSoundOptionList(options);
}

void prReadNetwork(TSettingsFile s)
{
    const TJSONNode center = s.fnNode(QStringLiteral("CustomerServiceCenter"));
    gOpCenterTel.prSet(s.F.ReadString(center, QStringLiteral("Tel"), QString()));
    gOpCenterTime.prSet(s.F.ReadString(center, QStringLiteral("OperationTime"), QString()));

    const TJSONNode node = s.fnNode(QStringLiteral("Network"));
    struct TIntKey
    {
        const char* FKey;
        int32_t FAdded;
    };
    for (const TIntKey& key : { TIntKey { "SocketTestTimeOut", 10 }, TIntKey { "HttpReadTimeOut", 30 },
             TIntKey { "TCPConnectionTimeOut", 0 } })
        s.F.AddNotValueExists(node, QString::fromUtf8(key.FKey), key.FAdded);
    s.F.AddNotValueExists(node, QStringLiteral("TCPKeepAliveEnable"), false);
    for (const TIntKey& key : { TIntKey { "TCPKeepAliveTime", 0 }, TIntKey { "TCPKeepAliveInterval", 0 } })
        s.F.AddNotValueExists(node, QString::fromUtf8(key.FKey), key.FAdded);
    s.F.AddNotValueExists(node, QStringLiteral("TCPWatchDogEnable"), true);
    for (const TIntKey& key : { TIntKey { "TCPWatchDogInterval", 10 }, TIntKey { "TCPWatchDogAttempts", 100 } })
        s.F.AddNotValueExists(node, QString::fromUtf8(key.FKey), key.FAdded);
    s.F.AddNotValueExists(node, QStringLiteral("STOMPHeartBeatEnable"), true);
    for (const TIntKey& key : { TIntKey { "STOMPHeartBeatIncoming", 350 }, TIntKey { "STOMPHeartBeatOutgoing", 0 } })
        s.F.AddNotValueExists(node, QString::fromUtf8(key.FKey), key.FAdded);

    const auto fnSeconds = [&](const QString& key, int32_t defaultValue) {
        return fnMilliseconds(s.F.ReadInteger(node, key, defaultValue));
    };
    gSocketTestTimeout = fnSeconds(QStringLiteral("SocketTestTimeOut"), 10);
    gHttpReadTimeout = fnSeconds(QStringLiteral("HttpReadTimeOut"), 30);
    gNetworkSettingsLoaded = true;
    gTcpConnectTimeout = fnSeconds(QStringLiteral("TCPConnectionTimeOut"), 0);
    gTcpKeepAliveEnable = s.F.ReadBool(node, QStringLiteral("TCPKeepAliveEnable"), false);
    gTcpKeepAliveTime = fnSeconds(QStringLiteral("TCPKeepAliveTime"), 120);
    gTcpKeepAliveInterval = fnSeconds(QStringLiteral("TCPKeepAliveInterval"), 10);
    gTcpWatchDogEnable = s.F.ReadBool(node, QStringLiteral("TCPWatchDogEnable"), true);
    gTcpWatchDogInterval = s.F.ReadInteger(node, QStringLiteral("TCPWatchDogInterval"), 10);
    gTcpWatchDogAttempts = s.F.ReadInteger(node, QStringLiteral("TCPWatchDogAttempts"), 100);
    gStompHeartBeatEnable = s.F.ReadBool(node, QStringLiteral("STOMPHeartBeatEnable"), true);
    gStompHeartBeatIncoming = fnSeconds(QStringLiteral("STOMPHeartBeatIncoming"), 350);
    gStompHeartBeatOutgoing = fnSeconds(QStringLiteral("STOMPHeartBeatOutgoing"), 0);
    gLastQueueName.prSet(s.F.ReadString(
        s.fnNode(QStringLiteral("Network"), QStringLiteral("STOMPRabbitMQ")), QStringLiteral("LastQueueName"), QString()));
    // A private certificate authority trusted besides the system's (a test
    // service), and the time server that seeds the running clock.
    gHttpsCaFile.prSet(s.F.ReadString(node, QStringLiteral("HttpsCaFile"), QString()));
    gSntpServer.prSet(s.F.ReadString(node, QStringLiteral("SntpServer"), QStringLiteral("pool.ntp.org")));
    const int32_t sntpPort = s.F.ReadInteger(node, QStringLiteral("SntpPort"), 123);
    gSntpPort = static_cast<uint16_t>(sntpPort > 0 && sntpPort <= 65535 ? sntpPort : 123);

    // A switched-off group keeps no values.
    const auto prClear = [&](std::atomic<int32_t>& first, const char* firstKey, std::atomic<int32_t>& second,
                             const char* secondKey) {
        first = 0;
        second = 0;
        s.F.AddKeyValue(node, QString::fromUtf8(firstKey), 0);
        s.F.AddKeyValue(node, QString::fromUtf8(secondKey), 0);
    };
    if (!gTcpKeepAliveEnable)
        prClear(gTcpKeepAliveTime, "TCPKeepAliveTime", gTcpKeepAliveInterval, "TCPKeepAliveInterval");
    if (!gTcpWatchDogEnable)
        prClear(gTcpWatchDogInterval, "TCPWatchDogInterval", gTcpWatchDogAttempts, "TCPWatchDogAttempts");
    if (!gStompHeartBeatEnable)
        prClear(gStompHeartBeatIncoming, "STOMPHeartBeatIncoming", gStompHeartBeatOutgoing, "STOMPHeartBeatOutgoing");
}

// Screen scaling is a Windows matter: the switch is kept in the file for the
// installation and has no effect here.
void prReadScreen(TSettingsFile s)
{
    const TJSONNode screen = s.fnNode(QStringLiteral("Screen"));
    s.F.AddNotValueExists(screen, QStringLiteral("gdiScaling"), true);
    gGdiScaling = s.F.ReadBool(screen, QStringLiteral("gdiScaling"), true);
    const TJSONNode fonts = s.fnNode(QStringLiteral("Screen"), QStringLiteral("Fonts"));
    s.F.AddNotValueExists(fonts, QStringLiteral("UseBuiltInFont"), true);
    gUseBuiltInFont = s.F.ReadBool(fonts, QStringLiteral("UseBuiltInFont"), true);
}

void prReadOthers(TSettingsFile s)
{
    const TJSONNode robot = s.fnNode(QStringLiteral("Robot"));
    s.F.AddNotValueExists(robot, QStringLiteral("RobotTrayCount-KaKaoMobility"), 3);
    gRobotTrayCount = s.F.ReadInteger(robot, QStringLiteral("RobotTrayCount-KaKaoMobility"), 3);
    const TJSONNode print = s.fnNode(QStringLiteral("Print"));
    s.F.AddNotValueExists(print, QStringLiteral("PrintWaitngTime"), 1);
    gPrintWaitingTime = fnMilliseconds(s.F.ReadInteger(print, QStringLiteral("PrintWaitngTime"), 1));
    gPrintReceiptOrderReceptionApp = s.F.ReadBool(print, QStringLiteral("PrintReceipt-OrderReceptionApp"), true);
    const TJSONNode scanner = s.fnNode(QStringLiteral("Scanner"));
    s.F.AddNotValueExists(scanner, QStringLiteral("BeepVolume"), 3);
    gScannerBeepVolume = s.F.ReadInteger(scanner, QStringLiteral("BeepVolume"), 3);
}

void prReadLogin(TSettingsFile s)
{
    const TJSONNode node = s.fnNode(fnLoginNodeName(gChannel.fnGet()));
    gAutoLogin = s.F.ReadBool(node, QStringLiteral("AutoLogin"), false);
    gLoginType = s.F.ReadInteger(node, QStringLiteral("Type"), 0);
    gLoginBizRegNo.prSet(s.F.ReadString(node, QStringLiteral("BusinessRegNo"), QString()));
    gLoginAccessNo.prSet(s.F.ReadString(node, QStringLiteral("AccessNo"), QString()));
    if (gAutoLogin && !gLoginBizRegNo.fnGet().isEmpty() && !gLoginAccessNo.fnGet().isEmpty())
        return;
    if (gAutoLogin) {
        gAutoLogin = false;
        s.F.AddKeyValue(node, QStringLiteral("AutoLogin"), false);
    }
    gLoginType = 0;
    gLoginBizRegNo.prSet(QString());
    gLoginAccessNo.prSet(QString());
    s.F.AddKeyValue(node, QStringLiteral("Type"), 0);
    s.F.AddKeyValue(node, QStringLiteral("BusinessRegNo"), QString());
    s.F.AddKeyValue(node, QStringLiteral("AccessNo"), QString());
}

// Steps 4 and 6: printer slots of an older settings.json --------------------------

// "PrinterForm" keeps only a form number; the default form and anything else
// become "0", also in the file.
QString fnReadOldForm(TSettingsFile s, const TJSONNode& node)
{
    const QString form = s.F.ReadString(node, QStringLiteral("PrinterForm"), cDefaultForm);
    if (fnIsNumber(form) && form.compare(cDefaultForm, Qt::CaseInsensitive) != 0)
        return form;
    s.F.AddKeyValue(node, QStringLiteral("PrinterForm"), QStringLiteral("0"));
    return QStringLiteral("0");
}

// The port fields every kind of receipt printer has.
void prReadPort(TSettingsFile s, const TJSONNode& node, TPrinterSetting& slot)
{
    slot.UsePrinter = s.F.ReadBool(node, QStringLiteral("UsePrinter"), false);
    slot.PrintType = s.F.ReadString(node, QStringLiteral("PrinterType"), QStringLiteral("COM"));
    slot.ComPort = s.F.ReadString(node, QStringLiteral("ComPort"), QString());
    slot.BaudRate = s.F.ReadString(node, QStringLiteral("BaudRate"), QStringLiteral("9600"));
    slot.USBPrint = s.F.ReadString(node, QStringLiteral("DeviceName"), QString());
    slot.Net_IP = s.F.ReadString(node, QStringLiteral("IPAddress"), QString());
    slot.Net_Port = s.F.ReadInteger(node, QStringLiteral("Port"), 9100);
}

void prWritePort(TSettingsFile s, const TJSONNode& node, const TPrinterSetting& slot)
{
    s.F.AddKeyValue(node, QStringLiteral("PrinterType"), slot.PrintType);
    s.F.AddKeyValue(node, QStringLiteral("ComPort"), slot.ComPort);
    s.F.AddKeyValue(node, QStringLiteral("BaudRate"), slot.BaudRate);
    s.F.AddKeyValue(node, QStringLiteral("DeviceName"), slot.USBPrint);
    s.F.AddKeyValue(node, QStringLiteral("IPAddress"), slot.Net_IP);
    s.F.AddKeyValue(node, QStringLiteral("Port"), slot.Net_Port);
}

TPrinterSlots fnReadOldPrinters(TSettingsFile s, TFormFlags& flags)
{
    TPrinterSlots result;
    for (int index = 0; index < cSlotCount; ++index) {
        const TJSONNode node = s.fnNode(QStringLiteral("Print"), QStringLiteral("Printers"), fnSlotNode(index));
        TPrinterSetting slot;
        slot.PrinterName = s.F.ReadString(node, QStringLiteral("PrinterName"),
            QStringLiteral("프린터") + QString::number(index + 1));
        slot.PrintLarge = s.F.ReadBool(node, QStringLiteral("PrintLarge"), true);
        slot.PlaceOrigin = s.F.ReadBool(node, QStringLiteral("PlaceOrigin"), true);
        prReadPort(s, node, slot);
        for (const TSlotReceipt& receipt : cSlotReceipts) {
            if (!receipt.FCustomerOrShop)
                continue;
            slot.*receipt.FSwitch = s.F.ReadBool(node, QString::fromUtf8(receipt.FSwitchKey), true);
            slot.*receipt.FCount = s.F.ReadInteger(node, QString::fromUtf8(receipt.FCountKey), 1);
        }
        slot.LineFeed = 0;
        s.F.AddKeyValue(node, QStringLiteral("LineFeed"), 0);
        slot.PForm = fnReadOldForm(s, node);
        slot.GenericPrinter = s.F.ReadBool(node, QStringLiteral("GenericPrinterYN"), false);
        slot.BuzzerUseYN = s.F.ReadBool(node, QStringLiteral("BuzzerUseYN"), false);
        if (slot.UsePrinter) {
            flags.FLarge = flags.FLarge && slot.PrintLarge;
            flags.FOrigin = flags.FOrigin && slot.PlaceOrigin;
            flags.FForm1 = flags.FForm1 || slot.PForm.toInt() == 1;
        }
        result.FSlots.append(slot);
    }
    const TJSONNode node = s.fnNode(QStringLiteral("Print"), QStringLiteral("Printers"), QStringLiteral("MealTicketPrinter"));
    TPrinterSetting& mealTicket = result.FMealTicket;
    mealTicket.PrinterName = cMealTicketPrinterName;
    mealTicket.PrintLarge = s.F.ReadBool(node, QStringLiteral("PrintLarge"), true);
    // On the meal-ticket printer this field switches the barcode.
    mealTicket.PlaceOrigin = s.F.ReadBool(node, QStringLiteral("PrintBarcode"), false);
    prReadPort(s, node, mealTicket);
    mealTicket.PForm = fnReadOldForm(s, node);
    mealTicket.LineFeed = 0;
    s.F.AddKeyValue(node, QStringLiteral("LineFeed"), 0);
    return result;
}

void prWritePrinterFile(const TPrinterSlots& printers)
{
    TJSONSetting file(fnSettingsFile(QStringLiteral("settings_printer.json")));
    TSettingsFile s(file);
    for (int index = 0; index < printers.FSlots.size(); ++index) {
        const TPrinterSetting& slot = printers.FSlots[index];
        const TJSONNode node = s.fnNode(QStringLiteral("Print"), QStringLiteral("Printers"), fnSlotNode(index));
        s.F.AddKeyValue(node, QStringLiteral("PrinterName"), slot.PrinterName);
        s.F.AddKeyValue(node, QStringLiteral("UsePrinter"), slot.UsePrinter);
        for (const TSlotReceipt& receipt : cSlotReceipts)
            s.F.AddKeyValue(node, QString::fromUtf8(receipt.FSwitchKey), slot.*receipt.FSwitch);
        for (const TSlotReceipt& receipt : cSlotReceipts)
            s.F.AddKeyValue(node, QString::fromUtf8(receipt.FCountKey), slot.*receipt.FCount);
        s.F.AddKeyValue(node, QStringLiteral("PackOutputTime"), int32_t(slot.PackOutputTime));
        s.F.AddKeyValue(node, QStringLiteral("ShopMealOutputTime"), int32_t(slot.ShopMealOutputTime));
        prWritePort(s, node, slot);
        s.F.AddKeyValue(node, QStringLiteral("GenericPrinterYN"), slot.GenericPrinter);
        s.F.AddKeyValue(node, QStringLiteral("BuzzerUseYN"), slot.BuzzerUseYN);
    }
    const TPrinterSetting& mealTicket = printers.FMealTicket;
    const TJSONNode node = s.fnNode(QStringLiteral("Print"), QStringLiteral("Printers"), QStringLiteral("MealTicketPrinter"));
    s.F.AddKeyValue(node, QStringLiteral("PrinterName"), mealTicket.PrinterName);
    s.F.AddKeyValue(node, QStringLiteral("PrintLarge"), mealTicket.PrintLarge);
    s.F.AddKeyValue(node, QStringLiteral("PrintBarcode"), mealTicket.PlaceOrigin);
    s.F.AddKeyValue(node, QStringLiteral("UsePrinter"), mealTicket.UsePrinter);
    prWritePort(s, node, mealTicket);
    s.F.AddKeyValue(node, QStringLiteral("PrinterForm"), mealTicket.PForm);
    file.SaveToFile();
}

// Step 7 -------------------------------------------------------------------------------

TPrinterSetting fnReadSlot(TSettingsFile s, int index)
{
    const TJSONNode node = s.fnNode(QStringLiteral("Print"), QStringLiteral("Printers"), fnSlotNode(index));
    TPrinterSetting slot;
    slot.PrinterName = s.F.ReadString(node, QStringLiteral("PrinterName"), QStringLiteral("프린터") + QString::number(index + 1));
    slot.UsePrinter = s.F.ReadBool(node, QStringLiteral("UsePrinter"), false);
    for (const TSlotReceipt& receipt : cSlotReceipts) {
        if (receipt.FDeliveryExchange)
            continue;
        slot.*receipt.FSwitch = s.F.ReadBool(node, QString::fromUtf8(receipt.FSwitchKey), receipt.FCustomerOrShop);
    }
    for (const TSlotReceipt& receipt : cSlotReceipts) {
        if (!receipt.FDeliveryExchange)
            slot.*receipt.FCount = s.F.ReadInteger(node, QString::fromUtf8(receipt.FCountKey), 1);
    }
    slot.PackOutputTime = fnOrdinal(s.F.ReadInteger(node, QStringLiteral("PackOutputTime"), 0), ptFinish, ptAccept);
    slot.ShopMealOutputTime
        = fnOrdinal(s.F.ReadInteger(node, QStringLiteral("ShopMealOutputTime"), 0), ptFinish, ptAccept);
    prReadPort(s, node, slot);
    slot.GenericPrinter = s.F.ReadBool(node, QStringLiteral("GenericPrinterYN"), false);
    slot.BuzzerUseYN = s.F.ReadBool(node, QStringLiteral("BuzzerUseYN"), false);
    return slot;
}

TPrinterSetting fnReadMealTicketPrinter(TSettingsFile s)
{
    const TJSONNode node = s.fnNode(QStringLiteral("Print"), QStringLiteral("Printers"), QStringLiteral("MealTicketPrinter"));
    TPrinterSetting printer;
    printer.PrinterName = s.F.ReadString(node, QStringLiteral("PrinterName"), cMealTicketPrinterName);
    printer.PrintLarge = s.F.ReadBool(node, QStringLiteral("PrintLarge"), true);
    printer.PlaceOrigin = s.F.ReadBool(node, QStringLiteral("PrintBarcode"), false);
    prReadPort(s, node, printer);
    printer.PForm = s.F.ReadString(node, QStringLiteral("PrinterForm"), QStringLiteral("0"));
    printer.MealTickeMenuDispYN = s.F.ReadBool(node, QStringLiteral("MenuNameYN"), false);
    return printer;
}

TLabelPrinterSetting fnReadLabelPrinter(TSettingsFile s)
{
    const TJSONNode node = s.fnNode(QStringLiteral("Print"), QStringLiteral("Printers"), QStringLiteral("LabelPrinter"));
    TLabelPrinterSetting printer;
    printer.UsePrinter = s.F.ReadBool(node, QStringLiteral("UsePrinter"), false);
    printer.VendorName = s.F.ReadString(node, QStringLiteral("VendorName"), QStringLiteral("BIXOLON"));
    printer.PrintType = s.F.ReadString(node, QStringLiteral("PrinterType"), QStringLiteral("USB"));
    printer.ComPort = s.F.ReadString(node, QStringLiteral("ComPort"), QString());
    printer.BaudRate = s.F.ReadString(node, QStringLiteral("BaudRate"), QStringLiteral("9600"));
    printer.USBPrint = s.F.ReadString(node, QStringLiteral("DeviceName"), QString());
    printer.Net_IP = s.F.ReadString(node, QStringLiteral("IPAddress"), QString());
    printer.Net_Port = s.F.ReadInteger(node, QStringLiteral("Port"), 9100);
    const TJSONNode advanced = s.F.AddChildNode(node, QStringLiteral("AdvancedSettings"));
    TLabelPrinterConfig& config = printer.LabelPrinterConfig;
    config.Speed = s.F.ReadInteger(advanced, QStringLiteral("Speed"), 13);
    config.Density = s.F.ReadInteger(advanced, QStringLiteral("Density"), 20);
    config.Orientation = s.F.ReadInteger(advanced, QStringLiteral("Orientation"), 1);
    config.AutoCut = s.F.ReadBool(advanced, QStringLiteral("AutoCut"), false);
    config.CuttingPeriod = s.F.ReadFloat(advanced, QStringLiteral("CuttingPeriod"), 0.0);
    const TJSONNode paperNode = s.F.AddChildNode(node, QStringLiteral("PaperSettings"));
    TLabelPaperSetting& paper = printer.LabelPaper;
    paper.HorizontalMargin = s.F.ReadFloat(paperNode, QStringLiteral("HorizontalMargin"), 5.0);
    paper.VerticalMargin = s.F.ReadFloat(paperNode, QStringLiteral("VerticalMargin"), 4.0);
    paper.PaperWidth = s.F.ReadFloat(paperNode, QStringLiteral("PaperWidth"), 70.1);
    paper.PaperLength = s.F.ReadFloat(paperNode, QStringLiteral("PaperLength"), 40.8);
    paper.MediaType = s.F.ReadInteger(paperNode, QStringLiteral("MediaType"), 0);
    paper.OffSet = s.F.ReadFloat(paperNode, QStringLiteral("OffSet"), 1.5);
    paper.GapLengthORThicknessOfBlackLine
        = s.F.ReadFloat(paperNode, QStringLiteral("GapLengthORThicknessOfBlackLine"), 0.0);
    return printer;
}

// Step 8 -------------------------------------------------------------------------------

const std::array<const char*, cPrintFormTypeCount> cFormNodes { "DeliveryReceiptForm-Customer",
    "DeliveryReceiptForm-Shop", "Delivery-KitchenOrderForm", "PackagingReceiptForm-Customer",
    "PackagingReceiptForm-Shop", "Packaging-KitchenOrderForm", "Packaging-ExchangeVoucherForm",
    "ShopMealReceiptForm-Customer", "ShopMealReceiptForm-Shop", "ShopMeal-KitchenOrderForm",
    "ShopMeal-ExchangeVoucherForm" };

enum TFormRole { frCustomer, frShop, frKitchen, frExchange };

TFormRole fnFormRole(TPrintFormType type)
{
    switch (type) {
    case pfDelvCust:
    case pfPackCust:
    case pfShopMealCust:
        return frCustomer;
    case pfDelvShop:
    case pfPackShop:
    case pfShopMealShop:
        return frShop;
    case pfDelvKitchen:
    case pfPackKitchen:
    case pfShopMealKitchen:
        return frKitchen;
    default:
        return frExchange;
    }
}

void prReadLine(TSettingsFile s, const TJSONNode& form, const QString& item, const TLineFormat& defaults, TLineFormat& line)
{
    const TJSONNode node = s.F.AddChildNode(form, item);
    line.ContentType = s.F.ReadInteger(node, QStringLiteral("ContentType"), defaults.ContentType);
    const int32_t size = s.F.ReadInteger(node, QStringLiteral("LetterSize"), defaults.LetterSize);
    line.LetterSize = size >= 0 && size <= 255 ? uint8_t(size) : defaults.LetterSize;
    line.Magnification = s.F.ReadBool(node, QStringLiteral("Magnification"), defaults.Magnification);
    line.Bold = s.F.ReadBool(node, QStringLiteral("Bold"), defaults.Bold);
    line.Visible = s.F.ReadBool(node, QStringLiteral("Visible"), defaults.Visible);
}

TLineFormat fnLine(int32_t contentType, int32_t letterSize, bool bold, bool visible)
{
    return { contentType, uint8_t(letterSize), false, bold, visible };
}

TPrintOutFormat fnReadForm(TSettingsFile s, const TJSONNode& outputFormat, TPrintFormType type, const TFormFlags& flags)
{
    const TJSONNode form = s.F.AddChildNode(outputFormat, QString::fromUtf8(cFormNodes[type]));
    const TFormRole role = fnFormRole(type);
    const bool customerOrShop = role == frCustomer || role == frShop;
    const int32_t large = flags.FLarge ? 1 : 0;
    const TLineFormat none;
    TPrintOutFormat format;
    format.SetPrintFormType(type);
    prReadLine(s, form, QStringLiteral("TcktNo"), fnLine(0, large, true, true), format.TcktNo());
    prReadLine(s, form, QStringLiteral("MemberOrderCnt"), fnLine(0, 0, false, role == frShop), format.MemberOrderCnt());
    prReadLine(s, form, QStringLiteral("DelvAddr"), type == pfDelvCust ? fnLine(0, large, true, true) : none,
        format.DelvAddr());
    prReadLine(s, form, QStringLiteral("OrdConadrNo"), role == frCustomer ? fnLine(0, large, true, true) : none,
        format.OrdConadrNo());
    prReadLine(s, form, QStringLiteral("ReqPntCont"), role == frExchange ? none : fnLine(0, large, true, true),
        format.ReqPntCont());
    prReadLine(s, form, QStringLiteral("MenuGrpNm"),
        fnLine(0, large, true, role == frExchange || (customerOrShop && flags.FForm1)), format.MenuGrpNm());
    prReadLine(s, form, QStringLiteral("MenuNm"), customerOrShop ? fnLine(0, large, !flags.FForm1, true) : fnLine(1, 1, false, true),
        format.MenuNm());
    // Discount details are always printed plain; only whether they are
    // printed at all is a choice.
    const TJSONNode discount = s.F.AddChildNode(form, QStringLiteral("DiscountDetails"));
    s.F.AddKeyValue(discount, QStringLiteral("ContentType"), 0);
    s.F.AddKeyValue(discount, QStringLiteral("LetterSize"), 0);
    s.F.AddKeyValue(discount, QStringLiteral("Magnification"), false);
    s.F.AddKeyValue(discount, QStringLiteral("Bold"), false);
    format.DCDetails() = fnLine(0, 0, false, s.F.ReadBool(discount, QStringLiteral("Visible"), customerOrShop));
    prReadLine(s, form, QStringLiteral("PatstoCooCont"), fnLine(0, 0, false, role == frCustomer && flags.FOrigin),
        format.PatstoCooCont());
    // Read last, so that a fresh file holds the unit after the nine items.
    format.SetPrintOutUnit(fnOrdinal(s.F.ReadInteger(form, QStringLiteral("OutputUnit"), 0), puMenu, puOrder));
    return format;
}

} // namespace

QString fnLoginNodeName(const QString& AChannel)
{
    if (AChannel == QLatin1String("DEV") || AChannel == QLatin1String("TST"))
        return QStringLiteral("Login-") + fnCapitalize(AChannel);
    return QStringLiteral("Login");
}

void prReadRunMode(const QStringList& AArguments)
{
    if (AArguments.size() < 2)
        return;
    const QString& word = AArguments[1];
    gRunModeRelogin = word == QLatin1String("RELOGIN");
    gRunModeRerun = word == QLatin1String("RERUN");
    gRunModeAutoLogout = word == QLatin1String("AUTOLOGOUT");
}

void prLoadSettings(const TLoadSettingsContext& AContext)
{
    prRemoveLegacyAutoRun();

    if (!QFileInfo::exists(fnSettingsFile(QStringLiteral("settings.json")))) {
        if (fnLegacyMigrationStep() > 1) {
            prMigrateIniStep();
        } else {
            prMigrateLegacyIni();
            prMigrateLegacyPrinters();
        }
    }

    gSettings = std::make_unique<TJSONSetting>(fnSettingsFile(QStringLiteral("settings.json")));
    TSettingsFile settings(*gSettings);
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
    gBuiltInFontLoaded = gUseBuiltInFont && AContext.FLoadBuiltInFonts && AContext.FLoadBuiltInFonts();
    prReadRunMode(AContext.FArguments);

    TFormFlags flags;
    std::optional<TPrinterSlots> oldPrinters;
    if (!fnPrinterFileExists())
        oldPrinters = fnReadOldPrinters(settings, flags);
    gSettings->SaveToFile();
    if (oldPrinters && !fnPrinterFileExists())
        prWritePrinterFile(*oldPrinters);

    gPrinterSettings = std::make_unique<TJSONSetting>(fnSettingsFile(QStringLiteral("settings_printer.json")));
    TSettingsFile printer(*gPrinterSettings);
    QList<TPrinterSetting> printerSlots;
    for (int index = 0; index < cSlotCount; ++index)
        printerSlots.append(fnReadSlot(printer, index));
    const TPrinterSetting mealTicket = fnReadMealTicketPrinter(printer);
    const TLabelPrinterSetting label = fnReadLabelPrinter(printer);
    if (gGlobalList) {
        gGlobalList->SetPrinterList(printerSlots);
        gGlobalList->SetMealTicketPrinter(mealTicket);
        gGlobalList->SetLabelPrinter(label);
    }
    gPrinterSettings->SaveToFile();

    gReceiptFormSettings = std::make_unique<TJSONSetting>(fnSettingsFile(QStringLiteral("settings_receipt_form.json")));
    TSettingsFile receipt(*gReceiptFormSettings);
    const TJSONNode outputFormat = receipt.fnNode(QStringLiteral("OutputFormat"));
    TPrintOutFormatList formats;
    for (int type = 0; type < cPrintFormTypeCount; ++type)
        formats.insert(cPrintFormTypeNames[type], fnReadForm(receipt, outputFormat, TPrintFormType(type), flags));
    if (gGlobalList)
        gGlobalList->SetPrintOutFormatList(formats);
    gReceiptFormSettings->SaveToFile();

    const QString widgetFile = fnSettingsFile(QStringLiteral("qxwidget_settings.json"));
    if (!QFileInfo::exists(widgetFile)) {
        TJSONSetting file(widgetFile);
        const TJSONNode node = file.AddChildNode(file.rootJSON(), QStringLiteral("Widget"));
        file.AddKeyValue(node, QStringLiteral("X"), int32_t(widget.x()));
        file.AddKeyValue(node, QStringLiteral("Y"), int32_t(widget.y()));
        file.SaveToFile();
    }
}
