/*
 * Keeps the table of printer receipt kinds and the helpers that turn a setting row into a JSON
 * node, a typed read, a unit conversion or a save. A row's node of up to three level names becomes
 * level strings through fnLevel, which both fnSettingNode and the save helpers use, so a null
 * level ends the path in each. The typed reads pick the file's reader by the default's type. The
 * seconds conversion keeps the stored value apart from the one the program uses.
 */
#include "uSettingKeys.h"

#include <algorithm>
#include <limits>

#include "Agent/Common/uCommon.h"

// Rows run delivery, packaging and shop meal, each in the order customer, shop, kitchen, exchange.
// Only the customer and shop rows carry settings.ini names, and only the delivery exchange row is
// marked as never read.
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

QString fnPrinterSlotNode(int index)
{
    // Pads the index to two digits with zeros: 3 gives "Printer03", 12 gives "Printer12".
    return QStringLiteral("Printer%1").arg(index, 2, 10, QLatin1Char('0'));
}

void prWritePrinterPort(TJSONSetting& AFile, const TJSONNode& ANode, const TPrinterSetting& ASlot)
{
    // Writes into the node the caller gives, one key per port field of the slot; nothing here
    // saves the file.
    prWriteSetting(AFile, cSlotPrinterType, ANode, ASlot.PrintType);
    prWriteSetting(AFile, cSlotComPort, ANode, ASlot.ComPort);
    prWriteSetting(AFile, cSlotBaudRate, ANode, ASlot.BaudRate);
    prWriteSetting(AFile, cSlotDeviceName, ANode, ASlot.USBPrint);
    prWriteSetting(AFile, cSlotIpAddress, ANode, ASlot.Net_IP);
    prWriteSetting(AFile, cSlotPort, ANode, ASlot.Net_Port);
}

QString fnLoginNodeName(const QString& AChannel)
{
    // The match is case sensitive, so "dev", "tst" or any other channel gets the plain "Login"
    // node.
    if (AChannel == QLatin1String("DEV") || AChannel == QLatin1String("TST"))
        return QStringLiteral("Login-") + fnCapitalize(AChannel);
    return QStringLiteral("Login");
}

namespace {

// A null level is an empty one, which ends the path.
QString fnLevel(const char* ALevel)
{
    return ALevel ? QString::fromUtf8(ALevel) : QString();
}

template <class T, class V>
void prSaveTableSetting(void (*prSave)(const QString&, const QString&, const QString&, const QString&, V),
    const TSetting<T>& ASetting, V AValue)
{
    // The node's levels and the key become strings, then go to the saver passed in, which receives
    // the three level names, the key and the value.
    const TSettingNode& node = ASetting.FNode;
    prSave(fnLevel(node.FLv1), fnLevel(node.FLv2), fnLevel(node.FLv3), ASetting.fnKey(), AValue);
}

} // namespace

TJSONNode fnSettingNode(TJSONSetting& AFile, const TSettingNode& ANode)
{
    return AFile.AddChildNode(AFile.rootJSON(), fnLevel(ANode.FLv1), fnLevel(ANode.FLv2), fnLevel(ANode.FLv3));
}

QString fnReadSettingValue(
    TJSONSetting& AFile, const TJSONNode& ANode, const QString& AKey, const QString& ADefault)
{
    // The default's type picks the reader: text goes to ReadString, int32_t to ReadInteger, bool
    // to ReadBool and double to ReadFloat. A text row's const char* default arrives here as a
    // QString through fnSettingValue.
    return AFile.ReadString(ANode, AKey, ADefault);
}

int32_t fnReadSettingValue(TJSONSetting& AFile, const TJSONNode& ANode, const QString& AKey, int32_t ADefault)
{
    return AFile.ReadInteger(ANode, AKey, ADefault);
}

bool fnReadSettingValue(TJSONSetting& AFile, const TJSONNode& ANode, const QString& AKey, bool ADefault)
{
    return AFile.ReadBool(ANode, AKey, ADefault);
}

double fnReadSettingValue(TJSONSetting& AFile, const TJSONNode& ANode, const QString& AKey, double ADefault)
{
    return AFile.ReadFloat(ANode, AKey, ADefault);
}

int32_t fnSettingInUse(const TIntSetting& ASetting, int32_t AStored)
{
    if (ASetting.FUnit != suSeconds)
        return AStored;
    // Multiplied in 64 bits so a large value cannot wrap. For example, 30 gives 30000, while
    // 3000000 gives 3000000000, which is clamped to 2147483647.
    const int64_t ms = int64_t(AStored) * 1000;
    return int32_t(std::clamp<int64_t>(
        ms, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t fnSettingToStore(const TIntSetting& ASetting, int32_t AInUse)
{
    // Integer division drops the fraction: 1500 ms is stored as 1, and 999 ms as 0.
    return ASetting.FUnit == suSeconds ? AInUse / 1000 : AInUse;
}

void prSaveSettingInt(const TIntSetting& ASetting, int32_t AValue)
{
    // By its pointer type, the address picks the overload that takes three levels, a key and the
    // value, not this function itself.
    prSaveTableSetting<int32_t, int32_t>(&prSaveSettingInt, ASetting, AValue);
}

void prSaveSettingBool(const TBoolSetting& ASetting, bool AValue)
{
    prSaveTableSetting<bool, bool>(&prSaveSettingBool, ASetting, AValue);
}

void prSaveSettingStr(const TTextSetting& ASetting, const QString& AValue)
{
    // T is const char* for a text row, while the value passes as a QString reference; this pair
    // selects the text overload of the saver.
    prSaveTableSetting<const char*, const QString&>(&prSaveSettingStr, ASetting, AValue);
}
