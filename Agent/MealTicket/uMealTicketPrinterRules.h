#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "Agent/Common/uTypeDef.h"
#include "Platform/Ports.h"

// The meal-ticket printer page's rules without pixels: its working copy of
// the store's meal-ticket printer, shown, reset and edited; whether it
// differs from the stored printer; the save checks and the save; and the
// test page on the connection page shown. Main thread only.

// The connection page shown; the test page goes its way, whatever the
// working copy's kind says.
enum TMealTicketPrinterPage : uint8_t { mppPort, mppUSB, mppNetwork };

class TMealTicketPrinterRules
{
public:
    // The working copy from the store; none without a store.
    TMealTicketPrinterRules();

    // A fresh working copy from the store, unsaved changes dropped.
    void RefreshForm();
    bool HasPrinterSetting() const { return FHasPrinterSetting; }
    const TPrinterSetting& PrinterSetting() const { return FPrinterSetting; }
    TMealTicketPrinterPage ConnectionPage() const { return FConnectionPage; }

    // The use switch. In use with AReload the values of the stored printer
    // come back when it is stored in use; not in use the copy is reset.
    void ShowPrinterSetting(bool AUse, bool AReload);
    // The stored printer's use and name (switching it off asks first).
    bool fnStoredInUse() const;
    QString fnStoredName() const;

    void SetPrintLarge(bool AValue) { FPrinterSetting.PrintLarge = AValue; }
    void SetMenuName(bool AValue) { FPrinterSetting.MealTickeMenuDispYN = AValue; }
    void SetBarcode(bool AValue) { FPrinterSetting.PlaceOrigin = AValue; }
    // "COM", "USB" or "NET", with its page.
    void SetPrintType(const QString& APrintType);
    void SetComPort(const QString& AValue) { FPrinterSetting.ComPort = AValue; }
    void SetBaudRate(const QString& AValue) { FPrinterSetting.BaudRate = AValue; }
    void SetUSBPrint(const QString& AValue) { FPrinterSetting.USBPrint = AValue; }
    // Row r of the form picker.
    void SetPrinterFormRow(int32_t ARow) { FPrinterSetting.PForm = QString::number(ARow); }
    void SetNetIPParts(const QStringList& AParts);
    // 9100 when empty or no number.
    void SetNetPortText(const QString& AText);

    // The save button: true when the copy differs from the stored printer.
    bool fnSaveEnabled() const;
    // False with the message of the first value that does not do.
    bool CheckPrinterSettingInput(QString& AMessage) const;
    static bool IsValidIPAddress(const QString& AText);
    // Clears the other kinds' fields, writes the node and the store; false
    // when settings_printer.json was not written (the store has the values).
    bool SaveMealTicketPrinterSetting();

    // The test page with the sample values and the printer's options.
    static TPortPage fnTestPage(const TPrinterSetting& APrinter);
    // Prints it the way the shown page connects; the message to show, empty
    // when there is none. Nothing without use or with a form other than "0".
    QString fnTestPrint() const;

    static void prReset(TPrinterSetting& APrinter);
    // The name of the form number; only form 0 has one.
    static QString fnPrinterFormName(const QString& APForm);

private:
    void prShowPage(const QString& APrintType);

    TPrinterSetting FPrinterSetting;
    bool FHasPrinterSetting = false;
    TMealTicketPrinterPage FConnectionPage = mppPort;
};
