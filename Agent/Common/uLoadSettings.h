#pragma once

#include <array>
#include <functional>

#include <QString>
#include <QStringList>

#include "Agent/Common/uTypeDef.h"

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

// The login node of settings.json: "Login", or "Login-Dev" / "Login-Tst" on
// the development and test channels.
QString fnLoginNodeName(const QString& AChannel);

// What the start-up passes in from above this library.
struct TLoadSettingsContext
{
    // The program's arguments, the program itself first.
    QStringList FArguments;
    // Loads the fonts that come with the program (the screens' loader, which
    // lives above this library); true when loaded. Without it the fonts
    // count as not loaded.
    std::function<bool()> FLoadBuiltInFonts;
};

// Brings the settings of older installations over, opens the three settings
// files, fills in every missing default, copies the values into the
// process-wide variables and the settings store and saves the files. Once per
// start, on the main thread, after gSettingsDir, gSettingsIniDir, gChannel
// and gGlobalList are set.
void prLoadSettings(const TLoadSettingsContext& AContext);

// Sets the run mode from the second argument: "RELOGIN", "RERUN" or
// "AUTOLOGOUT", compared exactly.
void prReadRunMode(const QStringList& AArguments);
