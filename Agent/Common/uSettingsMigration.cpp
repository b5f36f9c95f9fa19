#include "uSettingsMigration.h"

#include <array>
#include <initializer_list>

#include <QDir>
#include <QFile>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLoadSettings.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uRegistry.h"
#include "Platform/IniFile.h"

namespace {

const QString cTag = QStringLiteral("uSettingsMigration");
const QString cSettingsIni = QStringLiteral("settings.ini");
const QString cDefaultForm = QStringLiteral("기본양식");

QString fnSettingsJsonFile()
{
    return QDir(gSettingsDir.fnGet()).filePath(QStringLiteral("settings.json"));
}

QString fnSettingsIniFile()
{
    return QDir(gSettingsIniDir.fnGet()).filePath(cSettingsIni);
}

QString fnSlotName(int number)
{
    return QStringLiteral("프린터") + QString::number(number);
}

enum TValueKind { vkInteger, vkBool, vkText };

// One INI value and the settings.json key it goes to.
struct TIniCopyRow
{
    const char* FIniKey;
    const char* FJsonKey;
    TValueKind FKind;
    int32_t FDefault = 0;  // Booleans: 0 false, 1 true
    const char* FTextDefault = "";
};

void prCopyRows(const TIniFile& ini, const QString& section, TJSONSetting& json, const TJSONNode& node,
    std::initializer_list<TIniCopyRow> rows)
{
    for (const TIniCopyRow& row : rows) {
        const QString iniKey = QString::fromUtf8(row.FIniKey);
        const QString jsonKey = QString::fromUtf8(row.FJsonKey);
        switch (row.FKind) {
        case vkInteger:
            json.AddKeyValue(node, jsonKey, ini.fnReadInteger(section, iniKey, row.FDefault));
            break;
        case vkBool:
            json.AddKeyValue(node, jsonKey, ini.fnReadBool(section, iniKey, row.FDefault != 0));
            break;
        case vkText:
            json.AddKeyValue(node, jsonKey, ini.fnReadString(section, iniKey, QString::fromUtf8(row.FTextDefault)));
            break;
        }
    }
}

TJSONNode fnNode(TJSONSetting& json, const QString& lv1, const QString& lv2 = {}, const QString& lv3 = {})
{
    return json.AddChildNode(json.rootJSON(), lv1, lv2, lv3);
}

// Each "name=value" line of [NOTICE] but "OPEN" becomes a popup switch: the
// number in the value, 1 when it is none; 0 is off.
void prCopyNotices(const TIniFile& ini, TJSONSetting& json)
{
    const QString section = QStringLiteral("NOTICE");
    if (!ini.fnSectionExists(section))
        return;
    const TJSONNode node = fnNode(json, QStringLiteral("Notice"), QStringLiteral("PopUpNotice"));
    for (const auto& [name, value] : ini.fnSectionValues(section)) {
        if (name.compare(QLatin1String("OPEN"), Qt::CaseInsensitive) == 0)
            continue;
        bool ok = false;
        const int32_t number = value.toInt(&ok);
        json.AddKeyValue(node, name, (ok ? number : 1) != 0);
    }
}

// The slot as the migrations leave it in settings.json; the form is always
// the default one, which the loader turns into "0".
void prWriteMigratedSlot(TJSONSetting& json, int index, const TPrinterSetting& slot)
{
    const TJSONNode node = fnNode(json, QStringLiteral("Print"), QStringLiteral("Printers"),
        QStringLiteral("Printer%1").arg(index, 2, 10, QLatin1Char('0')));
    json.AddKeyValue(node, QStringLiteral("PrinterName"), slot.PrinterName);
    json.AddKeyValue(node, QStringLiteral("PrintLarge"), slot.PrintLarge);
    json.AddKeyValue(node, QStringLiteral("PlaceOrigin"), slot.PlaceOrigin);
    json.AddKeyValue(node, QStringLiteral("UsePrinter"), slot.UsePrinter);
    for (const TSlotReceipt& receipt : cSlotReceipts)
        if (receipt.FCustomerOrShop)
            json.AddKeyValue(node, QString::fromUtf8(receipt.FSwitchKey), slot.*receipt.FSwitch);
    for (const TSlotReceipt& receipt : cSlotReceipts)
        if (receipt.FCustomerOrShop)
            json.AddKeyValue(node, QString::fromUtf8(receipt.FCountKey), slot.*receipt.FCount);
    json.AddKeyValue(node, QStringLiteral("PrinterType"), slot.PrintType);
    json.AddKeyValue(node, QStringLiteral("ComPort"), slot.ComPort);
    json.AddKeyValue(node, QStringLiteral("BaudRate"), slot.BaudRate);
    json.AddKeyValue(node, QStringLiteral("DeviceName"), slot.USBPrint);
    json.AddKeyValue(node, QStringLiteral("IPAddress"), slot.Net_IP);
    json.AddKeyValue(node, QStringLiteral("Port"), slot.Net_Port);
    json.AddKeyValue(node, QStringLiteral("LineFeed"), slot.LineFeed);
    json.AddKeyValue(node, QStringLiteral("PrinterForm"), cDefaultForm);
    json.AddKeyValue(node, QStringLiteral("GenericPrinterYN"), slot.GenericPrinter);
}

// Rows shared by both settings.ini layouts.
void prCopyWidget(const TIniFile& ini, TJSONSetting& json)
{
    prCopyRows(ini, QStringLiteral("WIDGET"), json, fnNode(json, QStringLiteral("Widget")),
        { { "YN", "IsOn", vkBool, 1 }, { "X", "X", vkInteger }, { "Y", "Y", vkInteger },
            { "ALPHA", "Alpha", vkInteger, 155 } });
}

void prCopyLogin(const TIniFile& ini, const QString& section, TJSONSetting& json, const QString& node)
{
    prCopyRows(ini, section, json, fnNode(json, node),
        { { "AUTO", "AutoLogin", vkBool }, { "TYPE", "Type", vkInteger }, { "ID", "BusinessRegNo", vkText },
            { "PW", "AccessNo", vkText } });
}

TJSONNode fnGeneralSoundNode(TJSONSetting& json)
{
    return fnNode(json, QStringLiteral("Sound"), QStringLiteral("General"));
}

TJSONNode fnReservationSoundNode(TJSONSetting& json)
{
    return fnNode(json, QStringLiteral("Sound"), QStringLiteral("Reservation"));
}

TJSONNode fnCookTimeNode(TJSONSetting& json)
{
    return fnNode(json, QStringLiteral("Cooking&DeliveryTime"));
}

// The automatic-acceptance switch goes where the login reads it: under the
// login id, which is the 14-character business id (a 10-digit number gets
// "0000", as at the login).
QString fnAutoOrderLoginId(const QString& section)
{
    return section.size() == 10 ? section + QStringLiteral("0000") : section;
}

void prCopyAutoOrders(const TIniFile& ini, TJSONSetting& json)
{
    for (const QString& section : ini.fnSections()) {
        if (!fnIsNumber(section))
            continue;
        prCopyRows(ini, section, json,
            fnNode(json, QStringLiteral("Auto"), QStringLiteral("AutomaticOrderReception"),
                fnAutoOrderLoginId(section)),
            { { "ORDER", "IsUse", vkBool, 1 }, { "ORDER_DELVAGENTCD", "DeliveryAgencyCode", vkText } });
    }
}

TPrinterSetting fnIniStepSlot(const TIniFile& ini, int index)
{
    const QString section = QStringLiteral("Printer%1").arg(index, 2, 10, QLatin1Char('0'));
    TPrinterSetting slot;
    slot.PrinterName = fnSlotName(index + 1);
    slot.PrintLarge = ini.fnReadBool(section, QStringLiteral("PrintLarge"), true);
    slot.PlaceOrigin = ini.fnReadBool(section, QStringLiteral("PlaceOrigin"), true);
    slot.UsePrinter = ini.fnReadBool(section, QStringLiteral("UsePrinter"), false);
    for (const TSlotReceipt& receipt : cSlotReceipts) {
        if (!receipt.FCustomerOrShop)
            continue;
        slot.*receipt.FSwitch = ini.fnReadBool(section, QString::fromUtf8(receipt.FIniSwitchKey), true);
        slot.*receipt.FCount = ini.fnReadInteger(section, QString::fromUtf8(receipt.FIniCountKey), 1);
    }
    slot.PrintType = ini.fnReadString(section, QStringLiteral("PrintType"), QStringLiteral("COM"));
    slot.ComPort = ini.fnReadString(section, QStringLiteral("ComPort"), QString());
    slot.BaudRate = ini.fnReadString(section, QStringLiteral("BaudRate"), QStringLiteral("9600"));
    slot.USBPrint = ini.fnReadString(section, QStringLiteral("USBPrint"), QString());
    slot.Net_IP = ini.fnReadString(section, QStringLiteral("Net_IP"), QString());
    slot.Net_Port = ini.fnReadInteger(section, QStringLiteral("Net_Port"), 9100);
    slot.LineFeed = ini.fnReadInteger(section, QStringLiteral("LineFeed"), 0);
    slot.GenericPrinter = ini.fnReadBool(section, QStringLiteral("Generic_Printer"), false);
    return slot;
}

// Only that file, and its folder only when left empty (rmdir refuses a folder
// that still holds anything) and when it is not the program folder.
void prRemoveSettingsIni()
{
    const QString folder = QDir::cleanPath(gSettingsIniDir.fnGet());
    if (!QFile::remove(QDir(folder).filePath(cSettingsIni))) {
        prWriteLog(llFailure, fnLogText(cTag, QStringLiteral("Failed to delete settings.ini.")));
        return;
    }
    if (folder.compare(QDir::cleanPath(gAppDir.fnGet()), Qt::CaseInsensitive) != 0)
        QDir().rmdir(folder);
}

// The oldest printer file: one section per slot, the port chosen by PRT.
struct TLegacyReceiptKey
{
    const char* FSwitchKey;
    bool TPrinterSetting::*FSwitch;
    const char* FCountKey;
    int32_t TPrinterSetting::*FCount;
};

// Customer and shop slips of delivery (DIV_D), packaging (DIV_P / DIVP) and
// shop meal (DIV_T); C the customer, S the shop, a doubled letter the count.
const std::array<TLegacyReceiptKey, 6> cLegacyReceiptKeys { {
    { "DIV_DC", &TPrinterSetting::DeliCheck_custom, "DIV_DCC", &TPrinterSetting::DeliCount_custom },
    { "DIV_DS", &TPrinterSetting::DeliCheck_shop, "DIV_DSS", &TPrinterSetting::DeliCount_shop },
    { "DIV_PC", &TPrinterSetting::PackCheck_custom, "DIV_PCC", &TPrinterSetting::PackCount_custom },
    { "DIVPS", &TPrinterSetting::PackCheck_shop, "DIVPSS", &TPrinterSetting::PackCount_shop },
    { "DIV_TC", &TPrinterSetting::RevCheck_custom, "DIV_TCC", &TPrinterSetting::RevCount_custom },
    { "DIV_TS", &TPrinterSetting::RevCheck_shop, "DIV_TSS", &TPrinterSetting::RevCount_shop },
} };

struct TLegacyPort
{
    const char* FPrintType;
    const char* FPortKey;
};
// By the value of PRT.
const std::array<TLegacyPort, 3> cLegacyPorts { { { "COM", "PRT_P" }, { "USB", "PRT_U" }, { "NET", "PRT_N" } } };

TPrinterSetting fnLegacySlot(const TIniFile& ini, int number)
{
    const QString section = QStringLiteral("PRT") + QString::number(number);
    TPrinterSetting slot;
    slot.PrinterName = fnSlotName(number);
    const int32_t port = ini.fnReadInteger(section, QStringLiteral("PRT"), 0);
    const bool inUse = ini.fnSectionExists(section) && port >= 0 && port < int32_t(cLegacyPorts.size())
        && !ini.fnReadString(section, QString::fromUtf8(cLegacyPorts[port].FPortKey), QString()).isEmpty();
    if (!inUse) {
        slot.UsePrinter = false;
        slot.PForm = cDefaultForm;
        return slot;
    }
    slot.UsePrinter = true;
    slot.PrintType = QString::fromUtf8(cLegacyPorts[port].FPrintType);
    slot.PrintLarge = ini.fnReadBool(section, QStringLiteral("FONT"), false);
    slot.PlaceOrigin = ini.fnReadBool(section, QStringLiteral("ORIGIN"), true);
    for (const TLegacyReceiptKey& key : cLegacyReceiptKeys) {
        slot.*key.FSwitch = ini.fnReadBool(section, QString::fromUtf8(key.FSwitchKey), true);
        slot.*key.FCount = ini.fnReadInteger(section, QString::fromUtf8(key.FCountKey), 1);
    }
    slot.ComPort = ini.fnReadString(section, QStringLiteral("PRT_P"), QString());
    slot.BaudRate = ini.fnReadString(section, QStringLiteral("PRT_B"), QStringLiteral("9600"));
    slot.LineFeed = ini.fnReadInteger(section, QStringLiteral("PRT_L"), 0);
    slot.USBPrint = ini.fnReadString(section, QStringLiteral("PRT_U"), QString());
    slot.Net_IP = ini.fnReadString(section, QStringLiteral("PRT_N"), QString());
    slot.Net_Port = ini.fnReadInteger(section, QStringLiteral("PRT_NP"), 9100);
    slot.PForm = ini.fnReadString(section, QStringLiteral("COM"), cDefaultForm);
    return slot;
}

void prCopyLegacyIni(const TIniFile& ini, const QString& loginNode)
{
    TJSONSetting json(fnSettingsJsonFile());
    prCopyWidget(ini, json);
    prCopyLogin(ini, QStringLiteral("LOGIN"), json, loginNode);
    prCopyRows(ini, QStringLiteral("OPTION"), json, fnGeneralSoundNode(json),
        { { "CYCLECOUNT", "CycleCount", vkInteger }, { "CYCLETIME", "CycleTime", vkInteger, 1 },
            { "VOLUME", "Volume", vkInteger, 10 }, { "GREETING", "Greeting", vkBool, 1 },
            { "DELIVERY", "Delivery", vkBool, 1 }, { "PACKAGING", "Packaging", vkBool, 1 },
            { "TABLING", "ShopMeal", vkBool, 1 }, { "BOOKING", "Reservation", vkBool, 1 } });
    prCopyRows(ini, QStringLiteral("OPTION"), json, fnReservationSoundNode(json),
        { { "CYCLECOUNT_CC", "CycleCount", vkInteger, 1 }, { "CYCLETIME_CC", "CycleTime", vkInteger, 1 },
            { "VOLUME_CC", "Volume", vkInteger, 10 }, { "BOOK_CANCEL", "CancelReservation", vkBool, 1 },
            { "CHANGE_COOK", "StartCooking", vkBool, 1 } });
    prCopyRows(ini, QStringLiteral("COOK"), json, fnCookTimeNode(json),
        { { "COOKTIME", "Cooking+DeliveryTime", vkInteger, 40 }, { "PACK_COOKTIME", "CookingTime", vkInteger, 20 },
            { "AUTO_COOKTIME", "AutomaticCookingSwitchingTime", vkInteger, 30 } });
    json.SaveToFile();
}


} // namespace

int32_t fnLegacyMigrationStep()
{
    const std::optional<TIniFile> ini = TIniFile::fnLoad(fnSettingsIniFile());
    return ini ? ini->fnReadInteger(QStringLiteral("UPDATE"), QStringLiteral("MIGRATION_YN"), 0) : 0;
}

void prMigrateIniStep()
{
    const std::optional<TIniFile> ini = TIniFile::fnLoad(fnSettingsIniFile());
    if (!ini)
        return;
    TJSONSetting json(fnSettingsJsonFile());
    prCopyRows(*ini, QStringLiteral("UPDATE"), json, fnNode(json, QStringLiteral("Update")),
        { { "MIGRATION_YN", "MigrationStep", vkInteger, 2 } });
    prCopyWidget(*ini, json);
    const TJSONNode notifyNode = fnNode(json, QStringLiteral("Widget"), QStringLiteral("OrderNotificationWindow"));
    prCopyRows(*ini, QStringLiteral("NOTICE_WINDOW"), json, notifyNode, { { "YN", "IsOn", vkBool } });
    for (const QString& key : { QStringLiteral("X"), QStringLiteral("Y") })
        if (ini->fnValueExists(QStringLiteral("NOTIFY_WINDOW"), key))
            json.AddKeyValue(notifyNode, key, ini->fnReadInteger(QStringLiteral("NOTIFY_WINDOW"), key, 0));
    prCopyLogin(*ini, QStringLiteral("LOGIN_DEV"), json, QStringLiteral("Login-Dev"));
    prCopyLogin(*ini, QStringLiteral("LOGIN_TST"), json, QStringLiteral("Login-Tst"));
    prCopyLogin(*ini, QStringLiteral("LOGIN"), json, QStringLiteral("Login"));
    prCopyRows(*ini, QStringLiteral("OPTION"), json, fnGeneralSoundNode(json),
        { { "CYCLECOUNT", "CycleCount", vkInteger }, { "CYCLETIME", "CycleTime", vkInteger, 1 },
            { "VOLUME", "Volume", vkInteger, 10 }, { "GREETING", "Greeting", vkBool, 1 },
            { "DELIVERY", "Delivery", vkBool, 1 }, { "PACKAGING", "Packaging", vkBool, 1 },
            { "SHOPMEAL", "ShopMeal", vkBool, 1 }, { "RESERVATION", "Reservation", vkBool, 1 } });
    prCopyRows(*ini, QStringLiteral("OPTION"), json, fnReservationSoundNode(json),
        { { "RESERVE_CYCLECOUNT", "CycleCount", vkInteger, 1 }, { "RESERVE_CYCLETIME", "CycleTime", vkInteger, 1 },
            { "RESERVE_VOLUME", "Volume", vkInteger, 10 }, { "RESERVE_CANCEL", "CancelReservation", vkBool, 1 },
            { "COOKING_START", "StartCooking", vkBool, 1 } });
    prCopyRows(*ini, QStringLiteral("COOK"), json, fnCookTimeNode(json),
        { { "COOKTIME", "Cooking+DeliveryTime", vkInteger, 40 }, { "PACK_COOKTIME", "CookingTime", vkInteger, 20 },
            { "AUTO_SWITCH_COOKTIME", "AutomaticCookingSwitchingTime", vkInteger, 30 } });
    prCopyRows(*ini, QStringLiteral("NETWORK"), json, fnNode(json, QStringLiteral("Network")),
        { { "SOCKET_TEST_TIMEOUT", "SocketTestTimeOut", vkInteger, 10 },
            { "HTTP_READ_TIMEOUT", "HttpReadTimeOut", vkInteger, 30 },
            { "TCP_CONNECTION_TIMEOUT", "TCPConnectionTimeOut", vkInteger, 0 },
            { "TCP_KEEP_ALIVE_ENABLE", "TCPKeepAliveEnable", vkBool, 0 },
            { "TCP_KEEP_ALIVE_TIME", "TCPKeepAliveTime", vkInteger, 0 },
            { "TCP_KEEP_ALIVE_INTERVAL", "TCPKeepAliveInterval", vkInteger, 0 },
            { "TCP_WATCHDOG_ENABLE", "TCPWatchDogEnable", vkBool, 1 },
            { "TCP_WATCHDOG_INTERVAL", "TCPWatchDogInterval", vkInteger, 10 },
            { "TCP_WATCHDOG_ATTEMPTS", "TCPWatchDogAttempts", vkInteger, 100 },
            { "STOMP_HEARTBEAT_ENABLE", "STOMPHeartBeatEnable", vkBool, 1 },
            { "STOMP_HEARTBEAT_INCOMING", "STOMPHeartBeatIncoming", vkInteger, 350 },
            { "STOMP_HEARTBEAT_OUTGOING", "STOMPHeartBeatOutgoing", vkInteger, 0 } });
    prCopyRows(*ini, QStringLiteral("STOMPRabbitMQ"), json,
        fnNode(json, QStringLiteral("Network"), QStringLiteral("STOMPRabbitMQ")),
        { { "LastQueueName", "LastQueueName", vkText } });
    prCopyRows(*ini, QStringLiteral("OPCENTER"), json, fnNode(json, QStringLiteral("CustomerServiceCenter")),
        { { "TEL", "Tel", vkText }, { "TM", "OperationTime", vkText } });
    const TJSONNode screen = fnNode(json, QStringLiteral("Screen"));
    prCopyRows(*ini, QStringLiteral("SCREEN"), json, screen, { { "X", "X", vkInteger }, { "Y", "Y", vkInteger } });
    json.AddKeyValue(screen, QStringLiteral("gdiScaling"), false);
    prCopyRows(*ini, QStringLiteral("Fonts"), json, fnNode(json, QStringLiteral("Screen"), QStringLiteral("Fonts")),
        { { "UseBuiltInFont", "UseBuiltInFont", vkBool, 1 } });
    prCopyRows(*ini, QStringLiteral("ROBOT"), json, fnNode(json, QStringLiteral("Robot")),
        { { "KMRobotTrayCount", "RobotTrayCount-KaKaoMobility", vkInteger, 3 } });
    const TJSONNode print = fnNode(json, QStringLiteral("Print"));
    prCopyRows(*ini, QStringLiteral("AUTO"), json, print,
        { { "APPPRINT", "PrintReceipt-OrderReceptionApp", vkBool, 1 } });
    prCopyRows(*ini, QStringLiteral("PRINTER"), json, print, { { "PrintWaitngTime", "PrintWaitngTime", vkInteger, 1 } });
    for (int index = 0; index < 5; ++index)
        prWriteMigratedSlot(json, index, fnIniStepSlot(*ini, index));
    prCopyNotices(*ini, json);
    const TJSONNode autoNode = fnNode(json, QStringLiteral("Auto"));
    prCopyRows(*ini, QStringLiteral("AUTORUN"), json, autoNode, { { "START", "Auto-Run", vkBool, 1 } });
    json.AddKeyValue(autoNode, QStringLiteral("IsUseTaskScheduler"), false);
    prCopyAutoOrders(*ini, json);
    if (!json.SaveToFile())
        return;
    prRemoveSettingsIni();
}

void prMigrateLegacyIni()
{
    const QString channel = gChannel.fnGet();
    QString fileName = fnSettingsIniFile();
    if (channel == QLatin1String("DEV") || channel == QLatin1String("TST")) {
        const QString documents = fnGetPersonalFolder();
        fileName = documents.isEmpty()
            ? QString()
            : QDir(documents).filePath(
                (channel == QLatin1String("DEV") ? QStringLiteral("QXAgent_dev/") : QStringLiteral("QXAgent_tst/"))
                + cSettingsIni);
    }
    if (const std::optional<TIniFile> ini = fileName.isEmpty() ? std::nullopt : TIniFile::fnLoad(fileName))
        prCopyLegacyIni(*ini, fnLoginNodeName(channel));
    // Older installations kept the device id and tokens also without a
    // settings.ini.
    prMigrateLegacyRegistryValues();
}

void prMigrateLegacyRegistryValues()
{
    const QString channel = gChannel.fnGet();
    const QString legacyKey = channel == QLatin1String("DEV") ? QStringLiteral("Software\\QXAgentDev")
        : channel == QLatin1String("TST")                    ? QStringLiteral("Software\\QXAgentTst")
                                                              : QStringLiteral("Software\\QXAgent");
    for (const QString& name :
        { QStringLiteral("PCAgentGUID"), QStringLiteral("QXtoken"), QStringLiteral("QXtoken_Auto") }) {
        const QString value = fnReadRegValueAt(legacyKey, name, QString());
        if (value.isEmpty())
            continue;
        prWriteRegValue(name, value);
        if (name == QLatin1String("PCAgentGUID"))
            gDeviceUUID.prSet(value);
    }
}

void prMigrateLegacyPrinters()
{
    const std::optional<TIniFile> ini
        = TIniFile::fnLoad(QDir(gAppDir.fnGet()).filePath(QStringLiteral("pkpullConf.pkn")));
    if (!ini)
        return;
    gLegacyAutoOrder = ini->fnReadBool(QStringLiteral("AUTO"), QStringLiteral("ORDER"), false);
    const bool appPrint = ini->fnReadBool(QStringLiteral("AUTO"), QStringLiteral("APPPRINT"), true);
    QList<TPrinterSetting> printerSlots;
    for (int number = 1; number <= 5; ++number)
        printerSlots.append(fnLegacySlot(*ini, number));
    if (gGlobalList)
        gGlobalList->SetPrinterList(printerSlots);

    TJSONSetting json(fnSettingsJsonFile());
    json.AddKeyValue(fnNode(json, QStringLiteral("Print")), QStringLiteral("PrintReceipt-OrderReceptionApp"), appPrint);
    for (int index = 0; index < printerSlots.size(); ++index)
        prWriteMigratedSlot(json, index, printerSlots[index]);
    prCopyNotices(*ini, json);
    json.SaveToFile();
}
