/*
 * Sets up the shared fixture for the settings screen tests. The constructor loads settings the way
 * a start with one argument would. The destructor clears the two sign-in values that prSignIn
 * sets, so the next test starts signed out. prSetSlots overwrites the global printer list, fnFile
 * and fnSlotNode read the saved JSON back through FEnv, and fnUsedSlot builds an in-use slot to
 * pass to prSetSlots.
 */
#include "SettingsTestSupport.h"

#include "Agent/Common/uLoadSettings.h"
#include "Agent/Common/uPrinterSettingsFile.h"
#include "Agent/Common/uSettingKeys.h"

TSettingsScreenEnv::TSettingsScreenEnv()
{
    TLoadSettingsContext context;
    context.FArguments = { QStringLiteral("QXAgent") };
    prLoadSettings(context);
}

TSettingsScreenEnv::~TSettingsScreenEnv()
{
    gBizRegNo.prSet(QString());
    gCertNo.prSet(QString());
}

void TSettingsScreenEnv::prSetSlots(const QList<TPrinterSetting>& ASlots)
{
    QList<TPrinterSetting> slots = gGlobalList->PrinterList();
    // Copies only as many slots as both lists hold, so surplus given slots are dropped and stored
    // slots past the given ones stay as loaded. Every copied slot is renamed to its default name,
    // whatever name it carried.
    for (int index = 0; index < ASlots.size() && index < slots.size(); ++index) {
        slots[index] = ASlots.at(index);
        slots[index].PrinterName = fnDefaultSlotName(index);
    }
    gGlobalList->SetPrinterList(slots);
}

void TSettingsScreenEnv::prSignIn(const QString& ABizRegNo)
{
    gBizRegNo.prSet(ABizRegNo);
    gCertNo.prSet(QStringLiteral("CERT"));
}

TJson TSettingsScreenEnv::fnFile(const char* AName) const
{
    return TSettingsTestEnv::fnRoot(FEnv.fnSettingsFile(QString::fromUtf8(AName)));
}

TJson TSettingsScreenEnv::fnSlotNode(int AIndex) const
{
    return fnFile("settings_printer.json")["Print"]["Printers"][fnPrinterSlotNode(AIndex).toStdString()];
}

TPrinterSetting fnUsedSlot(const QString& APrintType, const QString& AConnection, int32_t APort)
{
    TPrinterSetting slot;
    slot.UsePrinter = true;
    slot.PrintType = APrintType;
    // Only the connection field for the kind is filled, and any kind other than COM or USB counts
    // as network. The port is set for every kind.
    if (APrintType == QLatin1String("COM"))
        slot.ComPort = AConnection;
    else if (APrintType == QLatin1String("USB"))
        slot.USBPrint = AConnection;
    else
        slot.Net_IP = AConnection;
    slot.Net_Port = APort;
    return slot;
}
