/*
 * Reads and writes the per-business parts of the settings files after a login, against the
 * process-wide settings objects and gGlobalList. LoginProcess calls prLoadBusinessModes before the
 * business lists are fetched, and the other routines after them. Most key their nodes on gBizRegNo
 * and gChannel, so those must already be set. The two migrations run once each, guarded by a step
 * number kept in the file.
 */
#include "uLoginSettings.h"

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uPrinterSettingsFile.h"
#include "Agent/Common/uReceiptFormFile.h"
#include "Agent/Common/uSettingKeys.h"
#include "Platform/IniFile.h"

namespace {

const QString cTag = QStringLiteral("uQXAgentLogin.LoginProcess");
// Agencies of this channel are never called from this program.
const QString cUncalledChannel = QStringLiteral("02");

TJSONNode fnBusinessSystemNode(TJSONSetting& file)
{
    // The node for this channel and business under the system node's top key; modes are kept per
    // business this way.
    return file.AddChildNode(file.rootJSON(), fnSettingValue(cSystemNode.FLv1), gChannel.fnGet(), gBizRegNo.fnGet());
}

} // namespace

QString fnUsableAutoOrderAgency(const QString& code)
{
    // An empty code or no global list gives the empty string.
    if (code.isEmpty() || !gGlobalList)
        return QString();
    const QList<TDeliveryAgent> agents = gGlobalList->DeliveryAgentList();
    // The first entry with the code decides. A listed agency on the uncalled channel is refused
    // like an unlisted one.
    for (const TDeliveryAgent& agent : agents)
        if (agent.delvAgntCd == code && agent.delvChanDivCd != cUncalledChannel)
            return code;
    return QString();
}

void prLoadBusinessModes()
{
    if (!gSettings)
        return;
    TJSONSetting& file = *gSettings;
    const TJSONNode update = fnSettingNode(file, cUpdateNode);
    // The step key carries the channel, so each channel migrates once on its own.
    const QString stepKey = cAppModeMigrationStep.fnKey() + gChannel.fnGet();
    // The migration copies the modes the process holds at this moment into the business node,
    // records step 1, then deletes the device-wide keys and saves.
    if (file.ReadInteger(update, stepKey, cAppModeMigrationStep.FDefault) < 1) {
        const TJSONNode business = fnBusinessSystemNode(file);
        file.AddKeyValue(business, cApplicationMode.fnKey(), int32_t(gApplicationMode.load()));
        file.AddKeyValue(business, cMealTicketScanMode.fnKey(),
                         int32_t(gGlobalList ? gGlobalList->MealTicketScanMode() : mtsUSE));
        file.AddKeyValue(update, stepKey, int32_t(1));
        const TJSONNode system = fnSettingNode(file, cSystemNode);
        file.DeleteValue(system, cApplicationMode.fnKey());
        file.DeleteValue(system, cMealTicketScanMode.fnKey());
        file.SaveToFile();
    }
    const TJSONNode business = fnBusinessSystemNode(file);
    const int32_t mode = file.ReadInteger(business, cApplicationMode.fnKey(), 0);
    // A stored value outside amPCA..amPCAPlusMTC, or a missing one read as 0 outside that range,
    // falls back to amPCA.
    gApplicationMode = mode >= amPCA && mode <= amPCAPlusMTC ? TApplicationMode(mode) : amPCA;
    const int32_t scanMode = file.ReadInteger(business, cMealTicketScanMode.fnKey(), 0);
    if (gGlobalList)
        gGlobalList->SetMealTicketScanMode(scanMode == mtsESG ? mtsESG : mtsUSE);
}

void prSaveLoginSettings(const QString& typedBizNo, const std::function<void(bool start)>& startAutoOrderAccept)
{
    if (!gSettings)
        return;
    TJSONSetting& file = *gSettings;
    const TJSONNode login = file.AddChildNode(file.rootJSON(), fnLoginNodeName(gChannel.fnGet()));
    const bool autoLogin = gAutoLogin;
    prWriteSetting(file, cLoginAutoLogin, login, autoLogin);
    // With automatic login off, type, id and access number are written blank, so turning it off
    // clears the saved credentials.
    prWriteSetting(file, cLoginType, login, autoLogin ? int32_t(gLoginType.load()) : int32_t(0));
    prWriteSetting(file, cLoginBizRegNo, login, autoLogin ? typedBizNo : QString());
    // This is the enciphered access number set by LoginProcess, never the clear one.
    prWriteSetting(file, cLoginAccessNo, login, autoLogin ? gLoginAccessNo.fnGet() : QString());
    prWriteSetting(file, cServiceCenterTel, gOpCenterTel.fnGet());
    prWriteSetting(file, cServiceCenterTime, gOpCenterTime.fnGet());

    const TJSONNode acceptance = file.AddChildNode(file.rootJSON(), fnSettingValue(cAutoNode.FLv1),
                                                   QString::fromUtf8(cAutoOrderReceptionNode), gBizRegNo.fnGet());
    // Defaults are added only when the key is absent, so values the user chose survive. A new
    // business starts from gLegacyAutoOrder.
    file.AddNotValueExists(acceptance, cAutoOrderUse.fnKey(), bool(gLegacyAutoOrder));
    file.AddNotValueExists(acceptance, cAutoOrderDeliveryAgency.fnKey(), QString());
    gAutoOrderAccept = fnReadSetting(file, cAutoOrderUse, acceptance);
    const QString agency = fnReadSetting(file, cAutoOrderDeliveryAgency, acceptance);
    // The agency is validated only while acceptance is on; with it off, the stored code is kept as
    // it is.
    gAutoOrderDelvAgentCd.prSet(gAutoOrderAccept ? fnUsableAutoOrderAgency(agency) : agency);
    // The callback gets the acceptance switch before the file is saved.
    if (startAutoOrderAccept)
        startAutoOrderAccept(gAutoOrderAccept);
    file.SaveToFile();
}

void prMigrateShopMealForms()
{
    if (!gReceiptFormSettings)
        return;
    TJSONSetting& receipt = *gReceiptFormSettings;
    const TJSONNode root = receipt.rootJSON();
    // Every shop gets the step in its tree, so the next save records it.
    if (receipt.ReadInteger(root, cMigrationStepKey, 0) >= 1 || !gShopMealSpclStoYN)
        return;
    // The step is written before the changes, and it is saved together with them.
    receipt.AddKeyValue(root, cMigrationStepKey, int32_t(1));
    const TJSONNode ticketNumber = fnReceiptItemNode(receipt, pfShopMealShop, riTcktNo);
    const int32_t oldSize = receipt.ReadInteger(ticketNumber, cLetterSizeKey, 1);
    // Size 1 becomes 17, and any other size becomes 1. For example, 17 becomes 1.
    const int32_t newSize = oldSize == 1 ? 17 : 1;
    prWriteLog(llNone, fnLogText(cTag, QStringLiteral("nTcktNo_LetterSize1:") + QString::number(oldSize)));
    prWriteLog(llNone, fnLogText(cTag, QStringLiteral("nTcktNo_LetterSize2:") + QString::number(newSize)));
    receipt.AddKeyValue(ticketNumber, cLetterSizeKey, newSize);
    if (gGlobalList) {
        TPrintOutFormat form = gGlobalList->ShopMealShopForm();
        form.TcktNo().LetterSize = uint8_t(newSize);
        gGlobalList->SetPrintOutForm(form);
        prWriteLog(llNone, fnLogText(cTag, QStringLiteral("OutputFormat.TcktNo_LetterSize ") + QString::number(newSize)));
    }
    receipt.SaveToFile();

    if (!gPrinterSettings || !gGlobalList)
        return;
    TJSONSetting& printer = *gPrinterSettings;
    QList<TPrinterSetting> slots = gGlobalList->PrinterList();
    bool changed = false;
    for (qsizetype index = 0; index < slots.size(); ++index) {
        TPrinterSetting& slot = slots[index];
        // Only slots that use a printer and have RevCheck_shop set get the finish output time.
        if (!slot.UsePrinter || !slot.RevCheck_shop)
            continue;
        slot.ShopMealOutputTime = ptFinish;
        prWriteSetting(printer, cSlotShopMealOutputTime, fnSlotNode(printer, int(index)), int32_t(ptFinish));
        changed = true;
    }
    // With no slot changed, neither the printer file nor the global list is touched.
    if (!changed)
        return;
    printer.SaveToFile();
    gGlobalList->SetPrinterList(slots);
}

void prLoadMenuLinks()
{
    if (!gGlobalList)
        return;
    // The slots are copied, filled and set back. Without a printer settings file they go back
    // unchanged.
    QList<TPrinterSetting> slots = gGlobalList->PrinterList();
    if (gPrinterSettings)
        prReadMenuLinks(*gPrinterSettings, gBizRegNo.fnGet(), slots);
    gGlobalList->SetPrinterList(slots);
}

void prWriteVersionId()
{
    QString error;
    const QString fileName = gAppDir.fnGet() + cVersionFileName;
    // A write failure is only logged; the login goes on.
    if (!fnWriteIniValue(fileName, QStringLiteral("UPDATE"), QStringLiteral("id"), gBizRegNo.fnGet(), error))
        prWriteLog(llError, fnLogText(cTag, fileName + QStringLiteral(", ") + error));
}
