/*
 * Edits the printer slots on a copy taken from the global list, showing one slot at a time through
 * FSelectPrinter and prShown. Setters write the shown slot, and receipt rows reach their fields
 * through the cSlotReceipts member pointers. fnSave runs the per-slot input check and then the
 * duplicate-connection check; on a refusal each check switches the shown slot to the offending
 * one. Only after both pass does SavePrinterSettings merge the edited slots into the stored list
 * and write the store and the file, after which the menu-link check starts. Free helpers list the
 * serial and parallel ports and the USB printers, and the test page is built from raw ESC bytes.
 */
#include "uPrinterSetRules.h"

#include <algorithm>
#include <array>

#include <QDir>
#include <QSerialPortInfo>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uPrinterSettingsFile.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/Print/uPrint.h"
#include "Agent/Server/uDMCommon.h"
#include "Agent/Server/uServiceApi.h"
#include "Platform/Codepage949.h"

namespace {

// The connection kinds as stored in PrintType; they also pick the page in prShowPage.
const QString cCOM = QStringLiteral("COM");
const QString cUSB = QStringLiteral("USB");
const QString cNET = QStringLiteral("NET");
// The port used when the port text is not a number, and the port of a reset slot.
constexpr int32_t cDefaultNetPort = 9100;
// Copy counts stay within 1 to 99. 1 is also the reset count and the count saved for a receipt
// that is switched off.
constexpr int32_t cMinCopies = 1;
constexpr int32_t cMaxCopies = 99;

QList<TPrinterSetting> fnStoredSlots()
{
    // Empty without a global list, so callers must check indices against its size.
    return gGlobalList ? gGlobalList->PrinterList() : QList<TPrinterSetting>();
}

QString fnQuoted(const QString& AText)
{
    return u'"' + AText + u'"';
}

bool fnBlank(const QString& AText)
{
    return AText.trimmed().isEmpty();
}

// The connection fields of the kind from the edited slot, the others at
// their reset values.
void prCopyConnection(const TPrinterSetting& AEdited, TPrinterSetting& AStored)
{
    // An unknown kind leaves every stored connection field untouched, PForm and GenericPrinter
    // included.
    const QString& type = AEdited.PrintType;
    if (type != cCOM && type != cUSB && type != cNET)
        return;
    const bool com = type == cCOM;
    const bool usb = type == cUSB;
    const bool net = type == cNET;
    // The fields of the other kinds are cleared. For example, a NET slot keeps its address and
    // port, while ComPort and USBPrint empty and BaudRate takes its default. GenericPrinter
    // survives only on USB.
    AStored.ComPort = com ? AEdited.ComPort : QString();
    AStored.BaudRate = com ? AEdited.BaudRate : fnSettingValue(cSlotBaudRate.FDefault);
    AStored.LineFeed = com ? AEdited.LineFeed : 0;
    AStored.USBPrint = usb ? AEdited.USBPrint : QString();
    AStored.Net_IP = net ? AEdited.Net_IP : QString();
    AStored.Net_Port = net ? AEdited.Net_Port : cDefaultNetPort;
    AStored.PForm = AEdited.PForm;
    AStored.GenericPrinter = usb && AEdited.GenericPrinter;
}

// What the save makes of one edited slot in the stored one; name and links
// stay as stored.
void prApplyEditedSlot(const TPrinterSetting& AEdited, TPrinterSetting& AStored)
{
    AStored.PrintLarge = AEdited.PrintLarge;
    AStored.PlaceOrigin = AEdited.PlaceOrigin;
    AStored.UsePrinter = AEdited.UsePrinter;
    // A slot switched off is reset and then all its receipt switches are turned on, whereas
    // prResetSlot sets them from FCustomerOrShop. The two layout flags that prResetSlot overwrites
    // are then restored from the edit.
    if (!AEdited.UsePrinter) {
        TPrinterSetRules::prResetSlot(AStored);
        for (const TSlotReceipt& receipt : cSlotReceipts)
            AStored.*receipt.FSwitch = true;
        AStored.PrintLarge = AEdited.PrintLarge;
        AStored.PlaceOrigin = AEdited.PlaceOrigin;
        return;
    }
    for (const TSlotReceipt& receipt : cSlotReceipts) {
        AStored.*receipt.FSwitch = AEdited.*receipt.FSwitch;
        // A receipt that is switched off saves 1 copy, whatever count the edit held.
        AStored.*receipt.FCount = AEdited.*receipt.FSwitch ? AEdited.*receipt.FCount : cMinCopies;
    }
    AStored.PackOutputTime = AEdited.PackOutputTime;
    AStored.ShopMealOutputTime = AEdited.ShopMealOutputTime;
    AStored.BuzzerUseYN = AEdited.BuzzerUseYN;
    AStored.MenuLinkYN = AEdited.MenuLinkYN;
    AStored.PrintType = AEdited.PrintType;
    prCopyConnection(AEdited, AStored);
}

// Empty on success. A blank error becomes the generic failure text.
QString fnTestFailure(bool AOk, const QString& AError)
{
    if (AOk)
        return QString();
    return fnBlank(AError) ? QStringLiteral("테스트 출력 중 오류가 발생했습니다.") : AError;
}

} // namespace

// Starts with the names in gPortDevices. It adds COMn for each serial port named ttySk under the
// device directory, with n = k + 1 (ttyS0 gives COM1), and LPTn for each lp* entry (lp0 gives
// LPT1). Entries whose digits do not parse are skipped. Duplicates are removed and the rest are
// ordered by ComparePortNames.
QStringList ReadComPorts()
{
    const QString deviceDir = QDir::cleanPath(gPortDeviceDir.fnGet());
    QStringList names = gPortDevices.fnGet().keys();
    const auto addNumbered = [&names](const QString& prefix, const QString& digits) {
        bool ok = false;
        const int32_t number = digits.toInt(&ok, 10);
        if (ok)
            names.append(prefix + QString::number(number + 1));
    };
    const QString serialPrefix = deviceDir + QStringLiteral("/ttyS");
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        if (port.systemLocation().startsWith(serialPrefix))
            addNumbered(QStringLiteral("COM"), port.systemLocation().mid(serialPrefix.size()));
    const QStringList parallel = QDir(deviceDir).entryList({ QStringLiteral("lp*") }, QDir::System | QDir::Files);
    for (const QString& device : parallel)
        addNumbered(QStringLiteral("LPT"), device.mid(2));
    names.removeDuplicates();
    // Indices are sorted rather than names because ComparePortNames compares entries by their
    // index into the list.
    QList<int32_t> order;
    for (int32_t index = 0; index < names.size(); ++index)
        order.append(index);
    std::sort(order.begin(), order.end(),
        [&names](int32_t first, int32_t second) { return ComparePortNames(names, first, second) < 0; });
    QStringList sorted;
    for (const int32_t index : order)
        sorted.append(names.at(index));
    return sorted;
}

QStringList ReadUsbPrinters()
{
    return fnCupsDestinations();
}

// The two callbacks default to fnSendPrinterInto and to dmCommon's menu-link check thread (a no-op
// while dmCommon is null), and both can be replaced. Construction loads the slots, takes the
// app-print flag and shows slot 0.
TPrinterSetRules::TPrinterSetRules()
    : FSendPrinterInfo(&fnSendPrinterInto)
    , FStartMenuLinkCheck([] {
        if (dmCommon)
            dmCommon->StartCheckKitchenPrinterMenuLinkThread(gMainWindowHandle);
    })
{
    LoadPrinterSettings();
    FAutoAppPrint = gPrintReceiptOrderReceptionApp;
    ShowSelectPrinter();
}

void TPrinterSetRules::LoadPrinterSettings()
{
    // Pads the list to cPrinterSlotCount with reset, unused slots named by fnDefaultSlotName; a
    // store with more slots keeps them all. FMenuLinkYN becomes true when any slot has MenuLinkYN.
    // The selection returns to slot 0 without showing it.
    FPrinterSettingList = fnStoredSlots();
    // The screen always edits five slots, also without a store.
    while (FPrinterSettingList.size() < cPrinterSlotCount) {
        TPrinterSetting slot;
        prResetSlot(slot);
        slot.UsePrinter = false;
        slot.PrinterName = fnDefaultSlotName(int(FPrinterSettingList.size()));
        FPrinterSettingList.append(slot);
    }
    FSelectPrinter = 0;
    FMenuLinkYN = false;
    for (const TPrinterSetting& slot : FPrinterSettingList)
        FMenuLinkYN = FMenuLinkYN || slot.MenuLinkYN;
}

void TPrinterSetRules::SetSelectPrinter(int32_t AIndex)
{
    // Out-of-range indices and the current index are ignored, so choosing the same slot again does
    // not show it again.
    if (AIndex < 0 || AIndex >= FPrinterSettingList.size() || AIndex == FSelectPrinter)
        return;
    FSelectPrinter = AIndex;
    ShowSelectPrinter();
}

void TPrinterSetRules::ShowSelectPrinter()
{
    // Shows without a reload, so the slot's own use flag is applied again: an unused slot is
    // reset, and the page follows the slot's kind.
    ShowPrinterSetting(SelectedSlot().UsePrinter, false);
}

// A reload takes the stored slot only when that slot is in use, and keeps the edited name, menu
// links and meal-ticket flag; otherwise the edit stays as it is. Switching off resets the slot.
// The page then follows the slot's kind.
void TPrinterSetRules::ShowPrinterSetting(bool AUse, bool AReload)
{
    TPrinterSetting& slot = prShown();
    slot.UsePrinter = AUse;
    if (AUse && AReload) {
        const QList<TPrinterSetting> stored = fnStoredSlots();
        if (FSelectPrinter < stored.size() && stored.at(FSelectPrinter).UsePrinter) {
            TPrinterSetting copy = stored.at(FSelectPrinter);
            copy.PrinterName = slot.PrinterName;
            copy.MenuLinkList = slot.MenuLinkList;
            copy.MealTickeMenuDispYN = slot.MealTickeMenuDispYN;
            copy.UsePrinter = true;
            slot = copy;
        }
    } else if (!AUse) {
        prResetSlot(slot);
        slot.UsePrinter = false;
    }
    prShowPage(slot.PrintType);
}

bool TPrinterSetRules::fnStoredSlotInUse(int32_t AIndex) const
{
    // Reads the store, so an index past its end counts as not in use.
    const QList<TPrinterSetting> stored = fnStoredSlots();
    return AIndex >= 0 && AIndex < stored.size() && stored.at(AIndex).UsePrinter;
}

void TPrinterSetRules::prShowPage(const QString& APrintType)
{
    // An unknown kind keeps the current page.
    if (APrintType == cCOM)
        FConnectionPage = cpPort;
    else if (APrintType == cUSB)
        FConnectionPage = cpUSB;
    else if (APrintType == cNET)
        FConnectionPage = cpNetwork;
}

void TPrinterSetRules::SetPrintType(const QString& APrintType)
{
    prShown().PrintType = APrintType;
    prShowPage(APrintType);
}

void TPrinterSetRules::SetComPort(const QString& AValue)
{
    prShown().ComPort = AValue;
}

void TPrinterSetRules::SetBaudRate(const QString& AValue)
{
    prShown().BaudRate = AValue;
}

void TPrinterSetRules::SetUSBPrint(const QString& AValue)
{
    prShown().USBPrint = AValue;
}

void TPrinterSetRules::SetGenericPrinter(bool AValue)
{
    prShown().GenericPrinter = AValue;
}

QString fnJoinIPParts(const QStringList& AParts)
{
    // Pads to four parts; parts beyond the fourth are ignored.
    QStringList parts = AParts;
    while (parts.size() < 4)
        parts.append(QString());
    return QStringLiteral("%1.%2.%3.%4").arg(parts.at(0), parts.at(1), parts.at(2), parts.at(3));
}

int32_t fnNetPortFromText(const QString& AText)
{
    // No range check: "0" or "-5" is returned as it is and refused later by the checks, while
    // empty or non-numeric text gives 9100.
    bool ok = false;
    const int32_t port = AText.toInt(&ok, 10);
    return ok ? port : cDefaultNetPort;
}

void TPrinterSetRules::SetNetIPParts(const QStringList& AParts)
{
    prShown().Net_IP = fnJoinIPParts(AParts);
}

void TPrinterSetRules::SetNetPortText(const QString& AText)
{
    prShown().Net_Port = fnNetPortFromText(AText);
}

void TPrinterSetRules::SetPackOutputTime(TPrintOutTime AValue)
{
    prShown().PackOutputTime = AValue;
}

void TPrinterSetRules::SetShopMealOutputTime(TPrintOutTime AValue)
{
    prShown().ShopMealOutputTime = AValue;
}

// Out-of-range rows are ignored. Only the three kitchen sheets affect MenuLinkYN. Turning one on
// takes the screen-wide FMenuLinkYN, or the stored slot's flag when that is off. Turning one off
// clears MenuLinkYN only when no kitchen sheet of the slot remains on.
void TPrinterSetRules::SetReceiptSwitch(int32_t ARow, bool AOn)
{
    if (ARow < 0 || ARow >= int32_t(cSlotReceipts.size()))
        return;
    const TSlotReceipt& receipt = cSlotReceipts[size_t(ARow)];
    TPrinterSetting& slot = prShown();
    slot.*receipt.FSwitch = AOn;
    if (!fnIsKitchenSheet(receipt))
        return;
    if (AOn) {
        slot.MenuLinkYN = FMenuLinkYN;
        const QList<TPrinterSetting> stored = fnStoredSlots();
        if (!FMenuLinkYN && FSelectPrinter < stored.size())
            slot.MenuLinkYN = stored.at(FSelectPrinter).MenuLinkYN;
        return;
    }
    bool otherKitchen = false;
    for (const TSlotReceipt& other : cSlotReceipts)
        otherKitchen = otherKitchen || (fnIsKitchenSheet(other) && slot.*other.FSwitch);
    if (!otherKitchen)
        slot.MenuLinkYN = false;
}

// Returns the count after the step, or 0 for a bad row. A step is taken only while the count can
// still move in that direction, and the clamp keeps it within 1 to 99. For example, 98 + 5 gives
// 99, and 1 − 1 stays 1.
int32_t TPrinterSetRules::StepReceiptCount(int32_t ARow, int32_t ADelta)
{
    if (ARow < 0 || ARow >= int32_t(cSlotReceipts.size()))
        return 0;
    int32_t& count = prShown().*cSlotReceipts[size_t(ARow)].FCount;
    if ((ADelta < 0 && count > cMinCopies) || (ADelta > 0 && count < cMaxCopies))
        count = std::clamp(count + ADelta, cMinCopies, cMaxCopies);
    return count;
}

// Always returns false, so the checks can return its result directly. It also moves the shown slot
// to the refused one, so the message matches what is on screen.
bool TPrinterSetRules::fnRefuse(int32_t AIndex, const QString& AText, QString& AMessage)
{
    AMessage = AText;
    if (AIndex != FSelectPrinter) {
        FSelectPrinter = AIndex;
        ShowSelectPrinter();
    }
    return false;
}

// Slots are checked in order and the first problem wins. Slots not in use, and unknown kinds,
// pass. For NET, an address made only of dots asks for input, and any other invalid address is
// quoted back.
bool TPrinterSetRules::CheckPrinterSettingInput(QString& AMessage)
{
    for (int32_t index = 0; index < FPrinterSettingList.size(); ++index) {
        const TPrinterSetting& slot = FPrinterSettingList.at(index);
        if (!slot.UsePrinter)
            continue;
        const QString name = fnQuoted(slot.PrinterName);
        if (slot.PrintType == cCOM) {
            if (slot.ComPort.isEmpty())
                return fnRefuse(index, QStringLiteral("%1 의 연결포트를 선택해 주세요.").arg(name), AMessage);
            if (slot.BaudRate.isEmpty())
                return fnRefuse(index, QStringLiteral("%1 의 연결속도를 선택해 주세요.").arg(name), AMessage);
        } else if (slot.PrintType == cUSB) {
            if (slot.USBPrint.isEmpty())
                return fnRefuse(index, QStringLiteral("%1 의 프린터장치를 선택해 주세요.").arg(name), AMessage);
        } else if (slot.PrintType == cNET) {
            const QString address = slot.Net_IP.trimmed();
            if (!IsValidIPAddress(address)) {
                if (!QString(address).remove(u'.').isEmpty())
                    return fnRefuse(
                        index, QStringLiteral("%1 의 IP 주소 (%2)를 확인해 주세요.").arg(name, address), AMessage);
                return fnRefuse(index, QStringLiteral("%1 의 IP 주소를 입력해 주세요.").arg(name), AMessage);
            }
            if (slot.Net_Port <= 0)
                return fnRefuse(index, QStringLiteral("%1 의 연결포트를 입력해 주세요.").arg(name), AMessage);
        }
    }
    return true;
}

// Compares each slot in use with every other slot in use of the same kind. The message names both
// and shows the second. COM compares the port name and USB the device name; NET compares both
// address and port, so one address with ports 9100 and 9101 passes.
bool TPrinterSetRules::ValidatePrinterSettings(QString& AMessage)
{
    for (int32_t i = 0; i < FPrinterSettingList.size(); ++i) {
        const TPrinterSetting& first = FPrinterSettingList.at(i);
        if (!first.UsePrinter)
            continue;
        for (int32_t j = 0; j < FPrinterSettingList.size(); ++j) {
            const TPrinterSetting& second = FPrinterSettingList.at(j);
            if (j == i || !second.UsePrinter || second.PrintType != first.PrintType)
                continue;
            const QString names = QStringLiteral("%1 와 %2").arg(fnQuoted(first.PrinterName), fnQuoted(second.PrinterName));
            if (first.PrintType == cCOM && first.ComPort == second.ComPort)
                return fnRefuse(j, QStringLiteral("%1 의 시리얼 연결포트 (%2)가 동일합니다.").arg(names, first.ComPort),
                    AMessage);
            if (first.PrintType == cUSB && first.USBPrint == second.USBPrint)
                return fnRefuse(j, QStringLiteral("%1 의 프린터 장치 (%2)가 동일합니다.").arg(names, first.USBPrint),
                    AMessage);
            if (first.PrintType == cNET && first.Net_IP == second.Net_IP && first.Net_Port == second.Net_Port)
                return fnRefuse(j,
                    QStringLiteral("%1 의 네트워크 설정(%2:%3)이 동일합니다.")
                        .arg(names, first.Net_IP, QString::number(first.Net_Port)),
                    AMessage);
        }
    }
    return true;
}

bool TPrinterSetRules::IsValidIPAddress(const QString& AText)
{
    // Valid when fnReadIPAddress can read four parts; the parts it reads are thrown away.
    std::array<int32_t, 4> parts {};
    return fnReadIPAddress(AText, parts);
}

void TPrinterSetRules::SavePrinterSettings()
{
    // Without a global list nothing is saved, the app-print flag included. Only as many slots as
    // both lists hold are merged, and names and links stay as stored. The store is set before the
    // file is written, and FSendPrinterInfo runs only when a certificate number is set.
    if (!gGlobalList)
        return;
    QList<TPrinterSetting> stored = gGlobalList->PrinterList();
    const qsizetype count = std::min(stored.size(), FPrinterSettingList.size());
    for (qsizetype index = 0; index < count; ++index)
        prApplyEditedSlot(FPrinterSettingList.at(index), stored[index]);
    gGlobalList->SetPrinterList(stored);
    fnSavePrinterSlots(stored);
    if (!gCertNo.fnGet().isEmpty() && FSendPrinterInfo)
        FSendPrinterInfo(stored);
    gPrintReceiptOrderReceptionApp = FAutoAppPrint;
    prSaveSettingBool(cPrintReceiptOrderReceptionApp, FAutoAppPrint);
}

bool TPrinterSetRules::fnSave(QString& AMessage)
{
    // Both checks run before any write, so a refused save changes nothing except the shown slot.
    // The menu-link check starts only after a save.
    if (!CheckPrinterSettingInput(AMessage) || !ValidatePrinterSettings(AMessage))
        return false;
    SavePrinterSettings();
    if (FStartMenuLinkCheck)
        FStartMenuLinkCheck();
    return true;
}

TPortPage TPrinterSetRules::fnTestPage()
{
    // Raw bytes: ESC "@" first, then the two text lines behind ESC "a0", in CP949, with blank
    // lines between them. Five lines holding a space follow, and ESC "i" comes last.
    const QByteArray esc("\x1b", 1);
    const QByteArray left = esc + "a0";
    TPortPage page { esc + "@", left + fnToCp949(QStringLiteral("Pokani를")) + '\n', "\n",
        left + fnToCp949(QStringLiteral("이용해 주셔서 감사합니다.")) + '\n', "\n", "\n" };
    for (int line = 0; line < 5; ++line)
        page.append(" \n");
    page.append(esc + "i");
    return page;
}

QString TPrinterSetRules::fnTestPrint() const
{
    // An unused slot returns an empty string, the same as success. The connection checks follow
    // the page shown, not PrintType. A port name starting with "LPT" goes to the parallel print. A
    // generic USB printer prints through FGenericTestPrint, fails when that is unset, and gives no
    // error text, so the generic message shows.
    const TPrinterSetting& slot = SelectedSlot();
    if (!slot.UsePrinter)
        return QString();
    QString error;
    switch (FConnectionPage) {
    case cpPort:
        if (slot.ComPort.isEmpty())
            return QStringLiteral("연결포트를 선택해 주세요.");
        if (slot.BaudRate.isEmpty())
            return QStringLiteral("연결속도를 선택해 주세요.");
        if (slot.ComPort.left(3) == QLatin1String("LPT"))
            return fnTestFailure(LPT_Print(fnTestPage(), slot.ComPort, false, error), error);
        return fnTestFailure(COM_Print(fnTestPage(), slot.ComPort, fnBaudIndex(slot.BaudRate), error), error);
    case cpUSB:
        if (slot.USBPrint.isEmpty())
            return QStringLiteral("프린터장치를 선택해 주세요.");
        if (slot.GenericPrinter)
            return fnTestFailure(FGenericTestPrint && FGenericTestPrint(slot.USBPrint), QString());
        return fnTestFailure(USB_Print(fnTestPage(), slot.USBPrint, error), error);
    case cpNetwork: {
        const QString address = slot.Net_IP.trimmed();
        if (!IsValidIPAddress(address))
            return address.isEmpty() ? QStringLiteral("IP 주소를 입력해 주세요.")
                                     : QStringLiteral("IP 주소 (%1)를 확인해 주세요.").arg(address);
        if (slot.Net_Port <= 0)
            return QStringLiteral("연결포트를 확인해 주세요.");
        return fnTestFailure(NET_Print(fnTestPage(), address, slot.Net_Port, error), error);
    }
    }
    return QString();
}

// Receipt switches take FCustomerOrShop and every count becomes 1. The connection returns to COM
// with the default baud rate and port 9100. Name, menu links, meal-ticket flag and UsePrinter are
// left as they are.
void TPrinterSetRules::prResetSlot(TPrinterSetting& ASlot)
{
    ASlot.PrintLarge = true;
    ASlot.PlaceOrigin = true;
    for (const TSlotReceipt& receipt : cSlotReceipts) {
        ASlot.*receipt.FSwitch = receipt.FCustomerOrShop;
        ASlot.*receipt.FCount = cMinCopies;
    }
    ASlot.PackOutputTime = ptAccept;
    ASlot.ShopMealOutputTime = ptAccept;
    ASlot.PrintType = cCOM;
    ASlot.ComPort.clear();
    ASlot.BaudRate = fnSettingValue(cSlotBaudRate.FDefault);
    ASlot.LineFeed = 0;
    ASlot.USBPrint.clear();
    ASlot.Net_IP.clear();
    ASlot.Net_Port = cDefaultNetPort;
    ASlot.PForm = QString::fromUtf8(cNoPrinterForm);
    ASlot.GenericPrinter = false;
    ASlot.BuzzerUseYN = false;
    ASlot.MenuLinkYN = false;
}

TPickerPosition TPrinterSetRules::fnPickerPosition(const QStringList& AItems, const QString& ACurrent)
{
    TPickerPosition position;
    // The selection is the last match, or 0 when the current text is absent. The top row keeps the
    // choice inside a six-row window. With 20 items, selection 3 gives top row 0, selection 10
    // gives 10, and selection 17 gives 14.
    position.FSelected = std::max<int32_t>(0, int32_t(AItems.lastIndexOf(ACurrent)));
    const int32_t count = int32_t(AItems.size());
    if (position.FSelected <= 5)
        position.FTopRow = 0;
    else if (position.FSelected < count - 6)
        position.FTopRow = position.FSelected;
    else
        position.FTopRow = count - 6;
    return position;
}

bool TPrinterSetRules::fnIsKitchenSheet(const TSlotReceipt& AReceipt)
{
    // Compares member pointers, so a receipt counts as a kitchen sheet only when its switch is one
    // of these three fields.
    return AReceipt.FSwitch == &TPrinterSetting::DeliCheck_Kitchen || AReceipt.FSwitch == &TPrinterSetting::PackCheck_Kitchen
        || AReceipt.FSwitch == &TPrinterSetting::RevCheck_Kitchen;
}
