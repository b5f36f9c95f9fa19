/*
 * Two small dialog models. Each copies a process-wide value when constructed, lets the dialog
 * change the copy, and writes it back on save. The mode model saves only when the choice differs
 * from gApplicationMode, storing it under the channel and business number. The beep model accepts
 * levels 0 to 3, plays a test beep through a replaceable callback, and on save writes the settings
 * file, applies the level and updates gScannerBeepVolume.
 */
#include "uModeScannerRules.h"

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/MealTicket/uScanner.h"

TPOSModeRules::TPOSModeRules()
    : FApplicationMode(gApplicationMode)
{
}

bool TPOSModeRules::fnChanged() const
{
    return FApplicationMode != gApplicationMode;
}

bool TPOSModeRules::SaveApplicationMode()
{
    if (!fnChanged())
        return false;
    gApplicationMode = FApplicationMode;
    prSaveSettingInt(fnSettingValue(cApplicationMode.FNode.FLv1), gChannel.fnGet(), gBizRegNo.fnGet(),
        cApplicationMode.fnKey(), int32_t(FApplicationMode));
    return true;
}

TScannerBeepRules::TScannerBeepRules()
    : FTestBeep([](int32_t level) { TestScannerBeepVolume(level); })
    , FApplyBeep(&ApplyScannerBeepVolume)
    , FBeepVolume(gScannerBeepVolume)
{
}

bool TScannerBeepRules::fnChoose(int32_t ALevel)
{
    // Refuses an out-of-range level without changing the choice, and refuses the level already
    // chosen as well.
    if (ALevel == FBeepVolume || ALevel < 0 || ALevel > 3)
        return false;
    FBeepVolume = ALevel;
    return true;
}

void TScannerBeepRules::prTestBeep() const
{
    if (FBeepVolume > 0 && FTestBeep)
        FTestBeep(FBeepVolume);
}

void TScannerBeepRules::SaveScannerSetting()
{
    if (gSettings) {
        prWriteSetting(*gSettings, cScannerBeepVolume, FBeepVolume);
        gSettings->SaveToFile();
    }
    if (FApplyBeep)
        FApplyBeep(FBeepVolume);
    gScannerBeepVolume = FBeepVolume;
}
