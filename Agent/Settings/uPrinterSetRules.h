#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "Agent/Common/uTypeDef.h"
#include "Platform/Ports.h"

struct TSlotReceipt;

// The connection page the printer slots screen shows; the test page goes the
// page's way, whatever the slot's kind says.
enum TConnectionPage { cpPort, cpUSB, cpNetwork };

// Where a drop-down list opens: the chosen row and the first row shown.
struct TPickerPosition
{
    int32_t FSelected = 0;
    int32_t FTopRow = 0;
};

// The port names for the port picker: the serial ports the system reports
// and the parallel devices of the device folder under their port names,
// with the names "Print" / "PortDevices" maps, sorted with ComparePortNames.
QStringList ReadComPorts();
// The print queues for the device picker, sorted.
QStringList ReadUsbPrinters();

// The four address edits joined with dots ("%s.%s.%s.%s").
QString fnJoinIPParts(const QStringList& AParts);
// A port edit's text; 9100 when empty or no number.
int32_t fnNetPortFromText(const QString& AText);

// The rules of the printer slots screen on its edited copy of the five
// slots: showing a slot, its switches and counts, the checks, the save and
// the test page. Nothing reaches the store, the file or the service before
// a successful save. Main thread only.
class TPrinterSetRules
{
public:
    using TSendPrinterInfo = std::function<bool(const QList<TPrinterSetting>&)>;
    using TGenericTestPrint = std::function<bool(const QString& APrinterName)>;
    using TStartMenuLinkCheck = std::function<void()>;

    // Loads the slots and the app-receipt switch, and shows the first slot.
    TPrinterSetRules();

    void LoadPrinterSettings();
    const QList<TPrinterSetting>& PrinterSettingList() const { return FPrinterSettingList; }
    int32_t SelectPrinter() const { return FSelectPrinter; }
    const TPrinterSetting& SelectedSlot() const { return FPrinterSettingList.at(FSelectPrinter); }
    bool AutoAppPrint() const { return FAutoAppPrint; }
    void SetAutoAppPrint(bool AValue) { FAutoAppPrint = AValue; }
    bool MenuLinkYN() const { return FMenuLinkYN; }
    TConnectionPage ConnectionPage() const { return FConnectionPage; }

    // Shows another slot; the edits of the one left stay in the copy.
    void SetSelectPrinter(int32_t AIndex);
    // The shown slot as it is in use or not.
    void ShowSelectPrinter();
    // Sets the shown slot's use; with AUse and AReload it takes the values
    // of the stored slot when that is in use; without AUse it is reset.
    void ShowPrinterSetting(bool AUse, bool AReload);
    // Whether the stored slot of the index is in use (switching such a slot
    // off asks first).
    bool fnStoredSlotInUse(int32_t AIndex) const;

    // "COM", "USB" or "NET", with its page.
    void SetPrintType(const QString& APrintType);
    void SetComPort(const QString& AValue);
    void SetBaudRate(const QString& AValue);
    void SetUSBPrint(const QString& AValue);
    void SetGenericPrinter(bool AValue);
    // The four address edits joined with dots.
    void SetNetIPParts(const QStringList& AParts);
    // The port edit; 9100 when empty or no number.
    void SetNetPortText(const QString& AText);
    void SetPackOutputTime(TPrintOutTime AValue);
    void SetShopMealOutputTime(TPrintOutTime AValue);

    // A switch of the receipt matrix by its row in cSlotReceipts.
    void SetReceiptSwitch(int32_t ARow, bool AOn);
    // One copy less or more, kept within 1 to 99; the new count.
    int32_t StepReceiptCount(int32_t ARow, int32_t ADelta);

    // The save button's checks, in order; false with the message, the
    // failing slot shown.
    bool CheckPrinterSettingInput(QString& AMessage);
    bool ValidatePrinterSettings(QString& AMessage);
    static bool IsValidIPAddress(const QString& AText);
    // Store, file, service report (after a login) and app-receipt switch.
    void SavePrinterSettings();
    // Both checks, the save and the menu-link check; false with the message
    // when a check refused (nothing stored then).
    bool fnSave(QString& AMessage);

    // ESC/POS test page in code page 949.
    static TPortPage fnTestPage();
    // Prints the test page on the shown slot (in use only) the way the shown
    // page connects; the message to show, empty when there is none.
    QString fnTestPrint() const;

    static void prResetSlot(TPrinterSetting& ASlot);
    // Where a drop-down list of the items opens on the current value.
    static TPickerPosition fnPickerPosition(const QStringList& AItems, const QString& ACurrent);
    // Kitchen-sheet rows of cSlotReceipts.
    static bool fnIsKitchenSheet(const TSlotReceipt& AReceipt);

    // Seams of the outside world, set to the real routines.
    TSendPrinterInfo FSendPrinterInfo;
    TGenericTestPrint FGenericTestPrint;
    TStartMenuLinkCheck FStartMenuLinkCheck;

private:
    TPrinterSetting& prShown() { return FPrinterSettingList[FSelectPrinter]; }
    void prShowPage(const QString& APrintType);
    // Shows the failing slot and hands back the message.
    bool fnRefuse(int32_t AIndex, const QString& AText, QString& AMessage);

    QList<TPrinterSetting> FPrinterSettingList;
    int32_t FSelectPrinter = 0;
    bool FAutoAppPrint = true;
    bool FMenuLinkYN = false;
    TConnectionPage FConnectionPage = cpPort;
};
