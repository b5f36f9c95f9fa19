#pragma once

#include <array>
#include <cstdint>

#include "Agent/Common/uSettingKeys.h"
#include "Agent/Common/uTypeDef.h"

// Copies what the alarm dialog edits and the other general sound values;
// the rider-not-called switch and its repeat settings stay as they are.
void CopySoundOption(TSoundOption& ADest, const TSoundOption& ASource);

// A row of the sound switches: caption, control stem, switch, key and the
// sound its test button plays.
struct TAlarmSoundRow
{
    const char* FCaption;
    const char* FName;
    bool TSoundOption::*FSwitch;
    const TBoolSetting* FSetting;
    TSoundType FSoundType;
};
inline constexpr int32_t cAlarmSoundRowCount = 6;
extern const std::array<TAlarmSoundRow, cAlarmSoundRowCount> cAlarmSoundRows;
// The values of the repeat count and repeat period buttons.
inline constexpr std::array<int32_t, 4> cAlarmCycleCounts { 0, 1, 3, 5 };
inline constexpr std::array<int32_t, 4> cAlarmCycleTimes { 1, 2, 3, 5 };

// The alarm dialog's copy of the general sound settings: the repeat, the
// volume, the switches, the test sounds, reset and save. Main thread only.
class TAlarmSettingRules
{
public:
    // Takes the copy from the process-wide settings.
    void DoRefresh();
    const TSoundOption& SoundOption() const { return FSoundOption; }

    void SetCycleCnt(int32_t AValue) { FSoundOption.CycleCnt = AValue; }
    void SetCycleTime(int32_t AValue) { FSoundOption.CycleTime = AValue; }
    // Kept within 1 to 10.
    void SetVolume(int32_t AValue);
    void ShowSoundSwitch(int32_t ARow, bool AOn);
    bool fnSwitchOn(int32_t ARow) const { return FSoundOption.*cAlarmSoundRows.at(size_t(ARow)).FSwitch; }
    // The row's sound once at the dialog's volume.
    void PlayTestSound(int32_t ARow) const;
    void prReset();
    // The copy into the process-wide settings, settings.json and the queue.
    void prSave();

private:
    TSoundOption FSoundOption;
};
