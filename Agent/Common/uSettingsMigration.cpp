/*
 * Copies settings of older installations into settings.json from three INI layouts: the newest
 * settings.ini, the older settings.ini of the channel, and the oldest printer file pkpullConf.pkn,
 * plus values from an older registry key. Each public routine loads its INI through
 * TIniFile::fnLoad, opens its own TJSONSetting, writes into it and saves it. Most values go
 * through table rows (TIniCopyRow) that prCopyRows reads and writes one by one. A row whose INI
 * value is missing still writes that key's own default, so the JSON ends up with the same keys
 * either way. Only prMigrateIniStep deletes its INI, and only after settings.json saved.
 */
#include "uSettingsMigration.h"

#include <array>
#include <initializer_list>
#include <optional>

#include <QDir>
#include <QFile>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uRegistry.h"
#include "Agent/Common/uSettingKeys.h"
#include "Platform/IniFile.h"

namespace {

const QString cTag = QStringLiteral("uSettingsMigration");
const QString cSettingsIni = QStringLiteral("settings.ini");

// settings.json and settings.ini live in two folders that may differ, gSettingsDir and
// gSettingsIniDir; each path is worked out again on every call.
QString fnSettingsJsonFile()
{
    return QDir(gSettingsDir.fnGet()).filePath(QStringLiteral("settings.json"));
}

QString fnSettingsIniFile()
{
    return QDir(gSettingsIniDir.fnGet()).filePath(cSettingsIni);
}

// The slot's default printer name followed by its 1-based number; slot 3 gets that name with "3"
// appended.
QString fnSlotName(int number)
{
    return fnSettingValue(cSlotPrinterName.FDefault) + QString::number(number);
}

QString fnDefaultForm()
{
    return fnSettingValue(cSlotPrinterForm.FDefault);
}

// Chooses both the INI read (integer, bool or string) and the type of the JSON value written.
enum TValueKind { vkInteger, vkBool, vkText };

// One INI value and the settings.json key it goes to. The INI file's default
// is the key's own (its added value, else the default of its read) unless
// the row names another.
struct TIniCopyRow
{
    // Default order: the row's own iniDefault, else the key's FAdded, else its FDefault. The
    // CYCLETIME row passes cIniCycleTime, so that row falls back to 1 whatever the key's defaults
    // are.
    TIniCopyRow(const char* iniKey, const TIntSetting& key, std::optional<int32_t> iniDefault = {})
        : FIniKey(iniKey)
        , FJsonKey(key.FKey)
        , FKind(vkInteger)
        , FDefault(iniDefault.value_or(key.FAdded.value_or(key.FDefault)))
    {
    }
    // A bool default is stored as 0 or 1 in FDefault, and prCopyRows turns it back with != 0.
    TIniCopyRow(const char* iniKey, const TBoolSetting& key)
        : FIniKey(iniKey)
        , FJsonKey(key.FKey)
        , FKind(vkBool)
        , FDefault(key.FAdded.value_or(key.FDefault) ? 1 : 0)
    {
    }
    // Text rows keep their default in FTextDefault; FDefault stays 0 and is not used for them.
    TIniCopyRow(const char* iniKey, const TTextSetting& key)
        : FIniKey(iniKey)
        , FJsonKey(key.FKey)
        , FKind(vkText)
        , FTextDefault(key.FAdded.value_or(key.FDefault))
    {
    }

    // Raw pointers are stored, so the strings must outlive the row. Rows are built in the
    // initializer list of a prCopyRows call and used only during that call.
    const char* FIniKey;
    const char* FJsonKey;
    TValueKind FKind;
    int32_t FDefault = 0;  // Booleans: 0 false, 1 true
    const char* FTextDefault = "";
};

// Every row is written in list order, whether or not the section or key exists in the INI; a
// missing value writes the row's default.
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

// A path of up to three names under the JSON root, handed to AddChildNode; the names left empty
// are passed through as empty.
TJSONNode fnNode(TJSONSetting& json, const QString& lv1, const QString& lv2 = {}, const QString& lv3 = {})
{
    return json.AddChildNode(json.rootJSON(), lv1, lv2, lv3);
}

TJSONNode fnNode(TJSONSetting& json, const TSettingNode& node)
{
    return fnSettingNode(json, node);
}

// Each "name=value" line of [NOTICE] but "OPEN" becomes a popup switch: the
// number in the value, 1 when it is none; 0 is off.
void prCopyNotices(const TIniFile& ini, TJSONSetting& json)
{
    // When the section is missing, nothing is written, and not even the popup node is created.
    const QString section = QStringLiteral("NOTICE");
    if (!ini.fnSectionExists(section))
        return;
    const TJSONNode node = fnNode(json, cPopUpNoticeNode);
    for (const auto& [name, value] : ini.fnSectionValues(section)) {
        if (name.compare(QLatin1String("OPEN"), Qt::CaseInsensitive) == 0)
            continue;
        bool ok = false;
        // Value "2" gives true, "0" gives false, and a value that is not a number such as "abc"
        // fails toInt and counts as 1, so true.
        const int32_t number = value.toInt(&ok);
        json.AddKeyValue(node, name, (ok ? number : 1) != 0);
    }
}

// The slot as the migrations leave it in settings.json; the form is always
// the default one, which the loader turns into "0".
void prWriteMigratedSlot(TJSONSetting& json, int index, const TPrinterSetting& slot)
{
    // The slot node sits under the printers node, named by the 0-based index through
    // fnPrinterSlotNode.
    const TJSONNode node = json.AddChildNode(fnNode(json, cPrintersNode), fnPrinterSlotNode(index));
    prWriteSetting(json, cSlotPrinterName, node, slot.PrinterName);
    prWriteSetting(json, cSlotPrintLarge, node, slot.PrintLarge);
    prWriteSetting(json, cSlotPlaceOrigin, node, slot.PlaceOrigin);
    prWriteSetting(json, cSlotUsePrinter, node, slot.UsePrinter);
    // Only receipts marked FCustomerOrShop are written. All of their switch keys are written
    // first, then all of their count keys.
    for (const TSlotReceipt& receipt : cSlotReceipts)
        if (receipt.FCustomerOrShop)
            json.AddKeyValue(node, QString::fromUtf8(receipt.FSwitchKey), slot.*receipt.FSwitch);
    for (const TSlotReceipt& receipt : cSlotReceipts)
        if (receipt.FCustomerOrShop)
            json.AddKeyValue(node, QString::fromUtf8(receipt.FCountKey), slot.*receipt.FCount);
    // PrintType and the port fields of the slot are written by prWritePrinterPort.
    prWritePrinterPort(json, node, slot);
    prWriteSetting(json, cSlotLineFeed, node, slot.LineFeed);
    prWriteSetting(json, cSlotPrinterForm, node, fnDefaultForm());
    prWriteSetting(json, cSlotGenericPrinter, node, slot.GenericPrinter);
}

// Rows shared by both settings.ini layouts.
void prCopyWidget(const TIniFile& ini, TJSONSetting& json)
{
    prCopyRows(ini, QStringLiteral("WIDGET"), json, fnNode(json, cWidgetNode),
        { { "YN", cWidgetOn }, { "X", cWidgetX }, { "Y", cWidgetY }, { "ALPHA", cWidgetAlpha } });
}

// The section (LOGIN, LOGIN_DEV or LOGIN_TST) and the target node both vary by channel, and the
// same four rows are used each time.
void prCopyLogin(const TIniFile& ini, const QString& section, TJSONSetting& json, const QString& node)
{
    prCopyRows(ini, section, json, fnNode(json, node),
        { { "AUTO", cLoginAutoLogin }, { "TYPE", cLoginType }, { "ID", cLoginBizRegNo },
            { "PW", cLoginAccessNo } });
}

// Older versions paused one second between rounds of an alert by default.
constexpr int32_t cIniCycleTime = 1;

// The sound options of both settings.ini layouts, which name some of them
// differently: the shop-meal and reservation switches, and the five options
// of reservations.
void prCopySounds(const TIniFile& ini, TJSONSetting& json, const std::array<const char*, 2>& general,
    const std::array<const char*, 5>& reservation)
{
    // general is {shop-meal key, reservation key}. reservation must list the count, time, volume,
    // cancel and start-cooking keys in that order, because each position is bound to a fixed JSON
    // key.
    const QString section = QStringLiteral("OPTION");
    prCopyRows(ini, section, json, fnNode(json, cGeneralSoundNode),
        { { "CYCLECOUNT", cSoundCycleCount }, { "CYCLETIME", cSoundCycleTime, cIniCycleTime },
            { "VOLUME", cSoundVolume }, { "GREETING", cSoundGreeting }, { "DELIVERY", cSoundDelivery },
            { "PACKAGING", cSoundPackaging }, { general[0], cSoundShopMeal }, { general[1], cSoundReservation } });
    prCopyRows(ini, section, json, fnNode(json, cReservationSoundNode),
        { { reservation[0], cReservationCycleCount }, { reservation[1], cReservationCycleTime },
            { reservation[2], cReservationVolume }, { reservation[3], cReservationCancel },
            { reservation[4], cReservationStartCooking } });
}

void prCopyCookTimes(const TIniFile& ini, TJSONSetting& json, const char* autoSwitchKey)
{
    // COOKTIME goes to the delivery cook time and PACK_COOKTIME to the plain cook time. Only the
    // name of the automatic switch differs between layouts.
    prCopyRows(ini, QStringLiteral("COOK"), json, fnNode(json, cCookTimeNode),
        { { "COOKTIME", cCookDeliveryTime }, { "PACK_COOKTIME", cCookTime }, { autoSwitchKey, cAutoSwitchCookTime } });
}

// The automatic-acceptance switch goes where the login reads it: under the
// login id, which is the 14-character business id (a 10-digit number gets
// "0000", as at the login).
QString fnAutoOrderLoginId(const QString& section)
{
    // "1234567890" becomes "12345678900000"; a section name of any other length, such as 14
    // digits, is used unchanged.
    return section.size() == 10 ? section + QStringLiteral("0000") : section;
}

void prCopyAutoOrders(const TIniFile& ini, TJSONSetting& json)
{
    // Only sections whose whole name is a number are taken as per-business sections. Each one
    // writes ORDER and ORDER_DELVAGENTCD under auto, order reception, then its login id.
    for (const QString& section : ini.fnSections()) {
        if (!fnIsNumber(section))
            continue;
        prCopyRows(ini, section, json,
            fnNode(json, QString::fromUtf8(cAutoNode.FLv1), QString::fromUtf8(cAutoOrderReceptionNode),
                fnAutoOrderLoginId(section)),
            { { "ORDER", cAutoOrderUse },
                { "ORDER_DELVAGENTCD", cAutoOrderDeliveryAgency } });
    }
}

// Sections are named Printer followed by the 0-based index padded to two digits: index 4 reads
// "Printer04" and gets the name ending in "5", and index 12 reads "Printer12".
TPrinterSetting fnIniStepSlot(const TIniFile& ini, int index)
{
    const QString section = QStringLiteral("Printer%1").arg(index, 2, 10, QLatin1Char('0'));
    TPrinterSetting slot;
    slot.PrinterName = fnSlotName(index + 1);
    slot.PrintLarge = ini.fnReadBool(section, QStringLiteral("PrintLarge"), true);
    slot.PlaceOrigin = ini.fnReadBool(section, QStringLiteral("PlaceOrigin"), true);
    slot.UsePrinter = ini.fnReadBool(section, QStringLiteral("UsePrinter"), false);
    // Receipts not marked FCustomerOrShop are neither read here nor written by
    // prWriteMigratedSlot, so they keep the TPrinterSetting defaults.
    for (const TSlotReceipt& receipt : cSlotReceipts) {
        if (!receipt.FCustomerOrShop)
            continue;
        slot.*receipt.FSwitch = ini.fnReadBool(section, QString::fromUtf8(receipt.FIniSwitchKey), true);
        slot.*receipt.FCount = ini.fnReadInteger(section, QString::fromUtf8(receipt.FIniCountKey), cSlotReceiptCopies);
    }
    // Missing port values fall back to COM, 9600 baud and network port 9100.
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
    // Both paths go through cleanPath and are compared case-insensitively, so a trailing separator
    // or different letter case still matches the program folder. If the file can't be removed, the
    // failure is logged and the folder is left alone.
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
    // One legacy receipt: the INI key of its on/off switch and of its copy count, and the
    // TPrinterSetting members they fill.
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

// The value of PRT is the index into cLegacyPorts: 0 is COM with PRT_P, 1 is USB with PRT_U, 2 is
// NET with PRT_N.
struct TLegacyPort
{
    const char* FPrintType;
    const char* FPortKey;
};
// By the value of PRT.
const std::array<TLegacyPort, 3> cLegacyPorts { { { "COM", "PRT_P" }, { "USB", "PRT_U" }, { "NET", "PRT_N" } } };

// Sections are PRT1, PRT2 and so on, numbered from 1.
TPrinterSetting fnLegacySlot(const TIniFile& ini, int number)
{
    const QString section = QStringLiteral("PRT") + QString::number(number);
    TPrinterSetting slot;
    slot.PrinterName = fnSlotName(number);
    const int32_t port = ini.fnReadInteger(section, QStringLiteral("PRT"), 0);
    // The range test comes before cLegacyPorts[port] in the && chain, so an out-of-range PRT such
    // as 5 or -1 never indexes the array. PRT=1 with an empty PRT_U also counts as not in use.
    const bool inUse = ini.fnSectionExists(section) && port >= 0 && port < int32_t(cLegacyPorts.size())
        && !ini.fnReadString(section, QString::fromUtf8(cLegacyPorts[port].FPortKey), QString()).isEmpty();
    // An unused slot keeps only its name, UsePrinter false and the default form; its other fields
    // keep the TPrinterSetting defaults.
    if (!inUse) {
        slot.UsePrinter = false;
        slot.PForm = fnDefaultForm();
        return slot;
    }
    slot.UsePrinter = true;
    slot.PrintType = QString::fromUtf8(cLegacyPorts[port].FPrintType);
    // Defaults differ from the newer layout: large print defaults to off here, and each receipt
    // count defaults to 1.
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
    // The form is read from the key "COM" and falls back to the default form.
    slot.PForm = ini.fnReadString(section, QStringLiteral("COM"), fnDefaultForm());
    return slot;
}

// Writes one login node, chosen by the caller's channel, and uses the old names of the sound and
// cook keys. This file is left in place after the copy.
void prCopyLegacyIni(const TIniFile& ini, const QString& loginNode)
{
    TJSONSetting json(fnSettingsJsonFile());
    prCopyWidget(ini, json);
    prCopyLogin(ini, QStringLiteral("LOGIN"), json, loginNode);
    prCopySounds(ini, json, { "TABLING", "BOOKING" },
        { "CYCLECOUNT_CC", "CYCLETIME_CC", "VOLUME_CC", "BOOK_CANCEL", "CHANGE_COOK" });
    prCopyCookTimes(ini, json, "AUTO_COOKTIME");
    json.SaveToFile();
}


} // namespace

int32_t fnLegacyMigrationStep()
{
    // Loads the whole file to read this one value; the file not loading and the value being absent
    // both give 0.
    const std::optional<TIniFile> ini = TIniFile::fnLoad(fnSettingsIniFile());
    return ini ? ini->fnReadInteger(QStringLiteral("UPDATE"), QStringLiteral("MIGRATION_YN"), 0) : 0;
}

void prMigrateIniStep()
{
    const std::optional<TIniFile> ini = TIniFile::fnLoad(fnSettingsIniFile());
    // Without settings.ini nothing is written and settings.json is not opened.
    if (!ini)
        return;
    TJSONSetting json(fnSettingsJsonFile());
    prCopyRows(*ini, QStringLiteral("UPDATE"), json, fnNode(json, cUpdateNode),
        { { "MIGRATION_YN", cMigrationStep } });
    prCopyWidget(*ini, json);
    // The on switch comes from NOTICE_WINDOW, but X and Y come from NOTIFY_WINDOW, each under the
    // key's own name. Unlike prCopyRows, X and Y are written only when present, so a missing
    // coordinate stays absent from the JSON.
    const TJSONNode notifyNode = fnNode(json, cNotificationWindowNode);
    prCopyRows(*ini, QStringLiteral("NOTICE_WINDOW"), json, notifyNode, { { "YN", cNotificationWindowOn } });
    for (const TIntSetting* setting : { &cNotificationWindowX, &cNotificationWindowY }) {
        const QString key = setting->fnKey();
        if (ini->fnValueExists(QStringLiteral("NOTIFY_WINDOW"), key))
            prWriteSetting(json, *setting, notifyNode, ini->fnReadInteger(QStringLiteral("NOTIFY_WINDOW"), key, 0));
    }
    // The three login sections go to the DEV, TST and default login nodes in turn.
    prCopyLogin(*ini, QStringLiteral("LOGIN_DEV"), json, fnLoginNodeName(QStringLiteral("DEV")));
    prCopyLogin(*ini, QStringLiteral("LOGIN_TST"), json, fnLoginNodeName(QStringLiteral("TST")));
    prCopyLogin(*ini, QStringLiteral("LOGIN"), json, fnLoginNodeName(QString()));
    prCopySounds(*ini, json, { "SHOPMEAL", "RESERVATION" },
        { "RESERVE_CYCLECOUNT", "RESERVE_CYCLETIME", "RESERVE_VOLUME", "RESERVE_CANCEL", "COOKING_START" });
    prCopyCookTimes(*ini, json, "AUTO_SWITCH_COOKTIME");
    prCopyRows(*ini, QStringLiteral("NETWORK"), json, fnNode(json, cNetworkNode),
        { { "SOCKET_TEST_TIMEOUT", cSocketTestTimeOut },
            { "HTTP_READ_TIMEOUT", cHttpReadTimeOut },
            { "TCP_CONNECTION_TIMEOUT", cTcpConnectionTimeOut },
            { "TCP_KEEP_ALIVE_ENABLE", cTcpKeepAliveEnable },
            { "TCP_KEEP_ALIVE_TIME", cTcpKeepAliveTime },
            { "TCP_KEEP_ALIVE_INTERVAL", cTcpKeepAliveInterval },
            { "TCP_WATCHDOG_ENABLE", cTcpWatchDogEnable },
            { "TCP_WATCHDOG_INTERVAL", cTcpWatchDogInterval },
            { "TCP_WATCHDOG_ATTEMPTS", cTcpWatchDogAttempts },
            { "STOMP_HEARTBEAT_ENABLE", cStompHeartBeatEnable },
            { "STOMP_HEARTBEAT_INCOMING", cStompHeartBeatIncoming },
            { "STOMP_HEARTBEAT_OUTGOING", cStompHeartBeatOutgoing } });
    prCopyRows(*ini, QStringLiteral("STOMPRabbitMQ"), json, fnNode(json, cRabbitMQNode),
        { { "LastQueueName", cLastQueueName } });
    prCopyRows(*ini, QStringLiteral("OPCENTER"), json, fnNode(json, cServiceCenterNode),
        { { "TEL", cServiceCenterTel }, { "TM", cServiceCenterTime } });
    const TJSONNode screen = fnNode(json, cScreenNode);
    prCopyRows(*ini, QStringLiteral("SCREEN"), json, screen,
        { { "X", cScreenX }, { "Y", cScreenY } });
    // GDI scaling is always written as off, whatever settings.ini holds; the task-scheduler switch
    // below is treated the same way.
    prWriteSetting(json, cGdiScaling, screen, false);
    prCopyRows(*ini, QStringLiteral("Fonts"), json, fnNode(json, cFontsNode),
        { { "UseBuiltInFont", cUseBuiltInFont } });
    prCopyRows(*ini, QStringLiteral("ROBOT"), json, fnNode(json, cRobotNode),
        { { "KMRobotTrayCount", cRobotTrayCount } });
    const TJSONNode print = fnNode(json, cPrintNode);
    prCopyRows(*ini, QStringLiteral("AUTO"), json, print,
        { { "APPPRINT", cPrintReceiptOrderReceptionApp } });
    prCopyRows(*ini, QStringLiteral("PRINTER"), json, print,
        { { "PrintWaitngTime", cPrintWaitingTime } });
    // Slots 0 to cPrinterSlotCount-1 are all written, including slots whose PrinterNN section is
    // missing.
    for (int index = 0; index < cPrinterSlotCount; ++index)
        prWriteMigratedSlot(json, index, fnIniStepSlot(*ini, index));
    prCopyNotices(*ini, json);
    const TJSONNode autoNode = fnNode(json, cAutoNode);
    prCopyRows(*ini, QStringLiteral("AUTORUN"), json, autoNode, { { "START", cAutoRun } });
    prWriteSetting(json, cUseTaskScheduler, autoNode, false);
    prCopyAutoOrders(*ini, json);
    // settings.ini is deleted only after a successful save, so a failed save leaves it for the
    // next attempt.
    if (!json.SaveToFile())
        return;
    prRemoveSettingsIni();
}

void prMigrateLegacyIni()
{
    const QString channel = gChannel.fnGet();
    QString fileName = fnSettingsIniFile();
    // DEV and TST read from a subfolder of the personal documents folder. If that folder is
    // unknown, the name stays empty and no INI is loaded, but the registry values are still
    // copied.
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
    // The legacy key is chosen by channel; any channel other than DEV or TST uses the plain key.
    const QString legacyKey = channel == QLatin1String("DEV") ? QStringLiteral("Software\\QXAgentDev")
        : channel == QLatin1String("TST")                    ? QStringLiteral("Software\\QXAgentTst")
                                                              : QStringLiteral("Software\\QXAgent");
    for (const QString& name :
        { QStringLiteral("PCAgentGUID"), QStringLiteral("QXtoken"), QStringLiteral("QXtoken_Auto") }) {
        const QString value = fnReadRegValueAt(legacyKey, name, QString());
        // An empty or missing value writes nothing for that name.
        if (value.isEmpty())
            continue;
        prWriteRegValue(name, value);
        if (name == QLatin1String("PCAgentGUID"))
            gDeviceUUID.prSet(value);
    }
}

void prMigrateLegacyPrinters()
{
    // Read from the program folder gAppDir, not the settings folders.
    const std::optional<TIniFile> ini
        = TIniFile::fnLoad(QDir(gAppDir.fnGet()).filePath(QStringLiteral("pkpullConf.pkn")));
    if (!ini)
        return;
    // The automatic-acceptance switch is kept in a global, gLegacyAutoOrder, instead of being
    // written to settings.json; APPPRINT defaults to on.
    gLegacyAutoOrder = ini->fnReadBool(QStringLiteral("AUTO"), QStringLiteral("ORDER"), false);
    const bool appPrint = ini->fnReadBool(QStringLiteral("AUTO"), QStringLiteral("APPPRINT"), true);
    QList<TPrinterSetting> printerSlots;
    // INI slots are numbered 1 to cPrinterSlotCount here and stored from index 0, so PRT1 becomes
    // slot index 0.
    for (int number = 1; number <= cPrinterSlotCount; ++number)
        printerSlots.append(fnLegacySlot(*ini, number));
    // The slots reach gGlobalList only when it exists; settings.json gets them either way.
    if (gGlobalList)
        gGlobalList->SetPrinterList(printerSlots);

    TJSONSetting json(fnSettingsJsonFile());
    prWriteSetting(json, cPrintReceiptOrderReceptionApp, appPrint);
    for (int index = 0; index < printerSlots.size(); ++index)
        prWriteMigratedSlot(json, index, printerSlots[index]);
    prCopyNotices(*ini, json);
    // The save result is not checked and pkpullConf.pkn is left in place.
    json.SaveToFile();
}
